// TfrmArapYhck "银行存款/取款单总表": the transfers of money between two accounts (bank deposits and
// withdrawals), edited in TfrmYhckqkEdit. Nothing refers to a transfer, so the base delete serves.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmArapYhck : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmArapYhck(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void LoadEditForm(const QString& mode) override;
};

}  // namespace qz::client
