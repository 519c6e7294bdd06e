#include "server/ClientSqlGuard.h"

#include <algorithm>
#include <string>

#include "server/BusinessTableGuard.h"
#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/schema/PasswordStore.h"

namespace qz::server {

namespace {

// Users by the user list; groups, their function rights, the users' withheld functions, the
// barred goods categories and the group action and menu lists by the rights editor; the company
// settings (the department scope is one of them), the item rights offered and the print templates
// by the settings. Master data by the windows that edit it: its own list window, the personnel
// windows that write employees, and the workbook import, which writes goods or employees and adds
// the departments, warehouses, categories and value-list entries their sheet names. Personnel,
// office and payroll records by their module of the personnel window; the payroll codes by the
// wage module they price. Each user keeps his own quick-launch list, and the reports their work
// tables.
constexpr WriteGrant kWriteGrants[] = {
    {"AppUser", "mnuUser", "用户管理"},
    {"AppUserGroup", "mnuPopedom", "权限分配"},
    {"Sys_GroupFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_UserUnFuncRight", "mnuPopedom", "权限分配"},
    {"Sys_GroupUnRight_HPLB", "mnuPopedom", "权限分配"},
    {"AppGroupAction", "mnuPopedom", "权限分配"},
    {"AppGroupMenu", "mnuPopedom", "权限分配"},
    {"CompanyInfo", "mnuSystemSet", "系统设置"},
    {"Sys_FuncItem", "mnuSystemSet", "系统设置"},
    {"Pub_PrintModal", "mnuSystemSet", "系统设置"},
    {"HP", "mnuHp mnuDataIn", "货品资料"},
    {"Hp_Pict", "mnuHp", "货品资料"},
    {"HPHSFS", "mnuHp", "货品资料"},
    {"HPHSFF", "mnuHp", "货品资料"},
    {"Pub_ItemType", "mnuHplb mnuHp mnuDataIn", "货品类别"},
    {"Pub_Project", "mnuProject mnuHp", "选项"},
    {"zc_Project", "mnuDataIn", "Excel数据导入"},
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
    {"Rs_Work", "mnuYgll", "员工履历管理"},
    {"Rs_Contract", "mnuYght", "员工合同管理"},
    {"Rs_PX", "mnuYgpx", "员工培训管理"},
    {"Rs_KH", "mnuYgkp", "员工考评管理"},
    {"Rs_DD", "mnuYgdd", "员工调动管理"},
    {"Rs_JC", "mnuYgjc", "员工奖惩管理"},
    {"Rs_TX", "mnuYgtx", "员工调薪管理"},
    {"Rs_ZJ", "mnuYgzj", "员工证件管理"},
    {"Oa_Leave", "mnuQjgl", "请假管理"},
    {"Oa_Overtime", "mnuJbgl", "加班管理"},
    {"Oa_House", "mnuSsgl", "宿舍管理"},
    {"Oa_Keys", "mnuYsgl", "钥匙管理"},
    {"Oa_Pass", "mnuWcdj", "人员外出登记"},
    {"Oa_Visit", "mnuLfdj", "来访人员登记"},
    {"Oa_Linkman", "mnuTxl", "通讯录"},
    {"Gz_JJGZ", "mnuJjgz", "计件工资"},
    {"Gz_GZong", "mnuJjgz", "计件工资"},
    {"Gz_GXu", "mnuJjgz", "计件工资"},
    {"Gz_JSGZ", "mnuJsgz", "计时工资"},
    {"Gz_GongZ", "mnuJsgz", "计时工资"},
    {"Sys_UserQuick", kEveryUser, "快捷菜单", "UserNo"},
    {"rpt_Static_Month", kEveryUser, "统计报表"},
    {"rpt_Static_StockQty", kEveryUser, "统计报表"},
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

std::span<const WriteGrant> writeGrants() { return kWriteGrants; }

const WriteGrant* writeGrantOf(std::string_view table) {
    for (const WriteGrant& g : kWriteGrants)
        if (db::identEquals(table, g.table)) return &g;
    return nullptr;
}

void checkClientAccess(const db::TableAccess& access, bool administrator, const HoldsWindowRight& holdsRight,
                       bool byServerMethod) {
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
    // A granted table without its right; then definitions and the documents' own tables, with the
    // words that tell why; then whatever no grant names.
    for (const auto& table : access.writes) {
        if (byServerMethod && isEngineOwnedTable(table)) continue;
        const WriteGrant* g = writeGrantOf(table);
        if (g && g->windows != kEveryUser && !holdsAny(g->windows, holdsRight))
            throw db::DbError("没有“" + std::string(g->caption) + "”的权限，不能修改 " + std::string(g->table));
    }
    if (!byServerMethod) checkBusinessTables(access);
    for (const auto& table : access.writes)
        if (!writeGrantOf(table) && !(byServerMethod && isEngineOwnedTable(table)))
            throw db::DbError("只有系统管理员(SYS)可以修改 " + table);
}

}  // namespace qz::server
