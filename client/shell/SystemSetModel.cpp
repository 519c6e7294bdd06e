/*
 * Holds the save and the helpers behind the settings window. SaveSystemSettings posts the company
 * row and, when fAuditNum differs from the value the row was shown with, replaces the audit-level
 * function items. Both change logs go to the server in one applyUpdates call. The margin text and
 * the workstation's period settings are converted here as well.
 */
#include "client/shell/SystemSetModel.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#include "client/core/Common.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "common/IniFile.h"

namespace qz::client {

namespace {

constexpr char kSection[] = "CurrentWork";

bool editing(const ClientDataSet& ds) { return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert; }

// Temporary datasets reuse the company row's connection through the pTmp provider with the given
// SQL.
void openOn(ClientDataSet& ds, const ClientDataSet& like, const QString& sql) {
    ds.setConnection(like.connection());
    ds.providerName = QStringLiteral("pTmp");
    ds.commandText = sql;
    ds.open();
}

}  // namespace

// Makes one item per level above the first. For levels 3 this gives IndexNo "041" with Auditing2
// and "042" with Auditing3, each named with DigitToChinese of the level followed by 审; levels 1
// gives none.
std::vector<AuditLevelItem> AuditLevelItems(int levels) {
    std::vector<AuditLevelItem> out;
    for (int i = 1; i < levels; ++i)
        out.push_back({QStringLiteral("04") + QString::number(i), QStringLiteral("Auditing") + QString::number(i + 1),
                       DigitToChinese(QString::number(i + 1)) + QStringLiteral("审")});
    return out;
}

QString JoinMargins(const QStringList& margins) { return margins.join(u','); }

std::optional<QStringList> SplitMargins(const QString& text) {
    const QStringList parts = text.split(u',');
    // Five parts or fewer give no value; more than six are cut to the first six.
    if (parts.size() <= 5) return std::nullopt;
    return parts.mid(0, 6);
}

// Missing keys give ItemIndex 0, Day 1 and KJQJ 1.
DefaultPeriodSetting LoadPeriodSettings(const QString& iniPath) {
    const IniFile ini(iniPath.toStdString());
    DefaultPeriodSetting s;
    s.itemIndex = ini.readInteger(kSection, "ItemIndex", 0);
    s.day = ini.readInteger(kSection, "Day", 1);
    s.kjqj = ini.readInteger(kSection, "KJQJ", 1);
    return s;
}

void SavePeriodSettings(const QString& iniPath, const DefaultPeriodSetting& s) {
    // The folder is made first so the file can be written when the folder does not yet exist.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    IniFile ini(iniPath.toStdString());
    ini.writeInteger(kSection, "ItemIndex", s.itemIndex);
    ini.writeInteger(kSection, "Day", s.day);
    ini.writeString(kSection, "KJQJ", std::to_string(s.kjqj));
}

QString SettingsSaveMessage(SettingsSave result) {
    switch (result) {
    case SettingsSave::Saved: return {};
    case SettingsSave::LedgerNotEmpty:
        return QStringLiteral("重新设置多层审核时，不能有已经审核的单据。请把已经审核的单据全部消审！");
    case SettingsSave::AuditOutOfRange: return QStringLiteral("多层审核只能设置为1到%1级！").arg(kMaxAuditLevels);
    case SettingsSave::Refused: return QStringLiteral("系统设置没有保存。");
    }
    return {};
}

SettingsSave SaveSystemSettings(ClientDataSet& company, int oldAuditNum) {
    if (!company.active() || company.isEmpty()) throw std::runtime_error("没有公司资料记录");
    const int auditNum = int(company.fieldByName(QStringLiteral("fAuditNum")).asInteger());
    const bool levelsChanged = auditNum != oldAuditNum;
    ClientDataSet items(QStringLiteral("AuditItems"));
    if (levelsChanged) {
        // The range is checked only when the count changed.
        if (auditNum < 1 || auditNum > kMaxAuditLevels) return SettingsSave::AuditOutOfRange;
        ClientDataSet ledger(QStringLiteral("Ledger"));
        openOn(ledger, company, QStringLiteral(" select count(*) from Inv_ItemList"));
        // Any row at all in Inv_ItemList refuses the change.
        if (!ledger.isEmpty() && ledger.field(0)->asInteger() != 0) return SettingsSave::LedgerNotEmpty;
        openOn(items, company,
               QStringLiteral("select ObjectType,IndexNo,FuncItemNo,FuncItemName from Sys_FuncItem where IndexNo like ")
                   + sqlLike(QStringLiteral("04"), LikeMatch::StartsWith));
        // Deletes every existing 04 item until the set is empty, before the new ones are added.
        for (items.first(); !items.isEmpty();) items.deleteRecord();
        for (const AuditLevelItem& a : AuditLevelItems(auditNum)) {
            items.append();
            items.fieldByName(QStringLiteral("ObjectType")).setAsString(QStringLiteral("Bill"));
            items.fieldByName(QStringLiteral("IndexNo")).setAsString(a.indexNo);
            items.fieldByName(QStringLiteral("FuncItemNo")).setAsString(a.itemNo);
            items.fieldByName(QStringLiteral("FuncItemName")).setAsString(a.itemName);
            items.post();
        }
    }
    // Posts a pending edit so it goes into the change log.
    if (editing(company)) company.post();
    std::vector<ClientDataSet*> logs;
    if (levelsChanged) logs.push_back(&items);
    // The items come before the company row in the list; a positive result from applyUpdates is
    // reported as Refused.
    logs.push_back(&company);
    // The company row keeps its edits after a refusal, so that the user can correct and save again.
    return ClientDataSet::applyUpdates(logs, 0) > 0 ? SettingsSave::Refused : SettingsSave::Saved;
}

}  // namespace qz::client
