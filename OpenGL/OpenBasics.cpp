// Basic GL drawables.
#include "OpenBasics.h"
#include "SysRtti.h"

#include <cmath>

#include "OpenBinGL.h"
#include "SysGeom3D.h"

QV_RTTI_CLASS(OpenBasics, TOpenGLObject) {}

namespace {
// Shared by all GL objects. Created and ViewIds just count up, so numbers of destroyed objects are
// not handed out again.
struct TBasicsState {
    std::int32_t Created = 0;
    std::uint32_t ViewIds = 0;
    TNameGroup Group = ngNone;
    TOpenGLDrawFilter Filter;
};

TBasicsState& B() {
    // Made on first use, so objects built during the start-up of other units already find it
    // ready.
    static TBasicsState s;
    return s;
}
} // namespace

TOpenGLDrawFilter& OpenGLDrawFilter() {
    return B().Filter;
}

// Returned by reference: set it before creating objects that are to be pickable, and put it back
// to ngNone afterwards. It matters in the constructor alone, so existing objects keep their tags.
TNameGroup& OpenGLViewGroup() {
    return B().Group;
}

void OpenBasicsInitialize() {}

void OpenBasicsFinalize() {
    B().Filter = nullptr;
}

// ---- TOpenGLObject ----

TOpenGLObject::TOpenGLObject() : FIdIntern(++B().Created) {
    if (B().Group != ngNone) {
        // Same layout as a pick name: group in the low 4 bits, running number above. The third
        // tagged object, made with ngEdge (3), gets 3 * 16 + 3 = 51. Without a group FViewTag is
        // not set here, and Draw pushes no name for a zero tag.
        FViewTag = ((++B().ViewIds) << 4) | static_cast<std::uint32_t>(B().Group);
    }
}

TOpenGLObject::~TOpenGLObject() = default;

void TOpenGLObject::CreateChildList(bool _FastDraw) {
    FHasChildList = true;
    FFastDraw = _FastDraw;
}

void TOpenGLObject::AddChild(std::unique_ptr<TOpenGLObject> Obj) {
    // A list opened this way draws its children through their full Draw. Call
    // CreateChildList(true) beforehand for the fast way.
    if (!FHasChildList) {
        CreateChildList(false);
    }
    FChildren.push_back(std::move(Obj));
}

std::unique_ptr<TOpenGLObject> TOpenGLObject::ExtractChild(int I) {
    auto it = FChildren.begin() + I;
    std::unique_ptr<TOpenGLObject> res = std::move(*it);
    FChildren.erase(it);
    return res;
}

void TOpenGLObject::DeleteChild(int I) {
    FChildren.erase(FChildren.begin() + I);
}

// Depth first, this object before its children; the first match wins and nullptr means no match.
TOpenGLObject* TOpenGLObject::Search(std::uint32_t SearchId) {
    if (ViewId() == SearchId) {
        return this;
    }
    for (auto& c : FChildren) {
        if (TOpenGLObject* r = c->Search(SearchId)) {
            return r;
        }
    }
    return nullptr;
}

void TOpenGLObject::SetColor(const TBaseColor& Value) {
    // Just these two fields decide whether the colour changed; an equal colour causes no
    // Invalidate.
    if (Value.FIndex != FBaseColor.FIndex || Value.FVariator != FBaseColor.FVariator) {
        FBaseColor = Value;
        Invalidate();
    }
}

// dmoParent defers to the parent, up the chain to the first object with a mode of its own. If the
// chain ends without one, the result is dmoStandard.
TFaceDrawMode TOpenGLObject::DrawMode() const {
    if (FDrawMode != dmoParent) {
        return FDrawMode;
    }
    return FParent ? FParent->DrawMode() : dmoStandard;
}

void TOpenGLObject::SetDrawMode(TFaceDrawMode Value) {
    Invalidate();
    FDrawMode = Value;
}

// The pick name and the base colour surround the object and its children, so children without a
// colour take this one, and both are put back at the end for the siblings that follow.
void TOpenGLObject::Draw() {
    if (FViewTag != 0) {
        glxPushName(FViewTag);
    }
    TBaseColor saved = CurrentBaseColor();
    bool colored = FBaseColor.IsAssigned();
    if (colored) {
        glxSetBaseColor(FBaseColor, 0);
    }
    TFaceDrawMode mode = DrawMode();
    if (FOnDraw) {
        FOnDraw(mode);
    }
    if (FHasChildList) {
        // The fast way calls just the children's own handlers, with this object's mode. Their
        // names, colours, draw modes and children are passed over, as is the filter.
        if (FFastDraw) {
            for (auto& c : FChildren) {
                if (c->FOnDraw && !c->FError) {
                    c->FOnDraw(mode);
                }
            }
        } else {
            for (auto& c : FChildren) {
                // The filter is asked about this object, not the child, and again before each
                // child, so it can end the list halfway.
                if (B().Filter && !B().Filter(this)) {
                    break;
                }
                if (!c->FError) {
                    c->Draw();
                }
            }
        }
    }
    if (colored) {
        glxSetBaseColor(saved, 0);
    }
    // Must test the same condition as the push at the start, or the name stack gets out of step.
    if (FViewTag != 0) {
        glxPopName();
    }
}

// ---- TOGLValueArray ----

TOGLValueArray::TOGLValueArray(std::int32_t Step, std::int32_t Round)
    : NStep(Step < 1 ? 1 : Step), NRound(Round) {}

// The first tuple fixes the tuple size. One of another size sets it to -1 for good: the values are
// still appended, but GetTupel then gives zeros, and SetTupel and Swap do nothing.
void TOGLValueArray::AddTuple(std::initializer_list<double> V) {
    std::int32_t size = static_cast<std::int32_t>(V.size());
    if (FNTupel == 0 && FNAdd == 0) {
        FNTupel = size;
    } else if (FNTupel != size) {
        FNTupel = -1;
    }
    for (double v : V) {
        SetArr(FN++, v);
    }
    ++FNAdd;
}

void TOGLValueArray::Add(double X) {
    AddTuple({X});
}
void TOGLValueArray::Add(double X, double Y) {
    AddTuple({X, Y});
}
void TOGLValueArray::Add(double X, double Y, double Z) {
    AddTuple({X, Y, Z});
}
void TOGLValueArray::Add(double X, double Y, double Z, double W) {
    AddTuple({X, Y, Z, W});
}

// An index outside the array reads as 0 instead of failing.
double TOGLValueArray::GetArr(std::int32_t I) const {
    return I >= 0 && I < static_cast<std::int32_t>(FArr.size()) ? FArr[static_cast<std::size_t>(I)]
                                                                : 0.0;
}

void TOGLValueArray::SetArr(std::int32_t I, double Value) {
    QV_ASSERT(I >= 0);
    // Grows in blocks of NStep, which the constructor keeps at 1 or more so that the loop ends.
    // With a step of 10, writing index 12 into an empty array makes 20 places. The array may thus
    // be longer than the number of values added.
    while (static_cast<std::int32_t>(FArr.size()) <= I) {
        FArr.resize(FArr.size() + static_cast<std::size_t>(NStep), 0.0);
    }
    FArr[static_cast<std::size_t>(I)] =
        NRound == 2147483647 ? Value : RoundToDecimals(Value, NRound);
}

void TOGLValueArray::GetTupel(std::int32_t I, double& V0, double& V1) const {
    double v2;
    GetTupel(I, V0, V1, v2);
}

// Components the tuples do not have come back as 0, so 2D points can be read as 3D vectors.
void TOGLValueArray::GetTupel(std::int32_t I, double& V0, double& V1, double& V2) const {
    double* out[3] = {&V0, &V1, &V2};
    for (int k = 0; k < 3; ++k) {
        *out[k] = FNTupel > k ? GetArr(I * FNTupel + k) : 0.0;
    }
}

void TOGLValueArray::SetTupel(std::int32_t I, double V0, double V1) {
    const double v[2] = {V0, V1};
    for (int k = 0; k < 2 && k < FNTupel; ++k) {
        SetArr(I * FNTupel + k, v[k]);
    }
}

// Writes no more components than a tuple has. It does not raise the number of tuples, so use it
// for tuples already added.
void TOGLValueArray::SetTupel(std::int32_t I, double V0, double V1, double V2) {
    const double v[3] = {V0, V1, V2};
    for (int k = 0; k < 3 && k < FNTupel; ++k) {
        SetArr(I * FNTupel + k, v[k]);
    }
}

TVector3D TOGLValueArray::GetVector3D(std::int32_t I) const {
    TVector3D v;
    GetTupel(I, v[0], v[1], v[2]);
    return v;
}

void TOGLValueArray::SetVector3D(std::int32_t I, const TVector3D& Value) {
    SetTupel(I, Value[0], Value[1], Value[2]);
}

// Reverses the order of the tuples but not the components inside them. Three tuples of size 3 swap
// offsets 0 and 6 and leave the one at 3; an empty array gives a negative j and no step.
void TOGLValueArray::Swap() {
    std::int32_t t = FNTupel;
    if (t <= 0) {
        return;
    }
    for (std::int32_t i = 0, j = t * (FNAdd - 1); i < j; i += t, j -= t) {
        for (std::int32_t k = 0; k < t; ++k) {
            std::swap(FArr[static_cast<std::size_t>(i + k)], FArr[static_cast<std::size_t>(j + k)]);
        }
    }
}

// ---- TOpenGLDrawQuads ----

TOpenGLDrawQuads::TOpenGLDrawQuads(bool Aussen, bool LinesOnly)
    : FAussen(Aussen), FLineMode(LinesOnly ? GLPrim::LineLoop : GLPrim::Polygon) {}

void TOpenGLDrawQuads::ZVector(double X, double Y, double Z0, double Z1) {
    Vector(X, Y, Z0);
    Vector(X, Y, Z1);
}

// Builds a strip from pairs of points. Every second point from the fourth on completes a quad,
// which is drawn at once.
void TOpenGLDrawQuads::Vector(const TVector3D& V) {
    QV_ASSERT(N <= 3);
    Vect[N++] = V;
    if (N < 4) {
        return;
    }
    // Four corner triples are tried, because a quad with two equal corners still has a usable
    // normal at another triple.
    const int corners[4][3] = {{0, 1, 3}, {1, 3, 2}, {3, 2, 0}, {2, 0, 1}};
    bool found = false;
    TVector3D n{};
    for (const auto& t : corners) {
        TVector3D a = Vect[t[0]], c = Vect[t[1]], d = Vect[t[2]];
        // For the points (0,0,0), (0,0,1), (1,0,0), (1,0,1) the first triple gives (1,0,1) x
        // (0,0,1) = (0,-1,0); FAussen turns it to (0,1,0).
        n = CrossProduct3D(SubtractVector3D(d, a), SubtractVector3D(c, a));
        double len = VectorLength3D(n);
        if (len > 1e-6) {
            n = ScaleVector3D(n, 1 / len);
            found = true;
            break;
        }
    }
    if (found) {
        if (FAussen) {
            n = NegateVector3D(n);
        }
        glxBegin(FLineMode);
        glxNormal3(n);
        // The points arrive as two parallel edges, so 3 comes before 2 to walk around the outline
        // instead of crossing it.
        glxVertex3(Vect[0]);
        glxVertex3(Vect[1]);
        glxVertex3(Vect[3]);
        glxVertex3(Vect[2]);
        glxEnd();
    } else {
        // A quad without area has no normal and shrinks to a line between the two pairs.
        glxBegin(GLPrim::Lines);
        glxVertex3(Vect[0]);
        glxVertex3(Vect[2]);
        glxEnd();
    }
    // The last pair becomes the first pair of the next quad.
    Vect[0] = Vect[2];
    Vect[1] = Vect[3];
    N = 2;
}

// ---- TOpenGLPersistentQuads ----

TOpenGLPersistentQuads::TOpenGLPersistentQuads(bool Aussen) : FAussen(Aussen) {}

void TOpenGLPersistentQuads::Vector(double X, double Y, double Z) {
    P.Add(X, Y, Z);
    // A place holder that keeps normals and points at equal indices. PrepareNormals fills it once,
    // at the first drawing, so add all points before that.
    N.Add(0, 0, 0);
    ++FCount;
}

void TOpenGLPersistentQuads::ZVector(double X, double Y, double Z0, double Z1) {
    Vector(X, Y, Z0);
    Vector(X, Y, Z1);
}

void TOpenGLPersistentQuads::PrepareNormals() {
    if (FPrepared) {
        return;
    }
    FPrepared = true;
    if (FCount <= 3) {
        return;
    }
    QV_ASSERT(FCount % 2 == 0);
    // The strip is closed when its last pair repeats the first. M then leaves out the repeated
    // pair, so that its quads are not counted twice.
    FCyclic = Distance3D(P.GetVector3D(0), P.GetVector3D(FCount - 2)) <= 1e-6 &&
              Distance3D(P.GetVector3D(1), P.GetVector3D(FCount - 1)) <= 1e-6;
    std::int32_t M = FCyclic ? FCount - 2 : FCount;
    // Maps neighbours beyond the ends. In a closed strip of 10 points M is 8, so -2 becomes 6 and
    // 9 becomes 1. In an open strip they fall on the end pair of the same side: -1 becomes 1 and M
    // becomes M - 2.
    auto wrap = [&](std::int32_t i) {
        if (FCyclic) {
            return i < 0 ? i + M : (i >= M ? i - M : i);
        }
        if (i < 0) {
            return i % 2 == 0 ? 0 : 1;
        }
        if (i >= M) {
            return i % 2 == 0 ? M - 2 : M - 1;
        }
        return i;
    };
    auto corner = [&](std::int32_t c, std::int32_t i, std::int32_t j, TVector3D& sum) {
        TVector3D pc = P.GetVector3D(c);
        TVector3D n = CrossProduct3D(SubtractVector3D(P.GetVector3D(wrap(j)), pc),
                                     SubtractVector3D(P.GetVector3D(wrap(i)), pc));
        double len = VectorLength3D(n);
        // At the ends of an open strip the mapped points coincide and the triangle has no area, so
        // it adds nothing to the sum.
        if (len > 1e-6) {
            n = ScaleVector3D(n, 1 / len);
            sum = AddVector3D(sum, FAussen ? NegateVector3D(n) : n);
        }
    };
    for (std::int32_t k = 0; k < M; k += 2) {
        TVector3D a{}, b{};
        // Walks around the point through the previous pair, its partner and the next pair, summing
        // the unit normals of the triangles. The average gives smooth shading across neighbouring
        // quads.
        corner(k, k - 2, k - 1, a);
        corner(k, k - 1, k + 1, a);
        corner(k, k + 1, k + 3, a);
        corner(k, k + 3, k + 2, a);
        corner(k + 1, k + 3, k + 2, b);
        corner(k + 1, k + 2, k, b);
        corner(k + 1, k, k - 2, b);
        corner(k + 1, k - 2, k - 1, b);
        N.SetVector3D(k, Normalized3D(a));
        N.SetVector3D(k + 1, Normalized3D(b));
    }
    // The repeated pair takes the normals of the first, so no seam shows where the strip closes.
    if (FCyclic) {
        N.SetVector3D(M, N.GetVector3D(0));
        N.SetVector3D(M + 1, N.GetVector3D(1));
    }
}

void TOpenGLPersistentQuads::DrawQuads(std::uint32_t Mode) {
    PrepareNormals();
    for (std::int32_t i = 0; i < FCount - 2; i += 2) {
        glxBegin(Mode);
        for (std::int32_t k : {i, i + 1, i + 3, i + 2}) {
            glxNormal3(N.GetVector3D(k));
            glxVertex3(P.GetVector3D(k));
        }
        glxEnd();
    }
}

void TOpenGLPersistentQuads::DrawFaces() {
    DrawQuads(GLPrim::Polygon);
}

void TOpenGLPersistentQuads::DrawLines() {
    DrawQuads(GLPrim::LineLoop);
}

void TOpenGLPersistentQuads::DrawTopLines() {
    PrepareNormals();
    glxBegin(GLPrim::LineStrip);
    glxNormal3f(0, 0, 1);
    // Takes the first point of each pair, which is the Z0 side when the points came through
    // ZVector.
    for (std::int32_t i = 0; i < FCount; i += 2) {
        glxVertex3(P.GetVector3D(i));
    }
    glxEnd();
}

// ---- TOpenGLDrawPoly ----

TOpenGLDrawPoly::TOpenGLDrawPoly(bool Aussen, std::uint32_t GLMode) : FAussen(Aussen) {
    // glxBegin stays open until the destructor calls glxEnd, so the object's lifetime spans the
    // whole primitive and no other one may be started meanwhile.
    glxBegin(GLMode);
}

TOpenGLDrawPoly::~TOpenGLDrawPoly() {
    // Sends the points still held back. If no normal was found, because the points were too few or
    // lay on one line, a zero normal goes out first.
    while (N > 0) {
        EmitOldest();
    }
    glxEnd();
}

void TOpenGLDrawPoly::EmitOldest() {
    if (FIsFirst) {
        glxNormal3(FHasNormal ? Norm : TVector3D{0, 0, 0});
        FIsFirst = false;
    }
    glxVertex3(Vect[0]);
    for (int i = 1; i < N; ++i) {
        Vect[i - 1] = Vect[i];
    }
    --N;
}

// Points are held back until three of them give a normal, since the normal must precede the first
// vertex. From then on each new point pushes out the oldest and two stay held.
void TOpenGLDrawPoly::Vector(const TVector3D& V3) {
    QV_ASSERT(N <= 2);
    if (N > 0 && V3 == Vect[0]) {
        return;
    }
    Vect[N++] = V3;
    if (!FHasNormal) {
        if (N < 3) {
            return;
        }
        TVector3D a = SubtractVector3D(Vect[2], Vect[1]);
        TVector3D b = SubtractVector3D(Vect[0], Vect[1]);
        // With FAussen, the points (0,0), (1,0), (1,1) give a normal along +Z, without it along
        // -Z.
        TVector3D n = FAussen ? CrossProduct3D(a, b) : CrossProduct3D(b, a);
        double len = VectorLength3D(n);
        if (len == 0) {
            // The three points lie on one line, so the middle one is dropped: 0, 1, 2 along an
            // axis leaves 0 and 2 to wait for the next point.
            Vect[1] = Vect[2];
            N = 2;
            return;
        }
        Norm = ScaleVector3D(n, 1 / len);
        FHasNormal = true;
    }
    EmitOldest();
}

// ---- Polylines ----

void TOpenGLPersistentPoly::DrawLines() {
    // The loop closes itself, so the first point need not be repeated at the end.
    glxBegin(GLPrim::LineLoop);
    glxNormal3(FDir);
    for (std::int32_t i = 0; i < P.NAdd(); ++i) {
        TVector3D v = P.GetVector3D(i);
        glxVertex3f(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    }
    glxEnd();
}

void TOpenGLPersistentPolyList::Add(const TVector3D& V) {
    if (!FCurrPoly) {
        FItems.push_back(std::make_unique<TOpenGLPersistentPoly>(FDir));
        // Points into the item owned by FItems; it stays valid when the vector grows, as the items
        // live on the heap.
        FCurrPoly = FItems.back().get();
    }
    FCurrPoly->Add(V);
}

void TOpenGLPersistentPolyList::DrawLines() {
    for (auto& p : FItems) {
        p->DrawLines();
    }
}
