// TfrmQtkcbdlx "其它库存变动类型资料": the other stock-change types (inbound or outbound) with the
// editor TfrmQtkcbdlxEdit; a type still used by an other-stock-change document is not deleted.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmQtkcbdlx : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmQtkcbdlx(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
};

}  // namespace qz::client
