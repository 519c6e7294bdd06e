// The delete guard of list and picker windows: the tables that may hold rows referring to a
// master record and the condition that finds them ("CKID = [ID]"), asked on the server before
// the record goes. One statement answers for every table.
#pragma once

#include <QString>

#include <vector>

#include "common/Value.h"

namespace qz::client {

class ClientDataSet;

struct DetailCheck {
    QString table;
    QString where;  // with the placeholder "[ID]" for the record's key
};

// The tables of a "; "-separated list, each with the same condition.
std::vector<DetailCheck> DetailChecks(const QString& detailTables, const QString& detailWhere);

// The key as it stands in SQL: a number as a number, anything else as a quoted text.
QString SqlKeyLiteral(const Value& key);

// " select top 1 1 from T where <where> union ..." with every "[ID]" replaced by the key's
// literal; empty without checks.
QString DetailRecordSql(const std::vector<DetailCheck>& checks, const Value& key);

// True when some table holds a row that refers to the key. Runs on a scratch dataset of the
// given dataset's connection (provider "pTmp"); a server error propagates, so that nothing is
// deleted on a guess.
bool DetailRecordsExist(const ClientDataSet& over, const std::vector<DetailCheck>& checks, const Value& key);

}  // namespace qz::client
