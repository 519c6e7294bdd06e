/*
 * Builds the report window that the grid reports share: a toolbar, a filter panel and a read-only
 * grid over cdsQry. Reports add their filters with AddFilterCombo, AddButtonEdit and AddCheckBox,
 * which panelRow places row by row. FormCreate connects the data set, inserts attribute columns,
 * sets footers, restores the saved layout and loads the default period. btnFindClick runs
 * FReportSQL through OpenDataSet, fetches every row and formats the columns. BuildReportFilter and
 * BuildReportWhere turn the panel into SQL, ReportCellDelegate asks GetCellParams for cell
 * colours, and OpenSubReport opens another report, copies these filters into it and runs it
 * through SetBillType.
 */
#include "client/business/reports/RptModalUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

#include "client/business/documents/MyLib.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/ReportGridLayout.h"
#include "client/business/reports/ReportSql.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBGridGroupPanel.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/PrintDBGridEh.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/RecentFunctions.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WaitMsg.h"

namespace qz::client {

namespace {

// Put at the head of every list that ProcAllDropDown loads.
const QString kAll = QStringLiteral("所有");

// Delete or Backspace in a picked filter takes the pick back.
class ClearPickOnDelete : public QObject {
public:
    // Parented to its edit, so it is destroyed along with the edit.
    ClearPickOnDelete(QLineEdit* edit, QString emptyText) : QObject(edit), emptyText_(std::move(emptyText)) {}
    // Only Delete and Backspace are consumed, and they clear the pick. Every other event passes on
    // to the read-only edit.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return false;
        TProcAllButtonObj::ClearPick(static_cast<QWidget*>(watched), emptyText_);
        return true;
    }

private:
    QString emptyText_;
};

// A combo that tells its report before its list opens.
class ReportComboBox : public QComboBox {
public:
    ReportComboBox(TFrmRptModal* report, QWidget* parent) : QComboBox(parent), report_(report) {}
    // Lets the report load the list before it opens. Since ProcAllDropDown only loads an empty
    // combo, the database is queried on the first open only.
    void showPopup() override {
        report_->ProcAllDropDown(this);
        QComboBox::showPopup();
    }

private:
    TFrmRptModal* report_;
};

// Picker edits are recognised by a QLineEdit type together with the RzButtonEdit object-name
// prefix.
bool isFilterEdit(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) && w->objectName().startsWith(QLatin1String("RzButtonEdit")); }

// Returns the text of a combo or a line edit; any other widget yields an empty string.
QString controlText(const QWidget* w) {
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

// Paints each cell in the colours the report gives it.
class ReportCellDelegate : public QStyledItemDelegate {
public:
    ReportCellDelegate(TFrmRptModal* report, DBGrid* grid) : QStyledItemDelegate(grid), report_(report), grid_(grid) {}

protected:
    // Asks the report for the colours of each cell, where an invalid colour means no change. The
    // row passed is the grid's data row rather than the view row. When the cell has no column or
    // no data row, the default look stays.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        DBGridColumn* column = grid_->columnAt(index.column());
        const int row = grid_->dataRow(index.row());
        if (!column || row < 0) return;
        QColor font, background;
        report_->GetCellParams(row, *column, font, background);
        // Text drawn in its background colour is hidden, also on the selected row.
        if (font.isValid() && font == background) {
            option->text.clear();
            return;
        }
        if (font.isValid()) {
            option->palette.setColor(QPalette::Text, font);
            // Setting HighlightedText as well keeps the report's colour on the selected row.
            option->palette.setColor(QPalette::HighlightedText, font);
        }
        if (background.isValid()) option->backgroundBrush = background;
    }

private:
    TFrmRptModal* report_;
    DBGrid* grid_;
};

}  // namespace

// A hook that reports open bills through. It defaults to OpenBillById, and callers check that it
// holds a function before calling it.
BillOpener& ReportBillOpener() {
    static BillOpener opener = [](const QVariant& typeName, const QVariant& id) { OpenBillById(typeName, id); };
    return opener;
}

// Splits "control:ids|text" at the first ':' and the first '|' after it. Without '|', the rest is
// used as both IDs and text; without ':', every field stays empty. For example,
// "RzButtonEdit_GYS:12|Pen" gives IDs 12 and text Pen, while "CombItem:Pen" gives Pen for both.
FilterValue ParseFilterValue(const QString& value) {
    FilterValue v;
    const int colon = value.indexOf(u':');
    if (colon < 0) return v;
    v.control = value.left(colon);
    const QString rest = value.mid(colon + 1);
    const int bar = rest.indexOf(u'|');
    if (bar < 0) {
        v.ids = v.text = rest;
    } else {
        v.ids = rest.left(bar);
        v.text = rest.mid(bar + 1);
    }
    return v;
}

TFrmRptModal::TFrmRptModal(QWidget* parent) : TFrmAddTab(parent) {
    setObjectName(QStringLiteral("FrmRptModal"));
    setWindowTitle(QStringLiteral("报表模板"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);
    buildPanel();
    layout->addWidget(Panel1);

    // The query data set is owned by the window and opened read-only. The grid, the footers and
    // the export all read from it.
    cdsQry = new ClientDataSet(QStringLiteral("cdsQry"), this);
    cdsQry->providerName = QStringLiteral("pQryPub");
    cdsQry->readOnly = true;
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowHeight(18);
    DBGrid1->setFixedColor(platformColor(10272462));
    DBGrid1->setFooterRowCount(1);
    DBGrid1->setSumListActive(true);
    DBGrid1->setDataSet(cdsQry);
    DBGrid1->setPopupMenu(PopupOpt);
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    // Title clicks sort the fetched rows by one or several columns; the filter row under the
    // titles filters them as the user types.
    DBGrid1->setMultiSortMarking(true);
    DBGrid1->setFilterRowVisible(true);
    // The delegate routes every cell's colours through GetCellParams, which reports override to
    // tint or hide cells.
    DBGrid1->setItemDelegate(new ReportCellDelegate(this, DBGrid1));
    QFont f(QStringLiteral("宋体"), 9);
    DBGrid1->setFont(f);
    GroupPanel = new DBGridGroupPanel(*DBGrid1, this);
    layout->addWidget(GroupPanel);
    layout->addWidget(DBGrid1, 1);
    resize(900, 560);
}

TFrmRptModal::~TFrmRptModal() = default;

void TFrmRptModal::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(22, 22));
    btnFind = ToolBar1->addAction(ui::icon(QStringLiteral("find")), QStringLiteral("统计(&F)"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnPrint = ToolBar1->addAction(ui::icon(QStringLiteral("print")), QStringLiteral("打印(&P)"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    ToolBar1->addSeparator()->setObjectName(QStringLiteral("btnKong1"));
    PopupOpt = new QMenu(this);
    PopupOpt->setObjectName(QStringLiteral("PopupOpt"));
    Menu_ExportExcel = PopupOpt->addAction(QStringLiteral("导出Excel"));
    Menu_ExportExcel->setObjectName(QStringLiteral("Menu_ExportExcel"));
    Menu_SaveGrid = PopupOpt->addAction(QStringLiteral("保存表格当前列宽"));
    Menu_SaveGrid->setObjectName(QStringLiteral("Menu_SaveGrid"));
    btnExport = new QToolButton(ToolBar1);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setText(QStringLiteral("操作(&M)"));  // Alt+M opens its menu, as 其他 in lists and documents
    btnExport->setIcon(ui::icon(QStringLiteral("export")));
    btnExport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnExport->setPopupMode(QToolButton::InstantPopup);
    btnExport->setMenu(PopupOpt);
    ToolBar1->addWidget(btnExport);
    btnExit = ToolBar1->addAction(ui::icon(QStringLiteral("exit")), QStringLiteral("退出(&Q)"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnTemp = ToolBar1->addAction(QStringLiteral("备用"));
    btnTemp->setObjectName(QStringLiteral("btnTemp"));
    btnTemp->setVisible(false);

    // Wraps a handler so that a std::exception thrown inside it becomes a message box instead of
    // escaping the Qt slot. The exit action is not wrapped.
    auto guarded = [this](auto fn) {
        return [this, fn] {
            try {
                fn();
            } catch (const std::exception& e) {
                showMessage(QString::fromUtf8(e.what()));
            }
        };
    };
    connect(btnFind, &QAction::triggered, this, guarded([this] {
        btnFindClick();
        // The rows are read from the grid on: arrows, the menu key (导出Excel) and Enter on a row.
        if (DBGrid1->isVisible() && DBGrid1->dataSet() && DBGrid1->dataSet()->active()) DBGrid1->setFocus();
    }));
    connect(btnPrint, &QAction::triggered, this, guarded([this] { btnPrintClick(); }));
    connect(btnExit, &QAction::triggered, this, [this] { Close(); });
    connect(Menu_ExportExcel, &QAction::triggered, this, guarded([this] { Menu_ExportExcelClick(); }));
    connect(Menu_SaveGrid, &QAction::triggered, this, guarded([this] { Menu_SaveGridClick(); }));
}

// The panel is a column of rows: row 0 holds the period controls, an empty row follows, and a
// stretch stays last. panelRow inserts new rows before that final stretch.
void TFrmRptModal::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(85);
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(6);
    auto* first = new QHBoxLayout;
    rows->addLayout(first);
    Label1 = new QLabel(QStringLiteral("日期："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    dtpRqa = new QDateEdit(Panel1);
    dtpRqa->setObjectName(QStringLiteral("dtpRqa"));
    Label2 = new QLabel(QStringLiteral("至"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    dtpRqb = new QDateEdit(Panel1);
    dtpRqb->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit* d : {dtpRqa, dtpRqb}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    CombSelectedDate = new QComboBox(Panel1);
    CombSelectedDate->setObjectName(QStringLiteral("CombSelectedDate"));
    CombSelectedDate->addItem(QStringLiteral("时段"));
    CombSelectedDate->addItems(DatePresetNames());
    CombSelectedDate->setMinimumWidth(70);
    // textActivated fires only on a user's choice, so setting the combo's text from code does not
    // change the dates.
    connect(CombSelectedDate, &QComboBox::textActivated, this, [this](const QString& t) { periodChanged(t); });
    first->addWidget(Label1);
    first->addWidget(dtpRqa);
    first->addWidget(Label2);
    first->addWidget(dtpRqb);
    first->addWidget(CombSelectedDate);
    first->addStretch(1);
    rows->addLayout(new QHBoxLayout);
    rows->addStretch(1);
}

QHBoxLayout* TFrmRptModal::panelRow() {
    auto* rows = static_cast<QVBoxLayout*>(Panel1->layout());
    // The first row holds the period and up to two filters, the next rows three each: a report
    // window of the usual width shows every control at its full size.
    const int row = filterCount_ < 2 ? 0 : 1 + (filterCount_ - 2) / 3;
    while (rows->count() - 1 <= row) rows->insertLayout(rows->count() - 1, new QHBoxLayout);
    auto* line = static_cast<QHBoxLayout*>(rows->itemAt(row)->layout());
    // The row's trailing stretch is removed so the new label and control follow the last ones
    // directly; the caller then adds a fresh stretch after them.
    if (line->count() > 0 && line->itemAt(line->count() - 1)->spacerItem()) delete line->takeAt(line->count() - 1);
    ++filterCount_;
    return line;
}

QComboBox* TFrmRptModal::AddFilterCombo(const QString& name, const QString& caption, const QStringList& items,
                                        const QString& text) {
    QHBoxLayout* line = panelRow();
    auto* label = new QLabel(caption, Panel1);
    auto* combo = new ReportComboBox(this, Panel1);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setMinimumWidth(120);
    combo->addItems(items);
    combo->setEditText(text);
    line->addWidget(label);
    line->addWidget(combo);
    line->addStretch(1);
    return combo;
}

QLineEdit* TFrmRptModal::AddButtonEdit(const QString& name, const QString& caption, const QString& text) {
    QHBoxLayout* line = panelRow();
    auto* label = new QLabel(caption, Panel1);
    auto* edit = new QLineEdit(Panel1);
    edit->setObjectName(name);
    edit->setMinimumWidth(120);
    edit->setText(text);
    // Goods codes are typed; the other controls take their text only from their picker.
    const bool typed = name == QLatin1String("RzButtonEdit_ItemNO");
    edit->setReadOnly(!typed);
    if (!typed) {
        QAction* button = edit->addAction(ui::icon(QStringLiteral("open")), QLineEdit::TrailingPosition);
        connect(button, &QAction::triggered, this, [edit] {
            try {
                ProcAllButton().ButtonClick(edit);
            } catch (const std::exception& e) {
                showMessage(QString::fromUtf8(e.what()));
            }
        });
        // F4 and Alt+Down open the picker, as in the documents; Enter goes on to the next filter.
        const auto shownBy = button->associatedObjects();
        for (QObject* o : shownBy)
            if (auto* b = qobject_cast<QAbstractButton*>(o)) SetPickerButton(edit, b, false);
        // A pick set once is taken back by the clear button or Delete: text, IDs and condition.
        QAction* clear = edit->addAction(ui::icon(QStringLiteral("delete")), QLineEdit::TrailingPosition);
        clear->setObjectName(name + QStringLiteral("_Clear"));
        clear->setToolTip(QStringLiteral("清除"));
        // The text the edit was created with is what a cleared pick returns to, both from this
        // button and from Delete.
        connect(clear, &QAction::triggered, this, [edit, text] { TProcAllButtonObj::ClearPick(edit, text); });
        edit->installEventFilter(new ClearPickOnDelete(edit, text));
    }
    line->addWidget(label);
    line->addWidget(edit);
    line->addStretch(1);
    return edit;
}

QCheckBox* TFrmRptModal::AddCheckBox(const QString& name, const QString& caption) {
    QHBoxLayout* line = panelRow();
    auto* box = new QCheckBox(caption, Panel1);
    box->setObjectName(name);
    line->addWidget(box);
    line->addStretch(1);
    return box;
}

namespace {

// The widgets of a layout that take the focus by Tab, row after row, with those of a box that
// does not (a group of radio buttons); hidden ones too, which Tab passes over while hidden.
void collectTabStops(const QLayout& layout, std::vector<QWidget*>& out) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (const QLayout* inner = item->layout()) {
            collectTabStops(*inner, out);
        } else if (QWidget* w = item->widget()) {
            // A widget that takes no Tab focus but has its own layout, such as the radio group, is
            // searched for its children instead.
            if (w->focusPolicy() & Qt::TabFocus) out.push_back(w);
            else if (w->layout()) collectTabStops(*w->layout(), out);
        }
    }
}

}  // namespace

void TFrmRptModal::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Plain Enter on a valid grid row runs the grid's double-click handler and swallows the key by
    // setting it to 0. Every other key goes on to TFrmAddTab.
    const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (key == Qt::Key_Return && plain && focusWidget() == DBGrid1 && DBGrid1->currentIndex().isValid() && DBGrid1->onDblClick) {
        key = 0;
        DBGrid1->onDblClick();
        return;
    }
    TFrmAddTab::FormKeyDown(key, shift);
}

void TFrmRptModal::FormShow() {
    TFrmAddTab::FormShow();
    // The tab order and first focus are set on the first show only, so later shows keep the user's
    // focus.
    if (focusPlaced_) return;
    focusPlaced_ = true;
    // The panel's controls in reading order, then the grid: the filters and a report's own
    // controls are made after the grid, and Tab went in the order they were made.
    std::vector<QWidget*> controls;
    if (Panel1->layout()) collectTabStops(*Panel1->layout(), controls);
    // Chains each control to the next one and the last control to the grid.
    for (std::size_t i = 0; i < controls.size(); ++i) QWidget::setTabOrder(controls[i], i + 1 < controls.size() ? controls[i + 1] : DBGrid1);
    // Focus goes to the first control that is visible and enabled, and to the grid when there is
    // none.
    for (QWidget* w : controls)
        if (w->isVisibleTo(this) && w->isEnabled()) return w->setFocus();
    DBGrid1->setFocus();
}

DBGridColumn& TFrmRptModal::AddColumn(const QString& field, const QString& title, int width, bool noFooter) {
    // Fields marked noFooter are stored upper-case, because SetupColumnFooters compares
    // upper-cased field names when it adds JE sums.
    if (noFooter) FNoFooterFields.insert(field.toUpper());
    return DBGrid1->addColumn(field, title, width);
}

// Matches field names case-insensitively, and every column on that field gets a #,0.00 sum footer.
// When no column matches, nothing changes.
void TFrmRptModal::SumColumn(const QString& field) {
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        if (c.fieldName().compare(field, Qt::CaseInsensitive) != 0) continue;
        c.setFooter(ColumnFooter{FooterValueType::Sum, c.fieldName(), {}, QStringLiteral("#,0.00"), {}});
    }
}

void TFrmRptModal::HidePeriod() {
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, dtpRqa, Label2, dtpRqb, CombSelectedDate}) w->hide();
}

QDate TFrmRptModal::StartDate() const { return dtpRqa->date(); }
QDate TFrmRptModal::EndDate() const { return dtpRqb->date(); }

// A column whose title contains 价 or 金额, or whose field contains PRICE or JE, gets two decimals.
// Fields containing JE also get a sum footer unless they are marked noFooter; for example, JEA
// sums while DJ titled 单价 is only formatted. When any column sums, the footer row is shown and
// column 0 gets 合计, unless it already has a footer.
void TFrmRptModal::SetupColumnFooters() {
    bool anySum = false;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        c.setTitleAlignment(Qt::AlignCenter);
        const QString field = c.fieldName().toUpper();
        if (c.title().contains(QStringLiteral("价")) || c.title().contains(QStringLiteral("金额")) || field.contains(QLatin1String("PRICE")) ||
            field.contains(QLatin1String("JE")))
            c.setDisplayFormat(QStringLiteral("0.00"));
        if (field.contains(QLatin1String("JE")) && !FNoFooterFields.contains(field))
            c.setFooter(ColumnFooter{FooterValueType::Sum, c.fieldName(), {}, QStringLiteral("#,0.00"), {}});
        if (c.footer().valueType == FooterValueType::Sum) anySum = true;
    }
    if (anySum && DBGrid1->columnCount() > 0) {
        DBGrid1->setSumListActive(true);
        DBGrid1->setFooterRowCount(1);
        DBGrid1->setFooterColor(palette().color(QPalette::Button));
        DBGridColumn& first = DBGrid1->column(0);
        if (first.footer().valueType == FooterValueType::None)
            first.setFooter(ColumnFooter{FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
    }
}

// When column 0 has no footer, moves the first 合计 caption found in a later column back to column
// 0, so the total's caption leads the footer row.
void TFrmRptModal::KeepTotalCaptionFirst() {
    if (DBGrid1->columnCount() == 0 || DBGrid1->column(0).footer().valueType != FooterValueType::None) return;
    for (int i = 1; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        const ColumnFooter f = c.footer();
        if (f.valueType != FooterValueType::StaticText || f.text != QStringLiteral("合计")) continue;
        c.setFooter(ColumnFooter{});
        DBGrid1->column(0).setFooter(f);
        return;
    }
}

void TFrmRptModal::FormCreate() {
    TFrmAddTab::FormCreate();
    if (Data) cdsQry->setConnection(&Data->cn);
    cdsQry->packetRecords = 10000;
    // Attribute columns are inserted before the footers are set and the saved layout is restored,
    // so both steps cover them.
    if (Global) InsertAttributeColumns(*DBGrid1, Global->Right.AttrList);
    SetupColumnFooters();
    restoreLayout();
    // The default period runs from the first of this month to today, and LoadDefaultPeriod may
    // replace it from the saved settings.
    QDate from = FirstDayOfMonth(Today()), to = Today();
    try {
        LoadDefaultPeriod(from, to);
    } catch (const std::exception&) {
        // an unreadable settings file keeps this month
    }
    dtpRqa->setDate(from);
    dtpRqb->setDate(to);
}

void TFrmRptModal::periodChanged(const QString& preset) {
    // 请选择, and any preset that SetDatePreset rejects, leave both dates unchanged; only the date
    // part of the result is kept.
    if (preset == QStringLiteral("请选择")) return;
    QDateTime from(dtpRqa->date(), QTime()), to(dtpRqb->date(), QTime());
    if (!SetDatePreset(from, to, preset)) return;
    dtpRqa->setDate(from.date());
    dtpRqb->setDate(to.date());
}

void TFrmRptModal::SetBillType(const QString& value) {
    TFrmAddTab::SetBillType(value);
    // OpenSubReport sets FRunOnSetBillType, so a report opened from another runs its query right
    // after its title is set.
    if (FRunOnSetBillType) btnFindClick();
}

void TFrmRptModal::btnFindClick() { OpenDataSet(); }

bool TFrmRptModal::OpenDataSet() {
    bool ok = false;
    {
        ShowWaitMsg(QStringLiteral("正在查询，请稍候..."));
        // The Hide guard removes the wait message on every way out of this block.
        struct Hide {
            ~Hide() { HideWaitMsg(); }
        } hide;
        cdsQry->close();
        cdsQry->setIndexName({});  // the markers' order is put back once the new fields are known
        ok = OpenSQL(*cdsQry, FReportSQL);
        if (ok) {
            try {
                cdsQry->fetchAll();  // sorting, footers and export work on every row
                DBGrid1->applySortMarkers();
            } catch (const std::exception& e) {
                cdsQry->close();
                ok = false;
                HideWaitMsg();
                showMessage(QString::fromUtf8(e.what()));
                return false;
            }
        }
    }
    // A failed OpenSQL shows lastSqlError. A failed fetch has already shown its own message and
    // closed the data set before returning.
    if (!ok) {
        showMessage(lastSqlError());
        return false;
    }
    iniColCaption();
    return true;
}

// Runs after every query so that newly fetched fields are formatted by name. DJ, AMOUNT or JE get
// #,0.00, and so do their sum footers; SL or NZK get up to three decimals. A name that matches
// both groups, such as SLJE, ends with the quantity format because that check comes second.
void TFrmRptModal::iniColCaption() {
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        const QString field = c.fieldName().toUpper();
        if (field.contains(QLatin1String("DJ")) || field.contains(QLatin1String("AMOUNT")) || field.contains(QLatin1String("JE"))) {
            c.setDisplayFormat(QStringLiteral("#,0.00"));
            if (ColumnFooter f = c.footer(); f.valueType == FooterValueType::Sum) {
                f.displayFormat = QStringLiteral("#,0.00");
                c.setFooter(f);
            }
        }
        if (field.contains(QLatin1String("SL")) || field.contains(QLatin1String("NZK"))) c.setDisplayFormat(QStringLiteral("#,0.###"));
    }
}

// Walks every widget in the panel, recursively, and concatenates ReportFilterFragment for each,
// passing its name, text and picked IDs. The item-type lookup returns an empty string when there
// is no data module.
QString TFrmRptModal::BuildReportFilter() const {
    const ItemTypeLookup itemTypeOf = [](const QString& name) { return Data ? GetItemTypeByName(name) : QString(); };
    QString out;
    for (QObject* o : Panel1->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively)) {
        auto* w = static_cast<QWidget*>(o);
        out += ReportFilterFragment({w->objectName(), controlText(w), ControlIDs(w)}, itemTypeOf);
    }
    return out;
}

QString TFrmRptModal::BuildReportWhere(bool withStart) const {
    // The panel's conditions followed by the date range in Access syntax, with withStart passed
    // through together with the two dates.
    return BuildReportFilter() + ReportDateRange(kAccessDb, withStart, StartDate(), EndDate());
}

void TFrmRptModal::ProcAllDropDown(QComboBox* combo) {
    // Loads a combo's list once. A combo that already has items, a missing data module, or a name
    // with no list SQL leaves the combo as it is.
    if (!combo || combo->count() > 0 || !Data) return;
    const QString sql = FilterComboListSQL(combo->objectName(), FilterListScope::OfUser());
    if (sql.isEmpty()) return;
    QStringList items;
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    const bool ok = LoadStringsFromSQL(items, sql, tmp);
    // The shared Tmp data set is closed right after loading, whether the load succeeded or failed.
    tmp.close();
    if (!ok) return showMessage(lastSqlError());
    const QString text = combo->currentText();
    // The loaded list starts with 所有, and the typed text is put back after the items are added.
    items.insert(0, kAll);
    combo->addItems(items);
    combo->setEditText(text);
}

void TFrmRptModal::DBGrid1DblClick() {
    // The default double click only acts in windows whose title contains 明细 and whose query has an
    // LX field plus a ZBID field, or an ID field as fallback. When those hold, it opens the
    // current record's bill.
    if (!cdsQry->active() || cdsQry->isEmpty() || !windowTitle().contains(QStringLiteral("明细"))) return;
    Field* lx = cdsQry->findField(QStringLiteral("LX"));
    if (!lx) return;
    Field* key = cdsQry->findField(QStringLiteral("ZBID"));
    if (!key) key = cdsQry->findField(QStringLiteral("ID"));
    if (!key) return;
    if (ReportBillOpener()) ReportBillOpener()(lx->asString(), key->asString());
}

void TFrmRptModal::GetCellParams(int row, const DBGridColumn& column, QColor& font, QColor& background) {
    (void)column;
    (void)background;
    // Subtotal rows: "小计" in the first field, or in the goods name where the first field is a
    // sort key (部门领用汇总表).
    if (!cdsQry->active() || cdsQry->fieldCount() == 0) return;
    const QString subtotal = QStringLiteral("小计");
    Field* name = cdsQry->findField(QStringLiteral("PM"));
    // Column 0 of the data set is checked, not column 0 of the grid, so the rule holds whatever
    // column order the user sets. Only the font changes.
    if (cdsQry->textAt(row, 0) == subtotal || (name && cdsQry->textAt(row, name->index()) == subtotal)) font = Qt::blue;
}

// Copies filters by object name, so only controls that both reports have are carried over. The two
// dates are copied first, and the period preset combo is skipped. Picker edits carry their text,
// IDs and DeptCondition property; combos carry only text; check boxes carry their state.
void TFrmRptModal::CopyFilterValues(TFrmRptModal& target) const {
    target.dtpRqa->setDate(dtpRqa->date());
    target.dtpRqb->setDate(dtpRqb->date());
    for (QWidget* w : Panel1->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || w == dtpRqa || w == dtpRqb || w == CombSelectedDate) continue;
        QWidget* other = target.Panel1->findChild<QWidget*>(name);
        if (!other) continue;
        if (auto* d = qobject_cast<QDateEdit*>(w)) {
            if (auto* o = qobject_cast<QDateEdit*>(other)) o->setDate(d->date());
        } else if (isFilterEdit(w)) {
            SetControlText(other, controlText(w));
            SetControlIDs(other, ControlIDs(w));
            other->setProperty("DeptCondition", w->property("DeptCondition"));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            SetControlText(other, c->currentText());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            if (auto* o = qobject_cast<QCheckBox*>(other)) o->setChecked(b->isChecked());
        }
    }
}

void TFrmRptModal::ApplyFilterValue(TFrmRptModal& target, const QString& value) {
    const FilterValue v = ParseFilterValue(value);
    if (v.control.isEmpty()) return;
    QWidget* control = target.Panel1->findChild<QWidget*>(v.control);
    if (!control) return;
    SetControlText(control, v.text);
    // Combos get only the text; every other control also gets the IDs.
    if (!qobject_cast<QComboBox*>(control)) SetControlIDs(control, v.ids);
}

QWidget* TFrmRptModal::OpenSubReport(const QString& formKey, const QString& billType, const QString& value) {
    if (!Global || !Global->MDIWindows()) return nullptr;
    QMdiArea* area = nullptr;
    // Looks for an MDI area among the ancestors and passes it to ShowForm, or null when the window
    // is not inside one.
    for (QWidget* p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea*>(p);
    QWidget* window = Global->MDIWindows()->ShowForm(formKey, area);
    auto* report = dynamic_cast<TFrmRptModal*>(window);
    // A window that is not a report is returned untouched.
    if (!report) return window;
    // The order matters: filters are copied and the single value applied before SetBillType. With
    // FRunOnSetBillType set, SetBillType then runs the query on those filters.
    CopyFilterValues(*report);
    ApplyFilterValue(*report, value);
    report->FRunOnSetBillType = true;
    report->SetBillType(billType);
    return report;
}

bool TFrmRptModal::Menu_ExportExcelClick() {
    GridExportMenu menu(*DBGrid1, this);
    return menu.exportExcel();
}

QString TFrmRptModal::layoutFile() const { return ExePath(QStringLiteral("System/GridLayout.ini")); }

void TFrmRptModal::Menu_SaveGridClick() {
    // Creates the System folder when missing. SaveGridLayout is given the window's object name,
    // the same key restoreLayout reads with.
    QDir().mkpath(QFileInfo(layoutFile()).absolutePath());
    SaveGridLayout(*DBGrid1, layoutFile(), objectName());
}

void TFrmRptModal::restoreLayout() {
    try {
        RestoreGridLayout(*DBGrid1, layoutFile(), objectName());
    } catch (const std::exception&) {
        // an unreadable layout file leaves the designed layout
    }
}

// The print shows the window title in bold, the date range and, below the grid, the user and the
// print date, with the grid fitted to the page width.
void TFrmRptModal::SetupPrinter(TPrintDBGridEh& printer) const {
    printer.Grid = DBGrid1;
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QFont normal(QStringLiteral("宋体"), 11);
    const QFont title(QStringLiteral("宋体"), 14, QFont::Bold);
    printer.BeforeGridText = {{windowTitle(), title},
                              {QStringLiteral("日期: %1 至 %2").arg(StartDate().toString(day), EndDate().toString(day)), normal}};
    const QString user = Global ? Global->Right.UserName : QString();
    printer.AfterGridText = {{QStringLiteral("制单: ") + user + QStringLiteral("\t\t") + QStringLiteral("打印日期：") + Today().toString(day),
                              normal}};
    printer.Options.fitGridToPageWidth = true;
    printer.Options.fitingByColWidths = true;
}

void TFrmRptModal::btnPrintClick() {
    SetPrintParam();
    TPrintDBGridEh printer(DBGrid1);
    SetupPrinter(printer);
    printer.Preview(this);
}

void TFrmRptModal::FormClose(CloseAction& action) {
    // The caption is read before the base close runs, and the report is then added to the recent
    // functions under it.
    const QString caption = windowTitle();
    TFrmAddTab::FormClose(action);
    AddRecentFunction(caption);
}

}  // namespace qz::client
