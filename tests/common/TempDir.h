// A fresh folder for one test, removed afterwards, with helpers to write and read raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qz::test {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in this writable buffer in place and creates the
        // directory, so the same string then serves as the path.
        std::string pattern = (std::filesystem::temp_directory_path() / "qzcommon-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete when the call returns; binary mode keeps the bytes untranslated.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this a variable initialisation and not a function
        // declaration; the whole file is read, NUL bytes included.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
};

}  // namespace qz::test
