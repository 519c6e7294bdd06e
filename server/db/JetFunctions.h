// The functions of Jet SQL the translator knows, with the numbers of arguments each takes. The
// emitter writes each for its dialect; a name not listed here is refused.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qz::db {

struct JetFunction {
    std::string_view name;  // lower case
    std::size_t minArgs, maxArgs;
};

std::span<const JetFunction> jetFunctions();
// The entry of `lowerName`; null for a function the translator does not know.
const JetFunction* findJetFunction(std::string_view lowerName);

}  // namespace qz::db
