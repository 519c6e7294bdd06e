/*
 * A picker dialog: filter edits each carry a hint, and Find builds FFilter from every hint and
 * text, then reopens FDataSet with it. OK copies the current row's values into FTargetDataSet,
 * remembers its ID, BH and MC, and accepts. While shown it replaces FDataSet's afterOpen and
 * afterScroll handlers, keeping the originals in FEventSave and restoring them on close or
 * destruction. New and Modify run FEditForm modally on the grid's dataset. Navigation keys typed
 * in a filter move the grid, and Enter finds, or picks when the filter is unchanged since the last
 * find.
 */
#include "client/ui/ComHelp.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComHelpModel.h"
#include "client/ui/ConfirmDelete.h"
#include "client/ui/DBGrid.h"
#include "client/ui/Icons.h"
#include "client/ui/LayoutOrder.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

namespace {

// Dynamic property holding each filter control's hint; SetFilter hands that hint, with the
// control's text, to PickerFilter.
const char kHintProperty[] = "Hint";

// Buttons are not auto-default, so a focused button does not take Enter; FormKeyPress decides what
// Enter does.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const char* icon = "") {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // An empty icon name leaves the button without an icon.
    if (*icon) b->setIcon(ui::icon(QLatin1String(icon)));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString TfrmComHelp::Hint(const QWidget* control) { return control->property(kHintProperty).toString(); }
void TfrmComHelp::SetHint(QWidget* control, const QString& hint) { control->setProperty(kHintProperty, hint); }

TfrmComHelp::TfrmComHelp(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("frmComHelp"));
    setWindowTitle(QStringLiteral("选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);
    resize(330, 428);

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("编号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("名称"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetHint(Edit1, QStringLiteral("K.BH"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetHint(Edit2, QStringLiteral("%K.MC"));
    btnFind = button(this, "btnFind", QStringLiteral("查找"), "find");
    CbItem = new QCheckBox(QStringLiteral("显示全部货品"), this);
    CbItem->setObjectName(QStringLiteral("CbItem"));
    CbItem->setVisible(false);
    filters->addWidget(Label1, 0, 0);
    filters->addWidget(Edit1, 0, 1);
    filters->addWidget(Label2, 1, 0);
    filters->addWidget(Edit2, 1, 1);
    filters->addWidget(btnFind, 0, 2, 2, 1);
    filters->addWidget(CbItem, 2, 1);
    layout->addLayout(filters);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(true);
    DBGrid1->setAutoFitColWidths(true);
    DBGrid1->setFooterRowCount(1);
    DBGrid1->setSumListActive(true);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QGridLayout;
    btnOk = button(this, "btnOk", QStringLiteral("选中退出"), "save");
    btnCancel = button(this, "btnCancel", QStringLiteral("取消"), "close");
    btnNew = button(this, "btnNew", QStringLiteral("增加(&A)"), "new");
    btnModify = button(this, "btnModify", QStringLiteral("修改(&E)"), "edit");
    btnDel = button(this, "btnDel", QStringLiteral("删除(&D)"), "delete");
    btnSetColumn = button(this, "btnSetColumn", QStringLiteral("栏目布局"), "settings");
    btnSetColumn->setVisible(false);
    buttons->addWidget(btnNew, 0, 0);
    buttons->addWidget(btnModify, 0, 1);
    buttons->addWidget(btnDel, 0, 2);
    buttons->addWidget(btnOk, 1, 0, 1, 2);
    buttons->addWidget(btnCancel, 1, 2);
    layout->addLayout(buttons);

    // The rows shown were found with the filter as it stands, whoever's find ran.
    connect(btnFind, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            btnFindClick();
            foundWith_ = FilterTexts();
        });
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnNewClick(); }); });
    connect(btnModify, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnModifyClick(); }); });
    connect(btnSetColumn, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnModifyClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnDelClick(); }); });
    DBGrid1->onDblClick = [this] { RunGuarded([this] { DBGrid1DblClick(); }); };
}

// The borrowed handlers capture this form, so they are restored here as well as in FormClose;
// otherwise a picker freed without closing would leave the dataset calling into a destroyed
// object.
TfrmComHelp::~TfrmComHelp() { GiveBack(); }

// Every line edit and combo box among the descendants, in findChildren order; the line edit inside
// an editable combo is skipped so each combo counts once. SetFilter and FilterTexts share this
// list, so the texts compared for Enter match the filter that was built.
std::vector<QWidget*> TfrmComHelp::FilterControls() const {
    std::vector<QWidget*> controls;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a combo's own line edit
        controls.push_back(w);
    }
    return controls;
}

// Only rebuilds FFilter from GetFilter() and the controls' hints and texts; reopening the data is
// left to OpenDataSet.
void TfrmComHelp::SetFilter() {
    WaitCursor wait;
    std::vector<PickerFilterInput> inputs;
    for (QWidget* w : FilterControls()) {
        const QString text = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text()
                                                         : static_cast<QComboBox*>(w)->currentText();
        inputs.push_back({Hint(w), text});
    }
    FFilter = PickerFilter(GetFilter(), inputs);
}

void TfrmComHelp::OpenDataSet() {
    SetParam();
    OpenData();
}

// The dataset is closed before its command text changes. FFilter goes between the fixed conditions
// and the ordering, so a non-empty FFilter has to begin with a connective such as " and " for the
// SQL to hold.
void TfrmComHelp::OpenData() {
    if (!FDataSet) return;
    WaitCursor wait;
    FDataSet->close();
    FDataSet->commandText =
        QStringLiteral(" select K.*,D.MC as aDQMC,K.QMJE-K.YXJE as aSJJE  from KH K inner join DQ D on K.DQID=D.ID  where 1=1 and not K.ZT  ")
        + FFilter + QStringLiteral(" order by K.BH");
    FDataSet->open();
}

void TfrmComHelp::FormShow() {
    TFrmRoot::FormShow();
    // A second show while the dataset is still borrowed stops here, so FEventSave never records
    // the picker's own handlers as the originals.
    if (borrowed_) return;
    SetTabOrderByLayout(this);  // the filters where they stand (a picker's dates among them)
    // At the left edge, its bottom 4 pixels above the main window's, and whole on the screen
    // whatever the main window's place (a main window reaching below the screen took it along).
    if (QWidget* main = FindMainForm(); main && main != this) {
        const QRect m = main->frameGeometry();
        // Example: main window top 100, height 700, picker height 428 gives y = 100 + 700 - 428 -
        // 4 = 368; x starts at 0.
        QPoint at(0, m.top() + m.height() - frameGeometry().height() - 4);
        if (const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize size = frameGeometry().size();
            // The clamp keeps the picker inside the available area; if that area is 1080 tall and
            // y came out 700, the bound 1080 - 428 = 652 pulls it up. The max keeps the left or
            // top edge when the picker is larger than the area.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
        }
        move(at);
    }
    RunGuarded([this] {
        // A caller may set FDataSet; otherwise the grid's dataset is used, and with neither
        // nothing is borrowed.
        if (!FDataSet) FDataSet = DBGrid1->dataSet();
        if (!FDataSet) return;
        // Marked so that FormClose closes only a dataset this picker opened.
        if (!FDataSet->active()) {
            FDataSet->open();
            openedHere_ = true;
        }
        SaveDataSetEvents(*FDataSet, FEventSave);
        borrowed_ = FDataSet;
        // On each reopen the data module's afterOpen still runs first, then dsAfterOpen
        // re-evaluates OK.
        auto dataModuleAfterOpen = FDataSet->events.afterOpen;  // the field labels of the data module
        FDataSet->events.afterOpen = [this, dataModuleAfterOpen](ClientDataSet& d) {
            if (dataModuleAfterOpen) dataModuleAfterOpen(d);
            dsAfterOpen(d);
        };
        // afterScroll is replaced, not chained, so the dataset's own afterScroll does not run
        // while the picker is shown.
        FDataSet->events.afterScroll = [this](ClientDataSet& d) { dsAfterScroll(d); };
        // Called directly because an already open dataset fires no afterOpen.
        dsAfterOpen(*FDataSet);
        // The rows shown count as found with the filters as they stand, so Enter in an unchanged
        // filter picks at once.
        foundWith_ = FilterTexts();
        if (Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
        dsAfterScroll(*FDataSet);
    });
}

// borrowed_ is cleared after restoring, so the second call (FormClose, then the destructor)
// restores nothing again.
void TfrmComHelp::GiveBack() {
    if (borrowed_) RestoreDataSetEvents(*borrowed_, FEventSave);
    borrowed_ = nullptr;
}

void TfrmComHelp::FormClose(CloseAction& action) {
    GiveBack();
    // A dataset that was open before the picker came up belongs to a window that still shows it.
    if (FDataSet && openedHere_) FDataSet->close();
    openedHere_ = false;
    action = CloseAction::caHide;  // the caller frees the picker
}

// Ctrl+Enter moves to the next control and Shift+Enter to the previous one; plain Enter is left
// for FormKeyPress.
void TfrmComHelp::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    switch (key) {
        case Qt::Key_Return:
            if (shift & Qt::ControlModifier) {
                key = 0;
                SelectNextControl(this);
            } else if (shift & Qt::ShiftModifier) {
                key = 0;
                focusPreviousChild();
            }
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Outside the grid these keys are sent to the grid, so the rows move while the user
            // types in a filter. Key preview is off during the send, so the forwarded key is not
            // handled by the form a second time.
            if (QWidget* active = focusWidget(); active != DBGrid1 && !DBGrid1->isAncestorOf(active)) {
                QKeyEvent moved(QEvent::KeyPress, key, Qt::NoModifier);
                SetKeyPreview(false);
                QApplication::sendEvent(DBGrid1, &moved);
                SetKeyPreview(true);
                if (active) active->setFocus();  // the grid moves, the focus stays where it was
                // Clearing the key keeps it from reaching the focused filter control.
                key = 0;
            }
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Ctrl with an arrow scrolls the grid sideways by a step; the focus stays where it was.
            if (shift & Qt::ControlModifier) {
                DBGrid1->horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                                  : QAbstractSlider::SliderSingleStepAdd);
                key = 0;
                return;
            }
            TFrmRoot::FormKeyDown(key, shift);
            return;
        default: TFrmRoot::FormKeyDown(key, shift);
    }
}

void TfrmComHelp::FormKeyPress(QChar& key) {
    if (key == QChar(u'\r')) {
        QWidget* focus = focusWidget();
        // Enter on the grid picks its row.
        if (focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus))) {
            key = QChar();
            RunGuarded([this] { btnOkClick(); });
            return;
        }
        // Enter in a filter edit finds; once more, with the filter unchanged, it picks the row.
        const auto controls = FilterControls();
        if (focus && std::find(controls.begin(), controls.end(), focus) != controls.end()) {
            key = QChar();
            // Example: after a find with Edit1 "01", Enter with "01" still there picks the row if
            // OK is enabled; after editing it to "012", Enter finds again.
            if (FilterTexts() == foundWith_ && btnOk->isEnabled()) RunGuarded([this] { btnOkClick(); });
            else btnFind->click();
            return;
        }
    }
    TFrmRoot::FormKeyPress(key);
}

QStringList TfrmComHelp::FilterTexts() const {
    QStringList texts;
    for (QWidget* w : FilterControls())
        texts << (qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text() : static_cast<QComboBox*>(w)->currentText());
    return texts;
}

void TfrmComHelp::btnFindClick() {
    SetFilter();
    OpenDataSet();
}

// OK is enabled only when the dataset is open and has rows; this is re-run after opening, deleting
// and returning from the editor.
void TfrmComHelp::dsAfterOpen(ClientDataSet&) { btnOk->setEnabled(FDataSet && FDataSet->active() && !FDataSet->isEmpty()); }

void TfrmComHelp::btnOkClick() {
    // A disabled OK, or a missing target or source dataset, leaves the dialog open and changes
    // nothing.
    if (!btnOk->isEnabled() || !FTargetDataSet || !FDataSet) return;
    ClientDataSet& target = *FTargetDataSet;
    // The target is put into edit unless it is already editing or inserting, so its fields can be
    // written.
    if (target.state() != DataSetState::Edit && target.state() != DataSetState::Insert) target.edit();
    if (!FTargetFields.isEmpty()) {
        // Named pairs from FTargetFields and FSourceFields are copied by text.
        for (const PickerFieldCopy& c : PickerFieldCopies(FTargetFields, FSourceFields)) {
            Field& to = target.fieldByName(c.target);
            const QString text = FDataSet->fieldByName(c.source).text();
            if (to.text() != text) to.setText(text);  // an unchanged value is not written again
        }
    } else {
        // Without a target list, each source field whose name exists in the target as a data field
        // is copied by text; other field classes are skipped.
        for (int i = 0; i < FDataSet->fieldCount(); ++i) {
            const Field& from = *FDataSet->field(i);
            Field* to = target.findField(from.fieldName());
            if (to && to->fieldClass() == FieldClass::Data) to->setText(from.text());
        }
    }
    FSelected = true;
    // ID, BH and MC are kept as strings where the source has such a field; an absent one keeps its
    // earlier value.
    if (const Field* f = FDataSet->findField(QStringLiteral("ID"))) FSelID = f->asString();
    if (const Field* f = FDataSet->findField(QStringLiteral("BH"))) FSelBH = f->asString();
    if (const Field* f = FDataSet->findField(QStringLiteral("MC"))) FSelMC = f->asString();
    done(QDialog::Accepted);
}

void TfrmComHelp::btnDelClick() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    const QString caption = QStringLiteral("资料删除");
    const Field* id = FDataSet->findField(QStringLiteral("ID"));
    // A record with rows in the detail tables that FDetailTables and FDetailWhere name is refused
    // before any confirmation; without an ID field no detail check is made.
    if (id && DetailRecordsExist(*FDataSet, DetailChecks(FDetailTables, FDetailWhere), id->value())) {
        ShowMessageBox({QStringLiteral("已有明细资料,不能删除!"), caption, MsgButtons::Ok, MsgIcon::Warning, this});
        return;
    }
    if (!ConfirmAndDeleteRecord(*FDataSet, caption, this)) return;
    // After a delete OK is re-evaluated, since the last row may be gone.
    dsAfterOpen(*FDataSet);
}

void TfrmComHelp::btnNewClick() { LoadEditForm(QStringLiteral("A")); }
void TfrmComHelp::btnModifyClick() { LoadEditForm(QStringLiteral("M")); }

// The editor gets the grid's dataset and the mode, runs modally and is deleted afterwards. OK is
// then re-evaluated, since rows may have been added.
void TfrmComHelp::LoadEditForm(const QString& mode) {
    if (!FEditForm) return;
    FEditForm->FDataSource = DBGrid1->dataSet();
    FEditForm->FMode = mode;
    ExecModal(*FEditForm);
    delete FEditForm.data();
    if (FDataSet) dsAfterOpen(*FDataSet);
    if (Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
}

// A double click picks as OK does, with the same checks.
void TfrmComHelp::DBGrid1DblClick() { btnOkClick(); }

}  // namespace qz::client
