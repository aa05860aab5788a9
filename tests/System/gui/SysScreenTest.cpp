// Screen tests: they need a real X display (run under xvfb-run).
#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include "SysBitmap.h"

// Shows a frameless green window on top of the others, captures its screen rectangle at half scale
// and checks size and colour. Other platforms than X skip the test.
TEST(ScreenCapture, ScaledRectangleOfAWindow) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X display";
    }
    QWidget w(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    w.setPalette(pal);
    w.setAutoFillBackground(true);
    w.setGeometry(40, 30, 200, 100);
    w.show();
    for (int i = 0; i < 20 && !w.isVisible(); ++i) {
        QApplication::processEvents();
    }
    // At scale 0.5 the 200 by 100 pixels become 100 by 50, so pixel (50, 25) lies in the middle.
    TBitmapJPEG shot = CaptureScreenRect(QRect(w.mapToGlobal(QPoint(0, 0)), QSize(200, 100)), 0.5f);
    EXPECT_EQ(shot.Width(), 100);
    EXPECT_EQ(shot.Height(), 50);
    EXPECT_EQ(shot.Pixel(50, 25), RGBToColor(0, 200, 0));
}
