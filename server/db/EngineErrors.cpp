/*
 * Turns failures reported by SQLite or PostgreSQL into DbErrors that carry a Failure kind and a
 * Chinese message, with the engine's own text kept beside. postgresError matches the SQLSTATE
 * against a table of exact codes and then class prefixes. It fills the message with the table,
 * column, value or size that namedBy picks out of the report. sqliteError matches the extended
 * result code, then the primary one, and for other messages it reads their leading words. Most
 * results go through translated, which hands the code and engine text to the log installed by the
 * latest EngineErrorLog, under one mutex.
 */
#include "server/db/EngineErrors.h"

#include <sqlite3.h>

#include <cctype>
#include <mutex>

namespace qz::db {

namespace {

// Counted in bytes, not characters: shown may cut a little earlier so that a multi-byte UTF-8
// character is not split.
constexpr std::size_t kShownValueBytes = 60;  // of a value quoted in a message

// What a message's text names: the table, the column(s), a value, a size.
struct Named {
    std::string table, column, value, size;
};

// Works byte by byte through std::toupper. Names from the engines are made upper case so that they
// read the same as the names the clients use.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A value as a message shows it: cut at a character's start when long.
std::string shown(std::string_view v) {
    // When the value is longer, end starts at byte 60 and steps back over UTF-8 continuation bytes
    // (10xxxxxx). For example, if a three-byte character begins at byte 59, v[60] is its second
    // byte, so the cut falls at 59 and the whole character is left out.
    if (v.size() <= kShownValueBytes) return std::string(v);
    std::size_t end = kShownValueBytes;
    while (end > 0 && (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80) --end;
    return std::string(v.substr(0, end)) + "…";
}

// The text between the first pair of `quote` after `marker` (from the start when marker is empty).
std::string quotedAfter(std::string_view text, std::string_view marker, char quote = '"') {
    // A marker that is not found gives an empty string, as does a missing opening or closing
    // quote. The search for the quote starts just past the marker, so "relation \"x\" does not
    // exist" with marker "relation" gives x.
    std::size_t at = marker.empty() ? 0 : text.find(marker);
    if (at == std::string_view::npos) return {};
    at = text.find(quote, at + marker.size());
    if (at == std::string_view::npos) return {};
    const std::size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(at + 1, end - at - 1));
}

// The rest of the text after `marker`; empty when the text has none.
std::string restAfter(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + marker.size()));
}

// The number in the first parentheses: "character varying(40)" gives 40.
std::string sizeIn(std::string_view text) {
    // When there is no '(', close is set to npos too, so the one check below covers both a missing
    // '(' and a missing ')'. Digits only: "(4a)" gives an empty string, and so does "()".
    const std::size_t open = text.find('(');
    const std::size_t close = open == std::string_view::npos ? open : text.find(')', open);
    if (close == std::string_view::npos) return {};
    const std::string_view n = text.substr(open + 1, close - open - 1);
    for (char c : n)
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    return std::string(n);
}

// With a name, a trailing space separates it from the text that follows; without one, only the
// word is used.
std::string tableText(const Named& n) { return n.table.empty() ? "数据表" : "数据表 " + n.table + " "; }

// The engines' own words, handed to the server's log.
struct EngineLog {
    // Guards both the log function and the token, because engines on several threads may report
    // failures while an EngineErrorLog is being created or destroyed.
    std::mutex mutex;
    std::function<void(const std::string&)> log;
    // Counts the installations. Each EngineErrorLog keeps the value it set, so that destroying an
    // older one does not clear the log a newer one installed.
    std::uint64_t token = 0;
};

EngineLog& engineLog() {
    static EngineLog l;
    return l;
}

DbError translated(std::string text, Failure failure, const std::string& code, std::string_view engineText) {
    std::string english(engineText);
    {
        EngineLog& l = engineLog();
        std::lock_guard lock(l.mutex);
        // Logged under the lock so that the function cannot be replaced or cleared while it is
        // being called. With no log installed, the line is simply not written.
        if (l.log) l.log("database error " + code + ": " + english);
    }
    return DbError(std::move(text), failure, std::move(english));
}

// PostgreSQL: exact SQLSTATEs first, then their classes (the first two characters).
struct PgRule {
    std::string_view code;
    Failure failure;
    std::string (*text)(const Named&);
};

// Matched in order by prefix, and the first match wins. The five-character codes must therefore
// come before the class prefixes: "22001" picks the length message, while an unlisted "22026"
// falls through to the "22" class.
constexpr PgRule kPostgresRules[] = {
    {"22001", Failure::InvalidValue,
     [](const Named& n) {
         // n.size comes from the message's first parentheses, as in "character varying(40)".
         // Without a size, the message gives no number.
         return n.size.empty() ? std::string("内容过长，不能保存！") : "内容过长（最多 " + n.size + " 个字符），不能保存！";
     }},
    {"22003", Failure::InvalidValue, [](const Named&) { return std::string("数值超出范围，不能保存！"); }},
    {"22P02", Failure::InvalidValue, [](const Named& n) { return "数据格式无效：“" + n.value + "”，不能保存！"; }},
    {"22007", Failure::InvalidValue, [](const Named&) { return std::string("日期或时间无效，不能保存！"); }},
    {"22008", Failure::InvalidValue, [](const Named&) { return std::string("日期或时间超出范围，不能保存！"); }},
    {"22012", Failure::InvalidValue, [](const Named&) { return std::string("除数为零！"); }},
    {"22021", Failure::InvalidValue, [](const Named&) { return std::string("文字的编码无效，不能保存！"); }},
    {"23502", Failure::InvalidValue,
     [](const Named& n) { return tableText(n) + "的字段 " + n.column + " 不能为空，不能保存！"; }},
    {"23505", Failure::Duplicate,
     [](const Named& n) {
         if (n.column.empty()) return tableText(n) + "中已有相同的记录，不能重复保存！";
         return tableText(n) + "中已有 " + n.column + " 为“" + n.value + "”的记录，不能重复保存！";
     }},
    {"23503", Failure::InvalidValue, [](const Named& n) { return tableText(n) + "的数据与其引用的数据不符，不能保存！"; }},
    {"23514", Failure::InvalidValue, [](const Named& n) { return tableText(n) + "的数据不符合其约束，不能保存！"; }},
    {"40P01", Failure::Deadlock,
     [](const Named&) { return std::string("与其他用户的操作互相等待，本次操作未完成，请重试！"); }},
    {"40001", Failure::Conflict,
     [](const Named&) { return std::string("其他用户同时修改了相同的数据，本次操作未完成，请重试！"); }},
    {"55P03", Failure::Busy, [](const Named&) { return std::string("数据正被其他用户使用，请稍后再试！"); }},
    {"57014", Failure::TimedOut, [](const Named&) { return std::string(kStatementTimedOut); }},
    {"42P01", Failure::Statement, [](const Named& n) { return "数据表不存在：" + n.value; }},
    {"42703", Failure::Statement, [](const Named& n) { return "字段不存在：" + n.value; }},
    {"42601", Failure::Statement,
     [](const Named& n) { return n.value.empty() ? std::string("SQL 语句有语法错误") : "SQL 语句在“" + n.value + "”附近有语法错误"; }},
    {"42804", Failure::InvalidValue, [](const Named& n) { return "字段 " + n.column + " 的数据类型不符，不能保存！"; }},
    {"42883", Failure::Statement, [](const Named&) { return std::string("SQL 语句中的函数或运算不存在，或参数类型不符"); }},
    {"42501", Failure::Statement, [](const Named&) { return std::string("数据库用户没有执行此操作的权限"); }},
    {"25006", Failure::Other, [](const Named&) { return std::string("数据库为只读，不能保存！"); }},
    {"25P02", Failure::Other, [](const Named&) { return std::string("事务中前面的语句已出错，其后的语句均未执行"); }},
    {"53100", Failure::Resources, [](const Named&) { return std::string("数据库服务器的磁盘已满，不能保存！"); }},
    {"53200", Failure::Resources, [](const Named&) { return std::string("数据库服务器的内存不足！"); }},
    {"53300", Failure::Busy, [](const Named&) { return std::string("数据库服务器的连接数已满，请稍后再试！"); }},
    // Classes.
    {"08", Failure::ConnectionLost, [](const Named&) { return std::string("与数据库服务器的连接已断开，请重新连接！"); }},
    {"57P", Failure::ConnectionLost, [](const Named&) { return std::string("与数据库服务器的连接已断开（数据库服务器已停止或正在重启），请稍后重新连接！"); }},
    {"22", Failure::InvalidValue, [](const Named&) { return std::string("数据无效，不能保存！"); }},
    {"23", Failure::InvalidValue, [](const Named& n) { return tableText(n) + "的数据不符合其约束，不能保存！"; }},
    {"40", Failure::Conflict, [](const Named&) { return std::string("与其他用户的操作冲突，本次操作未完成，请重试！"); }},
    {"42", Failure::Statement, [](const Named&) { return std::string("SQL 语句有错误"); }},
    {"53", Failure::Resources, [](const Named&) { return std::string("数据库服务器的资源不足！"); }},
    {"54", Failure::Statement, [](const Named&) { return std::string("语句或数据超出了数据库的限制！"); }},
};

// What a PostgreSQL report names, from its fields and the words of its message.
Named namedBy(const PostgresReport& r) {
    Named n;
    // The report's own table and column fields come first. The branches below add to them, or fill
    // the column from the message when the report gave none.
    n.table = upper(r.table);
    n.column = upper(r.column);
    const std::string_view code = r.sqlstate;
    if (code == "22001") n.size = sizeIn(r.message);
    // For a message such as invalid input syntax for type integer: "abc", the text after `: "` is
    // `abc"`, and cutting at its last quote gives abc. With no such marker, the value is empty.
    if (code == "22P02") n.value = shown(restAfter(r.message, ": \"").substr(0, restAfter(r.message, ": \"").rfind('"')));
    if (code == "23505") {
        // "Key (recid)=(r1) already exists."
        const std::string key = restAfter(r.detail, "Key (");
        const std::size_t split = key.find(")=(");
        const std::size_t end = key.rfind(')');
        // Worked example: key "recid)=(r1) already exists." has split 5 and end 10, so the column
        // is RECID and the value is substr(8, 2), which is r1. A key with a comma (several
        // columns, or a value with a comma) is skipped, and the message falls back to the wording
        // without a column.
        if (split != std::string::npos && end > split + 2 && key.find(',') == std::string::npos) {
            n.column = upper(key.substr(0, split));
            n.value = shown(key.substr(split + 3, end - split - 3));
        }
    }
    if (code == "42P01") n.value = upper(quotedAfter(r.message, "relation"));
    if (code == "42703" || code == "42804") {
        n.value = upper(quotedAfter(r.message, "column"));
        // When the report has no column field, the name quoted in the message stands in for it, so
        // the 42804 message still names a column.
        if (n.column.empty()) n.column = n.value;
    }
    if (code == "42601") n.value = shown(quotedAfter(r.message, "at or near"));
    return n;
}

// SQLite: the extended codes first, then the primary ones.
struct SqliteRule {
    int code;
    Failure failure;
    std::string (*text)(const Named&);
};

// Each entry's code is compared with both the extended and the primary code, and an exact extended
// match overrides a primary one. The order of this table therefore does not change the result.
constexpr SqliteRule kSqliteRules[] = {
    {SQLITE_CONSTRAINT_UNIQUE, Failure::Duplicate,
     [](const Named& n) { return tableText(n) + "中已有相同 " + n.column + " 的记录，不能重复保存！"; }},
    {SQLITE_CONSTRAINT_PRIMARYKEY, Failure::Duplicate,
     [](const Named& n) { return tableText(n) + "中已有相同 " + n.column + " 的记录，不能重复保存！"; }},
    {SQLITE_CONSTRAINT_NOTNULL, Failure::InvalidValue,
     [](const Named& n) { return tableText(n) + "的字段 " + n.column + " 不能为空，不能保存！"; }},
    {SQLITE_CONSTRAINT_CHECK, Failure::InvalidValue,
     [](const Named& n) {
         if (n.column.empty() || n.size.empty()) return std::string("数据不符合数据表的约束，不能保存！");
         return "字段 " + n.column + " 最多 " + n.size + " 个字符，内容过长，不能保存！";
     }},
    {SQLITE_CONSTRAINT_FOREIGNKEY, Failure::InvalidValue,
     [](const Named&) { return std::string("数据与其引用的数据不符，不能保存！"); }},
    {SQLITE_CONSTRAINT_DATATYPE, Failure::InvalidValue, [](const Named&) { return std::string("字段的数据类型不符，不能保存！"); }},
    {SQLITE_CONSTRAINT, Failure::InvalidValue, [](const Named&) { return std::string("数据不符合数据表的约束，不能保存！"); }},
    {SQLITE_BUSY, Failure::Busy, [](const Named&) { return std::string("数据库正忙，请稍后再试！"); }},
    {SQLITE_LOCKED, Failure::Busy, [](const Named&) { return std::string("数据库正忙，请稍后再试！"); }},
    {SQLITE_FULL, Failure::Resources, [](const Named&) { return std::string("磁盘空间已满，数据未能保存！"); }},
    {SQLITE_NOMEM, Failure::Resources, [](const Named&) { return std::string("服务器内存不足！"); }},
    {SQLITE_READONLY, Failure::Other, [](const Named&) { return std::string("数据库为只读，不能保存！"); }},
    {SQLITE_CORRUPT, Failure::Other, [](const Named&) { return std::string("数据库文件已损坏，请从备份恢复！"); }},
    {SQLITE_NOTADB, Failure::Other, [](const Named&) { return std::string("文件不是数据库或已损坏！"); }},
    {SQLITE_IOERR, Failure::Other, [](const Named&) { return std::string("读写数据库文件出错！"); }},
    {SQLITE_CANTOPEN, Failure::Other, [](const Named&) { return std::string("不能打开数据库文件！"); }},
    {SQLITE_TOOBIG, Failure::InvalidValue, [](const Named&) { return std::string("数据过大，超出了数据库的限制！"); }},
    {SQLITE_MISMATCH, Failure::InvalidValue, [](const Named&) { return std::string("数据类型不符，不能保存！"); }},
    {SQLITE_RANGE, Failure::Statement, [](const Named&) { return std::string("语句的参数个数不符！"); }},
    {SQLITE_INTERRUPT, Failure::TimedOut, [](const Named&) { return std::string(kStatementTimedOut); }},
};

// The words of SQLITE_ERROR's messages (the statement's own faults, and our functions'), by how
// they begin; what follows the marker is the name they give.
struct SqliteWords {
    std::string_view marker;
    Failure failure;
    std::string_view before, after;  // the Chinese text around the name
};

// Only messages that begin with a marker match; whatever follows the marker is put after the
// "before" text. The same list also serves PostgreSQL's P0001 reports, which must equal a marker
// exactly.
constexpr SqliteWords kSqliteErrorWords[] = {
    {"no such table: ", Failure::Statement, "数据表不存在：", ""},
    {"no such column: ", Failure::Statement, "字段不存在：", ""},
    {"no such function: ", Failure::Statement, "函数不存在：", ""},
    {"ambiguous column name: ", Failure::Statement, "字段名不明确：", ""},
    {"Division by zero", Failure::InvalidValue, "除数为零！", ""},
    {"Val: invalid use of Null", Failure::InvalidValue, "Val 函数的参数为空！", ""},
    {"Left/Right: negative length", Failure::InvalidValue, "Left/Right 函数的长度为负数！", ""},
};

// Any byte of 0x80 or above counts, meaning any non-ASCII text. The engines' own messages are
// taken to be ASCII, so a Chinese message must come from the schema.
bool ourOwnWords(std::string_view message) {
    for (unsigned char c : message)
        if (c >= 0x80) return true;
    return false;
}

// "UNIQUE constraint failed: CGSH.ZBID, CGSH.HH": the table and its columns.
Named constraintNames(std::string_view message) {
    Named n;
    std::string rest = restAfter(message, "failed: ");
    // Items are separated by ", ". The table is taken from the last item, and the columns are
    // joined with "、". For example, "CGSH.ZBID, CGSH.HH" gives table CGSH and columns ZBID、HH.
    for (std::size_t at = 0; at < rest.size();) {
        std::size_t end = rest.find(", ", at);
        if (end == std::string::npos) end = rest.size();
        const std::string item = rest.substr(at, end - at);
        const std::size_t dot = item.find('.');
        if (dot != std::string::npos) {
            n.table = item.substr(0, dot);
            n.column += (n.column.empty() ? "" : "、") + item.substr(dot + 1);
        }
        at = end + 2;
    }
    // CHECK(length("MC") <= 40), which the columns of tables made by client SQL carry.
    const std::string length = quotedAfter(rest, "length(");
    if (!length.empty()) {
        n.column = length;
        const std::size_t le = rest.find("<= ");
        // For rest `length("MC") <= 40)`, the text after "<= " is "40)". Wrapping it gives
        // "(40))", and sizeIn reads 40 from the first parentheses. The length column replaces any
        // columns found above.
        if (le != std::string::npos) n.size = sizeIn("(" + rest.substr(le + 3) + ")");
    }
    return n;
}

}  // namespace

DbError postgresError(const PostgresReport& report, bool connectionLost) {
    const std::string code(report.sqlstate);
    // A report with no SQLSTATE either comes from a broken connection or is a failure the server
    // could not classify; both are logged with a marker in place of the code.
    if (code.empty()) {
        if (connectionLost)
            return translated("与数据库服务器的连接已断开，请重新连接！", Failure::ConnectionLost, "(no connection)", report.message);
        return translated("数据库服务器返回错误，详情见服务器日志", Failure::Other, "(no SQLSTATE)", report.message);
    }
    // Returned before the rules and not logged, with the engine's text kept. A statement stopped
    // at its limit uses the same message on both engines.
    if (code == "57014") return DbError(kStatementTimedOut, Failure::TimedOut, std::string(report.message));
    // The Jet library's own words (RAISE EXCEPTION), as SQLite's functions give them.
    if (code == "P0001")
        for (const SqliteWords& w : kSqliteErrorWords)
            if (report.message == w.marker) return translated(std::string(w.before), w.failure, code, report.message);
    const Named named = namedBy(report);
    for (const PgRule& rule : kPostgresRules)
        if (code.compare(0, rule.code.size(), rule.code) == 0) return translated(rule.text(named), rule.failure, code, report.message);
    return translated("数据库执行语句出错（代码 " + code + "），详情见服务器日志", Failure::Other, code, report.message);
}

DbError sqliteError(int extendedCode, std::string_view message) {
    // The low byte of an extended result code is its primary code. For example,
    // SQLITE_BUSY_SNAPSHOT has no rule of its own and is found through SQLITE_BUSY.
    const int primary = extendedCode & 0xFF;
    const std::string code = "SQLite " + std::to_string(extendedCode);
    const SqliteRule* found = nullptr;
    for (const SqliteRule& rule : kSqliteRules)
        if (rule.code == extendedCode || (!found && rule.code == primary)) {
            found = &rule;
            if (rule.code == extendedCode) break;
        }
    // The schema's own words: a value check's text, a trigger's RAISE.
    if (ourOwnWords(message) || extendedCode == SQLITE_CONSTRAINT_TRIGGER)
        return DbError(std::string(message), found ? found->failure : Failure::InvalidValue);
    // For a constraint failure, constraintNames reads the table, columns and length limit from the
    // message; for the other rules the names go unused.
    if (found) return translated(found->text(constraintNames(message)), found->failure, code, message);
    for (const SqliteWords& w : kSqliteErrorWords)
        if (message.substr(0, w.marker.size()) == w.marker)
            return translated(std::string(w.before) + std::string(message.substr(w.marker.size())) + std::string(w.after), w.failure,
                              code, message);
    // SQLite's syntax errors read like near "X": syntax error, so the quoted text after "near" is
    // the token shown to the user.
    if (message.find("syntax error") != std::string_view::npos) {
        const std::string near = quotedAfter(message, "near");
        return translated(near.empty() ? std::string("SQL 语句有语法错误") : "SQL 语句在“" + near + "”附近有语法错误",
                          Failure::Statement, code, message);
    }
    return translated("执行数据库语句出错，详情见服务器日志", Failure::Other, code, message);
}

EngineErrorLog::EngineErrorLog(std::function<void(const std::string& line)> log) {
    EngineLog& l = engineLog();
    std::lock_guard lock(l.mutex);
    l.log = std::move(log);
    // The token is set under the same lock, so the latest EngineErrorLog always holds the highest
    // token.
    token_ = ++l.token;
}

EngineErrorLog::~EngineErrorLog() {
    EngineLog& l = engineLog();
    std::lock_guard lock(l.mutex);
    // Clears the log only if no later EngineErrorLog has replaced it since this one was installed.
    if (l.token == token_) l.log = nullptr;
}

}  // namespace qz::db
