/*
 * Keeps three fixed rows in the local dataset ds2_, one per goods column, each holding the column
 * in BH, its caption in MC, a link, a comparison and a value. The clerk edits link, comparison and
 * value through rows(); condition then walks the visible rows, building the SQL text and the
 * readable text side by side, skipping rows with no value and refusing a link or comparison
 * outside the lists.
 */
#include "client/ui/ItemFilterModel.h"

#include <array>

#include "client/core/SqlQuote.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

struct RowDef {
    const char* column;
    const char* caption;
};
// The first member is the goods table's column, stored in BH and read back as the target after
// "H."; the second is the caption put in MC.
constexpr auto kRows = std::to_array<RowDef>({{"BH", "货品编号"}, {"PM", "货品名称"}, {"ZJM", "助记码"}});

const QString kContains = QStringLiteral("包含");

}  // namespace

ItemFilterModel::ItemFilterModel() {
    ds2_.addField(QStringLiteral("flag"), FieldKind::String, 8).displayLabel = QStringLiteral("逻辑");
    ds2_.addField(QStringLiteral("BH"), FieldKind::String, 32);
    Field& mc = ds2_.addField(QStringLiteral("MC"), FieldKind::String, 32);
    mc.displayLabel = QStringLiteral("名称");
    ds2_.addField(QStringLiteral("BJGX"), FieldKind::String, 32).displayLabel = QStringLiteral("比较关系");
    ds2_.addField(QStringLiteral("SZ"), FieldKind::String, 32).displayLabel = QStringLiteral("数值");
    // The dataset is created after all fields are defined and before the first append.
    ds2_.createDataSet();
    for (const auto& r : kRows) {
        ds2_.append();
        ds2_.fieldByName(QStringLiteral("flag")).setAsString(defaultLink());
        ds2_.fieldByName(QStringLiteral("BH")).setAsString(QString::fromUtf8(r.column));
        ds2_.fieldByName(QStringLiteral("MC")).setAsString(QString::fromUtf8(r.caption));
        ds2_.fieldByName(QStringLiteral("BJGX")).setAsString(kContains);
        ds2_.post();
    }
    ds2_.mergeChangeLog();
    // MC becomes read-only only after the constructor has written the captions into it.
    mc.readOnly = true;
    ds2_.first();
}

QStringList ItemFilterModel::linkWords() { return {QStringLiteral("或"), QStringLiteral("与")}; }

QStringList ItemFilterModel::comparisons() {
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral("<"),
            QStringLiteral(">="), QStringLiteral("<="), kContains};
}

std::optional<QString> ItemFilterModel::condition(QString* refusal, QString* shown) {
    auto refuse = [&](const QString& message) -> std::optional<QString> {
        if (refusal) *refusal = message;
        return std::nullopt;
    };
    ds2_.checkBrowseMode();
    // Field positions are looked up once and used with valueAt for each row number.
    const int flag = ds2_.fieldByName(QStringLiteral("flag")).index();
    const int column = ds2_.fieldByName(QStringLiteral("BH")).index();
    const int caption = ds2_.fieldByName(QStringLiteral("MC")).index();
    const int compare = ds2_.fieldByName(QStringLiteral("BJGX")).index();
    const int value = ds2_.fieldByName(QStringLiteral("SZ")).index();

    QString out, text;
    int clauses = 0;
    for (int row = 0; row < ds2_.visibleRowCount(); ++row) {
        const QString sz = QString::fromStdString(ds2_.valueAt(row, value).asText());
        // A row without a value is skipped whole: its link and comparison are not checked.
        if (sz.isEmpty()) continue;
        const QString name = QString::fromStdString(ds2_.valueAt(row, caption).asText());
        const QString link = QString::fromStdString(ds2_.valueAt(row, flag).asText()).trimmed();
        const QString bjgx = QString::fromStdString(ds2_.valueAt(row, compare).asText()).trimmed();
        // An empty link passes the check and joins like "与".
        if (!link.isEmpty() && !linkWords().contains(link))
            return refuse(QStringLiteral("“%1”的逻辑只能是“与”或“或”！").arg(name));
        if (!comparisons().contains(bjgx))
            return refuse(QStringLiteral("“%1”的比较关系只能是 =、<>、>、<、>=、<= 或 包含！").arg(name));
        // The first counted row's link is ignored, since nothing precedes its clause.
        if (clauses > 0) {
            out += link == QStringLiteral("或") ? QStringLiteral(" or ") : QStringLiteral(" and ");
            // The readable text shows "或" as is and any other link, an empty one included, as the
            // default "与", matching the and used in the SQL.
            text += u' ' + (link == QStringLiteral("或") ? link : defaultLink()) + u' ';
        }
        text += name + u' ' + bjgx + u' ' + sz;
        const QString target = QStringLiteral("H.") + QString::fromStdString(ds2_.valueAt(row, column).asText());
        // Only "包含" uses like; any other comparison is placed straight between column and quoted
        // value, so ZJM with ">" and LS gives "(H.ZJM>'LS')".
        if (bjgx == kContains) out += u'(' + target + QStringLiteral(" like ") + sqlLike(sz, LikeMatch::Contains) + u')';
        else out += u'(' + target + bjgx + sqlQuote(sz) + u')';
        ++clauses;
    }
    if (shown) *shown = text;
    // Two clauses "(H.BH='01') and (H.ZJM='LS')" become "((H.BH='01') and (H.ZJM='LS'))"; one
    // clause is returned unwrapped, and no clause gives an empty string rather than nullopt. On
    // refusal *shown is left untouched.
    return clauses > 1 ? u'(' + out + u')' : out;
}

}  // namespace qz::client
