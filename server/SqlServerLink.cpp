/*
 * Tries the saved link first and asks the operator only when it fails. The dialog's choice is
 * saved, then aimed at the requested database, then returned.
 */
#include "server/SqlServerLink.h"

#include <exception>

#include "common/IniFile.h"
#include "server/CommandLog.h"
#include "server/db/LinkConfig.h"
#include "server/db/PgLink.h"

namespace qz::server {

std::string OpenSqlServerLink(const std::filesystem::path& settingsFile, std::string_view scrambleKey, LinkPrompt* prompt,
                              CommandLog& log, std::string_view database) {
    std::string why;
    // The dialog's choice, on the database asked for.
    auto onDatabase = [&](const std::string& chosen) {
        db::ConnectionParts parts;
        // With no database asked for, or a chosen string that cannot be parsed, the chosen string
        // is returned as it stands.
        if (database.empty() || !db::ParseConnectionString(chosen, 0, parts)) return chosen;
        return db::MakeSqlConnectionString(parts.server, database, parts.user, false, parts.integrated, parts.password);
    };
    try {
        IniFile ini(settingsFile);
        db::LinkSettings s = db::ReadLinkSettings(ini, scrambleKey);
        // The account set's database replaces DatabaseName only for this attempt; the ini is not
        // rewritten with it.
        if (!database.empty()) s.databaseName = database;
        const std::string connection = s.connectionString();
        db::ConnectionParts parts;
        db::ParseConnectionString(connection, 0, parts);
        why = db::TestPgConnection(parts, kLinkTimeoutSeconds);
        if (why.empty()) return connection;

        if (!prompt) {
            log.note("数据库服务器连接失败: " + why + "。请在 " + settingsFile.string() +
                     " 的 [Connection] 中设置 ServerName、DatabaseName、TrustConnect、UserId 和 Password"
                     "（Password 须由配置窗口写入）后重新连接");
            return {};
        }
        log.note("数据库服务器连接失败: " + why);
        if (!prompt->ask("无法连接到数据库服务器, 是否进行数据连接配置? ", "询问")) return {};
        const std::string chosen = prompt->showLinkConfig(settingsFile, db::kDefaultLinkDatabase);
        if (chosen.empty()) return {};
        // Saved before onDatabase rewrites it, so [Connection] keeps the dialog's own database
        // rather than the account set's.
        db::SaveLinkConfig(ini, chosen, db::kLinkSection, scrambleKey);
        prompt->inform("连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!", "信息");
        return onDatabase(chosen);
    } catch (const std::exception& e) {
        log.note(std::string("数据库服务器连接配置无法读写: ") + e.what());
        return {};
    }
}

}  // namespace qz::server
