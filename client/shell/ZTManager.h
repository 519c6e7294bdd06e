// TfrmZTManager: "帐套管理", the administrator's list of account sets with new, delete and rename.
//
// The server keeps the account list and the sets' databases together: CreateAccountSet adds the row
// and copies the template (never over an existing database) or makes a new database on the
// server's database server, DeleteAccountSet removes the set's database and the row, both or
// neither, and refuses a set that a connection has open. So a new set needs
// no local row here: the dialog's values go to the server and the list is read again.
// Deleting a set needs the password of that set's own SYS, which the server checks.
// TAccountSetManager is the window's logic without the window; its dialogs are replaceable.
#pragma once

#include <QString>

#include <functional>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/FrmRoot.h"
#include "client/shell/NewZTUnit.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace qz::client {

class DBGrid;
class TData;
class TNetCardInfo;

class TAccountSetManager {
public:
    TAccountSetManager(TNetCardInfo& context, TData& data);

    ClientDataSet cdsAccounts;  // on Data.cn, provider dspAccounts

    // The dialogs: true when closed with OK, the entries in the argument. The defaults show
    // TNewZTFrm and TEditZTFrm over `owner`.
    std::function<bool(NewAccountSet& values)> askNewAccountSet;
    std::function<bool(QString& accountName)> askAccountName;
    // The password of the set's own SYS, asked before a set is deleted; the default shows
    // TDeleteZTPasswordFrm.
    std::function<bool(const QString& accountName, QString& password)> askSysPassword;
    QWidget* owner = nullptr;

    // Opens the list on its first row; errors reach the user.
    bool Open();
    // "新建帐套...": true when the set was created (the list then stands on it).
    bool New();
    // "删除帐套....": refuses the set in use, asks, asks the set's SYS password, then has the
    // server delete it; the server's refusal (a wrong password) reaches the user.
    bool Delete();
    // "修改帐套名称....": the new name is applied to dspAccounts.
    bool Modify();

private:
    void Reopen(const QString& accountNo, int recNo);

    TNetCardInfo& context_;
    TData& data_;
};

class TfrmZTManager : public TFrmRoot {
    Q_OBJECT
public:
    TfrmZTManager(TNetCardInfo& context, TData& data, QWidget* parent = nullptr);

    QToolButton* ToolButton1;  // 帐套管理, with the menu
    QMenu* PopupMenu1;
    QAction* MenuNew;
    QAction* MenuDelete;
    QAction* MenuModify;
    DBGrid* DBGrid1;
    QPushButton* btnOk;  // 关闭(&O)

    TAccountSetManager& Manager() { return manager_; }

    void FormShow() override;

private:
    TAccountSetManager manager_;
};

}  // namespace qz::client
