// The public half of the release key: the client installs, and the server stores, only releases
// signed with its private half (tools/qzsign; the private key is kept by whoever publishes
// releases, never in the sources).
#pragma once

#include <string_view>

namespace qz {

inline constexpr unsigned char kReleasePublicKeyBytes[32] = {
    0x15, 0x65, 0x7e, 0x28, 0x0e, 0xde, 0x97, 0x6e, 0x7b, 0x29, 0x72, 0xab, 0xf5, 0x02, 0x1d, 0x22,
    0xf3, 0x66, 0x59, 0xf3, 0xa4, 0x47, 0x59, 0xea, 0xb1, 0x7d, 0x99, 0x3d, 0x18, 0xc6, 0x79, 0xbd};

inline std::string_view ReleasePublicKey() {
    return {reinterpret_cast<const char*>(kReleasePublicKeyBytes), sizeof kReleasePublicKeyBytes};
}

}  // namespace qz
