// Account sets on the test process's throw-away PostgreSQL cluster: the first is made from the
// template (createPgAccountSet) as the database "qz_template", every other one is a copy of it.
// QZ_REQUIRE_POSTGRES skips a test where the PostgreSQL programs are missing, and fails it in CI
// (CI=true), where they must be present.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/db/Database.h"
#include "server/db/LinkConfig.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"

#define QZ_REQUIRE_POSTGRES()                                                                              \
    do {                                                                                                   \
        auto& qzCluster = ::qz::testing::PostgresCluster::shared();                                        \
        if (!qzCluster.up()) {                                                                             \
            if (std::getenv("CI")) FAIL() << "PostgreSQL is required in CI: " << qzCluster.why();           \
            GTEST_SKIP() << "PostgreSQL tests skipped: " << qzCluster.why();                               \
        }                                                                                                  \
    } while (0)

namespace qz::testing {

inline db::ConnectionParts pgParts(const std::string& database) {
    db::ConnectionParts p;
    p.server = PostgresCluster::shared().dataSource();
    p.catalog = database;
    p.user = PostgresCluster::user();
    return p;
}

// A new account set in the database `name` (a fresh copy of the template); throws on failure.
inline db::ConnectionParts newPgAccountSet(const std::string& name) {
    const PostgresCluster& cluster = PostgresCluster::shared();
    static bool templateMade = false;
    if (!templateMade) {
        if (!cluster.createDatabase("qz_template")) throw db::DbError("cannot create the template database");
        {
            db::Database t(pgParts("qz_template"), 10);
            schema::createPgAccountSet(t);
        }
        templateMade = true;
    }
    if (!cluster.sql("create database \"" + name + "\" template qz_template"))
        throw db::DbError("cannot copy the template database to " + name);
    return pgParts(name);
}

// A new account set named `prefix` and the running test's name (lower case, other characters
// than letters and digits as '_').
inline db::ConnectionParts newPgAccountSetForTest(const std::string& prefix) {
    std::string name = prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? char(std::tolower(static_cast<unsigned char>(ch))) : '_';
    return newPgAccountSet(name);
}

// The QzServer.ini that points a server at the PostgreSQL database `parts` names.
inline std::string pgServerIni(const db::ConnectionParts& parts) {
    return "[Connection]\r\nServerName=" + parts.server + "\r\nDatabaseName=" + parts.catalog + "\r\nTrustConnect=0\r\nUserId=" +
           parts.user + "\r\n";
}

}  // namespace qz::testing
