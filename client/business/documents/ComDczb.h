// The document list bases: TfrmComDcrq (the date range and the status tabs), TfrmComDczb
// (opening a document of the list for a new entry, editing or viewing, and deleting whole
// documents) and TfrmComDclbzb (the purchase and sales lists). A concrete list names its grid's
// dataset, builds its SELECT in OpenDataSet with ListWhere() and creates its document window.
#pragma once

#include <QPointer>

#include "client/ui/ComJbzl.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace qz::client {

class TfrmComDj;

class TfrmComDcrq : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmComDcrq(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;
    QComboBox* CombSelectedDate;
    QDateEdit *dtpRqa, *dtpRqb;
    QLabel* labRqa;
    QAction *aViewMode, *aSetViewMode, *aDefDate, *aDetail;

    // The condition after "where 1=1 ": the date range (whole last day) and the status.
    QString BuildDateWhere() const;

    void FormCreate() override;
    void TabStatusChange(int index) override;
    virtual void aViewModeExecute();
    virtual void aSetViewModeExecute();

private:
    void dateChosen();
};

class TfrmComDczb : public TfrmComDcrq {
    Q_OBJECT
public:
    explicit TfrmComDczb(QWidget* parent = nullptr);

    QAction* aView;
    QPointer<TfrmComDj> FBillForm;
    QString FListMasterTable, FListDetailTable;

    // Opens the list's current document (or a new one) modally: 'I', 'M' or 'V'.
    void LoadEditForm(const QString& mode) override;
    void SetButton() override;
    void aDelExecute() override;
    void DBGrid1DblClick() override;
    void FormKeyPress(QChar& key) override;

protected:
    // The document window of the list.
    virtual TfrmComDj* CreateBillForm() = 0;
};

class TfrmComDclbzb : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmComDclbzb(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormShow() override;
};

}  // namespace qz::client
