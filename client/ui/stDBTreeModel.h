// The data-aware tree without widgets: every row of a client dataset becomes a node, hung under the
// node whose key its parent-key column names. Built in one pass over the rows (a hash of keys, one
// cycle test over the whole parent relation, one sort per level), so that 10,000 rows build at
// once; kept in step with inserts, edits and deletes that the owner reports (DoBeforePost,
// DoAfterPost, DoBeforeDelete, DoAfterDelete). Rows whose parent is missing, and rows on a cycle
// of parents, hang under the root node (the top level without one) as orphans; an orphan moves
// under its parent as soon as that parent appears. A Qt item model, so that TstDBTree (stDBTree.h)
// and tests read the same tree.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "client/dataset/ClientDataSet.h"
#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::client {

class ClientDataSet;

// Which columns make the tree (assignable as a whole).
struct TDataInfo {
    QString KeyField;
    QString UpKeyField;
    QString DisplayFields;  // comma-separated; empty: the key column
    QString SortField;      // only for tsSortByField
    bool operator==(const TDataInfo&) const = default;
};

enum class TTreeSortType { tsSortByField, tsSortByText, tsSortByKey };

enum TTreeOption : unsigned {
    stAllowDrag = 1u << 0,
    stStrongLink = 1u << 1,         // a node's deleted or re-keyed row takes its children's rows along
    stAutoCheckValid = 1u << 2,     // a cycle of parents is reported
    stRootNode = 1u << 3,           // one root node above the data ("全部" by default)
    stMutexExpand = 1u << 4,        // expanding a node collapses its siblings
    stTraceDataChange = 1u << 5,    // the selection follows the dataset's current row
    stTraceNodeChange = 1u << 6,    // the dataset follows the selected node
    stChildrenFollowKey = 1u << 7,  // a re-keyed node keeps its children: the owner moved their rows
};
using TTreeOptions = unsigned;

// The sort text of a value by its field's kind: integers "%10d", floats "%8.2f", dates
// "YYYYMMDD", anything else its text (`text`).
QString TreeSortText(FieldKind kind, const Value& value, const QString& text);

class DBTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;    // the node's key text
    static constexpr int UpKeyRole = Qt::UserRole + 2;  // the node's parent-key text
    static constexpr int DataRole = Qt::UserRole + 3;   // what OnAddData attached

    explicit DBTreeModel(QObject* parent = nullptr);
    ~DBTreeModel() override;

    // Changing the dataset, the columns, the options or the root text rebuilds the tree. The
    // model follows the dataset: opening or closing it rebuilds, scrolling it asks for the
    // selection to follow (stTraceDataChange, signal currentNodeChanged).
    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const { return dataSet_; }
    void setDataInfo(const TDataInfo& info);
    const TDataInfo& dataInfo() const { return info_; }
    void setSortType(TTreeSortType type);  // a type other than tsSortByField clears SortField
    TTreeSortType sortType() const { return sortType_; }
    void setOptions(TTreeOptions options);
    TTreeOptions options() const { return options_; }
    bool hasOption(TTreeOption option) const { return (options_ & option) != 0; }
    void setRootNodeText(const QString& text);
    QString rootNodeText() const { return rootText_; }
    QString rootCaption() const;  // RootNodeText, or "全部" when empty

    // The owner's data of a row (the dataset's visible row index); kept with the node.
    std::function<QVariant(ClientDataSet&, int row)> OnAddData;
    // A cycle of parents found with stAutoCheckValid: the keys joined by " --> ".
    std::function<void(const QString& chain)> OnInvalidLink;

    // Builds the tree from the dataset (nothing without the key, parent-key and display columns).
    void rebuild();

    // Nodes.
    QModelIndex rootIndex() const;                    // invalid without stRootNode
    QModelIndex indexOfKey(const QString& key) const;  // case-insensitive; invalid when absent
    QModelIndex indexOfCurrentRow() const;            // the node of the dataset's current key
    QString GetNodeKey(const QModelIndex& index) const;  // empty for the root and invalid indexes
    QString upKeyOf(const QModelIndex& index) const;
    QString captionOf(const QModelIndex& index) const;
    bool isRoot(const QModelIndex& index) const;
    bool isOrphan(const QModelIndex& index) const;
    bool hasChildNodes(const QModelIndex& index) const { return rowCount(index) > 0; }
    int level(const QModelIndex& index) const;  // 0 for a top-level node (the root node)
    int nodeCount() const { return int(nodes_.size()); }  // data nodes, the root node not counted
    int orphanCount() const;
    // True when `node` is `ancestor` or lies below it.
    bool isSelfOrDescendant(const QModelIndex& node, const QModelIndex& ancestor) const;
    // The keys of the node and every node below it.
    QStringList keysOfSubtree(const QModelIndex& index) const;

    // The dataset follows the node (stTraceNodeChange): a pending edit is posted, then the row of
    // the node's key is located (the key converted to the key column's kind). False when the row
    // was not found or the move was refused.
    bool locateDataSet(const QModelIndex& index);

    // Post and delete, called by the owner from the dataset's handlers. `selected` is the view's
    // selected node.
    void DoBeforePost(const QModelIndex& selected = {});
    void DoAfterPost();
    void DoBeforeDelete(const QModelIndex& selected = {});
    void DoAfterDelete();

    // Dragging (stAllowDrag): a node may be dropped on a target that is neither itself, nor its
    // parent, nor below it; the invalid target is the root (empty parent key).
    bool canDrop(const QModelIndex& dragged, const QModelIndex& target) const;
    // Writes the target's key into the dragged node's parent-key column and posts it.
    bool dropNode(const QModelIndex& dragged, const QModelIndex& target);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The node that now shows the dataset's current row (stTraceDataChange), or the node an
    // after-post asks to select.
    void currentNodeChanged(const QModelIndex& index);
    void rebuilt();

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    Node* findNode(const QString& key) const;
    bool columnsPresent() const;
    void readRow(Node& node, int row) const;
    QString currentKey() const;
    int currentRowIndex() const;
    bool validParent(const Node* node, const Node* parent, QStringList* chain) const;
    void markCycles(const std::vector<Node*>& dataParent, std::vector<char>& onCycle) const;
    // Tree surgery with the views told.
    void detach(Node* node);
    void attachTo(Node* node, Node* parent);  // parent null: the top level
    void reattach(Node* node);                // by its parent key, with the cycle test
    void adoptOrphans(Node* parent);
    void sortChildren(Node* parent);          // null: the top level
    void renumber(Node* parent);
    bool lessThan(const Node* a, const Node* b) const;
    void removeNode(Node* node);
    void refreshNode(Node* node, int row);
    void stateChanged();
    void currentChanged();
    void reportCycle(const QStringList& chain) const;

    QPointer<ClientDataSet> dataSet_;
    TDataInfo info_;
    TTreeSortType sortType_ = TTreeSortType::tsSortByKey;
    TTreeOptions options_ = 0;
    QString rootText_;
    QStringList displayFields_;

    Node* orphanHome() const;                      // the root node, else the top level
    std::unique_ptr<Node> top_;                    // the hidden top level
    std::unique_ptr<Node> rootNode_;               // with stRootNode
    std::vector<std::unique_ptr<Node>> nodes_;     // data nodes, owned
    QHash<QString, Node*> byKey_;                  // case-folded key -> node

    Node* editNode_ = nullptr;
    QString keyBeforePost_;
    QString browseKey_;  // the current row's key as last seen in browse state
    bool wasActive_ = false;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace qz::client
