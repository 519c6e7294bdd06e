/*
 * Builds the tree-and-form editor of the Pub_Project dictionary on TTreeModelFrm, with ItemType as
 * the master dataset behind the tree, the grid and the two edit fields. FormShow must run before
 * any editing: it sets the table name, connects and registers the dataset, installs its event
 * handlers, then selects the root and expands the groups named by the Hint property. The handlers
 * remember the edited row's key and caption when an edit begins, fill in key and parent on insert,
 * refuse empty, duplicate or protected names before a post, and send each change at once after it.
 * Insert and delete are allowed or refused by the tree level of the selected node.
 */
#include "client/ui/Pub_ProjectUnit.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

// The tree depth of a kind node; SelectedIsKind and the image callback both compare level() with
// it.
constexpr int kKindLevel = 2;  // root 0, groups 1, kinds 2, values 3

void tell(QWidget* owner, const QString& text) {
    ShowMessageBox({text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, owner});
}

}  // namespace

// Built on the first call and returned by reference; beforePost checks a row's caption at the
// start of an edit against this list.
const QStringList& DictionaryKindCaptions() {
    static const QStringList kinds{
        "计量单位", "民族",     "学历",     "职务",     "技术职称", "聘用形式", "录用来源", "专业",     "学历类别",
        "政治面貌", "客户分类", "客户等级", "客户来源", "客户状态", "信用等级", "回访结果", "客户阶段", "机会阶段",
        "预期机率", "奖惩项目", "奖惩类型", "合同类型", "合同状态", "培训项目", "获得证书", "考评类型", "考评等级"};
    return kinds;
}

// Trimmed and lower-cased, so " ERP " gives the three groups; an unknown or empty parameter gives
// an empty list, and expandGroups then leaves only the root open.
QStringList DictionaryGroupsToExpand(const QString& parameter) {
    const QString p = parameter.trimmed().toLower();
    if (p == QLatin1String("office")) return {"常用基本信息", "人事管理"};
    if (p == QLatin1String("erp")) return {"常用基本信息", "人事管理", "客户管理"};
    if (p == QLatin1String("hr")) return {"人事管理"};
    if (p == QLatin1String("kh")) return {"客户管理"};
    return {};
}

TPub_ProjectFrm::TPub_ProjectFrm(QWidget* parent) : TTreeModelFrm(parent) {
    setObjectName(QStringLiteral("Pub_ProjectFrm"));
    SetCaption(QStringLiteral("基本资料"));
    // Owned by the form through its QObject parent; the connection is set later in FormShow.
    ItemType = new ClientDataSet(QStringLiteral("ItemType"), this);
    ItemType->providerName = QStringLiteral("pPub_Project");

    DBGrid1->addColumn(QStringLiteral("ItemType"), QStringLiteral("代码"), 60);
    DBGrid1->addColumn(QStringLiteral("TypeName"), QStringLiteral("名称"), 182);
    DBGrid1->addColumn(QStringLiteral("ParentName"), QStringLiteral("上级"), 161);

    auto* form = new QFormLayout(TabSheetZL);
    form->setContentsMargins(24, 24, 24, 24);
    form->setVerticalSpacing(12);
    edName = new QLineEdit(TabSheetZL);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(50);
    RzDBButtonEdit1 = new QLineEdit(TabSheetZL);
    RzDBButtonEdit1->setObjectName(QStringLiteral("RzDBButtonEdit1"));
    RzDBButtonEdit1->setReadOnly(true);
    for (QLineEdit* e : {edName, RzDBButtonEdit1}) e->setMaximumWidth(260);
    form->addRow(QStringLiteral("名称"), edName);
    form->addRow(QStringLiteral("上级"), RzDBButtonEdit1);
    new DataBinding(edName, ItemType, QStringLiteral("TypeName"));
    new DataBinding(RzDBButtonEdit1, ItemType, QStringLiteral("ParentName"));

    QStyle* s = QApplication::style();
    const QIcon leaf = s->standardIcon(QStyle::SP_FileIcon);
    // Five images: indexes 0 to 3 are the open folder, the closed folder and twice the file icon,
    // and index 4 is the detail-view icon used for kinds.
    stDBTree1->setImages({s->standardIcon(QStyle::SP_DirOpenIcon), s->standardIcon(QStyle::SP_DirClosedIcon), leaf,
                          leaf, s->standardIcon(QStyle::SP_FileDialogDetailedView)});
    // Only kind nodes change their image, to index 4; every other node keeps the index the tree
    // gave it.
    stDBTree1->OnGetImageIndex = [this](const QModelIndex& node, int& image) {
        if (stDBTree1->treeModel()->level(node) == kKindLevel) image = 4;
    };
}

TDataInfo TPub_ProjectFrm::TreeDataInfo() const {
    return {QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName"),
            QStringLiteral("TypeName")};
}

bool TPub_ProjectFrm::SelectedIsKind() const {
    const QModelIndex node = stDBTree1->Selected();
    return node.isValid() && stDBTree1->treeModel()->level(node) == kKindLevel;
}

void TPub_ProjectFrm::FormShow() {
    FTableName = QStringLiteral("Pub_Project");
    // A connection that is already set is kept; Data's connection is used only when Data exists
    // and the dataset has none.
    if (!ItemType->connection() && Data) ItemType->setConnection(&Data->cn);
    setDsMast(ItemType);
    // Assigning the event handlers replaces any set by an earlier show, so showing the form again
    // does not stack them.
    installHandlers();
    TTreeModelFrm::FormShow();
    stDBTree1->setFocus();
    stDBTree1->selectNode(stDBTree1->treeModel()->rootIndex());
    // The opening parameter arrives in the Hint property; when it is empty the tree stays as the
    // base FormShow and the root selection left it.
    const QString parameter = property("Hint").toString();
    if (!parameter.isEmpty()) expandGroups(parameter);
}

void TPub_ProjectFrm::expandGroups(const QString& parameter) {
    const QStringList open = DictionaryGroupsToExpand(parameter);
    DBTreeModel* m = stDBTree1->treeModel();
    const QModelIndex root = m->rootIndex();
    // Everything is collapsed first so groups opened for an earlier parameter close; only the
    // root's direct children are compared with the wanted captions, ignoring case.
    stDBTree1->collapseAll();
    stDBTree1->expand(root);
    for (int r = 0; r < m->rowCount(root); ++r) {
        const QModelIndex group = m->index(r, 0, root);
        if (!open.contains(m->captionOf(group), Qt::CaseInsensitive)) continue;
        stDBTree1->expandKeepingSiblings(group);  // several groups may stay open together
    }
}

void TPub_ProjectFrm::acInsertExecute() {
    // Values are added only under a kind: with the root, a group or a value selected, the insert
    // is refused with a hint.
    if (!SelectedIsKind()) {
        tell(this, QStringLiteral("请先在左边选择基本信息类别！"));
        return;
    }
    TTreeModelFrm::acInsertExecute();
}

void TPub_ProjectFrm::acDeleteExecute() {
    // A kind is never deleted; any other node goes on to the base delete.
    if (SelectedIsKind()) {
        tell(this, QStringLiteral("不能删除基本信息类别！"));
        return;
    }
    TTreeModelFrm::acDeleteExecute();
}

void TPub_ProjectFrm::installHandlers() {
    ClientDataSet& ds = *ItemType;
    // A new row has no remembered key or name, so beforePost skips the protected-caption check and
    // counts any name match as a duplicate.
    ds.events.beforeInsert = [this](ClientDataSet&) {
        FRememberedKey.clear();
        FRememberedName.clear();
    };
    // Captured before the edit begins, so beforePost can tell the row's own record from a real
    // duplicate and can detect a rename.
    ds.events.beforeEdit = [this](ClientDataSet& d) {
        FRememberedKey = d.fieldByName(QStringLiteral("ItemType")).asString();
        FRememberedName = d.fieldByName(QStringLiteral("TypeName")).asString();
    };
    ds.events.afterInsert = [this](ClientDataSet& d) {
        try {
            // The database gives the next key; a null answer is taken as no existing key, so the
            // first row gets 1. A failed query is reported and the insert goes on without a key
            // from here.
            const Value next = QueryValue(TreeNextKeySql(DataBaseType(), FTableName, QStringLiteral("ItemType")));
            d.fieldByName(QStringLiteral("ItemType")).setValue(next.isNull() ? Value(1) : next);
        } catch (const std::exception& e) {
            tell(this, QString::fromUtf8(e.what()));
        }
        if (Field* zt = d.findField(QStringLiteral("ZT"))) zt->setAsBoolean(false);
        const QModelIndex node = stDBTree1->Selected();
        // Parent fields are filled only once the form is shown and a non-root node is selected, so
        // inserting with the root selected leaves ParentCode as the dataset set it.
        if (FShown && node.isValid() && !stDBTree1->treeModel()->isRoot(node)) {
            d.fieldByName(QStringLiteral("ParentCode")).setAsString(stDBTree1->GetNodeKey(node));
            if (Field* pn = d.findField(QStringLiteral("ParentName")))
                pn->setAsString(stDBTree1->treeModel()->captionOf(node));
        }
        if (edName->isVisible()) edName->setFocus();
    };
    ds.events.beforePost = [this](ClientDataSet& d) {
        // Throwing Abort from beforePost stops the post; the message has already been shown.
        if (CheckEmptyField(d, QStringLiteral("TypeName"), edName)) throw Abort();
        const QString name = d.fieldByName(QStringLiteral("TypeName")).asString();
        // Other windows find these kinds by their caption: renaming one would empty their lists.
        if (!FRememberedName.isEmpty() && name != FRememberedName && DictionaryKindCaptions().contains(FRememberedName)) {
            tell(this, QStringLiteral("该类别被系统按名称引用，不能修改名称！"));
            throw Abort();
        }
        // A temporary dataset on the same connection runs the name test; it is destroyed when the
        // handler ends, also when Abort is thrown.
        ClientDataSet scratch(QStringLiteral("TreeScratch"));
        scratch.setConnection(Connection());
        scratch.providerName = QStringLiteral("pTmp");
        scratch.commandText =
            TreeNameTestSql(QStringLiteral("pub_Project"), QStringLiteral("TypeName"), name, QStringLiteral("ItemType"));
        scratch.open();
        for (scratch.first(); !scratch.eof(); scratch.next()) {
            // Any hit that is not the row being edited is a duplicate. E.g. editing key 7 and
            // keeping its name finds only row 7 and passes, while a new row fails on any hit.
            if (FRememberedKey.isEmpty() || scratch.field(0)->asString() != FRememberedKey) {
                tell(this, QStringLiteral("已有同名，请重新设置名称"));
                throw Abort();
            }
        }
        // The tree's own before-post step runs only once the form is shown.
        if (FShown) stDBTree1->DoBeforePost();
    };
    ds.events.afterPost = [this](ClientDataSet& d) {
        // ApplyChanges(true) sends the change at once; on success the tree updates its node.
        if (ApplyChanges(true)) {
            if (FShown) stDBTree1->DoAfterPost();
            return;
        }
        // On failure the row is put back into edit with its remembered key restored so it can be
        // corrected; an exception from that attempt is dropped, and Abort is thrown in either
        // case.
        try {
            d.edit();
            if (!FRememberedKey.isEmpty()) d.fieldByName(QStringLiteral("ItemType")).setAsString(FRememberedKey);
        } catch (const std::exception&) {
        }
        throw Abort();
    };
    // Delete handling keyed on ItemType comes from the base form.
    InstallDeleteHandlers(ds, QStringLiteral("ItemType"));
}

}  // namespace qz::client
