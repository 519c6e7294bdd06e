/*
 * Builds the window of a settlement document on the common document form, shaped by a
 * SettlementKind, and connects its widgets to a SettlementBill that holds the behaviour. The
 * constructor lays out the party edits and picker button, the payment type box, the balance check
 * box, the lookups, the hint panel of amounts and the six grid columns, then adds the two
 * automatic payment actions and the view-target and explanation actions. Most actions run through
 * a guard that does nothing without a model, swallows Abort, shows other exceptions' messages, and
 * then refreshes the actions and the state. showState copies the bill's payment type and amounts
 * back into the widgets whenever the model or the bill reports a change. The party picker writes
 * the chosen ID into the header's party field and moves the focus to the amount.
 */
#include "client/dataset/DataBinding.h"
#include "client/business/documents/SettlementForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/MyLib.h"
#include "client/core/ComFun.h"
#include "client/dataset/DataSetError.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/Icons.h"
#include "common/NumberFormat.h"

namespace qz::client {

namespace {

// Thousands separators and two decimals: for example, 1234.5 gives "1,234.50". It feeds the three
// hint labels.
QString money(double value) { return QString::fromStdString(formatFloat(value, "#,0.00")); }

// Strips both the ASCII and the full-width colon, so a label text ending in either gives the plain
// caption used when a control is registered.
QString withoutColon(QString text) { return text.remove(u':').remove(u'：'); }

// Gives 0 when the environment has no dataset lookup, when the dataset is missing, closed or
// empty, or when it has no ID field. A new payment then starts with no method.
std::int64_t currentId(const QString& dataSetName) {
    const DocumentEnvironment& env = documentEnvironment();
    ClientDataSet* ds = env.dataSet ? env.dataSet(dataSetName) : nullptr;
    if (!ds || !ds->active() || ds->isEmpty()) return 0;
    const Field* id = ds->findField(QStringLiteral("ID"));
    return id ? id->asInteger() : 0;
}

}  // namespace

// Without a given source, the data module's source is made. bill_ is built over *source_, so
// source_ must already hold a source at that point.
TfrmSettlement::TfrmSettlement(const SettlementKind& kind, QWidget* parent, std::unique_ptr<SettlementSource> source)
    : TfrmComDj(parent), kind_(kind), source_(source ? std::move(source) : MakeDataSettlementSource()),
      bill_(std::make_unique<SettlementBill>(kind, *source_)) {
    setObjectName(kind.config.formName);
    SetCaption(kind.config.caption);
    Label1->setText(kind.config.caption);
    // The lambda reads Sfkfs's current row each time a new payment asks for it, not once here.
    bill_->defaultMethod = [] { return currentId(QStringLiteral("Sfkfs")); };

    // The kinds are told apart by the party field alone, and only the button's object name depends
    // on it.
    const bool purchase = kind.partyField == QLatin1String("GYSID");
    DBEdit2 = AddHeaderEdit("DBEdit2", kind.partyLabel, kind.partyCodeField, 0, 0);
    btnPartyHelp = new QToolButton(DBEdit2);
    btnPartyHelp->setObjectName(purchase ? QStringLiteral("btnGysHelp") : QStringLiteral("btnKhHelp"));
    btnPartyHelp->setText(QStringLiteral("…"));
    btnPartyHelp->setToolTip(kind.partyPickerHint);
    btnPartyHelp->setCursor(Qt::ArrowCursor);
    // A layout inside the edit pushes the picker button to the edit's right edge, with a one-pixel
    // margin.
    auto* inEdit = new QHBoxLayout(DBEdit2);
    inEdit->setContentsMargins(0, 0, 1, 0);
    inEdit->addStretch(1);
    inEdit->addWidget(btnPartyHelp);
    // The party's name sits beside its code and is read-only, since it follows the chosen party.
    DBEdit7 = AddHeaderEdit("DBEdit7", QString(), kind.partyNameField, 0, 1);
    DBEdit7->setReadOnly(true);
    DBEdit7->setMinimumWidth(180);

    auto* typeLabel = new QLabel(kind.typeLabel, Panel3);
    DBComboBox2 = new QComboBox(Panel3);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(kind.typeItems);
    HeaderLayout->addWidget(typeLabel, 0, 4);
    HeaderLayout->addWidget(DBComboBox2, 0, 5);
    // The box is registered but driven by hand: showState sets its index, and only a user's choice
    // reaches setPaymentType.
    RegisterHeaderControl(DBComboBox2, QStringLiteral("aFKLX"), withoutColon(kind.typeLabel));
    // In a frame of its own: the engine enables the frame with the document, the box follows the type.
    auto* boxFrame = new QFrame(Panel3);
    auto* boxLayout = new QHBoxLayout(boxFrame);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Not registered as a header control: its tick comes from bill_->useBalance() in showState.
    DBCheckBox2 = new QCheckBox(QStringLiteral("使用结余款"), boxFrame);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    boxLayout->addWidget(DBCheckBox2);
    HeaderLayout->addWidget(boxFrame, 0, 6, 1, 2);

    // Each logical column takes two grid cells, the label at column*2 and the combo at column*2+1.
    // For example, column 1 lands in cells 2 and 3.
    auto lookup = [this](const char* name, const QString& text, const QString& field, int row, int column) {
        auto* l = new QLabel(text, Panel3);
        auto* c = new DBLookupComboBox(Panel3);
        c->setObjectName(QLatin1String(name));
        HeaderLayout->addWidget(l, row, column * 2);
        HeaderLayout->addWidget(c, row, column * 2 + 1);
        RegisterHeaderControl(c, field, withoutColon(text));
        return c;
    };
    DBLookupComboBox1 = lookup("DBLookupComboBox1", kind.methodLabel, QStringLiteral("SFKFSID"), 1, 0);
    DBLookupComboBox2 = lookup("DBLookupComboBox2", kind.accountLabel, QStringLiteral("ZHID"), 1, 1);
    DBEdit3 = AddHeaderEdit("DBEdit3", QStringLiteral("票号:"), QStringLiteral("PH"), 1, 2);
    DBEdit4 = AddHeaderEdit("DBEdit4", kind.amountLabel, QStringLiteral("JE"), 1, 3);
    DBEdit12 = AddHeaderEdit("DBEdit12", QStringLiteral("备注:"), QStringLiteral("BZ"), 2, 0);
    // Placed again at column 1 and spanning five columns, so the remark gets the width of the row.
    HeaderLayout->addWidget(DBEdit12, 2, 1, 1, 5);
    // The number is drawn by the server and shown in the title; this edit carries it for the checks.
    DBEdit6 = AddHeaderEdit("DBEdit6", QString(), QStringLiteral("DJBH"), 3, 0);
    DBEdit6->setReadOnly(true);
    DBEdit6->setVisible(false);
    buildHint();
    buildExplanation();

    // The columns are number, date, total, settled by others, open, and this payment's JE. Only
    // the sixth (i = 5) is editable, and every column from index 2 on is money shown as "#,0.00".
    for (int i = 0; i < 6; ++i) {
        static const int widths[] = {130, 100, 100, 100, 100, 100};
        const QString fields[] = {QStringLiteral("aDDBH"), kind.lineDateField, QStringLiteral("aDDJE"), kind.lineOtherField,
                                  kind.lineOpenField, QStringLiteral("JE")};
        DBGridColumn& c = DBGrid1->addColumn(fields[i], kind.lineTitles.value(i), widths[i]);
        c.setReadOnly(i < 5);
        if (i >= 2) c.setDisplayFormat(QStringLiteral("#,0.00"));
    }
    // The lines are the party's receipts: none is added or removed by hand.
    for (QAction* a : {aInsert, aDelete, pmnInsert, pmnInsert1, pmnDelete}) a->setVisible(false);

    // Ctrl+L pays over all lines and Ctrl+B pays the current line.
    aZdfk = addToolAction("aZdfk", kind.payAllCaption, kind.payAllButton, QKeySequence(Qt::CTRL | Qt::Key_L));
    aZdfkB = addToolAction("aZdfkB", kind.payCurrentCaption, kind.payCurrentButton, QKeySequence(Qt::CTRL | Qt::Key_B));
    // These are the names addToolAction builds: "btn" plus the action name without its first
    // letter, so "aZdfk" gives "btnZdfk".
    btnPayAll = findChild<QToolButton*>(QStringLiteral("btnZdfk"));
    btnPayCurrent = findChild<QToolButton*>(QStringLiteral("btnZdfkB"));
    aCKGJD = new QAction(kind.viewTargetCaption, this);
    aCKGJD->setObjectName(QStringLiteral("aCKGJD"));
    aCKGJD->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    aTs = new QAction(QStringLiteral("说明..."), this);
    aTs->setObjectName(QStringLiteral("aTs"));
    for (QAction* a : {aCKGJD, aTs}) {
        addAction(a);
        PopupOpt->addAction(a);
    }
    // Ctrl+B moves to the prior document in the engine; here it pays the current line.
    aPrior->setShortcut({});

    // Wraps an action body so that it returns at once without a model, drops Abort silently, shows
    // any other std::exception's text, and always ends by refreshing the actions and the shown
    // state.
    auto guarded = [this](std::function<void()> f) {
        return [this, f = std::move(f)] {
            if (!model()) return;
            try {
                f();
            } catch (const Abort&) {
            } catch (const std::exception& e) {
                showMessage(QString::fromUtf8(e.what()));
            }
            RefreshActions();
            showState();
        };
    };
    // Both automatic payments act only while the document is editable, which is the same flag
    // showState uses to enable them.
    connect(aZdfk, &QAction::triggered, this, guarded([this] {
        if (model()->actionState().editable) bill_->payAll();
    }));
    connect(aZdfkB, &QAction::triggered, this, guarded([this] {
        if (model()->actionState().editable) bill_->payCurrent();
    }));
    connect(aCKGJD, &QAction::triggered, this, guarded([this] {
        // Opens the document the current line settles, by its DDID, through the kind's type name.
        // Nothing happens when there are no lines or the DDID is 0.
        const Field* ddid = model()->lines().findField(QStringLiteral("DDID"));
        if (ddid && !model()->lines().isEmpty() && ddid->asInteger() != 0)
            OpenBillById(kind_.targetTypeName, QVariant(qlonglong(ddid->asInteger())));
    }));
    // Not guarded: it only shows the explanation panel.
    connect(aTs, &QAction::triggered, this, [this] { aTsExecute(); });
    connect(btnPartyHelp, &QToolButton::clicked, this, guarded([this] { btnPartyHelpClick(); }));
    // activated and clicked fire only on user input, so showState's setCurrentIndex and setChecked
    // do not loop back into the bill.
    connect(DBComboBox2, qOverload<int>(&QComboBox::activated), this, guarded([this] {
        if (model()->actionState().editable) bill_->setPaymentType(DBComboBox2->currentIndex());
    }));
    connect(DBCheckBox2, &QCheckBox::clicked, this, guarded([this] {
        if (model()->actionState().editable) bill_->setUseBalance(DBCheckBox2->isChecked());
    }));
    // A double-click in the party code, the party name or the ticket edit opens the picker through
    // eventFilter.
    for (QLineEdit* e : {DBEdit2, DBEdit7, DBEdit3}) e->installEventFilter(this);
    // The grid's edit button: the current line's automatic payment.
    DBGrid1->onDblClick = [this] { aZdfkB->trigger(); };
    // Queued: they run once the field change that found nothing has finished.
    connect(bill_.get(), &SettlementBill::targetNotFound, this, [this] { aZdfkB->trigger(); }, Qt::QueuedConnection);
    // A code that found no party opens the picker, unless a party was chosen meanwhile (the
    // picker opened by key takes the focus, which hands the typed text in as a code first).
    connect(bill_.get(), &SettlementBill::partyNotFound, this, guarded([this] {
                const Field* party = model() ? model()->header().findField(kind_.partyField) : nullptr;
                if (!party || party->asInteger() == 0) btnPartyHelpClick();
            }),
            Qt::QueuedConnection);
    // Not guarded: it only refreshes what is shown.
    connect(bill_.get(), &SettlementBill::changed, this, [this] { showState(); });
}

TfrmSettlement::~TfrmSettlement() {
    // Closes the document's model with the form, if one was attached.
    if (model()) model()->close();
}

// Makes a shortcut action on the form and a toolbar button that triggers it. The button copies the
// action's enabled state, because showState enables the action, not the button.
QAction* TfrmSettlement::addToolAction(const char* name, const QString& caption, const QString& button,
                                       const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    addAction(a);
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QStringLiteral("btn") + QLatin1String(name).mid(1));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(22, 22));
    b->setIcon(ui::icon(QStringLiteral("edit")));
    b->setText(button);
    b->setToolTip(caption);
    connect(b, &QToolButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    // Before the exit button and its separator.
    auto* tools = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // indexOf gives -1 when btnPreview is not in the layout, and max(0, …) turns the -2 into the
    // first position.
    tools->insertWidget(std::max(0, tools->indexOf(btnPreview) - 1), b);
    return a;
}

bool TfrmSettlement::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed after clicking the picker button. All other events go to the
    // base form's filter.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == DBEdit2 || watched == DBEdit7 || watched == DBEdit3)) {
        btnPartyHelp->click();
        return true;
    }
    return TfrmComDj::eventFilter(watched, event);
}

void TfrmSettlement::buildHint() {
    pnlHint = new QFrame(Panel3);
    pnlHint->setObjectName(QStringLiteral("pnlHint"));
    pnlHint->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(pnlHint);
    row->setContentsMargins(6, 2, 6, 2);
    // Value labels start at "0.00" in blue and are at least 90 wide, so the row keeps its size as
    // amounts change.
    auto value = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("0.00"), pnlHint);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    const bool purchase = kind_.partyField == QLatin1String("GYSID");
    row->addWidget(new QLabel(kind_.balanceCaption, pnlHint));
    row->addWidget(labJYJ = value("labJYJ"));
    row->addWidget(new QLabel(QStringLiteral("可用总金额:"), pnlHint));
    row->addWidget(labKYZJE = value("labKYZJE"));
    row->addWidget(new QLabel(kind_.afterCaption, pnlHint));
    // The third label's object name depends on the kind, as the party button's did.
    row->addWidget(labAfter = value(purchase ? "labFKHYE" : "labSKHYE"));
    row->addStretch(1);
    HeaderLayout->addWidget(pnlHint, 3, 0, 1, 8);
}

void TfrmSettlement::buildExplanation() {
    // A child of the form, outside every layout, so aTsExecute sizes and places it by hand. It
    // stays hidden until then.
    pnlTs = new QFrame(this);
    pnlTs->setObjectName(QStringLiteral("pnlTs"));
    pnlTs->setFrameShape(QFrame::Box);
    pnlTs->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(pnlTs);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral(" 说明"), pnlTs);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    SpeedButton1 = new QToolButton(pnlTs);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    top->addWidget(title, 1);
    top->addWidget(SpeedButton1);
    box->addLayout(top);
    box->addWidget(new QLabel(kind_.explainAvailable, pnlTs));
    box->addWidget(new QLabel(kind_.explainAfter, pnlTs));
    btnCloseTs = new QPushButton(QStringLiteral("关闭"), pnlTs);
    btnCloseTs->setObjectName(QStringLiteral("btnCloseTs"));
    box->addWidget(btnCloseTs, 0, Qt::AlignRight);
    pnlTs->adjustSize();
    pnlTs->hide();
    connect(SpeedButton1, &QToolButton::clicked, pnlTs, &QWidget::hide);
    connect(btnCloseTs, &QPushButton::clicked, pnlTs, &QWidget::hide);
}

void TfrmSettlement::aTsExecute() {
    pnlTs->adjustSize();
    // Centred in the form: a form 800 wide with a panel 300 wide puts the panel at x = 250.
    pnlTs->move((width() - pnlTs->width()) / 2, (height() - pnlTs->height()) / 2);
    pnlTs->raise();
    pnlTs->show();
}

DocumentSetup TfrmSettlement::Setup() {
    // The engine receives the kind's config, the settlement traits, both dataset names, and the
    // bill as the document's hooks.
    return {kind_.config, SettlementTraits(), kind_.headerDataSet, kind_.lineDataSet, bill_.get()};
}

void TfrmSettlement::BindHeaderControls(ClientDataSet& header) {
    // Done first, so the bill's hooks and amounts can reach the model once the engine starts
    // calling them.
    bill_->attach(model());
    // Opened on its own (no list shows the payments): the header dataset starts without rows.
    if (!header.active() && !OpenSQL(header, kind_.headerSelect.arg(-1))) showMessage(lastSqlError());
    BindHeaderLookup(*DBLookupComboBox1, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox2, "Zh", header, QStringLiteral("ZHID"));
    // Keeps the hint amounts, the box and the action enabling in step with every change the model
    // reports.
    connect(model(), &DocumentModel::changed, this, [this] { showState(); });
}

void TfrmSettlement::showState() {
    if (!model()) return;
    // With no header row, the type box shows nothing (index -1) and the balance box is disabled.
    const bool empty = model()->headerEmpty();
    DBComboBox2->setCurrentIndex(empty ? -1 : bill_->paymentType());
    DBCheckBox2->setChecked(bill_->useBalance());
    DBCheckBox2->setEnabled(!empty && bill_->paymentType() == 0);  // a prepayment uses no balance
    const SettlementBill::Amounts a = bill_->amounts();
    labJYJ->setText(money(a.balance));
    labKYZJE->setText(money(a.available));
    labAfter->setText(money(a.after));
    // The automatic payments follow the same editable flag their handlers test.
    const bool editable = model()->actionState().editable;
    aZdfk->setEnabled(editable);
    aZdfkB->setEnabled(editable);
}

void TfrmSettlement::btnPartyHelpClick() {
    // Picking a party only makes sense on an editable document, and it needs the environment's
    // picker.
    if (!model() || !model()->actionState().editable) return;
    const DocumentEnvironment& env = documentEnvironment();
    if (!env.pick) return;
    // Taken before the refresh below, which rebinds the edit to the field's value.
    const QString search = DBEdit2->text();
    // What was typed is looked for by the picker, not also looked up as a code when the picker
    // takes the focus (that look-up, finding nothing, opened a second picker over the first).
    if (DataBinding* typed = DataBinding::of(DBEdit2)) typed->refresh();
    const auto result = env.pick(kind_.partyPickerKey, PickRequest{kind_.partyPickerKind, {}, {}, search});
    // A cancelled pick or an empty result leaves the header as it was.
    if (!result || result->ids.trimmed().isEmpty()) return;
    // The picker's IDs may come wrapped in parentheses and separated by commas, and only the first
    // is used. For example, "(12,15)" becomes "12".
    QString id = result->ids.trimmed();
    id.remove(u'(').remove(u')');
    ClientDataSet& header = model()->header();
    // Writing a field needs the header in an editing state. A header already inserting or editing
    // is left as it is.
    if (header.state() == DataSetState::Browse) header.edit();
    if (Field* f = header.findField(kind_.partyField)) f->setAsString(id.section(u',', 0, 0));
    // As Enter after the picker: the amount's text selected, so that the amount typed replaces it
    // (typed after "0.00" it made 0.00200, an amount of nothing).
    DBEdit4->setFocus(Qt::TabFocusReason);
    DBEdit4->selectAll();
}

}  // namespace qz::client
