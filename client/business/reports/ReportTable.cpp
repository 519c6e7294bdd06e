// The table of the grid reports: purchases, requisitions, stock, cash and expenses. Each row
// names the window, its filters, its columns and its SQL; the windows register under their keys.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QDateEdit>

#include "client/business/documents/MyLib.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/business/reports/CashReportSql.h"
#include "client/business/reports/DocumentReportSql.h"
#include "client/business/reports/GridReport.h"
#include "client/business/reports/ReportFilter.h"
#include "client/business/reports/StockLedgerBalances.h"
#include "client/business/reports/StockReportSql.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/CostRecomputeRun.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

using K = ReportFilterKind;

// --- Filters the reports share ---
const ReportFilterDef fItem{K::Combo, "CombItem", u"货品名称："};
const ReportFilterDef fItemType{K::Combo, "CombItemType", u"货品类别："};
const ReportFilterDef fItemInfor{K::ButtonEdit, "RzButtonEdit_ItemInfor", u"货品条件："};
// Two filters share the caption 供应商：. fVendor is a typed combo. fGys is a picker edit whose picked
// IDs are copied along with its text when a sub-report is opened.
const ReportFilterDef fGys{K::ButtonEdit, "RzButtonEdit_GYS", u"供应商："};
const ReportFilterDef fVendor{K::Combo, "CombVendor", u"供应商："};
const ReportFilterDef fEmp{K::ButtonEdit, "RzButtonEdit_Emp", u"经手人："};
const ReportFilterDef fDept{K::ButtonEdit, "RzButtonEdit_Dept", u"部门："};
const ReportFilterDef fStock{K::ButtonEdit, "RzButtonEdit_Stock", u"仓库："};
const ReportFilterDef fItemNo{K::ButtonEdit, "RzButtonEdit_ItemNO", u"货品编号："};
// fYwlx and fLX carry a fourth value: their fixed choices, separated by '|', with 所有 first.
const ReportFilterDef fYwlx{K::Combo, "CombYWLX", u"业务类型：",
                            u"所有|采购收货|采购付款|采购退货|销售出库|销售收款|销售退货|费用开支|其它收入|帐户转入|帐户转出"};
const ReportFilterDef fLB{K::Combo, "CombLB", u"收支类别："};
const ReportFilterDef fLX{K::Combo, "CombLX", u"业务类型：", u"所有|费用开支|其它收入"};

// --- Purchases ---

QString purchases(TFrmGridReport& r) { return BuildPurchaseSQL(r.Env(), r.BuildReportWhere(true), 0); }

// Wraps the purchase lines in an outer select that picks the detail columns, the PurchaseAmounts
// fields and the attribute fields. The order is chosen by comparing the window's current title:
// supplier, date and code for 供应商供货明细表; code and date for 货品采购明细表. Under any other title,
// including the default 采购明细表, no order by is added.
QString purchaseDetail(TFrmGridReport& r) {
    QString order;
    if (r.windowTitle() == QStringLiteral("供应商供货明细表")) order = QStringLiteral(" order by GYSMC,RQ,BH");
    if (r.windowTitle() == QStringLiteral("货品采购明细表")) order = QStringLiteral(" order by BH,RQ");
    return QStringLiteral(" select LX, ZBID,RQ,DJBH as DH,GYSMC,BH,PM,GG,SL,DJ,NSL, ") + PurchaseAmounts(QString(), false) +
           r.Env().attrFields + QStringLiteral(" from (") + purchases(r) + QStringLiteral(") M") + order;
}

// Switches the detail report to one of its two titles and moves the matching columns to the front.
// purchaseDetail reads that caption to pick its order, so the caption has to be set before the SQL
// is built. Any other bill type leaves both caption and columns as they are.
void purchaseVariant(TFrmGridReport& r, const QString& billType) {
    if (billType == QStringLiteral("供应商供货明细表")) {
        r.ChangeCaption(billType);
        r.PutColumnsFirst({"GYSMC", "BH", "PM", "GG"});
    } else if (billType == QStringLiteral("货品采购明细表")) {
        r.ChangeCaption(billType);
        r.PutColumnsFirst({"BH", "PM", "GG", "GYSMC"});
    }
}

// The three amount columns placed at the end of every purchase report's column list.
const std::vector<ReportColumnDef> kPurchaseSums = {
    {"JEA", u"进货金额", 90}, {"JEB", u"进货税额", 90}, {"JEC", u"价税合计", 90}};

// Takes the first list by value and appends the second, so a shared tail such as kPurchaseSums is
// never modified. For example, two supplier columns plus kPurchaseSums give five columns.
std::vector<ReportColumnDef> with(std::vector<ReportColumnDef> first, const std::vector<ReportColumnDef>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// --- Requisitions ---

QString requisitions(TFrmGridReport& r) { return BuildRequisitionSQL(r.Env(), r.BuildReportWhere(true) + r.DeptCondition(), 0); }

// Unions three copies of the requisition query into one result. Detail rows carry flag 1 and an
// empty BMMC. Each department gets one subtotal row with flag 0, its name in BMMC and '小计' in the
// PM position. A grand total row carries flag -1 and BMID 0. Sorting by BMID and then flag puts
// each department's subtotal ahead of its own lines.
QString departmentSubtotals(TFrmGridReport& r) {
    const QString R = requisitions(r);
    return QStringLiteral("select * from(") +
           QStringLiteral("select 1 as flag,BMID,MC,'' as BMMC,BH,PM,GG,DW,DJ,SL,JE from (") + R + QStringLiteral(") a") +
           QStringLiteral(" union all ") +
           QStringLiteral("select 0 as flag,BMID,MC,MC as BMMC,'','小计','','','',sum(sl),sum(je) from (") + R +
           QStringLiteral(") a group by BMID,MC") + QStringLiteral(" union all ") +
           QStringLiteral("select -1 as flag,0,'' as MC,'','','合计','','','',sum(sl),sum(je) from (") + R + QStringLiteral(") a") +
           QStringLiteral(")a  order by BMID,flag,bh ");
}

QString requisitionShare(TFrmGridReport& r) {
    // The stock value at the end date, at the ledger's cost as 库存总帐 closes with it.
    const Value v = GetSQLValue(BuildStockValueSQL(ReportDateRange(kAccessDb, false, {}, r.EndDate())));
    // A Null stock value is treated as zero, and a zero stock value builds no SQL at all.
    const double stock = v.isNull() ? 0 : v.asFloat();
    if (stock == 0) return {};
    // Rate is the department's amount as a percentage of itself plus the stock value. For example,
    // JE 200 against a stock value of 800 gives 200*100/(200+800) = 20.
    return QStringLiteral(" select MC,JE,JE*100/(JE+") + sqlNumber(stock) + QStringLiteral(") as Rate from (") +
           BuildRequisitionByDepartmentSQL(r.Env(), r.BuildReportWhere(true) + r.DeptCondition(), false) + QStringLiteral(") b ");
}

// The columns shared by the item requisition report and the return report; the requisition report
// appends 备注 to them.
const std::vector<ReportColumnDef> kRequisitionLines = {
    {"BH", u"货品编号"}, {"PM", u"货品名称", 100}, {"GG", u"规格"}, {"TypeName", u"货品类别"}, {"RQ", u"开单日期"},
    {"DH", u"单号", 100}, {"MC", u"部门"},       {"JSR", u"领用人"}, {"DJ", u"单价", 70},      {"SL", u"数量", 70},
    {"JE", u"金额", 90}};

// --- Stock ---

const std::vector<ReportColumnDef> kBalanceColumns = {
    {"SLA", u"期初结存|数量", 70, kColSum}, {"JEA", u"期初结存|金额", 80, kColSum}, {"SLB", u"本期收入|数量", 70, kColSum},
    {"JEB", u"本期收入|金额", 80, kColSum}, {"SLC", u"本期发出|数量", 70, kColSum}, {"JEC", u"本期发出|金额", 80, kColSum},
    {"SLD", u"期末结存|数量", 70, kColSum}, {"JED", u"期末结存|金额", 80, kColSum}};

// Zero is recognised by the cell's display text, so only a cell shown exactly as "0" counts;
// "0.00" does not.
bool isZeroText(const QString& t) { return t == QLatin1String("0"); }

// Hides a zero cell by giving it the grid's base colour for both text and background.
// ReportCellDelegate clears the text of any cell whose two colours match, so the zero stays hidden
// on the selected row too.
void hideZero(TFrmGridReport& r, const DBGridColumn& column, int row, QColor& font, QColor& background) {
    ClientDataSet* ds = r.cdsQry;
    Field* f = column.field();
    if (!f || !ds->active() || !isZeroText(ds->textAt(row, f->index()))) return;
    font = background = r.DBGrid1->palette().color(QPalette::Base);
}

// Reads one named field of a row as text. It returns an empty string when the query has no such
// field, so callers treat a missing field like an empty one.
QString ledgerText(TFrmGridReport& r, int row, const char* field) {
    Field* f = r.cdsQry->findField(QLatin1String(field));
    return f ? r.cdsQry->textAt(row, f->index()) : QString();
}

// Only zero cells can be hidden. Every zero is hidden on rows with no number. On the 期初结存 row,
// only the opening columns keep their zeros; on the 期末结存 row, only the closing columns. A dated
// bill row keeps zeros in its closing columns only, so SLB = 0 is hidden while SLD = 0 is shown. A
// bill row without a date keeps all of its zeros.
void ledgerCells(TFrmGridReport& r, int row, const DBGridColumn& column, QColor& font, QColor& background) {
    Field* f = column.field();
    if (!f || !isZeroText(r.cdsQry->textAt(row, f->index()))) return;
    const QString c = column.fieldName().toUpper();
    const QString no = ledgerText(r, row, "ZBID_BH");
    const bool closing = c == QLatin1String("SLD") || c == QLatin1String("DJD") || c == QLatin1String("JED");
    const bool opening = c == QLatin1String("SLA") || c == QLatin1String("DJA") || c == QLatin1String("JEA");
    const bool hide = no.isEmpty() || (no == QStringLiteral("期初结存") && !opening) ||
                      (no == QStringLiteral("期末结存") && !closing) || (!ledgerText(r, row, "RQ").isEmpty() && !closing);
    if (hide) font = background = r.DBGrid1->palette().color(QPalette::Base);
}

// The two balance rows and rows without a number open nothing. A bill row opens its bill by its
// type LX and by its number with the first two characters dropped.
void ledgerDblClick(TFrmGridReport& r) {
    const QString no = r.RowValue(QStringLiteral("ZBID_BH"));
    if (no.isEmpty() || no == QStringLiteral("期初结存") || no == QStringLiteral("期末结存")) return;
    if (ReportBillOpener()) ReportBillOpener()(r.RowValue(QStringLiteral("LX")), no.mid(2));
}

// The 分仓库显示 box decides whether column 0 is a CKMC warehouse column. The column is inserted when
// the box is checked and missing, and removed when unchecked and present, so repeated runs never
// stack it at the front. The same flag asks BuildStockBalanceSQL for rows per warehouse.
QString stockSummary(TFrmGridReport& r) {
    const bool perWarehouse = r.Checked(QStringLiteral("chkCK"));
    DBGrid& g = *r.DBGrid1;
    const bool hasColumn = g.columnCount() > 0 && g.column(0).fieldName().compare(QLatin1String("CKMC"), Qt::CaseInsensitive) == 0;
    if (perWarehouse && !hasColumn) g.insertColumn(0, QStringLiteral("CKMC"), QStringLiteral("仓库"), 70);
    if (!perWarehouse && hasColumn) g.removeColumn(0);
    return BuildStockBalanceSQL(r.Env(), r.BuildReportFilter(), r.StartDate(), r.EndDate(), perWarehouse);
}

// Inserts a 计算成本价格 button at index 5 of the panel's first row, which is right after that row's
// five period controls. A click runs the cost recompute for this window, but only when a data
// module exists.
void stockSummaryCreated(TFrmGridReport& r) {
    auto* button = new QPushButton(QStringLiteral("计算成本价格"), r.Panel1);
    button->setObjectName(QStringLiteral("SpeedButton1"));
    static_cast<QBoxLayout*>(r.Panel1->layout()->itemAt(0)->layout())->insertWidget(5, button);
    QObject::connect(button, &QPushButton::clicked, &r, [&r] {
        if (Data) RunCostRecompute(*Data, &r);
    });
}

// Returns the index of the checked radio button in creation order: 0 for 全部, 1 for 最低库存, 2 for
// 最高库存. It also returns 0 when the group is missing or nothing is checked. BuildStockAlarmSQL
// receives this number.
int alarmMode(TFrmGridReport& r) {
    auto* group = r.Panel1->findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
    if (!group) return 0;
    const auto buttons = group->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return i;
    return 0;
}

// Builds the three-way choice with 全部 checked first and appends it to the panel's second row,
// after any filters already there.
void alarmCreated(TFrmGridReport& r) {
    auto* group = new QGroupBox(r.Panel1);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    for (const char16_t* t : {u"全部", u"最低库存", u"最高库存"}) row->addWidget(new QRadioButton(QString::fromUtf16(t), group));
    group->findChildren<QRadioButton*>().front()->setChecked(true);
    static_cast<QBoxLayout*>(r.Panel1->layout()->itemAt(1)->layout())->insertWidget(-1, group);
}

// Colours the whole row, whatever the column. Stock below the minimum SX is red; stock above a set
// maximum XX is blue. Items without a positive minimum are never coloured. For example, with SX 10
// and XX 50, quantity 5 is red, 60 is blue and 30 keeps the default colour.
void alarmCells(TFrmGridReport& r, int row, const DBGridColumn&, QColor& font, QColor&) {
    const double sx = ledgerText(r, row, "SX").toDouble(), xx = ledgerText(r, row, "XX").toDouble();
    const double qty = ledgerText(r, row, "Qty").toDouble();
    if (sx <= 0) return;
    if (qty < sx) font = Qt::red;
    else if (xx > 0 && xx < qty) font = Qt::blue;
}

// Rebuilds the grid on every run. It first reads the warehouses, limited to the picked ones when
// the 仓库 filter has text. It then lays out code, name, spec and unit, one 仓库|name column per
// warehouse, and 总计. The same warehouse list goes into the SQL, so the grid's columns and the
// query's fields match.
QString perWarehouse(TFrmGridReport& r) {
    std::vector<WarehouseColumn> warehouses;
    {
        ScratchLease tmp = LeaseFreeDataSet();
        const QWidget* stock = r.Control(QStringLiteral("RzButtonEdit_Stock"));
        const QString ids = r.FilterText(QStringLiteral("RzButtonEdit_Stock")).isEmpty() ? QString() : ControlIDs(stock);
        // If the warehouse query fails, the error is shown and an empty SQL is returned, leaving
        // the grid as it was.
        if (!OpenSQL(*tmp, WarehouseListSQL(ids))) {
            showMessage(lastSqlError());
            return {};
        }
        for (tmp->first(); !tmp->eof(); tmp->next())
            warehouses.push_back({tmp->fieldByName(QStringLiteral("id")).asInteger(), tmp->fieldByName(QStringLiteral("mc")).asString()});
    }
    DBGrid& g = *r.DBGrid1;
    g.clearColumns();
    g.addColumn(QStringLiteral("bh"), QStringLiteral("编号"), 80)
        .setFooter(ColumnFooter{FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
    g.addColumn(QStringLiteral("pm"), QStringLiteral("名称"), 80);
    g.addColumn(QStringLiteral("GG"), QStringLiteral("规格"), 80);
    g.addColumn(QStringLiteral("DW"), QStringLiteral("单位"), 80);
    for (const WarehouseColumn& w : warehouses) g.addColumn(w.field(), QStringLiteral("仓库|") + w.name, 60);
    g.addColumn(QStringLiteral("AllQty"), QStringLiteral("总计"), 45);
    // Starting at index 4 skips bh, pm, GG and DW, so each warehouse column and AllQty get a sum
    // footer. Attribute columns are added after this loop and get none.
    for (int i = 4; i < g.columnCount(); ++i) r.SumColumn(g.column(i).fieldName());
    if (Global) InsertAttributeColumns(g, Global->Right.AttrList);
    return BuildPerWarehouseStockSQL(r.Env(), r.BuildReportFilter(), r.EndDate(), warehouses);
}

// This report is a balance as of one day. Only dtpRqb stays visible, under the label 截止日期, and
// perWarehouse reads only EndDate.
void endDateOnly(TFrmGridReport& r) {
    r.Label1->setText(QStringLiteral("截止日期："));
    r.dtpRqa->hide();
    r.Label2->hide();
}

// --- Cash and expenses ---

void fillClasses(TFrmGridReport& r) {
    // Refills CombLB with the class names while keeping the text it already held. The scratch
    // lease is released before the combo is touched. A failed query shows the error and leaves the
    // list unchanged. Once the list is non-empty, ProcAllDropDown leaves the combo alone, because
    // it only loads empty combos.
    auto* combo = qobject_cast<QComboBox*>(r.Control(QStringLiteral("CombLB")));
    if (!combo || !Data) return;
    QStringList names;
    {
        ScratchLease tmp = LeaseFreeDataSet();
        if (!LoadStringsFromSQL(names, QStringLiteral("select MC from SRZCLB order by MC "), *tmp)) return showMessage(lastSqlError());
    }
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(names);
    combo->setEditText(text);
}

// 0 for every class; a name that names no class gives an ID no class has, which selects no line.
std::int64_t classId(TFrmGridReport& r) {
    const QString name = r.FilterText(QStringLiteral("CombLB"));
    if (name.isEmpty()) return 0;
    // max() gives one row, Null when no class has the name.
    const Value id = GetSQLValue(QStringLiteral("select max(ID) from SRZCLB where MC = ") + sqlQuote(name));
    return id.isNull() ? kNoExpenseClass : id.asInteger();
}

QString expenseLines(TFrmGridReport& r) {
    // When 单位名称 has text, a starts-with match on M.Vender is added to the type condition. The
    // class is not part of this condition; it goes to the builder separately as an ID.
    QString c = TypeCondition(r.FilterText(QStringLiteral("CombLX")), true);
    if (const QString vender = r.FilterText(QStringLiteral("CombVender")); !vender.isEmpty())
        c += QStringLiteral(" and M.Vender like ") + sqlLike(vender, LikeMatch::StartsWith);
    return BuildExpenseLinesSQL(r.Env(), classId(r), r.StartDate(), r.EndDate(), c);
}

// --- The table ---

std::vector<ReportDef> makeDefs() {
    // Each entry holds the form key the window registers under, the default title, the filters,
    // the columns and the function that returns the SQL. Hooks such as variant, dblClick,
    // cellParams, created and afterRun are set on d.back() right after the entry is pushed, so
    // each hook belongs to the entry above it.
    std::vector<ReportDef> d;
    d.push_back({"TFrmRptCGMX", u"采购明细表", {fItem, fItemType, fItemInfor, fGys},
                 with({{"GYSMC", u"供应商名称", 120}, {"BH", u"货品编号"}, {"PM", u"品名", 100}, {"GG", u"规格"},
                       {"LX", u"类型", 70}, {"RQ", u"开单日期"}, {"DH", u"单号", 100}, {"DJ", u"单价", 70},
                       {"SL", u"数量", 70}, {"NSL", u"税率", 50}},
                      kPurchaseSums),
                 purchaseDetail});
    d.back().variant = purchaseVariant;

    d.push_back({"TFrmRptCGHZ", u"货品采购汇总表", {fVendor, fItem, fItemType, fItemInfor},
                 with({{"TypeName", u"货品类别"}, {"bh", u"货品编号"}, {"pm", u"品名", 100}, {"GG", u"规格"}, {"DW", u"单位", 50},
                       {"SL", u"数量", 70}},
                      kPurchaseSums),
                 [](TFrmGridReport& r) { return BuildPurchaseByGoodsSQL(r.Env(), r.BuildReportFilter(), r.StartDate(), r.EndDate()); }});
    // A goods row opens the detail report under the title 货品采购明细表, with CombItem set to the row's
    // goods name. The value has no '|', so the name serves as both text and IDs.
    d.back().dblClick = [](TFrmGridReport& r) {
        r.OpenSubReport(QStringLiteral("TFrmRptCGMX"), QStringLiteral("货品采购明细表"), QStringLiteral("CombItem:") + r.RowValue("PM"));
    };

    d.push_back({"TFrmRptCGVentderHZ", u"供应商供货汇总表", {fItem, fGys},
                 with({{"GYSBH", u"供应商编号"}, {"GYSMC", u"供应商名称", 140}}, kPurchaseSums), [](TFrmGridReport& r) {
                     return BuildPurchaseBySupplierSQL(r.Env(), r.BuildReportWhere(true));
                 }});
    d.back().dblClick = [](TFrmGridReport& r) {
        // Sends "RzButtonEdit_GYS:ID|name", which ParseFilterValue splits into the picker's IDs
        // and its shown text.
        r.OpenSubReport(QStringLiteral("TFrmRptCGMX"), QStringLiteral("供应商供货明细表"),
                        QStringLiteral("RzButtonEdit_GYS:") + r.RowValue("GYSID") + u'|' + r.RowValue("GYSMC"));
    };

    // The buyer summary's rows carry no supplier: a double click opens nothing.
    d.push_back({"TFrmRptCGYGHZ", u"采购员采购汇总表", {fGys, fEmp}, with({{"YWY", u"采购员", 100}}, kPurchaseSums),
                 [](TFrmGridReport& r) { return BuildPurchaseByBuyerSQL(r.Env(), r.BuildReportWhere(true)); }});
    d.back().dblClick = [](TFrmGridReport&) {};

    d.push_back({"TFrmRptLLryly", u"人员领用明细表", {fItem, fDept, fItemInfor, fEmp},
                 {{"MC", u"部门"}, {"JSR", u"领用人"}, {"RQ", u"开单日期"}, {"DH", u"单号", 100}, {"TypeName", u"货品类别"},
                  {"BH", u"货品编号"}, {"PM", u"货品名称", 100}, {"GG", u"规格"}, {"Dj", u"单价", 70}, {"sl", u"数量", 70},
                  {"JE", u"金额", 90}, {"BZ", u"备注", 120}},
                 [](TFrmGridReport& r) { return requisitions(r) + QStringLiteral(" order by MC,JSR,M.RQ"); }});

    // Unlike the person reports, this report has no 部门 filter and adds no department condition to
    // its where.
    d.push_back({"TFrmRptLLwply", u"物品领用明细表", {fItem, fItemType, fItemInfor, fEmp},
                 with(kRequisitionLines, {{"BZ", u"备注", 120}}), [](TFrmGridReport& r) {
                     return BuildRequisitionSQL(r.Env(), r.BuildReportWhere(true), 0) + QStringLiteral(" Order by H.BH,M.RQ,M.JSR  ");
                 }});

    // Uses kind 1 of BuildRequisitionSQL, where the other requisition reports pass 0.
    d.push_back({"TFrmRptLLwpgh", u"物品归还明细表", {fItem, fEmp}, kRequisitionLines,
                 [](TFrmGridReport& r) { return BuildRequisitionSQL(r.Env(), r.BuildReportWhere(true), 1); }});

    // JE is marked kColNoFooter because the subtotal and total rows are already in the data, so
    // summing every row would count each amount more than once.
    d.push_back({"TFrmRptLLbmhz", u"部门领用汇总表", {fItem, fDept},
                 {{"BMMC", u"部门"}, {"BH", u"货品编号"}, {"PM", u"货品名称", 100}, {"GG", u"规格"}, {"DW", u"单位", 50},
                  {"SL", u"数量", 70}, {"DJ", u"单价", 70}, {"JE", u"金额", 90, kColNoFooter}},
                 departmentSubtotals});

    d.push_back({"TFrmRptLLLBhz", u"物品类别领用汇总表", {fItemType, fDept},
                 {{"MC", u"部门"}, {"TypeName", u"货品类别", 100}, {"SL", u"数量", 70}, {"JE", u"金额", 90}},
                 [](TFrmGridReport& r) {
                     return BuildRequisitionByDepartmentSQL(r.Env(), r.BuildReportWhere(true) + r.DeptCondition(), true);
                 }});

    d.push_back({"TFrmRptLLrylyHz", u"人员领用汇总表", {fItem, fDept, fItemInfor, fEmp},
                 {{"YGBH", u"员工编号"}, {"XM", u"姓名"}, {"BH", u"货品编号"}, {"PM", u"货品名称", 100}, {"SL", u"数量", 70},
                  {"JE", u"金额", 90}},
                 [](TFrmGridReport& r) {
                     return BuildRequisitionByEmployeeSQL(r.Env(), r.BuildReportWhere(true) + r.DeptCondition());
                 }});

    // The hidden TypeName column keeps Rate at index 3, which afterRun formats.
    d.push_back({"TFrmRptLLbmRate", u"部门领用金额占库存比", {fDept, fItemType},
                 {{"MC", u"部门", 100}, {"TypeName", u"货品类别", 80, kColHidden}, {"JE", u"领用金额", 100},
                  {"Rate", u"领用金额占库存金额比", 140}},
                 requisitionShare});
    d.back().afterRun = [](TFrmGridReport& r) {
        // The column-count check means a grid without a fourth column is left unformatted.
        if (r.DBGrid1->columnCount() > 3) r.DBGrid1->column(3).setDisplayFormat(QStringLiteral("0.0%"));
    };

    d.push_back({"TFrmRPTCkMx", u"库存明细帐",
                 {fItemType, fItem, fStock, fItemNo, {K::Check, "chkInOut", u"只显示本期有入库出库的数据"}, fItemInfor, fEmp},
                 {{"BHPM", u"货品", 140}, {"ZBID_BH", u"单据编号", 110}, {"LX", u"单据类型", 70}, {"GG", u"规格"},
                  {"RQ", u"开单日期", 80}, {"SLA", u"期初结存|数量", 60, kColSum}, {"DJA", u"期初结存|单价", 60},
                  {"JEA", u"期初结存|金额", 70, kColSum}, {"SLB", u"本期收入|数量", 60, kColSum}, {"DJB", u"本期收入|单价", 60},
                  {"JEB", u"本期收入|金额", 70, kColSum}, {"SLC", u"本期发出|数量", 60, kColSum}, {"DJC", u"本期发出|单价", 60},
                  {"JEC", u"本期发出|金额", 70, kColSum}, {"SLD", u"期末结存|数量", 60}, {"DJD", u"期末结存|单价", 60},
                  {"JED", u"期末结存|金额", 70, kColNoFooter}, {"TypeName", u"货品类别", 80, kColHidden},
                  {"PM", u"品名", 80, kColHidden}, {"BH", u"编号", 80, kColHidden}},
                 [](TFrmGridReport& r) {
                     return BuildStockLedgerReportSQL(r.Env(), r.BuildReportFilter(), r.StartDate(), r.EndDate(),
                                                      r.Checked(QStringLiteral("chkInOut")));
                 }});
    // The ledger replaces the window's default double click: only real bill rows open a bill.
    d.back().dblClick = ledgerDblClick;
    d.back().cellParams = ledgerCells;
    d.back().afterRun = [](TFrmGridReport& r) {
        ScratchLease tmp = LeaseFreeDataSet();
        // FillStockLedgerBalances receives the fetched rows, a scratch data set and the same
        // filter and dates as the query. If it fails, the error is shown and the rows stay as
        // fetched.
        if (!FillStockLedgerBalances(*r.cdsQry, *tmp, r.Env().dbType, r.BuildReportFilter(), r.StartDate(), r.EndDate())) showMessage(lastSqlError());
    };

    d.push_back({"TFrmRPTCkkcHz", u"库存总帐", {fItemType, fItem, fStock, fItemNo, fItemInfor, {K::Check, "chkCK", u"分仓库显示"}},
                 with({{"BH", u"货品编号"}, {"PM", u"品名", 100}, {"GG", u"规格"}, {"DW", u"单位", 50}, {"TypeName", u"货品类别"}},
                      kBalanceColumns),
                 stockSummary});
    d.back().created = stockSummaryCreated;
    d.back().cellParams = [](TFrmGridReport& r, int row, const DBGridColumn& c, QColor& font, QColor& bg) {
        hideZero(r, c, row, font, bg);
    };
    d.back().dblClick = [](TFrmGridReport& r) {
        // A goods row opens 库存明细帐 filtered by the row's goods code, typed into
        // RzButtonEdit_ItemNO; the empty bill type keeps the default title.
        r.OpenSubReport(QStringLiteral("TFrmRPTCkMx"), QString(), QStringLiteral("RzButtonEdit_ItemNO:") + r.RowValue("BH"));
    };

    d.push_back({"TFrmRPTCkkcBj", u"库存报警明细表", {fItem},
                 {{"BH", u"货品编号"}, {"PM", u"品名", 100}, {"GG", u"规格"}, {"DW", u"单位", 50}, {"XX", u"最高库存", 70},
                  {"Qty", u"现在库存", 70}, {"SX", u"最低库存", 70}},
                 [](TFrmGridReport& r) { return BuildStockAlarmSQL(r.Env(), r.BuildReportFilter(), alarmMode(r)); }});
    d.back().created = alarmCreated;
    d.back().cellParams = alarmCells;

    // No columns are declared here because perWarehouse builds them on every run.
    d.push_back({"TFrmRptKCZZ_FCHZ", u"分仓库存汇总表", {fItem, fItemType, fStock}, {}, perWarehouse});
    d.back().created = endDateOnly;

    d.push_back({"TFrmRptPdDif", u"盘点差异表", {fItemType, fItem, fStock, fItemNo, fItemInfor},
                 {{"CKMC", u"仓库名称"}, {"TypeName", u"货品类别"}, {"BH", u"货品编号"}, {"PM", u"品名", 100}, {"GG", u"规格"},
                  {"DW", u"单位", 50}, {"SL", u"差异数量", 70}, {"DJ", u"单价", 70}, {"JE", u"金额", 90}},
                 [](TFrmGridReport& r) { return BuildCountDifferenceSQL(r.BuildReportWhere(true)); }});

    d.push_back({"TFrmRptSzLsz", u"现金银行明细帐", {fYwlx},
                 {{"ZHMC", u"结算账户", 100}, {"LX", u"业务类型"}, {"RQ", u"开单日期"}, {"DH", u"单号", 110}, {"JEA", u"收入", 90},
                  {"JEB", u"支出", 90}, {"SFKFSMC", u"收款/付款方式", 80, kColHidden}},
                 [](TFrmGridReport& r) {
                     return BuildCashLedgerSQL(r.Env(), r.StartDate(), r.EndDate(), TypeCondition(r.FilterText("CombYWLX")));
                 }});

    d.push_back({"TFrmRptXjyhHZ", u"现金银行总帐", {fYwlx},
                 {{"MC", u"帐户名称", 120}, {"YHZH", u"银行帐号", 120, kColHidden}, {"JEA", u"期初余额", 90}, {"JEB", u"本期收入", 90},
                  {"JEC", u"本期支出", 90}, {"JED", u"期末余额", 90}},
                 [](TFrmGridReport& r) {
                     return BuildCashTotalsSQL(r.Env(), r.StartDate(), r.EndDate(), TypeCondition(r.FilterText("CombYWLX")));
                 }});

    // CombVender is declared inline because only this report uses it; expenseLines reads it by
    // that name.
    d.push_back({"TFrmRptSzMx", u"费用开支及其它收入明细表", {fLB, fLX, {K::Combo, "CombVender", u"单位名称："}},
                 {{"RQ", u"记帐日期"}, {"LX", u"业务类型"}, {"JSR", u"经手人"}, {"DH", u"单号", 110}, {"MC", u"收入支出类别名称", 110},
                  {"Vender", u"单位名称", 110}, {"JEB", u"收入金额", 90}, {"ZYB", u"收入明细摘要", 120}, {"JEA", u"支出金额", 90},
                  {"ZYA", u"支出明细摘要", 120}},
                 expenseLines});
    d.back().created = fillClasses;

    d.push_back({"TFrmRptSzHZ", u"费用开支及其它收入汇总表", {fLB, fLX},
                 {{"BH", u"编号"}, {"LX", u"业务类型"}, {"MC", u"收入支出类别名称", 120}, {"JEB", u"收入金额", 90},
                  {"JEA", u"支出金额", 90}},
                 [](TFrmGridReport& r) {
                     return BuildExpenseTotalsSQL(r.Env(), classId(r), r.StartDate(), r.EndDate(),
                                                  TypeCondition(r.FilterText("CombLX"), true));
                 }});
    d.back().created = fillClasses;
    d.back().dblClick = [](TFrmGridReport& r) {
        // A class row opens the detail report with CombLB set to the row's class name, which
        // classId turns back into an ID when that report runs.
        r.OpenSubReport(QStringLiteral("TFrmRptSzMx"), QString(), QStringLiteral("CombLB:") + r.RowValue("MC"));
    };
    return d;
}

// Runs during static initialisation and registers one window factory per definition under its form
// key. The captured pointer stays valid because ReportDefs keeps the vector in a function-local
// static that is const after its first build.
const bool registered = [] {
    for (const ReportDef& def : ReportDefs()) {
        const ReportDef* p = &def;
        WindowRegistry::add(QString::fromLatin1(def.formKey), [p] { return static_cast<QWidget*>(new TFrmGridReport(*p)); });
    }
    return true;
}();

}  // namespace

const std::vector<ReportDef>& ReportDefs() {
    // Built once on the first call under the C++ rules for function-local statics, and never
    // modified afterwards.
    static const std::vector<ReportDef> defs = makeDefs();
    return defs;
}

}  // namespace qz::client
