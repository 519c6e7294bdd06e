/*
 * Builds the pieces the stock document windows share: header controls placed in the form's
 * HeaderLayout grid and registered with the form, and helpers over the data module's warehouse
 * dataset Ck. Each Add function puts its label in grid column column*2 and its control in
 * column*2+1, so column 1 means grid columns 2 and 3. The warehouse helpers look Ck up through
 * documentEnvironment() on every call. When the environment gives no dataSet function, they return
 * an empty name or leave the combo without a list.
 */
#include "client/business/documents/StockDocumentParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

namespace {

// Null when the environment has no dataSet function. Callers also test the function's own result
// for null.
ClientDataSet* warehouses() {
    const DocumentEnvironment& env = documentEnvironment();
    return env.dataSet ? env.dataSet(QStringLiteral("Ck")) : nullptr;
}

}  // namespace

WarehouseNames DataModuleWarehouseNames() {
    // The returned function looks Ck up anew on each call, so it sees the dataset as it is when
    // called, not when built. It returns an empty string when there is no dataset, the dataset is
    // closed, ID or MC is missing, or no row has that ID.
    return [](std::int64_t id) -> QString {
        ClientDataSet* ck = warehouses();
        if (!ck || !ck->active()) return {};
        const Field* key = ck->findField(QStringLiteral("ID"));
        const Field* name = ck->findField(QStringLiteral("MC"));
        if (!key || !name) return {};
        // All rows are fetched before the scan so that visibleRowCount covers the whole list. The
        // first row whose ID equals id gives the name.
        ck->fetchAll();
        for (int row = 0; row < ck->visibleRowCount(); ++row)
            if (ck->valueAt(row, key->index()).asInteger() == id) return ck->displayTextAt(row, name->index());
        return {};
    };
}

// Both codes are trimmed before the case-blind compare, so " ll " and "LL" match.
bool SameKind(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

void SetFieldText(ClientDataSet& dataSet, const QString& field, const QString& text) {
    if (Field* f = dataSet.findField(field)) f->setAsString(text);
}

DBLookupComboBox* AddHeaderLookup(TfrmComDj& form, const char* name, const QString& label, const QString& field,
                                  int row, int column) {
    auto* l = new QLabel(label, form.Panel3);
    auto* combo = new DBLookupComboBox(form.Panel3);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(130);
    form.HeaderLayout->addWidget(l, row, column * 2);
    form.HeaderLayout->addWidget(combo, row, column * 2 + 1);
    // The caption is the label with full-width and ASCII colons and spaces removed, e.g. "领用仓："
    // becomes "领用仓".
    form.RegisterHeaderControl(combo, field, QString(label).remove(u'：').remove(u':').remove(u' '));
    return combo;
}

void OpenLookupList(ClientDataSet& list, bool reopen) {
    // An open list stays as it is unless reopen is set and the list has a providerName. A list
    // without a provider is never read again here. Otherwise the list's own commandText is run.
    if (list.active() && (!reopen || list.providerName.isEmpty())) return;
    OpenSQL(list, list.commandText);
}

void BindWarehouseCombo(DBLookupComboBox& combo, ClientDataSet& header, const QString& field, bool reopen) {
    // Without Ck the combo gets no list source but is still bound to the header field.
    if (ClientDataSet* ck = warehouses()) {
        OpenLookupList(*ck, reopen);
        combo.setListSource(ck, QStringLiteral("ID"), QStringLiteral("MC"));
    }
    combo.bind(&header, field);
}

QLineEdit* AddHeaderDisplay(TfrmComDj& form, const char* name, const QString& label, const QString& field, int row,
                            int column) {
    auto* l = new QLabel(label, form.Panel3);
    // A plain QLineEdit, not AddHeaderEdit's edit, so its text comes only from ShowHeaderField.
    auto* e = new QLineEdit(form.Panel3);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    form.HeaderLayout->addWidget(l, row, column * 2);
    form.HeaderLayout->addWidget(e, row, column * 2 + 1);
    form.RegisterHeaderControl(e, field, QString(label).remove(u'：').remove(u':').remove(u' '));
    return e;
}

void ShowHeaderField(QLineEdit& edit, ClientDataSet& header, const QString& field) {
    // The edit and the header are captured by reference and the field name by value. Because the
    // edit is the context object of each connection, the connections end when the edit is
    // destroyed.
    auto show = [&edit, &header, field] {
        const Field* f = header.active() ? header.findField(field) : nullptr;
        // Text shows only while the header has a record or is inserting one. An empty browsed
        // header, a closed header or a missing field clears the edit.
        const bool shown = f && (!header.isEmpty() || header.state() == DataSetState::Insert);
        edit.setText(shown ? f->displayText() : QString());
    };
    // The same refresh runs on field, record, state and layout changes. The direct call below
    // fills the edit at once.
    QObject::connect(&header, &ClientDataSet::fieldChanged, &edit, show);
    QObject::connect(&header, &ClientDataSet::currentChanged, &edit, show);
    QObject::connect(&header, &ClientDataSet::stateChanged, &edit, show);
    QObject::connect(&header, &ClientDataSet::layoutChanged, &edit, show);
    show();
}

QLineEdit* AddPickerEdit(TfrmComDj& form, const char* name, const char* button, const QString& label,
                         const QString& field, int row, int column, QToolButton*& btn) {
    // AddHeaderEdit places and registers the edit. It is then made read-only so its value comes
    // only through the button's picker, and btn receives the new button through the reference.
    QLineEdit* e = form.AddHeaderEdit(name, label, field, row, column);
    e->setReadOnly(true);
    btn = AddEllipsisButton(e, button);
    return e;
}

}  // namespace qz::client
