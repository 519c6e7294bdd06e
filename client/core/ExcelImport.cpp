/*
 * Imports the rows of an Excel workbook into the table the field map names. LoadFieldMap reads the
 * map, OpenWorkbook reads the titles in the first row of the first sheet, ApplyMapping binds map
 * items to chosen title columns, and Run turns each ticked sheet's rows into SQL and sends them,
 * after emptying the table or removing unused goods, as one batch. ReferenceResolver turns names
 * into master keys and adds missing master rows to the same batch; RowIds hands out row IDs. Run
 * needs the earlier calls first: without a workbook or a map it returns an empty result.
 */
#include "client/core/ExcelImport.h"

#include <QHash>
#include <QLoggingCategory>

#include <map>
#include <set>
#include <unordered_map>

#include "client/core/DeleteCheck.h"
#include "client/core/SqlQuote.h"
#include "common/AnsiTextFile.h"
#include "common/DateTime.h"
#include "common/RemoteConnection.h"

namespace qz::client {

Q_LOGGING_CATEGORY(lcExcelImport, "qz.client.excelimport")

namespace {

// The server with a count of the requests sent to it.
struct Server {
    // Every query and batch goes through this wrapper so that Run can report its round trips in
    // result.requests.
    wire::RemoteConnection& connection;
    int requests = 0;

    wire::DataPacket query(const QString& sql) {
        wire::GetRecordsRequest r;
        r.provider = "pTmp";
        r.commandText = sql.toStdString();
        r.packetRecords = -1;
        ++requests;
        return connection.getRecords(r);
    }
    wire::BatchResult executeBatch(const wire::BatchRequest& batch) {
        ++requests;
        return connection.executeBatch(batch);
    }
};

QString textOf(const Value& v) { return QString::fromStdString(v.asText()); }

// Names are compared as the database compares them: blanks around ignored, letter case ignored.
QString nameKey(const QString& name) { return name.trimmed().toCaseFolded(); }

// A table or column name taken from the field map, checked before it goes into SQL.
const QString& checkedName(const QString& name) {
    bool ok = !name.isEmpty();
    // Only letters, digits and underscores pass, so a qualified name such as "a.b", a blank name
    // or one with spaces raises SqlValueError.
    for (QChar c : name) ok = ok && (c.isLetterOrNumber() || c == u'_');
    if (!ok) throw SqlValueError("导入的表名或字段名无效：" + name.toStdString());
    return name;
}

// The master tables whose names the sheet holds in place of keys.
struct ReferenceKind {
    const char* table;
    const char* key;
    const char* name;
    // The condition limits only which rows are read for names; the maximum key is read over the
    // whole table.
    const char* condition;  // rows of the kind, or ""
    bool resultIsName;      // the column receives the name itself (dictionary values)
    const char* insertColumns;
    // Placed between the new key and the quoted name, so the insert's values follow insertColumns.
    const char* insertFixed;  // values between the key and the name, or ""
};

constexpr ReferenceKind kDepartment{"bm", "id", "mc", "", false, "id,mc", ""};
constexpr ReferenceKind kCategory{"pub_ItemType", "ItemType", "TypeName", "", false, "ItemType,TypeName", ""};
constexpr ReferenceKind kWarehouse{"ck", "id", "mc", "", false, "id,mc", ""};
constexpr ReferenceKind kDictionary{"zc_Project", "id", "Name", "pid=9991", true, "id,pid,name", "9991,"};

const ReferenceKind* referenceKindOf(const QString& code) {
    // Compared upper-cased, so "ckid" selects the warehouse kind.
    const QString c = code.toUpper();
    if (c == u"BMID" || c == u"DEPART") return &kDepartment;
    if (c == u"HPLBID") return &kCategory;
    if (c == u"CKID") return &kWarehouse;
    if (c == u"ITEMTYPE") return &kDictionary;
    return nullptr;
}

// Names turned into keys: each kind's rows are read once; a name no row bears gets the next key
// and a row of its own, inserted in the same batch as the import.
class ReferenceResolver {
public:
    explicit ReferenceResolver(Server& server) : server_(server) {}

    QString resolve(const ReferenceKind& kind, const QString& name) {
        // An empty name gives "1" without reading the kind's rows.
        if (name.isEmpty()) return QStringLiteral("1");
        Loaded& k = load(kind);
        const QString key = nameKey(name);
        // A known name gives its key, or, for a kind whose column takes names, the name as the
        // sheet spells it.
        if (auto it = k.keys.find(key); it != k.keys.end()) return kind.resultIsName ? name : it.value();
        // New keys count up from the table's maximum: with a maximum of 7, two unknown names get 8
        // and 9, and a repeat of either reuses its key through the cache.
        const QString newKey = QString::number(++k.maxKey);
        k.keys.insert(key, newKey);
        // With key 8 a new warehouse row becomes " insert into ck(id,mc) values (8,<quoted
        // name>)".
        inserts_.push_back(QStringLiteral(" insert into %1(%2) values (%3,%4%5)")
                               .arg(QLatin1String(kind.table), QLatin1String(kind.insertColumns), newKey,
                                    QLatin1String(kind.insertFixed), sqlQuote(name)));
        return kind.resultIsName ? name : newKey;
    }

    const QStringList& inserts() const { return inserts_; }

private:
    struct Loaded {
        QHash<QString, QString> keys;  // name key -> key text, first row wins
        std::int64_t maxKey = 0;
    };

    Loaded& load(const ReferenceKind& kind) {
        // Keyed by table name, so each kind is read from the server only on its first use.
        auto [it, added] = loaded_.try_emplace(kind.table);
        if (!added) return it->second;
        QString sql = QStringLiteral("select %1,%2 from %3").arg(QLatin1String(kind.key), QLatin1String(kind.name), QLatin1String(kind.table));
        if (*kind.condition) sql += QStringLiteral(" where ") + QLatin1String(kind.condition);
        // Rows with a null name are skipped, and when two rows carry the same name the first row's
        // key is kept.
        for (const auto& row : server_.query(sql).rows)
            if (!row[1].isNull() && !it->second.keys.contains(nameKey(textOf(row[1]))))
                it->second.keys.insert(nameKey(textOf(row[1])), textOf(row[0]));
        // The maximum covers every row of the table, not only the rows the condition selects, so a
        // new key cannot repeat any existing one.
        const auto max = server_.query(QStringLiteral("select max(%1) from %2").arg(QLatin1String(kind.key), QLatin1String(kind.table)));
        // An empty table leaves the maximum at 0, so its first new key is 1.
        if (!max.rows.empty() && !max.rows[0][0].isNull()) it->second.maxKey = max.rows[0][0].asInteger();
        return it->second;
    }

    Server& server_;
    std::map<std::string, Loaded> loaded_;
    QStringList inserts_;
};

// The IDs of the rows in the table by their key field, and the IDs for rows that are new.
class RowIds {
public:
    RowIds(Server& server, const QString& table, const QString& keyColumn) {
        // Every row is read once: next_ ends one past the largest ID, 1 for an empty table, and
        // that value becomes the first new ID.
        for (const auto& row : server.query(QStringLiteral("select ID,%1 from %2").arg(keyColumn, table)).rows) {
            const std::int64_t id = row[0].asInteger();
            next_ = std::max(next_, id + 1);
            all_.push_back(id);
            // Rows with a null key are still listed in all_, so they can come back as untaken; for
            // a repeated key the first row wins.
            if (!row[1].isNull()) existing_.try_emplace(nameKey(textOf(row[1])), id);
        }
        firstNew_ = next_;
    }
    // The ID a row of that key takes: the existing row's (once), else a new one.
    std::int64_t take(const QString& key) {
        // An existing row can be taken only once, so a second sheet row with the same key gets a
        // new ID.
        if (auto it = existing_.find(nameKey(key)); it != existing_.end() && !it->second.taken) {
            it->second.taken = true;
            taken_.insert(it->second.id);
            return it->second.id;
        }
        return next_++;
    }
    bool isNew(std::int64_t id) const { return id >= firstNew_; }
    std::int64_t firstNew() const { return firstNew_; }
    // The rows of the table that no row of the sheet took.
    std::vector<std::int64_t> untaken() const {
        std::vector<std::int64_t> out;
        // The result follows the order the table's rows were read in.
        for (std::int64_t id : all_)
            if (!taken_.count(id)) out.push_back(id);
        return out;
    }

private:
    struct Existing {
        Existing(std::int64_t i) : id(i) {}
        std::int64_t id;
        bool taken = false;
    };
    std::unordered_map<QString, Existing> existing_;
    std::vector<std::int64_t> all_;
    std::set<std::int64_t> taken_;
    std::int64_t next_ = 1;
    std::int64_t firstNew_ = 1;
};

// Goods rows the sheet does not hold go, except those the delete guard protects (documents, the
// ledger or other records still name them); one statement per 500 rows.
QStringList unusedGoodsDeletes(const std::vector<std::int64_t>& ids) {
    QString guarded;
    for (const DeleteReference& ref : DeleteReferences()) {
        // Only references of the goods kind that match by number can be written as a "not in"
        // guard over IDs.
        if (QString::fromLatin1(ref.kind).compare(u"HP", Qt::CaseInsensitive) != 0 || ref.match != RefMatch::Number) continue;
        for (const QString& t : QString::fromLatin1(ref.tables).split(u' ', Qt::SkipEmptyParts)) {
            const QString column = QLatin1String(ref.column);
            // Each referring table adds a condition that excludes every ID its column holds, plus
            // the reference's extra condition when it has one.
            guarded += QStringLiteral(" and ID not in (select %1 from %2 where %1 is not null%3)")
                           .arg(column, t, ref.also ? QStringLiteral(" and ") + QLatin1String(ref.also) : QString());
        }
    }
    QStringList statements;
    constexpr std::size_t kBatch = 500;
    // With 1,200 IDs this gives three statements of 500, 500 and 200 IDs, each carrying every
    // guard; no IDs give no statements.
    for (std::size_t from = 0; from < ids.size(); from += kBatch) {
        QStringList list;
        for (std::size_t i = from; i < std::min(ids.size(), from + kBatch); ++i) list << QString::number(ids[i]);
        statements << QStringLiteral("Delete from hp where ID in (") + list.join(u',') + u')' + guarded;
    }
    return statements;
}

QString rowPlace(const QString& sheet, int row) { return QStringLiteral("工作表“%1”第%2行：").arg(sheet).arg(row); }

}  // namespace

QString ExcelImportResult::summary() const {
    // The count of errors includes both rows that were refused and a failed batch statement.
    return QStringLiteral("成功导入数据：%1;导入错误:%2").arg(imported).arg(errors.size());
}

ExcelImport::OpeningStockWriter& ExcelImport::openingStockWriter() {
    // Function-local and empty until installed; Run only logs a warning when it is missing.
    static OpeningStockWriter writer;
    return writer;
}

ExcelImport::ExcelImport(wire::RemoteConnection& server, QString systemName, QString tableName, bool hasId,
                         bool billTypeFlag, std::filesystem::path clientDir)
    : server_(server),
      systemName_(std::move(systemName)),
      tableName_(std::move(tableName)),
      hasId_(hasId),
      billTypeFlag_(billTypeFlag),
      clientDir_(std::move(clientDir)) {}

ExcelImport::~ExcelImport() = default;

void ExcelImport::LoadFieldMap() {
    // Items are cleared first, so calling again replaces the map; an empty table name reads the
    // whole map.
    items_.clear();
    const QString sql = tableName_.isEmpty()
                            ? QStringLiteral("select Code,Name,DataType from ExportCompTable order by OrderIndex")
                            : QStringLiteral("select Code,Name,DataType from ExportCompTable where Type = %1 and QZSystem =%2 order by OrderIndex")
                                  .arg(sqlQuote(tableName_), sqlQuote(systemName_));
    Server server{server_};
    for (const auto& row : server.query(sql).rows) {
        TFieldMapItem item;
        item.Code = textOf(row[0]);
        item.Name = textOf(row[1]);
        item.DataType = textOf(row[2]);
        items_.push_back(std::move(item));
    }
}

void ExcelImport::OpenWorkbook(const QString& path) {
    // The members are replaced only after the workbook and titles have been read, so a throwing
    // read leaves the earlier workbook, sheet and titles in place.
    auto book = std::make_unique<Workbook>(Workbook::open(path));
    std::vector<ExcelTitle> titles;
    std::optional<Worksheet> first;
    if (book->sheetCount() > 0) {
        first = book->sheet(0);
        // Titles come from row 1, columns 1 to kTitleColumns; blank cells are skipped and each
        // title keeps its column number.
        for (int c = 1; c <= kTitleColumns; ++c) {
            const QString t = first->cell(1, c).asText().trimmed();
            if (!t.isEmpty()) titles.push_back({t, c});
        }
    }
    workbook_ = std::move(book);
    firstSheet_ = std::move(first);
    titles_ = std::move(titles);
}

QStringList ExcelImport::titleTexts() const {
    QStringList out;
    for (const auto& t : titles_) out << t.text;
    return out;
}

QStringList ExcelImport::sheetNames() const { return workbook_ ? workbook_->sheetNames() : QStringList(); }

QString ExcelImport::MatchingTitle(const TFieldMapItem& item) const {
    // Case is ignored here, and the title is returned as spelled in the sheet; no match gives an
    // empty text.
    for (const auto& t : titles_)
        if (t.text.compare(item.Name, Qt::CaseInsensitive) == 0) return t.text;
    return {};
}

void ExcelImport::ApplyMapping(const QStringList& chosenTitles) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TFieldMapItem& item = items_[i];
        // Chosen titles go by item index; a missing entry is empty and leaves the item unmapped,
        // and matching here is exact, including case.
        item.ExcelName = chosenTitles.value(int(i));
        item.Mapped = false;
        item.ExcelCol = 0;
        for (const auto& t : titles_) {
            if (!item.ExcelName.isEmpty() && t.text == item.ExcelName) {
                item.Mapped = true;
                item.ExcelCol = t.column;
                break;
            }
        }
    }
}

ExcelImportResult ExcelImport::Run(const std::vector<bool>& tickedSheets, const Progress& progress) {
    ExcelImportResult result;
    if (!workbook_ || items_.empty()) return result;
    // The table name is checked before it appears in any SQL.
    const QString table = checkedName(tableName_);
    Server server{server_};

    // What the target table's columns take.
    std::map<QString, wire::ColumnMeta> columns;
    // "where 1=0" returns no rows, only the column descriptions, which are stored under upper-case
    // names.
    for (const auto& c : server.query(QStringLiteral("select * from %1 where 1=0").arg(table)).columns)
        columns[QString::fromStdString(c.name).toUpper()] = c;
    auto kindOf = [&](const QString& code) {
        auto it = columns.find(code.toUpper());
        return it == columns.end() ? FieldKind::Unknown : it->second.kind;
    };

    std::vector<TFieldMapItem*> mapped;
    QString columnList = QStringLiteral(" Insert Into ") + table + (hasId_ ? QStringLiteral("(id,") : QStringLiteral("("));
    for (auto& item : items_) {
        if (!item.Mapped) continue;
        mapped.push_back(&item);
        columnList += checkedName(item.Code) + u',';
    }
    if (mapped.empty()) return result;
    // Replaces the trailing comma left by the loop with the closing parenthesis.
    columnList.back() = u')';

    // The first map item is the key: rows need it mapped and not empty, and RowIds matches
    // existing rows on its column.
    const TFieldMapItem& keyItem = items_.front();
    std::optional<RowIds> ids;
    if (hasId_) ids.emplace(server, table, checkedName(keyItem.Code));
    // In-place updating needs row IDs, so it happens only for a goods table imported with IDs.
    const bool inPlace = ids && isGoodsTable();  // goods are updated in place, not replaced
    ReferenceResolver references(server);

    QStringList inserts;
    // The statements hold the cells' texts once per row (a shared string many cells name is one
    // text in the workbook): they are counted against the reader's budget.
    std::size_t insertBytes = 0;
    auto keep = [&](QString statement) {
        insertBytes += Worksheet::textBytes(statement);
        if (insertBytes > Worksheet::kMaxTextBytes)
            Worksheet::refuseTexts("要导入的数据（" + std::to_string(inserts.size() + 1) + "行）");
        inserts << std::move(statement);
    };
    // Holds sheets after the first; the first sheet reuses the copy kept by OpenWorkbook.
    Worksheet read;
    for (int s = 0; s < workbook_->sheetCount(); ++s) {
        if (s >= int(tickedSheets.size()) || !tickedSheets[std::size_t(s)]) continue;
        const Worksheet& sheet = s == 0 && firstSheet_ ? *firstSheet_ : (read = workbook_->sheet(s));
        const int rows = sheet.rowCount();
        // The first sheet's row 1 holds the titles, so it starts at row 2; other sheets are read
        // from row 1.
        for (int r = s == 0 ? 2 : 1; r <= rows; ++r) {
            if (progress) progress(sheet.name, rows, r);
            bool anyValue = false;
            for (TFieldMapItem* item : mapped) {
                // The value is stored in the map item itself, which is how keyItem below sees the
                // current row's key.
                item->Value = sheet.cell(r, item->ExcelCol).asText().trimmed();
                anyValue = anyValue || !item->Value.isEmpty();
            }
            if (!anyValue) continue;  // a blank row: nothing to import, nothing wrong
            // An unmapped key refuses every non-blank row, each with its own error line.
            if (!keyItem.Mapped || keyItem.Value.isEmpty()) {
                result.errors << rowPlace(sheet.name, r) + keyItem.Name + QStringLiteral("为空，未导入");
                continue;
            }
            // The row's own values first; names become keys only for a row that will be imported.
            QString error;
            QStringList values;
            std::vector<std::pair<int, const ReferenceKind*>> names;
            for (const TFieldMapItem* item : mapped) {
                const QString& value = item->Value;
                // Reference columns get an empty slot that is filled only after every other value
                // has passed, so a refused row never adds master rows.
                if (const ReferenceKind* kind = referenceKindOf(item->Code)) {
                    names.emplace_back(int(values.size()), kind);
                    values << QString();
                } else if (item->DataType.toUpper() == u"F") {
                    if (value.isEmpty()) {
                        // An empty numeric cell becomes 0, not Null.
                        values << QStringLiteral("0");
                        continue;
                    }
                    try {
                        values << sqlNumberText(value);
                    } catch (const SqlValueError&) {
                        error = rowPlace(sheet.name, r) + QStringLiteral("%1“%2”不是有效的数值").arg(item->Name, value);
                        break;
                    }
                } else if (value.isEmpty()) {
                    // Other empty cells go in as Null.
                    values << QStringLiteral("Null");
                } else if (isDateKind(kindOf(item->Code))) {
                    const auto date = canonicalizeDateText(value.toStdString());
                    if (!date) {
                        error = rowPlace(sheet.name, r) + QStringLiteral("%1“%2”不是有效的日期").arg(item->Name, value);
                        break;
                    }
                    values << sqlQuote(QString::fromStdString(*date));
                } else {
                    values << sqlQuote(value);
                }
            }
            if (!error.isEmpty()) {
                result.errors << error;
                continue;
            }
            for (const auto& [at, kind] : names) {
                const TFieldMapItem* item = mapped[std::size_t(at)];
                // A warehouse cell that is empty or "0" gets key "1" without a lookup; other empty
                // names also get "1" from resolve.
                const QString value = kind == &kWarehouse && (item->Value.isEmpty() || item->Value == u"0")
                                          ? QStringLiteral("1")
                                          : references.resolve(*kind, item->Value);
                // The resolved key or name is written as a number for numeric items and quoted
                // otherwise.
                values[at] = item->DataType.toUpper() == u"F" ? sqlNumberText(value) : sqlQuote(value);
            }
            // IDs are taken in row order across all ticked sheets; without IDs the value 0 goes
            // unused.
            const std::int64_t id = ids ? ids->take(keyItem.Value) : 0;
            if (inPlace && !ids->isNew(id)) {
                // A goods row that exists is updated: its ID, what documents and the ledger hold of
                // it and the columns the sheet does not bring stay.
                QStringList sets;
                // The set list pairs each mapped code with its value in map order; the ID is not
                // among them.
                for (std::size_t i = 0; i < mapped.size(); ++i) sets << mapped[i]->Code + u'=' + values[int(i)];
                keep(QStringLiteral(" Update ") + table + QStringLiteral(" set ") + sets.join(u',') +
                     QStringLiteral(" where ID=") + QString::number(id));
                continue;
            }
            QString statement = columnList + QStringLiteral("  Values(");
            // The ID comes first, matching the "(id," the column list opens with.
            if (ids) statement += QString::number(id) + u',';
            statement += values.join(u',') + u')';
            keep(std::move(statement));
        }
    }

    if (!inserts.isEmpty()) {
        // One transaction: the table emptied, the new reference rows, the rows, the goods defaults.
        wire::BatchRequest batch;
        batch.provider = "pTmp";
        batch.statements.reserve(std::size_t(inserts.size() + references.inserts().size() + 2));
        // In place, only the goods rows no sheet row took are deleted, and only where the guard
        // allows; otherwise the whole table is emptied first.
        if (inPlace)
            for (const QString& s : unusedGoodsDeletes(ids->untaken())) batch.statements.push_back(s.toStdString());
        else
            batch.statements.push_back(("Delete  from " + table).toStdString());
        // New master rows come before the rows whose values use their keys.
        for (const QString& s : references.inserts()) batch.statements.push_back(s.toStdString());
        for (QString& s : inserts) {
            batch.statements.push_back(s.toStdString());
            // Each statement text is released once copied into the batch, so it is held only once.
            s = QString();  // each text held once
        }
        if (inPlace)  // the defaults of new goods
            batch.statements.push_back("update hp set HPHSFFID=1,HPHSFSID =1,ZT=False,IsMaterial=True,IsProduct=True where ID>=" +
                                       std::to_string(ids->firstNew()));
        else if (isGoodsTable())
            batch.statements.push_back("update hp set HPHSFFID=1,HPHSFSID =1,ZT=False,IsMaterial=True,IsProduct=True");
        result.statements = int(batch.statements.size());
        const wire::BatchResult answer = server.executeBatch(batch);
        // A negative failed index means every statement ran; imported counts the row statements,
        // updates included, but not deletes, master inserts or defaults.
        if (answer.failedIndex < 0) {
            result.imported = int(inserts.size());
        } else {
            result.rolledBack = true;
            result.serverMessage = QString::fromStdString(answer.message);
            const auto at = std::size_t(answer.failedIndex);
            // The failing statement's text is added to the errors when its index lies within the
            // batch.
            if (at < batch.statements.size()) result.errors << QString::fromStdString(batch.statements[at]);
            qCWarning(lcExcelImport) << "import into" << table << "rolled back:" << result.serverMessage;
        }
    }

    result.requests = server.requests;
    // The opening stock is written only after rows reached a goods table, with the import's
    // bill-type flag.
    if (result.imported > 0 && isGoodsTable()) {
        if (const auto& writer = openingStockWriter()) writer(server_, billTypeFlag_);
        else qCWarning(lcExcelImport) << "no opening-stock routine is installed; the opening stock was not written";
    }

    if (!result.errors.isEmpty()) {
        // The error file goes into the client's folder; a failed write is only logged and leaves
        // errorFile empty.
        const auto path = clientDir_ / kErrorFileName;
        std::vector<std::string> lines;
        for (const QString& e : result.errors) lines.push_back(e.toStdString());
        try {
            writeAnsiTextLines(path, lines);
            result.errorFile = QString::fromStdString(path.string());
        } catch (const std::exception& e) {
            qCWarning(lcExcelImport) << "cannot write" << QString::fromStdString(path.string()) << e.what();
        }
    }
    return result;
}

}  // namespace qz::client
