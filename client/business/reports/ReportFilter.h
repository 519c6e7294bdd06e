// The filter controls of the report windows, recognised by their component names: the list each
// combo fills the first time it drops down, and the SQL condition each control adds to a report's
// query. Typed texts reach the SQL only through the quoting helpers; ID lists only as checked
// numbers. Pure functions: the report base reads the controls and feeds them in.
#pragma once

#include <QString>

#include <functional>

namespace qz::client {

// What the report reads from one filter control.
struct FilterControlValue {
    QString name;  // component name
    QString text;  // combo or edit text
    QString ids;   // the ID list the button-edit dispatcher keeps ("5" or "(1,3)")
};

// The scoped list texts of the logged-in user.
struct FilterListScope {
    QString deptFrom = QStringLiteral(" BM C ");
    QString stockFrom = QStringLiteral(" CK C ");
    QString employeeSQL = QStringLiteral("select XM from YG  order by XM ");
    static FilterListScope OfUser();
};

// The query whose first column lists a combo's items (names ignoring case); empty for a combo the
// reports do not fill.
QString FilterComboListSQL(const QString& comboName, const FilterListScope& scope = {});

// Whether a text chooses nothing: empty (after trimming) or "所有".
bool IsNoFilterText(const QString& text);

// The condition of a filter whose text names nothing there is: it selects no row.
extern const QString kSelectsNothing;

// The goods-category code of a category name ("" when there is none).
using ItemTypeLookup = std::function<QString(const QString& typeName)>;

// The condition of one control (beginning with " and "), empty when the control adds none.
QString ReportFilterFragment(const FilterControlValue& control, const ItemTypeLookup& itemTypeOf);

}  // namespace qz::client
