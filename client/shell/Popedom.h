// TfrmPopedom "权限分配": the user groups on the left; for the current group the function rights
// (a check-box tree of the functions and, for the selected function, a check-box tree of its item
// rights) and the goods categories the group must not see. The logic is PopedomModel's; this
// window shows it. Every change of the current group, by mouse or keyboard, reloads both pages
// for that group, discarding unsaved marks.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "client/ui/FrmAddTab.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class PopedomModel;

class TfrmPopedom : public TFrmAddTab {
    Q_OBJECT
public:
    explicit TfrmPopedom(QWidget* parent = nullptr);
    ~TfrmPopedom() override;

    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QAction *aNew, *aModify, *aDel, *aExit, *aAll, *aCopy, *aClear, *aSelect;
    DBGrid* DBGrid1;
    QTabWidget* RzPageClient;
    QWidget* TabFunction;
    QWidget* TabHPLB;
    QTreeWidget* fcTreeView1;
    QTreeWidget* fcTreeView2;
    QTableWidget* grid_HPLB;
    QMenu* PopupHPLB;
    QAction *Menu_New, *Menu_Delete;
    QPushButton* btnApply;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    QString FGroupID = QStringLiteral("0");
    QString FGroupName;

    PopedomModel& Model() { return *model_; }

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;

    void GroupAfterScroll();
    void ReloadFunctionTree();
    void LoadBarredCategories();
    void aNewExecute();
    void aModifyExecute();
    void aDelExecute();
    void Menu_NewClick();
    void Menu_DeleteClick();
    void btnOkClick();
    void UpdateGroupActions();

private:
    void buildFunctionTree();
    void refreshFunctionChecks();
    void buildItemTree();
    void refreshItemChecks();
    void showBarred();
    void markSelected(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void openGroupEditor(const QString& mode);
    std::int64_t currentGroupId() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<PopedomModel> model_;
    ClientDataSet* FGroupDataSet = nullptr;
    QMetaObject::Connection scrollConnection_;
    bool FBusy = false;
};

}  // namespace qz::client
