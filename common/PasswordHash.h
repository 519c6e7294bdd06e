// Salted password hashes: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#pragma once

#include <string>
#include <string_view>

namespace qz {

// A new hash with a random 16-byte salt and 100000 iterations of PBKDF2-HMAC-SHA256.
// Throws std::runtime_error when no random salt can be had.
std::string hashPassword(std::string_view password);
// True when the password gives the stored hash; false for a malformed stored text.
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace qz
