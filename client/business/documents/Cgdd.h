// TfrmCgdd: the goods request (物品申请单): an employee asks for goods; its lines show how much
// purchase receipts have received against them, and a stamp says when the request was stopped
// (中止执行) or is completed (执行完毕).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "client/business/documents/ComDj.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QToolButton;

namespace qz::client {

DocumentConfig GoodsRequestConfig();
DocumentTraits GoodsRequestTraits();

enum class RequestStamp { None, Stopped, Completed };
// Stopped when ZT is set; else completed when the request has lines and every line's ordered
// quantity is received (each pair: ordered SL, received aSHSL, nothing received read as 0).
RequestStamp RequestStampOf(bool stopped, const std::vector<std::pair<double, double>>& orderedAndReceived);

class TfrmCgdd : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmCgdd(QWidget* parent = nullptr);
    ~TfrmCgdd() override;

    QLineEdit *wwDBComboDlg1, *wwDBComboDlg2, *DBEdit2, *DBEdit8;
    QToolButton *btnEmp, *btnGys;
    QDateEdit* wwDBDateTimePicker1;
    QCheckBox* DBCheckBox1;
    QFrame* pnlZt;
    QWidget* spZt;
    QLabel* labZt;

    // The stamp for the shown request.
    void ShowStamp();
    void aReferExecute() override;

protected:
    DocumentSetup Setup() override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client
