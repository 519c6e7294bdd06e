/*
 * Builds the purchase return window on the document engine. It has a supplier code with a picker,
 * a warehouse, a buyer, a return type, and a frame of refund controls, all of which the hooks and
 * window code keep consistent. The return type text aTHLX and its code THLX move together; any
 * type other than 1 clears the payment method and account and disables the refund frame's
 * contents. The action aShd (Ctrl+Z) opens a receipt picker for the supplier over the 30 days up
 * to the document date, appends the chosen lines, and can switch the header to the picked
 * supplier. The picker is held in OpenReceiptPicker, so it can be swapped.
 */
#include "client/business/documents/Cgth.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/MyLib.h"
#include "client/business/masterdata/CgshHelp.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the window under its class name during static initialization; the bool exists only so
// the call runs.
const bool registered = WindowRegistry::add<TfrmPurOut>(QStringLiteral("TfrmPurOut"));

constexpr char kGysHelpKey[] = "TfrmGysHelp";

// A missing field reads as 0, which the callers also treat as "no supplier" or "no type".
int intOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? int(f->asInteger()) : 0;
}

// Field names are compared without regard to case.
bool named(const Field& f, const char* name) { return f.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The program's receipt picker: the receipts of the supplier in the dates, their lines appended.
QString programReceiptPicker(ClientDataSet& lines, const QString& supplierName, const QDate& from, const QDate& to) {
    // The picker is given the line dataset as its target, so its selections are appended there.
    // The supplier name and date range are filled in before RunCreate.
    TfrmCgshHelp picker;
    picker.FTargetDataSet = &lines;
    picker.Edit1->setText(supplierName);
    picker.dtpRqa->setDate(from);
    picker.dtpRqb->setDate(to);
    picker.RunCreate();
    ExecModal(picker);
    // Returns an empty string when the user made no selection or the picker's dataset is missing,
    // closed or empty. The caller treats empty as "leave the supplier as it is".
    if (!picker.FSelected || !picker.FDataSet || !picker.FDataSet->active() || picker.FDataSet->isEmpty()) return {};
    const Field* code = picker.FDataSet->findField(QStringLiteral("aGYSBH"));
    return code ? code->asString() : QString();
}

}  // namespace

DocumentConfig PurchaseReturnConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CGTHZB");
    c.lineTable = QStringLiteral("CGTH");
    c.objectName = QStringLiteral("mnuCgth");
    // Permissions are checked against the receipt's menu name, not this document's own.
    c.rightsObjectName = QStringLiteral("mnuCgsh");  // no function of its own: the receipt's rights
    c.formName = QStringLiteral("frmPurOut");
    c.caption = QStringLiteral("采购退货单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID"));
    // The supplier is required through its code aGYSBH; the receipt instead requires the supplier
    // name.
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; AGYSBH; CKID; THLX"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG, H.HPHSFSID, TypeName from (CGTH M left join HP H "
        "on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType where ZBID = %1 order by M.HH");
    // These header fields are listed for the engine to skip when a header is copied.
    c.copySkipHeader << QStringLiteral("XFJE") << QStringLiteral("ZKJE");
    return c;
}

DocumentTraits PurchaseReturnTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    return t;
}

// The order is the THLX code minus one: index 0 is refund in cash (1), index 1 is refund into
// prepayment (2). Reordering changes stored codes.
QStringList PurchaseReturnTypes() { return {QStringLiteral("供应商退现款"), QStringLiteral("退款转入预付款")}; }

// Only a cash refund (1) uses the payment method, account and ticket number.
bool RefundControlsEnabled(int thlx) { return thlx == 1; }

// What the return adds to the engine.
class TfrmPurOut::Hooks : public DocumentHooks {
public:
    explicit Hooks(TfrmPurOut& w) : w_(w) {}

    // A new header starts as a cash refund with the matching text. The payment method is the ID of
    // the current record of the Sfkfs list, when that list is open and not empty. The buyer starts
    // empty.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        auto set = [&](const char* name, const Value& v) {
            if (Field* f = h.findField(QLatin1String(name))) f->setValue(v);
        };
        set("THLX", Value(1));
        set("aTHLX", Value(PurchaseReturnTypes().front().toStdString()));
        // The payment method shown first in the list of payment methods.
        ClientDataSet* methods = documentEnvironment().dataSet ? documentEnvironment().dataSet(QStringLiteral("Sfkfs")) : nullptr;
        if (methods && methods->active() && !methods->isEmpty()) set("SFKFSID", methods->fieldByName(QStringLiteral("ID")).value());
        set("YWY", Value(std::string()));
    }
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        // The warehouse name is handled before busy_ is set, so it still works during nested
        // writes. busy_ stops the writes below from being handled again if they come back through
        // this hook.
        if (busy_ || ShowWarehouseName(m.header(), f)) return;
        busy_ = true;
        ClientDataSet& h = m.header();
        if (named(f, "aTHLX")) {
            const int index = PurchaseReturnTypes().indexOf(f.asString());
            // Example: "退款转入预付款" is found at index 1, so THLX becomes 2. Unknown text leaves THLX
            // as it was.
            if (index >= 0) SetHeaderValue(h, QStringLiteral("THLX"), Value(index + 1));
        }
        if (named(f, "THLX") || named(f, "aTHLX")) {
            // A refund into prepayment has no payment method or account.
            if (!RefundControlsEnabled(intOf(h, "THLX"))) {
                // A type other than 1, including 0 or a missing field, clears both IDs to 0.
                SetHeaderValue(h, QStringLiteral("SFKFSID"), Value(0));
                SetHeaderValue(h, QStringLiteral("ZHID"), Value(0));
            }
        }
        if (named(f, "aGYSBH")) {
            // A code that matches no supplier clears the supplier ID and name. DBEdit2Exit later
            // reads GYSID 0 as a reason to open the picker.
            if (!ApplySupplierCode(h)) {
                SetHeaderValue(h, QStringLiteral("GYSID"), Value(0));
                SetHeaderValue(h, QStringLiteral("aGYSMC"), Value(std::string()));
            }
        }
        busy_ = false;
    }
    // The engine's refer command runs the same receipt pick as the aShd action.
    void Refer(DocumentModel&) override { w_.aShdExecute(); }

private:
    TfrmPurOut& w_;
    bool busy_ = false;
};

// The hooks keep a reference to this window, which stays valid because the window owns them.
TfrmPurOut::TfrmPurOut(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmPurOut"));
    SetCaption(QStringLiteral("采购退货单"));
    Label1->setText(Caption());
    // The receipt picker is stored in a replaceable slot that aShdExecute calls if it is set.
    OpenReceiptPicker = programReceiptPicker;

    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("供应商编号："), QStringLiteral("aGYSBH"), 0, 0);
    DBEdit7 = AddHeaderEdit("DBEdit7", QStringLiteral("供应商："), QStringLiteral("aGYSMC"), 0, 1);
    // The supplier name cannot be typed. It is filled from the code or from the picker.
    DBEdit7->setReadOnly(true);
    btnGysHelp = AddEllipsisButton(DBEdit7, "btnGysHelp");
    btnGysHelp->setToolTip(QStringLiteral("选择供应商"));
    auto* ckLabel = new QLabel(QStringLiteral("仓库："), Panel3);
    DBLookupComboBox1 = new DBLookupComboBox(Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    HeaderLayout->addWidget(ckLabel, 0, 4);
    HeaderLayout->addWidget(DBLookupComboBox1, 0, 5);
    RegisterHeaderControl(DBLookupComboBox1, QStringLiteral("CKID"), QStringLiteral("仓库"));
    auto* buyerLabel = new QLabel(QStringLiteral("采购员："), Panel3);
    DBComboBox1 = new QComboBox(Panel3);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setEditable(true);
    HeaderLayout->addWidget(buyerLabel, 0, 6);
    HeaderLayout->addWidget(DBComboBox1, 0, 7);
    RegisterHeaderControl(DBComboBox1, QStringLiteral("YWY"), QStringLiteral("采购员"));

    auto* typeLabel = new QLabel(QStringLiteral("退货类型："), Panel3);
    DBComboBox2 = new QComboBox(Panel3);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(PurchaseReturnTypes());
    HeaderLayout->addWidget(typeLabel, 1, 0);
    HeaderLayout->addWidget(DBComboBox2, 1, 1);
    RegisterHeaderControl(DBComboBox2, QStringLiteral("THLX"), QStringLiteral("退货类型"));
    // The refund's controls sit in one frame: the window enables the frame with the header, the
    // return type enables what is inside it.
    auto* refund = new QWidget(Panel3);
    refund->setObjectName(QStringLiteral("pnlRefund"));
    auto* refundLayout = new QHBoxLayout(refund);
    refundLayout->setContentsMargins(0, 0, 0, 0);
    labSfkfs = new QLabel(QStringLiteral("结算方式："), refund);
    labSfkfs->setObjectName(QStringLiteral("labSfkfs"));
    DBLookupComboBox2 = new DBLookupComboBox(refund);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    labZh = new QLabel(QStringLiteral("账户："), refund);
    labZh->setObjectName(QStringLiteral("labZh"));
    DBLookupComboBox3 = new DBLookupComboBox(refund);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    labPh = new QLabel(QStringLiteral("票号："), refund);
    labPh->setObjectName(QStringLiteral("labPh"));
    DBEdit3 = new QLineEdit(refund);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setProperty("qzField", QStringLiteral("PH"));
    RegisterHeaderControl(DBEdit3, QStringLiteral("PH"), QStringLiteral("票号"));
    RegisterHeaderControl(DBLookupComboBox2, QStringLiteral("SFKFSID"), QStringLiteral("结算方式"));
    RegisterHeaderControl(DBLookupComboBox3, QStringLiteral("ZHID"), QStringLiteral("账户"));
    for (QWidget* w : std::initializer_list<QWidget*>{labSfkfs, DBLookupComboBox2, labZh, DBLookupComboBox3, labPh, DBEdit3})
        refundLayout->addWidget(w, qobject_cast<QLabel*>(w) ? 0 : 1);
    HeaderLayout->addWidget(refund, 1, 2, 1, 6);
    DBEdit12 = AddHeaderEdit("DBEdit12", QStringLiteral("备注："), QStringLiteral("BZ"), 2, 0);
    // The edit is removed and added again, so the remark spans seven columns instead of the single
    // cell the helper gave it.
    HeaderLayout->removeWidget(DBEdit12);
    HeaderLayout->addWidget(DBEdit12, 2, 1, 1, 7);
    // The number is drawn by the server and shown in the title.
    DBEdit6 = new QLineEdit(Panel3);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->setReadOnly(true);
    DBEdit6->setVisible(false);

    aShd = new QAction(QStringLiteral("引用收货单(&Z)"), this);
    aShd->setObjectName(QStringLiteral("aShd"));
    // Ctrl+Z belongs to this action. The insert-line menu item gives up the same shortcut below,
    // because Qt does not fire a shortcut that two actions in scope share.
    aShd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(aShd);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setDefaultAction(aShd);
    // The button is created and bound to the action but kept hidden. The action still works
    // through its shortcut and the refer menu.
    ToolButton1->setVisible(false);
    // Ctrl+Z is the return's: the engine's "插入明细" gives it up here.
    pmnInsert1->setShortcut({});

    AddGridColumns(*DBGrid1, {{"aBH", "货品编号", 150},
                              {"aPM", "货品名称", 170, true},
                              {"aGG", "规格", 60, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 64},
                              {"DJ", "单价", 76},
                              {"NSL", "税率", 48},
                              {"cJE", "金额", 82},
                              {"BZ", "备注", 150}});

    connect(btnGysHelp, &QToolButton::clicked, this, [this] { btnGysHelpClick(); });
    connect(DBEdit2, &QLineEdit::editingFinished, this, [this] { DBEdit2Exit(); });
    connect(aShd, &QAction::triggered, this, [this] { aShdExecute(); });
    // The text is written first, then the code. The hooks map the text to THLX as well, and
    // writing THLX directly covers the case where they skip it. The refund controls are updated at
    // once instead of waiting for the model's changed signal.
    connect(DBComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!model() || !model()->actionState().editable) return;
        SetHeaderValue(model()->header(), QStringLiteral("aTHLX"), Value(DBComboBox2->itemText(index).toStdString()));
        SetHeaderValue(model()->header(), QStringLiteral("THLX"), Value(index + 1));
        ShowRefundControls();
    });
}

// Closes the model while hooks_, destroyed after this body, still exists.
TfrmPurOut::~TfrmPurOut() {
    if (model()) model()->close();
}

DocumentSetup TfrmPurOut::Setup() {
    return {PurchaseReturnConfig(), PurchaseReturnTraits(), QStringLiteral("Cgthzb"), QStringLiteral("Cgth"), hooks_.get()};
}

void TfrmPurOut::BindHeaderControls(ClientDataSet& header) {
    BindHeaderLookup(*DBLookupComboBox1, "Ck", header, QStringLiteral("CKID"));
    BindHeaderLookup(*DBLookupComboBox2, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox3, "Zh", header, QStringLiteral("ZHID"));
    QStringList buyers;
    // Buyers are the names of employees flagged by YWYBZ, in BH order. The list is filled each
    // time the header is bound.
    TryFillStringsFromSQL(buyers, QStringLiteral("select XM from YG where YWYBZ order by BH"));
    DBComboBox1->addItems(buyers);
    // The editable combo box is bound to YWY, so a typed name that is not in the list is stored
    // too.
    new DataBinding(DBComboBox1, &header, QStringLiteral("YWY"));
    connect(model(), &DocumentModel::changed, this, [this] { ShowRefundControls(); });
}

void TfrmPurOut::ShowRefundControls() {
    if (!model()) return;
    const ClientDataSet& h = model()->header();
    // An empty header is treated as type 0. That gives no selection and disables every refund
    // control.
    const int thlx = model()->headerEmpty() ? 0 : intOf(h, "THLX");
    // Only types 1 and 2 select an item. For example, THLX 2 selects index 1 and disables the
    // refund controls.
    DBComboBox2->setCurrentIndex(thlx >= 1 && thlx <= 2 ? thlx - 1 : -1);
    const bool on = RefundControlsEnabled(thlx);
    for (QWidget* w : std::initializer_list<QWidget*>{labSfkfs, labZh, labPh, DBEdit3, DBLookupComboBox2, DBLookupComboBox3})
        w->setEnabled(on);
}

void TfrmPurOut::btnGysHelpClick() {
    // Nothing happens unless the document is editable, or if the picker is cancelled.
    if (!model() || !model()->actionState().editable) return;
    if (!PickHeader(QLatin1String(kGysHelpKey), QStringLiteral("GYS"), QStringLiteral("GYSID"), QStringLiteral("aGYSMC"))) return;
    // Fills the rest of the supplier from the ID the picker stored, then moves focus past the
    // supplier fields.
    ApplySupplierId(model()->header(), intOf(model()->header(), "GYSID"));
    RefreshActions();
    focusNextChild();
}

void TfrmPurOut::DBEdit2Exit() {
    if (!model() || !model()->actionState().editable) return;
    // The edit is committed first, so the code has gone through the header hook, which sets or
    // clears GYSID, before GYSID is checked.
    if (DataBinding* b = DataBinding::of(DBEdit2)) b->commit();
    const Field* code = model()->header().findField(QStringLiteral("aGYSBH"));
    // An empty code, or one that names no supplier, opens the picker.
    if (!code || code->asString().trimmed().isEmpty() || intOf(model()->header(), "GYSID") == 0) btnGysHelpClick();
}

void TfrmPurOut::aShdExecute() {
    if (!model() || !model()->actionState().editable) return;
    ClientDataSet& h = model()->header();
    const Field* code = h.findField(QStringLiteral("aGYSBH"));
    // Receipts are picked per supplier, so without a code the user is warned and sent to the code
    // field.
    if (!code || code->asString().trimmed().isEmpty()) {
        model()->prompts().Ask({QStringLiteral("请先录入供应商资料。"), QStringLiteral("提醒你"), PromptButtons::Ok, PromptIcon::Warning});
        DBEdit2->setFocus();
        return;
    }
    const Field* rq = h.findField(QStringLiteral("RQ"));
    // The range is the 30 days up to the document date, or up to today when RQ is empty.
    const QDate to = rq && !rq->isNull() ? rq->asDateTime().date() : QDate::currentDate();
    const QString taken = OpenReceiptPicker ? OpenReceiptPicker(model()->lines(), DBEdit7->text(), to.addDays(-30), to) : QString();
    // When the picked receipts belong to another supplier, the header takes that supplier's code.
    // The header hook then resolves it or clears the supplier.
    if (!taken.isEmpty() && taken != code->asString()) SetHeaderValue(h, QStringLiteral("aGYSBH"), Value(taken.toStdString()));
    RefreshActions();
}

}  // namespace qz::client
