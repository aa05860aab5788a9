// The steps that bring a positioning-kit console into the kit's 10 mm height grid.
#include <cmath>

#include "KBCreator.h"

#include "QvUtils.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
constexpr double ZGrid = 10;

// Keeps a correction in the axes of one element for the time of a step.
class TPushed {
public:
    TPushed(TKBCreator::TCorr& C, const TQvElement& E) : FCorr(C) { FCorr.PushToLocalFrom(E); }
    ~TPushed() { FCorr.PopToGlobal(); }
    TPushed(const TPushed&) = delete;
    TPushed& operator=(const TPushed&) = delete;
    TVector3D& Local() { return *FCorr.Local(); }

private:
    TKBCreator::TCorr& FCorr;
};

double FirstHeight(const TQvElement* E) {
    auto* c = dynamic_cast<const TQvContainer*>(E);
    return c && c->First() ? c->First()->Hei() : 0.0;
}

double FloorGrid(double V) {
    return std::floor(V / ZGrid + 1e-9) * ZGrid;
}

// In 1/10000 mm, so that the sum of the parts' heights carries no rounding noise.
long long Units(double V) {
    return std::llround(V * 10000);
}
} // namespace

std::unique_ptr<TQvQuader> TKBCreator::CreateNewFrom(const TQvQuader& QBase, double Len) {
    std::unique_ptr<TQvQuader> q = TQvQuader::CreateQuader(
        QBase.ClassType(), QBase.Name(), QBase.Profil(), Len, alNone, qcmVarLength);
    q->SetTags(QBase.Tags());
    q->SetTag(tgNoMerge);
    return q;
}

bool TKBCreator::TAdaItem::GridSplit(TQvElement* A, TQvQuader& C, const TTopHeights& H, double& Q,
                                     double& R) {
    TPushed corr(FCorr, C);
    const double g = TQvProfileHelper::HoleRaster(C.Profil());
    R = std::max(H.SQZ, g);
    Q = corr.Local()[2] + H.Sum - FirstHeight(A) - R;
    if (Q < g - 1e-6) {
        return false;
    }
    const double rm = TQvProfileHelper::Rastermass(C.Profil());
    const double grid = Q > rm ? rm : g;
    if (Q > grid) {
        const double beyond = Q - std::floor(Q / grid + 1e-9) * grid;
        Q -= beyond;
        R += beyond;
    }
    if (Q < g) {
        QV_ASSERT_MSG(false, "GridSplit: Länge unter dem Raster");
        R -= g - Q;
        Q = g;
    }
    return true;
}

TQvElement* TKBCreator::TAdaItem::ConnectionElement(TQvQuader& K) {
    QV_ASSERT(FSQZ && FSQZ->First());
    TQvElement& face = *FSQZ->First();
    TPushed corr(FCorr, K);
    TPushed extra(FLocalExtra.Corr(), K);
    FProfileChangeMove =
        (TQvProfileHelper::Profilweite(K.Profil()) - TQvProfileHelper::Profilweite(face.Profil())) /
        2;
    double gap = corr.Local()[2] - extra.Local()[2];
    QV_ASSERT_MSG(gap > 0, "ConnectionElement: Abstand <= 0");
    const bool spacer = FAdjustZ && FAdjustZ->SubType() == vzKTRXSpacer10;
    if (FAdjustZ) {
        if (spacer) {
            double done = 0, remain = 0;
            FAdjustZ->Execute(gap, done, remain);
            gap = remain;
            FCustomAda->StackRebuild();
        } else {
            FAdjustZ->SetTag(tgUnsichtbar);
        }
    }
    const bool faceVisible = !FSQZ->Tagged(tgUnsichtbar);
    if (K.Align() == face.Align() && faceVisible) {
        gap += face.Hei();
    }
    double rounded = FloorGrid(gap);
    double rest = gap - rounded;
    std::unique_ptr<TQvElement> e;
    TZGridMode mode;
    auto* faceCuboid = dynamic_cast<TQvQuader*>(&face);
    if (rounded > ZGrid + 1e-6 && faceCuboid) {
        e = CreateNewFrom(*faceCuboid, rounded);
        mode = zgLong;
    } else if (face.Profil() == apKB25D && faceCuboid) {
        e = CreateNewFrom(*faceCuboid, rounded);
        mode = zgShort;
    } else {
        const TRttiClass* cls = TQvKTRX_ConnectorPlate::GetPlateClass(face.Profil());
        e.reset(static_cast<TQvElement*>(cls->Create().release()));
        e->InitProfil(face.Profil());
        e->SetName(TranslateText("Verbindungsplatte"));
        mode = std::abs(rest) <= 1e-6 ? zgZero : zgShort;
        if (gap < ZGrid - 1e-6) {
            e->SetTag(tgHasCollision);
        }
    }
    if (auto* q = dynamic_cast<TQvQuader*>(e.get())) {
        q->ClrTag(tgUnsichtbar);
        q->SetTag(tgAdaBridgeMinus);
        q->SetTag(tgAdaBridgePlus);
    }
    const double plate = FCustomAda->BuildVariant1() == bvKolbrinGrid3
                             ? TQvKTRX_CrossAdaptorPlate::GetHeight(K.Profil())
                             : 0;
    const double cross = plate > 0 ? TQvKTRX_CrossAdaptor::GetSideHeight(face.Profil())
                                   : TQvKTRX_CrossAdaptor::GetFrontHeight(K.Profil());
    const double height = static_cast<double>(Units(extra.Local()[2]) + Units(K.Hei()) +
                                              Units(plate) + Units(cross)) /
                          10000;
    e->Move(corr.Local()[0], corr.Local()[1], height);
    e->Move(FProfileChangeMove, FProfileChangeMove, 0);
    e->Transform(K.TM());
    TQvElement* res = e.get();
    FKList->Insert(FKList->IndexOf(&K) + 1, e.release());
    if (!spacer && std::abs(rest) > 1e-6) {
        double hei = rounded;
        AddZAdjuster(rest, hei, *res);
        QV_ASSERT_MSG(std::abs(rest) <= 1e-6, "ConnectionElement: Rest");
        QV_ASSERT_MSG(std::abs(hei - gap) <= 1e-6, "ConnectionElement: Höhe");
    }
    corr.Local()[2] = 0;
    FZGridMode = mode;
    return res;
}

void TKBCreator::TAdaItem::AddZAdjuster(double& Rest, double& Hei, TQvElement& E) {
    std::unique_ptr<TQvKTRX_ZVerstell> z = TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstell>(E.Profil());
    if (!z) {
        return;
    }
    z->InitSubTyp(TranslateText("Z-Verstellung"), vzKTRXSpacer10, 0);
    double done = 0, remain = 0;
    z->Execute(Rest, done, remain);
    z->Move(0, 0, Hei);
    z->Transform(E.TM());
    FKList->Insert(FKList->IndexOf(&E) + 1, z.release());
    Rest -= done;
    Hei += done;
}

void TKBCreator::TAdaItem::FlipCuboids() {
    for (int i = 0; i < FKList->Count(); ++i) {
        if (auto* q = dynamic_cast<TQvQuaderKTRX*>(FKList->GetElement(i))) {
            q->FlipLocalX();
        }
    }
}
