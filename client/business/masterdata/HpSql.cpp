/*
 * Composes the SQL text for the goods list, tree filter, editor checks, category commands and
 * mnemonic rebuild. Typed values pass through sqlQuote, sqlNumber or sqlNumberText. itemTypeFrom
 * is inserted as given, and its alias C is used in the join.
 */
#include "client/business/masterdata/HpSql.h"

#include "client/core/Pinyin.h"
#include "client/core/SqlQuote.h"
#include "client/ui/ComJbzlModel.h"

#include <algorithm>
#include <cmath>

namespace qz::client {

QString GoodsListSql(const QString& itemTypeFrom, const QString& searchText, const QString& filterCondition) {
    const QString filter = filterCondition.trimmed();
    // A non-empty filter condition wins, and the search text is then ignored. Otherwise the search
    // text is matched as a prefix of BH, PM or ZJM.
    const QString where = !filter.isEmpty()
                              ? QStringLiteral(" and ") + filter
                              : QuickSearchWhere(searchText, {{QStringLiteral("H.BH"), LikeMatch::StartsWith},
                                                              {QStringLiteral("H.PM"), LikeMatch::StartsWith},
                                                              {QStringLiteral("H.ZJM"), LikeMatch::StartsWith, true}});
    return QStringLiteral(" select H.*, C.TypeName as aHPLBMC from HP H left join ") + itemTypeFrom
           + QStringLiteral(" on H.HPLBID=C.ItemType WHERE 1= 1 ") + where + QStringLiteral(" order by H.BH");
}

QString GoodsTreeSql(const QString& itemTypeFrom, const QString& nodeKey) {
    QString condition = QStringLiteral(" where 1=1 ");
    // A key that is only whitespace counts as empty and lists every goods row. Only the node's
    // direct children are included, not deeper levels.
    if (!nodeKey.trimmed().isEmpty()) {
        const QString key = sqlNumberText(nodeKey);
        condition = QStringLiteral(" Where (C.ItemType= ") + key
                    + QStringLiteral(" or C.ItemType In( select ItemType from Pub_ItemType where ParentCode=") + key
                    + QStringLiteral("))");
    }
    return QStringLiteral(" select H.*, C.TypeName as aHPLBMC  from HP H Inner join ") + itemTypeFrom
           + QStringLiteral("  on H.HPLBID=C.ItemType ") + condition + QStringLiteral(" order by H.BH");
}

// The result joins a caption and a query with '|'. Excluding id keeps the row being edited from
// matching itself.
QString GoodsDuplicateValue(const QString& name, const QString& spec, std::int64_t id) {
    const QString specTest = spec.isEmpty() ? QStringLiteral("(GG is null or GG='')") : QStringLiteral("GG=") + sqlQuote(spec);
    return QStringLiteral("【货品名称,货品规格】|select PM from HP where  PM= ") + sqlQuote(name) + QStringLiteral(" and ")
           + specTest + QStringLiteral(" and id <> ") + sqlNumber(id);
}

QString LargestGoodsCodeSql() { return QStringLiteral("select max(Val(BH)) from HP"); }

// Negative values become 0 and values are capped at 9e15 before floor and +1. For example, 41.7 →
// "0042", -3 → "0001" and 12345 → "12346".
QString NextGoodsCode(double largestCode) {
    const double next = std::floor(std::clamp(largestCode, 0.0, 9e15)) + 1;
    return QString::number(std::int64_t(next)).rightJustified(4, u'0');
}

QString GoodsCodeTakenSql(const QString& code, std::int64_t id) {
    return QStringLiteral("select ID from HP where BH=") + sqlQuote(code) + QStringLiteral(" and ID <> ") + sqlNumber(id);
}

QString NewTopCategorySql(std::int64_t key, const QString& name) {
    return QStringLiteral("insert into Pub_ItemType(ItemType,TypeName) values(") + sqlNumber(key) + u','
           + sqlQuote(name) + u')';
}

QString RenameCategorySql(const QString& key, const QString& name) {
    return QStringLiteral("update Pub_ItemType set TypeName=") + sqlQuote(name) + QStringLiteral(" where ItemType=")
           + sqlNumberText(key);
}

QString DeleteCategorySql(const QString& key) {
    return QStringLiteral("delete from  Pub_ItemType  where ItemType=") + sqlNumberText(key);
}

// Rows whose mnemonic is unchanged produce no statement, so empty input or an all-current table
// yields an empty list.
std::vector<std::string> MnemonicUpdateStatements(const std::vector<GoodsNameRow>& rows) {
    std::vector<std::string> statements;
    for (const GoodsNameRow& row : rows) {
        const QString code = GetMnemonicCode(row.name);
        if (code == row.mnemonic) continue;
        statements.push_back((QStringLiteral("update hp set ZJM=") + sqlQuote(code) + QStringLiteral(" where id=")
                              + sqlNumber(row.id)).toStdString());
    }
    return statements;
}

}  // namespace qz::client
