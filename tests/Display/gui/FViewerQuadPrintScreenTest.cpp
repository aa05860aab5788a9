// A module viewer's four-view printout on a real screen (Xvfb, Mesa's software rasteriser):
// the PDF writer calls back into the viewer for the main, X, Y and Z pictures of one page, the
// viewer draws only the listed objects meanwhile, and the view is as before afterwards.
#include <algorithm>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

#include "FViewer.Gui.h"
#include "OpenUtils.h"
#include "SysKernel.h"
#include "SysMatrix4D.h"
#include "SysPrint.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "ViewerScreenSupport.h"

namespace {

// Fits its model (the red wall), fills the grids from the spacing, and notes for each drawing
// which objects it was asked to draw.
class TQuadViewer : public TViewerForm {
public:
    using TViewerForm::TViewerForm;
    std::vector<std::string> Drawn;
    std::vector<double> Spacings;

    // A module viewer's print command: white page, the four views, the state put back.
    bool PrintFourViews(const TGetPrintBitmapsParams& Params) {
        SaveViewState();
        struct TRestore {
            TViewerForm& F;
            ~TRestore() { F.RestoreViewState(); }
        } restore{*this};
        PrepareForPrint(GetPrintBlackWhite("TotalView"));
        // Module viewers print their page lists this way, on A4.
        return TSysPdfForOpenGLViews::ExecuteMultiQuadBitmap(
            {&Params}, [this](const TSysPrintPageParams& P, const std::string& FN,
                              const std::string& FNX, const std::string& FNY,
                              const std::string& FNZ) { GetPrintBitmaps(P, FN, FNX, FNY, FNZ); });
    }

protected:
    void FitViewToModel() override { AutoSize({0, 0, 0}, 50); }
    void ChangeGitter(TGrid& Gitter, char Axis, double Spacing) override {
        if (Axis == 'X') {
            Spacings.push_back(Spacing);
        }
    }
    void OnDraw() override {
        std::string names;
        for (int i = 0; i < SpecialViewList().Count(); ++i) {
            names += SpecialViewList()[i];
        }
        Drawn.push_back(names);
        TViewerForm::OnDraw();
    }
};

testing::AssertionResult IsRedJpeg(const std::string& File) {
    QFile f(QString::fromStdString(File));
    if (!f.open(QIODevice::ReadOnly)) {
        return testing::AssertionFailure() << File << " missing";
    }
    const QImage picture = QImage::fromData(f.readAll(), "JPEG");
    if (picture.isNull()) {
        return testing::AssertionFailure() << File << " is no JPEG";
    }
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    if (c.red() > c.green() + 100 && c.red() > c.blue() + 100) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << File << ": " << c.name().toStdString() << " is not red";
}

// The output of a poppler tool, empty when it is not installed.
std::string Poppler(const char* Tool, const QStringList& Args) {
    if (QStandardPaths::findExecutable(Tool).isEmpty()) {
        return {};
    }
    QProcess p;
    p.start(Tool, Args);
    p.waitForFinished(20000);
    return p.readAllStandardOutput().toStdString();
}

TEST(TViewerQuadPrintScreenTest, TheFourViewsOfAModuleViewerMakeOnePageAndTheViewComesBack) {
    TRecordingUiHook hook;
    TUiHookScope hookScope(hook);
    TViewerFormGui viewer("QuadViewer",
                          [](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
                              return std::make_unique<TQuadViewer>(std::move(K), T);
                          });
    auto& core = static_cast<TQuadViewer&>(viewer.Core());
    viewer.resize(400, 300);
    viewer.show();
    ASSERT_TRUE(
        WaitFor([&] { return viewer.windowHandle() && viewer.windowHandle()->isExposed(); }));
    TRedWall wall;
    core.RegisterDrawEvent(SysEvent(&wall, &TRedWall::Draw));
    core.SetDrawTriads(false);
    core.ResetView();
    core.SetViewMatrix(MatrixWithRotationText(core.ViewMatrix(), "RZ-20 RY20"));
    core.SetEdgeMode(ecOn);
    core.SetGitterAbstand(500);
    core.SetUserColor(TUserAttributeList::uaPrim, 0x405060);
    const TMatrix vm = core.ViewMatrix();
    const TVector3D centre = core.GetViewCenter();
    const TColor background = core.GetBackgroundColor();
    const QRect geometry = viewer.geometry();

    TGetPrintBitmapsParams params(true, "Vorrichtung 7", true);
    TStringList plate;
    params.ViewObjects.AddObject("Platte", &plate);
    params.CenterVector = {0, 10, 10};
    params.MinVector = {0, -40, -40};
    params.MaxVector = {0, 60, 60};
    params.GitterAbstand = 100;
    core.Drawn.clear();
    core.Spacings.clear();
    ASSERT_TRUE(core.PrintFourViews(params));

    // Main, X, Y and Z views, each on its tile of the one page.
    const std::string dir = JoinPath(AppTempDir(), "Print");
    EXPECT_TRUE(IsRedJpeg(JoinPath(dir, "Page-001-Pic-P.jpg")));
    for (const char* view : {"X", "Y", "Z"}) {
        const std::string file = JoinPath(dir, std::string("Page-001-Pic-") + view + ".jpg");
        EXPECT_TRUE(QImage(QString::fromStdString(file), "JPEG").width() > 0) << file;
    }
    ASSERT_FALSE(core.Drawn.empty());
    for (const std::string& names : core.Drawn) {
        EXPECT_EQ(names, "Platte") << "while the pictures are made, only the listed objects";
    }
    ASSERT_FALSE(core.Spacings.empty());
    EXPECT_EQ(core.Spacings.front(), 100) << "the grids of the printout's spacing";
    ASSERT_EQ(hook.Shown.size(), 1u) << "the closing information box";

    const std::string pdf = JoinPath(dir, "Temp.pdf");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf)});
    if (info.empty()) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    const std::string images = Poppler("pdfimages", {"-list", QString::fromStdString(pdf)});
    // Two header lines, then one line per picture.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 4) << images;

    // The saved state is back: view, colours, grid, edges, window, axis buttons.
    EXPECT_EQ(core.ViewMatrix(), vm);
    EXPECT_EQ(core.GetViewCenter(), centre);
    EXPECT_EQ(core.GetBackgroundColor(), background);
    EXPECT_EQ(core.GitterAbstand(), 500);
    EXPECT_EQ(core.GetEdgeMode(), ecOn);
    EXPECT_EQ(core.SpecialViewList().Count(), 0);
    EXPECT_FALSE(core.BtnX || core.BtnY || core.BtnZ);
    ASSERT_TRUE(WaitFor([&] { return !viewer.isMaximized(); }));
    EXPECT_EQ(viewer.geometry().size(), geometry.size());
    core.UnregisterDrawEvent(SysEvent(&wall, &TRedWall::Draw));
}

} // namespace
