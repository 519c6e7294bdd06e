// Signs a client release so that installed clients accept it as an update.
//
//   qzsign --new-key FILE                 writes a new private release key (mode 0600) and prints
//                                         its public half for common/ReleaseKey.h
//   qzsign --key FILE [--product P] [--version V] PROGRAM
//                                         writes PROGRAM.sig; product and version default to the
//                                         client's own (the key word and the version it is built with)

#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/shell/NetCardInfo.h"
#include "common/ReleaseSignature.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int usage() {
    std::fprintf(stderr, "usage: qzsign --new-key FILE\n       qzsign --key FILE [--product P] [--version V] PROGRAM\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const qz::client::TVersionInfo info;
    std::string key, product = info.KeyWord.toStdString(), version = info.Version.toStdString(), program, newKey;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--new-key") {
            if (!value(newKey)) return usage();
        } else if (a == "--key") {
            if (!value(key)) return usage();
        } else if (a == "--product") {
            if (!value(product)) return usage();
        } else if (a == "--version") {
            if (!value(version)) return usage();
        } else if (program.empty()) {
            program = a;
        } else {
            return usage();
        }
    }
    try {
        if (!newKey.empty()) {
            if (std::filesystem::exists(newKey)) throw std::runtime_error(newKey + " exists; a release key is never overwritten");
            const qz::ReleaseKeyPair pair = qz::GenerateReleaseKey();
            std::ofstream(newKey, std::ios::binary) << pair.privatePem;
            std::filesystem::permissions(newKey, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            std::printf("public key:\n");
            for (unsigned char c : pair.publicRaw) std::printf("0x%02x, ", c);
            std::printf("\n");
            return 0;
        }
        if (key.empty() || program.empty()) return usage();
        const std::string signature = qz::SignRelease(readFile(key), product, version, readFile(program));
        std::ofstream(program + ".sig", std::ios::binary) << signature;
        std::printf("signed %s for %s %s: %s.sig\n", program.c_str(), product.c_str(), version.c_str(), program.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qzsign: %s\n", e.what());
        return 1;
    }
}
