/*
 * Holds the fixed table that maps header tables to bill-number prefixes, the parsers that turn
 * configuration text into copy pairs and field lists, and the checks a DocumentConfig must pass.
 * Check throws DocumentConfigError at the first missing piece, so a document configured wrongly
 * fails when it is made rather than at its first save. Field-name matches here ignore case. The
 * prefix lookup instead upper-cases the table name and compares it with the upper-case entries.
 */
#include "client/business/documents/DocumentConfig.h"

#include <array>

namespace qz::client {

namespace {

struct PrefixRow {
    const char* table;
    const char* prefix;
};

// GetBillPrefix compares these against an upper-cased input, so every table name here, and any row
// added, must be upper-case.
constexpr auto kPrefixes = std::to_array<PrefixRow>({
    {"CGSQZB", "CQ"},      {"CGSHZB", "CS"},       {"CGTHZB", "CT"},
    {"CGDDZB", "CD"},      {"XSKDZB", "XS"},       {"XSTHZB", "XT"},
    {"XSDDZB", "XD"},      {"LSKDZB", "LS"},       {"XSSKZB", "XK"},
    {"CGFKZB", "CK"},      {"LLZB", "LL"},         {"TLZB", "TL"},
    {"CKZZZB", "ZZ"},      {"KCPDZB", "PD"},       {"CPJCZB", "CP"},
    {"CKDBZB", "DB"},      {"QTKCBDZB", "QB"},     {"FYKZZB", "KZ"},
    {"QTSRZB", "SR"},      {"SC_SCJHZB", "SC"},    {"SC_WLXQJHZB", "WL"},
    {"SC_CGJHZB", "CJ"},   {"SC_BOMZB", "BO"},     {"SC_PRODUCEORDERZB", "OR"},
    {"SC_WTJGZB", "WT"},
});

// Both sides ignore case, so a pair read as "id,zbid" satisfies the ID -> ZBID rule.
bool hasPair(const std::vector<std::pair<QString, QString>>& pairs, const char* from, const char* to) {
    for (const auto& [h, l] : pairs)
        if (h.compare(QLatin1String(from), Qt::CaseInsensitive) == 0 && l.compare(QLatin1String(to), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool listed(const QStringList& list, const QString& field) {
    for (const QString& f : list)
        if (f.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString GetBillPrefix(const QString& headerTable) {
    const QString upper = headerTable.trimmed().toUpper();
    for (const PrefixRow& row : kPrefixes)
        if (upper == QLatin1String(row.table)) return QLatin1String(row.prefix);
    return {};
}

std::vector<std::pair<QString, QString>> DocumentConfig::ParseCopyPairs(const QString& text) {
    std::vector<std::pair<QString, QString>> pairs;
    // Empty pieces between semicolons are skipped, so "ID,ZBID;;RQ,RQ;" gives two pairs. A piece
    // with one field or three, or with a blank side, throws instead.
    for (const QString& piece : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList two = piece.split(u',');
        if (two.size() != 2 || two[0].trimmed().isEmpty() || two[1].trimmed().isEmpty())
            throw DocumentConfigError("copy pair without two fields: " + piece.toStdString());
        pairs.emplace_back(two[0].trimmed(), two[1].trimmed());
    }
    return pairs;
}

QStringList DocumentConfig::ParseFieldList(const QString& text) {
    QStringList out;
    // SkipEmptyParts drops only empty pieces, and the trimmed test also drops blank ones, so
    // "DJBH; ;RQ" gives two names.
    for (const QString& piece : text.split(u';', Qt::SkipEmptyParts))
        if (!piece.trimmed().isEmpty()) out << piece.trimmed();
    return out;
}

void DocumentConfig::Check() const {
    auto require = [](const QString& value, const char* what) {
        if (value.trimmed().isEmpty()) throw DocumentConfigError(std::string("document without ") + what);
    };
    require(headerTable, "header table");
    require(lineTable, "line table");
    require(objectName, "object name");
    require(formName, "form name");
    require(caption, "caption");
    require(lineSelect, "line select");
    // Loading lines fills "%1" with the header ID, or -1 for a header not stored, so a select
    // without it cannot pick one header's lines.
    if (!lineSelect.contains(QLatin1String("%1"))) throw DocumentConfigError("line select without the header ID");
    if (!hasPair(copyPairs, "ID", "ZBID")) throw DocumentConfigError("copy pairs without ID -> ZBID");
    // RQ -> RQ is demanded only of posted documents; ID -> ZBID is demanded of all.
    if (posted && !hasPair(copyPairs, "RQ", "RQ")) throw DocumentConfigError("posted document without RQ -> RQ");
}

// A configured prefix wins; otherwise the table's is used, which is empty for a table missing from
// kPrefixes.
QString DocumentConfig::Prefix() const { return numberPrefix.isEmpty() ? GetBillPrefix(headerTable) : numberPrefix; }

bool DocumentConfig::Requires(const QString& field) const { return listed(requiredFields, field); }
bool DocumentConfig::IsKeyField(const QString& field) const { return listed(keyFields, field); }

}  // namespace qz::client
