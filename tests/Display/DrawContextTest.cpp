// Tests of the tessellation draw contexts against the trace kernel: detail levels, curvature
// colours, tubes, spheres and marks of the faces context, the start parameter, and the
// perpendicular context's answers on fans and polylines.
#include <gtest/gtest.h>

#include <algorithm>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysObj.h"
#include "SysTMS.h"
#include "TraceDrawKernel.h"
#include "occ.drawcontext.opengl.h"
#include "occ.drawcontext.perpendic.h"
#include "occ.tools.props.h"

namespace {

// The tests drive a context as the viewer would: DrawOpen, a Begin call, DrawVertex for the
// points, DrawEnd, and DrawClose at the end of the pass. The faces and simple contexts send their
// output to the active trace kernel K, which records calls as text lines that the tests count and
// compare. The perpendicular context needs no kernel; it takes a ray before DrawOpen and gives its
// best candidate after DrawClose. This helper builds a vertex whose normal is always (0, 0, 1).
TVertex3D V(double X, double Y, double Z) {
    return {{X, Y, Z}, {0, 0, 1}};
}

// Senders of pick names leave the table of pickable objects when they go.
struct TSender : public TObject {
    TPickableObjectEntry Entry{this};
};

class TFacesContextTest : public testing::Test {
protected:
    // K has to be the active kernel before a context draws. The trace is cleared last, so that
    // nothing recorded during the set-up enters the counts.
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        TDrawKernel::ActivateKernel(&K);
        K.Clear();
    }
    // K is a member and is destroyed only after TearDown, so it is still alive while it is
    // deactivated here.
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        GlxResetState();
    }
    // One primitive of Kind with the vertices, in a pass of its own.
    template <class F>
    void Pass(F Begin, std::initializer_list<TVertex3D> Vs, TObject* Props = nullptr) {
        // Begin is a pointer to a member of TOccDrawContext applied to C, so the same helper
        // serves faces, tubes, spheres and points.
        C.DrawOpen(&Sender, &S);
        (C.*Begin)();
        for (const TVertex3D& v : Vs) {
            C.DrawVertex(v, Props);
        }
        C.DrawEnd();
        C.DrawClose();
    }
    std::string LastColor() const {
        std::string last;
        for (const std::string& l : K.Lines) {
            if (l.starts_with("glxSetColor4(")) {
                // The prefix has 13 characters and the closing bracket is one more, hence size -
                // 14: "glxSetColor4(1,1,0,1)" becomes "1,1,0,1". Without a colour line the result
                // stays empty.
                last = l.substr(13, l.size() - 14);
            }
        }
        return last;
    }

    TTraceDrawKernel K;
    TSender Sender;
    TSysVisuSettings S{"Test", clWhite};
    TOccDrawContextOpenglFaces C;
};

TEST_F(TFacesContextTest, LightDetailDrawsNoFanButStillTheEdgeStrip) {
    for (TDrawClass d : {dcLight, dcNormal}) {
        K.SetDetails(d);
        K.Clear();
        C.DrawOpen(&Sender, &S);
        C.DrawFaceBegin();
        for (const TVertex3D& v : {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}) {
            C.DrawVertex(v, nullptr);
        }
        C.DrawEnd();
        C.DrawEdgeBegin();
        C.DrawVertex(V(0, 0, 0), nullptr);
        C.DrawVertex(V(1, 0, 0), nullptr);
        C.DrawEnd();
        C.DrawClose();
        const bool light = d == dcLight;
        // Mode 6 is OpenGL's triangle fan and 3 its line strip. In normal detail the trace has 3
        // fan and 2 strip vertices, 5 together; in light detail the fan and its glEnd are missing
        // and 2 vertices remain.
        EXPECT_EQ(K.Count("glBegin(6)"), light ? 0 : 1) << d;
        EXPECT_EQ(K.Count("glBegin(3)"), 1) << d;
        EXPECT_EQ(K.Count("glEnd"), light ? 1 : 2) << d;
        EXPECT_EQ(K.Count("glVertex3f"), light ? 2 : 5) << d;
        EXPECT_EQ(K.Count("glPushName"), 3) << "the sender's pick names";
        EXPECT_EQ(K.Count("glPopName"), 3);
    }
}

TEST_F(TFacesContextTest, CurvatureViewColoursFacesByTheirKind) {
    using P = TOccSurfaceProps;
    struct TCase {
        const char* Why;
        P::TKind Kind;
        double CurvMin, CurvMax;
        bool BlackWhite;
        const char* Color;
    } cases[] = {
        {"flat is yellow", P::spPlanar, 0, 0, false, "1,1,0,1"},
        {"umbilic is yellow", P::spSphere, 0.1, 0.1, false, "1,1,0,1"},
        {"convex cylinder turns red", P::spCurved, 0, 1, false, "1,0.0001,0,1"},
        {"concave cylinder turns blue", P::spCurved, -1, 0, false, "0.0001,0.0001,0.9999,1"},
        {"not evaluated is grey", P::spNone, 0, 0, false, "0.5,0.5,0.5,1"},
        {"failed is grey", P::spError, 0, 0, false, "0.5,0.5,0.5,1"},
        {"black and white, not evaluated", P::spNone, 0, 0, true, "1,1,1,1"},
    };
    S.SetTopoViewMode(vTopoFace);
    for (const TCase& c : cases) {
        TOccSurfacePropsObj props;
        P::TRes r;
        r.FKind = c.Kind;
        r.FCurvMin = c.CurvMin;
        r.FCurvMax = c.CurvMax;
        props.Assign(r);
        K.SetDrawEdges(c.BlackWhite ? ecBlackWhite : ecOn);
        K.Clear();
        // Both vertices carry the same properties, so the second one needs no colour call; the
        // count below relies on that.
        Pass(&TOccDrawContext::DrawFaceBegin, {V(0, 0, 0), V(1, 0, 0)}, &props);
        EXPECT_EQ(LastColor(), c.Color) << c.Why;
        std::vector<std::string> fan = K.From("glBegin(6)");
        EXPECT_EQ(std::count_if(fan.begin(), fan.end(),
                                [](const std::string& l) { return l.starts_with("glxSetColor4"); }),
                  1)
            << c.Why << ": an unchanged colour is not sent again";
    }
}

TEST_F(TFacesContextTest, TubeChainsRestartWithEveryPass) {
    S.SetTubeWidth(2);
    Pass(&TOccDrawContext::DrawTubeBegin, {V(0, 0, 0), V(1, 0, 0), V(1, 2, 0)});
    // A tube width of 2 gives spheres and tubes of radius 1. Three vertices make three spheres and
    // two tubes, and the third tube argument is the segment length: 1 from (0,0,0) to (1,0,0),
    // then 2 up to (1,2,0).
    EXPECT_EQ(K.Count("glxSphere(1,"), 3);
    EXPECT_EQ(K.Count("glxTube(1,1,1,"), 1);
    EXPECT_EQ(K.Count("glxTube(1,1,2,"), 1);
    EXPECT_EQ(K.Count("glBegin(3)"), 0) << "no line strip";
    K.Clear();
    // If the last vertex of the former pass were kept, a tube from (1,2,0) to (5,5,5) would appear
    // here.
    Pass(&TOccDrawContext::DrawTubeBegin, {V(5, 5, 5)});
    EXPECT_EQ(K.Count("glxSphere"), 1);
    EXPECT_EQ(K.Count("glxTube"), 0);
}

TEST_F(TFacesContextTest, VerticesAreCubesWhilePicking) {
    S.SetSphereWidth(2);
    Pass(&TOccDrawContext::DrawSphereBegin, {V(1, 2, 3)});
    EXPECT_EQ(K.Count("glxSphere(1,"), 1);
    K.Clear();
    // The second argument puts the context into picking. From here on a sphere is replaced by a
    // scaled cube, and the shift by -0.5 puts the middle of a cube spanning 0 to 1 on the vertex.
    C.SetParams(1, true);
    Pass(&TOccDrawContext::DrawSphereBegin, {V(1, 2, 3)});
    EXPECT_EQ(K.Count("glxSphere"), 0);
    EXPECT_EQ(K.Count("glScalef(3,3,3)"), 1);
    EXPECT_EQ(K.Count("glTranslatef(-0.5,-0.5,-0.5)"), 1);
    EXPECT_GT(K.Count("glVertex3f"), 0) << "the cube's faces";
}

TEST_F(TFacesContextTest, PointsDrawCurvatureMarksOnlyInPointViews) {
    TOccSurfacePropsObj props;
    TOccSurfaceProps::TRes r;
    r.FKind = TOccSurfaceProps::spPlanar;
    r.FCoord.FW = {0, 0, 1};
    r.FCurvMinDir = {1, 0, 0};
    r.FCurvMaxDir = {0, 1, 0};
    props.Assign(r);
    Pass(&TOccDrawContext::DrawPointsBegin, {V(0, 0, 0)}, &props);
    EXPECT_EQ(K.Count("glBegin"), 0) << "vTopoOff";
    EXPECT_EQ(K.Count("glVertex3f"), 0);
    S.SetTopoViewMode(vTopoPoints);
    K.Clear();
    Pass(&TOccDrawContext::DrawPointsBegin, {V(0, 0, 0)}, &props);
    // Mode 1 is OpenGL's separate lines, so four vertices are two marks. They reach 5 units to
    // both sides along the minimum and the maximum curvature direction and are raised by 0.1 along
    // FW, here Z.
    EXPECT_EQ(K.Count("glBegin(1)"), 1);
    std::vector<std::string> marks;
    for (const std::string& l : K.Lines) {
        if (l.starts_with("glVertex3f")) {
            marks.push_back(l);
        }
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"glVertex3f(-5,0,0.1)", "glVertex3f(5,0,0.1)",
                                               "glVertex3f(0,-5,0.1)", "glVertex3f(0,5,0.1)"}));
}

TEST_F(TFacesContextTest, StartParameterSwitchesCompilingOff) {
    EXPECT_TRUE(C.CanCompile());
    // The options are shared by the whole process, so the old text is put back at the end for the
    // tests that follow.
    const std::string saved = AppOptions().Text();
    AppOptions().SetText("/openglshader=false");
    ASSERT_FALSE(AppOptions().AsBoolean("openglshader", true));
    int warnings = 0;
    auto old = GlobalLogger().OnAddItem();
    GlobalLogger().SetOnAddItem([&](const TLogItem& I) {
        // The comparison counts as 1 or 0, so other log messages leave the number unchanged.
        warnings += I.Msg().find("OpenGL-Shader disabled via application start parameter") !=
                    std::string::npos;
    });
    {
        // The option takes effect when a context is constructed: C, built before the change, could
        // compile, while these two can't.
        TOccDrawContextOpenglFaces a, b;
        EXPECT_FALSE(a.CanCompile());
        EXPECT_FALSE(b.CanCompile());
    }
    // The handler refers to the local counter and must be gone before the test returns.
    GlobalLogger().SetOnAddItem(old);
    AppOptions().SetText(saved);
    EXPECT_EQ(warnings, 2) << "once per context";
}

TEST_F(TFacesContextTest, SimpleContextDrawsTubesAsLines) {
    TOccDrawContextOpenglSimple s;
    EXPECT_FALSE(s.CanCompile());
    EXPECT_EQ(s.CreateCompilabledObject(), nullptr);
    s.DrawOpen(&Sender, &S);
    s.DrawTubeBegin();
    s.DrawVertex(V(0, 0, 0), nullptr);
    s.DrawVertex(V(1, 0, 0), nullptr);
    s.DrawEnd();
    s.DrawClose();
    EXPECT_EQ(K.Count("glBegin(3)"), 1);
    EXPECT_EQ(K.Count("glVertex3f"), 2);
    EXPECT_EQ(K.Count("glxSphere"), 0);
}

// ---- Perpendicular context ----

struct TRay {
    TVector3D P, N;
};

class TPerpendicTest : public testing::Test {
protected:
    void Open(const TRay& R) {
        // The ray is set before the pass is opened. This context works without a sender and
        // without settings.
        C.SetViewDir({R.P, R.N});
        C.DrawOpen(nullptr, nullptr);
    }
    void Fan(std::initializer_list<TVector3D> Ps) { Prim(&TOccDrawContext::DrawFaceBegin, Ps); }
    void Line(std::initializer_list<TVector3D> Ps) { Prim(&TOccDrawContext::DrawEdgeBegin, Ps); }
    template <class F> void Prim(F Begin, std::initializer_list<TVector3D> Ps) {
        (C.*Begin)();
        for (const TVector3D& p : Ps) {
            C.DrawVertex({p, ZeroVector3D}, nullptr);
        }
        C.DrawEnd();
    }
    // Closes the pass before reading the result, so it is called once after the last primitive;
    // BestZ and BestDist are read after it.
    testing::AssertionResult Found(const TVector3D& P) {
        C.DrawClose();
        if (!C.Success()) {
            return testing::AssertionFailure() << "no candidate";
        }
        if (Distance3D(C.ResVertex3D().P, P) > 1e-9) {
            const TVector3D& r = C.ResVertex3D().P;
            return testing::AssertionFailure() << "found " << r[0] << " " << r[1] << " " << r[2];
        }
        return testing::AssertionSuccess();
    }
    TOccDrawContextPerpendic C;
};

// Looks straight down from height 10, so BestZ is 10 for a hit at z = 0 and 11 at z = -1.
const TRay Down{{0.2, 0.6, 10}, {0, 0, -1}};

TEST_F(TPerpendicTest, FanHitInItsSecondTriangle) {
    Open(Down);
    // The fan splits along the diagonal from (0,0) to (1,1). The ray's point (0.2, 0.6) has y > x
    // and so lies in the second triangle.
    Fan({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(Found({0.2, 0.6, 0}));
    // The vertices were sent with a zero normal, so this one comes from the triangle. Its winding
    // alone would give (0, 0, 1).
    EXPECT_EQ(C.ResVertex3D().N, (TVector3D{0, 0, -1})) << "turned along the view direction";
    EXPECT_NEAR(C.BestZ(), 10, 1e-9);
}

TEST_F(TPerpendicTest, StackedTrianglesGiveTheFarthestAlongTheRay) {
    // Both orders are tried because the answer must not depend on which triangle is streamed
    // first.
    for (bool lowerFirst : {false, true}) {
        Open(Down);
        const std::initializer_list<TVector3D> upper{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const std::initializer_list<TVector3D> lower{{0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
        Fan(lowerFirst ? lower : upper);
        Fan(lowerFirst ? upper : lower);
        EXPECT_TRUE(Found({0.2, 0.6, -1})) << lowerFirst;
        EXPECT_NEAR(C.BestZ(), 11, 1e-9);
    }
}

TEST_F(TPerpendicTest, PlacementMovesTheStreamedPoints) {
    C.SetTM(TCreateMatrix::TXYZ(0, 0, 5));
    EXPECT_EQ(TMSTextToMatrix(C.TS()), C.TM());
    Open(Down);
    Fan({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(Found({0.2, 0.6, 5}));
}

TEST_F(TPerpendicTest, PolylineGivesTheFootOnTheNearestSegment) {
    struct TCase {
        const char* Why;
        TRay Ray;
        TVector3D Foot;
        double Dist;
    } cases[] = {
        {"first segment nearer", {{0.5, 0.3, 10}, {0, 0, -1}}, {0.5, 0, 0}, 0.3},
        {"second segment nearer", {{1.9, 1.0, 10}, {0, 0, -1}}, {2, 1, 0}, 0.1},
        {"slanted ray", {{0.5, -5, 5}, {0, 1, -1}}, {0.5, 0, 0}, 0},
    };
    for (const TCase& c : cases) {
        Open(c.Ray);
        Line({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
        EXPECT_TRUE(Found(c.Foot)) << c.Why;
        EXPECT_NEAR(C.BestDist(), c.Dist, 1e-9) << c.Why;
        EXPECT_EQ(C.ResVertex3D().N, ZeroVector3D);
    }
}

TEST_F(TPerpendicTest, NothingBeyondTheSegmentEndsOrOutsideTheTriangle) {
    // The feet on the extended lines would be (3, 0) and (2, 3), both past the segment ends at 2,
    // and 3 + 3 > 1 puts the ray outside the triangle.
    Open({{3, 3, 10}, {0, 0, -1}});
    Line({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    Fan({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    C.DrawClose();
    EXPECT_FALSE(C.Success());
    // This ray runs through the triangle but parallel to its plane, so there is no single point of
    // intersection.
    Open({{0.2, 0.2, 0}, {1, 0, 0}});
    Fan({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    C.DrawClose();
    EXPECT_FALSE(C.Success()) << "a ray in the triangle's plane";
}

} // namespace
