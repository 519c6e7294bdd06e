/*
 * Shows the other stock-change types (name and kind) in a grid bound to Data's shared "Qtkcbdlx"
 * dataset. New and changed rows open TfrmQtkcbdlxEdit. Deleting first asks CheckDeleteAllowed for
 * the current row and stops when it answers true.
 */
#include "client/business/masterdata/Qtkcbdlx.h"

#include "client/business/masterdata/QtkcbdlxEdit.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the window under its form key at static initialisation.
const bool registered = WindowRegistry::add<TfrmQtkcbdlx>(QStringLiteral("TfrmQtkcbdlx"));

}  // namespace

TfrmQtkcbdlx::TfrmQtkcbdlx(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmQtkcbdlx"));
    setWindowTitle(QStringLiteral("其它库存变动类型资料"));
    Panel1->setVisible(false);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 160);
    DBGrid1->addColumn(QStringLiteral("RKL"), QStringLiteral("类别"), 67);
    // THBZ is loaded as a column but hidden.
    DBGrid1->addColumn(QStringLiteral("THBZ"), QStringLiteral("退还标志"), 67).setVisible(false);
}

void TfrmQtkcbdlx::FormCreate() {
    // Set before the base's FormCreate so the table name is in place when that runs.
    FTableName = QStringLiteral("QTKCBDLX");
    TfrmComJbzl::FormCreate();
}

void TfrmQtkcbdlx::FormShow() {
    // Bound once, and only when Data exists.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Qtkcbdlx")));
    TfrmComJbzl::FormShow();
}

void TfrmQtkcbdlx::LoadEditForm(const QString& mode) {
    // A new editor is created for each call, with the list as parent, before the base opens it.
    FEditForm = new TfrmQtkcbdlxEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
}

void TfrmQtkcbdlx::aDelExecute() {
    // The check runs only on an open, non-empty dataset; a true answer ends the delete here.
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()
        && CheckDeleteAllowed(QStringLiteral("QTKCBDLX"), FDataSet->fieldByName(QStringLiteral("ID")).asString()))
        return;
    TfrmComJbzl::aDelExecute();
}

}  // namespace qz::client
