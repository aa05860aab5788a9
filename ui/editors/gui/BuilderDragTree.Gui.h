// The tree of an edited item list whose drags go to a builder: a drop moves nothing itself, the
// builder moves the part and sends the changed list back. The editors say where a drag starts,
// what a move over a node shows and what the drop sends.
#pragma once

#include <QTreeWidget>

class TBuilderDragTree : public QTreeWidget {
    Q_OBJECT
public:
    TBuilderDragTree(const char* Mime, int IndexRole, QWidget* Parent);
    // The cursor number of the last drag move.
    int LastDragCursor() const { return FLastCursor; }

protected:
    // The absolute index an item shows; -1 for none.
    int NodeIndex(const QTreeWidgetItem* Item) const;
    // Remembers the current node as the dragged one; answers its index.
    virtual int BeginDrag() = 0;
    virtual void EndDrag() {}
    virtual Qt::DropActions DragActions() const { return Qt::MoveAction; }
    // Whether a drop onto node To (-1: none) is accepted; sets Cursor.
    virtual bool MoveOver(int To, QDragMoveEvent* Event, int& Cursor) = 0;
    virtual void Dropped() = 0;
    // After every drop, accepted or not.
    virtual void DropEnded() {}

    void startDrag(Qt::DropActions Actions) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QString FMime;
    int FIndexRole;
    int FLastCursor = 0;
    bool FAccepted = false;
};
