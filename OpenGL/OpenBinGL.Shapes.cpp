// The built-in shapes of the glx API: hole cells, frames, rectangles, circles, unit cubes,
// chamfered and roofed blocks, open profiles and cuboids on the hole raster.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "OpenBinData.h"
#include "OpenBinGL.h"

namespace {
// Records the shape as one instruction; false outside recording (then it is drawn).
bool Rec(TOpenBinaryCalls Op, std::initializer_list<double> Args = {}) {
    // Outside recording the null return sends the caller on to draw the shape; while recording,
    // the caller returns at once, so one opcode stands for all its geometry.
    TOpenBinData* s = OpenBinGL::Record(Op);
    if (!s) {
        return false;
    }
    // Operands go out in list order, as floats and with no count written here. Changing the order
    // or number of Args in a call therefore changes the byte-code layout. Whole-number sizes are
    // stored as floats too.
    for (double a : Args) {
        s->Add(static_cast<float>(a));
    }
    return true;
}

// A and B are the position within the unit cell. D is the depth at which a bore wall meets the
// bores crossing it, equal to the distance from the point to the nearest cell side: 0.25 at (0.25,
// 0.5), 0.323 at (0.323, 0.323). The diagonal value is 0.5 - 0.25 * cos 45° = 0.323.
struct TRingPoint {
    float A, B, D;
};
// The hole ring: the octagon of radius 0.25 around the cell centre, closed.
const TRingPoint Ring[9] = {
    {0.323f, 0.323f, 0.323f}, {0.25f, 0.5f, 0.25f},     {0.323f, 0.677f, 0.323f},
    {0.5f, 0.75f, 0.25f},     {0.677f, 0.677f, 0.323f}, {0.75f, 0.5f, 0.25f},
    {0.677f, 0.323f, 0.323f}, {0.5f, 0.25f, 0.25f},     {0.323f, 0.323f, 0.323f}};

void V2(float X, float Y) {
    glxVertex2f(X, Y);
}

// XY is a flat list of x, y pairs, so its length must be even: the loop steps by two and compares
// with the end by inequality. No normal is set here, so the one in force stays.
void Poly2(std::uint32_t Mode, std::initializer_list<float> XY) {
    glxBegin(Mode);
    for (auto it = XY.begin(); it != XY.end(); it += 2) {
        V2(it[0], it[1]);
    }
    glxEnd();
}

// A flat shape: F = 0 an outline loop, else the filled form with the normal (0, 0, F).
void Flat(std::int8_t F, std::uint32_t FilledMode, std::initializer_list<float> Filled,
          std::initializer_list<float> Outline) {
    // An outline leaves the current normal alone; only the filled form sets one. F changes the
    // normal but not the order of the points, so F = -1 lights the other side of the same polygon.
    if (F == 0) {
        Poly2(GLPrim::LineLoop, Outline);
        return;
    }
    glxBegin(FilledMode);
    glxNormal3f(0, 0, F);
    for (auto it = Filled.begin(); it != Filled.end(); it += 2) {
        V2(it[0], it[1]);
    }
    glxEnd();
}

struct TP3 {
    float X, Y, Z;
};

// One primitive with one normal for its points. The normal is passed on at the length given, which
// need not be 1: a chamfer passes (-1, 0, -1).
void Face(float NX, float NY, float NZ, std::uint32_t Mode, std::initializer_list<TP3> Pts) {
    glxBegin(Mode);
    glxNormal3f(NX, NY, NZ);
    for (const TP3& p : Pts) {
        glxVertex3f(p.X, p.Y, p.Z);
    }
    glxEnd();
}

// Emits no glxBegin of its own, so it must run inside an open GL_LINES primitive; the two vertices
// make up one complete line.
void Seg(const TP3& N, const TP3& A, const TP3& B) {
    glxNormal3f(N.X, N.Y, N.Z);
    glxVertex3f(A.X, A.Y, A.Z);
    glxVertex3f(B.X, B.Y, B.Z);
}

// An extruded outline as segments inside one GL_LINES primitive (opened by the caller): the
// sides at z = 0, the edges along Z, the sides at z = L. InnerNormals negates x and y.
void ExtrudedOutline(const std::vector<TP3>& P, float L, bool InnerNormals) {
    std::size_t n = P.size();
    std::vector<TP3> side(n); // outward normal of side i (P[i] to P[i+1])
    // The outline runs counter-clockwise, so the outward normal is the direction turned right.
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the outline, so the last point joins the first. For the side (0, 0) to
        // (1, 0), dx = 1 and dy = 0 give the normal (0, -1), which points out of a square lying
        // above it. A clockwise outline would turn the normals inward.
        const TP3& a = P[i];
        const TP3& b = P[(i + 1) % n];
        float dx = b.X - a.X, dy = b.Y - a.Y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Two equal neighbouring points give a side of length 0; it gets a zero normal instead of
        // a division by zero.
        side[i] = len > 0 ? TP3{dy / len, -dx / len, 0} : TP3{0, 0, 0};
    }
    float s = InnerNormals ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const TP3& a = P[i];
        const TP3& b = P[(i + 1) % n];
        // An end edge lies between a side face and the end face, so its normal is the sum of the
        // two, with z = -1 here and +1 at the far end.
        Seg({s * side[i].X, s * side[i].Y, -1}, {a.X, a.Y, 0}, {b.X, b.Y, 0});
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0, where the
        // previous side is n - 1.
        const TP3& prev = side[(i + n - 1) % n];
        // An edge along Z takes the sum of its two neighbouring side normals. At the corner (0, 0)
        // of the unit square that is (-1, 0) + (0, -1) = (-1, -1), pointing diagonally outward.
        Seg({s * (prev.X + side[i].X), s * (prev.Y + side[i].Y), 0}, {P[i].X, P[i].Y, 0},
            {P[i].X, P[i].Y, L});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const TP3& a = P[i];
        const TP3& b = P[(i + 1) % n];
        Seg({s * side[i].X, s * side[i].Y, 1}, {a.X, a.Y, L}, {b.X, b.Y, L});
    }
}

// Listed counter-clockwise, as ExtrudedOutline needs; glxDeltaEdges relies on the same order for
// its own normals.
const std::vector<TP3> UnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Per cell of a grid, in a frame translated to the cell: X outer, Y inner.
template <class F> void ForCells(std::int32_t NX, std::int32_t NY, F Body) {
    // Not a row of empty columns: the player's work bound counts cells only.
    if (NX < 1 || NY < 1) {
        return;
    }
    for (std::int32_t i = 0; i < NX; ++i) {
        for (std::int32_t j = 0; j < NY; ++j) {
            // Each cell starts from the same base matrix, so Body may move or mirror the frame and
            // leave it that way. The plate cells below do so; without the push and pop their
            // shifts would add up from cell to cell.
            glxPushMatrix();
            glxTranslate3f(static_cast<float>(i), static_cast<float>(j), 0);
            Body();
            glxPopMatrix();
        }
    }
}

// The six faces of a cuboid in their frames: Body(columns, rows, depth).
template <class F> void ForCuboidFaces(std::int32_t X, std::int32_t Y, std::int32_t Z, F Body) {
    // Body gets the two extents of the face first, then the extent behind it: for X = 4, Y = 2, Z
    // = 3 both X faces get (2, 3, 4). Every glxPush call here is matched by a glxPopMatrix. The
    // order, X and Y faces before the Z faces, is a rule that LightFaces counts on.
    auto d = [](std::int32_t v) { return static_cast<double>(v); };
    glxPushXMinus(d(Y));
    Body(Y, Z, X);
    glxPopMatrix();
    glxPushXPlus(d(X));
    Body(Y, Z, X);
    glxPopMatrix();
    glxPushYMinus();
    Body(X, Z, Y);
    glxPopMatrix();
    glxPushYPlus(d(X), d(Y));
    Body(X, Z, Y);
    glxPopMatrix();
    glxPushZMinus(d(Y));
    Body(X, Y, Z);
    glxPopMatrix();
    glxPushZPlus(d(Z));
    Body(X, Y, Z);
    glxPopMatrix();
}

void ScaledCubeEdges(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    // Scaling one unit cube keeps the number of lines at twelve whatever the size of the cuboid.
    glxPushMatrix();
    glxScale3f(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z));
    glxCubeEdges();
    glxPopMatrix();
}

void LightEdges(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    ScaledCubeEdges(X, Y, Z);
    glxPushMatrix();
    // The inner lines are inset by 0.25 in x and y but keep the full length in z, as the tube is
    // open at both ends. For X = 4 they run from 0.25 to 0.25 + 3.5 = 3.75.
    glxTranslate3f(0.25f, 0.25f, 0);
    glxScale3f(static_cast<float>(X) - 0.5f, static_cast<float>(Y) - 0.5f, static_cast<float>(Z));
    glxCubeEdgesInner();
    glxPopMatrix();
}

// A double-sided wall: the outer rectangle, then the inner one 0.25 below, facing back.
void Wall(float Cols, float Rows, float InnerX0, float InnerX1) {
    // The shift to the inner side is not undone here, so the caller must have pushed a matrix and
    // should draw nothing more in this frame before popping it.
    glxRechteck(0, 0, Cols, Rows, 1);
    glxTranslate3f(0, 0, -0.25f);
    glxRechteck(InnerX0, 0, InnerX1, Rows, -1);
}

// The open profile of 0.25-thick plates: hole plates (Detailed) or walls.
void OpenProfileFaces(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L,
                      bool Detailed) {
    float w = static_cast<float>(W), hl = static_cast<float>(HL), hr = static_cast<float>(HR);
    float l = static_cast<float>(L);
    // HR = 0 means there is no right plate: the profile is then an L of the left plate and the
    // base instead of a U.
    bool channel = HR != 0;
    glxPushXMinus(HL);
    if (Detailed) {
        glxHolePlateThrough(HL, L, 0.25);
    } else {
        Wall(hl, l, 0, hl - 0.25f);
    }
    glxPopMatrix();
    glxPushYMinus();
    if (Detailed) {
        glxHolePlateThrough(W, L, 0.25);
    } else {
        // The inner side is cut back by 0.25 wherever another plate joins. With W = 4 the base
        // runs from 0.25 to 3.75 in a U, but from 0.25 to 4 in an L, whose right end is free.
        Wall(w, l, 0.25f, channel ? w - 0.25f : w);
    }
    glxPopMatrix();
    if (channel) {
        glxPushXPlus(W);
        if (Detailed) {
            glxHolePlateThrough(HR, L, 0.25);
        } else {
            Wall(hr, l, 0.25f, hr);
        }
        glxPopMatrix();
        // The rims of the two upright plates lie at their own heights, HR and HL, so each needs
        // its own frame. The strip from 0 to 0.25 closes the right plate, the one from w - 0.25 to
        // w the left.
        glxPushYPlus(W, HR);
        glxRechteck(0, 0, 0.25f, l, 1);
        glxPopMatrix();
        glxPushYPlus(W, HL);
        glxRechteck(w - 0.25f, 0, w, l, 1);
        glxPopMatrix();
        // The end face at z = 0 is drawn in the current frame with its normal along -Z, the one at
        // z = L in a pushed frame with its normal along +Z.
        glxURahmen(w, hl, hr, 0.25f, -1);
        glxPushZPlus(L);
        glxURahmen(w, hl, hr, 0.25f, 1);
        glxPopMatrix();
    } else {
        // In an L the base ends free at x = W, so its rim is closed here; in a U the right plate
        // covers that place.
        glxPushXPlus(W);
        glxRechteck(0, 0, 0.25f, l, 1);
        glxPopMatrix();
        glxPushYPlus(W, HL);
        glxRechteck(w - 0.25f, 0, w, l, 1);
        glxPopMatrix();
        glxLRahmen(w, hl, 0.25f, -1);
        glxPushZPlus(L);
        glxLRahmen(w, hl, 0.25f, 1);
        glxPopMatrix();
    }
    // Comes after the last face, so the faces above are drawn in the colour the caller had set.
    // glxQuaderLightFacesNormal ends the same way.
    if (!Detailed) {
        glxSetColorRelBlack();
    }
}
} // namespace

// ---- Hole cells ----

void glxBohrungsSegment() {
    if (Rec(obglxBohrungsSegment)) {
        return;
    }
    glxBegin(GLPrim::QuadStrip);
    glxNormal3f(0, 0, 1);
    // Entry i is the border point facing Ring[i], so the two tables must keep the same order and
    // start. The ninth entry repeats the first to close the strip, giving eight quads between the
    // cell border and the hole.
    const float outer[9][2] = {{0, 0},    {0, 0.5f}, {0, 1},    {0.5f, 1}, {1, 1},
                               {1, 0.5f}, {1, 0},    {0.5f, 0}, {0, 0}};
    for (int i = 0; i < 9; ++i) {
        V2(outer[i][0], outer[i][1]);
        V2(Ring[i].A, Ring[i].B);
    }
    glxEnd();
}

namespace {
// A wall over the closed ring: normal, then the two vertices of each ring point.
void RingWall(float NormalSign, bool Up, bool ToDepth) {
    // With NormalSign 1 the normals point to the hole axis, with -1 away from it: the point (0.25,
    // 0.5) gives (0.25, 0, 0) or (-0.25, 0, 0). ToDepth ends the wall at each point's own -D and
    // then Up has no effect; otherwise the wall ends at a level z of 1 or -1.
    glxBegin(GLPrim::QuadStrip);
    for (const TRingPoint& p : Ring) {
        glxNormal3f(NormalSign * (0.5f - p.A), NormalSign * (0.5f - p.B), 0);
        glxVertex3f(p.A, p.B, 0);
        glxVertex3f(p.A, p.B, ToDepth ? -p.D : (Up ? 1.0f : -1.0f));
    }
    glxEnd();
}
} // namespace

void glxBohrungsWandInnen() {
    if (Rec(obglxBohrungsWandInnen)) {
        return;
    }
    // A hole seen from within: the wall goes down to z = -1 and its normals face the axis.
    RingWall(1, false, false);
}

void glxBohrungsWandAussen() {
    if (Rec(obglxBohrungsWandAussen)) {
        return;
    }
    // A stud seen from outside: the wall rises to z = 1 and its normals face away from the axis.
    RingWall(-1, true, false);
}

void glxBohrungsWand3D() {
    if (Rec(obglxBohrungsWand3D)) {
        return;
    }
    // The wall stops at -D, between 0.25 and 0.323 deep, where the crossing bores cut in, so its
    // lower rim is not level.
    RingWall(1, false, true);
}

void glxBohrungsDeckel() {
    if (Rec(obglxBohrungsDeckel)) {
        return;
    }
    // The fan turns about the centre. (0.5, 0.25) is also Ring[7], the last point of the loop, so
    // starting with it closes the fan after eight triangles.
    glxBegin(GLPrim::TriangleFan);
    glxNormal3f(0, 0, 1);
    V2(0.5f, 0.5f);
    V2(0.5f, 0.25f);
    for (int i = 0; i < 8; ++i) {
        V2(Ring[i].A, Ring[i].B);
    }
    glxEnd();
}

void glxBohrungsKreuz3D() {
    if (Rec(obglxBohrungsKreuz3D)) {
        return;
    }
    // Per face: the normal and the two vertices from a ring point (a, b, d).
    using TMap = void (*)(const TRingPoint&);
    // Six bore stubs run from the cell sides inward, in the order x = 1, x = 0, y = 1, y = 0, z =
    // 1, z = 0. Neighbours meet without a gap because D fits the crossing ring: the x = 1 stub
    // ends for (0.25, 0.5, 0.25) at (0.75, 0.25, 0.5), and the y = 0 stub ends there for (0.5,
    // 0.75, 0.25). The lambdas capture nothing, so they convert to plain function pointers.
    const TMap faces[6] = {
        [](const TRingPoint& p) {
            glxNormal3f(0, 0.5f - p.A, 0.5f - p.B);
            glxVertex3f(1, p.A, p.B);
            glxVertex3f(1 - p.D, p.A, p.B);
        },
        [](const TRingPoint& p) {
            glxNormal3f(0, 0.5f - p.A, 0.5f - p.B);
            glxVertex3f(0, p.A, p.B);
            glxVertex3f(p.D, p.A, p.B);
        },
        [](const TRingPoint& p) {
            glxNormal3f(0.5f - p.B, 0, 0.5f - p.A);
            glxVertex3f(p.B, 1, p.A);
            glxVertex3f(p.B, 1 - p.D, p.A);
        },
        [](const TRingPoint& p) {
            glxNormal3f(0.5f - p.B, 0, 0.5f - p.A);
            glxVertex3f(p.B, 0, p.A);
            glxVertex3f(p.B, p.D, p.A);
        },
        [](const TRingPoint& p) {
            glxNormal3f(0.5f - p.A, 0.5f - p.B, 0);
            glxVertex3f(p.A, p.B, 1);
            glxVertex3f(p.A, p.B, 1 - p.D);
        },
        [](const TRingPoint& p) {
            glxNormal3f(0.5f - p.A, 0.5f - p.B, 0);
            glxVertex3f(p.A, p.B, 0);
            glxVertex3f(p.A, p.B, p.D);
        },
    };
    for (TMap f : faces) {
        glxBegin(GLPrim::QuadStrip);
        for (const TRingPoint& p : Ring) {
            f(p);
        }
        glxEnd();
    }
}

void glxBohrungsKante2D() {
    if (Rec(obglxBohrungsKante2D)) {
        return;
    }
    glxBegin(GLPrim::LineLoop);
    glxNormal3f(0, 0, 1);
    // A line loop closes itself, so the ninth ring point, a copy of the first, is left out.
    for (int i = 0; i < 8; ++i) {
        V2(Ring[i].A, Ring[i].B);
    }
    glxEnd();
}

void glxBohrungsKante3D() {
    if (Rec(obglxBohrungsKante3D)) {
        return;
    }
    glxBegin(GLPrim::LineLoop);
    glxNormal3f(0, 0, -1);
    for (int i = 0; i < 8; ++i) {
        // Follows the lower rim of glxBohrungsWand3D, the line where this bore meets the crossing
        // ones.
        glxVertex3f(Ring[i].A, Ring[i].B, -Ring[i].D);
    }
    glxEnd();
}

// ---- Flat shapes ----

void glxORahmen(float W, float H, float B, std::int8_t F) {
    if (Rec(obglxORahmen, {W, H, B, static_cast<double>(F)})) {
        return;
    }
    // A closed frame has two separate outlines, which Flat cannot draw as one loop. The call to
    // Flat below passes an empty outline because it is reached only with F not 0.
    if (F == 0) {
        Poly2(GLPrim::LineLoop, {0, 0, 0, H, W, H, W, 0});
        Poly2(GLPrim::LineLoop, {B, B, B, H - B, W - B, H - B, W - B, B});
        return;
    }
    // Outer and inner corners alternate, and the first pair comes again at the end: five pairs
    // make the four bars, mitred at the corners.
    Flat(F, GLPrim::QuadStrip,
         {0, 0, B, B, 0, H, B, H - B, W, H, W - B, H - B, W, 0, W - B, B, 0, 0, B, B}, {});
}

void glxLRahmen(float W, float H, float B, std::int8_t F) {
    if (Rec(obglxLRahmen, {W, H, B, static_cast<double>(F)})) {
        return;
    }
    // Three pairs make two bars that share the mitre from (0, 0) to (B, B). The outline needs its
    // own list, since the strip order would zigzag as a loop.
    Flat(F, GLPrim::QuadStrip, {0, H, B, H, 0, 0, B, B, W, 0, W, B},
         {0, 0, 0, H, B, H, B, B, W, B, W, 0});
}

void glxURahmen(float W, float HL, float HR, float B, std::int8_t F) {
    if (Rec(obglxURahmen, {W, HL, HR, B, static_cast<double>(F)})) {
        return;
    }
    // Four pairs make three bars; the upright ones end at HL and HR, which may differ.
    Flat(F, GLPrim::QuadStrip, {0, HL, B, HL, 0, 0, B, B, W, 0, W - B, B, W, HR, W - B, HR},
         {0, 0, 0, HL, B, HL, B, B, W - B, B, W - B, HR, W, HR, W, 0});
}

void glxRechteck(float X0, float Y0, float X1, float Y1, std::int8_t F) {
    if (Rec(obglxRechteck, {X0, Y0, X1, Y1, static_cast<double>(F)})) {
        return;
    }
    Flat(F, GLPrim::Polygon, {X1, Y1, X0, Y1, X0, Y0, X1, Y0}, {X1, Y1, X0, Y1, X0, Y0, X1, Y0});
}

void glxKreis(float R, float X, float Y, float Z, std::int8_t F) {
    if (Rec(obglxKreis, {R, X, Y, Z, static_cast<double>(F)})) {
        return;
    }
    glxPushMatrix();
    glxTranslate3f(X, Y, Z);
    glxBegin(F == 0 ? GLPrim::LineLoop : GLPrim::Polygon);
    if (F != 0) {
        glxNormal3f(0, 0, F);
    }
    // The step is 22.5 degrees, so i = 4 gives (0, R). The modulo makes the seventeenth point use
    // the angle 0 again, so it equals the first exactly and not just up to rounding.
    for (int i = 0; i <= 16; ++i) {
        double t = 2 * M_PI * (i % 16) / 16;
        V2(static_cast<float>(R * std::cos(t)), static_cast<float>(R * std::sin(t)));
    }
    glxEnd();
    glxPopMatrix();
}

void glxKreuz(float S, float X, float Y, float Z) {
    if (Rec(obglxKreuz, {S, X, Y, Z})) {
        return;
    }
    glxPushMatrix();
    glxTranslate3f(X, Y, Z);
    Poly2(GLPrim::Lines, {0, -S, 0, S, -S, 0, S, 0});
    glxPopMatrix();
}

// ---- Unit cubes ----

void glxCubeFaces() {
    if (Rec(obglxCubeFaces)) {
        return;
    }
    // Seen from outside, the points of each face run clockwise; the outer side is given by the
    // normal, not by the point order.
    const std::uint32_t P = GLPrim::Polygon;
    Face(0, 0, -1, P, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Face(-1, 0, 0, P, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    Face(0, 1, 0, P, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}});
    Face(1, 0, 0, P, {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}});
    Face(0, -1, 0, P, {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    Face(0, 0, 1, P, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}});
}

void glxCubeEdges() {
    if (Rec(obglxCubeEdges)) {
        return;
    }
    glxBegin(GLPrim::Lines);
    ExtrudedOutline(UnitSquare, 1, false);
    glxEnd();
}

void glxCubeEdgesInner() {
    if (Rec(obglxCubeEdgesInner)) {
        return;
    }
    glxBegin(GLPrim::Lines);
    // Same twelve lines as glxCubeEdges, but with x and y of the normals turned inward, for the
    // inside of a tube; their z parts stay the same.
    ExtrudedOutline(UnitSquare, 1, true);
    glxEnd();
}

namespace {
void OpenCubeFaces(std::int8_t F) {
    // Only the four sides, with both Z ends left open. F = 1 lights them from outside, F = -1 from
    // inside.
    glxPushXMinus(1);
    glxRechteck(0, 0, 1, 1, F);
    glxPopMatrix();
    glxPushXPlus(1);
    glxRechteck(0, 0, 1, 1, F);
    glxPopMatrix();
    glxPushYMinus();
    glxRechteck(0, 0, 1, 1, F);
    glxPopMatrix();
    glxPushYPlus(1, 1);
    glxRechteck(0, 0, 1, 1, F);
    glxPopMatrix();
}
} // namespace

void glxCubeFacesOpenOuter() {
    if (Rec(obglxCubeFacesOpenOuter)) {
        return;
    }
    OpenCubeFaces(1);
}

void glxCubeFacesOpenInner() {
    if (Rec(obglxCubeFacesOpenInner)) {
        return;
    }
    OpenCubeFaces(-1);
}

void glxChamferedCube(double X_, double Y_, double Z_, double C1_, double C2_, double C3_,
                      double C4_) {
    if (Rec(obglxChamferedCube, {X_, Y_, Z_, C1_, C2_, C3_, C4_})) {
        return;
    }
    auto f = [](double v) { return static_cast<float>(v); };
    // The chamfers run along Y at 45 degrees: C1 at x = 0, z = 0, C2 at x = X, z = 0, C3 at x = X,
    // z = Z and C4 at x = 0, z = Z. Two chamfers sharing a side must not add up to more than its
    // length. With X = 2, C1 = 0.5 and C2 = 0.25 the bottom face runs from 0.5 to 1.75.
    float X = f(X_), Y = f(Y_), Z = f(Z_), C1 = f(C1_), C2 = f(C2_), C3 = f(C3_), C4 = f(C4_);
    const std::uint32_t P = GLPrim::Polygon;
    Face(0, 0, -1, P, {{C1, 0, 0}, {X - C2, 0, 0}, {X - C2, Y, 0}, {C1, Y, 0}});
    Face(0, 0, 1, P, {{C4, 0, Z}, {X - C3, 0, Z}, {X - C3, Y, Z}, {C4, Y, Z}});
    Face(-1, 0, 0, P, {{0, Y, C1}, {0, 0, C1}, {0, 0, Z - C4}, {0, Y, Z - C4}});
    Face(1, 0, 0, P, {{X, 0, C2}, {X, Y, C2}, {X, Y, Z - C3}, {X, 0, Z - C3}});
    // A chamfer of 0 would give a face with no area, so it is left out, here and for the other
    // three.
    if (C1 > 0) {
        Face(-1, 0, -1, P, {{0, Y, C1}, {0, 0, C1}, {C1, 0, 0}, {C1, Y, 0}});
    }
    if (C2 > 0) {
        Face(1, 0, -1, P, {{X, 0, C2}, {X, Y, C2}, {X - C2, Y, 0}, {X - C2, 0, 0}});
    }
    if (C3 > 0) {
        Face(1, 0, 1, P, {{X, 0, Z - C3}, {X, Y, Z - C3}, {X - C3, Y, Z}, {X - C3, 0, Z}});
    }
    if (C4 > 0) {
        Face(-1, 0, 1, P, {{0, Y, Z - C4}, {0, 0, Z - C4}, {C4, 0, Z}, {C4, Y, Z}});
    }
    // The end faces always have eight points; where a chamfer is 0, two neighbours coincide and
    // the corner is square.
    Face(0, -1, 0, P,
         {{0, 0, C1},
          {C1, 0, 0},
          {X - C2, 0, 0},
          {X, 0, C2},
          {X, 0, Z - C3},
          {X - C3, 0, Z},
          {C4, 0, Z},
          {0, 0, Z - C4}});
    Face(0, 1, 0, P,
         {{0, Y, C1},
          {C1, Y, 0},
          {X - C2, Y, 0},
          {X, Y, C2},
          {X, Y, Z - C3},
          {X - C3, Y, Z},
          {C4, Y, Z},
          {0, Y, Z - C4}});
}

void glxDeltaFaces(double H_) {
    if (Rec(obglxDeltaFaces, {H_})) {
        return;
    }
    float H = static_cast<float>(H_), T = 1 + H;
    const std::uint32_t P = GLPrim::Polygon, Fan = GLPrim::TriangleFan;
    Face(0, 0, -1, P, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // The gable has five corners and the fan starts at the ridge point. Even with H between -1 and
    // 0, where the roof dips inward and the outline is no longer convex, the triangles cover just
    // the gable.
    Face(-1, 0, 0, Fan, {{0, 0.5f, T}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}});
    Face(0, 1, 0, P, {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}});
    Face(1, 0, 0, Fan, {{1, 0.5f, T}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
    Face(0, -1, 0, P, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // The slope rises by H over half the depth, direction (0, 0.5, H), so (0, -H, 0.5) stands
    // square on it: -0.5 * H + H * 0.5 = 0.
    Face(0, -H, 0.5f, P, {{0, 0, 1}, {1, 0, 1}, {1, 0.5f, T}, {0, 0.5f, T}});
    Face(0, H, 0.5f, P, {{1, 1, 1}, {0, 1, 1}, {0, 0.5f, T}, {1, 0.5f, T}});
}

void glxDeltaEdges(double H_) {
    if (Rec(obglxDeltaEdges, {H_})) {
        return;
    }
    float H = static_cast<float>(H_), T = 1 + H;
    glxBegin(GLPrim::Lines);
    // The bottom square and the four vertical edges of the unit cube.
    const std::vector<TP3>& P = UnitSquare;
    for (std::size_t i = 0; i < 4; ++i) {
        const TP3& a = P[i];
        const TP3& b = P[(i + 1) % 4];
        float dx = b.X - a.X, dy = b.Y - a.Y;
        // The rule for outward normals from ExtrudedOutline, without dividing by the length
        // because these sides have length 1.
        Seg({dy, -dx, -1}, {a.X, a.Y, 0}, {b.X, b.Y, 0});
    }
    // Each corner normal is the sum of the two walls that meet there, in the order of the points
    // in P.
    const TP3 corner[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        Seg(corner[i], {P[i].X, P[i].Y, 0}, {P[i].X, P[i].Y, 1});
    }
    // The two eaves, the four rafters and the ridge, each once.
    Seg({0, -1 - H, 0.5f}, {0, 0, 1}, {1, 0, 1});
    Seg({0, 1 + H, 0.5f}, {1, 1, 1}, {0, 1, 1});
    Seg({-1, -H, 0.5f}, {0, 0, 1}, {0, 0.5f, T});
    Seg({-1, H, 0.5f}, {0, 1, 1}, {0, 0.5f, T});
    Seg({1, -H, 0.5f}, {1, 0, 1}, {1, 0.5f, T});
    Seg({1, H, 0.5f}, {1, 1, 1}, {1, 0.5f, T});
    Seg({0, 0, 1}, {0, 0.5f, T}, {1, 0.5f, T});
    glxEnd();
}

void glxOpenLEdges(std::int32_t W, std::int32_t H, std::int32_t L) {
    float w = static_cast<float>(W), h = static_cast<float>(H);
    // There is no recording test here: glxQuaderOpenEdgesDetailed and glxQuaderOpenEdgesNormal
    // make theirs before calling. The outline must stay counter-clockwise, and it matches
    // glxLRahmen with B = 0.25.
    glxBegin(GLPrim::Lines);
    ExtrudedOutline(
        {{0, 0, 0}, {w, 0, 0}, {w, 0.25f, 0}, {0.25f, 0.25f, 0}, {0.25f, h, 0}, {0, h, 0}},
        static_cast<float>(L), false);
    glxEnd();
}

void glxOpenUEdges(std::int32_t W, std::int32_t HL, std::int32_t HR, std::int32_t L) {
    float w = static_cast<float>(W), hl = static_cast<float>(HL), hr = static_cast<float>(HR);
    // Eight corners give 24 lines. HL and HR set the heights of the left and right plates
    // separately, as in glxURahmen.
    glxBegin(GLPrim::Lines);
    ExtrudedOutline({{0, 0, 0},
                     {w, 0, 0},
                     {w, hr, 0},
                     {w - 0.25f, hr, 0},
                     {w - 0.25f, 0.25f, 0},
                     {0.25f, 0.25f, 0},
                     {0.25f, hl, 0},
                     {0, hl, 0}},
                    static_cast<float>(L), false);
    glxEnd();
}

// ---- Hole plates ----

namespace {
template <class F> void Plate(std::int32_t NX, std::int32_t NY, double T, F Cell) {
    glxPushMatrix();
    // Only z is scaled, so a cell can work with a thickness of 1: its step to z = -1 is 0.25 deep
    // when T = 0.25, while the holes keep their size in x and y.
    glxScale3f(1, 1, static_cast<float>(T));
    ForCells(NX, NY, Cell);
    glxPopMatrix();
}
} // namespace

void glxHolePlateThrough(std::int32_t NX, std::int32_t NY, double T) {
    Plate(NX, NY, T, [] {
        glxBohrungsSegment();
        glxBohrungsWandInnen();
        glxTranslate3f(0, 0, -1);
        // Mirroring z at the back turns the segment's normal round, so the same front shape serves
        // as the rear side.
        glxScale3f(1, 1, -1);
        glxBohrungsSegment();
    });
}

void glxHolePlateBlind(std::int32_t NX, std::int32_t NY, double T) {
    Plate(NX, NY, T, [] {
        glxBohrungsSegment();
        glxBohrungsWandInnen();
        glxTranslate3f(0, 0, -1);
        // The cap closes the hole at its bottom and faces the opening.
        glxBohrungsDeckel();
    });
}

void glxStudPlate(std::int32_t NX, std::int32_t NY, double T) {
    Plate(NX, NY, T, [] {
        glxBohrungsSegment();
        glxBohrungsWandAussen();
        // Moves to the stud's upper end, as glxBohrungsWandAussen rises to z = 1 where the hole
        // wall goes down.
        glxTranslate3f(0, 0, 1);
        glxBohrungsDeckel();
    });
}

namespace {
void PlateEdges(std::int32_t NX, std::int32_t NY, double T, float Second) {
    glxPushMatrix();
    glxScale3f(1, 1, static_cast<float>(T));
    // F = 0 draws one outline round the whole plate, on the front side only. Each cell then adds
    // two rings, the second at the far end of the hole or stud: Second is -1 for holes and 1 for
    // studs.
    glxRechteck(0, 0, static_cast<float>(NX), static_cast<float>(NY), 0);
    ForCells(NX, NY, [&] {
        glxBohrungsKante2D();
        glxTranslate3f(0, 0, Second);
        glxBohrungsKante2D();
    });
    glxPopMatrix();
}
} // namespace

void glxHolePlateEdges(std::int32_t NX, std::int32_t NY, double T) {
    PlateEdges(NX, NY, T, -1);
}

void glxStudPlateEdges(std::int32_t NX, std::int32_t NY, double T) {
    PlateEdges(NX, NY, T, 1);
}

// ---- Cuboids ----

void glxQuaderMassivFacesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderMassivFacesDetailed, {double(X), double(Y), double(Z)})) {
        return;
    }
    ForCuboidFaces(X, Y, Z, [](std::int32_t C, std::int32_t R, std::int32_t D) {
        ForCells(C, R, [&] {
            glxBohrungsSegment();
            // The bore goes on through the whole block, one cell deeper per step: for D = 3 the
            // walls start at 0, -1 and -2. Each covers just the near part of its cell; the far
            // part comes from the opposite face. In total 6 * X * Y * Z walls are drawn, 144 for 4
            // by 2 by 3, so the work grows with the volume.
            for (std::int32_t k = 0; k < D; ++k) {
                glxPushMatrix();
                glxTranslate3f(0, 0, static_cast<float>(-k));
                glxBohrungsWand3D();
                glxPopMatrix();
            }
        });
    });
}

void glxQuaderMassivEdgesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderMassivEdgesDetailed, {double(X), double(Y), double(Z)})) {
        return;
    }
    // The outer edges are drawn once for the block; the face loop then adds the rings at the
    // surface and, cell by cell, the lines where the bores cross.
    ScaledCubeEdges(X, Y, Z);
    ForCuboidFaces(X, Y, Z, [](std::int32_t C, std::int32_t R, std::int32_t D) {
        ForCells(C, R, [&] {
            glxBohrungsKante2D();
            for (std::int32_t k = 0; k < D; ++k) {
                glxPushMatrix();
                glxTranslate3f(0, 0, static_cast<float>(-k));
                glxBohrungsKante3D();
                glxPopMatrix();
            }
        });
    });
}

void glxQuaderMassivFacesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderMassivFacesNormal, {double(X), double(Y), double(Z)})) {
        return;
    }
    ForCuboidFaces(X, Y, Z, [](std::int32_t C, std::int32_t R, std::int32_t) {
        // One rectangle covers a whole face, so the work does not grow with the size and the depth
        // goes unused.
        glxRechteck(0, 0, static_cast<float>(C), static_cast<float>(R), 1);
    });
}

void glxQuaderMassivEdgesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderMassivEdgesNormal, {double(X), double(Y), double(Z)})) {
        return;
    }
    ScaledCubeEdges(X, Y, Z);
}

namespace {
// The four side faces, then -Z and +Z as frames of bar width 0.25.
template <class F> void LightFaces(std::int32_t X, std::int32_t Y, std::int32_t Z, F Side) {
    int face = 0;
    ForCuboidFaces(X, Y, Z, [&](std::int32_t C, std::int32_t R, std::int32_t) {
        // Relies on ForCuboidFaces visiting the four sides first. The counter lives outside the
        // lambda and is captured by reference, so it carries on from face to face.
        if (face++ < 4) {
            Side(C, R);
        } else {
            glxORahmen(static_cast<float>(X), static_cast<float>(Y), 0.25f, 1);
        }
    });
}
} // namespace

void glxQuaderLightFacesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderLightFacesDetailed, {double(X), double(Y), double(Z)})) {
        return;
    }
    LightFaces(X, Y, Z, [](std::int32_t C, std::int32_t R) { glxHolePlateThrough(C, R, 0.25); });
}

void glxQuaderLightEdgesDetailed(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderLightEdgesDetailed, {double(X), double(Y), double(Z)})) {
        return;
    }
    // Draws the same lines as glxQuaderLightEdgesNormal; the two differ only in the opcode they
    // record.
    LightEdges(X, Y, Z);
}

void glxQuaderLightFacesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderLightFacesNormal, {double(X), double(Y), double(Z)})) {
        return;
    }
    LightFaces(X, Y, Z, [](std::int32_t C, std::int32_t R) {
        // The inner side is 0.25 shorter at both ends, where the neighbouring walls stand: for C =
        // 4 it runs from 0.25 to 3.75.
        Wall(static_cast<float>(C), static_cast<float>(R), 0.25f, static_cast<float>(C) - 0.25f);
    });
    glxSetColorRelBlack();
}

void glxQuaderLightEdgesNormal(std::int32_t X, std::int32_t Y, std::int32_t Z) {
    if (Rec(obglxQuaderLightEdgesNormal, {double(X), double(Y), double(Z)})) {
        return;
    }
    LightEdges(X, Y, Z);
}

void glxQuaderOpenFacesDetailed(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L) {
    if (Rec(obglxQuaderOpenFacesDetailed, {double(HL), double(W), double(HR), double(L)})) {
        return;
    }
    OpenProfileFaces(HL, W, HR, L, true);
}

void glxQuaderOpenEdgesDetailed(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L) {
    if (Rec(obglxQuaderOpenEdgesDetailed, {double(HL), double(W), double(HR), double(L)})) {
        return;
    }
    // The argument order changes here: the edge functions take the width first, then the heights.
    // HR = 0 selects the L, the same test as in OpenProfileFaces, so faces and edges agree.
    if (HR != 0) {
        glxOpenUEdges(W, HL, HR, L);
    } else {
        glxOpenLEdges(W, HL, L);
    }
}

void glxQuaderOpenFacesNormal(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L) {
    if (Rec(obglxQuaderOpenFacesNormal, {double(HL), double(W), double(HR), double(L)})) {
        return;
    }
    OpenProfileFaces(HL, W, HR, L, false);
}

void glxQuaderOpenEdgesNormal(std::int32_t HL, std::int32_t W, std::int32_t HR, std::int32_t L) {
    if (Rec(obglxQuaderOpenEdgesNormal, {double(HL), double(W), double(HR), double(L)})) {
        return;
    }
    // Same lines as the detailed form, which adds no hole rings either; only the recorded opcode
    // differs.
    if (HR != 0) {
        glxOpenUEdges(W, HL, HR, L);
    } else {
        glxOpenLEdges(W, HL, L);
    }
}
