/*
 * Adds to an account set the rows of the template's function tree that it lacks, matched by
 * FuncNodeNo. The rows are parsed once from the seed's INSERT statement and cached in a static.
 * The parser is a small scanner that throws logic_error on any text it does not expect. Rows
 * already in the table are never changed or removed.
 */
#include "server/schema/FunctionTree.h"

#include <cctype>
#include <set>
#include <stdexcept>
#include <string_view>

#include "common/Value.h"
#include "server/db/Database.h"
#include "server/schema/Template.h"

namespace qz::schema {

namespace {

constexpr std::string_view kTable = "Sys_FuncTree_office";
// parseSeed finds the INSERT by this exact text, and by this order values.front() is FuncNodeNo.
constexpr std::string_view kColumns = "FuncNodeNo, PrevNodeNo, FuncNodeName, ObjectType, ObjectName";

void skipSpace(std::string_view s, std::size_t& at) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
}

// '…' with '' for a quote inside.
std::string quoted(std::string_view s, std::size_t& at) {
    // Starts on the opening quote and leaves at just past the closing one: 'It''s' gives It's.
    if (at >= s.size() || s[at] != '\'') throw std::logic_error("function tree seed: literal expected");
    std::string out;
    for (++at; at < s.size(); ++at) {
        if (s[at] != '\'') {
            out += s[at];
        } else if (at + 1 < s.size() && s[at + 1] == '\'') {
            out += '\'';
            ++at;
        } else {
            ++at;
            return out;
        }
    }
    throw std::logic_error("function tree seed: unterminated literal");
}

// The VALUES tuples of the seed's INSERT INTO Sys_FuncTree_office (<kColumns>) statement.
std::vector<FunctionTreeRow> parseSeed(std::string_view seed) {
    // Matched literally, so the seed must spell this heading with the same spacing and case.
    const std::string head = "INSERT INTO " + std::string(kTable) + " (" + std::string(kColumns) + ") VALUES";
    std::size_t at = seed.find(head);
    if (at == std::string_view::npos) throw std::logic_error("function tree seed: statement not found");
    at += head.size();
    std::vector<FunctionTreeRow> rows;
    // Tuples are split by commas and ended by ';'; each holds exactly five quoted literals, so a
    // bare NULL or number throws.
    for (;;) {
        skipSpace(seed, at);
        if (at >= seed.size() || seed[at] != '(') throw std::logic_error("function tree seed: row expected");
        ++at;
        FunctionTreeRow row;
        for (;;) {
            skipSpace(seed, at);
            row.values.push_back(quoted(seed, at));
            skipSpace(seed, at);
            if (at < seed.size() && seed[at] == ',') { ++at; continue; }
            if (at < seed.size() && seed[at] == ')') { ++at; break; }
            throw std::logic_error("function tree seed: ',' or ')' expected");
        }
        if (row.values.size() != 5) throw std::logic_error("function tree seed: five values per row");
        rows.push_back(std::move(row));
        skipSpace(seed, at);
        if (at < seed.size() && seed[at] == ',') { ++at; continue; }
        if (at < seed.size() && seed[at] == ';') return rows;
        throw std::logic_error("function tree seed: ',' or ';' expected");
    }
}

// Null node numbers are left out, so a row holding one never counts as present.
std::set<std::string> nodeNumbers(db::Database& db) {
    std::set<std::string> out;
    for (const auto& row : db.query("select FuncNodeNo from " + std::string(kTable)).rows)
        if (!row.at(0).isNull()) out.insert(row.at(0).asText());
    return out;
}

// Pointers into the static vector, valid for the program's life.
std::vector<const FunctionTreeRow*> missingRows(db::Database& db) {
    const auto have = nodeNumbers(db);
    std::vector<const FunctionTreeRow*> out;
    for (const auto& row : templateFunctionTree())
        if (!have.count(row.values.front())) out.push_back(&row);
    return out;
}

}  // namespace

const std::vector<FunctionTreeRow>& templateFunctionTree() {
    // Parsed on the first call; if parsing throws, the next call tries again.
    static const std::vector<FunctionTreeRow> rows = parseSeed(accountSetSeed());
    return rows;
}

void ensureFunctionTree(db::Database& db) {
    // A first read outside the transaction, so an up-to-date set costs one query.
    if (missingRows(db).empty()) return;
    db::Transaction tx(db);
    // Read again under the write lock: another connection may have added them meanwhile.
    const auto missing = missingRows(db);
    const std::string insert = "insert into " + std::string(kTable) + " (" + std::string(kColumns) + ") values (?, ?, ?, ?, ?)";
    for (const auto* row : missing) {
        std::vector<Value> params;
        // Each value is bound as text.
        for (const auto& v : row->values) params.emplace_back(v);
        db.execute(insert, params);
    }
    tx.commit();
}

}  // namespace qz::schema
