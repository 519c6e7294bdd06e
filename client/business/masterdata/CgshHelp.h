// TfrmCgshHelp "选择收货单": the receipt picker through which a purchase return takes over the
// lines of a purchase receipt. The receipts of the return's supplier (Edit1, the supplier's
// name) in a date range, optionally by number (Edit2); the lower grid previews the current
// receipt's lines. OK or a double click appends the receipt's lines (goods code, quantity,
// price, tax rate) to the caller's line dataset once and closes the window.
#pragma once

#include <QDate>

#include "client/ui/ComHelp.h"

class QDateEdit;
class QLabel;

namespace qz::client {

class TfrmCgshHelp : public TfrmComHelp {
    Q_OBJECT
public:
    explicit TfrmCgshHelp(QWidget* parent = nullptr);

    QLabel* Label3;
    QDateEdit* dtpRqa;
    QDateEdit* dtpRqb;
    DBGrid* DBGrid2;
    ClientDataSet* cdsPreview;  // the preview's own dataset

    void FormShow() override;
    void SetFilter() override;
    QString GetFilter() override;
    void OpenData() override;
    void dsAfterScroll(ClientDataSet& dataSet) override;
    void btnOkClick() override;

    // The lines appended by the last take.
    int TakenLines() const { return taken_; }

private:
    int taken_ = 0;
};

}  // namespace qz::client
