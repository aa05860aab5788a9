// Pin solids, outline faces, pin feet, screws of standard pins and fitting-piece primitives.
#include "QvPartsUtils.h"

#include <charconv>
#include <cmath>

#include "QvZylinder.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysWin.Tools.h"
#include "SysWinDirs.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.TopoDS.h"
#include "occ.tools.profiles.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"

namespace {
// Turns strings of key-and-number tokens into OCC solids, and derives feet, screws and outlines
// for pins. A solid usually goes from its parsed values to an outline wire, a face, an extrusion
// and then boolean cuts or fusions; the rhomb and cross pins share the later steps in FinishPin,
// and CreatePrimitive chooses the builder for a requested shape. Dimensions that contradict each
// other throw eMinor with a message for the user, while a failed kernel step comes back as false
// or a null object. The functions keep no state between calls.
constexpr double Eps = 1e-6;
constexpr TVector3D UpVector{0, 0, 1};

// Only magnitudes up to Eps count as zero, so a clearly negative value passes as non-zero.
bool IsZero(double V) {
    return std::fabs(V) <= Eps;
}

} // namespace

// Finds the first token that is the key followed by nothing but a number. With key "D" the token
// "DA10" leaves "A10", which does not parse, so the search goes on and D and DA can stand in one
// string. V is written only on success, which lets callers preset a default.
bool TryDimValue(const std::string& Dims, const std::string& Key, double& V) {
    std::string rest = Dims;
    while (!rest.empty()) {
        const std::string t = NextToken(rest, rest, 0);
        if (t.size() > Key.size() && t.compare(0, Key.size(), Key) == 0) {
            // The dot, whatever the locale.
            const char* b = t.data() + Key.size();
            const char* e = t.data() + t.size();
            double d = 0;
            const auto r = std::from_chars(b, e, d);
            // The whole remainder must be consumed, so "L20x" is no value for L. from_chars also
            // accepts "inf" and "nan", which isfinite turns away.
            if (r.ec == std::errc() && r.ptr == e && std::isfinite(d)) {
                V = d;
                return true;
            }
        }
    }
    return false;
}

namespace {
// An absent item and a malformed one both give Def. Code that must tell an absent item from a zero
// calls TryDimValue itself, as ParseDirection does.
double Dim(const std::string& Dims, const std::string& Key, double Def = 0) {
    double v = Def;
    return TryDimValue(Dims, Key, v) ? v : Def;
}

TVector3D Scaled(const TVector3D& V, double F) {
    return {V[0] * F, V[1] * F, V[2] * F};
}

POccObject FaceOf(const TTopoDS_Wire& W, const std::string& Name) {
    // The true restricts the face to a plane, so a wire that is not flat yields no face.
    auto mf = TBRepBuilderAPI_MakeFace::Create(W, true);
    if (!mf || !mf->IsDone()) {
        return nullptr;
    }
    auto res = std::make_unique<TOccObject>(Name);
    res->AssignShape(mf->Shape());
    return res;
}

// A missing wire becomes a missing face, which Prism refuses in turn, so a chain of these calls
// needs just one check at its end.
POccObject FaceOf(const std::unique_ptr<TTopoDS_Wire>& W, const std::string& Name) {
    return W ? FaceOf(*W, Name) : nullptr;
}

bool Prism(const POccObject& Face, const TVector3D& Vec, POccObject& Res) {
    Res.reset();
    return Face && TOccMaker::MakePrism(*Face, Vec, Res) && Res;
}

// Takes a diameter, unlike the kernel call, and grows upwards from P; solids below the origin
// therefore start at a negative z.
bool Cyl(const TVector3D& P, double D, double H, POccObject& Res) {
    return TOccMaker::MakeCylinder(P, UpVector, D / 2, H, Res) && Res;
}

// Body := Body op Tool when the kernel succeeds; the success.
bool Apply(TOccBoolOps::TOp Op, POccObject& Body, const POccObject& Tool) {
    // The result goes into a separate object, so a failed operation leaves Body as it was and a
    // caller may carry on with it.
    POccObject r;
    if (!Body || !Tool || !TOccBoolOps::Execute(Op, *Body, *Tool, r) || !r) {
        return false;
    }
    Body = std::move(r);
    return true;
}

[[noreturn]] void RaiseDiameter(const char* Key, double D, double C) {
    throw TQvPartUtils::eMinor(SafeFormat("Durchmesser %s%s muss größer als die Breite C%s sein!",
                                          {Key, FloatToStrDec3(D), FloatToStrDec3(C)}));
}

bool AddBore(const std::string& Dims, double Top, POccObject& Body) {
    const double m = Dim(Dims, "M");
    double t = Dim(Dims, "T");
    // A bore diameter without a depth gets a depth of 5. Without M there is nothing to drill, and
    // that counts as success.
    if (m > 0 && t <= 0) {
        t = 5;
    }
    if (!(m > 0 && t > 0)) {
        return true;
    }
    POccObject bore;
    // The bore ends at Top: with Top 30 and T 12 it runs from z 18 to 30.
    return Cyl({0, 0, Top - t}, m, t, bore) && Apply(TOccBoolOps::bCut, Body, bore);
}

// The extruded pin with its chamfer, collar and bore.
bool FinishPin(const std::string& Dims, const POccObject& Face, double L, double DB,
               POccObject& Res) {
    const double da = Dim(Dims, "DA"), h = Dim(Dims, "H"), f = Dim(Dims, "F");
    const TVector3D d = ParseDirection(Dims);
    const double ch = ChamferLength(f, Dim(Dims, "W"));
    // The chamfer is added to the length instead of being taken from it: L 20, H 5, F 1 and the
    // default angle give 20 + 5 + 1.732 = 26.732.
    const double top = L + h + ch;
    POccObject body;
    // The direction has length 1, so scaling it by top extrudes exactly that distance along it.
    if (!Prism(Face, Scaled(d, top), body)) {
        return false;
    }
    POccObject ring;
    // The chamfer is optional: with no ring, or after a failed cut, the pin goes on without it.
    // The same holds for the collar below; only the bore decides the return value.
    if (MakeChamferRing(DB, top, f, ch, ring)) {
        Apply(TOccBoolOps::bCut, body, ring);
    }
    // A collar narrower than the pin would vanish inside it, so DA must reach DB. It occupies z 0
    // to H.
    if (da >= DB && h > 0) {
        POccObject collar;
        if (Cyl(ZeroVector3D, da, h, collar)) {
            Apply(TOccBoolOps::bFuse, body, collar);
        }
    }
    const bool ok = AddBore(Dims, top, body);
    // Res receives the body even when the bore failed, so callers must go by the return value and
    // not by Res being set.
    Res = std::move(body);
    return ok;
}

POccObject Extruded(const POccObject& Face, const TVector3D& Vec) {
    POccObject r;
    return Prism(Face, Vec, r) ? std::move(r) : nullptr;
}

// Outer minus inner, or no object when the cut fails.
POccObject Hollow(POccObject Outer, const POccObject& Inner) {
    // Outer is taken by value: the caller gives up its object and gets it back only as the result.
    if (!Outer || !Inner) {
        return nullptr;
    }
    return Apply(TOccBoolOps::bCut, Outer, Inner) ? std::move(Outer) : nullptr;
}

// "C": absent or alone true, a number true when odd.
bool CentredItem(const std::string& Dims) {
    std::string rest = Dims;
    while (!rest.empty()) {
        const std::string t = NextToken(rest, rest, 0);
        if (t == "C") {
            return true;
        }
        double v = 0;
        // A token such as "CR1=5" also starts with C but holds no plain number after it, so it is
        // passed over. Fractions and signs are dropped before the parity test: "C1" is centred,
        // "C2" and "C0" are not.
        if (t.size() > 1 && t[0] == 'C' && TryDimValue(t, "C", v)) {
            return static_cast<long long>(std::fabs(v)) % 2 == 1;
        }
    }
    return true;
}

std::string TextItem(const std::string& Dims, const std::string& Key) {
    std::string rest = Dims;
    while (!rest.empty()) {
        const std::string t = NextToken(rest, rest, 0);
        // The first token with this prefix wins, and an item with no text after the key looks the
        // same as an absent one.
        if (t.compare(0, Key.size(), Key) == 0) {
            return t.substr(Key.size());
        }
    }
    return {};
}
} // namespace

// ---- Directions ----

TVector3D ParseDirection(const std::string& Dims) {
    // A tilt needs U or V and a third component, taken from W or else from H; otherwise the
    // direction is straight up. The third component must be positive.
    double u = 0, v = 0, w = 0;
    const bool hasU = TryDimValue(Dims, "U", u), hasV = TryDimValue(Dims, "V", v);
    if (!hasU && !hasV) {
        return UpVector;
    }
    // Remembers which key supplied the third component, so that the message names the letter the
    // user typed.
    const char* letters = nullptr;
    if (TryDimValue(Dims, "W", w)) {
        letters = "uvw";
    } else if (TryDimValue(Dims, "H", w)) {
        letters = "uvh";
    } else {
        return UpVector;
    }
    if (w <= Eps) {
        RaiseInvalidDirection(letters, {u, v, w});
    }
    // Huge components would overflow a sum of squares.
    const double len = std::hypot(u, v, w);
    // U3 W4 gives (0.6, 0, 0.8). The unit length lets callers multiply by a distance, and the
    // positive third component lets CreatePrimitive divide by it.
    return {u / len, v / len, w / len};
}

void RaiseInvalidDirection(const std::string& Letters, const TVector3D& V) {
    QV_ASSERT(Letters.size() == 3);
    const std::string vec = SafeFormat(
        "%s%s %s%s %s%s", {Letters.substr(0, 1), FloatToStrDec3(V[0]), Letters.substr(1, 1),
                           FloatToStrDec3(V[1]), Letters.substr(2, 1), FloatToStrDec3(V[2])});
    throw TQvPartUtils::eMinor(SafeFormat(
        "%s ist kein gültiger Richtungsvektor, %s muss positiv sein", {vec, Letters.substr(2, 1)}));
}

// ---- Outline faces ----

POccObject MakeCircleFace(double D) {
    QV_ASSERT(D > 0);
    return FaceOf(CircleProfile(0, 0, D / 2), "circle");
}

POccObject MakeRectFace(double L, double B, bool Centred) {
    POccObject f = FaceOf(RectangleProfile(L, B), "rect");
    // Half of each side, X20 Y10 for 40 by 20, brings the corner of an outline centred on the
    // origin to the origin.
    if (f && !Centred) {
        f->Move(SafeFormat("X%s Y%s", {FloatToStrDec3(L / 2), FloatToStrDec3(B / 2)}));
    }
    return f;
}

POccObject MakeRoundedRectFace(double L, double B, double CR1, double CR2, double CR3, double CR4,
                               const std::string& Codes, bool Centred) {
    POccObject f = FaceOf(RectangleProfileWithCorners(L, B, CR1, CR2, CR3, CR4, Codes), "rect");
    if (f && !Centred) {
        f->Move(SafeFormat("X%s Y%s", {FloatToStrDec3(L / 2), FloatToStrDec3(B / 2)}));
    }
    return f;
}

POccObject MakeOvalFace(double L, double B) {
    return FaceOf(SlotProfile(L, B), "oval");
}

std::unique_ptr<TTopoDS_Wire> MakeRhombWire(double D, double C, double E, double G, double Z) {
    // Typed dimensions: a message, not an assertion.
    if (!(C > E)) {
        throw TQvPartUtils::eMinor(SafeFormat("Breite C%s muss größer als die Breite E%s sein!",
                                              {FloatToStrDec3(C), FloatToStrDec3(E)}));
    }
    if (!(D > G)) {
        throw TQvPartUtils::eMinor(
            SafeFormat("Durchmesser D%s muss größer als die Breite G%s sein!",
                       {FloatToStrDec3(D), FloatToStrDec3(G)}));
    }
    return RhombProfile(D, C, E, G, Z);
}

POccObject MakeRhombFace(double D, double C, double E, double G) {
    return FaceOf(MakeRhombWire(D, C, E, G, 0), "rhomb");
}

POccObject MakeCrossFace(double D, double C, int N) {
    // A missing N arrives as 0 and becomes 3; anything above 8 becomes 8.
    return FaceOf(StarProfile(D, C, std::clamp(N, 3, 8)), "cross");
}

bool MakeConeOrCylinder(const TVector3D& P, const TVector3D& N, double R1, double R2, double H,
                        POccObject& Res) {
    Res.reset();
    // Equal radii would make a cone with no opening angle, which OCC rejects, so they need the
    // cylinder call. R1 lies at P, R2 at distance H along N.
    const bool ok = std::fabs(R1 - R2) <= Eps ? TOccMaker::MakeCylinder(P, N, R1, H, Res)
                                              : TOccMaker::MakeCone(P, N, R1, R2, H, Res);
    return ok && Res;
}

// ---- Chamfers ----

double ChamferLength(double F, double W) {
    // Converts the radial width F into a length along the axis, with W measured from the axis. F 2
    // at 45 degrees gives 2; F 1 without an angle uses 30 degrees and gives 1.732. A result of 0
    // makes MakeChamferRing decline.
    if (F <= 0 || W >= 90) {
        return 0;
    }
    const double w = W <= 0 ? 30 : W;
    return F / std::tan(w * M_PI / 180);
}

bool MakeChamferRing(double D, double Z, double F, double H, POccObject& Res) {
    Res.reset();
    if (H <= 0) {
        return false;
    }
    POccObject cyl, cone;
    // The ring is a cylinder minus a cone: D 10 and F 1 take a cone of radius 5 narrowing to 4 out
    // of a cylinder of radius 6. The extra 1 makes the tool reach past the pin's side instead of
    // sharing its surface.
    if (!TOccMaker::MakeCylinder(ZeroVector3D, UpVector, D / 2 + 1, H, cyl) ||
        !TOccMaker::MakeCone(ZeroVector3D, UpVector, D / 2, D / 2 - F, H, cone) ||
        !Apply(TOccBoolOps::bCut, cyl, cone)) {
        return false;
    }
    // Built on the origin and then lifted, so that the ring's upper end lies at Z.
    cyl->Move(SafeFormat("Z%s", {FloatToStrDec3(Z - H)}));
    Res = std::move(cyl);
    return true;
}

// ---- Pins ----

bool MakeRhombPin(const std::string& Dims, POccObject& Res) {
    Res.reset();
    const double db = Dim(Dims, "DB"), l = Dim(Dims, "L"), da = Dim(Dims, "DA"), h = Dim(Dims, "H");
    // Typed values: no object instead of an assertion.
    if (!(db > 0) || !(l > 0) || IsZero(da) || IsZero(h)) {
        return false;
    }
    double c = Dim(Dims, "C"), e = Dim(Dims, "E");
    // Missing widths follow from the diameter: DB 12 gives C 10 and E 1. For DB 3 the derived C is
    // 1, no larger than E, and MakeRhombWire throws.
    c = c <= 0 ? db - 2 : c;
    e = e <= 0 ? 1 : e;
    if (c > db) {
        RaiseDiameter("DB", db, c);
    }
    return FinishPin(Dims, MakeRhombFace(db, c, e, Dim(Dims, "G")), l, db, Res);
}

bool MakeCrossPin(const std::string& Dims, POccObject& Res) {
    Res.reset();
    const double db = Dim(Dims, "DB"), l = Dim(Dims, "L"), h = Dim(Dims, "H"), c = Dim(Dims, "C");
    if (IsZero(l) || IsZero(db) || IsZero(h)) {
        return false;
    }
    // C must stay at least 1 below DB: with DB 10, C 9 is accepted and C 9.5 throws.
    if (db < c + 1) {
        RaiseDiameter("DB", db, c);
    }
    const int n = static_cast<int>(std::lround(Dim(Dims, "N")));
    return FinishPin(Dims, MakeCrossFace(db, c, n), l, db, Res);
}

bool MakeLoftedRhombPin(const std::string& Dims, POccObject& Res) {
    Res.reset();
    const double da = Dim(Dims, "DA"), db = Dim(Dims, "DB"), l = Dim(Dims, "L");
    if (!(da > Eps) || !(db > Eps) || !(l > Eps)) {
        return false;
    }
    double c = Dim(Dims, "C"), e = Dim(Dims, "E");
    // C describes the top outline here, so it is checked against both diameters below.
    c = c <= 0 ? db - 2 : c;
    e = e <= 0 ? 1 : e;
    if (c > da) {
        RaiseDiameter("DA", da, c);
    }
    if (c > db) {
        RaiseDiameter("DB", db, c);
    }
    // Called for its exception alone; the direction is not used.
    ParseDirection(Dims);
    const double g = Dim(Dims, "G");
    // The lower outline is narrower by half the difference in diameter: DA 12, DB 10 and C 8 give
    // a C of 7 at the bottom.
    auto bottom = MakeRhombWire(db, c - (da - db) / 2, e, g, 0);
    auto top = MakeRhombWire(da, c, e, g, l);
    // Asks for a closed solid with smooth, not ruled, sides. Both wires must be added before
    // Build.
    auto loft = TBRepOffsetAPI_ThruSections::Create(true, false, 1e-6);
    loft->AddWire(*bottom);
    loft->AddWire(*top);
    loft->Build();
    if (!loft->IsDone()) {
        return false;
    }
    POccObject body = std::make_unique<TOccObject>("Rhomb");
    body->AssignShape(loft->Shape());
    const double m = Dim(Dims, "M");
    double t = Dim(Dims, "T");
    t = m > 0 && t <= 0 ? 5 : t;
    // Unlike in AddBore, a failed bore is tolerated: the loft stays unbored and the function still
    // succeeds.
    if (m > 0 && t > 0) {
        POccObject bore;
        if (Cyl({0, 0, l + Dim(Dims, "H") - t}, m, t, bore)) {
            Apply(TOccBoolOps::bCut, body, bore);
        }
    }
    // W turns the finished pin about Z here, whereas FinishPin reads it as the chamfer angle.
    body->Move(SafeFormat("RZ%s", {FloatToStrDec3(Dim(Dims, "W"))}));
    Res = std::move(body);
    return true;
}

bool MakeClampBell(const std::string& Dims, POccObject& Res) {
    Res.reset();
    const double da = Dim(Dims, "DA"), db = Dim(Dims, "DB"), l = Dim(Dims, "L"), m = Dim(Dims, "M");
    double t = Dim(Dims, "T"), f = Dim(Dims, "F");
    // A recess deeper than the bell is shortened to leave 5 at the top: L 20 with T 25 gives T 15.
    t = t > l ? l - 5 : t;
    f = f == 0 ? 1 : f;
    if (IsZero(da) || IsZero(db) || IsZero(l)) {
        return false;
    }
    // Demands a wall of at least 1 all round: DA 20 accepts DB 18 but not 18.5.
    if (db > da - 2) {
        throw TQvPartUtils::eMinor(SafeFormat("Durchmesser DB%s muss kleiner als DA%s sein!",
                                              {FloatToStrDec3(db), FloatToStrDec3(da)}));
    }
    POccObject body, ring, recess, bore;
    if (!Cyl(ZeroVector3D, da, l, body)) {
        return false;
    }
    // At 45 degrees the chamfer is as long as it is wide. Missing it does not fail the bell.
    if (MakeChamferRing(da, l, f, ChamferLength(f, 45), ring)) {
        Apply(TOccBoolOps::bCut, body, ring);
    }
    bool ok = false;
    if (da >= db + 2 && l > t) {
        ok = Cyl(ZeroVector3D, db, t, recess) && Apply(TOccBoolOps::bCut, body, recess);
    }
    if (ok && m > 0 && m < db) {
        // The extra 1 carries the bore through the upper face. An M that is absent, or as wide as
        // the recess, is skipped without failing.
        ok = Cyl(ZeroVector3D, m, l + 1, bore) && Apply(TOccBoolOps::bCut, body, bore);
    }
    if (ok && IsDeveloperMode() && body->Shape()) {
        // The file name is fixed, so successive bells in developer mode share one dump file.
        TOccMaker::DumpStep(JoinPath(AppTempDir(), "res.stp"), *body->Shape());
    }
    Res = std::move(body);
    return ok;
}

// ---- Pin feet ----

int GruBoSystemSize(TBolzenZapfen K) {
    // Kinds other than 40, 50 and 16 count as 25, and GruBoPinDiameter falls back to the matching
    // 6.
    return K == zapfenGruBo40 ? 40 : K == zapfenGruBo50 ? 50 : K == zapfenGruBo16 ? 16 : 25;
}

int GruBoPinDiameter(TBolzenZapfen K) {
    return K == zapfenGruBo40 ? 10 : K == zapfenGruBo50 ? 12 : K == zapfenGruBo16 ? 4 : 6;
}

// Feet hang below the origin, their upper end at z 0, so that they join a pin that starts there.
// False leaves Res empty.
bool MakePinFoot(double D, double /*PinLength*/, TBolzenZapfen K, const std::string& BaseArtNr,
                 POccObject& Res) {
    Res.reset();
    POccObject a, b, c;
    switch (K) {
    case zapfenGruBo16:
    case zapfenGruBo25:
    case zapfenGruBo40:
    case zapfenGruBo50: {
        const double r = GruBoSystemSize(K) / 2.0, p = GruBoPinDiameter(K);
        // For size 25, r is 12.5 and k is round(3.625) = 4, so the upper disc spans z -3 to 0 and
        // the pin -7 to -3.
        const double k = std::round(r / 4 + 0.5), h1 = k - 1, h2 = k;
        if (!Cyl({0, 0, -h1}, r, h1, a) || !Cyl({0, 0, -(h1 + h2)}, p, h2, b) ||
            !Apply(TOccBoolOps::bFuse, a, b)) {
            return false;
        }
        break;
    }
    // This kind gets no foot, and the caller sees the same false as after a kernel failure.
    case zapfenRetract:
        return false;
    case zapfenStdHA: {
        bool large = false;
        for (const std::string& art : DefaultArticles().GetList("MainMountLarge")) {
            // An empty list entry would be found in every article number and make each foot large,
            // hence the test before find.
            large = large || (!art.empty() && BaseArtNr.find(art) != std::string::npos);
        }
        // The small form is 20 wide and 18 deep: a recess of 10 runs from z -18 to -9 and a hole
        // of 6 from there to -3, leaving 3 closed at the top. Both tools are fused first and cut
        // out together.
        const double d1 = large ? 14 : 10, e = large ? 6.5 : 9;
        if (!Cyl({0, 0, -(e + 9)}, d1 + 10, e + 9, a) || !Cyl({0, 0, -(e + 9)}, d1, e, b) ||
            !Cyl({0, 0, -9}, 6, e - 3, c) || !Apply(TOccBoolOps::bFuse, b, c) ||
            !Apply(TOccBoolOps::bCut, a, b)) {
            return false;
        }
        break;
    }
    case zapfenZiehZyl:
    case zapfenZiehCone: {
        const double p = TGlobalUtils::GetDZapfenStd(D);
        double da = 0, bl = 0;
        TGlobalUtils::GetZiehbarBuchse(p, da, bl);
        // Below the cylinder sits a lead-in 1 high whose lower diameter is 1 smaller: p 8 narrows
        // from radius 4 to 3.5.
        if (!Cyl({0, 0, -(bl + 3)}, p, bl + 3, a) ||
            !TOccMaker::MakeCone({0, 0, -(bl + 4)}, UpVector, (p - 1) / 2, p / 2, 1, b) ||
            !Apply(TOccBoolOps::bFuse, a, b)) {
            return false;
        }
        break;
    }
    default: {
        const double p = TGlobalUtils::GetDZapfenStd(D), l = TGlobalUtils::GetLZapfen(D);
        const double g = TGlobalUtils::GetDZapfenLg(D);
        // The inner cut stops 1 short of the top, giving a tube open at the bottom: for l 10 it
        // runs from z -10 to -1.
        if (!Cyl({0, 0, -l}, p, l, a) || !Cyl({0, 0, -l}, g, l - 1, b) ||
            !Apply(TOccBoolOps::bCut, a, b)) {
            return false;
        }
    }
    }
    Res = std::move(a);
    return true;
}

int EvenPinDiameter(double V) {
    const double r = std::round(V);
    // Even whole numbers up to 14 come back unchanged.
    if (std::fabs(V - r) <= Eps && r <= 14 && static_cast<long long>(r) % 2 == 0) {
        return static_cast<int>(r);
    }
    // Otherwise the value goes up to the next even size: 7 gives 8, while 8.2 starts at 9 and ends
    // at 10. Anything above 14 ends at 14.
    double c = std::round(V + 0.5);
    while (c >= 6 - Eps && c <= 14 + Eps) {
        if (static_cast<long long>(c) % 2 == 0) {
            return static_cast<int>(c);
        }
        c += 1;
    }
    return 14;
}

void GetPullPinTipDims(TBolzenZapfen K, double D, double& DTop, double& DBottom, double& L) {
    if (K == zapfenZiehZyl) {
        DTop = D, DBottom = D - 1, L = 12;
        return;
    }
    const double t = std::tan(5 * M_PI / 180);
    // A taper of 5 degrees per side over a length of 10. D applies 2 above the lower end and 8
    // below the upper one, so D 10 gives about 11.4 at the top and 9.65 at the bottom.
    DTop = D + 16 * t, DBottom = D - 4 * t, L = 10;
}

// ---- Screws ----

std::unique_ptr<TQvSchraube> CreateStdScrew(int M, double /*L*/, bool TurnOver) {
    // The length depends on M alone, so M 6 asks for "ZS.M6x16". A size not listed asks for length
    // 0.
    int l = 0;
    switch (M) {
    case 2:
        l = 5;
        break;
    case 3:
        l = 8;
        break;
    case 4:
        l = 12;
        break;
    case 6:
        l = 16;
        break;
    case 8:
        l = 15;
        break;
    case 10:
    case 12:
        l = 25;
        break;
    default:
        l = 0;
    }
    std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit(SafeFormat("ZS.M%dx%d", {M, l}));
    if (s && TurnOver) {
        s->RX180();
        s->TZ(-l);
    }
    return s;
}

bool CreatePinScrew(double D, TBolzenZapfen K, std::unique_ptr<TQvSchraube>& Res) {
    Res.reset();
    // Only the standard foot takes a screw; for the other kinds the result is false and Res stays
    // empty.
    if (K != zapfenStd) {
        return false;
    }
    // The sign of D is dropped and the diameter brought to an even size before the thread is
    // looked up. The 0 is harmless, as CreateStdScrew ignores its length argument.
    Res = CreateStdScrew(TGlobalUtils::GetGewinde(EvenPinDiameter(std::fabs(D))), 0, true);
    return Res != nullptr;
}

void AddTubeSequenceOutline(TStringList& List, const TQvZylinderCustom* Cylinder, double X,
                            TStringList* Extra) {
    if (Cylinder) {
        std::vector<std::string> items;
        std::string rest = Cylinder->GetTubeSequence();
        while (!rest.empty()) {
            items.push_back(NextToken(rest, rest, ' '));
        }
        std::string l1, l2;
        // Reads the sequence in pairs; an odd last item is left out. The second number of each
        // pair is lowered by X.
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const double r = StrToFloatDotDef(items[i], false, 0);
            const double h = StrToFloatDotDef(items[i + 1], false, 0) - X;
            AppendIfNotEmpty(l1, " ", FloatToStrDec3(r) + " " + FloatToStrDec3(h));
        }
        // Walks the same pairs backwards with the first number negated, so the second line mirrors
        // the first: "10 5 8 20" with X 2 yields 10 3 8 18 and then -8 18 -10 3. Rounding the
        // count down to even drops the odd item here too, and stopping at 2 keeps the unsigned
        // index from wrapping.
        for (std::size_t i = items.size() / 2 * 2; i >= 2; i -= 2) {
            const double r = StrToFloatDotDef(items[i - 2], false, 0);
            const double h = StrToFloatDotDef(items[i - 1], false, 0) - X;
            l2 += FloatToStrDec3(-r) + " " + FloatToStrDec3(h) + " ";
        }
        List.Add(l1);
        List.Add(l2);
    }
    if (Extra) {
        for (int i = 0; i < Extra->Count(); ++i) {
            List.Add((*Extra)[i]);
        }
        // Emptied after copying, so a second call with the same list does not add its lines again.
        // This happens without a cylinder as well.
        Extra->Clear();
    }
}

// ---- Primitives ----

POccObject TQvOccPrimitiveShapes::CreatePrimitive(TPassStdBoolObj BoolObj,
                                                  const std::string& Params) {
    const std::string& p = Params;
    POccObject res;
    bool built = false;
    const auto needHeight = [](double H) {
        // Only heights within Eps of zero are refused.
        if (IsZero(H)) {
            throw eMinor("Höhe muss größer 0 sein!");
        }
    };
    switch (BoolObj) {
    case psbCyl: {
        const TVector3D d = ParseDirection(p);
        double da = Dim(p, "DA");
        da = IsZero(da) ? Dim(p, "D") : da;
        const double h = Dim(p, "H"), db = Dim(p, "DB");
        needHeight(h);
        // The sign of DB selects the shape: DA20 DB10 is a cone with radii 10 and 5, DA20 DB-10 a
        // tube with a hole of 10, and without DB the cylinder is solid.
        if (db > 0) {
            built = MakeConeOrCylinder(ZeroVector3D, d, da / 2, db / 2, h, res);
        } else {
            res = Extruded(MakeCircleFace(std::fabs(da)), Scaled(d, h));
            if (res && db < 0) {
                return Hollow(std::move(res),
                              Extruded(MakeCircleFace(std::fabs(db)), Scaled(d, h)));
            }
            built = res != nullptr;
        }
        break;
    }
    case psbCube: {
        const TVector3D d = ParseDirection(p);
        const double l = Dim(p, "L"), b = Dim(p, "B"), h = Dim(p, "H");
        needHeight(h);
        // Stretches the vector until its vertical part equals H: U3 W4 H10 gives (7.5, 0, 10). The
        // cylinder and oval instead use H as the length along the slant.
        const TVector3D vec = Scaled(d, h / d[2]);
        const bool centred = CentredItem(p);
        const std::string crt = TextItem(p, "CRT=");
        const POccObject face =
            crt.empty() ? MakeRectFace(l, b, centred)
                        : MakeRoundedRectFace(l, b, Dim(p, "CR1="), Dim(p, "CR2="), Dim(p, "CR3="),
                                              Dim(p, "CR4="), crt, centred);
        res = Extruded(face, vec);
        const double lb = Dim(p, "LB"), bb = Dim(p, "BB");
        if (res && lb > 0 && bb > 0) {
            // An inner side equal to the outer one is refused too, since no wall would remain.
            if (lb >= l || bb >= b) {
                throw eMinor("Innenmaße sind größer als Außenmaße!");
            }
            return Hollow(std::move(res), Extruded(MakeRectFace(lb, bb, centred), vec));
        }
        built = res != nullptr;
        break;
    }
    case psbSphere:
        built = TOccMaker::MakeSphere(ZeroVector3D, UpVector, Dim(p, "D") / 2, res) && res;
        break;
    case psbOval: {
        const TVector3D d = ParseDirection(p);
        const double l = Dim(p, "L"), b = Dim(p, "B"), h = Dim(p, "H"), t = Dim(p, "T");
        needHeight(h);
        if (b > l) {
            throw eMinor(SafeFormat("Länge L%s muss größer als die Breite B%s sein!",
                                    {FloatToStrDec3(l), FloatToStrDec3(b)}));
        }
        res = Extruded(MakeOvalFace(l, b), Scaled(d, h));
        if (res && t > 0) {
            // T is a wall on both sides, so 40 by 20 with T 3 has an opening of 34 by 14.
            return Hollow(std::move(res),
                          Extruded(MakeOvalFace(l - 2 * t, b - 2 * t), Scaled(d, h)));
        }
        built = res != nullptr;
        break;
    }
    case psbRhomb:
        built = MakeRhombPin(p, res);
        break;
    case psbCross:
        built = MakeCrossPin(p, res);
        break;
    case psbPlane:
        break;
    default:
        QV_ASSERT(false);
        break;
    }
    // A pin whose bore failed arrives with res set but built false, and is rejected here as well.
    if (!built || !res) {
        throw eSevere("Körper kann nicht erzeugt werden");
    }
    return res;
}
