#include "server/ClientSqlGuard.h"

#include <array>
#include <string>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/schema/PasswordStore.h"

namespace qz::server {

namespace {

// Users by the user list; groups, their function rights, the users' withheld functions, the
// barred goods categories and the group action and menu lists by the rights editor; the company
// settings (the department scope is one of them) and the item rights offered, by the settings.
constexpr std::array<RightsTable, 9> kRightsTables{{
    {"AppUser", "mnuUser", "用户管理"},
    {"AppUserGroup", "mnuPopedom", "权限分配"},
    {"Sys_GroupFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_UserUnFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_GroupUnRight_HPLB", "mnuPopedom", "权限分配"},
    {"AppGroupAction", "mnuPopedom", "权限分配"},
    {"AppGroupMenu", "mnuPopedom", "权限分配"},
    {"CompanyInfo", "mnuSystemSet", "系统设置"},
    {"Sys_FuncItem", "mnuSystemSet", "系统设置"},
}};

}  // namespace

std::span<const RightsTable> rightsTables() { return kRightsTables; }

static bool isEngineTable(std::string_view table) {
    const auto startsWith = [&](std::string_view prefix) {
        return table.size() >= prefix.size() && db::identEquals(table.substr(0, prefix.size()), prefix);
    };
    return startsWith("sqlite_") || startsWith("pragma_") || db::identEquals(table, "dbstat");
}

void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight) {
    if (access.touches(schema::kPasswordTable))
        throw db::DbError("不允许访问用户口令表 " + std::string(schema::kPasswordTable) + "：口令只能通过登录和修改密码功能使用");
    // SQLite's own tables and table functions tell the server's files and statements.
    for (const auto* names : {&access.reads, &access.writes})
        for (const auto& table : *names)
            if (isEngineTable(table)) throw db::DbError("不允许访问数据库的内部表 " + table);
    if (administrator) return;
    for (const auto& table : access.writes) {
        for (const RightsTable& r : kRightsTables) {
            if (!db::identEquals(table, r.table)) continue;
            if (!holdsRight(r.window))
                throw db::DbError("没有“" + std::string(r.caption) + "”的权限，不能修改 " + std::string(r.table));
        }
    }
}

}  // namespace qz::server
