/*
 * Shows one bank deposit or withdrawal as seven selectable, read-only labels in a modal dialog.
 * FormShow takes the record id from FDepositID or, when that is 0, from the window's "Hint"
 * property. It then calls the load function, which by default queries through a leased scratch
 * data set, and turns the row into texts with DepositViewTexts; the labels take those texts in
 * order. Escape and the close button both end the dialog as rejected.
 */
#include "client/business/documents/YhckqkCk.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"
#include "common/NumberFormat.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmYhckqkCk>(QStringLiteral("TfrmYhckqkCk"));

// A failed query throws with the last SQL error's text. An id with no row returns nullopt, and the
// card then shows empty labels.
std::optional<DepositRow> loadFromServer(std::int64_t id) {
    ScratchLease ds = LeaseFreeDataSet();
    if (!OpenSQL(*ds, DepositViewSql(id))) throw std::runtime_error(lastSqlError().toStdString());
    if (ds->isEmpty()) return std::nullopt;
    auto text = [&](const char* name) { return ds->fieldByName(QLatin1String(name)).asString(); };
    DepositRow row;
    const QDateTime rq = ds->fieldByName(QStringLiteral("RQ")).asDateTime();
    // A null or invalid date becomes an empty string instead of a formatted invalid date.
    row.date = rq.isValid() ? rq.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    row.handler = text("JSR");
    row.fromAccount = text("aZCZHMC");
    row.toAccount = text("aZRZHMC");
    row.ticket = text("PH");
    row.amount = ds->fieldByName(QStringLiteral("JE")).asFloat();
    row.remark = text("BZ");
    return row;
}

}  // namespace

// Two aliases of ZH give the names of the paying and the receiving account. The left joins keep
// the deposit when either account is unset.
QString DepositViewSql(std::int64_t id) {
    return QStringLiteral(
               "select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from YHCKQK Z, ZH ZC, ZH ZR, Z left join ZC on Z.ZCZHID = ZC.ID, "
               "Z left join ZR on Z.ZRZHID = ZR.ID where Z.ID = ") +
           sqlNumber(id);
}

QStringList DepositViewTexts(const std::optional<DepositRow>& row) {
    // Even without a row the list keeps seven entries, so FormShow can index 0 to 6 in every case.
    if (!row) return QStringList(7, QString());
    return {row->date,   row->handler, row->fromAccount, row->toAccount,
            row->ticket, QString::fromStdString(formatFloat(row->amount, "#,0.00")), row->remark};
}

// load starts as loadFromServer; a caller can replace it before showing to supply the row some
// other way.
TfrmYhckqkCk::TfrmYhckqkCk(QWidget* parent) : TFrmRoot(parent), load(loadFromServer) {
    setObjectName(QStringLiteral("frmYhckqkCk"));
    setWindowTitle(QStringLiteral("银行存款/取款"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    SetKeyPreview(true);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    // The two arrays are parallel: row r gets caption r in column 0 and Label(r+1) in column 1.
    // Column 1 is the one that stretches.
    const char16_t* captions[] = {u"日    期：", u"经 办 人：", u"转出帐户：", u"转入帐户：", u"票    号：", u"金    额：", u"备    注："};
    QLabel** values[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7};
    for (int r = 0; r < 7; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf16(captions[r]), this), r, 0);
        *values[r] = new QLabel(this);
        (*values[r])->setObjectName(QStringLiteral("Label%1").arg(r + 1));
        (*values[r])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(*values[r], r, 1);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btnCloseTs = new QPushButton(QStringLiteral("关闭"), this);
    btnCloseTs->setObjectName(QStringLiteral("btnCloseTs"));
    btnCloseTs->setIcon(ui::icon(QStringLiteral("close")));
    buttons->addStretch(1);
    buttons->addWidget(btnCloseTs);
    layout->addLayout(buttons);
    connect(btnCloseTs, &QPushButton::clicked, this, [this] { btnCloseTsClick(); });
    resize(380, 300);
}

void TfrmYhckqkCk::FormShow() {
    TFrmRoot::FormShow();
    // An id set beforehand by the drill-down is kept. Otherwise the Hint text is parsed, and text
    // that is not a number gives 0.
    if (FDepositID == 0) FDepositID = property("Hint").toString().toLongLong();
    RunGuarded([this] {
        // With load emptied the labels are blanked instead of failing. texts.value(i) gives an
        // empty string for any index past the list.
        const QStringList texts = DepositViewTexts(load ? load(FDepositID) : std::nullopt);
        QLabel* labels[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7};
        for (int i = 0; i < 7; ++i) labels[i]->setText(texts.value(i));
    });
}

void TfrmYhckqkCk::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) {
        // The key is cleared and the base handler skipped, so Escape only closes the card.
        key = 0;
        btnCloseTsClick();
        return;
    }
    TFrmRoot::FormKeyDown(key, shift);
}

// The card changes nothing, so closing always reports Rejected.
void TfrmYhckqkCk::btnCloseTsClick() { done(QDialog::Rejected); }

}  // namespace qz::client
