// GROUP BY, DISTINCT, ORDER BY and index lookups on a text column all go through the collation
// JET inside SQLite. They must agree with compareJetText: a report must not split one customer
// into "abc" and "ABC", nor merge two, and an index must find every row a scan finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/CodePage.h"
#include "server/db/Database.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

TEST(CollationTest, GroupingDistinctOrderAndIndexAgreeWithTheComparison) {
    testing::TempDir dir{"qzcollation"};
    Database db(dir.file("t.db"), true);
    db.executeNative("CREATE TABLE T(ID INTEGER, MC VARCHAR(40) COLLATE JET); CREATE INDEX T_MC ON T(MC);");

    // Texts that differ by case, by one Chinese character, by a character outside GBK, by
    // length, and by bytes that are not UTF-8 (stored as sent by a foreign writer).
    const std::vector<std::string> pieces = {"a", "A", "b", "张", "李", "\xF0\x9F\x98\x80", "1", "\xFF"};
    std::mt19937 rng(11);
    std::vector<std::string> texts;
    for (int n = 0; n < 2000; ++n) {
        std::string s = n % 2 ? "客户" : "";
        for (int k = int(rng() % 4); k >= 0; --k) s += pieces[rng() % pieces.size()];
        texts.push_back(s);
    }
    db.begin();
    for (std::size_t n = 0; n < texts.size(); ++n)
        db.executeNative("INSERT INTO T VALUES (" + std::to_string(n) + ", cast(x'" + [&] {
            std::string hex;
            for (unsigned char c : texts[n]) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
            return hex;
        }() + "' as text))");
    db.commit();

    // The groups the comparison makes: runs of equal texts in its order.
    std::vector<std::string> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return compareJetText(x, y) < 0; });
    std::vector<std::pair<std::string, int>> groups;  // first text of each run in its order, and its size
    for (const std::string& s : sorted) {
        if (groups.empty() || compareJetText(groups.back().first, s) != 0) groups.emplace_back(s, 0);
        ++groups.back().second;
    }

    const ResultSet grouped = db.query("select MC, count(*) as N from T group by MC order by MC");
    ASSERT_EQ(grouped.rows.size(), groups.size()) << "GROUP BY splits or merges texts the comparison treats alike";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(compareJetText(grouped.rows[g][0].asText(), groups[g].first), 0) << "group " << g;
        EXPECT_EQ(grouped.rows[g][1].asInteger(), groups[g].second) << "group " << g;
    }
    EXPECT_EQ(db.query("select count(*) as N from (select distinct MC from T)").rows[0][0].asInteger(),
              std::int64_t(groups.size()));

    const ResultSet ordered = db.query("select MC from T order by MC");
    for (std::size_t n = 1; n < ordered.rows.size(); ++n)
        ASSERT_LE(compareJetText(ordered.rows[n - 1][0].asText(), ordered.rows[n][0].asText()), 0) << "row " << n;

    // Every group's members are found through the index by its first spelling.
    for (std::size_t g = 0; g < groups.size(); g += 7) {
        if (!isValidUtf8(groups[g].first)) continue;  // a client cannot send those
        const ResultSet found = db.query("select count(*) as N from T where MC = ?", {Value(groups[g].first)});
        EXPECT_EQ(found.rows[0][0].asInteger(), groups[g].second) << groups[g].first;
    }
}

}  // namespace
}  // namespace qz::db
