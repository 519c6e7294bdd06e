// A temporary account set for benchmarks: created from the template schema in a fresh folder
// under the system's temp folder, removed at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "server/schema/Template.h"

namespace qz::bench {

class TempAccountSet {
public:
    TempAccountSet() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qzbench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        dir_ = pattern;
        file_ = (dir_ / "QzData.mdb").string();
        qz::schema::createAccountSet(file_);
    }
    ~TempAccountSet() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAccountSet(const TempAccountSet&) = delete;
    TempAccountSet& operator=(const TempAccountSet&) = delete;

    const std::string& file() const { return file_; }

private:
    std::filesystem::path dir_;
    std::string file_;
};

}  // namespace qz::bench
