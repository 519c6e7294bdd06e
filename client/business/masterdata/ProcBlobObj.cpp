// Picture rows: read and decoded by their bytes, replaced in one apply request, opened outside
// through a file in the temporary folder.
#include "client/business/masterdata/ProcBlobObj.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {
namespace {

const QString kSaveFailed = QStringLiteral("保存图片失败！");

// Reads the format from the bytes themselves through an in-memory buffer; empty when Qt recognises
// no image format.
QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// The owner ID as a number for SQL; empty when it is none.
QString ownerKey(const QString& ownerId) {
    // sqlNumberText throws SqlValueError for a non-number; that becomes an empty key, which every
    // caller treats as "no owner".
    try {
        return sqlNumberText(ownerId);
    } catch (const SqlValueError&) {
        return {};
    }
}

PictureOpener& pictureOpener() {
    // A function-local static, created on first use and shared by SetPictureOpener and
    // OpenPictureExternally.
    static PictureOpener opener;
    return opener;
}

bool openWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace

// Example: PNG bytes named "x.JPG" give ".png"; unreadable bytes named "a.TIF" give ".tif";
// unreadable bytes with no suffix give "".
QString PictureExtension(const QByteArray& bytes, const QString& fileName) {
    const QByteArray format = formatOf(bytes);
    if (format == "jpeg" || format == "jpg") return QStringLiteral(".jpg");
    if (!format.isEmpty()) return u'.' + QString::fromLatin1(format);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

PictureOpener SetPictureOpener(PictureOpener opener) {
    // Swapping in an empty function makes OpenPictureExternally fall back to the desktop.
    PictureOpener previous = std::move(pictureOpener());
    pictureOpener() = std::move(opener);
    return previous;
}

bool OpenPictureExternally(const QByteArray& bytes) {
    // Created once per process and reused; every call writes into the same folder.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("qzclient-XXXXXX")));
    if (!folder.isValid() || bytes.isEmpty()) return false;
    // With the fallback name "temp.jpg", bytes of no known format still get ".jpg".
    const QString path = folder.filePath(QStringLiteral("temp") + PictureExtension(bytes, QStringLiteral("temp.jpg")));
    // A file left by an earlier call with the same extension is removed first.
    QFile::remove(path);
    QSaveFile file(path);
    // QSaveFile writes aside and renames on commit, so a short write never leaves a half file at
    // the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) return false;
    return pictureOpener() ? pictureOpener()(path) : openWithDesktop(path);
}

TProcBlobObj::TProcBlobObj(QString tableName, wire::RemoteConnection* connection)
    : tableName_(std::move(tableName)), connection_(connection) {}

// An explicit connection wins; otherwise Data's, and a missing Data raises DataSetError.
wire::RemoteConnection& TProcBlobObj::connection() const {
    if (connection_) return *connection_;
    if (!Data) throw DataSetError("数据模块尚未创建。");
    return Data->cn;
}

QString TProcBlobObj::NewPictureID() { return QString::number(GetNextID(tableName_, connection())); }

bool TProcBlobObj::SavePicture(const QString& ownerId, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(kSaveFailed);
        return false;
    }
    return SavePictureData(ownerId, file.readAll(), fileName);
}

bool TProcBlobObj::SavePictureData(const QString& ownerId, const QByteArray& bytes, const QString& fileName) {
    const QString owner = ownerKey(ownerId);
    // A non-number owner or empty bytes is refused before any server call.
    if (owner.isEmpty() || bytes.isEmpty()) {
        showMessage(kSaveFailed);
        return false;
    }
    try {
        // The owner's old rows and the new one go in one change log, applied in one transaction.
        ClientDataSet rows;
        rows.setConnection(&connection());
        rows.providerName = QStringLiteral("pYg_Pict");
        rows.commandText = QStringLiteral("select * from ") + tableName_ + QStringLiteral(" where ygid=") + owner;
        rows.open();
        while (!rows.isEmpty()) rows.deleteRecord();
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setAsInteger(GetNextID(tableName_, connection()));
        rows.fieldByName(QStringLiteral("YGID")).setAsInteger(owner.toLongLong());
        rows.fieldByName(QStringLiteral("Ext")).setAsString(PictureExtension(bytes, fileName));
        rows.fieldByName(QStringLiteral("pict")).setValue(Value(qz::Blob{bytes.toStdString()}));
        rows.post();
        // applyUpdates(0) answers the error count; any error is thrown and reported by the handler
        // below.
        if (rows.applyUpdates(0) != 0) throw DataSetError(kSaveFailed.toStdString());
        return true;
    } catch (const std::exception& e) {
        showMessage(kSaveFailed);
        return false;
    }
}

// Unlike saving, nothing is caught here, so server errors reach the caller.
StoredPicture TProcBlobObj::ReadPicture(const QString& ownerId) {
    StoredPicture picture;
    const QString owner = ownerKey(ownerId);
    if (owner.isEmpty()) return picture;
    ClientDataSet rows;
    rows.setConnection(&connection());
    rows.providerName = QStringLiteral("pTmp");
    rows.commandText = QStringLiteral("select * from ") + tableName_ + QStringLiteral(" where ygid =") + owner;
    rows.open();
    if (rows.isEmpty()) return picture;
    const Value blob = rows.fieldByName(QStringLiteral("pict")).value();
    // A blob value gives its bytes; a non-null value of another type is taken as its text.
    if (blob.type() == Value::Type::Blob)
        picture.bytes = QByteArray::fromStdString(blob.blob().bytes);
    else if (!blob.isNull())
        picture.bytes = QByteArray::fromStdString(blob.asText());
    picture.ext = rows.fieldByName(QStringLiteral("Ext")).asString().toLower();
    // Null when the bytes do not decode, while bytes and ext are still filled.
    picture.image = QImage::fromData(picture.bytes);
    return picture;
}

StoredPicture TProcBlobObj::LoadPicture(const QString& ownerId, QLabel* image) {
    if (image) image->clear();
    StoredPicture picture = ReadPicture(ownerId);
    // The label stays cleared when there is no decodable picture.
    if (image && !picture.image.isNull()) {
        image->setScaledContents(true);
        image->setPixmap(QPixmap::fromImage(picture.image));
        image->setVisible(true);
    }
    return picture;
}

bool TProcBlobObj::DeletePicture(const QString& ownerId) {
    const QString owner = ownerKey(ownerId);
    if (owner.isEmpty()) return false;
    ClientDataSet tmp;
    tmp.setConnection(&connection());
    tmp.providerName = QStringLiteral("pTmp");
    // Returns ExecSQLOnDataSet's result for the delete of every row of the owner.
    return ExecSQLOnDataSet(QStringLiteral("delete from ") + tableName_ + QStringLiteral(" where  ygid=") + owner, tmp);
}

}  // namespace qz::client
