/*
 * Fills a combo box once from a list query chosen by the combo's object name and the user's
 * department scope, keeping the text an editable combo already showed.
 */
#include "client/business/masterdata/GetProjectValueUnit.h"

#include <QComboBox>

#include "client/business/masterdata/PartySql.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

bool GetComboValues(QComboBox& combo, ClientDataSet& tmp, const TSystemFunctionRight& right) {
    if (combo.count() > 0) return true;
    const QString sql = ValueListSql(ValueListKind(combo.objectName()), right.DeptFrom, right.DeptIDs);
    // An empty SQL means the combo's name selects no list. The call still counts as success and
    // the combo stays empty.
    if (sql.isEmpty()) return true;
    if (!OpenSQL(tmp, sql)) return false;
    QStringList items;
    for (tmp.first(); !tmp.eof(); tmp.next()) items << tmp.field(0)->asString();
    tmp.close();
    // addItems on an empty combo makes the first item current. The text is saved first so that an
    // editable combo can get its text back.
    const QString text = combo.currentText();
    combo.addItems(items);
    if (combo.isEditable()) combo.setEditText(text);
    return true;
}

// Returns false when Data or Global is missing.
bool GetComboValues(QComboBox& combo) {
    if (!Data || !Global) return false;
    return GetComboValues(combo, Data->dataSet(QStringLiteral("Tmp")), Global->Right);
}

}  // namespace qz::client
