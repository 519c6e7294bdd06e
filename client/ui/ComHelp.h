// TfrmComHelp: the base of the modal pickers through which a document or an editor chooses a
// customer, supplier, goods item or other row: filter edits, a grid over a dataset, and buttons to
// take the chosen row, to find, and to add, change or delete a record through its editor. On OK
// the chosen row's fields go into the caller's target dataset and its ID, BH and MC are kept.
//
// Each filter edit names its column in its hint (the "Hint" property): "%K.MC" contains,
// "K.BH" starts with. Subclasses set the grid's dataset and their query (OpenData with FFilter),
// GetFilter for a fixed condition and LoadEditForm for their editor.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

#include "client/core/DataSetEventSave.h"
#include "client/core/DetailRecordCheck.h"
#include "client/ui/FrmRoot.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class TfrmComEdit;

class TfrmComHelp : public TFrmRoot {
    Q_OBJECT
public:
    explicit TfrmComHelp(QWidget* parent = nullptr);
    ~TfrmComHelp() override;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* btnFind;
    QCheckBox* CbItem;
    DBGrid* DBGrid1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnNew;
    QPushButton* btnModify;
    QPushButton* btnDel;
    QPushButton* btnSetColumn;

    // The column a filter control filters ("%K.MC", "K.BH"); empty: none.
    static QString Hint(const QWidget* control);
    static void SetHint(QWidget* control, const QString& hint);

    ClientDataSet* FDataSet = nullptr;
    ClientDataSet* FTargetDataSet = nullptr;
    QString FTargetFields, FSourceFields;
    QString FFilter;
    QPointer<TfrmComEdit> FEditForm;
    bool FSelected = false;
    QString FSelID, FSelBH, FSelMC;
    // The delete guard, as in the list base: tables and the condition with "[ID]".
    QString FDetailTables, FDetailWhere;

    virtual void OpenDataSet();
    virtual void OpenData();
    virtual void SetParam() {}
    virtual void btnDelClick();
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QChar& key) override;
    void FormClose(CloseAction& action) override;
    virtual void SetFilter();
    virtual QString GetFilter() { return {}; }
    virtual void btnOkClick();
    virtual void dsAfterOpen(ClientDataSet& dataSet);
    virtual void dsAfterScroll(ClientDataSet&) {}
    virtual void btnNewClick();
    virtual void btnModifyClick();
    virtual void LoadEditForm(const QString& mode);
    virtual void DBGrid1DblClick();
    virtual void btnFindClick();

private:
    std::vector<QWidget*> FilterControls() const;
    QStringList FilterTexts() const;
    void GiveBack();

    TDataSetEventSave FEventSave;
    QPointer<ClientDataSet> borrowed_;
    bool openedHere_ = false;  // the picker opened its dataset, so it closes it
    QStringList foundWith_;    // the filter texts the rows shown were found with
};

}  // namespace qz::client
