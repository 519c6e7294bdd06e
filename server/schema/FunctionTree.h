// The function tree (Sys_FuncTree_office) of sets made before a function was added to the template.
#pragma once

#include <string>
#include <vector>

namespace qz::db {
class Database;
}

namespace qz::schema {

// One row of the template's function tree, in the order of its columns.
struct FunctionTreeRow {
    std::vector<std::string> values;  // FuncNodeNo first
};

// The template's function-tree rows, read from the seed.
const std::vector<FunctionTreeRow>& templateFunctionTree();

// Adds the template's rows whose FuncNodeNo the set lacks, in one write transaction; rows the set
// has (renamed ones too) stay as they are. A read of the node numbers when nothing is missing.
void ensureFunctionTree(db::Database& db);

}  // namespace qz::schema
