/*
 * Helpers shared by the analysis windows: renaming a window while keeping its tab on the main
 * window in step, and adding or refilling a non-editable choice combo on a report panel.
 */
#include "client/business/reports/AnalysisWindow.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "client/business/reports/RptModalUnit.h"
#include "client/core/Global.h"
#include "client/ui/ShowMDIWindowObj.h"

namespace qz::client {

void ChangeWindowCaption(QWidget& window, const QString& caption) {
    TShowMDIWindowObj* windows = Global ? Global->MDIWindows() : nullptr;
    // The tab is updated with the old title before the rename and with the new one after it; with
    // no Global or no window list, only the title changes.
    if (windows) windows->UpdateWindowTab(&window, -1, window.windowTitle());
    window.setWindowTitle(caption);
    if (windows) windows->UpdateWindowTab(&window, 1, caption);
}

QComboBox* AddChoiceCombo(TFrmRptModal& report, const QString& name, const QString& caption) {
    QComboBox* combo = report.AddFilterCombo(name, caption, {}, QString());
    combo->setEditable(false);
    return combo;
}

void SetChoices(QComboBox& combo, const QStringList& items) {
    // The blocker silences clear, addItems and setCurrentIndex, so no handler sees the list
    // emptied or half filled.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(0);
}

}  // namespace qz::client
