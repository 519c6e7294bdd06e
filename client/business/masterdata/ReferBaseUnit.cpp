/*
 * A dialog that picks lines from earlier documents. OpenMaster lists the documents dated between
 * the two dates and then opens the lines of all listed documents in cdsDetail. Moving in the
 * master list moves the lines to that document's first line. Ticking a document ticks all its
 * lines. SL is the only column that can be edited, and each value typed into it is checked by
 * takeAllowed. OK gathers the ticked lines, checks each take again and hands them over, then
 * closes the dialog.
 */
#include "client/business/masterdata/ReferBaseUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/MessageSink.h"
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

// Registers the dialog under its form key.
const bool registered = WindowRegistry::add<TReferBaseFrm>(QStringLiteral("TReferBaseFrm"));

// The detail flag is a string field, so a line counts as ticked only when it holds exactly this
// mark.
const QString kTick = QStringLiteral("√");

// autoDefault is off so a focused button does not take Return; FormKeyDown handles Return.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const char* icon) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ui::icon(QLatin1String(icon)));
    b->setAutoDefault(false);
    return b;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

TReferBaseFrm::TReferBaseFrm(QWidget* parent) : TReferPicker(parent) {
    setObjectName(QStringLiteral("ReferBaseFrm"));
    setWindowTitle(QStringLiteral("选择单据"));
    resize(725, 444);

    // Shares cdsDetail's connection, so both lists use one link.
    cdsMaster = new ClientDataSet(QStringLiteral("cdsMaster"), this);
    cdsMaster->providerName = QStringLiteral("pTmp");
    cdsMaster->setConnection(cdsDetail->connection());
    // The master flag is a Boolean shown as a tick; the detail flag holds the tick text itself.
    AddDataSetField(QStringLiteral("flag"), *cdsMaster, FieldClass::InternalCalc, FieldKind::Boolean);
    AddDataSetField(QStringLiteral("flag"), *cdsDetail, FieldClass::InternalCalc, FieldKind::String);
    ShowAsTick(cdsMaster->fieldByName(QStringLiteral("flag")));

    Label3 = new QLabel(QStringLiteral("开单日期"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    dtpRqa = dateEdit(this, "dtpRqa");
    labRqa = new QLabel(QStringLiteral("至"), this);
    labRqa->setObjectName(QStringLiteral("labRqa"));
    dtpRqb = dateEdit(this, "dtpRqb");
    btnOk = button(this, "btnOk", QStringLiteral("确定(&O)"), "save");
    btnCancel = button(this, "btnCancel", QStringLiteral("取消"), "close");
    btnFind = button(this, "btnFind", QStringLiteral("刷新"), "refresh");
    RzCheckAll = new QCheckBox(QStringLiteral("全选"), this);
    RzCheckAll->setObjectName(QStringLiteral("RzCheckAll"));

    DBGridMaster = new DBGrid(this);
    DBGridMaster->setObjectName(QStringLiteral("DBGridMaster"));
    DBGridMaster->setDataSet(cdsMaster);
    DBGridMaster->addColumn(QStringLiteral("flag"), QStringLiteral("选中"), 38).setAlignment(Qt::AlignCenter);
    DBGridMaster->addColumn(QStringLiteral("DJBH"), QStringLiteral("单号"), 134);
    DBGridMaster->addColumn(QStringLiteral("RQ"), QStringLiteral("日期"), 139);
    DBGridMaster->addColumn(QStringLiteral("JE"), QStringLiteral("金额"), 105).setDisplayFormat(QStringLiteral("#,0.00"));
    DBGridMaster->addColumn(QStringLiteral("JSR"), QStringLiteral("经手人"), 98);

    // The detail grid can be edited, but the loop below makes every column read-only except SL.
    DBGridDetail->setReadOnly(false);
    DBGridDetail->setRowSelect(false);
    struct Column {
        const char* field;
        const char16_t* title;
        int width;
    };
    static const Column kColumns[] = {
        {"flag", u"选中", 38},  {"aBH", u"货品编号", 58}, {"aPM", u"产品名称", 120},      {"aGG", u"规格", 70},
        {"aDW", u"单位", 31},   {"DJ", u"单价", 70},      {"HaverefSL", u"已引用数量", 70}, {"SL", u"数量", 70},
    };
    for (const Column& c : kColumns) {
        DBGridColumn& column = DBGridDetail->addColumn(QLatin1String(c.field), QString::fromUtf16(c.title), c.width);
        column.setReadOnly(QLatin1String(c.field) != QLatin1String("SL"));
    }
    DBGridDetail->column(0).setAlignment(Qt::AlignCenter);

    // A take above what is left of the line is refused as it is typed.
    cdsDetail->events.fields.push_back({QStringLiteral("SL"), {}, {}, {}, [this](Field& f) {
        if (!takeAllowed(f.asFloat())) throw Abort();
    }});

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("PanelTop"));
    top->addWidget(Label3);
    top->addWidget(dtpRqa);
    top->addWidget(labRqa);
    top->addWidget(dtpRqb);
    top->addWidget(btnFind);
    top->addStretch(1);
    top->addWidget(btnOk);
    top->addWidget(btnCancel);
    layout->addLayout(top);
    layout->addWidget(RzCheckAll);
    layout->addWidget(DBGridMaster, 1);
    layout->addWidget(DBGridDetail, 1);

    // Opening clears every tick, and each move in the master list moves the lines to that
    // document.
    cdsMaster->events.afterOpen = [this](ClientDataSet&) { cdsMasterAfterOpen(); };
    cdsMaster->events.afterScroll = [this](ClientDataSet&) { cdsMasterAfterScroll(); };
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenMaster(); }); });
    connect(DBGridMaster, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { RunGuarded([this, index] { DBGridMasterCellClick(index.column()); }); });
}

void TReferBaseFrm::SetMasterTable(const QString& name) {
    TReferPicker::SetMasterTable(name);
    setWindowTitle(refer::ReferBaseCaption(name));
}

void TReferBaseFrm::FormShow() {
    TFrmRoot::FormShow();
    const QDate today = QDate::currentDate();
    // The range starts as yesterday to today.
    dtpRqa->setDate(today.addDays(-1));
    dtpRqb->setDate(today);
    RunGuarded([this] { OpenMaster(); });
    // The work starts in the documents' list: Space ticks the first one at once.
    DBGridMaster->setFocus(Qt::OtherFocusReason);
    // Puts the first row current so Space has a document to tick.
    if (DBGridMaster->model() && DBGridMaster->model()->rowCount() > 0 && !DBGridMaster->currentIndex().isValid())
        DBGridMaster->setCurrentIndex(DBGridMaster->model()->index(0, 0));
}

QString TReferBaseFrm::GetMasterSQL() {
    FMasterSQL = refer::MasterSql(FTables, dtpRqa->date(), dtpRqb->date(), AuditLevel());
    return FMasterSQL;
}

void TReferBaseFrm::OpenMaster() {
    if (!FTables.valid()) {
        showMessage(QStringLiteral("没有设置！"));
        return;
    }
    WaitCursor wait;
    cdsMaster->close();
    cdsMaster->commandText = GetMasterSQL();
    cdsMaster->open();
    QStringList ids;
    // walking_ stops the scroll handler from locating lines while the loop steps through every
    // row.
    walking_ = true;
    cdsMaster->disableControls();
    for (cdsMaster->first(); !cdsMaster->eof(); cdsMaster->next())
        ids << cdsMaster->fieldByName(QStringLiteral("ID")).asString();
    cdsMaster->enableControls();
    walking_ = false;
    // An empty result gives "0000" instead of an empty list, so the detail statement still gets an
    // ID list.
    FIDList = ids.isEmpty() ? QStringLiteral("0000") : ids.join(u',');
    OpenDetail();
    cdsMaster->first();
    // After the lines are open, they are moved to the first document's lines.
    cdsMasterAfterScroll();
}

void TReferBaseFrm::cdsMasterAfterOpen() {
    // Each row's flag is set to false one by one, with controls off and walking_ set so no scroll
    // work runs.
    walking_ = true;
    cdsMaster->disableControls();
    for (cdsMaster->first(); !cdsMaster->eof(); cdsMaster->next()) {
        cdsMaster->edit();
        cdsMaster->fieldByName(QStringLiteral("flag")).setAsBoolean(false);
        cdsMaster->post();
    }
    cdsMaster->first();
    cdsMaster->enableControls();
    walking_ = false;
}

void TReferBaseFrm::cdsMasterAfterScroll() {
    // Does nothing while walking, before the lines are open or when the master list is empty.
    if (walking_ || !cdsDetail->active() || cdsMaster->isEmpty()) return;
    cdsDetail->locate(QStringLiteral("ZBID"), {Value(cdsMaster->fieldByName(QStringLiteral("ID")).asInteger())});
}

QString TReferBaseFrm::GetDetailSQL(const QString& detailTable, const QString& targetType) {
    // Works on a copy, so FTables keeps its own detail table and target type.
    refer::ReferTables tables = FTables;
    tables.detailTable = detailTable;
    tables.targetType = targetType;
    return refer::BaseDetailSql(tables, FIDList);
}

void TReferBaseFrm::OpenDetail() {
    if (!FTables.valid()) {
        showMessage(QStringLiteral("没有设置！"));
        return;
    }
    const QString sql = GetDetailSQL(FTables.detailTable, FTables.targetType);
    // An empty statement stops here with a message instead of opening the lines.
    if (sql.isEmpty()) {
        showMessage(QStringLiteral("明细表的SQL语句没有设置！"));
        return;
    }
    openDetail(sql);
}

// Sets the document's flag, then writes the tick or blank into every line whose ZBID is that
// document's ID.
void TReferBaseFrm::SetDocumentTicked(bool ticked) {
    if (!cdsMaster->active() || cdsMaster->isEmpty()) return;
    cdsMaster->edit();
    cdsMaster->fieldByName(QStringLiteral("flag")).setAsBoolean(ticked);
    cdsMaster->post();
    if (!cdsDetail->active()) return;
    const QString id = cdsMaster->fieldByName(QStringLiteral("ID")).asString();
    const int current = cdsDetail->recNo();
    cdsDetail->disableControls();
    for (cdsDetail->first(); !cdsDetail->eof(); cdsDetail->next()) {
        if (cdsDetail->fieldByName(QStringLiteral("ZBID")).asString() != id) continue;
        cdsDetail->edit();
        cdsDetail->fieldByName(QStringLiteral("flag")).setAsString(ticked ? kTick : QString());
        cdsDetail->post();
    }
    // Returns to the line that was current before the loop, when there was one.
    if (current > 0) cdsDetail->setRecNo(current);
    cdsDetail->enableControls();
}

void TReferBaseFrm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    // Tab and Shift+Tab go from one list to the other (a take typed in the lines is kept).
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(shift & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget* f = focusWidget();
        const bool inLines = f && (f == DBGridDetail || DBGridDetail->isAncestorOf(f));
        if (inLines || f == DBGridMaster) {
            key = 0;
            DBGrid* to = inLines ? DBGridMaster : DBGridDetail;
            RunGuarded([this, to] {
                to->setFocus(Qt::TabFocusReason);
                if (cdsDetail->active()) cdsDetail->checkBrowseMode();
                if (to->model() && to->model()->rowCount() > 0 && !to->currentIndex().isValid())
                    to->setCurrentIndex(to->model()->index(0, to == DBGridDetail ? DBGridDetail->columnCount() - 1 : 0));
            });
            return;
        }
    }
    // Space acts like a click on the tick column; Return works like OK.
    if (plain && focusWidget() == DBGridMaster && (key == Qt::Key_Space || key == Qt::Key_Return)) {
        const int pressed = key;
        key = 0;
        RunGuarded([this, pressed] {
            if (pressed == Qt::Key_Space) DBGridMasterCellClick(0);
            else btnOkClick();
        });
        return;
    }
    TReferPicker::FormKeyDown(key, shift);
}

void TReferBaseFrm::DBGridMasterCellClick(int column) {
    if (column != 0 || !cdsMaster->active() || cdsMaster->isEmpty()) return;
    SetDocumentTicked(!cdsMaster->fieldByName(QStringLiteral("flag")).asBoolean());
}

bool TReferBaseFrm::AppendReferLines() {
    if (!cdsDetail->active()) return false;
    // Posts a pending edit so the last typed take is counted.
    cdsDetail->checkBrowseMode();
    std::vector<ReferLine> lines;
    cdsDetail->disableControls();
    // Turns controls back on at every return, including an early refusal.
    struct Release {
        ClientDataSet* ds;
        ~Release() { ds->enableControls(); }
    } release{cdsDetail};
    for (cdsDetail->first(); !cdsDetail->eof(); cdsDetail->next()) {
        if (cdsDetail->fieldByName(QStringLiteral("flag")).asString() != kTick) continue;
        const double take = cdsDetail->fieldByName(QStringLiteral("SL")).asFloat();
        // One refused take aborts the whole hand-over; nothing is passed on.
        if (!takeAllowed(take)) return false;
        lines.push_back(currentLine(take));
    }
    handOver(std::move(lines));
    return true;
}

void TReferBaseFrm::btnOkClick() {
    // With neither a target dataset nor OnReferLines, OK only closes; when a take is refused the
    // dialog stays open.
    if (FDetailDataSet || OnReferLines) {
        BeforeReferLines();
        if (!AppendReferLines()) return;
        // Leaves the target dataset on its first row after the new lines are added.
        if (FDetailDataSet && FDetailDataSet->active() && !FDetailDataSet->isEmpty()) FDetailDataSet->first();
    }
    done(QDialog::Accepted);
}

}  // namespace qz::client
