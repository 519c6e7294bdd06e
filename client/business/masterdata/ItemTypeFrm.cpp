/*
 * Goods-category master data on TTreeModelFrm: a tree, a grid and a detail page over the ItemType
 * data set from provider pItemType. The constructor adds the grid columns and binds the code,
 * name, parent name and ZT flag to the detail edits. FormShow sets the connection and the SQL,
 * hands the data set to the base, installs the tree handlers and chains an afterInsert step that
 * draws the new key. Saving refuses a blank code, deleting first checks the category's references,
 * and the parent button writes the picked key and name into ParentCode and ParentName.
 */
#include "client/business/masterdata/ItemTypeFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/masterdata/CodeTreeFrm.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TItemTypeFrm>(QStringLiteral("TItemTypeFrm"));

const QString kKey = QStringLiteral("ItemType");
const QString kTable = QStringLiteral("pub_ItemType");

// A label is set only where the field has none, so labels set elsewhere are kept. ZT also gets its
// display values whenever the field exists.
void labelFields(ClientDataSet& ds) {
    const std::pair<const char*, const char*> labels[] = {
        {"ItemType", "类型编号"}, {"TypeCode", "类型代码"}, {"TypeName", "类型名称"},
        {"ParentName", "上级类型"}, {"ZT", "非使用中"},
    };
    for (const auto& [name, label] : labels)
        if (Field* f = ds.findField(QLatin1String(name)); f && f->displayLabel.isEmpty()) f->displayLabel = QString::fromUtf8(label);
    if (Field* zt = ds.findField(QStringLiteral("ZT"))) zt->displayValues = QStringLiteral("√;");
}

}  // namespace

TItemTypeFrm::TItemTypeFrm(QWidget* parent) : TTreeModelFrm(parent) {
    setObjectName(QStringLiteral("ItemTypeFrm"));
    SetCaption(QStringLiteral("货品类别"));
    ItemType = new ClientDataSet(QStringLiteral("ItemType"), this);
    ItemType->providerName = QStringLiteral("pItemType");
    // The labels are applied again on each state change while the data set is active, so fields
    // from every open receive them.
    connect(ItemType, &ClientDataSet::stateChanged, this, [this] {
        if (ItemType->active()) labelFields(*ItemType);
    });

    DBGrid1->addColumn(QStringLiteral("TypeCode"), QStringLiteral("类型代码"), 100);
    DBGrid1->addColumn(QStringLiteral("TypeName"), QStringLiteral("类型名称"), 160);
    DBGrid1->addColumn(QStringLiteral("ParentName"), QStringLiteral("上级类型"), 160);
    DBGrid1->addColumn(QStringLiteral("ZT"), QStringLiteral("非使用中"), 70);

    auto* form = new QFormLayout(TabSheetZL);
    form->setContentsMargins(24, 24, 24, 24);
    form->setVerticalSpacing(12);
    edNo = new QLineEdit(TabSheetZL);
    edNo->setObjectName(QStringLiteral("edNo"));
    edNo->setMaxLength(50);
    edName = new QLineEdit(TabSheetZL);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(50);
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
    SetPickerButton(RzDBButtonEdit1, btnParent, false);  // F4 picks the parent; it is optional, Enter goes on
    chkZT = new QCheckBox(QStringLiteral("非使用中"), TabSheetZL);
    chkZT->setObjectName(QStringLiteral("chkZT"));
    form->addRow(QStringLiteral("类型代码"), edNo);
    form->addRow(QStringLiteral("类型名称"), edName);
    form->addRow(QStringLiteral("上级类型"), parentRow);
    form->addRow(QString(), chkZT);
    for (QLineEdit* e : {edNo, edName, RzDBButtonEdit1}) e->setMaximumWidth(260);
    new DataBinding(edNo, ItemType, QStringLiteral("TypeCode"));
    new DataBinding(edName, ItemType, QStringLiteral("TypeName"));
    new DataBinding(RzDBButtonEdit1, ItemType, QStringLiteral("ParentName"));
    new DataBinding(chkZT, ItemType, QStringLiteral("ZT"));
    connect(btnParent, &QToolButton::clicked, this, [this] { RzDBButtonEdit1ButtonClick(); });
}

// Describes the tree over ItemType keys, ParentCode parents and TypeName text.
TDataInfo TItemTypeFrm::TreeDataInfo() const { return {kKey, QStringLiteral("ParentCode"), QStringLiteral("TypeName"), QStringLiteral("TypeName")}; }

std::vector<TreeKeyReference> TItemTypeFrm::DeleteReferences() const { return KeyReferencesOfKind(DeleteKind()); }

void TItemTypeFrm::FormShow() {
    // The connection is set only once and only when the data module exists.
    if (Data && !ItemType->connection()) ItemType->setConnection(&Data->cn);
    // The SQL from the user's rights is used when it is non-empty; otherwise the default scope SQL
    // is used.
    ItemType->commandText = Global && !Global->Right.ItemTypeSQL.isEmpty() ? Global->Right.ItemTypeSQL : scope::kItemTypeSQL;
    setDsMast(ItemType);
    FTableName = kTable;
    InstallTreeHandlers(kKey, QStringLiteral("TypeName"), edNo, edName,
                        QStringLiteral("已有同名类型代码，请重新设置类型代码"));
    // A new category's key is drawn by the server, so that two clients never take the same one;
    // its code starts as the key's text.
    auto baseAfterInsert = ItemType->events.afterInsert;
    // The handler installed before this one runs first. If drawing the key fails, the error is
    // shown and the row stays inserted without a key. Focus moves to the name in both cases.
    ItemType->events.afterInsert = [this, baseAfterInsert](ClientDataSet& d) {
        if (baseAfterInsert) baseAfterInsert(d);
        try {
            const QString key = QString::number(GetNextID(kTable, *d.connection()));
            d.fieldByName(kKey).setAsString(key);
            d.fieldByName(QStringLiteral("TypeCode")).setAsString(key);
        } catch (const std::exception& e) {
            ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
        }
        edName->setFocus();
    };
    TTreeModelFrm::FormShow();
}

bool TItemTypeFrm::acSaveExecute() {
    // Checked only while a row is being edited or inserted; a code made only of spaces counts as
    // blank.
    if (ItemType->active() && ItemType->state() != DataSetState::Browse && edNo->text().trimmed().isEmpty()) {
        ShowMessageBox({QStringLiteral("类型代码不能为空"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        edNo->setFocus();
        return false;
    }
    return TTreeModelFrm::acSaveExecute();
}

void TItemTypeFrm::acDeleteExecute() {
    // Nothing happens without a selected key or when CheckDeleteAllowed refuses; only then does
    // the base delete run.
    const QString key = SelectedKey();
    if (key.isEmpty()) return;
    if (!CheckDeleteAllowed(key)) return;
    TTreeModelFrm::acDeleteExecute();
}

bool TItemTypeFrm::PickParent(const QString& ownKey, QString& key, QString& text) {
    return PickTreeParent(QStringLiteral("ItemType"), ownKey, key, text, this);
}

void TItemTypeFrm::RzDBButtonEdit1ButtonClick() {
    if (!ItemType->active()) return;
    // A new row passes an empty key of its own. Otherwise a remembered key, when set, is used
    // before the key in the current field.
    const QString ownKey = ItemType->state() == DataSetState::Insert ? QString()
                           : FRememberedKey.isEmpty()                 ? ItemType->fieldByName(kKey).asString()
                                                                      : FRememberedKey;
    QString key, text;
    if (!PickParent(ownKey, key, text)) return;
    try {
        // A browsing row is put into edit before writing; any failure here is shown and leaves the
        // fields as they are.
        if (ItemType->state() == DataSetState::Browse) ItemType->edit();
        ItemType->fieldByName(QStringLiteral("ParentCode")).setAsString(key);
        ItemType->fieldByName(QStringLiteral("ParentName")).setAsString(text);
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
    }
}

}  // namespace qz::client
