// Signed releases: what the signature covers, and versions compared by their numbers.
#include <gtest/gtest.h>

#include "common/ReleaseSignature.h"

namespace qz {
namespace {

// A fresh key pair signs a program for a product name and version, and the signature binds all
// three, so changing any of them, or the key, makes VerifyRelease fail.
TEST(ReleaseSignature, OnlyTheSignedProgramOfTheProductAndVersionVerifies) {
    const ReleaseKeyPair key = GenerateReleaseKey();
    // The raw public key is 32 bytes, and it can be derived again from the private PEM.
    ASSERT_EQ(key.publicRaw.size(), 32u);
    EXPECT_EQ(PublicKeyOf(key.privatePem), key.publicRaw);
    // Twelve header bytes followed by 100000 more, so a change deep inside the program must be
    // caught.
    const std::string program = std::string("\x7f" "ELF program", 12) + std::string(100000, 'x');
    const std::string sig = SignRelease(key.privatePem, "QZ", "V2.0", program);
    EXPECT_TRUE(VerifyRelease(key.publicRaw, "QZ", "V2.0", program, sig));

    std::string tampered = program;
    tampered[50000] = 'y';
    EXPECT_FALSE(VerifyRelease(key.publicRaw, "QZ", "V2.0", tampered, sig)) << "a changed program";
    EXPECT_FALSE(VerifyRelease(key.publicRaw, "QZ", "V3.0", program, sig)) << "an old release passed off as newer";
    EXPECT_FALSE(VerifyRelease(key.publicRaw, "QY", "V2.0", program, sig)) << "another product's release";
    EXPECT_FALSE(VerifyRelease(GenerateReleaseKey().publicRaw, "QZ", "V2.0", program, sig)) << "another key";
    // Signing with text that is not a PEM key throws.
    EXPECT_THROW(SignRelease("not a key", "QZ", "V2.0", program), std::runtime_error);

    // PackRelease joins the program and signature into one upload, and UnpackRelease splits them
    // back byte for byte; a bare program carries no signature and unpacks to nothing.
    const auto unpacked = UnpackRelease(PackRelease(program, sig));
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(unpacked->program, program);
    EXPECT_EQ(unpacked->signature, sig);
    EXPECT_FALSE(UnpackRelease(program).has_value()) << "an unsigned upload";
}

TEST(ReleaseSignature, VersionsCompareByTheirNumbers) {
    struct Case {
        const char *a, *b;
        int sign;
    };
    for (const Case& c : std::vector<Case>{{"V10.0", "V9.0", 1},
                                           {"V1.10", "V1.9", 1},
                                           {"V1.0", "V1.0", 0},
                                           {"V1.0", "V1", 0},
                                           {"V1.0.1", "V1.0", 1},
                                           {"V2.0", "V2.1", -1},
                                           {"", "V1.0", -1}}) {
        // Only the sign of the result is compared; parts compare as numbers, so 10 beats 9,
        // missing parts count as zero, and an empty version sorts lowest.
        const int r = CompareVersions(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
}  // namespace qz
