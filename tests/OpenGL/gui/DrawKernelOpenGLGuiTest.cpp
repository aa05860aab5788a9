// The OpenGL kernel through the Qt backend in a window on Xvfb: drawing, presenting, classic
// and colour picks.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "DrawKernelOpenGL.h"
#include "OpenBufferedObject.h"
#include "SysRegistry.h"
#include "SysTypes.h"
#include "SysWinDirs.h"
#include "dglOpenGLContext.Gui.h"

namespace {
// Draws a scene of two squares through the OpenGL kernel into a real Qt window, then reads pixels
// and picks back. SetUp waits for the window, builds the kernel and registers one object for
// colour picking and one for name picking. The kernel's owner-draw callback draws both squares, so
// drawing and both kinds of pick go through the same code. Passes run inside Run, which makes the
// kernel the active one for their duration. Paints counts the calls of the paint handler, while
// the backend counts the frames presented.
struct TNamed : TObject {};

// Waits (by processing events, up to a limit) until the window is shown on the screen.
bool WaitExposed(QWidget& W) {
    QElapsedTimer t;
    t.start();
    // windowHandle is null until the native window exists, so it is tested before isExposed; after
    // 5 seconds the wait gives up.
    while (!(W.windowHandle() && W.windowHandle()->isExposed()) && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    return W.windowHandle() && W.windowHandle()->isExposed();
}

class DrawKernelOpenGLGui : public testing::Test {
protected:
    void SetUp() override {
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-GLGui", "", 0);
        Window.resize(400, 200);
        Window.show();
        ASSERT_TRUE(WaitExposed(Window));
        // The handler looks Kernel up when it is called, so it can do its work only once this
        // assignment is done.
        Kernel = std::make_unique<TDrawKernelOpenGL>("GL", &Panel, &Font, [this](TDrawPanel*) {
            ++Paints;
            Run([&] { Kernel->Draw(); });
        });
        Kernel->SetVM(IdentityMatrix);
        Kernel->BasisMassstab = 1;
        Kernel->Validate();
        ASSERT_TRUE(Kernel->Valid());
        Settings.SetFaceColor(clRed);
        Settings.SetFaceOpacity(1);
        // The buffered square carries this id as its local pick id, and ColorPick has to lead from
        // it back to ColourTarget. TearDown releases it.
        Pick = PickIdDictInstance().FindOrCreate(&ColourTarget);
        Buffered.SetLocalPickId(static_cast<std::int32_t>(Pick));
        // Left of the centre: a buffered square; right of it: a named classic square.
        const TVector3D n{1, 0, 0};
        for (const auto& [y, z] : {std::pair{-8.0, -2.0}, {-4.0, -2.0}, {-4.0, 2.0}, {-8.0, 2.0}}) {
            Buffered.AddVertex({{0, y, z}, n}, nullptr);
        }
        // Two triangles sharing the diagonal from vertex 0 to vertex 2 make up the square.
        Buffered.AddTriangle(0, 1, 2);
        Buffered.AddTriangle(0, 2, 3);
        Number = TPickableObjects::FindOrAdd(&Named);
        Kernel->OnOwnerDraw = [this] {
            Buffered.Draw(TSysCompilableGraphicObject::cgoFaces, &Settings, 0);
            // Three names identify the classic square: its group, then the high and low parts of
            // Number. The buffered square is drawn before them and so stays outside. The three
            // pops below balance the name stack for the next pass.
            Kernel->glPushName(MakePickName(ngAppl, 0));
            Kernel->glPushName(TPickableObjects::High(Number));
            Kernel->glPushName(TPickableObjects::Low(Number));
            Kernel->glBegin(GLPrim::Quads);
            Kernel->glVertex3f(0, 4, -2);
            Kernel->glVertex3f(0, 8, -2);
            Kernel->glVertex3f(0, 8, 2);
            Kernel->glVertex3f(0, 4, 2);
            Kernel->glEnd();
            for (int i = 0; i < 3; ++i) {
                Kernel->glPopName();
            }
        };
    }
    void TearDown() override {
        TPickableObjects::Remove(&Named);
        PickIdDictInstance().Release(&ColourTarget);
        // Members die in reverse order, so without this reset Settings and Buffered, which the
        // owner-draw callback uses, would go before the kernel.
        Kernel.reset();
    }
    template <typename F> void Run(F&& Pass) {
        TDrawKernel::ActivateKernel(Kernel.get());
        // The destructor deactivates the kernel even when Pass throws.
        struct TOff {
            ~TOff() { TDrawKernel::DeactivateKernel(); }
        } off;
        Pass();
    }
    TColor PixelAt(int X, int Y) {
        TBitmap24 bm;
        // Reading needs an open context; rmOther is used because closing a drawing bracket would
        // present a frame.
        Kernel->GLContext()->Open(TOpenGLContext::rmOther);
        Kernel->glxGetBitmap(bm);
        Kernel->GLContext()->Close();
        // Y counts from the top as in the widget, the bitmap's rows from the bottom: with a height
        // of 200, Y 100 reads row 99.
        return bm.Pixel(X, bm.Height() - 1 - Y);
    }
    TOpenGLContextQt& Backend() {
        // A cast to a reference throws std::bad_cast if the kernel runs on another backend.
        return dynamic_cast<TOpenGLContextQt&>(Kernel->GLContext()->Backend());
    }

    QWidget Window;
    TWidgetDrawPanel Panel{&Window};
    TSysFontDrawFont Font;
    std::unique_ptr<TDrawKernelOpenGL> Kernel;
    int Paints = 0;
    TSysVisuSettings Settings{"Test", clRed};
    TOpenBufferedObject Buffered;
    TNamed Named, ColourTarget;
    std::uint64_t Number = 0;
    std::uint32_t Pick = 0;
};
} // namespace

TEST_F(DrawKernelOpenGLGui, DrawsIntoTheWidgetAndPresentsOnce) {
    TOpenGLContextQt& b = Backend();
    EXPECT_EQ(b.Widget()->size(), QSize(400, 200));
    // Showing the window may already have caused paints, so the checks compare with this count.
    const int paints = Paints;
    Run([&] { Kernel->Draw(); });
    EXPECT_EQ(b.PresentCount(), 1);
    EXPECT_EQ(PixelAt(140, 100), clRed);
    // The repaint asked for shows the frame without drawing it again.
    QApplication::processEvents();
    EXPECT_EQ(Paints, paints);
    // A paint Qt asks for by itself draws through the kernel's paint handler.
    const QImage shown = b.Widget()->grabFramebuffer();
    EXPECT_EQ(Paints, paints + 1);
    EXPECT_EQ(shown.pixelColor(140, 100), QColor(255, 0, 0))
        << shown.pixelColor(140, 100).name().toStdString();
    // The middle column lies between the two squares and shows the background.
    EXPECT_EQ(shown.pixelColor(200, 100), QColor(0, 0, 0));
}

TEST_F(DrawKernelOpenGLGui, ClassicAndColourPicksFindTheirObjects) {
    Run([&] { Kernel->Draw(); });
    const int presents = Backend().PresentCount();
    Kernel->MouseX = 260;
    Kernel->MouseY = 100;
    // Taken before the pick and compared after it, as a pick changes the view matrix while it
    // runs.
    const TVector3D corner = Kernel->R3ToView({0, 8, 2});
    TPickResult hit;
    Run([&] { hit = Kernel->Pick(); });
    EXPECT_EQ(hit.MainGroup, ngAppl);
    EXPECT_EQ(hit.Addr, &Named);
    EXPECT_EQ(corner, Kernel->R3ToView({0, 8, 2})) << "the pick matrix is gone after the pick";
    // MouseY stays at 100; only the column moves, from the classic square to the buffered one.
    Kernel->MouseX = 140;
    Run([&] { hit = Kernel->ColorPick(); });
    EXPECT_EQ(hit.Addr, &ColourTarget);
    // The pick bitmap holds the id itself as the colour. Row 99 is mouse row 100 counted from the
    // bottom: 200 - 1 - 100.
    EXPECT_EQ(Kernel->ColorPickBitmap().Pixel(140, 99), static_cast<TColor>(Pick));
    // Picks show nothing.
    EXPECT_EQ(Backend().PresentCount(), presents);
    // Drawing has to work again after the kernel was invalidated and validated anew.
    Kernel->Invalidate();
    EXPECT_FALSE(Kernel->Valid());
    Kernel->Validate();
    Run([&] { Kernel->Draw(); });
    EXPECT_EQ(PixelAt(140, 100), clRed);
}
