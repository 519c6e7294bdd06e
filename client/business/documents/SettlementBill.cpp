/*
 * Drives the two settlement documents, purchase payments and sales receipts, each described by one
 * SettlementKind of tables, fields and captions. SettlementBill hooks into the document model. A
 * new header gets defaults. Choosing a party by code or ID refreshes the party's balance through
 * the SettlementSource and reloads the lines with that party's stored or open targets. amounts()
 * weighs the lines' JE against the amount paid plus the balance. The loading_ flag lets only
 * reloads append lines and silences line handling meanwhile, and settingParty_ keeps the bill's
 * own header writes from re-entering HeaderFieldChanged. DataSettlementSource answers the queries
 * with SQL on leased scratch datasets.
 */
#include "client/business/documents/SettlementBill.h"

#include <algorithm>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentModel.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"

namespace qz::client {

namespace {

// Field names are compared case-insensitively, so "je" matches "JE".
bool is(const Field& f, const QString& name) { return f.fieldName().compare(name, Qt::CaseInsensitive) == 0; }

// Fields the dataset lacks are skipped silently, which lets one routine serve both kinds'
// differing field sets.
void setIf(ClientDataSet& ds, const QString& name, const Value& v) {
    if (Field* f = ds.findField(name)) f->setValue(v);
}

// A missing field reads as 0.
double floatOf(const ClientDataSet& ds, const QString& name) {
    const Field* f = ds.findField(name);
    return f ? f->asFloat() : 0.0;
}

SettlementKind makePurchase() {
    SettlementKind k;
    DocumentConfig& c = k.config;
    c.headerTable = QStringLiteral("CGFKZB");
    c.lineTable = QStringLiteral("CGFK");
    c.objectName = QStringLiteral("mnuCgfk");
    c.formName = QStringLiteral("frmCgfk");
    c.caption = QStringLiteral("采购付款单");
    // A payment needs its number, date, type text and supplier code before it is saved; the sales
    // kind below adds the method and the account.
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; AFKLX; AGYSBH"));
    c.itemCodeField = QStringLiteral("aDDBH");
    c.lineNoField = QStringLiteral("HH");
    c.lineSelect = QStringLiteral(
        "select M.*, D.DJBH as aDDBH, D.RQ as aDDRQ, D.JE as aDDJE, D.YFJE - M.JE as aYFJE, D.JE - D.YFJE + M.JE as aMFJE "
        "from CGFK M, CGSHZB D, M inner join D on M.DDID=D.ID where M.ZBID = %1 order by M.HH");
    // JEA and FKJE are left out of header copies, and BeforeHeaderPost sets them again on every
    // save.
    c.copySkipHeader << QStringLiteral("JEA") << QStringLiteral("FKJE");
    k.headerDataSet = QStringLiteral("Cgfkzb");
    // switch turns FKLX 1 and 2 into the type's text. %1 takes the header's ID.
    k.headerSelect = QStringLiteral(
        "select Z.*, switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX, K.BH as aGYSBH, K.MC as aGYSMC, S.MC as aSFKFSMC, "
        "H.MC as aZHMC from ((CGFKZB Z left join GYS K on Z.GYSID = K.ID) left join SFKFS S on Z.SFKFSID = S.ID) "
        "left join ZH H on Z.ZHID = H.ID where Z.ID = %1");
    k.lineDataSet = QStringLiteral("Cgfk");
    k.targetTable = QStringLiteral("CGSHZB");
    k.targetTypeName = QStringLiteral("采购收货");
    k.settledField = QStringLiteral("YFJE");
    k.creditField = QStringLiteral("CGLX");
    k.partyField = QStringLiteral("GYSID");
    k.partyTable = QStringLiteral("GYS");
    k.partyCodeField = QStringLiteral("aGYSBH");
    k.partyNameField = QStringLiteral("aGYSMC");
    k.partyPickerKey = QLatin1String(kSupplierPickerKey);
    k.partyPickerKind = QStringLiteral("GYS");
    // Purchase lines show the receiving document's date. Sales lines show a due date instead (see
    // dueDateByTerm).
    k.lineDateField = QStringLiteral("aDDRQ");
    k.lineOtherField = QStringLiteral("aYFJE");
    k.lineOpenField = QStringLiteral("aMFJE");
    k.lineRestField = QStringLiteral("aWFJE");
    k.returnsTable = QStringLiteral("CGTHZB");
    k.typeItems = {QStringLiteral("应付款"), QStringLiteral("预付款")};
    k.partyLabel = QStringLiteral("供应商:");
    k.partyPickerHint = QStringLiteral("选择供应商");
    k.typeLabel = QStringLiteral("付款类型:");
    k.methodLabel = QStringLiteral("付款方式:");
    k.accountLabel = QStringLiteral("付款账户:");
    k.amountLabel = QStringLiteral("付款金额:");
    k.balanceCaption = QStringLiteral("结余款(含预付款):");
    k.afterCaption = QStringLiteral("付款后余额:");
    k.explainAvailable = QStringLiteral("可用总金额 = 付款金额 + 结余款(含预付款)");
    k.explainAfter = QStringLiteral("付款后余额 = 可用总金额 - 付款总额（本次付款合计）");
    k.payAllCaption = QStringLiteral("自动付款(所有)");
    k.payAllButton = QStringLiteral("付款(所有)");
    k.payCurrentCaption = QStringLiteral("自动付款(当前收货单)");
    k.payCurrentButton = QStringLiteral("付款(当前)");
    k.viewTargetCaption = QStringLiteral("查看购进单(&H)");
    k.lineTitles = {QStringLiteral("收货单号"), QStringLiteral("收货日期"), QStringLiteral("单据金额"),
                    QStringLiteral("已付金额"), QStringLiteral("未付金额"), QStringLiteral("本次付款")};
    return k;
}

SettlementKind makeSales() {
    SettlementKind k;
    DocumentConfig& c = k.config;
    c.headerTable = QStringLiteral("XSSKZB");
    c.lineTable = QStringLiteral("XSSK");
    c.objectName = QStringLiteral("mnuXssk");
    c.formName = QStringLiteral("frmXssk");
    c.caption = QStringLiteral("销售收款单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; AFKLX; AKHBH; SFKFSID; ZHID"));
    c.itemCodeField = QStringLiteral("aDDBH");
    c.lineNoField = QStringLiteral("HH");
    // aSKQX is the sale's date plus SKQX days. itemOf derives the same value when dueDateByTerm is
    // set.
    c.lineSelect = QStringLiteral(
        "select M.*, D.DJBH as aDDBH, D.RQ+D.SKQX as aSKQX, D.JE as aDDJE, D.YSJE - M.JE as aYSJE, "
        "D.JE - D.YSJE + M.JE as aMSJE from XSSK M, XSKDZB D, M inner join D on M.DDID=D.ID where M.ZBID = %1 order by M.HH");
    c.copySkipHeader << QStringLiteral("JEA") << QStringLiteral("FKJE");
    k.headerDataSet = QStringLiteral("Xsskzb");
    k.headerSelect = QStringLiteral(
        "select Z.*, switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX, K.BH as aKHBH, K.MC as aKHMC, S.MC as aSFKFSMC, "
        "H.MC as aZHMC from ((XSSKZB Z left join KH K on Z.KHID = K.ID) left join SFKFS S on Z.SFKFSID = S.ID) "
        "left join ZH H on Z.ZHID = H.ID where Z.ID = %1");
    k.lineDataSet = QStringLiteral("Xssk");
    k.targetTable = QStringLiteral("XSKDZB");
    k.targetTypeName = QStringLiteral("销售出库");
    k.settledField = QStringLiteral("YSJE");
    k.creditField = QStringLiteral("XSLX");
    k.partyField = QStringLiteral("KHID");
    k.partyTable = QStringLiteral("KH");
    k.partyCodeField = QStringLiteral("aKHBH");
    k.partyNameField = QStringLiteral("aKHMC");
    k.partyPickerKey = QLatin1String(kCustomerPickerKey);
    k.partyPickerKind = QStringLiteral("CUST");
    k.lineDateField = QStringLiteral("aSKQX");
    // With this set, itemOf adds SKQX days to RQ, and SettlementStoredSql also selects SKQX.
    k.dueDateByTerm = true;
    k.lineOtherField = QStringLiteral("aYSJE");
    k.lineOpenField = QStringLiteral("aMSJE");
    k.lineRestField = QStringLiteral("aWSJE");
    k.returnsTable = QStringLiteral("XSTHZB");
    k.typeItems = {QStringLiteral("应收款"), QStringLiteral("预收款")};
    k.partyLabel = QStringLiteral("客户:");
    k.partyPickerHint = QStringLiteral("选择客户");
    k.typeLabel = QStringLiteral("收款类型:");
    k.methodLabel = QStringLiteral("收款方式:");
    k.accountLabel = QStringLiteral("收款去向:");
    k.amountLabel = QStringLiteral("收款金额:");
    k.balanceCaption = QStringLiteral("结余款(含预收款):");
    k.afterCaption = QStringLiteral("收款后余额:");
    k.explainAvailable = QStringLiteral("可用总金额 = 收款金额 + 结余款(含预收款)");
    k.explainAfter = QStringLiteral("收款后余额 = 可用总金额 - 收款总额（本次收款合计）");
    k.payAllCaption = QStringLiteral("自动收款(所有)");
    k.payAllButton = QStringLiteral("收款(所有)");
    k.payCurrentCaption = QStringLiteral("自动收款(当前销售单)");
    k.payCurrentButton = QStringLiteral("收款(当前)");
    k.viewTargetCaption = QStringLiteral("查看销售单(&H)");
    k.lineTitles = {QStringLiteral("销售单号"), QStringLiteral("收款期限"), QStringLiteral("单据金额"),
                    QStringLiteral("已收金额"), QStringLiteral("未收金额"), QStringLiteral("本次收款")};
    return k;
}

// The item of a row of the stored-lines or open-targets statement.
SettlementItem itemOf(const SettlementKind& kind, const ClientDataSet& ds, bool stored) {
    SettlementItem item;
    item.id = ds.fieldByName(stored ? QStringLiteral("DDID") : QStringLiteral("ID")).asInteger();
    item.number = ds.fieldByName(QStringLiteral("DJBH")).asString();
    item.date = ds.fieldByName(QStringLiteral("RQ")).asDateTime().date();
    // Example: SKQX 30 moves the date 30 days past RQ. An invalid date stays invalid.
    if (kind.dueDateByTerm && item.date.isValid())
        item.date = item.date.addDays(ds.fieldByName(QStringLiteral("SKQX")).asInteger());
    // settled is the target's paid or received total (YFJE or YSJE), and it includes this
    // payment's own amounts once they are stored.
    item.total = ds.fieldByName(QStringLiteral("JE")).asFloat();
    item.settled = ds.fieldByName(kind.settledField).asFloat();
    item.applied = stored ? ds.fieldByName(QStringLiteral("BDJE")).asFloat() : 0.0;
    return item;
}

class DataSettlementSource : public SettlementSource {
public:
    std::vector<SettlementItem> Items(const SettlementKind& kind, std::int64_t paymentId, std::int64_t partyId) override {
        std::vector<SettlementItem> items;
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        // Stored lines are used only when the payment exists for this same party. A new payment
        // (ID 0), a payment stored with another party, or a stored one without lines falls through
        // to the party's open targets.
        if (paymentId > 0 && run(ds, QStringLiteral("select ID from ") + kind.config.headerTable + QStringLiteral(" where ID = ") +
                                             sqlNumber(paymentId) + QStringLiteral(" and ") + kind.partyField +
                                             QStringLiteral(" = ") + sqlNumber(partyId))) {
            run(ds, SettlementStoredSql(kind, paymentId));
            for (ds.first(); !ds.eof(); ds.next()) items.push_back(itemOf(kind, ds, true));
        }
        if (!items.empty()) return items;
        // A payment not stored for this party has no amounts on the party's receipts.
        run(ds, SettlementOpenSql(kind, partyId));
        for (ds.first(); !ds.eof(); ds.next()) items.push_back(itemOf(kind, ds, false));
        return items;
    }

    // Gives none when no target has the ID. Otherwise the row is built as an open item, with
    // nothing applied.
    std::optional<SettlementItem> Item(const SettlementKind& kind, std::int64_t targetId) override {
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        if (!run(ds, QStringLiteral("select * from ") + kind.targetTable + QStringLiteral(" where ID = ") + sqlNumber(targetId)))
            return std::nullopt;
        return itemOf(kind, ds, false);
    }

    // The balance is the sum of JE − YFJE over the party's other settlement headers, plus the sum
    // of JE over the party's returns with THLX 2. Example: payments of 500 with 300 applied and of
    // 200 with 200 applied, plus a return of 50, give 250. A new payment passes 0, so no header is
    // excluded.
    double Balance(const SettlementKind& kind, std::int64_t partyId, std::int64_t paymentId) override {
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        const QString party = kind.partyField + QStringLiteral(" = ") + sqlNumber(partyId);
        double balance = 0;
        if (run(ds, QStringLiteral("select sum(JE - YFJE) as A from ") + kind.config.headerTable + QStringLiteral(" where ") + party +
                        QStringLiteral(" and ID <> ") + sqlNumber(paymentId)))
            balance += ds.fieldByName(QStringLiteral("A")).asFloat();
        if (run(ds, QStringLiteral("select sum(JE) as A from ") + kind.returnsTable + QStringLiteral(" where ") + party +
                        QStringLiteral(" and THLX = 2")))
            balance += ds.fieldByName(QStringLiteral("A")).asFloat();
        return balance;
    }

    std::optional<Party> PartyByCode(const SettlementKind& kind, const QString& code) override {
        return party(kind, QStringLiteral("BH = ") + sqlQuote(code));
    }
    std::optional<Party> PartyById(const SettlementKind& kind, std::int64_t id) override {
        return party(kind, QStringLiteral("ID = ") + sqlNumber(id));
    }

private:
    // Closes, sets the text, opens and moves to the first row. It returns true when any row came
    // back, so callers read the first row only after a true result.
    static bool run(ClientDataSet& ds, const QString& sql) {
        ds.close();
        ds.commandText = sql;
        ds.open();
        ds.first();
        return !ds.isEmpty();
    }
    static std::optional<Party> party(const SettlementKind& kind, const QString& condition) {
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        if (!run(ds, QStringLiteral("select ID, BH, MC from ") + kind.partyTable + QStringLiteral(" where ") + condition))
            return std::nullopt;
        return Party{ds.fieldByName(QStringLiteral("ID")).asInteger(), ds.fieldByName(QStringLiteral("BH")).asString(),
                     ds.fieldByName(QStringLiteral("MC")).asString()};
    }
};

}  // namespace

// Each kind is built once on first use, and the returned reference stays valid for the program's
// life.
const SettlementKind& PurchasePaymentKind() {
    static const SettlementKind k = makePurchase();
    return k;
}

const SettlementKind& SalesReceiptKind() {
    static const SettlementKind k = makeSales();
    return k;
}

DocumentTraits SettlementTraits() {
    DocumentTraits t;
    t.attributeColumns = false;
    t.goodsDropDown = false;
    t.barcodePanel = false;
    t.blankLines = false;
    // A payment may be saved without lines. A prepayment always is, because reloadLines loads
    // targets only for payment type 0.
    t.mayHaveNoLines = true;
    t.referMenu = true;
    t.renumberAndTotal = false;  // the header's JE is the amount paid, not the lines' sum
    t.pricing = PricingRule::None;
    t.goodsLookup = false;
    return t;
}

// Gives this payment's lines in HH order, joined to their targets: the target's ID (DDID), the
// line's amount as BDJE, and the target's number, date, total and settled amount, plus SKQX for
// sales.
QString SettlementStoredSql(const SettlementKind& kind, std::int64_t paymentId) {
    return QStringLiteral("select F.DDID, F.JE as BDJE, S.DJBH, S.RQ, S.JE, S.") + kind.settledField +
           (kind.dueDateByTerm ? QStringLiteral(", S.SKQX") : QString()) + QStringLiteral(" from ") + kind.config.lineTable +
           QStringLiteral(" F, ") + kind.targetTable + QStringLiteral(" S where F.DDID = S.ID and ZBID = ") + sqlNumber(paymentId) +
           QStringLiteral(" order by F.HH");
}

// Gives the party's targets made on credit (creditField = 2; XSLX 2 is 挂帐 in SalesKinds) whose
// total is still above the settled amount, in ID order.
QString SettlementOpenSql(const SettlementKind& kind, std::int64_t partyId) {
    return QStringLiteral("select * from ") + kind.targetTable + QStringLiteral(" where ") + kind.creditField +
           QStringLiteral(" = 2 and ") + kind.partyField + QStringLiteral(" = ") + sqlNumber(partyId) + QStringLiteral(" and JE > ") +
           kind.settledField + QStringLiteral(" order by ID");
}

std::unique_ptr<SettlementSource> MakeDataSettlementSource() { return std::make_unique<DataSettlementSource>(); }

// --- SettlementBill ---

SettlementBill::SettlementBill(const SettlementKind& kind, SettlementSource& source) : kind_(kind), source_(source) {}

// Both accessors need model_ to be set, and the hooks reach them only through the model.
ClientDataSet& SettlementBill::header() const { return model_->header(); }
ClientDataSet& SettlementBill::lines() const { return model_->lines(); }

// Gives 0 when the field is missing or the header is empty, which refreshBalance and reloadLines
// read as no party.
std::int64_t SettlementBill::partyId() const {
    const Field* f = header().findField(kind_.partyField);
    return f && !model_->headerEmpty() ? f->asInteger() : 0;
}

// Maps FKLX 2 (prepayment) to index 1. FKLX 1, any other value, a missing field or an empty header
// give 0. The index lines up with typeItems.
int SettlementBill::paymentType() const {
    const Field* f = header().findField(QStringLiteral("FKLX"));
    return f && !model_->headerEmpty() && f->asInteger() == 2 ? 1 : 0;
}

bool SettlementBill::useBalance() const {
    const Field* f = header().findField(QStringLiteral("SYJY"));
    return f && !model_->headerEmpty() && f->asBoolean();
}

// Example: JE 1000 and a used balance of 250 give available 1250. Lines of 600 and 400 give
// applied 1000 and after 250. A negative balance is reported but not taken off available. The
// current row is read from its field, so an unposted edit already counts.
SettlementBill::Amounts SettlementBill::amounts() const {
    Amounts a;
    if (!model_ || model_->headerEmpty()) return a;
    a.balance = useBalance() ? balance_ : 0.0;
    a.available = floatOf(header(), QStringLiteral("JE")) + std::max(0.0, a.balance);
    ClientDataSet& l = lines();
    if (l.active()) {
        const Field* je = l.findField(QStringLiteral("JE"));
        const int current = l.currentRow();
        for (int r = 0; je && r < l.visibleRowCount(); ++r)
            a.applied += r == current ? je->asFloat() : l.valueAt(r, je->index()).asFloat();
    }
    a.after = a.available - a.applied;
    return a;
}

// Called for each new header and each loaded set of lines, and each call replaces the handlers set
// before.
void SettlementBill::installLineEvents() {
    ClientDataSet& l = lines();
    // The user adds no lines: only reloading appends them.
    l.events.beforeInsert = [this](ClientDataSet&) {
        // Throwing Abort refuses any insert outside a reload, so the user cannot add lines.
        if (!loading_) throw Abort();
    };
    l.events.onCalcFields = [this](ClientDataSet& ds) {
        // Example: open 400 with this line's JE 150 leaves 250 unsettled after this payment.
        setIf(ds, kind_.lineRestField, Value(floatOf(ds, kind_.lineOpenField) - floatOf(ds, QStringLiteral("JE"))));
    };
}

void SettlementBill::refreshBalance() {
    const std::int64_t party = partyId();
    // Without a party the balance is 0. A new header passes 0, so no stored header is left out of
    // the sum.
    balance_ = party ? source_.Balance(kind_, party, model_->newHeader() ? 0 : model_->headerId()) : 0.0;
}

// A new header starts as the first type (FKLX 1, with its text), without balance use, and with the
// method from defaultMethod when one is set, else 0.
void SettlementBill::HeaderNewRecord(DocumentModel&, ClientDataSet& h) {
    installLineEvents();
    balance_ = 0;
    setIf(h, QStringLiteral("FKLX"), Value(1));
    setIf(h, QStringLiteral("aFKLX"), Value(kind_.typeItems.front().toStdString()));
    setIf(h, QStringLiteral("SYJY"), Value(false));
    setIf(h, QStringLiteral("SFKFSID"), Value(defaultMethod ? defaultMethod() : std::int64_t(0)));
}

// Runs once the model has loaded a stored payment's lines: the handlers are installed again, the
// balance is fetched, and the view is told to refresh.
void SettlementBill::AfterLinesLoaded(DocumentModel&) {
    installLineEvents();
    refreshBalance();
    emit changed();
}

void SettlementBill::partyChosen(std::int64_t id) {
    ClientDataSet& h = header();
    {
        // ID 0 or an unknown ID clears code and name. settingParty_ keeps HeaderFieldChanged from
        // treating those writes as a typed code.
        const std::optional<SettlementSource::Party> p = id ? source_.PartyById(kind_, id) : std::nullopt;
        settingParty_ = true;
        setIf(h, kind_.partyCodeField, p ? Value(p->code.toStdString()) : Value());
        setIf(h, kind_.partyNameField, p ? Value(p->name.toStdString()) : Value());
        settingParty_ = false;
    }
    refreshBalance();
    reloadLines();  // the lines belong to the party: a stale party's receipts would be refused
}

void SettlementBill::HeaderFieldChanged(DocumentModel&, Field& f) {
    if (settingParty_) return;
    if (is(f, kind_.partyCodeField)) {
        const QString code = f.asString().trimmed();
        // An empty code clears the party without a lookup and without partyNotFound.
        const std::optional<SettlementSource::Party> p = code.isEmpty() ? std::nullopt : source_.PartyByCode(kind_, code);
        settingParty_ = true;
        // The ID is written while settingParty_ is true, so the partyField branch below does not
        // run a second lookup and reload.
        setIf(header(), kind_.partyField, Value(p ? p->id : std::int64_t(0)));
        setIf(header(), kind_.partyNameField, p ? Value(p->name.toStdString()) : Value());
        settingParty_ = false;
        refreshBalance();
        reloadLines();
        // Only a non-empty code that finds no party raises the signal, and the party fields are
        // already cleared.
        if (!p && !code.isEmpty()) emit partyNotFound(code);
        return;
    }
    if (is(f, kind_.partyField)) {
        // Reached when the ID is changed from outside the bill, for example by a picker; the code
        // and name then follow it.
        partyChosen(f.asInteger());
        return;
    }
    if (is(f, QStringLiteral("JE")) || is(f, QStringLiteral("SYJY"))) emit changed();
}

void SettlementBill::LineFieldChanged(DocumentModel&, Field& f) {
    // appendItem and fillLine write line fields while loading_ is set, so those writes start
    // nothing here.
    if (loading_) return;
    if (is(f, QStringLiteral("JE"))) {
        emit changed();
        return;
    }
    // Only a non-zero DDID entered into a line in Edit or Insert fills the rest of the line from
    // its target.
    if (!is(f, QStringLiteral("DDID")) || f.asInteger() == 0) return;
    const DataSetState s = lines().state();
    if (s != DataSetState::Edit && s != DataSetState::Insert) return;
    if (const std::optional<SettlementItem> item = source_.Item(kind_, f.asInteger())) {
        loading_ = true;
        // applied 0 is passed because the target's settled amount does not yet hold this line, so
        // other paid = settled and open = total − settled.
        fillLine(*item, 0);
        loading_ = false;
    } else {
        emit targetNotFound();
    }
}

bool SettlementBill::BeforeHeaderPost(DocumentModel&, ClientDataSet& h) {
    // The values the server writes in the same save: the balance seen, the lines' sum, the cash.
    const Amounts a = amounts();
    if (h.state() == DataSetState::Browse) h.edit();
    setIf(h, QStringLiteral("JEA"), Value(balance_));
    // The header's YFJE gets the sum of the lines' JE.
    setIf(h, QStringLiteral("YFJE"), Value(a.applied));
    setIf(h, QStringLiteral("FKJE"), Value(floatOf(h, QStringLiteral("JE"))));
    return true;
}

// Example: total 1000 and settled 700, of which this payment's stored 300 (applied 300), give
// other paid 400 and open 600. The stored settled amount includes this payment, so it is taken out
// of "other" and added back to "open".
void SettlementBill::fillLine(const SettlementItem& item, double applied) {
    ClientDataSet& l = lines();
    setIf(l, QStringLiteral("DDID"), Value(item.id));
    setIf(l, QStringLiteral("aDDBH"), Value(item.number.toStdString()));
    if (Field* date = l.findField(kind_.lineDateField)) {
        if (item.date.isValid()) date->setAsDateTime(QDateTime(item.date, QTime(0, 0)));
        else date->clear();
    }
    setIf(l, QStringLiteral("aDDJE"), Value(item.total));
    setIf(l, kind_.lineOtherField, Value(item.settled - applied));
    setIf(l, kind_.lineOpenField, Value(item.total - item.settled + applied));
}

void SettlementBill::appendItem(const SettlementItem& item) {
    ClientDataSet& l = lines();
    // append runs beforeInsert, which allows it only while loading_ is set.
    l.append();
    fillLine(item, item.applied);
    setIf(l, QStringLiteral("JE"), Value(item.applied));
    l.post();
}

void SettlementBill::setPaymentType(int index) {
    // Index 0 stands for FKLX 1 and index 1 for FKLX 2. Out-of-range indexes or an empty header
    // change nothing.
    if (!model_ || model_->headerEmpty() || index < 0 || index >= kind_.typeItems.size()) return;
    ClientDataSet& h = header();
    if (h.state() == DataSetState::Browse) h.edit();
    settingParty_ = true;  // these fields start nothing else
    // FKLX is written only when it differs, so choosing the current type does not mark the field
    // changed.
    if (Field* f = h.findField(QStringLiteral("FKLX")); f && f->asInteger() != index + 1) f->setValue(Value(index + 1));
    setIf(h, QStringLiteral("aFKLX"), Value(kind_.typeItems[index].toStdString()));
    if (index == 1) setIf(h, QStringLiteral("SYJY"), Value(false));  // a prepayment uses no balance
    settingParty_ = false;
    // After a switch to prepayment the lines end up empty, because reloadLines loads targets only
    // for type 0.
    reloadLines();
}

void SettlementBill::setUseBalance(bool on) {
    if (!model_ || model_->headerEmpty()) return;
    ClientDataSet& h = header();
    if (h.state() == DataSetState::Browse) h.edit();
    // Balance use can be turned on only for payment type 0. For a prepayment the field is forced
    // to false.
    setIf(h, QStringLiteral("SYJY"), Value(on && paymentType() == 0));
    emit changed();
}

void SettlementBill::reloadLines() {
    ClientDataSet& l = lines();
    if (!l.active()) return;
    l.checkBrowseMode();
    l.first();
    while (!l.isEmpty()) l.deleteRecord();
    const std::int64_t party = partyId();
    if (paymentType() == 0 && party != 0) {
        loading_ = true;
        try {
            // A stored payment's own lines come back with their amounts; otherwise the party's
            // open targets come back with JE 0.
            for (const SettlementItem& item : source_.Items(kind_, model_->newHeader() ? 0 : model_->headerId(), party))
                appendItem(item);
        } catch (...) {
            // loading_ is cleared before the exception goes on, so inserts stay refused and line
            // edits are handled again afterwards.
            loading_ = false;
            throw;
        }
        loading_ = false;
    }
    l.first();
    emit changed();
}

// Spreads the available amount over the lines in row order. Example: available 1000 and open 600,
// 500, 300 give 600, 400, 0.
void SettlementBill::payAll() {
    ClientDataSet& l = lines();
    if (!l.active() || l.isEmpty()) return;
    l.checkBrowseMode();
    // available is used rather than after, because every line's JE is overwritten here.
    double remaining = amounts().available;
    for (l.first(); !l.eof(); l.next()) {
        // A negative open amount counts as 0, so no line gets a negative JE.
        const double open = std::max(0.0, floatOf(l, kind_.lineOpenField));
        const double amount = std::max(0.0, std::min(open, remaining));
        remaining -= amount;
        l.edit();
        l.fieldByName(QStringLiteral("JE")).setValue(Value(amount));
        l.post();
    }
    l.first();
    emit changed();
}

// Works as a toggle. A line with a non-zero JE is cleared; otherwise it takes the smaller of its
// open amount and what is left after all lines, never below 0. Example: after 250 and open 400
// give 250.
void SettlementBill::payCurrent() {
    ClientDataSet& l = lines();
    if (!l.active() || l.isEmpty() || l.currentRow() < 0) return;
    l.checkBrowseMode();
    // The lines are put into browse mode first, so after already counts every posted amount. In
    // the filling branch the current line's JE is 0 and adds nothing.
    const double remaining = amounts().after;
    const double now = floatOf(l, QStringLiteral("JE"));
    const double open = std::max(0.0, floatOf(l, kind_.lineOpenField));
    l.edit();
    l.fieldByName(QStringLiteral("JE")).setValue(Value(now != 0 ? 0.0 : std::max(0.0, std::min(open, remaining))));
    l.post();
    emit changed();
}

}  // namespace qz::client
