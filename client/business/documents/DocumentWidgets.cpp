/*
 * Helpers the document windows share for building their widgets and header bindings.
 * AddGridColumns turns a list of column specs into grid columns, and AddEllipsisButton places a
 * "…" button inside a line edit. SetHeaderValue writes one header field and puts the header into
 * edit first when it is browsing. BindHeaderLookup fills a drop-down from one of the environment's
 * named lists, opening that list when it is closed, and then binds the drop-down to a header
 * field.
 */
#include "client/business/documents/DocumentWidgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

// Each spec adds one column. The read-only and hidden flags are applied only when they differ from
// the spec's defaults, so a spec that gives just field, title and width yields an editable,
// visible column.
void AddGridColumns(DBGrid& grid, std::initializer_list<GridColumnSpec> columns) {
    for (const GridColumnSpec& c : columns) {
        DBGridColumn& column = grid.addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
        if (c.readOnly) column.setReadOnly(true);
        if (!c.visible) column.setVisible(false);
    }
}

// The button and the layout are both parented to the edit. The stretch pushes the button to the
// right end, and the 1-pixel right margin keeps it off the frame.
QToolButton* AddEllipsisButton(QLineEdit* edit, const char* name) {
    auto* button = new QToolButton(edit);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("…"));
    button->setCursor(Qt::ArrowCursor);
    auto* layout = new QHBoxLayout(edit);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    return button;
}

void SetHeaderValue(ClientDataSet& header, const QString& field, const Value& value) {
    Field* f = header.findField(field);
    if (!f) return;
    // Edit is called only from Browse, so a header already in Edit or Insert keeps its state. A
    // field the dataset lacks is ignored silently.
    if (header.state() == DataSetState::Browse) header.edit();
    f->setValue(value);
}

void BindHeaderLookup(DBLookupComboBox& combo, const char* listName, ClientDataSet& header, const QString& field) {
    const DocumentEnvironment& env = documentEnvironment();
    // When the environment gives no dataSet callable, or has no list by that name, the combo is
    // still bound to the field but gets no list source.
    if (ClientDataSet* list = env.dataSet ? env.dataSet(QLatin1String(listName)) : nullptr) {
        if (!list->active()) OpenSQL(*list, list->commandText);
        combo.setListSource(list, QStringLiteral("ID"), QStringLiteral("MC"));
    }
    combo.bind(&header, field);
}

}  // namespace qz::client
