// TReferBaseFrm "选择单据": the document picker of a reference. It lists the fully audited source
// documents of a date range that still have a line with quantity left, shows their open lines with
// what is left as the quantity to take, and hands the lines of the ticked documents to the
// receiving document. A take may be lowered, never raised above what is left.
#pragma once

#include "client/business/masterdata/ReferPicker.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace qz::client {

class TReferBaseFrm : public TReferPicker {
    Q_OBJECT
public:
    explicit TReferBaseFrm(QWidget* parent = nullptr);

    QLabel* Label3;
    QDateEdit* dtpRqa;
    QLabel* labRqa;
    QDateEdit* dtpRqb;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnFind;
    QCheckBox* RzCheckAll;
    DBGrid* DBGridMaster;
    ClientDataSet* cdsMaster;

    QString FMasterSQL;
    QString FFilter;
    QString FIDList;  // the listed documents' IDs joined by ",", "0000" when none

    void SetMasterTable(const QString& name) override;
    virtual QString GetMasterSQL();
    virtual void BeforeReferLines() {}
    bool AppendReferLines() override;
    virtual void OpenDetail();
    virtual void OpenMaster();
    QString GetDetailSQL(const QString& detailTable, const QString& targetType) override;

    void FormShow() override;
    // In the documents' list Space ticks the document (or clears it) and Enter confirms, as 确定; Tab
    // goes from one list to the other.
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void btnOkClick();
    // Ticks the current document and all its lines, or clears them.
    void SetDocumentTicked(bool ticked);
    void DBGridMasterCellClick(int column);

private:
    void cdsMasterAfterOpen();
    void cdsMasterAfterScroll();

    bool walking_ = false;  // the documents are walked: their lines do not follow
};

}  // namespace qz::client
