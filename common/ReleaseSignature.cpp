/*
 * Signs and checks client releases with Ed25519 keys through OpenSSL. The private key is held as
 * unencrypted PEM text and the public key as its 32 raw bytes. A signature covers a message built
 * from product, version and program bytes. A packed release is the program followed by its
 * signature and a fixed marker; UnpackRelease splits that trailer off again for VerifyRelease.
 * CompareVersions orders version texts by their runs of digits.
 */
#include "common/ReleaseSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qz {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PctxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns null when the PEM does not parse or its key is not Ed25519, so a key of another type is
// refused rather than used.
Pkey readPrivate(const std::string& pem) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) key.reset();
    return key;
}

// Returns "" when the raw public key cannot be read or is not 32 bytes, and callers pass that
// empty text on.
std::string rawPublic(EVP_PKEY* key) {
    std::string raw(32, '\0');
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 || size != 32) return {};
    return raw;
}

// Each maximal run of digits becomes one number and every other character only separates:
// "v1.10-rc2" gives 1, 10, 2. n is -1 while no run is open.
std::vector<long> numbers(std::string_view v) {
    std::vector<long> out;
    long n = -1;
    for (char c : v) {
        if (c >= '0' && c <= '9') n = (n < 0 ? 0 : n * 10) + (c - '0');
        else if (n >= 0) {
            out.push_back(n);
            n = -1;
        }
    }
    if (n >= 0) out.push_back(n);
    return out;
}

}  // namespace

std::string ReleaseMessage(std::string_view product, std::string_view version, std::string_view program) {
    std::string m = "qz-client-release";
    // The NUL separators keep the fields apart, so product "ab" with version "c" signs a different
    // message from "a" with "bc", as long as no field holds a NUL.
    m += '\0';
    m += product;
    m += '\0';
    m += version;
    m += '\0';
    m += program;
    return m;
}

ReleaseKeyPair GenerateReleaseKey() {
    std::unique_ptr<EVP_PKEY_CTX, PctxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        throw std::runtime_error("cannot generate an Ed25519 key");
    Pkey key(raw);
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the key");
    char* data = nullptr;
    // The data points into the BIO's buffer, so it is copied into the returned string before the
    // BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return {std::string(data, std::size_t(size)), rawPublic(key.get())};
}

std::string PublicKeyOf(const std::string& privatePem) {
    Pkey key = readPrivate(privatePem);
    return key ? rawPublic(key.get()) : std::string();
}

std::string SignRelease(const std::string& privatePem, std::string_view product, std::string_view version,
                        std::string_view program) {
    Pkey key = readPrivate(privatePem);
    if (!key) throw std::runtime_error("the release key is not an Ed25519 private key");
    const std::string message = ReleaseMessage(product, version, program);
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    std::string signature(kReleaseSignatureBytes, '\0');
    std::size_t size = signature.size();
    // Ed25519 is signed in one call with no digest given; the signature must come out exactly
    // kReleaseSignatureBytes long, otherwise this throws.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
        size != kReleaseSignatureBytes)
        throw std::runtime_error("signing the release failed");
    return signature;
}

bool VerifyRelease(std::string_view publicRaw, std::string_view product, std::string_view version, std::string_view program,
                   std::string_view signature) {
    // Wrong lengths of key or signature give false instead of reaching OpenSSL.
    if (publicRaw.size() != 32 || signature.size() != kReleaseSignatureBytes) return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicRaw.data()),
                                         publicRaw.size()));
    if (!key) return false;
    const std::string message = ReleaseMessage(product, version, program);
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::string PackRelease(std::string_view program, std::string_view signature) {
    std::string out(program);
    out += signature;
    out += kReleaseMarker;
    return out;
}

std::optional<UnpackedRelease> UnpackRelease(std::string_view release) {
    const std::size_t trailer = kReleaseSignatureBytes + kReleaseMarker.size();
    // The text must end with the marker and leave room for the signature; the program may be
    // empty. The signature is read from the bytes just before the marker.
    if (release.size() < trailer || release.substr(release.size() - kReleaseMarker.size()) != kReleaseMarker) return std::nullopt;
    const std::size_t programSize = release.size() - trailer;
    return UnpackedRelease{std::string(release.substr(0, programSize)),
                           std::string(release.substr(programSize, kReleaseSignatureBytes))};
}

bool VerifyPackedRelease(std::string_view publicRaw, std::string_view product, std::string_view version,
                         std::string_view release) {
    const auto unpacked = UnpackRelease(release);
    return unpacked && VerifyRelease(publicRaw, product, version, unpacked->program, unpacked->signature);
}

int CompareVersions(std::string_view a, std::string_view b) {
    const std::vector<long> x = numbers(a), y = numbers(b);
    // A missing part counts as 0, so "1.2" equals "1.2.0", and parts compare as numbers, so "1.10"
    // is newer than "1.9".
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

}  // namespace qz
