/*
 * Grid helpers that act on the dataset a caller passes or on the dataset of a column's grid:
 * finding a column by field name, flipping the sort order on a title click, adding a field, and
 * setting money formats on float fields. SortGridByColumn keeps its state only in the dataset,
 * choosing its branch from whether index field names are set.
 */
#include "client/ui/GridUtils.h"

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

namespace {

constexpr int kDefaultStringSize = 20;  // the platform's text field

}  // namespace

DBGridColumn* FindGridColumn(DBGrid& grid, const QString& fieldName) {
    if (fieldName.trimmed().isEmpty()) return nullptr;
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return &grid.column(i);
    return nullptr;
}

void SortGridByColumn(DBGridColumn& column) {
    ClientDataSet* ds = column.grid()->dataSet();
    if (!ds) return;
    const QString field = column.fieldName();
    // One re-read of the rows by the grids, however many steps the change of order takes.
    struct ControlsOff {
        ClientDataSet& ds;
        explicit ControlsOff(ClientDataSet& d) : ds(d) { ds.disableControls(); }
        ~ControlsOff() { ds.enableControls(); }
    } controlsOff(*ds);
    // Ascending sets index field names and descending clears them, so each click finds the
    // opposite state and the next click reverses the order.
    if (!ds->indexFieldNames().isEmpty()) {
        const QString name = QStringLiteral("i") + field;
        // The index is created on the first descending click for a field and reused on later ones.
        if (!ds->hasIndex(name)) ds->addIndex(name, field, field);
        ds->setIndexFieldNames({});
        ds->setIndexName(name);
        column.setSortMarker(SortMarker::Down);
    } else {
        ds->setIndexName({});
        ds->setIndexFieldNames(field);
        column.setSortMarker(SortMarker::Up);
    }
}

void AddDataSetField(const QString& fieldName, ClientDataSet& dataSet, FieldClass fieldClass, FieldKind kind) {
    if (dataSet.findField(fieldName)) return;
    // The dataset is left closed after the field is added; nothing here reopens it.
    dataSet.close();
    if (fieldClass == FieldClass::Lookup) {
        fieldClass = FieldClass::Calculated;
        kind = FieldKind::String;
    }
    // Text kinds other than Memo get size 20, all others 0; a lookup, turned into a String here,
    // therefore gets 20.
    Field& f = dataSet.addField(fieldName, kind, isTextKind(kind) && kind != FieldKind::Memo ? kDefaultStringSize : 0,
                                fieldClass);
    f.displayLabel = fieldName;
}

void SetMoneyFieldFormats(ClientDataSet& dataSet) {
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        Field* f = dataSet.field(i);
        if (!f || !isFloatKind(f->kind())) continue;
        const QString name = f->fieldName().toUpper();
        // The name is upper-cased first and matched as a substring, so "zje" and "UnitPrice" both
        // qualify.
        if (name.contains(u"DJ") || name.contains(u"PRICE") || name.contains(u"JE")) {
            f->editFormat = QStringLiteral("0.00");
            f->displayFormat = QStringLiteral("￥,") + QStringLiteral("0.00");
        }
    }
}

}  // namespace qz::client
