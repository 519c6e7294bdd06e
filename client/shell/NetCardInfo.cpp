#include "client/shell/NetCardInfo.h"

namespace qz::client {

TNetCardInfo* NetCardInfo = nullptr;

TVersionInfo::TVersionInfo()
    : Title(QStringLiteral("QZ企业管理系统")),
      Version(QStringLiteral("V1.0")),
      KeyWord(QStringLiteral("QzClient")),
      MainPicture(QStringLiteral("client.jpg")),
      ProductPicture(QStringLiteral("System/product.jpg")) {}

QString TVersionInfo::TitleWithVersion() const { return Title + Version; }

QString TVersionInfo::RegistryKey() const { return QStringLiteral("Software\\") + ProductCode(); }

QString TVersionInfo::ProductCode() const { return KeyWord + Version; }

TNetCardInfo::TNetCardInfo(std::filesystem::path homeDir) : homeDir_(std::move(homeDir)) {}

}  // namespace qz::client
