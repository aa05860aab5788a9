// The adaptation dimensioning on a real screen (Xvfb, Mesa's software rasteriser): a view of the
// standard builder assigned with its picture rendered from the view, one page printed as PDF and
// read back with the poppler tools, and a picture of the window.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include "AdaMeasure.Gui.h"
#include "BuilderScreenSupport.h"
#include "BuildersTestSupport.h"
#include "FQvViewer.Gui.h"
#include "FQBMain.Gui.h"
#include "ModelQv.h"
#include "QBTestPort.h"
#include "QvStrings.h"
#include "SysGuiApp.Gui.h"
#include "TestAppFolders.h"
#include "ViewerScreenSupport.h"

namespace {

// Three boxes given as text lines become a console in the model, the builder draws them, and the
// dimensioning core takes that view into a cell and prints it. The core reaches the builder, the
// base model and the project folder through callbacks, so these are set before AdaMeasureShow. The
// order matters: the panel is exposed first, the builder's picture is finished before AssignView,
// and the cell is checked before the page. OnDelay runs in the middle of Print, which gives the
// test its look at the progress window.
TEST(AdaMeasureScreen, APageFromTheStandardBuildersView) {
    TTestAppFolders Folders{"Qv-Tessaro-AdaScreen"};
    const std::string Dir = Folders.ProjectFolder();
    auto Sched = BuildersTest::ManualScheduler();
    TBaseModel Base;
    Base.Initialize(GlobalProjectManager()->CurrItem());
    TBaseModel::TAdaptation& Ada = Base.Adaptations().CreateNew();
    Ada.Bez = "links";
    TModelQv Model;
    Model.Initialize(nullptr, &Base, nullptr);
    TStringList Lines;
    Lines.SetText("1;apQv25D;Box;;;;;-1\n2;apQv25D;Box;;X200;;;-1\n3;apQv25D;Box;;Z150;;;-1");
    Model.Konsolen().Add(StringsToTreeContainer(Lines, icStandard));

    QWidget Panel;
    Panel.resize(800, 500);
    Panel.show();
    ASSERT_TRUE(WaitFor([&] { return Panel.windowHandle() && Panel.windowHandle()->isExposed(); }));
    TQBMFGui QB(*Sched, [&] { return std::make_unique<TShownModelPort>(Model); });
    TBuilderDockPanel Dock(&Panel);
    QB.QB().Execute(qvbShow, &Dock, &Base);
    ASSERT_TRUE(WaitFor([&] { return QB.GLPanel()->isVisible(); }));
    QB.QB().ModellRebuild(mrNone, &Base);
    QB.QB().SetViewToQvE(&Model.Konsolen());
    QB.QB().RefreshView();
    // Idle alone is not enough: a picture can be due although nothing is being drawn yet, so the
    // wait also asks that none is invalid.
    ASSERT_TRUE(WaitFor([&] { return QB.QB().DrawStatus() == dsIdle && !QB.QB().DrawInvalid(); }));

    TAdaMeasureFormGui W;
    TAdaMeasureForm& C = W.Core();
    C.ICView = [&QB] { return &QB.QB(); };
    C.BaseModel = [&Base] { return &Base; };
    C.ProjectFolder = [&Dir] { return Dir; };
    C.ProjectName = [] { return std::string("Haube"); };
    C.OnDelay = [](int) {};
    C.AdaMeasureShow(&Ada);
    ASSERT_TRUE(WaitFor([&] { return W.isVisible(); }));
    ASSERT_EQ(C.Mode(), AdaMeasure::mmAda);
    C.DirButtonClick('Z');
    // Column and row both take StartCol; the view assigned to this cell is read back as item 0.
    C.CurrCol = C.CurrRow = AdaMeasure::StartCol;
    C.AssignView();
    TAdaViewItem* View = C.AdaMeasure()->ViewItems().Items(0);
    ASSERT_NE(View, nullptr);
    ASSERT_TRUE(View->Bmp);
    const QImage Cell = Bitmap24ToImage(*View->Bmp);
    EXPECT_EQ(Cell.width(), AdaMeasure::CellPixels);
    EXPECT_GT(DrawnShare(Cell), 0.002) << "the cell shows the view's boxes, not the screen";
    W.RefreshControls();

    bool ProgressShown = false;
    // A later call overwrites the flag, so the last one made by Print decides.
    C.OnDelay = [&](int) { ProgressShown = W.PrintProgress->isVisible(); };
    C.Print();
    EXPECT_TRUE(ProgressShown) << "the progress window while the views are rendered";
    EXPECT_FALSE(W.PrintProgress->isVisible());
    const std::string Pdf = Dir + "/_DRW_/Haube_" + std::to_string(Ada.RefId()) + ".pdf";
    ASSERT_TRUE(QFile::exists(QStr(Pdf))) << Pdf;
    const QString Text = RunTool("pdftotext", {QStr(Pdf), "-"});
    EXPECT_TRUE(Text.contains("Adaption")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("Datum:"))
        << RunTool("pdftotext", {"-bbox", QStr(Pdf), "-"}).toStdString();
    const QString Png = QDir::current().filePath("ada-measure-page");
    // With -singlefile the tool adds no page number to the name, so the picture is found at Png
    // plus .png.
    RunTool("pdftoppm", {"-png", "-r", "20", "-singlefile", QStr(Pdf), Png});
    const QImage Page(Png + ".png");
    ASSERT_FALSE(Page.isNull());
    EXPECT_GT(DrawnShare(Page), 0.001) << "the view's picture is on the page";

    // Its Cancel stops the printout before the page is written.
    ASSERT_TRUE(QFile::remove(QStr(Pdf)));
    // Print is still running when this click arrives and has to notice it once the hook returns.
    // The first PDF was removed before, so a file found afterwards could only come from this run.
    C.OnDelay = [&](int) { W.PrintProgress->btnCancel->click(); };
    C.Print();
    EXPECT_FALSE(QFile::exists(QStr(Pdf)));
    EXPECT_FALSE(W.PrintProgress->isVisible());

    const QString Shot = QDir::current().filePath("ada-measure.png");
    EXPECT_TRUE(W.grab().save(Shot, "PNG")) << Shot.toStdString();
    W.close();
    EXPECT_EQ(C.Mode(), AdaMeasure::mmNone);
}

} // namespace
