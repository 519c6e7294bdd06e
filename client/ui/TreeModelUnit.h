// TTreeModelFrm: the base of the tree editors (regions, departments, goods categories, the
// dictionary). The tree of the rows on the left, on the right a grid page "列表" and a detail page
// "详细资料" on which the subclass places its edits; rows are added, changed and deleted in place
// and applied to the server at once. A subclass sets FTableName and dsMast before the inherited
// FormShow and hooks the dataset's handlers (InstallTreeHandlers gives the common ones).
//
// A record never hangs under itself or below itself; delete works on the selected node's row; a
// re-keyed node takes its children and the rows that refer to it along in one transaction.
#pragma once

#include <QAction>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "client/ui/FrmAddTab.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/TreeEditModel.h"
#include "client/ui/stDBTreeModel.h"
#include "common/Value.h"

class QFrame;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;
class DBGrid;
class Field;
class GridExportMenu;
class TstDBTree;

// What other units provide to the tree editors; the shell sets them at start-up. An empty entry:
// the find, filter and print actions do nothing, the delete check asks the window's own
// references (TTreeModelFrm::DeleteReferences).
struct TreeModelServices {
    std::function<void(DBGrid& grid, ClientDataSet& dataSet)> showFind;    // the find dialog
    std::function<void(DBGrid& grid, ClientDataSet& dataSet)> showFilter;  // the universal filter
    std::function<void(DBGrid& grid, const QString& caption)> printGrid;   // print preview of the grid
    // Common's CheckDeleteAllowed: false (after its message) when the row is still used.
    std::function<bool(const QString& kind, const QString& key)> checkDeleteAllowed;
};
TreeModelServices& treeModelServices();

class TTreeModelFrm : public TFrmAddTab {
    Q_OBJECT
public:
    explicit TTreeModelFrm(QWidget* parent = nullptr);
    ~TTreeModelFrm() override;

    TstDBTree* stDBTree1;
    QFrame* ControlBar1;
    QToolBar* ToolBar1;
    QSplitter* spl_left;
    QTabWidget* RzPageTree;
    QWidget* TabSheetLB;
    QWidget* TabSheetZL;
    DBGrid* DBGrid1;
    GridExportMenu* PopOut;

    QAction *acModify, *acInsert, *acSave, *asCancelDS, *acDelete, *acSearch, *acAll, *acPrint;
    QAction *aSelectExit, *acReturn, *acPrior, *acNext;
    QToolButton *btnModify, *BtnNew, *BtnSave, *BtnCancel, *BtnDelete, *btnSearch, *btnAll, *btnPrint;
    QToolButton *btnExcel, *btnSelectExit, *BtnExit;

    // The rows (the data source `dsMast`).
    ClientDataSet* dsMast() const { return dsMast_; }
    void setDsMast(ClientDataSet* dataSet);

    QString FTableName;
    bool FShown = false;
    bool FSelectMode = false;
    bool FSelected = false;

    // The virtual operations.
    virtual void GetSearchModalValue() {}
    virtual void LocateTreeNode();
    virtual void TreeNodeChanged() {}
    virtual void SetSelectMode(bool on);

    void FormShow() override;
    void FormClose(CloseAction& action) override;

    // The actions' handlers.
    virtual void acInsertExecute();
    virtual void acModifyExecute();
    virtual bool acSaveExecute();  // false when the post or the apply failed
    virtual void asCancelDSExecute();
    virtual void acDeleteExecute();
    virtual void acReturnExecute();
    virtual void acSearchExecute();
    virtual void acAllExecute();
    virtual void acPrintExecute();
    virtual void aSelectExitExecute();
    virtual void acPriorExecute();
    virtual void acNextExecute();
    virtual void DBGrid1DblClick();

    // True (after "字段 [%s] 不能为空！") when the dataset has the field and its text is empty;
    // focuses the control when it can take the focus.
    bool CheckEmptyField(ClientDataSet& dataSet, const QString& fieldName, QWidget* control);
    // Enables the actions by the dataset's state.
    void SetButton();

    // The selected node's key; empty for the root or no selection.
    QString SelectedKey() const;

    // The connection of the window's datasets and scratch queries (the data module's by default).
    virtual wire::RemoteConnection* Connection() const;
    // The database type of the key SQL (0 Access, the server's dialect).
    virtual int DataBaseType() const { return 0; }
    // The key of a new record: a numeric ID drawn by the server, another key proposed as Max+1.
    Value NextKey(const QString& keyField) const;

protected:
    // The tree's columns (key, parent, display and sort).
    virtual TDataInfo TreeDataInfo() const = 0;
    // The kind for the delete check (CheckDeleteAllowed) and the columns that hold the key.
    virtual QString DeleteKind() const { return {}; }
    // Columns of other tables that name a node: a node they name cannot be deleted, and a new key
    // is written into them.
    virtual std::vector<TreeKeyReference> DeleteReferences() const { return {}; }
    // Whether the selected node's row may go (before the inherited delete).
    virtual bool CheckDeleteAllowed(const QString& key);

    // The common dataset handlers of a tree editor: ZT false and the parent from the selected
    // node on insert, the empty-field, key and parent tests before a post, the apply after it
    // (with a re-keyed node's references moved in the same transaction), the tree kept in step.
    // keyControl and nameControl take the focus on a refused post.
    void InstallTreeHandlers(const QString& keyField, const QString& nameField, QWidget* keyControl,
                             QWidget* nameControl, const QString& keyTestMessage);
    // The delete handlers of InstallTreeHandlers (the tree follows, the change is sent at once).
    void InstallDeleteHandlers(ClientDataSet& ds, const QString& keyField);
    // The key test: false (after the message) when another row holds the key typed.
    bool KeyIsFree(const QString& keyField, const QString& keyText, const QString& message, QWidget* keyControl);
    // The first value of the statement's first row, on a scratch dataset of the connection.
    Value QueryValue(const QString& sql) const;
    // Moves the dataset to the row of the tree's selected node; false when there is none.
    bool LocateSelected();
    // Applies the change log with no error limit; on errors the failed changes are dropped (or
    // kept, with keepOnError). False on errors.
    bool ApplyChanges(bool keepOnError = false);

    QString FRememberedKey;  // the row's key when the edit began; empty for an insert

private:
    void buildActions();
    QAction* makeAction(const QString& name, const QString& caption, const QKeySequence& key,
                       void (TTreeModelFrm::*handler)());
    QToolButton* addButton(const QString& name, QAction* action, const QString& iconMeaning);
    void treeNodeChanging();
    bool changeKeyWithReferences(const QString& oldKey, const QString& newKey);
    void afterPost(const QString& keyField, QWidget* keyControl);

    QPointer<ClientDataSet> dsMast_;
    std::vector<QMetaObject::Connection> dataSetConnections_;
    bool followingKey_ = false;  // children rows are being moved to a new key
    bool gridChosen_ = false;    // the grid, not the tree, had the focus last
};

}  // namespace qz::client
