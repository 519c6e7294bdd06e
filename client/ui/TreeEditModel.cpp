/*
 * Produces the SQL text and server batches that the tree editors run, and decides which actions
 * are enabled and which parents a record may take. Typed values become literals chosen by field
 * kind, and keys are quoted or written as numbers according to a text flag. CheckTreeParent
 * supplies both TreeParentMessage and TreePickMessage. The output of TreeRowUpdateSql is placed
 * last in TreeKeyChangeBatch, so every reference is moved to the new key before the row itself is
 * rewritten.
 */
#include "client/ui/TreeEditModel.h"

#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/stDBTreeModel.h"

namespace qz::client {

namespace {

// A value as a literal of the SQL the server translates.
QString sqlLiteral(const Value& v, FieldKind kind) {
    // A null becomes the bare word Null whatever the field kind, so it is never quoted.
    if (v.isNull()) return QStringLiteral("Null");
    if (kind == FieldKind::Boolean) return v.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    // Integer kinds are widened to 64 bits before formatting, so large keys are not cut short.
    if (isIntegerKind(kind)) return sqlNumber(std::int64_t(v.asInteger()));
    if (isFloatKind(kind)) return sqlNumber(v.asFloat());
    // Dates are written inside # delimiters, not quotes.
    if (isDateKind(kind)) return QLatin1Char('#') + QString::fromStdString(v.asText()) + QLatin1Char('#');
    return sqlQuote(QString::fromStdString(v.asText()));
}

// A text key is quoted; any other key goes through sqlNumberText, which raises SqlValueError when
// the text is not a number.
QString keyLiteral(const QString& key, bool text) { return text ? sqlQuote(key) : sqlNumberText(key); }

}  // namespace

TreeActionStates TreeActionStatesFor(const ClientDataSet* dataSet) {
    // A null dataset counts as not editing, so every action except save and cancel is enabled.
    const bool editing =
        dataSet && (dataSet->state() == DataSetState::Edit || dataSet->state() == DataSetState::Insert);
    TreeActionStates s;
    s.save = s.cancel = editing;
    s.insert = s.del = s.print = s.modify = s.search = s.all = s.exportData = !editing;
    return s;
}

QString TreeKeyTestSql(const QString& table, const QString& keyField, const QString& keyText) {
    // The typed key always passes through sqlNumberText, so a key such as "A1" raises here instead
    // of reaching the server.
    return QStringLiteral("select %1 from %2 where 1=1 and %1 =  %3 ").arg(keyField, table, sqlNumberText(keyText));
}

QString TreeNameTestSql(const QString& table, const QString& nameField, const QString& name,
                        const QString& resultField) {
    // With an empty resultField the name column itself is selected, so any returned row means the
    // name is already used.
    return QStringLiteral("select %1 from %2 where 1=1 and %3 =  %4 ")
        .arg(resultField.isEmpty() ? nameField : resultField, table, nameField, sqlQuote(name));
}

QString TreeNextKeySql(int dbType, const QString& table, const QString& keyField) {
    // Type 0 needs iif/isnull because max() is null on an empty table. For example, max 4 gives 5
    // and an empty table gives 1; the other branch gets the same result with isnull(max, 0) + 1.
    if (dbType == 0)
        return QStringLiteral("select iif(isnull(max(%1)), 1, max(%1)+1) from %2").arg(keyField, table);
    return QStringLiteral("select isnull(max(%1),0) +1 from %2").arg(keyField, table);
}

TreeParentCheck CheckTreeParent(const DBTreeModel& tree, const QString& ownKey, const QString& parentKey) {
    // A new record (empty own key) or a parent at the top (empty parent key) is never refused.
    if (ownKey.isEmpty() || parentKey.isEmpty()) return TreeParentCheck::Ok;
    // Keys are compared case-insensitively, so "a1" under "A1" counts as Self.
    if (ownKey.compare(parentKey, Qt::CaseInsensitive) == 0) return TreeParentCheck::Self;
    const QModelIndex own = tree.indexOfKey(ownKey);
    const QModelIndex parent = tree.indexOfKey(parentKey);
    // Descendant is reported only when both keys are found in the tree; a key missing from the
    // tree passes as Ok.
    if (own.isValid() && parent.isValid() && tree.isSelfOrDescendant(parent, own)) return TreeParentCheck::Descendant;
    return TreeParentCheck::Ok;
}

QString TreeParentMessage(TreeParentCheck check) {
    switch (check) {
    case TreeParentCheck::Self: return QStringLiteral("不能选择自己作为上级节点！");
    case TreeParentCheck::Descendant: return QStringLiteral("不能选择下级节点作为上级节点！");
    case TreeParentCheck::Ok: break;
    }
    return {};
}

QString TreePickMessage(const DBTreeModel& tree, const QString& ownKey, const QString& pickedKey,
                        const QString& pickedText) {
    // For a new record only the root, whose caption is "全部", is refused; an existing record gets
    // the self and descendant checks.
    if (ownKey.isEmpty()) return pickedText == QStringLiteral("全部") ? QStringLiteral("不能选择【全部】节点！") : QString();
    return TreeParentMessage(CheckTreeParent(tree, ownKey, pickedKey));
}

QString TreeRowUpdateSql(const ClientDataSet& dataSet, const QString& table, const QString& keyField,
                         const QString& oldKey) {
    // When at least one field carries pfInUpdate, only flagged fields are written; when none does,
    // every data field is a candidate.
    bool flagged = false;  // a packet from a provider says which columns it writes
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        flagged = flagged || (dataSet.field(i)->providerFlags & wire::pfInUpdate) != 0;
    QStringList sets;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field& f = *dataSet.field(i);
        // Calculated or lookup fields and blobs are never written.
        if (f.fieldClass() != FieldClass::Data || f.kind() == FieldKind::Blob) continue;
        if (flagged && !(f.providerFlags & wire::pfInUpdate)) continue;
        const auto v = f.newValue();
        // Fields without a new value are skipped, so the statement sets only the columns that
        // changed.
        if (!v) continue;
        sets << f.fieldName() + QLatin1Char('=') + sqlLiteral(*v, f.kind());
    }
    // An empty result tells the caller that there is nothing to update for the row.
    if (sets.isEmpty()) return {};
    const Field& key = dataSet.fieldByName(keyField);
    return QStringLiteral("update %1 set %2 where %3=%4")
        .arg(table, sets.join(QLatin1Char(',')), keyField, keyLiteral(oldKey, isTextKind(key.kind())));
}

wire::BatchRequest TreeKeyChangeBatch(const QString& provider, const std::vector<TreeKeyReference>& references,
                                      const QString& oldKey, const QString& newKey, const QString& rowUpdateSql) {
    wire::BatchRequest batch;
    batch.provider = provider.toStdString();
    // Each reference becomes one statement. For example, {Dq, UpID, text false} with old key 5 and
    // new key 7 gives "update Dq set UpID=7 where UpID=5".
    for (const TreeKeyReference& r : references) {
        batch.statements.push_back(QStringLiteral("update %1 set %2=%3 where %2=%4")
                                       .arg(r.table, r.column, keyLiteral(newKey, r.text), keyLiteral(oldKey, r.text))
                                       .toStdString());
    }
    // The row's own update goes last, so the caller can check its affected-row count at the end of
    // the results.
    if (!rowUpdateSql.isEmpty()) batch.statements.push_back(rowUpdateSql.toStdString());
    return batch;
}

}  // namespace qz::client
