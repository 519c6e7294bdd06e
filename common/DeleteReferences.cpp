#include "common/DeleteReferences.h"

#include <utility>

namespace qz {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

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

// Goods categories are one table under two kinds' names.
constexpr DeleteKindTable kKindTables[] = {
    {"HP", "HP", "ID"},
    {"HPLB", "Pub_ItemType", "ItemType"},
    {"CUST", "KH", "ID"},
    {"PUR", "GYS", "ID"},
    {"DQ", "DQ", "ID"},
    {"CK", "CK", "ID"},
    {"DEPT", "BM", "ID"},
    {"YHZ", "AppUserGroup", "gName"},
    {"QTKCBDLX", "QTKCBDLX", "ID"},
    {"ZH", "ZH", "ID"},
    {"YG", "YG", "ID"},
    {"SFKFS", "SFKFS", "ID"},
    {"SRZCLB", "SRZCLB", "ID"},
};

// Other names of kinds: the tables' own names.
constexpr std::pair<std::string_view, std::string_view> kKindNames[] = {{"KH", "CUST"}, {"GYS", "PUR"}};

}  // namespace

std::span<const DeleteReference> deleteReferences() { return kReferences; }
std::span<const DeleteKindMessage> deleteKindMessages() { return kMessages; }
std::span<const DeleteKindTable> deleteKindTables() { return kKindTables; }

std::string_view deleteKindOf(std::string_view name) {
    for (const auto& [alias, kind] : kKindNames)
        if (sameName(name, alias)) return kind;
    return name;
}

std::string_view deleteMessage(std::string_view name) {
    const std::string_view kind = deleteKindOf(name);
    for (const DeleteKindMessage& m : kMessages)
        if (sameName(kind, m.kind)) return m.message;
    return kDefaultDeleteMessage;
}

}  // namespace qz
