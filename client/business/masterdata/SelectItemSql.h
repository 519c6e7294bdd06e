// The statements of the goods picker TfrmSelectItem, without its widgets: the goods list with a
// category and flag filter, the search by code, name or mnemonic, the category condition of a
// tree node, and the stock of one goods per warehouse up to the server's date.
#pragma once

#include <QDate>
#include <QString>

namespace qz::client::select_item {

// " select H.*,  C.TypeName as aHPLBMC  from HP H inner join <itemTypeFrom> on H.HPLBID=C.ItemType
// where 1=1 <filter> and H.ZT =false order by H.BH ": the enabled goods of permitted categories.
QString GoodsSql(const QString& itemTypeFrom, const QString& filter);

// The flag conditions: " and H.IsMaterial =true" and/or " and H.IsProduct =true".
QString FlagFilter(bool isMaterial, bool isProduct);

// The condition of a tree node: nothing for the root (an empty key), else the node's category
// and its direct children, then the flags. Raises SqlValueError for a key that is not a number.
QString TreeFilter(const QString& nodeKey, bool isMaterial, bool isProduct);

// The enabled goods whose code or name begins with the text, or whose mnemonic begins with it in
// upper case; the text is matched literally. An empty text lists every enabled goods.
QString SearchSql(const QString& itemTypeFrom, const QString& text);

// The stock of the goods per warehouse of the user's scope (stockFrom, alias C): the signed sum
// of the ledger quantities dated up to the end of the server's day. Raises SqlValueError for a
// goods ID that is not a number.
QString StockSql(const QString& stockFrom, const QString& goodsId, const QDate& serverDate);

}  // namespace qz::client::select_item
