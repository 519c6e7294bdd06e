/*
 * A list window for the ZH accounts. Each show sets the query of the shared "Zh" data set, rows
 * open in TfrmZhEdit, and a delete stops when CheckDeleteAllowed answers true for the current
 * account.
 */
#include "client/business/masterdata/ArapZh.h"

#include "client/business/masterdata/ZhEdit.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmArapZh>(QStringLiteral("TfrmArapZh"));

}  // namespace

TfrmArapZh::TfrmArapZh(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmArapZh"));
    setWindowTitle(QStringLiteral("帐户资料"));
    Panel1->setVisible(false);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("帐户名称"), 140);
    DBGrid1->addColumn(QStringLiteral("YHL"), QStringLiteral("类别"), 90);
    DBGrid1->addColumn(QStringLiteral("KHYH"), QStringLiteral("开户银行"), 200);
    DBGrid1->addColumn(QStringLiteral("YHZH"), QStringLiteral("银行帐号"), 150);
    DBGrid1->addColumn(QStringLiteral("QCJE"), QStringLiteral("期初余额"), 110);
}

void TfrmArapZh::FormCreate() {
    // FTableName is set before the base FormCreate runs, so the base sees it.
    FTableName = QStringLiteral("ZH");
    TfrmComJbzl::FormCreate();
}

void TfrmArapZh::FormShow() {
    if (Data) {
        ClientDataSet& zh = Data->dataSet(QStringLiteral("Zh"));
        // Set on every show, even when the grid is already bound. Accounts come in MC order, and
        // every row's aYHL is the fixed text '现金类'.
        zh.commandText = QStringLiteral("select  *, '现金类'  as aYHL  from ZH order by MC");
        if (!DBGrid1->dataSet()) DBGrid1->setDataSet(&zh);
    }
    TfrmComJbzl::FormShow();
}

void TfrmArapZh::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmZhEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

// With an open, non-empty data set, a true answer from CheckDeleteAllowed for the current ID ends
// here without the base delete.
void TfrmArapZh::aDelExecute() {
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()
        && CheckDeleteAllowed(QStringLiteral("ZH"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
        return;
    TfrmComJbzl::aDelExecute();
}

}  // namespace qz::client
