// The quick-launch bar of the main window (one large button per function of the user's list, the
// shared "pub" list when he has none, 退出系统 at the end) and its editor TfrmSetQuick
// "设置快捷菜单". A list is saved in one transaction; the editor offers only functions the user
// may run, and a button still asks the rights when it is clicked.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "client/ui/FrmRoot.h"

class QListWidget;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::client {

class ClientDataSet;
class TData;
class TfrmMain;

struct QuickEntry {
    QString funcNodeNo;
    QString funcNodeName;
    QString objectType;
    QString objectName;
};

// The select of a user's list in bar order.
QString QuickListSQL(const QString& userCode, const QString& systemCode);
// The user's list, or the "pub" list when he has none.
std::vector<QuickEntry> LoadQuickList(ClientDataSet& ds, const QString& userCode, const QString& systemCode);
// The statements that replace the user's list (one batch, one transaction).
QStringList SaveQuickListStatements(const QString& userCode, const QString& systemCode, const QStringList& funcNodeNos);

// Fills the bar: one button per entry ("<ObjectName>_1"), then "btnExit" 退出系统.
void BuildQuickBar(TfrmMain& main, QToolBar& bar, TData& data, const QString& userCode, const QString& systemCode);

class TfrmSetQuick : public TFrmRoot {
    Q_OBJECT
public:
    // mayRun: whether the user may run a command name (the menu's rule); afterSave rebuilds the bar.
    TfrmSetQuick(TData& data, QString userCode, std::function<bool(const QString&)> mayRun,
                 std::function<void()> afterSave, QWidget* parent = nullptr);

    QTreeWidget* fcTreeView1;
    QListWidget* DstList;
    QPushButton* btnRight;  // 添加
    QPushButton* btnLeft;   // 删除
    QPushButton* btnUp;     // 上移
    QPushButton* btnDown;   // 下移
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormShow() override;
    void AddQuickItem();
    void btnLeftClick();
    void btnUpClick() { move(-1); }
    void btnDownClick() { move(+1); }
    // Answers whether the list was saved.
    bool btnOkClick();

    QStringList ListedNodes() const;  // FuncNodeNo in list order

private:
    void LoadFunctionTree();
    void LoadQuickListItems();
    void addListed(const QString& caption, const QString& nodeNo);
    void move(int step);

    TData& data_;
    QString userCode_;
    std::function<bool(const QString&)> mayRun_;
    std::function<void()> afterSave_;
};

}  // namespace qz::client
