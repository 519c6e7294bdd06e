/*
 * Defines the two cash document kinds, expense and other income, and the data lookups and field
 * rules they share. common builds the shared DocumentConfig, makeExpense and makeIncome add the
 * party, labels and list query, and ExpenseKind and OtherIncomeKind hand out one instance each.
 * DataCashSource answers class and employee lookups with leased scratch data sets, and method and
 * account lookups from shared lists. CashBill reacts to header and line edits through that source,
 * uses busy_ to skip the changes its own writes cause, and refuses in BeforeSave any line that has
 * content but no class code.
 */
#include "client/business/documents/CashBill.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentModel.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

// Field names are compared without regard to case, so "sfkfsid" matches SFKFSID.
bool is(const Field& f, const char* name) { return f.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

bool editing(const ClientDataSet& ds) { return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert; }

// A field the data set lacks is skipped without notice.
void setIf(ClientDataSet& ds, const char* name, const Value& v) {
    if (Field* f = ds.findField(QLatin1String(name))) f->setValue(v);
}

CashKind common(const char* header, const char* line, const char* objectName, const char* formName, const char* caption) {
    CashKind k;
    DocumentConfig& c = k.config;
    c.headerTable = QLatin1String(header);
    c.lineTable = QLatin1String(line);
    c.objectName = QLatin1String(objectName);
    c.formName = QLatin1String(formName);
    c.caption = QString::fromUtf8(caption);
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; ABH; SFKFSID; ZHID"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    // aBH and aMC are the class code and name joined from SRZCLB. The %1 is left open for the ZBID
    // value.
    c.lineSelect = QStringLiteral("select M.*, L.BH as aBH, L.MC as aMC from ") + c.lineTable +
                   QStringLiteral(" M left outer join  SRZCLB L  on M.SRZCLBID=L.ID where ZBID = %1 order by M.HH");
    return k;
}

using Col = CashKind::Column;

CashKind makeExpense() {
    CashKind k = common("FYKZZB", "FYKZ", "mnuFykz", "frmFykz", "费用开支");
    k.headerDataSet = QStringLiteral("Fykzzb");
    k.lineDataSet = QStringLiteral("Fykz");
    k.partyField = QStringLiteral("GYSID");
    k.partyNameField = QStringLiteral("aGYSMC");
    k.partyControl = QStringLiteral("CombVendor");
    k.partyLabel = QStringLiteral("供 应 商");
    k.partyPickerKey = QLatin1String(kSupplierPickerKey);
    k.partyPickerKind = QStringLiteral("GYS");
    k.methodLabel = QStringLiteral("付款方式");
    k.accountLabel = QStringLiteral("付款账户");
    k.classTitle = QStringLiteral("费用类别");
    k.classPickerCaption = QStringLiteral("选择收支类别 - 支出类");
    k.typeName = QStringLiteral("费用开支");
    k.listKey = QStringLiteral("TfrmArapFykzWork");
    k.listObjectName = QStringLiteral("frmArapFykzWork");
    k.listCaption = QStringLiteral("费用开支单总表");
    // The query ends in where 1=1 so that CashListSql can append conditions directly.
    k.listSelect = QStringLiteral(
        " select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC,G.MC AS aGYSMC from ((FYKZZB Z left join SFKFS S on Z.SFKFSID = S.ID) "
        "left join ZH H on Z.ZHID = H.ID) left join GYS G on Z.GYSID=G.ID where 1=1 ");
    k.listColumns = {Col{"DJBH", "单号", 110},      Col{"RQ", "日期", 90},          Col{"JSR", "经办人", 70},
                     Col{"aGYSMC", "供应商名称", 160}, Col{"aSFKFSMC", "付款方式", 80}, Col{"aZHMC", "付款账户", 100},
                     Col{"JE", "金额", 90},          Col{"BZ", "备注", 150},        Col{"uFlag", "是否审核", 60}};
    return k;
}

CashKind makeIncome() {
    CashKind k = common("QTSRZB", "QTSR", "mnuQtsr", "frmQtsr", "其它收入");
    k.headerDataSet = QStringLiteral("Qtsrzb");
    k.lineDataSet = QStringLiteral("Qtsr");
    k.partyField = QStringLiteral("KHID");
    k.partyNameField = QStringLiteral("aKHMC");
    k.partyControl = QStringLiteral("CombCust");
    k.partyLabel = QStringLiteral("客    户");
    k.partyPickerKey = QLatin1String(kCustomerPickerKey);
    k.partyPickerKind = QStringLiteral("CUST");
    k.methodLabel = QStringLiteral("收款方式");
    k.accountLabel = QStringLiteral("收款账户");
    k.classTitle = QStringLiteral("收入类别");
    k.classPickerCaption = QStringLiteral("选择收支类别 - 收入类");
    k.typeName = QStringLiteral("其它收入");
    k.listKey = QStringLiteral("TfrmArapQtsrWork");
    k.listObjectName = QStringLiteral("frmArapQtsrWork");
    k.listCaption = QStringLiteral("其它收入单总表");
    k.listSelect = QStringLiteral(
        " select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC,KH.MC as aKHMC from ((QTSRZB Z left join  SFKFS S on Z.SFKFSID = S.ID) "
        "left join ZH H on Z.ZHID = H.ID) left join KH KH on Z.KHID=KH.ID where 1=1 ");
    k.listColumns = {Col{"RQ", "日期", 90},      Col{"DJBH", "单号", 110},       Col{"JSR", "经办人", 70},
                     Col{"aKHMC", "客户名称", 160}, Col{"aZHMC", "收款账户", 100},  Col{"PH", "票号", 80, false},
                     Col{"JE", "金额", 90},       Col{"BZ", "备注", 150},         Col{"uFlag", "是否审核", 60}};
    return k;
}

// Returns whether the reopened data set has any row, with its cursor on the first.
bool openOn(ClientDataSet& ds, const QString& sql) {
    ds.close();
    ds.commandText = sql;
    ds.open();
    ds.first();
    return !ds.isEmpty();
}

// Returns the named shared data set, opening it first if needed. It returns null when the
// environment has no lookup, the name is unknown, or the set is still not active after opening.
ClientDataSet* shared(const char* name) {
    const DocumentEnvironment& env = documentEnvironment();
    ClientDataSet* ds = env.dataSet ? env.dataSet(QLatin1String(name)) : nullptr;
    if (ds && !ds->active()) OpenSQL(*ds, ds->commandText);
    return ds && ds->active() ? ds : nullptr;
}

// The row of a shared list with the ID, without moving its cursor.
int rowOf(ClientDataSet& ds, std::int64_t id) {
    // A linear scan over the visible rows compares ID. It returns -1 when the data set has no ID
    // field or no row matches.
    const Field* key = ds.findField(QStringLiteral("ID"));
    if (!key) return -1;
    for (int r = 0; r < ds.visibleRowCount(); ++r)
        if (ds.valueAt(r, key->index()).asInteger() == id) return r;
    return -1;
}

class DataCashSource : public CashSource {
public:
    std::optional<Class> ClassByCode(const QString& code) override {
        // The lease holds the scratch data set only for this call; the first row of the result
        // gives the class.
        ScratchLease lease = LeaseFreeDataSet();
        if (!openOn(lease.dataSet(), CashClassSql(code))) return std::nullopt;
        ClientDataSet& ds = lease.dataSet();
        return Class{ds.fieldByName(QStringLiteral("ID")).asInteger(), ds.fieldByName(QStringLiteral("BH")).asString(),
                     ds.fieldByName(QStringLiteral("MC")).asString()};
    }
    std::optional<QString> EmployeeName(const QString& code) override {
        ScratchLease lease = LeaseFreeDataSet();
        if (!openOn(lease.dataSet(), CashEmployeeSql(code))) return std::nullopt;
        return lease.dataSet().fieldByName(QStringLiteral("XM")).asString();
    }
    std::optional<Method> MethodById(std::int64_t id) override {
        ClientDataSet* ds = shared("Sfkfs");
        // A missing shared list and an unknown ID both give no method.
        const int row = ds ? rowOf(*ds, id) : -1;
        if (row < 0) return std::nullopt;
        Method m;
        m.name = ds->textAt(row, ds->fieldByName(QStringLiteral("MC")).index());
        // The account is read only when the list has a ZHID column; otherwise m keeps its default.
        if (const Field* zh = ds->findField(QStringLiteral("ZHID"))) m.account = ds->valueAt(row, zh->index()).asInteger();
        return m;
    }
    QString AccountName(std::int64_t id) override {
        ClientDataSet* ds = shared("Zh");
        const int row = ds ? rowOf(*ds, id) : -1;
        // An unknown account or a missing list gives an empty name.
        return row < 0 ? QString() : ds->textAt(row, ds->fieldByName(QStringLiteral("MC")).index());
    }
};

}  // namespace

const CashKind& ExpenseKind() {
    // Built once, on the first call; later calls return the same object.
    static const CashKind k = makeExpense();
    return k;
}

const CashKind& OtherIncomeKind() {
    static const CashKind k = makeIncome();
    return k;
}

DocumentTraits CashTraits() {
    DocumentTraits t;
    t.attributeColumns = false;
    t.goodsDropDown = false;
    t.barcodePanel = false;
    t.pricing = PricingRule::None;
    t.goodsLookup = false;  // the code column holds the class code
    return t;
}

QString CashListSql(const CashKind& kind, const QString& where) {
    // The where text is appended after the select's where 1=1, so it must be empty or begin with a
    // further condition such as and.
    return kind.listSelect + where + QStringLiteral(" order by Z.DJBH");
}

// The expense and the income statement differ only by "1=1 and": neither filters by kind.
QString CashClassSql(const QString& code) { return QStringLiteral("select * from SRZCLB where BH = ") + sqlQuote(code); }
QString CashEmployeeSql(const QString& code) { return QStringLiteral("select XM from YG where BH = ") + sqlQuote(code); }

std::unique_ptr<CashSource> MakeDataCashSource() { return std::make_unique<DataCashSource>(); }

// --- CashBill ---

void CashBill::HeaderFieldChanged(DocumentModel& m, Field& f) {
    ClientDataSet& h = m.header();
    // Returns at once while one of this object's own handlers is already writing fields, or when
    // the header is not being edited.
    if (busy_ || !editing(h)) return;
    busy_ = true;
    // Reset clears busy_ on every way out of the method, including the early return for an empty
    // JSR code and any exception.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{busy_};
    if (is(f, "SFKFSID")) {
        const auto method = source_.MethodById(f.asInteger());
        // An unknown method clears the shown method name.
        setIf(h, "aSFKFSMC", method ? Value(method->name.toStdString()) : Value());
        // The method's default account; a method without one keeps the account chosen.
        if (method && method->account != 0) {
            setIf(h, "ZHID", Value(method->account));
            setIf(h, "aZHMC", Value(source_.AccountName(method->account).toStdString()));
        }
    } else if (is(f, "ZHID")) {
        // An account not in the shared list shows an empty name.
        setIf(h, "aZHMC", Value(source_.AccountName(f.asInteger()).toStdString()));
    } else if (is(f, "JSR")) {
        const QString code = f.asString().trimmed();
        if (code.isEmpty()) return;
        // The employee code typed into JSR is replaced by the name found; an unknown code stays as
        // typed.
        if (const auto name = source_.EmployeeName(code)) f.setValue(Value(name->toStdString()));
    }
}

void CashBill::LineFieldChanged(DocumentModel& m, Field& f) {
    ClientDataSet& lines = m.lines();
    // Only the class code column of a line being edited triggers a lookup.
    if (busy_ || !is(f, "aBH") || !editing(lines)) return;
    const QString code = f.asString().trimmed();
    if (code.isEmpty()) return;
    const auto found = source_.ClassByCode(code);
    if (!found) {
        // An unknown code leaves SRZCLBID and aMC as they were and emits classNotFound with the
        // trimmed code.
        emit classNotFound(code);
        return;
    }
    // busy_ keeps the two writes below from starting this lookup again.
    busy_ = true;
    setIf(lines, "SRZCLBID", Value(found->id));
    setIf(lines, "aMC", Value(found->name.toStdString()));
    busy_ = false;
}

// An amount or summary without a class would be dropped as a blank line: the user is told.
bool CashBill::BeforeSave(DocumentModel& m) {
    ClientDataSet& lines = m.lines();
    // With no open line data set or no line rows there is nothing to check.
    if (!lines.active() || lines.isEmpty()) return true;
    const Field* code = lines.findField(QStringLiteral("aBH"));
    const Field* je = lines.findField(QStringLiteral("JE"));
    const Field* zy = lines.findField(QStringLiteral("ZY"));
    if (!code) return true;
    for (int r = 0; r < lines.visibleRowCount(); ++r) {
        // The current row is read through its fields, and the others through the stored row
        // values.
        const bool current = r == lines.currentRow();
        const QString c = current ? code->asString() : lines.textAt(r, code->index());
        // Without a JE field every amount counts as zero, and without a ZY field every summary
        // counts as empty.
        const double amount = !je ? 0 : current ? je->asFloat() : lines.valueAt(r, je->index()).asFloat();
        const QString summary = !zy ? QString() : current ? zy->asString() : lines.textAt(r, zy->index());
        // Example: a line with a blank code and an amount of 50 stops the save. A blank code with
        // a zero amount and a blank summary passes.
        if (c.trimmed().isEmpty() && (amount != 0 || !summary.trimmed().isEmpty())) {
            // The message gives the one-based row number and the kind's class title.
            m.prompts().Tell(QStringLiteral("明细的第") + QString::number(r + 1) + QStringLiteral("行") + kind_.classTitle +
                             QStringLiteral("为空，不能保存！"));
            return false;
        }
    }
    return true;
}

}  // namespace qz::client
