// The individual-console builder docked into a panel on a real screen (Xvfb, Mesa's software
// rasteriser): a loaded console of three elements beside a greyed context, the picture kept as
// a PNG.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FICMain.Gui.h"
#include "QvModelServices.h"
#include "TestAppFolders.h"
#include "ViewerScreenSupport.h"
#include "BuilderScreenSupport.h"

namespace {

// The console as the load builds it, without solver and creators.
class TPlainPort : public TICBuildPort {
public:
    // Only the stack of the passed tree is rebuilt; the two remaining arguments are ignored.
    void PrepareTree(TQvTreeContainer& Tree, const std::string&, double) override {
        Tree.StackRebuild();
    }
    void InitAndMoveFrameDest(TQvFrameDestinator&, TBaseModel::TAdaptation&,
                              TQvFrameConnector&) override {}
    // Reports success and leaves the variators and the iteration counter as the caller passed
    // them.
    bool PreAdjust(TQvTreeContainer&, TQvFrameConnector&, TQvVariatorList&,
                   const TIterationCallBack&, int&, int) override {
        return true;
    }
    void PlaceOnRaster(TQvTreeContainer&, TQvFrameConnector&, TQvFrameDestinator&) override {}
    bool PostAdjust(TQvFrameConnector&, TQvFrameDestinator&, const TIterationCallBack&, int&,
                    int) override {
        return true;
    }
    int RasterCorrections() override { return 0; }
    void SpannDruck(TQvTreeContainer&, TQvVariatorList&, TxBool) override {}
    // Answers sCreated although no piece is built; the tree and the cut status stay untouched.
    TInitState BuildFittingPiece(TBaseModel::TAdaptation*, TQvTreeContainer&, int, TPassBoolItem*,
                                 TFaceCutStatus&) override {
        return sCreated;
    }
    // Null, since no design model stands behind the port; the first test hands its context
    // straight to the view instead.
    TModelQv* Model() override { return nullptr; }
};

// The creator both tests register. Bez picks the result: "vartree" gives a molecule with two
// variators, any other name a cube of 40. Params follow the size, so "Z40" yields "L40 B40 H40 Z40
// Profil=...".
std::unique_ptr<TQvElement> Box(const std::string&, const std::string& Bez, const std::string&,
                                TQvProfile Profil, const std::string& Params, const std::string&) {
    if (Bez == "vartree") {
        // The row caption checked below, "Schwenk:TX", shows only the first word of this name.
        auto M = std::make_unique<TQvKinMolecule>("Schwenk Kopf", Profil);
        M->SetTag(tgMolecule);
        // The last argument is the step: one press of VPlus takes TX from 0 to 5.
        M->AddRef(new TQvVariatorTranslateX("TX", -100, 100, 0, 5), -1);
        M->AddRef(new TQvVariatorRotateZ("RZ", -90, 90, 0, 1), -1);
        return M;
    }
    auto E = TQvElement::CreateByClassName(
        "TQvElement", "L40 B40 H40 " + Params + " Profil=" + TQvProfileHelper::ToString(Profil));
    E->SetName(Bez);
    return E;
}

// The steps build on each other: the panel is exposed, a first picture drawn, and only then the
// console loaded, fitted and grabbed.
TEST(IndividualBuilderScreen, DockedWithALoadedConsoleAndTheGreyedContext) {
    TTestAppFolders Folders{"Qv-Tessaro-ICScreen"};
    Folders.ProjectFolder();
    // Process-wide setting, so it is registered before the load and taken back by Reset at the
    // end.
    TQvModelServices::SetCreateQv(Box);
    TBaseModel Base;
    Base.Initialize(GlobalProjectManager()->CurrItem());
    TBaseModel::TAdaptation& Ada = Base.Adaptations().CreateNew();
    Ada.IsRovedid = true;
    for (const char* L : {";apQv25D;A;;;;;-1", ";apQv25D;B;;Z40;;;0", ";apQv25D;C;;X40;;;1"})
        Ada.IndiSL.Add(L);
    ForceFolderPath(Ada.LocalDir());

    // Declared ahead of the window, which gets it by reference, so it is destroyed after it.
    auto Sched = BuildersTest::ManualScheduler();
    QWidget Panel;
    Panel.resize(800, 600);
    auto* Layout = new QVBoxLayout(&Panel);
    auto* Dock = new QWidget(&Panel);
    Layout->addWidget(Dock);
    Panel.show();
    // The native window may not exist yet, hence the null test before asking whether it is
    // exposed.
    ASSERT_TRUE(WaitFor([&] { return Panel.windowHandle() && Panel.windowHandle()->isExposed(); }));

    TICMFGui Window(*Sched, std::make_unique<TPlainPort>());
    TBuilderDockPanel DockObj(Dock);
    Window.IC().StartExecute(&DockObj);
    EXPECT_EQ(Window.ClientPanel()->parentWidget(), Dock);
    ASSERT_TRUE(WaitFor([&] { return Window.GLPanel()->isVisible(); }));
    // Counts draw calls, which proves that a first picture was made. It is a local object, so it
    // is unregistered with the same object and method pair once that is done.
    TRedWall Probe;
    Window.IC().RegisterDrawEvent(SysEvent(&Probe, &TRedWall::Draw));
    Window.IC().RefreshView();
    ASSERT_TRUE(WaitFor([&] { return Probe.Calls > 0 && Window.IC().DrawStatus() == dsIdle; }));
    Window.IC().UnregisterDrawEvent(SysEvent(&Probe, &TRedWall::Draw));
    // Triads would otherwise count as drawn pixels in DrawnShare.
    Window.IC().SetDrawTriads(false);

    Window.IC().LoadAdaptation(iclEdit, &Ada);
    ASSERT_EQ(Window.IC().CurrIndicons()->Count(), 3);
    EXPECT_TRUE(Window.pnTranslate->isVisible()) << "an individual console is editable";
    // The context: two parts of the frame beside the console, drawn grey.
    auto Frame1 = Box("", "R1", "", apQv25D, "", "");
    auto Frame2 = Box("", "R2", "", apQv25D, "", "");
    // The two parts end up 140 apart along Y; at a size of 40 that leaves a gap of 100 between
    // them.
    Frame1->Transform(std::string_view("Y-70"));
    Frame2->Transform(std::string_view("Y70"));
    // The view gets bare pointers while the test keeps ownership.
    Window.IC().ModelView().FillFromParts({Frame1.get(), Frame2.get()}, nullptr, nullptr, "");
    Window.IC().FitViewToModel();
    Window.IC().RefreshView();
    // Idle alone could also mean that drawing has not begun; a sequence id on the last part shows
    // that it was reached.
    ASSERT_TRUE(WaitFor([&] {
        return Window.IC().DrawStatus() == dsIdle && !Window.IC().DrawInvalid() &&
               Frame2->DrawSeqId() != 0;
    }));
    auto* Box3D = Window.GLPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(Box3D, nullptr);
    const QImage Shown = Box3D->grabFramebuffer();
    const QString File = QDir::current().filePath("individual-console.png");
    EXPECT_TRUE(Shown.save(File, "PNG")) << File.toStdString();
    // A low bar: a 400 x 300 picture gives 30000 sampled pixels, of which more than 60 must differ
    // from the background.
    EXPECT_GT(DrawnShare(Shown), 0.002) << "console and context cover part of the picture";

    // Frame1 and Frame2 are destroyed before Window, so the view has to let go of them here.
    Window.IC().ModelView().Clear();
    Window.IC().StopExecute();
    TQvModelServices::Reset();
}

// Checks widgets and values only, so it waits for no exposed window and no picture.
TEST(IndividualBuilderScreen, VariatorRowsFollowTheCore) {
    TTestAppFolders Folders{"Qv-Tessaro-ICRows"};
    Folders.ProjectFolder();
    TQvModelServices::SetCreateQv(Box);
    TBaseModel Base;
    Base.Initialize(GlobalProjectManager()->CurrItem());
    TBaseModel::TAdaptation& Ada = Base.Adaptations().CreateNew();
    Ada.IsRovedid = true;
    // The name "vartree" leads into the molecule branch of Box, whose two variators give the two
    // rows expected below.
    Ada.IndiSL.Add(";apQv25D;vartree;;;;;-1");
    ForceFolderPath(Ada.LocalDir());
    auto Sched = BuildersTest::ManualScheduler();
    QWidget Dock;
    Dock.resize(600, 400);
    Dock.show();
    TICMFGui Window(*Sched, std::make_unique<TPlainPort>());
    TBuilderDockPanel DockObj(&Dock);
    Window.IC().StartExecute(&DockObj);
    Window.IC().LoadAdaptation(iclEdit, &Ada);
    ASSERT_EQ(Window.Rows().size(), 2u);
    QWidget* Row = Window.Rows()[0];
    EXPECT_EQ(Row->findChild<QPushButton*>("VName")->text(), "Schwenk:TX");
    auto* Plus = Row->findChild<QPushButton*>("VPlus");
    // The signals are emitted directly, without a mouse event; clicked is not sent.
    emit Plus->pressed();
    emit Plus->released();
    EXPECT_EQ(Window.IC().VariatorPanels()[0]->Variator().Value(), 5);
    EXPECT_EQ(Window.Rows()[0]->findChild<QPushButton*>("VValue")->text(), "5");

    // Fixed by hand: the row's buttons are off.
    Window.IC().CheckClick(*Window.IC().VariatorPanels()[0], false, true);
    // The rows are asked for again instead of reusing Row, so the check also holds if they were
    // rebuilt.
    EXPECT_FALSE(Window.Rows()[0]->findChild<QPushButton*>("VPlus")->isEnabled());
    // The same console loaded a second time, now with iclNormal, must take away the rows of the
    // editing load.
    Window.IC().LoadAdaptation(iclNormal, &Ada);
    EXPECT_TRUE(Window.Rows().empty()) << "read-only: no rows";
    EXPECT_FALSE(Window.pnTranslate->isVisible());
    Window.IC().StopExecute();
    TQvModelServices::Reset();
}

} // namespace
