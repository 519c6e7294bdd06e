#include "client/business/masterdata/FrmDq.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/core/Dm.h"
#include "client/core/FieldLabelCatalog.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmDq>(QStringLiteral("TfrmDq"));

// Labels of the region columns from the field catalogue, so that messages name them in Chinese.
void labelFields(ClientDataSet& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        if (const FieldLabelDef* def = findFieldLabel("DQ", f.fieldName().toStdString()); def && f.displayLabel.isEmpty())
            f.displayLabel = QString::fromUtf8(def->label.data(), qsizetype(def->label.size()));
    }
    if (Field* zt = ds.findField(QStringLiteral("ZT"))) {
        zt->displayLabel = QStringLiteral("非使用中");
        zt->displayValues = QStringLiteral("√;");
    }
}

}  // namespace

TfrmDq::TfrmDq(QWidget* parent) : TTreeModelFrm(parent) {
    setObjectName(QStringLiteral("frmDq"));
    SetCaption(QStringLiteral("地区资料"));
    Depart = new ClientDataSet(QStringLiteral("Depart"), this);
    Depart->providerName = QStringLiteral("pDq");
    connect(Depart, &ClientDataSet::stateChanged, this, [this] {
        if (Depart->active()) labelFields(*Depart);
    });

    DBGrid1->addColumn(QStringLiteral("ID"), QStringLiteral("地区代码"), 80);
    DBGrid1->addColumn(QStringLiteral("MC"), QStringLiteral("地区名称"), 160);
    DBGrid1->addColumn(QStringLiteral("ParentName"), QStringLiteral("上级地区"), 160);
    DBGrid1->addColumn(QStringLiteral("ZT"), QStringLiteral("非使用中"), 70);

    auto* form = new QFormLayout(TabSheetZL);
    form->setContentsMargins(24, 24, 24, 24);
    form->setVerticalSpacing(12);
    edNo = new QLineEdit(TabSheetZL);
    edNo->setObjectName(QStringLiteral("edNo"));
    edName = new QLineEdit(TabSheetZL);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(12);
    RzDBButtonEdit1 = new QLineEdit(TabSheetZL);
    RzDBButtonEdit1->setObjectName(QStringLiteral("RzDBButtonEdit1"));
    RzDBButtonEdit1->setReadOnly(true);
    btnParent = new QToolButton(TabSheetZL);
    btnParent->setObjectName(QStringLiteral("btnParent"));
    btnParent->setText(QStringLiteral("…"));
    auto* parentRow = new QHBoxLayout;
    parentRow->setSpacing(0);
    parentRow->addWidget(RzDBButtonEdit1, 1);
    parentRow->addWidget(btnParent);
    chkZT = new QCheckBox(QStringLiteral("非使用中"), TabSheetZL);
    chkZT->setObjectName(QStringLiteral("chkZT"));
    form->addRow(QStringLiteral("地区代码"), edNo);
    form->addRow(QStringLiteral("地区名称"), edName);
    form->addRow(QStringLiteral("上级地区"), parentRow);
    form->addRow(QString(), chkZT);
    for (QLineEdit* e : {edNo, edName, RzDBButtonEdit1}) e->setMaximumWidth(260);
    new DataBinding(edNo, Depart, QStringLiteral("ID"));
    new DataBinding(edName, Depart, QStringLiteral("MC"));
    new DataBinding(RzDBButtonEdit1, Depart, QStringLiteral("ParentName"));
    new DataBinding(chkZT, Depart, QStringLiteral("ZT"));
    connect(btnParent, &QToolButton::clicked, this, [this] { RzDBButtonEdit1ButtonClick(); });
}

TDataInfo TfrmDq::TreeDataInfo() const {
    return {QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC"), QStringLiteral("MC")};
}

std::vector<TreeKeyReference> TfrmDq::DeleteReferences() const {
    return {{QStringLiteral("KH"), QStringLiteral("DQID")}, {QStringLiteral("GYS"), QStringLiteral("DQID")}};
}

void TfrmDq::FormShow() {
    if (Data) {
        if (ClientDataSet* dq = Data->findDataSet(QStringLiteral("Dq"))) Depart->commandText = dq->commandText;
        if (!Depart->connection()) Depart->setConnection(&Data->cn);
    }
    setDsMast(Depart);
    FTableName = QStringLiteral("dq");
    InstallTreeHandlers(QStringLiteral("ID"), QStringLiteral("MC"), edNo, edName,
                        QStringLiteral("已有同名类型代码，请重新设置代码"));
    TTreeModelFrm::FormShow();
}

void TfrmDq::acDeleteExecute() {
    const QString key = SelectedKey();
    if (key.isEmpty()) return;
    if (key == QStringLiteral("1")) {
        ShowMessageBox({QStringLiteral("根节点不能删除！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        return;
    }
    if (!CheckDeleteAllowed(key)) return;
    TTreeModelFrm::acDeleteExecute();
}

void TfrmDq::GetSearchModalValue() {
    if (Field* mc = Depart->findField(QStringLiteral("MC"))) FSelName = mc->asString();
}

bool TfrmDq::PickParent(const QString& ownKey, QString& key, QString& text) {
    return PickTreeParent(QStringLiteral("Dq"), ownKey, key, text, this);
}

void TfrmDq::RzDBButtonEdit1ButtonClick() {
    if (!Depart->active()) return;
    const QString ownKey = Depart->state() == DataSetState::Insert ? QString() : FRememberedKey.isEmpty()
                                                                                    ? Depart->fieldByName("ID").asString()
                                                                                    : FRememberedKey;
    QString key, text;
    if (!PickParent(ownKey, key, text)) return;
    try {
        if (Depart->state() == DataSetState::Browse) Depart->edit();
        Depart->fieldByName(QStringLiteral("ParentCode")).setAsString(key);
        Depart->fieldByName(QStringLiteral("ParentName")).setAsString(text);
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
    }
}

}  // namespace qz::client
