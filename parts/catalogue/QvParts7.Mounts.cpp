// The attachments on the 24 mm mount, the attachment part with its ring and the form cap.
#include <cmath>

#include "QvParts7.h"
#include "QvPolyeder.h"

// Builds small composite parts from simple bodies stacked along Z: tubes, polyhedra bounded by
// planes, and one extruded ring. Each Init clears the part, initialises the base and then adds its
// bodies at fixed heights that continue where the body below ends, so a changed length has to be
// carried into the offsets above it. OnCreateByParam reads the article number and, where the part
// has sizes, its parameters, and runs the same Init, so both ways of creation give the same
// geometry.
QV_RTTI_CLASS(QvParts7, TQvPrismenaufsatz) {}
QV_RTTI_CLASS(QvParts7, TQvMesserPrisma) {}
QV_RTTI_CLASS(QvParts7, TQvAufsatzteil) {}
QV_RTTI_CLASS(QvParts7, TQvMagnethalter) {}
QV_RTTI_CLASS(QvParts7, TQvFormkappe) {}
QV_RTTI_CLASS(QvParts7, TQvQuaderhalter) {}

namespace {
// A point P on the plane and the normal N pointing out of the body; N need not have unit length,
// as {1, -1, 0} shows.
struct TPlane {
    const char* Name;
    TVector3D P, N;
};

// The short tube at the bottom of every attachment.
std::unique_ptr<TQvZylinderLocal> CreateMount() {
    // Reaches from 0.8 to 7.3, which is why the body above it starts at 7.3 in each attachment.
    return CreateLocalTube("Z1", 24, 18, 24, 18, 6.5, 0.8);
}

// Two halves "PRA" of the same planes, the second turned half round, both moved up by Z.
void AddHalves(TQvContainer& M, std::initializer_list<TPlane> Planes, double Z) {
    // The half turn takes (x, y) to (-x, -y), so the list describes the +X side only.
    for (int k = 0; k < 2; ++k) {
        auto p = std::make_unique<TQvPolyeder>("PRA");
        for (const TPlane& q : Planes) {
            p->AddPlane(q.Name, q.P, q.N);
        }
        if (k == 1) {
            p->RZ180();
        }
        p->TZ(Z);
        M.Add(std::move(p));
    }
}
} // namespace

// ---- TQvPrismenaufsatz ----

void TQvPrismenaufsatz::Init(const std::string& AName, double W) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    const bool w90 = W == 90;
    // Plane S is z = s - n * x, so the two halves form a V with its bottom at x = 0: slope 1 gives
    // 90 degrees, slope 0.5773 gives 120, also for a W of 0. For 90 the groove meets the top at x
    // = 23.5 - 9.93 = 13.57, inside the 16 of X+, which leaves a flat rim.
    const double p = w90 ? 23.5 : 19.4, s = w90 ? 9.93 : 11.23, n = w90 ? -1 : -0.5773;
    Add(CreateMount());
    AddHalves(*this,
              {{"B", {0, 0, 0}, {0, 0, -1}},
               {"X-", {0, 0, 0}, {-1, 0, 0}},
               {"X+", {16, 0, 0}, {1, 0, 0}},
               {"Y+", {0, 16, 0}, {0, 1, 0}},
               {"Y-", {0, -16, 0}, {0, -1, 0}},
               {"XY-", {6, -16, 0}, {1, -1, 0}},
               {"XY+", {6, 16, 0}, {1, 1, 0}},
               {"D", {0, 0, p}, {0, 0, 1}},
               {"S", {0, 0, s}, {n, 0, 1}}},
              7.3);
}

void TQvPrismenaufsatz::OnCreateByParam() {
    const std::string name = ArtNr();
    Init(name, GetParamFloat("W", 0));
}

// ---- TQvMesserPrisma ----

void TQvMesserPrisma::Init(const std::string& AName, double W) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    const bool w90 = W == 90;
    // S1 and S2 together give z = s - n * x - |y|: a ridge along y = 0 that climbs outwards, so
    // the halves form a V with a sharp edge instead of a flat groove. For 90 the ridge starts at 5
    // and reaches the top, 17, at x = 12.
    const double p = w90 ? 17 : 13, s = w90 ? 5 : 4.3, n = w90 ? -1 : -0.5773;
    Add(CreateMount());
    Add(CreateLocalTube("Z1", 32, 0, 32, 0, 6.5, 7.3));
    AddHalves(*this,
              {{"B", {0, 0, 0}, {0, 0, -1}},
               {"X-", {0, 0, 0}, {-1, 0, 0}},
               {"X+", {16, 0, 0}, {1, 0, 0}},
               {"Y+", {0, 2.5, 0}, {0, 1, 0}},
               {"Y-", {0, -2.5, 0}, {0, -1, 0}},
               {"D", {0, 0, p}, {0, 0, 1}},
               {"S1", {0, 0, s}, {n, -1, 1}},
               {"S2", {0, 0, s}, {n, 1, 1}}},
              13.8);
    // a rest touches with its edge: as the top of a stack the edge stands at the contact
    SetStackPlus({0, 0, 13.8 + p});
}

void TQvMesserPrisma::OnCreateByParam() {
    const std::string name = ArtNr();
    Init(name, GetParamFloat("W", 0));
}

// ---- TQvQuaderhalter ----

void TQvQuaderhalter::Init(const std::string& AName) {
    Clear();
    TQvDiverseMol::Init(AName, 16);
    Add(CreateMount());
    Add(CreateLocalTube("Z1", 32, 0, 32, 0, 17, 7.3, AName));
    // No Y planes are needed: XY- and XY+ close the sides, at y = 14 for x = 8 and y = 6 for x =
    // 16. X- at 8 leaves a slot 16 wide between the halves.
    AddHalves(*this,
              {{"B", {0, 0, 0}, {0, 0, -1}},
               {"X-", {8, 0, 0}, {-1, 0, 0}},
               {"X+", {16, 0, 0}, {1, 0, 0}},
               {"XY-", {8, -14, 0}, {1, -1, 0}},
               {"XY+", {8, 14, 0}, {1, 1, 0}},
               {"D", {0, 0, 16}, {0, 0, 1}}},
              24.3);
}

void TQvQuaderhalter::OnCreateByParam() {
    Init(ArtNr());
}

// ---- TQvMagnethalter ----

void TQvMagnethalter::Init(const std::string& AName) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    Add(CreateMount());
    Add(CreateLocalTube("Z2", 32, 0, 32, 0, 21, 7.3, AName));
    Add(CreateLocalTube("Z3", 25, 0, 25, 0, 1, 28.3));
}

void TQvMagnethalter::OnCreateByParam() {
    Init(ArtNr());
}

// ---- TQvAufsatzteil ----

void TQvAufsatzteil::Init(const std::string& AName, double W) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    SetColorValue(QvColorYellow);
    Add(CreateLocalTube("Z1", 32, 0, 32, 0, 8));
    Add(CreateLocalTube("Z2", 12.5, 0, 12.5, 0, 40, 8, AName));
    const double ro = 12.5 * 0.5, ri = 12.5 * 0.3;
    // The ring is open towards -X +Y for W 90, towards -X otherwise.
    const double sweep = W == 90 ? 270 : 180;
    auto ring = std::make_unique<TQvKoerper>("PRA", apNone, false);
    TQvFlaeche* a = ring->AddFlaeche("A", 0);
    // Both outlines are arranged to end their outer arc at (0, ro), so the inner arc can start at
    // (0, ri) and run back by the same angle in either case.
    if (W == 90) {
        a->AddPunkt(-ro, 0);
    } else {
        a->AddPunkt(0, -ro);
    }
    a->AddBogen(0, 0, sweep, 32);
    a->AddPunkt(0, ri);
    a->AddBogen(0, 0, -sweep, 32);
    ring->Aufziehen(10, "");
    ring->TZ(48);
    Add(std::move(ring));
    // The docking point lies at the foot of the ring, not at its top edge at 58.
    SetStackPlus({0, 0, 48});
}

void TQvAufsatzteil::OnCreateByParam() {
    const std::string name = ArtNr();
    Init(name, GetParamFloat("W", 0));
}

// ---- TQvFormkappe ----

void TQvFormkappe::Init(const std::string& AName, double M, double D) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    // The height of the upper rim. D = 25 has to become 34 before the height is chosen: M = 30, D
    // = 25 gives a rim of 34 with height 4, while D = 40 keeps its diameter and gets 16. With M =
    // 24 the diameter stays as given.
    double a = 3;
    if (M != 24) {
        if (D == 25) {
            D = 34;
        }
        a = D == 34 ? 4 : 16;
    }
    Add(CreateLocalTube("Z1", M + 5, M, M + 5, M, 6.5));
    Add(CreateLocalTube("Z2", M + 5, 0, D, 0, 2.5, 6.5));
    Add(CreateLocalTube("Z3", D, D - 2, D, D - 2, a, 9));
}

void TQvFormkappe::OnCreateByParam() {
    const std::string name = ArtNr();
    Init(name, GetParamFloat("M", 0), GetParamFloat("D", 0));
}
