/*
 * Builds the multi-select check list. A kind maps to a statement and caption, and the rows it
 * returns follow a fixed all item with ID 0; FIDs, set beforehand, decides which start checked.
 * setChecked keeps the all item and the others exclusive, and confirm turns the checked items back
 * into a parenthesized ID list and a name list. Attribute kinds hold text IDs, so their list is
 * quoted for SQL, and splitIds reads quoted and plain lists back.
 */
#include "client/ui/MultiSelectModel.h"

#include <array>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

struct KindDef {
    const char* kind;
    const char* sql;
    const char* caption;
};
// Matched against the trimmed, upper-cased kind in choiceSql; each statement gives the ID and the
// name as its first two columns.
constexpr auto kKinds = std::to_array<KindDef>({
    {"STOCK", " select id,mc from ck order by id", "仓库"},
    {"CUST", " select id,mc from kh order by id", "客户"},
    {"GYS", " select id,mc from gys order by id", "供应商"},
    {"GROUP", " select id,gName as mc from AppUserGroup order by id", "用户组"},
    {"VIP", " select id,VIPName as mc from VIP order by id", "VIP客户"},
    {"ITEM", " select id,PM as mc from HP order by id", "货品"},
});
// The goods attributes offered, matched whole: these names go into the statement as columns.
constexpr auto kAttributeKinds = std::to_array<const char*>({"SX1", "SX2", "SX3"});

// The all item's ID; confirm never quotes it, so choosing all gives "(0)" for any kind.
const QString kAllId = QStringLiteral("0");

bool isAttributeKind(const QString& kind) {
    for (const char* k : kAttributeKinds)
        if (kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

MultiSelectModel::MultiSelectModel() { items_.push_back({QStringLiteral("所有"), kAllId, false}); }

std::optional<std::pair<QString, QString>> MultiSelectModel::choiceSql(const QString& kind) {
    const QString upper = kind.trimmed().toUpper();
    for (const auto& k : kKinds)
        if (upper == QLatin1String(k.kind)) return std::pair{QString::fromUtf8(k.sql), QString::fromUtf8(k.caption)};
    // The kind goes into the statement only when it whole-matches a listed name; e.g. "sx1" gives
    // " select distinct SX1,SX1 from HP order by SX1", each value serving as both ID and name.
    if (isAttributeKind(upper))
        return std::pair{QStringLiteral(" select distinct ") + upper + u',' + upper + QStringLiteral(" from HP order by ") + upper,
                         QStringLiteral("货品属性")};
    return std::nullopt;
}

MultiSelectModel::Query MultiSelectModel::defaultQuery() {
    return [](const QString& sql) {
        std::vector<std::pair<QString, QString>> rows;
        if (!Data) return rows;
        ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
        // A failing statement throws, carrying the last SQL error text.
        if (!OpenSQL(tmp, sql)) throw DataSetError(lastSqlError().toStdString());
        if (tmp.fieldCount() < 2) return rows;
        for (tmp.first(); !tmp.eof(); tmp.next()) rows.emplace_back(tmp.field(0)->asString(), tmp.field(1)->asString());
        tmp.close();
        return rows;
    };
}

bool MultiSelectModel::textKind() const { return isAttributeKind(FKind); }

QStringList MultiSelectModel::splitIds(const QString& ids) {
    QString t = ids.trimmed();
    // E.g. "('a','b''c')" loses its parentheses, quoted runs collect a and b'c (a doubled quote
    // kept as one), commas close items: [a, b'c]; "(1,3)" gives [1, 3].
    if (t.startsWith(u'(') && t.endsWith(u')')) t = t.mid(1, t.size() - 2);
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (quoted) {
            if (c == u'\'' && i + 1 < t.size() && t.at(i + 1) == u'\'') current += c, ++i;
            else if (c == u'\'') quoted = false;
            else current += c;
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u',') {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // Blank text gives an empty list, so "" and "()" pre-check nothing, while "(1,)" keeps a
    // trailing empty item.
    if (!current.trimmed().isEmpty() || !out.isEmpty()) out << current.trimmed();
    return out;
}

bool MultiSelectModel::LoadChoices(const QString& kind, const Query& query) {
    const auto def = choiceSql(kind);
    if (!def) return false;
    // Read before FKind changes; items_ is cut back to the all item, so a second load replaces the
    // earlier rows.
    const QStringList preChecked = splitIds(FIDs);
    FKind = kind.trimmed().toUpper();
    caption = QStringLiteral("请选择") + def->second;
    items_.resize(1);
    items_[0].checked = preChecked.contains(kAllId);
    for (const auto& [id, name] : query(def->first)) items_.push_back({name, id, preChecked.contains(id)});
    return true;
}

QString MultiSelectModel::itemText(int i) const {
    const Item& item = items_.at(std::size_t(i));
    return item.name + u'(' + item.id + u')';
}

void MultiSelectModel::setChecked(int i, bool on) {
    items_.at(std::size_t(i)).checked = on;
    if (!on) return;
    if (i == 0) {
        for (std::size_t k = 1; k < items_.size(); ++k) items_[k].checked = false;
    } else {
        items_[0].checked = false;
    }
}

bool MultiSelectModel::confirm() {
    if (FKind == QStringLiteral("GROUP") && items_[0].checked) {
        ShowMessageBox({QStringLiteral("不能选择【所有(0)】"), caption, MsgButtons::Ok, MsgIcon::Warning});
        return false;
    }
    QStringList ids, names;
    bool all = false;
    for (const Item& item : items_) {
        if (!item.checked) continue;
        // Compared by address, so a row whose ID is also "0" is not taken for the all item.
        all = all || &item == &items_[0];
        ids << item.id;
        names << item.name;
    }
    if (ids.isEmpty()) {
        ShowMessageBox({caption, QStringLiteral("信息"), MsgButtons::Ok, MsgIcon::Information});
        return false;
    }
    FConfirmed = true;
    // E.g. checked attribute values 钢 and 铁 give "('钢','铁')"; other kinds give "(1,3)".
    FIDs = u'(' + (textKind() && !all ? sqlQuoteList(ids) : ids.join(u',')) + u')';
    FNames = names.join(u',');
    return true;
}

}  // namespace qz::client
