// A server in process with documents: change logs built from field lists, the document methods
// called as a client calls them, and the rows they leave (headers, lines, ledger, counters).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ServerFixture.h"
#include "support/PostgresAccountSet.h"
#include "common/DocumentReply.h"
#include "server/db/Database.h"

namespace qz::server::testing {

using Fields = std::vector<std::pair<std::string, Value>>;

// New rows of a provider: the columns are the fields named in any row, in order of appearance.
inline wire::ChangeLog insertLog(const std::string& provider, const std::vector<Fields>& rows) {
    wire::ChangeLog log;
    log.provider = provider;
    auto column = [&](const std::string& name) {
        for (std::size_t i = 0; i < log.columns.size(); ++i)
            if (log.columns[i].name == name) return i;
        wire::ColumnMeta meta;
        meta.name = name;
        log.columns.push_back(meta);
        return log.columns.size() - 1;
    };
    for (const auto& fields : rows)
        for (const auto& f : fields) column(f.first);
    for (const auto& fields : rows) {
        wire::ChangeRow row{wire::UpdateKind::Insert, {}, std::vector<wire::FieldValue>(log.columns.size())};
        for (const auto& f : fields) row.newValues[column(f.first)] = f.second;
        log.rows.push_back(std::move(row));
    }
    return log;
}

// A change of the row `read` (as the provider delivered it) setting `fields`; kind Delete when
// `remove`.
inline wire::ChangeLog changeLog(const std::string& provider, const wire::DataPacket& packet,
                                 const std::vector<Value>& read, const Fields& fields, bool remove = false) {
    wire::ChangeLog log;
    log.provider = provider;
    log.columns = packet.columns;
    wire::ChangeRow row{remove ? wire::UpdateKind::Delete : wire::UpdateKind::Modify, {},
                        std::vector<wire::FieldValue>(packet.columns.size())};
    for (const auto& v : read) row.oldValues.emplace_back(v);
    for (const auto& f : fields) row.newValues[std::size_t(columnIndex(packet, f.first))] = f.second;
    log.rows.push_back(std::move(row));
    return log;
}

inline wire::ChangeLog emptyLog(const std::string& provider) {
    wire::ChangeLog log;
    log.provider = provider;
    return log;
}

class DocumentFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        conn_ = loginAs(databaseType_);
        for (const char* t : {"HP", "CK", "GYS", "KH"}) sql(std::string("delete from ") + t);
        sql("insert into HP(ID,BH,PM,HPHSFSID) values (1,'001','甲',1)");
        sql("insert into HP(ID,BH,PM,HPHSFSID) values (2,'002','乙',1)");
        sql("insert into HP(ID,BH,PM,HPHSFSID) values (3,'003','丙',2)");
        sql("insert into CK(ID,MC) values (1,'一号仓')");
        sql("insert into CK(ID,MC) values (2,'二号仓')");
        sql("insert into GYS(ID,BH,MC) values (7,'G7','供应商')");
        sql("insert into KH(ID,BH,MC) values (9,'K9','客户')");
    }
    void TearDown() override {
        conn_.reset();
        ServerFixture::TearDown();
    }

    // Logged in on "001" as SYS, on SQLite (0) or on the server's PostgreSQL link (1).
    std::unique_ptr<wire::RemoteConnection> loginAs(int databaseType) {
        auto c = connect();
        EXPECT_EQ(c->call("ConnectAct", {Value(databaseType), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(),
                  0);
        EXPECT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        return c;
    }

    // A new user in the groups of gID (password "pw"), logged in on conn_'s engine.
    std::unique_ptr<wire::RemoteConnection> user(const std::string& code, const std::string& gID) {
        static int nextId = 100;
        const int id = ++nextId;
        sql("insert into AppUser(ID,uCode,uName,gID) values (" + std::to_string(id) + ",'" + code + "','用户','" + gID + "')");
        EXPECT_EQ(conn_->call("SetPassword", {Value(code), Value(""), Value("pw")}).result.asInteger(), 1);
        auto c = connect();
        c->call("ConnectAct", {Value(databaseType_), Value(""), Value("001"), Value(""), Value("")});
        EXPECT_GT(c->call("Login", {Value(code), Value("pw")}).result.asInteger(), 0);
        return c;
    }

    void sql(const std::string& text) { exec(*conn_, text); }
    wire::DataPacket rows(const std::string& text) { return open(*conn_, "pTmp", text); }
    Value value(const std::string& text) {
        auto p = rows(text);
        return p.rows.empty() ? Value() : p.rows[0][0];
    }
    std::int64_t count(const std::string& text) { return value(text).asInteger(); }

    // A save as the document's window sends it: a new header is completed with what its window
    // always fills and the test does not name (party, salesman or handler, kinds), see windowFilled.
    static wire::DocumentReply save(wire::RemoteConnection& c, const std::string& table, const wire::ChangeLog& header,
                                    const wire::ChangeLog& lines, bool numberAtCreation = false,
                                    const std::string& prefix = "") {
        return saveAsSent(c, table, windowFilled(table, header), lines, numberAtCreation, prefix);
    }
    // A save of the change logs as they stand.
    static wire::DocumentReply saveAsSent(wire::RemoteConnection& c, const std::string& table, const wire::ChangeLog& header,
                                          const wire::ChangeLog& lines, bool numberAtCreation = false,
                                          const std::string& prefix = "") {
        return wire::decodeDocumentReply(c.call("SaveDocument", {Value(table), Value(prefix), Value(numberAtCreation),
                                                                 wire::encodeChangeLog(header), wire::encodeChangeLog(lines)})
                                             .result);
    }
    // The header's new rows with the fields a clerk cannot leave out added where the log has no
    // column for them: the fixture's supplier 7 or customer 9, a salesman or handler, the credit
    // trade kind, a receipt of payables, a refund into the prepayment, the invoice kind 收据 and an
    // inbound stock change.
    static wire::ChangeLog windowFilled(const std::string& table, wire::ChangeLog header) {
        static const std::vector<std::pair<std::string, Fields>> kFilled = {
            {"CGDDZB", {{"YWY", Value("张三")}}},
            {"CGSHZB", {{"GYSID", Value(7)}, {"CGLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}}},
            {"CGTHZB", {{"GYSID", Value(7)}, {"THLX", Value(2)}}},
            {"CGFKZB", {{"GYSID", Value(7)}, {"FKLX", Value(1)}}},
            {"XSDDZB", {{"KHID", Value(9)}, {"YWY", Value("张三")}}},
            {"XSKDZB", {{"KHID", Value(9)}, {"XSLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}}},
            {"XSTHZB", {{"KHID", Value(9)}, {"THLX", Value(2)}}},
            {"LSKDZB", {{"KHID", Value(9)}, {"XSLX", Value(2)}}},
            {"XSSKZB", {{"KHID", Value(9)}, {"FKLX", Value(1)}}},
            {"LLZB", {{"JSR", Value("张三")}}},
            {"TLZB", {{"JSR", Value("张三")}}},
            {"CKDBZB", {{"JSR", Value("张三")}}},
            {"QTKCBDZB", {{"CRLX", Value(2)}}},
        };
        auto upper = [](std::string s) {
            for (auto& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            return s;
        };
        const auto filled = std::find_if(kFilled.begin(), kFilled.end(), [&](const auto& f) { return f.first == upper(table); });
        const bool inserts = !header.rows.empty() && std::all_of(header.rows.begin(), header.rows.end(), [](const auto& r) {
            return r.kind == wire::UpdateKind::Insert;
        });
        if (filled == kFilled.end() || !inserts) return header;
        for (const auto& [name, value] : filled->second) {
            const bool named = std::any_of(header.columns.begin(), header.columns.end(),
                                           [&](const wire::ColumnMeta& c) { return upper(c.name) == name; });
            if (named) continue;
            wire::ColumnMeta meta;
            meta.name = name;
            header.columns.push_back(meta);
            for (auto& row : header.rows) {
                row.newValues.resize(header.columns.size());
                row.newValues.back() = value;
            }
        }
        return header;
    }
    static wire::DocumentReply audit(wire::RemoteConnection& c, const std::string& table, std::int64_t id, int expected) {
        return wire::decodeDocumentReply(c.call("AuditDocument", {Value(table), Value(id), Value(expected)}).result);
    }
    static wire::DocumentReply unaudit(wire::RemoteConnection& c, const std::string& table, std::int64_t id, int expected) {
        return wire::decodeDocumentReply(c.call("UnauditDocument", {Value(table), Value(id), Value(expected)}).result);
    }
    static wire::DocumentReply remove(wire::RemoteConnection& c, const std::string& table, std::int64_t id) {
        return wire::decodeDocumentReply(c.call("DeleteDocument", {Value(table), Value(id)}).result);
    }

    // A purchase receipt of `lines` lines (goods 1 and 2 by turns, quantity 10 + line, price 2).
    wire::DocumentReply saveReceipt(wire::RemoteConnection& c, const std::string& date = "2026-12-05", int lines = 2) {
        std::vector<Fields> rowsOfLines;
        for (int i = 1; i <= lines; ++i)
            rowsOfLines.push_back({{"HH", Value(i)}, {"RQ", Value(date)}, {"CKID", Value(1)}, {"HPID", Value(1 + (i + 1) % 2)},
                                   {"SL", Value(double(10 + i))}, {"DJ", Value(2.0)}, {"RECID", Value("client")}});
        return save(c, "CGSHZB",
                    insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value(date)}, {"GYSID", Value(7)},
                                           {"CKID", Value(1)}, {"CGLX", Value(2)}, {"JE", Value(0.0)}}}),
                    insertLog("pCgsh", rowsOfLines));
    }

    // A provider's rows (its own SQL) whose `key` is `value`, ordered by HH when it has one.
    static wire::DataPacket rowsOf(wire::RemoteConnection& c, const std::string& provider, const std::string& key,
                                   std::int64_t value) {
        auto p = open(c, provider);
        const int at = columnIndex(p, key), hh = columnIndex(p, "HH");
        std::erase_if(p.rows, [&](const std::vector<Value>& r) { return r[std::size_t(at)].asInteger() != value; });
        if (hh >= 0)
            std::sort(p.rows.begin(), p.rows.end(), [&](const auto& a, const auto& b) {
                return a[std::size_t(hh)].asInteger() < b[std::size_t(hh)].asInteger();
            });
        return p;
    }

    // One payment method and one account, both 现金 with ID 1, for the payments' lines.
    void onlyCashAccount() {
        sql("delete from SFKFS");
        sql("delete from ZH");
        sql("insert into SFKFS(ID,MC) values (1,'现金')");
        sql("insert into ZH(ID,MC) values (1,'现金')");
    }

    // The account set's database file, for what the server offers no request for (triggers).
    std::string accountSetFile() const { return (root_ / "data" / "001" / "QzData.mdb").string(); }
    void native(const std::string& sqliteSql) {
        db::Database file(accountSetFile());
        file.executeNative(sqliteSql);
    }

    std::unique_ptr<wire::RemoteConnection> conn_;
    int databaseType_ = 0;  // set before SetUp: the engine conn_ works on
};

// A document fixture run on each engine: parameter 0 works on the set's SQLite file, 1 on a new
// PostgreSQL set named by `prefix` and the test (pgParts_). A derived SetUp goes on only when this
// one did not skip or fail (`if (IsSkipped() || HasFatalFailure()) return;`).
class EngineDocumentFixture : public DocumentFixture, public ::testing::WithParamInterface<int> {
protected:
    explicit EngineDocumentFixture(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            pgParts_ = qz::testing::newPgAccountSetForTest(prefix_);
            serverIni_ = qz::testing::pgServerIni(pgParts_);
            databaseType_ = 1;
        }
        DocumentFixture::SetUp();
    }

    db::ConnectionParts pgParts_;  // the set on PostgreSQL

private:
    std::string prefix_;
};

}  // namespace qz::server::testing
