// The filter expression of a client dataset, in the platform's filter syntax: comparisons
// = <> < > <= >= between fields, quoted texts, numbers and NULL; AND, OR, NOT and parentheses;
// 'abc*' after = or <> as a partial (starts-with) match; LIKE with % and _; IS [NOT] NULL;
// IN (list); + - * /; the functions UPPER, LOWER, TRIM, TRIMLEFT, TRIMRIGHT, SUBSTRING, YEAR,
// MONTH, DAY, HOUR, MINUTE, SECOND, DATE, TIME and GETDATE. Field names are plain words or
// [bracketed]; keywords and names ignore case.
//
// A null text compares as the empty text; any other comparison with a null is false, but <>.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Value.h"

namespace qz::client {

struct FilterOptions {
    bool caseInsensitive = false;   // texts compare ignoring case
    bool noPartialCompare = false;  // a trailing '*' is a plain character
};

class FilterExpression {
public:
    // Parses the text; throws DataSetError naming the position of a syntax error.
    explicit FilterExpression(std::string_view text);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // The field names the expression reads, each once, as first written.
    const std::vector<std::string>& fieldNames() const { return names_; }

    // Whether a row passes: `field(i)` answers the row's value of fieldNames()[i].
    bool matches(const std::function<Value(std::size_t)>& field, FilterOptions options = {}) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
    std::vector<std::string> names_;
};

// LIKE with % (any run) and _ (one character), over UTF-8 characters.
bool likeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive);

}  // namespace qz::client
