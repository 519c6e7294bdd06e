/*
 * Builds a report window from one ReportDef. The constructor turns the definition's filters into
 * panel controls and its columns into grid columns. The overridden handlers run the definition's
 * optional steps, either in place of the base report's behaviour or on top of it. A search asks
 * the definition's sql function for a text, stores it as the report SQL and opens the data set.
 * The accessors (FilterText, Checked, DeptCondition, RowValue) are what those functions read back
 * from the window. The window keeps a reference to its definition, so the definition must outlive
 * it.
 */
#include "client/business/reports/GridReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "client/business/reports/ReportFilter.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/core/Global.h"

namespace qz::client {

// The key is compared exactly, case included, and the first match wins. The result points into the
// table's vector, or is nullptr when no definition has the key.
const ReportDef* FindReportDef(const QString& formKey) {
    for (const ReportDef& d : ReportDefs())
        if (formKey == QLatin1String(d.formKey)) return &d;
    return nullptr;
}

TFrmGridReport::TFrmGridReport(const ReportDef& def, QWidget* parent) : TFrmRptModal(parent), def_(def) {
    // The object name drops the key's first character, so "TFrmRptCGMX" gives "FrmRptCGMX".
    setObjectName(QString::fromLatin1(def.formKey).mid(1));
    setWindowTitle(QString::fromUtf16(def.caption));
    for (const ReportFilterDef& f : def.filters) {
        const QString name = QString::fromLatin1(f.name);
        const QString caption = QString::fromUtf16(f.caption);
        switch (f.kind) {
            case ReportFilterKind::Combo: {
                const QString items = QString::fromUtf16(f.items);
                // An empty item text gives an empty list, because splitting "" would give one
                // empty item.
                AddFilterCombo(name, caption, items.isEmpty() ? QStringList() : items.split(u'|'), QString::fromUtf16(f.text));
                break;
            }
            case ReportFilterKind::ButtonEdit:
                AddButtonEdit(name, caption,
                              name == QLatin1String("RzButtonEdit_Dept") ? QStringLiteral("全部") : QString());
                break;
            case ReportFilterKind::Check: AddCheckBox(name, caption); break;
        }
    }
    // The columns exist from construction on, so they are in place before any created step runs in
    // FormCreate.
    ArrangeColumns();
}

// This rebuilds the columns from scratch. Clearing also empties the no-footer list, so a second
// call restores the table's own layout, for example after a variant has called PutColumnsFirst.
void TFrmGridReport::ArrangeColumns() {
    DBGrid1->clearColumns();
    FNoFooterFields.clear();
    for (const ReportColumnDef& c : def_.columns) {
        DBGridColumn& col = AddColumn(QString::fromLatin1(c.field), QString::fromUtf16(c.title), c.width, c.flags & kColNoFooter);
        if (c.flags & kColHidden) col.setVisible(false);
    }
    // Sums are set in a second pass, after every column exists.
    for (const ReportColumnDef& c : def_.columns)
        if (c.flags & kColSum) SumColumn(QString::fromLatin1(c.field));
}

namespace {

// The goods-attribute columns SX1 to SX6.
bool isAttributeColumn(const DBGridColumn& c) {
    // The name is upper-cased, so "sx3" counts. Exactly three characters are required, so neither
    // "SX" nor "SX10" counts.
    const QString f = c.fieldName().toUpper();
    return f.size() == 3 && f.startsWith(QLatin1String("SX")) && f[2] >= u'1' && f[2] <= u'6';
}

}  // namespace

// The search starts at position, so columns already moved to the front are not found again; a
// field the grid lacks is skipped. Example: grid BH, PM, SX1, DW with fields {PM, BH}. PM is found
// at 1 and its run ends at 3, so PM moves to 0 and SX1 to 1, giving PM, SX1, BH, DW. BH is then
// found at 2, which is already its place.
void TFrmGridReport::PutColumnsFirst(const QStringList& fields) {
    DBGrid& g = *DBGrid1;
    int position = 0;
    for (const QString& field : fields) {
        int from = -1;
        for (int i = position; i < g.columnCount() && from < 0; ++i)
            if (g.column(i).fieldName().compare(field, Qt::CaseInsensitive) == 0) from = i;
        if (from < 0) continue;
        int end = from + 1;  // the column and the attribute columns right after it
        while (end < g.columnCount() && isAttributeColumn(g.column(end))) ++end;
        for (int i = from; i < end; ++i) g.moveColumn(i, position++);
    }
    // This is called after the moves, since they can change which column stands first.
    KeepTotalCaptionFirst();
}

void TFrmGridReport::FormCreate() {
    TFrmRptModal::FormCreate();
    // The base's creation runs first, so the created step sees it finished.
    if (def_.created) def_.created(*this);
}

void TFrmGridReport::btnFindClick() {
    // Without an sql function, the base opens its data set with whatever report SQL is already
    // set. An empty text stops the search and leaves the previous SQL and rows as they were.
    // afterRun runs only when OpenDataSet returns true.
    if (!def_.sql) return OpenDataSet(), void();
    const QString sql = def_.sql(*this);
    if (sql.isEmpty()) return;
    FReportSQL = sql;
    if (OpenDataSet() && def_.afterRun) def_.afterRun(*this);
}

void TFrmGridReport::DBGrid1DblClick() {
    if (def_.dblClick) {
        // When a dblClick step exists, the base's drill-down never runs, even on a closed or empty
        // data set. The step itself runs only when there is a row.
        if (cdsQry->active() && !cdsQry->isEmpty()) def_.dblClick(*this);
        return;
    }
    TFrmRptModal::DBGrid1DblClick();
}

void TFrmGridReport::ChangeCaption(const QString& caption) {
    TShowMDIWindowObj* windows = Global ? Global->MDIWindows() : nullptr;
    // The call with the old title must come before setWindowTitle, because windowTitle() still
    // returns the old title only until then.
    if (windows) windows->UpdateWindowTab(this, -1, windowTitle());
    setWindowTitle(caption);
    if (windows) windows->UpdateWindowTab(this, 1, caption);
}

void TFrmGridReport::SetBillType(const QString& value) {
    if (def_.variant) {
        def_.variant(*this, value);
        // The data set is closed after the variant changes the window, so no rows from the
        // previous variant stay in the grid.
        cdsQry->close();
    }
    TFrmRptModal::SetBillType(value);
}

void TFrmGridReport::GetCellParams(int row, const DBGridColumn& column, QColor& font, QColor& background) {
    // The base sets the colours first; the cellParams step can then change them.
    TFrmRptModal::GetCellParams(row, column, font, background);
    if (def_.cellParams) def_.cellParams(*this, row, column, font, background);
}

// Controls are looked up by object name among Panel1's descendants. The result is nullptr when
// none has that name.
QWidget* TFrmGridReport::Control(const QString& name) const { return Panel1->findChild<QWidget*>(name); }

QString TFrmGridReport::FilterText(const QString& name) const {
    QWidget* w = Control(name);
    const QString text = ControlText(w).trimmed();
    return IsNoFilterText(text) ? QString() : text;
}

bool TFrmGridReport::Checked(const QString& name) const {
    auto* box = qobject_cast<QCheckBox*>(Control(name));
    return box && box->isChecked();
}

QString TFrmGridReport::DeptCondition() const {
    return TProcAllButtonObj::DeptCondition(Control(QStringLiteral("RzButtonEdit_Dept")));
}

QString TFrmGridReport::RowValue(const QString& field) const {
    // Returns an empty string when the data set is closed, has no rows or lacks the field.
    if (!cdsQry->active() || cdsQry->isEmpty()) return {};
    Field* f = cdsQry->findField(field);
    return f ? f->asString() : QString();
}

}  // namespace qz::client
