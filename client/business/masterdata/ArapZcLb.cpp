/*
 * A list window for the SRZCLB income and expense classes. OpenDataSet loads the rows through
 * ListSql, which adds a computed aSRL column, rows open in TfrmSrzclbEdit, and a delete stops when
 * CheckDeleteAllowed answers true for the current row.
 */
#include "client/business/masterdata/ArapZcLb.h"

#include "client/business/masterdata/SrzclbEdit.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Adds the window to WindowRegistry under its class name during static initialisation.
const bool registered = WindowRegistry::add<TfrmArapZcLb>(QStringLiteral("TfrmArapZcLb"));

}  // namespace

TfrmArapZcLb::TfrmArapZcLb(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmArapZcLb"));
    setWindowTitle(QStringLiteral("收入支出类别资料"));
    Panel1->setVisible(false);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 160);
    DBGrid1->addColumn(QStringLiteral("SRL"), QStringLiteral("类别"), 80);
    DBGrid1->addColumn(QStringLiteral("BZ"), QStringLiteral("说明"), 240);
}

void TfrmArapZcLb::FormCreate() {
    // FTableName is set before the base FormCreate runs, so the base sees it.
    FTableName = QStringLiteral("SRZCLB");
    TfrmComJbzl::FormCreate();
}

void TfrmArapZcLb::FormShow() {
    // The grid is bound to the shared "Srzclb" data set on the first show only.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Srzclb")));
    TfrmComJbzl::FormShow();
}

// All columns of Srzclb in BH order, plus aSRL, which SqlIif builds in the kAccessDb dialect from
// SRL and the two class names.
QString TfrmArapZcLb::ListSql() {
    return QStringLiteral(" select *,") + SqlIif(kAccessDb, QStringLiteral("SRL"), QStringLiteral("收入类"), QStringLiteral("支出类"))
           + QStringLiteral(" as aSRL") + QStringLiteral(" from Srzclb ") + QStringLiteral(" order by BH");
}

// The query is set again before every base open; with no data set, nothing happens.
void TfrmArapZcLb::OpenDataSet() {
    if (!FDataSet) return;
    FDataSet->commandText = ListSql();
    TfrmComJbzl::OpenDataSet();
}

void TfrmArapZcLb::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmSrzclbEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

// With an open, non-empty data set, a true answer from CheckDeleteAllowed for the current ID ends
// here without the base delete.
void TfrmArapZcLb::aDelExecute() {
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()
        && CheckDeleteAllowed(QStringLiteral("SRZCLB"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
        return;
    TfrmComJbzl::aDelExecute();
}

}  // namespace qz::client
