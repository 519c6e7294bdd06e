// A set made by an earlier build is upgraded when the server first opens it (the ledger's covering
// index among others). On a large ledger that takes longer than a client's statement may run; the
// statement limit must not stop it, or the set could never be opened again.
#include <gtest/gtest.h>

#include <string>

#include "server/db/Database.h"
#include "server/schema/LedgerIndexes.h"
#include "tests/server/ServerFixture.h"

namespace qz::server::testing {
namespace {

class AccountSetOpeningTest : public ServerFixture {
protected:
    std::string serverIni() const override { return "[Limits]\nStatementSeconds=0.02\n"; }
};

TEST_F(AccountSetOpeningTest, TheUpgradeOfALargeOlderSetIsNotCutByTheStatementLimit) {
    {
        db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
        db.executeNative(
            "DROP INDEX Inv_ItemList_Sums;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
            "INSERT INTO Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, CKID, SL, DJ, CBDJ) "
            "SELECT date('2024-01-01', '+' || (i % 365) || ' days'), 'CS', 1, 'CS' || i, i % 1000, 1, 1, 2, 2 FROM n;");
    }
    auto c = login();  // opens the set: ConnectAct and Login answer only when it opened
    db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
    EXPECT_EQ(db.query("select count(*) from Inv_ItemList").rows.at(0).at(0).asInteger(), 300000);
    EXPECT_EQ(db.query(std::string("select count(*) from sqlite_master where type = 'index' and name = '") +
                       schema::kLedgerSumsIndex + "'")
                  .rows.at(0)
                  .at(0)
                  .asInteger(),
              1);
}

}  // namespace
}  // namespace qz::server::testing
