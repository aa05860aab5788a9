// Drag and drop of the item editors' trees.
#include "BuilderDragTree.Gui.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>

// Runs a drag from start to drop and leaves the decisions to the subclass. startDrag packs the
// index from BeginDrag as text under FMime and waits in exec until the drag is over, then calls
// EndDrag. Each move over the tree stores MoveOver's answer in FAccepted, which dropEvent uses to
// decide whether Dropped is called.
TBuilderDragTree::TBuilderDragTree(const char* Mime, int IndexRole, QWidget* Parent)
    : QTreeWidget(Parent), FMime(Mime), FIndexRole(IndexRole) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

int TBuilderDragTree::NodeIndex(const QTreeWidgetItem* Item) const {
    return Item ? Item->data(0, FIndexRole).toInt() : -1;
}

void TBuilderDragTree::startDrag(Qt::DropActions) {
    const int from = BeginDrag();
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData();
    mime->setData(FMime, QByteArray::number(from));
    drag->setMimeData(mime);
    drag->exec(DragActions());
    EndDrag();
}

void TBuilderDragTree::dragEnterEvent(QDragEnterEvent* Event) {
    if (Event->source() == this || Event->mimeData()->hasFormat(FMime)) {
        Event->acceptProposedAction();
    } else {
        Event->ignore();
    }
}

void TBuilderDragTree::dragMoveEvent(QDragMoveEvent* Event) {
    // Set before MoveOver, which receives the event and can still choose another action; accept
    // keeps that choice.
    Event->setDropAction(Event->proposedAction());
    FAccepted = MoveOver(NodeIndex(itemAt(Event->position().toPoint())), Event, FLastCursor);
    if (FAccepted) {
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TBuilderDragTree::dropEvent(QDropEvent* Event) {
    // Taken and cleared at once, so a later drop needs an accepted move of its own.
    const bool accepted = FAccepted;
    FAccepted = false;
    DropEnded();
    if (!accepted) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    Dropped();
}
