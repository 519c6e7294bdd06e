// Running one report text on two account sets through the transport, an SQLite one and one in
// PostgreSQL, and checking that both answer alike (for the side-by-side benches).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "server/db/PgLink.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"

namespace qz::bench {

// Rows and the sum of every number, to see that both engines answered alike.
struct Totals {
    std::size_t rows = 0;
    double sum = 0;
    std::vector<std::string> texts;  // each row as text, numbers to 9 digits
    // The same rows; a number may come back as text where a union mixes it with texts.
    bool operator==(const Totals& o) const {
        return rows == o.rows && (std::fabs(sum - o.sum) <= 1e-9 * std::max(1.0, std::fabs(sum)) || texts == o.texts);
    }
};

inline Totals readAll(qz::wire::RemoteConnection& c, const std::string& sql) {
    Totals t;
    const qz::wire::DataPacket p = c.getRecords(qz::bench::tmpRequest(sql, -1));
    t.rows = p.rows.size();
    char buf[40];
    for (const auto& row : p.rows) {
        std::string text;
        for (const qz::Value& v : row) {
            if (v.type() == qz::Value::Type::Float) {
                t.sum += std::fabs(v.asFloat());
                std::snprintf(buf, sizeof buf, "%.9g", v.asFloat());
                text += buf;
            } else if (v.type() == qz::Value::Type::Integer) {
                t.sum += std::fabs(double(v.asInteger()));
                text += std::to_string(v.asInteger());
            } else {
                text += v.isNull() ? "<null>" : v.asText();
            }
            text += '|';
        }
        t.texts.push_back(std::move(text));
    }
    return t;
}

inline double medianMs(qz::wire::RemoteConnection& c, const std::string& sql, Totals& last, int repetitions = 5) {
    last = readAll(c, sql);  // warm-up
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        last = readAll(c, sql);
        ms.push_back(msSince(begin));
    }
    return median(ms);
}

inline std::unique_ptr<qz::wire::RemoteConnection> loginPostgres(std::uint16_t port) {
    auto c = std::make_unique<qz::wire::RemoteConnection>();
    c->setHost("127.0.0.1");
    c->setPort(port);
    c->open();
    if (c->call("ConnectAct", {qz::Value(1), qz::Value(""), qz::Value("001"), qz::Value(""), qz::Value("")}).result.asInteger() != 0 ||
        c->call("Login", {qz::Value("sys"), qz::Value("")}).result.asInteger() <= 0)
        throw std::runtime_error("the PostgreSQL account set did not open");
    return c;
}


// A throw-away PostgreSQL cluster holding an empty account set "qzbench", and the
// [Connection] lines that make a bench server open it for database type 1. Not up when
// PostgreSQL is missing (why() says why); the benches then print SQLite alone.
class PgSide {
public:
    PgSide() {
        if (!cluster_.up()) return;
        if (!cluster_.createDatabase("qzbench")) throw std::runtime_error("cannot create the database");
        parts_.server = cluster_.dataSource();
        parts_.catalog = "qzbench";
        parts_.user = qz::testing::PostgresCluster::user();
        qz::db::Database made(parts_, 10);
        qz::schema::createPgAccountSet(made);
        printPromises();
    }
    bool up() const { return cluster_.up(); }
    const std::string& why() const { return cluster_.why(); }
    const qz::db::ConnectionParts& parts() const { return parts_; }
    std::string serverIni() const {
        if (!up()) return {};
        return "[Connection]\r\nServerName=" + parts_.server + "\r\nDatabaseName=" + parts_.catalog +
               "\r\nTrustConnect=0\r\nUserId=" + parts_.user + "\r\n";
    }

private:
    qz::testing::PostgresCluster cluster_;
    qz::db::ConnectionParts parts_;
};

// One line of figures: the report on SQLite and (when `pg` is there) on PostgreSQL, with a
// warning and the first differing row when the engines disagree.
// The engines take turns (one run each, five times, after a warm-up of each), so that a slower
// spell of the machine weighs on both alike.
inline void compareOnBoth(const char* name, const std::string& sql, qz::wire::RemoteConnection& sqlite,
                          qz::wire::RemoteConnection* pg) {
    Totals a, b;
    if (!pg) {
        const double sqliteMs = medianMs(sqlite, sql, a);
        std::printf("%-36s %9zu %12.0f\n", name, a.rows, sqliteMs);
        return;
    }
    a = readAll(sqlite, sql);
    b = readAll(*pg, sql);
    std::vector<double> onSqlite, onPg;
    for (int i = 0; i < 5; ++i) {
        auto begin = std::chrono::steady_clock::now();
        a = readAll(sqlite, sql);
        onSqlite.push_back(msSince(begin));
        begin = std::chrono::steady_clock::now();
        b = readAll(*pg, sql);
        onPg.push_back(msSince(begin));
    }
    const double sqliteMs = median(onSqlite), pgMs = median(onPg);
    std::printf("%-36s %9zu %12.0f %12.0f %9.2f%s\n", name, a.rows, sqliteMs, pgMs, sqliteMs / pgMs,
                a == b ? "" : "  WARNING: the engines disagree");
    if (a == b) return;
    if (a.rows != b.rows) std::printf("   PostgreSQL: %zu rows\n", b.rows);
    for (std::size_t i = 0; i < std::max(a.texts.size(), b.texts.size()); ++i) {
        if (i >= a.texts.size() || i >= b.texts.size()) {
            std::printf("   row %zu on one engine only: %s\n", i, (i < a.texts.size() ? a.texts : b.texts)[i].c_str());
            return;
        }
        if (a.texts[i] != b.texts[i]) {
            std::printf("   first difference, row %zu:\n   SQLite     %s\n   PostgreSQL %s\n", i, a.texts[i].c_str(), b.texts[i].c_str());
            return;
        }
    }
}

}  // namespace qz::bench
