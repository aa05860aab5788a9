// The machine vice, the jaw chuck and the two spacers used with them and with slides.
#include <cmath>

#include "OpenBinary.h"
#include "QvParts7.h"
#include "SysWin.h"

// Builds a vice, a jaw chuck, a spacer ring and a stepped adapter from extruded plates and local
// cylinders. OnCreateByParam reads the creation parameters and hands them to Init, which clears
// the part, sets up the base class, shapes and places the bodies and moves each into the molecule.
// Dimensions the parameters do not carry come from lookups by raster or diameter. The chuck also
// stores its height, which its extra points need later, so copying has to carry it along.
QV_RTTI_CLASS(QvParts7, TQvSchraubstock) {}
QV_RTTI_CLASS(QvParts7, TQvBackenfutter) {}
QV_RTTI_CLASS(QvParts7, TQvSBDistanz) {}
QV_RTTI_CLASS(QvParts7, TQvSBAdapter) {}

// ---- TQvSchraubstock ----

namespace {
struct TSpindleBore {
    double D = 0, E = 0, X = 0;
};

// Gives the round recess in the underside of the vice: diameter, depth and distance along the bed.
// Matches are exact, so an unlisted raster returns zeros. Only raster 25 looks at the length: L
// 150 gives 37.5, an unlisted length 0.
TSpindleBore SpindleBore(double RM, double L) {
    if (RM == 16) {
        return {12, 2.5, 14.5};
    }
    if (RM == 25) {
        const double x = L == 125 ? 23 : L == 150 ? 37.5 : L == 175 ? 62.5 : 0;
        return {24, 5, x};
    }
    if (RM == 40) {
        return {32, 6, 100};
    }
    return {};
}
} // namespace

void TQvSchraubstock::Init(const std::string& AName, double RM, double L, double H, double B) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    const TSpindleBore sp = SpindleBore(RM, L);
    const int n = RM > 0 ? RasterCount(H / RM) : 0;
    // The outline is a side view: a bed RM thick with the fixed jaw rising to B at its left end.
    // Its point order fixes the walls used below: wall 1 is the underside, the last wall the rear
    // face from (0, RM) to (0, 0).
    auto k =
        CreatePlateBody("K", {{0, 0}, {L, 0}, {L, RM}, {RM, RM}, {RM, B}, {RM / 2, B}, {0, RM}}, H);
    for (TQvFlaeche* f : {k->First(), k->Last()}) {
        AddRasterBore(f, RM / 2, RM / 2, RM);
        AddRasterBore(f, 2.5 * RM, RM / 2, RM);
        EngraveName(f, AName, RM);
    }
    TQvFlaeche* back = LastPlateWall(*k);
    for (int i = 1; i <= n; ++i) {
        AddRasterBore(back, RM / 2, RM * (i - 0.5), RM);
    }
    EngraveName(back, AName, RM);
    if (TQvFlaeche* bottom = PlateWall(*k, 1)) {
        AddRasterBore(bottom, 1.5 * RM, RM / 2, RM);
        AddRasterBore(bottom, 3.5 * RM, H - RM / 2, RM);
        bottom->AddBohrung(sp.X, H / 2, sp.D / 2, sp.E, true);
    }
    // Stands the outline up and sends the extrusion towards negative y, which is why the cylinder
    // below is centred at -H / 2.
    k->RX90();
    auto jaw = CreatePlateBody("K1", {{0, 0}, {RM, 0}, {RM / 2, RM}, {0, RM}}, H);
    jaw->RX90();
    // Sets the jaw on the bed, whose top is at RM, leaving a gap of RM to the fixed jaw.
    jaw->Move(2 * RM, 0, RM);
    auto z = CreateLocalTube("Z", RM, 0, RM, 0, RM / 2);
    z->RY90();
    z->Move(L, -H / 2, 0.75 * RM);
    Add(std::move(k));
    Add(std::move(jaw));
    Add(std::move(z));
}

void TQvSchraubstock::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("H", 0),
         GetParamFloat("B", 0));
}

// ---- TQvBackenfutter ----

namespace {
struct TChuckBore {
    double X, Y, R, T;
};
// K is the radius of the centre bore and the distance of the jaw tips from the axis, C the body's
// height, O the ring's circumradius. Bores are measured from the axis.
struct TChuckSizes {
    double K, C, O;
    std::vector<TChuckBore> Bores;
};

// Bores at (±X, 0) or (0, ±Y) of one radius and depth.
void AddPair(std::vector<TChuckBore>& B, double X, double Y, double R, double T) {
    B.push_back({X, Y, R, T});
    B.push_back({-X, -Y, R, T});
}

// Only the listed diameters get mounting bores. Any other one keeps the starting values with a
// ring of 0.6 · D, so 100 gives 60. The entries for 125 and 200 set 73 and 118 instead of the 75
// and 120 of that rule.
TChuckSizes ChuckSizes(double D) {
    const double o = static_cast<double>(RoundHalfAway(0.6 * D));
    TChuckSizes s{1, 55.3, o, {}};
    if (D == 50) {
        s = {6, 17.3, 30, {}};
        AddPair(s.Bores, 16, 0, 4, 4);
        AddPair(s.Bores, 0, 16, 4, 4);
    } else if (D == 80) {
        s = {8, 25.3, 48, {}};
        AddPair(s.Bores, 24, 0, 4, 4);
        AddPair(s.Bores, 0, 25, 3, 8);
    } else if (D == 125) {
        s = {16, 38.3, 73, {}};
        AddPair(s.Bores, 32, 0, 4, 4);
        AddPair(s.Bores, 0, 37.5, 6.25, 6.25);
        // With both coordinates set the pair lies on a diagonal, about 40 from the axis on either
        // side.
        AddPair(s.Bores, -28.29, -28.29, 5, 10);
    } else if (D == 200) {
        s = {25, 55.3, 118, {}};
        AddPair(s.Bores, 60, 0, 10, 10);
        AddPair(s.Bores, 0, 37.5, 6.25, 6.25);
        AddPair(s.Bores, 0, 62.5, 6.25, 6.25);
    } else if (D == 320) {
        s = {40, 55.3, o, {}};
        AddPair(s.Bores, 60, 0, 10, 10);
        AddPair(s.Bores, 100, 0, 10, 10);
        AddPair(s.Bores, 0, 75, 6.25, 6.25);
        AddPair(s.Bores, 0, 100, 6.25, 6.25);
    }
    return s;
}

// A regular 12-gon of circumradius R about (R, R) with a centre bore of radius BR, Bottom deep
// from the outline plate and Top deep from the cover, extruded by H.
std::unique_ptr<TQvKoerper> CreateDisc(const std::string& Name, double R, double H, double BR,
                                       double Bottom, double Top) {
    auto b = std::make_unique<TQvKoerper>(Name, apNone, false);
    TQvFlaeche* a = b->AddFlaeche("A", 0);
    for (int i = 1; i <= 12; ++i) {
        const double phi = 30 * i * DegToRadFactor;
        a->AddPunkt(R + R * std::cos(phi), R + R * std::sin(phi));
    }
    // Both callers pass a Bottom and Top that add up to H, so the two bores meet and open the disc
    // right through: 5 and 20.3 for a height of 25.3.
    b->Aufziehen(H, "");
    b->First()->AddBohrung(R, R, BR, Bottom, false);
    b->Last()->AddBohrung(R, R, BR, Top, false);
    return b;
}
} // namespace

void TQvBackenfutter::Init(const std::string& AName, double RM, double D, double H, int NB) {
    Clear();
    TQvDiverseMol::Init(AName, RM);
    FH = H;
    const double r = D / 2;
    const TChuckSizes s = ChuckSizes(D);
    auto body = CreateDisc("BK", r, s.C, s.K, 5, s.C - 5);
    for (int k = 1; k <= 11; k += 2) {
        if (TQvFlaeche* w = PlateWall(*body, k)) {
            // The ring covers the body up to RM / 2, so the name starts RM / 8 above it.
            w->AddBezeichnung(RM / 8, RM / 2 + RM / 8, AName, RM / 4, 0);
        }
    }
    for (const TChuckBore& b : s.Bores) {
        // The axis is still at (r, r) here; the move below brings it to the origin.
        body->First()->AddBohrung(r + b.X, r + b.Y, b.R, b.T, true);
    }
    body->Move(-r, -r, 0);
    auto ring = CreateDisc("BR", s.O, RM / 2, r, 5, RM / 2 - 5);
    ring->Move(-s.O, -s.O, 0);
    const int jaws = NB > 3 ? 6 : 3;
    for (int j = 0; j < jaws; ++j) {
        auto jaw = CreatePlateBody(
            "B" + std::to_string(j + 1),
            {{r, 0}, {r, RM / 2}, {s.K + RM / 4, RM / 2}, {s.K, RM / 4}, {s.K + RM / 4, 0}},
            H - s.C);
        // Centres the jaw, RM / 2 wide, on the x axis. This has to precede the turn, or the jaws
        // would no longer point at the axis.
        jaw->Move(-RM / 4, alY);
        jaw->RZ(360.0 / jaws * j);
        jaw->Move(s.C, alZ);
        Add(std::move(jaw));
    }
    Add(std::move(body));
    Add(std::move(ring));
}

void TQvBackenfutter::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("D", 0), GetParamFloat("H", 0),
         RoundedParam(GetParamFloat("NB", 0)));
}

void TQvBackenfutter::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDiverseMol::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvBackenfutter*>(&Base)) {
        // The base class does not know FH; without this a copy would report its top point at
        // height 0.
        FH = s->FH;
    }
}

void TQvBackenfutter::MakePointsAdditional(TOpenBinaryPoints& OB) {
    TQvDiverseMol::MakePointsAdditional(OB);
    const TMatrix& tm = TM();
    OB.AddPoint(TransformPoint3D({0, 0, 0}, tm), TransformDirection3D({0, 0, -1}, tm), false);
    OB.AddPoint(TransformPoint3D({0, 0, FH}, tm), TransformDirection3D({0, 0, 1}, tm), false);
}

// ---- TQvSBDistanz ----

void TQvSBDistanz::Init(const std::string& AName) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    Add(CreateLocalTube("SBD", 32, 24, 32, 24, 10, 0, AName));
    SetStackPlus({0, 0, 10});
}

void TQvSBDistanz::OnCreateByParam() {
    Init(GetParamStr("N"));
}

// ---- TQvSBAdapter ----

void TQvSBAdapter::Init(const std::string& AName, double DA, double DB, double H) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    Add(CreateLocalTube("E1", DA, 0, DA, 0, H, 0, AName));
    Add(CreateLocalTube("E2", DB, 0, DB, 0, 5, H));
    // The spigot rises 5 above this point and so reaches into the next part: with H 20 it spans 20
    // to 25.
    SetStackPlus({0, 0, H});
}

void TQvSBAdapter::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("H", 0));
}
