// Locating bolts with and without collar: turned parts from profile texts, named after their
// blanks, and the outline the dimensioning window reads from the measuring-shape file.
#include <cmath>

#include "IAComm.h"
#include "QvGlobalUtils.h"
#include "QvParts7.h"
#include "QvPartsUtils.h"
#include "QvSpannDruck.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysWin.h"

// Turns bolt dimensions into a contour text that runs from the axis around the part and back,
// which a TQvZylinder takes in its Init. OnCreateByParam reads the parameters and passes them to
// an init method, which clears the element and picks the contour by pin kind. The finished part
// goes into an inner molecule that Z shifts, while the docking point is set on the bolt itself.
// InitStep is the exception: it stacks two plain cylinders and saves no outline. The other two
// paths overwrite one shared measuring file, so it describes the bolt they built last.
QV_RTTI_CLASS(QvParts7, TQvBolzenMitBund) {}
QV_RTTI_CLASS(QvParts7, TQvBolzenOhneBund) {}

namespace {
std::string N3(double V) {
    return FloatToStrDec3(V);
}

// Blank names carry whole millimetres.
std::string BlankName(const char* Kind, double A, double B, double C) {
    return SafeFormat("RB-%s%s-%s-%s",
                      {Kind, FloatToIntText(A), FloatToIntText(B), FloatToIntText(C)});
}

// Fills the placeholders from left to right, so the values must follow the order of the format.
// All texts are stored before the arguments are built, because a growing vector could move a
// string that an argument refers to.
std::string Profile(std::string_view Fmt, std::initializer_list<double> Values) {
    std::vector<std::string> texts;
    for (double v : Values) {
        texts.push_back(N3(v));
    }
    std::vector<TVarRec> args;
    for (const std::string& t : texts) {
        args.emplace_back(t);
    }
    return SafeFormat(Fmt, TVarRecs(args));
}

// The head: chamfer height, the diameter under the chamfer and the centre bore.
struct THead {
    double C = 0, DD = 0, M = 0, T = 0;
};

// With F 1 a DB of 20 gives DD 18; without a chamfer it gives 19.98. When AlwaysDD is false, a
// positive F with no DB or no chamfer length leaves DD at 0.
THead HeadOf(double DB, double F, double W, double M, double T, bool AlwaysDD) {
    THead h;
    h.C = ChamferLength(F, W);
    if (F <= 0) {
        // A token chamfer keeps the profile's points distinct.
        h.C = 0.01;
        h.DD = DB - 0.02;
    } else if (AlwaysDD || (DB > 0 && h.C > 0)) {
        h.DD = DB - 2 * F;
    }
    // A missing bore becomes one 0.02 wide and 0.01 deep, so the same contour format serves bolts
    // with and without it. A bore given without a depth gets 5.
    if (M <= 0) {
        h.M = 0.02;
        h.T = 0.01;
    } else {
        h.M = M;
        h.T = T <= 0 ? 5 : T;
    }
    return h;
}

bool IsGroundBore(TBolzenZapfen K) {
    return K == zapfenGruBo25 || K == zapfenGruBo40 || K == zapfenGruBo50 || K == zapfenGruBo16;
}

// Checks the range before the cast, so a number outside the enumeration ends as zapfenSZS, for
// which the bolts below have no contour branch.
TBolzenZapfen PinKind(int X) {
    return X >= 0 && X <= static_cast<int>(zapfenGruBo16) ? static_cast<TBolzenZapfen>(X)
                                                          : zapfenSZS;
}

double Up(double X) {
    return static_cast<double>(RoundHalfAway(X + 0.5));
}

// Writes a level line centred on the axis as start x, z, end x, z: A 10 at Z 3 runs from -5 to 5
// at height 3. A negative A only swaps the two ends.
void AddPinLine(TStringList& L, double A, double Z) {
    L.Add(SafeFormat("%s %s %s %s", {N3(-A / 2), N3(Z), N3(A / 2), N3(Z)}));
}

// Calls the base class Init by its qualified name, so the part exists without a contour until a
// branch gives it one.
std::unique_ptr<TQvZylinder> TurnedPart() {
    auto z = std::make_unique<TQvZylinder>();
    z->TQvElement::Init("", apNone, true);
    return z;
}

// Every bolt rewrites the one file; a folder that cannot take it must not cost the bolt, nor
// the reload of the model it sits in.
void SaveMeasureShape(const TStringList& Lines) {
    try {
        Lines.SaveToFile(MeasureShapeFileName());
    } catch (const std::exception& e) {
        GlobalLogger().Error("TQvBolzen.SaveMeasureShape", e);
    }
}

// Adds nothing when CreateStdScrew returns no screw for the thread size.
void AddStdScrew(TQvContainer& C, int G) {
    if (std::unique_ptr<TQvSchraube> s = CreateStdScrew(G, 0, true)) {
        C.Add(std::move(s));
    }
}
} // namespace

// ---- TQvBolzenMitBund ----

void TQvBolzenMitBund::InitStep(const std::string& N, double DA, double DB, double L1, double L2) {
    // The DA cylinder fills 0 to L2 and the DB cylinder stands on it for L1. The docking point
    // lies on the step between them, so with L2 10 and L1 20 it is at 10, not at 30.
    Clear();
    TQvElement::Init(N, apNone, true);
    auto mv = std::make_unique<TQvMultiVolume>();
    mv->Init(N);
    mv->SetBaseArtNr(BaseArtNr());
    AddAxisCylinder(*mv, ZeroVector3D, L2, DA);
    AddAxisCylinder(*mv, {0, 0, L2}, L1, DB);
    Add(std::move(mv));
    SetStackPlus({0, 0, L2});
}

void TQvBolzenMitBund::InitIndi(double DA, double DB, double L1, double L2, double F, double W,
                                double M, double T, int X, double Z) {
    Clear();
    TQvElement::Init("", apNone, true);
    auto inner = std::make_unique<TQvMoleculeWriteExplode>("", apNone, true);
    TStringList outline, pins;
    const TBolzenZapfen k = PinKind(X);
    int screw = 0;
    if (std::abs(DA) <= 1e-6) {
        // Nothing to turn; the file is still rewritten, empty.
    } else if (DB >= 0) {
        auto mt = TurnedPart();
        // Ownership moves to the inner molecule at once; p remains as the handle through which the
        // branches below shape the part.
        TQvZylinder* p = mt.get();
        inner->Add(std::move(mt));
        const THead h = HeadOf(DB, F, W, M, T, false);
        // Top of the head including the chamfer. L1 10, L2 8 and no chamfer give 18.01, and the
        // token bore then has its floor at 18.
        const double head = L1 + h.C + L2;
        if (k == zapfenStd) {
            const double dz = TGlobalUtils::GetDZapfenStd(DA);
            const double lz = TGlobalUtils::GetDZapfenLg(dz);
            const int g = TGlobalUtils::GetGewinde(dz);
            if (DA > 0 && DB > 0) {
                // The contour goes from the bore floor over the chamfer and down the collar to L2,
                // then along DA to 0 and the pin to -lz. The last steps cut a hole of width g from
                // below, ending at height 3.
                p->Init(BlankName("Std", DA, DB, L1 + L2),
                        Profile("M22D0H%s;D%s;H%s;D%s;D%sH%s;H%s;D%s;H0;D%s;H%s;D%s;H3;D0",
                                {head - h.T, h.M, head, h.DD, DB, L1 + L2, L2, DA, dz, -lz,
                                 static_cast<double>(g)}),
                        std::max(DA, DB), L1 + L2);
            } else {
                // Reached with a negative DA or a DB of 0: a plain body of width |DA| and height
                // L2 without a collar, on the same pin.
                p->Init(BlankName("Std", std::abs(DA), DB, L1 + L2),
                        Profile("M22D0H%s;D%s;H0;D%s;H%s;D%s;H3;D0",
                                {L2, std::abs(DA), dz, -lz, static_cast<double>(g)}),
                        std::abs(DA), L2 + lz);
            }
            AddPinLine(pins, g, L2 - lz);
            AddTubeSequenceOutline(outline, p, L2, &pins);
            SetStackPlus({0, 0, L2});
            screw = g;
        } else if (IsGroundBore(k)) {
            const double rg = GruBoSystemSize(k), sp = GruBoPinDiameter(k);
            if (DA >= 0 && DB > 0) {
                // The minus signs stand in the format, so depths are passed as positive numbers. A
                // system size of 25 gives a 12.5 wide shoulder down to -6 and the pin down to -13.
                p->Init(BlankName("GruBo", DA, DB, L1 + L2),
                        Profile("M22D0H%s;D%s;H%s;D%s;D%sH%s;H%s;D%s;H0;D%s;H-%s;D%s;H-%s;D0",
                                {head - h.T, h.M, head, h.DD, DB, L1 + L2, L2, DA, rg / 2,
                                 Up(rg / 4) - 1, sp, Up(rg / 2)}),
                        std::max(DA, DB), L1 + L2 + 14);
            } else {
                p->Init(BlankName("Std", std::abs(DA), DB, L1 + L2),
                        Profile("M22D0H%s;D%s;H0;D12.5;H-7;D6;H-14;D0", {L2, std::abs(DA)}),
                        std::abs(DA), L2 + 14);
            }
            AddTubeSequenceOutline(outline, p, L2, nullptr);
            SetStackPlus({0, 0, L2});
        } else if (k == zapfenRetract) {
            // The variator has to enter this container before the bush is built, since the bush
            // takes the container's last element as its stack reference. The inner molecule is
            // added only at the end and so cannot take that place.
            auto v = std::make_unique<TQvVariatorTranslateZ>("Explode", 0, 0, 0, 0);
            v->SetTag(tgLocked);
            v->SetStackRef(p);
            Add(std::move(v));
            const double e = EvenPinDiameter(DB);
            auto bt = TurnedPart();
            // Above 14 the bore is stepped: 14 wide from -15 up to 3, then DB wide up to L2.
            // Otherwise one straight bore of the even pin diameter runs through.
            if (DB > 14) {
                bt->Init(BlankName("BU", DA, 18, L2),
                         Profile("M22D%sH%s;D%s;H0;D%s;H%s;D%s;H3;D%s;H%s",
                                 {DB, L2, DA, 18, -15, 14, DB, L2}),
                         DA, L2 + 15);
                AddPinLine(pins, 14, 3 - L2);
                AddPinLine(pins, DB, 0);
            } else {
                bt->Init(BlankName("BU", DA, 18, L2),
                         Profile("M22D%sH%s;D%s;H0;D%s;H%s;D%s;H%s", {e, L2, DA, 18, -15, e, L2}),
                         DA, L2 + 15);
                AddPinLine(pins, e, 0);
            }
            AddPinLine(pins, e, -(L2 + 15));
            bt->TZ(L2);
            bt->SetStackPlus({0, 0, L2});
            bt->SetStackRef(GetElement(Count() - 1));
            AddTubeSequenceOutline(outline, bt.get(), L2, &pins);
            inner->Add(std::move(bt));
            p->Init(BlankName("Ret", DA, DB, L1 + L2),
                    Profile("M22D0H%s;D%s;D%sH%s;H0;D%s;H%s;D%s;H%s;D0",
                            {L1 + h.C, h.DD, DB, L1, e, -(L2 + 37), e - 2, -(L2 + 35)}),
                    std::max(DA, DB), L1 + L2 + 37);
            // This bolt's contour has its zero under the collar, not L2 below it as in the other
            // kinds, so the docking point is the origin. The dummy carries the offset L2 instead.
            SetStackPlus(ZeroVector3D);
            auto dummy = std::make_unique<TQvDummy>("Dummy", apNone, 0, 0, 0);
            dummy->SetStackRef(p);
            dummy->SetStackPlus({0, 0, L2});
            inner->Add(std::move(dummy));
            AddPinLine(pins, e - 2, -(L2 + 37));
            AddTubeSequenceOutline(outline, p, 0, &pins);
        }
    } else {
        // The bush: DB < 0 is the bore of a bush DA wide.
        auto mt = TurnedPart();
        const double e = EvenPinDiameter(std::abs(DB));
        const int g = TGlobalUtils::GetGewinde(e);
        // A blind bore: its floor is at 2, and the threaded hole in the pin comes from below and
        // stops at 0, which leaves 2 of material between them.
        mt->Init(BlankName("BU", DA, std::abs(DB), L1),
                 Profile("M22D0H2;D%s;H%s;D%s;H0;D%s;H%s;D%s;H0;D0",
                         {std::abs(DB), L1, DA, e, -12, static_cast<double>(g)}),
                 DA, L1 + 12);
        SetStackPlus({0, 0, L1});
        AddPinLine(pins, DB, L2);
        AddPinLine(pins, DB, -(L2 + 15));
        // Must run before the move below, after which mt no longer points to the part.
        AddTubeSequenceOutline(outline, mt.get(), L2, &pins);
        inner->Add(std::move(mt));
    }
    SaveMeasureShape(outline);
    if (k == zapfenStd && DB >= 0 && screw > 0) {
        AddStdScrew(*inner, screw);
    }
    // Shifts the whole inner molecule, including the standard screw; the docking point set above
    // stays where it is.
    inner->TZ(Z);
    Add(std::move(inner));
}

// A name selects the stepped bolt, which ignores chamfer, bore, pin kind and Z. The sign of L is
// dropped in both cases.
void TQvBolzenMitBund::OnCreateByParam() {
    const std::string n = GetParamStr("N");
    if (!n.empty()) {
        InitStep(n, GetParamFloat("DA", 0), GetParamFloat("DB", 0), std::abs(GetParamFloat("L", 0)),
                 GetParamFloat("H", 10));
    } else {
        InitIndi(GetParamFloat("DA", 0), GetParamFloat("DB", 0), std::abs(GetParamFloat("L", 0)),
                 GetParamFloat("H", 10), GetParamFloat("F", 0), GetParamFloat("W", 0),
                 GetParamFloat("M", 0), GetParamFloat("T", 0), RoundedParam(GetParamFloat("X", 0)),
                 GetParamFloat("Z", 0));
    }
    SetTag(tgShouldHaveLayer);
}

// ---- TQvBolzenOhneBund ----

void TQvBolzenOhneBund::Init(double DA, double DB, double L, double F, double W, double M, double T,
                             int X, double Z) {
    Clear();
    TQvElement::Init("", apNone, true);
    const double h = std::abs(L);
    auto inner = std::make_unique<TQvMoleculeWriteExplode>("", apNone, true);
    TStringList outline, pins;
    auto mt = TurnedPart();
    const THead hd = HeadOf(DB, F, W, M, T, true);
    const TBolzenZapfen k = PinKind(X);
    double stack = h;
    int screw = 0;
    if (k == zapfenStd) {
        const double dz = TGlobalUtils::GetDZapfenStd(DA);
        const double lz = TGlobalUtils::GetDZapfenLg(dz);
        const int g = TGlobalUtils::GetGewinde(dz);
        // DB at h and DA at 0 are joined by one sloping step, so unequal diameters give a taper;
        // equal ones give a straight body.
        mt->Init(BlankName("St", DA, DB, h),
                 Profile("M22D0H%s;D%s;H%s;D%s;D%sH%s;D%sH0;D%s;H%s;D%s;H0;D0",
                         {h + hd.C - hd.T, hd.M, h + hd.C, hd.DD, DB, h, DA, dz, -lz,
                          static_cast<double>(g)}),
                 std::max(DA, DB), h);
        AddPinLine(pins, g, 0);
        AddTubeSequenceOutline(outline, mt.get(), h, &pins);
        screw = g;
    } else if (IsGroundBore(k)) {
        const double rg = GruBoSystemSize(k), sp = GruBoPinDiameter(k);
        const double b1 = Up(rg / 4) - 1, b2 = Up(rg / 2);
        // This contour uses radii, so diameters are halved, and the depths carry their own minus
        // sign. For a system size of 25, b1 is 6 and b2 is 13.
        mt->Init(BlankName("GruBo", DA, DB, h),
                 Profile("M22R0H%s;R%s;H%s;R%s;R%sH%s;R%sH0;R%s;H%s;R%s;H%s;R0",
                         {h + hd.C - hd.T, hd.M / 2, h + hd.C, hd.DD / 2, DB / 2, h, DA / 2, rg / 4,
                          -b1, sp / 2, -b2}),
                 std::max(DA, DB), h);
        AddTubeSequenceOutline(outline, mt.get(), 7, nullptr);
    } else if (k == zapfenZiehZyl || k == zapfenZiehCone) {
        const double dp = TGlobalUtils::GetDZapfen(DA, k);
        double d1 = 0, d2 = 0, kl = 0;
        GetPullPinTipDims(k, DA, d1, d2, kl);
        const std::string tip = k == zapfenZiehZyl ? "H1;" : "";
        // DB and L play no part here: the contour spans 40 down to -23, hence the fixed 63. The
        // optional tip text holds no placeholder, so five values fit both variants.
        mt->Init(
            BlankName("Ret", DA, DA, 63),
            Profile("M22D0H30;D4H31;D4H40;D10;D12H39;H%s;D%s;" + tip + "D%sH0;D%s;H-22;D%sH-23;D0",
                    {kl, d1, d2, dp, dp - 2}),
            d1, 63);
        stack = k == zapfenZiehZyl ? 3 : 2;
    } else if (k == zapfenRetract) {
        const double e = EvenPinDiameter(DB);
        auto bt = TurnedPart();
        bt->Init(BlankName("BU", 18, 18, 15), Profile("M22D%sH0;D18;H-15;D%s;H0", {e, e}), 18, 15);
        inner->Add(std::move(bt));
        // The head sits 14 above h and the pin ends at -37, so the length is h plus chamfer plus
        // 51.
        mt->Init(BlankName("Ret", DA, DB, h + hd.C + 14),
                 Profile("M22D0H%s;D%s;D%sH%s;H%s;D%s;H-37;D%s;H-35;D0",
                         {h + hd.C + 14, hd.DD, DB, h + 14, h, e, e - 2}),
                 std::max(DA, DB), h + hd.C + 51);
    } else if (k == zapfenStdHA) {
        // Without a DA the body keeps the width DB down to the foot, which is 20 wide and 18 deep.
        mt->Init(BlankName("St", DB, 20, 18),
                 Profile("M22D0H%s;D%s;H%s;D%s;D%sH%s;D%sH0;D%s;H%s;D%s;H%s;D6;H-3;D0",
                         {h + hd.C - hd.T, hd.M, h + hd.C, hd.DD, DB, h, DA > 0 ? DA : DB, 20, -18,
                          10, -9}),
                 std::max(20.0, DB), h);
        mt->TZ(9);
        AddTubeSequenceOutline(outline, mt.get(), h, nullptr);
    }
    inner->Add(std::move(mt));
    SetStackPlus({0, 0, stack});
    inner->SetTag(tgNoCollision);
    // The pull pins and the retracting bolt add no outline lines, so for them the file is written
    // empty.
    SaveMeasureShape(outline);
    if (k == zapfenStd) {
        // The screw goes into the bolt itself, so unlike the collar bolt's screw it does not
        // follow Z.
        AddStdScrew(*this, screw);
    }
    // After release the inner pointer is empty, so the shift goes through the element that AddRef
    // returns.
    TQvElement* e = AddRef(inner.release(), -1);
    e->TZ(Z);
}

void TQvBolzenOhneBund::OnCreateByParam() {
    Init(GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("L", 0),
         GetParamFloat("F", 0), GetParamFloat("W", 0), GetParamFloat("M", 0), GetParamFloat("T", 0),
         RoundedParam(GetParamFloat("X", 0)), GetParamFloat("Z", 0));
    SetTag(tgShouldHaveLayer);
}
