/*
 * Builds the window of a cash document from a CashKind: the handler and counterparty edits with
 * buttons inside them, lookup combos for the payment method and account, a remark, and a grid of
 * class code, class name, amount and summary. The window owns the CashSource, which is the
 * data-module source when none is passed, and a CashBill over it. Setup hands that CashBill to the
 * engine as the document's hooks. A class code that CashBill cannot find, a double-click and the
 * code column's button all lead to DBGrid1EditButtonClick, which opens the class picker for the
 * current line.
 */
#include "client/business/documents/CashForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComHelp.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// TfrmSrzclbHelp writes the chosen class code into the line's aBH.
void pickClass(TfrmCashBill& form, const QString& caption, const QString& text) {
    // The picker is created by its registry name. Anything that is not a TfrmComHelp, including
    // nothing at all, is deleted and reported instead of opened.
    QWidget* w = WindowRegistry::global().create(QStringLiteral("TfrmSrzclbHelp"));
    auto* help = dynamic_cast<TfrmComHelp*>(w);
    if (!help) {
        delete w;
        showMessage(QStringLiteral("找不到选择窗口“TfrmSrzclbHelp”，不能选择。"));
        return;
    }
    help->SetCaption(caption);
    // The picker copies its BH into the current line's aBH. The text already in the cell starts
    // its search.
    help->FTargetDataSet = &form.model()->lines();
    help->FTargetFields = QStringLiteral("aBH");
    help->FSourceFields = QStringLiteral("BH");
    help->RunCreate();
    help->Edit1->setText(text);
    // The dialog runs modally and is deleted right after, so no picker outlives the call.
    ExecModal(*help);
    delete help;
}

}  // namespace

// Members initialise in declaration order, kind_, source_, bill_, so source_ is set before bill_
// takes a reference to *source_.
TfrmCashBill::TfrmCashBill(const CashKind& kind, QWidget* parent, std::unique_ptr<CashSource> source)
    : TfrmComDj(parent), kind_(kind), source_(source ? std::move(source) : MakeDataCashSource()),
      bill_(std::make_unique<CashBill>(kind, *source_)) {
    setObjectName(kind.config.formName);
    SetCaption(kind.config.caption);
    Label1->setText(kind.config.caption);
    // A public member, so the default pickClass can be swapped for another picker.
    classPicker = pickClass;

    // Puts a tool button at the right edge inside a line edit, through a layout on the edit
    // itself, and writes the new button back through the reference.
    auto withButton = [](QLineEdit* e, const char* name, QToolButton*& btn) {
        btn = new QToolButton(e);
        btn->setObjectName(QLatin1String(name));
        btn->setText(QStringLiteral("…"));
        btn->setCursor(Qt::ArrowCursor);
        auto* l = new QHBoxLayout(e);
        l->setContentsMargins(0, 0, 1, 0);
        l->addStretch(1);
        l->addWidget(btn);
    };
    CombEmp = AddHeaderEdit("CombEmp", QStringLiteral("经办人"), QStringLiteral("JSR"), 0, 0);
    withButton(CombEmp, "btnEmp", btnEmp);
    // The object name goes through toLatin1, so partyControl must be Latin-1. The edit is
    // read-only, so the counterparty is only set through its button.
    CombParty = AddHeaderEdit(kind.partyControl.toLatin1().constData(), kind.partyLabel, kind.partyNameField, 0, 1);
    CombParty->setReadOnly(true);
    CombParty->setMinimumWidth(180);
    // The button is named btnVendor when the party field is GYSID, and btnCust for any other party
    // field.
    withButton(CombParty, kind.partyField == QLatin1String("GYSID") ? "btnVendor" : "btnCust", btnParty);
    // Each logical column takes two grid columns, the label at column*2 and the combo at
    // column*2+1. For example, the account at row 1, column 1 puts its label at (1,2) and its
    // combo at (1,3).
    auto lookup = [this](const char* name, const QString& text, const QString& field, int row, int column) {
        auto* c = new DBLookupComboBox(Panel3);
        c->setObjectName(QLatin1String(name));
        HeaderLayout->addWidget(new QLabel(text, Panel3), row, column * 2);
        HeaderLayout->addWidget(c, row, column * 2 + 1);
        RegisterHeaderControl(c, field, text);
        return c;
    };
    DBLookupComboBox2 = lookup("DBLookupComboBox2", kind.methodLabel, QStringLiteral("SFKFSID"), 1, 0);
    DBLookupComboBox3 = lookup("DBLookupComboBox3", kind.accountLabel, QStringLiteral("ZHID"), 1, 1);
    DBEdit5 = AddHeaderEdit("DBEdit5", QStringLiteral("备    注"), QStringLiteral("BZ"), 2, 0);
    // Places the remark edit on row 2 from grid column 1 across three columns.
    HeaderLayout->addWidget(DBEdit5, 2, 1, 1, 3);

    DBGrid1->addColumn(QStringLiteral("aBH"), QStringLiteral("编号"), 90);
    // The class name is read-only because it follows from the class code typed or picked in aBH.
    DBGrid1->addColumn(QStringLiteral("aMC"), kind.classTitle, 160).setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("JE"), QStringLiteral("金额"), 100).setDisplayFormat(QStringLiteral("#,0.00"));
    DBGrid1->addColumn(QStringLiteral("ZY"), QStringLiteral("摘要"), 300);

    connect(btnEmp, &QToolButton::clicked, this,
            [this] { PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("JSR")); });
    connect(btnParty, &QToolButton::clicked, this,
            [this] { PickHeader(kind_.partyPickerKey, kind_.partyPickerKind, kind_.partyField, kind_.partyNameField); });
    // The class column's button; the goods picker of the engine has no place here.
    DBGrid1->onDblClick = [this] { DBGrid1EditButtonClick(); };
    // Queued: the picker opens once the field change that found nothing has finished.
    // The code cell is the picker's, wherever Enter has moved the cursor meanwhile.
    connect(bill_.get(), &CashBill::classNotFound, this, [this] {
        // Takes the lines' current row, or -1 when there is no model or the lines are closed. Only
        // a valid row moves the grid to that row's aBH cell, and the column match ignores case.
        const int row = model() && model()->lines().active() ? model()->lines().currentRow() : -1;
        for (int c = 0; c < DBGrid1->columnCount() && row >= 0 && DBGrid1->model(); ++c)
            if (DBGrid1->column(c).fieldName().compare(QStringLiteral("aBH"), Qt::CaseInsensitive) == 0)
                DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, c));
        DBGrid1EditButtonClick();
    }, Qt::QueuedConnection);
}

TfrmCashBill::~TfrmCashBill() {
    // Closes the model in the body, while bill_ and source_, which are destroyed after it, still
    // exist.
    if (model()) model()->close();
}

void TfrmCashBill::DBGrid1EditButtonClick() {
    // Only an editable document whose current grid cell is in the aBH column opens the picker. Any
    // other cell does nothing.
    if (!model() || !model()->actionState().editable) return;
    const QModelIndex at = DBGrid1->currentIndex();
    DBGridColumn* column = at.isValid() ? DBGrid1->columnAt(at.column()) : nullptr;
    if (!column || column->fieldName().compare(QStringLiteral("aBH"), Qt::CaseInsensitive) != 0) return;
    if (classPicker) classPicker(*this, kind_.classPickerCaption, model()->lines().fieldByName(QStringLiteral("aBH")).asString());
    RefreshActions();
}

DocumentSetup TfrmCashBill::Setup() {
    // The kind's config and dataset names, with the shared cash traits and bill_ as the hooks.
    return {kind_.config, CashTraits(), kind_.headerDataSet, kind_.lineDataSet, bill_.get()};
}

void TfrmCashBill::BindHeaderControls(ClientDataSet& header) {
    // The method combo lists Sfkfs into SFKFSID, and the account combo lists Zh into ZHID.
    BindHeaderLookup(*DBLookupComboBox2, "Sfkfs", header, QStringLiteral("SFKFSID"));
    BindHeaderLookup(*DBLookupComboBox3, "Zh", header, QStringLiteral("ZHID"));
}

}  // namespace qz::client
