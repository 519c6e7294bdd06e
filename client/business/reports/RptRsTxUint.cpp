/*
 * Builds the personnel reminder window: a tree of day and month reminders beside the report grid.
 * Each leaf shows its employee count for the end picker's date and stores its SQL condition.
 * Selecting a leaf turns that condition into FReportSQL and runs it through OpenDataSet. The end
 * picker also drives a lunar-date label shown next to it.
 */
#include "client/business/reports/RptRsTxUint.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/DateCn.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// The data role under which each leaf keeps its condition text.
constexpr int kConditionRole = Qt::UserRole + 1;

const bool registered = WindowRegistry::add<TFrmRptRsTx>(QStringLiteral("TFrmRptRsTx"));

}  // namespace

const std::vector<PersonnelReminder>& PersonnelReminders() {
    // Twelve entries: six YG date columns, each once per day (wholeMonth false) and once per
    // month.
    static const std::vector<PersonnelReminder> list = {
        {u"本日过生日人员", "CSRQ", false},   {u"本日入职人员", "RZRQ", false},   {u"本日离职人员", "LZRQ", false},
        {u"本日转正人员", "ZZRQ", false},     {u"本日签订合同人员", "QDRQ", false}, {u"本日合同到期人员", "HTDQSJ", false},
        {u"本月过生日人员", "CSRQ", true},    {u"本月入职人员", "RZRQ", true},    {u"本月离职人员", "LZRQ", true},
        {u"本月转正人员", "ZZRQ", true},      {u"本月签订合同人员", "QDRQ", true},  {u"本月合同到期人员", "HTDQSJ", true},
    };
    return list;
}

QString ReminderCondition(const PersonnelReminder& r, const QDate& date) {
    const QString column = QLatin1String(r.column);
    // Example: the day reminder for RZRQ on 15 March gives " and month(RZRQ)=3 and day(RZRQ) =
    // 15", and the month reminder stops after "=3". The year is never compared.
    QString c = QStringLiteral(" and month(") + column + QStringLiteral(")=") + QString::number(date.month());
    if (!r.wholeMonth) c += QStringLiteral(" and day(") + column + QStringLiteral(") = ") + QString::number(date.day());
    return c;
}

QString ReminderListSQL(const QString& condition) {
    // The condition follows "1=1", so an empty condition lists every employee. The department join
    // supplies aBMMC for the grid.
    return QStringLiteral(" select Y.*, C.MC as aBMMC  from YG Y left join BM C on Y.BMID = C.ID  where 1=1 ") + condition +
           QStringLiteral(" order by XM ");
}

QString LunarDateText(const QDate& date) {
    const int code = LunarDateCode(date);
    if (code == 0) return {};
    // Example: a code of -412 gives "农历闰 4 月 12 日" and 412 gives "农历 4 月 12 日"; 0 gives no text.
    const int month = std::abs(code) / 100, day = std::abs(code) % 100;
    return (code < 0 ? QStringLiteral("农历闰 %1 月 %2 日") : QStringLiteral("农历 %1 月 %2 日")).arg(month).arg(day);
}

TFrmRptRsTx::TFrmRptRsTx(QWidget* parent) : TFrmRptModal(parent) {
    setObjectName(QStringLiteral("FrmRptRsTx"));
    setWindowTitle(QStringLiteral("人事信息提醒"));
    // The list is opened from the tree, so the search button is hidden.
    btnFind->setVisible(false);
    Label_NL = new QLabel(Panel1);
    Label_NL->setObjectName(QStringLiteral("Label_NL"));
    // Puts the lunar label at index 5 of the first row of Panel1. The casts assume Panel1 has a
    // vertical layout whose first item is a box layout.
    static_cast<QBoxLayout*>(static_cast<QVBoxLayout*>(Panel1->layout())->itemAt(0)->layout())->insertWidget(5, Label_NL);
    // Only changes fire this, so FormShow sets the label once for the initial date.
    connect(dtpRqb, &QDateEdit::dateChanged, this, [this](const QDate& d) { Label_NL->setText(LunarDateText(d)); });

    // The tree to the left of the grid.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The grid moves from the window's layout into a splitter after the tree. It takes all extra
    // width and starts at 700 of 900 pixels.
    layout->removeWidget(DBGrid1);
    auto* split = new QSplitter(this);
    auto* PanelLeft = new QWidget(split);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    auto* left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(0, 0, 0, 0);
    fcTreeView2 = new QTreeWidget(PanelLeft);
    fcTreeView2->setObjectName(QStringLiteral("fcTreeView2"));
    fcTreeView2->setHeaderHidden(true);
    fcTreeView2->setIndentation(19);
    left->addWidget(fcTreeView2);
    split->addWidget(PanelLeft);
    split->addWidget(DBGrid1);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    layout->addWidget(split, 1);
    connect(fcTreeView2, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // An exception while loading a reminder is shown as a message and does not leave the slot.
        try {
            fcTreeView2Change(node);
        } catch (const std::exception& e) {
            showMessage(QString::fromUtf8(e.what()));
        }
    });

    AddColumn(QStringLiteral("BH"), QStringLiteral("编号"));
    AddColumn(QStringLiteral("XM"), QStringLiteral("姓名"));
    AddColumn(QStringLiteral("aBMMC"), QStringLiteral("部门名称"));
    AddColumn(QStringLiteral("ZW"), QStringLiteral("职务"));
    AddColumn(QStringLiteral("CSRQ"), QStringLiteral("出生日期"));
    AddColumn(QStringLiteral("RZRQ"), QStringLiteral("入单位日期"));
    // The contract signing date column is created but hidden.
    AddColumn(QStringLiteral("QDRQ"), QStringLiteral("签合同日期")).setVisible(false);
    AddColumn(QStringLiteral("HTDQSJ"), QStringLiteral("合同到期日"));
    AddColumn(QStringLiteral("LZRQ"), QStringLiteral("离职日期"));
    AddColumn(QStringLiteral("MOVEPHONE"), QStringLiteral("手机号码"), 100);
    AddColumn(QStringLiteral("ZZ"), QStringLiteral("住址"), 140);
    AddColumn(QStringLiteral("SFZCODE"), QStringLiteral("身份证号"), 140);
    AddColumn(QStringLiteral("SBH"), QStringLiteral("社保号"), 100);
}

void TFrmRptRsTx::FormCreate() {
    TFrmRptModal::FormCreate();
    // The tree is built once, with the end picker's date at creation; a later date change only
    // updates the lunar label.
    BuildTree(dtpRqb->date());
}

void TFrmRptRsTx::FormShow() {
    TFrmRptModal::FormShow();
    fcTreeView2->expandAll();
    Label_NL->setText(LunarDateText(dtpRqb->date()));
}

void TFrmRptRsTx::BuildTree(const QDate& date) {
    // Clearing first makes a repeated call replace the tree rather than add a second root.
    fcTreeView2->clear();
    auto* root = new QTreeWidgetItem(fcTreeView2, {QStringLiteral("常用提醒")});
    auto* days = new QTreeWidgetItem(root, {QStringLiteral("日")});
    auto* months = new QTreeWidgetItem(root, {QStringLiteral("月")});
    for (const PersonnelReminder& r : PersonnelReminders()) {
        const QString condition = ReminderCondition(r, date);
        // One count query per reminder, using the same condition the leaf later lists with.
        const Value count = GetSQLValue(QStringLiteral(" select count(*) from yg where 1=1 ") + condition);
        auto* leaf = new QTreeWidgetItem(r.wholeMonth ? months : days,
                                         {QString::fromUtf16(r.caption) + u'(' + QString::number(count.asInteger()) + u')'});
        leaf->setData(0, kConditionRole, condition);
    }
    fcTreeView2->expandAll();
}

void TFrmRptRsTx::fcTreeView2Change(QTreeWidgetItem* node) {
    // Only leaves carry a condition. The root and the 日/月 nodes have children and are ignored, as
    // is a null current item while the tree is cleared.
    if (!node || node->childCount() > 0) return;
    FReportSQL = ReminderListSQL(node->data(0, kConditionRole).toString());
    OpenDataSet();
}

}  // namespace qz::client
