// The YBQ series: cuboids on a raster with their adapter, fitting piece, foot, adapter and base
// plates; each places the next cuboid centred on it.
#include <cmath>

#include "QvParts7.h"
#include "QvPassStueck.h"
#include "QvUtils.h"
#include "SysWin.h"

// Builds the plates and blocks of a raster series whose parts stack by matching docking points. A
// size may exceed a whole number of rasters by a small margin; the lower docking point of a cuboid
// or frame plate is moved in by that margin, and the upper point of the part below marks the
// corner of the whole raster field, so the two meet with the margin overhanging evenly. The
// adapter and the fitting piece share one frame plate and differ in the body set on it.
// OnCreateByParam feeds the stored parameters into the same Init that builds the part directly.
QV_RTTI_CLASS(QvParts7, TQvYBQQuader) {}
QV_RTTI_CLASS(QvParts7, TQvYBQAdapter) {}
QV_RTTI_CLASS(QvParts7, TQvYBQPassstueck) {}
QV_RTTI_CLASS(QvParts7, TQvYBQFussplatte) {}
QV_RTTI_CLASS(QvParts7, TQvYBQAdapterplatte) {}
QV_RTTI_CLASS(QvParts7, TQvYBQBasisplatte) {}

namespace {
// Does nothing without a face, so the result of PlateWall can be passed on unchecked.
void EngraveSeries(TQvFlaeche* F, const std::string& Name) {
    if (F) {
        F->AddBezeichnung(2, 2, Name, 5, 0);
    }
}

// The square frame plate under the adapter and the fitting piece.
struct TFramePlate {
    // N is the number of rasters across the block, K the margin outside the raster field and X0
    // the middle of the plate, which is also half its side.
    int N = 0;
    double K = 0, X0 = 0;
    std::unique_ptr<TQvKoerper> Body;
};

// The studs' offset from the middle, as the series tables them.
double StudOffset(double L, double G) {
    // The sizes are compared exactly; one that is not in the table gives 0, which puts the studs
    // on the middle lines of the plate.
    if (L == 25) {
        return 21;
    }
    if (L == 40) {
        return 34.5;
    }
    if (L == 50) {
        return G == 25 ? 33.5 : 42.5;
    }
    if (L == 80) {
        return 54.5;
    }
    if (L == 100) {
        return 67.5;
    }
    return 0;
}

TFramePlate CreateFramePlate(const std::string& Name, double L, double G) {
    TFramePlate p;
    p.N = G > 0 ? RasterCount(L / G) : 0;
    const double e = StudOffset(L, G);
    p.K = L == 25 ? 1.5 : 2;
    // The side is L + G + 2 * K. L = 50 and G = 25 give N = 2, K = 2, X0 = 39.5 and a side of 79;
    // L = G = 25 gives K = 1.5 and a side of 53.
    p.X0 = L / 2 + G / 2 + p.K;
    const double s = 2 * p.X0, x0 = p.X0;
    p.Body = CreatePlateBody("Platte", {{0, 0}, {s, 0}, {s, s}, {0, s}}, G / 2);
    TQvFlaeche* cover = p.Body->Last();
    // Two rasters take a pair of studs on each side, half a raster either way from the middle,
    // eight in all; otherwise each side has one stud in its middle. For L = 50, G = 25 the pairs
    // lie at 27 and 52 along a side, 6 from the edge.
    if (p.N == 2) {
        for (double a : {-1.0, 1.0}) {
            for (double b : {-1.0, 1.0}) {
                AddRasterStud(cover, x0 + a * e, x0 + b * G / 2, G);
                AddRasterStud(cover, x0 + a * G / 2, x0 + b * e, G);
            }
        }
    } else {
        for (double a : {-1.0, 1.0}) {
            AddRasterStud(cover, x0, x0 + a * e, G);
            AddRasterStud(cover, x0 + a * e, x0, G);
        }
    }
    for (int k = 1; k <= 4; ++k) {
        if (TQvFlaeche* w = PlateWall(*p.Body, k)) {
            w->AddBezeichnung(2, G / 4, Name, 5, 0);
        }
    }
    return p;
}

// The height above the frame plate: one raster, or the size less half a raster.
double BlockHeight(int N, double L, double G) {
    // With the plate's G / 2 below it, a block of several rasters ends at exactly L, while a
    // single one ends at 1.5 * G.
    return N == 1 ? G : L - G / 2;
}
} // namespace

// ---- TQvYBQQuader ----

void TQvYBQQuader::Init(const std::string& AName, double G, double S, double Hq) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    SetColorValue(QvColorLightBlue);
    // Half of what is left beside the whole rasters: S = 53 with G = 25 leaves 3, so m = 1.5, the
    // same as K of a frame plate with that side. The test of G avoids a division by zero.
    const double m = G > 0 ? (S - std::floor(S / G) * G) / 2 : 0;
    auto body = CreatePlateBody("YBQQ", {{0, 0}, {S, 0}, {S, S}, {0, S}}, Hq);
    for (int k = 1; k <= 4; ++k) {
        EngraveSeries(PlateWall(*body, k), AName);
    }
    Add(std::move(body));
    SetStackMinus({m, m, 0});
    SetStackPlus({m, m, Hq});
}

void TQvYBQQuader::OnCreateByParam() {
    // "H" is the side of the square footprint and "L" the height.
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("H", 0), GetParamFloat("L", 0));
}

// ---- TQvYBQAdapter ----

void TQvYBQAdapter::Init(const std::string& AName, double G, double L) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    TFramePlate p = CreateFramePlate(AName, L, G);
    const int n = p.N;
    const double e = BlockHeight(n, L, G), s = n * G;
    auto block = CreatePlateBody("Block", {{0, 0}, {s, 0}, {s, s}, {0, s}}, e);
    for (int k = 1; k <= 4; ++k) {
        for (int i = 1; i <= n; ++i) {
            // One row of bores in each wall, half a raster below the top edge.
            AddRasterBore(PlateWall(*block, k), G * (i - 0.5), e - G / 2, G);
        }
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            AddRasterBore(block->Last(), G * (i - 0.5), G * (j - 0.5), G);
        }
    }
    // Equals G / 2 + K, the width of the frame left free around the block.
    const double d = p.X0 - L / 2;
    block->Move(d, d, G / 2);
    Add(std::move(p.Body));
    Add(std::move(block));
    // Only Body has been moved out of p, so K and X0 can still be read here.
    SetStackMinus({p.K, p.K, 0});
    SetStackPlus({d, d, e + G / 2});
}

void TQvYBQAdapter::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamGridSize(*this, "B"));
}

// ---- TQvYBQPassstueck ----

void TQvYBQPassstueck::Init(const std::string& AName, double G, double L) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    TFramePlate p = CreateFramePlate(AName, L, G);
    const double h = BlockHeight(p.N, L, G), d = p.X0 - L / 2;
    auto piece = std::make_unique<TQvPassstueckStd>();
    piece->TQvElement::Init(AName, ClassicProfileOf(G, p.N), true);
    // The piece is as wide as L itself, where the adapter's block takes n * G; the two agree when
    // L is a whole number of rasters.
    piece->InitStd(L, L, h, h, 0);
    piece->Move(d, d, G / 2);
    Add(std::move(p.Body));
    Add(std::move(piece));
    SetStackMinus({p.K, p.K, 0});
    SetStackPlus({d, d, h + G / 2});
}

void TQvYBQPassstueck::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("B", 0));
}

// ---- TQvYBQFussplatte ----

void TQvYBQFussplatte::Init(const std::string& AName, double G, double L, double B, double H,
                            double Q) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    // Q is the side of the part to be placed on top; its whole rasters give the field that is
    // centred. Q = 53, G = 25 gives 50, so on a plate 200 long the point lies at 75, and the
    // cuboid's own 1.5 brings its middle to 100.
    const double a = G > 0 ? std::floor(Q / G) * G : 0;
    auto body = CreatePlateBody("YBQFP", {{0, 0}, {L, 0}, {L, B}, {0, B}}, H);
    TQvFlaeche* cover = body->Last();
    // The counts keep a reloaded line with a huge size from making millions of bores.
    const int nx = G > 0 ? RasterCount(std::ceil(L / G)) : 0;
    const int ny = G > 0 ? RasterCount(std::ceil(B / G)) : 0;
    for (int i = 0; i < nx && G * (i + 0.5) < L; ++i) {
        AddRasterBore(cover, G * (i + 0.5), G / 2, G);
        AddRasterBore(cover, G * (i + 0.5), B - G / 2, G);
    }
    // The rows along X already hold the corner bores, so the columns start at 1 and stop short of
    // B - G. A plate of 200 x 200 with G = 25 gets 2 * 8 + 2 * 6 = 28 bores.
    for (int j = 1; j < ny && G * (j + 0.5) < B - G; ++j) {
        AddRasterBore(cover, G / 2, G * (j + 0.5), G);
        AddRasterBore(cover, L - G / 2, G * (j + 0.5), G);
    }
    EngraveSeries(body->First(), AName);
    EngraveSeries(cover, AName);
    Add(std::move(body));
    SetStackPlus({L / 2 - a / 2, B / 2 - a / 2, H});
}

void TQvYBQFussplatte::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("B", 0),
         GetParamFloat("H", 0), GetParamFloat("X", 0));
}

// ---- TQvYBQAdapterplatte ----

void TQvYBQAdapterplatte::Init(const std::string& AName, double G, double L, double B, double H,
                               double Q) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    // Takes off the margin on both sides, 2 * 1.5 for the side of 53 and 2 * 2 for any other, so
    // 79 gives 75. This has to agree with K in CreateFramePlate, or the next part stands off
    // centre.
    const double a = Q == 53 ? Q - 3 : Q - 4;
    auto body = CreatePlateBody("YBQAP", {{0, 0}, {L, 0}, {L, B}, {0, B}}, H);
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            AddRasterStud(body->First(), L / 2 - G / 2 + i * G, B / 2 - G / 2 + j * G, G);
        }
    }
    EngraveSeries(body->First(), AName);
    EngraveSeries(body->Last(), AName);
    Add(std::move(body));
    SetStackPlus({L / 2 - a / 2, B / 2 - a / 2, H});
    // The corner of the field of two by two rasters whose cells hold the four studs: with L = 100
    // and G = 25 the studs lie at 37.5 and 62.5 and the field starts at 25.
    SetStackMinus({L / 2 - G, B / 2 - G, 0});
}

void TQvYBQAdapterplatte::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("B", 0),
         GetParamFloat("H", 0), GetParamFloat("X", 0));
}

// ---- TQvYBQBasisplatte ----

void TQvYBQBasisplatte::Init(const std::string& AName, double G) {
    Clear();
    TQvDiverseMol::Init(AName, G);
    // The size and the bore pattern are fixed to a raster of 25; G goes only to the base's Init.
    auto body = CreatePlateBody("YBQBP", {{0, 0}, {250, 0}, {250, 250}, {0, 250}}, 25);
    // Two 4 × 4 fields in opposite corners.
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            body->Last()->AddBohrung(25 * i - 12.5, 25 * j - 12.5, 6.25, 6.25, true);
            body->Last()->AddBohrung(25 * i + 137.5, 25 * j + 137.5, 6.25, 6.25, true);
        }
    }
    EngraveSeries(body->First(), AName);
    EngraveSeries(body->Last(), AName);
    Add(std::move(body));
    // Lies at the edge X = 0 in one of the two corners without bores, 75 short of the plate's far
    // edge in Y.
    SetStackPlus({0, 175, 25});
}

void TQvYBQBasisplatte::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}
