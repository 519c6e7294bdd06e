/*
 * Remembers the folder of the last file chosen in this run and starts the open and save dialogs
 * there. FileDialogFolder picks that folder while it still exists, else the writable documents
 * location, else the home folder. FileDialogStart joins a bare proposed name to it. After
 * QFileDialog returns, the Choose functions pass the result to RememberFileDialogChoice for the
 * next dialog.
 */
#include "client/ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace qz::client {

namespace {

// A function-local static, so every dialog shares one folder, and it stays empty until the first
// choice.
QString& lastFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString FileDialogFolder() {
    // A remembered folder that has been deleted since is skipped, not handed to the dialog.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString FileDialogStart(const QString& proposedName) {
    // Either separator counts, so "C:\out\a.xlsx" or "/tmp/a.xlsx" comes back unchanged instead of
    // being joined to the folder.
    if (proposedName.contains(u'/') || proposedName.contains(u'\\')) return proposedName;
    return proposedName.isEmpty() ? FileDialogFolder() : QDir(FileDialogFolder()).filePath(proposedName);
}

void RememberFileDialogChoice(const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    lastFolder() = QFileInfo(chosenPath).absolutePath();
}

QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& filter, const QString& proposedName) {
    const QString chosen = QFileDialog::getOpenFileName(owner, caption, FileDialogStart(proposedName), filter);
    RememberFileDialogChoice(chosen);
    return chosen;
}

QString ChooseSaveFile(QWidget* owner, const QString& caption, const QString& proposedName, const QString& filter) {
    const QString chosen = QFileDialog::getSaveFileName(owner, caption, FileDialogStart(proposedName), filter);
    RememberFileDialogChoice(chosen);
    return chosen;
}

}  // namespace qz::client
