// The deposit view: one transfer's texts, the amount with separators and two decimals, nothing
// for an ID that names no deposit, and Esc closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "DocumentFixture.h"
#include "client/business/documents/YhckqkCk.h"

namespace qz::client::testing {
namespace {

// The deposit view shows the amount with separators and two decimals, and nothing for an ID
// that names no deposit; Esc and 关闭 close it.
TEST(DepositView, ShowsOneDepositOrNothing) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    EXPECT_EQ(DepositViewTexts(DepositRow{"2026-12-05", "王五", "现金柜", "工行", "P01", "存现", 1234.5}),
              (QStringList{"2026-12-05", "王五", "现金柜", "工行", "P01", "1,234.50", "存现"}));
    EXPECT_EQ(DepositViewTexts(std::nullopt), QStringList(7, QString()));
    EXPECT_EQ(DepositViewSql(12), "select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from YHCKQK Z, ZH ZC, ZH ZR, "
                                  "Z left join ZC on Z.ZCZHID = ZC.ID, Z left join ZR on Z.ZRZHID = ZR.ID where Z.ID = 12");
    TfrmYhckqkCk w;
    w.FDepositID = 12;
    std::int64_t asked = 0;
    w.load = [&](std::int64_t id) {
        asked = id;
        return std::optional<DepositRow>(DepositRow{"2026-12-05", "王五", "现金柜", "工行", "P01", "存现", 1234.5});
    };
    w.RunCreate();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(asked, 12);
    EXPECT_EQ(w.Label6->text(), "1,234.50");
    EXPECT_EQ(w.Label3->text(), "现金柜");
    EXPECT_TRUE(w.grab().save(QStringLiteral("/tmp/yhckqkck.png")));
    int key = Qt::Key_Escape;
    w.FormKeyDown(key, Qt::NoModifier);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace qz::client::testing
