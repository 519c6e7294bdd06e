// The rules of the tree editors without widgets: which actions a dataset's state allows, the SQL
// of the key and name tests (typed text quoted), the new key, the parent a record may take (never
// itself nor a node below it), and the one batch in which a re-keyed node's children and the
// rows that refer to it follow the new key.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "common/Protocol.h"

namespace qz::client {

class ClientDataSet;
class DBTreeModel;

// The enabled state of the tree editor's actions.
struct TreeActionStates {
    bool save = false, cancel = false;
    bool insert = false, del = false, print = false, modify = false, search = false, all = false, exportData = false;
    bool operator==(const TreeActionStates&) const = default;
};
// While the dataset edits or inserts: save and cancel; otherwise the rest.
TreeActionStates TreeActionStatesFor(const ClientDataSet* dataSet);

// "select ID from Dq where 1=1 and ID =  5 ": the key, typed as text, written as a number.
// Raises SqlValueError when the text is not a number.
QString TreeKeyTestSql(const QString& table, const QString& keyField, const QString& keyText);
// "select TypeName from pub_Project where 1=1 and TypeName =  'x''y' ": the name quoted; with a
// result field, that column is selected instead (the key, to tell the edited row from others).
QString TreeNameTestSql(const QString& table, const QString& nameField, const QString& name,
                        const QString& resultField = {});
// The next key: max + 1, 1 in an empty table, by database type (0 Access, else SQL Server).
QString TreeNextKeySql(int dbType, const QString& table, const QString& keyField);

// A column that holds a tree table's key: the table's own parent column, and the columns of other
// tables that name a node (customers' region, for example).
struct TreeKeyReference {
    QString table;
    QString column;
    bool text = false;  // the column holds the key as text
};

enum class TreeParentCheck { Ok, Self, Descendant };
// Whether the record of `ownKey` may hang under `parentKey` in the tree: not under itself nor
// under a node below it. An empty own key (a new record) or parent key (the top) is always Ok.
TreeParentCheck CheckTreeParent(const DBTreeModel& tree, const QString& ownKey, const QString& parentKey);
// "不能选择自己作为上级节点！", "不能选择下级节点作为上级节点！"; empty for Ok.
QString TreeParentMessage(TreeParentCheck check);

// The picker's answer for the chosen node: "不能选择【全部】节点！" for the root when the record
// is new (empty own key), "不能选择自己作为上级节点！" for the record itself, and
// "不能选择下级节点作为上级节点！" for a node below it; empty when the choice stands.
QString TreePickMessage(const DBTreeModel& tree, const QString& ownKey, const QString& pickedKey,
                        const QString& pickedText);

// "update DQ set ID=7,MC='x' where ID=5": the current record's changed values (columns the
// provider writes) as one statement on its row as read. Empty when nothing changed.
QString TreeRowUpdateSql(const ClientDataSet& dataSet, const QString& table, const QString& keyField,
                         const QString& oldKey);
// The statements that move every reference from the old key to the new one, followed by the
// row's own update; run in one transaction through the server's batch.
wire::BatchRequest TreeKeyChangeBatch(const QString& provider, const std::vector<TreeKeyReference>& references,
                                      const QString& oldKey, const QString& newKey, const QString& rowUpdateSql);

}  // namespace qz::client
