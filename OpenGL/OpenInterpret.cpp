// Geometry interpreters: vertex intake, the primitive steps and the shapes made of primitives.
#include "OpenInterpret.h"

#include <cmath>

#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysRtti.h"
#include "SysTubeSeq.h"

// Turns drawing calls in the glBegin, glVertex, glEnd style into indexed point and normal lists.
// glBegin chooses a vertex step and an end step for the mode; glVertex transforms each point, puts
// it in a small window and runs the vertex step, which emits indices, closes groups and drops what
// the next primitive no longer needs. glEnd runs the end step, which finishes modes that keep one
// group open. The shapes feed this same path under the current matrix, except glxSphere, which
// stores a primitive object instead. Begin and end must pair up and cannot be nested.
QV_RTTI_CLASS(OpenInterpret, TOpenInterpreterPrimitive) {}
QV_RTTI_CLASS(OpenInterpret, TOpenInterpreterSphere) {}
QV_RTTI_CLASS(OpenInterpret, TOpenInterpreterMatrix) {}
QV_RTTI_CLASS(OpenInterpret, TOpenInterpreterKernel) {}

namespace {
double Theta(int I, int N) {
    return 2 * M_PI * I / N;
}
} // namespace

TOpenInterpreterKernel::TOpenInterpreterKernel() = default;
TOpenInterpreterKernel::~TOpenInterpreterKernel() = default;

// ---- Vertex intake ----

TVector3D TOpenInterpreterKernel::WorldNormal() const {
    // Normals follow the inverse transpose, so that a non-uniform scale keeps them
    // perpendicular to their faces. The cofactor form also survives a flattening scale.
    TMatrix c = FTM;
    // The transposed adjugate equals the inverse transpose times the determinant, so no division
    // is needed. With a scale of (2, 1, 1) the factors are (1, 2, 2), and the normal (1, 1, 0)
    // turns towards (1, 2, 0).
    AdjugateMatrix(c);
    TransposeMatrixInPlace(c);
    // A mirroring matrix has a negative determinant, which would turn the normal round; the sign
    // change takes that out again.
    if (DeterminantMatrix(FTM) < 0) {
        ScaleMatrixEntries(c, -1);
    }
    return Normalized3D(TransformDirection3D(FNormal, c));
}

void TOpenInterpreterKernel::glVertex(const TVector3D& V) {
    // Vertices of a primitive without a step (an unknown mode, or none open) cannot leave the
    // window; they are ignored once it is full.
    if (VIdx >= WindowSize) {
        return;
    }
    const TVector3D p = TransformPoint3D(V, FTM);
    PArr[VIdx] = p;
    // The point gets its index on arrival, even if its triangle is later skipped as degenerate.
    VArr[VIdx] = FVectors[FListClass].GetPointIndex(p);
    if (FNormalHandling == oiNormalsPerVertex) {
        NArr[VIdx] = FNormals[FListClass].GetPointIndex(WorldNormal());
    }
    // Counted before the step runs, so that a step sees VIdx as the number of vertices held, the
    // new one included.
    ++VIdx;
    (this->*ProcessVertex)();
}

void TOpenInterpreterKernel::EmitVertex(int I) {
    // Counts the indices emitted since glBegin; the polygon step and the end steps use it to tell
    // whether a group is open.
    ++VAdd;
    FVectors[FListClass].AddIndex(VArr[I]);
    if (FNormalHandling == oiNormalsPerVertex) {
        FNormals[FListClass].AddIndex(NArr[I]);
    }
}

void TOpenInterpreterKernel::Emit(std::initializer_list<int> Order) {
    for (int i : Order) {
        EmitVertex(i);
    }
}

// Keeps the normal list in step with the vertex groups: one normal per group when normals are per
// face, a matching group when they are per vertex, and nothing for automatic normals.
void TOpenInterpreterKernel::CloseIndexGroup() {
    FVectors[FListClass].AddGroup();
    if (FNormalHandling == oiNormalsPerFace) {
        FNormals[FListClass].AddIndex(FNormals[FListClass].GetPointIndex(WorldNormal()));
    } else if (FNormalHandling == oiNormalsPerVertex) {
        FNormals[FListClass].AddGroup();
    }
}

// Removes N vertices from slot A on and moves the later ones down. With three held,
// DropVertices(1, 1) moves slot 2 to slot 1 and keeps slot 0, as a fan needs for its centre.
void TOpenInterpreterKernel::DropVertices(int A, int N) {
    for (int i = A; i + N < VIdx; ++i) {
        PArr[i] = PArr[i + N];
        VArr[i] = VArr[i + N];
        NArr[i] = NArr[i + N];
    }
    VIdx -= N;
}

// Gives 1 when the held vertices wind with the current normal, -1 when against it and 0 when the
// first three span no area. Automatic normals give 1 without a test, so degenerate faces are kept
// in that mode. For quads too, only the first three vertices decide.
int TOpenInterpreterKernel::OrientationToNormal() const {
    if (FNormalHandling == oiAutoNormals) {
        return 1;
    }
    const TVector3D n = PlaneNormal3P(PArr[0], PArr[1], PArr[2]);
    if (DotProduct3D(n, n) <= 1e-12) {
        return 0;
    }
    return DotProduct3D(WorldNormal(), n) > 0 ? 1 : -1;
}

void TOpenInterpreterKernel::Orient(std::initializer_list<int> Order,
                                    std::initializer_list<int> Reversed) {
    const int o = OrientationToNormal();
    // A degenerate face leaves neither indices nor an empty group.
    if (o == 0) {
        return;
    }
    Emit(o > 0 ? Order : Reversed);
    CloseIndexGroup();
}

// ---- Primitive steps ----

void TOpenInterpreterKernel::StepPoints() {
    EmitVertex(0);
    DropVertices(0, 1);
}

void TOpenInterpreterKernel::StepLines() {
    if (VIdx == 2) {
        Emit({0, 1});
        CloseIndexGroup();
        DropVertices(0, 2);
    }
}

void TOpenInterpreterKernel::StepLineStrip() {
    if (VIdx == 2) {
        Emit({0, 1});
        // The last vertex stays as the start of the next segment: A, B, C emits A B, then B C, all
        // in one group.
        DropVertices(0, 1);
    }
}

void TOpenInterpreterKernel::EndLineStrip() {
    // A strip with fewer than two vertices has emitted nothing and must not leave an empty group.
    if (VAdd > 0) {
        CloseIndexGroup();
    }
}

void TOpenInterpreterKernel::StepLineLoop() {
    if (VIdx == 1) {
        // The first vertex stays in slot 0 until glEnd, where it is emitted again to close the
        // loop: A, B, C becomes A B C A.
        EmitVertex(0);
    } else if (VIdx == 2) {
        EmitVertex(1);
        DropVertices(1, 1);
    }
}

void TOpenInterpreterKernel::EndLineLoop() {
    if (VIdx == 1) {
        EmitVertex(0);
        CloseIndexGroup();
    }
}

void TOpenInterpreterKernel::StepTriangles() {
    if (VIdx == 3) {
        Orient({0, 1, 2}, {0, 2, 1});
        DropVertices(0, 3);
    }
}

void TOpenInterpreterKernel::StepTriangleStrip() {
    if (VIdx == 3) {
        Orient({0, 1, 2}, {0, 2, 1});
        // The two newest vertices stay: A, B, C, D is seen as A B C, then B C D.
        DropVertices(0, 1);
    }
}

void TOpenInterpreterKernel::StepTriangleFan() {
    if (VIdx == 3) {
        Orient({0, 1, 2}, {0, 2, 1});
        DropVertices(1, 1);
    }
}

void TOpenInterpreterKernel::StepQuads() {
    if (VIdx == 4) {
        Orient({0, 1, 2, 3}, {0, 3, 2, 1});
        DropVertices(0, 4);
    }
}

void TOpenInterpreterKernel::StepQuadStrip() {
    if (VIdx == 4) {
        // Strip vertices come in pairs across the strip, so the outline runs 0, 1, 3, 2; plain
        // order would cross itself. The second pair stays as the first edge of the next quad.
        Orient({0, 1, 3, 2}, {0, 2, 3, 1});
        DropVertices(0, 2);
    }
}

void TOpenInterpreterKernel::StepPolygon() {
    if (VIdx < 3) {
        return;
    }
    // The group is already open: slots 0 and 1 only hold places, so each further vertex lands in
    // slot 2, is emitted and dropped.
    if (VAdd > 0) {
        EmitVertex(2);
        DropVertices(2, 1);
    } else if (OrientationToNormal() > 0) {
        Emit({0, 1, 2});
        DropVertices(2, 1);
    } else {
        // The first triangle disagrees with the normal: each triangle is oriented on its own.
        ProcessVertex = &TOpenInterpreterKernel::StepTriangleFan;
        // Each fan triangle closes its own group, so EndPolygon would add an empty one. A
        // degenerate first triangle also comes this way and is skipped by Orient.
        ProcessEnd = &TOpenInterpreterKernel::StepNone;
        StepTriangleFan();
    }
}

void TOpenInterpreterKernel::EndPolygon() {
    if (VAdd > 0) {
        CloseIndexGroup();
    }
}

void TOpenInterpreterKernel::glBegin(std::uint32_t _Mode) {
    QV_ASSERT(FMode == NoMode);
    FMode = _Mode;
    FListClass = ListClassForMode();
    VIdx = 0;
    VAdd = 0;
    struct TSteps {
        TStep Vertex, End;
    };
    using K = TOpenInterpreterKernel;
    // Indexed by the mode value, so the rows must keep the order of the GLPrim constants.
    static const TSteps steps[] = {
        {&K::StepPoints, &K::StepNone},      {&K::StepLines, &K::StepNone},
        {&K::StepLineLoop, &K::EndLineLoop}, {&K::StepLineStrip, &K::EndLineStrip},
        {&K::StepTriangles, &K::StepNone},   {&K::StepTriangleStrip, &K::StepNone},
        {&K::StepTriangleFan, &K::StepNone}, {&K::StepQuads, &K::StepNone},
        {&K::StepQuadStrip, &K::StepNone},   {&K::StepPolygon, &K::EndPolygon},
    };
    if (_Mode <= GLPrim::Polygon) {
        ProcessVertex = steps[_Mode].Vertex;
        ProcessEnd = steps[_Mode].End;
    } else {
        ProcessVertex = &K::StepNone;
        ProcessEnd = &K::StepNone;
    }
}

void TOpenInterpreterKernel::glEnd() {
    QV_ASSERT(FMode != NoMode);
    (this->*ProcessEnd)();
    FMode = NoMode;
}

// ---- Model matrix ----

void TOpenInterpreterKernel::glPushMatrix() {
    FMatrixStack.emplace_back(FTM);
}

void TOpenInterpreterKernel::glPopMatrix() {
    if (FMatrixStack.empty()) {
        QV_ASSERT_MSG(false, "glPopMatrix");
        // With an empty stack the current matrix stays as it is.
        return;
    }
    FTM = FMatrixStack.back().TM;
    FMatrixStack.pop_back();
}

void TOpenInterpreterKernel::glMultMatrix(const TMatrix& _TM) {
    // The new matrix is the first factor; swapping the two would change the order in which nested
    // transforms apply.
    FTM = MultiplyMatrix(_TM, FTM);
}

void TOpenInterpreterKernel::glTranslate(const TVector3D& V) {
    glMultMatrix(TranslationMatrixV(V));
}

void TOpenInterpreterKernel::glScale(const TVector3D& V) {
    glMultMatrix(ScaleMatrixV(V));
}

// ---- Shapes ----

void TOpenInterpreterKernel::glxSphere(double Radius, std::int32_t Slices) {
    const TVector3D c = TransformPoint3D({0, 0, 0}, FTM);
    // The transformed z unit vector measures the scale: a matrix scaling by 2 and a Radius of 3
    // give r = 6.
    const double r = Distance3D(c, TransformPoint3D({0, 0, 1}, FTM)) * Radius;
    FPList.push_back(std::make_unique<TOpenInterpreterSphere>(c, r, Slices));
}

void TOpenInterpreterKernel::glxSphereGrid(double Radius, std::int32_t Slices) {
    // Below two slices there is no latitude between the poles.
    if (Slices < 2) {
        return;
    }
    // With 8 slices a is 4: latitude circles at -45, 0 and 45 degrees, and 8 meridians of 5 points
    // each from pole to pole.
    const int a = Slices / 2;
    auto point = [&](int J, int K) {
        const double phi = K * M_PI / a - M_PI / 2;
        const double theta = Theta(J, Slices);
        glVertex(Radius * std::cos(theta) * std::cos(phi), Radius * std::sin(theta) * std::cos(phi),
                 Radius * std::sin(phi));
    };
    for (int k = 1; k < a; ++k) {
        glBegin(GLPrim::LineStrip);
        for (int j = 0; j <= Slices; ++j) {
            point(j, k);
        }
        glEnd();
    }
    for (int j = 0; j < Slices; ++j) {
        glBegin(GLPrim::LineStrip);
        for (int k = 0; k <= a; ++k) {
            point(j, k);
        }
        glEnd();
    }
}

// Makes the side wall only, without end discs. Two positive radii give a quad strip, one gives a
// cone as a fan around its tip, none gives nothing.
void TOpenInterpreterKernel::glxTube(float BaseRadius, float TopRadius, float Height,
                                     std::int32_t Slices) {
    if (Slices <= 0) {
        return;
    }
    const double rb = BaseRadius, rt = TopRadius, h = Height;
    auto circle = [&](int I, double R, double Z) {
        const double t = Theta(I, Slices);
        glVertex(R * std::cos(t), R * std::sin(t), Z);
    };
    if (rb > 0 && rt > 0) {
        glBegin(GLPrim::QuadStrip);
        // Runs to Slices inclusive, so the first pair is repeated and closes the seam: 4 slices
        // give 5 pairs and 4 quads.
        for (int i = 0; i <= Slices; ++i) {
            circle(i, rb, 0);
            circle(i, rt, h);
        }
        glEnd();
    } else if (rb > 0) {
        glBegin(GLPrim::TriangleFan);
        glVertex(0, 0, h);
        for (int i = 0; i <= Slices; ++i) {
            circle(i, rb, 0);
        }
        glEnd();
    } else if (rt > 0) {
        glBegin(GLPrim::TriangleFan);
        glVertex(0, 0, 0);
        // The ring runs backwards so that, for a positive height, this cone with its tip below
        // winds the same way seen from outside as the one above.
        for (int i = Slices; i >= 0; --i) {
            circle(i, rt, h);
        }
        glEnd();
    }
}

void TOpenInterpreterKernel::glxTubeGrid(float BaseRadius, float TopRadius, float Height,
                                         std::int32_t Slices) {
    if (Slices <= 0) {
        return;
    }
    // Radii that are not positive become 0: that end gets no circle, and the side lines meet on
    // the axis there.
    const double rb = BaseRadius > 0 ? BaseRadius : 0.0;
    const double rt = TopRadius > 0 ? TopRadius : 0.0;
    const double h = Height;
    auto circle = [&](int I, double R, double Z) {
        const double t = Theta(I, Slices);
        glVertex(R * std::cos(t), R * std::sin(t), Z);
    };
    if (rb > 0) {
        glBegin(GLPrim::LineLoop);
        for (int i = 0; i < Slices; ++i) {
            circle(i, rb, 0);
        }
        glEnd();
    }
    if (rt > 0) {
        glBegin(GLPrim::LineLoop);
        for (int i = 0; i < Slices; ++i) {
            circle(i, rt, h);
        }
        glEnd();
    }
    glBegin(GLPrim::Lines);
    for (int i = 0; i < Slices; ++i) {
        circle(i, rb, 0);
        circle(i, rt, h);
    }
    glEnd();
}

void TOpenInterpreterKernel::TubeSequence(const std::string& _Seq, bool Grid) {
    TSysTubeSeqParams params;
    params.Init(_Seq);
    const std::vector<TVector2D>& pts = params.Points();
    // Each pair of neighbouring points (radius, height) is one section; fewer than two points give
    // none.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const TVector2D& p = pts[i];
        const TVector2D& q = pts[i + 1];
        // A falling section is turned over so that its height is not negative: (3, 10) to (1, 4)
        // becomes base 1, top 3, start 4, height 6.
        const bool up = q[1] >= p[1];
        const double base = up ? p[0] : q[0];
        const double top = up ? q[0] : p[0];
        const double start = up ? p[1] : q[1];
        const double height = up ? q[1] - p[1] : p[1] - q[1];
        QV_ASSERT(height >= 0);
        // Saved and restored per section, because each start is measured from the caller's origin
        // and must not add up.
        glPushMatrix();
        glTranslate(0, 0, start);
        // Sequences are drawn coarse, whatever the current slice count.
        if (Grid) {
            glxTubeGrid(static_cast<float>(base), static_cast<float>(top),
                        static_cast<float>(height), 8);
        } else {
            glxTube(static_cast<float>(base), static_cast<float>(top), static_cast<float>(height),
                    8);
        }
        glPopMatrix();
    }
}

void TOpenInterpreterKernel::glxTubeSequence(const std::string& _Seq) {
    TubeSequence(_Seq, false);
}

void TOpenInterpreterKernel::glxTubeSequenceGrid(const std::string& _Seq) {
    TubeSequence(_Seq, true);
}

void TOpenInterpreterKernel::glxCubicSphere(double Radius) {
    glPushMatrix();
    glScale(Radius, Radius, Radius);
    for (const TCubicSphereSide& f : CubicSphereSides) {
        // One normal serves the whole side. glPopMatrix restores only the matrix, so the last
        // side's normal is not put back.
        glNormal(f.N[0], f.N[1], f.N[2]);
        glBegin(GLPrim::TriangleFan);
        for (const auto& v : f.V) {
            glVertex(v[0], v[1], v[2]);
        }
        glEnd();
    }
    glPopMatrix();
}

void TOpenInterpreterKernel::glxCubicSphereGrid(double _Radius) {
    QV_ASSERT_MSG(false, "glxCubicSphereGrid");
    glPushMatrix();
    glScale(_Radius, _Radius, _Radius);
    for (double z : {-1.0, 1.0}) {
        glBegin(GLPrim::LineLoop);
        glVertex(-1, -1, z);
        glVertex(1, -1, z);
        glVertex(1, 1, z);
        glVertex(-1, 1, z);
        glEnd();
    }
    // The two loops give eight edges of the cube; these four uprights complete the twelve.
    glBegin(GLPrim::Lines);
    for (const TVector3D& p : {TVector3D{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}) {
        glVertex(p[0], p[1], -1);
        glVertex(p[0], p[1], 1);
    }
    glEnd();
    glPopMatrix();
}
