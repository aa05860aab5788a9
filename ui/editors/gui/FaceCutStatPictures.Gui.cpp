// The face-cut status pictures: a filled disc of the status colour on a clear square.
#include "FaceCutStatPictures.Gui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int Size = 16;
constexpr int Count = 5;

QPixmap Draw(int Index) {
    QPixmap p(Size, Size);
    p.fill(Qt::transparent);
    // Status 0 stays fully clear, so the empty first entry of Colours is never read.
    if (Index == 0) {
        return p;
    }
    static const QColor Colours[Count] = {
        {}, {0, 160, 60}, {40, 110, 230}, {240, 175, 0}, {215, 30, 30}};
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colours[Index].darker(150), 1));
    painter.setBrush(Colours[Index]);
    // The circle spans 1.5 to 14.5 (16 - 3 = 13 wide), so the one-pixel pen reaches from 1 to 15
    // and leaves a clear pixel at each edge.
    painter.drawEllipse(QRectF(1.5, 1.5, Size - 3, Size - 3));
    return p;
}
} // namespace

QPixmap FaceCutStatPicture(int Index) {
    if (Index < 0 || Index >= Count) {
        return {};
    }
    // Drawn once, at the first valid call and not at program start, because a QPixmap needs the
    // running GUI application.
    static const QPixmap Pictures[Count] = {Draw(0), Draw(1), Draw(2), Draw(3), Draw(4)};
    return Pictures[Index];
}

void ShowFaceCutStat(QWidget* Panel, int Index) {
    if (!Panel) {
        return;
    }
    // The label is found again by its object name, so repeated calls only change the picture. An
    // index outside 0 to 4 clears it.
    auto* image = Panel->findChild<QLabel*>("iFaceCutStat");
    if (!image) {
        image = new QLabel(Panel);
        image->setObjectName("iFaceCutStat");
        auto* l = new QHBoxLayout(Panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(image, 0, Qt::AlignCenter);
    }
    image->setPixmap(FaceCutStatPicture(Index));
}
