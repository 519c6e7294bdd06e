// What the server tells a clerk when a request fails is Chinese, whatever layer failed: the SQL
// translator ("syntax error at position …", "the function … is not supported", "not a date: …"),
// the database layer ("the statement returns no rows"), the providers, the remote methods and the
// engines, on both engines. A text no layer put in Chinese reaches the clerk as a Chinese notice
// and its words stay in the server's log.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "server/GuardedObject.h"

namespace qz::server::testing {
namespace {

// English prose: three lower-case Latin words in a row outside quotes (“…”, '…', "…").
bool hasEnglishProse(const std::string& text) {
    std::string outside;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "“") == 0 || text.compare(i, 3, "”") == 0) {
            quoted = text.compare(i, 3, "“") == 0;
            i += 2;
            continue;
        }
        if (text[i] == '\'' || text[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) outside += text[i];
    }
    int run = 0;  // English words in a row
    std::size_t at = 0;
    while (at < outside.size()) {
        std::size_t end = outside.find(' ', at);
        if (end == std::string::npos) end = outside.size();
        const std::string word = outside.substr(at, end - at);
        bool english = word.size() >= 2;
        for (char ch : word) english = english && ((ch >= 'a' && ch <= 'z') || ch == ',' || ch == ':');
        run = english ? run + 1 : 0;
        if (run >= 3) return true;
        at = end + 1;
    }
    return false;
}

class ClientTexts : public EngineDocumentFixture {
protected:
    ClientTexts() : EngineDocumentFixture("qz_texts_") {}
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

TEST_P(ClientTexts, EveryFailureReachesTheClerkInChinese) {
    wire::RemoteConnection& c = *conn_;
    // A customer deleted that is not there (another user deleted it).
    const auto deleteGoneCustomer = [&] {
        const wire::DataPacket p = open(c, "pKh", "", 0);
        wire::ChangeRow gone{wire::UpdateKind::Delete, std::vector<wire::FieldValue>(p.columns.size()), {}};
        gone.oldValues[std::size_t(columnIndex(p, "ID"))] = Value(404);
        const auto result = c.applyUpdates({{wire::ChangeLog{"pKh", "", p.columns, {gone}}}, 0});
        if (result.errors.empty()) throw std::runtime_error("(no error)");
        throw std::runtime_error(result.errors[0].message);
    };
    struct Case {
        const char* source;
        std::function<void()> request;
        const char* part;  // part of the Chinese text
    };
    const std::vector<Case> cases = {
        {"the lexer", [&] { open(c, "pTmp", "select ID from HP where BH = 'abc"); }, "语法错误"},
        {"the parser", [&] { open(c, "pTmp", "select ID from HP where"); }, "语法错误"},
        {"the parser's limits", [&] { open(c, "pTmp", "select top 10 percent ID from HP"); }, "不支持"},
        {"an unknown function", [&] { open(c, "pTmp", "select soundex(BH) as x from HP"); }, "不支持函数 soundex"},
        {"a function's arguments", [&] { open(c, "pTmp", "select left(BH) as x from HP"); }, "参数个数"},
        {"a text that is no date", [&] { open(c, "pTmp", "select ID from CGSHZB where RQ < 'abc'"); }, "不是日期"},
        {"a statement that returns no rows", [&] { open(c, "pTmp", "delete from HP where ID = -1"); }, "不返回记录"},
        {"a provider that does not exist", [&] { open(c, "pNoSuch"); }, "找不到数据提供者"},
        {"a provider's field the text lacks", [&] { open(c, "pCgsh", "select RECID from CGSH"); }, "找不到字段"},
        {"a method that does not exist", [&] { c.call("NoSuchMethod", {}); }, "没有方法"},
        {"the command log's guard", [&] { exec(c, "update KH where ID=1"); }, "没有执行"},
        {"a row changed meanwhile", deleteGoneCustomer, "不存在"},
        {"the engine", [&] { exec(c, "insert into HP(ID,BH,PM) values (991,'A992','乙')"); }, "不能重复保存"},
        {"a Jet function at run time", [&] { open(c, "pTmp", "select Val(Null) as x from HP"); }, "Val 函数"},
    };
    exec(c, "insert into HP(ID,BH,PM) values (991,'A991','甲')");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        const std::string message = errorOf(k.request);
        EXPECT_NE(message.find(k.part), std::string::npos) << message;
        EXPECT_TRUE(readsAsChinese(message)) << message;
        EXPECT_FALSE(hasEnglishProse(message)) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ClientTexts, ::testing::Values(0, 1), engineName);

// The notice that stands in for words no layer gave in Chinese.
TEST(ClientTextsNet, OnlyChineseTextsPassAsTheyAre) {
    struct Case {
        const char* text;
        bool chinese;
    } cases[] = {
        {"the statement returns no rows", false},
        {"Field 'X' not found", false},
        {"数据表 HP 中已有相同 ID 的记录，不能重复保存！", true},
        {"SQL 语句第 3 个字符处有语法错误：不能识别的字符“!”", true},
        {"找不到字段 aBH", true},
    };
    for (const auto& c : cases) EXPECT_EQ(readsAsChinese(c.text), c.chinese) << c.text;
    EXPECT_TRUE(readsAsChinese(kUntoldError));
}

}  // namespace
}  // namespace qz::server::testing
