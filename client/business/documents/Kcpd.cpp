/*
 * The stock count window and the engine setup behind it. A fixed table of three kinds maps a
 * BillType code to captions, a warehouse label and whether the book quantity is counted.
 * StockCountConfig and StockCountTraits describe the tables, SQL and rules the engine uses.
 * StockCountHooks fill in new headers and, for a count, re-read the book quantity of every line.
 * TFrmpd builds the header and grid, and SetPdKind adapts them to a kind. SetPdKind must come
 * before Setup, because Setup reads FBillKind to choose the traits.
 */
#include "client/business/documents/Kcpd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <array>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TFrmpd>(QStringLiteral("TFrmpd"));

// Only "KCPD" has countsBook set, so only a count shows KCSL and gets its book quantities
// refreshed.
constexpr auto kKinds = std::to_array<StockCountKind>({
    {"KCPD", "盘点单", "库存盘点单总表", "盘点仓：", true},
    {"KCTZ", "库存调整单", "库存调整单总表", "仓  库：", false},
    {"KCCS", "库存初始单", "库存初始单总表", "仓  库：", false},
});

}  // namespace

const StockCountKind* FindStockCountKind(const QString& code) {
    // The first matching entry wins. The returned pointer points into this static array and stays
    // valid for the program's lifetime.
    for (const StockCountKind& k : kKinds)
        if (SameKind(code, QLatin1String(k.code))) return &k;
    return nullptr;
}

DocumentConfig StockCountConfig(const QString& caption) {
    DocumentConfig c;
    c.headerTable = QStringLiteral("KCPDZB");
    c.lineTable = QStringLiteral("KCPD");
    c.objectName = QStringLiteral("mnuKcpd");
    c.formName = QStringLiteral("Frmpd");
    c.caption = caption;
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // The %1 placeholder takes the header's ID. Because this is an inner join, a line whose HPID
    // matches no HP row is not loaded.
    c.lineSelect = QStringLiteral(
        "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from KCPD M inner join HP H on M.HPID=H.ID "
        "where ZBID = %1  order by M.HH");
    return c;
}

DocumentTraits StockCountTraits(bool countsBook) {
    DocumentTraits t;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    // stockCount is set only for counting kinds, so adjustments and opening stock are posted as
    // entered.
    t.stockCount = countsBook;
    return t;
}

// --- StockCountHooks ---

bool StockCountHooks::countsBook() const {
    // An unknown kind counts as not counting, so HeaderFieldChanged never refreshes book
    // quantities for it.
    const StockCountKind* k = FindStockCountKind(kind);
    return k && k->countsBook;
}

void StockCountHooks::HeaderNewRecord(DocumentModel&, ClientDataSet& header) {
    const StockCountKind* k = FindStockCountKind(kind);
    // An unknown kind is stored as the caller's text, trimmed, rather than left empty.
    SetFieldText(header, QStringLiteral("BillType"), k ? QLatin1String(k->code) : kind.trimmed());
    // A new header gets the name of whatever warehouse CKID already holds, so aCKMC matches the
    // default warehouse.
    if (const Field* ckid = header.findField(QStringLiteral("CKID")))
        SetFieldText(header, QStringLiteral("aCKMC"), names_(ckid->asInteger()));
}

void StockCountHooks::HeaderFieldChanged(DocumentModel& m, Field& field) {
    ClientDataSet& header = m.header();
    // Only changes made while the header is in Edit or Insert react, so values set while browsing
    // or loading do not trigger a refresh.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert) return;
    const QString name = field.fieldName().toUpper();
    // The warehouse name follows CKID for every kind. The book refresh below runs only for a
    // count, and only when CKID or RQ changes.
    if (name == QLatin1String("CKID")) SetFieldText(header, QStringLiteral("aCKMC"), names_(field.asInteger()));
    if (!countsBook() || (name != QLatin1String("CKID") && name != QLatin1String("RQ"))) return;
    ClientDataSet& lines = m.lines();
    if (!lines.active() || lines.isEmpty() || !lines.findField(QStringLiteral("KCSL"))) return;
    const Field* rq = header.findField(QStringLiteral("RQ"));
    const Field* ckid = header.findField(QStringLiteral("CKID"));
    // A null date falls back to the server's date, and a null warehouse becomes 0.
    const QDate date = rq && !rq->isNull() ? rq->asDateTime().date() : m.services().ServerDate();
    const std::int64_t warehouse = ckid && !ckid->isNull() ? ckid->asInteger() : 0;
    // Any pending line edit is settled first, so the scan's own edit and post cycle starts from
    // browse mode.
    lines.checkBrowseMode();
    const auto mark = lines.bookmark();
    // Controls are disabled while the cursor walks the lines. The bookmark returns the user to the
    // line they were on.
    lines.disableControls();
    for (lines.first(); !lines.eof(); lines.next()) {
        const Field* goods = lines.findField(QStringLiteral("HPID"));
        if (!goods || goods->isNull() || goods->asInteger() == 0) continue;
        const double book = m.services().StockQty(goods->asInteger(), date, warehouse);
        Field& kcsl = lines.fieldByName(QStringLiteral("KCSL"));
        // Lines whose stored book quantity already equals the new one, compared exactly, are
        // skipped and so are not edited or posted again.
        if (!kcsl.isNull() && kcsl.asFloat() == book) continue;
        lines.edit();
        kcsl.setValue(Value(book));
        lines.post();
    }
    // The cursor returns only when the bookmark is still valid. Otherwise it stays where the loop
    // ended.
    if (lines.bookmarkValid(mark)) lines.gotoBookmark(mark);
    lines.enableControls();
}

// --- TFrmpd ---

TFrmpd::TFrmpd(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<StockCountHooks>()) {
    setObjectName(QStringLiteral("Frmpd"));
    SetCaption(QStringLiteral("盘盈盘亏调整单"));
    Label1->setText(Caption());

    wwDBLookupCombo1 = AddHeaderLookup(*this, "wwDBLookupCombo1", QStringLiteral("盘点仓："), QStringLiteral("CKID"), 0, 0);
    // The cast assumes AddHeaderLookup placed a QLabel at cell (0,0). SetPdKind later relabels it
    // for each kind.
    Label6 = qobject_cast<QLabel*>(HeaderLayout->itemAtPosition(0, 0)->widget());
    Label6->setObjectName(QStringLiteral("Label6"));
    CombEmp = AddPickerEdit(*this, "CombEmp", "btnEmp", QStringLiteral("经手人："), QStringLiteral("JSR"), 0, 1, btnEmp);
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("BZ"), 1, 0);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"aBH", "货品编号", 150}, Col{"aPM", "货品名称", 190}, Col{"aGG", "规格", 80},
                         Col{"aDW", "单位", 50}, Col{"KCSL", "帐面数量", 90}, Col{"SL", "盘点数量", 90},
                         Col{"DJ", "价格", 90}, Col{"cJE", "金额", 100}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // The book quantity and the amount are shown but cannot be typed into.
    columnOf("KCSL")->setReadOnly(true);
    columnOf("cJE")->setReadOnly(true);

    // The employee picker writes the chosen employee's ID into YGID and the employee's name into
    // JSR.
    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("JSR")); });
}

TFrmpd::~TFrmpd() {
    if (model()) model()->close();
}

DBGridColumn* TFrmpd::columnOf(const char* field) const {
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        if (DBGrid1->column(i).fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return &DBGrid1->column(i);
    return nullptr;
}

void TFrmpd::SetPdKind(const QString& kind) {
    // The non-count layout is applied first, so switching from a count to another kind hides KCSL
    // again. An unknown kind stops after storing the code and leaves the caption as it was. For
    // example, "KCTZ" gives the caption 库存调整单, the label "仓  库：", a hidden KCSL and SL titled 数量.
    columnOf("KCSL")->setVisible(false);
    columnOf("SL")->setTitle(QStringLiteral("数量"));
    FBillKind = kind;
    hooks_->kind = kind;
    const StockCountKind* k = FindStockCountKind(kind);
    if (!k) return;
    SetCaption(QString::fromUtf8(k->caption));
    Label1->setText(Caption());
    Label6->setText(QString::fromUtf8(k->warehouseLabel));
    if (k->countsBook) {
        columnOf("KCSL")->setVisible(true);
        columnOf("SL")->setTitle(QStringLiteral("盘点数量"));
    }
}

DocumentSetup TFrmpd::Setup() {
    const StockCountKind* k = FindStockCountKind(FBillKind);
    // The traits take countsBook from FBillKind as it stands now, and the engine works on the
    // Kcpdzb and Kcpd datasets.
    return {StockCountConfig(Caption()), StockCountTraits(k && k->countsBook), QStringLiteral("Kcpdzb"),
            QStringLiteral("Kcpd"), hooks_.get()};
}

// The warehouse drop-down is bound to the header's CKID.
void TFrmpd::BindHeaderControls(ClientDataSet& header) { BindWarehouseCombo(*wwDBLookupCombo1, header, QStringLiteral("CKID")); }

}  // namespace qz::client
