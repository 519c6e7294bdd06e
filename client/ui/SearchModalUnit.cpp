/*
 * A modal dialog that loads a tree from a remote data set and lets the user take one node. SetKind
 * uses the kind table to switch the provider, the key and display columns and the caption, and it
 * closes the data set so that the next FormShow reopens it. FormShow opens the data set and
 * selects the node of its current row. OK or a double-click runs btnOkClick, which accepts only
 * when TreePickMessage returns no message.
 */
#include "client/ui/SearchModalUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/TreeEditModel.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

// Each row maps a kind name to a provider, a key column, a display column and a caption; SetKind
// always uses ParentCode as the parent column.
constexpr std::array kSearchKinds = std::to_array<SearchKindDef>({
    {"itemtype", "pItemType", "ItemType", "TypeName", "选择上级货品类别"},
    {"dq", "pDq", "ID", "MC", "选择上级地区"},
    {"depart", "pBm", "ID", "MC", "选择上级部门"},
});

}  // namespace

// This is a linear scan that ignores case, so "DQ" finds the second row; the first match wins.
const SearchKindDef* findSearchKind(const QString& kind) {
    for (const SearchKindDef& d : kSearchKinds)
        if (kind.compare(QLatin1String(d.kind), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

TSearchModalFrm::TSearchModalFrm(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("SearchModalFrm"));
    setWindowTitle(QStringLiteral("查找模板"));
    setModal(true);
    resize(300, 420);

    cdsSearch = new ClientDataSet(QStringLiteral("cdsSearch"), this);
    cdsSearch->providerName = QStringLiteral("pItemType");
    cdsSearch->packetRecords = 50;
    if (Data) cdsSearch->setConnection(&Data->cn);

    auto* layout = new QVBoxLayout(this);
    stDBTree1 = new TstDBTree(this);
    stDBTree1->setZncSortType(TTreeSortType::tsSortByField);
    // These defaults match the itemtype row, so a picker whose kind is never set, or is unknown,
    // still shows goods categories.
    stDBTree1->setZncDataInfo({QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName"),
                               QStringLiteral("TypeName")});
    QStyle* s = style();
    stDBTree1->setImages({s->standardIcon(QStyle::SP_DirOpenIcon), s->standardIcon(QStyle::SP_DirClosedIcon),
                          s->standardIcon(QStyle::SP_FileIcon)});
    stDBTree1->setDataSource(cdsSearch);
    layout->addWidget(stDBTree1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("选中退出"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetDefaultButton(btnOk);  // Enter on a node takes it
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // A double-click behaves like OK, including the refusal of a node that may not be taken.
    connect(stDBTree1, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { btnOkClick(); });
}

TSearchModalFrm::~TSearchModalFrm() = default;

void TSearchModalFrm::setConnection(wire::RemoteConnection* connection) { cdsSearch->setConnection(connection); }

void TSearchModalFrm::SetKind(const QString& kind, const QString& ownKey) {
    FOwnKey = ownKey;
    const SearchKindDef* def = findSearchKind(kind);
    // For an unknown kind the own key is still stored, but the provider, columns and caption keep
    // what they held.
    if (!def) return;
    // The data set is closed so that the next FormShow reopens it with the new provider instead of
    // keeping the old rows.
    cdsSearch->close();
    cdsSearch->providerName = QLatin1String(def->provider);
    stDBTree1->setZncDataInfo({QLatin1String(def->keyField), QStringLiteral("ParentCode"),
                               QLatin1String(def->displayField), QLatin1String(def->displayField)});
    SetCaption(QString::fromUtf8(def->caption));
}

void TSearchModalFrm::FormShow() {
    TFrmRoot::FormShow();
    try {
        // The data set is opened only when it is inactive, so a second show keeps the loaded rows
        // unless SetKind closed them. A failed open is reported, and the tree still expands,
        // empty.
        if (!cdsSearch->active()) cdsSearch->open();
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
    }
    stDBTree1->FullExpand();
    stDBTree1->setFocus();
    const QModelIndex current = stDBTree1->treeModel()->indexOfCurrentRow();
    if (current.isValid()) stDBTree1->selectNode(current);
}

void TSearchModalFrm::FormClose(CloseAction& action) {
    cdsSearch->close();
    TFrmRoot::FormClose(action);
    action = CloseAction::caHide;  // the caller frees the picker
}

std::optional<PickResult> TSearchModalFrm::pick(const PickRequest& request) {
    SetKind(request.kind, request.ownKey);
    // These fields are cleared so they hold nothing from an earlier run when this one is
    // cancelled.
    FSelKey.clear();
    FSelText.clear();
    if (ExecModal(*this) != QDialog::Accepted) return std::nullopt;
    return PickResult{FSelKey, FSelText};
}

bool TSearchModalFrm::btnOkClick() {
    const QModelIndex node = stDBTree1->Selected();
    if (!node.isValid()) return false;
    FSelKey = stDBTree1->GetNodeKey(node);
    FSelText = stDBTree1->treeModel()->captionOf(node);
    // FSelKey and FSelText are set before the check, so after a refused pick they still hold the
    // refused node.
    const QString message = TreePickMessage(*stDBTree1->treeModel(), FOwnKey, FSelKey, FSelText);
    if (!message.isEmpty()) {
        ShowMessageBox({message, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        return false;
    }
    done(QDialog::Accepted);
    return true;
}

}  // namespace qz::client
