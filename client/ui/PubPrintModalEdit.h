// TfrmPub_PrintModalEdit: the record editor of the print templates (table Pub_PrintModal), which
// tells the document engine which Excel template prints which document and from which sheet rows
// its data go: the document (by its window caption), the template file chosen with an open-file
// dialog, the rows where the header data and the lines begin, the pre-printed-form switch and
// the number of detail rows. The rules without widgets are in PubPrintModal; the editor binds its
// controls to the shared edit dataset.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::client {

class ClientDataSet;

namespace PubPrintModal {

// The documents offered for ObjectName, by window caption.
QStringList documentCaptions();
// The open-file dialog's filter entries: all files, .xls and .xlsx templates.
QStringList templateFileFilters();
// OnNewRecord: IsParam := false, AllRows := 10000.
void newRecordDefaults(ClientDataSet& dataSet);
// A chosen template file: the dataset is put into edit state and FileName := the full path.
// An empty path (cancel) changes nothing.
void setTemplateFile(ClientDataSet& dataSet, const QString& path);

// The dialog that asks for the file: start folder and filters -> the chosen path, empty on
// cancel. By default a Qt open-file dialog; tests replace it. Answers the previous one.
using OpenFileDialog = std::function<QString(QWidget* owner, const QString& folder, const QStringList& filters)>;
OpenFileDialog setOpenFileDialog(OpenFileDialog dialog);

}  // namespace PubPrintModal

class TfrmPub_PrintModalEdit : public QDialog {
    Q_OBJECT
public:
    // dataSet: the shared edit dataset on Pub_PrintModal (data source sEditTable).
    // The dataset's OnNewRecord is this editor's while it exists (the one before runs first and
    // comes back when the editor goes).
    explicit TfrmPub_PrintModalEdit(ClientDataSet* dataSet, QWidget* parent = nullptr);
    ~TfrmPub_PrintModalEdit() override;

    // The dataset's OnNewRecord while this editor shows it: the defaults that run before
    // (inherited), then IsParam and AllRows.
    void dsOnNewRecord(ClientDataSet& dataSet);
    std::function<void(ClientDataSet&)> inheritedNewRecord;
    // Chooses the template file (the button of RzDBButtonEdit1).
    void RzDBButtonEdit1ButtonClick();
    // Posts and sends the changes (error limit 0); false with the error shown when that failed.
    bool save();

private:
    QPointer<ClientDataSet> dataSet_;
    QComboBox* objectName_;
    QLineEdit* fileName_;
    QToolButton* fileButton_;
    QLineEdit *masterBegin_, *detailRowBegin_, *allRows_;
    QCheckBox* isParam_;
    QPushButton *btnOk_, *btnCancel_;
};

}  // namespace qz::client
