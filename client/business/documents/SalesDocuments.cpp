/*
 * Supplies the pieces the sales documents share. ProgramSalesLookups wires each SalesLookups entry
 * to SQL run on a leased scratch dataset or to program services, and salesLookups keeps one copy,
 * built on first use, that tests can overwrite. The header helpers write a customer into whichever
 * fields exist, read columns of data-module lists by ID, and bind a combo to a header text field
 * in both directions. The rest are widget-free rules and SQL builders for amount text, the stock
 * limit, the order stamp and the history windows.
 */
#include "client/business/documents/SalesDocuments.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentServices.h"
#include "client/business/documents/MyLib.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

namespace {

// Returns the first row matching condition, or none when the query fails or finds nothing.
// condition is spliced into the WHERE as it is, so callers quote values with sqlNumber or
// sqlQuote.
std::optional<CustomerRow> customerWhere(const QString& condition) {
    ScratchLease lease = LeaseFreeDataSet();
    ClientDataSet& ds = lease.dataSet();
    if (!OpenSQL(ds, QStringLiteral("select ID,BH,MC,PriceLevel from KH where ") + condition) || ds.isEmpty())
        return std::nullopt;
    CustomerRow c;
    c.id = ds.fieldByName(QStringLiteral("ID")).asInteger();
    c.bh = ds.fieldByName(QStringLiteral("BH")).asString();
    c.mc = ds.fieldByName(QStringLiteral("MC")).asString();
    c.priceLevel = ds.fieldByName(QStringLiteral("PriceLevel")).asString();
    return c;
}

// Reads the first column of the first row. A failed query, no row or no column all give 0, so a
// goods ID with no HP row reads as "no limit" to ExceedsStockLimit.
double firstNumber(const QString& sql) {
    ScratchLease lease = LeaseFreeDataSet();
    ClientDataSet& ds = lease.dataSet();
    if (!OpenSQL(ds, sql) || ds.isEmpty() || ds.fieldCount() == 0) return 0;
    return ds.field(0)->asFloat();
}

// These are titles for the known history columns; any other column keeps its field name as its
// title.
const std::map<QString, QString>& historyTitles() {
    static const std::map<QString, QString> titles{
        {QStringLiteral("DJBH"), QStringLiteral("单号")},     {QStringLiteral("RQ"), QStringLiteral("日期")},
        {QStringLiteral("ZJE"), QStringLiteral("单据金额")},  {QStringLiteral("BCJE"), QStringLiteral("本次金额")},
        {QStringLiteral("aBH"), QStringLiteral("货品编号")},  {QStringLiteral("aPM"), QStringLiteral("货品名称")},
        {QStringLiteral("SL"), QStringLiteral("数量")},       {QStringLiteral("DJ"), QStringLiteral("单价")},
        {QStringLiteral("uFlag"), QStringLiteral("审核级数")}};
    return titles;
}

// The leased dataset lives until this function returns, and dialog.exec() blocks until the window
// closes, so the grid never shows a released dataset.
void showHistoryWindow(QWidget* owner, const QString& caption, const QString& sql) {
    ScratchLease lease = LeaseFreeDataSet();
    ClientDataSet& ds = lease.dataSet();
    if (!OpenSQL(ds, sql)) return;  // OpenSQL has told the user
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("frmDocHistory"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new DBGrid(&dialog);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString name = ds.field(i)->fieldName();
        const auto it = historyTitles().find(name);
        grid->addColumn(name, it == historyTitles().end() ? name : it->second, 100);
    }
    grid->setDataSet(&ds);
    layout->addWidget(grid);
    dialog.resize(640, 360);
    dialog.exec();
}

}  // namespace

SalesLookups ProgramSalesLookups() {
    SalesLookups s;
    // Both customer lookups go through customerWhere, by numeric ID or by the quoted code in BH.
    s.customerById = [](std::int64_t id) { return customerWhere(QStringLiteral("ID = ") + sqlNumber(id)); };
    s.customerByCode = [](const QString& code) { return customerWhere(QStringLiteral("BH = ") + sqlQuote(code)); };
    s.stockLimit = [](std::int64_t goods) { return firstNumber(QStringLiteral("select SX from HP where ID = ") + sqlNumber(goods)); };
    s.stockTotal = LedgerStockTotal;
    s.salePrice = [](std::int64_t goods, std::int64_t customer) { return GetSalePrice(goods, customer); };
    s.showHistory = showHistoryWindow;
    // A false result from ShowModalWindowByKey is taken to mean the customer window is not
    // installed, and the user is told so.
    s.showCustomerCard = [](std::int64_t id) {
        if (!ShowModalWindowByKey(QStringLiteral("TfrmKhXx"), QString::number(id)))
            showMessage(QStringLiteral("没有安装客户资料窗口！"));
    };
    return s;
}

// Built on the first call and returned by reference, so a test that replaces an entry changes it
// for every later caller.
SalesLookups& salesLookups() {
    static SalesLookups s = ProgramSalesLookups();
    return s;
}

void SetHeaderCustomer(ClientDataSet& header, const CustomerRow& c) {
    // Only a header in Browse is switched to edit; one already in Edit or Insert is written as it
    // is. Fields the header lacks are skipped.
    if (header.state() == DataSetState::Browse) header.edit();
    auto set = [&](const char* name, const Value& v) {
        if (Field* f = header.findField(QLatin1String(name))) f->setValue(v);
    };
    set("KHID", Value(c.id));
    set("aKHBH", Value(c.bh.toStdString()));
    set("aKHMC", Value(c.mc.toStdString()));
    set("PriceLevel", Value(c.priceLevel.toStdString()));
}

// Returns empty text when the environment has no dataset callback, or the list is missing, closed
// or lacks the column. Otherwise the row is found by its ID.
QString ListRowText(const QString& listName, std::int64_t id, const QString& field) {
    ClientDataSet* list = documentEnvironment().dataSet ? documentEnvironment().dataSet(listName) : nullptr;
    if (!list || !list->active() || !list->findField(field)) return {};
    return QString::fromStdString(list->lookup(QStringLiteral("ID"), {Value(id)}, field).asText());
}

// Works like ListRowText, but gives 0 in the same missing cases.
double ListRowNumber(const QString& listName, std::int64_t id, const QString& field) {
    ClientDataSet* list = documentEnvironment().dataSet ? documentEnvironment().dataSet(listName) : nullptr;
    if (!list || !list->active() || !list->findField(field)) return 0;
    return list->lookup(QStringLiteral("ID"), {Value(id)}, field).asFloat();
}

void AskForCustomer(DocumentPrompts& prompts, const QString& focusField) {
    prompts.Ask({QStringLiteral("请先录入客户资料。"), QStringLiteral("提醒你"), PromptButtons::Ok, PromptIcon::Warning});
    prompts.FocusField(focusField);
}

void BindTextCombo(TfrmComDj& window, QComboBox* combo, const QString& field) {
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex. So the show
    // lambda below never writes back into the header.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), &window, [&window, combo, field](int index) {
        DocumentModel* m = window.model();
        // Without a model, or when the document is not editable, the choice is not written.
        if (!m || !m->actionState().editable) return;
        ClientDataSet& h = m->header();
        Field* f = h.findField(field);
        if (!f) return;
        if (h.state() == DataSetState::Browse) h.edit();
        f->setAsString(combo->itemText(index));
        window.RefreshActions();
    });
    auto show = [&window, combo, field] {
        DocumentModel* m = window.model();
        const Field* f = m ? m->header().findField(field) : nullptr;
        // findText gives -1 for text not in the list, so an unknown or empty field value shows no
        // selection, and so does an empty header.
        combo->setCurrentIndex(f && !m->headerEmpty() ? combo->findText(f->asString()) : -1);
    };
    // The refresh is connected only when the window already has a model, and only to that model.
    if (window.model()) QObject::connect(window.model(), &DocumentModel::changed, combo, show);
}

const QStringList& InvoiceKinds() {
    static const QStringList kinds{QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")};
    return kinds;
}

const QStringList& ReturnKinds() {
    static const QStringList kinds{QStringLiteral("退现款给客户"), QStringLiteral("退款转入客户预收款")};
    return kinds;
}

const QStringList& SalesKinds() {
    static const QStringList kinds{QStringLiteral("现款"), QStringLiteral("挂帐")};
    return kinds;
}

// Example: "1,000.50" becomes "1000.50", which is not zero. " 0.00 " is zero. "abc" fails to
// parse, so ok is false and the text does not count as zero.
bool AmountTextIsZero(const QString& text) {
    const QString plain = QString(text).remove(u',').trimmed();
    if (plain.isEmpty()) return true;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && value == 0;
}

// Example: limit 100, stock 80, quantity 30 gives 110 > 100, so true. A limit of 0 never counts as
// exceeded.
bool ExceedsStockLimit(double limit, double stock, double quantity) { return limit != 0 && quantity + stock > limit; }

QString StockLimitMessage(const QString& goodsName) {
    return QStringLiteral("退入后，货品'") + goodsName + QStringLiteral("'的总库存量已经超过设定的库存上限。");
}

// Stopped wins over everything. An order without lines gets no stamp. Example: lines (5 ordered, 5
// delivered) and (3, 2) give None because of the second line. Delivering more than ordered still
// counts as complete.
OrderStamp OrderStampOf(bool stopped, const std::vector<OrderLineQuantity>& lines) {
    if (stopped) return OrderStamp::Stopped;
    if (lines.empty()) return OrderStamp::None;
    for (const OrderLineQuantity& l : lines)
        if (l.ordered > l.delivered) return OrderStamp::None;
    return OrderStamp::Completed;
}

// Lists delivery lines whose SRCNO equals the order number. The left join to HP keeps lines whose
// goods row is gone, with empty code and name. The aliases match historyTitles.
QString OrderDeliveriesSql(const QString& orderNumber) {
    return QStringLiteral(
               "select Z.DJBH,Z.RQ,H.BH as aBH,H.PM as aPM,M.SL,M.DJ,Z.uFlag from (XSKD M inner join XSKDZB Z on "
               "M.ZBID=Z.ID) left join HP H on M.HPID=H.ID where M.SRCNO = ") +
           sqlQuote(orderNumber) + QStringLiteral(" order by Z.DJBH,M.HH");
}

// ZJE is the receipt's total and BCJE is the amount this receipt line puts on the delivery, so
// historyTitles can caption them apart.
QString DeliveryReceiptsSql(std::int64_t deliveryId) {
    return QStringLiteral("select Z.DJBH,Z.RQ,Z.JE as ZJE,M.JE as BCJE from XSSKZB Z,XSSK M where Z.ID=M.ZBID and M.DDID=") +
           sqlNumber(deliveryId) + QStringLiteral(" order by Z.DJBH");
}

}  // namespace qz::client
