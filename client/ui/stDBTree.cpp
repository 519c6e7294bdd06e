/*
 * A tree view over DBTreeModel that can keep its current node and the model's dataset in step.
 * Selecting a node here can locate the dataset through the model, and a dataset move reported by
 * currentNodeChanged selects the matching node through followDataSet. The following_ flag keeps
 * these two directions from feeding back into each other. mayChangeTo gates both mouse and
 * keyboard navigation, refusing a move while the dataset is being edited or when OnChanging
 * declines. It also draws per-node icons, collapses siblings on expand under one option, and moves
 * nodes by dragging.
 */
#include "client/ui/stDBTree.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ProgramLook.h"

namespace qz::client {

namespace {

// Gives each item the icon that the tree chooses for it.
class TreeImageDelegate : public QStyledItemDelegate {
public:
    explicit TreeImageDelegate(TstDBTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    // A row as high as a Chinese character with room above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are never shorter than ChineseRowHeight for the item's font, even when the style's
        // own hint is smaller.
        size.setHeight(std::max(size.height(), ui::ChineseRowHeight(option.font)));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QIcon icon = tree_->iconFor(index);
        // A null icon leaves the item's own decoration as the base delegate set it.
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
    }

private:
    TstDBTree* tree_;
};

bool editing(const ClientDataSet* ds) {
    // Only the Edit and Insert states count, and a null dataset counts as not editing.
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

}  // namespace

TstDBTree::TstDBTree(QWidget* parent) : QTreeView(parent), model_(new DBTreeModel(this)) {
    setObjectName(QStringLiteral("stDBTree1"));
    setModel(model_);
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // Uniform heights let the view lay rows out without asking the delegate for each one, which
    // matters together with sizeHint's fixed minimum.
    setUniformRowHeights(true);  // keeps 10,000 nodes quick to lay out
    setItemDelegate(new TreeImageDelegate(this));
    // The selection stays visible without the focus.
    QPalette p = palette();
    // Copying the active highlight colours into the inactive group keeps the selected node visibly
    // marked while another control has focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The model reports a broken parent chain through this hook, and the chain text is shown as an
    // error box over the tree.
    model_->OnInvalidLink = [this](const QString& chain) {
        ShowMessageBox({chain, QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error, this});
    };
    connect(this, &QTreeView::expanded, this, &TstDBTree::expandedNode);
    connect(model_, &DBTreeModel::currentNodeChanged, this, &TstDBTree::followDataSet);
}

void TstDBTree::setZncOptions(TTreeOptions options) {
    model_->setOptions(options);
    const bool drag = (options & stAllowDrag) != 0;
    setDragEnabled(drag);
    setAcceptDrops(drag);
    setDropIndicatorShown(drag);
    // One option turns on dragging, dropping, the drop indicator and internal moves together;
    // without it, drag and drop are all off.
    setDragDropMode(drag ? InternalMove : NoDragDrop);
}

void TstDBTree::setImages(const QList<QIcon>& images) {
    images_ = images;
    viewport()->update();
}

QIcon TstDBTree::iconFor(const QModelIndex& index) const {
    // Fewer than three images means no icons at all.
    if (images_.size() < 3 || !index.isValid()) return {};
    const bool selected = index == currentIndex();
    int image = 2;
    // Image 0 is an expanded parent, 1 a collapsed parent, 2 a leaf, and 3 the selected leaf when
    // a fourth image exists. OnGetImageIndex may override the choice, and an index outside the
    // list gives no icon.
    if (model_->hasChildNodes(index)) image = isExpanded(index) ? 0 : 1;
    else if (selected && images_.size() > 3) image = 3;
    if (OnGetImageIndex) OnGetImageIndex(index, image);
    return image >= 0 && image < images_.size() ? images_.at(image) : QIcon();
}

bool TstDBTree::selectKey(const QString& key) {
    // An empty key selects the model's root index.
    const QModelIndex i = key.isEmpty() ? model_->rootIndex() : model_->indexOfKey(key);
    if (!i.isValid()) return false;
    selectNode(i);
    return true;
}

void TstDBTree::selectNode(const QModelIndex& index) {
    if (!index.isValid()) return;
    // Every ancestor is expanded first, so the node is visible before it becomes current and is
    // scrolled to.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
    setCurrentIndex(index);
    scrollTo(index);
}

bool TstDBTree::mayChangeTo(const QModelIndex& to) {
    // Moves triggered by the dataset, and moves to the node that is already current, are never
    // vetoed.
    if (following_ || to == currentIndex()) return true;
    if (model_->hasOption(stTraceNodeChange) && editing(model_->dataSet())) return false;
    return !OnChanging || OnChanging(to);
}

void TstDBTree::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // The pressed node is remembered even when the press is refused.
    mouseNode_ = at;
    if (at.isValid() && !mayChangeTo(at)) {
        // Accepting without calling the base keeps the view from changing the current node.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

QModelIndex TstDBTree::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex to = QTreeView::moveCursor(cursorAction, modifiers);
    // Answering the current index turns a refused key move into no move.
    if (to.isValid() && to != currentIndex() && !mayChangeTo(to)) return currentIndex();
    return to;
}

void TstDBTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // While following the dataset, the dataset is not located again, since it is already on this
    // node.
    if (!following_ && current.isValid() && model_->hasOption(stTraceNodeChange)) model_->locateDataSet(current);
    viewport()->update();
    emit nodeChanged(current);
}

void TstDBTree::followDataSet(const QModelIndex& index) {
    if (!index.isValid() || index == currentIndex()) return;
    // The flag lets selectNode pass mayChangeTo and skip locateDataSet in currentChanged.
    following_ = true;
    selectNode(index);
    following_ = false;
}

void TstDBTree::expandKeepingSiblings(const QModelIndex& index) {
    keepSiblings_ = true;
    expand(index);
    keepSiblings_ = false;
}

void TstDBTree::expandedNode(const QModelIndex& index) {
    // Top-level nodes are skipped, as is any expansion made through expandKeepingSiblings.
    if (keepSiblings_ || !model_->hasOption(stMutexExpand) || !index.parent().isValid()) return;
    const QModelIndex parent = index.parent();
    for (int r = 0, n = model_->rowCount(parent); r < n; ++r) {
        const QModelIndex sibling = model_->index(r, 0, parent);
        // Under stMutexExpand, expanding a node collapses every expanded sibling, leaving one open
        // branch per parent.
        if (sibling != index && isExpanded(sibling)) collapse(sibling);
    }
}

void TstDBTree::dragMoveEvent(QDragMoveEvent* event) {
    const QModelIndex target = indexAt(event->position().toPoint());
    // Only drags from this tree are accepted, and the dragged node is taken to be the current one.
    if (event->source() == this && model_->canDrop(currentIndex(), target)) event->acceptProposedAction();
    else event->ignore();
}

void TstDBTree::dropEvent(QDropEvent* event) {
    const QModelIndex target = indexAt(event->position().toPoint());
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex dragged = currentIndex();
    try {
        model_->dropNode(dragged, target);
    } catch (const std::exception& e) {
        // A failed move is shown as an error box rather than leaving the drop handler.
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error, this});
    }
    // The ignored action also covers a failed move, so the view itself never moves or removes the
    // dragged row.
    event->setDropAction(Qt::IgnoreAction);  // the model moved the node itself
    event->accept();
}

}  // namespace qz::client
