// Tokens -> syntax tree. Accepts the Jet dialect as the client and the stored provider SQL
// write it; a construct outside it fails with its position.
#pragma once

#include <memory>
#include <string_view>

#include "server/db/JetAst.h"

namespace qz::db {

std::unique_ptr<Statement> parseJet(std::string_view sql);

}  // namespace qz::db
