// TfrmArapType "收付款方式资料": the payment methods with their default account and the editor
// TfrmSfkfsEdit; a method still named by documents is not deleted.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmArapType : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmArapType(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
};

}  // namespace qz::client
