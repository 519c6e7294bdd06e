/*
 * Tests NameValueLines, which looks up name=value lines in a list of text lines without regard to
 * section headers, and splitTextLines, which splits text at CR LF, LF or CR. Names match without
 * regard to case, the first matching line wins, and text around '=' is kept exactly as written.
 */
#include "common/AnsiTextFile.h"
#include "common/NameValueLines.h"

#include "TempDir.h"

namespace qz {
namespace {

TEST(NameValueLinesTest, FirstLineOfTheNameWinsAcrossSections) {
    const NameValueLines lines({"[hostname]", "hostname=PC-01", "[login]", "HostName=127.0.0.1", "user=SYS"});
    // The [login] line is not preferred; the first hostname line in the list is found, at index 1.
    EXPECT_EQ(lines.value("HostName"), "PC-01");
    EXPECT_EQ(lines.indexOfName("HOSTNAME"), 1);
    EXPECT_EQ(lines.value("USER"), "SYS");
}

TEST(NameValueLinesTest, NamesAndValuesAreTakenAsWritten) {
    const NameValueLines lines({"; hostname=commented", "hostname =spaced", "[hostname]", "url=a=b", "hostname= x "});
    // Neither the commented line nor "hostname " with its trailing space matches, so the last line
    // supplies the value, spaces included.
    EXPECT_EQ(lines.value("hostname"), " x ");
    EXPECT_EQ(lines.value("url"), "a=b");
    // A header line has no '=', so looking it up gives the same empty value as a missing name.
    EXPECT_EQ(lines.value("[hostname]"), "");
    EXPECT_EQ(lines.indexOfName("missing"), -1);
    EXPECT_EQ(lines.value("missing"), "");
}

class NameValueFileTest : public test::TempDirTest {};

TEST_F(NameValueFileTest, ReadsGbkFilesAndMissingFilesAreEmpty) {
    writeBytes(file("SysConfig.ini"), "[login]\r\nuser=\xD5\xC5\xC8\xFD\r\nhostname=srv\r\n");
    const NameValueLines lines = NameValueLines::fromFile(file("SysConfig.ini"));
    EXPECT_EQ(lines.value("user"), "张三");
    EXPECT_EQ(lines.value("hostname"), "srv");
    // A missing file gives no lines rather than an error.
    EXPECT_TRUE(NameValueLines::fromFile(file("none.ini")).lines().empty());
}

TEST(AnsiTextFileTest, SplitTextLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n\n", {"", ""}},
    };
    // A final line end adds no empty line, while empty lines before or between others are kept.
    for (const Case& c : cases) EXPECT_EQ(splitTextLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace qz
