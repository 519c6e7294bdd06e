/*
 * Runs a picker over SRZCLB. The window caption selects the kind filter (SRL true, SRL false, or
 * none), ListSql builds the query from that filter, and OpenData reruns it on FDataSet. pick sets
 * the caption from the request kind and records an optional target dataset with its field mapping.
 * It then shows the window modally and returns the ID and MC that btnOkClick kept. Deleting first
 * consults the window base hooks, and adding or editing opens TfrmSrzclbEdit.
 */
#include "client/business/masterdata/SrzclbHelp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/business/masterdata/SrzclbEdit.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

QString TfrmSrzclbHelp::IncomeCaption() { return QStringLiteral("选择收支类别 - 收入类"); }
QString TfrmSrzclbHelp::ExpenseCaption() { return QStringLiteral("选择收支类别 - 支出类"); }

QString TfrmSrzclbHelp::KindCondition(const QString& caption) {
    // The caption must match exactly. The plain caption "选择收支类别" matches neither test, so the
    // condition is empty and every class is listed.
    if (caption == ExpenseCaption()) return QStringLiteral("SRL = false");
    if (caption == IncomeCaption()) return QStringLiteral("SRL = true");
    return {};
}

QString TfrmSrzclbHelp::ListSql(const QString& condition) {
    // SqlIif turns the SRL flag into the text column aSRL. "where 1=1" lets an optional condition
    // be joined with " and ". For example, the condition "SRL = true" gives "... from SRZCLB
    // where 1=1 and SRL = true order by BH".
    return QStringLiteral("select *,") + SqlIif(kAccessDb, QStringLiteral("SRL"), QStringLiteral("收入类"), QStringLiteral("支出类"))
           + QStringLiteral(" as aSRL") + QStringLiteral(" from SRZCLB  where 1=1")
           + (condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition) + QStringLiteral(" order by BH");
}

TfrmSrzclbHelp::TfrmSrzclbHelp(QWidget* parent) : TfrmComHelp(parent) {
    setObjectName(QStringLiteral("frmSrzclbHelp"));
    setWindowTitle(QStringLiteral("选择收支类别"));
    // The inherited search labels, edits and find button are all hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Edit1, Edit2, btnFind}) w->setVisible(false);
    DBGrid1->addColumn(QStringLiteral("BH"), QStringLiteral("编号"), 60);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 120);
    DBGrid1->addColumn(QStringLiteral("BZ"), QStringLiteral("说明"), 160);
    DBGrid1->setFooterRowCount(0);
    resize(380, 428);
}

void TfrmSrzclbHelp::FormShow() {
    // The grid gets the opener's FDataSet when one is set, otherwise the shared "SrzclbHelp"
    // dataset. FDataSet then follows the grid, so both refer to the same dataset.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(FDataSet ? FDataSet : &Data->dataSet(QStringLiteral("SrzclbHelp")));
    if (!FDataSet) FDataSet = DBGrid1->dataSet();
    // The data is opened inside RunGuarded before the base FormShow runs.
    RunGuarded([this] { OpenDataSet(); });
    TfrmComHelp::FormShow();
}

// The condition is made anew on every opening (it is not appended to the last one).
void TfrmSrzclbHelp::SetParam() { FFilter = KindCondition(Caption()); }

// Computed from the caption each time, in the same way as SetParam, and does not depend on
// FFilter.
QString TfrmSrzclbHelp::GetFilter() { return KindCondition(Caption()); }

void TfrmSrzclbHelp::OpenData() {
    if (!FDataSet) return;
    WaitCursor wait;
    // The dataset is closed first, then given the new command text built from FFilter, then
    // reopened, all while the wait cursor is held.
    FDataSet->close();
    FDataSet->commandText = ListSql(FFilter);
    FDataSet->open();
}

void TfrmSrzclbHelp::LoadEditForm(const QString& mode) {
    // The edit form is created with this window as its parent before the base LoadEditForm runs.
    FEditForm = new TfrmSrzclbEdit(this);
    TfrmComHelp::LoadEditForm(mode);
}

void TfrmSrzclbHelp::btnOkClick() {
    // With a target dataset, the base OK handling runs instead of keeping the choice here.
    if (FTargetDataSet) return TfrmComHelp::btnOkClick();
    // Nothing is kept when OK is disabled or the dataset is missing, closed or empty, so FSelected
    // stays false.
    if (!btnOk->isEnabled() || !FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    FSelID = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    FSelBH = FDataSet->fieldByName(QStringLiteral("BH")).asString();
    FSelMC = FDataSet->fieldByName(QStringLiteral("MC")).asString();
    FSelected = true;
    done(QDialog::Accepted);
}

std::optional<PickResult> TfrmSrzclbHelp::pick(const PickRequest& request) {
    // The kind is trimmed and upper-cased, so " income " matches. Any other kind leaves the
    // current caption unchanged.
    const QString kind = request.kind.trimmed().toUpper();
    if (kind == QLatin1String("INCOME")) SetCaption(IncomeCaption());
    if (kind == QLatin1String("EXPENSE")) SetCaption(ExpenseCaption());
    FTargetDataSet = request.target;
    // With a target, the chosen row's BH goes into the target's aBH. Without one, both field lists
    // are emptied.
    FTargetFields = request.target ? QStringLiteral("aBH") : QString();
    FSourceFields = request.target ? QStringLiteral("BH") : QString();
    // Reset here so that a cancelled dialog returns no result.
    FSelected = false;
    if (!Created()) RunCreate();
    ExecModal(*this);
    // The target is cleared once the modal run ends, so it does not carry into a later use of this
    // window.
    FTargetDataSet = nullptr;
    // Returns nullopt when no row was kept or the kept ID is empty.
    if (!FSelected || FSelID.isEmpty()) return std::nullopt;
    return PickResult{FSelID, FSelMC};
}

void TfrmSrzclbHelp::btnDelClick() {
    // The hook is asked only when there is a current row. A true answer stops the delete; an unset
    // hook or a false answer lets the base delete run.
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty())
        if (const auto& check = windowBaseHooks().checkDeleteAllowed;
            check && check(QStringLiteral("SRZCLB"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
            return;
    TfrmComHelp::btnDelClick();
}

}  // namespace qz::client
