/*
 * A list window for the SFKFS table, with columns for the name and the default account, the editor
 * TfrmSfkfsEdit, and a delete that stops when CheckDeleteAllowed answers true for the current row.
 */
#include "client/business/masterdata/ArapType.h"

#include "client/business/masterdata/SfkfsEdit.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Adds the window to WindowRegistry under its class name during static initialisation.
const bool registered = WindowRegistry::add<TfrmArapType>(QStringLiteral("TfrmArapType"));

}  // namespace

TfrmArapType::TfrmArapType(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmArapType"));
    setWindowTitle(QStringLiteral("收付款方式资料"));
    Panel1->setVisible(false);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 100);
    DBGrid1->addColumn(QStringLiteral("aZHMC"), QStringLiteral("缺省帐户"), 124);
}

// FTableName is set before the base FormCreate runs, so the base sees it.
void TfrmArapType::FormCreate() {
    FTableName = QStringLiteral("SFKFS");
    TfrmComJbzl::FormCreate();
}

void TfrmArapType::FormShow() {
    // The grid is bound to the shared "Sfkfs" data set on the first show only.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Sfkfs")));
    TfrmComJbzl::FormShow();
}

void TfrmArapType::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmSfkfsEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

// With an open, non-empty data set, a true answer from CheckDeleteAllowed for the current ID ends
// here without the base delete.
void TfrmArapType::aDelExecute() {
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()
        && CheckDeleteAllowed(QStringLiteral("SFKFS"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
        return;
    TfrmComJbzl::aDelExecute();
}

}  // namespace qz::client
