/*
 * Tests IniFile against files in a per-test temporary folder. Every write rewrites the whole file
 * in GBK with CR LF line ends and keeps the lines it does not change. Reads accept either GBK or
 * UTF-8 with a byte-order mark. Section and key names match without regard to case, and reads see
 * only the first section of a given name. Typed reads return the default for text they cannot
 * convert, and a missing file reads as empty and is not created by removals.
 */
#include "common/IniFile.h"

#include "TempDir.h"

#include <stdexcept>

namespace qz {
namespace {

// Each test works on one file, SysConfig.ini, in the fixture's folder; given writes raw bytes and
// bytes reads them back, so the exact on-disk encoding can be checked.
class IniFileTest : public test::TempDirTest {
protected:
    IniFile ini() const { return IniFile(file("SysConfig.ini")); }
    void given(const std::string& bytes) const { writeBytes(file("SysConfig.ini"), bytes); }
    std::string bytes() const { return readBytes(file("SysConfig.ini")); }
};

TEST_F(IniFileTest, FirstWriteCreatesTheFileInGbkWithCrLf) {
    IniFile f = ini();
    f.writeString("login", "hostname", "127.0.0.1");
    EXPECT_EQ(bytes(), "[login]\r\nhostname=127.0.0.1\r\n");
    f.writeString("login", "user", "张三");
    f.writeBool("login", "showaudit", false);
    // A non-ASCII value is stored as GBK bytes and a bool as 0, and readString returns the UTF-8
    // text that was written.
    EXPECT_EQ(bytes(), "[login]\r\nhostname=127.0.0.1\r\nuser=\xD5\xC5\xC8\xFD\r\nshowaudit=0\r\n");
    EXPECT_EQ(f.readString("login", "user", ""), "张三");
}

TEST_F(IniFileTest, UpdatesKeepUntouchedLines) {
    given("; settings\r\n[login]\r\nHostName = old\r\n\r\n[GridPrint]\r\nLeft=10\r\n\r\n[other]\r\n# note\r\n");
    IniFile f = ini();
    // Section and key match without case; the existing key keeps its spelling HostName, the spaces
    // around '=' are dropped from the rewritten line, and the value is replaced.
    f.writeString("LOGIN", "hostname", "new");
    // A new key goes after the last key of its section, before the blank line that ends the
    // section.
    f.writeString("login", "ztcode", "001");
    // writeFloat writes 0.1 + 0.2 as 0.3, not with every digit of the double.
    f.writeFloat("GridPrint", "Top", 0.1 + 0.2);
    // An unknown section is appended at the end of the file, with no blank line before it.
    f.writeInteger("Extra", "n", -5);
    EXPECT_EQ(bytes(),
              "; settings\r\n[login]\r\nHostName=new\r\nztcode=001\r\n\r\n[GridPrint]\r\nLeft=10\r\nTop=0.3\r\n\r\n"
              "[other]\r\n# note\r\n[Extra]\r\nn=-5\r\n");
}

TEST_F(IniFileTest, ReadsIgnoreCaseAndTrimValues) {
    // Lines may end in LF alone, and top=0 sits before any section, so it belongs to none and
    // cannot be read under login.
    given("top=0\n[Login]\n  HostName  =  server 1  \nquoted=\"  a b \"\nempty=\nkey=a=b\nhostname=second\n"
          "[login]\nztcode=dup\n");
    const IniFile f = ini();
    EXPECT_EQ(f.readString("LOGIN", "hostname", "d"), "server 1");
    // Surrounding quotes are removed, and the spaces inside them are kept.
    EXPECT_EQ(f.readString("login", "quoted", "d"), "  a b ");
    EXPECT_EQ(f.readString("login", "empty", "d"), "");
    // Only the first '=' splits the key from the value.
    EXPECT_EQ(f.readString("login", "key", "d"), "a=b");
    EXPECT_EQ(f.readString("login", "ztcode", "d"), "d");  // only the first section of a name is read
    EXPECT_EQ(f.readString("login", "top", "d"), "d");
    EXPECT_EQ(f.readString("none", "hostname", "d"), "d");
}

TEST_F(IniFileTest, TypedReads) {
    given("[s]\na=12\nb= -3 \nc=$1F\nd=0x10\ne=abc\nf=1.5\ng=99999999999\nh=2\ni=0\nj=True\nk=-1\nx=2.5E3\ny=1,5\n");
    const IniFile f = ini();
    struct IntCase {
        const char* key;
        int expected;
    };
    // Decimal with spaces, $ hexadecimal and 0x hexadecimal are read; anything else, including a
    // fraction or a number too large for int, gives the default 77.
    for (const IntCase& c : {IntCase{"a", 12}, {"b", -3}, {"c", 31}, {"d", 16}, {"e", 77}, {"f", 77}, {"g", 77}, {"zz", 77}})
        EXPECT_EQ(f.readInteger("s", c.key, 77), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool defaultValue, expected;
    };
    // Any integer other than 0 is true and 0 is false, while text that is not an integer, such as
    // True, gives the default.
    for (const BoolCase& c : {BoolCase{"a", false, true}, {"h", false, true}, {"i", true, false}, {"k", false, true},
                              {"j", false, false}, {"j", true, true}, {"zz", true, true}})
        EXPECT_EQ(f.readBool("s", c.key, c.defaultValue), c.expected) << c.key;

    EXPECT_EQ(f.readFloat("s", "f", 0), 1.5);
    EXPECT_EQ(f.readFloat("s", "x", 0), 2500);
    // A comma is not accepted as the decimal mark, so the default is returned.
    EXPECT_EQ(f.readFloat("s", "y", 9), 9);
    EXPECT_EQ(f.readFloat("s", "zz", 9), 9);
}

TEST_F(IniFileTest, SectionsAndKeys) {
    given("[A]\nk1=1\n; c=3\nK2=\n[empty]\n[b]\nx=1\n[a]\nk3=3\n");
    const IniFile f = ini();
    // Sections are listed once each, in file order, with the spelling of their first occurrence,
    // so the later [a] is not listed again.
    EXPECT_EQ(f.readSections(), (std::vector<std::string>{"A", "empty", "b"}));
    // Only the keys of the first A are returned; the commented line is skipped and k3 from the
    // later [a] is not included.
    EXPECT_EQ(f.readSection("a"), (std::vector<std::string>{"k1", "K2"}));
    EXPECT_EQ(f.readSectionValues("A"), (std::vector<std::pair<std::string, std::string>>{{"k1", "1"}, {"K2", ""}}));
    EXPECT_TRUE(f.sectionExists("B"));
    EXPECT_FALSE(f.sectionExists("empty"));  // a section without keys does not exist
    EXPECT_FALSE(f.sectionExists("none"));
    // A key with an empty value still exists.
    EXPECT_TRUE(f.valueExists("a", "k2"));
    EXPECT_FALSE(f.valueExists("a", "c"));
    EXPECT_FALSE(f.valueExists("b", "k1"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    given("[FrmA]\r\nDBGrid1.ID=0,64\r\n\r\n[keep]\r\nk=1\r\nK=2\r\nj=3\r\n[frma]\r\nx=1\r\n");
    IniFile f = ini();
    // Erasing removes every section of that name regardless of case, together with its trailing
    // blank line.
    f.eraseSection("FRMA");
    EXPECT_EQ(bytes(), "[keep]\r\nk=1\r\nK=2\r\nj=3\r\n");
    // Deleting a key removes every line of that key in the section, so k and K both go.
    f.deleteKey("KEEP", "k");
    EXPECT_EQ(bytes(), "[keep]\r\nj=3\r\n");
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreatedByRemovals) {
    IniFile f = ini();
    EXPECT_EQ(f.readString("login", "hostname", "127.0.0.1"), "127.0.0.1");
    EXPECT_TRUE(f.readSections().empty());
    f.eraseSection("login");
    f.deleteKey("login", "hostname");
    EXPECT_FALSE(std::filesystem::exists(f.path()));
}

TEST_F(IniFileTest, WritingIntoAMissingFolderFails) {
    IniFile f(dir_ / "System" / "SystemSet.ini");
    // A write does not create missing folders; it throws instead.
    EXPECT_THROW(f.writeInteger("CurrentWork", "Day", 1), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "System"));
}

TEST_F(IniFileTest, ReadsUtf8OrGbkFiles) {
    given("[login]\r\nuser=\xD5\xC5\xC8\xFD\r\n");  // GBK
    EXPECT_EQ(ini().readString("login", "user", ""), "张三");
    // With a byte-order mark, the file is read as UTF-8.
    given("\xEF\xBB\xBF[login]\nuser=张三\n");  // UTF-8 with a byte-order mark
    EXPECT_EQ(ini().readString("login", "user", ""), "张三");
    // Writing to a file read as UTF-8 rewrites it whole as GBK with CR LF and without the
    // byte-order mark.
    ini().writeString("login", "ztcode", "001");
    EXPECT_EQ(bytes(), "[login]\r\nuser=\xD5\xC5\xC8\xFD\r\nztcode=001\r\n");
}

}  // namespace
}  // namespace qz
