// TFrmYearJZ "年末结转": carries the stock over into a new year. The server does the work (its
// method YearEndClose): it backs up first, refuses while other users are connected, and empties
// the business tables and writes the opening stock in one transaction.
#pragma once

#include "client/ui/FrmRoot.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qz::client {

class TData;

class TFrmYearJZ : public TFrmRoot {
    Q_OBJECT
public:
    explicit TFrmYearJZ(TData& data, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QLabel* Label1;  // the backup warning, in red
    QPushButton* RzBitBtn1;
    QPushButton* btnOk_New;

    // Answers whether the closing was committed.
    bool RzBitBtn1Click();
    void btnOk_NewClick() { Close(); }

private:
    TData& data_;
};

}  // namespace qz::client
