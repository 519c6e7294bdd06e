/*
 * A list window for bank deposits and withdrawals. Its seven columns are added in FormCreate
 * before the base runs, the grid is bound to the shared "Yhckqk" data set afterwards, and rows
 * open in TfrmYhckqkEdit. Deletes go straight to the base.
 */
#include "client/business/masterdata/ArapYhck.h"

#include <QTabBar>
#include <QToolButton>

#include "client/business/masterdata/YhckqkEdit.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Adds the window to WindowRegistry under its class name during static initialisation.
const bool registered = WindowRegistry::add<TfrmArapYhck>(QStringLiteral("TfrmArapYhck"));

}  // namespace

TfrmArapYhck::TfrmArapYhck(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmArapYhck"));
    setWindowTitle(QStringLiteral("银行存款/取款单总表"));
    Panel1->setVisible(false);
}

void TfrmArapYhck::FormCreate() {
    // The grid's columns are set before the base reads them for its footers.
    DBGrid1->addColumn(QStringLiteral("RQ"), QStringLiteral("日期"), 90);
    DBGrid1->addColumn(QStringLiteral("JSR"), QStringLiteral("经办人"), 70);
    DBGrid1->addColumn(QStringLiteral("aZCZHMC"), QStringLiteral("转出帐户"), 120);
    DBGrid1->addColumn(QStringLiteral("aZRZHMC"), QStringLiteral("转入帐户"), 120);
    DBGrid1->addColumn(QStringLiteral("PH"), QStringLiteral("票号"), 100);
    DBGrid1->addColumn(QStringLiteral("JE"), QStringLiteral("金额"), 100);
    DBGrid1->addColumn(QStringLiteral("BZ"), QStringLiteral("备注"), 200);
    TfrmComJbzl::FormCreate();
    // Bound after the base FormCreate has run; without Data the grid stays unbound.
    if (Data) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Yhckqk")));
}

void TfrmArapYhck::FormShow() {
    // The delete action and button are shown, and the status tabs hidden, before the base FormShow
    // runs.
    aDel->setVisible(true);
    btnDel->setVisible(true);
    TabStatus->setVisible(false);
    TfrmComJbzl::FormShow();
}

// The editor is created with this window as its parent before the base loads it with the mode.
void TfrmArapYhck::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmYhckqkEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

}  // namespace qz::client
