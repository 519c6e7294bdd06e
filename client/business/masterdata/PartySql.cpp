/*
 * Builds the SQL text for the customer and supplier windows. It covers the party lists, the
 * pickers, the region name, the balance, the customer card and the receipt picker's statements.
 * Each function returns a finished statement as a string, and typed values reach it only through
 * QuickSearchWhere, sqlNumber, sqlNumberList, sqlQuote and sqlLike. The two PartyKind constants
 * choose the table and aliases each party statement uses.
 */
#include "client/business/masterdata/PartySql.h"

#include <QByteArrayAlgorithms>

#include "client/core/SqlQuote.h"
#include "client/ui/ComJbzlModel.h"

namespace qz::client {

// Fields in order: table, list alias, region alias, dataset, delete kind, menu function, duplicate
// label; customers carry a null label, so they have no short-name duplicate test.
const PartyKind kCustomers{"KH", "K", "D", "Kh", "KH", "mnuKh", nullptr};
// "C" is the alias the supplier list query gives DQ, so the region filter lands on the supplier's
// region.
const PartyKind kSuppliers{"GYS", "G", "C", "Gys", "GYS", "mnuGys", "供应商简称"};

namespace {

// Any kind whose table is not "KH" gets the supplier statements.
bool isCustomer(const PartyKind& kind) { return qstrcmp(kind.table, "KH") == 0; }

// Writes the date as yyyy-MM-dd between hash signs.
QString dateLiteral(const QDate& d) { return u'#' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'#'; }

}  // namespace

QString PartyListSql(const PartyKind& kind, const QString& searchText, const QStringList& regionIDs) {
    const QString a = QLatin1String(kind.alias);
    // Both list queries left-join the region, so parties without a matching region still appear.
    QString sql = isCustomer(kind)
                      ? QStringLiteral(" select K.*,D.MC as aDQMC,VIPName, K.QMJE-K.YXJE as aSJJE  from (KH K left outer "
                                       "join DQ D on K.DQID=D.ID) left outer join VIP V on K.LevelID=V.id where 1=1 ")
                      : QStringLiteral(" select G.*,G.QMJE-G.YXJE as aSJJE, C.MC as aDQMC from GYS G left join DQ C on "
                                       "G.DQID=C.ID where 1=1 ");
    sql += QuickSearchWhere(searchText, {{a + QStringLiteral(".BH"), LikeMatch::StartsWith},
                                         {a + QStringLiteral(".MC"), LikeMatch::StartsWith},
                                         {a + QStringLiteral(".ZJM"), LikeMatch::StartsWith, true}});
    // The region filter is on the region table's ID (by regionAlias), and it is added only when a
    // region limit is given.
    if (!regionIDs.isEmpty())
        sql += QStringLiteral(" and ") + QLatin1String(kind.regionAlias) + QStringLiteral(".ID In(")
               + sqlNumberList(regionIDs) + QStringLiteral(" )");
    return sql + QStringLiteral(" order by ") + a + QStringLiteral(".BH");
}

// The filter is appended right after the "not ZT" test, so it has to begin with " and".
QString PartyPickerSql(const PartyKind& kind, const QString& filter) {
    // The shared datasets carry the region name (and the customers' discount level) as fields.
    if (isCustomer(kind))
        return QStringLiteral(" select K.*,D.MC as aDQMC,VIPName,K.QMJE-K.YXJE as aSJJE  from (KH K inner join DQ D on "
                              "K.DQID=D.ID) left outer join VIP V on K.LevelID=V.id  where 1=1 and not K.ZT  ")
               + filter + QStringLiteral(" order by K.BH");
    // Unlike the customer picker, suppliers keep a left join and so also show suppliers without a
    // region.
    return QStringLiteral(" select G.*,C.MC as aDQMC,G.QMJE-G.YXJE as aSJJE  from GYS G left join DQ C on G.DQID=C.ID "
                          " where not G.ZT ")
           + filter + QStringLiteral(" order by G.BH");
}

QString RegionNameSql(std::int64_t regionID) { return QStringLiteral("select MC from DQ where ID = ") + sqlNumber(regionID); }

QString PartyBalanceSql(const PartyKind& kind, std::int64_t id) {
    return QStringLiteral("select QMJE, QMJE-YXJE as aSJJE from ") + QLatin1String(kind.table)
           + QStringLiteral(" where ID=") + sqlNumber(id);
}

QString CustomerCardSql(std::int64_t id) { return QStringLiteral("select * from KH where ID = ") + sqlNumber(id); }

// Each empty or invalid input drops its condition; with no inputs this returns an empty string and
// ReceiptListSql lists every receipt.
QString ReceiptFilter(const QString& supplierName, const QString& number, const QDate& from, const QDate& to) {
    QString f;
    if (from.isValid()) f += QStringLiteral(" and Z.RQ >= ") + dateLiteral(from);
    // Up to the end of the last day, whatever time of day a receipt carries.
    if (to.isValid()) f += QStringLiteral(" and Z.RQ < ") + dateLiteral(to.addDays(1));
    if (!supplierName.trimmed().isEmpty()) f += QStringLiteral(" and K.MC = ") + sqlQuote(supplierName.trimmed());
    if (!number.trimmed().isEmpty())
        f += QStringLiteral(" and Z.DJBH like ") + sqlLike(number.trimmed(), LikeMatch::StartsWith);
    return f;
}

QString ReceiptListSql(const QString& filter) {
    // "Z.ID > 0" lets the " and ..." filter be appended directly; switch yields null for a CGLX
    // other than 1 or 2.
    return QStringLiteral("select Z.ID, Z.DJBH, Z.RQ, Z.JE, switch(Z.CGLX=1,'现款', Z.CGLX=2,'记帐') as aCGLX, "
                          "K.BH as aGYSBH, K.MC as aGYSMC from CGSHZB Z inner join GYS K on Z.GYSID=K.ID "
                          "where Z.ID > 0")
           + filter + QStringLiteral(" order by Z.DJBH");
}

QString ReceiptLinesSql(std::int64_t receiptID) {
    // cJE is worked out per line as quantity times unit price; lines come in HH order.
    return QStringLiteral("select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG, M.SL*M.DJ as cJE "
                          "from CGSH M inner join HP H on M.HPID=H.ID where M.ZBID = ")
           + sqlNumber(receiptID) + QStringLiteral(" order by M.HH");
}

}  // namespace qz::client
