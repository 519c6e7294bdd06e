/*
 * Defines the sales order window: its configuration and traits, a header with customer and
 * salesman pickers, delivery date and place, remark and the stopped check box, and a stamp panel.
 * The hooks clear the salesman, copy the date into the delivery date and clear ZT on a new header.
 * They also redraw the stamp when ZT changes or when the lines load. ShowStamp gathers ZT and each
 * line's ordered and delivered quantities for OrderStampOf, whose result sets the stamp's text,
 * colour and visibility. Two window actions show the order's deliveries and the customer's card.
 */
#include "client/business/documents/Xsdd.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmXsdd>(QStringLiteral("TfrmXsdd"));

// A missing field is skipped, so the hooks also work on a header without YWY or JHRQ.
void setField(ClientDataSet& ds, const char* name, const Value& v) {
    if (Field* f = ds.findField(QLatin1String(name))) f->setValue(v);
}

// A missing field reads as 0, so a dataset without HPID leaves every line out of the stamp.
double floatOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f ? f->asFloat() : 0.0;
}

}  // namespace

DocumentConfig SalesOrderConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("XSDDZB");
    c.lineTable = QStringLiteral("XSDD");
    c.objectName = QStringLiteral("mnuXsdd");
    c.formName = QStringLiteral("frmXsdd");
    c.caption = QStringLiteral("销售订单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ;AKHMC;YWY"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    // The delivered quantity is the order line's refSL, which audited deliveries raise.
    c.lineSelect = QStringLiteral(
        " select M.*,  M.HH as TMP,  iif(isnull(M.refSL),0,M.refSL)*1.0 as aYTSL,  M.SL-iif(isnull(M.refSL),0,M.refSL) as "
        "aMTSL,  H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG  from XSDD M left join HP H  on M.HPID=H.ID  where "
        "ZBID = %1  order by M.HH");
    // ZT is listed in copySkipHeader, so it is left out of the header fields that a copy takes.
    c.copySkipHeader << QStringLiteral("ZT");
    return c;
}

DocumentTraits SalesOrderTraits() {
    DocumentTraits t;
    t.pricing = PricingRule::Sales;
    t.pickerFilter = GoodsPickerFilter::Product;
    return t;
}

class TfrmXsdd::Hooks : public DocumentHooks {
public:
    explicit Hooks(TfrmXsdd& window) : window_(window) {}
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        // A new header starts with no salesman, a delivery date equal to the document date, and
        // not stopped.
        setField(h, "YWY", Value());
        // JHRQ copies RQ once, when the record is new. A later change to RQ does not follow,
        // because HeaderFieldChanged only reacts to ZT.
        if (const Field* rq = h.findField(QStringLiteral("RQ"))) setField(h, "JHRQ", rq->value());
        if (Field* zt = h.findField(QStringLiteral("ZT"))) zt->setAsBoolean(false);
    }
    void HeaderFieldChanged(DocumentModel&, Field& f) override {
        // Toggling the check box redraws the stamp at once.
        if (f.fieldName().compare(QLatin1String("ZT"), Qt::CaseInsensitive) == 0) window_.ShowStamp();
    }
    // The delivered quantities are only known once the lines are loaded, so the stamp is redrawn
    // then.
    void AfterLinesLoaded(DocumentModel&) override { window_.ShowStamp(); }

private:
    TfrmXsdd& window_;
};

TfrmXsdd::TfrmXsdd(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmXsdd"));
    SetCaption(QStringLiteral("销售订单"));
    Label1->setText(Caption());

    // Row 0 holds customer, salesman and delivery date in column pairs 0 to 2. Row 1 holds place
    // and remark, with the check box in grid column 5.
    CombCust = AddPickerEdit(*this, "CombCust", "btnCust", QStringLiteral("客户："), QStringLiteral("aKHMC"), 0, 0, btnCust);
    CombEmp = AddPickerEdit(*this, "CombEmp", "btnEmp", QStringLiteral("业务员："), QStringLiteral("YWY"), 0, 1, btnEmp);
    wwDBDateTimePicker1 = AddHeaderEdit("wwDBDateTimePicker1", QStringLiteral("交货日期："), QStringLiteral("JHRQ"), 0, 2);
    DBEdit8 = AddHeaderEdit("DBEdit8", QStringLiteral("交货地点："), QStringLiteral("JHDD"), 1, 0);
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("BZ"), 1, 1);
    DBCheckBox1 = new QCheckBox(QStringLiteral("订单中止执行"), Panel3);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    HeaderLayout->addWidget(DBCheckBox1, 1, 5);
    RegisterHeaderControl(DBCheckBox1, QStringLiteral("ZT"), QStringLiteral("订单中止执行"));

    // The stamp: an ellipse with its text, shown only for a stopped or completed order.
    pnlZt = new QFrame(Panel3);
    pnlZt->setObjectName(QStringLiteral("pnlZt"));
    // The stamp spans two rows from grid column 6 and starts hidden; ShowStamp decides when it
    // appears.
    pnlZt->setFixedSize(130, 52);
    auto* zt = new QVBoxLayout(pnlZt);
    zt->setContentsMargins(0, 0, 0, 0);
    spZt = new QFrame(pnlZt);
    spZt->setObjectName(QStringLiteral("spZt"));
    auto* inside = new QVBoxLayout(spZt);
    inside->setContentsMargins(4, 2, 4, 2);
    labZt = new QLabel(spZt);
    labZt->setObjectName(QStringLiteral("labZt"));
    labZt->setAlignment(Qt::AlignCenter);
    QFont f = labZt->font();
    f.setPixelSize(18);
    f.setBold(true);
    labZt->setFont(f);
    inside->addWidget(labZt);
    zt->addWidget(spZt);
    pnlZt->setVisible(false);
    HeaderLayout->addWidget(pnlZt, 0, 6, 2, 2, Qt::AlignCenter);

    struct Col {
        const char* field;
        const char* title;
        int width;
        bool readOnly;
    };
    // The delivered and outstanding quantities come from the line SELECT and are read-only; cJE
    // stays editable.
    for (const Col& c : {Col{"aBH", "货品编号", 130, false}, Col{"aPM", "货品名称", 170, true}, Col{"aGG", "规格", 60, true},
                         Col{"aDW", "单位", 40, true}, Col{"SL", "数量", 70, false}, Col{"DJ", "单价", 76, false},
                         Col{"cJE", "金额", 86, false}, Col{"aYTSL", "已提数量", 70, true},
                         Col{"aMTSL", "未提数量", 70, true}, Col{"BZ", "备注", 150, false}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width).setReadOnly(c.readOnly);

    auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // With WindowShortcut, Ctrl+H and Ctrl+K work anywhere in this window. Each action is
        // added both to the window and to the PopupOpt menu.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        PopupOpt->addAction(a);
        return a;
    };
    aGc = action("aGc", QStringLiteral("提货过程(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H));
    aKhXx = action("aKhXx", QStringLiteral("客户资料(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K));

    connect(btnCust, &QToolButton::clicked, this, [this] {
        // Once the picker writes KHID and aKHMC, the full customer record is looked up by KHID and
        // copied into the header. A cancelled pick changes nothing.
        if (!PickHeader(QLatin1String(kCustomerPickerKey), QStringLiteral("CUST"), QStringLiteral("KHID"), QStringLiteral("aKHMC")))
            return;
        ClientDataSet& h = model()->header();
        if (const auto c = salesLookups().customerById(h.fieldByName(QStringLiteral("KHID")).asInteger()))
            SetHeaderCustomer(h, *c);
        RefreshActions();
    });
    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("YWY")); });
    connect(aGc, &QAction::triggered, this, [this] {
        // Needs a saved order, because an empty or new header has no bill number to look up
        // deliveries by.
        if (!model() || model()->headerEmpty() || model()->newHeader()) return;
        salesLookups().showHistory(this, QStringLiteral("提货过程"), OrderDeliveriesSql(model()->billNumber()));
    });
    connect(aKhXx, &QAction::triggered, this, [this] {
        if (!model()) return;
        const Field* kh = model()->header().findField(QStringLiteral("KHID"));
        // With no customer set (KHID missing or 0), the user is asked for one at aKHMC instead of
        // being shown a card.
        if (!kh || kh->asInteger() == 0) AskForCustomer(model()->prompts(), QStringLiteral("aKHMC"));
        else salesLookups().showCustomerCard(kh->asInteger());
    });
}

TfrmXsdd::~TfrmXsdd() {
    if (model()) model()->close();
}

DocumentSetup TfrmXsdd::Setup() {
    return {SalesOrderConfig(), SalesOrderTraits(), QStringLiteral("Xsddzb"), QStringLiteral("Xsdd"), hooks_.get()};
}

void TfrmXsdd::BindHeaderControls(ClientDataSet& header) {
    // The check box is bound to ZT directly, and the stamp is drawn for the newly bound header.
    new DataBinding(DBCheckBox1, &header, QStringLiteral("ZT"));
    ShowStamp();
}

void TfrmXsdd::ShowStamp() {
    DocumentModel* m = model();
    if (!m) return;
    const Field* zt = m->header().findField(QStringLiteral("ZT"));
    // An empty header counts as not stopped, whatever ZT reads.
    const bool stopped = zt && !m->headerEmpty() && zt->asBoolean();
    std::vector<OrderLineQuantity> quantities;
    ClientDataSet& lines = m->lines();
    // Quantities are gathered only for an order that is not stopped and whose lines are open,
    // browsing and not empty. While a line is being edited, the stamp gets an empty list.
    if (!stopped && lines.active() && lines.state() == DataSetState::Browse && !lines.isEmpty()) {
        // The bookmark and disableControls let the scan walk every line without the grid following
        // it. If the bookmark is no longer valid, the cursor stays where the loop ended.
        const auto mark = lines.bookmark();
        lines.disableControls();
        for (lines.first(); !lines.eof(); lines.next())
            if (floatOf(lines, "HPID") != 0) quantities.push_back({floatOf(lines, "SL"), floatOf(lines, "aYTSL")});
        if (lines.bookmarkValid(mark)) lines.gotoBookmark(mark);
        lines.enableControls();
    }
    stamp_ = OrderStampOf(stopped, quantities);
    // Red means stopped and green means any other stamp. The colours are set even while the stamp
    // is hidden.
    const QColor color = stamp_ == OrderStamp::Stopped ? QColor(255, 0, 0) : QColor(0, 128, 0);
    labZt->setText(stamp_ == OrderStamp::Stopped ? QStringLiteral("中止执行") : QStringLiteral("执行完毕"));
    labZt->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    spZt->setStyleSheet(QStringLiteral("#spZt { border: 3px solid %1; border-radius: 24px; }").arg(color.name()));
    // The panel shows only when OrderStampOf returns something other than None.
    pnlZt->setVisible(stamp_ != OrderStamp::None);
}

}  // namespace qz::client
