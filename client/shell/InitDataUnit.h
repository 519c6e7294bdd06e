// TFrmInitData "系统初始化": empties the goods group or the business group of the account set. The
// server does the emptying in one transaction (its method ClearData, SYS only), so a failure
// leaves every table as it was and says which table failed.
#pragma once

#include "client/ui/FrmRoot.h"

class QCheckBox;
class QPushButton;

namespace qz::client {

class TData;

class TFrmInitData : public TFrmRoot {
    Q_OBJECT
public:
    explicit TFrmInitData(TData& data, QWidget* parent = nullptr);

    QCheckBox* cBox_base;  // 清除货品库存资料
    QCheckBox* cBox_xeu;   // 清除进销存数据
    QPushButton* RzBitBtn1;
    QPushButton* btnOk_New;

    // Answers whether the server emptied the tables.
    bool RzBitBtn1Click();
    void btnOk_NewClick() { Close(); }

private:
    TData& data_;
};

}  // namespace qz::client
