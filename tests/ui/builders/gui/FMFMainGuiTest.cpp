// The multi-frame builder's window on the offscreen platform: the workpiece-face window docks
// its pages into the view while it shows and goes back when it hides or the window goes.
#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "FFaceData.Gui.h"
#include "FFaceData.h"
#include "FFaceVisuSettings.Gui.h"
#include "FFaceVisuSettings.h"
#include "FMFMain.Gui.h"
#include "FViewer.Form.Gui.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"

// Follows the face window's page through show, hide and the end of the builder window. The view's
// own pages are counted before the first show, so docking must add exactly one and hiding must
// take it away again; ParentForm changes along with it. Window and Faces are declared outside the
// block because they outlive the builder and are looked at once it is gone.
TEST(MultiFrameBuilderGui, TheFaceWindowDocksWhileTheViewShows) {
    TTempFolder Tmp;
    TSysRegistry Store{"Qv", rkIniFile, Tmp / "Registry.ini"};
    TFaceDataForm Faces;
    TFaceVisuSettingsForm Settings(Store);
    TFaceVisuSettingsFormGui SettingsWindow(Settings);
    TFaceDataFormGui Window(Faces, SettingsWindow);
    const auto PagesIn = [](TViewerFormGui& V) {
        QTabWidget* Pages = V.Form().pcViewer;
        return Pages->count();
    };
    {
        TMFMFGui MF;
        MF.MF().FaceDataForm = &Faces;
        MF.FaceDataWindow = &Window;
        const int Own = PagesIn(MF);
        MF.show();
        QApplication::processEvents();
        EXPECT_EQ(Window.ParentForm(), &MF);
        EXPECT_EQ(PagesIn(MF), Own + 1) << "the face page joins the view's pages";
        EXPECT_EQ(Faces.DrawContext(), MF.Core().DrawContext());
        MF.hide();
        QApplication::processEvents();
        EXPECT_EQ(Window.ParentForm(), nullptr);
        EXPECT_EQ(PagesIn(MF), Own);
        MF.show();
        QApplication::processEvents();
        // Shown again, so that the block ends with the page docked and the builder's destruction
        // has to undock it.
        ASSERT_EQ(Window.ParentForm(), &MF);
    }
    EXPECT_EQ(Window.ParentForm(), nullptr) << "the window goes: its pages come back";
    EXPECT_EQ(Faces.DrawContext(), nullptr);
}
