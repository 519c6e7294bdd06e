/*
 * Builds the list window for a party kind on TfrmComJbzl, with a region tree at the left.
 * FormCreate and FormShow set the table, reopen the regions, bind the kind's dataset and apply the
 * user's rights. SetTreeParam loads the tree through pDq and connects node clicks once.
 * FilterByTreeNode fills regionIDs_ from the selected node, and OpenDataSet puts those IDs and the
 * RzBtnNo text into the list query. Deletes must first pass DeleteRefused and the document check;
 * pick runs the list as a modal search.
 */
#include "client/business/masterdata/PartyList.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>

#include "client/core/DeleteCheck.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

TfrmPartyList::TfrmPartyList(const PartyKind& kind, QWidget* parent) : TfrmComJbzl(parent), kind_(kind) {}

void TfrmPartyList::FormCreate() {
    // FTableName is set before the base FormCreate runs.
    FTableName = QLatin1String(kind_.table);
    TfrmComJbzl::FormCreate();
    PanelLeft->setVisible(true);
    if (Data) {
        // The editors' region look-up reads the regions as they are now.
        ClientDataSet& dq = Data->dataSet(QStringLiteral("Dq"));
        dq.close();
        RunGuarded([&dq] { dq.open(); });
    }
}

void TfrmPartyList::FormShow() {
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QLatin1String(kind_.dataSet)));
    RunGuarded([this] { ApplyRights(); });
    TfrmComJbzl::FormShow();
}

void TfrmPartyList::ApplyRights() {
    // Without Global, Data or a logged-in user code, no rights are read and the action tags keep
    // their values.
    if (!Global || !Data || Global->Right.UserCode.isEmpty()) return;
    TSystemFunctionRight& right = Global->Right;
    right.GetFormRights(right.GroupIDs, right.UserCode, Data->dataSet(QStringLiteral("Tmp")),
                        QLatin1String(kind_.menuName));
    // Each of new, delete and print gets tag 0 when the right is granted and 1 when it is refused.
    SetTag(aNew, right.CanInsert ? 0 : 1);
    SetTag(aDel, right.CanDelete ? 0 : 1);
    SetTag(aPrint, right.CanPrint ? 0 : 1);
}

void TfrmPartyList::SetTreeParam() {
    auto* tree = dynamic_cast<TstDBTree*>(stDBTree1);
    if (!tree) return;
    // The tree reads through provider pDq with no command text; the close here and the open
    // further down reload it with the new settings.
    cdsTree->providerName = QStringLiteral("pDq");
    cdsTree->commandText.clear();
    cdsTree->close();
    tree->setZncOptions(stRootNode);
    tree->setZncSortType(TTreeSortType::tsSortByField);
    tree->setZncDataInfo({QStringLiteral("ID"), QStringLiteral("ParentCode"), QStringLiteral("MC"), QStringLiteral("MC")});
    QStyle* style = QApplication::style();
    tree->setImages({style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_DirClosedIcon),
                     style->standardIcon(QStyle::SP_FileIcon)});
    tree->setDataSource(cdsTree);
    cdsTree->open();
    tree->FullExpand();
    // SetTreeParam can run more than once; treeWired_ keeps the node signal from being connected
    // twice, which would run every click twice.
    if (treeWired_) return;
    treeWired_ = true;
    connect(tree, &TstDBTree::nodeChanged, this, [this, tree](const QModelIndex& node) {
        if (!node.isValid()) return;
        // A node counts as the root when the tree model says so, or when it is a top-level node
        // and the only top-level row.
        const bool root = tree->treeModel()->isRoot(node) || (!node.parent().isValid() && tree->model()->rowCount() == 1);
        RunGuarded([&] { stDBTree1Click(root, tree->GetNodeKey(node)); });
    });
}

QStringList TfrmPartyList::RegionAndDescendants(const QString& regionID) {
    std::vector<TreeRow> rows;
    if (cdsTree->active()) {
        const Field& id = cdsTree->fieldByName(QStringLiteral("ID"));
        const Field& parent = cdsTree->fieldByName(QStringLiteral("ParentCode"));
        // The current record is noted and restored after the walk so the tree's position is kept;
        // a recNo of 0 or less is not restored.
        const int keep = cdsTree->recNo();
        for (cdsTree->first(); !cdsTree->eof(); cdsTree->next())
            rows.push_back({id.asString(), parent.asString(), id.asString()});
        if (keep > 0) cdsTree->setRecNo(keep);
    }
    // childValues gets one (ID, ParentCode, ID) row for every record of cdsTree; when cdsTree is
    // closed the rows are empty.
    return childValues(regionID, rows);
}

void TfrmPartyList::FilterByTreeNode(bool all) {
    if (!FDataSet) return;
    // all, or a selected node without a key, leaves regionIDs_ empty.
    regionIDs_.clear();
    if (!all)
        if (auto* tree = dynamic_cast<TstDBTree*>(stDBTree1)) {
            const QString key = tree->GetNodeKey(tree->Selected());
            if (!key.isEmpty()) regionIDs_ = RegionAndDescendants(key);
        }
    // The dataset is closed so that OpenDataSet reopens it with the new command text.
    FDataSet->close();
    OpenDataSet();
}

void TfrmPartyList::OpenDataSet() {
    if (!FDataSet) return;
    FDataSet->commandText = PartyListSql(kind_, RzBtnNo->text(), regionIDs_);
    TfrmComJbzl::OpenDataSet();
}

void TfrmPartyList::aDelExecute() {
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()) {
        const Field& id = FDataSet->fieldByName(QStringLiteral("ID"));
        // DeleteRefused is asked first, then the document and stock-ledger check; either one stops
        // the delete before the base delete runs.
        if (DeleteRefused(id.asInteger())) return;
        // Documents and the stock ledger that name the party.
        if (qz::client::CheckDeleteAllowed(QLatin1String(kind_.deleteKind), id.asString())) return;
    }
    TfrmComJbzl::aDelExecute();
}

void TfrmPartyList::GetSearchModalValue() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    // Only ID and MC are taken, and pick returns those two.
    FSelID = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    FSelMC = FDataSet->fieldByName(QStringLiteral("MC")).asString();
}

std::optional<PickResult> TfrmPartyList::pick(const PickRequest& request) {
    if (!Created()) RunCreate();
    // Select mode goes on and the search starts with the caller's text; then the list runs
    // modally.
    SetSelectMode(true);
    StartSearchWith(request.currentText);
    ExecModal(*this);
    if (!FSelected || FSelID.isEmpty()) return std::nullopt;
    return PickResult{FSelID, FSelMC};
}

}  // namespace qz::client
