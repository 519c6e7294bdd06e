// The helpers of Common that work on windows: the default period on a pair of date pickers, the
// goods attribute columns of a grid, the common look of editor controls, labels of a report and
// the router of the payroll code and personnel windows. Windows that other parts build are
// reached by form key through the window registry.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "client/core/SystemFunctionRightUnit.h"

class QDateEdit;
class QDateTimeEdit;
class QMdiArea;
class QObject;
class QWidget;

namespace qz::client {

class ClientDataSet;
class DBGrid;

// Sets both pickers to the default query period (untouched for an unknown ItemIndex) and answers
// the ItemIndex of System/SystemSet.ini.
int LoadDefaultPeriod(QDateTimeEdit* from, QDateTimeEdit* to);

// --- Grids ---

using AttributeList = std::vector<std::pair<QString, THPSXObj>>;
// Inserts one column per attribute, in list order, behind the last visible column of field GG,
// AGG, CMC1 or MC: SX4 to SX6 with the format "0.00", SX1 to SX3 80 pixels wide, the others 40.
// Nothing without such a column.
void InsertAttributeColumns(DBGrid& grid, const AttributeList& attributes);
// The same on the form's first data grid.
void InsertAttributeColumns(QWidget* form, const AttributeList& attributes);

// --- Editor forms ---

// The frame colour of editor controls (the platform's button shadow).
inline constexpr unsigned kEditFrameColor = 0xA0A0A0;
// Every data-entry control of the form gets a visible frame in kEditFrameColor, date edits show
// "yyyy-MM-dd" (the short date format the platform gave every picker); check boxes
// highlight under the mouse.
void SetupEditControls(QWidget* form);

// --- Reports ---

// Sets the text of the form's label of that name; false when there is none.
bool SetReportLabel(QObject* form, const QString& labelName, const QString& text);

// --- Windows by key ---

// Creates the window registered under the key, puts the parameter into its "Hint" property (when
// not empty), shows it modally, runs afterClose on it (a dialog) and frees it. False when nothing
// is registered under the key.
bool ShowModalWindowByKey(const QString& formKey, const QString& parameter = {},
                          const std::function<void(QWidget&)>& afterClose = {});

// A window that is given its dataset, caption, table and SQL from outside: the single-table
// windows and the payroll code windows (which then show themselves modally and free themselves).
class TSingleTableSetup {
public:
    virtual ~TSingleTableSetup() = default;
    virtual void ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                        const QString& sqlText, const QString& spare, const QString& dateField) = 0;
};
// Calls the form's ShowFrm_Rs_SingleForm_1 under the hourglass; false when the form has none.
bool RunSingleTableForm(QWidget* form, ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                        const QString& sqlText, const QString& spare = {}, const QString& dateField = {});

// One window of the router: the caption that names it, its form key, and for the payroll code
// windows the dataset of Data, the table and the SQL they are given.
struct PayrollTypeRoute {
    const char16_t* caption;
    const char* formKey;
    const char* dataSet;
    const char* tableName;
    const char* sqlText;
};
// The payroll code windows; any other caption opens TRs_SingleFrm with the caption as bill type.
const std::vector<PayrollTypeRoute>& PayrollTypeRoutes();
inline constexpr char kPersonnelFormKey[] = "TRs_SingleFrm";

// Opens the window the caption names (sender is the menu item or button, unused). False when the
// window is not registered (or the main window's MDI area is missing).
bool ShowPayrollTypeForm(const QString& caption, QObject* sender = nullptr);
// The MDI area TRs_SingleFrm opens in: the main window's, unless set.
std::function<QMdiArea*()>& MainMdiArea();

}  // namespace qz::client
