/*
 * Tests the stored password format scheme$iterations$salt$hash, written by hashPassword with a
 * fresh random salt and checked by verifyPassword. The checks cover the field layout, that only
 * the exact password verifies, that hashes made elsewhere with other iteration counts verify, and
 * that every malformed stored text is refused.
 */
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {
namespace {

// Splits at every '$', so a trailing '$' gives an empty last part and the part count exposes any
// extra field.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0, pos;
    while ((pos = s.find('$', start)) != std::string::npos) {
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

TEST(PasswordHashTest, HashHasSchemeIterationsSaltAndHash) {
    const std::string stored = hashPassword("secret");
    const auto parts = split(stored);
    ASSERT_EQ(parts.size(), 4u) << stored;
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    // hashPassword writes 100000 iterations.
    EXPECT_EQ(parts[1], "100000");
    // A 16-byte salt and a 32-byte hash, both written as lowercase hex.
    EXPECT_EQ(parts[2].size(), 32u);
    EXPECT_EQ(parts[3].size(), 64u);
    EXPECT_EQ(parts[2].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(parts[3].find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(PasswordHashTest, VerifiesOnlyTheSamePassword) {
    // The empty password and a non-ASCII password must hash and verify too.
    for (const char* password : {"", "secret", "口令123"}) {
        const std::string stored = hashPassword(password);
        EXPECT_TRUE(verifyPassword(password, stored)) << password;
        // Appending one character must make verification fail.
        EXPECT_FALSE(verifyPassword(std::string(password) + "x", stored)) << password;
    }
    const std::string a = hashPassword("same"), b = hashPassword("same");
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_TRUE(verifyPassword("same", b));
}

// The iteration count is read from the stored text, so hashes with 1 or 2 iterations verify, and
// the comparison is case sensitive.
TEST(PasswordHashTest, VerifiesHashesMadeElsewhere) {
    // PBKDF2-HMAC-SHA256("password", "salt", 1 and 2 iterations, 32 bytes), published test vectors
    EXPECT_TRUE(verifyPassword("password",
                               "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
    EXPECT_TRUE(verifyPassword("password",
                               "pbkdf2-sha256$2$73616c74$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"));
    EXPECT_FALSE(verifyPassword("Password",
                                "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
}

TEST(PasswordHashTest, MalformedStoredTextsNeverVerify) {
    const std::string hash = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    // Each text breaks one rule: too few or too many fields, an unknown scheme, an iteration count
    // that is not a positive number without blanks, an empty, odd-length or non-hex salt, or a
    // hash shorter than 64 hex digits.
    const std::vector<std::string> malformed = {
             "",
             "password",
             "pbkdf2-sha256$1$73616c74",
             "pbkdf2-sha256$1$73616c74$" + hash + "$",
             "md5$1$73616c74$" + hash,
             "pbkdf2-sha256$x$73616c74$" + hash,
             "pbkdf2-sha256$$73616c74$" + hash,
             "pbkdf2-sha256$0$73616c74$" + hash,
             "pbkdf2-sha256$-1$73616c74$" + hash,
             "pbkdf2-sha256$1 $73616c74$" + hash,
             "pbkdf2-sha256$1$$" + hash,
             "pbkdf2-sha256$1$73616c7$" + hash,
             "pbkdf2-sha256$1$7361zz74$" + hash,
             "pbkdf2-sha256$1$73616c74$" + hash.substr(0, 32),
             "pbkdf2-sha256$1$73616c74$" + hash.substr(0, 63),
    };
    for (const std::string& stored : malformed) {
        EXPECT_FALSE(verifyPassword("password", stored)) << stored;
    }
}

}  // namespace
}  // namespace qz
