// The CNC window's widgets offscreen: the grid shows the rows with header and "end", a drag of
// a base across the table picture (mouse events sent to the paint box) inserts its move, and the
// page "CNC-Programm" generates.
#include <gtest/gtest.h>

#include <fstream>

#include <QTabWidget>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QApplication>
#include <QMouseEvent>

#include "FCncSimulation.Gui.h"
#include "QvTestSupport.h"
#include "SysDraw2D.Gui.h"
#include "SysDraw2D.h"

namespace {
// Drives the CNC window as a user would: a file with a plate and one base is loaded into the core,
// the window draws it, and press, move and release are sent to the paint box. PixelOf turns table
// positions into pixels through the window's own view, so it is called after the window has its
// size and is shown. The core's rows and the grid are checked before the program page is opened.
void Mouse(QWidget* W, QEvent::Type T, const QPoint& P, Qt::MouseButtons Held) {
    // A move has no button that caused it, so Qt gets NoButton there; what is held down goes in
    // Held.
    QMouseEvent E(T, QPointF(P), W->mapToGlobal(QPointF(P)),
                  T == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &E);
}

QPoint PixelOf(TCncSimulationFormGui& W, const TVector2D& V) {
    const TPixelPoint P = W.DS().VToPos(V);
    return {P.X, P.Y};
}
} // namespace

TEST(CncSimulationGui, ADragAcrossTheTableInsertsTheMove) {
    TTempFolder Tmp;
    std::ofstream(Tmp / "Qv.txt") << "[Qv]\nN=2\n"
                                     "[Qv-0001]\nClass=TCncGrundplatte\nName=GP\nLaenge=1000\n"
                                     "Breite=600\n"
                                     "[Qv-0002]\nClass=TCncBasis\nName=B1\nHome=0 0 0\n"
                                     "Size=100 80 0\nDest=800 500 10\nSide=1\n";
    TCncSimulationForm Core;
    Core.SetFileNames(Tmp / "p.qvx", Tmp / "Qv.txt");
    Core.InitStructure();
    TCncSimulationFormGui W(Core);
    W.resize(900, 500);
    W.show();
    W.ShowStructure();
    W.PaintBox->repaint();
    QCoreApplication::processEvents();
    // Header and end; the dropped move goes between them and makes it 3.
    ASSERT_EQ(W.Prog->rowCount(), 2);
    EXPECT_EQ(W.Prog->item(0, 1)->text(), "cmd");
    EXPECT_EQ(W.Prog->item(1, 1)->text(), "end");

    // Half of the base's size 100 x 80 from its home at 0, 0, so the press hits it. The target
    // lies 400 further along X, which PosV must show.
    const QPoint From = PixelOf(W, {50, 40});
    const QPoint To = PixelOf(W, {450, 240});
    Mouse(W.PaintBox, QEvent::MouseButtonPress, From, Qt::LeftButton);
    Mouse(W.PaintBox, QEvent::MouseMove, To, Qt::LeftButton);
    Mouse(W.PaintBox, QEvent::MouseButtonRelease, To, Qt::NoButton);
    ASSERT_EQ(Core.Rows().size(), 1u) << "the drop inserted a move";
    EXPECT_EQ(W.Prog->rowCount(), 3);
    EXPECT_EQ(W.Prog->item(1, 1)->text().left(3), "L1 ");
    EXPECT_NEAR(Core.ProgRef()[0]->PosV()[0], 400, 10) << "moved by the drag, on the grid";

    W.Pages->setCurrentWidget(W.CncProg);
    EXPECT_TRUE(Core.CncProgValid());
    EXPECT_TRUE(W.CncProg->toPlainText().startsWith("N100  (Referenzfahrt)"));
}
