// The viewer's printing on a real screen (Xvfb, Mesa's software rasteriser): the picture comes
// from the drawing panel's frame buffer, the printout is a one-page PDF of it, and the window
// is as before afterwards.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

#include "FViewer.Gui.h"
#include "SysPrintTarget.h"
#include "ViewerScreenSupport.h"
#include "SysKernel.h"
#include "SysTicket.h"
#include "SysWinDirs.h"

namespace {

// Prints a viewer filled by a red wall, or fetches its picture through a ticket, and samples the
// centre pixel to prove that the drawn scene arrived. The fixture shows the window, waits until it
// is exposed and registers the wall, and both tests rely on that order. A colour passes as red
// when its red part exceeds green and blue by more than 100 each, which leaves room for lighting
// and JPEG loss.
testing::AssertionResult IsRed(const QColor& C) {
    if (C.red() > C.green() + 100 && C.red() > C.blue() + 100) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << C.name().toStdString() << " is not red";
}

class TViewerPrintScreenTest : public testing::Test {
protected:
    void SetUp() override {
        Viewer.resize(400, 300);
        Viewer.show();
        ASSERT_TRUE(
            WaitFor([&] { return Viewer.windowHandle() && Viewer.windowHandle()->isExposed(); }));
        // The axis cross would lie in the middle, just where the tests sample their pixel.
        Viewer.Core().SetDrawTriads(false);
        Viewer.Core().RegisterDrawEvent(SysEvent(&Wall, &TRedWall::Draw));
    }
    void TearDown() override {
        Viewer.Core().UnregisterDrawEvent(SysEvent(&Wall, &TRedWall::Draw));
    }
    TViewerFormGui Viewer{"Viewer"};
    // Declared after Viewer and so destroyed before it, which is why TearDown has to unregister
    // the draw event first.
    TRedWall Wall;
};

TEST_F(TViewerPrintScreenTest, TheCurrentViewBecomesAOnePagePdf) {
    const QRect before = Viewer.geometry();
    const std::string pdf = JoinPath(AppTempDir(), "Ansicht.pdf");
    // Answers the file question without a dialog. The lambda refers to the local path, so the
    // chooser is reset right after printing.
    TSysPrintTarget::PdfChooser() = [&](const std::string&) { return pdf; };
    Viewer.Core().PrintCurrentView(DMPAPER_A4, "Standard");
    TSysPrintTarget::PdfChooser() = nullptr;
    // "ScreenShot.bmp" holds JPEG data of the drawn view.
    QFile shot(QString::fromStdString(JoinPath(AppTempDir(), "ScreenShot.bmp")));
    ASSERT_TRUE(shot.open(QIODevice::ReadOnly));
    const QByteArray data = shot.readAll();
    ASSERT_GT(data.size(), 2);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);
    const QImage picture = QImage::fromData(data, "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(IsRed(picture.pixelColor(picture.width() / 2, picture.height() / 2)));

    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        // Skipping returns from the test, so the window check at the end is left out as well.
        GTEST_SKIP() << "pdfinfo missing";
    }
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000));
    const std::string text = info.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
    // The panel is wider than high: a landscape page.
    EXPECT_NE(text.find("842 x 595 pts (A4)"), std::string::npos) << text;

    ASSERT_TRUE(WaitFor([&] { return !Viewer.isMaximized(); }));
    EXPECT_EQ(Viewer.geometry().size(), before.size()) << "the window as before the printout";
}

TEST_F(TViewerPrintScreenTest, TheBitmapTicketGetsThePanelsPicture) {
    TViewBitmap target;
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.GetViewAsBitmap", &target));
    ASSERT_FALSE(target.Bitmap.Empty());
    EXPECT_EQ(target.Bitmap.Width(), Viewer.GLPanel()->width());
    // TColor keeps red in the lowest byte, then green, then blue: 0x0000FF is pure red.
    const TColor c = target.Bitmap.Pixel(target.Bitmap.Width() / 2, target.Bitmap.Height() / 2);
    EXPECT_TRUE(IsRed(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF))));
}

} // namespace
