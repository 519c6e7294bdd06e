/*
 * Checks a stored document header against its type's posting kind and header rules, and returns
 * the message of the first one broken. brokenHeaderRule reads the header once and tests the
 * posting kind first. It then walks the rules in their declared order: a OneOf rule goes through
 * kindRefusal, a Required rule through isSet, and any other kind fails when its two fields name
 * the same key. An empty optional means every rule is kept.
 */
#include "server/documents/HeaderRules.h"

#include <cstdlib>

#include "server/documents/DocumentMessages.h"
#include "server/documents/StoredHeader.h"

namespace qz::server::documents {

namespace {

// A value counts as set only when present and not null, and then either text with a non-blank
// character or a nonzero number; so "  " and 0 both count as unset.
bool isSet(const Value* v) {
    if (!v || v->isNull()) return false;
    if (v->type() == Value::Type::Text) return v->text().find_first_not_of(' ') != std::string::npos;
    return v->asFloat() != 0;
}

// Two values match only when both are set, so an unset field never breaks a rule that compares
// fields; a text and a number are compared as floats.
bool sameKey(const Value* a, const Value* b) {
    if (!isSet(a) || !isSet(b)) return false;
    if (a->type() == Value::Type::Text && b->type() == Value::Type::Text) return a->text() == b->text();
    return a->asFloat() == b->asFloat();
}

// The refusal of a kind field's value: unset, or none of the rule's values.
std::optional<std::string> kindRefusal(const HeaderRule& rule, const Value* value) {
    if (!isSet(value)) return "'" + std::string(rule.message) + "'未录入, 请继续录入!";
    // Text is parsed with strtod, so "2" matches kind 2; text that does not parse gives 0 and
    // matches only a kind whose value is 0.
    const double x = value->type() == Value::Type::Text ? std::strtod(value->text().c_str(), nullptr) : value->asFloat();
    std::string kinds;
    for (const KindValue& k : rule.values) {
        if (x == double(k.value)) return std::nullopt;
        // Collects each kind as its value and name, joined by "、", so the refusal can list what is
        // allowed.
        kinds += (kinds.empty() ? "" : "、") + std::to_string(k.value) + " " + std::string(k.name);
    }
    return std::string(rule.message) + "无效：" + value->asText() + "，应为 " + kinds + " 之一！";
}

}  // namespace

std::optional<std::string> postingKindRefusal(const DocumentType& type, const StoredHeader& header) {
    const PostingRule& rule = type.posting;
    if (rule.kinds.empty()) return std::nullopt;
    const Value* value = header.field(rule.billTypeField);
    // A missing or null field is checked as empty text.
    const std::string text = value && !value->isNull() ? value->asText() : std::string();
    if (findPostingKind(rule, text)) return std::nullopt;
    std::string kinds;
    for (std::string_view kind : rule.kinds) kinds += (kinds.empty() ? "" : "、") + std::string(kind);
    return message::kBadKind + text + "，应为 " + kinds + " 之一！";
}

std::optional<std::string> brokenHeaderRule(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    // Skips reading the header when the type has nothing to check.
    if (type.headerRules.empty() && type.posting.kinds.empty()) return std::nullopt;
    const auto header = readHeader(store, type, id);
    // A header that is not found breaks no rule.
    if (!header) return std::nullopt;
    if (auto refusal = postingKindRefusal(type, *header)) return refusal;
    for (const HeaderRule& rule : type.headerRules) {
        const Value* value = header->field(rule.field);
        if (rule.kind == HeaderRule::Kind::OneOf) {
            if (auto refusal = kindRefusal(rule, value)) return refusal;
            continue;
        }
        // Every rule that is not Required is checked as a pair: it fails when field and other are
        // both set and equal.
        const bool broken = rule.kind == HeaderRule::Kind::Required ? !isSet(value)
                                                                      : sameKey(value, header->field(rule.other));
        if (broken) return std::string(rule.message);
    }
    return std::nullopt;
}

}  // namespace qz::server::documents
