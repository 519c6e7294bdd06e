/*
 * Lists the Jet SQL functions the translator accepts, each with its lowest and highest number of
 * arguments, and finds one by its lower-case name.
 */
#include "server/db/JetFunctions.h"

namespace qz::db {

namespace {

// Each entry is name, fewest and most arguments: {"mid", 2, 3} takes two or three, {"now", 0, 0}
// none, and {"switch", 2, 1000} takes any count from 2 to 1000.
constexpr JetFunction kFunctions[] = {
    // aggregates
    {"count", 1, 1}, {"sum", 1, 1}, {"avg", 1, 1}, {"max", 1, 1}, {"min", 1, 1},
    // choices and nulls
    {"iif", 3, 3}, {"switch", 2, 1000}, {"isnull", 1, 2}, {"nz", 1, 2},
    // dates
    {"year", 1, 1}, {"month", 1, 1}, {"day", 1, 1}, {"hour", 1, 1}, {"minute", 1, 1}, {"second", 1, 1},
    {"weekday", 1, 1}, {"cdate", 1, 1}, {"datevalue", 1, 1}, {"now", 0, 0}, {"date", 0, 0},
    // texts
    {"left", 2, 2}, {"right", 2, 2}, {"mid", 2, 3}, {"len", 1, 1}, {"ucase", 1, 1}, {"lcase", 1, 1},
    {"trim", 1, 1}, {"ltrim", 1, 1}, {"rtrim", 1, 1}, {"instr", 2, 2}, {"chr", 1, 1}, {"strcomp", 2, 3},
    {"format", 1, 2}, {"cstr", 1, 1}, {"str", 1, 1},
    // numbers
    {"val", 1, 1}, {"abs", 1, 1}, {"cdbl", 1, 1}, {"ccur", 1, 1}, {"clng", 1, 1}, {"cint", 1, 1},
    {"int", 1, 1}, {"fix", 1, 1}, {"round", 1, 2}, {"cbool", 1, 1},
};

}  // namespace

std::span<const JetFunction> jetFunctions() { return kFunctions; }

// A linear scan with exact byte comparison, so a name not already in lower case, such as "Left",
// finds no entry and yields null.
const JetFunction* findJetFunction(std::string_view lowerName) {
    for (const JetFunction& f : kFunctions)
        if (f.name == lowerName) return &f;
    return nullptr;
}

}  // namespace qz::db
