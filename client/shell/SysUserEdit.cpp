/*
 * Edits one AppUser row, with its name, groups and employee, through bound controls, plus an
 * unbound password field shown only when SYS is logged in. dsBeforePost copies the typed password
 * into newPassword_ and postingNew_, and MyAfterApplyUpdates hands it to SetUserPassword with the
 * row's code after the save. A password typed for an unchanged stored row is sent at once from
 * SaveRecord, without saving the row. The password field is cleared on show, record move, insert
 * and after each save. Both button edits share one click handler that tells them apart by pointer.
 */
#include "client/shell/SysUserEdit.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <utility>

#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"
#include "client/dataset/Field.h"
#include "client/shell/UserPasswords.h"
#include "client/ui/Icons.h"
#include "client/ui/MultiSelectUnit.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("用户管理");

bool loggedInAsSys() { return Global && Global->Right.UserCode == QLatin1String("SYS"); }

// Builds a read-only edit with a trailing action; triggering the action calls click with this
// edit, so one handler can serve several edits.
QLineEdit* buttonEdit(QWidget* parent, const char* name, const std::function<void(QLineEdit*)>& click) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    QAction* button = edit->addAction(ui::icon(QStringLiteral("open")), QLineEdit::TrailingPosition);
    QObject::connect(button, &QAction::triggered, edit, [edit, click] { click(edit); });
    return edit;
}

}  // namespace

TfrmSysUserEdit::TfrmSysUserEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmSysUserEdit"));
    setWindowTitle(kCaption);
    auto* form = new QFormLayout(TabSheet_JBXX);
    form->setContentsMargins(16, 16, 16, 16);
    form->setVerticalSpacing(10);
    RzDBEdit_ID->setMaxLength(8);
    RzDBEdit1 = new QLineEdit(TabSheet_JBXX);
    RzDBEdit1->setObjectName(QStringLiteral("RzDBEdit1"));
    RzDBEdit1->setMaxLength(50);
    // Errors from the pickers are caught by RunGuarded instead of leaving the slot.
    auto click = [this](QLineEdit* e) { RunGuarded([this, e] { RzDBButtonEdit_GroupButtonClick(e); }); };
    RzDBButtonEdit_Group = buttonEdit(TabSheet_JBXX, "RzDBButtonEdit_Group", click);
    lbl1 = new QLabel(QStringLiteral("用户密码"), TabSheet_JBXX);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    RzDBEdit2 = new QLineEdit(TabSheet_JBXX);
    RzDBEdit2->setObjectName(QStringLiteral("RzDBEdit2"));
    RzDBEdit2->setEchoMode(QLineEdit::Password);
    RzDBEdit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    RzDBEdit2->setMaxLength(32);
    RzDBEdit2->setPlaceholderText(QStringLiteral("不修改请留空"));
    RzDBButtonEdit_YG = buttonEdit(TabSheet_JBXX, "RzDBButtonEdit_YG", click);
    form->addRow(QStringLiteral("用户代码"), RzDBEdit_ID);
    form->addRow(QStringLiteral("用户名称"), RzDBEdit1);
    form->addRow(QStringLiteral("用户组"), RzDBButtonEdit_Group);
    form->addRow(lbl1, RzDBEdit2);
    form->addRow(QStringLiteral("对应员工"), RzDBButtonEdit_YG);
    // The password edit is never bound, so its text never reaches the row or the SQL.
    BindControl(RzDBEdit1, QStringLiteral("uName"));
    BindControl(RzDBButtonEdit_Group, QStringLiteral("gName"));
    BindControl(RzDBButtonEdit_YG, QStringLiteral("aYGMC"));
    resize(460, 280);
}

bool TfrmSysUserEdit::PasswordShown() const { return loggedInAsSys(); }

void TfrmSysUserEdit::FormShow() {
    FRequiredFields = QStringLiteral("uCode;uName;gName");
    FTableName = QStringLiteral("AppUser");
    // Binds to the shared AppUser dataset, keyed by uCode, only the first time.
    if (Data && !IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("AppUser")), QStringLiteral("uCode"));
    const bool sys = PasswordShown();
    lbl1->setVisible(sys);
    RzDBEdit2->setVisible(sys);
    // Cleared before the base show so no earlier text stays in the field.
    RzDBEdit2->clear();
    TfrmComEdit::FormShow();
    // Runs after the base show, which sets the current row that the hint is read from.
    takeGroupHint();
}

void TfrmSysUserEdit::takeGroupHint() {
    // The group edit's IDs take the row's gID (empty without the field), so the picker opens with
    // these groups ticked. Clearing the password keeps a typed one from passing to another user.
    const Field* gid = FDataSet ? FDataSet->findField(QStringLiteral("gID")) : nullptr;
    SetControlIDs(RzDBButtonEdit_Group, gid ? gid->asString() : QString());
    RzDBEdit2->clear();
}

void TfrmSysUserEdit::dsOnNewRecord(ClientDataSet& ds) {
    TfrmComEdit::dsOnNewRecord(ds);  // ID := max(ID) + 1 of AppUser
    // YGID 0 stands for no employee, the same value SaveRecord writes when the employee name is
    // cleared.
    if (Field* yg = ds.findField(QStringLiteral("YGID"))) yg->setAsInteger(0);
}

void TfrmSysUserEdit::dsBeforePost(ClientDataSet& ds) {
    TfrmComEdit::dsBeforePost(ds);
    // Applies only to an insert by the administrator: throwing Abort stops the post and leaves the
    // row in insert state, with focus on the password.
    if (ds.state() == DataSetState::Insert && PasswordShown() && RzDBEdit2->text().isEmpty()) {
        ShowMessageBox({QStringLiteral("请为新用户设置登录密码！"), kCaption, MsgButtons::Ok, MsgIcon::Warning, this});
        RzDBEdit2->setFocus();
        throw Abort();
    }
    // Non-administrators always carry an empty password, so MyAfterApplyUpdates sets none for
    // them.
    newPassword_ = PasswordShown() ? RzDBEdit2->text() : QString();
    postingNew_ = ds.state() == DataSetState::Insert;
}

void TfrmSysUserEdit::btnInsert_NewClick() {
    TfrmComEdit::btnInsert_NewClick();
    SetControlIDs(RzDBButtonEdit_Group, QString());
    RzDBEdit2->clear();
    RzDBEdit_ID->setFocus();
}

bool TfrmSysUserEdit::SaveRecord() {
    if (!CommitControls()) return false;
    // Only when the employee name is blank; the row goes into edit first if it was browsing.
    if (FDataSet && RzDBButtonEdit_YG->text().trimmed().isEmpty()) {
        if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
        FDataSet->fieldByName(QStringLiteral("YGID")).setAsInteger(0);
        FDataSet->fieldByName(QStringLiteral("aYGMC")).setAsString(QString());
    }
    // Only a password typed for an existing user: the row stays as it is.
    if (FDataSet && PasswordShown() && !RzDBEdit2->text().isEmpty() && FDataSet->state() == DataSetState::Browse
        && FDataSet->changeCount() == 0) {
        // Browse with changeCount 0 means nothing else is pending, so the base save is skipped and
        // only the server call runs.
        SetUserPassword(*FDataSet->connection(), FDataSet->fieldByName(QStringLiteral("uCode")).asString(), RzDBEdit2->text());
        RzDBEdit2->clear();
        return true;
    }
    return TfrmComEdit::SaveRecord();
}

void TfrmSysUserEdit::SetDuplicateValue() {
    const QString code = FDataSet->fieldByName(QStringLiteral("uCode")).asString().trimmed();
    // The row's own ID is excluded so an existing user does not clash with itself. For code "u01"
    // on ID 5, the query looks for uCode equal to the quoted "u01" with ID <> 5.
    FDuplicateValue = QStringLiteral("【用户代码】|select ID from AppUser where uCode = %1 and ID <> %2")
                          .arg(sqlQuote(code), sqlNumber(FDataSet->fieldByName(QStringLiteral("ID")).asInteger()));
}

void TfrmSysUserEdit::MyAfterApplyUpdates() {
    // std::exchange resets both members before any early return, so a later save never reuses
    // them.
    const QString password = std::exchange(newPassword_, QString());
    const bool created = std::exchange(postingNew_, false);
    RzDBEdit2->clear();
    if (created && !PasswordShown())
        ShowMessageBox({QStringLiteral("新用户的登录密码须由系统管理员设置，设置之前不能登录。"), kCaption, MsgButtons::Ok,
                        MsgIcon::Information, this});
    if (password.isEmpty() || !FDataSet || !FDataSet->connection()) return;
    // The code is read from the current row after the save, which is the row just posted.
    SetUserPassword(*FDataSet->connection(), FDataSet->fieldByName(QStringLiteral("uCode")).asString(), password);
}

void TfrmSysUserEdit::RzDBButtonEdit_GroupButtonClick(QLineEdit* edit) {
    if (!FDataSet) return;
    if (edit == RzDBButtonEdit_Group) {
        TMultiSelectFrm picker(this);
        // Starts from the groups now held in the edit; if the choices fail to load, nothing
        // changes.
        picker.FIDs = ControlIDs(edit);
        if (!picker.LoadChoices(QStringLiteral("GROUP"))) return;
        ExecModal(picker);
        if (!picker.FConfirmed) return;
        if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
        // Both gID and gName are written, so the list and the edit's IDs agree.
        FDataSet->fieldByName(QStringLiteral("gID")).setAsString(picker.FIDs);
        FDataSet->fieldByName(QStringLiteral("gName")).setAsString(picker.FNames);
        SetControlIDs(edit, picker.FIDs);
        return;
    }
    // Any other button, the employee one here, goes to the shared button handler against this
    // dataset.
    ProcAllButton().TargetDataSet = FDataSet;
    ProcAllButton().ButtonClick(edit);
}

}  // namespace qz::client
