/*
 * Defines the global context pointer, null until set, and the product identity's defaults. The
 * captions, registry key and product code are built from these defaults by plain concatenation.
 */
#include "client/shell/NetCardInfo.h"

namespace qz::client {

TNetCardInfo* NetCardInfo = nullptr;

TVersionInfo::TVersionInfo()
    : Title(QStringLiteral("QZ企业管理系统")),
      Version(QStringLiteral("V1.0")),
      KeyWord(QStringLiteral("QzClient")),
      WebAddress(QStringLiteral("https://www.qz-office.example/")),
      EMail(QStringLiteral("service@qz-office.example")),
      ContactText(QStringLiteral("QZ客服，工作日 9:00—17:30")),
      MainPicture(QStringLiteral("client.jpg")),
      ProductPicture(QStringLiteral("System/product.jpg")) {}

QString TVersionInfo::TitleWithVersion() const { return Title + Version; }

// ProductCode is KeyWord followed by Version with no separator, so a key word "AB" and version
// "V1.0" give "Software\ABV1.0".
QString TVersionInfo::RegistryKey() const { return QStringLiteral("Software\\") + ProductCode(); }

QString TVersionInfo::ProductCode() const { return KeyWord + Version; }

TNetCardInfo::TNetCardInfo(std::filesystem::path homeDir) : homeDir_(std::move(homeDir)) {}

}  // namespace qz::client
