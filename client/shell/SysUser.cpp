/*
 * Lists the account set's users from the shared AppUser dataset and opens TfrmSysUserEdit for one
 * of them. For the administrator it adds a calculated uPassword column, made on the client. The
 * column's text comes from a set of user codes with a password: RefreshPasswordStates fetches it
 * from the server and shares it with the column's text handler. Other users never see that column.
 * The row whose code is SYS in any letter case is refused for modify, double-click and delete
 * before the base class acts.
 */
#include "client/shell/SysUser.h"

#include <QLabel>
#include <QAction>
#include <QFrame>
#include <QTabBar>
#include <QToolButton>

#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/shell/SysUserEdit.h"
#include "client/shell/UserPasswords.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("用户管理");

// A null Global counts as not the administrator; this comparison is exact, unlike the row check in
// RefusedForAdministrator.
bool loggedInAsSys() { return Global && Global->Right.UserCode == QLatin1String("SYS"); }

}  // namespace

TfrmSysUser::TfrmSysUser(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("frmSysUser"));
    setWindowTitle(kCaption);
    DBGrid1->addColumn(QStringLiteral("uCode"), QStringLiteral("用户编码"), 90);
    DBGrid1->addColumn(QStringLiteral("uName"), QStringLiteral("用户名称"), 120);
    DBGrid1->addColumn(QStringLiteral("uPassword"), QStringLiteral("用户密码"), 80);
    DBGrid1->addColumn(QStringLiteral("gName"), QStringLiteral("用户组"), 180);
    DBGrid1->addColumn(QStringLiteral("YGID"), QStringLiteral("员工ID"), 60);
    DBGrid1->addColumn(QStringLiteral("aYGMC"), QStringLiteral("员工名称"), 120);
}

void TfrmSysUser::FormCreate() {
    FTableName = QStringLiteral("AppUser");
    // Binds the grid only the first time, so a later create keeps the dataset it already has.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("AppUser")));
    TfrmComJbzl::FormCreate();
}

void TfrmSysUser::FormShow() {
    TfrmComJbzl::FormShow();
    TabStatus->setVisible(false);
    Panel1->setVisible(false);
    btnDel->setVisible(true);
    aDel->setVisible(true);
    const bool sys = loggedInAsSys();
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        if (DBGrid1->column(i).fieldName() == QLatin1String("uPassword")) DBGrid1->column(i).setVisible(sys);
    if (!sys || !FDataSet) return;
    // The column tells whether a user can log in; the field itself is always empty.
    if (Field* password = FDataSet->findField(QStringLiteral("uPassword"))) {
        // The lambda holds its own copy of the shared pointer, so the set lives as long as the
        // handler does, even after this window is gone.
        password->onGetText = [codes = withPassword_](Field& f, QString& text, bool) {
            const Field* code = f.dataSet().findField(QStringLiteral("uCode"));
            // The row's code is upper-cased before the lookup, so "abc" and "ABC" get the same
            // state.
            text = PasswordStateText(code && codes->contains(code->asString().toUpper()));
        };
    }
    RunGuarded([this] { RefreshPasswordStates(); });
}

void TfrmSysUser::OpenDataSet() {
    // The server sends no password column: the administrator's column is one of the client's own.
    if (FDataSet && !FDataSet->findField(QStringLiteral("uPassword"))) {
        // The dataset is closed before the field is added, and the check for the field keeps a
        // reopen from adding it twice.
        FDataSet->close();
        FDataSet->addField(QStringLiteral("uPassword"), FieldKind::String, 8, FieldClass::Calculated);
    }
    TfrmComJbzl::OpenDataSet();
}

void TfrmSysUser::RefreshPasswordStates() {
    // Without administrator rights or a connection, the old set is kept as it is.
    if (!loggedInAsSys() || !FDataSet || !FDataSet->connection()) return;
    *withPassword_ = UsersWithPassword(*FDataSet->connection());
    // The repaint reruns onGetText on the visible cells with the new set.
    DBGrid1->viewport()->update();
}

void TfrmSysUser::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmSysUserEdit(this);
    TfrmComJbzl::LoadEditForm(mode);
    // Read again after the editor is loaded, since it may have set a password.
    RunGuarded([this] { RefreshPasswordStates(); });
}

bool TfrmSysUser::RefusedForAdministrator(const QString& message) {
    // With no current row nothing is refused, and the base action goes ahead.
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return false;
    // Compared upper-cased, so a row coded "sys" is refused too.
    if (FDataSet->fieldByName(QStringLiteral("uCode")).asString().toUpper() != QLatin1String("SYS")) return false;
    ShowMessageBox({message, kCaption, MsgButtons::Ok, MsgIcon::Warning, this});
    return true;
}

void TfrmSysUser::aModifyExecute() {
    if (RefusedForAdministrator(QStringLiteral("不能修改 'SYS - 管理员' 的资料!"))) return;
    TfrmComJbzl::aModifyExecute();
}

void TfrmSysUser::DBGrid1DblClick() {
    if (RefusedForAdministrator(QStringLiteral("不能修改 'SYS - 管理员' 的资料!"))) return;
    TfrmComJbzl::DBGrid1DblClick();
}

void TfrmSysUser::aDelExecute() {
    if (RefusedForAdministrator(QStringLiteral("不能删除 'SYS - 管理员' 的资料!"))) return;
    TfrmComJbzl::aDelExecute();
    // Read again after a delete so the set follows the remaining users.
    RunGuarded([this] { RefreshPasswordStates(); });
}

}  // namespace qz::client
