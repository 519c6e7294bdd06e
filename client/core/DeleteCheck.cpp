#include "client/core/DeleteCheck.h"

#include "client/core/Common.h"
#include "client/core/MessageSink.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"

#include <utility>

namespace qz::client {

namespace {

// Compiled from the schema: for each kind of master row, every table and column that names it.
// Document headers end in ZB, their lines carry the same name without it; Inv_ItemList is the
// stock ledger.
constexpr DeleteReference kReferences[] = {
    // Goods: every document line, the headers that name goods, and the stock ledger.
    {"HP", "CGSQ CGDD CGSH CGTH XSDD XSKD XSTH LSKD LL TL CPJC QTKCBD KCPD CHTJ CKDB CKZZ CKZZZB THGC", "HPID"},
    {"HP", "SC_BOM SC_BOMZB SC_CGJH SC_ProduceOrder SC_SCJH SC_WLXQJH SC_Wtjg CY_KD CY_YD", "HPID"},
    {"HP", "Inv_ItemList", "HPID"},
    {"HPLB", "HP", "HPLBID"},
    {"ITEMTYPE", "HP", "HPLBID"},
    // Customers: orders, deliveries, returns, receipts, retail, other income, cards and CRM records.
    {"CUST", "XSDDZB XSKDZB XSTHZB XSSKZB LSKDZB QTSRZB", "KHID"},
    {"CUST", "VIP Crm_LinkMan Crm_SaleChance Crm_CustVisit Crm_Custgj Crm_HeTong", "KHID"},
    // Suppliers: requisitions, orders, receipts, returns, payments and expenses.
    {"PUR", "CGSQZB CGDDZB CGSHZB CGTHZB CGFKZB FYKZZB SC_CGJHZB SC_WtjgZB", "GYSID"},
    // The stock ledger names customers and suppliers in one column; the bill type tells which.
    {"CUST", "Inv_ItemList", "CustVendID", RefMatch::Number, "BillType in ('XS','PS','XT')"},
    {"PUR", "Inv_ItemList", "CustVendID", RefMatch::Number, "BillType in ('CS','CT')"},
    {"DQ", "KH GYS", "DQID"},
    // Warehouses: document headers and lines, transfers both ways, the ledger, goods' default.
    {"CK", "CGSHZB CGTHZB XSKDZB XSTHZB LSKDZB LLZB TLZB CPJCZB QTKCBDZB KCPDZB CHTJZB CKZZZB SC_WLXQJHZB SC_WtjgZB", "CKID"},
    {"CK", "CGSH CGTH XSKD XSTH LSKD LL TL CPJC QTKCBD KCPD CHTJ", "CKID"},
    {"CK", "CKDBZB CKDB", "DCCID"},
    {"CK", "CKDBZB CKDB", "DRCID"},
    {"CK", "Inv_ItemList HP", "CKID"},
    {"DEPT", "CK", "BMID"},
    {"DEPT", "AppUserGroup", "gMemo", RefMatch::Text},
    {"DEPT", "AppUserGroup YG Cj zc_item zc_jc zc_ProjectPlanning_1", "BMID"},
    {"DEPT", "zc_zy", "OldBMID"},
    {"DEPT", "zc_zy", "NewBMID"},
    {"YHZ", "AppUser", "gName", RefMatch::InTextList},
    {"QTKCBDLX", "QTKCBDZB", "QTKCBDLXID"},
    // Cash accounts: documents that pay or receive, payment methods, deposits and transfers.
    {"ZH", "CGSHZB CGTHZB CGFKZB XSKDZB XSTHZB XSSKZB LSKDZB FYKZZB QTSRZB SFKFS", "ZHID"},
    {"ZH", "YHCKQK", "ZCZHID"},
    {"ZH", "YHCKQK", "ZRZHID"},
    // Employees: every document header, the ledger, users, payroll, personnel and office records.
    {"YG", "CGSQZB CGDDZB CGSHZB CGTHZB CGFKZB XSDDZB XSKDZB XSTHZB XSSKZB LSKDZB LLZB TLZB CPJCZB QTKCBDZB", "YGID"},
    {"YG", "KCPDZB CHTJZB CKDBZB CKZZZB FYKZZB QTSRZB", "YGID"},
    {"YG", "SC_BOMZB SC_CGJHZB SC_ProduceOrderZB SC_SCJHZB SC_WLXQJHZB SC_WtjgZB", "YGID"},
    {"YG", "Inv_ItemList AppUser Gz_Month", "YGID"},
    {"YG", "Gz_JJGZ Gz_JSGZ Rs_Work Rs_Contract Rs_PX Rs_KH Rs_DD Rs_JC Rs_TX Rs_ZJ Oa_Leave Oa_Overtime", "F_empID"},
    {"SFKFS", "CGSHZB CGTHZB CGFKZB XSKDZB XSTHZB XSSKZB LSKDZB FYKZZB QTSRZB", "SFKFSID"},
    {"SRZCLB", "FYKZ QTSR", "SRZCLBID"},
};

constexpr DeleteKindMessage kMessages[] = {
    {"CK", "仓库可能被单据引用,不能删除！"},
    {"DEPT", "部门可能被【仓库，员工，用户组】引用,不能删除！"},
    {"YHZ", "用户组被【用户管理】引用,不能删除！"},
    {"QTKCBDLX", "其它库存变动类型资料被【其它库存变动】引用,不能删除！"},
};

QString condition(const QString& column, RefMatch match, const QString& id) {
    switch (match) {
    case RefMatch::Number: return column + QStringLiteral(" = ") + sqlNumberText(id);
    case RefMatch::Text: return column + QStringLiteral(" = ") + sqlQuote(id);
    case RefMatch::InTextList:
        return QStringLiteral("(%1 = %2 or %1 like %3 or %1 like %4 or %1 like %5)")
            .arg(column, sqlQuote(id), sqlLike(id + u',', LikeMatch::StartsWith),
                 sqlLike(u',' + id, LikeMatch::EndsWith), sqlLike(u',' + id + u',', LikeMatch::Contains));
    }
    return {};
}

// Other names of kinds: the tables' own names.
constexpr std::pair<const char*, const char*> kKindNames[] = {{"KH", "CUST"}, {"GYS", "PUR"}};

QString selectPart(const QString& table, const QString& where) {
    return QStringLiteral(" select top 1 1 from ") + table + QStringLiteral(" where ") + where;
}

bool anyRow(const QString& sql) {
    if (sql.isEmpty()) return false;
    ScratchLease ds = LeaseFreeDataSet();
    ds->close();
    ds->commandText = sql;
    ds->open();
    for (ds->first(); !ds->eof(); ds->next())
        if (ds->fieldCount() > 0 && ds->field(0)->asFloat() > 0) return true;
    return false;
}

bool plainName(const QString& name) {
    if (name.isEmpty() || name[0].isDigit()) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

}  // namespace

std::span<const DeleteReference> DeleteReferences() { return kReferences; }
std::span<const DeleteKindMessage> DeleteKindMessages() { return kMessages; }

QStringList DeleteKinds() {
    QStringList kinds;
    for (const DeleteReference& r : kReferences)
        if (!kinds.contains(QLatin1String(r.kind))) kinds << QLatin1String(r.kind);
    return kinds;
}

QString DeleteKindOf(const QString& name) {
    for (const auto& [alias, kind] : kKindNames)
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0) return QLatin1String(kind);
    return name;
}

QString DeleteCheckSql(const QString& name, const QString& id) {
    const QString kind = DeleteKindOf(name);
    QStringList parts;
    for (const DeleteReference& r : kReferences) {
        if (kind.compare(QLatin1String(r.kind), Qt::CaseInsensitive) != 0) continue;
        QString where = condition(QLatin1String(r.column), r.match, id);
        if (r.also) where += QStringLiteral(" and ") + QLatin1String(r.also);
        for (const QString& table : QString::fromLatin1(r.tables).split(u' ', Qt::SkipEmptyParts))
            parts << selectPart(table, where);
    }
    return parts.join(QStringLiteral(" union "));
}

QString DeleteMessage(const QString& name) {
    const QString kind = DeleteKindOf(name);
    for (const DeleteKindMessage& m : kMessages)
        if (kind.compare(QLatin1String(m.kind), Qt::CaseInsensitive) == 0) return QString::fromUtf8(m.message);
    return QString::fromUtf8(kDefaultDeleteMessage);
}

bool CheckDeleteAllowed(const QString& kind, const QString& id) {
    if (id.isEmpty()) {
        MessageBoxRequest r;
        r.text = QStringLiteral("请选择网格内一条记录！");
        r.caption = QStringLiteral("资料删除");
        r.icon = MsgIcon::Error;
        ShowMessageBox(r);
        throw Abort();
    }
    if (!anyRow(DeleteCheckSql(kind, id))) return false;
    MessageBoxRequest r;
    r.text = DeleteMessage(kind);
    r.caption = QStringLiteral("资料删除失败");
    r.icon = MsgIcon::Warning;
    ShowMessageBox(r);
    return true;
}

bool HasDetailRecords(const QString& kind, const QString& id) {
    if (id.isEmpty()) return false;
    return anyRow(DeleteCheckSql(kind, id));
}

bool HasDetailRecords(const QString& detailTables, const QString& detailWhere, const QString& id) {
    bool numeric = true;
    QString idText;
    try {
        idText = sqlNumberText(id);
    } catch (const SqlValueError&) {
        numeric = false;
    }
    if (!numeric) idText = sqlQuote(id);
    QString where = detailWhere;
    where.replace(QStringLiteral("[ID]"), idText);
    QStringList parts;
    for (const QString& part : detailTables.split(u';', Qt::SkipEmptyParts)) {
        const QString table = part.trimmed();
        if (table.isEmpty()) continue;
        if (!plainName(table)) throw SqlValueError(("表名无效: " + table).toStdString());
        parts << selectPart(table, where);
    }
    return anyRow(parts.join(QStringLiteral(" union ")));
}

}  // namespace qz::client
