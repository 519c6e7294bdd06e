// TFrmRptRsTx "人事信息提醒": employees whose birthday, joining, leaving, confirmation, contract
// signing or contract end falls on the chosen day or in its month, in any year. A tree on the left
// lists the twelve reminders with their head counts (for the date of the period's end when the
// window was made); choosing one lists its employees. The panel shows that date in the lunar
// calendar; the base's 统计 is hidden.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

#include "client/business/reports/RptModalUnit.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qz::client {

// One reminder: its caption, the employee date column and whether it matches the month only.
struct PersonnelReminder {
    const char16_t* caption;
    const char* column;
    bool wholeMonth;
};
const std::vector<PersonnelReminder>& PersonnelReminders();
// The condition of a reminder on a date (" and month(CSRQ)=2 and day(CSRQ) = 29").
QString ReminderCondition(const PersonnelReminder& reminder, const QDate& date);
// The employees of a condition with their department; employees whose department is gone are
// listed too (they are counted in the tree).
QString ReminderListSQL(const QString& condition);
// "农历 %d 月 %d 日", "农历闰 %d 月 %d 日" in a leap month; "" outside the lunar tables.
QString LunarDateText(const QDate& date);

class TFrmRptRsTx : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrmRptRsTx(QWidget* parent = nullptr);

    QTreeWidget* fcTreeView2;
    QLabel* Label_NL;

    void FormCreate() override;
    void FormShow() override;
    // Lists the employees of a leaf; a branch does nothing.
    void fcTreeView2Change(QTreeWidgetItem* node);
    // Builds the tree with its counts for the date.
    void BuildTree(const QDate& date);
};

}  // namespace qz::client
