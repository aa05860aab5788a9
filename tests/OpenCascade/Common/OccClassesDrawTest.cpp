// Drawing a part object from a hand-made tessellation: which faces, edges and vertices each
// draw mode reaches, their colours, the picking pass and the three compiled objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "OccTraceDrawContext.h"
#include "OcdShapeKernel.h"
#include "SysColors.h"
#include "TraceDrawKernel.h"
#include "occ.classes.h"

namespace {
using TBase = TOccTessItemBase;

// Adds the face colour (and edge colour) in force at each opening to the trace.
class TColorTraceContext : public TTraceContext {
public:
    using TTraceContext::TTraceContext;

protected:
    void DoOpen(TObject* Sender, const TSysVisuSettings* Vs) override {
        // The base class goes first because it writes the opening text. The colour then lands
        // between it and the drawn items, as in "(Face 00A5FF F[012])".
        TTraceContext::DoOpen(Sender, Vs);
        char buf[32];
        // The mask keeps the low 24 bits, so the text has six hex digits. They read blue, green,
        // red: 00A5FF is the RGB colour FFA500.
        std::snprintf(buf, sizeof buf, "%06X ", Vs->FaceColor() & 0xFFFFFFu);
        Trace += buf;
    }
};

// Points x = 0..5; faces 1-3; edges: sharp (1 degree, E[01]), smooth (0.5 degree, E[12]),
// on one face (E[23]), free (E[45]); an isolated vertex at x = 7.
class OccClassesDraw : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        Obj = std::make_unique<TOccObject>("draw", true);
        TOccTesselation& tess = Obj->Tesselation();
        TOccTessPointGroup* g = tess.CreatePointGroup(nullptr);
        for (int x = 0; x < 6; ++x) {
            g->Add({{double(x), 0, 0}, {0, 0, 1}});
        }
        // The faces share points 1 and 2 and differ in the third, so their traces F[012], F[013]
        // and F[014] tell them apart.
        for (int i = 0; i < 3; ++i) {
            TOccTessFace* f = tess.CreateFace(nullptr);
            f->Init(g, TOccItem::TAttr());
            f->Open();
            f->AddTriangleNormal(1, 2, 3 + i);
            f->Close();
            // These are plain pointers into the tessellation, which owns the faces. They are valid
            // only as long as it is.
            Faces[i] = f;
        }
        const double deg = TOccObject::SharpEdgeAngleRad();
        // Point numbers start at 1 here, while the trace shows them from 0, so the edge from 1 to
        // 2 appears as E[01]. Its angle is exactly the limit, which still counts as sharp.
        AddEdge(g, 1, 2, {1, 2}, deg);
        AddEdge(g, 2, 3, {1, 2}, 0.5 * deg);
        AddEdge(g, 3, 4, {1}, 0);
        // An empty face list is what makes this edge free.
        AddEdge(g, 5, 6, {}, 0);
        tess.CreateVertex(nullptr)->Init(TVector3D{7, 0, 0});
        // No kernel shape stands behind this object, so the tessellation built by hand has to be
        // marked as present by hand too.
        Obj->IncludeTessState(TOccObject::tessExists);
        // An unusual colour, easy to recognise in the traces and in the checks that drawing puts
        // it back.
        Vs().SetFaceColor(0x000011);
    }
    void AddEdge(TOccTessPointGroup* g, int a, int b, std::vector<int> faces, double angle) {
        TOccTessEdge* e = Obj->Tesselation().CreateEdge(nullptr);
        e->Open(g, TOccItem::TAttr(), angle);
        e->SetEdgePoly(std::make_unique<TBase::TPoly>(TBase::TPoly{a, b}));
        for (int f : faces) {
            // The face ids go in between Open and Close. The faces themselves are not told about
            // the edge here.
            e->FaceList().push_back(f);
        }
        e->Close();
        Edges.push_back(e);
    }
    TSysVisuSettings& Vs() { return *Obj->VisuSettings(); }

    void TearDown() override {
        // Fixture members are destroyed only after TearDown, so the object is released here to be
        // gone before the base class cleans up.
        Obj.reset();
        OcdShapeTest::TearDown();
    }
    std::unique_ptr<TOccObject> Obj;
    TOccTessFace* Faces[3] = {};
    std::vector<TOccTessEdge*> Edges;
};

TEST_F(OccClassesDraw, EdgesPerDrawMode) {
    struct TRow {
        TFaceDrawMode Mode;
        const char* Expected;
    } rows[] = {
        {dmoNone, ""},
        {dmoParent, ""},
        // Bounded edges stay undrawn; the free edge and the isolated vertex always show.
        {dmoStandard, "E[45]S[7]"},
        {dmoMesh, "M[M[M[E[45]S[7]"},
        {dmoSoftOutline, "E[01]E[23]E[45]S[7]"},
        {dmoSoftOutlinedFace, "E[01]E[23]E[45]S[7]"},
        // Smooth edges (0.5 degree) too.
        {dmoHardOutline, "E[01]E[12]E[23]E[45]S[7]"},
        {dmoHardOutlinedFace, "E[01]E[12]E[23]E[45]S[7]"},
        {dmoMeshedFace, "M[M[M[E[01]E[12]E[23]E[45]S[7]"},
    };
    for (const TRow& r : rows) {
        Vs().SetFaceDrawMode(r.Mode);
        TTraceContext c(false);
        Obj->DrawEdges(c);
        std::string steps;
        // Keeps each bracketed group with the letter before it and drops the rest. In "(Edge
        // E[01])" the bracket follows the E and the closing one is 3 further on, so 3 + 2 = 5
        // characters are taken: "E[01]".
        for (size_t i = 0; i < c.Trace.size(); ++i) {
            if (c.Trace[i] == '[') {
                steps += c.Trace.substr(i - 1, c.Trace.find(']', i) - i + 2);
            }
        }
        // Mesh rings carry their points; only their starts are compared.
        std::string shown;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == 'M') {
                shown += "M[";
                // Jumps to the closing bracket, and the loop's own step then moves past it. A ring
                // such as "M[0120]" shrinks to "M[".
                i = steps.find(']', i);
            } else {
                shown += steps[i];
            }
        }
        EXPECT_EQ(r.Expected, shown) << TEnum<TFaceDrawMode>::Name(r.Mode);
    }
}

TEST_F(OccClassesDraw, SelectedEdgeIsTubeAndPickingDrawsFreeItemsOnly) {
    Vs().SetFaceDrawMode(dmoStandard);
    // This is the smooth edge between two faces, which dmoStandard leaves undrawn. Being selected
    // is enough to bring it out, as a tube.
    Edges[1]->SetAttribute(TOccTessItem::aSelected, true);
    TTraceContext c(false);
    // At a view scale of 40 the tube is 15 / 40 = 0.375 wide and the sphere 30 / 40 = 0.75, so
    // both keep their size on the screen.
    c.SetParams(40, false);
    Obj->DrawEdges(c);
    EXPECT_NE(std::string::npos, c.Trace.find("T[12]")) << c.Trace;
    EXPECT_FLOAT_EQ(15.0f / 40, Vs().TubeWidth());
    EXPECT_FLOAT_EQ(30.0f / 40, Vs().SphereWidth());
    EXPECT_EQ(clBlue, Vs().EdgeColor()) << "restored";

    TTraceContext p(false);
    // The second argument turns picking on. The free edge then comes as the tube T[45] instead of
    // the line E[45], and the selected edge stays out. The scale of 1 is raised to 20, which gives
    // 15 / 20 = 0.75.
    p.SetParams(1, true);
    Obj->DrawEdges(p);
    // The closing pass opens the object itself; it has no compiled objects to draw here.
    EXPECT_EQ("(Edge T[45])(Vertex S[7])(ct )", p.Trace) << "no tube for the selected edge";
    EXPECT_FLOAT_EQ(15.0f / 20, Vs().TubeWidth()) << "view scale below 20 counts as 20";
}

TEST_F(OccClassesDraw, FaceColoursAndVisibleCount) {
    Vs().SetFaceDrawMode(dmoStandard);
    // The three faces cover three cases: selected, selected and preselected, and neither, which
    // keeps the colour from the settings.
    Faces[0]->SetAttribute(TOccTessItem::aSelected, true);
    Faces[1]->SetAttribute(TOccTessItem::aSelected, true);
    Faces[1]->SetAttribute(TOccTessItem::aPreselected, true);
    {
        TColorTraceContext c(false);
        Obj->DrawFaces(c);
        // Selected: orange; selected and preselected: orange lightened to RGB FFB733.
        EXPECT_EQ("(Face 00A5FF F[012])(Face 33B7FF F[013])(Face 000011 F[014])", c.Trace);
    }
    EXPECT_EQ(0x000011u, Vs().FaceColor()) << "restored";

    // From here attributes no longer colour a face. The first one is still selected but comes out
    // in the plain 000011.
    Vs().SetAttributeColorMode(TSysVisuSettings::acmNone);
    Faces[1]->SetAttribute(TOccTessItem::aVisible, false);
    TColorTraceContext c(false);
    // With the second face hidden, a limit of 2 takes the first and the third. If hidden faces
    // counted, the third would be missing.
    Obj->DrawFaces(c, 2);
    // The hidden face is not counted; the last of the two counted is highlighted.
    EXPECT_EQ(
        "(Face 000011 F[012])(Face " +
            [] {
                char b[16];
                std::snprintf(b, sizeof b, "%06X", clHighlight & 0xFFFFFFu);
                return std::string(b);
            }() +
            " F[014])",
        c.Trace);

    Vs().SetFaceDrawMode(dmoSoftOutline);
    TColorTraceContext none(false);
    Obj->DrawFaces(none);
    EXPECT_EQ("", none.Trace) << "an outline-only mode draws no faces";
}

TEST_F(OccClassesDraw, SelectAndPreselectPairRuleOnEdges) {
    Vs().SetFaceDrawMode(dmoStandard);
    struct TRow {
        bool Sel, Pre;
        TColor Expected;
    } rows[] = {{true, false, clWhite}, {false, true, 0x00A5FF}, {true, true, clFuchsia}};
    for (const TRow& r : rows) {
        // Both attributes are set in each row, so nothing carries over from the row before.
        Edges[0]->SetAttribute(TOccTessItem::aSelected, r.Sel);
        Edges[0]->SetAttribute(TOccTessItem::aPreselected, r.Pre);
        struct TEdgeColorContext : TTraceContext {
            using TTraceContext::TTraceContext;
            // Keeps the colour of the first opening only, with clNone meaning that none was seen
            // yet. The marked edge comes first in the list, and the free edge drawn after it must
            // not overwrite its colour.
            TColor First = clNone;
            void DoOpen(TObject* S, const TSysVisuSettings* V) override {
                if (First == clNone) {
                    First = V->EdgeColor();
                }
                TTraceContext::DoOpen(S, V);
            }
        } c(false);
        Obj->DrawEdges(c);
        EXPECT_EQ(r.Expected, c.First) << r.Sel << r.Pre;
    }
}

TEST_F(OccClassesDraw, CompiledObjectsArePreparedOnceAndMeshesShow) {
    TTraceContext plain(false);
    // The result is 0 when the context compiles nothing, 2 when the objects were prepared by this
    // call and 1 when they were there already.
    EXPECT_EQ(0, Obj->CheckAndPrepareCompilable(plain));
    EXPECT_EQ(nullptr, Obj->FacesObject()) << "nothing compiled";

    TTraceContext c(true);
    EXPECT_EQ(2, Obj->CheckAndPrepareCompilable(c));
    ASSERT_EQ(3u, c.Made.size());
    // The same context is asked again and still holds three objects, so nothing was built a second
    // time.
    EXPECT_EQ(1, Obj->CheckAndPrepareCompilable(c));
    EXPECT_EQ(3u, c.Made.size());
    auto* faces = static_cast<TTraceObject*>(Obj->FacesObject());
    auto* edges = static_cast<TTraceObject*>(Obj->EdgesObject());
    auto* lines = static_cast<TTraceObject*>(Obj->LinesObject());
    // The edges object refers to the faces object for its vertices. That is why its trace below
    // has lines but no "v", while the lines object adds six vertices of its own before l45.
    EXPECT_EQ(faces, edges->Sibbling());
    EXPECT_EQ("l01l12l23", edges->Trace) << "bounded edges on the faces' vertices";
    EXPECT_EQ("vvvvvvl45", lines->Trace) << "the free edge alone";

    Vs().SetFaceDrawMode(dmoMesh);
    Obj->DrawEdges(c);
    EXPECT_NE(std::string::npos, faces->Trace.find("draw4;")) << "mesh lines";
    EXPECT_NE(std::string::npos, edges->Trace.find("draw2;")) << "edges object drawn for meshes";
    EXPECT_NE(std::string::npos, lines->Trace.find("draw3;"));
    // The traces grow with each call and are not cleared. The check that "draw1;" is absent
    // therefore has to come before the dmoStandard drawing, which adds it.
    Obj->DrawFaces(c);
    EXPECT_EQ(std::string::npos, faces->Trace.find("draw1;")) << "dmoMesh draws no faces";
    Vs().SetFaceDrawMode(dmoStandard);
    Obj->DrawFaces(c);
    EXPECT_NE(std::string::npos, faces->Trace.find("draw1;"));

    // The three pointers taken above dangle after this call and must not be used again.
    Obj->InvalidateTess();
    EXPECT_EQ(nullptr, Obj->EdgesObject()) << "freed with the tessellation";
}
// The lines object, made third, refuses its first line: preparing stops after the faces and the
// bounded edges have taken their objects.
class TRefusingLinesContext : public TTraceContext {
public:
    using TTraceContext::TTraceContext;

protected:
    struct TRefusingObject : TTraceObject {
        void OnAddLine(std::int32_t, std::int32_t) override {
            throw TOccObject::eMinor("no room for lines");
        }
    };
    TSysCompilableGraphicObject* DoCreateCompilabledObject() override {
        // Faces and bounded edges get ordinary objects as numbers one and two. The third, for the
        // free lines, is the one that raises.
        if (Made.size() != 2) {
            return TTraceContext::DoCreateCompilabledObject();
        }
        Made.push_back(new TRefusingObject);
        return Made.back();
    }
};

TEST_F(OccClassesDraw, FailedPreparationLeavesNoItemOnFreedObjects) {
    TRefusingLinesContext bad(true);
    EXPECT_THROW(Obj->CheckAndPrepareCompilable(bad), TOccObject::eMinor);
    EXPECT_EQ(nullptr, Obj->FacesObject());
    // The faces and edges had already been given their objects when the third one raised. A
    // pointer left in one of them would lead a later drawing to freed memory.
    for (const auto& f : Obj->Tesselation().FaceList()) {
        EXPECT_EQ(nullptr, f->CompilableObject()) << "face " << f->Id();
    }
    for (const auto& e : Obj->Tesselation().EdgeList()) {
        EXPECT_EQ(nullptr, e->CompilableObject()) << "edge " << e->Id();
    }
    // A fresh context, whose list starts empty, so Made[0] below is the new faces object.
    TTraceContext good(true);
    ASSERT_EQ(2, Obj->CheckAndPrepareCompilable(good)) << "prepared anew";
    Vs().SetFaceDrawMode(dmoStandard);
    Obj->DrawFaces(good);
    EXPECT_NE(std::string::npos, good.Made[0]->Trace.find("draw1;"));
}

TEST_F(OccClassesDraw, ExternalMeshEdgesAreAllSharp) {
    // The edge of 0.5 degree is left out of a soft outline otherwise. The flag alone makes it
    // count as sharp.
    Obj->IncludeTessState(TOccObject::tessExternal);
    Vs().SetFaceDrawMode(dmoSoftOutline);
    TTraceContext c(false);
    Obj->DrawEdges(c);
    EXPECT_NE(std::string::npos, c.Trace.find("E[12]")) << c.Trace;
}

TEST_F(OccClassesDraw, ColourPickingSkipsSelectedVertices) {
    Obj->Tesselation().VertexList()[0]->SetAttribute(TOccTessItem::aSelected, true);
    TTraceDrawKernel k;
    // The kernel lives on the stack, so it must be deactivated before the test ends and it goes
    // out of scope.
    TDrawKernel::ActivateKernel(&k);
    TTraceContext c(false);
    // The drawing has to run inside ColorPick, through this hook, because the rule applies only
    // while a colour pick is under way.
    k.ColorPickHook = [&] {
        Obj->DrawEdges(c);
        return TPickResult();
    };
    k.ColorPick();
    TDrawKernel::DeactivateKernel();
    EXPECT_EQ(std::string::npos, c.Trace.find("S[7]")) << c.Trace;
    // The same drawing outside the pick shows the selected vertex again, so it was the pick that
    // held it back and not the selection.
    TTraceContext plain(false);
    Obj->DrawEdges(plain);
    EXPECT_NE(std::string::npos, plain.Trace.find("(Vertex S[7])")) << "drawn outside it";
}

// A real box: twelve edges at right angles, each bounding two faces.
class OccClassesDrawBox : public OcdShapeTest {};

TEST_F(OccClassesDrawBox, SharpEdgesAndStructureItems) {
    TOccObject o("box", true);
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get());
    ASSERT_TRUE(o.TryValidateTess());
    o.BindTessFacesToStructure();
    auto edgeCount = [](const std::string& T) {
        int n = 0;
        // Each search starts one character after the last hit, so the count is the number of edge
        // openings in the trace.
        for (size_t p = T.find("(Edge"); p != std::string::npos; p = T.find("(Edge", p + 1)) {
            ++n;
        }
        return n;
    };
    o.VisuSettings()->SetFaceDrawMode(dmoSoftOutline);
    TTraceContext soft(false);
    o.DrawEdges(soft);
    // The box's edges fold by 90 degrees, far above the limit of 1 degree, so a soft outline shows
    // all twelve. In dmoStandard they are bounded by faces and stay out.
    EXPECT_EQ(12, edgeCount(soft.Trace));
    o.VisuSettings()->SetFaceDrawMode(dmoStandard);
    TTraceContext standard(false);
    o.DrawEdges(standard);
    EXPECT_EQ(0, edgeCount(standard.Trace));

    TOccItem* face = o.Structure().FaceList()[0];
    // The one child of a plain box face is its outer wire, which holds the face's four edges.
    ASSERT_EQ(1, face->ChildCount());
    TTraceContext wire(false);
    o.DrawItem(face->GetChild(0), wire, o.VisuSettings());
    EXPECT_EQ(4, edgeCount(wire.Trace)) << "a wire draws its edges";
    TTraceContext faceOnly(false);
    o.DrawItem(face, faceOnly, o.VisuSettings());
    EXPECT_EQ("", faceOnly.Trace) << "other structure items draw nothing";
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] {
        o.DrawItem(o.Tesselation().FaceList()[0].get(), faceOnly, o.VisuSettings());
    })) << "only tessellation edges";
}
TEST_F(OccClassesDraw, FacePointsWithTheTopologyView) {
    struct TRow {
        const char* Why;
        TFaceDrawMode Mode;
        TTopoViewMode Topo;
        const char* Expected;
    } rows[] = {
        {"faces only", dmoStandard, vTopoFace, "(Face F[012])(Face F[013])(Face F[014])"},
        {"faces and their points", dmoStandard, vTopoFaceAndPoints,
         "(Face F[012])(Face P[012345])(Face F[013])(Face P[012345])(Face F[014])"
         "(Face P[012345])"},
        {"a mesh mode draws the points without the faces", dmoMesh, vTopoPoints,
         "(Face P[012345])(Face P[012345])(Face P[012345])"},
    };
    // The three faces share one point group, so each P entry lists all six points and not just the
    // three corners of its face.
    for (const TRow& r : rows) {
        Vs().SetFaceDrawMode(r.Mode);
        Vs().SetTopoViewMode(r.Topo);
        TTraceContext c(false);
        Obj->DrawFaces(c);
        EXPECT_EQ(r.Expected, c.Trace) << r.Why;
    }
    // Compiled: one call per kind on the faces object.
    TTraceContext c(true);
    ASSERT_EQ(2, Obj->CheckAndPrepareCompilable(c));
    auto* faces = static_cast<TTraceObject*>(Obj->FacesObject());
    // The topology view is still vTopoPoints from the last row of the table. That is why the
    // points are drawn here while the faces are not.
    Vs().SetFaceDrawMode(dmoMesh);
    Obj->DrawFaces(c);
    EXPECT_EQ(std::string::npos, faces->Trace.find("draw1;"));
    EXPECT_NE(std::string::npos, faces->Trace.find("draw5;")) << faces->Trace;
}
} // namespace
