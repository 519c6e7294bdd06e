// The picture store against a server in process: round trips of bmp, jpg and jpeg files, one row
// per owner, keys, refused owners, and the picture window that opens a copy in the temporary folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "client/business/masterdata/ProcBlobObj.h"
#include "client/business/masterdata/ShowPic.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client-core/DmServerFixture.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Encodes a solid-colour image of the given size in the given Qt format into memory. A failed
// encoding is recorded as a test failure, but the bytes written so far are still returned. The
// default 8×6 size is the one the round-trip test checks after decoding.
QByteArray pictureBytes(const char* format, QColor color = Qt::red, QSize size = {8, 6}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Each test gets the in-process server from DmServer, a temporary folder for picture files, and a
// capture of every message shown while it runs.
class ProcBlobObjTest : public testing::DmServer {
protected:
    void SetUp() override {
        // Widgets and images need the application object, so SetUp stops here before the server
        // starts if it cannot be made.
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        // The global Data is pointed at this test's data module only after the base SetUp has run,
        // and it is cleared before the base TearDown.
        Data = data_.get();
    }
    void TearDown() override {
        Data = nullptr;
        DmServer::TearDown();
    }
    // Writes the bytes under the given name in the test folder and returns the path. If the open
    // fails, that is only recorded, and the path is still returned.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(dir_.file(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // "ID:YGID:Ext" of every row of the table.
    QStringList rows(const QString& table) {
        // Reads through a fresh dataset on the test connection. The ordering by ID lets the lists
        // be compared after each save. The table name is joined into the statement unquoted, so
        // only fixed table names are passed in.
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = QStringLiteral("pTmp");
        EXPECT_TRUE(OpenSQL(tmp, QStringLiteral("select ID, YGID, Ext from ") + table + QStringLiteral(" order by ID")));
        QStringList out;
        for (tmp.first(); !tmp.eof(); tmp.next())
            out << tmp.field(0)->asString() + u':' + tmp.field(1)->asString() + u':' + tmp.field(2)->asString();
        return out;
    }

    // Every picture file written by file() goes into this folder.
    qz::testing::TempDir dir_{"qzpict"};
    // Shown messages are collected here instead of being shown, and tests compare the shown list.
    qz::testing::MessageCapture messages_;
};

// fileName is the name handed to the store, format is the Qt format of the bytes actually written,
// and ext is the extension expected back.
struct RoundTrip {
    const char* fileName;
    const char* format;
    const char* ext;
};

// Each format comes back byte for byte and decodes; a JPEG named .jpeg or .bmp is stored as .jpg.
TEST_F(ProcBlobObjTest, PicturesComeBackAsStoredWithTheExtensionOfTheirBytes) {
    // d.bmp holds JPEG bytes and is expected back as .jpg, so the extension follows the bytes and
    // not the name. The upper-case c.JPEG also becomes .jpg. A PNG keeps .png.
    const RoundTrip cases[] = {
        {"a.bmp", "BMP", ".bmp"}, {"b.jpg", "JPG", ".jpg"}, {"c.JPEG", "JPG", ".jpg"},
        {"d.bmp", "JPG", ".jpg"}, {"e.png", "PNG", ".png"},
    };
    TProcBlobObj store(QStringLiteral("hp_pict"));
    // The owner is pre-incremented, so the five cases are owners 11 to 15, each with a row of its
    // own.
    int owner = 10;
    for (const auto& c : cases) {
        const QByteArray bytes = pictureBytes(c.format);
        ASSERT_TRUE(store.SavePicture(QString::number(++owner), file(c.fileName, bytes))) << c.fileName;
        const StoredPicture back = store.ReadPicture(QString::number(owner));
        EXPECT_EQ(back.bytes, bytes) << c.fileName;
        EXPECT_EQ(back.ext, QString::fromLatin1(c.ext)) << c.fileName;
        // Coming back at 8×6 shows that the stored bytes still decode as the picture that was
        // made.
        EXPECT_EQ(back.image.size(), QSize(8, 6)) << c.fileName;
    }
    EXPECT_TRUE(messages_.shown.isEmpty());
}

TEST_F(ProcBlobObjTest, SecondPictureReplacesTheFirstAndKeysStartAtOne) {
    TProcBlobObj store(QStringLiteral("hp_pict"));
    // The table starts empty, so the first key handed out is 1.
    ASSERT_TRUE(rows("hp_pict").isEmpty());
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("7"), pictureBytes("BMP"), QStringLiteral("x.bmp")));
    EXPECT_EQ(rows("hp_pict"), QStringList{QStringLiteral("1:7:.bmp")});
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("8"), pictureBytes("BMP"), QStringLiteral("y.bmp")));
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("7"), pictureBytes("JPG", Qt::blue), QStringLiteral("z.jpg")));
    // Saving owner 7 again drops its row 1 and adds key 3. Key 1 is not reused, and key 2 stays
    // with owner 8.
    EXPECT_EQ(rows("hp_pict"), (QStringList{QStringLiteral("2:8:.bmp"), QStringLiteral("3:7:.jpg")}));

    ASSERT_TRUE(store.DeletePicture(QStringLiteral("7")));
    EXPECT_EQ(rows("hp_pict"), QStringList{QStringLiteral("2:8:.bmp")});
    EXPECT_TRUE(store.ReadPicture(QStringLiteral("7")).isEmpty());
    EXPECT_TRUE(rows("yg_pict").isEmpty());  // the goods store never writes the employee photos
}

TEST_F(ProcBlobObjTest, OwnerThatIsNoNumberOrAFileThatIsNotThereChangesNothing) {
    TProcBlobObj store(QStringLiteral("yg_pict"));
    // This is the only row that should survive the test: key 1 for owner 3.
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("3"), pictureBytes("BMP")));
    for (const QString& owner : {QStringLiteral("3 or 1=1"), QStringLiteral(""), QStringLiteral("3;delete from yg_pict")})
        EXPECT_FALSE(store.SavePictureData(owner, pictureBytes("JPG"), QStringLiteral("x.jpg"))) << owner.toStdString();
    EXPECT_FALSE(store.SavePicture(QStringLiteral("3"), QString::fromStdString(dir_.file("missing.jpg"))));
    EXPECT_FALSE(store.DeletePicture(QStringLiteral("1 or 1=1")));
    EXPECT_EQ(rows("yg_pict"), QStringList{QStringLiteral("1:3:.bmp")});
    // The three refused owners and the missing file each show the save-failure message once, 4 in
    // all. The refused delete shows no copy of it.
    EXPECT_EQ(messages_.shown.count(QStringLiteral("保存图片失败！")), 4);
}

TEST_F(ProcBlobObjTest, LoadShowsADecodedPictureAndClearsForAnythingElse) {
    TProcBlobObj store(QStringLiteral("hp_pict"));
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("1"), pictureBytes("JPG"), QStringLiteral("a.jpeg")));
    // Bytes that are not an image are still stored, with the extension taken from the name.
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("2"), QByteArray("not a picture"), QStringLiteral("b.jpg")));
    QLabel image;
    // The label starts hidden, so isHidden() being false afterwards shows that loading a picture
    // also shows the label.
    image.setVisible(false);
    EXPECT_FALSE(store.LoadPicture(QStringLiteral("1"), &image).image.isNull());
    EXPECT_FALSE(image.pixmap().isNull());
    EXPECT_FALSE(image.isHidden());
    // Stored, but nothing to show: the image is cleared.
    const StoredPicture text = store.LoadPicture(QStringLiteral("2"), &image);
    EXPECT_EQ(text.ext, QStringLiteral(".jpg"));
    EXPECT_TRUE(text.image.isNull());
    EXPECT_TRUE(image.pixmap().isNull());
    // An empty owner finds nothing, so it clears the label as well.
    store.LoadPicture(QStringLiteral(""), &image);
    EXPECT_TRUE(image.pixmap().isNull());
}

TEST_F(ProcBlobObjTest, NewPictureIDsAreNeverHandedOutTwice) {
    TProcBlobObj store(QStringLiteral("hp_pict"));
    // With nothing saved in between, a second call still returns a different ID from the first.
    const QString first = store.NewPictureID();
    EXPECT_EQ(first, QStringLiteral("1"));
    EXPECT_NE(store.NewPictureID(), first);
}

// The window's double click writes the shown picture into the temporary folder with the extension
// of its real format, replacing the copy written before, never into the program's folder.
TEST_F(ProcBlobObjTest, PictureWindowOpensACopyInTheTemporaryFolder) {
    QStringList opened;
    // The opener is replaced by one that only records the paths. It is put back before the first
    // ASSERT, so an early return cannot leave the recorder in place for later tests.
    PictureOpener previous = SetPictureOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    TFrmShowPic window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("图片(双击放大)"));
    // The window is its own top-level window and stays above the others.
    EXPECT_TRUE(window.isWindow() && (window.windowFlags() & Qt::WindowStaysOnTopHint)) << "a window of its own, over the others";
    EXPECT_EQ(window.size(), QSize(193, 180));

    TProcBlobObj store(QStringLiteral("hp_pict"));
    // The JPEG is green so that its bytes differ from the BMP's. The file opened last is compared
    // with these exact bytes.
    const QByteArray bmp = pictureBytes("BMP"), jpg = pictureBytes("JPG", Qt::green);
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("1"), bmp, QStringLiteral("a.bmp")));
    ASSERT_TRUE(store.SavePictureData(QStringLiteral("2"), jpg, QStringLiteral("b.jpeg")));
    window.show();
    window.showPicture(store.ReadPicture(QStringLiteral("1")));
    QTest::mouseDClick(window.Image1, Qt::LeftButton);
    // Picture 2 was saved as b.jpeg but is written out as temp.jpg, named after its real format.
    window.showPicture(store.ReadPicture(QStringLiteral("2")));
    QTest::mouseDClick(window.Image1, Qt::LeftButton);
    // Showing and opening the same picture again writes to the same path, replacing the earlier
    // copy.
    window.showPicture(store.ReadPicture(QStringLiteral("2")));
    QTest::mouseDClick(window.Image1, Qt::LeftButton);
    window.showPicture(StoredPicture{});
    // With no picture shown, the double click opens nothing, which leaves three paths in all.
    QTest::mouseDClick(window.Image1, Qt::LeftButton);  // nothing shown, nothing opened
    SetPictureOpener(std::move(previous));

    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/temp.bmp")));
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("/temp.jpg")));
    EXPECT_EQ(opened[1], opened[2]);
    for (const QString& path : opened) EXPECT_TRUE(path.startsWith(QDir::tempPath())) << path.toStdString();
    QFile copy(opened[2]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy left in the temporary folder is exactly the stored JPEG.
    EXPECT_EQ(copy.readAll(), jpg);
}

}  // namespace
}  // namespace qz::client
