// The labels and formats of the data module's fields, held as data: one row per (table or
// dataset, field) with the Chinese label that grids and editors show, the display width in
// characters (0: from the field's size), visibility and display format (empty: the module's
// number rule). Rows of the table "*" hold the columns that mean the same in every table (BH
// 编号, MC 名称, JE 金额, ...). A dataset takes its own rows first, then those of the table it
// reads, then "*".
#pragma once

#include <span>
#include <string_view>

namespace qz::client {

struct FieldLabelDef {
    std::string_view table;  // a table, a dataset of the module, or "*"
    std::string_view field;
    std::string_view label;
    int width;  // characters; 0: from the size
    bool visible;
    std::string_view displayFormat;
};

std::span<const FieldLabelDef> fieldLabels();

// The table a dataset of the module reads: the pickers' second views name their table
// (KhHelp reads KH); every other dataset is named like its table.
std::string_view tableOfDataSet(std::string_view dataSet);

// The row for a field of a dataset, ignoring case; null when no row names it.
const FieldLabelDef* findFieldLabel(std::string_view dataSet, std::string_view field);

}  // namespace qz::client
