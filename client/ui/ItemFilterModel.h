// The goods condition of the item filter "选择货品", without its widgets: three rows (goods code,
// name, mnemonic) of link, comparison and value in a local dataset, turned into an SQL condition
// over the goods table aliased H. Values are quoted ('' for a quote; "包含" matches % and _
// literally); "与" joins with and, "或" with or; every row starts as "与".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "client/dataset/ClientDataSet.h"

namespace qz::client {

class ItemFilterModel {
public:
    ItemFilterModel();

    // ds2: flag (8), BH (32), MC (32, read-only), BJGX (32), SZ (32).
    ClientDataSet& rows() { return ds2_; }

    static QStringList linkWords();    // "或", "与"
    static QStringList comparisons();  // "=", "<>", ">", "<", ">=", "<=", "包含"
    static QString defaultLink() { return QStringLiteral("与"); }

    // The condition of the rows with a value: "(H.BH='01')", clauses joined by " and "/" or " and
    // wrapped in one pair of parentheses when there are several, so that a caller's " and " + the
    // condition keeps its own terms. Empty when no row has a value. A link or comparison not in
    // the lists answers nullopt with the message in *refusal. *shown gets the condition as the
    // clerk reads it: "货品编号 包含 A01 与 助记码 = LS".
    std::optional<QString> condition(QString* refusal = nullptr, QString* shown = nullptr);

private:
    ClientDataSet ds2_{QStringLiteral("ds2")};
};

}  // namespace qz::client
