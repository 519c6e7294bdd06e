// TReferItemFrm "引用": the line picker of a reference. It searches the open lines of fully
// audited source documents by goods code, mnemonic and name (prefixes, taken literally) and hands
// the ticked lines over with the quantity the user chose ("可引用数量", at most what is left; 0 or
// nothing means all that is left). It stays open for the next search.
#pragma once

#include "client/business/masterdata/ReferPicker.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

class TReferItemFrm : public TReferPicker {
    Q_OBJECT
public:
    explicit TReferItemFrm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* EditItemNo;
    QLabel* Label4;
    QLineEdit* editZJM;
    QLabel* Label2;
    QLineEdit* editPM;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnFind;

    bool AppendReferLines() override;
    virtual void OpenDetail();
    virtual void RefreshDetail() { OpenDetail(); }
    QString GetDetailSQL(const QString& detailTable, const QString& targetType) override;

    void FormShow() override;
    void btnFindClick();
    // The quantity to take of the current line: the typed one, or what is left when none (or 0).
    double TakeOfCurrentLine() const;

private:
    void cdsDetailAfterOpen();
};

}  // namespace qz::client
