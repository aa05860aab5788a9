// Tests of the viewer's printing against the trace kernel: pictures during and outside a
// job, the bitmap tickets, the one-page printout with its saved and restored state, the
// print buttons, the four-view callback of a module viewer and the logo's size.
#include <gtest/gtest.h>

#include "FViewer.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysRtti.h"
#include "SysMatrix4D.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"

namespace {

// Draws the handlers like the real kernel and shows, in its window image, how often it drew.
class TPrintKernel : public TTraceDrawKernel {
public:
    using TTraceDrawKernel::TTraceDrawKernel;
    // Fills the whole window image with the number of this drawing, so the pixel (0, 0) of any
    // picture tells which drawing it was taken from. The owner's handlers run last, as part of the
    // same drawing.
    void OnDraw() override {
        TTraceDrawKernel::OnDraw();
        ++DrawCount;
        WindowImage.SetSize(4, 3);
        WindowImage.Fill(static_cast<TColor>(DrawCount));
        if (OnOwnerDraw) {
            OnOwnerDraw();
        }
    }
    int DrawCount = 0;
};

// A module viewer: fits its model, fills the grids, and notes each drawing's view.
class TPrintViewer : public TViewerForm {
public:
    TPrintViewer() : TViewerForm(std::make_unique<TPrintKernel>(&Panel), [] { return 0u; }) {
        // Writes no file but notes an entry such as \"Y.jpg $405060 farbig #2\". Views.back()
        // needs at least one earlier drawing, so a test that saves without drawing must replace
        // this callback.
        PrintShell.SaveJpeg = [this](const TBitmap24& B, const std::string& F) {
            Pictures.push_back(ExtractFileName(F) + " " + Views.back() + " #" +
                               IntToStr(static_cast<int>(B.Pixel(0, 0))));
        };
        // Reports success without printing, and notes paper size, orientation, title, caption and
        // file name in one line.
        PrintShell.ExecuteSingleBitmap = [this](const TSysPrintPageParams& P,
                                                const std::string& F) {
            Pdfs.push_back(IntToStr(P.PaperSize()) + (P.Landscape() ? " quer " : " hoch ") +
                           P.Title() + " / " + P.Caption() + " " + ExtractFileName(F));
            return true;
        };
        PrintShell.SaveWindow = [this] { Window += "save "; };
        PrintShell.RestoreWindow = [this] { Window += "restore "; };
        PrintShell.Delay = [this](int Ms) { Delays += Ms; };
    }
    TPrintKernel& K() { return static_cast<TPrintKernel&>(DrawKernel()); }
    inline static TTestPanel Panel{800, 600};

    std::vector<std::string> Views;    // per drawing: background, edges, special objects
    std::vector<std::string> Pictures; // per JPEG: file, the drawing's view, picture number
    std::vector<std::string> Pdfs;
    std::string Window;
    int Delays = 0;
    int Fits = 0;
    std::vector<double> Gitter;
    bool BlackWhitePrint = false;

protected:
    void FitViewToModel() override { ++Fits; }
    void ChangeGitter(TGrid& G, char Axis, double Spacing) override {
        // The spacing is noted for the X axis only, so that it is not listed again for the other
        // axes.
        if (Axis == 'X') {
            Gitter.push_back(Spacing);
        }
    }
    // The view is described before the base class draws, with the state this drawing starts from:
    // background, \"sw\" or \"farbig\" for the edges, then the special objects.
    void OnDraw() override {
        std::string objects;
        for (int i = 0; i < SpecialViewList().Count(); ++i) {
            objects += SpecialViewList()[i];
        }
        Views.push_back(ColorToName(GetBackgroundColor()) + " " +
                        (GetEdgeMode() == ecBlackWhite ? "sw" : "farbig") +
                        (objects.empty() ? "" : " " + objects));
        TViewerForm::OnDraw();
    }
    bool GetPrintBlackWhite(const std::string& PrintName) override {
        // Black and white needs both the switch and the right printer name, so the tests also show
        // that the name is passed through.
        return BlackWhitePrint && PrintName == "Standard";
    }
};

class TViewerPrintTest : public testing::Test {
protected:
    void SetUp() override {
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        GlxResetState();
        OpenUtilsInitialize();
        // This colour is the background, which is why the expected texts contain \"$405060\"; a
        // white background can then only come from a printout.
        V.SetUserColor(TUserAttributeList::uaPrim, 0x405060);
        V.OnSetStatusFeld = [this](int I, const std::string& S) {
            Status += IntToStr(I) + ":" + S + " ";
        };
    }
    void TearDown() override {
        GlxResetState();
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    int FMode = 0;
    // Declared before the viewer, so the folders are there when it is constructed and are removed
    // only after it is gone.
    TTestAppFolders Folders{"Qv-Tessaro-Print"};
    TPrintViewer V;
    std::string Status;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

TEST_F(TViewerPrintTest, APictureOutsideAJobDrawsAndReturnsToIdle) {
    TBitmap24 b;
    V.PrintView(b);
    EXPECT_EQ(V.K().DrawCount, 1);
    // The first drawing fills the image with 1, so the picture was taken after the drawing and not
    // before.
    EXPECT_EQ(b.Pixel(0, 0), 1u) << "the picture of that drawing";
    EXPECT_EQ(Status, "0:Printing 0:Idle ");
    EXPECT_EQ(V.DrawStatus(), dsIdle);
    EXPECT_TRUE(Hook.Shown.empty());

    struct TRaise {
        void Draw() { throw std::runtime_error("kaputt"); }
    } raise;
    V.RegisterDrawEvent(SysEvent(&raise, &TRaise::Draw));
    EXPECT_ANY_THROW(V.PrintView(b));
    EXPECT_EQ(V.DrawStatus(), dsIdle) << "idle again when the drawing raised";
    // The event points to the local object raise, so it has to be taken off before that goes out
    // of scope.
    V.UnregisterDrawEvent(SysEvent(&raise, &TRaise::Draw));
}

TEST_F(TViewerPrintTest, APictureDuringAJobTakesTheScreenAndTellsOncePerPreparation) {
    // The window gets a content no drawing produces, since drawings fill it with small numbers.
    // Finding it in the picture proves that it was copied from the screen.
    V.K().WindowImage.SetSize(2, 2);
    V.K().WindowImage.Fill(0x123456);
    V.SetDrawStatus(dsDrawing);
    TBitmap24 b;
    V.PrintView(b);
    // The second request during the same job also gets the screen content, but no second message
    // box.
    V.PrintView(b);
    EXPECT_EQ(V.K().DrawCount, 0) << "the running job is not broken";
    EXPECT_EQ(b.Pixel(1, 1), 0x123456u);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "Anforderung unterbricht laufendes OpenGL-Refresh\rDruckauftrag wiederholen");
    EXPECT_EQ(V.DrawStatus(), dsDrawing);
    // The preparation resets the note that the user has been told, so the next request during a
    // job shows the box again.
    V.PrepareForPrint(false);
    V.PrintView(b);
    EXPECT_EQ(Hook.Shown.size(), 2u) << "told again after a new preparation";
}

TEST_F(TViewerPrintTest, BitmapTicketsDrawTwiceAndKeepTheSecondPicture) {
    V.FormShow();
    TViewBitmap target;
    auto* t = new TSysStringTicket(nullptr, "cmd.GetViewAsBitmap", &target);
    // Sends the ticket and frees it, so t must not be used afterwards.
    TSysTicket::SendAndFree(t);
    EXPECT_EQ(V.Delays, 100);
    EXPECT_EQ(V.K().DrawCount, 2);
    // The bitmap holds the number of the drawing it came from: 2 means that the second picture
    // replaced the first.
    EXPECT_EQ(target.Bitmap.Pixel(0, 0), 2u);

    // Black and white for the picture only; afterwards the edges are back and a redraw waits.
    V.SetEdgeMode(ecOn);
    // The command is written in capitals here, so this also checks that case does not matter.
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "CMD.GETVIEWASBITMAPBW", &target));
    ASSERT_EQ(V.Views.size(), 4u);
    // Two drawings for each of the two tickets make four views; the last belongs to the
    // black-and-white ticket.
    EXPECT_EQ(V.Views[3], "$405060 sw");
    EXPECT_EQ(V.GetEdgeMode(), ecOn);
    EXPECT_EQ(V.DrawJob(), djDraw);

    // While the viewer draws: the screen's content, and the box only once.
    V.SetDrawStatus(dsDrawing);
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.GetViewAsBitmap", &target));
    // Still the four drawings from before: the third ticket took its picture from the screen.
    EXPECT_EQ(V.K().DrawCount, 4);
    EXPECT_EQ(Hook.Shown.size(), 1u);
    V.SetDrawStatus(dsIdle);
    V.FormHide();
}

TEST_F(TViewerPrintTest, BitmapTicketsWithOtherDataRaiseToTheSenderAndRestoreTheEdges) {
    V.FormShow();
    V.SetEdgeMode(ecOn);
    TStringList notABitmap;
    for (const char* cmd : {"cmd.GetViewAsBitmap", "cmd.GetViewAsBitmapBW"}) {
        // The data object is not a TViewBitmap. The failed cast has to pass through the ticket to
        // the sender, and the edge mode must be back to ecOn even for the black-and-white command.
        EXPECT_THROW(TSysTicket::SendAndFree(new TSysStringTicket(nullptr, cmd, &notABitmap)),
                     EInvalidCast)
            << cmd;
        EXPECT_EQ(V.GetEdgeMode(), ecOn) << cmd;
    }
    // The data is checked before anything is drawn.
    EXPECT_EQ(V.K().DrawCount, 0);
    V.FormHide();
}

TEST_F(TViewerPrintTest, TheCurrentViewIsPrintedOnAWhitePageAndTheStateComesBack) {
    const TMatrix vm = TMatrix4D("RZ30 X5").FTM;
    V.SetViewMatrix(vm);
    V.SetEdgeMode(ecOn);
    // Values that a printout changes are set to something recognisable first, so the checks at the
    // end show a real restore.
    V.SetGitterAbstand(200);
    V.ParameterPanelVisible = true;
    V.BtnY = true;
    V.BlackWhitePrint = true;
    V.PrintCurrentView(DMPAPER_A3, "Standard");
    // Two pictures of the same white, black-and-white view into the one file.
    EXPECT_EQ(V.Pictures, (std::vector<std::string>{"ScreenShot.bmp clWhite sw #1",
                                                    "ScreenShot.bmp clWhite sw #2"}));
    EXPECT_EQ(V.Delays, 100);
    // DMPAPER_A3 has the value 8, and \"quer\" stands for landscape. The two pictures went into
    // the same file, so there is only one page.
    EXPECT_EQ(V.Pdfs,
              (std::vector<std::string>{"8 quer ScreenShot / aktuelle Ansicht ScreenShot.bmp"}));
    EXPECT_EQ(V.Window, "save restore ");
    EXPECT_EQ(V.GetBackgroundColor(), 0x405060u);
    EXPECT_EQ(V.GetEdgeMode(), ecOn);
    EXPECT_EQ(V.GitterAbstand(), 200);
    EXPECT_TRUE(V.ParameterPanelVisible);
    EXPECT_EQ(V.ViewMatrix(), vm);
    EXPECT_FALSE(V.BtnY) << "the axis buttons are up after a printout";
    EXPECT_EQ(V.DrawJob(), djDraw);
}

TEST_F(TViewerPrintTest, AFailingPictureStillRestoresTheView) {
    V.SetEdgeMode(ecOn);
    // Makes the printout change the edge mode before the picture fails; otherwise the check for
    // ecOn below would prove nothing.
    V.BlackWhitePrint = true;
    V.PrintShell.SaveJpeg = [](const TBitmap24&, const std::string&) {
        throw std::runtime_error("Platte voll");
    };
    EXPECT_ANY_THROW(V.PrintCurrentView(DMPAPER_A4, "Standard"));
    // The window state is restored although the exception left the printout early.
    EXPECT_EQ(V.Window, "save restore ");
    EXPECT_EQ(V.GetBackgroundColor(), 0x405060u);
    EXPECT_EQ(V.GetEdgeMode(), ecOn);
    EXPECT_TRUE(V.Pdfs.empty()) << "no page of a picture that was not written";
}

TEST_F(TViewerPrintTest, D4DuringADrawingPrintsAfterItAndDuringAPickNothing) {
    const void* const d4 = &V;
    // Connects the postponed click with the button again: the viewer remembers the sender and
    // passes it on when the drawing is over.
    V.OnReplayClick = [&](const void* Sender) { V.BtnDruckA4Click(Sender, false); };
    V.SetDrawStatus(dsDrawing);
    V.BtnDruckA4Click(d4, false);
    EXPECT_TRUE(V.Pdfs.empty());
    V.SetDrawStatus(dsIdle);
    // The tick replays the click that came during the drawing, now with an idle viewer. DMPAPER_A4
    // has the value 9.
    V.Tick();
    EXPECT_EQ(V.Pdfs,
              (std::vector<std::string>{"9 quer ScreenShot / aktuelle Ansicht ScreenShot.bmp"}));

    V.SetDrawStatus(dsPicking);
    // A click during a pick is dropped and not remembered, so the tick below brings no second
    // page.
    V.BtnDruckA3Click(d4);
    V.SetDrawStatus(dsIdle);
    V.Tick();
    EXPECT_EQ(V.Pdfs.size(), 1u);

    // Shift: the next drawing draws the handlers only.
    V.BtnDruckA4Click(d4, true);
    EXPECT_TRUE(V.K().NextTimeOnDrawOnlySet());
    EXPECT_EQ(V.Pdfs.size(), 2u);
}

TEST_F(TViewerPrintTest, AStandardViewWithAFileIsDrawnIntoItAtOnce) {
    const TMatrix before = V.ViewMatrix();
    // With a file name the view is drawn within the call, twice into the same file with a pause
    // between, and leaves no job behind.
    V.SetStandardView(svmY, "/t/Y.jpg");
    EXPECT_EQ(V.Delays, 100);
    EXPECT_EQ(V.Pictures,
              (std::vector<std::string>{"Y.jpg $405060 farbig #1", "Y.jpg $405060 farbig #2"}))
        << "the second picture is the one that stays";
    EXPECT_EQ(V.ViewMatrix(), MatrixWithRotationText(before, "RZ90"));
    EXPECT_EQ(V.DrawJob(), djNone) << "drawn, not queued for the tick";
}

TEST_F(TViewerPrintTest, FourViewsOfAModuleViewerForItsOwnParameters) {
    V.SetGitterAbstand(500);
    TGetPrintBitmapsParams p(true, "Vorrichtung 7", true);
    TStringList part;
    p.ViewObjects.AddObject("Platte", &part);
    // Deliberately not the middle of the box, which would be (50, 25, 10), so the check of the
    // view centre shows that this vector was used.
    p.CenterVector = {10, 20, 30};
    p.MinVector = {0, 0, 0};
    p.MaxVector = {100, 50, 20};
    // Differs from the viewer's own spacing of 500, so the first grid noted must come from these
    // parameters.
    p.GitterAbstand = 100;
    V.Views.clear();
    V.GetPrintBitmaps(p, "/t/P.jpg", "/t/X.jpg", "/t/Y.jpg", "/t/Z.jpg");
    // Each view twice into its file; the main view again after fitting the box.
    ASSERT_EQ(V.Pictures.size(), 10u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(V.Pictures[i].substr(0, 5), "P.jpg") << i;
    }
    EXPECT_EQ(V.Pictures[4].substr(0, 5), "X.jpg");
    EXPECT_EQ(V.Pictures[6].substr(0, 5), "Y.jpg");
    EXPECT_EQ(V.Pictures[9].substr(0, 5), "Z.jpg");
    for (const std::string& view : V.Views) {
        EXPECT_EQ(view, "$405060 farbig Platte") << "only the listed objects are drawn";
    }
    EXPECT_EQ(V.SpecialViewList().Count(), 0) << "emptied afterwards";
    ASSERT_FALSE(V.Gitter.empty());
    EXPECT_EQ(V.Gitter.front(), 100) << "the grids of the printout's spacing";
    EXPECT_TRUE(Status.starts_with("2:Druckvorbereitung 3:Vorrichtung 7 ")) << Status;
    EXPECT_EQ(V.GetViewCenter(), (TVector3D{10, 20, 30}));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "");
}

TEST_F(TViewerPrintTest, FourViewsOfPlainParametersFollowTheAxisButtons) {
    const TSysPrintPageParams p(DMPAPER_A4, false, "Titel", "Seite 1");
    V.AxisButtonClick(svmY);
    // Taken after the axis button, since the expected matrices are this one with another rotation.
    const TMatrix before = V.ViewMatrix();
    std::vector<TMatrix> views;
    V.PrintShell.SaveJpeg = [&](const TBitmap24&, const std::string&) {
        // Notes the view matrix at the moment of saving; after the call the viewer may already
        // show another view.
        views.push_back(V.ViewMatrix());
    };
    V.GetPrintBitmaps(p, "P", "X", "Y", "Z");
    // Plain parameters have no box to fit, so the main view is saved only twice: four views of two
    // pictures each. The even indices below are the first picture of each pair.
    ASSERT_EQ(views.size(), 8u);
    EXPECT_EQ(views[0], MatrixWithRotationText(before, "RZ-20 RY20")) << "the perspective view";
    EXPECT_EQ(views[2], MatrixWithRotationText(before, ""));
    EXPECT_EQ(views[4], MatrixWithRotationText(before, "RZ90"));
    EXPECT_EQ(views[6], MatrixWithRotationText(before, "RX90 RZ90"));
    EXPECT_TRUE(Status.starts_with("2:Druckvorbereitung 3:Seite 1 ")) << Status;
}

TEST_F(TViewerPrintTest, TheJpegButtonSavesOnePictureUnderTheChosenName) {
    std::vector<std::string> proposed;
    bool confirm = false;
    V.PrintShell.AskJpegFileName = [&](std::string& FileName) {
        proposed.push_back(FileName);
        // The name is changed even when the dialog is cancelled, so only the returned false keeps
        // the picture from being saved.
        FileName = "/t/Ansicht.jpg";
        return confirm;
    };
    V.BtnJPEGClick();
    EXPECT_TRUE(V.Pictures.empty()) << "cancelled: no picture";
    confirm = true;
    V.BtnJPEGClick();
    // Number 1 shows that the cancelled click did not draw either, and that the button takes a
    // single picture instead of two.
    EXPECT_EQ(V.Pictures, (std::vector<std::string>{"Ansicht.jpg $405060 farbig #1"}));
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(ExtractFileExt(proposed[0]), ".jpg") << "the main project file as a picture";
}

TEST(TViewerLogo, SizeAndScaledCopy) {
    struct TCase {
        int W, H, LW, LH;
    } cases[] = {
        {400, 100, 100, 25}, // wider than 100: scaled down in proportion
        {80, 60, 80, 60},    // narrow enough: unchanged
        {101, 3, 100, 2},    // integer division of the height
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LogoSize(c.W, c.H), (TPixelPoint{c.LW, c.LH})) << c.W << "x" << c.H;
    }
    std::uint32_t clock = 0;
    TTestPanel panel(10, 10);
    TViewerForm v(std::make_unique<TTraceDrawKernel>(&panel), [&] { return clock; });
    TBitmap24 src(400, 100);
    // Colours the right half only. Scaled down by 4 the border moves from 200 to 50, so pixel 10
    // lies in the unfilled half and pixel 90 in the filled one.
    src.FillRect({200, 0, 400, 100}, 0x0000FF);
    v.AssignLogo(src);
    ASSERT_EQ(v.Logo().Width(), 100);
    ASSERT_EQ(v.Logo().Height(), 25);
    EXPECT_EQ(v.Logo().Pixel(10, 10), 0u);
    EXPECT_EQ(v.Logo().Pixel(90, 10), 0x0000FFu);
}

} // namespace
