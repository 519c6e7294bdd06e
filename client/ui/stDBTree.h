// TstDBTree: the tree view over a client dataset (its tree is a DBTreeModel, stDBTreeModel.h).
// Read-only, keeps its selection shown when it loses the focus, follows the dataset's current row
// (stTraceDataChange) or moves the dataset to the selected node (stTraceNodeChange), collapses
// the siblings of an expanded node (stMutexExpand), lets a node be dragged under another
// (stAllowDrag), and shows the images of its image list by the node's state.
#pragma once

#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

#include "client/ui/stDBTreeModel.h"

namespace qz::client {

class TstDBTree : public QTreeView {
    Q_OBJECT
public:
    explicit TstDBTree(QWidget* parent = nullptr);

    DBTreeModel* treeModel() const { return model_; }

    // The published properties.
    void setDataSource(ClientDataSet* dataSet) { model_->setDataSet(dataSet); }
    ClientDataSet* DataSource() const { return model_->dataSet(); }
    void setZncDataInfo(const TDataInfo& info) { model_->setDataInfo(info); }
    const TDataInfo& zncDataInfo() const { return model_->dataInfo(); }
    void setZncSortType(TTreeSortType type) { model_->setSortType(type); }
    void setZncOptions(TTreeOptions options);
    TTreeOptions zncOptions() const { return model_->options(); }
    void setRootNodeText(const QString& text) { model_->setRootNodeText(text); }

    // The images: with at least 3, a node shows 0 when expanded or selected, 1 with children, 2 as
    // a leaf (3 when a selected leaf); then OnGetImageIndex may change the choice.
    void setImages(const QList<QIcon>& images);
    std::function<void(const QModelIndex& node, int& image)> OnGetImageIndex;
    QIcon iconFor(const QModelIndex& index) const;

    // The node under the mouse at the last mouse-down; invalid when it went down beside the items.
    QModelIndex MouseNode() const { return mouseNode_; }
    QModelIndex Selected() const { return currentIndex(); }
    QString GetNodeKey(const QModelIndex& index) const { return model_->GetNodeKey(index); }
    // Selects the node of the key (the root for an empty key); false when there is none.
    bool selectKey(const QString& key);
    void selectNode(const QModelIndex& index);

    // Asked before the selection moves to another node; answering false keeps it. With
    // stTraceNodeChange the move is refused while the dataset edits or inserts.
    std::function<bool(const QModelIndex& to)> OnChanging;

    // The owner's calls from the dataset's handlers, with the selected node.
    void DoBeforePost() { model_->DoBeforePost(currentIndex()); }
    void DoAfterPost() { model_->DoAfterPost(); }
    void DoBeforeDelete() { model_->DoBeforeDelete(currentIndex()); }
    void DoAfterDelete() { model_->DoAfterDelete(); }

    void FullExpand() { expandAll(); }
    // Expands the node without collapsing its siblings (stMutexExpand set aside).
    void expandKeepingSiblings(const QModelIndex& index);
    void FullCollapse() { collapseAll(); }

signals:
    // A node was selected by the user or the program (after the dataset followed it).
    void nodeChanged(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool mayChangeTo(const QModelIndex& to);
    void expandedNode(const QModelIndex& index);
    void followDataSet(const QModelIndex& index);

    DBTreeModel* model_;
    QList<QIcon> images_;
    QPersistentModelIndex mouseNode_;
    bool following_ = false;  // the selection moves because the dataset moved
    bool keepSiblings_ = false;
};

}  // namespace qz::client
