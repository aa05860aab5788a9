// The standard builder docked into a panel on a real screen (Xvfb, Mesa's software
// rasteriser): a small built design drawn beside its structure tree, the picture kept as a PNG;
// its overview printed into a PDF read back with the poppler tools, and a print cancelled.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "BuilderScreenSupport.h"
#include "QBTestPort.h"
#include "BuildersTestSupport.h"
#include "FFaceData.h"
#include "FMeasure.h"
#include "FQBMain.Gui.h"
#include "FaceData.h"
#include "OccTessTestSupport.h"
#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "ModelQv.h"
#include "QvStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysWinDirs.h"
#include "ViewerScreenSupport.h"

namespace {

// The builder docked into a shown panel over a model of three boxes.
class StandardBuilderScreen : public testing::Test {
protected:
    StandardBuilderScreen() { model.Initialize(nullptr, &base, nullptr); }
    testing::AssertionResult Dock(TQvContainer& Group) {
        TStringList lines;
        lines.SetText("1;apQv25D;Box;;;;;-1\n2;apQv25D;Box;;X200;;;-1\n3;apQv25D;Box;;Z150;;;-1");
        Group.Add(StringsToTreeContainer(lines, icStandard));
        panel.resize(800, 500);
        panel.show();
        if (!WaitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }))
            return testing::AssertionFailure() << "the panel is not exposed";
        qb = std::make_unique<TQBMFGui>(
            *sched, [this] { return std::make_unique<TShownModelPort>(model); });
        dock = std::make_unique<TBuilderDockPanel>(&panel);
        qb->QB().Execute(qvbShow, dock.get(), &base);
        if (qb->ClientPanel()->parentWidget() != &panel)
            return testing::AssertionFailure() << "not docked into the panel";
        if (!WaitFor([&] { return qb->GLPanel()->isVisible(); }))
            return testing::AssertionFailure() << "the view does not show";
        return testing::AssertionSuccess();
    }
    std::unique_ptr<TJobScheduler> sched = BuildersTest::ManualScheduler();
    TBaseModel base;
    TModelQv model;
    QWidget panel;
    std::unique_ptr<TQBMFGui> qb;
    std::unique_ptr<TBuilderDockPanel> dock;
};

TEST_F(StandardBuilderScreen, DockedIntoAPanelDrawsABuiltDesign) {
    ASSERT_TRUE(Dock(model.Konsolen()));
    // The kernel knows the panel's projection from its first picture on.
    TRedWall probe;
    qb->QB().RegisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    qb->QB().RefreshView();
    ASSERT_TRUE(WaitFor([&] { return probe.Calls > 0 && qb->QB().DrawStatus() == dsIdle; }));
    qb->QB().UnregisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    qb->QB().SetDrawTriads(false);

    qb->QB().ModellRebuild(mrNone, &base);
    EXPECT_GT(qb->tvStructure->topLevelItemCount(), 0) << "the tree shows the model";
    qb->QB().SetViewToQvE(&model.Konsolen());
    qb->QB().RefreshView();
    TQvElement* last = model.Konsolen().Child(0);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return qb->QB().DrawStatus() == dsIdle && !qb->QB().DrawInvalid() && last->DrawSeqId() != 0;
    }));
    auto* box = qb->GLPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(box, nullptr);
    const QImage shown = box->grabFramebuffer();
    const QString file = QDir::current().filePath("standard-builder.png");
    EXPECT_TRUE(shown.save(file, "PNG")) << file.toStdString();
    EXPECT_GT(DrawnShare(shown), 0.002) << "the three boxes cover part of the picture";
    qb->QB().StopExecute();
}

TEST_F(StandardBuilderScreen, TheOverviewPrintsIntoAPdfAndACancelledPrintWritesNone) {
    ASSERT_TRUE(Dock(model.Rahmen()));
    qb->QB().ModellRebuild(mrNone, &base);
    qb->QB().RefreshView();
    ASSERT_TRUE(
        WaitFor([&] { return qb->QB().DrawStatus() == dsIdle && !qb->QB().DrawInvalid(); }));

    const QString pdf = QStr(JoinPath(JoinPath(AppTempDir(), "Print"), "Temp.pdf"));
    QFile::remove(pdf);
    ASSERT_TRUE(qb->PrintPages(qb->QB().OverviewPages()));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains("Gesamtansicht"));
    EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString png = QDir::current().filePath("standard-builder-overview");
    RunTool("pdftoppm", {"-png", "-r", "20", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(DrawnShare(page), 0.001) << "the view's pictures are on the page";
    EXPECT_FALSE(qb->RebuildProgress->isVisible());

    // Two pages; Cancel is clicked while the first one is stepped.
    QFile::remove(pdf);
    TQBPageList pages = qb->QB().OverviewPages();
    pages.push_back(std::move(qb->QB().OverviewPages().front()));
    QTimer::singleShot(0, qb->RebuildProgress, [&] { qb->RebuildProgress->btnCancel->click(); });
    EXPECT_FALSE(qb->PrintPages(pages));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(qb->RebuildProgress->isVisible());
    qb->QB().StopExecute();
}

// A click with the mouse in the measuring mode meets the workpiece, which the view draws outside
// its select buffer: the point under the click on a plate at z = -5, its normal upwards.
TEST_F(StandardBuilderScreen, AMeasuringClickMeetsTheWorkpiece) {
    struct TKernel {
        TKernel() {
            InitializeOcdGeomModules();
            InitializeOcdTopoModules();
        }
        ~TKernel() {
            FinalizeOcdTopoModules();
            FinalizeOcdGeomModules();
        }
    } kernel;
    BuildersTest::TRegistryScope registry;
    TFaceProp prop;
    prop.Init("/faces/face.stp", "/faces");
    TFaceDataForm faces;
    auto* plate = new TFaceData(&prop);
    TOccTesselation& tess = plate->Obj().Tesselation();
    FillQuadFace(tess, *tess.CreateFace(nullptr),
                 {{{-5000, -5000, -5}, {5000, -5000, -5}, {5000, 5000, -5}, {-5000, 5000, -5}}});
    faces.FaceDataList().Add(plate);
    ASSERT_TRUE(Dock(model.Konsolen()));
    // The builder's own measuring window gives way to one the test reads.
    TMeasureForm measure;
    struct TShown {
        TMeasureForm* Form = MeasureForm();
        ~TShown() { MeasureForm() = Form; }
    } shown;
    MeasureForm() = &measure;
    qb->QB().ModellRebuild(mrNone, &base);
    qb->QB().SetViewToQvE(&model.Konsolen());
    // after the rebuild, which loads the design's faces (none) into the view's face window
    qb->QB().FaceDataForm = &faces;
    qb->QB().RefreshView();
    ASSERT_TRUE(
        WaitFor([&] { return qb->QB().DrawStatus() == dsIdle && !qb->QB().DrawInvalid(); }));
    ASSERT_EQ(faces.FaceDataList().Count(), 1);
    qb->QB().SetViewerEditMode(vemMeasure);
    QWidget* gl = qb->GLPanel();
    QTest::mouseClick(gl, Qt::LeftButton, {}, QPoint(gl->width() / 2, gl->height() * 3 / 4));
    EXPECT_TRUE(WaitFor([&] { return measure.Idx() > 0; })) << "no point entered";
    EXPECT_NEAR(measure.V1()[2], -5, 1e-6);
    EXPECT_TRUE(SameVector3D(measure.N1(), {0, 0, 1}, 1e-6));
    qb->QB().SetViewerEditMode(vemMeasure);
    qb->QB().FaceDataForm = nullptr;
    qb->QB().StopExecute();
}

} // namespace
