/*
 * Turns the rows of a ClientDataSet into DBTreeModel's tree and keeps the tree in step with later
 * changes. rebuild reads every visible row into an owned Node and indexes it by case-folded key.
 * It then resolves parents, marks cycles, hangs orphans under orphanHome and sorts each level.
 * After that, the owner's DoBeforePost/DoAfterPost and DoBeforeDelete/DoAfterDelete pairs patch
 * the tree in place through detach, attachTo, reattach and adoptOrphans, which tell the views
 * through the begin/end row calls. Each Before call records editNode_ (and keyBeforePost_), and
 * its After call consumes and clears them, so the two must come in that order.
 */
#include "client/ui/stDBTreeModel.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

#include "client/dataset/ClientDataSet.h"
#include "common/CodePage.h"

namespace qz::client {

// A model index's internal pointer is a Node address. Two rules must hold: row must equal the
// node's position in parent->children (renumber keeps it), and slot must equal its position in
// nodes_ (removeNode keeps it). indexOf, detach and removeNode rely on both. orphan marks a node
// placed under orphanHome because its parent key named no node or lay on a cycle.
struct DBTreeModel::Node {
    QString key, upKey, caption;
    QByteArray sortKey;  // the compared text in the ANSI code page (ordinal, as the platform compared)
    QVariant data;
    Node* parent = nullptr;
    std::vector<Node*> children;
    int row = 0;    // position among the parent's children
    int slot = -1;  // position in nodes_
    bool orphan = false;
    bool isRoot = false;
};

namespace {

// Every key lookup and comparison goes through this fold, so "Ab" and "aB" reach the same byKey_
// entry.
QString fold(const QString& key) { return key.toCaseFolded(); }

// The sort compares these bytes, so the order follows byte values of the utf8ToGb18030 result
// rather than Unicode order.
QByteArray ansiBytes(const QString& text) {
    const std::string bytes = utf8ToGb18030(text.toStdString());
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

// The padding makes numbers compare correctly as text: 42 becomes "        42" and 100 becomes "
// 100", so 42 sorts first. A float 3.14159 becomes "    3.14". A null date gives an empty text and
// so sorts before every date.
QString TreeSortText(FieldKind kind, const Value& value, const QString& text) {
    if (isIntegerKind(kind)) return QString::asprintf("%10lld", static_cast<long long>(value.asInteger()));
    if (isFloatKind(kind)) return QString::asprintf("%8.2f", value.asFloat());
    if (isDateKind(kind)) {
        if (value.isNull()) return {};
        return QString::fromStdString(value.asText()).left(10).remove(QLatin1Char('-'));
    }
    return text;
}

// top_ exists from construction, so rowCount and index have a top level even before any dataset is
// set.
DBTreeModel::DBTreeModel(QObject* parent) : QAbstractItemModel(parent), top_(std::make_unique<Node>()) {}

DBTreeModel::~DBTreeModel() {
    for (const auto& c : connections_) disconnect(c);
}

// The old connections are dropped first so the previous dataset's signals stop reaching this
// model. wasActive_ is seeded here so that stateChanged rebuilds only on a real open or close.
void DBTreeModel::setDataSet(ClientDataSet* dataSet) {
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    dataSet_ = dataSet;
    if (dataSet) {
        connections_.push_back(connect(dataSet, &ClientDataSet::stateChanged, this, &DBTreeModel::stateChanged));
        connections_.push_back(connect(dataSet, &ClientDataSet::currentChanged, this, &DBTreeModel::currentChanged));
    }
    wasActive_ = dataSet && dataSet->active();
    rebuild();
}

void DBTreeModel::setDataInfo(const TDataInfo& info) {
    info_ = info;
    // SortField is kept only if the sort type is already tsSortByField, so for field sorting
    // setSortType must be called before setDataInfo.
    if (sortType_ != TTreeSortType::tsSortByField) info_.SortField.clear();
    rebuild();
}

void DBTreeModel::setSortType(TTreeSortType type) {
    sortType_ = type;
    if (type != TTreeSortType::tsSortByField) info_.SortField.clear();
    rebuild();
}

void DBTreeModel::setOptions(TTreeOptions options) {
    options_ = options;
    rebuild();
}

void DBTreeModel::setRootNodeText(const QString& text) {
    rootText_ = text;
    // Without a root node only the text is stored; the next rebuild uses it.
    if (rootNode_) {
        rootNode_->caption = rootCaption();
        const QModelIndex i = rootIndex();
        emit dataChanged(i, i);
    }
}

QString DBTreeModel::rootCaption() const { return rootText_.isEmpty() ? QStringLiteral("全部") : rootText_; }

DBTreeModel::Node* DBTreeModel::orphanHome() const { return rootNode_ ? rootNode_.get() : top_.get(); }

// If any of these columns is missing, rebuild leaves the tree empty, and the post and delete hooks
// do nothing.
bool DBTreeModel::columnsPresent() const {
    if (!dataSet_ || !dataSet_->active()) return false;
    if (info_.KeyField.isEmpty() || info_.UpKeyField.isEmpty()) return false;
    if (!dataSet_->findField(info_.KeyField) || !dataSet_->findField(info_.UpKeyField)) return false;
    for (const QString& f : displayFields_)
        if (!dataSet_->findField(f)) return false;
    return true;
}

// row is the dataset's visible row index. The caption joins the display texts with one space: with
// display fields "Code,Name" holding "01" and "Sales", it is "01 Sales". If the sort type is
// tsSortByField but SortField is empty or names no column, the sort key falls back to the key.
void DBTreeModel::readRow(Node& node, int row) const {
    ClientDataSet& ds = *dataSet_;
    node.key = ds.textAt(row, ds.findField(info_.KeyField)->index());
    node.upKey = ds.textAt(row, ds.findField(info_.UpKeyField)->index());
    QStringList texts;
    texts.reserve(displayFields_.size());
    for (const QString& f : displayFields_) texts << ds.displayTextAt(row, ds.findField(f)->index());
    node.caption = texts.join(QLatin1Char(' '));
    Field* sortField = sortType_ == TTreeSortType::tsSortByField && !info_.SortField.isEmpty()
                           ? ds.findField(info_.SortField)
                           : nullptr;
    if (sortField) {
        const int i = sortField->index();
        node.sortKey = ansiBytes(TreeSortText(sortField->kind(), ds.valueAt(row, i), ds.textAt(row, i)));
    } else if (sortType_ == TTreeSortType::tsSortByText) {
        node.sortKey = ansiBytes(node.caption);
    } else {
        node.sortKey = ansiBytes(node.key);
    }
    // OnAddData runs on every read, including each refresh after a post.
    node.data = OnAddData ? OnAddData(ds, row) : QVariant();
}

// memcmp compares the bytes as unsigned values, and a shorter common prefix comes first, so "ab"
// sorts before "abc". Ties are broken by the case-sensitive key, giving one total order on which
// stable_sort and attachTo's upper_bound agree.
bool DBTreeModel::lessThan(const Node* a, const Node* b) const {
    const int c = std::memcmp(a->sortKey.constData(), b->sortKey.constData(),
                              std::size_t(std::min(a->sortKey.size(), b->sortKey.size())));
    if (c != 0) return c < 0;
    if (a->sortKey.size() != b->sortKey.size()) return a->sortKey.size() < b->sortKey.size();
    return a->key < b->key;  // equal sort texts keep one order
}

void DBTreeModel::renumber(Node* parent) {
    for (std::size_t i = 0; i < parent->children.size(); ++i) parent->children[i]->row = int(i);
}

// Recurses through the whole subtree; rebuild calls it once on top_, after every node is in place.
void DBTreeModel::sortChildren(Node* parent) {
    std::stable_sort(parent->children.begin(), parent->children.end(),
                     [this](const Node* a, const Node* b) { return lessThan(a, b); });
    renumber(parent);
    for (Node* c : parent->children) sortChildren(c);
}

// Marks the nodes that lie on a cycle of the parent relation (each node has at most one parent:
// the walk from any node ends at a top node or runs into a cycle).
void DBTreeModel::markCycles(const std::vector<Node*>& dataParent, std::vector<char>& onCycle) const {
    // Each walk stops at a node already done, so every slot is walked once. Example: A's parent is
    // B, B's is C, and C's is B. The walk from A meets B again and marks only B and C, reporting
    // "B --> C --> B". A is not on the cycle, so it stays under B. A row naming itself as parent
    // gives "X --> X".
    const std::size_t n = nodes_.size();
    std::vector<char> state(n, 0);  // 0 unvisited, 1 on the current walk, 2 done
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start]) continue;
        path.clear();
        std::size_t at = start;
        for (;;) {
            state[at] = 1;
            path.push_back(at);
            const Node* p = dataParent[at];
            if (!p) break;
            // slot is valid here because dataParent holds only nodes found through byKey_, all of
            // which live in nodes_.
            const std::size_t next = std::size_t(p->slot);
            if (state[next] == 2) break;
            if (state[next] == 1) {
                const auto from = std::find(path.begin(), path.end(), next);
                QStringList chain;
                for (auto it = from; it != path.end(); ++it) {
                    onCycle[*it] = 1;
                    chain << nodes_[*it]->key;
                }
                chain << nodes_[next]->key;
                if (hasOption(stAutoCheckValid)) reportCycle(chain);
                break;
            }
            at = next;
        }
        // Marking the whole path done lets later walks stop on these nodes at once.
        for (std::size_t i : path) state[i] = 2;
    }
}

void DBTreeModel::reportCycle(const QStringList& chain) const {
    if (OnInvalidLink) OnInvalidLink(chain.join(QStringLiteral(" --> ")));
}

void DBTreeModel::rebuild() {
    // Starting the reset first makes the views drop their indexes before the nodes those indexes
    // point at are freed. editNode_ is cleared for the same reason.
    beginResetModel();
    nodes_.clear();
    byKey_.clear();
    top_->children.clear();
    rootNode_.reset();
    editNode_ = nullptr;
    displayFields_.clear();
    // " Code, ,Name" yields ["Code", "Name"]; blank entries are skipped.
    for (const QString& f : info_.DisplayFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty()) displayFields_ << f.trimmed();
    if (displayFields_.isEmpty() && !info_.KeyField.isEmpty()) displayFields_ << info_.KeyField;

    if (columnsPresent()) {
        if (hasOption(stRootNode)) {
            rootNode_ = std::make_unique<Node>();
            rootNode_->isRoot = true;
            rootNode_->caption = rootCaption();
            rootNode_->parent = top_.get();
            top_->children.push_back(rootNode_.get());
        }
        ClientDataSet& ds = *dataSet_;
        // Every row is fetched first so that visibleRowCount covers the whole dataset.
        ds.fetchAll();
        const int rows = ds.visibleRowCount();
        nodes_.reserve(std::size_t(rows));
        byKey_.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            auto node = std::make_unique<Node>();
            readRow(*node, r);
            node->slot = int(nodes_.size());
            byKey_.insert(fold(node->key), node.get());  // a repeated key: the later row answers
            nodes_.push_back(std::move(node));
        }
        // Parents are resolved only after all rows are read, so a child row may come before its
        // parent row.
        std::vector<Node*> dataParent(nodes_.size(), nullptr);
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (!nodes_[i]->upKey.isEmpty()) dataParent[i] = findNode(nodes_[i]->upKey);
        std::vector<char> onCycle(nodes_.size(), 0);
        markCycles(dataParent, onCycle);
        Node* home = orphanHome();
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            Node* node = nodes_[i].get();
            Node* parent = dataParent[i];
            // An empty parent key makes a normal top node. A missing parent or a place on a cycle
            // makes an orphan. A node whose parent lies on a cycle, but which is not on it itself,
            // keeps that parent.
            if (node->upKey.isEmpty()) {
                parent = home;
            } else if (!parent || onCycle[i]) {
                parent = home;
                node->orphan = true;
            }
            node->parent = parent;
            parent->children.push_back(node);
        }
        sortChildren(top_.get());
    }
    endResetModel();
    emit rebuilt();
}

DBTreeModel::Node* DBTreeModel::findNode(const QString& key) const { return byKey_.value(fold(key), nullptr); }

DBTreeModel::Node* DBTreeModel::nodeOf(const QModelIndex& index) const {
    // An index from another model yields null rather than a foreign pointer.
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex DBTreeModel::indexOf(const Node* node) const {
    // top_ is the view's invisible root, so it maps to the invalid index; the root node gets a
    // real index.
    if (!node || node == top_.get()) return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex DBTreeModel::rootIndex() const { return indexOf(rootNode_.get()); }
QModelIndex DBTreeModel::indexOfKey(const QString& key) const { return indexOf(findNode(key)); }

QString DBTreeModel::currentKey() const {
    if (!dataSet_ || !dataSet_->active()) return {};
    Field* f = dataSet_->findField(info_.KeyField);
    return f ? f->asString() : QString();
}

QModelIndex DBTreeModel::indexOfCurrentRow() const {
    if (!dataSet_ || !dataSet_->active() || dataSet_->isEmpty()) return {};
    return indexOfKey(currentKey());
}

QString DBTreeModel::GetNodeKey(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n ? n->key : QString();
}

QString DBTreeModel::upKeyOf(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n ? n->upKey : QString();
}

QString DBTreeModel::captionOf(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n ? n->caption : QString();
}

bool DBTreeModel::isRoot(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n && n->isRoot;
}

bool DBTreeModel::isOrphan(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n && n->orphan;
}

int DBTreeModel::orphanCount() const {
    int count = 0;
    for (const Node* c : orphanHome()->children) count += c->orphan ? 1 : 0;
    return count;
}

// With a root node, the root is level 0 and a data node under it is level 1; without one,
// top-level data nodes are 0.
int DBTreeModel::level(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    if (!n) return -1;
    int level = 0;
    for (const Node* p = n->parent; p && p != top_.get(); p = p->parent) ++level;
    return level;
}

bool DBTreeModel::isSelfOrDescendant(const QModelIndex& node, const QModelIndex& ancestor) const {
    const Node* a = nodeOf(ancestor);
    for (const Node* n = nodeOf(node); n && a; n = n->parent)
        if (n == a) return true;
    return false;
}

// The stack pops the last-pushed child first, so keys do not come in display order. The root
// node's empty key is left out.
QStringList DBTreeModel::keysOfSubtree(const QModelIndex& index) const {
    QStringList keys;
    const Node* n = nodeOf(index);
    if (!n) return keys;
    std::vector<const Node*> stack{n};
    while (!stack.empty()) {
        const Node* at = stack.back();
        stack.pop_back();
        if (!at->isRoot) keys << at->key;
        for (const Node* c : at->children) stack.push_back(c);
    }
    return keys;
}

// Walks up the tree from the proposed parent; meeting the node itself makes the link a cycle.
bool DBTreeModel::validParent(const Node* node, const Node* parent, QStringList* chain) const {
    if (chain) *chain << node->key;
    for (const Node* p = parent; p && p != top_.get() && !p->isRoot; p = p->parent) {
        if (chain) *chain << p->key;
        if (p == node) return false;
    }
    if (chain) chain->clear();
    return true;
}

void DBTreeModel::detach(Node* node) {
    Node* p = node->parent;
    if (!p) return;
    // node->row is usable as the removal position only because renumber keeps it current.
    const int r = node->row;
    beginRemoveRows(indexOf(p), r, r);
    p->children.erase(p->children.begin() + r);
    renumber(p);
    node->parent = nullptr;
    endRemoveRows();
}

void DBTreeModel::attachTo(Node* node, Node* parent) {
    if (!parent) parent = top_.get();
    // upper_bound requires the children to be sorted by lessThan already; the node lands after any
    // equal ones.
    const auto at = std::upper_bound(parent->children.begin(), parent->children.end(), node,
                                     [this](const Node* a, const Node* b) { return lessThan(a, b); });
    const int r = int(at - parent->children.begin());
    beginInsertRows(indexOf(parent), r, r);
    parent->children.insert(at, node);
    node->parent = parent;
    renumber(parent);
    endInsertRows();
}

void DBTreeModel::reattach(Node* node) {
    // The default target is the top node's place. An empty parent key is not an orphan. A missing
    // parent gives an orphan without a report; a parent that would close a cycle gives an orphan
    // with a report.
    Node* target = orphanHome();
    bool orphan = false;
    if (!node->upKey.isEmpty()) {
        Node* p = findNode(node->upKey);
        QStringList chain;
        if (p && validParent(node, p, &chain)) {
            target = p;
        } else {
            orphan = true;
            if (p && hasOption(stAutoCheckValid)) reportCycle(chain);
        }
    }
    node->orphan = orphan;
    // If the node is already under the target, only its orphan flag changes and no rows move.
    if (target == node->parent) return;
    detach(node);
    attachTo(node, target);
}

void DBTreeModel::adoptOrphans(Node* parent) {
    // An empty key could only match an empty parent key, and such nodes are never orphans.
    if (parent->key.isEmpty()) return;
    Node* home = orphanHome();
    std::vector<Node*> waiting;
    // The matches are collected first because detach changes home->children while the loop runs.
    for (Node* c : home->children)
        if (c->orphan && c != parent && fold(c->upKey) == fold(parent->key)) waiting.push_back(c);
    for (Node* c : waiting) {
        QStringList chain;
        // The test runs again because taking in an orphan could close a cycle.
        if (!validParent(c, parent, &chain)) {
            if (hasOption(stAutoCheckValid)) reportCycle(chain);
            continue;
        }
        c->orphan = false;
        detach(c);
        attachTo(c, parent);
    }
}

void DBTreeModel::removeNode(Node* node) {
    // The node must already be unreferenced; pop_back frees it through its unique_ptr.
    if (editNode_ == node) editNode_ = nullptr;
    detach(node);
    auto it = byKey_.find(fold(node->key));
    // The entry is erased only if it points at this node, because with a repeated key it may
    // belong to another node.
    if (it != byKey_.end() && it.value() == node) byKey_.erase(it);
    const std::size_t slot = std::size_t(node->slot);
    // Swapping with the last node removes in constant time; the moved node's slot is corrected to
    // keep the slot rule.
    if (slot + 1 != nodes_.size()) {
        std::swap(nodes_[slot], nodes_.back());
        nodes_[slot]->slot = int(slot);
    }
    nodes_.pop_back();
}

int DBTreeModel::currentRowIndex() const { return dataSet_ ? dataSet_->currentRow() : -1; }

// For an insert only keyBeforePost_ is recorded, and editNode_ stays null so that DoAfterPost
// creates a node. For an edit, the node is found by the key the row had before editing: first the
// field's old value, then browseKey_. The selected node is preferred when its key matches; after
// that come lookups by the current key and finally the selection. Example: re-keying "A" to "B"
// finds A's node through the old value "A".
void DBTreeModel::DoBeforePost(const QModelIndex& selected) {
    editNode_ = nullptr;
    keyBeforePost_.clear();
    if (!columnsPresent()) return;
    keyBeforePost_ = currentKey();
    if (dataSet_->state() != DataSetState::Edit) return;
    Node* sel = nodeOf(selected);
    if (sel && sel->isRoot) sel = nullptr;
    QString readKey;
    if (Field* f = dataSet_->findField(info_.KeyField))
        if (const auto old = f->oldValue()) readKey = QString::fromStdString(old->asText());
    if (readKey.isEmpty()) readKey = browseKey_;
    if (sel && !readKey.isEmpty() && fold(sel->key) == fold(readKey)) editNode_ = sel;
    if (!editNode_ && !readKey.isEmpty()) editNode_ = findNode(readKey);
    if (!editNode_) editNode_ = findNode(keyBeforePost_);
    if (!editNode_) editNode_ = sel;
}

void DBTreeModel::DoAfterPost() {
    Node* node = editNode_;
    editNode_ = nullptr;
    // The After call goes on only while the current key equals the one read in DoBeforePost, that
    // is, while the dataset still sits on the posted row.
    if (!columnsPresent() || currentKey() != keyBeforePost_) return;
    const int row = currentRowIndex();
    if (row < 0) return;
    if (!node) {
        auto owned = std::make_unique<Node>();
        node = owned.get();
        readRow(*node, row);
        node->slot = int(nodes_.size());
        byKey_.insert(fold(node->key), node);
        nodes_.push_back(std::move(owned));
        reattach(node);
        adoptOrphans(node);
    } else {
        refreshNode(node, row);
    }
    if (hasOption(stTraceDataChange)) emit currentNodeChanged(indexOf(node));
}

// The old key, parent key and sort key are kept so each change can be handled after the row is
// read again.
void DBTreeModel::refreshNode(Node* node, int row) {
    const QString oldKey = node->key;
    const QString oldUpKey = node->upKey;
    const QByteArray oldSortKey = node->sortKey;
    readRow(*node, row);
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);

    if (fold(oldKey) != fold(node->key)) {
        auto it = byKey_.find(fold(oldKey));
        if (it != byKey_.end() && it.value() == node) byKey_.erase(it);
        byKey_.insert(fold(node->key), node);
        const std::vector<Node*> children = node->children;
        if (!children.empty()) {
            // Three ways handle a re-keyed parent. stChildrenFollowKey rewrites the children's
            // parent keys in memory and leaves them in place. stStrongLink posts each child's row
            // with the new key. Otherwise each child becomes an orphan.
            if (hasOption(stChildrenFollowKey)) {
                for (Node* c : children) c->upKey = node->key;
            } else if (hasOption(stStrongLink)) {
                // Each child's row takes the new key; the owner's handlers see each post.
                Node* const saved = editNode_;
                const QString savedKey = keyBeforePost_;
                Field& up = dataSet_->fieldByName(info_.UpKeyField);
                for (Node* c : children) {
                    if (!dataSet_->locate(info_.KeyField, {Value(c->key.toStdString())})) continue;
                    dataSet_->edit();
                    up.setAsString(node->key);
                    dataSet_->post();
                }
                editNode_ = saved;
                keyBeforePost_ = savedKey;
                locateDataSet(indexOf(node));
            } else {
                for (Node* c : children) {
                    // A child that an earlier move already took from this node is skipped.
                    if (c->parent != node) continue;
                    c->orphan = true;
                    detach(c);
                    attachTo(c, orphanHome());
                }
            }
        }
    }
    // When reattach moved the node, attachTo already placed it by sort key. So a re-sort is needed
    // only when the node stayed put but its sort key changed: a text sort turning "B" into "Z"
    // detaches it and attaches it at the new position.
    Node* const placedUnder = node->parent;
    if (fold(oldUpKey) != fold(node->upKey) || node->orphan) reattach(node);
    if (node->parent == placedUnder && node->sortKey != oldSortKey && node->parent) {
        Node* p = node->parent;
        detach(node);
        attachTo(node, p);
    }
    // Orphans that name the node's new or first key move under it now.
    adoptOrphans(node);
}

// The node is captured while the dataset still sits on the row, because after the delete the
// current key belongs to another row.
void DBTreeModel::DoBeforeDelete(const QModelIndex& selected) {
    editNode_ = nullptr;
    if (!dataSet_ || !dataSet_->active()) return;
    const QString key = currentKey();
    Node* sel = nodeOf(selected);
    if (sel && !sel->isRoot && fold(sel->key) == fold(key)) editNode_ = sel;
    if (!editNode_) editNode_ = findNode(key);
}

void DBTreeModel::DoAfterDelete() {
    Node* node = editNode_;
    editNode_ = nullptr;
    if (!node) return;
    // The children are copied because each strong-link delete re-enters the owner's handlers,
    // which remove that child's node from node->children.
    const std::vector<Node*> children = node->children;
    if (hasOption(stStrongLink)) {
        for (Node* c : children) {
            if (!dataSet_ || !dataSet_->locate(info_.KeyField, {Value(c->key.toStdString())})) continue;
            dataSet_->deleteRecord();  // the owner's delete handlers remove the child's node
        }
    }
    // Children still here (all of them without stStrongLink, or rows that could not be located)
    // become orphans before the node is freed.
    while (!node->children.empty()) {
        Node* c = node->children.front();
        c->orphan = true;
        detach(c);
        attachTo(c, orphanHome());
    }
    removeNode(node);
}

bool DBTreeModel::locateDataSet(const QModelIndex& index) {
    const Node* n = nodeOf(index);
    if (!n || n->isRoot || !dataSet_ || !dataSet_->active()) return false;
    try {
        // Any exception, from the post or from the field lookup, makes the move count as refused
        // and returns false.
        dataSet_->checkBrowseMode();
        Field& f = dataSet_->fieldByName(info_.KeyField);
        Value key;
        // The text is converted to the key column's kind: "  12 " becomes 12, and text that fails
        // to parse becomes 0 for both integer and float columns.
        if (isIntegerKind(f.kind())) {
            bool ok = false;
            const qlonglong v = n->key.trimmed().toLongLong(&ok);
            key = Value(std::int64_t(ok ? v : 0));
        } else if (isFloatKind(f.kind())) {
            key = Value(n->key.toDouble());
        } else {
            key = Value(n->key.toStdString());
        }
        return dataSet_->locate(info_.KeyField, {key}, {.caseInsensitive = true});
    } catch (const std::exception&) {
        return false;
    }
}

bool DBTreeModel::canDrop(const QModelIndex& dragged, const QModelIndex& target) const {
    const Node* d = nodeOf(dragged);
    if (!d || d->isRoot || !dataSet_ || !dataSet_->active()) return false;
    if (dataSet_->state() == DataSetState::Edit || dataSet_->state() == DataSetState::Insert) return false;
    const Node* t = nodeOf(target);
    // An invalid target stands for the root, or the top level without one. A drop on the current
    // parent would change nothing, so it is refused.
    if (!t) t = orphanHome();
    if (t == d || t == d->parent) return false;
    return !isSelfOrDescendant(target, dragged);
}

bool DBTreeModel::dropNode(const QModelIndex& dragged, const QModelIndex& target) {
    if (!canDrop(dragged, target)) return false;
    const Node* t = nodeOf(target);
    // The root or an invalid target writes an empty parent key, which makes the row a top node.
    // The tree itself moves only if the owner's post handlers call DoBeforePost and DoAfterPost.
    const QString targetKey = t && !t->isRoot ? t->key : QString();
    if (!locateDataSet(dragged)) return false;
    dataSet_->edit();
    dataSet_->fieldByName(info_.UpKeyField).setAsString(targetKey);
    dataSet_->post();
    return true;
}

void DBTreeModel::stateChanged() {
    // browseKey_ keeps the browse-state key for DoBeforePost when the key field reports no old
    // value. A rebuild happens only when the active flag flips.
    if (dataSet_ && dataSet_->state() == DataSetState::Browse) browseKey_ = currentKey();
    const bool active = dataSet_ && dataSet_->active();
    if (active == wasActive_) return;
    wasActive_ = active;
    rebuild();
}

void DBTreeModel::currentChanged() {
    if (dataSet_ && dataSet_->state() == DataSetState::Browse) browseKey_ = currentKey();
    if (!hasOption(stTraceDataChange) || !dataSet_) return;
    // The selection is not moved while the dataset edits or inserts, nor when it has no rows.
    if (dataSet_->state() != DataSetState::Browse || dataSet_->isEmpty()) return;
    emit currentNodeChanged(indexOfCurrentRow());
}

int DBTreeModel::rowCount(const QModelIndex& parent) const {
    // Following the Qt convention, only column 0 has children.
    if (parent.column() > 0) return 0;
    const Node* p = parent.isValid() ? nodeOf(parent) : top_.get();
    return p ? int(p->children.size()) : 0;
}

int DBTreeModel::columnCount(const QModelIndex&) const { return 1; }

QModelIndex DBTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const Node* p = parent.isValid() ? nodeOf(parent) : top_.get();
    if (!p || row >= int(p->children.size())) return {};
    return createIndex(row, 0, p->children[std::size_t(row)]);
}

QModelIndex DBTreeModel::parent(const QModelIndex& child) const {
    const Node* n = nodeOf(child);
    // A top-level node's parent is top_, which indexOf turns into the invalid index.
    if (!n || !n->parent) return {};
    return indexOf(n->parent);
}

QVariant DBTreeModel::data(const QModelIndex& index, int role) const {
    const Node* n = nodeOf(index);
    if (!n) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return n->caption;
    case KeyRole: return n->key;
    case UpKeyRole: return n->upKey;
    case DataRole: return n->data;
    default: return {};
    }
}

Qt::ItemFlags DBTreeModel::flags(const QModelIndex& index) const {
    // The invalid index is the empty area of the view; it accepts drops when dragging is allowed,
    // which makes the dropped node a top node. The root node can take drops but cannot be dragged.
    if (!index.isValid()) return hasOption(stAllowDrag) ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (hasOption(stAllowDrag)) {
        f |= Qt::ItemIsDropEnabled;
        if (!isRoot(index)) f |= Qt::ItemIsDragEnabled;
    }
    return f;
}

}  // namespace qz::client
