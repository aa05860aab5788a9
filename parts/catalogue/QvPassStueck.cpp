// The fitting pieces.
#include "QvPassStueck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "CatalogueModules.h"
#include "QvObj.h"
#include "RtlStrings.h"
#include "occ.classes.h"
#include "occ.tools.props.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Builds machined fitting pieces as a chain of offsets, variators and blocks from the contact face
// down to the foot, and writes their sizes to a section file. Creation by parameters sets the
// profile first; BuildStack then has ReadSizes derive the dimensions and AddChain turn them into
// elements. The two derived classes hand it different base lifts and least KPZ values. The member
// pointers refer to elements inside the chain and are null until one is built, so later methods
// test them. Solver adjustments are bracketed by unlocking and locking the main variators, and
// copying finds the pointers again by position.
QV_RTTI_CLASS(QvPassStueck, TQvCustomPassstueck) {}
QV_RTTI_CLASS(QvPassStueck, TQvPassstueckStd) {}
QV_RTTI_CLASS(QvPassStueck, TQvPassstueckShim) {}

namespace {
// Halves go away from zero. 12.34 gives 12.3, and 0.04 gives 0, which DoWrite then treats as a
// solid without size.
double Round1(double V) {
    return std::round(V * 10) / 10;
}
} // namespace

// What BuildStack reads and derives.
struct TQvCustomPassstueck::TSizes {
    double R = 0, P = 0;
    double L = 0, B = 0, Htop = 0;
    double Ox = 0, Oy = 0;
    // The turns are in degrees, in steps of 90; KB is a length.
    double FootTurn = 0, BaseTurn = 0, KB = 0;
    // 0 for a normal rest, else 1 HXP, 2 HXM, 3 HYP, 4 HYM.
    int Side = 0;
    // S is the socket's height, used only by a side rest.
    double SideAngle = 0, S = 0;
    TVector3D Base = ZeroVector3D, Socket = ZeroVector3D, Foot = ZeroVector3D;
    double Hf = 0, Zf = 0;
    // "FRZ" when given; without it the foot keeps its turn.
    bool HasFRZ = false;
    double FRZ = 0;
};

TQvCustomPassstueck::TQvCustomPassstueck() {
    SetTag(tgNoColorId);
}

// Sets the profile. The derived classes call this first because Profilweite and RasterIndex depend
// on it.
void TQvCustomPassstueck::OnCreateByParam() {
    TQvElement::Init("", GetParamProfil(), true);
}

// No base lift, and KPZ may go down to -1, so the face can sink by at most one raster.
void TQvPassstueckStd::OnCreateByParam() {
    TQvCustomPassstueck::OnCreateByParam();
    BuildStack(Profilweite(), 0, -1);
}

void TQvPassstueckShim::OnCreateByParam() {
    TQvCustomPassstueck::OnCreateByParam();
    double d = 0;
    // The lift is negative because ReadSizes subtracts it: -20 makes the base block 20 taller.
    // Index 3 does not follow the 0.8 share of the default branch, so it needs its own case.
    switch (TQvProfileHelper::RasterIndex(Profil())) {
    case 2:
        d = -20;
        break;
    case 3:
        d = -30;
        break;
    case 4:
        d = -40;
        break;
    default:
        // The catalogue also has shim pieces on raster 16: the shim keeps the share of the
        // 25 and 50 rasters.
        d = -0.8 * RasterMass();
        // Written as a negation so that a NaN is refused along with a raster mass of 0.
        if (!(d < 0)) {
            throw eMinor(SafeFormat("%s: Profil %s ohne Raster",
                                    {ClassName(), TQvProfileHelper::ToString(Profil())}));
        }
    }
    BuildStack(Profilweite(), d, -0.5);
}

// Only reads parameters and fills S; no element is touched. KP values count in rasters and stretch
// the piece, KB values lengthen the base, and PV values shift the blocks against the foot.
void TQvCustomPassstueck::ReadSizes(TSizes& S, double HMaxDefault, double D, double KPZMin) const {
    S.R = RasterMass();
    S.P = Profilweite();
    auto v = [&](const char* Key, double Default) { return GetParamFloat(Key, Default); };
    const double r = S.R;
    S.L = v("L", S.P);
    S.B = v("B", S.P);
    // Taken before KPX and KPY lengthen the piece, so the contact point keeps its distance from
    // the edge. With r = 50 and L = 60, fx is 30.
    const double fx = std::min(r, S.L / 2), fy = std::min(r, S.B / 2);
    // "M" stands in when "HMin" is missing, and 0.3 of the raster when both are.
    const double hMin = v("HMin", v("M", 0.3 * r));
    const double hMax = v("HMax", HMaxDefault);
    const double kpx = v("KPX", 0), kpy = v("KPY", 0);
    const double kpz = std::max(v("KPZ", 0), KPZMin);
    const double kbx = v("KBX", 0), kby = v("KBY", 0);
    S.HasFRZ = TryScanFloat("FRZ", CParam(), S.FRZ);

    S.L += std::abs(kpx) * r;
    S.B += std::abs(kpy) * r;
    S.Htop = hMax - D + kpz * r;
    // A negative KPX measures the contact point from the far edge. With r = 50, L = 60 and KPX =
    // -1, L has become 110 and Ox is 110 - 30 = 80; with KPX = 1 it is 30.
    S.Ox = kpx >= 0 ? fx : S.L - fx;
    S.Oy = kpy >= 0 ? fy : S.B - fy;
    S.FootTurn = kpx > 0 && kpy > 0 ? 180 : kpx > 0 ? 270 : kpy > 0 ? 90 : 0;
    S.KB = std::max(std::abs(kbx), std::abs(kby)) * r;
    // The order decides when both are given: a negative KBY wins over KBX, and a negative KBX over
    // a positive KBY. A positive KBX alone needs no turn.
    S.BaseTurn = kby < 0 ? 90 : kbx < 0 ? 180 : kby > 0 ? 270 : 0;

    const struct {
        const char* Key;
        int Side;
    } sides[] = {{"HXP", 1}, {"HYP", 3}, {"HXM", 2}, {"HYM", 4}};
    // The first key found wins, in the order of the table, so HXP beats HYP when both are given.
    for (const auto& s : sides) {
        double a = 0;
        if (TryScanFloat(s.Key, CParam(), a)) {
            S.Side = s.Side;
            S.SideAngle = a;
            break;
        }
    }
    if (S.Side == 0) {
        S.Base = {S.L + S.KB, S.B, hMin - D};
        // D cancels out here, since Htop contains it too: the face block is HMax + KPZ * r - HMin
        // high, whatever the shim lift.
        S.Hf = S.Htop - (hMin - D);
        S.Zf = std::min(r / 4, S.Hf) + kpz * r;
        S.Foot = {kpx >= 0 ? -kpx * r : 0, kpy >= 0 ? -kpy * r : 0, D};
        // A piece lengthened to carry a clamp reaches out on the clamp's side: its blocks move
        // by PVX, PVY while the foot stays where it stood, under the base's turn.
        const double pvx = v("PVX", 0), pvy = v("PVY", 0);
        // BaseTurn is a multiple of 90, so rounding the sine and cosine removes the floating-point
        // remainder and leaves exactly 0, 1 or -1. With a turn of 90 and PVX = 10, the foot moves
        // by 10 in Y.
        const double t = S.BaseTurn * std::numbers::pi / 180;
        const double c = std::round(std::cos(t)), s = std::round(std::sin(t));
        S.Ox -= pvx;
        S.Oy -= pvy;
        S.Foot[0] += c * pvx - s * pvy;
        S.Foot[1] += s * pvx + c * pvy;
    } else {
        // Sides 1 and 2 lie on X and take the length, 3 and 4 lie on Y and take the width. Foot
        // stays at zero for a side rest, and D enters neither the base nor the foot.
        S.S = S.Side <= 2 ? S.L : S.B;
        S.Base = {S.P + S.KB, S.B, hMin};
        // With r = 50 and KPZ = 0 this is 112.5; KPZ = -1 brings it down to 62.5.
        S.Zf = (kpz + 2.25) * r;
        S.Hf = S.P + S.Zf;
        S.Socket = {S.P, S.B, S.S};
    }
}

// The order matters: the sizes feed the article key, the key is handed to the base block in
// AddChain, and SetDraftVisu needs the blocks to exist.
void TQvCustomPassstueck::BuildStack(double HMaxDefault, double D, double KPZMin) {
    TSizes s;
    ReadSizes(s, HMaxDefault, D, KPZMin);
    FFrameDestDX = GetParamFloat("FDX", 0);
    FFrameDestDY = GetParamFloat("FDY", 0);
    FFrameDestDZ = GetParamFloat("FDZ", 0);
    // An article number set earlier is kept. Otherwise it is derived from height, width and
    // length, in that order.
    if (BaseArtNr().empty()) {
        SetBaseArtNr(DimsToArticleKey(FormatDimsAxBxC(s.Htop, s.B, s.L)));
    }
    AddChain(s);
    SetDraftVisu(false);
    SetTag(tgShouldHaveLayer);
}

// The dummy has no size of its own, so only its stack-plus vector moves what follows it in the
// chain.
TQvElement* TQvCustomPassstueck::AddOffset(const TVector3D& V) {
    auto* e = new TQvDummy("", apNone, 0, 0, 0);
    e->SetStackPlus(V);
    return AddRef(e, -1);
}

// Each variator starts locked. LockRotations and LockTranslations release only the six main ones;
// those for rest, base and foot stay locked.
template <class T>
T* TQvCustomPassstueck::AddVariator(const std::string& Name, double Min, double Max, double Default,
                                    double Step) {
    auto* v = new T(Name, Min, Max, Default, Step);
    v->SetTag(tgLocked);
    AddRef(v, -1);
    return v;
}

TQvOccElement* TQvCustomPassstueck::AddBlock(const std::string& Name, const TVector3D& Size,
                                             const std::string& ArtNr, const TBaseColor& Color) {
    auto* b = new TQvOccStep();
    b->Init(Name, ArtNr, false);
    b->InitLWH("", apNone, Size[0], Size[1], Size[2]);
    b->SetColorValue(Color);
    AddRef(b, -1);
    return b;
}

// The order of the calls is the order of the chain, and each offset, turn and offset back forms a
// pivot. Moving or inserting a step changes the position of everything after it.
void TQvCustomPassstueck::AddChain(const TSizes& S) {
    Clear();
    const double r = S.R, p = S.P;
    FTop = AddOffset(ZeroVector3D);
    FRotZ = AddVariator<TQvVariatorRotateZ>(TranslateText("Verdrehung"), 0, 0, 0, 0);
    FRotY = AddVariator<TQvVariatorRotateY>(TranslateText("Y-Winkel"), 0, 0, 0, 0);
    FRotX = AddVariator<TQvVariatorRotateX>(TranslateText("X-Winkel"), 0, 0, 0, 0);
    FTransZ = AddVariator<TQvVariatorTranslateZ>(TranslateText("Höhe"), -r, r, 0, 0);
    FTransY = AddVariator<TQvVariatorTranslateY>(TranslateText("Y-Versatz"), -2 * r, 2 * r, 0, 0);
    FTransX = AddVariator<TQvVariatorTranslateX>(TranslateText("X-Versatz"), -2 * r, 2 * r, 0, 0);
    AddOffset({S.Ox, S.Oy, 0});
    FFlex = AddBlock("Fläche", {S.L, S.B, S.Hf}, "", QvColorWhite);
    FFlex->SetStackPlus({0, 0, S.Zf});
    // These two exist only for a side rest. Without the reset, a rebuild as a normal rest would
    // leave them pointing at elements of the cleared chain.
    FFlexRot = nullptr;
    FMid = nullptr;
    // The base turns about the middle of its square: the socket's for a side rest, the
    // profile's for a normal one, so that a turned base stays on the console raster.
    double px = p / 2, py = p / 2;
    if (S.Side != 0) {
        // Indexed by Side, whose 0 never gets here: HXP needs no turn, HXM 180, HYP 270 and HYM
        // 90.
        static const double SideTurn[] = {0, 0, 180, 270, 90};
        AddOffset({-S.L / 2, -S.B / 2, 0});
        AddVariator<TQvVariatorRotateZ>(TranslateText("AnlageschwenkZ"), 0, 0, SideTurn[S.Side],
                                        15);
        AddOffset({S.L / 2, S.B / 2, 0});
        // The angle counts from the upright: 0 gives a tilt of 90, and 15 gives 75.
        FFlexRot = AddVariator<TQvVariatorRotateY>(TranslateText("AnlageschwenkY"), 0, 0,
                                                   90 - S.SideAngle, 15);
        AddOffset(ZeroVector3D);
        FMid = AddBlock("Sockel", S.Socket, "", QvColorGray);
        // The socket is P long but B wide, so only the Y half changes.
        py = S.B / 2;
    }
    AddOffset({-px, -py, 0});
    FBaseRot = AddVariator<TQvVariatorRotateZ>("Basisrotation", 0, 0, S.BaseTurn, 90);
    AddOffset({px, py, 0});
    AddOffset({S.KB, 0, 0});
    FBase = AddBlock("Basis", S.Base, BaseArtNr(), QvColorYellow);
    FSolid = AddBlock("Solid", ZeroVector3D, "", QvColorGreen);
    FSolid->SetStackPlus(ZeroVector3D);
    FLocal = AddOffset(ZeroVector3D);
    AddOffset(S.Foot);
    AddOffset({-p / 2, -p / 2, 0});
    FFrameDestRot =
        AddVariator<TQvVariatorRotateZ>(TranslateText("Fussrotation"), 0, 0, S.FootTurn, 90);
    // "FRZ" replaces the value only; the turn derived from KPX and KPY remains the variator's
    // default.
    if (S.HasFRZ) {
        FFrameDestRot->SetValue(S.FRZ);
    }
    AddOffset({p / 2, p / 2, 0});
    FBottom = AddOffset(ZeroVector3D);
}

// Leaves the member pointers untouched, so on a fresh piece they remain null and DoWrite stops
// after its first entry.
void TQvCustomPassstueck::InitStd(double Len, double Wid, double Hei, double HMin, double Offs) {
    ExecuteAdditionalQvParams(
        SafeFormat("XLen=%s YWid=%s ZHei=%s HMin=%s Offs=%s",
                   {FloatToStrDec3(Len), FloatToStrDec3(Wid), FloatToStrDec3(Hei),
                    FloatToStrDec3(HMin), FloatToStrDec3(Offs)}));
    SetLWH(Len, Wid, Hei);
}

void TQvCustomPassstueck::SetDraftVisu(bool Value) {
    // FMid is null for a normal rest, and all three are null on a piece without a chain.
    for (TQvElement* e : {static_cast<TQvElement*>(FFlex), static_cast<TQvElement*>(FMid),
                          static_cast<TQvElement*>(FBase)}) {
        if (e) {
            e->SetTag(tgUnsichtbar, !Value);
        }
    }
    if (FSolid) {
        FSolid->SetTag(tgUnsichtbar, Value);
    }
}

void TQvCustomPassstueck::ValidateDims() {
    if (FSolid) {
        FSolid->TryValidateDims();
    }
}

void TQvCustomPassstueck::ForgetSolidSize() {
    // The view mode changes before the sizes are cleared; the solid keeps its name.
    if (FSolid) {
        FSolid->TrySetViewMode(TQvOccElement::vmTempSolid);
        FSolid->InitFlexDim(FSolid->Name(), apNone, ZeroVector3D, ZeroVector3D);
    }
}

void TQvCustomPassstueck::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "PS");
    if (!FSolid) {
        return;
    }
    const std::string s = QvWriteSection(*this);
    // Written before the sizes are checked, so a piece not machined yet still names its solid
    // file.
    File.WriteString(s, "FileName", FSolid->GetFN(TQvOccElement::fnSolid));
    // Must come before Len, Wid and the box are read, as it refreshes them from the solid's shape.
    ValidateDims();
    // The piece's own height: a solid read back where it stands (the batch builds it in place)
    // has its base above 0.
    const auto& box = FSolid->FirstVolumeItem().LocalBox();
    // Top minus base of the box: a solid standing from 120 to 165 is 45 high, not 165.
    const double l = Round1(FSolid->Len()), w = Round1(FSolid->Wid()),
                 h = Round1(box.HDZ - box.HCZ);
    // A piece not machined yet has a solid without size: its own sizes stay in the section.
    if (l <= 0 || w <= 0 || h <= 0) {
        return;
    }
    File.WriteString(s, "Laenge", FloatToStrDec3(l));
    File.WriteString(s, "Breite", FloatToStrDec3(w));
    File.WriteString(s, "Hoehe", FloatToStrDec3(h));
    if (const double g = SolidWeight(); g > 0) {
        File.WriteString(s, "Gewicht", IntToStr(static_cast<std::int64_t>(std::round(g))));
    }
}

double TQvCustomPassstueck::SolidWeight() {
    return FSolid ? FSolid->SolidWeight() : 0;
}

// The solid's placement expressed relative to the piece, so that the piece's own position drops
// out. Without a solid there is nothing to convert.
TMatrix TQvCustomPassstueck::QvxToCatiaTM() {
    return FSolid ? MultiplyByInverse(FSolid->TM(), TM()) : IdentityMatrix;
}

// The factors apply from left to right: flip Y, move the centre to the origin, turn by 180 about
// Z, move back. The flip and the turn together reverse X only. With l = 100, a point at x = 30, y
// = 10 lands on x = 70, y = 10.
TMatrix TQvCustomPassstueck::GetMirrorTM() const {
    const double l = Len(), w = Wid(), h = Hei();
    TMatrix m = ScaleMatrixV({1, -1, 1});
    m = MultiplyMatrix(m, TranslationMatrixV({-l / 2, w / 2, -h / 2}));
    m = MultiplyMatrix(m, TCreateMatrix::RZ180());
    return MultiplyMatrix(m, TranslationMatrixV({l / 2, w / 2, h / 2}));
}

void TQvCustomPassstueck::ChangeDimension(TValueItems& Dim, int I, double Value) {
    // The check comes first, so the base class sees the value only after it.
    Dim.CheckLW(I, Value);
    TQvDynMolecule::ChangeDimension(Dim, I, Value);
}

// Covers only the three main rotations, which are null on a piece without a chain.
void TQvCustomPassstueck::LockRotations(bool Locked) {
    for (TQvVariator* v : {FRotX, FRotY, FRotZ}) {
        if (v) {
            v->SetTag(tgLocked, Locked);
        }
    }
}

void TQvCustomPassstueck::LockTranslations(bool Locked) {
    for (TQvVariator* v : {static_cast<TQvVariator*>(FTransX), static_cast<TQvVariator*>(FTransY),
                           static_cast<TQvVariator*>(FTransZ)}) {
        if (v) {
            v->SetTag(tgLocked, Locked);
        }
    }
}

void TQvCustomPassstueck::OnBeforePreAdjustment() {
    TQvDynMolecule::OnBeforePreAdjustment();
    // Unlocked after the base class has prepared, and locked again before it finishes, so the
    // release lies inside the base class's own bracket. The translations follow the same pattern
    // after the adjustment.
    LockRotations(false);
}

void TQvCustomPassstueck::OnAfterPreAdjustment() {
    LockRotations(true);
    TQvDynMolecule::OnAfterPreAdjustment();
}

void TQvCustomPassstueck::OnBeforePostAdjustment() {
    TQvDynMolecule::OnBeforePostAdjustment();
    LockTranslations(false);
}

void TQvCustomPassstueck::OnAfterPostAdjustment() {
    LockTranslations(true);
    TQvDynMolecule::OnAfterPostAdjustment();
}

// The children come cloned and re-stacked; the part references follow them by their places in
// the chain, and the frame-destination shifts are copied.
void TQvCustomPassstueck::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDynMolecule::AssignFrom(Base, NewName);
    // A source of another class has no part references to follow, so only the base class's copy
    // takes place.
    const auto* src = dynamic_cast<const TQvCustomPassstueck*>(&Base);
    if (!src) {
        return;
    }
    SetLWH(src->Len(), src->Wid(), src->Hei());
    SetBaseArtNr(src->BaseArtNr());
    SetWrlName(src->WrlName());
    // Copying the pointers themselves would leave this piece working on the source's children. The
    // index is looked up in the source and read from the own chain: FFlex stands at 8 in a built
    // chain, so the copy takes its own element 8. A null field, an index out of range or another
    // type gives null.
    auto same = [&](auto* Field, auto*& Own) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(Own)>>;
        const int i = Field ? src->IndexOf(Field) : -1;
        Own = i >= 0 && i < Count() ? dynamic_cast<T*>(GetElement(i)) : nullptr;
    };
    same(src->FTop, FTop);
    same(src->FRotX, FRotX);
    same(src->FRotY, FRotY);
    same(src->FRotZ, FRotZ);
    same(src->FTransX, FTransX);
    same(src->FTransY, FTransY);
    same(src->FTransZ, FTransZ);
    same(src->FFlex, FFlex);
    same(src->FFlexRot, FFlexRot);
    same(src->FMid, FMid);
    same(src->FBaseRot, FBaseRot);
    same(src->FBase, FBase);
    same(src->FSolid, FSolid);
    same(src->FLocal, FLocal);
    same(src->FFrameDestRot, FFrameDestRot);
    same(src->FBottom, FBottom);
    FFrameDestDX = src->FFrameDestDX;
    FFrameDestDY = src->FFrameDestDY;
    FFrameDestDZ = src->FFrameDestDZ;
}

void QvPassStueckInitialize() {
    RegisterCatalogueUnit<TQvCustomPassstueck, TQvPassstueckStd, TQvPassstueckShim>("QvPassStueck");
}

void QvPassStueckFinalize() {}
