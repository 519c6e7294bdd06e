/*
 * Implements the warehouse transfer document for the kinds in kKinds. FindTransferKind maps a kind
 * string to its table entry, which holds the stored code, captions and refer sources.
 * StockTransferHooks carries the rules the document engine calls: stamping DBTYPE on a new header,
 * filling warehouse names as IDs change, refusing a post whose two warehouses match, and opening
 * source documents. TfrmStockdb builds the header controls and grid and owns the hooks. SetDbKind
 * keeps the form's FBillKind and the hooks' kind in step, and Setup passes the hooks to the
 * engine.
 */
#include "client/business/documents/Ckdb.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <array>

#include "client/business/documents/DocumentRefer.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmStockdb>(QStringLiteral("TfrmStockdb"));

// An empty referTables, as for CKDB, means the kind has no "选择单据" sources, and both FormShow and
// Refer test for that.
constexpr auto kKinds = std::to_array<TransferKind>({
    {"CKDB", "仓库调拨单", "仓库调拨单总表", ""},
    {"SCLL", "生产领料单", "生产领料单总表", "SC_WLXQJHZB;SC_WLXQJH;CKDB"},
    {"SCIN", "生产入仓单", "生产入仓单总表", "SC_ProduceOrderZB;SC_ProduceOrder;CKDB"},
});

// A missing or null field reads as 0, so a header with both warehouses still empty compares 0 == 0
// and is refused on post.
std::int64_t intOf(const ClientDataSet& ds, const char* name) {
    const Field* f = ds.findField(QLatin1String(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

}  // namespace

// Returns a pointer into the static table, so it stays valid for the program's lifetime; null for
// an unknown code.
const TransferKind* FindTransferKind(const QString& code) {
    for (const TransferKind& k : kKinds)
        if (SameKind(code, QLatin1String(k.code))) return &k;
    return nullptr;
}

DocumentConfig StockTransferConfig(const QString& caption) {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CKDBZB");
    c.lineTable = QStringLiteral("CKDB");
    c.objectName = QStringLiteral("mnuCkdb");
    c.formName = QStringLiteral("frmStockdb");
    c.caption = caption;
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; DCCID,DCCID; DRCID,DRCID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; DCCID; DRCID;JSR"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // Only lines whose HPID matches a goods row are shown, because of the inner join; %1 is left
    // for the header's key.
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from CKDB M  inner join HP  H on M.HPID=H.ID "
        "where ZBID = %1 order by M.HH");
    return c;
}

DocumentTraits StockTransferTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.negativeStockCheck = true;
    t.stockCheckWarehouseField = QStringLiteral("DCCID");  // the goods leave the out-warehouse
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    return t;
}

// --- StockTransferHooks ---

void StockTransferHooks::HeaderNewRecord(DocumentModel&, ClientDataSet& header) {
    const TransferKind* k = FindTransferKind(kind);
    // A known kind stores its canonical code, so the default "ckdb" is saved as "CKDB". An unknown
    // kind is saved as typed, only trimmed.
    SetFieldText(header, QStringLiteral("DBTYPE"), k ? QLatin1String(k->code) : kind.trimmed());
}

void StockTransferHooks::HeaderFieldChanged(DocumentModel& m, Field& field) {
    const DataSetState s = m.header().state();
    // Name fields are written only while the header is being edited or inserted, so field changes
    // outside editing leave the header untouched.
    if (s != DataSetState::Edit && s != DataSetState::Insert) return;
    const QString name = field.fieldName().toUpper();
    if (name == QLatin1String("DCCID")) SetFieldText(m.header(), QStringLiteral("aDCCMC"), names_(field.asInteger()));
    else if (name == QLatin1String("DRCID")) SetFieldText(m.header(), QStringLiteral("aDRCMC"), names_(field.asInteger()));
}

bool StockTransferHooks::BeforeHeaderPost(DocumentModel& m, ClientDataSet& header) {
    // Differing warehouse IDs pass. Equal IDs, for example both 3 or both empty (0), fall through
    // to the warning.
    if (intOf(header, "DCCID") != intOf(header, "DRCID")) return true;
    m.prompts().Ask({QStringLiteral("'调出仓'与'调入仓'不能相同, 请重新录入!"), QStringLiteral("录入错误"), PromptButtons::Ok,
                     PromptIcon::Warning});
    // The focus goes to the out-warehouse, and returning false stops the post.
    m.prompts().FocusField(QStringLiteral("DCCID"));
    return false;
}

void StockTransferHooks::Refer(DocumentModel& m) {
    const TransferKind* k = FindTransferKind(kind);
    // An unknown kind, or a kind with no refer tables, does nothing here, so only the production
    // kinds open source documents.
    if (!k || !*k->referTables) return;
    OpenDocumentRefer(m, QLatin1String(k->referTables));
}

// --- TfrmStockdb ---

TfrmStockdb::TfrmStockdb(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<StockTransferHooks>()) {
    setObjectName(QStringLiteral("frmStockdb"));
    SetCaption(QStringLiteral("仓库调拨单"));
    Label1->setText(Caption());

    wwDBLookupCombo1 = AddHeaderLookup(*this, "wwDBLookupCombo1", QStringLiteral("调出仓："), QStringLiteral("DCCID"), 0, 0);
    wwDBLookupCombo2 = AddHeaderLookup(*this, "wwDBLookupCombo2", QStringLiteral("调入仓："), QStringLiteral("DRCID"), 0, 1);
    CombEmp = AddPickerEdit(*this, "CombEmp", "btnEmp", QStringLiteral("经手人："), QStringLiteral("JSR"), 0, 2, btnEmp);
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备  注："), QStringLiteral("BZ"), 1, 0);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 150}, Col{"aPM", "品名", 190}, Col{"aGG", "规格", 80}, Col{"aDW", "单位", 50},
                         Col{"SL", "数量", 80}, Col{"DJ", "价格", 90}, Col{"cJE", "金额", 100}, Col{"SRCNO", "引用单据", 110}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // The hidden last column is SRCNO. Index 6 is cJE, so the amount cannot be typed. Reordering
    // the column list means moving both indexes.
    DBGrid1->column(DBGrid1->columnCount() - 1).setVisible(false);
    DBGrid1->column(6).setReadOnly(true);

    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("JSR")); });
}

TfrmStockdb::~TfrmStockdb() {
    // The model is closed in the destructor body, while hooks_ is still alive, because members are
    // destroyed only after this body runs.
    if (model()) model()->close();
}

void TfrmStockdb::SetDbKind(const QString& kind) {
    // FBillKind and the hooks' kind are always set together. An unknown kind keeps the current
    // caption, but Label1 is refreshed either way.
    FBillKind = kind;
    hooks_->kind = kind;
    if (const TransferKind* k = FindTransferKind(kind)) SetCaption(QString::fromUtf8(k->caption));
    Label1->setText(Caption());
}

void TfrmStockdb::FormShow() {
    TfrmComDj::FormShow();
    const TransferKind* k = FindTransferKind(FBillKind);
    // The refer button is shown only for a known kind with refer tables, so it is hidden for CKDB
    // and for unknown kinds.
    btnRefer->setVisible(k && *k->referTables);
}

DocumentSetup TfrmStockdb::Setup() {
    // The config takes the current caption, so SetDbKind has to run before Setup; the list does
    // that in CreateBillForm before LoadEditForm calls RunCreate. The engine gets a raw pointer to
    // hooks that this form owns.
    return {StockTransferConfig(Caption()), StockTransferTraits(), QStringLiteral("Ckdbzb"), QStringLiteral("Ckdb"), hooks_.get()};
}

void TfrmStockdb::BindHeaderControls(ClientDataSet& header) {
    BindWarehouseCombo(*wwDBLookupCombo1, header, QStringLiteral("DCCID"));
    BindWarehouseCombo(*wwDBLookupCombo2, header, QStringLiteral("DRCID"));
}

}  // namespace qz::client
