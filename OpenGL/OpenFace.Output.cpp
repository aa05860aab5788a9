// Planar faces: walks over triangles and outline, drawing in 2D and 3D, conversion and export.
#include <GL/gl.h>

#include <bit>
#include <cmath>

#include "OpenBasics.h"
#include "OpenBinGL.h"
#include "OpenFace.h"
#include "SysDXF.h"
#include "SysDraw2D.h"
#include "SysEdgeArc.h"
#include "SysGeom3D.h"
#include "SysStream.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
// Evaluates a tessellated planar face and its outline for measuring, hit tests, 2D and 3D drawing
// and export. Triangle queries go through ForAllTriangles, which unpacks the stored GL primitives
// into single triangles. Outline work relies on FOutlineList, where a null entry separates loops
// and Loops() yields the inclusive first and last index of each. The text, ISO and DXF exports
// share WriteElements, which turns vertex pairs into edge and arc records for a receiver callback.
// The point and edge cursors keep their position in the face itself, so only one walk of each kind
// can run at a time.
TVector3D Mapped(const TVector2D& Q, const TVector3D& P, const TVector3D& U, const TVector3D& V) {
    return Combine3Vectors3D(1, P, Q[0], U, Q[1], V);
}

// The triangles of one result; false as soon as Emit returns false.
bool ResultTriangles(const TOpenTessResult& R,
                     const std::function<bool(const TVector2D&, const TVector2D&, const TVector2D&,
                                              TOpenFaceCBTMode)>& Emit) {
    // Items are stored as plain objects, and the cast is unchecked: it relies on each item of a
    // result being a TOpenFaceVertex.
    auto at = [&](int I) { return static_cast<const TOpenFaceVertex*>(R.GetItems(I))->V(); };
    TVector2D a{0, 0}, b{0, 0};
    // Position within the current primitive, while i runs over the whole result. The first two
    // vertices only fill a and b; from k = 2 on, each vertex can complete a triangle.
    int k = 0;
    for (int i = 0; i < R.Count(); ++i, ++k) {
        const TVector2D q = at(i);
        if (k == 0) {
            a = q;
            continue;
        }
        if (k == 1) {
            b = q;
            continue;
        }
        switch (R.ResType) {
        case GL_TRIANGLES:
            if (!Emit(a, b, q, cbtSingle)) {
                return false;
            }
            // The loop increment turns -1 into 0, so the next vertex starts a fresh triangle. Six
            // vertices give (0,1,2) and (3,4,5).
            k = -1;
            break;
        case GL_TRIANGLE_STRIP:
            if (!Emit(a, b, q, k == 2 ? cbtStripFirst : cbtStripNext)) {
                return false;
            }
            // Slides the window by one vertex: 0,1,2,3 gives (0,1,2) and then (1,2,3). Corners
            // stay in strip order, so the winding alternates from one triangle to the next.
            a = b;
            b = q;
            break;
        case GL_TRIANGLE_FAN:
        // A loop is walked like a fan, with a fixed on its first vertex and only b moving on:
        // 0,1,2,3 gives (0,1,2) and (0,2,3).
        case GL_LINE_LOOP:
            if (!Emit(a, b, q, k == 2 ? cbtFanFirst : cbtFanNext)) {
                return false;
            }
            b = q;
            break;
        default:
            // Other primitive types hold no triangles. Returning true lets the caller go on with
            // the next result, as false is reserved for a stop requested by Emit.
            return true;
        }
    }
    return true;
}

std::string Num(double V) {
    return FloatToStrTrimmed(V, 6);
}
} // namespace

// ---- walks over the triangles ----

bool TOpenFace::ForAllTriangles(TObject* Sender,
                                const TOpenFaceForAllTrianglesCallBack& CallBack) const {
    for (const auto& r : FTessResultList) {
        const bool go =
            ResultTriangles(*r, [&](const TVector2D& A, const TVector2D& B, const TVector2D& C,
                                    TOpenFaceCBTMode M) { return CallBack(Sender, A, B, C, M); });
        // A stop inside one result has to end the outer walk too, otherwise the callback would be
        // called again with triangles of the next result.
        if (!go) {
            return false;
        }
    }
    return true;
}

// Counts without visiting vertices but must agree with ResultTriangles: 7 vertices of GL_TRIANGLES
// give 2, a strip or fan of 5 gives 3. A new primitive type has to be added in both places.
int TOpenFace::TriangleCount() const {
    int n = 0;
    for (const auto& r : FTessResultList) {
        switch (r->ResType) {
        case GL_TRIANGLES:
            n += r->Count() / 3;
            break;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
        case GL_LINE_LOOP:
            // The lower bound matters for results with no or one vertex, which would otherwise
            // subtract from the total.
            n += std::max(0, r->Count() - 2);
            break;
        default:
            break;
        }
    }
    return n;
}

// Sums the areas of the single triangles. The callback returns true each time so that none is
// skipped; a face without results has area 0.
double TOpenFace::Area() const {
    double area = 0;
    ForAllTriangles(nullptr, [&](TObject*, const TVector2D& A, const TVector2D& B,
                                 const TVector2D& C, TOpenFaceCBTMode) {
        area += TTriangleGeometry2D(A, B, C).Area;
        return true;
    });
    return area;
}

bool TOpenFace::CheckInside(const TVector2D& P) const {
    bool inside = false;
    ForAllTriangles(nullptr, [&](TObject*, const TVector2D& A, const TVector2D& B,
                                 const TVector2D& C, TOpenFaceCBTMode) {
        TVector2D l{0, 0};
        // Writes P as A plus l[0] times B-A plus l[1] times C-A. With A (0,0), B (4,0), C (0,4),
        // the point (1,1) gives 0.25 and 0.25 and lies inside; (3,3) gives 0.75 twice, each in
        // range, but the sum 1.5 puts it beyond the edge BC. The small tolerance lets points on
        // that edge count as inside.
        if (DecomposePoint2D(P, A, SubtractVector2D(B, A), SubtractVector2D(C, A), l, 1e-8) &&
            IsInRangeEps(l[0], 0, 1) && IsInRangeEps(l[1], 0, 1) && l[0] + l[1] <= 1 + 1e-6) {
            inside = true;
        }
        // Ends the walk at the first hit. ForAllTriangles then returns false, which is why the
        // answer is taken from inside and not from its result.
        return !inside;
    });
    return inside;
}

// ---- walks over the outline ----

void TOpenFace::ForAllTrianglesInOutlineAsTriangleFan(
    TObject* Sender, const TOpenFaceForAllTrianglesCallBack& CallBack) const {
    for (const auto& [first, last] : Loops()) {
        // Builds fans straight from the outline without using the tessellation. Loop 0..3 gives
        // (0,1,2) and (0,2,3); loops with fewer than three points give nothing. In a concave loop
        // triangles can overlap or reach outside the face. The callback's result is ignored, so
        // this walk cannot be stopped early.
        for (int i = first + 2; i <= last; ++i) {
            CallBack(Sender, FOutlineList[first]->V(), FOutlineList[i - 1]->V(),
                     FOutlineList[i]->V(), i == first + 2 ? cbtFanFirst : cbtFanNext);
        }
    }
}

void TOpenFace::ForAllEdges(TObject* Sender, const TOpenFaceForAllEdgesCallBack& CallBack) const {
    for (const auto& [first, last] : Loops()) {
        for (int i = first + 1; i <= last; ++i) {
            CallBack(Sender, FOutlineList[i - 1]->V(), FOutlineList[i]->V());
        }
        // Adds the edge from the last vertex back to the first, which the outline list does not
        // store. A loop of one point has no edge and is left out.
        if (last > first) {
            CallBack(Sender, FOutlineList[last]->V(), FOutlineList[first]->V());
        }
    }
}

void TOpenFace::ForAllPoints(TObject* Sender, const TOpenFaceForAllPointsCallBack& CallBack) const {
    for (const TOpenFaceVertex* v : FOutlineList) {
        // Null entries only separate loops; they carry no coordinates.
        if (v) {
            CallBack(Sender, v->V());
        }
    }
}

bool TOpenFace::FirstPoint2D(TVector2D& V) {
    ResetPointList2D();
    return NextPoint2D(V);
}

bool TOpenFace::NextPoint2D(TVector2D& V) {
    while (FPointIndex < static_cast<int>(FOutlineList.size())) {
        // The index moves on before the null test, so a separator is stepped over and the next
        // call resumes behind the returned vertex. At the end V keeps its old value.
        const TOpenFaceVertex* v = FOutlineList[static_cast<std::size_t>(FPointIndex++)];
        if (v) {
            V = v->V();
            return true;
        }
    }
    return false;
}

// Clears the whole cursor, since a walk given up halfway leaves a loop pending whose closing edge
// would otherwise show up in the next walk.
void TOpenFace::ResetEdgeList2D() {
    FEdgeIndex = 0;
    FEdgeBeg = FEdgeMid = FEdgeEnd = nullptr;
    FEdgePending = false;
}

bool TOpenFace::FirstEdge2D(TVector2D& V1, TVector2D& V2) {
    ResetEdgeList2D();
    return NextEdge2D(V1, V2);
}

// Returns one edge per call. For A, B, C, null the calls give AB, BC and, at the separator, CA.
// FEdgeBeg remembers where the loop began and FEdgeMid where the next edge starts.
bool TOpenFace::NextEdge2D(TVector2D& V1, TVector2D& V2) {
    const int n = static_cast<int>(FOutlineList.size());
    // Runs one step past the list on purpose: index n reads as a null entry, so the last loop gets
    // its closing edge even without a separator at the end.
    while (FEdgeIndex <= n) {
        TOpenFaceVertex* v =
            FEdgeIndex < n ? FOutlineList[static_cast<std::size_t>(FEdgeIndex)] : nullptr;
        ++FEdgeIndex;
        if (!v) {
            if (FEdgePending) {
                FEdgePending = false;
                V1 = FEdgeMid->V();
                V2 = FEdgeBeg->V();
                return true;
            }
            // No loop is open, as after a trailing separator or between two adjacent ones, so
            // there is nothing to close.
            continue;
        }
        if (!FEdgePending) {
            // The first vertex of a loop makes no edge yet; it is kept as both the loop's start
            // and the start of the next edge.
            FEdgeBeg = FEdgeMid = v;
            FEdgePending = true;
            continue;
        }
        FEdgeEnd = v;
        V1 = FEdgeMid->V();
        V2 = FEdgeEnd->V();
        FEdgeMid = FEdgeEnd;
        return true;
    }
    return false;
}

// ---- drawing ----

void TOpenFace::DrawSpots(TDrawStructure& DS) const {
    // Entries of this list are dereferenced without a test, unlike those of FOutlineList, where
    // null has a meaning.
    for (const auto& v : FVertexList) {
        DS.DrawSpot(v->V(), 3);
    }
}

void TOpenFace::DrawFace2D(TDrawStructure& DS) const {
    for (const auto& r : FTessResultList) {
        // A line loop encloses its region but is not a filled primitive, so the 2D fill leaves it
        // out.
        if (r->ResType == GL_LINE_LOOP) {
            continue;
        }
        ResultTriangles(
            *r, [&](const TVector2D& A, const TVector2D& B, const TVector2D& C, TOpenFaceCBTMode) {
                DS.DrawTriangle(A, B, C);
                return true;
            });
    }
}

void TOpenFace::DrawOutline2D(TDrawStructure& DS) const {
    for (const auto& [first, last] : Loops()) {
        for (int i = first; i <= last; ++i) {
            const TOpenFaceVertex& a = *FOutlineList[i];
            // Pairs each vertex with its successor and the last with the first, so the closing
            // side is drawn like the others and can be an arc as well.
            const TOpenFaceVertex& b = *FOutlineList[i == last ? first : i + 1];
            // A loop of a single point would pair the vertex with itself, so it draws nothing.
            if (i == last && last == first) {
                break;
            }
            TCircle2D c{};
            double w1 = 0, w2 = 0;
            // The vertex decides whether the side to b is an arc and fills in circle and angles;
            // those values are used only in the two arc cases.
            switch (a.GetArcDir(b, c, w1, w2)) {
            case arcLeft:
                DS.DrawArcLeft(c, w1, w2);
                break;
            case arcRight:
                DS.DrawArcRight(c, w1, w2);
                break;
            default:
                DS.DrawLine(a.V(), b.V());
                break;
            }
        }
    }
}

void TOpenFace::DrawFace3D(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                           const TVector3D& N) const {
    for (const auto& r : FTessResultList) {
        // Passes the stored primitive type on to GL, so line loops appear here as lines, while
        // DrawFace2D drops them. One normal is enough because the face is planar.
        glxBegin(r->ResType);
        glxNormal3(N);
        for (const TObject* o : r->Items) {
            glxVertex3(Mapped(static_cast<const TOpenFaceVertex*>(o)->V(), P, U, V));
        }
        glxEnd();
    }
}

void TOpenFace::DrawOutline3D(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                              const TVector3D& N) const {
    glxBegin(GL_LINE_LOOP);
    // Set once for all loops: GL keeps the current normal until it is changed, also across the
    // following begin and end pairs.
    glxNormal3(N);
    for (const TOpenFaceVertex* v : FOutlineList) {
        if (v) {
            glxVertex3(Mapped(v->V(), P, U, V));
        } else {
            // A separator ends one GL loop and begins the next; GL closes each loop by itself. A
            // trailing separator leaves an empty pair that draws nothing. Sides are straight here,
            // as arcs are not looked up.
            glxEnd();
            glxBegin(GL_LINE_LOOP);
        }
    }
    glxEnd();
}

std::unique_ptr<TOpenGLPersistentPolyList>
TOpenFace::CreateOutlineList3D(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                               const TVector3D& N) const {
    auto list = std::make_unique<TOpenGLPersistentPolyList>(N);
    for (const TOpenFaceVertex* v : FOutlineList) {
        if (v) {
            list->Add(Mapped(v->V(), P, U, V));
        } else {
            // A separator in the outline starts a new part of the list, so separate loops are not
            // joined by a line.
            list->Next();
        }
    }
    return list;
}

// ---- conversion and export ----

std::vector<std::unique_ptr<TPolygon2D>> TOpenFace::CreatePolyList3D(const TMatrix& TM) const {
    std::vector<std::unique_ptr<TPolygon2D>> list;
    auto map = [&](const TVector2D& Q) {
        const TVector3D t = TransformPoint2D3D(Q, TM);
        return TVector2D{t[0], t[1]};
    };
    for (const auto& [first, last] : Loops()) {
        auto poly = std::make_unique<TPolygon2D>();
        const TVector2D start = map(FOutlineList[first]->V());
        poly->Start(start, 0);
        for (int i = first + 1; i <= last; ++i) {
            poly->AddEdge(map(FOutlineList[i]->V()));
        }
        // Closes the polygon only if it is not already cyclic, which avoids a second closing edge
        // when the outline ends at its start.
        if (!poly->Cyclic()) {
            poly->AddEdge(start);
        }
        list.push_back(std::move(poly));
    }
    return list;
}

// Writes two doubles per outline entry, with a NaN pair for a separator: a triangle followed by a
// separator makes eight doubles. NaN is unequal even to itself, so a reader must test for it as
// NaN and not with ==. An empty outline gives null, and the stream is not rewound here.
std::unique_ptr<TMemoryStream> TOpenFace::CreateBinaryStreamFromOutline() const {
    if (FOutlineList.empty()) {
        return nullptr;
    }
    auto s = std::make_unique<TMemoryStream>();
    for (const TOpenFaceVertex* v : FOutlineList) {
        WriteDouble(*s, v ? v->V()[0] : SeparatorNaN());
        WriteDouble(*s, v ? v->V()[1] : SeparatorNaN());
    }
    return s;
}

void TOpenFace::WriteElements(TObject* Receiver,
                              const std::function<void(TObject*, std::span<const double>)>& OnWrite,
                              bool OptimizeArcs) const {
    // The filter works between this walk and OnWrite, so records need not match outline sides one
    // to one. It lives only for this call; Receiver must stay valid until the call returns.
    TEdgeArcProcessor proc(Receiver, OnWrite, OptimizeArcs);
    for (const auto& [first, last] : Loops()) {
        for (int i = first; i <= last; ++i) {
            const TOpenFaceVertex& a = *FOutlineList[i];
            const TOpenFaceVertex& b = *FOutlineList[i == last ? first : i + 1];
            TCircle2D c{};
            double w1 = 0, w2 = 0;
            switch (a.GetArcDir(b, c, w1, w2)) {
            case arcLeft:
                proc.Arc(c.M[0], c.M[1], std::fabs(c.R), w1, w2);
                break;
            case arcRight:
                // The sign of the radius carries the direction: right arcs get a negative one,
                // left arcs a positive one. The angles are swapped as well, so both changes belong
                // together.
                proc.Arc(c.M[0], c.M[1], -std::fabs(c.R), w2, w1);
                break;
            default:
                proc.Edge(a.V()[0], a.V()[1], b.V()[0], b.V()[1]);
                break;
            }
        }
    }
}

namespace {
// The element records of the edge and arc filter: 4 values an edge, 3 a circle, 9 an arc.
void CheckElement(std::span<const double> E) {
    // Must run before the record is read: the receivers treat any size other than 4 and 3 as an
    // arc, and the ISO output then reads up to E[8].
    QV_ASSERT_MSG(E.size() == 4 || E.size() == 3 || E.size() == 9,
                  "TOpenFace: unbekanntes Konturelement");
}
} // namespace

// Produces one text line per element. An empty outline gives an empty list and not null, unlike
// the binary and DXF exports.
std::unique_ptr<TStringList> TOpenFace::CreateQvStringlistFromOutline(bool OptimizeArcs) const {
    auto list = std::make_unique<TStringList>();
    if (FOutlineList.empty()) {
        return list;
    }
    WriteElements(
        list.get(),
        [](TObject* R, std::span<const double> E) {
            CheckElement(E);
            auto& l = static_cast<TStringList&>(*R);
            if (E.size() == 4) {
                // The leading 0 stands where circles and arcs have their radius, so it marks the
                // line as an edge; start and end point follow.
                l.Add("0 " + Num(E[0]) + " " + Num(E[1]) + " " + Num(E[2]) + " " + Num(E[3]));
            } else if (E.size() == 3) {
                // Radius, centre and -1 -1 in place of the angles. A circle of radius 5 about
                // (10,20) has the fields 5, 10, 20, -1, -1.
                l.Add(Num(E[2]) + " " + Num(E[0]) + " " + Num(E[1]) + " -1 -1");
            } else {
                // The angles are written smaller first, whichever order the record had. The
                // direction of the arc is then left to the sign of the radius.
                l.Add(Num(E[2]) + " " + Num(E[0]) + " " + Num(E[1]) + " " +
                      Num(std::min(E[3], E[4])) + " " + Num(std::max(E[3], E[4])));
            }
        },
        OptimizeArcs);
    return list;
}

void TOpenFace::SaveToISOStream(TISOStream& S) const {
    if (FOutlineList.empty()) {
        return;
    }
    WriteElements(
        &S,
        [](TObject* R, std::span<const double> E) {
            CheckElement(E);
            auto& iso = static_cast<TISOStream&>(*R);
            if (E.size() == 4) {
                iso.Edge(E[0], E[1], E[2], E[3]);
            } else if (E.size() == 3) {
                // A full circle starts and ends at the same point, the one at centre x plus
                // radius: centre (10,20) with radius 5 gives (15,20) twice.
                iso.Arc(E[0] + E[2], E[1], E[0] + E[2], E[1], E[0], E[1], E[2]);
            } else {
                // Takes start and end point from the last four values of the record, while the
                // angles in E[3] and E[4] are not needed here.
                iso.Arc(E[5], E[6], E[7], E[8], E[0], E[1], E[2]);
            }
        },
        false);
}

std::unique_ptr<TDXFStream> TOpenFace::CreateDXFStreamFromOutline() const {
    if (FOutlineList.empty()) {
        return nullptr;
    }
    auto dxf = std::make_unique<TDXFStream>();
    dxf->Open();
    WriteElements(
        dxf.get(),
        [](TObject* R, std::span<const double> E) {
            CheckElement(E);
            auto& d = static_cast<TDXFStream&>(*R);
            if (E.size() == 4) {
                d.Edge(E[0], E[1], E[2], E[3]);
            } else if (E.size() == 3) {
                // The circle is written with a positive radius, so its direction is dropped.
                d.Circle(E[0], E[1], std::fabs(E[2]));
            } else {
                d.Arc(E[0], E[1], E[2], E[3], E[4]);
            }
        },
        true);
    // Close comes after WriteElements has returned and its filter is gone, so no element can
    // follow the end of the drawing.
    dxf->Close();
    return dxf;
}

void TOpenFace::Dump() const {
    TStringList lines;
    const auto polys = CreatePolyList2D();
    for (std::size_t i = 0; i < polys.size(); ++i) {
        // The values are matched to the placeholders by position, so order and kind of both must
        // be changed together.
        lines.Add(SafeFormat(
            "I=%-2d N=%-3d W=%-8.2f L=%-5f",
            {static_cast<int>(i), polys[i]->Count(), polys[i]->CyclicCount(), polys[i]->Length()}));
    }
    // The file name is fixed, so dumps of different faces go to the same file in the temporary
    // folder.
    lines.SaveToFile(CombinePath(AppTempDir(), "OpenFace.txt"));
}
