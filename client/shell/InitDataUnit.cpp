/*
 * Builds the "系统初始化" dialog, which has two check boxes and a clear button, and asks the server to
 * empty the ticked groups. RzBitBtn1Click checks that at least one box is ticked and gets a Yes
 * from a confirmation box. It then sends both flags to the server in one ClearData call and
 * reports the outcome in a message box.
 */
#include "client/shell/InitDataUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace {
// One caption is shared by the failure box and the success box.
const QString kCaption = QStringLiteral("清除数据");
}

TFrmInitData::TFrmInitData(TData& data, QWidget* parent) : TFrmRoot(parent), data_(data) {
    setObjectName(QStringLiteral("FrmInitData"));
    SetCaption(QStringLiteral("系统初始化"));
    cBox_base = new QCheckBox(QStringLiteral("清除货品库存资料"), this);
    cBox_base->setObjectName(QStringLiteral("cBox_base"));
    cBox_xeu = new QCheckBox(QStringLiteral("清除进销存数据"), this);
    cBox_xeu->setObjectName(QStringLiteral("cBox_xeu"));
    RzBitBtn1 = new QPushButton(ui::icon(QStringLiteral("delete")), QStringLiteral("清除(&C)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    btnOk_New = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("关闭(&Q)"), this);
    btnOk_New->setObjectName(QStringLiteral("btnOk_New"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(btnOk_New);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(cBox_base);
    layout->addWidget(cBox_xeu);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(320, 160);

    // The handler's bool answer is dropped when the button is clicked; only direct callers such as
    // tests read it.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(btnOk_New, &QPushButton::clicked, this, [this] { btnOk_NewClick(); });
}

bool TFrmInitData::RzBitBtn1Click() {
    const bool goods = cBox_base->isChecked();
    const bool business = cBox_xeu->isChecked();
    // With neither box ticked, the method shows a hint and answers false before any confirmation
    // or server call.
    if (!goods && !business) {
        showMessage(QStringLiteral("请选择清除的项目"));
        return false;
    }
    // Any answer other than Yes cancels, and the server is never contacted.
    if (ShowMessageBox({QStringLiteral("确实要清除数据吗？"), kCaption, MsgButtons::YesNo, MsgIcon::Question, this}) != MsgAnswer::Yes)
        return false;
    try {
        // The flags go in the same order as the boxes: goods and stock first, business data
        // second.
        const Value done = data_.cn.call("ClearData", {Value(goods), Value(business)}).result;
        // An answer other than 1 is turned into an exception, so it shares the error path with
        // failed calls. For example, an answer of 0 shows "清除数据失败" with that text and returns
        // false.
        if (done.asInteger() != 1) throw std::runtime_error("服务器没有完成清除");
    } catch (const std::exception& e) {
        ShowMessageBox({QStringLiteral("清除数据失败，数据没有改变：\n") + QString::fromUtf8(e.what()), kCaption, MsgButtons::Ok,
                        MsgIcon::Error, this});
        return false;
    }
    ShowMessageBox({QStringLiteral("清除数据成功"), kCaption, MsgButtons::Ok, MsgIcon::Information, this});
    return true;
}

}  // namespace qz::client
