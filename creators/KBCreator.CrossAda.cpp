// The cross adaptor at the top of a positioning-kit console: which part, and where its pins sit.
#include <cmath>

#include "KBCreator.h"

#include "QvUtils.h"
#include "SysClassMgr.h"
#include "SysWin.Messages.h"

using TPushed = TKBCreator::TPushed;

namespace {
// m mod k in 0..k-1, also for negative m.
int Mod(int M, int K) {
    // The remainder in C++ takes the sign of the dividend, so K is added and the remainder taken
    // again: -3 and 10 give -3, then 7. K must be positive.
    return ((M % K) + K) % K;
}

int RoundMM(double V) {
    // Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Offsets of equal size and
    // opposite sign therefore stay mirror images.
    return static_cast<int>(std::lround(V));
}

bool IsClassic(TQvProfile P) {
    return P >= apQvMin && P <= apQOBMax;
}

// Half a turn about the vertical through (P, P) of the element's frame.
void TurnZ180About(TQvElement& E, double P) {
    // With P = 20 the corner (0, 0) goes to (40, 40), so a square footprint from 0 to 40 covers
    // the same area after the turn.
    E.Move(-P, -P, 0);
    E.Rotate(TVector3D{0, 0, 1}, M_PI);
    E.Move(P, P, 0);
}

// The kit part of exactly class C (registered without a profile suffix), as its base B.
template <class B, class C> std::unique_ptr<B> Exact() {
    // The cast is not checked at run time, so the class registered for C must really create a C.
    // The result owns the new part.
    return std::unique_ptr<B>(static_cast<C*>(C::StaticClass()->Create().release()));
}

// A row with two classes has a null third name and does not use its third limit. The last limit in
// use marks the greatest width the pair covers.
struct TLengthRow {
    TQvProfile Base, Dest;
    const char* Classes[3];
    double Limits[3];
};

// Shared by the kit's cross adaptors and their plates: the first class whose limit the width
// does not pass, the last one beyond every limit.
template <class T>
std::unique_ptr<T> ByLength(const TLengthRow* Rows, int N, TQvProfile Base, TQvProfile Dest,
                            double W, std::string& Err) {
    for (int i = 0; i < N; ++i) {
        const TLengthRow& r = Rows[i];
        if (r.Base != Base || r.Dest != Dest) {
            continue;
        }
        // A width equal to a limit still belongs to the shorter part. With limits 24, 44 and 84, a
        // width of 24 takes the first class, 44 the second and 50 the third; 90 also takes the
        // third but is tagged with an error.
        const int n = r.Classes[2] ? 3 : 2;
        int k = 0;
        if (n == 3 && W > r.Limits[1]) {
            k = 2;
        } else if (W > r.Limits[0]) {
            k = 1;
        }
        const std::string cls =
            SafeFormat("%s_%s", {r.Classes[k], TQvProfileHelper::SizeText(Dest)});
        // The full class name is looked up before the factory is asked, so an unregistered part
        // yields a message that names it.
        const TRttiClass* rc = nullptr;
        if (!TSysClassMgr<TQvElement>::TryGetClass(cls, rc) || !rc->CanCreate()) {
            Err = SafeFormat("%s.RegisterRTTI fehlt", {cls});
            return nullptr;
        }
        // The factory wants only what follows the name of T, so \"TQvKTRX_CrossAdaptorShort\" is
        // cut to \"Short\". Each class name in a table must therefore begin with the name of the T
        // it is used with.
        std::unique_ptr<T> res = TQvKTRXFactory::CreateBy<T>(
            std::string(r.Classes[k]).substr(std::string(T::StaticClass()->Name()).size()), Dest);
        if (res && W > r.Limits[n - 1]) {
            res->SetTag(tgHasError);
        }
        return res;
    }
    // No row fits the pair of profiles; the message is put together from both sizes, as there is
    // no class name to report.
    Err = SafeFormat(
        "%s.RegisterRTTI fehlt",
        {SafeFormat("%s_%s_%s", {T::StaticClass()->Name(), TQvProfileHelper::SizeText(Base),
                                 TQvProfileHelper::SizeText(Dest)})});
    return nullptr;
}

// Only equal profiles are paired here. A mixed pair gets an error from CreateCrossAdaKit, unless
// the caller passes the destination profile twice, as ChooseCrossAda does for grid variant 3.
const TLengthRow KitRows[] = {
    {apKB40D,
     apKB40D,
     {"TQvKTRX_CrossAdaptorShort", "TQvKTRX_CrossAdaptorLong", nullptr},
     {40, 80, 0}},
    {apKB25D,
     apKB25D,
     {"TQvKTRX_CrossAdaptorShort", "TQvKTRX_CrossAdaptorLong", nullptr},
     {25, 50, 0}},
};

// These limits are compared with the offset along X, while those of the cross adaptors are
// compared with the offset along Y. A 25D base under a 40D destination has no row and ends in an
// error.
const TLengthRow PlateRows[] = {
    {apKB25D,
     apKB25D,
     {"TQvKTRX_CrossAdaptorPlateShort", "TQvKTRX_CrossAdaptorPlateLong", nullptr},
     {30, 53, 0}},
    {apKB40D,
     apKB40D,
     {"TQvKTRX_CrossAdaptorPlateShort", "TQvKTRX_CrossAdaptorPlateMedium",
      "TQvKTRX_CrossAdaptorPlateLong"},
     {24, 44, 84}},
    {apKB40D,
     apKB25D,
     {"TQvKTRX_CrossAdaptorPlateShort_40D", "TQvKTRX_CrossAdaptorPlateLong_40D", nullptr},
     {19, 44, 0}},
};
} // namespace

std::unique_ptr<TQvKTRX_CrossAdaptor>
TKBCreator::CreateCrossAdaClassic(TQvProfile Base, TQvProfile Dest, double W, std::string& Err) {
    const char* infix = Base == apKB25D                                ? "LongQv25D"
                        : W > TQvProfileHelper::Rastermass(Base) + 0.5 ? "LongQv40D"
                                                                       : "ShortQv40D";
    const std::string cls =
        SafeFormat("TQvKTRX_CrossAdaptor%s_%s", {infix, TQvProfileHelper::SizeText(Dest)});
    const TRttiClass* rc = nullptr;
    if (!TSysClassMgr<TQvElement>::TryGetClass(cls, rc) || !rc->CanCreate()) {
        Err = SafeFormat("%s.RegisterRTTI fehlt", {cls});
        return nullptr;
    }
    return TQvKTRXFactory::CreateBy<TQvKTRX_CrossAdaptor>(infix, Dest);
}

std::unique_ptr<TQvKTRX_CrossAdaptor>
TKBCreator::CreateCrossAdaKit(TQvProfile Base, TQvProfile Dest, double W, std::string& Err) {
    return ByLength<TQvKTRX_CrossAdaptor>(KitRows, std::size(KitRows), Base, Dest, W, Err);
}

std::unique_ptr<TQvKTRX_CrossAdaptorPlate>
TKBCreator::CreateCrossAdaPlate(TQvProfile Base, TQvProfile Dest, double W, std::string& Err) {
    return ByLength<TQvKTRX_CrossAdaptorPlate>(PlateRows, std::size(PlateRows), Base, Dest, W, Err);
}

std::unique_ptr<TQvKTRX_CrossAdaptor> TKBCreator::TAdaItem::ChooseCrossAda(TCrossAdaMode Mode,
                                                                           TQvProfile Base,
                                                                           TQvProfile Dest,
                                                                           double W) {
    std::string err;
    std::unique_ptr<TQvKTRX_CrossAdaptor> res;
    switch (Mode) {
    case caQvClassic:
        res = CreateCrossAdaClassic(Base, Dest, W, err);
        break;
    case caKolbrinSide:
        res = CreateCrossAdaKit(Base, Dest, W, err);
        break;
    case caKolbrinFront:
        // In grid variant 3 a plate below the cross adaptor takes up the change of profile, so the
        // adaptor itself is chosen for the destination profile on both sides.
        res = FCustomAda->BuildVariant1() == bvKolbrinGrid3
                  ? CreateCrossAdaKit(Dest, Dest, W, err)
                  : CreateCrossAdaClassic(Base, Dest, W, err);
        break;
    default:
        QV_ASSERT_MSG(false, "ChooseCrossAda: caNone");
        return nullptr;
    }
    // A pair the kit has no part for leaves this top position open; the others still build.
    if (!res && !err.empty()) {
        FCustomAda->SetError(err, false);
    }
    return res;
}

// Splits the rounded offset into tens q and units s, with s never negative. X = 23 gives q = 2 and
// s = 3, hence index 5 and position 50; X = -12 gives q = -2 and s = 8, hence index 6 and position
// 60.
void TKBCreator::PinRaster40(double X, const TQvElement* Master, int& Index, double& Pos) {
    const int n = RoundMM(X);
    const int s = Mod(n, 10), q = (n - s) / 10;
    int a = 0;
    if (Master && Master->Tagged(tgFlip)) {
        const double h = Master->Hei();
        // The height missing to the next full ten: 33 gives 7. The small margin keeps a height a
        // hair above 40 from being taken up to 50, which would give 10 instead of 0.
        a = RoundMM(std::ceil(h / 10 - 1e-9) * 10 - h);
    }
    Index = q + s + a;
    Pos = 10.0 * (q + s) + 9.0 * a;
    // Index and position wrap together, 10 against 90, so each index step keeps its 9 mm. X = 78
    // gives 15 and 150, then 5 and 60. One wrap is enough only while the sum lies between -10 and
    // 19.
    if (Index < 0) {
        Index += 10;
        Pos += 90;
    } else if (Index > 9) {
        Index -= 10;
        Pos -= 90;
    }
}

// The index runs from 0 to 4 and brings the position to a multiple of 5. X = 23 gives index 3 and
// position 23 + 18 + 4 = 45.
void TKBCreator::PinRaster25(double X, int& Index, double& Pos) {
    const int n = RoundMM(X);
    Index = Mod(1 - n, 5);
    Pos = n + 6.0 * Index + 4;
}

// The position falls on a 5 between two tens. Y = 23 gives index 8 and position 95; flipped, Y =
// -23 gives index 8 and position -15, the mirror image about 40.
void TKBCreator::CrossPinRaster40(double Y, bool Flip, int& Index, double& Pos) {
    const int n = RoundMM(Y);
    const int d = Mod(n + 5, 10);
    Index = Flip && d > 0 ? 10 - d : d;
    Pos = Flip ? n - 9.0 * Index + 80 : n + 9.0 * Index;
}

void TKBCreator::CrossPinRaster25(double Y, bool Flip, int& Index, double& Pos) {
    const int n = RoundMM(Y);
    Index = Flip ? Mod(n + 2, 5) : Mod(2 - n, 5);
    // Here the index runs from 1 to 5, unlike in PinRaster25, so a remainder of 0 stands for a
    // full turn. Y = 2 gives index 5 and position 30.
    if (Index == 0) {
        Index = 5;
    }
    // Both branches end on multiples of 5 and mirror each other about 25: Y = 23 gives index 4 and
    // position 45, flipped Y = -23 gives index 4 and position 5.
    Pos = Flip ? n - 6.0 * Index + 52 : n + 6.0 * Index - 2;
}

// Takes the first step S and then steps of T off the distance as long as more than half a raster
// remains. V = 100 with Rm = 40, S = 20 and T = 40 loses 20 and 40 and reads \"40+60 mm\". A
// raster of 0 leaves the distance whole.
std::string TKBCreator::DistanceText(double V, double Rm, double S, double T) {
    double f = 0;
    if (Rm > 0) {
        const double h = Rm / 2;
        // A zero step would never end the split.
        while (S > 0 && h + S < V) {
            f += S;
            V -= S;
            S = T;
        }
    }
    if (f > 0) {
        return SafeFormat("%s+%s mm", {FloatToStrDec3(V), FloatToStrDec3(f)});
    }
    return SafeFormat("%s mm", {FloatToStrDec3(V)});
}

TVector3D& TKBCreator::TAdaItem::LocalMoveKList() {
    // The shift is set by CreateCrossAda, so nothing may be inserted at the cross adaptor before
    // that has run.
    QV_ASSERT_MSG(FLocalMoveKListValid, "LocalMoveKList ungültig");
    return FLocalMoveKList;
}

void TKBCreator::TAdaItem::InsertAtCrossAda(std::unique_ptr<TQvElement> E) {
    // The first part inserted must be the cross adaptor itself, because it fixes the index. Grid
    // variants 1 and 3 place it behind the base element, the others at the index of the base
    // element.
    if (FCrossAdaInsertIdx < 0) {
        QV_ASSERT(E.get() == FCrossAda);
        const TBuildVariant1 bv = FCustomAda->BuildVariant1();
        FCrossAdaInsertIdx = bv == bvKolbrinGrid1 || bv == bvKolbrinGrid3 ? FBaseIdx + 1 : FBaseIdx;
    }
    // The shift counts in the frame of the base part, so it must come before the transformation by
    // that part's matrix.
    E->Move(LocalMoveKList());
    if (const TQvElement* first = BaseFirst()) {
        E->Transform(first->TM());
    }
    // The index advances with each part, so the parts stand in the list in the order of the calls.
    // The list owns the part afterwards.
    FKList->Insert(FCrossAdaInsertIdx++, E.release());
}

// C is changed on success: PlaceCrossAda takes the Y offset out of it, since the cross adaptor now
// bridges that offset. E is only read.
bool TKBCreator::TAdaItem::CreateCrossAda(double Z0, TVector3D& C, const TVector3D& E) {
    const TQvElement* first = BaseFirst();
    QV_ASSERT(first);
    if (!first) {
        return false;
    }
    // Centres the square of the destination profile on the base part: a length of 80 and a profile
    // width of 40 give a shift of 20.
    FLocalMoveKList = TVector3D{(first->Len() - FDestPW) / 2 + E[0],
                                (first->Wid() - FDestPW) / 2 + E[1], Z0 + E[2]};
    FLocalMoveKListValid = true;
    FLocalMoveQAda = TVector3D{0, 0, 0};
    const double x = C[0] - E[0], y = C[1] - E[1];
    QV_ASSERT(!FCrossAda);
    FCrossAdaInsertIdx = -1;
    if (FCrossAdaMode == caNone) {
        QV_ASSERT_MSG(false, "CreateCrossAda: caNone");
        return false;
    }
    // The part is chosen by the size of the Y offset alone; its sign only decides whether the part
    // is turned round.
    std::unique_ptr<TQvKTRX_CrossAdaptor> ca =
        ChooseCrossAda(FCrossAdaMode, BaseProfile(), FDestProfile, std::abs(y));
    // Without a part for the pair the adaptation carries the error and the build goes on.
    if (!ca) {
        return true;
    }
    if (!PlaceCrossAda(std::move(ca), x, y, C[2], y < 0, C)) {
        return false;
    }
    if (FCrossAdaMode == caKolbrinFront && FCustomAda->BuildVariant1() != bvKolbrinGrid3 &&
        std::abs(x) > 12) {
        AddExtension(x, y);
    }
    return true;
}

// The order of the steps matters. The adaptor goes into the list first, because the plate is
// placed by its final matrix and the screws and pins follow behind it; the captions come last,
// because they read positions and list neighbours.
bool TKBCreator::TAdaItem::PlaceCrossAda(std::unique_ptr<TQvKTRX_CrossAdaptor> CA, double X,
                                         double Y, double Z, bool Flip, TVector3D& C) {
    QV_ASSERT(FCrossAdaMode != caNone);
    const bool grid3 = FCustomAda->BuildVariant1() == bvKolbrinGrid3;
    if (Flip) {
        TurnZ180About(*CA, CA->Profilweite() / 2);
    }
    // In grid variant 3 the plate takes the shift for the change of profile, so the adaptor must
    // not take it too.
    if (!grid3) {
        CA->Move(-FProfileChangeMove, -FProfileChangeMove, 0);
    }
    // Only X is moved here; the Y offset is left to the arm of the cross adaptor.
    CA->Move(X, 0, Z);
    CA->Move(FLocalMoveQAda);
    CA->Move(FLocalMoveVR);
    // Set before ownership is handed on, since InsertAtCrossAda compares the incoming part with
    // this pointer.
    FCrossAda = CA.get();
    InsertAtCrossAda(std::move(CA));
    if (grid3) {
        AddCrossAdaPlate(X, Flip);
    }
    InsertAtCrossAda(CreateCrossAdaScrewsDown(X, Z));
    int i1 = 0, i2 = 0;
    std::unique_ptr<TQvGroup> pins = CreateLowerPinning(X, Z, i1);
    const TQvProfile base = BaseProfile();
    if (!IsClassic(base)) {
        InsertAtCrossAda(CreateCrossAdaScrewsUp(X, Y));
    }
    AddCrossPinning(*pins, X, Y, Z, Flip, i2);
    pins->Move(FLocalMoveVR);
    InsertAtCrossAda(std::move(pins));
    C[1] -= Y;
    double r = 0;
    if (base != FDestProfile) {
        r = TQvProfileHelper::Rastermass(base) - TQvProfileHelper::Rastermass(FDestProfile);
        // The difference of the rasters takes the sign of Y, so it lengthens or shortens the
        // offset alike on both sides: with a difference of 10, 30 becomes 40 and -30 becomes -40.
        r = Flip ? -r : r;
    }
    WriteCaptions(*FCrossAda, Y + r, i1, i2);
    return true;
}

void TKBCreator::TAdaItem::AddCrossAdaPlate(double X, bool Flip) {
    const double w = std::abs(X);
    const TQvProfile dest = FCrossAda->DestProfile();
    std::string err;
    std::unique_ptr<TQvKTRX_CrossAdaptorPlate> plate =
        CreateCrossAdaPlate(BaseProfile(), dest, w, err);
    // As with the cross adaptor: the adaptation carries the error and the build goes on.
    if (!plate) {
        FCustomAda->SetError(err, false);
        return;
    }
    // Lowered by its own height, the plate has its top where the adaptor begins.
    plate->Move(-FProfileChangeMove, -FProfileChangeMove, -plate->Hei());
    // The adaptor may itself be turned already, so the plate's turn depends on both signs. In all
    // four cases the later local move by -w leads back towards the base.
    if (Flip == (X > 1e-6)) {
        TurnZ180About(*plate, TQvProfileHelper::Profilweite(dest) / 2);
    }
    plate->Transform(FCrossAda->TM());
    plate->LocalMove(-w, 0, 0);
    // The adaptor's matrix already holds the list position, so the plate goes in directly and not
    // through InsertAtCrossAda, which would shift it again. It must stand right before the
    // adaptor, where WriteCaptions looks for it.
    FKList->Insert(FKList->IndexOf(FCrossAda), plate.release());
    // The plate pushed the adaptor and everything behind it back by one.
    ++FCrossAdaInsertIdx;
}

void TKBCreator::TAdaItem::AddExtension(double X, double Y) {
    QV_ASSERT(FCrossAdaInsertIdx >= 0);
    std::unique_ptr<TQvKTRX_CrossAdaExtensionLong> ext =
        TQvKTRXFactory::CreateBy<TQvKTRX_CrossAdaExtensionLong>(FCrossAda->Profil());
    if (!ext || FCrossAdaInsertIdx < 0) {
        return;
    }
    // A negative Y has turned the adaptor round, so the side in its own frame follows from both
    // signs. The extension goes to the side facing away from the X offset.
    if ((X < 0) != (Y < 0)) {
        ext->LocalRZ(180);
        ext->Move(FCrossAda->Profilweite() + ext->Len() + 2.5, 0, 0);
    } else {
        ext->Move(-2.5, 0, 0);
    }
    ext->Transform(FCrossAda->TM());
    // The screws are laid out in the frame of the extension, so they take its matrix only after it
    // has reached its final place.
    std::unique_ptr<TQvGroup> screws = CreateExtensionScrewGroup(ext->Profil());
    screws->Transform(ext->TM());
    // The insert index is not advanced here, so the extension has to be the last addition at this
    // cross adaptor.
    FKList->Insert(FCrossAdaInsertIdx, ext.release());
    FKList->Insert(FCrossAdaInsertIdx + 1, screws.release());
}

std::unique_ptr<TQvGroup> TKBCreator::CreateExtensionScrewGroup(TQvProfile Profile) {
    auto g = std::make_unique<TQvGroup>(TranslateText("Verschraubung für Anbau"), Profile, true);
    // The offsets count from y = 40 and z = 16, which puts the screws at (40, 16), (7.5, 11.5) and
    // (72.5, 11.5) in the extension's frame.
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {-32.5, -4.5}, {32.5, -4.5}}) {
        std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit("ZS.M4x30");
        s->RY(270);
        s->Move(-25.5, 40 + u, 16 + v);
        g->Add(s.release());
    }
    return g;
}

std::unique_ptr<TQvGroup> TKBCreator::TAdaItem::CreateLowerPinning(double X, double Z, int& I1) {
    const TQvProfile base = BaseProfile();
    auto g = std::make_unique<TQvGroup>(TranslateText("Absteckung für Kreuzadapter"), base, true);
    const bool change = base != FDestProfile && FCustomAda->BuildVariant1() == bvKolbrinGrid3;
    // In grid variant 3 a 25D destination takes the 25 mm clamp and pin even on a 40D base,
    // because the adaptor was chosen for the destination profile.
    const bool to25 = change && TQvProfileHelper::Is25(FDestProfile);
    const double y = FBasePW / 2;
    double p1 = 0;
    std::unique_ptr<TQvKTRX_Absteckklammer> clamp;
    std::unique_ptr<TQvKTRX_AbsteckpinLinear> pin;
    if (!TQvProfileHelper::Is25(base) && !to25) {
        PinRaster40(X, MasterQv(), I1, p1);
        clamp = Exact<TQvKTRX_Absteckklammer, TQvKTRX_Absteckklammer_40D>();
        clamp->Move(X, y, Z + 2);
        pin = Exact<TQvKTRX_AbsteckpinLinear, TQvKTRX_Absteckpin40Linear>();
        pin->Move(p1, y, 7.5);
    } else {
        PinRaster25(X, I1, p1);
        // Half the difference of the profile widths centres the smaller parts on the base; with
        // equal widths it is 0.
        const double c = (FBasePW - FDestPW) / 2;
        clamp = Exact<TQvKTRX_Absteckklammer, TQvKTRX_Absteckklammer_25D>();
        clamp->Move(X + c, y, Z + 2);
        pin = Exact<TQvKTRX_AbsteckpinLinear, TQvKTRX_Absteckpin25Linear>();
        pin->Move(p1 + c, y, 7);
    }
    clamp->Move(FLocalMoveQAda);
    pin->Move(FLocalMoveQAda);
    // A pin off the clamp goes one raster turn round to the other side.
    const double px = pin->Position()[0];
    if (px < clamp->NMinus(alX) - 1e-6) {
        pin->Move(FBasePW + 10, 0, 0);
    } else if (px > clamp->NPlus(alX) + 1e-6) {
        pin->Move(-(FBasePW + 10), 0, 0);
    }
    // Only one turn is made, so the position is read again to catch a pin that still misses the
    // clamp.
    const double qx = pin->Position()[0];
    QV_ASSERT_MSG(qx >= clamp->NMinus(alX) - 1e-6 && qx <= clamp->NPlus(alX) + 1e-6,
                  "Absteckpin außerhalb der Klammer");
    std::unique_ptr<TQvKTRX_Absteckleiste> strip =
        Exact<TQvKTRX_Absteckleiste, TQvKTRX_AbsteckleisteDummy>();
    strip->Move(FLocalMoveQAda);
    // These pointers do not own anything: the group takes the parts just below, and they stay
    // valid only as long as it keeps them.
    FLowerClamp = clamp.get();
    FLowerPin = pin.get();
    FLowerStrip = strip.get();
    g->Add(clamp.release());
    g->Add(pin.release());
    g->Add(strip.release());
    // This shift reaches only the parts of the lower pinning. The cross clamp and pin join the
    // group afterwards and so do not get it.
    g->Move(-FProfileChangeMove, -FProfileChangeMove, 0);
    return g;
}

// Needs FCrossAda in place, because the height of its first part sets the level of clamp and pin.
void TKBCreator::TAdaItem::AddCrossPinning(TQvGroup& G, double X, double Y, double Z, bool Flip,
                                           int& I2) {
    const double t = FCrossAda->First() ? FCrossAda->First()->Hei() : 0;
    const bool d25 = TQvProfileHelper::Is25(FDestProfile);
    std::unique_ptr<TQvKTRX_Absteckklammer> clamp =
        d25 ? Exact<TQvKTRX_Absteckklammer, TQvKTRX_Absteckklammer_25D>()
            : Exact<TQvKTRX_Absteckklammer, TQvKTRX_Absteckklammer_40D>();
    // Turned by 270 degrees the clamp runs towards negative Y, so it is moved back by the profile
    // width and becomes the mirror image of the one turned by 90.
    if (Flip) {
        clamp->RZ(270);
        clamp->Move(0, FDestPW, 0);
    } else {
        clamp->RZ(90);
    }
    // The clamp follows the offset Y itself, while the pin below takes the raster position worked
    // out from it.
    clamp->Move(X + FDestPW / 2, Y, Z + t - (d25 ? 2.5 : 2));
    double p2 = 0;
    if (d25) {
        CrossPinRaster25(Y, Flip, I2, p2);
    } else {
        CrossPinRaster40(Y, Flip, I2, p2);
    }
    std::unique_ptr<TQvKTRX_AbsteckpinLinear> pin =
        d25 ? Exact<TQvKTRX_AbsteckpinLinear, TQvKTRX_Absteckpin25Linear>()
            : Exact<TQvKTRX_AbsteckpinLinear, TQvKTRX_Absteckpin40Linear>();
    pin->Move(X + FDestPW / 2, p2, Z + t);
    G.Add(clamp.release());
    G.Add(pin.release());
}

void TKBCreator::TAdaItem::WriteCaptions(TQvKTRX_CrossAdaptor& A, double Y, int I1, int I2) {
    TQvElement* m = MasterQv();
    QV_ASSERT(m);
    if (!m) {
        return;
    }
    const double rm = m->RasterMass();
    const TVector3D d1 =
        TransformDirection3D(dynamic_cast<TQvKTRX_DrombelUnten*>(m) ? UnitX3D : UnitZ3D, m->TM());
    const TVector3D d2 = TransformDirection3D(UnitX3D, A.TM());
    double s1 = rm / 2, s2 = rm / 2, step = rm;
    if (m->Profil() >= apKBMin && m->Profil() <= apKBMax) {
        // For a kit master the two ends start with different steps. With a raster of 40 and a
        // height of 200, the first step is 40 at one end and 40 + 40 = 80 at the other, followed
        // by steps of 80.
        s1 = rm;
        s2 = rm + std::fmod(m->Hei(), 2 * rm);
        step = 2 * rm;
        const TVectorAngle::TGroup g = TVectorAngle::Group(d1, d2);
        // When the adaptor lies across the master's axis, no caption is written, not even the
        // upper ones.
        if (g != TVectorAngle::agSameDir && g != TVectorAngle::agReversedDir) {
            return;
        }
        // The first lower caption belongs to the end opposite to the adaptor's X axis, so the
        // first steps change places when the axes point against each other.
        if (g == TVectorAngle::agReversedDir) {
            std::swap(s1, s2);
        }
    }
    auto pinText = [](int I) { return SafeFormat(TranslateText("Pin %s"), {IntToStr(I)}); };
    const double o = A.OffsMeasure() + std::abs(Y);
    A.CaptionUpper1 = DistanceText(o) + " " + pinText(I2);
    const double width = A.Length(TQvAlignHelper::FromTransformedAxis(alY, A.TM()));
    // What is left of the adaptor's width after the profile and the first distance: 120 with a
    // profile of 40 and a distance of 30 leaves 50.
    A.CaptionUpper2 = DistanceText(width - FDestPW - o);
    const TQvAlign al = QvAlignOfVector(d2), opp = TQvAlignHelper::Negated(al);
    TQvContainer* parent = A.ParentContainer();
    const int idx = parent ? parent->IndexOf(&A) : 0;
    QV_ASSERT_MSG(idx > 0, "Kreuzadapter am Listenanfang");
    if (idx <= 0) {
        return;
    }
    TQvElement* front = parent->GetElement(idx - 1);
    auto* plate = dynamic_cast<TQvKTRX_CrossAdaptorPlate*>(front);
    // With a plate in between, the lower distances are measured to the plate and written whole;
    // without one they are measured to the master and split by its raster.
    TQvElement& other = plate ? *static_cast<TQvElement*>(plate) : *m;
    const double m1 = std::abs(A.NValue(opp) - other.NValue(opp));
    const double m2 = std::abs(A.NValue(al) - other.NValue(al));
    if (plate) {
        A.CaptionLower1 = DistanceText(m1) + " " + pinText(I1);
        A.CaptionLower2 = DistanceText(m2);
    } else {
        A.CaptionLower1 = DistanceText(m1, rm, s1, step) + " " + pinText(I1);
        A.CaptionLower2 = DistanceText(m2, rm, s2, step);
    }
}

bool TKBCreator::TAdaItem::BuildCrossAda() {
    const TQvElement* first = BaseFirst();
    QV_ASSERT(first);
    if (!first) {
        return false;
    }
    bool ok = false;
    {
        // Both corrections are brought into the frame of the base part for this block only.
        // CreateCrossAda changes the first one through the reference it gets.
        TPushed corr(FCorr, *first);
        TPushed extra(FLocalExtra.Corr(), *first);
        const bool sandwich = first->Profil() >= apSWMin && first->Profil() <= apSWMax;
        // Only a sandwich profile starts above zero, by the height of the first entry in the list.
        ok = CreateCrossAda(sandwich && FKList->First() ? FKList->First()->Hei() : 0, corr.Local(),
                            extra.Local());
    }
    QV_ASSERT_MSG(ok, "BuildCrossAda");
    // Also true when no part exists for the pair of profiles; the error then stands at the
    // adaptation.
    return ok;
}

bool TKBCreator::TAdaItem::BuildCrossAdaOnCuboid(TQvQuader& C, TQvElement* S) {
    const TQvElement* first = BaseFirst();
    QV_ASSERT(first);
    if (!first) {
        return false;
    }
    auto isPlate = [](const TQvElement* E) {
        return dynamic_cast<const TQvKTRX_ConnectorPlate*>(E) ||
               dynamic_cast<const TQvKTRX_DrombelOben*>(E);
    };
    const int i = FKList->IndexOf(&C);
    const TQvElement* front = i > 0 ? FKList->GetElement(i - 1) : nullptr;
    // A plate counts whether it stands directly before the cuboid or one place further ahead, with
    // a single other element in between.
    if (front && !isPlate(front) && i > 1) {
        front = FKList->GetElement(i - 2);
    }
    const double h1 = front && isPlate(front) ? front->Hei() : 0;
    // Grid variant 3 hangs the plate below the cross adaptor, so its height has to be left free
    // above the cuboid.
    const double h2 = FCustomAda->BuildVariant1() == bvKolbrinGrid3
                          ? TQvKTRX_CrossAdaptorPlate::GetHeight(C.Profil())
                          : 0;
    bool ok = false;
    {
        TPushed corr(FCorr, *first);
        TPushed extra(FLocalExtra.Corr(), *first);
        // The heights below the adaptor add up: a base of 10, a cuboid of 120, a front plate of 8
        // and a grid plate of 12 start it at 150.
        ok = CreateCrossAda(FBaseGPHeight + C.Hei() + h1 + h2, corr.Local(), extra.Local());
    }
    QV_ASSERT_MSG(ok, "BuildCrossAdaOnCuboid");
    // FCrossAda is null when no part was found, and then there is nothing to measure. An adaptor
    // that sticks out is tagged and reported, but the result stays true.
    if (FCrossAda && S) {
        const TQvAlign al = TQvAlignHelper::FromTransformedAxis(alY, FCrossAda->TM());
        QV_ASSERT(al != alNone);
        // Its own extent along where its local Y points: a molecule has no width of its own.
        if (al != alNone && FCrossAda->OuterDistance(*S, al) - FCrossAda->Length(al) > 1e-6) {
            FCrossAda->SetTag(tgHasError);
            FCustomAda->SetError("Kreuzadapter steht über", false);
        }
    }
    return ok;
}
