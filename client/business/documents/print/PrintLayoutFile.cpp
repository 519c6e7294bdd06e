/*
 * Converts a PrintLayout to and from its JSON text and reads and writes that file. Writing emits
 * every field except an empty item name. Reading starts from the defaults of PrintLayout and its
 * parts and keeps a default wherever a key is missing. It raises PrintLayoutError through fail()
 * for a value out of range or a name absent from the lookup tables; besides the format number, the
 * lines band is the only key that must be present. loadPrintLayout adds the path to any such
 * message, and savePrintLayout replaces the file whole through QSaveFile.
 */
#include "client/business/documents/print/PrintLayoutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <utility>

#include "client/core/Common.h"

namespace qz::client::docprint {

namespace {

// Written into every file and required to match exactly on reading; any other number is refused.
constexpr int kFormat = 1;

// Name tables shared by writing (nameOf) and reading (valueOf); an entry's position matters only
// for nameOf's fallback to the first one.
const std::pair<const char*, PrintItem::Kind> kKinds[] = {
    {"text", PrintItem::Kind::Text}, {"field", PrintItem::Kind::Field},
    {"line", PrintItem::Kind::Line}, {"image", PrintItem::Kind::Image}};
const std::pair<const char*, QPageSize::PageSizeId> kPageSizes[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
const std::pair<const char*, Qt::Alignment> kHorizontal[] = {
    {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}, {"none", Qt::Alignment()}};
const std::pair<const char*, Qt::Alignment> kVertical[] = {
    {"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}, {"none", Qt::Alignment()}};

// Every reading error leaves through here as a PrintLayoutError carrying the message.
[[noreturn]] void fail(const QString& why) { throw PrintLayoutError(why.toStdString()); }

// A value not in the table is written as the table's first name, e.g. a horizontal AlignJustify
// comes out as "left".
template <typename T, std::size_t N>
QString nameOf(const std::pair<const char*, T> (&table)[N], T value) {
    for (const auto& [name, v] : table)
        if (v == value) return QString::fromLatin1(name);
    return QString::fromLatin1(table[0].first);
}

// A missing key gives the fallback; any other value, a number or null included, is read as a
// string and must match a table name exactly (case counts), else reading fails and the message
// names the setting.
template <typename T, std::size_t N>
T valueOf(const std::pair<const char*, T> (&table)[N], const QJsonValue& json, T fallback, const char* what) {
    if (json.isUndefined()) return fallback;
    const QString name = json.toString();
    for (const auto& [n, v] : table)
        if (name == QLatin1String(n)) return v;
    fail(QStringLiteral("未知的%1：%2").arg(QString::fromUtf8(what), name));
}

QJsonObject fontToJson(const PrintFont& f) {
    return {{"family", f.family}, {"size", f.pointSize}, {"bold", f.bold}};
}

// A font that is not an object takes the fallback whole; an object takes each missing key from the
// fallback, so {"size": 12} keeps the fallback's family and boldness, and the resulting size must
// lie in (0, 200] points.
PrintFont fontFromJson(const QJsonValue& json, const PrintFont& fallback = {}) {
    if (!json.isObject()) return fallback;
    const QJsonObject o = json.toObject();
    PrintFont f;
    f.family = o.value("family").toString(fallback.family);
    f.pointSize = o.value("size").toDouble(fallback.pointSize);
    f.bold = o.value("bold").toBool(fallback.bold);
    if (f.pointSize <= 0 || f.pointSize > 200) fail(QStringLiteral("字号不对：%1").arg(f.pointSize));
    return f;
}

// Splits the flags into their horizontal and vertical parts, each written by name.
QJsonObject alignmentToJson(Qt::Alignment a) {
    return {{"h", nameOf(kHorizontal, a & Qt::AlignHorizontal_Mask)}, {"v", nameOf(kVertical, a & Qt::AlignVertical_Mask)}};
}

// Each half is read on its own, so an object with only "h" keeps the fallback's vertical part.
Qt::Alignment alignmentFromJson(const QJsonValue& json, Qt::Alignment fallback) {
    if (!json.isObject()) return fallback;
    const QJsonObject o = json.toObject();
    return valueOf(kHorizontal, o.value("h"), fallback & Qt::AlignHorizontal_Mask, "对齐方式") |
           valueOf(kVertical, o.value("v"), fallback & Qt::AlignVertical_Mask, "对齐方式");
}

// Reads a length that must lie in [0, max]; the negated test also refuses NaN. A key that is
// missing or not a number yields the fallback, which is checked too.
double millimetres(const QJsonValue& json, double fallback, double max = 2000) {
    const double v = json.toDouble(fallback);
    if (!(v >= 0 && v <= max)) fail(QStringLiteral("尺寸不对：%1").arg(v));
    return v;
}

QJsonObject itemToJson(const PrintItem& item) {
    QJsonObject o{{"kind", nameOf(kKinds, item.kind)}, {"x", item.rect.x()},          {"y", item.rect.y()},
                  {"w", item.rect.width()},            {"h", item.rect.height()},     {"text", item.text},
                  {"font", fontToJson(item.font)},     {"align", alignmentToJson(item.alignment)},
                  {"lineWidth", item.lineWidth}};
    if (!item.name.isEmpty()) o.insert("name", item.name);
    return o;
}

// Only x and y go through millimetres; w and h are read raw and default to 0.
PrintItem itemFromJson(const QJsonValue& json) {
    if (!json.isObject()) fail(QStringLiteral("项目不是对象"));
    const QJsonObject o = json.toObject();
    PrintItem item;
    item.kind = valueOf(kKinds, o.value("kind"), PrintItem::Kind::Text, "项目类型");
    // A line may run up or to the left: its width and height keep their sign.
    const double w = o.value("w").toDouble(), h = o.value("h").toDouble();
    item.rect = QRectF(millimetres(o.value("x"), 0), millimetres(o.value("y"), 0), w, h);
    // A negative size is allowed only for a line item, whose sign gives its direction.
    if (item.kind != PrintItem::Kind::Line && (w < 0 || h < 0)) fail(QStringLiteral("尺寸不对：%1 x %2").arg(w).arg(h));
    item.text = o.value("text").toString();
    item.name = o.value("name").toString();
    // The item's font falls back only to PrintFont's defaults, unlike the lines band's fonts,
    // which fall back to that band's own.
    item.font = fontFromJson(o.value("font"));
    item.alignment = alignmentFromJson(o.value("align"), item.alignment);
    // Line width is capped at 10 mm and defaults to the item's 0.2.
    item.lineWidth = millimetres(o.value("lineWidth"), item.lineWidth, 10);
    return item;
}

QJsonObject bandToJson(const PrintBand& band) {
    QJsonArray items;
    for (const PrintItem& i : band.items) items.append(itemToJson(i));
    return {{"height", band.height}, {"items", items}};
}

// A missing band is empty with height 0; a band present but not an object is refused, as is any
// item in it that is not an object.
PrintBand bandFromJson(const QJsonValue& json) {
    PrintBand band;
    if (json.isUndefined()) return band;
    if (!json.isObject()) fail(QStringLiteral("区不是对象"));
    const QJsonObject o = json.toObject();
    band.height = millimetres(o.value("height"), 0);
    // An "items" key that is missing or not an array gives no items.
    for (const QJsonValue& i : o.value("items").toArray()) band.items.push_back(itemFromJson(i));
    return band;
}

QJsonObject linesToJson(const PrintLineBand& l) {
    QJsonArray columns;
    for (const PrintColumn& c : l.columns)
        columns.append(QJsonObject{{"field", c.field}, {"title", c.title}, {"width", c.width},
                                   {"align", alignmentToJson(c.alignment)}});
    return {{"columns", columns},           {"titleHeight", l.titleHeight}, {"rowHeight", l.rowHeight},
            {"titleFont", fontToJson(l.titleFont)}, {"font", fontToJson(l.font)}, {"gridLines", l.gridLines},
            {"totalsRow", l.totalsRow}};
}

// Unlike the other bands, the lines band is required.
PrintLineBand linesFromJson(const QJsonValue& json) {
    PrintLineBand l;
    if (!json.isObject()) fail(QStringLiteral("缺少明细区"));
    const QJsonObject o = json.toObject();
    // Columns keep file order; an entry that is not an object gives a column with every default.
    for (const QJsonValue& v : o.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        PrintColumn column;
        column.field = c.value("field").toString();
        column.title = c.value("title").toString();
        column.width = millimetres(c.value("width"), column.width);
        column.alignment = alignmentFromJson(c.value("align"), column.alignment);
        l.columns.push_back(column);
    }
    // Title and row heights are capped at 100 mm; a zero row height passes millimetres but is
    // refused just below, while a zero title height is accepted.
    l.titleHeight = millimetres(o.value("titleHeight"), l.titleHeight, 100);
    l.rowHeight = millimetres(o.value("rowHeight"), l.rowHeight, 100);
    if (l.rowHeight <= 0) fail(QStringLiteral("明细行高不对"));
    l.titleFont = fontFromJson(o.value("titleFont"), l.titleFont);
    l.font = fontFromJson(o.value("font"), l.font);
    l.gridLines = o.value("gridLines").toBool(l.gridLines);
    l.totalsRow = o.value("totalsRow").toBool(l.totalsRow);
    return l;
}

}  // namespace

// Refuses a trimmed caption that is empty or holds a slash, backslash, ".." or NUL, so the result
// is a file directly in Reports; e.g. " Sales " maps to Reports/Sales.json under ExePath, "a/b" to
// an empty string.
QString layoutFilePath(const QString& caption) {
    const QString name = caption.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")) ||
        name.contains(QChar(0)))
        return {};
    return ExePath(QStringLiteral("Reports/") + name + QStringLiteral(".json"));
}

// Margins are written in the order left, top, right, bottom, the order printLayoutFromJson reads
// them back.
QByteArray printLayoutToJson(const PrintLayout& layout) {
    const QJsonObject page{{"size", nameOf(kPageSizes, layout.pageSize)},
                           {"landscape", layout.orientation == QPageLayout::Landscape},
                           {"margins", QJsonArray{layout.marginLeft, layout.marginTop, layout.marginRight,
                                                  layout.marginBottom}}};
    const QJsonObject root{{"format", kFormat},
                           {"page", page},
                           {"pageHeader", bandToJson(layout.pageHeader)},
                           {"documentHeader", bandToJson(layout.documentHeader)},
                           {"lines", linesToJson(layout.lines)},
                           {"totals", bandToJson(layout.totals)},
                           {"pageFooter", bandToJson(layout.pageFooter)}};
    // Indented output keeps the file readable for hand editing.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

PrintLayout printLayoutFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Only malformed JSON makes the document null; a JSON array root passes here, gives an empty
    // object below and is then refused by the format check.
    if (doc.isNull()) fail(QStringLiteral("不是打印格式文件：%1").arg(error.errorString()));
    const QJsonObject root = doc.object();
    if (root.value("format").toInt() != kFormat) fail(QStringLiteral("不认识的打印格式版本"));
    PrintLayout layout;
    const QJsonObject page = root.value("page").toObject();
    // A missing page object or key leaves A4 portrait; an unknown size name is refused.
    layout.pageSize = valueOf(kPageSizes, page.value("size"), layout.pageSize, "纸张");
    layout.orientation = page.value("landscape").toBool() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonArray m = page.value("margins").toArray();
    // An absent or empty margins array keeps the defaults; otherwise exactly four are required,
    // each in [0, 100] mm.
    if (!m.isEmpty()) {
        if (m.size() != 4) fail(QStringLiteral("页边距应有四个数"));
        layout.marginLeft = millimetres(m[0], 0, 100);
        layout.marginTop = millimetres(m[1], 0, 100);
        layout.marginRight = millimetres(m[2], 0, 100);
        layout.marginBottom = millimetres(m[3], 0, 100);
    }
    layout.pageHeader = bandFromJson(root.value("pageHeader"));
    layout.documentHeader = bandFromJson(root.value("documentHeader"));
    layout.lines = linesFromJson(root.value("lines"));
    layout.totals = bandFromJson(root.value("totals"));
    layout.pageFooter = bandFromJson(root.value("pageFooter"));
    return layout;
}

// An unreadable file and a content error both raise PrintLayoutError; a content message is
// rewrapped with the path.
PrintLayout loadPrintLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintLayoutError(QStringLiteral("不能读取打印格式文件 %1：%2").arg(path, file.errorString()).toStdString());
    try {
        return printLayoutFromJson(file.readAll());
    } catch (const PrintLayoutError& e) {
        throw PrintLayoutError(QStringLiteral("打印格式文件 %1 有错：%2").arg(path, QString::fromUtf8(e.what())).toStdString());
    }
}

void savePrintLayout(const PrintLayout& layout, const QString& path) {
    // The folder is created first, so Reports need not exist yet. QSaveFile writes to a temporary
    // file and replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(printLayoutToJson(layout)) < 0 || !file.commit())
        throw PrintLayoutError(QStringLiteral("不能写入打印格式文件 %1：%2").arg(path, file.errorString()).toStdString());
}

}  // namespace qz::client::docprint
