// The start-up joins the window bases to the reference check: the list asks "still used?", the
// tree asks "may it go?". A wrong way round lets a used region be deleted and refuses an unused one.
#include <gtest/gtest.h>

#include "client-core/DmServerFixture.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/WindowServices.h"
#include "client/ui/TreeModelUnit.h"
#include "client/ui/WindowBaseHooks.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

class WindowServicesTest : public testing::DmServer {
protected:
    void SetUp() override {
        qz::testing::ensureApplication();
        DmServer::SetUp();
        Data = data_.get();
    }
    void TearDown() override {
        windowBaseHooks() = {};
        treeModelServices() = {};
        Data = nullptr;
        DmServer::TearDown();
    }
};

TEST_F(WindowServicesTest, ListAndTreeAskTheReferenceCheckTheirOwnWay) {
    TNetCardInfo context(home_);
    InstallWindowServices(context, *data_);
    data_->cn.execute({"pTmp", "insert into DQ (ID, ParentCode, MC, ZT) values (7, 1, '华东', 0)", {}});
    data_->cn.execute({"pTmp", "insert into DQ (ID, ParentCode, MC, ZT) values (8, 1, '华南', 0)", {}});
    data_->cn.execute({"pTmp", "insert into KH (ID, MC, DQID) values (70, '客户甲', 7)", {}});
    qz::testing::MessageCapture messages;
    ASSERT_TRUE(windowBaseHooks().checkDeleteAllowed && treeModelServices().checkDeleteAllowed);
    EXPECT_TRUE(windowBaseHooks().checkDeleteAllowed("DQ", "7"));      // still used
    EXPECT_FALSE(windowBaseHooks().checkDeleteAllowed("DQ", "8"));
    EXPECT_FALSE(treeModelServices().checkDeleteAllowed("DQ", "7"));   // may not go
    EXPECT_TRUE(treeModelServices().checkDeleteAllowed("DQ", "8"));
}

}  // namespace
}  // namespace qz::client
