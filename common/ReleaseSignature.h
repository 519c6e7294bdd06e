// Signed client releases: a release is the program's bytes followed by an Ed25519 signature over
// the product code, the version and the bytes, and a marker. The client installs only a release
// that verifies with the release key built into it; the private key stays with whoever signs
// releases (tools/qzsign).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

inline constexpr std::size_t kReleaseSignatureBytes = 64;
inline constexpr std::string_view kReleaseMarker = "QZSIG001";

// What the signature covers.
std::string ReleaseMessage(std::string_view product, std::string_view version, std::string_view program);

struct ReleaseKeyPair {
    std::string privatePem;  // PKCS#8 PEM
    std::string publicRaw;   // 32 bytes
};
ReleaseKeyPair GenerateReleaseKey();
// The raw 32-byte public key of a private key in PEM; "" when it is not an Ed25519 key.
std::string PublicKeyOf(const std::string& privatePem);

// Raises std::runtime_error when the key cannot be read or signing fails.
std::string SignRelease(const std::string& privatePem, std::string_view product, std::string_view version,
                        std::string_view program);
bool VerifyRelease(std::string_view publicRaw, std::string_view product, std::string_view version, std::string_view program,
                   std::string_view signature);

// A packed release (PackRelease) whose signature verifies for the product and version: what the
// server stores and the client installs.
bool VerifyPackedRelease(std::string_view publicRaw, std::string_view product, std::string_view version,
                         std::string_view release);

// program + signature + marker, and back (nullopt without a marker or a signature).
std::string PackRelease(std::string_view program, std::string_view signature);
struct UnpackedRelease {
    std::string program;
    std::string signature;
};
std::optional<UnpackedRelease> UnpackRelease(std::string_view release);

// Versions compare by their numbers ("V10.0" after "V9.0", "V1.10" after "V1.9"): negative, zero
// or positive.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace qz
