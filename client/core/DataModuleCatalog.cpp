// The rows of the data modules' catalogue. A dataset names the provider "p" + its name unless its
// row says otherwise; the server finds providers ignoring case.
#include "client/core/DataModuleCatalog.h"

#include <array>

namespace qz::client {

namespace {

constexpr int kStored = 50;  // what most datasets were stored with
// Tmp, AppMenu, QProducts and AccountTemp take kAllRows in the fourth place, as does every row
// built by report(). Hp takes 10 there, and Hpkc and Hpsj take 5; all other rows take kStored.
constexpr int kAllRows = -1;

// Shared by XsSkgc, CgFkgc and XsThgc, all three on provider pTmp, so the three datasets run the
// same join. The aliases ZJE and BCJE keep the two JE columns of Z and M apart in the result.
constexpr std::string_view kPaymentLinesSql =
    "select Z.DJBH,Z.RQ,Z.JE as ZJE,M.JE as BCJE from XSSKZB Z,XSSK M where Z.ID=M.ZBID";
// Used only by QtkcbdHpHelp. It renames the three goods columns with an "a" prefix and keeps only
// HP rows that a QTKCBD row points to by HPID.
constexpr std::string_view kStockChangeGoodsSql =
    "select H.BH as aBH, H.PM as aPM, H.DW as aDW from HP H,QTKCBD Q where H.ID=Q.HPID";

// Rows are found by findDataSetDef, which compares names ignoring ASCII case and returns the first
// match, so a later name that differs only in case could never be reached. Only some rows carry a
// statement in the third place. ZC_Print and ZC_Item share one, and ZC_gh's condition is false for
// every row, so it opens with columns but no rows. Help rows such as GysHelp, HpHelp, KhHelp and
// SrzclbHelp reuse their base dataset's provider, and the pTmp rows take their statements from
// this table.
constexpr auto kData = std::to_array<DataSetDef>({
    {"Tmp", "pTmp", "", kAllRows},
    {"Tmpf", "pTmpf", "", kStored},
    {"Tmpl", "pTmpl", "", kStored},
    {"AppUserGroup", "pAppUserGroup", "", kStored},
    {"AppUser", "pAppUser", "", kStored},
    {"AppGroupDesktopClass", "pAppGroupDesktopClass", "select * from AppGroupDesktopClass", kStored},
    {"AppSelect", "pAppSelect", "", kStored},
    {"AppLog", "pAppLog", "", kStored},
    {"Dq", "pDq", "", kStored},
    {"AppMenu", "pAppMenu", "select * from AppMenu order by mIndex", kAllRows},
    {"Kh", "pKh", "", kStored},
    {"Gys", "pGys", "", kStored},
    {"Zh", "pZh", "", kStored},
    {"Sfkfs", "pSfkfs", "", kStored},
    {"Srzclb", "pSrzclb", "", kStored},
    {"Hplb", "pHplb", "", kStored},
    {"Sjzl", "pSjzl", "", kStored},
    {"Cyjsdw", "pCyjsdw", "", kStored},
    {"Hphsff", "pHphsff", "", kStored},
    {"Ck", "pCk", "", kStored},
    {"Bm", "pBm", "", kStored},
    {"Yglb", "pYglb", "", kStored},
    {"Yg", "pYg", "", kStored},
    {"Hp", "pHp", "", 10},
    {"Qtkcbdlx", "pQtkcbdlx", "", kStored},
    {"HpCkXx", "pHpCkXx", "", kStored},
    {"HpSjXx", "pHpSjXx", "", kStored},
    {"Hpkc", "pHpkc", "", 5},
    {"Hpsj", "pHpsj", "", 5},
    {"Cgddzb", "pCgddzb", "", kStored},
    {"Cgdd", "pCgdd", "", kStored},
    {"Cgfkzb", "pCgfkzb", "", kStored},
    {"GysHelp", "pGys", "", kStored},
    {"HpHelp", "pHp", "", kStored},
    {"Cgsh", "pCgsh", "", kStored},
    {"Cgshzb", "pCgshzb", "", kStored},
    {"CgddHelp", "pCgddHelp", "", kStored},
    {"Cgfk", "pCgfk", "", kStored},
    {"Cgth", "pCgth", "", kStored},
    {"Cgthzb", "pCgthzb", "", kStored},
    {"Xsddzb", "pXsddzb", "", kStored},
    {"Xsdd", "pXsdd", "", kStored},
    {"KhHelp", "pKh", "", kStored},
    {"XsddHelp", "pXsddHelp", "", kStored},
    {"Xsskzb", "pXsskzb", "", kStored},
    {"Xssk", "pXssk", "", kStored},
    {"Xskd", "pXskd", "", kStored},
    {"Xskdzb", "pXskdzb", "", kStored},
    {"Xsth", "pXsth", "", kStored},
    {"Xsthzb", "pXsthzb", "", kStored},
    {"Llzb", "pLlzb", "", kStored},
    {"Ll", "pLl", "", kStored},
    {"Tlzb", "pTlzb", "", kStored},
    {"Tl", "pTl", "", kStored},
    {"Cpjczb", "pCpjczb", "", kStored},
    {"Cpjc", "pCpjc", "", kStored},
    {"Kcpdzb", "pKcpdzb", "", kStored},
    {"Kcpd", "pKcpd", "", kStored},
    {"Chtjzb", "pChtjzb", "", kStored},
    {"Chtj", "pChtj", "", kStored},
    {"Ckdbzb", "pCkdbzb", "", kStored},
    {"Ckdb", "pCkdb", "", kStored},
    {"Qtkcbdzb", "pQtkcbdzb", "", kStored},
    {"Qtkcbd", "pQtkcbd", "", kStored},
    {"Fykz", "pFykz", "", kStored},
    {"Fykzzb", "pFykzzb", "", kStored},
    {"SrzclbHelp", "pSrzclb", "", kStored},
    {"Qtsr", "pQtsr", "", kStored},
    {"Qtsrzb", "pQtsrzb", "", kStored},
    {"Yhckqk", "pYhckqk", "", kStored},
    {"XskdHelp", "pXskdHelp", "", kStored},
    {"XsSkgc", "pTmp", kPaymentLinesSql, kStored},
    {"CgFkgc", "pTmp", kPaymentLinesSql, kStored},
    {"CgshHelp", "pCgshHelp", "", kStored},
    {"Thgc", "pThgc", "", kStored},
    {"QtkcbdHpHelp", "pTmp", kStockChangeGoodsSql, kStored},
    {"XsThgc", "pTmp", kPaymentLinesSql, kStored},
    {"cdsQryPub", "pQryPub", "", kStored},
    {"cdsPub", "pPub", "", kStored},
    {"QProducts", "pQProducts", "SELECT BH,PM,GG,ZJM from Hp order by BH", kAllRows},
    {"cdsSingletem", "pProject", "", kStored},
    {"cdsLookUp", "pTmp", "", kStored},
    {"Sc_scjh", "pSC_scjh", "", kStored},
    {"Sc_wlxqjh", "pSC_wlxqjh", "", kStored},
    {"Sc_cgjh", "pSC_cgjh", "", kStored},
    {"Cj", "pCj", "", kStored},
    {"Sc_bom", "pSC_Bom", "", kStored},
    {"Sc_cgjhzb", "pSC_cgjhZB", "", kStored},
    {"Sc_scjhzb", "pSC_scjhZB", "", kStored},
    {"Sc_wlxqjhzb", "pSC_wlxqjhZB", "", kStored},
    {"Sc_bomzb", "pSC_Bomzb", "", kStored},
    {"SC_ProduceOrder", "pSC_ProduceOrder", "", kStored},
    {"SC_ProduceOrderZB", "pSC_ProduceOrderZB", "", kStored},
    {"CompanyInfo", "pCompanyInfo", "", kStored},
    {"ZC_Move", "pZC_Move", "select * from zc_zy", kStored},
    {"ZC_Print", "pZC_Print", "select * from zc_item", kStored},
    {"ZC_Tree", "pZC_Tree", "", kStored},
    {"ZC_wx", "pZC_wx", "select * from zc_wx", kStored},
    {"ZC_Item", "pZC_Item", "select * from zc_item", kStored},
    {"ZC_Change", "pZC_Change", "select * from zc_bg", kStored},
    {"ZC_gh", "pZC_Gh", "select * from zc_gh where 1=2 ", kStored},
    {"ZC_Clear", "pZC_Clear", "select * from zc_ql", kStored},
    {"ZC_JieChu", "pZC_JieChu", "select * from zc_jc", kStored},
    {"cdsXiaoqu", "pXiaoqu", "", kStored},
    {"cdsZhts", "pZHTS", "", kStored},
    {"cdsClientRoom", "pClientRoom", "", kStored},
    {"cdsPublicSet", "pPublicSet", "", kStored},
    {"cdsCarPos", "pCarPos", "", kStored},
    {"cdsGoods", "pGoods", "", kStored},
    {"cdsCltCarPos", "pCltCarPos", "", kStored},
    {"BaoXiuzb", "pWy_ZHBXzb", "", kStored},
    {"BaoXiu", "pWy_ZHBX", "", kStored},
    {"ClientDataSet2", "pWy_Project", "", kStored},
    {"cdsCltSearch", "pCltSearch", "", kStored},
    {"cdsCltFyRec", "pCltFyRec", "", kStored},
    {"cdsCltFkRec", "pCltFkRec", "", kStored},
    {"SBWXzb", "pWy_SBWXzb", "", kStored},
    {"SBWX", "pWy_SBWX", "", kStored},
    {"RS_Contract", "pRs_Contract", "", kStored},
    {"RS_PX", "pRs_PX", "", kStored},
    {"RS_KH", "pRs_KH", "", kStored},
    {"RS_DD", "pRs_DD", "", kStored},
    {"RS_JC", "pRs_JC", "", kStored},
    {"RS_TX", "pRs_TX", "", kStored},
    {"Yg_Pict", "pYg_Pict", "", kStored},
    {"Gz_Item", "pGz_Item", "", kStored},
    {"Gz_Month", "pGz_Month", "", kStored},
    {"Gz_Monthzb", "pGz_Monthzb", "", kStored},
    {"SC_WtjgZB", "pSC_WtjgZB", "", kStored},
    {"SC_Wtjg", "pSC_Wtjg", "", kStored},
    {"Oa_Leave", "pOa_Leave", "", kStored},
    {"Oa_OverTime", "pOa_Overtime", "", kStored},
    {"Oa_House", "pOa_House", "", kStored},
    {"Oa_Keys", "pOa_Keys", "", kStored},
    {"Oa_Linkman", "pOa_Linkman", "", kStored},
    {"Oa_Visit", "pOa_Visit", "", kStored},
    {"Oa_Pass", "pOa_Pass", "", kStored},
    {"Gz_GZong", "pGz_GZong", "", kStored},
    {"Gz_GXu", "pGz_GXu", "", kStored},
    {"GZ_JJGZ", "pGZ_JJGZ", "", kStored},
    {"Lskdzb", "pLskdzb", "", kStored},
    {"Lskd", "pLskd", "", kStored},
    {"VIP", "pVIP", "", kStored},
    {"TableColumns", "pTableColumns", "", kStored},
    {"CY_House", "pCY_House", "", kStored},
    {"CY_HouseTable", "pCY_HouseTable", "", kStored},
    {"CY_KDZB", "pCY_KDZB", "", kStored},
    {"CY_KD", "pCY_KD", "", kStored},
    {"CY_YD", "pCY_YD", "", kStored},
    {"VipSet", "pVipSet", "", kStored},
    {"VersionInfor", "pVersionInfor", "", kStored},
    {"AccountTemp", "pAccountTemp", "", kAllRows},
    {"HPHSFS", "pHPHSFS", "", kStored},
    {"Gz_GongZ", "pGz_GongZ", "", kStored},
    {"GZ_JSGZ", "pGZ_JSGZ", "", kStored},
    {"Hp_Pict", "pHp_Pict", "", kStored},
    {"Pub_PrintModal", "pPub_PrintModal", "", kStored},
    {"Crm_DataSet", "pCrm_LinkMan", "", kStored},
    {"RS_ZJ", "pRS_ZJ", "", kStored},
    {"VIPLevel", "pVIPLevel", "", kStored},
    {"Cgsqzb", "pCgsqzb", "", kStored},
    {"Cgsq", "pCgsq", "", kStored},
    {"RS_Work", "pRS_Work", "", kStored},
    {"Ckzz", "pCkzz", "", kStored},
    {"Ckzzzb", "pCkzzzb", "", kStored},
});
// The count is checked at compile time, so adding or removing a row also requires changing this
// number.
static_assert(kData.size() == 165);

// Report datasets: the report object serves only the client's SQL.
constexpr DataSetDef report(std::string_view name, std::string_view provider) { return {name, provider, "", kAllRows}; }

// Every report row has no statement and takes kAllRows through report(). Each provider is "p" plus
// the name, except HpCwb, which reuses pXsMsdj, and ZlFxt, which uses pFxt.
constexpr auto kDataBb = std::to_array<DataSetDef>({
    report("KhXsHz", "pKhXsHz"),     report("KhXsMx", "pKhXsMx"),
    report("HpXsHz", "pHpXsHz"),     report("HpXsMx", "pHpXsMx"),
    report("YwyXsHz", "pYwyXsHz"),   report("YwyXsMx", "pYwyXsMx"),
    report("DqXsHz", "pDqXsHz"),     report("DqXsMx", "pDqXsMx"),
    report("HplbXsHz", "pHplbXsHz"), report("HplbXsMx", "pHplbXsMx"),
    report("HpXsMlHz", "pHpXsMlHz"), report("HpXsMlMx", "pHpXsMlMx"),
    report("XsMlAdjs", "pXsMlAdjs"), report("YwyYjtj", "pYwyYjtj"),
    report("XsddQk", "pXsddQk"),     report("XsMsdj", "pXsMsdj"),
    report("XsMlNb", "pXsMlNb"),     report("XsMlNbMx", "pXsMlNbMx"),
    report("GysGhHz", "pGysGhHz"),   report("GysGhMx", "pGysGhMx"),
    report("HpCgHz", "pHpCgHz"),     report("HpCgMx", "pHpCgMx"),
    report("YwyCgHz", "pYwyCgHz"),   report("YwyCgMx", "pYwyCgMx"),
    report("CgddQk", "pCgddQk"),     report("CgMfDj", "pCgMfDj"),
    report("CkkcMx", "pCkkcMx"),     report("CkkcHz", "pCkkcHz"),
    report("HpCwb", "pXsMsdj"),      report("YfkZb", "pYfkZb"),
    report("YfkZlfx", "pYfkZlfx"),   report("YskZb", "pYskZb"),
    report("YskZlfx", "pYskZlfx"),   report("YskMx", "pYskMx"),
    report("YfkMx", "pYfkMx"),       report("YskZlMx", "pYskZlMx"),
    report("YfkZlMx", "pYfkZlMx"),   report("ZlFxt", "pFxt"),
    report("RqLsz", "pRqLsz"),       report("GysLsz", "pGysLsz"),
    report("KhLsz", "pKhLsz"),       report("SzLsz", "pSzLsz"),
    report("CkLsz", "pCkLsz"),       report("YyqkHz", "pYyqkHz"),
    report("SzHz", "pSzHz"),         report("XjyhHz", "pXjyhHz"),
    report("SzMx", "pSzMx"),         report("XjyhMx", "pXjyhMx"),
    report("Yylrb", "pYylrb"),       report("JdqYsk", "pJdqYsk"),
    report("CqYsk", "pCqYsk"),       report("JdqYfk", "pJdqYfk"),
    report("CqYfk", "pCqYfk"),
});
// The same compile-time guard as for kData: twenty-six paired lines plus CqYfk make 53.
static_assert(kDataBb.size() == 53);

// A comma list read by listContains. The list is split across two literals, which the compiler
// joins, so the comma at the end of the first literal is needed; without it, Qtsrzb and Cgsqzb
// would fuse into one name.
constexpr std::string_view kAuditedHeaders =
    "Cgfkzb,Cgshzb,Cgthzb,Xsskzb,Xskdzb,Xsthzb,Llzb,Tlzb,Cpjczb,Kcpdzb,Ckdbzb,Qtkcbdzb,Fykzzb,Qtsrzb,"
    "Cgsqzb";

// Each row pairs a comma list of datasets with one field and the rule that draws the field's
// display text. One dataset can appear in several rows, as Qtkcbdlx does for RKL and THBZ. One
// rule can serve different fields, as StockKind does for LB under Hphsff and HPSXID under HpHelp.
// The first row reaches every header named in kAuditedHeaders.
constexpr auto kGetTexts = std::to_array<GetTextDef>({
    {kAuditedHeaders, "uFlag", GetTextRule::AuditState},
    {"Zh", "YHL", GetTextRule::BankOrCash},
    {"Srzclb,SrzclbHelp", "SRL", GetTextRule::IncomeOrCost},
    {"Qtkcbdlx", "RKL", GetTextRule::InOrOut},
    {"Qtkcbdlx", "THBZ", GetTextRule::NeededOrNot},
    {"Yg", "JSFF", GetTextRule::PayMethod},
    {"Hphsff", "LB", GetTextRule::StockKind},
    {"HpHelp", "HPSXID", GetTextRule::StockKind},
    {"Cgdd,Cgsh,Cgth,Xsdd,Xskd,Xsth,XsThgc", "NSL", GetTextRule::Percent},
    {"AppMenu", "mCaption", GetTextRule::MenuIndent},
});

// Both the dataset list and the field list may name several entries, as "YWYBZ,LZ" and
// "JJ,JJJ,JQJ" do. Each listed field takes the same property and the same text. The Currency row
// carries an empty text.
constexpr auto kFieldProperties = std::to_array<FieldPropertyDef>({
    {"Kh,Gys,KhHelp,Cgddzb,Xsddzb,Hp", "ZT", FieldProperty::DisplayValues, "√;"},
    {"Yg", "YWYBZ,LZ", FieldProperty::DisplayValues, "√;"},
    {"Cgfkzb,Xsskzb", "SYJY", FieldProperty::DisplayValues, "是;否"},
    {"Yhckqk,Thgc", "RQ", FieldProperty::EditMask, "!0000-!90-90;1; "},
    {"Hp", "JJ,JJJ,JQJ", FieldProperty::Currency, ""},
});

// The goods lines whose amount cJE the document windows compute.
constexpr std::string_view kGoodsLines =
    "Cgsq,Cgdd,Cgsh,Cgth,Xsdd,Xskd,Xsth,Lskd,Ll,Tl,Cpjc,Kcpd,Ckdb,Qtkcbd,Chtj,Thgc,Ckzz";

constexpr FieldClass kKept = FieldClass::InternalCalc;
constexpr FieldClass kCalc = FieldClass::Calculated;

// Each row gives datasets, field name, kind, size and class. Float rows take size 0, and String
// rows 20 or 50. cJE is kKept for the kGoodsLines documents but kCalc for CY_KD, CY_YD, BaoXiuzb,
// BaoXiu and SBWX. JE is kKept for GZ_JJGZ and kCalc for GZ_JSGZ. kKept and kCalc above are short
// names for the two classes used.
constexpr auto kComputedFields = std::to_array<ComputedFieldDef>({
    {kGoodsLines, "cJE", FieldKind::Float, 0, kKept},
    {"Xskd,Cgsh", "cDDBH", FieldKind::String, 20, kKept},
    {"Xskd", "cCBJE", FieldKind::Float, 0, kKept},
    {"Xskd", "cLRJE", FieldKind::Float, 0, kKept},
    {"Yg", "cBMMC", FieldKind::String, 50, kKept},
    {"Yg", "cYGLBMC", FieldKind::String, 50, kKept},
    {"HpHelp", "cHPLBMC", FieldKind::String, 50, kKept},
    {"KhHelp", "cDQMC", FieldKind::String, 50, kKept},
    {"GZ_JJGZ", "JE", FieldKind::Float, 0, kKept},
    {"CY_KD,CY_YD,BaoXiuzb,BaoXiu,SBWX", "cJE", FieldKind::Float, 0, kCalc},
    {"GZ_JSGZ", "JE", FieldKind::Float, 0, kCalc},
    {"Cgfk", "aWFJE", FieldKind::Float, 0, kCalc},
    {"Xssk", "aWSJE", FieldKind::Float, 0, kCalc},
});

// Each row names datasets, a result field, a comma list of input fields, and a fourth text that
// only the GZ row fills, with F_JBGZ. Each result field here also has a kComputedFields row for
// the same datasets: cJE for CY_KD, CY_YD, BaoXiuzb, BaoXiu and SBWX, and JE for GZ_JSGZ and
// GZ_JJGZ.
constexpr auto kCalcs = std::to_array<CalcDef>({
    {"CY_KD,CY_YD", "cJE", "SL,DJ,NSL", ""},
    {"BaoXiuzb,BaoXiu,SBWX", "cJE", "SL,DJ", ""},
    {"GZ_JSGZ,GZ_JJGZ", "JE", "F_SL,F_DJ", "F_JBGZ"},
});

// Each row pairs a comma list of datasets with a comma list of other dataset names and an optional
// statement. Only the row for Sfkfs and Yhckqk, naming Zh, carries one: it selects every ZH column
// plus a constant text column aYHL, ordered by MC.
constexpr auto kBeforeOpens = std::to_array<BeforeOpenDef>({
    {"Qtkcbdzb", "Ck,Qtkcbdlx", ""},
    {"Fykzzb,Qtsrzb", "Sfkfs", ""},
    {"Sfkfs,Yhckqk", "Zh", "select  *, '现金类'  as aYHL  from ZH order by MC"},
    {"GZ_JJGZ", "Gz_GXu", ""},
    {"GZ_JSGZ", "Gz_GongZ", ""},
});

// Several rows may target the same dataset with different fields and values, as Oa_Leave does with
// three and cdsCltFyRec with three. A field list such as "F_BillDate,F_StartDate,F_EndDate" gives
// each listed field the same value.
constexpr auto kNewRecords = std::to_array<NewRecordDef>({
    {"Oa_Leave", "F_BillDate", NewRecordValue::ServerDate},
    {"Oa_Leave", "F_StartDate", NewRecordValue::ServerDate0900},
    {"Oa_Leave", "F_EndDate", NewRecordValue::ServerDate1730},
    {"Oa_OverTime", "F_BillDate,F_StartDate,F_EndDate", NewRecordValue::ServerDate},
    {"Oa_House,Oa_Linkman", "F_BillDate", NewRecordValue::ServerDate},
    {"Oa_Keys", "F_BillDate,F_BorrowDate,F_ReturnDate", NewRecordValue::ServerDate},
    {"Oa_Pass", "F_BillDate,F_PassDate", NewRecordValue::ServerDate},
    {"Oa_Visit", "F_BillDate,F_VisitDate", NewRecordValue::ServerDate},
    {"BaoXiuzb,SBWXzb", "DJBH", NewRecordValue::RepairBillNo},
    {"BaoXiuzb,SBWXzb", "RQ,F_bxDate,F_xfDate", NewRecordValue::ServerDate},
    {"cdsZhts", "F_tsDate,F_clDate", NewRecordValue::ServerDate},
    {"cdsCltFkRec", "F_jkDate,F_editDate", NewRecordValue::ServerDate},
    {"cdsCltFyRec", "F_EditDate", NewRecordValue::ServerDate},
    {"cdsCltFyRec", "F_Year", NewRecordValue::ServerYear},
    {"cdsCltFyRec", "F_Month", NewRecordValue::ServerMonth},
    {"CY_KD,CY_YD", "NSL", NewRecordValue::One},
});

// Summaries by customer, region, category, supplier and warehouse name, by goods name and by
// salesman carry a calculated copy of the name they group by.
constexpr auto kBbCopies = std::to_array<CopyFieldDef>({
    {"KhXsHz,DqXsHz,HplbXsHz,GysGhHz,CkkcHz,YskZb,YfkZb", "cMC", "MC"},
    {"HpXsHz,HpXsMlHz,HpCgHz,HpCwb", "cPM", "PM"},
    {"YwyXsHz,YwyCgHz,YwyYjtj", "cYWY", "YWY"},
});

// Only the ASCII letters A to Z are folded. Every other byte, including each byte of a multi-byte
// UTF-8 character, must match exactly.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Texts of different lengths never match, so "Hp" against "HpHelp" is false at the first test.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace

// Each accessor returns a view of a namespace-scope constant array, so the span stays valid for
// the life of the program and nothing is copied.
std::span<const DataSetDef> dataDataSets() { return kData; }
std::span<const DataSetDef> dataBbDataSets() { return kDataBb; }
std::span<const GetTextDef> dataGetTexts() { return kGetTexts; }
std::span<const FieldPropertyDef> dataFieldProperties() { return kFieldProperties; }
std::span<const ComputedFieldDef> dataComputedFields() { return kComputedFields; }
std::span<const CalcDef> dataCalcs() { return kCalcs; }
std::span<const BeforeOpenDef> dataBeforeOpens() { return kBeforeOpens; }
std::span<const NewRecordDef> dataNewRecords() { return kNewRecords; }
std::span<const CopyFieldDef> dataBbCopies() { return kBbCopies; }

// A linear scan in table order: the first name equal ignoring ASCII case wins, and an unknown name
// gives null. For example, "hphelp" finds the HpHelp row.
const DataSetDef* findDataSetDef(std::span<const DataSetDef> defs, std::string_view name) {
    for (const DataSetDef& d : defs)
        if (equalsIgnoringCase(d.name, name)) return &d;
    return nullptr;
}

// Walks the comma list in place. For the last item, find gives npos and substr(0, npos) takes the
// rest. Spaces are not trimmed, so "Cgdd, Cgsh" does not match "Cgsh". An empty list answers
// false, and an empty name matches only an empty item between two adjacent commas. Trace:
// "Xskd,Cgsh" with "cgsh" fails on Xskd, drops "Xskd,", then matches the remainder.
bool listContains(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (equalsIgnoringCase(list.substr(0, comma), name)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace qz::client
