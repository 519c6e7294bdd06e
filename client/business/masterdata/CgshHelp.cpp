/*
 * A picker for purchase receipts: the list is filtered by supplier, number and a date range, and a
 * second grid previews the lines of the current receipt. FormShow builds the filter from what the
 * opener put in and opens the list. OpenData reloads the list from FFilter, and dsAfterScroll
 * reloads the preview for the data set's current receipt. OK appends that receipt's lines to
 * FTargetDataSet, records which receipt was taken and closes the window; FSelected stops a second
 * take.
 */
#include "client/business/masterdata/CgshHelp.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QColor>
#include <QPalette>

#include <stdexcept>

#include "client/business/masterdata/PartySql.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/Common.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Adds the window to WindowRegistry under its class name during static initialisation.
const bool registered = WindowRegistry::add<TfrmCgshHelp>(QStringLiteral("TfrmCgshHelp"));

// A date picker that starts at today, shows year, month and day with Chinese markers, and has a
// calendar popup.
QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

TfrmCgshHelp::TfrmCgshHelp(QWidget* parent) : TfrmComHelp(parent) {
    setObjectName(QStringLiteral("frmCgshHelp"));
    setWindowTitle(QStringLiteral("选择收货单"));
    Label1->setText(QStringLiteral("供应商"));
    Label2->setText(QStringLiteral("单号"));
    SetHint(Edit1, {});  // the supplier and the number are matched by GetFilter
    SetHint(Edit2, {});
    Label3 = new QLabel(QStringLiteral("落单日期"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    dtpRqa = dateEdit(this, "dtpRqa");
    dtpRqb = dateEdit(this, "dtpRqb");
    // The date range is placed only when the base layout is a vertical box whose first item is a
    // grid. The range then goes in row 0 beside the labels, and the find button moves to row 1
    // beneath it.
    auto* v = qobject_cast<QVBoxLayout*>(layout());
    if (auto* g = v ? qobject_cast<QGridLayout*>(v->itemAt(0)->layout()) : nullptr) {
        g->removeWidget(btnFind);
        auto* range = new QHBoxLayout;
        range->addWidget(dtpRqa);
        range->addWidget(new QLabel(QStringLiteral("至"), this));
        range->addWidget(dtpRqb);
        g->addWidget(Label3, 0, 2);
        g->addLayout(range, 0, 3);
        g->addWidget(btnFind, 1, 3, Qt::AlignLeft);
    }
    // A picker only, so the edit buttons are hidden.
    for (QPushButton* b : {btnNew, btnModify, btnDel}) b->setVisible(false);
    DBGrid1->setFooterRowCount(0);
    DBGrid1->addColumn(QStringLiteral("DJBH"), QStringLiteral("单号"), 110);
    DBGrid1->addColumn(QStringLiteral("RQ"), QStringLiteral("落单日期"), 90);
    DBGrid1->addColumn(QStringLiteral("aCGLX"), QStringLiteral("采购类型"), 70);
    DBGrid1->addColumn(QStringLiteral("JE"), QStringLiteral("金额"), 90).setDisplayFormat(QStringLiteral("#,0.00"));
    DBGrid1->addColumn(QStringLiteral("aGYSMC"), QStringLiteral("供应商"), 160);

    // The preview runs its own queries through provider pTmp, on the connection that FormShow
    // sets.
    cdsPreview = new ClientDataSet(QStringLiteral("cdsCgshPreview"), this);
    cdsPreview->providerName = QStringLiteral("pTmp");
    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setRowSelect(true);
    DBGrid2->addColumn(QStringLiteral("aPM"), QStringLiteral("品名"), 239);
    DBGrid2->addColumn(QStringLiteral("aDW"), QStringLiteral("单位"), 50);
    DBGrid2->addColumn(QStringLiteral("SL"), QStringLiteral("数量"), 75);
    DBGrid2->addColumn(QStringLiteral("DJ"), QStringLiteral("单价"), 75);
    DBGrid2->addColumn(QStringLiteral("cJE"), QStringLiteral("金额"), 75).setDisplayFormat(QStringLiteral("#,0.00"));
    // Selected cells: the preview's own colour with the window's text colour.
    QPalette p = DBGrid2->palette();
    // Both colour groups are set so the selection looks the same when the grid loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(174, 215, 215));
        p.setColor(group, QPalette::HighlightedText, p.color(QPalette::WindowText));
    }
    DBGrid2->setPalette(p);
    DBGrid2->setDataSet(cdsPreview);
    // Inserted as the third item with stretch 1, so it takes the spare height; without a vertical
    // box the preview is not placed.
    if (v) v->insertWidget(2, DBGrid2, 1);
    // A double-click on the preview takes the receipt as a double-click on the list does, with
    // errors handled through RunGuarded.
    DBGrid2->onDblClick = [this] { RunGuarded([this] { DBGrid1DblClick(); }); };
    // A date change only rebuilds FFilter; the list reloads the next time it is opened.
    for (QDateEdit* d : {dtpRqa, dtpRqb})
        connect(d, &QDateEdit::dateChanged, this, [this] { SetFilter(); });
    resize(640, 520);
}

void TfrmCgshHelp::FormShow() {
    if (Data) {
        if (!DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("CgshHelp")));
        cdsPreview->setConnection(&Data->cn);
    }
    // When no data set was assigned, FDataSet falls back to the list grid's own.
    if (!FDataSet) FDataSet = DBGrid1->dataSet();
    // taken_ counts the lines appended by the last OK and is reset on each show.
    taken_ = 0;
    // The opener has put the supplier and the dates in: the list starts with that supplier's receipts.
    RunGuarded([this] {
        SetFilter();
        OpenDataSet();
    });
    TfrmComHelp::FormShow();
}

void TfrmCgshHelp::SetFilter() { FFilter = GetFilter(); }

QString TfrmCgshHelp::GetFilter() { return ReceiptFilter(Edit1->text(), Edit2->text(), dtpRqa->date(), dtpRqb->date()); }

// The data set is closed before its commandText changes. The preview is refreshed explicitly once
// the list is open.
void TfrmCgshHelp::OpenData() {
    if (!FDataSet) return;
    WaitCursor wait;
    FDataSet->close();
    FDataSet->commandText = ReceiptListSql(FFilter);
    FDataSet->open();
    dsAfterScroll(*FDataSet);
}

void TfrmCgshHelp::dsAfterScroll(ClientDataSet& ds) {
    // Closed first, so the preview stays empty when there is no receipt or no connection.
    cdsPreview->close();
    if (!ds.active() || ds.isEmpty() || !cdsPreview->connection()) return;
    cdsPreview->commandText = ReceiptLinesSql(ds.fieldByName(QStringLiteral("ID")).asInteger());
    cdsPreview->open();
}

void TfrmCgshHelp::btnOkClick() {
    // Returns silently when OK is disabled, when there is no target, or when there is no current
    // receipt.
    if (!btnOk->isEnabled() || !FTargetDataSet || !FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    // Taken once: the window closes with the lines it took.
    if (FSelected) return;
    // The lines are read afresh into a leased scratch data set. A failed query raises the last SQL
    // error before anything is appended, and FSelected stays false.
    ScratchLease lines = LeaseFreeDataSet();
    if (!OpenSQL(*lines, ReceiptLinesSql(FDataSet->fieldByName(QStringLiteral("ID")).asInteger())))
        throw std::runtime_error(lastSqlError().toStdString());
    ClientDataSet& target = *FTargetDataSet;
    taken_ = 0;
    // Each line is appended with aBH, SL, DJ and NSL copied; the target's other fields are left as
    // append makes them.
    for (lines->first(); !lines->eof(); lines->next()) {
        target.append();
        target.fieldByName(QStringLiteral("aBH")).setAsString(lines->fieldByName(QStringLiteral("aBH")).asString());
        for (const char* f : {"SL", "DJ", "NSL"})
            target.fieldByName(QLatin1String(f)).setValue(lines->fieldByName(QLatin1String(f)).value());
        ++taken_;
    }
    lines->close();
    // Posts the last appended line.
    target.checkBrowseMode();
    FSelected = true;
    // Keeps the ID and number of the taken receipt for the opener.
    FSelID = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    FSelBH = FDataSet->fieldByName(QStringLiteral("DJBH")).asString();
    done(QDialog::Accepted);
}

}  // namespace qz::client
