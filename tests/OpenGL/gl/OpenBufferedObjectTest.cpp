// Buffered shader objects on an EGL context: drawing, colour picks, duplicates, empty
// objects, shader failures, the shared shader context and invalidation.
#include <GL/gl.h>
#include <GL/glext.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "OpenBufferedObject.h"
#include "QvTestSupport.h"

namespace {
using TObj = TOpenBufferedObject;

// Runs a test's drawing code through the kernel's owner-draw callback and leaves the result to be
// judged by pixels, buffer counts and GL ids. The callback stays installed after DrawScene, and a
// later ColorPick runs it again in pick colours. Objects it captures by reference must therefore
// live until the last draw or pick that uses them.
class OpenBufferedObject : public TGLKernelTest {
protected:
    void DrawScene(std::function<void()> Owner) {
        Kernel->OnOwnerDraw = std::move(Owner);
        Kernel->Draw();
    }
    // Red faces and blue edges let a single pixel tell which of the two was drawn there.
    std::unique_ptr<TSysVisuSettings> Settings = OpaqueSettings(clRed, clBlue);
};

// A triangle pair of size 2 with its lower left corner at (y, z) = (Y, Z).
void AddBox(TSysCompilableGraphicObject& O, double Y, double Z) {
    const TVector3D n{1, 0, 0};
    // Taken before the vertices are added, so that several boxes can share one object. With 4
    // vertices present the new triangles are 4, 5, 6 and 4, 6, 7.
    const std::int32_t base = O.VertexCount();
    O.AddVertex({{0, Y, Z}, n}, nullptr);
    O.AddVertex({{0, Y + 2, Z}, n}, nullptr);
    O.AddVertex({{0, Y + 2, Z + 2}, n}, nullptr);
    O.AddVertex({{0, Y, Z + 2}, n}, nullptr);
    O.AddTriangle(base, base + 1, base + 2);
    O.AddTriangle(base, base + 2, base + 3);
}

// Window position of the scene point (0, Y, Z) for the neutral view: 10 pixels a unit.
int WX(double Y) {
    // The offset 200 is half the panel's width, so WX(-8) is 200 - 80 = 120.
    return static_cast<int>(200 + 10 * Y);
}
int WY(double Z) {
    return static_cast<int>(100 + 10 * Z);
}
} // namespace

TEST_F(OpenBufferedObject, TwoTrianglesDrawInTheFaceColourAndPickInTheirPickColour) {
    TObj obj;
    obj.SetLocalPickId(0x0A0B0C);
    AddBox(obj, -1, -1);
    DrawScene([&] { obj.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0); });
    ASSERT_TRUE(obj.Initialized());
    EXPECT_EQ(PixelAt(200, 100), clRed);
    // The box ends at y = 1, pixel 210; y = 3 is pixel 230, where only the background can show.
    EXPECT_EQ(PixelAt(WX(3), 100), 0u);
    Kernel->MouseX = 200;
    Kernel->MouseY = 100;
    // Only the pick image matters here, not the result: the kernel draws the installed scene once
    // more, with the local pick id in place of the face colour.
    Kernel->ColorPick();
    EXPECT_EQ(Kernel->ColorPickBitmap().Pixel(200, 99), 0x0A0B0Cu);
    // A local colour wins over the face colour; shading by direction darkens an oblique face.
    TObj local;
    local.SetLocalColor(clLime);
    // The box covers 4 to 6 in both directions, so the point (5, 5) tested below is its centre.
    AddBox(local, 4, 4);
    DrawScene([&] { local.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0); });
    EXPECT_EQ(PixelAt(WX(5), WY(5)), clLime);
}

TEST_F(OpenBufferedObject, DuplicatesAreBuiltOnUploadAndDrawnByCount) {
    TObj obj;
    AddBox(obj, -9, -1);
    AddBox(obj, -9, 3);
    // Two loose vertices that belong to no triangle. They bring the count to 4 + 4 + 2 = 10 and
    // must be copied along with the rest.
    obj.AddVertex({{0, -9, 6}, {1, 0, 0}}, nullptr);
    obj.AddVertex({{0, -8, 6}, {1, 0, 0}}, nullptr);
    ASSERT_EQ(obj.VertexCount(), 10);
    obj.Prepare("DupMax=3 DupTM=Y5");
    ASSERT_TRUE(obj.Initialized());
    const TObj::TBufferFaces& b = obj.Buffer();
    // Three copies of 10 vertices make 30. Two boxes have 4 triangles with 12 indices, so three
    // copies make 36. GetCount gives 2 x 12 = 24 for two copies, and for four it stops at the 36
    // that exist.
    EXPECT_EQ(b.VtxBuffer().Count(), 30);
    EXPECT_EQ(b.VtxBuffer().DupSize(), 10);
    EXPECT_EQ(b.IdxTriangles().Count(), 36);
    EXPECT_EQ(b.IdxTriangles().GetCount(2), 24);
    EXPECT_EQ(b.IdxTriangles().GetCount(4), 36);
    struct TRow {
        std::int32_t DupCount;
        bool Copy1, Copy2;
    };
    for (const TRow& row : {TRow{2, true, false}, TRow{4, true, true}, TRow{0, false, false}}) {
        DrawScene(
            [&] { obj.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), row.DupCount); });
        // The first box is centred on y = -8 and its copies lie 5 units apart, at -3 and 2. On
        // this duplicated object a count of 0 draws nothing, not even the original, while the
        // objects without duplicates in the other tests are drawn with 0.
        EXPECT_EQ(PixelAt(WX(-8), 100), row.DupCount > 0 ? clRed : 0u) << row.DupCount;
        EXPECT_EQ(PixelAt(WX(-3), 100) == clRed, row.Copy1) << row.DupCount;
        EXPECT_EQ(PixelAt(WX(2), 100) == clRed, row.Copy2) << row.DupCount;
    }
    // The identity or a single copy builds nothing.
    for (const char* params : {"DupMax=3 DupTM=X0", "DupMax=1 DupTM=Y5"}) {
        TObj plain;
        AddBox(plain, 0, 0);
        plain.Prepare(params);
        // One box keeps its 4 vertices and 6 indices, and asking for two copies does not raise the
        // index count.
        EXPECT_EQ(plain.Buffer().VtxBuffer().Count(), 4) << params;
        EXPECT_EQ(plain.Buffer().IdxTriangles().GetCount(2), 6) << params;
    }
}

TEST_F(OpenBufferedObject, AnEmptyObjectHasOneItemBuffersAndDrawsNothing) {
    TObj obj;
    DrawScene([&] {
        obj.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0);
        obj.Draw(TSysCompilableGraphicObject::cgoEdges, Settings.get(), 0);
        obj.Draw(TSysCompilableGraphicObject::cgoPoints, Settings.get(), 0);
    });
    const TObj::TBufferFaces& b = obj.Buffer();
    ASSERT_TRUE(obj.Initialized());
    EXPECT_EQ(b.VtxBuffer().Count(), 0);
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    auto size = [](GLenum Target, std::uint32_t Id) {
        // Stays 0 if the query fails, so a missing buffer cannot pass for one of the expected
        // size.
        GLint n = 0;
        glBindBuffer(Target, Id);
        glGetBufferParameteriv(Target, GL_BUFFER_SIZE, &n);
        glBindBuffer(Target, 0);
        return n;
    };
    // Although Count is 0, room for one item is allocated: 32 bytes for a vertex and 4 for an
    // index.
    EXPECT_EQ(size(GL_ARRAY_BUFFER, b.VtxBuffer().BufferId()), 32);
    // The size belongs to the buffer, not to the target it is bound to. Querying index buffers
    // through GL_ARRAY_BUFFER leaves the element binding of the vertex array alone.
    EXPECT_EQ(size(GL_ARRAY_BUFFER, b.IdxLines().BufferId()), 4);
    EXPECT_EQ(size(GL_ARRAY_BUFFER, b.IdxTriangles().BufferId()), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Kernel->GLContext()->Close();
    const TBitmap24 image = Image();
    // A grid of every seventh pixel is enough to notice a stray face; ASSERT stops at the first
    // one instead of reporting hundreds.
    for (int y = 0; y < image.Height(); y += 7) {
        for (int x = 0; x < image.Width(); x += 7) {
            ASSERT_EQ(image.Pixel(x, y), 0u) << x << "," << y;
        }
    }
}

TEST_F(OpenBufferedObject, ShaderFailuresRaiseMinorErrors) {
    TTempFolder dir;
    std::filesystem::create_directories(dir / "shader");
    // The missing semicolon after vec4(1) makes the compiler reject this shader.
    WriteTextFile(dir / "shader/Bad.VertexShader.c",
                  "#version 330 compatibility\nvoid main() { gl_Position = vec4(1) }\n");
    WriteTextFile(dir / "shader/Bad.FragmentShader.c",
                  "#version 330 compatibility\nvoid main() {}\n");
    // Compiles, but the function it calls is defined nowhere.
    WriteTextFile(dir / "shader/Unlinked.VertexShader.c",
                  "#version 330 compatibility\nvec4 Missing();\n"
                  "void main() { gl_Position = Missing(); }\n");
    WriteTextFile(dir / "shader/Unlinked.FragmentShader.c",
                  "#version 330 compatibility\nvoid main() {}\n");
    TObj::THelper::SetShaderFolder(dir.Path());
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    struct TRow {
        const char* Name;
        const char* Expected;
    };
    // The rows fail at successive stages: Bad does not compile, Missing has no files in the
    // folder, and Unlinked compiles but cannot be linked. The expected text shows which stage
    // raised the error.
    for (const TRow& row : {TRow{"Bad", "TOpenBufferedObject.THelper.CreateShader: "},
                            TRow{"Missing", "nicht gefunden"},
                            TRow{"Unlinked", "TOpenBufferedObject.THelper.LinkProgram: "}}) {
        TObj::TProgFaces prog(row.Name);
        try {
            prog.Initialize();
            ADD_FAILURE() << row.Name;
        } catch (const TObj::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find(row.Expected), std::string::npos)
                << row.Name << ": " << e.what();
        }
        // After a failure no program id may remain, and the GL error flag must be clear so that
        // the next row does not inherit it.
        EXPECT_EQ(prog.ProgramId(), 0) << row.Name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << row.Name;
    }
    Kernel->GLContext()->Close();
    // The folder is a static setting that outlives this test, so it must not go on naming the
    // temporary folder.
    TObj::THelper::SetShaderFolder("");
}

TEST_F(OpenBufferedObject, TheShaderContextCountsItsUsers) {
    // Other users may already exist, so the later checks compare with this number rather than with
    // zero.
    const int before = ShaderContext().RefCount();
    {
        TObj a, b;
        AddBox(a, 0, 0);
        AddBox(b, 3, 0);
        DrawScene([&] {
            a.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0);
            // Read between the two draws: the second object must find the program already built
            // and not create another.
            const std::int32_t prog = ShaderContext().ProgFaces().ProgramId();
            b.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0);
            EXPECT_EQ(ShaderContext().ProgFaces().ProgramId(), prog);
        });
        EXPECT_EQ(ShaderContext().RefCount(), before + 2);
        // Only faces were drawn, yet the program for edges is expected to exist as well.
        EXPECT_NE(ShaderContext().ProgEdges().ProgramId(), 0);
    }
    // Both objects ended with the block above, and each has to give back its one use.
    EXPECT_EQ(ShaderContext().RefCount(), before);
}

TEST_F(OpenBufferedObject, InvalidateAndValidateKeepTheBuffersAndMakeANewVao) {
    TObj obj;
    AddBox(obj, -1, -1);
    DrawScene([&] { obj.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0); });
    // The ids are noted before the invalidation, to prove afterwards that the same buffers are in
    // use and nothing was uploaded into new ones.
    const std::uint32_t vtx = obj.Buffer().VtxBuffer().BufferId();
    const std::uint32_t tri = obj.Buffer().IdxTriangles().BufferId();
    ASSERT_NE(obj.Buffer().VaoId(), 0u);
    Kernel->Invalidate();
    // GL contexts can share buffers but not vertex array objects, so the VAO has to go while the
    // buffers stay.
    EXPECT_EQ(obj.Buffer().VaoId(), 0u);
    EXPECT_EQ(ShaderContext().RefCount(), 0);
    Kernel->Validate();
    EXPECT_EQ(ShaderContext().RefCount(), 1);
    // The new VAO is there right after Validate, before anything has been drawn.
    EXPECT_NE(obj.Buffer().VaoId(), 0u);
    EXPECT_EQ(obj.Buffer().VtxBuffer().BufferId(), vtx);
    EXPECT_EQ(obj.Buffer().IdxTriangles().BufferId(), tri);
    // An id alone proves little; the red pixel shows that the new VAO is connected to the old
    // buffers.
    DrawScene([&] { obj.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0); });
    EXPECT_EQ(PixelAt(200, 100), clRed);
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    EXPECT_TRUE(glIsVertexArray(obj.Buffer().VaoId()));
    Kernel->GLContext()->Close();
}

TEST_F(OpenBufferedObject, SiblingsShareVerticesAndTheirVao) {
    TObj faces, edges;
    AddBox(faces, -1, -1);
    // The order counts: the link comes first, then the base index is taken from the sibling, and
    // only then do 0 and 2 name the faces' opposite corners. The edges have no vertices of their
    // own.
    edges.SetSibbling(&faces);
    edges.UpdateVertexBaseIdxFromSibbling();
    edges.AddLine(0, 2);
    DrawScene([&] {
        faces.Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0);
        // Moves the edges forward in depth; otherwise the line would lie in the same plane as the
        // square and could be hidden by it.
        Kernel->SetFaceMode(fPlus);
        edges.Draw(TSysCompilableGraphicObject::cgoEdges, Settings.get(), 0);
    });
    EXPECT_EQ(edges.Buffer().VaoId(), faces.Buffer().VaoId());
    // The edges' own vertex buffer stays in its first state, since their lines use the vertices of
    // the faces.
    EXPECT_EQ(edges.Buffer().VtxBuffer().State(), sCreated);
    // The diagonal edge lies over the red square in the edge colour: a fine dotted line,
    // smoothed, so mostly blue.
    const TBitmap24 image = Image();
    int blue = 0;
    for (int k = -8; k <= 8; ++k) {
        // Rows count downwards, so 99 - k climbs as k grows and follows the diagonal. The square
        // ends 10 pixels from the centre, and k up to 8 stays inside it.
        const TColor c = image.Pixel(200 + k, 99 - k);
        // Blue is the high byte of a TColor and red the low one; a smoothed pixel counts when blue
        // outweighs red. Four of the 17 samples suffice because of the gaps in the line.
        blue += (c >> 16) > (c & 0xFF) ? 1 : 0;
    }
    EXPECT_GE(blue, 4);
}

// The part objects free their faces before the edges that borrow the faces' vertices: the
// edges' release must not reach the freed faces (the address sanitizer shows a read).
TEST_F(OpenBufferedObject, TheSiblingMayGoFirst) {
    auto faces = std::make_unique<TObj>();
    auto edges = std::make_unique<TObj>();
    AddBox(*faces, -1, -1);
    edges->SetSibbling(faces.get());
    edges->UpdateVertexBaseIdxFromSibbling();
    edges->AddLine(0, 2);
    DrawScene([&] {
        faces->Draw(TSysCompilableGraphicObject::cgoFaces, Settings.get(), 0);
        edges->Draw(TSysCompilableGraphicObject::cgoEdges, Settings.get(), 0);
    });
    // Without this link beforehand, the null found after the reset would prove nothing.
    ASSERT_EQ(edges->Buffer().Sibbling(), &faces->Buffer());
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    faces.reset();
    // The faces clear the pointer in the edges' buffer as they go, so releasing the edges
    // afterwards has nothing of theirs left to follow.
    EXPECT_EQ(edges->Buffer().Sibbling(), nullptr);
    edges.reset();
    Kernel->GLContext()->Close();
}

// Needs neither the fixture nor a GL context. The inverse is cached, and the point shows whether
// it is renewed: after the shift by 5 in y, (10, 5, 0) must map to the origin, while the old
// inverse would leave y at 5.
TEST(DrawTransformTracker, InverseFollowsTheCurrentMatrix) {
    TDrawTransformTracker t = TDrawTransformTracker::Create(TCreateMatrix::TX(10));
    EXPECT_NEAR(t.InverseTransform({10, 0, 0})[0], 0, 1e-9);
    t.TranslateY(5); // reaches the no-op kernel
    const TVector3D p = t.InverseTransform({10, 5, 0});
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
    EXPECT_TRUE(t.InverseValid);
    t.Reset();
    EXPECT_TRUE(t.Current.IsIdentity());
    // Reset only marks the inverse as out of date; the transforms above show that it becomes valid
    // once it is asked for.
    EXPECT_FALSE(t.InverseValid);
}
