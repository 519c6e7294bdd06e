// TfrmArapZcLb "收入支出类别资料": the income and expense classes with the editor
// TfrmSrzclbEdit; a class still used by expense or other-income lines is not deleted.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmArapZcLb : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmArapZcLb(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void OpenDataSet() override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;

    static QString ListSql();
};

}  // namespace qz::client
