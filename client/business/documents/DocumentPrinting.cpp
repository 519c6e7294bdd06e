/*
 * Builds what a document window prints and installs the print and Excel hooks when this file is
 * statically initialized. DocumentPrintDataOf first stores every header field's text. It then
 * overwrites those texts with what the visible header controls show, in screen order. Next it
 * takes the grid columns the table-column settings mark for print, together with their footer
 * totals, and walks every line into rows. The print hook adds the Excel print setup read for the
 * window caption, the company page setup and any report labels registered under the form name. The
 * Excel hook exports the same data without labels. Both hooks return without output when the owner
 * is not a TfrmComDj.
 */
#include "client/business/documents/DocumentPrinting.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/business/documents/print/DocumentExcelOutput.h"
#include "client/business/documents/print/DocumentPrinter.h"
#include "client/business/documents/print/ExcelPrintSetup.h"
#include "client/core/Common.h"
#include "client/core/Global.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/TableColumnsModel.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

// Only integer, float and currency fields can print as numbers; every other kind, dates included,
// prints as display text.
bool isNumeric(const Field& f) {
    switch (f.kind()) {
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Currency: return true;
    default: return false;
    }
}

// Runs the setup query for the caption on a free scratch dataset and reads the setup from its
// rows.
docprint::TExcelPrintSetup excelSetupOf(const QString& caption) {
    ScratchLease rows = LeaseFreeDataSet();
    rows->commandText = docprint::ExcelPrintSetupSql(caption);
    rows->open();
    return docprint::ReadExcelPrintSetup(*rows, caption);
}

// The company page setup when Global exists, otherwise a default-constructed setup.
TExcelPageSetup pageSetup() { return Global ? Global->Right.CompanyPageSetup : TExcelPageSetup{}; }

// Null when the owner is not a document window, which makes both hooks return at once.
TfrmComDj* windowOf(QWidget* owner) { return qobject_cast<TfrmComDj*>(owner); }

// A visible header control's field, shown text and sort key; row and column are grid cells, or a
// shifted pixel position for controls outside the grid.
struct ShownHeaderControl {
    QString field, text;
    int row = 0, column = 0;
};

// The text a header control shows.
QString shownText(const QWidget* control) {
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
    // A checkable button prints 是 or 否 by its checked state; any other button prints its caption.
    if (const auto* b = qobject_cast<const QAbstractButton*>(control)) {
        if (!b->isCheckable()) return b->text();
        return b->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    }
    if (const auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    // A control of any type not tested above prints an empty text.
    return {};
}

// The window's header controls that are not hidden, top row first and left to right: by their
// cell in the header grid, or by their place in the header panel when they lie outside it.
std::vector<ShownHeaderControl> shownHeaderControls(TfrmComDj& window) {
    std::vector<ShownHeaderControl> out;
    for (const auto& [control, field] : window.HeaderControls()) {
        // Controls already destroyed or not visible within the window are skipped, so hidden
        // controls print nothing.
        if (!control || !control->isVisibleTo(&window)) continue;
        ShownHeaderControl c{field, shownText(control), 0, 0};
        const int at = window.HeaderLayout->indexOf(control.data());
        if (at >= 0) {
            int rowSpan = 0, columnSpan = 0;
            window.HeaderLayout->getItemPosition(at, &c.row, &c.column, &rowSpan, &columnSpan);
        } else {
            // Outside the grid the row is 1,000,000 plus the y offset in Panel3, so these sort
            // after every grid cell; e.g. a control 40 px down and 120 px across gets row 1000040,
            // column 120.
            const QPoint p = control->mapTo(window.Panel3, QPoint(0, 0));
            c.row = 1000000 + p.y();
            c.column = p.x();
        }
        out.push_back(std::move(c));
    }
    // Stable, so controls with the same row and column keep the order HeaderControls gave them.
    std::stable_sort(out.begin(), out.end(), [](const ShownHeaderControl& a, const ShownHeaderControl& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    return out;
}

// Returns the first non-empty label registered for the field, compared without case; otherwise the
// field name itself.
QString labelOf(const DocumentModel& model, const QString& field) {
    for (const auto& [f, label] : model.headerControls())
        if (f.compare(field, Qt::CaseInsensitive) == 0 && !label.isEmpty()) return label;
    return field;
}

// Runs once during static initialization of this file and fills the print and excel hooks; the
// resulting flag is never read.
const bool installed = [] {
    DocumentPrintHooks& hooks = documentPrintHooks();
    hooks.print = [](DocumentModel& model, QWidget* owner) {
        TfrmComDj* window = windowOf(owner);
        if (!window) return;
        RunGuarded([&] {
            docprint::DocumentPrintRequest request;
            request.document = DocumentPrintDataOf(model, *window);
            request.excelSetup = excelSetupOf(request.document.caption);
            request.pageSetup = pageSetup();
            // A report-labels function registered under the form name is called now, while the
            // request is built; the labels it returns are captured and set on the layout later.
            const auto& labelsOf = documentPrintHooks().reportLabels;
            if (const auto it = labelsOf.find(model.config().formName); it != labelsOf.end() && it->second)
                request.buildParam = [labels = it->second(model)](docprint::PrintLayout& layout) {
                    for (const auto& [name, text] : labels) docprint::SetReportLabel(layout, name, text);
                };
            docprint::PrintDocument(request, owner);
        });
    };
    // Export uses the same data and setups as printing, but no report labels.
    hooks.excel = [](DocumentModel& model, QWidget* owner) {
        TfrmComDj* window = windowOf(owner);
        if (!window) return;
        RunGuarded([&] {
            const docprint::DocumentPrintData data = DocumentPrintDataOf(model, *window);
            docprint::ExcelOutput(data, excelSetupOf(data.caption), pageSetup(), docprint::ExcelOutputKind::Export, owner);
        });
    };
    return true;
}();

}  // namespace

docprint::DocumentPrintData DocumentPrintDataOf(DocumentModel& model, TfrmComDj& window) {
    docprint::DocumentPrintData data;
    data.caption = window.windowTitle();
    ClientDataSet& header = model.header();
    // Every header field is stored first so layouts can use fields that have no control: dates as
    // yyyy-MM-dd, others as display text. The visible controls then overwrite their field's value
    // with what they show.
    for (int i = 0; i < header.fieldCount(); ++i) {
        const Field& f = *header.field(i);
        const QString shown = f.kind() == FieldKind::Date || f.kind() == FieldKind::DateTime
                                  ? f.asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"))
                                  : f.displayText();
        data.setHeaderValue(f.fieldName(), shown);
    }
    // The header as the window shows it: its visible controls in screen order, each with what it
    // shows (a look-up's text, not the key it stores).
    for (const ShownHeaderControl& c : shownHeaderControls(window)) {
        data.headerFields.push_back({c.field, labelOf(model, c.field)});
        data.setHeaderValue(c.field, c.text);
    }

    DBGrid& grid = *window.DBGrid1;
    // The columns 格式 marks for print (打印), whether or not they show on screen; a column the
    // layout does not name prints as it shows.
    const DocumentEnvironment& env = documentEnvironment();
    // Without a tableColumns provider the settings are empty, and each column prints exactly when
    // it is visible.
    const std::vector<TableColumnSetting> settings =
        env.tableColumns ? env.tableColumns(model.config().objectName) : std::vector<TableColumnSetting>{};
    // The first setting whose name matches the column without case decides, through printIsShow.
    auto printed = [&](const DBGridColumn& c) {
        for (const TableColumnSetting& s : settings)
            if (s.fieldName.compare(c.fieldName(), Qt::CaseInsensitive) == 0) return s.printIsShow;
        return c.visible();
    };
    std::vector<const DBGridColumn*> shown;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        if (!printed(c)) continue;
        shown.push_back(&c);
        // A column of zero or negative width is given width 64.
        data.columns.push_back({c.fieldName(), grid.titleText(c), double(c.width() > 0 ? c.width() : 64), c.alignment(),
                                c.displayFormat()});
        // The footer as shown: "合计" and the sums.
        if (grid.footerRowCount() > 0) data.totals.push_back(grid.footerText(0, i));
    }
    ClientDataSet& lines = model.lines();
    // The current record is remembered before the walk and restored only when recNo was positive;
    // otherwise the dataset is left at its end.
    const int at = lines.recNo();
    for (lines.first(); !lines.eof(); lines.next()) {
        std::vector<docprint::PrintValue> row;
        for (const DBGridColumn* c : shown) {
            // A printed column with no matching line field prints empty. A numeric field that is
            // null prints as text, not as a number.
            const Field* f = lines.findField(c->fieldName());
            if (!f) row.push_back(docprint::PrintValue::fromText({}));
            else if (isNumeric(*f) && !f->isNull()) row.push_back(docprint::PrintValue::fromNumber(f->asFloat(), f->displayText()));
            else row.push_back(docprint::PrintValue::fromText(f->displayText()));
        }
        data.lines.push_back(std::move(row));
    }
    if (at > 0) lines.setRecNo(at);
    return data;
}

}  // namespace qz::client
