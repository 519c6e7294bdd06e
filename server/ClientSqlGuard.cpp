#include "server/ClientSqlGuard.h"

#include <algorithm>
#include <string>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/schema/PasswordStore.h"

namespace qz::server {

namespace {

// Users by the user list; groups, their function rights, the users' withheld functions, the
// barred goods categories and the group action and menu lists by the rights editor; the company
// settings (the department scope is one of them) and the item rights offered, by the settings.
// Master data by the windows that edit it: its own list window, the personnel windows that write
// employees, and the workbook import, which writes goods or employees and adds the departments,
// warehouses and categories their sheet names.
constexpr RightsTable kRightsTables[] = {
    {"AppUser", "mnuUser", "用户管理"},
    {"AppUserGroup", "mnuPopedom", "权限分配"},
    {"Sys_GroupFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_UserUnFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_GroupUnRight_HPLB", "mnuPopedom", "权限分配"},
    {"AppGroupAction", "mnuPopedom", "权限分配"},
    {"AppGroupMenu", "mnuPopedom", "权限分配"},
    {"CompanyInfo", "mnuSystemSet", "系统设置"},
    {"Sys_FuncItem", "mnuSystemSet", "系统设置"},
    {"HP", "mnuHp mnuDataIn", "货品资料"},
    {"Hp_Pict", "mnuHp", "货品资料"},
    {"HPHSFS", "mnuHp", "货品资料"},
    {"HPHSFF", "mnuHp", "货品资料"},
    {"Pub_ItemType", "mnuHplb mnuHp mnuDataIn", "货品类别"},
    {"KH", "mnuKh", "客户资料"},
    {"GYS", "mnuGys", "供应商资料"},
    {"DQ", "mnuDq", "地区资料"},
    {"BM", "mnuBm mnuDataIn", "部门资料"},
    {"CK", "mnuCk mnuDataIn", "仓库资料"},
    {"YG", "mnuYg mnuYgdy mnuYgdd mnuDataIn", "人员资料"},
    {"Yg_Pict", "mnuYg mnuYgdy", "人员资料"},
    {"YGLB", "mnuYg mnuYgdy", "人员资料"},
    {"ZH", "mnuZh", "账户管理"},
    {"SFKFS", "mnuSfkfs", "收付款方式"},
    {"SRZCLB", "mnuSrzclb", "收入支出类别"},
    {"QTKCBDLX", "mnuQtkcbdlx", "其它库存变动类型"},
    {"YHCKQK", "mnuYhckqk", "银行存取款"},
};

bool holdsAny(std::string_view windows, const HoldsWindowRight& holdsRight) {
    while (!windows.empty()) {
        const std::size_t end = std::min(windows.find(' '), windows.size());
        if (end > 0 && holdsRight(windows.substr(0, end))) return true;
        windows.remove_prefix(std::min(end + 1, windows.size()));
    }
    return false;
}

// SQLite's own tables and table functions, PostgreSQL's catalogs and views of the server (its
// roles, sessions and databases) and the standard's information schema.
bool isEngineTable(std::string_view table) {
    const auto startsWith = [&](std::string_view prefix) {
        return table.size() >= prefix.size() && db::identEquals(table.substr(0, prefix.size()), prefix);
    };
    return startsWith("sqlite_") || startsWith("pragma_") || db::identEquals(table, "dbstat") || startsWith("pg_") ||
           startsWith("information_schema");
}

}  // namespace

std::span<const RightsTable> rightsTables() { return kRightsTables; }

void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight) {
    if (access.touches(schema::kPasswordTable))
        throw db::DbError("不允许访问用户口令表 " + std::string(schema::kPasswordTable) + "：口令只能通过登录和修改密码功能使用");
    // The engine's own tables tell the server's files, roles and other sessions' statements; a name
    // with a schema (or a database) reaches past the account set's own tables.
    for (const auto* names : {&access.reads, &access.writes})
        for (const auto& table : *names) {
            if (isEngineTable(table)) throw db::DbError("不允许访问数据库的内部表 " + table);
            if (table.find('.') != std::string::npos) throw db::DbError("只能访问本帐套的数据表，不能访问 " + table);
        }
    if (administrator) return;
    for (const auto& table : access.writes) {
        for (const RightsTable& r : kRightsTables) {
            if (!db::identEquals(table, r.table)) continue;
            if (!holdsAny(r.windows, holdsRight))
                throw db::DbError("没有“" + std::string(r.caption) + "”的权限，不能修改 " + std::string(r.table));
        }
    }
}

}  // namespace qz::server
