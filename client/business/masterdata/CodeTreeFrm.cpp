/*
 * Builds the tree editor shared by the small code tables: the constructor creates the dataset
 * Depart, the grid columns and a detail page whose edits are bound to Depart's fields ID, MC,
 * ParentName and ZT. FormShow hands Depart to the base as the master dataset and installs the key
 * and name handlers before the inherited show runs. Deleting refuses the root key and any key the
 * delete check refuses. The parent button runs the picker and writes the chosen key and text into
 * ParentCode and ParentName together. The key references moved on a re-key are taken from the
 * delete-check table, filtered by kind.
 */
#include "client/business/masterdata/CodeTreeFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "client/core/DeleteCheck.h"
#include "client/core/Dm.h"
#include "client/core/FieldLabelCatalog.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

// Labels of the columns from the field catalogue, so that messages name them in Chinese.
void labelFields(ClientDataSet& ds, const QString& table) {
    // The catalogue is searched by the upper-cased table name, so "bm" is looked up as "BM".
    const std::string tableName = table.toUpper().toStdString();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        // Only an empty label is filled, so a label that is already set is kept when this runs
        // again on a later open.
        if (const FieldLabelDef* def = findFieldLabel(tableName, f.fieldName().toStdString()); def && f.displayLabel.isEmpty())
            f.displayLabel = QString::fromUtf8(def->label.data(), qsizetype(def->label.size()));
    }
    // Unlike the catalogue labels, ZT is relabelled even when it already has a label, and it gets
    // the display values "√;".
    if (Field* zt = ds.findField(QStringLiteral("ZT"))) {
        zt->displayLabel = QStringLiteral("非使用中");
        zt->displayValues = QStringLiteral("√;");
    }
}

}  // namespace

// Each reference of the kind (compared case-insensitively) yields one entry per table, all with
// the same column. For example, tables "T1 T2" with column C give (T1, C) and (T2, C). The flag is
// true only for text matches.
std::vector<TreeKeyReference> KeyReferencesOfKind(const QString& kind) {
    std::vector<TreeKeyReference> refs;
    for (const DeleteReference& r : DeleteReferences()) {
        if (kind.compare(QLatin1String(r.kind), Qt::CaseInsensitive) != 0 || r.match == RefMatch::InTextList) continue;
        // SkipEmptyParts keeps doubled spaces from producing empty table names.
        for (const QString& table : QString::fromLatin1(r.tables).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            refs.push_back({table, QString::fromLatin1(r.column), r.match == RefMatch::Text});
    }
    return refs;
}

TCodeTreeFrm::TCodeTreeFrm(const CodeTreeTexts& texts, QWidget* parent) : TTreeModelFrm(parent), texts_(texts) {
    setObjectName(texts.objectName);
    SetCaption(texts.caption);
    Depart = new ClientDataSet(QStringLiteral("Depart"), this);
    Depart->providerName = texts.provider;
    // This runs on every state change but only labels while Depart is active, so the fields of
    // each reopen are labelled again.
    connect(Depart, &ClientDataSet::stateChanged, this, [this] {
        if (Depart->active()) labelFields(*Depart, texts_.tableName);
    });

    DBGrid1->addColumn(QStringLiteral("ID"), texts.codeCaption, 80);
    DBGrid1->addColumn(QStringLiteral("MC"), texts.nameCaption, 160);
    DBGrid1->addColumn(QStringLiteral("ParentName"), texts.parentCaption, 160);
    DBGrid1->addColumn(QStringLiteral("ZT"), QStringLiteral("非使用中"), 70);

    detailForm = new QFormLayout(TabSheetZL);
    detailForm->setContentsMargins(24, 24, 24, 24);
    detailForm->setVerticalSpacing(12);
    edNo = new QLineEdit(TabSheetZL);
    edNo->setObjectName(QStringLiteral("edNo"));
    edName = new QLineEdit(TabSheetZL);
    edName->setObjectName(QStringLiteral("edName"));
    // A length of 0 leaves the edit's default maximum length in place.
    if (texts.nameMaxLength > 0) edName->setMaxLength(texts.nameMaxLength);
    RzDBButtonEdit1 = new QLineEdit(TabSheetZL);
    RzDBButtonEdit1->setObjectName(QStringLiteral("RzDBButtonEdit1"));
    // The parent text can only change through the picker, which sets ParentCode and ParentName as
    // a pair.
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
    detailForm->addRow(texts.codeCaption, edNo);
    detailForm->addRow(texts.nameCaption, edName);
    detailForm->addRow(texts.parentCaption, parentRow);
    detailForm->addRow(QString(), chkZT);
    for (QLineEdit* e : {edNo, edName, RzDBButtonEdit1}) e->setMaximumWidth(260);
    new DataBinding(edNo, Depart, QStringLiteral("ID"));
    new DataBinding(edName, Depart, QStringLiteral("MC"));
    new DataBinding(RzDBButtonEdit1, Depart, QStringLiteral("ParentName"));
    new DataBinding(chkZT, Depart, QStringLiteral("ZT"));
    connect(btnParent, &QToolButton::clicked, this, [this] { RzDBButtonEdit1ButtonClick(); });
}

TDataInfo TCodeTreeFrm::TreeDataInfo() const {
    return {QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC"), QStringLiteral("MC")};
}

void TCodeTreeFrm::FormShow() {
    // The connection is attached only once, and only when Data exists.
    if (Data && !Depart->connection()) Depart->setConnection(&Data->cn);
    setDsMast(Depart);
    FTableName = texts_.tableName;
    InstallTreeHandlers(QStringLiteral("ID"), QStringLiteral("MC"), edNo, edName, texts_.keyTestMessage);
    // The inherited show runs last, so it sees the master dataset, the table name and the handlers
    // already set.
    TTreeModelFrm::FormShow();
}

void TCodeTreeFrm::acDeleteExecute() {
    const QString key = SelectedKey();
    // An empty key means no node is selected, and nothing happens.
    if (key.isEmpty()) return;
    // The comparison is by string, so only the exact key "1" is the root; "01" is not.
    if (key == QStringLiteral("1")) {
        ShowMessageBox({QStringLiteral("根节点不能删除！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        return;
    }
    if (!CheckDeleteAllowed(key)) return;
    TTreeModelFrm::acDeleteExecute();
}

bool TCodeTreeFrm::PickParent(const QString& ownKey, QString& key, QString& text) {
    return PickTreeParent(texts_.pickerKind, ownKey, key, text, this);
}

void TCodeTreeFrm::RzDBButtonEdit1ButtonClick() {
    if (!Depart->active()) return;
    // A row being inserted has no key yet, so the own key is empty. Otherwise the remembered key
    // wins over the current ID.
    const QString ownKey = Depart->state() == DataSetState::Insert ? QString() : FRememberedKey.isEmpty()
                                                                                    ? Depart->fieldByName("ID").asString()
                                                                                    : FRememberedKey;
    QString key, text;
    if (!PickParent(ownKey, key, text)) return;
    try {
        // Only Browse is switched to Edit; a row already in Insert or Edit keeps its state.
        if (Depart->state() == DataSetState::Browse) Depart->edit();
        Depart->fieldByName(QStringLiteral("ParentCode")).setAsString(key);
        Depart->fieldByName(QStringLiteral("ParentName")).setAsString(text);
    } catch (const std::exception& e) {
        // A failed edit or field write is reported in a box, and the row stays in whatever state
        // it reached.
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
    }
}

}  // namespace qz::client
