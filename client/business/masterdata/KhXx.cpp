/*
 * A modal, read-only card for one customer. The constructor lays out six rows of caption and value
 * labels plus a close button. FormShow settles ID, reads that customer's row through
 * CustomerCardSql and fills each value label; when no row comes back it clears them all. Escape
 * and the button both close the dialog as rejected.
 */
#include "client/business/masterdata/KhXx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "client/business/masterdata/PartySql.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// The constant exists only for its initializer, which adds the class to WindowRegistry under the
// key TfrmKhXx while static objects are built.
const bool registered = WindowRegistry::add<TfrmKhXx>(QStringLiteral("TfrmKhXx"));

}  // namespace

TfrmKhXx::TfrmKhXx(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("frmKhXx"));
    setWindowTitle(QStringLiteral("客户资料"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(14);
    grid->setColumnStretch(1, 1);
    // Each row pairs a caption with the object name of its value label and the member that
    // receives that label, so one loop builds all six rows.
    struct Row {
        const char16_t* caption;
        const char* name;
        QLabel** label;
    };
    const Row rows[] = {
        {u"客户全称：", "lblQC", &lblQC},   {u"地    址：", "lblDZ", &lblDZ},     {u"电    话：", "lblDH", &lblDH},
        {u"纳 税 号：", "lblNSH", &lblNSH}, {u"开户银行：", "lblKHYH", &lblKHYH}, {u"银行帐号：", "lblYHZH", &lblYHZH},
    };
    // r counts rows. Row r puts its caption in grid column 0 and its value label in column 1, the
    // column that stretches.
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(row.caption), this), r, 0);
        *row.label = new QLabel(this);
        (*row.label)->setObjectName(QLatin1String(row.name));
        (*row.label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(*row.label, r++, 1);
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
    resize(403, 255);
}

void TfrmKhXx::FormShow() {
    TFrmRoot::FormShow();
    // An ID left at 0 by the opener falls back to the window's "Hint" property read as a number. A
    // hint that isn't a number gives 0 again, because toLongLong returns 0 when it fails.
    if (ID == 0) ID = property("Hint").toString().toLongLong();
    RunGuarded([this] {
        ScratchLease ds = LeaseFreeDataSet();
        // A failed query throws with the last SQL error text, before any label is touched.
        if (!OpenSQL(*ds, CustomerCardSql(ID))) throw std::runtime_error(lastSqlError().toStdString());
        // When there is no row, for example an unknown ID, all six labels are cleared rather than
        // keeping text from an earlier showing.
        const bool found = !ds->isEmpty();
        const std::pair<QLabel*, const char*> values[] = {{lblQC, "QC"},     {lblDZ, "DZ"},     {lblDH, "DH"},
                                                          {lblNSH, "NSH"},   {lblKHYH, "KHYH"}, {lblYHZH, "YHZH"}};
        for (const auto& [label, field] : values)
            label->setText(found ? ds->fieldByName(QLatin1String(field)).asString() : QString());
        ds->close();
    });
}

void TfrmKhXx::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) {
        // Setting key to 0 marks Escape as handled, so it returns before the base FormKeyDown; all
        // other keys go on to the base.
        key = 0;
        btnCloseTsClick();
        return;
    }
    TFrmRoot::FormKeyDown(key, shift);
}

// Closing always returns Rejected; the card has nothing to accept.
void TfrmKhXx::btnCloseTsClick() { done(QDialog::Rejected); }

}  // namespace qz::client
