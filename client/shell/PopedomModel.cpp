/*
 * Holds the rights data of one group and turns edits into SQL batches. Reads share one scratch
 * dataset, tmp_, which query() closes and reopens, so each result must be read before the next
 * query. Loaded rows are nested into trees by parent key. Function ticks spread down and up the
 * tree, and the item marks of the selected function are kept in that node's funcItems as a comma
 * list. Saves replace a group's stored rows with a delete followed by inserts, sent through
 * ExecuteBatch, and a failing statement throws.
 */
#include "client/shell/PopedomModel.h"

#include <QDate>

#include <algorithm>
#include <stdexcept>

#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// The company code is fixed for every rights row this model reads, writes or deletes.
const QString kCompany = QString::fromLatin1(kRightsCompanyCode);

// Each node whose parent key names another node goes under it as its last child, in row order;
// unmatched keys stay at the top, and so does a node that would close a cycle of stored data.
template <class Node>
std::vector<int> nestByParentKey(std::vector<Node>& nodes, QString Node::*key, QString Node::*parentKey) {
    // emplace keeps the first row for a key, so a later row with a duplicate key never receives
    // children.
    std::map<QString, int> byKey;
    for (int i = 0; i < int(nodes.size()); ++i) byKey.emplace(nodes[std::size_t(i)].*key, i);
    std::vector<int> roots;
    for (int i = 0; i < int(nodes.size()); ++i) {
        Node& n = nodes[std::size_t(i)];
        int parent = -1;
        if (!(n.*parentKey).isEmpty()) {
            auto it = byKey.find(n.*parentKey);
            if (it != byKey.end()) parent = it->second;
        }
        // Walks up from the candidate parent, and reaching i means i would be its own ancestor.
        // Example: X keyed 1 with parent key 2, then Y keyed 2 with parent key 1. X goes under Y,
        // and Y's walk meets X, whose parent is Y, so Y stays a root.
        for (int up = parent; up >= 0; up = nodes[std::size_t(up)].parent) {
            if (up == i) {
                parent = -1;
                break;
            }
        }
        n.parent = parent;
        if (parent >= 0) nodes[std::size_t(parent)].children.push_back(i);
        else roots.push_back(i);
    }
    return roots;
}

// Appends the node, then each subtree in child order, giving pre-order.
template <class Node>
void depthFirst(const std::vector<Node>& nodes, int node, std::vector<int>& out) {
    out.push_back(node);
    for (int child : nodes[std::size_t(node)].children) depthFirst(nodes, child, out);
}

QString fieldText(ClientDataSet& ds, const char* name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); }

}  // namespace

// Matches a whole word, case-sensitive, in a comma list with pieces trimmed. For example, "a, b
// ,c" holds "b" but not "bc", and an empty word is never found.
bool ListHoldsWord(const QString& commaList, const QString& word) {
    if (word.isEmpty()) return false;
    for (const QString& piece : commaList.split(u','))
        if (piece.trimmed() == word) return true;
    return false;
}

PopedomModel::PopedomModel(wire::RemoteConnection& connection)
    : connection_(connection), tmp_(std::make_unique<ClientDataSet>(QStringLiteral("PopedomTmp"))) {
    tmp_->setConnection(&connection_);
    tmp_->providerName = QStringLiteral("pTmp");
    // ExecuteBatch defaults to sending through the connection and can be reassigned.
    ExecuteBatch = [this](const wire::BatchRequest& request) { return connection_.executeBatch(request); };
}

PopedomModel::~PopedomModel() = default;

ClientDataSet& PopedomModel::query(const QString& sql) {
    tmp_->close();
    tmp_->commandText = sql;
    tmp_->open();
    return *tmp_;
}

void PopedomModel::runBatch(const QStringList& statements) {
    wire::BatchRequest request;
    request.provider = "pTmp";
    for (const QString& s : statements) request.statements.push_back(s.toStdString());
    const wire::BatchResult result = ExecuteBatch(request);
    // A negative failedIndex means every statement ran. Otherwise the server's message becomes the
    // exception text.
    if (result.failedIndex >= 0) throw std::runtime_error(result.message);
}

// --- Function rights ---

void PopedomModel::LoadGroupFunctionTree(std::int64_t groupId) {
    // Loading forgets the selection and the item tree, since the node indices are rebuilt.
    groupId_ = groupId;
    nodes_.clear();
    roots_.clear();
    items_.clear();
    selected_ = -1;
    // The left join keeps every function node. The joined rights columns are null where the group
    // has no right for that node.
    ClientDataSet& ds = query(
        QStringLiteral("select F.FuncNodeNo,F.FuncNodeName,F.PrevNodeNo,F.ObjectType,F.ObjectName,U.UserGroupNo,"
                       "U.FuncItems from Sys_FuncTree_office F left outer join (select * from Sys_GroupFuncRight "
                       "where CompanyCode=%1 and UserGroupNo=%2) U on F.FuncNodeNo=U.FuncNodeNo order by F.FuncNodeNo")
            .arg(sqlQuote(kCompany), sqlNumber(groupId)));
    const Field& group = ds.fieldByName(QStringLiteral("UserGroupNo"));
    for (ds.first(); !ds.eof(); ds.next()) {
        FuncNode n;
        n.nodeNo = fieldText(ds, "FuncNodeNo");
        n.name = fieldText(ds, "FuncNodeName");
        n.prevNo = fieldText(ds, "PrevNodeNo");
        n.objectType = fieldText(ds, "ObjectType");
        n.objectName = fieldText(ds, "ObjectName");
        n.funcItems = fieldText(ds, "FuncItems");
        // A node is ticked only when a rights row for this group was joined to it.
        n.checked = !group.isNull() && group.asInteger() == groupId;
        nodes_.push_back(std::move(n));
    }
    tmp_->close();
    roots_ = nestByParentKey(nodes_, &FuncNode::nodeNo, &FuncNode::prevNo);
}

std::vector<int> PopedomModel::TreeOrder() const {
    std::vector<int> out;
    for (int r : roots_) depthFirst(nodes_, r, out);
    return out;
}

int PopedomModel::FindNode(const QString& objectName) const {
    for (int i = 0; i < int(nodes_.size()); ++i)
        if (nodes_[std::size_t(i)].objectName.compare(objectName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const std::vector<ItemNode>& PopedomModel::ItemsOf(const QString& objectType) {
    // Item lists are cached per object type for the model's lifetime and hold no tree links;
    // callers copy them.
    auto it = itemKinds_.find(objectType);
    if (it != itemKinds_.end()) return it->second;
    std::vector<ItemNode> items;
    ClientDataSet& ds = query(QStringLiteral("select FuncItemNo,FuncItemName,PrevItemNo,FuncItemDesc from Sys_FuncItem "
                                             "where ObjectType=%1 order by IndexNo, FuncItemNo")
                                  .arg(sqlQuote(objectType)));
    for (ds.first(); !ds.eof(); ds.next()) {
        ItemNode n;
        n.itemNo = fieldText(ds, "FuncItemNo");
        n.prevNo = fieldText(ds, "PrevItemNo");
        n.text = fieldText(ds, "FuncItemName") + QStringLiteral(": ") + fieldText(ds, "FuncItemDesc");
        items.push_back(std::move(n));
    }
    tmp_->close();
    return itemKinds_.emplace(objectType, std::move(items)).first->second;
}

QString PopedomModel::allItemsOf(const QString& objectType) {
    QStringList words;
    for (const ItemNode& n : ItemsOf(objectType)) words << n.itemNo;
    return words.join(u',');
}

void PopedomModel::loadItemTree(const QString& objectType, const QString& funcItems) {
    // Copies the cached list, then sets each mark from the funcItems list and rebuilds the links.
    // Roots are the entries whose parent is -1, so the returned list is not needed.
    items_ = ItemsOf(objectType);
    for (ItemNode& n : items_) {
        n.checked = ListHoldsWord(funcItems, n.itemNo);
        n.parent = -1;
        n.children.clear();
    }
    nestByParentKey(items_, &ItemNode::itemNo, &ItemNode::prevNo);
}

void PopedomModel::collectItems() {
    if (selected_ < 0) return;
    FuncNode& n = nodes_[std::size_t(selected_)];
    // Nothing is written for an unticked function or one with no items, so its funcItems stays as
    // applyCheckDown left it.
    if (!n.checked || n.objectType.isEmpty()) return;
    std::vector<int> order;
    for (int i = 0; i < int(items_.size()); ++i)
        if (items_[std::size_t(i)].parent < 0) depthFirst(items_, i, order);
    QStringList words;
    // Words follow tree order, so ticking items in any order yields the same text.
    for (int i : order)
        if (items_[std::size_t(i)].checked) words << items_[std::size_t(i)].itemNo;
    n.funcItems = words.join(u',');
}

void PopedomModel::applyCheckDown(int node) {
    FuncNode& n = nodes_[std::size_t(node)];
    if (!n.objectType.isEmpty()) {
        // Ticking a function grants all its items and clearing it removes them. The visible item
        // tree follows when this is the selected function.
        n.funcItems = n.checked ? allItemsOf(n.objectType) : QString();
        if (node == selected_) {
            if (n.checked) loadItemTree(n.objectType, n.funcItems);
            else items_.clear();
        }
    }
    for (int child : std::vector<int>(n.children)) {
        // Children take the state just set on this node.
        nodes_[std::size_t(child)].checked = nodes_[std::size_t(node)].checked;
        applyCheckDown(child);
    }
}

void PopedomModel::applyCheckUp(int node) {
    for (int at = node; at >= 0;) {
        const FuncNode& n = nodes_[std::size_t(at)];
        if (n.parent < 0) return;
        FuncNode& parent = nodes_[std::size_t(n.parent)];
        // Example: a parent P has ticked children A and B. Clearing A leaves P ticked because B
        // still is. Clearing B then clears P, and the walk goes on to P's parent.
        if (!n.checked) {
            const bool anyTicked = std::any_of(parent.children.begin(), parent.children.end(),
                                               [this](int c) { return nodes_[std::size_t(c)].checked; });
            if (!anyTicked) parent.checked = false;
        } else if (!parent.checked) {
            parent.checked = true;
        }
        at = n.parent;
    }
}

void PopedomModel::SetChecked(int node, bool on) {
    if (node < 0 || node >= int(nodes_.size())) return;
    nodes_[std::size_t(node)].checked = on;
    // Down first, so the subtree and its items match the new state before the ancestors are
    // judged.
    applyCheckDown(node);
    applyCheckUp(node);
}

void PopedomModel::SelectFunction(int node) {
    // Saves the item marks of the function being left before the selection moves.
    collectItems();
    selected_ = node >= 0 && node < int(nodes_.size()) ? node : -1;
    items_.clear();
    if (selected_ < 0) return;
    const FuncNode& n = nodes_[std::size_t(selected_)];
    if (n.checked && !n.objectType.isEmpty()) loadItemTree(n.objectType, n.funcItems);
}

void PopedomModel::SetItemChecked(int item, bool on) {
    if (item < 0 || item >= int(items_.size())) return;
    items_[std::size_t(item)].checked = on;
    if (on) {
        // Ticking an item ticks all its ancestors; clearing it clears its whole subtree, itself
        // included.
        for (int up = items_[std::size_t(item)].parent; up >= 0; up = items_[std::size_t(up)].parent)
            items_[std::size_t(up)].checked = true;
    } else {
        std::vector<int> below;
        depthFirst(items_, item, below);
        for (int i : below) items_[std::size_t(i)].checked = false;
    }
    collectItems();
}

QStringList PopedomModel::FunctionRightsStatements(const QString& today) const {
    QStringList out;
    out << QStringLiteral("delete from Sys_GroupFuncRight where CompanyCode=%1 and UserGroupNo=%2")
               .arg(sqlQuote(kCompany), sqlNumber(groupId_));
    for (int i : TreeOrder()) {
        const FuncNode& n = nodes_[std::size_t(i)];
        // Nodes without an object name are not stored even when ticked. The rest are written in
        // tree order.
        if (!n.checked || n.objectName.isEmpty()) continue;
        out << QStringLiteral("insert into Sys_GroupFuncRight values(%1,%2,%3,%4,%5,%6)")
                   .arg(sqlQuote(kCompany), sqlNumber(groupId_), sqlQuote(n.nodeNo), sqlQuote(n.objectName),
                        sqlQuote(n.funcItems), sqlQuote(today));
    }
    return out;
}

void PopedomModel::SaveFunctionRights() {
    // Folds the selected function's current item marks in before the statements are built.
    collectItems();
    runBatch(FunctionRightsStatements(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

// --- Barred categories ---

void PopedomModel::LoadBarredCategories(std::int64_t groupId) {
    barred_.clear();
    ClientDataSet& ds = query(QStringLiteral(" select H.UserGroupNo,H.ItemType,L.TypeName as aHPLBMC  from "
                                             "Sys_GroupUnRight_HPLB H Left outer join Pub_ItemType L on "
                                             "H.ItemType=L.ItemType where H.UserGroupNo=%1 order by H.UserGroupNo")
                                  .arg(sqlNumber(groupId)));
    for (ds.first(); !ds.eof(); ds.next()) barred_.push_back({fieldText(ds, "ItemType"), fieldText(ds, "aHPLBMC")});
    tmp_->close();
    // Records which group the list belongs to; the save writes to that group, not to groupId_.
    categoryGroupId_ = groupId;
}

bool PopedomModel::AddBarred(const QString& itemType, const QString& name) {
    try {
        // Used only as a check: a code that sqlNumberText rejects with SqlValueError is refused.
        sqlNumberText(itemType);
    } catch (const SqlValueError&) {
        return false;
    }
    for (const BarredCategory& b : barred_)
        if (b.itemType.trimmed() == itemType.trimmed()) return false;
    barred_.push_back({itemType.trimmed(), name});
    return true;
}

QStringList PopedomModel::BarredCategoriesStatements() const {
    // Refuses to build while categoryGroupId_ is negative.
    if (categoryGroupId_ < 0) throw std::logic_error("no category page loaded");
    QStringList out;
    const QString group = sqlNumber(categoryGroupId_);
    out << QStringLiteral("delete from Sys_GroupUnRight_HPLB where UserGroupNo=") + group;
    for (const BarredCategory& b : barred_)
        out << QStringLiteral(" insert into Sys_GroupUnRight_HPLB(UserGroupNo,ItemType)  values(%1,%2)")
                   .arg(group, sqlNumberText(b.itemType));
    return out;
}

void PopedomModel::SaveBarredCategories() { runBatch(BarredCategoriesStatements()); }

// --- Groups ---

bool PopedomModel::GroupInUse(std::int64_t groupId, const QString& groupName) {
    ClientDataSet& ds = query(QStringLiteral("select gID, gName from AppUser"));
    bool used = false;
    // Stops at the first user who names the group, either by ID in the parsed gID list or by
    // trimmed name in the comma list gName. A blank name matches by ID only.
    for (ds.first(); !ds.eof() && !used; ds.next()) {
        const std::vector<std::int64_t> ids = parseGroupIDs(fieldText(ds, "gID")).ids;
        used = std::find(ids.begin(), ids.end(), groupId) != ids.end()
               || (!groupName.trimmed().isEmpty() && ListHoldsWord(fieldText(ds, "gName"), groupName.trimmed()));
    }
    tmp_->close();
    return used;
}

QStringList PopedomModel::DeleteGroupStatements(std::int64_t groupId) {
    const QString id = sqlNumber(groupId);
    // One batch deletes the group row, its function rights for the company and its barred
    // categories.
    return {QStringLiteral("delete from AppUserGroup where ID=") + id,
            QStringLiteral("delete from Sys_GroupFuncRight where CompanyCode=%1 and UserGroupNo=%2").arg(sqlQuote(kCompany), id),
            QStringLiteral("delete from Sys_GroupUnRight_HPLB where UserGroupNo=") + id};
}

void PopedomModel::DeleteGroup(std::int64_t groupId) { runBatch(DeleteGroupStatements(groupId)); }

}  // namespace qz::client
