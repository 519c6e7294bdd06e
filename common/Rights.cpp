/*
 * Parses the stored text forms of a user's rights and decides which document actions they allow,
 * with no SQL and no state beyond one constant table. parseGroupIds reads a user's group list,
 * ItemRights::parse reads one group's FuncItems and merge combines several groups into a union,
 * documentFunction maps a header table to the function whose rights it uses, and documentRefusal
 * turns the combined rights into a refusal message or none. Parsing tolerates blanks but accepts
 * only plain digits as numbers.
 */
#include "common/Rights.h"

#include <algorithm>
#include <array>

namespace qz::rights {

namespace {

// Only these four characters are trimmed; any other byte, including other whitespace, stays part
// of the piece.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Digits only: no sign, no blanks, and "" gives none, so a bare "Auditing" yields no level. The
// limit of 18 digits keeps n * 10 + digit below the int64 maximum, so the sum cannot overflow.
std::optional<std::int64_t> wholeNumber(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Folds only ASCII a–z, so bytes of multi-byte text must match exactly; "sys" and "Sys" both equal
// "SYS".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

struct DocumentFunction {
    std::string_view headerTable;
    std::string_view function;
};

// The purchase return has no function of its own: it takes the receipt's rights; both kinds of
// stock count (count and adjustment) are one window's.
constexpr std::array<DocumentFunction, 17> kDocumentFunctions{{
    {"CGSQZB", "mnuCgsq"},
    {"CGDDZB", "mnuSq"},
    {"CGSHZB", "mnuCgsh"},
    {"CGTHZB", "mnuCgsh"},
    {"CGFKZB", "mnuCgfk"},
    {"XSDDZB", "mnuXsdd"},
    {"XSKDZB", "mnuXskd"},
    {"XSTHZB", "mnuXsth"},
    {"XSSKZB", "mnuXssk"},
    {"LLZB", "mnuLl"},
    {"TLZB", "mnuTl"},
    {"CPJCZB", "mnuCpjc"},
    {"CKDBZB", "mnuCkdb"},
    {"KCPDZB", "mnuKcpd"},
    {"QTKCBDZB", "mnuQtkcbd"},
    {"FYKZZB", "mnuFykz"},
    {"QTSRZB", "mnuQtsr"},
}};

}  // namespace

bool isAdministratorCode(std::string_view code) { return equalsIgnoringCase(code, "SYS"); }

std::optional<std::vector<std::int64_t>> parseGroupIds(std::string_view text) {
    std::vector<std::int64_t> ids;
    std::string_view inner = trim(text);
    // A parenthesis on one side only, as in "(1,3", makes the text malformed.
    const bool open = !inner.empty() && inner.front() == '(', close = !inner.empty() && inner.back() == ')';
    if (open != close || (open && inner.size() < 2)) return std::nullopt;
    if (open) inner = trim(inner.substr(1, inner.size() - 2));
    if (inner.empty()) return ids;
    for (std::size_t at = 0;;) {
        const std::size_t comma = inner.find(',', at);
        // With no comma left, substr takes the rest of the text. An empty piece, as in "1,,2",
        // makes the whole list malformed.
        const auto id = wholeNumber(trim(inner.substr(at, comma == std::string_view::npos ? inner.npos : comma - at)));
        if (!id) return std::nullopt;
        // Duplicates are dropped and first mentions keep their order: " ( 1, 3,1 ) " gives {1, 3}.
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return ids;
}

ItemRights ItemRights::parse(std::string_view funcItems) {
    constexpr std::string_view kAuditing = "Auditing";
    ItemRights r;
    // The loop runs while at <= size, so the empty piece after a trailing comma is still read,
    // matches nothing and is ignored, as are unknown names. Names are case-sensitive.
    for (std::size_t at = 0; at <= funcItems.size();) {
        // min turns npos into size, so the last piece ends at the text's end and at becomes size +
        // 1, which ends the loop.
        const std::size_t comma = std::min(funcItems.find(',', at), funcItems.size());
        const std::string_view p = trim(funcItems.substr(at, comma - at));
        at = comma + 1;
        if (p == "Insert") r.canInsert = true;
        else if (p == "Delete") r.canDelete = true;
        else if (p == "UnAudit") r.canUnAudit = true;
        else if (p == "Print") r.canPrint = true;
        else if (p.substr(0, kAuditing.size()) == kAuditing) {
            r.canAudit = true;
            const auto level = wholeNumber(p.substr(kAuditing.size()));
            // Level 0 is never recorded, and a repeated level is kept once.
            if (level && *level != 0 && !r.mayAuditLevel(*level)) r.auditLevels.push_back(*level);
        }
    }
    return r;
}

// Each flag is an OR. Levels keep this object's order, followed by the other's levels that are
// new.
void ItemRights::merge(const ItemRights& other) {
    canInsert |= other.canInsert;
    canDelete |= other.canDelete;
    canAudit |= other.canAudit;
    canUnAudit |= other.canUnAudit;
    canPrint |= other.canPrint;
    for (std::int64_t level : other.auditLevels)
        if (!mayAuditLevel(level)) auditLevels.push_back(level);
}

bool ItemRights::mayAuditLevel(std::int64_t level) const {
    return std::find(auditLevels.begin(), auditLevels.end(), level) != auditLevels.end();
}

// Matches case-insensitively, scanning the table in order; several tables can share one function,
// as the two mapped to "mnuCgsh" do. An unknown table gives an empty view.
std::string_view documentFunction(std::string_view headerTable) {
    for (const DocumentFunction& f : kDocumentFunctions)
        if (equalsIgnoringCase(f.headerTable, headerTable)) return f.function;
    return {};
}

std::optional<std::string> documentRefusal(bool holdsFunction, const ItemRights& rights, DocumentAction action,
                                           std::int64_t level) {
    // Checked before the action, so without the function every action gets this same refusal.
    if (!holdsFunction) return std::string("没有使用此单据的权限！");
    switch (action) {
        case DocumentAction::Create:
            if (!rights.canInsert) return std::string("没有新增单据的权限！");
            break;
        // A user who holds the function may change a draft with no item right at all.
        case DocumentAction::Change: break;
        case DocumentAction::Audit:
            // The exact level must be listed: "Auditing2" allows level 2 but not level 1. parse
            // never lists 0, so with parsed rights an Audit at the default level 0 is always
            // refused.
            if (!rights.canAudit || !rights.mayAuditLevel(level))
                return "没有第" + std::to_string(level) + "级审核的权限！";
            break;
        case DocumentAction::Unaudit:
            if (!rights.canUnAudit) return std::string("没有反审单据的权限！");
            break;
        case DocumentAction::Delete:
            if (!rights.canDelete) return std::string("没有删除单据的权限！");
            break;
    }
    return std::nullopt;
}

}  // namespace qz::rights
