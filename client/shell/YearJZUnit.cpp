/*
 * Runs the year-end closing from a small window: an explanation, a red backup warning and two
 * buttons. The start button asks the server how many documents are unaudited and puts that count
 * into the confirmation. After a yes, it calls YearEndClose under a wait message and reports
 * success or the server's error. The window only asks and reports; all the closing work is the
 * server's call.
 */
#include "client/shell/YearJZUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitMsg.h"

namespace qz::client {

namespace {
// Title of every message box here; it differs from the window caption ("年末结存" against "年末结转").
const QString kCaption = QStringLiteral("年末结存");
}

TFrmYearJZ::TFrmYearJZ(TData& data, QWidget* parent) : TFrmRoot(parent), data_(data) {
    setObjectName(QStringLiteral("FrmYearJZ"));
    SetCaption(QStringLiteral("年末结转"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("年结存将现在的结存值做为新一年的期初值，并清除本"
                                       "年的进、销、存数据，提高系统的运行速度和效率。"));
    Label1 = new QLabel(QStringLiteral("备注：年结转前，一定要备份数据！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    RzBitBtn1 = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("开始结存(&O)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    btnOk_New = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("放弃退出(&Q)"), this);
    btnOk_New->setObjectName(QStringLiteral("btnOk_New"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(btnOk_New);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    setFixedSize(380, 220);
    // The button ignores the returned bool, and the window stays open after a successful closing.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(btnOk_New, &QPushButton::clicked, this, [this] { btnOk_NewClick(); });
}

bool TFrmYearJZ::RzBitBtn1Click() {
    QString question = QStringLiteral("确实要年末结存吗？");
    try {
        // The count is put before the question only when above zero: 3 gives "还有 3 张单据…" followed
        // by the question on the next line.
        const std::int64_t unaudited = data_.cn.call("YearEndCheck", {}).result.asInteger();
        if (unaudited > 0)
            question = QStringLiteral("还有 %1 张单据没有审核完毕，它们没有记入库存，年末结转后将被清除。\n").arg(unaudited) +
                       question;
    } catch (const std::exception& e) {
        // A failed check ends here, before the question, so YearEndClose is never called.
        ShowMessageBox({QString::fromUtf8(e.what()), kCaption, MsgButtons::Ok, MsgIcon::Error, this});
        return false;
    }
    if (ShowMessageBox({question, kCaption, MsgButtons::YesNo, MsgIcon::Question, this}) != MsgAnswer::Yes) return false;

    QString failure;
    // The error is only captured inside the catch, so HideWaitMsg runs on both paths before any
    // box appears.
    ShowWaitMsg(QStringLiteral("正在生成期初数据，请稍候..."));
    try {
        data_.cn.call("YearEndClose", {});
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    HideWaitMsg();
    if (!failure.isEmpty()) {
        ShowMessageBox({QStringLiteral("年末结转没有完成，数据没有改变：\n") + failure, kCaption, MsgButtons::Ok, MsgIcon::Error, this});
        return false;
    }
    ShowMessageBox({QStringLiteral("年末结存成功！"), kCaption, MsgButtons::Ok, MsgIcon::Information, this});
    // True only when YearEndClose returned without raising.
    return true;
}

}  // namespace qz::client
