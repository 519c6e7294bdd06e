// TfrmKhXx "客户资料": the read-only card of one customer that sales documents show: full name,
// address, telephone, tax number, bank and bank account. The opener sets ID (or passes it as the
// window's parameter).
#pragma once

#include <cstdint>

#include "client/ui/FrmRoot.h"

class QLabel;
class QPushButton;

namespace qz::client {

class TfrmKhXx : public TFrmRoot {
    Q_OBJECT
public:
    explicit TfrmKhXx(QWidget* parent = nullptr);

    QLabel *lblQC, *lblDZ, *lblDH, *lblNSH, *lblKHYH, *lblYHZH;
    QPushButton* btnCloseTs;
    std::int64_t ID = 0;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void btnCloseTsClick();
};

}  // namespace qz::client
