/*
 * Builds the list of fields a dialog offers, from a grid's columns or, failing that, from a
 * dataset's visible fields, and looks up the title under which that list shows a field.
 * ControlsDisabled disables a dataset's controls for the lifetime of a scope and enables them
 * again when it ends.
 */
#include "client/ui/GridFieldChoices.h"

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

std::vector<FieldChoice> gridFieldChoices(const DBGrid* grid, const ClientDataSet* dataSet) {
    std::vector<FieldChoice> out;
    // A grid with at least one column always decides the list, even when none of its columns has a
    // field: the result is then empty, with no fall-back to the dataset.
    if (grid && grid->columnCount() > 0) {
        for (int i = 0; i < grid->columnCount(); ++i) {
            const DBGridColumn& column = grid->column(i);
            const Field* f = column.field();
            if (!f) continue;  // a column without a field is left out
            // Every "|" is removed from the column's title, so "Amount|Tax" is offered as
            // "AmountTax".
            out.push_back({column.caption().replace(u'|', QString()), f->fieldName()});
        }
        return out;
    }
    if (!dataSet) return out;
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const Field* f = dataSet->field(i);
        if (f->visible) out.push_back({f->caption(), f->fieldName()});
    }
    return out;
}

QString fieldTitle(const std::vector<FieldChoice>& choices, const Field& field) {
    for (const FieldChoice& c : choices)
        if (c.fieldName.compare(field.fieldName(), Qt::CaseInsensitive) == 0 && !c.title.isEmpty()) return c.title;
    return field.caption();
}

ControlsDisabled::ControlsDisabled(ClientDataSet& dataSet) : dataSet_(dataSet) { dataSet_.disableControls(); }

ControlsDisabled::~ControlsDisabled() { dataSet_.enableControls(); }

}  // namespace qz::client
