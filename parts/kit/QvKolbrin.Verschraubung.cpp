// The face-plate screw connection and its hole rule.
#include "QvKolbrin.Verschraubung.h"

#include <array>
#include <cmath>

#include "SysWin.Messages.h"

namespace {
using TKind = TQvKTRX_Stirnplattenverschraubung::TKind;

// The four holes from the corner of the profile face, in their fixed order.
std::array<TVector3D, 4> Holes(double C, double O) {
    // Runs round the square from the corner nearest the origin. C = 40 and O = 34 give (6, 6),
    // (74, 6), (74, 74) and (6, 74). Callers rely on the order: index 2 is the far corner that
    // kAussen3 treats differently, and odd indices get the fitting screws.
    return {TVector3D{C - O, C - O, 0}, TVector3D{C + O, C - O, 0}, TVector3D{C + O, C + O, 0},
            TVector3D{C - O, C + O, 0}};
}

std::string BushDesignation(TQvProfile Profil) {
    return SafeFormat("ABMB.Qv%s", {DoubleToText(TQvProfileHelper::Rastermass(Profil))});
}
} // namespace

// The inset is the distance of a hole from the profile's edge, and O follows as C minus inset. A
// profile 80 wide outside the 25 series has C = 40; kAussen with inset 6 gives O = 34, kInnen with
// inset 20 gives O = 20. A kind without an inset here ends in the assertion with O at 0.
void TQvKTRX_Stirnplattenverschraubung::HoleOffsets(TQvProfile Profil, TKind Kind, double& C,
                                                    double& O) {
    C = TQvProfileHelper::Profilweite(Profil) / 2;
    O = 0;
    const bool is25 = TQvProfileHelper::Is25(Profil);
    double inset = 0;
    switch (Kind) {
    case kInnen:
    case kInnenABMB:
        inset = is25 ? 12.5 : 20;
        break;
    case kAussen:
    case kAussen3:
        inset = is25 ? 3.5 : 6;
        break;
    default:
        QV_ASSERT(false);
        return;
    }
    // In tenths of a thousandth, so that C - O lands on the inset exactly.
    O = static_cast<double>(std::llround(C * 10000) - std::llround(inset * 10000)) / 10000;
}

// X, Y and Z are absolute for each hole, and every screw is added with the same reference 0, so no
// screw's place builds on the one before it.
void TQvKTRX_Stirnplattenverschraubung::AddScrewAt(double X, double Y, double Z,
                                                   const std::string& Dims) {
    std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit(Dims);
    s->SetStackOffsSeq(
        SafeFormat("X%s Y%s Z%s", {FloatToStrDec3(X), FloatToStrDec3(Y), FloatToStrDec3(Z)}));
    AddRef(s.release(), 0);
}

// The profile must be set before the call, since the hole positions come from its width.
// "%s.M8x25" becomes "FK.M8x25" in holes 0 and 2 and "PS.M8x25" in holes 1 and 3; a text without
// "%s" goes unchanged into all four.
void TQvKTRX_Stirnplattenverschraubung::Init(const std::string& Dims, TKind Kind, double ZVersatz) {
    double c = 0, o = 0, c0 = 0, o0 = 0;
    HoleOffsets(Profil(), Kind, c, o);
    HoleOffsets(Profil(), kInnen, c0, o0);
    const double w = TQvProfileHelper::Profilweite(Profil());
    const bool fill = Dims.find("%s") != std::string::npos;
    const std::string flat = fill ? SafeFormat(Dims, {"FK"}) : Dims;
    const std::string fit = fill ? SafeFormat(Dims, {"PS"}) : Dims;
    AddRef(new TQvDummy("", Profil(), w, w, 0), -1);
    const std::array<TVector3D, 4> h = Holes(c, o);
    AddScrewAt(h[0][0], h[0][1], ZVersatz, flat);
    AddScrewAt(h[1][0], h[1][1], ZVersatz, fit);
    if (Kind == kAussen3) {
        // The far screw moves inwards to the kInnen position: on a profile 80 wide outside the 25
        // series from (74, 74) to (60, 60).
        AddScrewAt(c0 + o0, c0 + o0, ZVersatz, flat);
    } else {
        AddScrewAt(h[2][0], h[2][1], ZVersatz, flat);
    }
    AddScrewAt(h[3][0], h[3][1], ZVersatz, fit);
    if (Kind == kInnenABMB) {
        for (const TVector3D& p : h) {
            // The bushes sit at Z 0 whatever ZVersatz the screws have.
            AddScrewAt(p[0], p[1], 0, BushDesignation(Profil()));
        }
    }
    AddRef(new TQvDummy("", Profil(), w, w, 0), 0);
}

// Dims is used as it stands, so a "%s" is not filled here. The dummies have no size because the
// holes are measured from the centre.
void TQvKTRX_Stirnplattenverschraubung::Init(const std::string& Dims, double XYVersatz,
                                             double ZVersatz) {
    const double v = XYVersatz;
    AddRef(new TQvDummy("", apNone, 0, 0, 0), -1);
    for (const auto& [x, y] : {std::pair{-v, -v}, {v, -v}, {v, v}, {-v, v}}) {
        AddScrewAt(x, y, ZVersatz, Dims);
    }
    AddRef(new TQvDummy("", apNone, 0, 0, 0), 0);
}

void TQvKTRX_Stirnplattenverschraubung::AddToGroup(TQvGroup& Group, TQvProfile Profil, TKind Kind,
                                                   double ZOffs, const TCreateFunction& Create) {
    double c = 0, o = 0;
    HoleOffsets(Profil, Kind, c, o);
    const std::string extra = Kind == kInnenABMB ? BushDesignation(Profil) : std::string();
    const std::array<TVector3D, 4> h = Holes(c, o);
    for (int i = 0; i < 4; ++i) {
        // Here the far hole stays empty, whereas Init puts a screw at the inner position; a caller
        // that needs it must add it.
        if (Kind == kAussen3 && i == 2) {
            continue;
        }
        std::unique_ptr<TQvElement> e = Create();
        e->Move(h[i][0], h[i][1], ZOffs);
        // Copied before release(), after which e is null. The bush takes the whole placement,
        // ZOffs included.
        const TMatrix tm = e->TM();
        Group.Add(e.release());
        if (!extra.empty()) {
            std::unique_ptr<TQvSchraube> bush = TQvSchraube::CreateInit(extra);
            bush->SetTM(tm);
            Group.Add(bush.release());
        }
    }
}

std::unique_ptr<TQvGroup>
TQvKTRX_Stirnplattenverschraubung::CreateAsGroup(const std::string& Name, TQvProfile Profil,
                                                 TKind Kind, double ZOffs,
                                                 const TCreateFunction& Create) {
    auto g = std::make_unique<TQvGroup>(Name, apNone, true);
    AddToGroup(*g, Profil, Kind, ZOffs, Create);
    return g;
}

std::unique_ptr<TQvGroup> TQvKTRX_Stirnplattenverschraubung::CreateAsGroup(
    const std::string& Name, TQvProfile Profil, TKind Kind, double ZOffs, const std::string& Dims) {
    // One designation serves all holes, without "%s". The text is captured by value, and the
    // spelled-out return type lets the screw pointer convert to the one TCreateFunction returns.
    return CreateAsGroup(Name, Profil, Kind, ZOffs, [Dims]() -> std::unique_ptr<TQvElement> {
        return TQvSchraube::CreateInit(Dims);
    });
}

void TQvKTRX_Stirnplattenverschraubung::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    throw eMinor(SafeFormat("%s: wird nicht aus einer Elementzeile erzeugt", {ClassName()}));
}
