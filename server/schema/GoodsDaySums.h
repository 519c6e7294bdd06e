// The sums of the purchase, sales and requisition lines per goods, day and audit flag, kept by
// triggers on the documents' header and line tables, so that the analyses by goods read a few
// sums per goods and day instead of sorting every line of their period.
//
// GoodsDaySums (Kind, RQ, HPID, uFlag, N, SL, JE, JEX, JEA): Kind is the line table ("CGSH"), RQ
// the header's date, uFlag its audit flag; N counts the lines, SL sums their quantities, JE their
// quantity times price, JEX the amount after discount and tax and JEA the amount after discount
// before tax of the lines that have a tax rate (both quantity times price on requisitions). A row lives while N > 0. Lines without goods, and the lines of a header without a
// date or flag, are not summed (no date range or flag test would find them). A document's ID
// moving (header and lines, as a new document takes its number) moves no sum.
//
// On SQLite the triggers change the sums at once (its writers take turns). On PostgreSQL they
// append deltas, which each transaction folds into the sums at its commit, in key order.
#pragma once

#include <span>

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr const char* kGoodsDaySumsTable = "GoodsDaySums";

// A document family the table sums: header and line table, and the line amounts JEX and JEA
// stand for.
struct SummedDocuments {
    const char* header;
    const char* lines;
    const char* amount;
    const char* beforeTax;
};

std::span<const SummedDocuments> summedDocuments();

// Makes the table and its triggers on a set that lacks them (or holds an earlier form of them),
// summing the lines already there; in one transaction. On SQLite and PostgreSQL.
void ensureGoodsDaySums(db::Database& db);

}  // namespace qz::schema
