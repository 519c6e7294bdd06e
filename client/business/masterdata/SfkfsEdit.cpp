/*
 * Edits one payment method of table SFKFS: a name bound to MC and a default account bound to ZHID.
 * FormShow sets the required field and the table, opens the account list Zh for the look-up, and
 * uses Sfkfs as the ID source when none is set, all before the base show. sDataChange keeps the
 * account name aZHMC in step with ZHID.
 */
#include "client/business/masterdata/SfkfsEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "client/business/masterdata/NameDuplicate.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

TfrmSfkfsEdit::TfrmSfkfsEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmSfkfsEdit"));
    setWindowTitle(QStringLiteral("收付款方式"));
    QFormLayout* form = DetailForm();
    DBEdit_MC = new QLineEdit(TabSheet_JBXX);
    DBEdit_MC->setObjectName(QStringLiteral("DBEdit_MC"));
    // The name edit takes at most 16 characters.
    DBEdit_MC->setMaxLength(16);
    DBLookupComboBox_ZHID = new DBLookupComboBox(TabSheet_JBXX);
    DBLookupComboBox_ZHID->setObjectName(QStringLiteral("DBLookupComboBox_ZHID"));
    form->addRow(QStringLiteral("名称"), DBEdit_MC);
    form->addRow(QStringLiteral("缺省帐户"), DBLookupComboBox_ZHID);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), TabSheet_JBXX);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), TabSheet_JBXX);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    // The two buttons call the base's new-mode OK and cancel handlers.
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_NewClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_NewClick(); });
    BindControl(DBEdit_MC, QStringLiteral("MC"));
    BindControl(DBLookupComboBox_ZHID, QStringLiteral("ZHID"));
    resize(440, 220);
}

void TfrmSfkfsEdit::FormShow() {
    FRequiredFields = QStringLiteral("MC");
    FTableName = QStringLiteral("SFKFS");
    if (Data) {
        ClientDataSet& zh = Data->dataSet(QStringLiteral("Zh"));
        // A failing open of the accounts is swallowed, so the editor still shows.
        try {
            if (!zh.active()) zh.open();
        } catch (const std::exception&) {
            // The look-up stays empty; the method is then saved without a default account.
        }
        DBLookupComboBox_ZHID->setListSource(&zh, QStringLiteral("ID"), QStringLiteral("MC"));
        // An ID source the caller already set is kept.
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Sfkfs")), QStringLiteral("ID"));
    }
    TfrmComEdit::FormShow();
}

void TfrmSfkfsEdit::SetDuplicateValue() {
    // The name check gets the caption, the table, the typed name and the record's own ID.
    FDuplicateValue = NameDuplicateValue(QStringLiteral("名称"), QStringLiteral("SFKFS"),
                                         FDataSet->fieldByName(QStringLiteral("MC")).asString(),
                                         FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    TfrmComEdit::SetDuplicateValue();
}

void TfrmSfkfsEdit::sDataChange(Field* field) {
    // Only a change of ZHID acts, and only while the record is being inserted or edited.
    if (!field || field->fieldName().compare(QLatin1String("ZHID"), Qt::CaseInsensitive) != 0) return;
    const DataSetState s = FDataSet->state();
    if (s != DataSetState::Insert && s != DataSetState::Edit) return;
    Field* name = FDataSet->findField(QStringLiteral("aZHMC"));
    if (!name) return;
    const std::int64_t id = field->isNull() ? 0 : field->asInteger();
    // A null or zero account clears the name.
    if (id == 0) {
        name->setAsString(QString());
        return;
    }
    ClientDataSet& tmp = Scratch();
    // An ID that matches no account leaves the name as it was. The scratch dataset is closed
    // either way.
    if (OpenSQL(tmp, QStringLiteral("select MC from ZH where ID = ") + sqlNumber(id)) && !tmp.isEmpty())
        name->setAsString(tmp.field(0)->asString());
    tmp.close();
}

}  // namespace qz::client
