// The providers of "XeuS.datas" and "XeuS.DatasBb". Stored SQL is Jet SQL; the translator of
// server/db runs it. A row names its query, the default SQL, the table it writes and how an
// update finds its row.
#include "server/ProviderCatalog.h"

#include <array>
#include <cstddef>

namespace qz::server {

namespace {

// kAll is the mode of every row except pAppUser, which uses kChanged, and pAppLog, which uses
// kKeyOnly.
constexpr UpdateMode kAll = UpdateMode::WhereAll;
constexpr UpdateMode kChanged = UpdateMode::WhereChanged;
constexpr UpdateMode kKeyOnly = UpdateMode::WhereKeyOnly;
// kList is named only by dspAccounts and pAccountTemp. Rows that end at the never-written column
// take ProviderDef's default connection and persistent fields.
constexpr ProviderConnection kSet = ProviderConnection::AccountSet;
constexpr ProviderConnection kList = ProviderConnection::AccountList;

// ---------------------------------------------------------------------------------------------
// Stored SQL texts of more than one line.
// ---------------------------------------------------------------------------------------------

// Trees: the parent's name.
constexpr std::string_view kDq =
    "SELECT A.MC  AS ParentName, B.*\n"
    "FROM  DQ AS B LEFT JOIN  DQ AS A ON B.ParentCode=A.ID";
// Same self join as kDq, applied to BM: ParentName is the parent's MC, and it is null for a root
// because the join is a left join. pBm lists ParentName as never written.
constexpr std::string_view kBm =
    "SELECT A.MC  AS ParentName, B.*\n"
    "FROM  BM AS B LEFT JOIN  BM AS A ON B.ParentCode=A.ID";
// The parent is matched on ItemType and its name is TypeName. pItemType lists ParentName as never
// written.
constexpr std::string_view kItemType =
    "SELECT A.TypeName  AS ParentName, B.*\n"
    "FROM  Pub_ItemType AS B LEFT JOIN  Pub_ItemType AS A ON B.ParentCode=A.ItemType";
// Same tree shape as kItemType, applied to Pub_Project.
constexpr std::string_view kPubProject =
    "SELECT A.TypeName  AS ParentName, B.*\n"
    "FROM  Pub_Project AS B LEFT JOIN  Pub_Project AS A ON B.ParentCode=A.ItemType";

// Parties.
constexpr std::string_view kKh =
    "select K.*, D.MC as aDQMC, VIPName,K.QMJE-K.YXJE as aSJJE\n"
    "from (KH K left outer join DQ D on K.DQID=D.ID) left outer join VIP V on K.LevelID=V.id";
// aSJJE is the balance QMJE less YXJE: 500 - 120 gives 380. pGys lists only QMJE among the columns
// never written.
constexpr std::string_view kGys =
    "select G.*, D.MC as aDQMC, G.QMJE-G.YXJE as aSJJE\n"
    "from GYS G left outer join DQ D on G.DQID=D.ID";

// Master data with display columns.
constexpr std::string_view kCk =
    "select b.mc as bmmc,c.* from CK c left join BM b on c.bmid=b.id";
// Adds the account's name, aZHMC, looked up by ZHID.
constexpr std::string_view kSfkfs =
    "select S.*, H.MC as aZHMC from SFKFS S left join ZH H on S.ZHID=H.ID";
// switch gives 月薪 for JSFF 1, 计件 for 2, and null for any other value; the YWYBZ and LZ flags are
// shown as 是 or 否.
constexpr std::string_view kYg =
    "select Y.*, B.MC as aBMMC, L.MC as aYGLBMC,\n"
    "switch(Y.JSFF=1,'月薪', Y.JSFF=2,'计件') as aJSFF,\n"
    "iif(Y.YWYBZ,'是','否') as aYWYBZ, iif(Y.LZ,'是','否') as aLZ\n"
    "from (YG Y left join BM B on Y.BMID=B.ID) left join YGLB L on Y.YGLBID=L.ID";
// The goods category's name, aHPLBMC, comes from Pub_ItemType through HPLBID.
constexpr std::string_view kHp =
    "select H.*, P.TypeName as aHPLBMC from HP H left join Pub_ItemType P on H.HPLBID=P.ItemType";
// ZH appears twice, as ZC and ZR, so the transfer shows the name of the account paid from (ZCZHID)
// and the account paid into (ZRZHID).
constexpr std::string_view kYhckqk =
    "select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC\n"
    "from YHCKQK Z, ZH ZC, ZH ZR,\n"
    "Z left join ZC on Z.ZCZHID = ZC.ID,\n"
    "Z left join ZR on Z.ZRZHID = ZR.ID";
// Each warehouse row is repeated for every HPKC row of that warehouse. pHpCkXx writes CK and lists
// HPKC's HPID, JCS and JCJE as never written.
constexpr std::string_view kHpCkXx =
    "select C.*, K.HPID, K.JCS, K.JCJE from CK C left join HPKC K on C.ID=K.CKID";
// The same pattern for price types: SJZL with HPSJ's HPID and DJ, both listed as never written by
// pHpSjXx.
constexpr std::string_view kHpSjXx =
    "select S.*, P.HPID, P.DJ from SJZL S left join HPSJ P on S.ID=P.SJZLID";
// The level's name and discount ZK come from VipLevel; pVIP lists both as never written.
constexpr std::string_view kVip =
    "select V.*, L.LevelName, L.ZK from VIP V left join VipLevel L on V.VipLevelID=L.ID";

// System.
constexpr std::string_view kAppUser =
    "select a.*, y.xm as aYGMC from appuser a left join yg y on a.ygid=y.id";
// A comma join with a where clause, so a group whose BMID matches no BM row is not returned.
// pAppUserGroup lists mc as never written.
constexpr std::string_view kAppUserGroup =
    "select a.*,b.mc from AppUserGroup a,bm b where a.bmid=b.id";

// Purchasing.
constexpr std::string_view kCgsqzb =
    "select Z.*, Y.BMID, Y.XM as aYGMC, B.MC as aBMMC\n"
    "from (CGSQZB Z left join YG Y on Z.YGID=Y.ID) left join BM B on Y.BMID=B.ID\n"
    "order by Z.DJBH";
// aBH, aPM, aDW and aGG are the goods' code, name, unit and spec from HP. Most detail queries
// below repeat these four columns.
constexpr std::string_view kCgsq =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CGSQ M left join HP H on M.HPID=H.ID";
// The ZT flag is shown as 是 or 否 in aZT, next to the supplier's code and name.
constexpr std::string_view kCgddzb =
    "select Z.*, iif(Z.ZT,'是','否') as aZT,\n"
    "K.BH as aGYSBH, K.MC as aGYSMC\n"
    "from CGDDZB Z, GYS K,\n"
    "Z left outer join K on Z.GYSID = K.ID\n"
    "order by Z.DJBH";
// aSHSL sums the received SL of this order's goods in CGSH. aMSSL is what is still to come: SL 10
// with 4 received gives 6, and 12 received gives 0. TMP is this line's own HH and is listed never
// written. As stored, the query selects header ZBID 0.
constexpr std::string_view kCgdd =
    "select M.*, (select HH from CGDD where CGDD.ZBID=M.ZBID and CGDD.HH=M.HH) as TMP, "
    "(select sum(SL) from CGSH where DDID=M.ZBID and HPID=M.HPID) as aSHSL, "
    "iif(M.SL > aSHSL, M.SL - aSHSL, 0) as aMSSL, "
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG "
    "from CGDD M left join HP H on M.HPID=H.ID where ZBID = 0";
// FPLX 1, 2 and 3 get their invoice labels. The supplier and warehouse joins are inner, so a
// receipt lacking either is not returned; the settlement method and account are optional.
constexpr std::string_view kCgshzb =
    "select Z.*,\n"
    "switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX,\n"
    "K.BH as aGYSBH, K.MC as aGYSMC,\n"
    "C.MC as aCKMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from CGSHZB Z,GYS K,CK C, SFKFS S, ZH H,\n"
    "Z inner join K on Z.GYSID = K.ID,\n"
    "Z inner join C on Z.CKID = C.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Also selects the goods' HPHSFSID and category TypeName, which pCgsh lists as never written.
constexpr std::string_view kCgsh =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID,TypeName\n"
    "from (CGSH M left join HP H on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType";
// Same layout as kCgshzb for purchase returns; THLX 1 and 2 get the two refund labels.
constexpr std::string_view kCgthzb =
    "select Z.*,\n"
    "switch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX,\n"
    "K.BH as aGYSBH, K.MC as aGYSMC,\n"
    "C.MC as aCKMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from CGTHZB Z,GYS K,CK C, SFKFS S, ZH H,\n"
    "Z inner join K on Z.GYSID = K.ID,\n"
    "Z inner join C on Z.CKID = C.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Same shape as kCgsh, applied to CGTH; pCgth also lists HPHSFSID and TypeName as never written.
constexpr std::string_view kCgth =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID,TypeName\n"
    "from (CGTH M left join HP H on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType";
// FKLX 1 and 2 mark payable and prepaid payments. There is no warehouse join; the supplier join is
// inner.
constexpr std::string_view kCgfkzb =
    "select Z.*,\n"
    "switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX,\n"
    "K.BH as aGYSBH, K.MC as aGYSMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from CGFKZB Z,GYS K, SFKFS S, ZH H,\n"
    "Z inner join K on Z.GYSID = K.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Each payment line is joined to its receipt header by DDID. With header JE 1000, YFJE 600 and
// line JE 200: aYFJE is 600 - 200 = 400, and aMFJE is 1000 - 600 + 200 = 600.
constexpr std::string_view kCgfk =
    "select M.*, D.DJBH as aDDBH, D.RQ as aDDRQ, D.JE as aDDJE,\n"
    "D.YFJE - M.JE as aYFJE, D.JE - D.YFJE + M.JE as aMFJE\n"
    "from CGFK M, CGSHZB D, M inner join D on M.DDID=D.ID";
// Lookup list of purchase orders whose ZT is not set, with header fields and the supplier only.
constexpr std::string_view kCgddHelp =
    "select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ,\n"
    "G.BH AS aGYSBH, G.MC AS aGYSMC\n"
    "from CGDDZB Z,GYS G,Z inner join G on Z.GYSID=G.ID\n"
    "where not Z.ZT\n"
    "order by Z.DJBH;";
// Lookup list of receipts with ID above 0; CGLX 1 and 2 are labelled in aCGLX, which pCgshHelp
// lists as never written.
constexpr std::string_view kCgshHelp =
    "select Z.ID, Z.DJBH, Z.RQ, Z.JE,\n"
    "switch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX,\n"
    "K.BH AS aGYSBH, K.MC AS aGYSMC\n"
    "from CGSHZB Z,GYS K,Z inner join K on Z.GYSID=K.ID\n"
    "where Z.ID > 0\n"
    "order by Z.DJBH;";

// Sales. Without client text the order header shows the orders of one day only.
constexpr std::string_view kXsddzb =
    "select Z.*, iif(Z.ZT,'是','否') as aZT,\n"
    "K.BH as aKHBH, K.MC as aKHMC\n"
    "from XSDDZB Z left join KH K on Z.KHID = K.ID\n"
    "where Z.RQ = #2008-08-30#\n"
    "order by Z.DJBH";
// The sales counterpart of kCgdd: aYTSL sums the SL of this order's goods in XSKD, and aMTSL is
// the rest (10 ordered, 7 delivered gives 3; more delivered gives 0).
constexpr std::string_view kXsdd =
    "select M.*, (select HH from XSDD where XSDD.ZBID=M.ZBID and XSDD.HH=M.HH) as TMP, "
    "(select sum(SL) from XSKD where DDID=M.ZBID and HPID=M.HPID) as aYTSL, "
    "iif(M.SL > aYTSL, M.SL - aYTSL, 0) as aMTSL, "
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG "
    "from XSDD M left join HP H on M.HPID=H.ID where ZBID = 0";
// XSLX and FPLX get their labels. The customer's PriceLevel is selected too, and pXskdzb lists it
// as never written.
constexpr std::string_view kXskdzb =
    "select Z.*,\n"
    "switch(XSLX=1,'现款', XSLX=2,'挂帐') as aXSLX,\n"
    "switch(FPLX=1,'收据', FPLX=2,'普通发票', FPLX=3,'增值税发票') as aFPLX,\n"
    "K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel,\n"
    "C.MC as aCKMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from XSKDZB Z,KH K,CK C, SFKFS S, ZH H,\n"
    "Z inner join K on Z.KHID = K.ID,\n"
    "Z inner join C on Z.CKID = C.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Adds the goods' HPHSFSID to the four display columns; pXskd lists it as never written.
constexpr std::string_view kXskd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID\n"
    "from XSKD M left join HP H on M.HPID=H.ID";
// Same layout as kXskdzb for sales returns; THLX 1 and 2 get the two refund labels.
constexpr std::string_view kXsthzb =
    "select Z.*,\n"
    "switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX,\n"
    "K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel,\n"
    "C.MC as aCKMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from XSTHZB Z,KH K,CK C, SFKFS S, ZH H,\n"
    "Z inner join K on Z.KHID = K.ID,\n"
    "Z inner join C on Z.CKID = C.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Sales return lines with the four goods display columns.
constexpr std::string_view kXsth =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from XSTH M left join HP H on M.HPID=H.ID";
// FKLX 1 and 2 mark receivable and prepaid receipts; the customer join is inner.
constexpr std::string_view kXsskzb =
    "select Z.*,\n"
    "switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX,\n"
    "K.BH as aKHBH, K.MC as aKHMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from XSSKZB Z,KH K, SFKFS S, ZH H,\n"
    "Z inner join K on Z.KHID = K.ID,\n"
    "Z left join S on Z.SFKFSID = S.ID,\n"
    "Z left join H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// aSKQX is the header's RQ plus SKQX. aYSJE and aMSJE follow kCgfk's arithmetic with YSJE in place
// of YFJE.
constexpr std::string_view kXssk =
    "select M.*, D.DJBH as aDDBH, D.RQ+D.SKQX as aSKQX, D.JE as aDDJE,\n"
    "D.YSJE - M.JE as aYSJE, D.JE - D.YSJE + M.JE as aMSJE\n"
    "from XSSK M, XSKDZB D, M inner join D on M.DDID=D.ID";
// Lookup list of sales orders whose ZT is not set.
constexpr std::string_view kXsddHelp =
    "select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ,\n"
    "K.BH AS aKHBH, K.MC AS aKHMC\n"
    "from XSDDZB Z,KH K,Z inner join K on Z.KHID=K.ID\n"
    "where not Z.ZT\n"
    "order by Z.DJBH;";
// Lookup list of sales tickets with ID above 0; aXSLX is listed as never written by pXskdHelp.
constexpr std::string_view kXskdHelp =
    "select Z.ID, Z.DJBH, Z.RQ, Z.JE,\n"
    "switch(XSLX=1,'现款', XSLX=2,'挂帐') as aXSLX,\n"
    "K.BH AS aKHBH, K.MC AS aKHMC\n"
    "from XSKDZB Z,KH K,Z inner join K on Z.KHID=K.ID\n"
    "where Z.ID > 0\n"
    "order by Z.DJBH;";
// Retail: the customer's price level, the member's name; the cashier audits the sale.
constexpr std::string_view kLskdzb =
    "select Z.*,\n"
    "K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel, V.VIPName, Z.CZY as AuditName,\n"
    "C.MC as aCKMC,\n"
    "S.MC as aSFKFSMC, H.MC as aZHMC\n"
    "from ((((LSKDZB Z left join KH K on Z.KHID = K.ID)\n"
    "left join VIP V on Z.VIPID = V.id)\n"
    "left join CK C on Z.CKID = C.ID)\n"
    "left join SFKFS S on Z.SFKFSID = S.ID)\n"
    "left join ZH H on Z.ZHID = H.ID\n"
    "order by Z.DJBH";
// Retail ticket lines with the four goods display columns.
constexpr std::string_view kLskd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from LSKD M left join HP H on M.HPID=H.ID";

// Requisitions and stock documents.
constexpr std::string_view kLlzb =
    "select Z.*, C.MC as aCKMC, Y.BMID, B.MC as aBMMC\n"
    "from ((LLZB Z left join CK C on Z.CKID = C.ID) left join YG Y on Z.YGID=Y.ID) left join BM B on Y.BMID=B.ID\n"
    "order by Z.DJBH";
// Requisition lines with HPHSFSID and the category TypeName, both listed as never written by pLl.
constexpr std::string_view kLl =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID,TypeName\n"
    "from (LL M left join HP H on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType";
// Return-of-material header with its warehouse name.
constexpr std::string_view kTlzb =
    "select Z.*, C.MC as aCKMC\n"
    "from TLZB Z left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Same shape as kLl, applied to TL.
constexpr std::string_view kTl =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID,TypeName\n"
    "from (TL M left join HP H on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType";
// Product stock-in header with its warehouse name; pCpjczb locates rows by ID and uFlag.
constexpr std::string_view kCpjczb =
    "select Z.*, C.MC as aCKMC\n"
    "from CPJCZB Z left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Product stock-in lines with the four goods display columns.
constexpr std::string_view kCpjc =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CPJC M left join HP H on M.HPID=H.ID";
// Stocktaking header with its warehouse name.
constexpr std::string_view kKcpdzb =
    "select Z.*, C.MC as aCKMC\n"
    "from KCPDZB Z left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Stocktaking lines with the four goods display columns.
constexpr std::string_view kKcpd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from KCPD M left join HP H on M.HPID=H.ID";
// CK appears twice, as DC and DR, giving the names of the warehouse moved out of (DCCID) and the
// one moved into (DRCID).
constexpr std::string_view kCkdbzb =
    "select Z.*, DC.MC as aDCCMC, DR.MC as aDRCMC\n"
    "from (CKDBZB Z left join CK DC on Z.DCCID = DC.ID) left join CK DR on Z.DRCID = DR.ID\n"
    "order by Z.DJBH";
// Transfer lines with the four goods display columns.
constexpr std::string_view kCkdb =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CKDB M left join HP H on M.HPID=H.ID";
// The change type's name comes from QTKCBDLX. RKL chooses between 入库类 and 出库类, and THBZ between 需要
// and 不需要.
constexpr std::string_view kQtkcbdzb =
    "select Z.*, C.MC as aCKMC, L.MC as aQTKCBDLXMC,\n"
    "iif(L.RKL,'入库类','出库类') as aCRLX,\n"
    "iif(L.THBZ,'需要','不需要') as aTH\n"
    "from (QTKCBDZB Z left join CK C on Z.CKID = C.ID)\n"
    "left outer join QTKCBDLX L on Z.QTKCBDLXID = L.ID\n"
    "order by Z.DJBH";
// Adds HPHSFSID, which pQtkcbd lists as never written.
constexpr std::string_view kQtkcbd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG,H.HPHSFSID\n"
    "from QTKCBD M left join HP H on M.HPID=H.ID";
// Stock valuation adjustment header with its warehouse name.
constexpr std::string_view kChtjzb =
    "select Z.*, C.MC as aCKMC\n"
    "from CHTJZB Z left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Its lines, located by ZBID and HH.
constexpr std::string_view kChtj =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CHTJ M left join HP H on M.HPID=H.ID";
// THGC lines have no header query here; pThgc also locates them by ZBID and HH.
constexpr std::string_view kThgc =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from THGC M left join HP H on M.HPID=H.ID";
// Assembly: the header names the product.
constexpr std::string_view kCkzzzb =
    "select Z.*, C.MC as aCKMC,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from (CKZZZB Z left join CK C on Z.CKID = C.ID) left join HP H on Z.HPID=H.ID\n"
    "order by Z.DJBH";
// Assembly lines: the components, with the same goods columns as the header's product.
constexpr std::string_view kCkzz =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CKZZ M left join HP H on M.HPID=H.ID";

// Cash documents.
constexpr std::string_view kFykzzb =
    "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC, G.MC AS aGYSMC\n"
    "from ((FYKZZB Z left join SFKFS S on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID)\n"
    "left join GYS G on Z.GYSID=G.ID\n"
    "order by Z.DJBH";
// Each expense line's income or expense category, with code aBH and name aMC from SRZCLB.
constexpr std::string_view kFykz =
    "select M.*, L.BH as aBH, L.MC as aMC\n"
    "from FYKZ M left outer join SRZCLB L on M.SRZCLBID=L.ID";
// Like kFykzzb, but the third name is the customer's, through KHID.
constexpr std::string_view kQtsrzb =
    "select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC, KH.MC as aKHMC\n"
    "from ((QTSRZB Z left join SFKFS S on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID)\n"
    "left join KH KH on Z.KHID=KH.ID\n"
    "order by Z.DJBH";
// Other-income lines with the same category lookup as kFykz.
constexpr std::string_view kQtsr =
    "select M.*, L.BH as aBH, L.MC as aMC\n"
    "from QTSR M left outer join SRZCLB L on M.SRZCLBID=L.ID";

// Production.
constexpr std::string_view kScScjhZb =
    "select * from SC_SCJHZB order by DJBH";
// Material requirement plan header with its warehouse name.
constexpr std::string_view kScWlxqjhZb =
    "select Z.*, C.MC as aCKMC\n"
    "from SC_WLXQJHZB Z left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Purchase plan header with the supplier's code and name.
constexpr std::string_view kScCgjhZb =
    "select Z.*, K.BH as aGYSBH, K.MC as aGYSMC\n"
    "from SC_CGJHZB Z left join GYS K on Z.GYSID = K.ID\n"
    "order by Z.DJBH";
// The BOM header names the product, with the four goods columns.
constexpr std::string_view kScBomZb =
    "select Z.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_BOMZB Z left join HP H on Z.HPID=H.ID\n"
    "order by Z.DJBH";
// The production order header names its workshop from Cj.
constexpr std::string_view kScProduceOrderZb =
    "select Z.*, J.MC as aCJMC\n"
    "from SC_ProduceOrderZB Z left join Cj J on Z.CJID = J.ID\n"
    "order by Z.DJBH";
// The supplier's name is selected as GYSMC without the a prefix; pSC_WtjgZB lists it as never
// written.
constexpr std::string_view kScWtjgZb =
    "select Z.*, K.MC as GYSMC, C.MC as aCKMC\n"
    "from (SC_WtjgZB Z left join GYS K on Z.GYSID = K.ID) left join CK C on Z.CKID = C.ID\n"
    "order by Z.DJBH";
// Production plan lines. This and the next five queries add the four goods display columns to
// their lines.
constexpr std::string_view kScScjh =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_SCJH M left join HP H on M.HPID=H.ID";
// Material requirement lines.
constexpr std::string_view kScWlxqjh =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_WLXQJH M left join HP H on M.HPID=H.ID";
// Purchase plan lines.
constexpr std::string_view kScCgjh =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_CGJH M left join HP H on M.HPID=H.ID";
// BOM lines.
constexpr std::string_view kScBom =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_BOM M left join HP H on M.HPID=H.ID";
// Production order lines.
constexpr std::string_view kScProduceOrder =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_ProduceOrder M left join HP H on M.HPID=H.ID";
// Outsourced processing lines.
constexpr std::string_view kScWtjg =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from SC_Wtjg M left join HP H on M.HPID=H.ID";

// Payroll.
constexpr std::string_view kGzGxu =
    "select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID";
// Piece wages with the process name from Gz_GXu and the employee's name and code; pGz_JJGZ lists
// all three as never written.
constexpr std::string_view kGzJjgz =
    "select Z.*, B.F_Name as Gx_Name, Y.XM as YG_Name, Y.BH as F_Code\n"
    "from (Gz_JJGZ Z left join Gz_GXu B on Z.F_GxID=B.ID) left join YG Y on Z.F_empID=Y.ID";
// The same columns as kGzJjgz, but the process name comes from Gz_GongZ.
constexpr std::string_view kGzJsgz =
    "select Z.*, B.F_Name as Gx_Name, Y.XM as YG_Name, Y.BH as F_Code\n"
    "from (Gz_JSGZ Z left join Gz_GongZ B on Z.F_GxID=B.ID) left join YG Y on Z.F_empID=Y.ID";
// The employee's code and name, category, position, wage card, and department.
constexpr std::string_view kGzMonth =
    "select M.*, Y.BH, Y.XM, L.MC as A1, Y.ZW as A2, Y.GZKH as A3, B.MC as BMMC\n"
    "from ((Gz_Month M left join YG Y on M.YGID=Y.ID) left join BM B on Y.BMID=B.ID)\n"
    "left join YGLB L on Y.YGLBID=L.ID";

// Property management: the room's data by its code; materials from the goods list.
constexpr std::string_view kCltFyRec =
    "select F.*, R.F_cltName, R.F_chenshu, R.F_danyuan, R.F_buildarea, R.F_usearea\n"
    "from Wy_CltFyRec F left join Wy_ClientRoom R on F.F_fjcode=R.F_fjcode";
// The same room columns as kCltFyRec, for payment records.
constexpr std::string_view kCltFkRec =
    "select F.*, R.F_cltName, R.F_chenshu, R.F_danyuan, R.F_buildarea, R.F_usearea\n"
    "from Wy_CltFkRec F left join Wy_ClientRoom R on F.F_fjcode=R.F_fjcode";
// Materials come from Wy_Goods, renamed to the aBH, aPM, aDW and aGG names that the HP queries
// use.
constexpr std::string_view kWyZhbx =
    "select M.*, G.F_code as aBH, G.F_name as aPM, G.F_unit as aDW, G.F_spec as aGG\n"
    "from Wy_ZHBX M left join Wy_Goods G on M.GoodsID=G.ID";
// Same lookup as kWyZhbx, for equipment repair lines.
constexpr std::string_view kWySbwx =
    "select M.*, G.F_code as aBH, G.F_name as aPM, G.F_unit as aDW, G.F_spec as aGG\n"
    "from Wy_SBWX M left join Wy_Goods G on M.GoodsID=G.ID";

// Catering.
constexpr std::string_view kCyHouseTable =
    "select T.*, H.MC as housemc from CY_HouseTable T left join CY_House H on T.HouseID=H.ID";
// Catering order lines with the four goods display columns.
constexpr std::string_view kCyKd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CY_KD M left join HP H on M.HPID=H.ID";
// Catering booking lines, same shape as kCyKd.
constexpr std::string_view kCyYd =
    "select M.*,\n"
    "H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG\n"
    "from CY_YD M left join HP H on M.HPID=H.ID";

// Customer relations: the customer's full name.
constexpr std::string_view kCrmCustgj =
    "select C.*, K.QC from Crm_Custgj C left join KH K on C.KHID=K.ID";
// The customer's full name QC, joined by KHID. Each CRM row lists QC as never written.
constexpr std::string_view kCrmCustVisit =
    "select C.*, K.QC from Crm_CustVisit C left join KH K on C.KHID=K.ID";
// Same join as kCrmCustVisit, for contracts.
constexpr std::string_view kCrmHeTong =
    "select C.*, K.QC from Crm_HeTong C left join KH K on C.KHID=K.ID";
// Same join, for contacts.
constexpr std::string_view kCrmLinkMan =
    "select C.*, K.QC from Crm_LinkMan C left join KH K on C.KHID=K.ID";
// Same join, for sales opportunities.
constexpr std::string_view kCrmSaleChance =
    "select C.*, K.QC from Crm_SaleChance C left join KH K on C.KHID=K.ID";

// Rewards and penalties are located by every column but the department and the date.
constexpr std::string_view kRsJcWhere =
    "ID,F_empID,F_code,F_name,F_Xm,F_Lx,F_CXdate,F_Memo1,F_PZemp,F_Memo2,F_Memo3";

// Row layout: name, query, stored SQL, table written, where columns, key columns, mode,
// never written, connection, persistent fields.
constexpr std::array kDatas = std::to_array<ProviderDef>({
    // Generic: the client's SQL only.
    {"pTmp", "Tmp", "", "", "*", "", kAll, "", kSet, false},
    {"pTmpf", "Tmpf", "", "", "*", "", kAll, "", kSet, false},
    {"pTmpl", "Tmpl", "", "", "*", "", kAll, "", kSet, false},
    {"pQryPub", "QryPub", "", "", "*", "", kAll, "", kSet, false},
    {"pPub", "pub", "", "", "*", "", kAll, "", kSet, false},
    {"pZC_Tree", "ZC_Tree", "", "", "*", "", kAll, "", kSet, false},
    {"dspAccounts", "adsAccounts", "select * from Act_QZSys", "Act_QZSys", "*", "", kAll, "", kList,
     false},
    {"pAccountTemp", "AccountTemp", "", "", "*", "", kAll, "", kList, false},

    // Users, rights, settings.
    {"pAppUserGroup", "AppUserGroup", kAppUserGroup, "AppUserGroup", "ID", "", kAll, "mc"},
    {"pAppUser", "AppUser", kAppUser, "AppUser", "ID", "ID", kChanged, ""},
    {"pAppGroupDesktopClass", "AppGroupDesktopClass", "select * from AppGroupDesktopClass",
     "AppGroupDesktopClass", "*", "", kAll, ""},
    {"pAppSelect", "AppSelect", "select * from Appselect", "Appselect", "*", "DATASET,FIELDNAME",
     kAll, ""},
    {"pAppLog", "AppLog", "select * from AppLog order by RQ desc,uName,SJ", "AppLog", "*", "",
     kKeyOnly, ""},
    {"pAppMenu", "AppMenu", "select * from AppMenu order by mIndex", "AppMenu", "*", "", kAll, ""},
    {"pCompanyInfo", "CompanyInfo", "select * from CompanyInfo", "CompanyInfo", "fAccountID", "",
     kAll, ""},
    {"pVersionInfor", "VersionInfor", "select * from VersionInfor", "VersionInfor", "sName", "",
     kAll, ""},
    {"pTableColumns", "TableColumns", "select * from TableColumns", "TableColumns", "ID", "", kAll,
     "ID"},
    {"pPub_PrintModal", "pub_PrintModal", "select * from Pub_PrintModal", "Pub_PrintModal", "ID",
     "", kAll, ""},
    {"pReport_print_rm", "Report_print_rm", "select * from Report_print_rm", "Report_print_rm",
     "group_code,xh", "", kAll, ""},
    {"pItemType", "ItemType", kItemType, "Pub_ItemType", "ItemType", "", kAll, "ParentName"},
    {"pPub_Project", "Pub_Project", kPubProject, "Pub_Project", "ItemType", "", kAll,
     "ParentName"},
    {"pProject", "adsProject", "select * from project", "project", "id,Flag", "", kAll, ""},

    // Master data.
    {"pDq", "Dq", kDq, "DQ", "ID", "", kAll, "ParentName"},
    {"pKh", "Kh", kKh, "KH", "ID", "", kAll, "QMJE,VIPName"},
    {"pGys", "Gys", kGys, "GYS", "ID", "", kAll, "QMJE"},
    {"pZh", "Zh", "select *,iif(YHL,'银行存款类','现金类') as aYHL from ZH", "ZH", "ID", "", kAll,
     "QMJE"},
    {"pSfkfs", "Sfkfs", kSfkfs, "SFKFS", "ID", "", kAll, ""},
    {"pSrzclb", "Srzclb", "select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB order by BH",
     "SRZCLB", "ID", "", kAll, ""},
    {"pCk", "Ck", kCk, "CK", "ID", "", kAll, "bmmc"},
    {"pHplb", "Hplb", "select * from HPLB", "HPLB", "ID", "", kAll, ""},
    {"pHphsff", "Hphsff", "select * from HPHSFF", "HPHSFF", "ID", "", kAll, ""},
    {"pBm", "Bm", kBm, "BM", "ID", "", kAll, "ParentName"},
    {"pYglb", "Yglb", "select * from YGLB", "YGLB", "ID", "", kAll, ""},
    {"pYg", "Yg", kYg, "YG", "ID", "", kAll, ""},
    {"pHp", "Hp", kHp, "HP", "ID", "", kAll, ""},
    {"pQtkcbdlx", "Qtkcbdlx", "select * from QTKCBDLX", "QTKCBDLX", "ID", "", kAll, ""},
    {"pYhckqk", "Yhckqk", kYhckqk, "YHCKQK", "ID", "", kAll, ""},
    {"pSjzl", "Sjzl", "select * from SJZL", "SJZL", "ID", "", kAll, ""},
    {"pCyjsdw", "Cyjsdw", "select * from CYJSDW", "CYJSDW", "MC", "", kAll, ""},
    {"pHpkc", "Hpkc", "select * from HPKC", "HPKC", "CKID,HPID", "", kAll, ""},
    {"pHpsj", "Hpsj", "select * from HPSJ", "HPSJ", "SJZLID,HPID", "", kAll, ""},
    {"pHpCkXx", "HpCkXx", kHpCkXx, "CK", "*", "", kAll, "HPID,JCS,JCJE"},
    {"pHpSjXx", "HpSjXx", kHpSjXx, "SJZL", "*", "", kAll, "HPID,DJ"},
    {"pQProducts", "qryQProducts", "SELECT BH,PM,GG,ZJM from Hp order by BH", "HP", "*", "", kAll,
     ""},
    {"pHPHSFS", "HPHSFS", "select * from HPHSFS", "HPHSFS", "ID", "", kAll, ""},
    {"pHp_Pict", "Hp_Pict", "select * from Hp_Pict", "Hp_Pict", "ID", "", kAll, ""},
    {"pYg_Pict", "Yg_Pict", "select * from Yg_Pict", "Yg_Pict", "ID", "", kAll, ""},
    {"pCj", "Cj", "select * from Cj", "Cj", "ID", "", kAll, ""},
    {"pVIP", "VIP", kVip, "VIP", "ID", "", kAll, "LevelName,ZK"},
    {"pVipLevel", "VipLevel", "select * from VipLevel", "VipLevel", "ID", "", kAll, ""},
    {"pVipSet", "VipSet", "select * from VipSet", "VipSet", "ID", "", kAll, ""},

    // Purchasing.
    {"pCgsqzb", "Cgsqzb", kCgsqzb, "CGSQZB", "ID", "", kAll, "BMID"},
    {"pCgsq", "Cgsq", kCgsq, "CGSQ", "ZBID,HH", "", kAll, ""},
    {"pCgddzb", "Cgddzb", kCgddzb, "CGDDZB", "ID", "", kAll, ""},
    {"pCgdd", "Cgdd", kCgdd, "CGDD", "RECID,SRCNO", "", kAll, "TMP"},
    {"pCgshzb", "Cgshzb", kCgshzb, "CGSHZB", "ID", "", kAll, ""},
    {"pCgsh", "Cgsh", kCgsh, "CGSH", "RECID", "", kAll, "HPHSFSID,TypeName"},
    {"pCgthzb", "Cgthzb", kCgthzb, "CGTHZB", "ID", "", kAll, ""},
    {"pCgth", "Cgth", kCgth, "CGTH", "RECID", "", kAll, "HPHSFSID,TypeName"},
    {"pCgfkzb", "Cgfkzb", kCgfkzb, "CGFKZB", "ID,SYJY", "", kAll, ""},
    {"pCgfk", "Cgfk", kCgfk, "CGFK", "RECID", "", kAll, ""},
    {"pCgddHelp", "CgddHelp", kCgddHelp, "CGDDZB", "*", "", kAll, ""},
    {"pCgshHelp", "CgshHelp", kCgshHelp, "CGSHZB", "*", "", kAll, "aCGLX"},

    // Sales.
    {"pXsddzb", "Xsddzb", kXsddzb, "XSDDZB", "ID", "", kAll, ""},
    {"pXsdd", "Xsdd", kXsdd, "XSDD", "RECID", "", kAll, "TMP"},
    {"pXskdzb", "Xskdzb", kXskdzb, "XSKDZB", "ID,uFlag", "", kAll, "PriceLevel"},
    {"pXskd", "Xskd", kXskd, "XSKD", "RECID,BathNo", "", kAll, "HPHSFSID"},
    {"pXsthzb", "Xsthzb", kXsthzb, "XSTHZB", "ID", "", kAll, "PriceLevel"},
    {"pXsth", "Xsth", kXsth, "XSTH", "RECID,BathNo", "", kAll, ""},
    {"pXsskzb", "Xsskzb", kXsskzb, "XSSKZB", "ID,SYJY", "", kAll, ""},
    {"pXssk", "Xssk", kXssk, "XSSK", "RECID", "", kAll, ""},
    {"pXsddHelp", "XsddHelp", kXsddHelp, "XSDDZB", "*", "", kAll, ""},
    {"pXskdHelp", "XskdHelp", kXskdHelp, "XSKDZB", "*", "", kAll, "aXSLX"},
    {"pLskdzb", "Lskdzb", kLskdzb, "LSKDZB", "ID", "", kAll, "PriceLevel,VIPName,AuditName"},
    {"pLskd", "Lskd", kLskd, "LSKD", "RECID", "", kAll, ""},

    // Requisitions and stock documents.
    {"pLlzb", "Llzb", kLlzb, "LLZB", "ID", "", kAll, "BMID"},
    {"pLl", "Ll", kLl, "LL", "RECID", "", kAll, "HPHSFSID,TypeName"},
    {"pTlzb", "Tlzb", kTlzb, "TLZB", "ID,uFlag", "", kAll, ""},
    {"pTl", "Tl", kTl, "TL", "RECID", "", kAll, "HPHSFSID,TypeName"},
    {"pCpjczb", "Cpjczb", kCpjczb, "CPJCZB", "ID,uFlag", "", kAll, ""},
    {"pCpjc", "Cpjc", kCpjc, "CPJC", "RECID", "", kAll, ""},
    {"pKcpdzb", "Kcpdzb", kKcpdzb, "KCPDZB", "ID", "", kAll, ""},
    {"pKcpd", "Kcpd", kKcpd, "KCPD", "RECID", "", kAll, ""},
    {"pCkdbzb", "Ckdbzb", kCkdbzb, "CKDBZB", "ID,uFlag", "", kAll, ""},
    {"pCkdb", "Ckdb", kCkdb, "CKDB", "RECID", "", kAll, ""},
    {"pQtkcbdzb", "Qtkcbdzb", kQtkcbdzb, "QTKCBDZB", "ID", "", kAll, ""},
    {"pQtkcbd", "Qtkcbd", kQtkcbd, "QTKCBD", "RECID", "", kAll, "HPHSFSID"},
    {"pChtjzb", "Chtjzb", kChtjzb, "CHTJZB", "ID,uFlag", "", kAll, ""},
    {"pChtj", "Chtj", kChtj, "CHTJ", "ZBID,HH", "", kAll, ""},
    {"pThgc", "Thgc", kThgc, "THGC", "ZBID,HH", "", kAll, ""},
    {"pCkzzzb", "Ckzzzb", kCkzzzb, "CKZZZB", "ID", "", kAll, ""},
    {"pCkzz", "Ckzz", kCkzz, "CKZZ", "ZBID,HH", "", kAll, ""},

    // Cash documents.
    {"pFykzzb", "Fykzzb", kFykzzb, "FYKZZB", "ID", "", kAll, ""},
    {"pFykz", "Fykz", kFykz, "FYKZ", "RECID", "", kAll, ""},
    {"pQtsrzb", "Qtsrzb", kQtsrzb, "QTSRZB", "ID", "", kAll, ""},
    {"pQtsr", "Qtsr", kQtsr, "QTSR", "RECID", "", kAll, ""},

    // Production.
    {"pSC_scjhZB", "SC_scjhZB", kScScjhZb, "SC_SCJHZB", "ID", "", kAll, ""},
    {"pSC_scjh", "SC_scjh", kScScjh, "SC_SCJH", "ZBID,HH", "", kAll, ""},
    {"pSC_wlxqjhZB", "SC_wlxqjhZB", kScWlxqjhZb, "SC_WLXQJHZB", "ID", "", kAll, ""},
    {"pSC_wlxqjh", "SC_wlxqjh", kScWlxqjh, "SC_WLXQJH", "ZBID,HH", "", kAll, ""},
    {"pSC_cgjhZB", "SC_cgjhZB", kScCgjhZb, "SC_CGJHZB", "ID", "", kAll, ""},
    {"pSC_cgjh", "SC_cgjh", kScCgjh, "SC_CGJH", "ZBID,HH", "", kAll, ""},
    {"pSC_Bomzb", "SC_Bomzb", kScBomZb, "SC_BOMZB", "ID", "", kAll, ""},
    {"pSC_Bom", "SC_Bom", kScBom, "SC_BOM", "ZBID,HH", "", kAll, ""},
    {"pSC_ProduceOrderZB", "SC_ProduceOrderZB", kScProduceOrderZb, "SC_ProduceOrderZB", "ID", "",
     kAll, ""},
    {"pSC_ProduceOrder", "SC_ProduceOrder", kScProduceOrder, "SC_ProduceOrder", "ZBID,HH", "",
     kAll, ""},
    {"pSC_WtjgZB", "SC_WtjgZB", kScWtjgZb, "SC_WtjgZB", "ID", "", kAll, "GYSMC"},
    {"pSC_Wtjg", "SC_Wtjg", kScWtjg, "SC_Wtjg", "ZBID,HH", "", kAll, ""},

    // Fixed assets; the bill numbers are counters of the database.
    {"pZC_Item", "ZC_Item", "select * from zc_item", "zc_item", "ID", "", kAll, ""},
    {"pZC_Print", "ZC_Print", "select * from zc_item", "zc_item", "ID", "", kAll, ""},
    {"pZC_Project", "ZC_Project", "select * from zc_ItemType", "zc_ItemType", "id", "", kAll, ""},
    {"pZC_ProjectPlanning_1", "ZC_ProjectPlanning_1", "select * from zc_ProjectPlanning_1",
     "zc_ProjectPlanning_1", "ID", "", kAll, ""},
    {"pZC_Change", "ZC_Change", "select * from zc_bg", "zc_bg", "BillNo", "", kAll, "BillNo"},
    {"pZC_JieChu", "ZC_JieChu", "select * from zc_jc", "zc_jc", "BillNo", "", kAll, "BillNo"},
    {"pZC_wx", "ZC_wx", "select * from zc_wx", "zc_wx", "BillNo", "", kAll, "BillNo"},
    {"pZC_Gh", "ZC_Gh", "select * from zc_gh where 1=2", "zc_gh", "BillNo", "", kAll, "BillNo"},
    {"pZC_Move", "ZC_Move", "select * from zc_zy", "zc_zy", "BillNo", "", kAll, "BillNo"},
    {"pZC_Clear", "ZC_Clear", "select * from zc_ql", "zc_ql", "BillNO", "", kAll, "BillNO"},

    // Property management.
    {"pXiaoqu", "Xiaoqu", "select * from Wy_xiaoqu", "Wy_xiaoqu", "ID", "", kAll, ""},
    {"pZHTS", "ZHTS", "select * from Wy_ZHTS", "Wy_ZHTS", "ID", "", kAll, ""},
    {"pClientRoom", "ClientRoom", "select * from Wy_ClientRoom", "Wy_ClientRoom", "ID", "", kAll,
     ""},
    {"pPublicSet", "PublicSet", "select * from Wy_PublicSet", "Wy_PublicSet", "*", "", kAll, ""},
    {"pCarPos", "CarPos", "select * from Wy_CarPos", "Wy_CarPos", "ID", "", kAll, ""},
    {"pGoods", "Goods", "select * from Wy_Goods", "Wy_Goods", "ID", "", kAll, ""},
    {"pCltCarPos", "CltCarPos", "select * from Wy_CltCarPos", "Wy_CltCarPos", "ID", "", kAll, ""},
    {"pCltSearch", "CltSearch", "select * from Wy_ClientRoom", "Wy_ClientRoom", "ID", "", kAll,
     "*"},
    {"pCltFyRec", "CltFyRec", kCltFyRec, "Wy_CltFyRec", "ID", "", kAll,
     "F_cltName,F_chenshu,F_danyuan,F_buildarea,F_usearea"},
    {"pCltFkRec", "CltFkRec", kCltFkRec, "Wy_CltFkRec", "ID", "", kAll,
     "F_cltName,F_chenshu,F_danyuan,F_buildarea,F_usearea"},
    {"pWy_ZHBXzb", "Baoxiuzb", "select * from Wy_ZHBXzb order by DJBH", "Wy_ZHBXzb", "ID,uFlag",
     "", kAll, ""},
    {"pWy_ZHBX", "Baoxiu", kWyZhbx, "Wy_ZHBX", "ZBID,HH,SL", "", kAll, ""},
    {"pWy_SBWXzb", "SBWXzb", "select * from Wy_SBWXzb order by DJBH", "Wy_SBWXzb", "ID", "", kAll,
     ""},
    {"pWy_SBWX", "SBWX", kWySbwx, "Wy_SBWX", "ZBID,HH", "", kAll, ""},
    {"pWy_Project", "Wy_Project", "select * from Wy_Project", "Wy_Project", "id", "", kAll, ""},

    // Personnel and office records.
    {"pRs_Work", "Rs_Work", "select * from Rs_Work", "Rs_Work", "ID", "", kAll, ""},
    {"pRs_Contract", "Rs_Contract", "select * from Rs_Contract", "Rs_Contract", "ID", "", kAll, ""},
    {"pRs_PX", "RS_PX", "select * from Rs_PX", "Rs_PX", "ID", "", kAll, ""},
    {"pRs_KH", "Rs_KH", "select * from Rs_KH", "Rs_KH", "ID", "", kAll, ""},
    {"pRs_DD", "Rs_DD", "select * from Rs_DD", "Rs_DD", "ID", "", kAll, ""},
    {"pRs_JC", "Rs_JC", "select * from Rs_JC", "Rs_JC", kRsJcWhere, "", kAll, ""},
    {"pRs_TX", "Rs_TX", "select * from Rs_TX", "Rs_TX", "ID", "", kAll, ""},
    {"pRs_ZJ", "Rs_ZJ", "select * from Rs_ZJ", "Rs_ZJ", "ID", "", kAll, ""},
    {"pOa_Leave", "Oa_Leave", "select * from Oa_Leave", "Oa_Leave", "ID", "", kAll, ""},
    {"pOa_Overtime", "Oa_Overtime", "select * from Oa_Overtime", "Oa_Overtime", "ID", "", kAll, ""},
    {"pOa_House", "Oa_House", "select * from Oa_House", "Oa_House", "ID", "", kAll, ""},
    {"pOa_Keys", "Oa_Keys", "select * from Oa_Keys", "Oa_Keys", "ID", "", kAll, ""},
    {"pOa_Linkman", "Oa_Linkman", "select * from Oa_Linkman", "Oa_Linkman", "ID", "", kAll, ""},
    {"pOa_Visit", "Oa_Visit", "select * from Oa_Visit", "Oa_Visit", "ID", "", kAll, ""},
    {"pOa_Pass", "Oa_Pass", "select * from Oa_Pass", "Oa_Pass", "ID", "", kAll, ""},

    // Payroll.
    {"pGz_GZong", "Gz_GZong", "select * from Gz_GZong", "Gz_GZong", "ID", "", kAll, ""},
    {"pGz_GXu", "Gz_GXu", kGzGxu, "Gz_GXu", "ID", "", kAll, "GzName"},
    {"pGz_GongZ", "Gz_GongZ", "select * from Gz_GongZ", "Gz_GongZ", "ID", "", kAll, ""},
    {"pGz_JJGZ", "Gz_JJGZ", kGzJjgz, "Gz_JJGZ", "ID", "", kAll, "Gx_Name,YG_Name,F_Code"},
    {"pGz_JSGZ", "Gz_JSGZ", kGzJsgz, "Gz_JSGZ", "ID", "", kAll, "Gx_Name,YG_Name,F_Code"},
    {"pGz_Item", "Gz_Item", "select * from Gz_Item", "Gz_Item", "ID", "", kAll, ""},
    {"pGz_Monthzb", "Gz_Monthzb", "select * from Gz_MonthZb", "Gz_MonthZb", "ID", "", kAll, ""},
    {"pGz_Month", "Gz_Month", kGzMonth, "Gz_Month", "ZBID,YGID", "", kAll,
     "BH,XM,A1,A2,A3,BMMC"},

    // Catering.
    {"pCY_House", "CY_House", "select * from CY_House", "CY_House", "ID", "", kAll, ""},
    {"pCY_HouseTable", "CY_HouseTable", kCyHouseTable, "CY_HouseTable", "ID", "", kAll,
     "housemc"},
    {"pCY_KDZB", "CY_KDZB", "select * from CY_KDZB order by DJBH", "CY_KDZB", "DJBH", "", kAll,
     ""},
    {"pCY_KD", "CY_KD", kCyKd, "CY_KD", "ID", "", kAll, "ID"},
    {"pCY_YD", "CY_YD", kCyYd, "CY_YD", "ID", "", kAll, ""},

    // Customer relations.
    {"pCrm_Custgj", "qryCrm_Custgj", kCrmCustgj, "Crm_Custgj", "id", "", kAll, "QC"},
    {"pCrm_CustVisit", "qryCrm_CustVisit", kCrmCustVisit, "Crm_CustVisit", "id", "", kAll, "QC"},
    {"pCrm_HeTong", "qryCrm_HeTong", kCrmHeTong, "Crm_HeTong", "id", "", kAll, "QC"},
    {"pCrm_LinkMan", "qryCrm_LinkMan", kCrmLinkMan, "Crm_LinkMan", "id", "", kAll, "QC"},
    {"pCrm_SaleChance", "qryCrm_SaleChance", kCrmSaleChance, "Crm_SaleChance", "ID", "", kAll,
     "QC"},
});

// Report providers: the client's SQL only, on the account set of the connection named "Datas".
constexpr ProviderDef report(std::string_view name, std::string_view query) {
    // A row with no stored SQL, no table to write, "*" where columns, kAll and kSet, so the
    // client's SQL is all it runs.
    return {name, query, "", "", "*", "", kAll, "", kSet, false};
}

// Each entry's name is its query with a "p" prefix, except pBbPub, whose query is adoPub.
constexpr std::array kDatasBb = std::to_array<ProviderDef>({
    report("pKhXsHz", "KhXsHz"),     report("pKhXsMx", "KhXsMx"),
    report("pHpXsHz", "HpXsHz"),     report("pHpXsMx", "HpXsMx"),
    report("pYwyXsHz", "YwyXsHz"),   report("pYwyXsMx", "YwyXsMx"),
    report("pDqXsHz", "DqXsHz"),     report("pDqXsMx", "DqXsMx"),
    report("pHplbXsHz", "HplbXsHz"), report("pHplbXsMx", "HplbXsMx"),
    report("pHpXsMlHz", "HpXsMlHz"), report("pHpXsMlMx", "HpXsMlMx"),
    report("pXsMlAdjs", "XsMlAdjs"), report("pYwyYjtj", "YwyYjtj"),
    report("pXsddQk", "XsddQk"),     report("pXsMsdj", "XsMsdj"),
    report("pXsMlNb", "XsMlNb"),     report("pXsMlNbMx", "XsMlNbMx"),
    report("pGysGhHz", "GysGhHz"),   report("pGysGhMx", "GysGhMx"),
    report("pHpCgHz", "HpCgHz"),     report("pHpCgMx", "HpCgMx"),
    report("pYwyCgHz", "YwyCgHz"),   report("pYwyCgMx", "YwyCgMx"),
    report("pCgddQk", "CgddQk"),     report("pCgMfDj", "CgMfDj"),
    report("pCkkcHz", "CkkcHz"),     report("pCkkcMx", "CkkcMx"),
    report("pHpCwb", "HpCwb"),       report("pYskZb", "YskZb"),
    report("pYskZlfx", "YskZlfx"),   report("pYfkZb", "YfkZb"),
    report("pYfkZlfx", "YfkZlfx"),   report("pYskMx", "YskMx"),
    report("pYfkMx", "YfkMx"),       report("pYskZlMx", "YskZlMx"),
    report("pYfkZlMx", "YfkZlMx"),   report("pFxt", "Fxt"),
    report("pRqLsz", "RqLsz"),       report("pGysLsz", "GysLsz"),
    report("pKhLsz", "KhLsz"),       report("pSzLsz", "SzLsz"),
    report("pCkLsz", "CkLsz"),       report("pSzHz", "SzHz"),
    report("pXjyhHz", "XjyhHz"),     report("pYyqkHz", "YyqkHz"),
    report("pSzMx", "SzMx"),         report("pXjyhMx", "XjyhMx"),
    report("pYylrb", "Yylrb"),       report("pJdqYsk", "JdqYsk"),
    report("pCqYsk", "CqYsk"),       report("pJdqYfk", "JdqYfk"),
    report("pCqYfk", "CqYfk"),       report("pBbPub", "adoPub"),
});

// A row added or removed changes the count, so the build fails until this number is updated too.
static_assert(kDatas.size() == 166);
static_assert(kDatasBb.size() == 54);

// Only A to Z are folded; every other byte, including UTF-8 sequences, must match exactly.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Example: "PKH" matches "pKh" and gives pKh's row, while "pKh " fails at the size check.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace

// The span views an array with static storage, so it stays valid for the program's whole run.
std::span<const ProviderDef> datasProviders() { return kDatas; }

std::span<const ProviderDef> datasBbProviders() { return kDatasBb; }

// A linear scan that returns the first row whose name matches ignoring ASCII case, or nullptr when
// none does.
const ProviderDef* findProvider(std::span<const ProviderDef> providers, std::string_view name) {
    for (const ProviderDef& p : providers)
        if (equalsIgnoringCase(p.name, name)) return &p;
    return nullptr;
}

}  // namespace qz::server
