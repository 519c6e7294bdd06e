/*
 * Builds the SQL text of the goods picker by concatenation. The category and stock sources are
 * spliced in as given and must supply the alias C. IDs and keys go through sqlNumberText, and the
 * typed search text goes through QuickSearchWhere.
 */
#include "client/business/masterdata/SelectItemSql.h"

#include "client/core/ComFun.h"
#include "client/core/SqlQuote.h"
#include "client/ui/ComJbzlModel.h"

namespace qz::client::select_item {

namespace {

QString goodsFrom(const QString& itemTypeFrom) {
    // The inner join leaves out goods whose category is missing from the category source. The
    // padding spaces let the pieces join.
    return QStringLiteral(" select H.*,  C.TypeName as aHPLBMC  from HP H inner join ") + itemTypeFrom
           + QStringLiteral(" on H.HPLBID=C.ItemType ");
}

}  // namespace

QString GoodsSql(const QString& itemTypeFrom, const QString& filter) {
    // Each filter piece starts with " and ", so "where 1=1" keeps an empty filter valid.
    return goodsFrom(itemTypeFrom) + QStringLiteral("where 1=1  ") + filter
           + QStringLiteral(" and H.ZT =false order by H.BH ");
}

QString FlagFilter(bool isMaterial, bool isProduct) {
    QString filter;
    if (isMaterial) filter += QStringLiteral(" and H.IsMaterial =true ");
    if (isProduct) filter += QStringLiteral(" and H.IsProduct =true ");
    return filter;
}

QString TreeFilter(const QString& nodeKey, bool isMaterial, bool isProduct) {
    QString filter = QStringLiteral(" ");
    if (!nodeKey.trimmed().isEmpty()) {
        // The one key matches the node and the categories whose ParentCode is that key, so
        // grandchildren are left out.
        const QString key = sqlNumberText(nodeKey);
        filter = QStringLiteral(" and  (C.ItemType= ") + key
                 + QStringLiteral(" or C.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + key
                 + QStringLiteral("))");
    }
    return filter + FlagFilter(isMaterial, isProduct);
}

QString SearchSql(const QString& itemTypeFrom, const QString& text) {
    const QString where = QuickSearchWhere(text, {{QStringLiteral("H.BH"), LikeMatch::StartsWith, false},
                                                  {QStringLiteral("H.PM"), LikeMatch::StartsWith, false},
                                                  {QStringLiteral("H.ZJM"), LikeMatch::StartsWith, true}});
    return goodsFrom(itemTypeFrom) + QStringLiteral(" where H.ZT = false") + where + QStringLiteral(" order by H.BH ");
}

QString StockSql(const QString& stockFrom, const QString& goodsId, const QDate& serverDate) {
    // The ledger's dates may carry a time: everything before the next day belongs to the day.
    return QStringLiteral(" select mc,sum(flag*sl) as qty From Inv_ItemList a, ") + stockFrom
           + QStringLiteral(" where 1=1  and  a.CKID=C.ID   and a.hpid =") + sqlNumberText(goodsId)
           + QStringLiteral(" and a.RQ < ") + SqlDate(kAccessDb, serverDate.addDays(1)) + QStringLiteral(" group by mc ");
}

}  // namespace qz::client::select_item
