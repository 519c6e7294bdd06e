// The SQL the goods windows compose: searches and filters of the list, the tree's condition, the
// editor's duplicate test, the tree menu's statements and the mnemonic rebuild. Typed text is
// quoted and taken literally; a search of several columns is one parenthesised term.
#include <gtest/gtest.h>

#include "client/business/masterdata/HpSql.h"
#include "client/core/SqlQuote.h"

namespace qz::client {
namespace {

// The category table and its alias, given as the from text; the expected statements show it put in
// exactly as given, blanks included.
const QString kFrom = QStringLiteral(" Pub_ItemType  C");
// The expected list head. Goods are left joined to their category, so goods with no category row
// still show, and "1= 1" lets each condition start with " and ".
const QString kHead = QStringLiteral(" select H.*, C.TypeName as aHPLBMC from HP H left join  Pub_ItemType  C on H.HPLBID=C.ItemType WHERE 1= 1 ");
const QString kOrder = QStringLiteral(" order by H.BH");

// One list case: the typed search, the goods filter, the expected condition (empty when none is
// added) and the message shown when the case fails.
struct ListCase {
    const char* search;
    const char* filter;
    const char* where;  // between the head and the order
    const char* fault;
};

TEST(HpSqlTest, ListSearchAndFilter) {
    const ListCase cases[] = {
        {"", "", "", "an empty search would add a condition"},
        {"   ", "", "", "blanks count as a search"},
        {"ab", "",
         " and (H.BH like 'ab%' escape '\\' or H.PM like 'ab%' escape '\\' or H.ZJM like 'AB%' escape '\\')",
         "the mnemonic is matched in upper case, the three columns in one term"},
        {"O'N", "",
         " and (H.BH like 'O''N%' escape '\\' or H.PM like 'O''N%' escape '\\' or H.ZJM like 'O''N%' escape '\\')",
         "a quote ends the literal"},
        {"5%_", "",
         " and (H.BH like '5\\%\\_%' escape '\\' or H.PM like '5\\%\\_%' escape '\\' or H.ZJM like '5\\%\\_%' escape '\\')",
         "wildcards typed match anything"},
        {"ab", "(H.BH='01')", " and (H.BH='01')", "the goods filter replaces the search"},
        {"", "(H.PM='x' or H.GG='y')", " and (H.PM='x' or H.GG='y')", "the filter loses its parentheses"},
    };
    // The whole statement is compared, blanks included. Example: "5%_" becomes '5\%\_%', each
    // typed wildcard escaped and one "%" added at the end for the prefix match; "ab" is matched as
    // 'AB%' on ZJM.
    for (const auto& c : cases)
        EXPECT_EQ(GoodsListSql(kFrom, QString::fromUtf8(c.search), QString::fromUtf8(c.filter)),
                  kHead + QString::fromUtf8(c.where) + kOrder)
            << c.fault;
}

// An inner join leaves out goods with no category. Key 12 matches its own node and the nodes whose
// ParentCode is 12, not grandchildren. An empty key adds no condition, and a key that is not a
// number throws SqlValueError.
TEST(HpSqlTest, TreeNodeTakesItselfAndItsDirectChildren) {
    EXPECT_EQ(GoodsTreeSql(kFrom, QString()),
              " select H.*, C.TypeName as aHPLBMC  from HP H Inner join  Pub_ItemType  C  on H.HPLBID=C.ItemType  where 1=1  order by H.BH");
    EXPECT_EQ(GoodsTreeSql(kFrom, QStringLiteral("12")),
              " select H.*, C.TypeName as aHPLBMC  from HP H Inner join  Pub_ItemType  C  on H.HPLBID=C.ItemType  Where "
              "(C.ItemType= 12 or C.ItemType In( select ItemType from Pub_ItemType where ParentCode=12)) order by H.BH");
    EXPECT_THROW(GoodsTreeSql(kFrom, QStringLiteral("1 or 1=1")), SqlValueError);
}

// The value is a caption, "|" and the query. "id <>" leaves the edited row out so it never matches
// itself; an empty spec matches a null or empty GG.
TEST(HpSqlTest, DuplicateTestLeavesTheRowOutAndTakesEmptySpecAsMissing) {
    EXPECT_EQ(GoodsDuplicateValue(QStringLiteral("O'Neil 扳手"), QStringLiteral("10'"), 7),
              "【货品名称,货品规格】|select PM from HP where  PM= 'O''Neil 扳手' and GG='10''' and id <> 7");
    EXPECT_EQ(GoodsDuplicateValue(QStringLiteral("扳手"), QString(), 0),
              "【货品名称,货品规格】|select PM from HP where  PM= '扳手' and (GG is null or GG='') and id <> 0");
}

// Names are quoted; keys given as text must be numbers or the statement throws.
TEST(HpSqlTest, CategoryStatementsQuoteTheNameAndCheckTheKey) {
    EXPECT_EQ(NewTopCategorySql(4, QStringLiteral("O'Neil")), "insert into Pub_ItemType(ItemType,TypeName) values(4,'O''Neil')");
    EXPECT_EQ(RenameCategorySql(QStringLiteral("4"), QStringLiteral("a'b")), "update Pub_ItemType set TypeName='a''b' where ItemType=4");
    EXPECT_EQ(DeleteCategorySql(QStringLiteral("4")), "delete from  Pub_ItemType  where ItemType=4");
    EXPECT_THROW(RenameCategorySql(QStringLiteral("4;drop table HP"), QString()), SqlValueError);
    EXPECT_THROW(DeleteCategorySql(QStringLiteral("4 or 1=1")), SqlValueError);
}

// Only rows 2 and 3 get statements: row 1's mnemonic already matches its name and row 4 has no
// name. The quote of row 3 stays in its mnemonic and is doubled in the literal.
TEST(HpSqlTest, MnemonicRebuildUpdatesOnlyWhatChanged) {
    const std::vector<GoodsNameRow> rows{
        {1, QStringLiteral("螺丝刀"), QStringLiteral("LSD")},  // already right
        {2, QStringLiteral("螺丝刀"), QString()},
        {3, QStringLiteral("O'扳手"), QStringLiteral("x")},
        {4, QString(), QString()},
    };
    EXPECT_EQ(MnemonicUpdateStatements(rows),
              (std::vector<std::string>{"update hp set ZJM='LSD' where id=2", "update hp set ZJM='O''BS' where id=3"}));
}

}  // namespace
}  // namespace qz::client
