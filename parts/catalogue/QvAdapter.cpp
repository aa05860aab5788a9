// The cuboid adapter and its plate.
#include "QvAdapter.h"

#include <algorithm>
#include <cmath>

#include "CatalogueModules.h"
#include "QvCatalogueConfig.h"
#include "QvGrundplatte.h"

// Builds the adapter between two profiles as a molecule of two children: the plate at index 0 and
// the bore dock of the upper profile at index 1. Init stores both profiles, and BuildParts derives
// plate size, height, article and dock position from them. DBDimensionen and OnCreateByParam use
// the same parameter keys, so the written text can be read back. Other methods rely on the order
// of the two children.
QV_RTTI_CLASS(QvAdapter, TQvQAdapterPlatte) {}
QV_RTTI_CLASS(QvAdapter, TQvQAdapter) {}

namespace {
bool IsKitProfile(TQvProfile P) {
    return P >= apKBMin && P <= apKBMax;
}
bool IsSandwichProfile(TQvProfile P) {
    return P >= apSWMin && P <= apSWMax;
}
// The classic, QEM, ZUK, YRX and QOB lines.
bool IsCuboidLineProfile(TQvProfile P) {
    return P >= apQvMin && P <= apQOBMax;
}

double PlateHeight(TQvProfile P1, TQvProfile P2, double Hei) {
    // Tested before the equality of the profiles, so a kit profile on top keeps the given height
    // even over the same profile. It has no default height, which is why a negative value is an
    // error here.
    if (IsKitProfile(P2)) {
        if (Hei < 0) {
            throw TQvElement::eMinor("TQvQAdapter: negative Höhe bei Profil " +
                                     TQvProfileHelper::ToString(P2));
        }
        return Hei;
    }
    // Equal profiles need no plate height, whatever height was asked for.
    if (P1 == P2) {
        return 0;
    }
    if (Hei >= 0) {
        return Hei;
    }
    // Only a negative height gets this far. A cuboid lower profile with a raster of 50 gives 25.
    if (IsCuboidLineProfile(P1)) {
        return TQvProfileHelper::Rastermass(P1) / 2;
    }
    return IsSandwichProfile(P1) ? 25 : 10;
}
} // namespace

// ---- TQvQAdapterPlatte ----

void TQvQAdapterPlatte::MakeCaption() {
    TQvElement::MakeCaption();
    const double r = RasterMass();
    // The first value is half the plate height but at most a tenth of the raster. With a raster of
    // 50, a height of 25 gives 5 and a height of 6 gives 3.
    DrawArtNrCaptions(std::min(Hei() / 2, r / 10), 0.15 * r);
}

// ---- TQvQAdapter ----

TQvQAdapter::TQvQAdapter(const std::string& Name, TQvProfile Profil1, TQvProfile Profil2,
                         double Hei, TQvAlign Wohin) {
    Init(Name, Profil1, Profil2, Hei, Wohin);
}

void TQvQAdapter::Init(const std::string& Name, TQvProfile Profil1, TQvProfile Profil2, double Hei,
                       TQvAlign Wohin) {
    Clear();
    // The pointer refers to a child that Clear has just removed, so it must not outlive the call.
    FBohrungen = nullptr;
    TQvElement::Init(Name, apNone, true);
    FProfil1 = Profil1;
    FProfil2 = Profil2;
    // Reads FProfil1 and FProfil2, so both must be set by now. The alignment follows once the
    // parts exist.
    BuildParts(Hei);
    SetToAlignment(Wohin, false);
}

void TQvQAdapter::BuildParts(double Hei) {
    // The plate takes the width of the lower profile, except under a kit profile, where it takes
    // the width of the upper one.
    const double len = QvProfileWidth(IsKitProfile(FProfil2) ? FProfil2 : FProfil1);
    const double a = IsSandwichProfile(FProfil1) ? TQvProfileHelper::Rastermass(FProfil1)
                                                 : TQvProfileHelper::Profilweite(FProfil1);
    const double h = PlateHeight(FProfil1, FProfil2, Hei);
    std::unique_ptr<TQvQAdapterPlatte> plate;
    if (std::abs(len - a) <= 1e-6) {
        plate = CreateLWHOf<TQvQAdapterPlatte>("Adapterplatte", FProfil1, len, len, h);
    } else {
        // Centred over the lower profile's cross-section.
        const double d = (len - a) / 2;
        // With a = 100 and len = 120, d is 10 and the plate runs from -10 to 110. With len = 80, d
        // is -10 and it runs from 10 to 90.
        plate = std::make_unique<TQvQAdapterPlatte>("Adapterplatte", FProfil1);
        plate->InitFlexDim("", FProfil1, TVector3D{-d, -d, 0}, TVector3D{a + d, a + d, h});
    }
    const std::string art = QvCatalogueConfig().AdapterArticle(FProfil1, FProfil2);
    // A pair without an article still gets a plate. Its dimensions stand in for the number, and
    // the tag marks it as an error.
    if (art.empty()) {
        plate->SetBaseArtNr(plate->DimStr());
        plate->SetTag(tgHasError);
    } else {
        plate->SetBaseArtNr(art);
    }
    plate->SetColorValue(BasePlateColor());
    Add(std::move(plate));

    // Centres the dock over the lower cross-section: a = 100 and an upper width of 40 give 30. A
    // wider upper profile gives a negative offset.
    const double f = (a - QvProfileWidth(FProfil2)) / 2;
    auto dock = std::make_unique<TQvQNoppen>();
    dock->Init("Adapterbohrungen", FProfil2, alZ, nullptr, false, false);
    dock->SetColorValue(BasePlateColor());
    dock->Move(f, f, h);
    FBohrungen = Add(std::move(dock));
    // The stack offset equals the dock's position, so the next element starts on the bores. Change
    // both together.
    SetStackPlus({f, f, h});
}

void TQvQAdapter::OnCreateByParam() {
    const std::string name = GetParamStr("N");
    const TQvProfile p1 = GetParamProfilByKey("A\"");
    const TQvProfile p2 = GetParamProfilByKey("B\"");
    // A missing height counts as 0 and does not ask for the default height, which takes a negative
    // value.
    Init(name, p1, p2, GetParamFloat("H=", 0), GetParamAlign("Dir\""));
}

TQvQAdapterPlatte* TQvQAdapter::Platte() const {
    return Count() > 0 ? dynamic_cast<TQvQAdapterPlatte*>(GetElement(0)) : nullptr;
}

std::string TQvQAdapter::DBDimensionen() const {
    const TQvQAdapterPlatte* p = Platte();
    return SafeFormat("|A\"%s\" B\"%s\" H=%s Dir\"%s\"",
                      {TQvProfileHelper::ToString(FProfil1), TQvProfileHelper::ToString(FProfil2),
                       DoubleToText(p ? p->Hei() : 0),
                       QvAlignToStr(const_cast<TQvQAdapter*>(this)->Align())});
}

void TQvQAdapter::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvMoleculeWriteExplode::AssignFrom(Base, NewName);
    const auto* s = dynamic_cast<const TQvQAdapter*>(&Base);
    if (!s) {
        return;
    }
    FProfil1 = s->FProfil1;
    FProfil2 = s->FProfil2;
    // Must point at this copy's own dock, not at the source's, so it is looked up among the
    // children after the base class has copied them.
    FBohrungen = Count() > 1 ? dynamic_cast<TQvQNoppen*>(GetElement(1)) : nullptr;
    QV_ASSERT_MSG(FBohrungen != nullptr, "TQvQAdapter.Clone: Kind 1 ist keine TQvQNoppen");
}

// ---- Unit ----

void QvAdapterInitialize() {
    RegisterCatalogueUnit<TQvQAdapterPlatte, TQvQAdapter>("QvAdapter");
}

void QvAdapterFinalize() {}
