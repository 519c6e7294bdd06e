/*
 * Computes a text notice for a saved document by looking its header table up in kNotices; only
 * LLZB has one, the department budget check. hasSaveNotice and saveNotice both match tables with
 * identEquals and use the first match. An empty string means there is nothing to say.
 */
#include "server/documents/SaveNotices.h"

#include <cmath>
#include <cstdio>

#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

namespace {

// A requisition over its department's yearly budget: the department of the requisition's
// employee (YGID), its budget BM.JE (0: no limit) and what the department's requisitions of the
// document's year that are audited to the last level amount to.
std::string requisitionBudget(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    // The inner joins give no row when the employee or department is missing; the year of RQ picks
    // the year summed.
    auto doc = store.select("select Y.BMID, B.MC, B.JE, Year(Z.RQ) from (" + std::string(type.headerTable) +
                                " Z inner join YG Y on Z.YGID=Y.ID) inner join BM B on Y.BMID=B.ID where Z.ID=?",
                            {Value(id)});
    if (doc.rows.empty()) return {};  // no employee, or one without a department
    const auto& row = doc.rows.front();
    // The budget is rounded to cents before comparing; a null year also skips the check.
    const double budget = std::round(row[2].asFloat() * 100) / 100;
    if (budget == 0 || row[3].isNull()) return {};
    // Sums JE over the department's requisitions of that year whose uFlag has reached the number
    // of audit levels. The saved document counts only if it is itself that far audited.
    auto used = store.select("select sum(Z.JE) from " + std::string(type.headerTable) +
                                 " Z inner join YG Y on Z.YGID=Y.ID where Y.BMID=? and Z.uFlag>=? and Year(Z.RQ)=?",
                             {row[0], Value(std::int64_t(auditLevels(store))), row[3]});
    const double total = used.rows.empty() || used.rows.front()[0].isNull() ? 0 : used.rows.front()[0].asFloat();
    const double rounded = std::round(total * 100) / 100;
    // Notice only when the rounded total exceeds the budget: a budget of 1000 and a total of
    // 1100.004 round to 1100 > 1000, and the notice shows "1100".
    if (rounded <= budget) return {};
    return "已经超过部门[" + row[1].asText() + "]年定金额：" + noticeAmount(rounded);
}

struct NoticeRow {
    const char* headerTable;
    std::string (*notice)(DocumentStore&, const DocumentType&, std::int64_t);
};

constexpr NoticeRow kNotices[] = {
    {"LLZB", requisitionBudget},
};

}  // namespace

std::string noticeAmount(double value) {
    char text[64];
    // Rounded, printed with two decimals, then trailing zeros and the dot are stripped: 12.50
    // becomes "12.5" and 100.00 becomes "100". The loop stops at the dot, so the zeros of the
    // integer part stay; "-0.00" ends as "-0", which is mapped to "0".
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    std::string s(text);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

bool hasSaveNotice(const DocumentType& type) {
    for (const NoticeRow& row : kNotices)
        if (db::identEquals(type.headerTable, row.headerTable)) return true;
    return false;
}

std::string saveNotice(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    for (const NoticeRow& row : kNotices)
        if (db::identEquals(type.headerTable, row.headerTable)) return row.notice(store, type, id);
    return {};
}

}  // namespace qz::server::documents
