// The cross adaptor at the top of a positioning-kit console: which part, and where its pins sit.
#include <cmath>

#include "KBCreator.h"

#include "QvUtils.h"
#include "SysClassMgr.h"

using TPushed = TKBCreator::TPushed;

namespace {
// m mod k in 0..k-1, also for negative m.
int Mod(int M, int K) {
    return ((M % K) + K) % K;
}

int RoundMM(double V) {
    return static_cast<int>(std::lround(V));
}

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
        const int n = r.Classes[2] ? 3 : 2;
        int k = 0;
        if (n == 3 && W > r.Limits[1]) {
            k = 2;
        } else if (W > r.Limits[0]) {
            k = 1;
        }
        const std::string cls =
            SafeFormat("%s_%s", {r.Classes[k], TQvProfileHelper::SizeText(Dest)});
        const TRttiClass* rc = nullptr;
        if (!TSysClassMgr<TQvElement>::TryGetClass(cls, rc) || !rc->CanCreate()) {
            Err = SafeFormat("%s.RegisterRTTI fehlt", {cls});
            return nullptr;
        }
        std::unique_ptr<T> res = TQvKTRXFactory::CreateBy<T>(
            std::string(r.Classes[k]).substr(std::string(T::StaticClass()->Name()).size()), Dest);
        if (res && W > r.Limits[n - 1]) {
            res->SetTag(tgHasError);
        }
        return res;
    }
    Err = SafeFormat(
        "%s.RegisterRTTI fehlt",
        {SafeFormat("%s_%s_%s", {T::StaticClass()->Name(), TQvProfileHelper::SizeText(Base),
                                 TQvProfileHelper::SizeText(Dest)})});
    return nullptr;
}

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

void TKBCreator::PinRaster40(double X, const TQvElement* Master, int& Index, double& Pos) {
    const int n = RoundMM(X);
    const int s = Mod(n, 10), q = (n - s) / 10;
    int a = 0;
    if (Master && Master->Tagged(tgFlip)) {
        const double h = Master->Hei();
        a = RoundMM(std::ceil(h / 10 - 1e-9) * 10 - h);
    }
    Index = q + s + a;
    Pos = 10.0 * (q + s) + 9.0 * a;
    if (Index < 0) {
        Index += 10;
        Pos += 90;
    } else if (Index > 9) {
        Index -= 10;
        Pos -= 90;
    }
}

void TKBCreator::PinRaster25(double X, int& Index, double& Pos) {
    const int n = RoundMM(X);
    Index = Mod(1 - n, 5);
    Pos = n + 6.0 * Index + 4;
}

void TKBCreator::CrossPinRaster40(double Y, bool Flip, int& Index, double& Pos) {
    const int n = RoundMM(Y);
    const int d = Mod(n + 5, 10);
    Index = Flip && d > 0 ? 10 - d : d;
    Pos = Flip ? n - 9.0 * Index + 80 : n + 9.0 * Index;
}

void TKBCreator::CrossPinRaster25(double Y, bool Flip, int& Index, double& Pos) {
    const int n = RoundMM(Y);
    Index = Flip ? Mod(n + 2, 5) : Mod(2 - n, 5);
    if (Index == 0) {
        Index = 5;
    }
    Pos = Flip ? n - 6.0 * Index + 52 : n + 6.0 * Index - 2;
}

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
    QV_ASSERT_MSG(FLocalMoveKListValid, "LocalMoveKList ungültig");
    return FLocalMoveKList;
}

void TKBCreator::TAdaItem::InsertAtCrossAda(std::unique_ptr<TQvElement> E) {
    if (FCrossAdaInsertIdx < 0) {
        QV_ASSERT(E.get() == FCrossAda);
        const TBuildVariant1 bv = FCustomAda->BuildVariant1();
        FCrossAdaInsertIdx = bv == bvKolbrinGrid1 || bv == bvKolbrinGrid3 ? FBaseIdx + 1 : FBaseIdx;
    }
    E->Move(LocalMoveKList());
    if (const TQvElement* first = BaseFirst()) {
        E->Transform(first->TM());
    }
    FKList->Insert(FCrossAdaInsertIdx++, E.release());
}

bool TKBCreator::TAdaItem::CreateCrossAda(double Z0, TVector3D& C, const TVector3D& E) {
    const TQvElement* first = BaseFirst();
    QV_ASSERT(first);
    if (!first) {
        return false;
    }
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
    std::unique_ptr<TQvKTRX_CrossAdaptor> ca =
        ChooseCrossAda(FCrossAdaMode, BaseProfile(), FDestProfile, std::abs(y));
    // Without a part for the pair the adaptation carries the error and the build goes on.
    if (!ca) {
        return true;
    }
    return PlaceCrossAda(std::move(ca), x, y, C[2], y < 0, C);
}

bool TKBCreator::TAdaItem::PlaceCrossAda(std::unique_ptr<TQvKTRX_CrossAdaptor> CA, double X,
                                         double Y, double Z, bool Flip, TVector3D& C) {
    QV_ASSERT(FCrossAdaMode != caNone);
    if (Flip) {
        const double p = CA->Profilweite() / 2;
        CA->Move(-p, -p, 0);
        CA->Rotate(TVector3D{0, 0, 1}, M_PI);
        CA->Move(p, p, 0);
    }
    if (FCustomAda->BuildVariant1() != bvKolbrinGrid3) {
        CA->Move(-FProfileChangeMove, -FProfileChangeMove, 0);
    }
    CA->Move(X, 0, Z);
    CA->Move(FLocalMoveQAda);
    CA->Move(FLocalMoveVR);
    FCrossAda = CA.get();
    InsertAtCrossAda(std::move(CA));
    InsertAtCrossAda(CreateCrossAdaScrewsDown(X, Z));
    const TQvProfile base = BaseProfile();
    if (!(base >= apQvMin && base <= apQOBMax)) {
        InsertAtCrossAda(CreateCrossAdaScrewsUp(X, Y));
    }
    C[1] -= Y;
    return true;
}

bool TKBCreator::TAdaItem::BuildCrossAda() {
    const TQvElement* first = BaseFirst();
    QV_ASSERT(first);
    if (!first) {
        return false;
    }
    bool ok = false;
    {
        TPushed corr(FCorr, *first);
        TPushed extra(FLocalExtra.Corr(), *first);
        const bool sandwich = first->Profil() >= apSWMin && first->Profil() <= apSWMax;
        ok = CreateCrossAda(sandwich && FKList->First() ? FKList->First()->Hei() : 0, corr.Local(),
                            extra.Local());
    }
    QV_ASSERT_MSG(ok, "BuildCrossAda");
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
    if (front && !isPlate(front) && i > 1) {
        front = FKList->GetElement(i - 2);
    }
    const double h1 = front && isPlate(front) ? front->Hei() : 0;
    const double h2 = FCustomAda->BuildVariant1() == bvKolbrinGrid3
                          ? TQvKTRX_CrossAdaptorPlate::GetHeight(C.Profil())
                          : 0;
    bool ok = false;
    {
        TPushed corr(FCorr, *first);
        TPushed extra(FLocalExtra.Corr(), *first);
        ok = CreateCrossAda(FBaseGPHeight + C.Hei() + h1 + h2, corr.Local(), extra.Local());
    }
    QV_ASSERT_MSG(ok, "BuildCrossAdaOnCuboid");
    if (FCrossAda && S) {
        const TQvAlign al = TQvAlignHelper::FromTransformedAxis(alY, FCrossAda->TM());
        QV_ASSERT(al != alNone);
        // Its own extent along where its local Y points.
        if (al != alNone && FCrossAda->OuterDistance(*S, al) - FCrossAda->Wid() > 1e-6) {
            FCrossAda->SetTag(tgHasError);
            FCustomAda->SetError("Kreuzadapter steht über", false);
        }
    }
    return ok;
}
