/*
 * Builds the line picker: a search bar above a grid of open source lines, with two computed fields
 * added to cdsDetail, flag and refSL_Cal. A search, from the button or from Enter in any of the
 * three fields, runs btnFindClick, then RefreshDetail and OpenDetail, which builds the SQL with
 * GetDetailSQL and opens it with openDetail. The after-open handler then ticks the first line and
 * sets each line's take to its remainder. Ticks and takes are edited in the grid, and each take is
 * checked as it is typed. 添加到单据 runs AppendReferLines, which checks every ticked take again and
 * passes the lines to TReferPicker::handOver.
 */
#include "client/business/masterdata/ReferItemUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the form under the key that OpenReferPicker gives to WindowRegistry to create it.
const bool registered = WindowRegistry::add<TReferItemFrm>(QStringLiteral("TReferItemFrm"));

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const char* icon) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ui::icon(QLatin1String(icon)));
    // Without auto-default, Enter in a search field does not also press a dialog button, so only
    // the returnPressed connections below react to it.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TReferItemFrm::TReferItemFrm(QWidget* parent) : TReferPicker(parent) {
    setObjectName(QStringLiteral("ReferItemFrm"));
    setWindowTitle(QStringLiteral("引用"));
    resize(811, 343);
    SetKeyPreview(false);
    cdsDetail->packetRecords = 50;
    // Both fields exist only on the client side: flag holds the tick and refSL_Cal the quantity
    // the user wants to take, seeded from refSL after each open.
    AddDataSetField(QStringLiteral("flag"), *cdsDetail, FieldClass::InternalCalc, FieldKind::Boolean);
    AddDataSetField(QStringLiteral("refSL_Cal"), *cdsDetail, FieldClass::InternalCalc, FieldKind::Float);
    ShowAsTick(cdsDetail->fieldByName(QStringLiteral("flag")));

    Label1 = label(this, "Label1", QStringLiteral("货品编号"));
    EditItemNo = edit(this, "EditItemNo");
    Label4 = label(this, "Label4", QStringLiteral("助记码"));
    editZJM = edit(this, "editZJM");
    Label2 = label(this, "Label2", QStringLiteral("品  名 "));
    editPM = edit(this, "editPM");
    btnOk = button(this, "btnOk", QStringLiteral("添加到单据"), "new");
    btnCancel = button(this, "btnCancel", QStringLiteral("关闭"), "close");
    btnFind = button(this, "btnFind", QStringLiteral("查找"), "find");

    DBGridDetail->setReadOnly(false);
    DBGridDetail->setRowSelect(false);
    DBGridDetail->setAutoFitColWidths(true);
    struct Column {
        const char* field;
        const char16_t* title;
        int width;
        bool readOnly;
    };
    static const Column kColumns[] = {
        {"flag", u"选中", 38, true},      {"DJBH", u"单号", 110, true},         {"HH", u"序号", 25, true},
        {"aBH", u"货品编号", 58, true},    {"aPM", u"产品名称", 120, true},     {"aGG", u"规格", 70, true},
        {"aZJM", u"助记码", 35, true},    {"aDW", u"单位", 25, true},          {"DJ", u"单价", 70, true},
        {"SL", u"数量", 70, true},         {"HaverefSL", u"已引用数量", 70, true}, {"refSL_Cal", u"可引用数量", 70, false},
    };
    for (const Column& c : kColumns)
        DBGridDetail->addColumn(QLatin1String(c.field), QString::fromUtf16(c.title), c.width).setReadOnly(c.readOnly);
    DBGridDetail->column(0).setAlignment(Qt::AlignCenter);

    // 0 or nothing stands for all that is left; more than that is refused as it is typed.
    cdsDetail->fieldByName(QStringLiteral("refSL_Cal")).onValidate = [this](Field& f) {
        // An empty or 0 take is let through because TakeOfCurrentLine reads it as "all that is
        // left". Any other value goes through the same takeAllowed check as the final hand-over.
        // For example, with 6 left, 7 is refused with a message and -1 is refused as not positive.
        if (f.isNull() || f.asFloat() == 0) return;
        if (!takeAllowed(f.asFloat())) throw Abort();
    };
    cdsDetail->events.afterOpen = [this](ClientDataSet&) { cdsDetailAfterOpen(); };

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("PanelTop"));
    top->addWidget(Label1);
    top->addWidget(EditItemNo);
    top->addWidget(Label4);
    top->addWidget(editZJM);
    top->addWidget(Label2);
    top->addWidget(editPM);
    top->addWidget(btnFind);
    top->addStretch(1);
    top->addWidget(btnOk);
    top->addWidget(btnCancel);
    layout->addLayout(top);
    layout->addWidget(DBGridDetail, 1);

    // RunGuarded wraps each handler, so an error thrown while adding or searching does not escape
    // the Qt slot.
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { AppendReferLines(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnFindClick(); }); });
    // A click in the first column ticks a line or clears it.
    connect(DBGridDetail, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The tick toggles only in column 0 and only on an open, non-empty dataset; otherwise
        // edit() would have no row to work on.
        if (index.column() != 0 || !cdsDetail->active() || cdsDetail->isEmpty()) return;
        RunGuarded([this] {
            cdsDetail->edit();
            Field& flag = cdsDetail->fieldByName(QStringLiteral("flag"));
            flag.setAsBoolean(!flag.asBoolean());
            cdsDetail->post();
        });
    });
    // Enter in any of the three fields searches, just like the 查找 button.
    for (QLineEdit* e : {EditItemNo, editZJM, editPM})
        connect(e, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { btnFindClick(); }); });
}

void TReferItemFrm::FormShow() {
    EditItemNo->setFocus();
}

QString TReferItemFrm::GetDetailSQL(const QString& detailTable, const QString& targetType) {
    // The tables are copied so the detail table and target type from the parameters are used
    // without changing FTables. If any of the three names fails IsTableName, the SQL is empty, and
    // OpenDetail reports it instead of querying.
    refer::ReferTables tables = FTables;
    tables.detailTable = detailTable;
    tables.targetType = targetType;
    if (!tables.valid()) return {};
    return refer::ItemDetailSql(tables, AuditLevel(), EditItemNo->text(), editZJM->text(), editPM->text());
}

void TReferItemFrm::btnFindClick() {
    // At least one criterion is required; each non-empty field becomes a prefix condition in
    // ItemDetailSql, and the empty ones add none.
    if (EditItemNo->text().isEmpty() && editZJM->text().isEmpty() && editPM->text().isEmpty()) {
        showMessage(QStringLiteral("货品编号、助记码、品  名，不能全部为空！"));
        return;
    }
    RefreshDetail();
}

void TReferItemFrm::OpenDetail() {
    const QString sql = GetDetailSQL(FTables.detailTable, FTables.targetType);
    if (sql.isEmpty()) {
        showMessage(QStringLiteral("明细表的SQL语句没有设置！"));
        return;
    }
    WaitCursor wait;
    openDetail(sql);
}

// Controls are disabled while every row is edited, so the grid does not redraw on each post; the
// cursor is returned to the first row at the end.
void TReferItemFrm::cdsDetailAfterOpen() {
    cdsDetail->disableControls();
    bool first = true;
    for (cdsDetail->first(); !cdsDetail->eof(); cdsDetail->next()) {
        cdsDetail->edit();
        // Only the first row starts ticked, so a single-result search can be added at once.
        cdsDetail->fieldByName(QStringLiteral("flag")).setAsBoolean(first);
        // The take starts as the full remainder. For example, SL 10 with HaverefSL 4 gives refSL
        // 6, so refSL_Cal starts at 6.
        cdsDetail->fieldByName(QStringLiteral("refSL_Cal")).setAsFloat(cdsDetail->fieldByName(QStringLiteral("refSL")).asFloat());
        cdsDetail->post();
        first = false;
    }
    cdsDetail->first();
    cdsDetail->enableControls();
}

double TReferItemFrm::TakeOfCurrentLine() const {
    const double typed = cdsDetail->fieldByName(QStringLiteral("refSL_Cal")).asFloat();
    // For example, with 6 left, a typed 2 takes 2, and a typed 0 takes 6.
    return typed != 0 ? typed : cdsDetail->fieldByName(QStringLiteral("refSL")).asFloat();
}

bool TReferItemFrm::AppendReferLines() {
    if (!cdsDetail->active()) return false;
    cdsDetail->checkBrowseMode();
    std::vector<ReferLine> lines;
    cdsDetail->disableControls();
    // The destructor re-enables the controls on every way out of the method, including the early
    // false return inside the loop.
    struct Release {
        ClientDataSet* ds;
        ~Release() { ds->enableControls(); }
    } release{cdsDetail};
    for (cdsDetail->first(); !cdsDetail->eof(); cdsDetail->next()) {
        if (!cdsDetail->fieldByName(QStringLiteral("flag")).asBoolean()) continue;
        const double take = TakeOfCurrentLine();
        // One refused line stops the whole add, and nothing is handed over. The cursor stays on
        // that row, and the message names its DJBH and HH.
        if (!takeAllowed(take)) return false;
        lines.push_back(currentLine(take));
    }
    // This runs even when nothing was ticked; handOver then gets an empty list and still closes
    // cdsDetail, which empties the grid until the next search.
    handOver(std::move(lines));
    return true;
}

}  // namespace qz::client
