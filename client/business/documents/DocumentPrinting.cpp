#include "client/business/documents/DocumentPrinting.h"

#include "client/business/documents/ComDj.h"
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
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

bool isNumeric(const Field& f) {
    switch (f.kind()) {
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Currency: return true;
    default: return false;
    }
}

docprint::TExcelPrintSetup excelSetupOf(const QString& caption) {
    ScratchLease rows = LeaseFreeDataSet();
    rows->commandText = docprint::ExcelPrintSetupSql(caption);
    rows->open();
    return docprint::ReadExcelPrintSetup(*rows, caption);
}

TExcelPageSetup pageSetup() { return Global ? Global->Right.CompanyPageSetup : TExcelPageSetup{}; }

TfrmComDj* windowOf(QWidget* owner) { return qobject_cast<TfrmComDj*>(owner); }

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
            docprint::PrintDocument(request, owner);
        });
    };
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
    for (const auto& [field, label] : model.headerControls()) data.headerFields.push_back({field, label});
    ClientDataSet& header = model.header();
    for (int i = 0; i < header.fieldCount(); ++i) {
        const Field& f = *header.field(i);
        const QString shown = f.kind() == FieldKind::Date || f.kind() == FieldKind::DateTime
                                  ? f.asDateTime().date().toString(QStringLiteral("yyyy-MM-dd"))
                                  : f.displayText();
        data.setHeaderValue(f.fieldName(), shown);
    }

    DBGrid& grid = *window.DBGrid1;
    std::vector<const DBGridColumn*> shown;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        if (!c.visible()) continue;
        shown.push_back(&c);
        data.columns.push_back({c.fieldName(), grid.titleText(c), double(c.width() > 0 ? c.width() : 64), c.alignment(),
                                c.displayFormat()});
    }
    ClientDataSet& lines = model.lines();
    const int at = lines.recNo();
    for (lines.first(); !lines.eof(); lines.next()) {
        std::vector<docprint::PrintValue> row;
        for (const DBGridColumn* c : shown) {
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
