/*
 * Edits one CK record: MC, a BMID look-up over the shared Bm dataset, WZ and BZ. Before the base
 * FormShow runs, FormShow opens Bm if needed, attaches it to the look-up and sets the Ck dataset,
 * keyed by XH, as the ID source. While a record is being inserted or edited, sDataChange copies
 * the chosen department's text into bmmc, so that column matches the choice. SetDuplicateValue
 * passes MC and ID to NameDuplicateValue before the base runs.
 */
#include "client/business/masterdata/StockEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "client/core/Dm.h"
#include "client/business/masterdata/NameDuplicate.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

TfrmStockEdit::TfrmStockEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmStockEdit"));
    setWindowTitle(QStringLiteral("仓库"));
    QFormLayout* form = DetailForm();
    RzDBEdit_Name = AddLineEdit("RzDBEdit_Name", 16);
    RzDBLookupComboBox_BMID = new DBLookupComboBox(TabSheet_JBXX);
    RzDBLookupComboBox_BMID->setObjectName(QStringLiteral("RzDBLookupComboBox_BMID"));
    RzDBEdit_WZ = AddLineEdit("RzDBEdit_WZ", 40);
    RzDBEdit_BZ = AddLineEdit("RzDBEdit_BZ", 40);
    form->addRow(QStringLiteral("名称"), RzDBEdit_Name);
    form->addRow(QStringLiteral("所属部门"), RzDBLookupComboBox_BMID);
    form->addRow(QStringLiteral("位置"), RzDBEdit_WZ);
    form->addRow(QStringLiteral("说明"), RzDBEdit_BZ);
    BindControl(RzDBEdit_Name, QStringLiteral("MC"));
    BindControl(RzDBLookupComboBox_BMID, QStringLiteral("BMID"));
    BindControl(RzDBEdit_WZ, QStringLiteral("WZ"));
    BindControl(RzDBEdit_BZ, QStringLiteral("BZ"));
    resize(440, 240);
}

void TfrmStockEdit::FormShow() {
    // Both the name and the department must be filled before a save.
    FRequiredFields = QStringLiteral("MC;BMID");
    FTableName = QStringLiteral("CK");
    if (Data) {
        ClientDataSet& bm = Data->dataSet(QStringLiteral("Bm"));
        try {
            if (!bm.active()) bm.open();
        } catch (const std::exception&) {
            // The look-up stays empty; the department is then reported missing on save.
        }
        // The look-up stores the Bm ID in BMID and shows the Bm MC.
        RzDBLookupComboBox_BMID->setListSource(&bm, QStringLiteral("ID"), QStringLiteral("MC"));
        // Keyed by XH rather than ID, and set only when no ID source exists yet.
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Ck")), QStringLiteral("XH"));
    }
    TfrmComEdit::FormShow();
}

void TfrmStockEdit::SetDuplicateValue() {
    FDuplicateValue = NameDuplicateValue(QStringLiteral("仓库名称"), QStringLiteral("CK"),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

void TfrmStockEdit::sDataChange(Field* field) {
    // Reacts only to BMID, compared case-insensitively.
    if (!field || field->fieldName().compare(QLatin1String("BMID"), Qt::CaseInsensitive) != 0) return;
    const DataSetState s = FDataSet->state();
    // Outside Insert or Edit nothing is written, so browsing or loading a record changes no field.
    if (s != DataSetState::Insert && s != DataSetState::Edit) return;
    // findField can return null when the dataset has no bmmc column; nothing is written then.
    if (Field* name = FDataSet->findField(QStringLiteral("bmmc")))
        name->setAsString(RzDBLookupComboBox_BMID->currentText());
}

}  // namespace qz::client
