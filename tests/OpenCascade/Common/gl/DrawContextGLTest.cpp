// The faces draw context on a real GL context: a streamed fan reaches the window.
#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "occ.drawcontext.opengl.h"

namespace {
class DrawContextGL : public TGLKernelTest {};

TEST_F(DrawContextGL, FacesContextFanIsDrawnInTheFaceColour) {
    TOccDrawContextOpenglFaces c;
    TSysVisuSettings s("Test", clRed);
    s.SetFaceColor(clRed);
    struct TSender : public TObject {
        TPickableObjectEntry Entry{this};
    } sender;
    // A square of size 4 around the window centre in the neutral view's plane x = 0.
    Kernel->OnOwnerDraw = [&] {
        c.DrawOpen(&sender, &s);
        c.DrawFaceBegin();
        for (auto [y, z] : {std::pair{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}) {
            c.DrawVertex({{0, double(y), double(z)}, {1, 0, 0}}, nullptr);
        }
        c.DrawEnd();
        c.DrawClose();
    };
    Kernel->Draw();
    const TColor centre = PixelAt(200, 100);
    int r, g, b;
    ColorToRGBInts(centre, r, g, b);
    EXPECT_GT(r, 30) << "lit red, not the black background";
    EXPECT_LT(g, r);
    EXPECT_LT(b, r);
    EXPECT_EQ(PixelAt(200 + 60, 100), 0u) << "outside the square";
}
} // namespace
