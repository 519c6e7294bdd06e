// The client's document methods against a server in process: a receipt saved, audited,
// unaudited and deleted, one round trip each, with the server's answers (number, ID, line keys,
// level) and its refusals as results; a broken connection is a failed result, not an exception.
#include <gtest/gtest.h>

#include "client/core/DocumentMethodsRemote.h"
#include "server/DocumentFixture.h"

namespace qz::client {
namespace {

using server::testing::DocumentFixture;
using server::testing::insertLog;

class DocumentMethodsRemoteTest : public DocumentFixture {};

TEST_F(DocumentMethodsRemoteTest, AReceiptGoesThroughItsLifeInOneCallPerAction) {
    RemoteDocumentMethods methods(*conn_);
    DocumentSaveRequest request;
    request.headerTable = "CGSHZB";
    request.numberPrefix = "CS";
    request.header = insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                            {"CKID", Value(1)}, {"CGLX", Value(2)}, {"FPLX", Value(1)},
                                            {"YWY", Value("张三")}}});
    request.lines = insertLog("pCgsh", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(3.0)}, {"DJ", Value(2.0)}}});
    const DocumentResult saved = methods.saveDocument(request);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.number, "CS2026120001");
    EXPECT_EQ(saved.id, 2026120001);
    EXPECT_EQ(saved.lineKeys, QStringList{"2026120001_1"});

    const DocumentResult audited = methods.auditDocument("CGSHZB", saved.id, 0);
    ASSERT_TRUE(audited.ok) << audited.message.toStdString();
    EXPECT_EQ(audited.flag, 1);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='CS2026120001'"), 1);
    const DocumentResult twice = methods.auditDocument("CGSHZB", saved.id, 1);
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.message, QString("本单据已经审核"));
    EXPECT_EQ(methods.deleteDocument("CGSHZB", saved.id).message, QString("本单据已经审核,不能删除。请反审后再删除单据"));

    const DocumentResult back = methods.unauditDocument("CGSHZB", saved.id, 1);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.flag, 0);
    EXPECT_TRUE(methods.deleteDocument("CGSHZB", saved.id).ok);
    EXPECT_EQ(count("select count(*) from CGSH"), 0);
}

TEST_F(DocumentMethodsRemoteTest, ABrokenConnectionIsAFailedResult) {
    auto lost = connect();
    lost->close();
    RemoteDocumentMethods methods(*lost);
    const DocumentResult r = methods.auditDocument("CGSHZB", 1, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
}

}  // namespace
}  // namespace qz::client
