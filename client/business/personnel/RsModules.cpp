/*
 * Defines one static table describing each personnel and office module. Each entry holds its
 * caption, whether caption matching is by containment, its table and data-module dataset, its
 * editor kind, whether the department tree shows, its grid columns and, for payroll modules, a
 * source query. FindRsModule selects an entry by caption. RsListSql then builds the list query
 * from that entry plus a department condition and a date condition, each of which starts with "
 * and". The remaining functions produce the department tree queries.
 */
#include "client/business/personnel/RsModules.h"

#include "client/core/SqlQuote.h"

namespace qz::client {

namespace {

// Expands to the three leading columns (code, name, department) shared by several modules.
#define CODE_NAME_DEPT {"F_code", "员工编号", 57}, {"F_name", "员工姓名", 60}, {"F_dept", "部门", 57}

// The payroll sources left-join processes, employees and departments. Rows therefore stay listed
// even when a link is missing, and the department alias c is what the " and C.ID In(...)"
// conditions refer to.
constexpr char kPieceSource[] =
    " select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from "
    "((Gz_JJGZ Z left join Gz_Gxu b on Z.F_GxID=b.id) left join YG y on F_empID=y.id) left join BM c on y.bmid=c.id";
constexpr char kTimeSource[] =
    " select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from "
    "((Gz_JSGZ Z left join Gz_GongZ b on Z.F_GxID=b.id) left join YG y on F_empID=y.id) left join BM c on y.bmid=c.id";

// Shared by the leave and overtime modules, which list the same columns.
const std::vector<RsColumn> kLeaveColumns{
    {"F_code", "员工编号", 57}, {"F_name", "员工姓名", 60}, {"F_Dept", "部门", 60}, {"F_BillDate", "开单日期", 57},
    {"F_StartDate", "开始时间", 70}, {"F_EndDate", "结束时间", 70}, {"F_Hours", "时间总数", 50}, {"F_Sender1", "批准人员", 50},
};

using E = RsEditor;

// The table is built once, on first call, and lives for the rest of the program. FindRsModule
// returns the first match, so entry order decides ties between captions.
const std::vector<RsModule>& modules() {
    static const std::vector<RsModule> table{
        {"员工履历管理", false, "Rs_Work", "RS_Work", E::Work, true,
         {CODE_NAME_DEPT, {"F_Education", "教育经历", 200}, {"F_Work", "工作经验", 200}}, nullptr},
        {"员工合同管理", false, "Rs_Contract", "RS_Contract", E::Contract, true,
         {CODE_NAME_DEPT, {"RQ", "签订日期", 57}, {"F_HTtype", "合同类型", 57}, {"F_beginDate", "合同开始日期", 57},
          {"F_endDate", "合同结束日期", 57}},
         nullptr},
        {"员工培训管理", false, "Rs_PX", "RS_PX", E::Training, true,
         {{"F_Code", "员工编号", 57}, {"F_Name", "员工姓名", 60}, {"F_Dept", "部门", 57}, {"F_fromDate", "开始日期", 57},
          {"F_toDate", "结束日期", 57}, {"F_address", "培训地点", 57}, {"F_kecheng", "培训项目", 57}, {"F_zhengshu", "获取证书", 57}},
         nullptr},
        {"员工考评管理", false, "Rs_KH", "RS_KH", E::Review, true,
         {CODE_NAME_DEPT, {"F_KHtype", "考评类型", 57}, {"RQ", "考评时间", 57}, {"F_KHdj", "考评等级", 57}, {"F_KHcj", "考评成绩", 57},
          {"F_PJemp", "考核人员", 57}},
         nullptr},
        {"员工调动管理", false, "Rs_DD", "RS_DD", E::Transfer, true,
         {{"F_code", "员工编号", 57}, {"F_name", "员工姓名", 60}, {"F_OLDdept", "原部门", 57}, {"F_NewDept", "新部门", 57},
          {"F_NewDuty", "新职务", 57}, {"F_DAcode", "新档案号", 57}, {"F_PZemp", "批准人员", 57}},
         nullptr},
        {"员工奖惩管理", false, "Rs_JC", "RS_JC", E::Reward, true,
         {CODE_NAME_DEPT, {"F_Xm", "奖惩项目", 57}, {"F_Lx", "奖惩类型", 57}, {"F_PZemp", "批准人员", 57}, {"F_CXdate", "撤销日期", 57}},
         nullptr},
        {"员工调薪管理", false, "Rs_TX", "RS_TX", E::Salary, true,
         {CODE_NAME_DEPT, {"RQ", "调薪日期", 57}, {"F_PZemp", "批准人员", 57}, {"F_beginPrice", "调前薪资", 57},
          {"F_endPrice", "调后薪资", 57}},
         nullptr},
        {"员工证件管理", false, "Rs_ZJ", "RS_ZJ", E::Certificate, true,
         {CODE_NAME_DEPT, {"F_dqdate", "证件到期日期", 57}, {"F_dir", "图片路径", 57}, {"F_mem", "备注", 100}}, nullptr},
        {"请假管理", true, "Oa_Leave", "Oa_Leave", E::Leave, true, kLeaveColumns, nullptr},
        {"加班管理", true, "Oa_OverTime", "Oa_OverTime", E::Overtime, true, kLeaveColumns, nullptr},
        {"宿舍管理", false, "Oa_House", "Oa_House", E::House, false,
         {{"F_Name", "宿舍名称", 57}, {"F_Type", "宿舍类型", 57}, {"F_Tel", "电话", 60}, {"F_Admin", "舍长", 60},
          {"F_People", "入住员工", 70}, {"F_Thing", "宿舍物品", 70}},
         nullptr},
        {"钥匙管理", false, "Oa_Keys", "Oa_Keys", E::Keys, false,
         {{"F_Name", "钥匙号码", 57}, {"F_BorrowMan", "保管员", 60}, {"F_BorrowDate", "领取时间", 60}, {"F_ReturnDate", "归还时间", 70},
          {"F_UnReturn", "状态", 70}},
         nullptr},
        {"人员外出登记", false, "Oa_Pass", "Oa_Pass", E::Pass, false,
         {{"F_Name", "外出人", 57}, {"F_PassDate", "外出时间", 57}, {"F_Thing", "事由", 60}}, nullptr},
        {"来访人员登记", false, "Oa_Visit", "Oa_Visit", E::Visit, false,
         {{"F_Name", "来访事宜", 57}, {"F_Visitor", "来访人", 57}, {"F_Inc", "来访单位", 60}, {"F_Tel", "联系电话", 60},
          {"F_VisitDate", "来访时间", 60}, {"F_Interviewee", "接待人", 60}},
         nullptr},
        {"通讯录", false, "Oa_Linkman", "Oa_Linkman", E::Linkman, false,
         {{"F_Name", "姓名", 57}, {"F_Sex", "性别", 57}, {"F_Inc", "公司", 60}, {"F_Handset", "手机", 60}, {"F_Tel", "电话", 70},
          {"F_Email", "电子邮件", 70}, {"F_QQ", "QQ", 50}, {"F_MSN", "MSN", 50}},
         nullptr},
        {"计件工资", false, "Gz_JJGZ", "GZ_JJGZ", E::PieceWage, true,
         {{"YG_Name", "员工姓名", 60}, {"RQ", "日期", 57}, {"Gx_Name", "计件工序", 57}, {"F_DJ", "单价", 57}, {"F_SL", "数量", 57},
          {"F_JBGZ", "加班工资", 57}, {"JE", "合计", 57}},
         kPieceSource},
        {"计时工资", false, "GZ_JSGZ", "GZ_JSGZ", E::TimeWage, true,
         {{"YG_Name", "员工姓名", 60}, {"RQ", "日期", 57}, {"Gx_Name", "计时工种", 57}, {"F_DJ", "单价", 57}, {"F_SL", "工作时间", 57},
          {"F_JBGZ", "加班工资", 57}, {"JE", "合计", 57}},
         kTimeSource},
        {"打印模板设置", false, "Pub_PrintModal", "Pub_PrintModal", E::PrintModal, false,
         {{"ObjectName", "单据名称", 57}, {"FileName", "Excel打印模板", 300}, {"MasterBegin", "标题开始行", 57},
          {"DetailRowBegin", "明细数据开始行", 57}, {"IsParam", "套打方式打印", 57}},
         nullptr},
    };
    return table;
}

#undef CODE_NAME_DEPT

}  // namespace

// The span views the static table, so it stays valid for the program's lifetime.
std::span<const RsModule> RsModules() { return modules(); }

// Scans linearly and returns the first match. For example, a caption "请假管理（本月）" selects the leave
// module by containment, while "员工合同管理 " with a trailing space matches no exact caption and yields
// null.
const RsModule* FindRsModule(const QString& caption) {
    for (const RsModule& m : modules()) {
        const QString c = m.Caption();
        if (m.matchContains ? caption.contains(c) : caption == c) return &m;
    }
    return nullptr;
}

// Both dates are written as yyyy-MM-dd between # delimiters and compared against Z.RQ.
QString RsDateCondition(const QDate& from, const QDate& to) {
    return QStringLiteral(" and Z.RQ between #%1# and #%2#")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
}

// The scope text is inserted exactly as given. It may be an id list or a subquery, and it is not
// passed through the number check that RsDeptCondition uses.
QString RsScopeCondition(const QString& scopeIDs) { return QStringLiteral(" and C.ID In(") + scopeIDs + QStringLiteral(" )"); }

// Each department id goes through sqlNumberList before it reaches the In list.
QString RsDeptCondition(const QStringList& ids) { return RsScopeCondition(sqlNumberList(ids)); }

// Payroll modules append " where 1 =1 " so that every condition, empty or not, can begin with "
// and"; these rows are not ordered. Other modules inner-join their table to YG and BM and sort by
// F_code. For example, Rs_Work with both conditions empty gives " select Z.* from Rs_Work Z,YG
// Y,BM C where Z.F_empID =Y.ID and  Y.BMID = C.ID  order by F_code". Rows whose employee or
// department is missing drop out of these lists.
QString RsListSql(const RsModule& module, const QString& deptCondition, const QString& dateCondition) {
    if (module.IsPayroll()) return module.Source() + QStringLiteral(" where 1 =1 ") + deptCondition + dateCondition;
    return QStringLiteral(" select Z.* from ") + module.Table() + QStringLiteral(" Z,YG Y,BM C")
           + QStringLiteral(" where Z.F_empID =Y.ID and  Y.BMID = C.ID ") + deptCondition + dateCondition
           + QStringLiteral(" order by F_code");
}

// A null ParentCode counts as 0, so departments with no parent and those with parent 0 are both
// top-level.
QString RsTopDepartmentsSql() {
    return QStringLiteral(" select id,mc,ParentCode from bm where iif(isnull(ParentCode), 0, ParentCode)=0");
}

// The id passes through sqlNumberText before it is appended.
QString RsChildDepartmentsSql(const QString& deptID) {
    return QStringLiteral(" select id,mc,ParentCode from bm where ParentCode=") + sqlNumberText(deptID);
}

// At most one row comes back: any row means the department has children, and an empty result means
// it has none.
QString RsHasChildrenSql(const QString& deptID) {
    return QStringLiteral("select top 1 mc from bm where ParentCode=") + sqlNumberText(deptID);
}

}  // namespace qz::client
