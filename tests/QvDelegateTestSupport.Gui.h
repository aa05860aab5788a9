// Paints one item of a view through its delegate into a picture of its own, so that a test can
// look at what the delegate draws without a screen.
#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <QImage>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QSize>
#include <QStyleOptionViewItem>

inline QImage PaintedItem(const QAbstractItemDelegate& Delegate, const QModelIndex& Index,
                          QSize Size, QColor Background, const QPalette& Palette) {
    QImage img(Size, QImage::Format_RGB32);
    img.fill(Background);
    QPainter p(&img);
    QStyleOptionViewItem opt;
    opt.rect = img.rect();
    opt.palette = Palette;
    Delegate.paint(&p, opt, Index);
    return img;
}
