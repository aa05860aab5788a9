// Z adjusters, the spacer stack and the face cuboid.
#include "QvKolbrin.ZVerstell.h"

#include <cmath>

#include "QvGlobalUtils.h"
#include "QvKinParams.h"
#include "QvKolbrin.Register.h"
#include "QvKolbrin.Verschraubung.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

// ---- Spacers ----

void TQvKTRX_ZVerstellSpacer::AfterConstruction() {
    TQvKTRXWithStdCaption::AfterConstruction();
    // Starts at zero height and invisible, so a new spacer takes up nothing until a stack switches
    // it on.
    SetActive(false);
}

// Switching off keeps the square footprint of the profile width but sets the height to 0 and tags
// the box invisible. The spacer stays a child of its container and can be switched on again at any
// time.
void TQvKTRX_ZVerstellSpacer::SetActive(bool B) {
    const double w = TQvProfileHelper::Profilweite(Profil());
    SetBoxLWH(w, w, B ? ActivatedHeight() : 0);
    SetTag(tgUnsichtbar, !B);
}

// ---- Spacer stack ----

void TQvKTRX_ZVerstell1247::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    // The family class itself has no profile and so no spacers.
    if (Profil() != apNone) {
        InitStructure();
    }
}

// Creates all four spacers up front, inactive, between two invisible zero-size dummies. Later
// height changes only switch and move these children; none is added or removed.
void TQvKTRX_ZVerstell1247::InitStructure() {
    auto dummy = [this](const char* Name) {
        auto* d = new TQvDummy(Name, apNone, 0, 0, 0);
        d->SetTag(tgUnsichtbar);
        AddRef(d, -1);
    };
    dummy("DummyTop");
    auto spacer = [this](std::unique_ptr<TQvKTRX_ZVerstellSpacer> S) {
        TQvKTRX_ZVerstellSpacer* s = S.release();
        QV_ASSERT(s != nullptr);
        s->SetActive(false);
        AddRef(s, -1);
        return s;
    };
    FSpacer1 = spacer(TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellSpacer>("1", Profil()));
    FSpacer2 = spacer(TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellSpacer>("2", Profil()));
    FSpacer4 = spacer(TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellSpacer>("4", Profil()));
    FSpacer7 = spacer(TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellSpacer>("7", Profil()));
    dummy("DummyBottom");
}

// Heights other than 1, 2, 4 and 7 give nullptr, and so does a stack without a profile, whose
// spacers were never created.
TQvKTRX_ZVerstellSpacer* TQvKTRX_ZVerstell1247::Spacer(int Height) const {
    switch (Height) {
    case 1:
        return FSpacer1;
    case 2:
        return FSpacer2;
    case 4:
        return FSpacer4;
    case 7:
        return FSpacer7;
    default:
        return nullptr;
    }
}

// Fills the height greedily from the largest spacer down, using each at most once. The fraction is
// cut off first: with heights 7, 4, 2 and 1, a V of 5.8 becomes 5, which takes 4 at offset 0 and 1
// at offset 4. Every whole number from 0 to 14 can be met this way; above that all four are on and
// FActiveHeight stays at 14. A negative V switches all of them off.
void TQvKTRX_ZVerstell1247::SetActiveHeight(double V) {
    double n = std::trunc(V);
    FActiveHeight = 0;
    for (TQvKTRX_ZVerstellSpacer* s : {FSpacer7, FSpacer4, FSpacer2, FSpacer1}) {
        // The spacers are null in a stack built without a profile.
        if (!s) {
            continue;
        }
        const double h = s->ActivatedHeight();
        const bool active = h <= n;
        s->SetActive(active);
        if (active) {
            // The position is rebuilt from scratch, so repeated calls don't add up. The offset is
            // applied in the stack's own coordinates first, and TM() then carries the spacer to
            // where the stack stands; the order of the two matters.
            s->Reset();
            s->Move(0, 0, FActiveHeight);
            s->Transform(TM());
            FActiveHeight += h;
            n -= h;
        }
    }
}

void TQvKTRX_ZVerstell1247::OnBeforePreAdjustment() {
    TQvKTRXKinMolecule::OnBeforePreAdjustment();
    // Empties the stack before each pre-adjustment, since Execute asserts that no height is set
    // yet.
    SetActiveHeight(0);
}

void TQvKTRX_ZVerstell1247::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_ZVerstell1247&>(Base);
    FActiveHeight = src.FActiveHeight;
    // The copied object needs pointers to its own spacers; with the source's pointers,
    // SetActiveHeight on the clone would move the parts of the original.
    FSpacer1 = ClonedChild<TQvKTRX_ZVerstellSpacer>(src, *this, src.FSpacer1);
    FSpacer2 = ClonedChild<TQvKTRX_ZVerstellSpacer>(src, *this, src.FSpacer2);
    FSpacer4 = ClonedChild<TQvKTRX_ZVerstellSpacer>(src, *this, src.FSpacer4);
    FSpacer7 = ClonedChild<TQvKTRX_ZVerstellSpacer>(src, *this, src.FSpacer7);
}

// ---- Z adjuster ----

namespace {
// Looks at direct children only, in container order, and also accepts classes derived from T.
template <class T> T* FirstChild(const TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        if (auto* e = dynamic_cast<T*>(C.GetElement(i))) {
            return e;
        }
    }
    return nullptr;
}
} // namespace

// Searched on each call instead of being stored, so a clone has no pointer to rebind.
TQvKTRX_ZVerstell1247* TQvKTRX_ZVerstell::SpacerStack() const {
    return FirstChild<TQvKTRX_ZVerstell1247>(*this);
}

// Sub types other than the 40 hub, including an undefined one, use 10.
double TQvKTRX_ZVerstell::GetRasterLen() const {
    return FSubType == vzKTRXHub40 ? 40 : 10;
}

double TQvKTRX_ZVerstell::GetActiveHeight() const {
    if (FSubType != vzKTRXSpacer10) {
        return 0;
    }
    TQvKTRX_ZVerstell1247* s = SpacerStack();
    QV_ASSERT_MSG(s != nullptr, "TQvKTRX_ZVerstell: kein Distanzstapel");
    return s->ActiveHeight();
}

// Does nothing for the hub types, so BuildSubType can call it for every sub type.
void TQvKTRX_ZVerstell::SetAdjusterActiveHeight(double V) {
    if (FSubType != vzKTRXSpacer10) {
        return;
    }
    TQvKTRX_ZVerstell1247* s = SpacerStack();
    QV_ASSERT_MSG(s != nullptr, "TQvKTRX_ZVerstell: kein Distanzstapel");
    s->SetActiveHeight(V);
}

// Splits Hei into the part on the raster, Remain, and the rest, Done, which this adjuster takes
// up; the two add up to Hei. If 47 is rounded to 40 on the 10 raster, Done is 7 and the spacer
// stack switches on its 7 alone. The hub types move nothing here and only check that their part
// exists. The result tells whether Done is more than 1e-6.
bool TQvKTRX_ZVerstell::Execute(double Hei, double& Done, double& Remain) {
    Remain = RoundToGrid(Hei, GetRasterLen(), 0, -1);
    Done = Hei - Remain;
    switch (FSubType) {
    case vzKTRXSpacer10: {
        TQvKTRX_ZVerstell1247* s = SpacerStack();
        QV_ASSERT_MSG(s != nullptr, "TQvKTRX_ZVerstell.Execute: kein Distanzstapel");
        QV_ASSERT_MSG(IsNearZero(s->ActiveHeight(), 1e-6),
                      "TQvKTRX_ZVerstell.Execute: Distanzstapel schon gesetzt");
        s->SetActiveHeight(Done);
        break;
    }
    case vzKTRXHub10:
        QV_ASSERT_MSG(FirstChild<TQvKTRX_ZVerstellGewinde>(*this) != nullptr,
                      "TQvKTRX_ZVerstell.Execute: keine Gewindeplatte");
        break;
    case vzKTRXHub40:
        QV_ASSERT_MSG(FirstChild<TQvKTRX_ZVerstellNutenstein>(*this) != nullptr,
                      "TQvKTRX_ZVerstell.Execute: kein Nutensteinaufsatz");
        break;
    default:
        QV_ASSERT_MSG(false, "TQvKTRX_ZVerstell.Execute: " + TEnum<TVerstellZ>::Name(FSubType));
    }
    return IsGreaterEps(Done, 0, 1e-6);
}

void TQvKTRX_ZVerstell::InitSubTyp(const std::string& Name, TVerstellZ SubType,
                                   double ActiveHeight) {
    QV_ASSERT_MSG(Profil() != apNone, "TQvKTRX_ZVerstell.InitSubTyp: kein Profil");
    Init(Name, Profil(), true);
    BuildSubType(SubType, ActiveHeight);
}

// Needs a profile, and adds parts without removing earlier ones, so it is meant to run once per
// object; a second call would leave two sets of children, of which the searches find only the
// first.
void TQvKTRX_ZVerstell::BuildSubType(TVerstellZ SubType, double ActiveHeight) {
    QV_ASSERT_MSG(Profil() != apNone, "TQvKTRX_ZVerstell.BuildSubType: kein Profil");
    // Must be set before the height is applied at the end, because SetAdjusterActiveHeight tests
    // it.
    FSubType = SubType;
    const double r = RasterMass();
    switch (SubType) {
    case vzKTRXSpacer10:
        AddRef(TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstell1247>(Profil()).release(), -1);
        break;
    case vzKTRXHub10: {
        std::unique_ptr<TQvKTRX_ZVerstellGewinde> g =
            TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellGewinde>(Profil());
        g->InitFlexDim(TranslateText("Höhenverstellbare Stirnplatte"), Profil(), {0, 0, -5},
                       {2 * r, 2 * r, 15});
        AddRef(g.release(), -1);
        auto* c = new TQvKTRX_Stirnplattenverschraubung("", Profil(), true);
        c->Init("%s.M8x20", TQvKTRX_Stirnplattenverschraubung::kInnen, 9.5);
        AddRef(c, -1);
        break;
    }
    case vzKTRXHub40: {
        std::unique_ptr<TQvKTRX_ZVerstellNutenstein> n =
            TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstellNutenstein>(Profil());
        n->InitFlexDim(TranslateText("Nutensteinaufsatz"), Profil(), {0, 0, 0}, {2 * r, 2 * r, 20});
        AddRef(n.release(), -1);
        break;
    }
    default:
        break;
    }
    SetAdjusterActiveHeight(ActiveHeight);
}

// Reads back what OnGetAdditionalQvParams writes. A missing "SubType=" counts as vzUndefined,
// which builds no parts.
void TQvKTRX_ZVerstell::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    const TQvProfile p = KinParamProfil(*this);
    const TVerstellZ sub = TEnum<TVerstellZ>::Value(GetParamStr("SubType="), vzUndefined);
    const bool builds = sub == vzKTRXSpacer10 || sub == vzKTRXHub10 || sub == vzKTRXHub40;
    const bool kit = p == apKB25D || p == apKB25T || p == apKB40D || p == apKB40T;
    // The sub-parts exist for the four kit profiles only.
    if (builds && !kit) {
        // Thrown before Init and BuildSubType, so a rejected line adds no sub-parts.
        throw eMinor(SafeFormat("%s: kein Kolbrin-Profil \"%s\"",
                                {ClassName(), TQvProfileHelper::ToString(p)}));
    }
    Init(TranslateText("Z-Verstellung"), p, true);
    if (!builds) {
        // Nothing to build, so no profile needed either.
        FSubType = sub;
        return;
    }
    BuildSubType(sub, GetParamFloat("ActiveHeight=", 0));
}

// Writes the height actually reached, not the one asked for: a request of 5.8 is saved as 5 and
// gives the same stack when read again.
std::string TQvKTRX_ZVerstell::OnGetAdditionalQvParams() {
    return TQvKTRXKinMolecule::OnGetAdditionalQvParams() + " " +
           SafeFormat("SubType=\"%s\" ActiveHeight=%s",
                      {TEnum<TVerstellZ>::Name(FSubType), DoubleToText(GetActiveHeight())});
}

void TQvKTRX_ZVerstell::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    // The sub type is the only state of its own; the stack is found among the children.
    FSubType = static_cast<const TQvKTRX_ZVerstell&>(Base).FSubType;
}

// ---- Face cuboid ----

void TQvKTRX_StirnquaderZVerstell::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    Build(GetParamInt("KQZ=", 0));
}

void TQvKTRX_StirnquaderZVerstell::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    const int k = GetParamInt("KQZ=", 0);
    // Checked before Clear, so a value out of range leaves the existing cuboid in place.
    if (k < 0 || k > 1000) {
        throw eMinor(SafeFormat("%s: KQZ=%s", {ClassName(), IntToStr(k)}));
    }
    // AfterConstruction has already built a cuboid; without clearing, the face would carry two.
    Clear();
    Build(k);
}

// The profile comes from the class name, not from a parameter. K lengthens the cuboid in steps of
// 10 beyond the minimum length: 3 adds 30, and the upper limit of 1000 adds 10000.
void TQvKTRX_StirnquaderZVerstell::Build(int K) {
    const TQvProfile p = TQvKTRX::ExtractProfileFromClassName(ClassName());
    // Runs even without a profile, so the object is still initialised when no cuboid follows.
    Init(Name(), p, true);
    if (p == apNone) {
        return;
    }
    // Without the catalogue's article prefixes the cuboid has no article: the face stays without
    // it and the log tells why.
    try {
        Add(TQvQuader::CreateQuader(TQvQuaderKTRX::StaticClass(), TranslateText("KTRX Stirnquader"),
                                    p, GetMinLen() + 10.0 * K, alNone, qcmVarLength)
                .release());
    } catch (const TQvQuader::eSevere& e) {
        // Only eSevere is absorbed here; other exceptions pass on to the caller.
        GlobalLogger().Error("%s: %s", {ClassName(), std::string(e.what())});
    }
}
