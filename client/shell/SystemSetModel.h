// The system settings without their window: the company row of CompanyInfo and the audit-level
// item rights of Sys_FuncItem are saved together in one server transaction (a failure keeps
// both as they were); the number of audit levels stays within what the rights words can carry
// (Auditing1 to Auditing9: the level is the word's last digit); the Excel margins as one text;
// the workstation's default date range of document lists in System/SystemSet.ini.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "client/core/DatePresets.h"

namespace qz::client {

class ClientDataSet;

inline constexpr int kMaxAuditLevels = 9;

// The audit levels above the first, as Sys_FuncItem rows of the document windows.
struct AuditLevelItem {
    QString indexNo;   // "04" + i
    QString itemNo;    // "Auditing" + (i + 1)
    QString itemName;  // the Chinese numeral of i + 1 followed by "审"
};
std::vector<AuditLevelItem> AuditLevelItems(int levels);

// The six margins (up, low, left, right, header, footer) joined by ","; read back when the text
// has more than five pieces.
inline const QStringList kDefaultMargins{"1.5", "1.5", "1", "1", "0.5", "0.5"};
QString JoinMargins(const QStringList& margins);
std::optional<QStringList> SplitMargins(const QString& text);

// System/SystemSet.ini [CurrentWork] of the folder: ItemIndex (0), Day (1), KJQJ ("1").
DefaultPeriodSetting LoadPeriodSettings(const QString& iniPath);
void SavePeriodSettings(const QString& iniPath, const DefaultPeriodSetting& setting);

enum class SettingsSave {
    Saved,
    LedgerNotEmpty,      // the audit levels changed while the stock ledger holds rows: nothing saved
    AuditOutOfRange,     // the audit levels are not 1 to 9: nothing saved
    Refused,             // the server refused the save (the reconcile path told why): nothing saved
};
QString SettingsSaveMessage(SettingsSave result);

// Saves the company row as edited (posted first) and, when its fAuditNum differs from
// oldAuditNum, rewrites the audit-level items, all in one transaction. Server errors are raised
// with nothing saved.
SettingsSave SaveSystemSettings(ClientDataSet& company, int oldAuditNum);

}  // namespace qz::client
