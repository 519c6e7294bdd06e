/*
 * Turns stored field values into the texts that grids show, and derives a numeric field's edit
 * format from its display format. `ruleText` maps a value to a fixed caption, a suffixed text or
 * an indented caption, and ignores the inputs a rule does not use. `getTextHandler` binds a rule
 * into a callback: on each call it reads the field's value, the record's "mLevel" field for
 * MenuIndent and the field's own text for Percent, and then calls `ruleText`. The report helpers
 * apply the same kind of rules to plain values.
 */
#include "client/core/GetTextHandlers.h"

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "common/NumberFormat.h"

namespace qz::client {

namespace {

// Picks between two UTF-8 literals, so the boolean rules share one conversion.
QString choose(bool on, const char* yes, const char* no) { return QString::fromUtf8(on ? yes : no); }

QString stockKindText(std::int64_t kind) {
    switch (kind) {
        case 1: return QStringLiteral("库存商品");
        case 2: return QStringLiteral("服务/劳务");
        case 3: return QStringLiteral("其它收入");
        case 4: return QStringLiteral("其它支出");
        case 5: return QStringLiteral("折扣");
        default: return {};
    }
}

}  // namespace

// Integer rules answer an empty text for any value outside their listed cases, so an unknown code
// shows blank rather than its number.
QString ruleText(GetTextRule rule, const Value& value, const QString& valueText, std::int64_t level) {
    switch (rule) {
        case GetTextRule::AuditState:
            switch (value.asInteger()) {
                case 0: return QStringLiteral("草稿");
                case 1: return QStringLiteral("审核");
                default: return {};
            }
        case GetTextRule::BankOrCash: return choose(value.asBoolean(), "银行存款类", "现金类");
        case GetTextRule::IncomeOrCost: return choose(value.asBoolean(), "收入类", "支出类");
        case GetTextRule::InOrOut: return choose(value.asBoolean(), "入库类", "出库类");
        case GetTextRule::NeededOrNot: return choose(value.asBoolean(), "需要", "不需要");
        case GetTextRule::PayMethod:
            switch (value.asInteger()) {
                case 1: return QStringLiteral("月薪");
                case 2: return QStringLiteral("计件");
                default: return {};
            }
        case GetTextRule::StockKind: return stockKindText(value.asInteger());
        case GetTextRule::Percent: return valueText + QLatin1Char('%');
        case GetTextRule::MenuIndent: {
            // Four blanks per level, with the level clamped to 50 and levels of zero or below
            // giving none. Level 2 with "销售" gives 8 blanks and the caption. From level 13 on, the
            // blanks alone reach 52, so the cut to 50 leaves no caption.
            const int blanks = level > 0 ? int(std::min<std::int64_t>(level, 50)) * 4 : 0;
            return (QString(blanks, QLatin1Char(' ')) + QString::fromStdString(value.asText())).left(50);
        }
    }
    // Reached only for a rule value outside the enumerators, because every listed case returns.
    return {};
}

NumberFormats numberFormatsFor(const QString& displayFormat) {
    NumberFormats f;
    f.display = displayFormat.isEmpty() ? QStringLiteral("#,0.##") : displayFormat;
    // Without grouping: "#,0.00" edits as "0.00", "#,#.##" as "#.##".
    f.edit = QString(f.display).remove(QLatin1String("#,")).remove(QLatin1Char(','));
    return f;
}

void applyNumberFormats(Field& field) {
    // Fields that are not numeric keep both of their formats untouched.
    if (!isNumericKind(field.kind())) return;
    const NumberFormats f = numberFormatsFor(field.displayFormat);
    // Written back so that an empty display format becomes "#,0.##" on the field itself.
    field.displayFormat = f.display;
    field.editFormat = f.edit;
}

QString salesmanText(const QString& name) { return name.isEmpty() ? QStringLiteral("其他") : name; }

QString rateText(const QString& valueText) { return valueText + QLatin1Char('%'); }

QString amountText(double value, const QString& displayFormat) {
    // An exact zero, negative zero included, shows nothing whatever the format.
    if (value == 0) return {};
    // Without a format, the value's own text form is used.
    if (displayFormat.isEmpty()) return QString::fromStdString(Value(value).asText());
    return QString::fromStdString(formatFloat(value, displayFormat.toStdString()));
}

GetTextHandler getTextHandler(GetTextRule rule) {
    // The rule is captured by value. The third callback argument is ignored.
    return [rule](Field& field, QString& text, bool) {
        std::int64_t level = 0;
        if (rule == GetTextRule::MenuIndent)
            if (Field* f = field.dataSet().findField(QStringLiteral("mLevel"))) level = f->asInteger();
        // Only Percent receives the field's text; the other rules get an empty one and read the
        // value instead.
        text = ruleText(rule, field.value(), rule == GetTextRule::Percent ? field.asString() : QString(), level);
    };
}

}  // namespace qz::client
