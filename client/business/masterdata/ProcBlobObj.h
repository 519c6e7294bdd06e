// TProcBlobObj: one picture per owner row in a picture table (hp_pict for goods, yg_pict for
// employees), stored as the file's bytes with the extension of its real format. Replacing a
// picture deletes the owner's old rows and inserts the new one in one server transaction.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

// A picture as stored: the bytes, the stored extension and the decoded image (null when the
// bytes are no picture Qt can read).
struct StoredPicture {
    QByteArray bytes;
    QString ext;
    QImage image;
    bool isEmpty() const { return bytes.isEmpty(); }
};

// The extension of the picture's real format, read from the bytes: ".jpg" (also for files named
// .jpeg), ".bmp", ".png", ".gif"; when the bytes are no picture, the file name's extension in
// lower case (with its dot), or "" without one.
QString PictureExtension(const QByteArray& bytes, const QString& fileName = {});

// Writes the bytes to a file in the temporary folder named "temp" plus the picture's real
// extension (replacing the one written before) and opens it with the desktop's program for it.
// False when the file cannot be written.
bool OpenPictureExternally(const QByteArray& bytes);
// What opens the written file; tests replace it. Answers the previous one; empty restores the
// desktop's.
using PictureOpener = std::function<bool(const QString& path)>;
PictureOpener SetPictureOpener(PictureOpener opener);

class TProcBlobObj {
public:
    // `tableName` "hp_pict" or "yg_pict"; without a connection, Data's.
    explicit TProcBlobObj(QString tableName, wire::RemoteConnection* connection = nullptr);

    const QString& TableName() const { return tableName_; }

    // Stores the file as the owner's only picture. False, after "保存图片失败！", when the owner
    // ID is no number, the file cannot be read or the server refuses (nothing changes then).
    bool SavePicture(const QString& ownerId, const QString& fileName);
    bool SavePictureData(const QString& ownerId, const QByteArray& bytes, const QString& fileName = {});

    // The owner's picture; empty when there is none or the owner ID is empty. Server errors are
    // raised.
    StoredPicture ReadPicture(const QString& ownerId);
    // Clears the image control, then shows the owner's picture stretched in it and makes it
    // visible. Answers what was read.
    StoredPicture LoadPicture(const QString& ownerId, QLabel* image);
    // Deletes the owner's pictures. False when the server refused.
    bool DeletePicture(const QString& ownerId);
    // The next picture ID, drawn by the server (never handed out twice).
    QString NewPictureID();

private:
    wire::RemoteConnection& connection() const;

    QString tableName_;
    wire::RemoteConnection* connection_;
};

}  // namespace qz::client
