// TfrmSrzclbHelp "选择收支类别": the picker of income or expense classes for the expense and
// other-income documents. The opener's caption tells which kind it lists ("选择收支类别 - 收入类" or
// "选择收支类别 - 支出类"); the classes come in code order and can be added, changed and deleted
// (a class still used by documents is not deleted).
#pragma once

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ComHelp.h"

namespace qz::client {

class TfrmSrzclbHelp : public TfrmComHelp, public ButtonEditPicker {
    Q_OBJECT
public:
    explicit TfrmSrzclbHelp(QWidget* parent = nullptr);

    static QString IncomeCaption();   // "选择收支类别 - 收入类"
    static QString ExpenseCaption();  // "选择收支类别 - 支出类"
    // "SRL = true" / "SRL = false" for the caption; empty for any other caption (all classes).
    static QString KindCondition(const QString& caption);
    // The picker's query for a condition.
    static QString ListSql(const QString& condition);

    void FormShow() override;
    void SetParam() override;
    QString GetFilter() override;
    void OpenData() override;
    void LoadEditForm(const QString& mode) override;
    void btnDelClick() override;
    // Without a target the choice is kept for the pick and the window closes.
    void btnOkClick() override;
    // The request's kind "INCOME" or "EXPENSE" lists that kind; its target, when set, gets the
    // class code in aBH as the cash bills want it.
    std::optional<PickResult> pick(const PickRequest& request) override;
};

}  // namespace qz::client
