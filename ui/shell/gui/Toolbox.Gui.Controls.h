// The toolbox's drawn controls and key filters: the frame box with the pictures of the frame
// kinds, the face list with each record's colour and name, and what the edits and the CNC grid
// let through.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <map>
#include <vector>

#include "Toolbox.h"

class QTableWidget;
class QTabWidget;
class QToolButton;

namespace ToolboxGui {

// The pictures of the frame kinds, entries 15 ("Platte") to 24 ("Kein Rahmen") of the main
// window's image list: the program ships no image list, so they are drawn here. A null pixmap
// for any other entry.
constexpr int FrameImageFirst = 15;
constexpr int FrameImageSize = 16;
QPixmap FrameListImage(int Entry);

// One item of the frame box: enabled on cream with the picture of entry 15 + Index at the
// top-left corner and black text, disabled on the plain background with grey text; the text
// 20 pixels right of and 1 pixel below the corner.
void PaintFrameItem(QPainter& P, const QRect& R, int Index, const QString& Text, bool Enabled,
                    const QPalette& Palette, bool Focused);

// The frame box draws its shown item and its list items alike.
class TFrameBox : public QComboBox {
public:
    explicit TFrameBox(QWidget* Parent);
    // Where the shown item is drawn.
    QRect ItemRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// The face list: each row's face record of the page state, its colour as a square 13 pixels
// wide framed in black at the left edge behind the check box, its source name 15 pixels right of
// that edge. A row without a record shows only its check box.
class TFaceItemDelegate : public QStyledItemDelegate {
public:
    TFaceItemDelegate(const std::vector<Toolbox::TListEntry>& Faces, QObject* Parent)
        : QStyledItemDelegate(Parent), FFaces(Faces) {}
    void paint(QPainter* P, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // Where the square begins in a row.
    static int ContentLeft(const QStyleOptionViewItem& Option, const QWidget* Widget);

private:
    const std::vector<Toolbox::TListEntry>& FFaces;
};

// The tabs of a page control in as many rows as its width needs, so that every shown tab can be
// clicked at any width; the page control's own tab bar is hidden. Sync follows the tabs' texts,
// visibility, colours and the current page.
class TTabRows : public QWidget {
public:
    TTabRows(QTabWidget& Pages, QWidget* Parent);
    void Sync();
    QToolButton* Button(int Page) const { return FButtons.at(static_cast<size_t>(Page)); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Places the shown buttons row by row within Width; the height they take.
    int Place(int Width, bool Move) const;
    QTabWidget& FPages;
    std::vector<QToolButton*> FButtons;
};

// What a key press may type into an edit: whole numbers (sizes), numbers with "." (positions),
// the CNC cable column ("X", "Y", "Z", "+", "-" in capitals) and capitals (options).
enum TKeyKind { kkInteger, kkNumber, kkCable, kkUpper };
// The typed character as it goes in; a null character drops it.
QChar FilterKey(TKeyKind Kind, QChar Key);

// Filters the typed characters of the edits it is attached to; a replaced character is typed
// in place of the original, so the edit sees an ordinary key press.
class TKeyFilter : public QObject {
public:
    explicit TKeyFilter(QObject* Parent) : QObject(Parent) {}
    void Attach(QWidget* Edit, TKeyKind Kind);
    // The machine grids' cell editors take what the design's reader takes: the CNC grid's size
    // and positions whole millimetres, its column 5 the cable; the measuring machine's counts
    // whole numbers.
    void AttachCncGrid(QTableWidget* Grid);
    void AttachDeaGrid(QTableWidget* Grid);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::map<QObject*, TKeyKind> FKinds;
};

} // namespace ToolboxGui
