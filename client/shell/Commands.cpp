/*
 * Holds the static table of menu and bar commands and the rules that enable, show and run them.
 * Each row is made by a constexpr helper that fixes its kind and which fields it fills: a window
 * or modal key, a code or parameter, an action, or the alias target in runs. FindCommand looks
 * rows up by name ignoring case, and HandlerOf follows an alias one step to its target.
 * CommandEnabled combines a row's own rule, every ancestor submenu and an alias's target.
 * RunCommand looks the name up, checks it is enabled, and dispatches by the handler's kind to a
 * CommandTarget.
 */
#include "client/shell/Commands.h"

#include <QLoggingCategory>

#include <exception>

#include "client/core/SystemFunctionRightUnit.h"

namespace qz::client {

namespace {

// RunCommand sends its debug, info and warning messages to this category.
Q_LOGGING_CATEGORY(lcCommands, "qz.client.commands")

using K = CommandKind;
using A = CommandAction;

// parentOf treats both parent values as no parent. kMainBar marks the top-level submenus, kNoBar
// the rows that no bar links.
constexpr const char* kMainBar = "";
constexpr const char* kNoBar = nullptr;

// A submenu carries no key, code or action; running it only reports Submenu.
constexpr Command sub(const char* name, const char* caption, const char* parent, unsigned flags = 0) {
    return {name, caption, K::Submenu, parent, "", "", A::None, "", flags};
}
// key is the window registry key. code tells apart rows sharing a key, as KCPD and KCTZ for
// TFrmPdWork, or carries the caption for each TRs_SingleFrm row.
constexpr Command win(const char* name, const char* caption, const char* parent, const char* key,
                      const char* code = "", unsigned flags = 0) {
    return {name, caption, K::Window, parent, key, code, A::None, "", flags};
}
// The parameter travels in the code slot, as office does for TPub_ProjectFrm.
constexpr Command modal(const char* name, const char* caption, const char* parent, const char* key,
                        const char* parameter = "", unsigned flags = 0) {
    return {name, caption, K::Modal, parent, key, parameter, A::None, "", flags};
}
// code qualifies the action, as hp and yg do for ExcelImport. key is optional, and in this table
// only mnuYgxxfx sets it.
constexpr Command act(const char* name, const char* caption, const char* parent, CommandAction action,
                      const char* code = "", unsigned flags = 0, const char* key = "") {
    return {name, caption, K::Action, parent, key, code, action, "", flags};
}
// runs names the target row. HandlerOf resolves it, and CommandEnabled requires the target to be
// enabled too.
constexpr Command alias(const char* name, const char* caption, const char* parent, const char* runs,
                        unsigned flags = 0) {
    return {name, caption, K::Alias, parent, "", "", A::None, runs, flags};
}
// A row with no handler; running it reports NoHandler.
constexpr Command inert(const char* name, const char* caption, const char* parent) {
    return {name, caption, K::Inert, parent, "", "", A::None, "", 0};
}

// Names are matched ignoring case and the first match wins, so names must differ in more than
// case. Parents are found by name anywhere in the table, so row order does not matter for lookups.
constexpr Command kCommands[] = {
    sub("File_mnu", "文件(&F)", kMainBar),
    sub("mnuQcData", "期初录入", "File_mnu"),
    alias("dxBarButton1", "商品库存初始化录入", "mnuQcData", "mnuKcpd"),
    sub("mnuDataIn", "Excel数据导入", "File_mnu"),
    act("mnuDataIn_HP", "导入货品资料", "mnuDataIn", A::ExcelImport, "hp", kFollowsParent),
    act("mnuDataIn_YG", "导入员工资料", "mnuDataIn", A::ExcelImport, "yg", kFollowsParent),
    modal("mnuInitData", "系统初始化", "File_mnu", "TFrmInitData", "0", kSysOnly),
    modal("mnuBackup", "备份数据", "File_mnu", "TFrmExportSQL"),
    // A restore rewrites documents, ledger and counters, which only SYS may write with SQL.
    act("mnuRestore", "恢复数据", "File_mnu", A::ImportSqlText, "", kSysOnly),
    act("mnuCompact", "压缩数据库", "File_mnu", A::Compact),
    modal("mnuYearJZ", "年末结转", "File_mnu", "TFrmYearJZ", "0", kSysOnly),  // the server closes a year for SYS only
    win("mnuUser", "用户管理", "File_mnu", "TfrmSysUser"),
    modal("Password_mnu", "更换密码", "File_mnu", "TfrmSysPassword"),
    win("mnuPopedom", "权限设置", "File_mnu", "TfrmPopedom"),
    modal("mnuSystemSet", "系统设置", "File_mnu", "TSystemSetFrm"),
    act("mnuAlert", "系统提示", "File_mnu", A::AuditReminder, "audit_office"),
    modal("mnuAcount", "帐套管理", "File_mnu", "TfrmZTManager"),
    act("Exit_mnu", "退出系统", "File_mnu", A::Exit),

    sub("Base_mnu", "基本资料(&A)", kMainBar),
    win("mnuBm", "部门资料", "Base_mnu", "TDepartFrm"),
    win("mnuDq", "地区资料", "Base_mnu", "TfrmDq"),
    win("mnuGys", "供应商资料", "Base_mnu", "TfrmVendCust"),
    win("mnuKh", "客户资料", "Base_mnu", "TfrmCust"),
    win("mnuYg", "人员资料", "Base_mnu", "TfrmEemployee"),
    win("mnuCk", "仓库资料", "Base_mnu", "TfrmStockCode"),
    win("mnuHp", "货品资料", "Base_mnu", "TfrmHp"),
    win("mnuHplb", "货品类别", "Base_mnu", "TItemTypeFrm"),
    win("mnuQtkcbdlx", "其它库存变动类型", "Base_mnu", "TfrmQtkcbdlx"),
    win("mnuZh", "账户管理", "Base_mnu", "TfrmArapZh"),
    win("mnuSrzclb", "收入支出类别", "Base_mnu", "TfrmArapZcLb"),
    win("mnuSfkfs", "收付款方式", "Base_mnu", "TfrmArapType"),
    modal("mnuProject", "选项...", "Base_mnu", "TPub_ProjectFrm", "office"),

    sub("Hr_mnu", "人事管理(&B)", kMainBar, kGroupBefore),
    win("mnuYgdy", "员工档案管理", "Hr_mnu", "TfrmEemployee"),
    win("mnuYght", "员工合同管理", "Hr_mnu", "TRs_SingleFrm", "员工合同管理"),
    win("mnuYgpx", "员工培训管理", "Hr_mnu", "TRs_SingleFrm", "员工培训管理"),
    win("mnuYgkp", "员工考评管理", "Hr_mnu", "TRs_SingleFrm", "员工考评管理"),
    win("mnuYgdd", "员工调动管理", "Hr_mnu", "TRs_SingleFrm", "员工调动管理"),
    win("mnuYgjc", "员工奖惩管理", "Hr_mnu", "TRs_SingleFrm", "员工奖惩管理"),
    win("mnuYgtx", "员工调薪管理", "Hr_mnu", "TRs_SingleFrm", "员工调薪管理"),
    win("mnuYgll", "员工履历管理", "Hr_mnu", "TRs_SingleFrm", "员工履历管理"),
    win("mnuYgzj", "员工证件管理", "Hr_mnu", "TRs_SingleFrm", "员工证件管理"),
    win("mnuQjgl", "请假管理", "Hr_mnu", "TRs_SingleFrm", "请假管理", kGroupBefore),
    win("mnuJbgl", "加班管理", "Hr_mnu", "TRs_SingleFrm", "加班管理"),
    win("mnuSsgl", "宿舍管理", "Hr_mnu", "TRs_SingleFrm", "宿舍管理"),
    win("mnuYsgl", "钥匙管理", "Hr_mnu", "TRs_SingleFrm", "钥匙管理"),
    win("mnuWcdj", "人员外出登记", "Hr_mnu", "TRs_SingleFrm", "人员外出登记"),
    win("mnuLfdj", "来访人员登记", "Hr_mnu", "TRs_SingleFrm", "来访人员登记"),
    win("mnuTxl", "通讯录", "Hr_mnu", "TRs_SingleFrm", "通讯录"),
    win("mnuJjgz", "计件工资", "Hr_mnu", "TRs_SingleFrm", "计件工资", kGroupBefore),
    win("mnuJsgz", "计时工资", "Hr_mnu", "TRs_SingleFrm", "计时工资"),
    win("mnuYgsrtx", "人事信息提醒", "Hr_mnu", "TFrmRptRsTx"),
    act("mnuYgxxfx", "员工信息分析图表", "Hr_mnu", A::PersonnelChart, "", 0, "TFrmRptModal_Tu_Rs"),

    sub("Pur_mnu", "采购管理(&C)", kMainBar),
    win("mnuCgsq", "采购申请单", "Pur_mnu", "TfrmCgsqzb"),
    win("mnuCgsh", "采购入库单", "Pur_mnu", "TfrmPurInWork"),
    win("mnuCgth", "采购退货单", "Pur_mnu", "TfrmPurOutWork"),
    win("mnuBbGysGhHz", "供应商供货汇总表", "Pur_mnu", "TFrmRptCGVentderHZ"),
    win("mnuBbGysGhMx", "供应商供货明细表", "Pur_mnu", "TFrmRptCGMX", "供应商供货明细表"),
    win("mnuBbYGCgHz", "采购员采购汇总表", "Pur_mnu", "TFrmRptCGYGHZ"),
    win("mnuBbHpCgHz", "货品采购汇总表", "Pur_mnu", "TFrmRptCGHZ"),
    win("mnuBbHpCgMx", "货品采购明细表", "Pur_mnu", "TFrmRptCGMX", "货品采购明细表"),
    win("mnu_CG_Static_Month", "年采购量分析", "Pur_mnu", "TFrm_Static_Month", "年采购量分析"),
    win("mnu_CG_Static_Chart", "采购图形分析", "Pur_mnu", "TFrmRptModal_Tu", "采购图形分析"),
    win("mnu_CG_Static_Price", "采购价格分析", "Pur_mnu", "TFrmRptStatic_Price", "采购价格分析"),
    win("mnu_CG_Static_Struct", "采购结构分析", "Pur_mnu", "TFrmStatic_Structure", "采购结构分析"),

    sub("Sale_mnu", "销售管理(&S)", kMainBar),
    win("mnuXsdd", "销售订单", "Sale_mnu", "TfrmXsddzb"),
    win("mnuXskd", "销售出库单", "Sale_mnu", "TfrmSalOuntWork"),
    win("mnuXsth", "销售退货单", "Sale_mnu", "TfrmSalInWork"),
    win("mnuXssk", "销售收款单", "Sale_mnu", "TfrmXssk"),
    win("mnu_XS_Static_Month", "年销售量分析", "Sale_mnu", "TFrm_Static_Month", "年销售量分析"),
    win("mnu_XS_Static_Chart", "销售图形分析", "Sale_mnu", "TFrmRptModal_Tu", "销售图形分析"),
    win("mnu_XS_Static_Price", "销售价格分析", "Sale_mnu", "TFrmRptStatic_Price", "销售价格分析"),
    win("mnu_XS_Static_Struct", "销售结构分析", "Sale_mnu", "TFrmStatic_Structure", "销售结构分析"),

    sub("Out_mnu", "领用管理(&D)", kMainBar),
    win("mnuLl", "物品领用单", "Out_mnu", "TfrmStockLlWork"),
    win("mnuTl", "物品归还单", "Out_mnu", "TfrmStockTlWork"),
    win("mnuBbHpXsMx", "物品领用明细表", "Out_mnu", "TFrmRptLLwply"),
    win("mnuBBMLBHZ", "物品类别领用汇总表", "Out_mnu", "TFrmRptLLLBhz"),
    win("mnuBbYwyXsMx", "人员领用明细表", "Out_mnu", "TFrmRptLLryly"),
    win("mnuBbYwyXsHz", "人员领用汇总表", "Out_mnu", "TFrmRptLLrylyHz"),
    win("mnuBBMHZ", "部门领用汇总表", "Out_mnu", "TFrmRptLLbmhz"),
    win("mnuBBRate", "部门领用金额占库存比", "Out_mnu", "TFrmRptLLbmRate"),
    win("mnuBbHpTlMx", "物品归还明细帐表", "Out_mnu", "TFrmRptLLwpgh"),
    win("mnu_LL_Static_Month_wp", "物品月领用分析", "Out_mnu", "TFrm_Static_Month", "物品月领用分析"),
    win("mnu_LL_Static_Month_ry", "人员月领用分析", "Out_mnu", "TFrm_Static_Month", "人员月领用分析"),
    win("mnu_LL_Static_Month_bm", "部门月领用分析", "Out_mnu", "TFrm_Static_Month", "部门月领用分析"),
    win("mnu_LL_Static_Tu", "物品领用图表分析", "Out_mnu", "TFrmRptModal_Tu", "物品领用图形分析"),

    sub("Stock_mnu", "库存管理(&E)", kMainBar),
    win("mnuKcpd", "库存盘点", "Stock_mnu", "TFrmPdWork", "KCPD"),
    win("mnuCkdb", "仓库调拨", "Stock_mnu", "TfrmStockdbWork", "CKDB"),
    win("mnuKctz", "库存调整", "Stock_mnu", "TFrmPdWork", "KCTZ"),
    win("mnuQTkcbd", "其他库存变动", "Stock_mnu", "TfrmQtkcbdzb"),
    win("mnuCpjc", "产品入库单", "Stock_mnu", "TfrmProductInWork"),
    win("mnuBbCkkcHz", "库存总帐", "Stock_mnu", "TFrmRPTCkkcHz"),
    win("mnuBbCkkcMx", "库存明细帐", "Stock_mnu", "TFrmRPTCkMx"),
    win("mnuBbCkkcHz_FC", "分仓库存汇总表", "Stock_mnu", "TFrmRptKCZZ_FCHZ"),
    win("mnuBbCkbj", "库存报警明细表", "Stock_mnu", "TFrmRPTCkkcBj"),
    win("mnuBbPdDif", "盘点差异表", "Stock_mnu", "TFrmRptPdDif"),

    sub("Mony_mnu", "财务管理(&F)", kMainBar),
    win("mnuFykz", "费用开支单", "Mony_mnu", "TfrmArapFykzWork"),
    win("mnuYhckqk", "银行存取款", "Mony_mnu", "TfrmArapYhck"),
    win("mnuQtsr", "其它收入单", "Mony_mnu", "TfrmArapQtsrWork"),
    win("mnuCgfk", "采购付款单", "Mony_mnu", "TfrmCgfk"),
    win("mnuXjyhBb", "现金银行总帐表", "Mony_mnu", "TFrmRptXjyhHZ"),
    win("mnuBbSzLsz", "现金银行明细帐表", "Mony_mnu", "TFrmRptSzLsz"),
    win("mnuBbSzHz", "费用开支及其它收入汇总表", "Mony_mnu", "TFrmRptSzHZ"),
    win("mnuBbSzMx", "费用开支及其它收入明细表", "Mony_mnu", "TFrmRptSzMx"),

    sub("GongJu_mnu", "工具(&T)", kMainBar),
    modal("Quick_mnu", "设置快捷菜单", "GongJu_mnu", "TfrmSetQuick"),
    modal("Tool_mnu", "万年历", "GongJu_mnu", "TCalendarExFrm"),
    act("Tool_UpLoad", "上传版本", "GongJu_mnu", A::UploadClient, "", kSysOnly),

    sub("Help_mnu", "帮助(&H)", kMainBar),
    act("URL_mnu", "访问主页", "Help_mnu", A::OpenHomePage),
    act("About_mnu", "关于", "Help_mnu", A::About),

    // Items that no bar links: they exist as names only.
    win("mnuSq", "物品申请单", kNoBar, "TfrmCgddzb", "", kNeverVisible),
    alias("btnCkdb1", "仓库调拨", kNoBar, "mnuCkdb", kLargeButton),
    alias("mnuCgsh1", "采购入库", kNoBar, "mnuCgsh", kLargeButton),
    alias("dxBarLargeButton6", "库存查询", kNoBar, "mnuBbCkkcHz", kLargeButton),
    alias("mnuLl1", "物品领用", kNoBar, "mnuLl", kLargeButton),
    alias("Exit_mnu1", "退出系统", kNoBar, "Exit_mnu", kLargeButton),
    alias("mnuHp1", "货品资料", kNoBar, "mnuHp", kLargeButton),
    alias("mnuYg1", "员工资料", kNoBar, "mnuYg", kLargeButton),
    alias("mnuBbCkkcHz1", "库存查询", kNoBar, "mnuBbCkkcHz", kLargeButton),
    inert("mnuDataIn_KH", "导入客户资料", kNoBar),
    inert("mnuDataIn_GYS", "导入供应商资料", kNoBar),
};

// Matched case-sensitively at the start of the name. Rows such as File_mnu, Password_mnu,
// dxBarButton1 or btnCkdb1 therefore carry no menu right of their own.
const QString kMenuPrefix = QStringLiteral("mnu");

// The item's own rule, before its submenu and target are asked.
bool ownRuleAllows(const Command& c, const TSystemFunctionRight& rights) {
    // SYS-only rows depend only on the administrator flag, before any menu right; CommandEnabled
    // still checks the parent.
    if (c.Has(kSysOnly)) return rights.IsAdministrator();
    // Such rows, as mnuDataIn_HP, take their right from the parent, which CommandEnabled checks
    // next.
    if (c.Has(kFollowsParent)) return true;
    const QString name = c.Name();
    if (!name.startsWith(kMenuPrefix)) return true;
    // Large buttons are checked under the name without its last character: mnuCgsh1 is checked as
    // mnuCgsh.
    return rights.MenuEnabled(c.Has(kLargeButton) ? name.chopped(1) : name);
}

const Command* parentOf(const Command& c) {
    // A null or empty parent means none. An unknown parent name also yields null and so imposes
    // nothing.
    if (!c.parent || !*c.parent) return nullptr;
    return FindCommand(QString::fromUtf8(c.parent));
}

}  // namespace

std::span<const Command> CommandTable() { return kCommands; }

// A linear, case-insensitive scan; an empty name never matches.
const Command* FindCommand(QStringView name) {
    if (name.isEmpty()) return nullptr;
    for (const Command& c : kCommands) {
        if (QString::fromUtf8(c.name).compare(name, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

const Command& HandlerOf(const Command& command) {
    // The table holds no alias of an alias (a test checks it); the walk stops at one step anyway.
    if (command.kind == K::Alias) {
        // An alias whose target is missing returns itself. CommandEnabled treats that as disabled,
        // and RunCommand reports NoHandler.
        if (const Command* target = FindCommand(QString::fromUtf8(command.runs))) return *target;
    }
    return command;
}

QString CommandNameOfControl(const QString& controlName) {
    // Drops the last two characters when the second-last is an underscore: mnuLl_1 gives mnuLl,
    // while File_mnu and mnuDataIn_HP stay as they are. Names shorter than 2 characters stay
    // unchanged.
    if (controlName.size() >= 2 && controlName.at(controlName.size() - 2) == u'_') return controlName.chopped(2);
    return controlName;
}

// Trace for mnuDataIn_HP: its own rule passes (kFollowsParent), its parent mnuDataIn needs the
// menu right mnuDataIn, and File_mnu has no mnu prefix and no parent. The row is therefore enabled
// exactly when mnuDataIn is.
bool CommandEnabled(const Command& command, const TSystemFunctionRight& rights) {
    if (!ownRuleAllows(command, rights)) return false;
    // Recurses through every ancestor, so a disabled submenu disables all rows below it.
    if (const Command* parent = parentOf(command); parent && !CommandEnabled(*parent, rights)) return false;
    if (command.kind == K::Alias) {
        const Command& target = HandlerOf(command);
        // For btnCkdb1 the own rule passes and there is no parent. The result is that of mnuCkdb,
        // which needs its own right and an enabled Stock_mnu.
        if (&target == &command || !CommandEnabled(target, rights)) return false;
    }
    return true;
}

// Visibility ignores menu rights and parents. Only kNeverVisible hides a row, and kSysOnly rows
// show to administrators only.
bool CommandVisible(const Command& command, const TSystemFunctionRight& rights) {
    if (command.Has(kNeverVisible)) return false;
    if (command.Has(kSysOnly)) return rights.IsAdministrator();
    return true;
}

RunResult RunCommand(const QString& name, const TSystemFunctionRight& rights, CommandTarget& target) {
    RunResult result;
    result.command = FindCommand(name);
    // An unknown name returns with neither command nor handler set.
    if (!result.command) {
        qCDebug(lcCommands) << "no command is named" << name;
        result.status = RunStatus::UnknownName;
        return result;
    }
    const Command& handler = HandlerOf(*result.command);
    result.handler = &handler;
    // Enablement is checked on the name asked for, so an alias is refused when its own rule, its
    // parents or its target refuse. The denied result still carries command and handler.
    if (!CommandEnabled(*result.command, rights)) {
        qCInfo(lcCommands) << "user" << rights.UserCode << "may not run" << name;
        result.status = RunStatus::Denied;
        return result;
    }
    // The target's result is kept, but its command and handler are overwritten after dispatch, so
    // the result names the looked-up row and its handler.
    RunResult ran;
    // Only std::exception becomes Failed; anything else thrown propagates to the caller.
    try {
        switch (handler.kind) {
        case K::Submenu: ran.status = RunStatus::Submenu; break;
        case K::Inert: ran.status = RunStatus::NoHandler; break;
        case K::Window: ran = target.OpenWindow(handler); break;
        case K::Modal: ran = target.OpenModal(handler); break;
        case K::Action: ran = target.RunAction(handler); break;
        // Reached only when the alias's target is missing, since HandlerOf otherwise returns the
        // target.
        case K::Alias: ran.status = RunStatus::NoHandler; break;  // an alias whose target is missing
        }
    } catch (const std::exception& e) {
        // Drops any partial result, so the failure carries only its status and message.
        ran = {};
        ran.status = RunStatus::Failed;
        ran.error = QString::fromUtf8(e.what());
        qCWarning(lcCommands) << name << "failed:" << ran.error;
    }
    ran.command = result.command;
    ran.handler = &handler;
    return ran;
}

const char* RunStatusName(RunStatus status) {
    switch (status) {
    case RunStatus::Done: return "Done";
    case RunStatus::UnknownName: return "UnknownName";
    case RunStatus::Denied: return "Denied";
    case RunStatus::Submenu: return "Submenu";
    case RunStatus::NotRegistered: return "NotRegistered";
    case RunStatus::NoHandler: return "NoHandler";
    case RunStatus::Refused: return "Refused";
    case RunStatus::Failed: return "Failed";
    }
    // Any value outside the enumerators reads as "?".
    return "?";
}

}  // namespace qz::client
