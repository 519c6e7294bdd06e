// Tokens -> syntax tree. Accepts the Jet dialect as the client and the stored provider SQL
// write it; a construct outside it fails with its position.
#pragma once

#include <memory>
#include <string_view>

#include "server/db/JetAst.h"
#include "server/db/JetLexer.h"

namespace qz::db {

// Throws TranslateError; a statement beyond the limits of JetAst.h fails with a message that
// names the limit.
std::unique_ptr<Statement> parseJet(std::string_view sql);
// The same over lexed text: literal nodes carry their literal's index, and the statement tells
// which literals' values the parse itself depends on (TOP n, a text alias).
std::unique_ptr<Statement> parseJet(const LexedStatement& lexed);

}  // namespace qz::db
