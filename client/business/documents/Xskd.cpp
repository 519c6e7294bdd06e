/*
 * Builds the sales delivery (销售出库单) window on the TfrmComDj document engine. SalesDeliveryConfig
 * and SalesDeliveryTraits describe its tables, required fields, line query and copy rules, and
 * Setup passes them together with the Hooks object. The constructor lays out the header controls,
 * grid columns and actions. BindHeaderControls binds the lookups once a header data set exists and
 * ties model changes to DBEdit1KeyUp. The Hooks fill new records, keep code fields and their shown
 * names in step when the header changes, clear receiving fields on save, and require a customer
 * before Refer. A print hook registered at start-up gives the printed delivery the company's
 * telephone and address.
 */
#include "client/business/documents/Xskd.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "client/business/documents/DocumentRefer.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/business/documents/SalesDocuments.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmSalOunt>(QStringLiteral("TfrmSalOunt"));

// The printed delivery names the company's telephone and address.
const bool printsCompany = [] {
    // Keyed by the form name that the config and the constructor both use. When Global is absent,
    // both labels print only their prefixes.
    documentPrintHooks().reportLabels[QStringLiteral("frmSalOunt")] = [](DocumentModel&) -> DocumentPrintHooks::ReportLabels {
        const QString tel = Global ? Global->Right.CompanyTel : QString();
        const QString address = Global ? Global->Right.CompanyAddress : QString();
        return {{QStringLiteral("pplink"), QStringLiteral("电话：") + tel}, {QStringLiteral("ppaddress"), QStringLiteral("地址：") + address}};
    };
    return true;
}();

// A missing field reads as 0, so callers treat an absent field and a zero value alike.
std::int64_t intOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? f->asInteger() : 0;
}

// Does nothing when the data set has no such field, so hooks can write optional fields without
// checking first.
void setField(ClientDataSet& ds, const char* name, const Value& v) {
    if (Field* f = ds.findField(QLatin1String(name))) f->setValue(v);
}

// Field names are compared case-insensitively, so "aFPLX" also matches a field named "AFPLX".
bool is(const Field& f, const char* name) { return f.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

}  // namespace

DocumentConfig SalesDeliveryConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("XSKDZB");
    c.lineTable = QStringLiteral("XSKD");
    c.objectName = QStringLiteral("mnuXskd");
    c.formName = QStringLiteral("frmSalOunt");
    c.caption = QStringLiteral("销售出库单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ;AKHMC;CKID;AXSLX;AFPLX;YWY"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // %1 is filled with the header's id. Each line is joined to the goods table HP for its code,
    // name, unit and spec, and lines come back in HH order, the line-number field.
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG, H.HPHSFSID from XSKD M, HP H, M inner join H on "
        "M.HPID=H.ID where ZBID = %1 order by M.HH");
    // A copied delivery starts with nothing received: no received amount, receiving method or
    // account. Copied lines also drop their DDID.
    c.copySkipHeader << QStringLiteral("XSJE") << QStringLiteral("SFKFSID") << QStringLiteral("ZHID");
    c.copySkipLine << QStringLiteral("DDID");
    return c;
}

DocumentTraits SalesDeliveryTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.negativeStockCheck = true;
    t.pricing = PricingRule::Sales;
    t.salesProfitFields = true;
    t.pickerFilter = GoodsPickerFilter::Product;
    return t;
}

class TfrmSalOunt::Hooks : public DocumentHooks {
public:
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        // A new delivery has no receiving method or account and no salesman. XSLX 2 pairs with
        // SalesKinds().at(1) because sales-type codes are list positions plus one, the same
        // mapping HeaderFieldChanged uses; at(1) needs at least two sales kinds.
        setField(h, "ZHID", Value(0));
        setField(h, "SFKFSID", Value(0));
        setField(h, "YWY", Value());
        setField(h, "XSLX", Value(2));  // credit: the sales receipt settles it
        setField(h, "aXSLX", Value(SalesKinds().at(1).toStdString()));
    }
    // No NSL field, or no rate for the header's FPLX, leaves the line's tax rate untouched.
    void LineNewRecord(DocumentModel& m, ClientDataSet& lines) override {
        // Only new lines take the rate of the invoice kind; lines already entered keep theirs.
        if (Field* nsl = lines.findField(QStringLiteral("NSL")))
            if (const auto rate = TaxRateOfInvoiceKind(int(intOf(m.header(), "FPLX")))) nsl->setValue(Value(*rate));
    }
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        ClientDataSet& h = m.header();
        // Changing the method shows its name from the Sfkfs list and resets the account to that
        // method's own ZHID, replacing any account chosen earlier.
        if (is(f, "SFKFSID")) {
            const std::int64_t method = f.asInteger();
            setField(h, "aSFKFSMC", Value(ListRowText(QStringLiteral("Sfkfs"), method).toStdString()));
            // The method's own account is the default.
            setField(h, "ZHID", Value(std::int64_t(ListRowNumber(QStringLiteral("Sfkfs"), method, QStringLiteral("ZHID")))));
        } else if (is(f, "ZHID")) {
            setField(h, "aZHMC", Value(ListRowText(QStringLiteral("Zh"), f.asInteger()).toStdString()));
        } else if (is(f, "aFPLX")) {
            // Invoice-kind text becomes a 1-based code. For example, the third entry of
            // InvoiceKinds gives FPLX 3. Text not in the list leaves FPLX as it was.
            const int index = InvoiceKinds().indexOf(f.asString());
            if (index >= 0) setField(h, "FPLX", Value(index + 1));
        } else if (is(f, "aXSLX")) {
            // Same 1-based mapping for sales kinds: the second entry gives XSLX 2, matching the
            // default set on a new record.
            const int index = SalesKinds().indexOf(f.asString());
            if (index >= 0) setField(h, "XSLX", Value(index + 1));
        } else if (is(f, "CKID")) {
            setField(h, "aCKMC", Value(ListRowText(QStringLiteral("Ck"), f.asInteger()).toStdString()));
        }
    }
    // A missing XSJE field counts as nothing received.
    bool BeforeSave(DocumentModel& m) override {
        ClientDataSet& h = m.header();
        const Field* received = h.findField(QStringLiteral("XSJE"));
        if (!received || received->asFloat() == 0) {
            // Nothing received now: no receiving method or account either.
            if (intOf(h, "SFKFSID") != 0 || intOf(h, "ZHID") != 0) {
                // Edit mode is entered only when a value actually has to be cleared, so an
                // untouched document is not marked as changed.
                if (h.state() == DataSetState::Browse) h.edit();
                setField(h, "SFKFSID", Value(0));
                setField(h, "ZHID", Value(0));
            }
        }
        // The hook never blocks the save.
        return true;  // the method and account of money received: the engine's cash check
    }
    void Refer(DocumentModel& m) override {
        // When the header has a blank customer name, Refer only prompts for the customer and
        // stops. Without an aKHMC field, it goes straight to the source picker over orders, order
        // lines and deliveries.
        if (m.header().findField(QStringLiteral("aKHMC")) &&
            m.header().fieldByName(QStringLiteral("aKHMC")).asString().trimmed().isEmpty()) {
            AskForCustomer(m.prompts(), QStringLiteral("aKHMC"));
            return;
        }
        OpenDocumentRefer(m, QStringLiteral("XSDDZB;XSDD;XSKD"));
    }
};

// hooks_ owns the Hooks for the window's lifetime; Setup hands out only a non-owning pointer to
// them.
TfrmSalOunt::TfrmSalOunt(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>()) {
    setObjectName(QStringLiteral("frmSalOunt"));
    SetCaption(QStringLiteral("销售出库单"));
    Label1->setText(Caption());

    wwDBComboDlg2 = AddPickerEdit(*this, "wwDBComboDlg2", "btnCust", QStringLiteral("客户："), QStringLiteral("aKHMC"), 0, 0, btnCust);
    auto* ckLabel = new QLabel(QStringLiteral("进货仓："), Panel3);
    DBLookupComboBox1 = new DBLookupComboBox(Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    HeaderLayout->addWidget(ckLabel, 0, 2);
    HeaderLayout->addWidget(DBLookupComboBox1, 0, 3);
    RegisterHeaderControl(DBLookupComboBox1, QStringLiteral("CKID"), QStringLiteral("进货仓"));
    DBComboBox1 = AddPickerEdit(*this, "DBComboBox1", "btnEmp", QStringLiteral("业务员："), QStringLiteral("YWY"), 0, 2, btnEmp);
    auto* typeLabel = new QLabel(QStringLiteral("销售类型："), Panel3);
    DBComboBoxXSLX = new QComboBox(Panel3);
    DBComboBoxXSLX->setObjectName(QStringLiteral("DBComboBoxXSLX"));
    // The items are in the order that HeaderFieldChanged turns into XSLX codes, so reordering
    // SalesKinds changes the stored codes.
    DBComboBoxXSLX->addItems(SalesKinds());
    HeaderLayout->addWidget(typeLabel, 0, 6);
    HeaderLayout->addWidget(DBComboBoxXSLX, 0, 7);
    RegisterHeaderControl(DBComboBoxXSLX, QStringLiteral("aXSLX"), QStringLiteral("销售类型"));

    auto* fplxLabel = new QLabel(QStringLiteral("发票类型："), Panel3);
    DBComboBox2 = new QComboBox(Panel3);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    // As with sales kinds, an item's position plus one is the FPLX code.
    DBComboBox2->addItems(InvoiceKinds());
    HeaderLayout->addWidget(fplxLabel, 1, 0);
    HeaderLayout->addWidget(DBComboBox2, 1, 1);
    RegisterHeaderControl(DBComboBox2, QStringLiteral("aFPLX"), QStringLiteral("发票类型"));
    DBEdit5 = AddHeaderEdit("DBEdit5", QStringLiteral("发票号："), QStringLiteral("PH"), 1, 1);
    DBEdit4 = AddHeaderEdit("DBEdit4", QStringLiteral("收款期限："), QStringLiteral("SKQX"), 1, 2);
    DBEdit1 = AddHeaderEdit("DBEdit1", QStringLiteral("现收金额："), QStringLiteral("XSJE"), 1, 3);
    DBEdit3 = AddHeaderEdit("DBEdit3", QStringLiteral("送货地址："), QStringLiteral("BZ"), 2, 0);

    // The receiving method and account, in a panel of their own: the window enables the panel
    // with the document, the received amount enables the two combos inside it.
    pnlReceive = new QWidget(Panel3);
    // The panel sits at row 2, starting at column 2 and spanning six columns, so it covers columns
    // 2 to 7 of the header grid.
    pnlReceive->setObjectName(QStringLiteral("pnlReceive"));
    auto* receive = new QGridLayout(pnlReceive);
    receive->setContentsMargins(0, 0, 0, 0);
    receive->setHorizontalSpacing(6);
    DBLookupComboBox2 = new DBLookupComboBox(pnlReceive);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox3 = new DBLookupComboBox(pnlReceive);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    receive->addWidget(new QLabel(QStringLiteral("结算方式："), pnlReceive), 0, 0);
    receive->addWidget(DBLookupComboBox2, 0, 1);
    receive->addWidget(new QLabel(QStringLiteral("收款账户："), pnlReceive), 0, 2);
    receive->addWidget(DBLookupComboBox3, 0, 3);
    HeaderLayout->addWidget(pnlReceive, 2, 2, 1, 6);
    RegisterHeaderControl(DBLookupComboBox2, QStringLiteral("SFKFSID"), QStringLiteral("结算方式"));
    RegisterHeaderControl(DBLookupComboBox3, QStringLiteral("ZHID"), QStringLiteral("收款账户"));

    DBEdit2 = new QLineEdit(Panel3);  // received so far: raised by the sales receipts only
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setProperty("qzField", QStringLiteral("YSJE"));
    DBEdit2->setReadOnly(true);
    DBEdit2->setVisible(false);
    // Registered although hidden, so YSJE stays bound to the header like the other controls.
    RegisterHeaderControl(DBEdit2, QStringLiteral("YSJE"), QStringLiteral("已收金额"));

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 120}, Col{"aPM", "货品名称", 160}, Col{"aGG", "规格", 60},
                         Col{"aDW", "单位", 40}, Col{"SL", "数量", 64}, Col{"DJ", "单价", 70}, Col{"NZK", "折扣", 48},
                         Col{"NSL", "税率", 48}, Col{"cJE", "金额", 82}, Col{"CBDJ", "成本价", 70},
                         Col{"cCBJE", "成本金额", 82}, Col{"cLRJE", "利润", 82}, Col{"BZ", "备注", 120}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);

    // Only actions with shortcutActive are added to the window itself, where a window-context
    // shortcut is listened for. The others live only in PopupOpt.
    auto action = [this](const char* name, const QString& text, const QKeySequence& key, bool shortcutActive) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        if (shortcutActive) addAction(a);
        PopupOpt->addAction(a);
        return a;
    };
    // 选择订单 has no effect of its own (选择单据 takes orders); its Ctrl+Z stays with 插入明细.
    aXzdd = action("aXzdd", QStringLiteral("选择订单(&Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    // Hidden and kept out of the window, so it takes neither clicks nor Ctrl+Z.
    aXzdd->setVisible(false);
    aSkgc = action("aSkgc", QStringLiteral("收款过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), true);
    aKhXx = action("aKhXx", QStringLiteral("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K), true);

    // When the pick is cancelled or fails, nothing changes. Otherwise the customer chosen by KHID
    // is written into the header's customer fields, and the actions are refreshed because some
    // depend on a customer being set.
    connect(btnCust, &QToolButton::clicked, this, [this] {
        if (!PickHeader(QLatin1String(kCustomerPickerKey), QStringLiteral("CUST"), QStringLiteral("KHID"), QStringLiteral("aKHMC")))
            return;
        ClientDataSet& h = model()->header();
        if (const auto c = salesLookups().customerById(h.fieldByName(QStringLiteral("KHID")).asInteger()))
            SetHeaderCustomer(h, *c);
        RefreshActions();
    });
    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("YWY")); });
    // Reacts on every keystroke, so the receiving combos follow the amount as it is typed, before
    // the value is saved.
    connect(DBEdit1, &QLineEdit::textChanged, this, [this] { DBEdit1KeyUp(); });
    connect(aSkgc, &QAction::triggered, this, [this] {
        // The history is queried by headerId, so an empty or unsaved header has nothing to show.
        if (!model() || model()->headerEmpty() || model()->newHeader()) return;
        salesLookups().showHistory(this, QStringLiteral("收款过程"), DeliveryReceiptsSql(model()->headerId()));
    });
    connect(aKhXx, &QAction::triggered, this, [this] {
        if (!model()) return;
        const std::int64_t id = intOf(model()->header(), "KHID");
        // Without a customer, the user is prompted to fill aKHMC instead of opening a card for id
        // 0.
        if (id == 0) AskForCustomer(model()->prompts(), QStringLiteral("aKHMC"));
        else salesLookups().showCustomerCard(id);
    });
}

// Closing the model on destruction keeps the document's data sets from outliving the window.
TfrmSalOunt::~TfrmSalOunt() {
    if (model()) model()->close();
}

DocumentSetup TfrmSalOunt::Setup() {
    return {SalesDeliveryConfig(), SalesDeliveryTraits(), QStringLiteral("Xskdzb"), QStringLiteral("Xskd"), hooks_.get()};
}

void TfrmSalOunt::BindHeaderControls(ClientDataSet& header) {
    BindHeaderLookup(*DBLookupComboBox1, "Ck", header, QStringLiteral("CKID"));
    BindHeaderLookup(*DBLookupComboBox2, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox3, "Zh", header, QStringLiteral("ZHID"));
    BindTextCombo(*this, DBComboBox2, QStringLiteral("aFPLX"));
    BindTextCombo(*this, DBComboBoxXSLX, QStringLiteral("aXSLX"));
    // Loading or changing the document can change the amount without typing, so the combos are
    // re-evaluated on model changes as well.
    connect(model(), &DocumentModel::changed, this, [this] { DBEdit1KeyUp(); });
}

void TfrmSalOunt::DBEdit1KeyUp() {
    // Any amount text that AmountTextIsZero does not treat as zero enables both combos.
    const bool receiving = !AmountTextIsZero(DBEdit1->text());
    for (DBLookupComboBox* combo : {DBLookupComboBox2, DBLookupComboBox3}) {
        combo->setEnabled(receiving);
        // setColor without a colour group sets Base for every group, so the combo's background
        // stays white even while it is disabled.
        QPalette p = combo->palette();
        p.setColor(QPalette::Base, Qt::white);
        combo->setPalette(p);
    }
}

}  // namespace qz::client
