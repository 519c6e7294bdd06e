/*
 * Edits one YHCKQK record: date, handler, accounts out and in, number, amount and remark. Both
 * account look-ups use the shared Zh dataset, and the handler list is loaded from YG. sDataChange
 * has two side effects. A change to either account writes that ZH name into aZCZHMC or aZRZHMC. A
 * JSR value that matches a YG BH is replaced by that employee's XM. dsBeforePost runs the base
 * checks, then rejects equal accounts by showing a warning and throwing Abort.
 */
#include "client/business/masterdata/YhckqkEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

namespace {

bool editing(const ClientDataSet& ds) { return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert; }

// A null field never matches, and names are compared case-insensitively.
bool named(const Field* f, const char* name) { return f && f->fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

}  // namespace

QString TfrmYhckqkEdit::AccountName(std::int64_t id) {
    // 0 means no account; sDataChange passes 0 for a null field, so no query runs.
    if (id == 0) return {};
    ClientDataSet& tmp = Scratch();
    QString name;
    // Stays empty when the query fails or finds no row.
    if (OpenSQL(tmp, QStringLiteral("select MC from ZH where ID = ") + sqlNumber(id)) && !tmp.isEmpty())
        name = tmp.field(0)->asString();
    // The scratch dataset is closed whether or not the query succeeded.
    tmp.close();
    return name;
}

QString SameAccountMessage(std::int64_t fromAccount, std::int64_t toAccount) {
    // With 3 and 3 the message is returned; with 3 and 4 it is empty.
    if (fromAccount != toAccount) return {};
    return QStringLiteral("'转出帐户'与'转入帐户'不能相同, 请重新录入!");
}

TfrmYhckqkEdit::TfrmYhckqkEdit(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("frmYhckqkEdit"));
    setWindowTitle(QStringLiteral("银行存款/取款单"));
    QFormLayout* form = DetailForm();
    DBEdit_RQ = AddLineEdit("DBEdit_RQ", 10);
    DBEdit_PH = AddLineEdit("DBEdit_PH", 20);
    DBEdit_JE = AddLineEdit("DBEdit_JE", 0);
    DBEdit_JE->setAlignment(Qt::AlignRight);
    DBEdit_BZ = AddLineEdit("DBEdit_BZ", 40);
    DBComboBox_JSR = new QComboBox(TabSheet_JBXX);
    DBComboBox_JSR->setObjectName(QStringLiteral("DBComboBox_JSR"));
    DBComboBox_JSR->setEditable(true);
    // The typed handler text is limited to eight characters.
    DBComboBox_JSR->lineEdit()->setMaxLength(8);
    DBLookupComboBox_ZCZHID = new DBLookupComboBox(TabSheet_JBXX);
    DBLookupComboBox_ZCZHID->setObjectName(QStringLiteral("DBLookupComboBox_ZCZHID"));
    DBLookupComboBox_ZRZHID = new DBLookupComboBox(TabSheet_JBXX);
    DBLookupComboBox_ZRZHID->setObjectName(QStringLiteral("DBLookupComboBox_ZRZHID"));
    form->addRow(QStringLiteral("日期"), DBEdit_RQ);
    form->addRow(QStringLiteral("经办人"), DBComboBox_JSR);
    form->addRow(QStringLiteral("转出帐户"), DBLookupComboBox_ZCZHID);
    form->addRow(QStringLiteral("转入帐户"), DBLookupComboBox_ZRZHID);
    form->addRow(QStringLiteral("票号"), DBEdit_PH);
    form->addRow(QStringLiteral("金额"), DBEdit_JE);
    form->addRow(QStringLiteral("备注"), DBEdit_BZ);
    BindControl(DBEdit_RQ, QStringLiteral("RQ"));
    BindControl(DBComboBox_JSR, QStringLiteral("JSR"));
    BindControl(DBLookupComboBox_ZCZHID, QStringLiteral("ZCZHID"));
    BindControl(DBLookupComboBox_ZRZHID, QStringLiteral("ZRZHID"));
    BindControl(DBEdit_PH, QStringLiteral("PH"));
    BindControl(DBEdit_JE, QStringLiteral("JE"));
    BindControl(DBEdit_BZ, QStringLiteral("BZ"));
    resize(460, 330);
}

void TfrmYhckqkEdit::FormShow() {
    FRequiredFields = QStringLiteral("RQ; ZCZHID; ZRZHID");
    FTableName = QStringLiteral("YHCKQK");
    if (Data) {
        if (!IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("Yhckqk")), QStringLiteral("ID"));
        QStringList handlers;
        ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
        // The list is replaced only when loading succeeds; otherwise the earlier items stay.
        if (LoadStringsFromSQL(handlers, QStringLiteral("select XM from YG order by BH"), tmp)) {
            DBComboBox_JSR->clear();
            DBComboBox_JSR->addItems(handlers);
        }
        tmp.close();
        ClientDataSet& zh = Data->dataSet(QStringLiteral("Zh"));
        // Zh is opened on demand, and both look-ups share it.
        if (!zh.active()) zh.open();
        DBLookupComboBox_ZCZHID->setListSource(&zh, QStringLiteral("ID"), QStringLiteral("MC"));
        DBLookupComboBox_ZRZHID->setListSource(&zh, QStringLiteral("ID"), QStringLiteral("MC"));
    }
    TfrmComEdit::FormShow();
}

void TfrmYhckqkEdit::dsBeforePost(ClientDataSet& ds) {
    // The base checks run first, and the same-account test runs only after they return.
    TfrmComEdit::dsBeforePost(ds);
    const QString message = SameAccountMessage(ds.fieldByName(QStringLiteral("ZCZHID")).asInteger(),
                                               ds.fieldByName(QStringLiteral("ZRZHID")).asInteger());
    if (message.isEmpty()) return;
    ShowMessageBox({message, QStringLiteral("录入错误"), MsgButtons::Ok, MsgIcon::Warning, this});
    DBLookupComboBox_ZCZHID->setFocus();
    // Focus moves to the out-account before Abort stops the post.
    throw Abort();
}

void TfrmYhckqkEdit::sDataChange(Field* field) {
    // Nothing happens unless a record is being inserted or edited.
    if (!field || !FDataSet || !editing(*FDataSet)) return;
    if (named(field, "ZCZHID") || named(field, "ZRZHID")) {
        // Which name field gets written depends on which account changed.
        Field* name = FDataSet->findField(named(field, "ZCZHID") ? QStringLiteral("aZCZHMC") : QStringLiteral("aZRZHMC"));
        if (name) name->setAsString(AccountName(field->isNull() ? 0 : field->asInteger()));
    } else if (named(field, "JSR") && !replacingHandler_) {
        const QString typed = field->asString();
        if (typed.isEmpty()) return;
        ClientDataSet& tmp = Scratch();
        // The typed text is quoted with sqlQuote and matched against YG.BH. If "01" is the BH of
        // an employee with XM "N", both the field and the combo text become "N".
        if (OpenSQL(tmp, QStringLiteral("select XM from YG where BH = ") + sqlQuote(typed)) && !tmp.isEmpty()) {
            const QString name = tmp.field(0)->asString();
            tmp.close();
            replacingHandler_ = true;
            field->setAsString(name);
            // The combo's edit text is set as well, so the display shows the name.
            DBComboBox_JSR->setEditText(name);
            replacingHandler_ = false;
            return;
        }
        // When there is no match, the typed text stays as entered.
        tmp.close();
    }
}

}  // namespace qz::client
