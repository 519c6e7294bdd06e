// Self-update over a server in process: SYS uploads a signed release, an older client of the same
// product installs it over its program file; a tampered or foreign release (refused by the server's
// upload, or stored in its list some other way), an older version, an unsigned upload and an upload
// by another user change nothing.
#include <gtest/gtest.h>

#include <QFile>

#include <fstream>
#include <iterator>

#include "client-shell/ClientHomeFixture.h"
#include "client/shell/DownLoadUnit.h"
#include "common/ReleaseSignature.h"
#include "server/ClientReleases.h"
#include "server/db/Database.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SelfUpdate : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        key_ = server::testing::testReleaseKey();  // the key the server checks uploads with
        admin_ = login();
        // Releases are uploaded by an administrator who has a password.
        ASSERT_EQ(admin_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
        installed_ = home_ / "qzclient";
        std::ofstream(installed_, std::ios::binary) << "old program";
        releaseDir_ = root_ / "release";
        std::filesystem::create_directories(releaseDir_);
    }

    // Writes a program and its signature, and uploads it as SYS.
    QString upload(const std::string& program, const std::string& version, const std::string& signedVersion = "") {
        const std::filesystem::path file = releaseDir_ / "qzclient";
        std::ofstream(file, std::ios::binary) << program;
        std::ofstream(file.string() + ".sig", std::ios::binary)
            << SignRelease(key_.privatePem, "QZ", signedVersion.empty() ? version : signedVersion, program);
        return UploadClientRelease(*admin_, QStringLiteral("QZ"), QString::fromStdString(version),
                                   QString::fromStdString(file.string()));
    }

    bool check(const char* ownVersion, bool* asked = nullptr) {
        auto cn = connect();  // before any login, as at the account-set window
        ClientUpdate update{cn.get(), QStringLiteral("QZ"), QString::fromLatin1(ownVersion), installed_, key_.publicRaw,
                            [this](const std::filesystem::path&) { return ++started_, true; }};
        return CheckNewVersion(nullptr, update, [&](TfrmDownLoad& w) {
            if (asked) *asked = true;
            return w.ButtonOKClick();
        });
    }

    // Writes a release into the server's list past the upload.
    void storeRelease(const std::string& version, const std::string& release) {
        db::Database list((root_ / "data" / "QzSys.mdb").string());
        server::StoreClientRelease(list, "QZ", "qzclient", version, Blob{release});
    }

    ReleaseKeyPair key_;
    std::unique_ptr<wire::RemoteConnection> admin_;
    std::filesystem::path installed_, releaseDir_;
    int started_ = 0;
};

TEST_F(SelfUpdate, ANewerSignedReleaseReplacesTheProgram) {
    qz::testing::MessageCapture messages;
    ASSERT_EQ(upload(std::string(200000, 'n') + "new program", "V10.0"), QStringLiteral("上传版本成功！"));
    bool asked = false;
    EXPECT_FALSE(check("V10.0", &asked));
    EXPECT_FALSE(asked) << "the same version is not offered";
    EXPECT_TRUE(check("V9.0", &asked)) << "V10.0 is newer than V9.0";
    EXPECT_TRUE(asked);
    EXPECT_EQ(readAll(installed_), std::string(200000, 'n') + "new program");
    EXPECT_EQ(started_, 1);
    EXPECT_TRUE(std::filesystem::status(installed_).permissions() != std::filesystem::perms::none);
    for (const auto& entry : std::filesystem::directory_iterator(home_))
        EXPECT_EQ(entry.path().filename().string().find(".qzclient-update"), std::string::npos) << "no temporary file stays";
}

TEST_F(SelfUpdate, AReleaseThatDoesNotVerifyIsNotInstalled) {
    qz::testing::MessageCapture messages;
    // Signed as V1.0 but uploaded as V10.0: the signature does not cover the version offered.
    EXPECT_TRUE(upload("new program", "V10.0", "V1.0").contains(QStringLiteral("签名")));
    EXPECT_FALSE(check("V9.0")) << "nothing was stored";
    // The same release in the server's list all the same (stored by an earlier server).
    storeRelease("V10.0", PackRelease("new program", SignRelease(key_.privatePem, "QZ", "V1.0", "new program")));
    EXPECT_FALSE(check("V9.0"));
    EXPECT_EQ(readAll(installed_), "old program");
    EXPECT_EQ(started_, 0);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("签名"))) << messages.shown.last().toStdString();

    // Signed with another key.
    const ReleaseKeyPair other = GenerateReleaseKey();
    storeRelease("V11.0", PackRelease("other program", SignRelease(other.privatePem, "QZ", "V11.0", "other program")));
    EXPECT_FALSE(check("V9.0"));
    EXPECT_EQ(readAll(installed_), "old program");
}

TEST_F(SelfUpdate, OnlySysUploadsAndOnlySignedPrograms) {
    const std::filesystem::path file = releaseDir_ / "qzclient";
    std::ofstream(file, std::ios::binary) << "unsigned";
    EXPECT_TRUE(UploadClientRelease(*admin_, QStringLiteral("QZ"), QStringLiteral("V2.0"), QString::fromStdString(file.string()))
                    .contains(QStringLiteral("签名")));
    const std::filesystem::path other = releaseDir_ / "QzClient.exe";
    std::ofstream(other, std::ios::binary) << "x";
    EXPECT_EQ(UploadClientRelease(*admin_, QStringLiteral("QZ"), QStringLiteral("V2.0"), QString::fromStdString(other.string())),
              QStringLiteral("只能上传客户端软件：qzclient"));

    ASSERT_EQ(upload("good program", "V2.0"), QStringLiteral("上传版本成功！"));
    exec(*admin_, "insert into AppUser(ID,uCode,uName,uPassword,gID) values (5,'clerk','用户','','')");
    ASSERT_EQ(admin_->call("SetPassword", {Value("clerk"), Value(""), Value("pw")}).result.asInteger(), 1);
    auto clerk = connect();
    clerk->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    ASSERT_GT(clerk->call("Login", {Value("clerk"), Value("pw")}).result.asInteger(), 0);
    std::ofstream(file, std::ios::binary) << "clerk's program";
    std::ofstream(file.string() + ".sig", std::ios::binary) << std::string(64, 's');
    EXPECT_TRUE(UploadClientRelease(*clerk, QStringLiteral("QZ"), QStringLiteral("V3.0"), QString::fromStdString(file.string()))
                    .startsWith(QStringLiteral("上传版本失败！")));

    // The SYS of a set who has no password is told to set one first.
    addAccountSet("002");
    auto sysWithoutPassword = login("XeuS.datas", "002");
    std::ofstream(file.string() + ".sig", std::ios::binary) << SignRelease(key_.privatePem, "QZ", "V4.0", "clerk's program");
    EXPECT_TRUE(UploadClientRelease(*sysWithoutPassword, QStringLiteral("QZ"), QStringLiteral("V4.0"),
                                    QString::fromStdString(file.string()))
                    .contains(QStringLiteral("请先为SYS设置密码")));
    EXPECT_TRUE(check("V1.0")) << "the release SYS stored is still the one offered";
    EXPECT_EQ(readAll(installed_), "good program");
}

}  // namespace
}  // namespace qz::client
