// The SQL of the goods windows, composed from typed text only through the quoting helpers: the
// goods list with its search or goods filter, the category tree's filter, the duplicate test of
// the goods editor, the category statements of the list's tree menu and the mnemonic rebuild.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace qz::client {

// The goods list: every goods row with its category name (left join, so goods without a permitted
// category show too), matching the goods filter's condition when there is one, else the search
// text as a prefix of code, name or mnemonic (upper case); ordered by code.
QString GoodsListSql(const QString& itemTypeFrom, const QString& searchText, const QString& filterCondition);

// The goods of a tree node: of the category and its direct children; with an empty key, every
// goods row of a permitted category. Raises SqlValueError when the key is no number.
QString GoodsTreeSql(const QString& itemTypeFrom, const QString& nodeKey);

// The goods editor's duplicate test: another row with the same name and size (规格), an empty
// and a missing size taken as the same.
QString GoodsDuplicateValue(const QString& name, const QString& spec, std::int64_t id);

// The code proposed for new goods: the largest number among the stored codes plus one, written
// with four digits at least (a code that is no number counts as 0). A new row that was never
// saved leaves no gap in the codes. The query answers the largest number.
QString LargestGoodsCodeSql();
QString NextGoodsCode(double largestCode);
// Another goods row holding the code.
QString GoodsCodeTakenSql(const QString& code, std::int64_t id);

// The tree menu's category statements: a new top-level category, a new name.
QString NewTopCategorySql(std::int64_t key, const QString& name);
QString RenameCategorySql(const QString& key, const QString& name);  // raises SqlValueError
QString DeleteCategorySql(const QString& key);                        // raises SqlValueError

// The mnemonic rebuild: one update per goods row whose stored mnemonic differs from the one its
// name gives. Rows are (ID, PM, ZJM).
struct GoodsNameRow {
    std::int64_t id = 0;
    QString name, mnemonic;
};
std::vector<std::string> MnemonicUpdateStatements(const std::vector<GoodsNameRow>& rows);

}  // namespace qz::client
