// PBKDF2-HMAC-SHA256 password hashes through OpenSSL; the hash is compared in constant time.
#include "common/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qz {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 100000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr int kMaxIterations = 10000000;  // bounds the work a stored text can ask for

using Bytes = std::vector<unsigned char>;

std::string toHex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

// Empty or odd-length text is rejected; each byte comes from exactly two hex digits, and a pair
// that is not fully consumed by from_chars makes the whole text invalid.
std::optional<Bytes> fromHex(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
    Bytes bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto res = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, bytes[i], 16);
        if (res.ec != std::errc{} || res.ptr != hex.data() + 2 * i + 2) return std::nullopt;
    }
    return bytes;
}

Bytes derive(std::string_view password, const Bytes& salt, int iterations, std::size_t length) {
    Bytes out(length);
    // Any failure of OpenSSL is thrown, so verifyPassword can throw as well as return false.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

// Splits "a$b$c$d" into its four fields.
std::optional<std::vector<std::string_view>> fields(std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Every "$" splits, so a stored text with an extra "$" gives more than four parts and is
    // rejected.
    for (std::size_t pos; (pos = stored.find('$', start)) != std::string_view::npos; start = pos + 1) {
        parts.push_back(stored.substr(start, pos - start));
    }
    parts.push_back(stored.substr(start));
    if (parts.size() != 4) return std::nullopt;
    return parts;
}

}  // namespace

std::string hashPassword(std::string_view password) {
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("RAND_bytes failed");
    const Bytes hash = derive(password, salt, kIterations, kHashBytes);
    // The iteration count is written into the stored text, so verifyPassword derives with the
    // stored count rather than kIterations.
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" + toHex(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    const auto parts = fields(stored);
    if (!parts || (*parts)[0] != kScheme) return false;
    const std::string_view iterText = (*parts)[1];
    int iterations = 0;
    const auto res = std::from_chars(iterText.data(), iterText.data() + iterText.size(), iterations);
    // The whole field must be a number; a leading "-" parses but is then refused by the range
    // check below.
    if (iterText.empty() || res.ec != std::errc{} || res.ptr != iterText.data() + iterText.size()) return false;
    if (iterations < 1 || iterations > kMaxIterations) return false;
    const auto salt = fromHex((*parts)[2]);
    const auto expected = fromHex((*parts)[3]);
    // The stored hash must be exactly 32 bytes, while the salt may be any non-empty length, so the
    // derived hash always has the stored length for the comparison below.
    if (!salt || !expected || expected->size() != kHashBytes) return false;
    const Bytes actual = derive(password, *salt, iterations, expected->size());
    return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

}  // namespace qz
