// TfrmArapZh "帐户资料": the money accounts (cash boxes and bank accounts) with the editor
// TfrmZhEdit; a delete refuses an account still named by documents, payment methods or transfers.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmArapZh : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmArapZh(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
};

}  // namespace qz::client
