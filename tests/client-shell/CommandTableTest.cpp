// The command table against the main window's item table: names, captions, where each item is
// linked, what it runs; the table's own consistency; names of clicked controls; and the function
// tree shipped with every account set, whose every ObjectName must run a command.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "client/shell/Commands.h"
#include "server/ServerFixture.h"

namespace qz::client {
namespace {

// Converts UTF-8 literals, needed for the Chinese captions.
QString u(const char* s) { return QString::fromUtf8(s); }

// What a row runs, in the words of the item table.
QString describe(const Command& c) {
    // Appends the row's code when it has one, e.g. "modal TFrmInitData 0" or "action excel-import
    // hp".
    auto withCode = [&](QString text) { return c.HasCode() ? text + u' ' + c.Code() : text; };
    switch (c.kind) {
    case CommandKind::Submenu: return QStringLiteral("submenu");
    case CommandKind::Window: return withCode(QStringLiteral("window ") + c.WindowKey());
    case CommandKind::Modal: return withCode(QStringLiteral("modal ") + c.WindowKey());
    // An alias is described by its target's name only. Its own kind, key and code are not shown.
    case CommandKind::Alias: return QStringLiteral("runs ") + u(c.runs);
    case CommandKind::Inert: return QStringLiteral("none");
    case CommandKind::Action: break;
    }
    // at() throws for an action missing from this map, so a new action fails the test until it
    // gets a word here.
    static const std::map<CommandAction, QString> kNames = {
        {CommandAction::ExcelImport, "excel-import"}, {CommandAction::ImportSqlText, "sql-import"},
        {CommandAction::Compact, "compact"},          {CommandAction::AuditReminder, "audit-reminder"},
        {CommandAction::Exit, "exit"},                {CommandAction::UploadClient, "upload"},
        {CommandAction::OpenHomePage, "home-page"},   {CommandAction::About, "about"},
        {CommandAction::PersonnelChart, "chart"},
    };
    QString text = withCode(QStringLiteral("action ") + kNames.at(c.action));
    // Among actions, only the personnel chart has a window key, giving "action chart
    // TFrmRptModal_Tu_Rs". In "action audit-reminder audit_office" the last word is a code, since
    // IsConsistent requires the key of other actions to be empty.
    if (*c.windowKey) text += u' ' + c.WindowKey();
    return text;
}

struct Row {
    const char* name;
    const char* caption;
    const char* parent;  // "" the main menu bar, null: no bar
    const char* runs;
};

// The item table of the main window, in menu order.
const Row kItems[] = {
    {"File_mnu", "文件(&F)", "", "submenu"},
    {"mnuQcData", "期初录入", "File_mnu", "submenu"},
    {"dxBarButton1", "商品库存初始化录入", "mnuQcData", "runs mnuKcpd"},
    {"mnuDataIn", "Excel数据导入", "File_mnu", "submenu"},
    {"mnuDataIn_HP", "导入货品资料", "mnuDataIn", "action excel-import hp"},
    {"mnuDataIn_YG", "导入员工资料", "mnuDataIn", "action excel-import yg"},
    {"mnuInitData", "系统初始化", "File_mnu", "modal TFrmInitData 0"},
    {"mnuBackup", "备份数据", "File_mnu", "modal TFrmExportSQL"},
    {"mnuRestore", "恢复数据", "File_mnu", "action sql-import"},
    {"mnuCompact", "压缩数据库", "File_mnu", "action compact"},
    {"mnuYearJZ", "年末结转", "File_mnu", "modal TFrmYearJZ 0"},
    {"mnuUser", "用户管理", "File_mnu", "window TfrmSysUser"},
    {"Password_mnu", "更换密码", "File_mnu", "modal TfrmSysPassword"},
    {"mnuPopedom", "权限设置", "File_mnu", "window TfrmPopedom"},
    {"mnuSystemSet", "系统设置", "File_mnu", "modal TSystemSetFrm"},
    {"mnuAlert", "系统提示", "File_mnu", "action audit-reminder audit_office"},
    {"mnuAcount", "帐套管理", "File_mnu", "modal TfrmZTManager"},
    {"Exit_mnu", "退出系统", "File_mnu", "action exit"},
    {"Base_mnu", "基本资料(&A)", "", "submenu"},
    {"mnuBm", "部门资料", "Base_mnu", "window TDepartFrm"},
    {"mnuDq", "地区资料", "Base_mnu", "window TfrmDq"},
    {"mnuGys", "供应商资料", "Base_mnu", "window TfrmVendCust"},
    {"mnuKh", "客户资料", "Base_mnu", "window TfrmCust"},
    {"mnuYg", "人员资料", "Base_mnu", "window TfrmEemployee"},
    {"mnuCk", "仓库资料", "Base_mnu", "window TfrmStockCode"},
    {"mnuHp", "货品资料", "Base_mnu", "window TfrmHp"},
    {"mnuHplb", "货品类别", "Base_mnu", "window TItemTypeFrm"},
    {"mnuQtkcbdlx", "其它库存变动类型", "Base_mnu", "window TfrmQtkcbdlx"},
    {"mnuZh", "账户管理", "Base_mnu", "window TfrmArapZh"},
    {"mnuSrzclb", "收入支出类别", "Base_mnu", "window TfrmArapZcLb"},
    {"mnuSfkfs", "收付款方式", "Base_mnu", "window TfrmArapType"},
    {"mnuProject", "选项...", "Base_mnu", "modal TPub_ProjectFrm office"},
    {"Hr_mnu", "人事管理(&B)", "", "submenu"},
    {"mnuYgdy", "员工档案管理", "Hr_mnu", "window TfrmEemployee"},
    {"mnuYght", "员工合同管理", "Hr_mnu", "window TRs_SingleFrm 员工合同管理"},
    {"mnuYgpx", "员工培训管理", "Hr_mnu", "window TRs_SingleFrm 员工培训管理"},
    {"mnuYgkp", "员工考评管理", "Hr_mnu", "window TRs_SingleFrm 员工考评管理"},
    {"mnuYgdd", "员工调动管理", "Hr_mnu", "window TRs_SingleFrm 员工调动管理"},
    {"mnuYgjc", "员工奖惩管理", "Hr_mnu", "window TRs_SingleFrm 员工奖惩管理"},
    {"mnuYgtx", "员工调薪管理", "Hr_mnu", "window TRs_SingleFrm 员工调薪管理"},
    {"mnuYgll", "员工履历管理", "Hr_mnu", "window TRs_SingleFrm 员工履历管理"},
    {"mnuYgzj", "员工证件管理", "Hr_mnu", "window TRs_SingleFrm 员工证件管理"},
    {"mnuQjgl", "请假管理", "Hr_mnu", "window TRs_SingleFrm 请假管理"},
    {"mnuJbgl", "加班管理", "Hr_mnu", "window TRs_SingleFrm 加班管理"},
    {"mnuSsgl", "宿舍管理", "Hr_mnu", "window TRs_SingleFrm 宿舍管理"},
    {"mnuYsgl", "钥匙管理", "Hr_mnu", "window TRs_SingleFrm 钥匙管理"},
    {"mnuWcdj", "人员外出登记", "Hr_mnu", "window TRs_SingleFrm 人员外出登记"},
    {"mnuLfdj", "来访人员登记", "Hr_mnu", "window TRs_SingleFrm 来访人员登记"},
    {"mnuTxl", "通讯录", "Hr_mnu", "window TRs_SingleFrm 通讯录"},
    {"mnuJjgz", "计件工资", "Hr_mnu", "window TRs_SingleFrm 计件工资"},
    {"mnuJsgz", "计时工资", "Hr_mnu", "window TRs_SingleFrm 计时工资"},
    {"mnuYgsrtx", "人事信息提醒", "Hr_mnu", "window TFrmRptRsTx"},
    {"mnuYgxxfx", "员工信息分析图表", "Hr_mnu", "action chart TFrmRptModal_Tu_Rs"},
    {"Pur_mnu", "采购管理(&C)", "", "submenu"},
    {"mnuCgsq", "采购申请单", "Pur_mnu", "window TfrmCgsqzb"},
    {"mnuCgsh", "采购入库单", "Pur_mnu", "window TfrmPurInWork"},
    {"mnuCgth", "采购退货单", "Pur_mnu", "window TfrmPurOutWork"},
    {"mnuBbGysGhHz", "供应商供货汇总表", "Pur_mnu", "window TFrmRptCGVentderHZ"},
    {"mnuBbGysGhMx", "供应商供货明细表", "Pur_mnu", "window TFrmRptCGMX 供应商供货明细表"},
    {"mnuBbYGCgHz", "采购员采购汇总表", "Pur_mnu", "window TFrmRptCGYGHZ"},
    {"mnuBbHpCgHz", "货品采购汇总表", "Pur_mnu", "window TFrmRptCGHZ"},
    {"mnuBbHpCgMx", "货品采购明细表", "Pur_mnu", "window TFrmRptCGMX 货品采购明细表"},
    {"mnu_CG_Static_Month", "年采购量分析", "Pur_mnu", "window TFrm_Static_Month 年采购量分析"},
    {"mnu_CG_Static_Chart", "采购图形分析", "Pur_mnu", "window TFrmRptModal_Tu 采购图形分析"},
    {"mnu_CG_Static_Price", "采购价格分析", "Pur_mnu", "window TFrmRptStatic_Price 采购价格分析"},
    {"mnu_CG_Static_Struct", "采购结构分析", "Pur_mnu", "window TFrmStatic_Structure 采购结构分析"},
    {"Sale_mnu", "销售管理(&S)", "", "submenu"},
    {"mnuXsdd", "销售订单", "Sale_mnu", "window TfrmXsddzb"},
    {"mnuXskd", "销售出库单", "Sale_mnu", "window TfrmSalOuntWork"},
    {"mnuXsth", "销售退货单", "Sale_mnu", "window TfrmSalInWork"},
    {"mnuXssk", "销售收款单", "Sale_mnu", "window TfrmXssk"},
    {"mnu_XS_Static_Month", "年销售量分析", "Sale_mnu", "window TFrm_Static_Month 年销售量分析"},
    {"mnu_XS_Static_Chart", "销售图形分析", "Sale_mnu", "window TFrmRptModal_Tu 销售图形分析"},
    {"mnu_XS_Static_Price", "销售价格分析", "Sale_mnu", "window TFrmRptStatic_Price 销售价格分析"},
    {"mnu_XS_Static_Struct", "销售结构分析", "Sale_mnu", "window TFrmStatic_Structure 销售结构分析"},
    {"Out_mnu", "领用管理(&D)", "", "submenu"},
    {"mnuLl", "物品领用单", "Out_mnu", "window TfrmStockLlWork"},
    {"mnuTl", "物品归还单", "Out_mnu", "window TfrmStockTlWork"},
    {"mnuBbHpXsMx", "物品领用明细表", "Out_mnu", "window TFrmRptLLwply"},
    {"mnuBBMLBHZ", "物品类别领用汇总表", "Out_mnu", "window TFrmRptLLLBhz"},
    {"mnuBbYwyXsMx", "人员领用明细表", "Out_mnu", "window TFrmRptLLryly"},
    {"mnuBbYwyXsHz", "人员领用汇总表", "Out_mnu", "window TFrmRptLLrylyHz"},
    {"mnuBBMHZ", "部门领用汇总表", "Out_mnu", "window TFrmRptLLbmhz"},
    {"mnuBBRate", "部门领用金额占库存比", "Out_mnu", "window TFrmRptLLbmRate"},
    {"mnuBbHpTlMx", "物品归还明细帐表", "Out_mnu", "window TFrmRptLLwpgh"},
    {"mnu_LL_Static_Month_wp", "物品月领用分析", "Out_mnu", "window TFrm_Static_Month 物品月领用分析"},
    {"mnu_LL_Static_Month_ry", "人员月领用分析", "Out_mnu", "window TFrm_Static_Month 人员月领用分析"},
    {"mnu_LL_Static_Month_bm", "部门月领用分析", "Out_mnu", "window TFrm_Static_Month 部门月领用分析"},
    {"mnu_LL_Static_Tu", "物品领用图表分析", "Out_mnu", "window TFrmRptModal_Tu 物品领用图形分析"},
    {"Stock_mnu", "库存管理(&E)", "", "submenu"},
    {"mnuKcpd", "库存盘点", "Stock_mnu", "window TFrmPdWork KCPD"},
    {"mnuCkdb", "仓库调拨", "Stock_mnu", "window TfrmStockdbWork CKDB"},
    {"mnuKctz", "库存调整", "Stock_mnu", "window TFrmPdWork KCTZ"},
    {"mnuQTkcbd", "其他库存变动", "Stock_mnu", "window TfrmQtkcbdzb"},
    {"mnuCpjc", "产品入库单", "Stock_mnu", "window TfrmProductInWork"},
    {"mnuBbCkkcHz", "库存总帐", "Stock_mnu", "window TFrmRPTCkkcHz"},
    {"mnuBbCkkcMx", "库存明细帐", "Stock_mnu", "window TFrmRPTCkMx"},
    {"mnuBbCkkcHz_FC", "分仓库存汇总表", "Stock_mnu", "window TFrmRptKCZZ_FCHZ"},
    {"mnuBbCkbj", "库存报警明细表", "Stock_mnu", "window TFrmRPTCkkcBj"},
    {"mnuBbPdDif", "盘点差异表", "Stock_mnu", "window TFrmRptPdDif"},
    {"Mony_mnu", "财务管理(&F)", "", "submenu"},
    {"mnuFykz", "费用开支单", "Mony_mnu", "window TfrmArapFykzWork"},
    {"mnuYhckqk", "银行存取款", "Mony_mnu", "window TfrmArapYhck"},
    {"mnuQtsr", "其它收入单", "Mony_mnu", "window TfrmArapQtsrWork"},
    {"mnuCgfk", "采购付款单", "Mony_mnu", "window TfrmCgfk"},
    {"mnuXjyhBb", "现金银行总帐表", "Mony_mnu", "window TFrmRptXjyhHZ"},
    {"mnuBbSzLsz", "现金银行明细帐表", "Mony_mnu", "window TFrmRptSzLsz"},
    {"mnuBbSzHz", "费用开支及其它收入汇总表", "Mony_mnu", "window TFrmRptSzHZ"},
    {"mnuBbSzMx", "费用开支及其它收入明细表", "Mony_mnu", "window TFrmRptSzMx"},
    {"GongJu_mnu", "工具(&T)", "", "submenu"},
    {"Quick_mnu", "设置快捷菜单", "GongJu_mnu", "modal TfrmSetQuick"},
    {"Tool_mnu", "万年历", "GongJu_mnu", "modal TCalendarExFrm"},
    {"Tool_UpLoad", "上传版本", "GongJu_mnu", "action upload"},
    {"Help_mnu", "帮助(&H)", "", "submenu"},
    {"URL_mnu", "访问主页", "Help_mnu", "action home-page"},
    {"About_mnu", "关于", "Help_mnu", "action about"},
    {"mnuSq", "物品申请单", nullptr, "window TfrmCgddzb"},
    {"btnCkdb1", "仓库调拨", nullptr, "runs mnuCkdb"},
    {"mnuCgsh1", "采购入库", nullptr, "runs mnuCgsh"},
    {"dxBarLargeButton6", "库存查询", nullptr, "runs mnuBbCkkcHz"},
    {"mnuLl1", "物品领用", nullptr, "runs mnuLl"},
    {"Exit_mnu1", "退出系统", nullptr, "runs Exit_mnu"},
    {"mnuHp1", "货品资料", nullptr, "runs mnuHp"},
    {"mnuYg1", "员工资料", nullptr, "runs mnuYg"},
    {"mnuBbCkkcHz1", "库存查询", nullptr, "runs mnuBbCkkcHz"},
    {"mnuDataIn_KH", "导入客户资料", nullptr, "none"},
    {"mnuDataIn_GYS", "导入供应商资料", nullptr, "none"},
};

// The table must match kItems row for row, so inserting or moving an item means updating kItems at
// the same position.
TEST(CommandTable, HoldsEveryItemOfTheMainWindowInMenuOrder) {
    const auto table = CommandTable();
    ASSERT_EQ(table.size(), std::size(kItems));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Command& c = table[i];
        const Row& want = kItems[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(c.Name(), u(want.name));
        EXPECT_EQ(c.Caption(), u(want.caption));
        EXPECT_EQ(describe(c), u(want.runs));
        // An ASSERT, so that STREQ below never receives a null parent. A null parent (no bar) and
        // "" (the main menu bar) are different cases.
        ASSERT_EQ(c.parent == nullptr, want.parent == nullptr);
        if (want.parent) EXPECT_STREQ(c.parent, want.parent);
    }
}

// Only rows with non-zero flags are collected. Comparing whole maps also fails on a flag added to
// any unexpected row.
TEST(CommandTable, FlagsOfTheSpecialItems) {
    std::map<QString, unsigned> flagged;
    for (const Command& c : CommandTable())
        if (c.flags) flagged[c.Name()] = c.flags;
    const std::map<QString, unsigned> want = {
        {"mnuInitData", kSysOnly},      {"Tool_UpLoad", kSysOnly},       {"mnuSq", kNeverVisible},
        {"mnuRestore", kSysOnly},
        {"mnuYearJZ", kSysOnly},        {"mnuQjgl", kGroupBefore},        {"mnuJjgz", kGroupBefore},
        {"Hr_mnu", kGroupBefore},       {"mnuDataIn_HP", kFollowsParent}, {"mnuDataIn_YG", kFollowsParent},
        {"btnCkdb1", kLargeButton},     {"mnuCgsh1", kLargeButton},       {"dxBarLargeButton6", kLargeButton},
        {"mnuLl1", kLargeButton},       {"Exit_mnu1", kLargeButton},      {"mnuHp1", kLargeButton},
        {"mnuYg1", kLargeButton},       {"mnuBbCkkcHz1", kLargeButton},
    };
    EXPECT_EQ(flagged, want);
}

TEST(CommandTable, IsConsistent) {
    std::set<QString> seen;
    std::set<QString> submenusSoFar;
    for (const Command& c : CommandTable()) {
        SCOPED_TRACE(c.name);
        // FindCommand ignores case, so two names differing only in case would be ambiguous.
        // Uniqueness is therefore checked on the lower-cased name.
        EXPECT_TRUE(seen.insert(c.Name().toLower()).second) << "names are found ignoring case";
        // A non-empty parent must be a submenu that appeared earlier in the table, so building
        // menus in table order always finds the parent already made.
        if (c.parent && *c.parent) EXPECT_TRUE(submenusSoFar.count(u(c.parent))) << "a submenu comes before its items";
        if (c.kind == CommandKind::Submenu) submenusSoFar.insert(c.Name());
        // Window and modal rows and the personnel chart carry a class name as their key, starting
        // with T. Every other row must have an empty key.
        if (c.kind == CommandKind::Window || c.kind == CommandKind::Modal || c.action == CommandAction::PersonnelChart) {
            EXPECT_TRUE(c.WindowKey().startsWith(u'T')) << "a window key is a class name";
        } else {
            EXPECT_TRUE(c.WindowKey().isEmpty());
        }
        if (c.kind == CommandKind::Action) EXPECT_NE(c.action, CommandAction::None);
        // An alias points at an existing command that is neither an alias nor a submenu, so
        // resolving it takes one hop. HandlerOf returns that target; every other row is its own
        // handler.
        if (c.kind == CommandKind::Alias) {
            const Command* target = FindCommand(u(c.runs));
            ASSERT_NE(target, nullptr);
            EXPECT_NE(target->kind, CommandKind::Alias);
            EXPECT_NE(target->kind, CommandKind::Submenu);
            EXPECT_EQ(&HandlerOf(c), target);
        } else {
            EXPECT_EQ(&HandlerOf(c), &c);
        }
    }
}

// Matching is on the whole name, ignoring case only. A control ending such as "_1" is not stripped
// here, so mnuCgsh_1 is not found.
TEST(CommandTable, FindsNamesIgnoringCase) {
    struct Case {
        const char* name;
        const char* found;  // null: none
    } cases[] = {
        {"mnuCgsh", "mnuCgsh"},       {"MNUCGSH", "mnuCgsh"},        {"mnucgsh1", "mnuCgsh1"},
        {"exit_MNU", "Exit_mnu"},     {"mnuCgsh_1", nullptr},        {"", nullptr},
        {"ImageMain", nullptr},       {"mnuBbCkkcHz_FC", "mnuBbCkkcHz_FC"},
    };
    for (const Case& c : cases) {
        const Command* found = FindCommand(u(c.name));
        if (!c.found) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_STREQ(found->name, c.found);
        }
    }
}

// The last two characters are dropped when the second-to-last is '_'. For example
// "mnu_LL_Static_Tu_1" gives "mnu_LL_Static_Tu" and "_1" gives "". "mnuBbCkkcHz_FC" and "x_" stay
// as they are, because their '_' is not second from the end.
TEST(CommandTable, ClickedControlsRunTheNameWithoutTheirEnding) {
    const std::pair<const char*, const char*> cases[] = {
        {"mnuCgsh_1", "mnuCgsh"},                   // a quick-launch button
        {"mnu_LL_Static_Tu_1", "mnu_LL_Static_Tu"},  // a navigation frame
        {"mnuBbCkkcHz_FC", "mnuBbCkkcHz_FC"},        // "_" three from the end
        {"mnuDataIn_HP", "mnuDataIn_HP"},
        {"mnuCgsh", "mnuCgsh"},
        {"mnuCgsh1", "mnuCgsh1"},
        {"x_", "x_"},
        {"_1", ""},
        {"", ""},
    };
    for (auto [control, runs] : cases) EXPECT_EQ(CommandNameOfControl(u(control)), u(runs)) << control;
}

// --- The function tree shipped with every account set ---

class SeededFunctionTree : public server::testing::ServerFixture {};

TEST_F(SeededFunctionTree, EveryObjectNameRunsACommandOfItsKind) {
    auto c = login();
    const wire::DataPacket p =
        open(*c, "pTmp", "select FuncNodeNo, PrevNodeNo, FuncNodeName, ObjectType, ObjectName from Sys_FuncTree_office");
    const int prev = server::testing::columnIndex(p, "PrevNodeNo");
    const int type = server::testing::columnIndex(p, "ObjectType");
    const int object = server::testing::columnIndex(p, "ObjectName");
    ASSERT_GE(prev, 0);
    ASSERT_GE(object, 0);
    ASSERT_FALSE(p.rows.empty());

    std::set<QString> inTree;
    for (const auto& row : p.rows) {
        const QString name = QString::fromStdString(row[object].asText());
        const QString kind = QString::fromStdString(row[type].asText());
        // A node whose PrevNodeNo is "0000" or empty is a group and must carry no ObjectName.
        const bool group = row[prev].asText() == "0000" || row[prev].asText().empty();
        SCOPED_TRACE(name.toStdString());
        if (group) {
            EXPECT_TRUE(name.isEmpty()) << "a group node runs nothing";
            continue;
        }
        // The lookup ignores case, so the next check adds that the tree spells the name exactly as
        // the table does.
        const Command* command = FindCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->Name(), name) << "the tree spells the name as the menu does";
        // The tree's own name is recorded, not its handler's. A large button in the tree therefore
        // does not count for the menu item it runs.
        inTree.insert(command->Name());
        const Command& handler = HandlerOf(*command);
        // Document nodes must open a window. Report nodes may also run an action, such as the
        // personnel chart. Any other type must be Data and run something other than an inert row.
        if (kind == u"Bill") {
            EXPECT_EQ(handler.kind, CommandKind::Window) << "a document function opens its list";
        } else if (kind == u"Report") {
            EXPECT_TRUE(handler.kind == CommandKind::Window || handler.kind == CommandKind::Action);
        } else {
            EXPECT_EQ(kind, u"Data");
            EXPECT_NE(handler.kind, CommandKind::Inert);
        }
    }
    // Rights are granted through the tree: a menu function missing from it could be used by SYS only.
    for (const Command& command : CommandTable()) {
        // Only linked rows named "mnu…" are required. Large buttons, hidden rows and items such as
        // Exit_mnu need no node of their own.
        if (command.Linked() && command.Name().startsWith(u"mnu"))
            EXPECT_TRUE(inTree.count(command.Name())) << command.name << " has no node in the function tree";
    }
}

}  // namespace
}  // namespace qz::client
