// The viewer on a real screen (Xvfb, Mesa's software rasteriser): the tick draws the registered
// draw event into the window.
#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "FViewer.Gui.h"
#include "ViewerScreenSupport.h"

namespace {

TEST(TViewerScreenTest, TheTickDrawsTheDrawEventOnScreen) {
    TViewerFormGui viewer("Viewer");
    viewer.resize(400, 300);
    viewer.show();
    ASSERT_TRUE(
        WaitFor([&] { return viewer.windowHandle() && viewer.windowHandle()->isExposed(); }));
    viewer.Core().SetDrawTriads(false); // the axis cross would sit in the middle
    TRedWall wall;
    viewer.Core().RegisterDrawEvent(SysEvent(&wall, &TRedWall::Draw));
    viewer.Core().RefreshView();
    ASSERT_TRUE(WaitFor([&] { return wall.Calls > 0 && viewer.Core().DrawStatus() == dsIdle; }));
    auto* box = viewer.GLPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(box, nullptr);
    const QImage shown = box->grabFramebuffer();
    const QColor c = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // The lit wall: red well above the others (the background is blue-grey).
    EXPECT_GT(c.red(), c.green() + 100) << c.name().toStdString();
    EXPECT_GT(c.red(), c.blue() + 100) << c.name().toStdString();
    viewer.Core().UnregisterDrawEvent(SysEvent(&wall, &TRedWall::Draw));
}

} // namespace
