// TfrmComEdit: the modal editor of one record of a master-data table. It edits the current record
// of a dataset that a list or picker already shows, through data-aware controls; numbers new
// records (ID = max + 1, BH = ID in four digits), checks required fields and duplicates before
// posting, applies each save to the server at once and steps to the prior or next record. A record
// typed and not saved is never left without the question 是否保存对当前资料的修改? (前一, 后一, Esc,
// the window's close); 是 saves it as 保存 does, with every check. 取消 drops it without asking.
// While shown it has borrowed the dataset's event handlers and puts them back when it closes.
//
// A subclass builds its controls on TabSheet_JBXX (or further pages) and binds them with
// BindControl; in its FormShow, before the inherited one, it sets FRequiredFields and FTableName
// and opens the lookup datasets; SetDuplicateValue fills FDuplicateValue.
#pragma once

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

#include "client/core/DataSetEventSave.h"
#include "client/ui/FrmRoot.h"

class QCloseEvent;
class QFormLayout;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qz::client {

class ClientDataSet;
class Field;

class TfrmComEdit : public TFrmRoot {
    Q_OBJECT
public:
    explicit TfrmComEdit(QWidget* parent = nullptr);
    ~TfrmComEdit() override;

    QFrame* RzPanelClient;
    QTabWidget* RzPageClient;
    QWidget* TabSheet_JBXX;
    QLineEdit* RzDBEdit_ID;
    QFrame* RzPanelLeft;
    QPushButton* btnPrior_New;
    QPushButton* btnNext_New;
    QPushButton* btnInsert_New;
    QPushButton* btnOk_New;
    QPushButton* btnCancel_New;

    QString FMode = QStringLiteral("M");  // 'A' append, 'I' insert, else modify
    QString FTableName;
    QString FRequiredFields;
    QString FDuplicateValue;
    QString FCaption;
    // The dataset a caller hands over (pickers do); else the one RzDBEdit_ID is bound to.
    ClientDataSet* FDataSource = nullptr;
    ClientDataSet* FDataSet = nullptr;
    std::vector<Value> FOldValues;
    bool FSaved = false;
    QString FLastID;

    // Binds a control to a field of the edited dataset (a line edit, check box, combo box, plain
    // text edit or look-up combo); the binding is made when the editor is shown. RzDBEdit_ID is
    // bound with SetIdDataSource.
    void BindControl(QWidget* control, const QString& fieldName);
    // The dataset and field of RzDBEdit_ID (the form's data source).
    void SetIdDataSource(ClientDataSet* dataSet, const QString& fieldName);
    ClientDataSet* IdDataSource() const { return idDataSet_; }

    void FormShow() override;
    void FormClose(CloseAction& action) override;

    virtual void btnInsert_NewClick();
    virtual void btnOk_NewClick();
    virtual void btnCancel_NewClick();
    virtual void btnPrior_NewClick();
    virtual void btnNext_NewClick();
    virtual void dsOnNewRecord(ClientDataSet& dataSet);
    virtual void dsAfterInsert(ClientDataSet& dataSet);
    virtual void dsBeforeEdit(ClientDataSet& dataSet);
    virtual void dsBeforePost(ClientDataSet& dataSet);
    virtual void dsAfterPost(ClientDataSet&) {}
    virtual void dsBeforeScroll(ClientDataSet&) {}
    virtual void dsAfterScroll(ClientDataSet&) {}
    virtual void dsAfterApplyUpdates(ClientDataSet&) {}
    virtual void sDataChange(Field*) {}
    virtual void MyAfterApplyUpdates() {}
    virtual void SetDuplicateValue() {}
    Value OldValue(const QString& fieldName) const;

    // The one save of the record, whatever the way out of it (保存, 新增, and 是 to the question of
    // 前一, 后一, Esc or the window's close): the controls' text, the duplicate test, the required
    // fields, the server. A subclass puts its own checks before the inherited one and what goes with
    // the record (a picture) after it. False when it stopped; the user was told.
    virtual bool SaveRecord();
    // Saves: argument "0" closes with OK, "1" starts another new record. False when the save
    // stopped (missing field, duplicate, server refusal).
    bool Save(const QString& next);

protected:
    // The form of the first page for a subclass's controls (the record number kept hidden and
    // read-only), and a line edit on that page (maxLength 0: no limit).
    QFormLayout* DetailForm();
    QLineEdit* AddLineEdit(const char* objectName, int maxLength);
    // The focus on a new or opened record: the ID's edit (its text selected), else the name's, else
    // the page's first control.
    void FocusWhereRecordStarts();
    // Writes what the controls hold into the fields; a text that is no value of its field (letters
    // in an amount) is named to the user, its control takes the focus, and the answer is false.
    bool CommitControls();
    // The scratch dataset on the edited dataset's connection (provider "pTmp").
    ClientDataSet& Scratch();
    // 前一 or 后一 has moved to another record (not when the clerk stayed on a refused one).
    virtual void RecordMoved() {}
    // Esc and the window's close ask about a record typed and not saved; 取消 and 保存 close by done().
    void closeEvent(QCloseEvent* e) override;

private:
    void Prepare();
    void Borrow();
    void GiveBack();
    void SnapshotValues();
    // Before leaving the record (前一, 后一, Esc, close): asks when it was typed; 是 saves it through
    // SaveRecord, 否 drops it; false: the clerk stays on it (取消 to the question, or a refused save).
    // Untouched, a new record is dropped and an opened one left as it was.
    bool PendingChangesResolved();
    bool RecordTyped() const;  // values typed and not saved, or saved and refused by the server
    void DropRecord();
    void Step(int by);  // 前一 (-1) and 后一 (1)
    void UpdateNavigation();
    void ShowFirstPage();
    bool ApplyChanges();

    QPointer<ClientDataSet> idDataSet_;
    QString idField_;
    std::vector<std::pair<QPointer<QWidget>, QString>> bound_;
    bool bindingsMade_ = false;
    TDataSetEventSave FEventSave;
    QPointer<ClientDataSet> borrowed_;
    std::vector<QMetaObject::Connection> dataChange_;
    ClientDataSet* scratch_ = nullptr;
};

}  // namespace qz::client
