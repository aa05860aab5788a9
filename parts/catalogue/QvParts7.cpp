// The building blocks of the composed parts, the prisms, delta blocks, small prisms and reducing
// plates, and the unit's start.
#include "QvParts7.h"

#include <cmath>

#include "CatalogueModules.h"
#include "SysWin.h"

// Supplies the helpers that extrude an outline into a plate body and put bores, studs and names on
// its faces, and builds prisms, delta blocks, small prisms and reducing plates with them.
// OnCreateByParam reads the parameters and calls Init, which clears the part, creates the bodies,
// works their faces, then turns and adds them. Faces are addressed by wall number, so the order of
// the outline points decides where each bore lands. QvParts7Initialize registers these classes
// along with the unit's other kinds.
QV_RTTI_CLASS(QvParts7, TQvPrismaClassic) {}
QV_RTTI_CLASS(QvParts7, TQvDeltablockClassic) {}
QV_RTTI_CLASS(QvParts7, TQvKleinprisma) {}
QV_RTTI_CLASS(QvParts7, TQvReduzierplatte) {}

// ---- Building blocks ----

std::unique_ptr<TQvKoerper> CreatePlateBody(const std::string& Name,
                                            std::initializer_list<TVector2D> Outline, double H,
                                            const std::string& Plate) {
    // The points are taken in the order given and the outline closes itself, so the first point is
    // not repeated at the end. All of them must be in place before the extrusion grows the walls.
    // The caller owns the body until it is added to a part.
    auto b = std::make_unique<TQvKoerper>(Name, apNone, false);
    TQvFlaeche* a = b->AddFlaeche(Plate, 0);
    for (const TVector2D& p : Outline) {
        a->AddPunkt(p[0], p[1]);
    }
    b->Aufziehen(H, "");
    return b;
}

// Child 0 is the outline plate and the last child the cover, which leaves 1 to Count - 2 for
// walls. A square has six children: 4 is its last wall, and 5 gives null instead of the cover.
TQvFlaeche* PlateWall(const TQvKoerper& B, int K) {
    return K >= 1 && K <= B.Count() - 2 ? B.GetFlaeche(K) : nullptr;
}

// With no walls the index is 0 or less, and PlateWall turns that into null.
TQvFlaeche* LastPlateWall(const TQvKoerper& B) {
    return PlateWall(B, B.Count() - 2);
}

// Ignores a null face, so the result of PlateWall can be passed in unchecked. Raster 40 gives
// radius and depth 10.
void AddRasterBore(TQvFlaeche* F, double X, double Y, double RM) {
    if (F) {
        F->AddBohrung(X, Y, RM / 4, RM / 4, true);
    }
}

void AddRasterStud(TQvFlaeche* F, double X, double Y, double RM) {
    if (F) {
        F->AddNoppe(X, Y, RM / 4, RM / 4);
    }
}

void EngraveName(TQvFlaeche* F, const std::string& Name, double RM) {
    if (F) {
        F->AddBezeichnung(RM / 16, RM / 16, Name, RM / 8, 0);
    }
}

// Two hundred cells of the largest raster are 10 m: no kit part, and a reloaded line with an
// absurd size must not stall the program with its bores.
int RasterCount(double Value) {
    constexpr double MaxCount = 200;
    // Infinity counts as 0 here, not as the maximum. NaN would slip past the comparison, so the
    // finite test is needed for it.
    if (!std::isfinite(Value) || Value <= 0) {
        return 0;
    }
    // Limiting before rounding keeps the value within int range. 2.5 becomes 3, 0.4 becomes 0 and
    // 500 becomes 200.
    return RoundHalfAwayToInt(std::min(Value, MaxCount));
}

double GetParamGridSize(const TQvElement& E, const std::string& Key) {
    constexpr double MaxSize = 1000;
    const double v = E.GetParamFloat(Key, 0);
    // Written as a negated comparison so that NaN is rejected too. Negative sizes down to -1000
    // pass and end as a count of 0 in RasterCount.
    if (!(std::fabs(v) <= MaxSize)) {
        throw TQvElement::eMinor(
            SafeFormat("%s: unplausibles Maß %s%s", {E.ClassName(), Key, FloatToStrDec3(v)}));
    }
    return v;
}

int RoundedParam(double V) {
    // The range is tested before the conversion, since a double too large for int has no defined
    // result. Unlike RasterCount this keeps negative values: -2.5 gives -3.
    return std::isfinite(V) && std::abs(V) < 1e6 ? RoundHalfAwayToInt(V) : 0;
}

std::unique_ptr<TQvZylinderLocal> CreateLocalTube(const std::string& Name, double DA1, double DI1,
                                                  double DA2, double DI2, double L, double Z,
                                                  const std::string& Label) {
    auto z = std::make_unique<TQvZylinderLocal>(Name, DA1, DI1, DA2, DI2, L);
    z->SetLabelText(Label);
    if (Z != 0) {
        z->TZ(Z);
    }
    return z;
}

namespace {
// The cells of a raster along a size, with the guard of RasterCount.
int CellsAlong(double Size, double RM) {
    return RM > 0 ? RasterCount(Size / RM) : 0;
}
// The raster bores (RM·(i − ½), Y), i = 1..N.
void BoreRowX(TQvFlaeche* F, int N, double Y, double RM) {
    for (int i = 1; i <= N; ++i) {
        AddRasterBore(F, RM * (i - 0.5), Y, RM);
    }
}
// The raster bores (X, RM·(i − ½)), i = 1..N.
void BoreRowY(TQvFlaeche* F, int N, double X, double RM) {
    for (int i = 1; i <= N; ++i) {
        AddRasterBore(F, X, RM * (i - 0.5), RM);
    }
}
} // namespace

// ---- TQvPrismaClassic ----

void TQvPrismaClassic::Init(const std::string& AName, double RM, double L, double H, double B,
                            double W) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    const bool w120 = W == 120;
    const int n = w120 ? 6 : 4;
    // Half the groove's width at the top. The groove drops from B to RM, so its angle is true when
    // B is 2 · RM: with RM 40 it is 40 deep and 69.3 to each side, which is 60 degrees per flank.
    // The bore count n follows W and not L, so six bores on raster 40 fill a length of 240.
    const double a = w120 ? RM / std::tan(30 * DegToRadFactor) : RM;
    auto body = CreatePlateBody(
        "PBC", {{0, 0}, {L, 0}, {L, B}, {L / 2 + a, B}, {L / 2, RM}, {L / 2 - a, B}, {0, B}}, H);
    for (TQvFlaeche* f : {body->First(), body->Last()}) {
        BoreRowX(f, n, RM / 2, RM);
        AddRasterBore(f, RM / 2, B - RM / 2, RM);
        AddRasterBore(f, L - RM / 2, B - RM / 2, RM);
        EngraveName(f, AName, RM);
    }
    BoreRowX(PlateWall(*body, 1), n, RM / 2, RM);
    // Walls 2 and 7 are the two ends; 4 and 5, the groove's flanks, stay plain.
    for (int k : {2, 7}) {
        AddRasterBore(PlateWall(*body, k), RM / 2, RM / 2, RM);
        AddRasterBore(PlateWall(*body, k), 1.5 * RM, RM / 2, RM);
    }
    AddRasterBore(PlateWall(*body, 3), RM / 2, RM / 2, RM);
    // Wall 6 runs from the groove outwards, so the position is counted back from its far end. The
    // bore then sits RM / 2 from the outer edge, mirroring the one on wall 3.
    AddRasterBore(PlateWall(*body, 6), L / 2 - a - RM / 2, RM / 2, RM);
    // Together the turns make the outline's height z, its length y and the extrusion x; in the
    // other order the part would not stand upright. The stacking point at B relies on this.
    body->RZ90();
    body->RY90();
    Add(std::move(body));
    SetStackPlus({0, 0, B});
}

void TQvPrismaClassic::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("H", 0),
         GetParamFloat("B", 0), GetParamFloat("W", 0));
}

// ---- TQvDeltablockClassic ----

void TQvDeltablockClassic::Init(const std::string& AName, double RM, double H, double B, double L,
                                double W) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    // s is the height of the shoulders and r that of the ridge. By default the ridge is L and the
    // roof RM / 2 high. For 120 degrees the shoulders are put on the raster and the ridge follows
    // from the slope: H 40 adds 20 · tan 30°, about 11.5, so it need not equal L.
    double s = L - RM / 2, r = L;
    if (W == 120) {
        s = RoundToGrid(L, RM, 0, -1);
        r = s + H / 2 * std::tan(30 * DegToRadFactor);
    }
    auto body = CreatePlateBody("DBC", {{0, 0}, {H, 0}, {H, s}, {H / 2, r}, {0, s}}, B);
    const int n = CellsAlong(B, RM);
    const int m = CellsAlong(s, RM);
    for (TQvFlaeche* f : {body->First(), body->Last()}) {
        BoreRowY(f, m, RM / 2, RM);
        EngraveName(f, AName, RM);
    }
    BoreRowY(PlateWall(*body, 1), n, RM / 2, RM);
    // The two upright sides carry a full grid of m by n bores, while the roof slopes between them
    // stay plain.
    for (TQvFlaeche* f : {PlateWall(*body, 2), LastPlateWall(*body)}) {
        for (int j = 1; j <= m; ++j) {
            BoreRowY(f, n, RM * (j - 0.5), RM);
        }
    }
    body->RZ90();
    body->RY90();
    Add(std::move(body));
}

void TQvDeltablockClassic::OnCreateByParam() {
    // The number of bores grows with the product of B and L, so the sizes are checked before Init
    // builds anything.
    const double h = GetParamGridSize(*this, "H"), b = GetParamGridSize(*this, "B"),
                 l = GetParamGridSize(*this, "L");
    Init(GetParamStr("N"), GetParamRastermass(), h, b, l, GetParamFloat("W", 0));
}

// ---- TQvKleinprisma ----

void TQvKleinprisma::Init(const std::string& AName, double RM, int T) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    double h = 0, g = 0;
    if (RM == 25) {
        h = 14.5;
        g = 1.5;
    } else if (RM == 16) {
        h = 9;
        g = 1;
    }
    auto cube = CreatePlateBody("K", {{0, 0}, {RM, 0}, {RM, RM}, {0, RM}}, RM / 2);
    AddRasterStud(cube->First(), RM / 2, RM / 2, RM);
    for (int k = 1; k <= 4; ++k) {
        EngraveName(PlateWall(*cube, k), AName, RM);
    }
    EngraveName(cube->Last(), AName, RM);
    // Cuts a plate with a right-angled notch, 0.4 · RM deep and as wide to each side of the
    // middle. For raster 25 it drops from 14.5 to 4.5.
    auto insert = [&](int K) {
        return CreatePlateBody("P" + std::to_string(K),
                               {{0, 0},
                                {RM, 0},
                                {RM, h},
                                {RM / 2 + 0.4 * RM, h},
                                {RM / 2, h - 0.4 * RM},
                                {RM / 2 - 0.4 * RM, h},
                                {0, h}},
                               g);
    };
    auto p1 = insert(1);
    std::unique_ptr<TQvKoerper> p2;
    if (T >= 1 && T <= 3) {
        static const double Y1[] = {0.5, 0.25, 0};
        p1->RX90();
        // After the turn the plate extends from its position towards negative y, so the added g /
        // 2 centres it on the line, and the full g sets it flush with the edge. On raster 25 it
        // covers 11.75 to 13.25 for T 1, 5.5 to 7 for T 2 and 0 to 1.5 for T 3.
        p1->Move(0, RM * Y1[T - 1] + (T == 3 ? g : g / 2), RM / 2);
    }
    if (T == 2 || T == 3) {
        p2 = insert(2);
        p2->RX90();
        p2->RZ180();
        // The half turn makes this plate extend towards positive y and negative x, hence the shift
        // by RM and the subtracted thickness. On raster 25 it covers 18 to 19.5 for T 2 and 23.5
        // to 25 for T 3, the mirror image of the first.
        p2->Move(RM, T == 2 ? 0.75 * RM - g / 2 : RM - g, RM / 2);
    }
    Add(std::move(cube));
    Add(std::move(p1));
    if (p2) {
        Add(std::move(p2));
    }
    // Brings the stud's axis to the origin.
    Move(-RM / 2, -RM / 2, 0);
}

void TQvKleinprisma::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), RoundedParam(GetParamFloat("T", 0)));
}

// ---- TQvReduzierplatte ----

void TQvReduzierplatte::Init(const std::string& AName, double RM) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    // x is the plate's side, a the raster of the upper studs and n their number per row. Raster 40
    // keeps the side of 80, and a raster not listed below takes all three starting values.
    double x = 80, a = 16;
    int n = 4;
    if (RM == 25) {
        x = 50;
        n = 3;
    } else if (RM == 40) {
        a = 25;
        n = 3;
    } else if (RM == 50) {
        x = 100;
        a = 25;
        n = 2;
    }
    const double t = x / 4;
    auto body = CreatePlateBody("K", {{0, 0}, {x, 0}, {x, x}, {0, x}}, t);
    for (double px : {0.5, 1.5}) {
        for (double py : {0.5, 1.5}) {
            AddRasterStud(body->First(), px * RM, py * RM, RM);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The first upper stud stands over the first lower one. On raster 40 the rows lie at
            // 20, 45 and 70.
            AddRasterStud(body->Last(), RM / 2 + a * i, RM / 2 + a * j, a);
        }
    }
    for (int k = 1; k <= 4; ++k) {
        EngraveName(PlateWall(*body, k), AName, RM);
    }
    Add(std::move(body));
    // A part on raster a has its first cell centre at a / 2, so this offset puts it on the first
    // upper stud: 20 - 12.5 = 7.5 for raster 40.
    SetStackPlus({RM / 2 - a / 2, RM / 2 - a / 2, t});
}

void TQvReduzierplatte::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- Unit ----

void QvParts7Initialize() {
    RegisterCatalogueUnit<TQvPrismaClassic, TQvDeltablockClassic, TQvKleinprisma, TQvReduzierplatte,
                          TQvSchraubstock, TQvBackenfutter, TQvSBDistanz, TQvSBAdapter,
                          TQvPrismenaufsatz, TQvMesserPrisma, TQvAufsatzteil, TQvMagnethalter,
                          TQvFormkappe, TQvQuaderhalter, TQvKnieDruckF, TQvKnieSegDruck,
                          TQvKnieDoppelDruck, TQvHakenBase, TQvHakenTop, TQvHakenRing,
                          TQvHakenTopRing, TQvKlemmzwinge>("QvParts7");
    // The kernel solids are registered as types only, without a unit name; the classes in the two
    // catalogue lists share one.
    RegisterRttiTypes<TQvOccParametricSolid, TQvSchwertstift::TSolid, TQvKreuz::TSolid,
                      TQvSpannGlocke::TSolid>();
    RegisterCatalogueUnit<TQvBolzenMitBund, TQvBolzenOhneBund, TQvYBQQuader, TQvYBQAdapter,
                          TQvYBQPassstueck, TQvYBQFussplatte, TQvYBQAdapterplatte,
                          TQvYBQBasisplatte, TQvSchwertstift, TQvKreuz, TQvSpannGlocke, TQvUnit,
                          TQvUnitExtension, TQvStandardHauptaufnahme, TQvSchraubeDeprecated>(
        "QvParts7");
}

void QvParts7Finalize() {}
