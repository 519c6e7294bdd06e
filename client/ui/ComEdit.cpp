/*
 * A modal record editor over a list's dataset. On its first show, Prepare takes FDataSource or the
 * ID source's dataset, opens it and binds the registered controls. In a new-record mode it appends
 * or inserts, then swaps the dataset's event handlers for the editor's own, giving them back on
 * close or destruction. Saving commits the controls, checks for a duplicate through a scratch
 * dataset, posts and applies the updates. Moving to another record or closing first settles typed
 * changes by asking the user.
 */
#include "client/ui/ComEdit.h"

#include "client/ui/LayoutOrder.h"
#include "client/ui/PickerKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/MessageSink.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/ComEditModel.h"
#include "client/ui/CommitBoundControls.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowGuard.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// An edit the editor made read-only: it stays so once bound, whatever the dataset allows.
bool IsReadOnlyEdit(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(control)) return t->isReadOnly();
    return false;
}

// Edit or Insert: the record holds unposted values that must end in post or cancel.
bool editing(const ClientDataSet& ds) {
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

// With autoDefault off, no side button becomes the dialog's default button for Enter.
QPushButton* sideButton(QWidget* parent, const char* name, const QString& text, const char* icon) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ui::icon(QLatin1String(icon)));
    b->setMinimumHeight(30);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmComEdit::TfrmComEdit(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("frmComEdit"));
    setWindowTitle(QStringLiteral("frmBaseEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    RzPanelClient = new QFrame(this);
    RzPanelClient->setObjectName(QStringLiteral("RzPanelClient"));
    auto* clientLayout = new QVBoxLayout(RzPanelClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    RzPageClient = new QTabWidget(RzPanelClient);
    RzPageClient->setObjectName(QStringLiteral("RzPageClient"));
    TabSheet_JBXX = new QWidget(RzPageClient);
    TabSheet_JBXX->setObjectName(QStringLiteral("TabSheet_JBXX"));
    RzPageClient->addTab(TabSheet_JBXX, QStringLiteral("基本信息"));
    clientLayout->addWidget(RzPageClient);
    // Not placed in a layout here; DetailForm hides it and makes it read-only, and Prepare binds
    // it first when SetIdDataSource named a field.
    RzDBEdit_ID = new QLineEdit(TabSheet_JBXX);
    RzDBEdit_ID->setObjectName(QStringLiteral("RzDBEdit_ID"));
    outer->addWidget(RzPanelClient, 1);

    RzPanelLeft = new QFrame(this);
    RzPanelLeft->setObjectName(QStringLiteral("RzPanelLeft"));
    RzPanelLeft->setFixedWidth(97);
    auto* side = new QVBoxLayout(RzPanelLeft);
    btnPrior_New = sideButton(RzPanelLeft, "btnPrior_New", QStringLiteral("前一(&B)"), "");
    btnNext_New = sideButton(RzPanelLeft, "btnNext_New", QStringLiteral("后一(&N)"), "");
    btnInsert_New = sideButton(RzPanelLeft, "btnInsert_New", QStringLiteral("新增(&A)"), "new");
    btnOk_New = sideButton(RzPanelLeft, "btnOk_New", QStringLiteral("保存(&Q)"), "save");
    btnCancel_New = sideButton(RzPanelLeft, "btnCancel_New", QStringLiteral("取消(&C)"), "close");
    for (QPushButton* b : {btnPrior_New, btnNext_New, btnInsert_New, btnOk_New, btnCancel_New}) side->addWidget(b);
    side->addStretch(1);
    outer->addWidget(RzPanelLeft);
    // Prepare shows it only in a new-record mode.
    btnInsert_New->setVisible(false);

    // Each click is run through RunGuarded, so what a handler throws, such as dsBeforePost's
    // Abort, goes to RunGuarded and not out of the slot.
    connect(btnPrior_New, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnPrior_NewClick(); }); });
    connect(btnNext_New, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNext_NewClick(); }); });
    connect(btnInsert_New, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnInsert_NewClick(); }); });
    connect(btnOk_New, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOk_NewClick(); }); });
    connect(btnCancel_New, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnCancel_NewClick(); }); });
}

// Gives the handlers back if the editor is destroyed without closing; after FormClose this finds
// nothing left to restore.
TfrmComEdit::~TfrmComEdit() { GiveBack(); }

// Only recorded here; the bindings are made in Prepare, once, so controls must be registered
// before the first show.
void TfrmComEdit::BindControl(QWidget* control, const QString& fieldName) { bound_.emplace_back(control, fieldName); }

void TfrmComEdit::SetIdDataSource(ClientDataSet* dataSet, const QString& fieldName) {
    idDataSet_ = dataSet;
    idField_ = fieldName;
}

// Created once, on first use; the connection is set again on each call because FDataSet can
// change, and it is null when there is no dataset.
ClientDataSet& TfrmComEdit::Scratch() {
    if (!scratch_) {
        scratch_ = new ClientDataSet(QStringLiteral("EditTmp"), this);
        scratch_->providerName = QStringLiteral("pTmp");
    }
    scratch_->setConnection(FDataSet ? FDataSet->connection() : nullptr);
    return *scratch_;
}

void TfrmComEdit::FormShow() {
    TFrmRoot::FormShow();
    // FormClose clears borrowed_, so an editor closed and shown again prepares anew, with its
    // bindings kept; only a show while still borrowing is skipped.
    if (borrowed_) return;  // shown again: already set up
    RunGuarded([this] { Prepare(); });
}

void TfrmComEdit::Prepare() {
    WaitCursor wait;
    // FDataSource takes precedence; idDataSet_ answers through data(), so a deleted dataset gives
    // null and the error message below.
    FDataSet = FDataSource ? FDataSource : idDataSet_.data();
    if (!FDataSet) {
        ShowMessageBox({QStringLiteral("没有设置数据集！"), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
        return;
    }
    if (!FDataSet->active()) FDataSet->open();
    if (!bindingsMade_) {
        bindingsMade_ = true;
        // The ID edit goes ahead of the caller's controls; bindingsMade_ keeps a second Prepare
        // from inserting it twice.
        if (!idField_.isEmpty()) bound_.insert(bound_.begin(), {RzDBEdit_ID, idField_});
        for (auto& [control, field] : bound_) {
            if (!control) continue;
            // A lookup combo binds itself and needs no DataBinding.
            if (auto* combo = qobject_cast<DBLookupComboBox*>(control.data())) {
                combo->bind(FDataSet, field);
                continue;
            }
            const bool readOnly = IsReadOnlyEdit(control);  // the binding shows the field at once
            auto* binding = new DataBinding(control, FDataSet, field);
            auto* edit = qobject_cast<QLineEdit*>(control.data());
            if (readOnly && edit && TypedTextIsPickerSearch(*edit))
                binding->setTypedTextSearchOnly(true);  // set by its picker, which looks for what is typed
            else if (readOnly)
                binding->setShowOnly(true);  // a name shown beside its code: never typed
        }
    }
    // One old value per field, all empty until a snapshot is taken.
    FOldValues.assign(std::size_t(FDataSet->fieldCount()), Value());
    FRequiredFields = RequiredFields(FRequiredFields).text();

    const bool isNew = IsNewRecordMode(FMode);
    SetCaption(EditorCaption(FMode, FCaption, Caption(), objectName()));
    btnInsert_New->setVisible(isNew);
    if (isNew) {
        // The new-record handler the dataset has now (the list's) runs here.
        if (FMode == QLatin1String("A")) FDataSet->append();
        else FDataSet->insert();
    }
    // Borrowed only after append or insert, so the list's own new-record handler has filled the
    // record; the editor's dsOnNewRecord is then called directly.
    Borrow();
    if (isNew) {
        dsOnNewRecord(*FDataSet);
        SnapshotValues();  // what the clerk types is told from what a new record starts with
    }
    UpdateNavigation();
    ShowFirstPage();
    InstallPickerKeys(this);
    // The tab order is set before the focus is chosen, so the focused control follows the layout's
    // order.
    SetTabOrderByLayout(this);
    FocusWhereRecordStarts();
}

void TfrmComEdit::FocusWhereRecordStarts() {
    // The ID's edit, else the name's (dsOnNewRecord), else the page's first control takes the
    // focus, never the page's tab: what the clerk types goes into the record.
    if (RzDBEdit_ID->isVisible() && RzDBEdit_ID->isEnabled()) {
        RzDBEdit_ID->setFocus();
        RzDBEdit_ID->selectAll();
    } else if (!TabSheet_JBXX->isAncestorOf(focusWidget())) {
        SelectNextControl(TabSheet_JBXX);
    }
}

// Saves the dataset's handlers into FEventSave and installs the editor's; GiveBack restores them.
// FormShow lets Prepare run only while borrowed_ is null, so FEventSave never captures the
// editor's own handlers.
void TfrmComEdit::Borrow() {
    ClientDataSet& ds = *FDataSet;
    SaveDataSetEvents(ds, FEventSave);
    borrowed_ = &ds;
    DataSetEvents& ev = ds.events;
    ev.onNewRecord = [this](ClientDataSet& d) { dsOnNewRecord(d); };
    ev.afterInsert = [this](ClientDataSet& d) { dsAfterInsert(d); };
    ev.beforeEdit = [this](ClientDataSet& d) { dsBeforeEdit(d); };
    ev.beforePost = [this](ClientDataSet& d) { dsBeforePost(d); };
    ev.afterPost = [this](ClientDataSet& d) { dsAfterPost(d); };
    ev.beforeScroll = [this](ClientDataSet& d) { dsBeforeScroll(d); };
    ev.afterScroll = [this](ClientDataSet& d) { dsAfterScroll(d); };
    ev.afterApplyUpdates = [this](ClientDataSet& d) { dsAfterApplyUpdates(d); };
    // fieldChanged passes the changed field; a move to another record is reported as
    // sDataChange(nullptr).
    dataChange_ = {
        connect(&ds, &ClientDataSet::fieldChanged, this, [this](Field* f) { sDataChange(f); }),
        connect(&ds, &ClientDataSet::currentChanged, this, [this] { sDataChange(nullptr); }),
    };
}

// A second call finds no connection and a null borrowed_, so FormClose followed by the destructor
// restores the handlers only once.
void TfrmComEdit::GiveBack() {
    for (auto& c : dataChange_) disconnect(c);
    dataChange_.clear();
    if (borrowed_) RestoreDataSetEvents(*borrowed_, FEventSave);
    borrowed_ = nullptr;
}

void TfrmComEdit::FormClose(CloseAction& action) {
    if (FDataSet) {
        // A record left half-entered (the window closed without saving or cancelling) does not
        // stay behind in the list's dataset.
        if (editing(*FDataSet)) FDataSet->cancel();
        if (FDataSet->changeCount() > 0) FDataSet->cancelUpdates();
        // A dataset that ended up closed is reopened, so the list shows its rows again.
        if (!FDataSet->active()) FDataSet->open();
    }
    GiveBack();
    action = CloseAction::caHide;  // the caller frees the editor
}

// Copies each field's value by field index; OldValue and RecordTyped compare against it. It is
// taken after insert, before edit and after the defaults set by dsOnNewRecord.
void TfrmComEdit::SnapshotValues() {
    FOldValues.assign(std::size_t(FDataSet->fieldCount()), Value());
    for (int i = 0; i < FDataSet->fieldCount(); ++i) FOldValues[std::size_t(i)] = FDataSet->field(i)->value();
}

// An empty Value when there is no dataset, the field is unknown, or the snapshot does not reach
// its index.
Value TfrmComEdit::OldValue(const QString& fieldName) const {
    const Field* f = FDataSet ? FDataSet->findField(fieldName) : nullptr;
    if (!f || std::size_t(f->index()) >= FOldValues.size()) return {};
    return FOldValues[std::size_t(f->index())];
}

void TfrmComEdit::dsAfterInsert(ClientDataSet&) { SnapshotValues(); }
void TfrmComEdit::dsBeforeEdit(ClientDataSet&) { SnapshotValues(); }

// Only a record in Insert state with a table name gets a drawn ID, and BH is derived from it. RQ
// gets the text of the server's GetServerDate and ZT starts false. This also runs for records
// added while the editor holds the dataset, such as by 新增.
void TfrmComEdit::dsOnNewRecord(ClientDataSet& ds) {
    if (ds.state() == DataSetState::Insert && !FTableName.isEmpty()) {
        if (Field* id = ds.findField(QStringLiteral("ID")); id && ds.connection()) {
            // Drawn by the server: two clients adding at the same time never get the same ID.
            const std::int64_t next = GetNextID(FTableName, *ds.connection());
            id->setAsInteger(next);
            if (Field* bh = ds.findField(QStringLiteral("BH"))) bh->setAsString(CodeOfId(next));
        }
    }
    if (Field* rq = ds.findField(QStringLiteral("RQ")); rq && ds.connection())
        rq->setAsString(QString::fromStdString(ds.connection()->call("GetServerDate", {}).result.asText()));
    if (Field* zt = ds.findField(QStringLiteral("ZT"))) zt->setAsBoolean(false);
    // A subclass's name edit, when present and usable, takes the focus so that typing starts
    // there.
    if (auto* name = TabSheet_JBXX->findChild<QWidget*>(QStringLiteral("RzDBEdit_Name")))
        if (name->isVisible() && name->isEnabled()) name->setFocus();
}

void TfrmComEdit::dsBeforePost(ClientDataSet& ds) {
    // Empty numbers become 0. The value itself is kept: it is never read back from its display
    // text, so 1234.5678 shown as "1,234.57" is stored as 1234.5678.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        // Only data fields of a numeric kind other than auto-increment are filled; read-only nulls
        // stay null.
        if (f.fieldClass() != FieldClass::Data || !isNumericKind(f.kind()) || f.kind() == FieldKind::AutoInc) continue;
        if (f.isNull() && !f.readOnly) f.setAsInteger(0);
    }
    // The first bound control in binding order whose required field is missing is named by its
    // label or the field's caption, then focused, and Abort stops the post with the record still
    // open.
    const RequiredFields required(FRequiredFields);
    if (required.isEmpty()) return;
    for (auto& [control, fieldName] : bound_) {
        if (!control) continue;
        Field* f = ds.findField(fieldName);
        if (!f || !required.contains(f->fieldName()) || !IsRequiredValueMissing(*f)) continue;
        const QString shown = ShownLabelOf(control);
        ShowMessageBox({RequiredFieldMessage(shown.isEmpty() ? f->caption() : shown), QStringLiteral("录入错误"), MsgButtons::Ok,
                        MsgIcon::Warning, this});
        if (control->isEnabled()) control->setFocus();
        throw Abort();
    }
}

// For a subclass laying out the basic page; the ID edit is made read-only here, which Prepare
// reads before binding it.
QFormLayout* TfrmComEdit::DetailForm() {
    auto* form = new QFormLayout(TabSheet_JBXX);
    form->setContentsMargins(16, 16, 16, 16);
    form->setVerticalSpacing(10);
    RzDBEdit_ID->setVisible(false);
    RzDBEdit_ID->setReadOnly(true);
    return form;
}

QLineEdit* TfrmComEdit::AddLineEdit(const char* objectName, int maxLength) {
    auto* edit = new QLineEdit(TabSheet_JBXX);
    edit->setObjectName(QLatin1String(objectName));
    // A maxLength of 0 or less keeps QLineEdit's default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// Each bound control's pending text must reach its field before the record is checked or posted;
// false stops the caller.
bool TfrmComEdit::CommitControls() {
    std::vector<QWidget*> controls;
    for (auto& [control, field] : bound_) controls.push_back(control);
    return CommitBoundControls(controls, this);
}

void TfrmComEdit::ShowFirstPage() { RzPageClient->setCurrentIndex(0); }

bool TfrmComEdit::ApplyChanges() {
    // With nothing pending, the call counts as success without setting FSaved.
    if (FDataSet->changeCount() == 0) return true;
    int failed = 0;
    try {
        failed = FDataSet->applyUpdates(0);
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        // No reconcile dialog told the user: say what the server answered.
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("资料保存"), MsgButtons::Ok, MsgIcon::Error, this});
        return false;
    }
    // Any row the server refused keeps FSaved unchanged and the save counts as failed.
    if (failed > 0) return false;
    FSaved = true;
    return true;
}

bool TfrmComEdit::SaveRecord() {
    ShowFirstPage();
    if (!CommitControls()) return false;
    // The duplicate test applies only while the record is still in Edit or Insert; a record
    // already posted goes straight to ApplyChanges.
    if (editing(*FDataSet)) {
        SetDuplicateValue();
        // No test when SetDuplicateValue left none; any row returned by the test's SQL means the
        // value is already taken.
        if (const auto test = ParseDuplicateValue(FDuplicateValue)) {
            ClientDataSet& tmp = Scratch();
            tmp.close();
            tmp.commandText = test->sql;
            tmp.open();
            const bool taken = !tmp.isEmpty();
            tmp.close();
            if (taken) {
                ShowMessageBox({DuplicateMessage(test->label), QString(), MsgButtons::Ok, MsgIcon::None, this});
                return false;
            }
        }
    }
    WaitCursor wait;
    if (editing(*FDataSet)) FDataSet->post();
    if (!ApplyChanges()) return false;
    MyAfterApplyUpdates();
    // The ID of the record just saved, kept for the caller.
    if (const Field* id = FDataSet->findField(QStringLiteral("ID"))) FLastID = id->asString();
    return true;
}

// next "1" saves and starts a new record, as 新增 does; "0" saves and closes accepted; any other
// value saves and stays on the record.
bool TfrmComEdit::Save(const QString& next) {
    if (!SaveRecord()) return false;
    if (next == QLatin1String("1")) {
        if (FMode == QLatin1String("A")) FDataSet->append();
        else FDataSet->insert();
        FocusWhereRecordStarts();  // as when the editor opened on a new record
    }
    UpdateNavigation();
    if (next == QLatin1String("0")) {
        setResult(QDialog::Accepted);
        done(QDialog::Accepted);
    }
    return true;
}

void TfrmComEdit::btnInsert_NewClick() { Save(QStringLiteral("1")); }
void TfrmComEdit::btnOk_NewClick() { Save(QStringLiteral("0")); }

void TfrmComEdit::btnCancel_NewClick() {
    // Drops what was typed as it stands: no check, no question.
    DropRecord();
    done(QDialog::Rejected);
}

// cancel ends the unposted record; cancelUpdates also drops posted records that were never
// applied.
void TfrmComEdit::DropRecord() {
    if (editing(*FDataSet)) FDataSet->cancel();
    if (FDataSet->changeCount() > 0) FDataSet->cancelUpdates();
}

// Any unapplied change counts as typed. Otherwise, while editing, each data field is compared with
// the snapshot, and a field beyond the snapshot is compared with an empty Value. For example, a
// new record whose RQ was set before the snapshot and where nothing was typed answers false, so
// closing asks nothing.
bool TfrmComEdit::RecordTyped() const {
    if (FDataSet->changeCount() > 0) return true;
    if (!editing(*FDataSet)) return false;
    for (int i = 0; i < FDataSet->fieldCount(); ++i) {
        const Field& f = *FDataSet->field(i);
        if (f.fieldClass() != FieldClass::Data) continue;
        const Value before = std::size_t(i) < FOldValues.size() ? FOldValues[std::size_t(i)] : Value();
        if (f.value() != before) return true;
    }
    return false;
}

// true means the caller may leave the record: there is no open data, nothing was typed (an
// untouched record is cancelled), it was saved, or No dropped it. Cancel or a failed save keeps
// the record.
bool TfrmComEdit::PendingChangesResolved() {
    if (!FDataSet || !FDataSet->active()) return true;
    if (!CommitControls()) return false;
    if (!RecordTyped()) {
        if (editing(*FDataSet)) FDataSet->cancel();
        return true;
    }
    switch (ShowMessageBox({QStringLiteral("是否保存对当前资料的修改?"), QStringLiteral("资料保存"), MsgButtons::YesNoCancel,
                            MsgIcon::Question, this})) {
        case MsgAnswer::Yes: {
            bool saved = false;
            RunGuarded([&] { saved = SaveRecord(); });  // refused: the clerk stays on the record
            return saved;
        }
        case MsgAnswer::No: DropRecord(); return true;
        default: return false;
    }
}

void TfrmComEdit::closeEvent(QCloseEvent* e) {
    // Only a visible editor asks; a refused answer keeps the window open on the record.
    if (isVisible() && !PendingChangesResolved()) {
        e->ignore();
        return;
    }
    TFrmRoot::closeEvent(e);
}

void TfrmComEdit::btnPrior_NewClick() { Step(-1); }
void TfrmComEdit::btnNext_NewClick() { Step(1); }

void TfrmComEdit::Step(int by) {
    // State is read before PendingChangesResolved, because resolving may cancel the new record.
    // For example, a record inserted at recNo 4 among 10 stored and then dropped leaves 10: 后一
    // goes to 4, the record pushed after it, and 前一 goes to 3.
    const bool isNew = FDataSet->state() == DataSetState::Insert;
    const int at = FDataSet->recNo();  // where a new record stands among the stored ones
    const int stored = FDataSet->recordCount();
    if (!PendingChangesResolved()) return;
    if (isNew && FDataSet->recordCount() == stored) {
        // The new record went: 后一 lands on the record that stood after it, 前一 on the one before.
        FDataSet->setRecNo(by > 0 ? at : at - 1);
    } else if (by > 0) {
        FDataSet->next();
    } else {
        FDataSet->prior();
    }
    UpdateNavigation();
    RecordMoved();
}

// recNo is 1-based. For example, with 10 stored records and one being inserted, count is 11: at
// recNo 11 后一 is disabled, and at 1 前一 is disabled.
void TfrmComEdit::UpdateNavigation() {
    if (!FDataSet || !FDataSet->active()) return;
    const int recNo = FDataSet->recNo();
    // A new record stands among the stored ones: before the current one, or after the last.
    const int count = FDataSet->recordCount() + (FDataSet->state() == DataSetState::Insert ? 1 : 0);
    btnPrior_New->setEnabled(recNo > 1);
    btnNext_New->setEnabled(recNo > 0 && recNo < count);
}

}  // namespace qz::client
