/*
 * Defines the product receipt: the settings and traits the engine uses, a stock-limit check, the
 * hooks that react to line and header edits, and the window that adds the header controls and grid
 * columns. When the window is first shown, TfrmComDj asks Setup() for the config, traits, dataset
 * names and hooks, then calls BindHeaderControls once the model exists and before it opens. From
 * then on the model calls the hooks on a goods lookup, on each line or header field change and for
 * totals. The hooks own no widgets; they reach the user only through the model's prompts.
 */
#include "client/business/documents/Cpjc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/StockDocumentParts.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registration runs during static initialisation under the class's name; the bool exists only to
// force that call.
const bool registered = WindowRegistry::add<TfrmProductIn>(QStringLiteral("TfrmProductIn"));

// Reads the first column of the first row; a failed query, an empty result, a result with no
// columns or a null value all give 0.
double firstValue(const QString& sql) {
    ScratchLease lease = LeaseFreeDataSet();
    ClientDataSet& ds = lease.dataSet();
    if (!OpenSQL(ds, sql) || ds.isEmpty() || ds.fieldCount() == 0) return 0;
    const Field* f = ds.field(0);
    return f->isNull() ? 0 : f->asFloat();
}

}  // namespace

DocumentConfig ProductReceiptConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CPJCZB");
    c.lineTable = QStringLiteral("CPJC");
    c.objectName = QStringLiteral("mnuCpjc");
    c.formName = QStringLiteral("frmProductIn");
    c.caption = QStringLiteral("产品进仓单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // The inner join to HP drops any line whose goods row is missing; the goods' code, name, unit
    // and spec come back as the a-prefixed fields the grid shows.
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG from CPJC M inner join HP H on M.HPID=H.ID "
        "where ZBID = %1 order by M.HH");
    return c;
}

DocumentTraits ProductReceiptTraits() {
    DocumentTraits t;
    t.pricing = PricingRule::None;  // the hook prices: a typed price stays, else the retail price
    t.pickerFilter = GoodsPickerFilter::Product;
    return t;
}

StockLimits ServerStockLimits() {
    return [](std::int64_t goodsId) {
        StockLimit s;
        s.limit = firstValue(QStringLiteral("select SX from HP where ID = ") + sqlNumber(goodsId));
        // Stock is only queried for goods with a limit; without one it stays 0 and the warning
        // never fires.
        if (s.limit != 0)
            s.stock = LedgerStockTotal(goodsId);
        return s;
    };
}

std::optional<QString> StockLimitWarning(const StockLimit& limit, double quantity, const QString& goodsName) {
    // With limit 100 and stock 80, a quantity of 30 gives 110 > 100 and warns; 20 gives exactly
    // 100 and does not. A zero limit or a zero quantity never warns.
    if (limit.limit == 0 || quantity == 0 || quantity + limit.stock <= limit.limit) return std::nullopt;
    return QStringLiteral("进仓后，货品'") + goodsName + QStringLiteral("'的总库存量已经超过设定的库存上限。");
}

// --- ProductReceiptHooks ---

void ProductReceiptHooks::AfterGoodsLookup(DocumentModel&, ClientDataSet& lines, const GoodsRow& goods) {
    Field* dj = lines.findField(QStringLiteral("DJ"));
    // Only an empty or zero price is filled, so a price typed before the code is kept.
    if (dj && (dj->isNull() || dj->asFloat() == 0)) dj->setValue(Value(goods.jqj));
}

void ProductReceiptHooks::LineFieldChanged(DocumentModel& m, Field& field) {
    ClientDataSet& lines = m.lines();
    // Reacts only while a line is being edited or inserted, only to a nonzero SL, and only when
    // the line already has a goods ID.
    if (lines.state() != DataSetState::Edit && lines.state() != DataSetState::Insert) return;
    if (field.fieldName().compare(QStringLiteral("SL"), Qt::CaseInsensitive) != 0 || field.asFloat() == 0) return;
    const Field* goods = lines.findField(QStringLiteral("HPID"));
    if (!goods || goods->isNull() || goods->asInteger() == 0) return;
    const Field* name = lines.findField(QStringLiteral("aPM"));
    // The prompt offers only OK, so the quantity stays as typed; a missing aPM field gives an
    // empty name in the message.
    if (const auto warning = StockLimitWarning(limits_(goods->asInteger()), field.asFloat(), name ? name->asString() : QString()))
        m.prompts().Ask({*warning, QStringLiteral("提醒你"), PromptButtons::Ok, PromptIcon::Warning});
}

void ProductReceiptHooks::HeaderFieldChanged(DocumentModel& m, Field& field) { ShowWarehouseName(m.header(), field); }

// The kind is ignored: every total request sums the lines into the header.
void ProductReceiptHooks::TotalField(DocumentModel& m, char) { m.totalLinesIntoHeader(); }

// --- TfrmProductIn ---

TfrmProductIn::TfrmProductIn(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<ProductReceiptHooks>()) {
    setObjectName(QStringLiteral("frmProductIn"));
    SetCaption(QStringLiteral("产品进仓单"));
    Label1->setText(Caption());

    // Rows and column pairs place the controls in Panel3's grid: document number, batch number and
    // warehouse on row 0, the remark on row 1.
    DBEdit6 = AddHeaderDisplay(*this, "DBEdit6", QStringLiteral("单号:"), QStringLiteral("DJBH"), 0, 0);  // drawn by the server
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("批号:"), QStringLiteral("PH"), 0, 1);
    DBLookupComboBox1 = AddHeaderLookup(*this, "DBLookupComboBox1", QStringLiteral("进货仓:"), QStringLiteral("CKID"), 0, 2);
    DBEdit12 = AddHeaderEdit("DBEdit12", QStringLiteral("备注:"), QStringLiteral("BZ"), 1, 0);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 150}, Col{"aPM", "货品名称", 200}, Col{"aDW", "单位", 50},
                         Col{"SL", "数量", 90}, Col{"DJ", "成本价", 90}, Col{"cJE", "金额", 100}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // Column 5 is cJE, the sixth one added, so the amount cannot be typed.
    DBGrid1->column(5).setReadOnly(true);
}

TfrmProductIn::~TfrmProductIn() {
    // The model is closed here while hooks_ still exists: this class's members are destroyed
    // before the base destructor releases the model that holds the hooks pointer.
    if (model()) model()->close();
}

DocumentSetup TfrmProductIn::Setup() {
    // The window keeps ownership of the hooks; the setup only lends the pointer.
    return {ProductReceiptConfig(), ProductReceiptTraits(), QStringLiteral("Cpjczb"), QStringLiteral("Cpjc"), hooks_.get()};
}

void TfrmProductIn::BindHeaderControls(ClientDataSet& header) {
    BindWarehouseCombo(*DBLookupComboBox1, header, QStringLiteral("CKID"));
    ShowHeaderField(*DBEdit6, header, QStringLiteral("DJBH"));
}

}  // namespace qz::client
