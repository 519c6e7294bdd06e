/*
 * Provides the document list bases. TfrmComDcrq puts a date filter at the front of Panel1's row.
 * Toggling the checkbox, choosing a preset or finishing a date edit reopens the list through the
 * subclass's OpenDataSet, which builds its condition with BuildDateWhere from the pending flag,
 * dates, cached status condition and audit levels. TfrmComDczb opens CreateBillForm's window
 * modally for a new, changed or viewed document, and deletes whole documents on the server.
 * TfrmComDclbzb adds a grid footer and keeps Panel1 shown.
 */
#include "client/business/documents/ComDczb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/business/documents/DocumentRules.h"
#include "client/core/DatePresets.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

// Without Global, one audit level is assumed.
int auditLevels() { return Global ? Global->Right.AuditNum : 1; }

QAction* listAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    // The shortcut fires only while focus is inside this window, so several open lists with the
    // same keys do not clash.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(a);
    return a;
}

}  // namespace

// --- TfrmComDcrq ---

TfrmComDcrq::TfrmComDcrq(QWidget* parent) : TfrmComJbzl(parent) {
    aDetail = listAction(this, "aDetail", QStringLiteral("明细资料(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I));
    aDetail->setCheckable(true);
    aDetail->setChecked(true);
    aViewMode = listAction(this, "aViewMode", QStringLiteral("按日期查看(&C)"), QKeySequence(Qt::Key_F2));
    aViewMode->setCheckable(true);
    aViewMode->setChecked(true);
    aSetViewMode = listAction(this, "aSetViewMode", QStringLiteral("日期设置(&S)"), QKeySequence(Qt::Key_F4));
    aDefDate = listAction(this, "aDefDate", QStringLiteral("默认日期范围"), {});

    // The search controls are hidden; the date filter takes their place.
    lbl_Search->setVisible(false);
    RzBtnNo->setVisible(false);
    btnFind->setVisible(false);
    CheckBox1 = new QCheckBox(QStringLiteral("日期："), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("是否按选定的日期查看资料 (F2)"));
    CheckBox1->setChecked(true);
    CombSelectedDate = new QComboBox(Panel1);
    CombSelectedDate->setObjectName(QStringLiteral("CombSelectedDate"));
    CombSelectedDate->setEditable(true);
    CombSelectedDate->addItems(DatePresetNames());
    CombSelectedDate->setEditText(QStringLiteral("时段"));
    dtpRqa = new QDateEdit(Panel1);
    dtpRqa->setObjectName(QStringLiteral("dtpRqa"));
    labRqa = new QLabel(QStringLiteral("至"), Panel1);
    labRqa->setObjectName(QStringLiteral("labRqa"));
    dtpRqb = new QDateEdit(Panel1);
    dtpRqb->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit* d : {dtpRqa, dtpRqb}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setDate(Today());
    }
    // This assumes Panel1's layout is a QHBoxLayout. Inserting at 0, 1, 2 and so on puts the five
    // widgets in this order ahead of whatever the row already holds.
    auto* row = static_cast<QHBoxLayout*>(Panel1->layout());
    int at = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CombSelectedDate, dtpRqa, labRqa, dtpRqb}) row->insertWidget(at++, w);

    // The handler is tied to clicked, not toggled, so setChecked in FormCreate does not reopen the
    // list, while click() in aViewModeExecute does.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        RunGuarded([this] {
            for (QWidget* w : std::initializer_list<QWidget*>{dtpRqa, dtpRqb, labRqa}) w->setEnabled(CheckBox1->isChecked());
            OpenDataSet();
            DBGrid1->setFocus();
        });
    });
    connect(CombSelectedDate, &QComboBox::textActivated, this, [this](const QString& name) {
        // The placeholder entry is ignored. A name SetDatePreset rejects leaves both dates
        // unchanged and does not reopen the list.
        if (name == QStringLiteral("请选择")) return;
        QDateTime from = dtpRqa->date().startOfDay(), to = dtpRqb->date().startOfDay();
        if (!SetDatePreset(from, to, name)) return;
        dtpRqa->setDate(from.date());
        dtpRqb->setDate(to.date());
        RunGuarded([this] { OpenDataSet(); });
    });
    for (QDateEdit* d : {dtpRqa, dtpRqb}) connect(d, &QDateEdit::editingFinished, this, [this] { dateChosen(); });
    connect(aViewMode, &QAction::triggered, this, [this] { RunGuarded([this] { aViewModeExecute(); }); });
    connect(aSetViewMode, &QAction::triggered, this, [this] { aSetViewModeExecute(); });
}

void TfrmComDcrq::FormCreate() {
    TfrmComJbzl::FormCreate();
    QDate from = dtpRqa->date(), to = dtpRqb->date();
    const int period = LoadDefaultPeriod(from, to);
    dtpRqa->setDate(from);
    dtpRqb->setDate(to);
    // Period 4 turns the date filter off: the edits are disabled and the checkbox is unchecked,
    // with no clicked signal and so no reopen.
    if (period == 4) {
        dtpRqa->setEnabled(false);
        dtpRqb->setEnabled(false);
        CheckBox1->setChecked(false);
    }
}

QString TfrmComDcrq::BuildDateWhere() const {
    return DocumentListWhere(FPendingOnly, CheckBox1->isChecked(), dtpRqa->date(), dtpRqb->date(), FStatusWhere,
                             auditLevels());
}

void TfrmComDcrq::TabStatusChange(int index) {
    // The status condition is cached so that later date changes reuse it.
    FStatusWhere = DocumentStatusWhere(index, auditLevels());
    OpenDataSet();
}

void TfrmComDcrq::aViewModeExecute() {
    // click() runs the checkbox handler, which enables or disables the edits and reopens the list;
    // then the action's check state and F4 follow the box.
    CheckBox1->click();
    aViewMode->setChecked(CheckBox1->isChecked());
    aSetViewMode->setEnabled(CheckBox1->isChecked());
}

void TfrmComDcrq::aSetViewModeExecute() {
    // F4 does nothing while the dates are off, and otherwise moves focus between the two date
    // edits.
    if (!dtpRqa->isEnabled()) return;
    if (focusWidget() && dtpRqa->isAncestorOf(focusWidget())) dtpRqb->setFocus();
    else dtpRqa->setFocus();
}

void TfrmComDcrq::dateChosen() {
    if (FDataSet) RunGuarded([this] { OpenDataSet(); });
}

// --- TfrmComDczb ---

TfrmComDczb::TfrmComDczb(QWidget* parent) : TfrmComDcrq(parent) {
    aView = listAction(this, "aView", QStringLiteral("查看(&V)"), {});
    connect(aView, &QAction::triggered, this, [this] {
        // The enabled state is checked again, so a disabled view action has no effect however it
        // is triggered.
        if (aView->isEnabled()) RunGuarded([this] { LoadEditForm(QStringLiteral("V")); });
    });
    PopupMenu1->insertAction(aDel, aView);
}

void TfrmComDczb::LoadEditForm(const QString& mode) {
    // A new document ('I') can be opened on an empty list; 'M' and 'V' need a current row.
    if (mode != QLatin1String("I") && (!FDataSet || FDataSet->isEmpty())) return;
    TfrmComDj* form = CreateBillForm();
    if (!form) return;
    FBillForm = form;
    form->FOpenMode = mode;
    form->RunCreate();
    ExecModal(*form);
    // FBillForm is a QPointer, so if the form was already destroyed it reads null and the delete
    // does nothing.
    delete FBillForm.data();
    SetButton();
    // After the modal window closes, the buttons and the current row's dependent state are
    // refreshed, since the document may have changed.
    if (FDataSet) dsAfterScroll(*FDataSet);
}

void TfrmComDczb::SetButton() {
    TfrmComJbzl::SetButton();
    const bool hasRows = FDataSet && FDataSet->active() && !FDataSet->isEmpty();
    // View needs at least one row, and a nonzero Tag on aView keeps it disabled.
    aView->setEnabled(hasRows && Tag(aView) == 0);
    aModify->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
}

// Enter on the list opens its current document (to change it when allowed, else to view it);
// Enter in the period's edits only takes what was typed there.
void TfrmComDczb::FormKeyPress(QChar& key) {
    QWidget* focus = focusWidget();
    if (key == QChar(u'\r') && !FSelectMode && focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus))) {
        // Clearing the key stops the base from handling this Enter as well.
        key = QChar();
        DBGrid1DblClick();
        return;
    }
    TfrmComDcrq::FormKeyPress(key);
}

void TfrmComDczb::DBGrid1DblClick() {
    // In select mode, a double click picks the row as the base does; otherwise it edits when
    // allowed, else views.
    if (FSelectMode) TfrmComJbzl::DBGrid1DblClick();
    else if (aModify->isEnabled()) LoadEditForm(QStringLiteral("M"));
    else if (aView->isEnabled()) LoadEditForm(QStringLiteral("V"));
}

// Deletes the whole document in one server transaction, only while it is not audited.
void TfrmComDczb::aDelExecute() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    const Field* flag = FDataSet->findField(QStringLiteral("uFlag"));
    // A missing uFlag field, or a zero value, lets the delete go on.
    if (flag && flag->asInteger() != 0) {
        ShowMessageBox({QStringLiteral("本单据已经审核,不能删除。请反审后再删除单据"), QStringLiteral("提示")});
        return;
    }
    if (FListMasterTable.isEmpty()) {
        ShowMessageBox({QStringLiteral("没有设置主表表名，不能删除！"), QStringLiteral("提示")});
        return;
    }
    if (FListDetailTable.isEmpty()) {
        ShowMessageBox({QStringLiteral("没有设置明细表表名，不能删除！"), QStringLiteral("提示")});
        return;
    }
    if (ShowMessageBox({QStringLiteral("确实要删除吗？"), QStringLiteral("确认"), MsgButtons::YesNo, MsgIcon::Information, this}) !=
        MsgAnswer::Yes)
        return;
    DocumentMethods* methods = CurrentDocumentMethods();
    if (!methods) {
        ShowMessageBox({QStringLiteral("没有连接到服务器，不能执行此操作！"), QStringLiteral("提示")});
        return;
    }
    // The server deletes the document by the current row's ID. A failure without a message gets a
    // generic text.
    const DocumentResult r = methods->deleteDocument(FListMasterTable, FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    if (!r.ok) {
        ShowMessageBox({r.message.isEmpty() ? QStringLiteral("单据删除失败！") : r.message, QStringLiteral("提示")});
        return;
    }
    FDataSet->deleteRecord();
    // Merging the change log keeps the local removal from lingering as a pending change, because
    // the server has already deleted the document.
    FDataSet->mergeChangeLog();
    SetButton();
}

// --- TfrmComDclbzb ---

TfrmComDclbzb::TfrmComDclbzb(QWidget* parent) : TfrmComDczb(parent) {}

void TfrmComDclbzb::FormCreate() {
    TfrmComDczb::FormCreate();
    // One footer row is added to the grid after the base creation.
    DBGrid1->setFooterRowCount(1);
}

void TfrmComDclbzb::FormShow() {
    TfrmComDczb::FormShow();
    // Panel1 is made visible again after the base's FormShow, so the date filter stays on screen.
    Panel1->setVisible(true);
}

}  // namespace qz::client
