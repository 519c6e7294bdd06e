// The rights editor without its widgets: the function tree of one user group with its check marks
// and each function's granted item rights, the item tree of the selected function, the goods
// categories barred for a group, and the saves. Every save runs as one batch in one server
// transaction, so a failure keeps the group's old rights whole; the category page remembers the
// group it was loaded for and saves under that group only. Deleting a group removes its row, its
// function rights and its barred categories in one transaction.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/Protocol.h"

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;

// The company code the rights rows carry.
inline constexpr char kRightsCompanyCode[] = "QZ";

struct FuncNode {
    QString nodeNo, prevNo, name, objectType, objectName;
    QString funcItems;  // the granted item rights, "Insert,Delete,Auditing1"
    bool checked = false;
    int parent = -1;
    std::vector<int> children;
};

struct ItemNode {
    QString itemNo, prevNo;
    QString text;  // FuncItemName + ": " + FuncItemDesc
    bool checked = false;
    int parent = -1;
    std::vector<int> children;
};

struct BarredCategory {
    QString itemType;  // Pub_ItemType.ItemType
    QString name;      // its TypeName
};

class PopedomModel {
public:
    explicit PopedomModel(wire::RemoteConnection& connection);
    ~PopedomModel();

    // Runs a save's batch; the connection's executeBatch unless a test wraps it.
    std::function<wire::BatchResult(const wire::BatchRequest&)> ExecuteBatch;

    // --- Function rights of the group ---

    // Reads the function tree with the group's rights; a node is ticked when the group holds it.
    void LoadGroupFunctionTree(std::int64_t groupId);
    std::int64_t GroupID() const { return groupId_; }
    const std::vector<FuncNode>& Nodes() const { return nodes_; }
    const std::vector<int>& Roots() const { return roots_; }
    std::vector<int> TreeOrder() const;  // every node, parents before their children, in tree order
    int FindNode(const QString& objectName) const;  // -1 when none

    // Ticks or unticks a function: down through its children (a ticked function gets every item
    // right of its kind, an unticked one none), then up through its parents.
    void SetChecked(int node, bool on);

    // The item tree follows the selected function (-1: none); a ticked function shows its items.
    void SelectFunction(int node);
    int Selected() const { return selected_; }
    const std::vector<ItemNode>& Items() const { return items_; }
    // Unticking an item unticks its descendants, ticking it ticks its ancestors; the selected
    // function's item rights follow at once.
    void SetItemChecked(int item, bool on);

    // The item rights offered for a kind of window ("Data", "Bill", "Report"), in IndexNo order.
    const std::vector<ItemNode>& ItemsOf(const QString& objectType);

    // The statements of SaveFunctionRights: the group's rows deleted, one row inserted per ticked
    // function that has a menu-item name.
    QStringList FunctionRightsStatements(const QString& today) const;
    // Saves in one transaction; raises the server's message when it failed (nothing changed).
    void SaveFunctionRights();

    // --- Barred goods categories ---

    void LoadBarredCategories(std::int64_t groupId);
    std::int64_t CategoryGroupID() const { return categoryGroupId_; }  // -1 before the first load
    std::vector<BarredCategory>& Barred() { return barred_; }
    // Adds a category (once); false when it is listed already or not a number.
    bool AddBarred(const QString& itemType, const QString& name);
    QStringList BarredCategoriesStatements() const;
    // Replaces the barred categories of the group the page was loaded for, in one transaction.
    void SaveBarredCategories();

    // --- Groups ---

    // Whether a user still belongs to the group (by ID in gID, or by name in gName).
    bool GroupInUse(std::int64_t groupId, const QString& groupName);
    static QStringList DeleteGroupStatements(std::int64_t groupId);
    // Deletes the group with its rights and barred categories, in one transaction.
    void DeleteGroup(std::int64_t groupId);

private:
    ClientDataSet& query(const QString& sql);
    void runBatch(const QStringList& statements);
    void applyCheckDown(int node);
    void applyCheckUp(int node);
    void loadItemTree(const QString& objectType, const QString& funcItems);
    void collectItems();
    QString allItemsOf(const QString& objectType);

    wire::RemoteConnection& connection_;
    std::unique_ptr<ClientDataSet> tmp_;
    std::int64_t groupId_ = 0;
    std::vector<FuncNode> nodes_;
    std::vector<int> roots_;
    int selected_ = -1;
    std::vector<ItemNode> items_;
    std::map<QString, std::vector<ItemNode>> itemKinds_;
    std::int64_t categoryGroupId_ = -1;
    std::vector<BarredCategory> barred_;
};

// Whether a comma list of words holds the word (whole words, as written).
bool ListHoldsWord(const QString& commaList, const QString& word);

}  // namespace qz::client
