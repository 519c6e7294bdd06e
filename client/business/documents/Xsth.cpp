/*
 * Builds the sales return (销售退货单) window on the TfrmComDj document engine. SalesReturnConfig and
 * SalesReturnTraits describe its tables and rules, and Setup passes them together with the Hooks.
 * The Hooks set defaults, map text choices to codes, resolve a typed customer code, price new
 * lines for the customer, warn on stock limits and total the lines into the header on each total
 * request. The window adds a customer code edit with a picker button and double-click picking, and
 * a refund panel that is enabled only for a cash return. BindHeaderControls binds lookups and
 * salesmen once the header exists and refreshes the refund panel on changes.
 */
#include "client/business/documents/Xsth.h"

#include <QAction>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/MyLib.h"
#include "client/business/documents/SalesDocuments.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmSalIn>(QStringLiteral("TfrmSalIn"));

const QString kCustomerHelpKey = QStringLiteral("TfrmKhHelp");

// A missing field reads as 0.
std::int64_t intOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? f->asInteger() : 0;
}

// A missing field reads as an empty string.
QString textOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// Does nothing when the field is absent.
void setField(ClientDataSet& ds, const char* name, const Value& v) {
    if (Field* f = ds.findField(QLatin1String(name))) f->setValue(v);
}

// Field names are compared case-insensitively.
bool is(const Field& f, const char* name) { return f.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The customer picker searching for the text; the customer chosen, written into the header.
bool pickCustomer(DocumentModel& m, const QString& search) {
    const DocumentEnvironment& env = documentEnvironment();
    // There is no picking without a picker function or when the document cannot be edited.
    if (!env.pick || !m.actionState().editable) return false;
    const auto result = env.pick(kCustomerHelpKey, PickRequest{QStringLiteral("CUST"), {}, {}, search});
    if (!result) return false;
    bool ok = false;
    // The first id is taken from the picker's list. For example, "(42,57)" loses its parentheses,
    // splits at the comma and gives 42. Text that is not a number makes the whole pick fail.
    const std::int64_t id = QString(result->ids).remove(u'(').remove(u')').section(u',', 0, 0).trimmed().toLongLong(&ok);
    if (!ok) return false;
    const auto customer = salesLookups().customerById(id);
    // An id the lookups do not know fails the pick and leaves the header unchanged.
    if (!customer) return false;
    SetHeaderCustomer(m.header(), *customer);
    return true;
}

}  // namespace

DocumentConfig SalesReturnConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("XSTHZB");
    c.lineTable = QStringLiteral("XSTH");
    c.objectName = QStringLiteral("mnuXsth");
    c.formName = QStringLiteral("frmSalIn");
    c.caption = QStringLiteral("销售退货单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; AKHBH; CKID; ATHLX"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG from XSTH M, HP H, M inner join H on M.HPID=H.ID "
        "where ZBID = %1 order by M.HH");
    // A copied return starts without a payment method, account or ticket number.
    c.copySkipHeader << QStringLiteral("SFKFSID") << QStringLiteral("ZHID") << QStringLiteral("PH");
    return c;
}

DocumentTraits SalesReturnTraits() {
    DocumentTraits t;
    t.pricing = PricingRule::Sales;  // the cost of goods coming back: purchase price or moving average
    t.pickerFilter = GoodsPickerFilter::Product;
    return t;
}

class TfrmSalIn::Hooks : public DocumentHooks {
public:
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        // A new return takes the first return kind, code 1. Kind codes are list positions plus
        // one.
        setField(h, "aTHLX", Value(ReturnKinds().at(0).toStdString()));
        setField(h, "THLX", Value(1));
        std::int64_t method = 0;
        // The default method is the current row of the Sfkfs data set when it is open and not
        // empty. Otherwise the method is 0 and its name is looked up for 0.
        if (ClientDataSet* sf = documentEnvironment().dataSet ? documentEnvironment().dataSet(QStringLiteral("Sfkfs")) : nullptr;
            sf && sf->active() && !sf->isEmpty())
            method = sf->fieldByName(QStringLiteral("ID")).asInteger();
        setField(h, "SFKFSID", Value(method));
        setField(h, "aSFKFSMC", Value(ListRowText(QStringLiteral("Sfkfs"), method).toStdString()));
        setField(h, "YWY", Value());
    }
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        ClientDataSet& h = m.header();
        if (is(f, "aTHLX")) {
            const int index = ReturnKinds().indexOf(f.asString());
            if (index >= 0) setField(h, "THLX", Value(index + 1));
            // Index 1 is code 2, the same code for which ShowRefundControls disables the refund
            // panel, so the method and account are cleared to match.
            if (index == 1) {  // into the advance receipts: no money leaves now
                setField(h, "SFKFSID", Value(0));
                setField(h, "ZHID", Value(0));
            }
        } else if (is(f, "SFKFSID")) {
            setField(h, "aSFKFSMC", Value(ListRowText(QStringLiteral("Sfkfs"), f.asInteger()).toStdString()));
        } else if (is(f, "ZHID")) {
            setField(h, "aZHMC", Value(ListRowText(QStringLiteral("Zh"), f.asInteger()).toStdString()));
        } else if (is(f, "CKID")) {
            setField(h, "aCKMC", Value(ListRowText(QStringLiteral("Ck"), f.asInteger()).toStdString()));
        } else if (is(f, "aKHBH") && !settingCustomer_) {
            customerCodeTyped(m, f.asString().trimmed());
        }
    }
    void AfterGoodsLookup(DocumentModel& m, ClientDataSet& lines, const GoodsRow& goods) override {
        // The customer's own sale price; without a customer the engine's price by level stays.
        const std::int64_t customer = intOf(m.header(), "KHID");
        // The price is written only when there is a customer and the lookup provides a salePrice
        // function.
        if (customer != 0 && salesLookups().salePrice)
            setField(lines, "DJ", Value(salesLookups().salePrice(goods.id, customer)));
    }
    // The header's amount follows the lines as they are typed.
    void TotalField(DocumentModel& m, char) override { m.totalLinesIntoHeader(); }
    // The check runs only for a non-zero quantity on a line with goods. A limit of 0 means no
    // limit, and a missing stock total counts as 0. The prompt only warns; the quantity stays as
    // typed.
    void LineFieldChanged(DocumentModel& m, Field& f) override {
        if (!is(f, "SL") || f.asFloat() == 0) return;
        const std::int64_t goods = intOf(m.lines(), "HPID");
        if (goods == 0 || !salesLookups().stockLimit) return;
        const double limit = salesLookups().stockLimit(goods);
        if (limit == 0) return;
        const double stock = salesLookups().stockTotal ? salesLookups().stockTotal(goods) : 0;
        if (ExceedsStockLimit(limit, stock, f.asFloat()))
            m.prompts().Ask({StockLimitMessage(textOf(m.lines(), "aPM")), QStringLiteral("提醒你"), PromptButtons::Ok,
                             PromptIcon::Warning});
    }

private:
    void customerCodeTyped(DocumentModel& m, const QString& code) {
        // An empty code is ignored, so clearing the field keeps the current customer.
        if (code.isEmpty()) return;
        settingCustomer_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{settingCustomer_};
        // An exact code match is written straight into the header. Otherwise the picker opens with
        // the typed code as its search text.
        if (const auto customer = salesLookups().customerByCode(code)) {
            SetHeaderCustomer(m.header(), *customer);
        } else if (!pickCustomer(m, code)) {
            // Nothing chosen: the code of the customer the document names stays.
            const auto current = salesLookups().customerById(intOf(m.header(), "KHID"));
            // The KHID lookup restores the current customer's code, or an empty code when KHID
            // names no known customer.
            setField(m.header(), "aKHBH", Value(current ? current->bh.toStdString() : std::string()));
        }
    }

    bool settingCustomer_ = false;
};

TfrmSalIn::TfrmSalIn(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>()) {
    setObjectName(QStringLiteral("frmSalIn"));
    SetCaption(QStringLiteral("销售退货单"));
    Label1->setText(Caption());

    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("客户编号："), QStringLiteral("aKHBH"), 0, 0);
    btnKhHelp = new QToolButton(DBEdit2);
    btnKhHelp->setObjectName(QStringLiteral("btnKhHelp"));
    btnKhHelp->setText(QStringLiteral("…"));
    btnKhHelp->setToolTip(QStringLiteral("选择客户"));
    btnKhHelp->setCursor(Qt::ArrowCursor);
    // A layout inside the edit with a stretch pushes the button to the edit's right edge, with a
    // 1-pixel right margin.
    auto* inEdit = new QHBoxLayout(DBEdit2);
    inEdit->setContentsMargins(0, 0, 1, 0);
    inEdit->addStretch(1);
    inEdit->addWidget(btnKhHelp);
    SetCodePickerButton(DBEdit2, btnKhHelp);
    DBEdit7 = AddHeaderEdit("DBEdit7", QStringLiteral("客户名称："), QStringLiteral("aKHMC"), 0, 1);
    // Read-only because the name follows the customer chosen by code or picker.
    DBEdit7->setReadOnly(true);
    auto* ckLabel = new QLabel(QStringLiteral("退 入 仓："), Panel3);
    DBLookupComboBox1 = new DBLookupComboBox(Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    HeaderLayout->addWidget(ckLabel, 0, 4);
    HeaderLayout->addWidget(DBLookupComboBox1, 0, 5);
    RegisterHeaderControl(DBLookupComboBox1, QStringLiteral("CKID"), QStringLiteral("退入仓"));
    auto* ywyLabel = new QLabel(QStringLiteral("业务员："), Panel3);
    DBComboBox1 = new QComboBox(Panel3);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // Editable, so a salesman not in the list can still be typed in; the list is filled in
    // BindHeaderControls.
    DBComboBox1->setEditable(true);
    HeaderLayout->addWidget(ywyLabel, 0, 6);
    HeaderLayout->addWidget(DBComboBox1, 0, 7);
    RegisterHeaderControl(DBComboBox1, QStringLiteral("YWY"), QStringLiteral("业务员"));

    auto* typeLabel = new QLabel(QStringLiteral("退货类型："), Panel3);
    DBComboBox2 = new QComboBox(Panel3);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(ReturnKinds());
    HeaderLayout->addWidget(typeLabel, 1, 0);
    HeaderLayout->addWidget(DBComboBox2, 1, 1);
    RegisterHeaderControl(DBComboBox2, QStringLiteral("aTHLX"), QStringLiteral("退货类型"));

    // Payment method, refund account and ticket: a panel of their own, enabled with the document
    // and, inside it, only for a cash refund.
    pnlRefund = new QWidget(Panel3);
    pnlRefund->setObjectName(QStringLiteral("pnlRefund"));
    auto* refund = new QGridLayout(pnlRefund);
    refund->setContentsMargins(0, 0, 0, 0);
    refund->setHorizontalSpacing(6);
    Label10 = new QLabel(QStringLiteral("付款方式："), pnlRefund);
    Label10->setObjectName(QStringLiteral("Label10"));
    DBLookupComboBox2 = new DBLookupComboBox(pnlRefund);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    Label11 = new QLabel(QStringLiteral("退款账户："), pnlRefund);
    Label11->setObjectName(QStringLiteral("Label11"));
    DBLookupComboBox3 = new DBLookupComboBox(pnlRefund);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    auto* ticketLabel = new QLabel(QStringLiteral("票号："), pnlRefund);
    DBEdit3 = new QLineEdit(pnlRefund);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setProperty("qzField", QStringLiteral("PH"));
    refund->addWidget(Label10, 0, 0);
    refund->addWidget(DBLookupComboBox2, 0, 1);
    refund->addWidget(Label11, 0, 2);
    refund->addWidget(DBLookupComboBox3, 0, 3);
    refund->addWidget(ticketLabel, 0, 4);
    refund->addWidget(DBEdit3, 0, 5);
    // The refund panel sits at row 1, spanning columns 2 to 7 of the header grid.
    HeaderLayout->addWidget(pnlRefund, 1, 2, 1, 6);
    RegisterHeaderControl(DBLookupComboBox2, QStringLiteral("SFKFSID"), QStringLiteral("付款方式"));
    RegisterHeaderControl(DBLookupComboBox3, QStringLiteral("ZHID"), QStringLiteral("退款账户"));
    RegisterHeaderControl(DBEdit3, QStringLiteral("PH"), QStringLiteral("票号"));
    DBEdit12 = AddHeaderEdit("DBEdit12", QStringLiteral("备注："), QStringLiteral("BZ"), 2, 0);
    DBEdit6 = new QLineEdit(Panel3);  // the number, drawn by the server: shown in the title
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    // Hidden; nothing in this window binds it to a field.
    DBEdit6->setVisible(false);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 130}, Col{"aPM", "货品名称", 180}, Col{"aDW", "单位", 50},
                         Col{"SL", "数量", 70}, Col{"DJ", "单价", 80}, Col{"NSL", "税率", 60}, Col{"cJE", "金额", 90}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);

    auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        PopupOpt->addAction(a);
        return a;
    };
    // Created but never added to the window or menu, and hidden, so it takes no shortcut. Its
    // ToolButton1 is hidden too.
    aShd = new QAction(QStringLiteral("引用销售单(&Z)"), this);  // hidden; Ctrl+Z stays with 插入明细
    aShd->setObjectName(QStringLiteral("aShd"));
    aShd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    aShd->setVisible(false);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("引用销售单"));
    ToolButton1->setVisible(false);
    aKhXx = action("aKhXx", QStringLiteral("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K));

    connect(btnKhHelp, &QToolButton::clicked, this, [this] { btnKhHelpClick(); });
    // These three edits get a double-click that opens the customer picker; see eventFilter.
    for (QLineEdit* e : {DBEdit2, DBEdit7, DBEdit3}) e->installEventFilter(this);
    connect(aShd, &QAction::triggered, this, [this] { aShdExecute(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { aShdExecute(); });
    connect(aKhXx, &QAction::triggered, this, [this] {
        if (!model()) return;
        const std::int64_t id = intOf(model()->header(), "KHID");
        // Without a customer, the user is prompted to fill the customer code.
        if (id == 0) AskForCustomer(model()->prompts(), QStringLiteral("aKHBH"));
        else salesLookups().showCustomerCard(id);
    });
}

TfrmSalIn::~TfrmSalIn() {
    if (model()) model()->close();
}

DocumentSetup TfrmSalIn::Setup() {
    return {SalesReturnConfig(), SalesReturnTraits(), QStringLiteral("Xsthzb"), QStringLiteral("Xsth"), hooks_.get()};
}

void TfrmSalIn::BindHeaderControls(ClientDataSet& header) {
    BindHeaderLookup(*DBLookupComboBox1, "Ck", header, QStringLiteral("CKID"));
    BindHeaderLookup(*DBLookupComboBox2, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox3, "Zh", header, QStringLiteral("ZHID"));
    QStringList salesmen;
    // The salesman list is the YG names with YWYBZ set, ordered by BH.
    TryFillStringsFromSQL(salesmen, QStringLiteral("select XM from YG where YWYBZ order by BH"));
    DBComboBox1->addItems(salesmen);
    new DataBinding(DBComboBox1, &header, QStringLiteral("YWY"));
    BindTextCombo(*this, DBComboBox2, QStringLiteral("aTHLX"));
    // Responds as soon as a return kind is chosen, before the change reaches the model.
    connect(DBComboBox2, qOverload<int>(&QComboBox::activated), this, [this] { ShowRefundControls(); });
    connect(model(), &DocumentModel::changed, this, [this] { ShowRefundControls(); });
}

void TfrmSalIn::ShowRefundControls() {
    const Field* thlx = model() ? model()->header().findField(QStringLiteral("THLX")) : nullptr;
    // With no model or no THLX field, the return is treated as cash and the controls stay enabled.
    const bool cash = !thlx || thlx->asInteger() != 2;
    // Only the children are toggled; the panel itself is left to the window's document-wide
    // enabling.
    for (QWidget* w : pnlRefund->findChildren<QWidget*>()) w->setEnabled(cash);
}

void TfrmSalIn::btnKhHelpClick() {
    if (!model()) return;
    // The code edit's current text is the search. A successful pick refreshes the actions and
    // moves focus on to the next control.
    if (pickCustomer(*model(), DBEdit2->text())) {
        RefreshActions();
        SelectNextControl(this);
    }
}

bool TfrmSalIn::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed, so the edit does not also select a word.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == DBEdit2 || watched == DBEdit7 || watched == DBEdit3)) {
        btnKhHelpClick();
        return true;
    }
    return TfrmComDj::eventFilter(watched, event);
}

void TfrmSalIn::aShdExecute() {
    if (!model()) return;
    if (textOf(model()->header(), "aKHBH").trimmed().isEmpty()) AskForCustomer(model()->prompts(), QStringLiteral("aKHBH"));
}

}  // namespace qz::client
