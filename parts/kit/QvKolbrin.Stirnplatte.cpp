// Face plates.
#include "QvKolbrin.Stirnplatte.h"

#include "OpenBinGL.h"
#include "QvGlobalUtils.h"
#include "QvKinParams.h"
#include "QvKolbrin.Fittings.h"
#include "QvKolbrin.Register.h"
#include "QvKolbrin.VerstellXYZ.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysWin.Messages.h"

namespace {
using TSPV = TQvKTRX_Stirnplattenverschraubung;

// Where the part on top of the body stands.
enum TTop { tpRR, tpFixed, tpShift, tpR1, tpBox };

// One plate kind; "25" values hold on the 25 raster, "40" values on every other.
struct TPlateKind {
    const char* Family;
    const char* BodyName;
    double H25, H40;
    TTop Top;
    // Stack point of the part on top, read only for tpFixed; the zeros in the other rows are not
    // used.
    double X25, Y25, X40, Y40;
    TSPV::TKind Kind;
    // Z of the four face-plate screws, handed on to the screw connection as its ZVersatz.
    double Z25, Z40;
    bool ShimCaption;
    // Caption offset from the body's centre, read only with ShimCaption. On an 80 x 80 body the -1
    // and 63 of the cranked plate give (39, 103), the same point as its X40 and Y40.
    double CapA, CapC;
};

const TPlateKind PlateKinds[] = {
    {"TQvKTRX_StirnplatteEinfach", "KTRX Stirnplatte einfach", 15, 15, tpRR, 0, 0, 0, 0,
     TSPV::kAussen, 9.5, 9.5, false, 0, 0},
    {"TQvKTRX_StirnplatteShimZentrisch", "KTRX Stirnplatte mit Shimblock zentrisch", 10, 15,
     tpFixed, 25, 25, 40, 40, TSPV::kAussen, 5, 9.5, true, 0, 0},
    {"TQvKTRX_StirnplatteShimExzentrisch", "KTRX Stirnplatte mit Shimblock exzentrisch", 10, 15,
     tpFixed, 33, 33, 63, 63, TSPV::kAussen3, 5, 9.5, true, 23, 23},
    {"TQvKTRX_StirnplatteShimKroepf", "KTRX Stirnplatte mit gekröpftem Shimblock", 10, 15, tpFixed,
     26, 73, 39, 103, TSPV::kAussen, 5, 9.5, true, -1, 63},
    {"TQvKTRX_StirnplatteShimwinkel", "KTRX Stirnplatte für Shimwinkel", 15, 15, tpShift, 0, 0, 0,
     0, TSPV::kAussen, 5, 8, false, 0, 0},
    {"TQvKTRX_StirnplatteShimwinkelKroepf", "KTRX Stirnplatte für Shimwinkel gekröpft", 15, 15,
     tpR1, 0, 0, 0, 0, TSPV::kAussen, 5, 9.5, false, 0, 0},
    {"TQvKTRX_StirnplatteHakenspanner", "KTRX Stirnplatte für Hakenspanner", 15, 15, tpRR, 0, 0, 0,
     0, TSPV::kAussen, 9.5, 9.5, false, 0, 0},
    {"TQvKTRX_StirnplatteKniehebelspanner", "KTRX Stirnplatte für Kniehebel", 15, 15, tpRR, 0, 0, 0,
     0, TSPV::kAussen, 9.5, 9.5, false, 0, 0},
    {"TQvKTRX_StirnplatteTrivex", "KTRX Stirnplatte für Trivex", 15, 20, tpBox, 0, 0, 0, 0,
     TSPV::kAussen, 6, 11, false, 0, 0},
    {"TQvKTRX_StirnplatteBolzen", "KTRX Stirnplatte für Bolzen", 15, 15, tpRR, 0, 0, 0, 0,
     TSPV::kAussen, 9.5, 9.5, false, 0, 0},
};

// The Trivex plate between a 25 and a 40 profile.
constexpr const char* TrivexBridge = "TQvKTRX_StirnplatteTrivex_25D_40D";

// The kind the element's class or one of its parents names.
const TPlateKind* KindOf(const TQvElement& E) {
    // Starts at the element's own class and climbs, so the nearest listed class wins and a
    // subclass per profile needs no row of its own. Null when no class on the way up is listed.
    for (const TRttiClass* c = E.ClassType(); c; c = c->ClassParent()) {
        for (const TPlateKind& k : PlateKinds) {
            if (c->Name() == k.Family) {
                return &k;
            }
        }
    }
    return nullptr;
}

bool Raster25(const TQvElement& E) {
    return TQvProfileHelper::Rastermass(E.Profil()) == 25;
}
} // namespace

void TQvKTRXStirnplatteCustom::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    const TPlateKind* k = KindOf(*this);
    // The family classes have no profile and so no body.
    if (!k || Profil() == apNone) {
        return;
    }
    const bool r25 = Raster25(*this);
    // The bridge plate is picked by its exact class name and overrides both raster columns; the
    // height in CreateBase and the screw size in InitPlate make the same exception, so keep the
    // three together.
    const double z = ClassName() == TrivexBridge ? 8 : r25 ? k->Z25 : k->Z40;
    InitPlate(k->Kind, z);
}

// Kind and offset are stored first, then the element is initialised with its profile, because
// CreateBase and the screw connection both derive their sizes from it. The body is added before
// the screws.
void TQvKTRXStirnplatteCustom::InitPlate(TKind Kind, double OffsetZ) {
    FKind = Kind;
    FOffsetZ = OffsetZ;
    Init(ClassName(), Profil(), true);
    AddRef(CreateBase(), -1);
    auto* c = new TQvKTRX_Stirnplattenverschraubung("", Profil(), true);
    // The "%s" stays in the text on purpose: the connection's Init fills it with "FK" or "PS" hole
    // by hole.
    const std::string dims = ClassName() == TrivexBridge ? "%s.M8x20"
                             : Raster25(*this)           ? "%s.M5x16"
                                                         : "%s.M8x25";
    c->Init(dims, FKind, FOffsetZ);
    AddRef(c, -1);
}

// Creates the body and remembers it in FBase; the caller adds it to the molecule. A class that no
// table row covers gets a body without dimensions or stack point.
TQvKTRXStirnplatteCustom::TBase* TQvKTRXStirnplatteCustom::CreateBase() {
    QV_ASSERT_MSG(Profil() != apNone, ClassName() + ".CreateBase: kein Profil");
    FBase = new TBase("", apNone, true);
    FBase->SetBaseArtNr(BaseArtNr());
    const TPlateKind* k = KindOf(*this);
    if (!k) {
        return FBase;
    }
    const bool r25 = Raster25(*this);
    const double r = TQvProfileHelper::Rastermass(Profil());
    const double h = ClassName() == TrivexBridge ? 15 : r25 ? k->H25 : k->H40;
    // The plate is two rasters square: 50 x 50 on the 25 raster, 80 x 80 on a 40 raster. The point
    // (r, r) used by tpRR is therefore its middle.
    FBase->InitLWH(TranslateText(k->BodyName), 2 * r, 2 * r, h);
    switch (k->Top) {
    case tpRR:
        FBase->SetStackPlus(TVector3D{r, r, h});
        break;
    case tpFixed:
        FBase->SetStackPlus(TVector3D{r25 ? k->X25 : k->X40, r25 ? k->Y25 : k->Y40, h});
        break;
    case tpShift: {
        // Shift() has to be set by now; a plate of another class that uses this row stacks at (0,
        // 0).
        const auto* w = dynamic_cast<const TQvKTRX_StirnplatteShimwinkel*>(this);
        const double s = w ? w->Shift() : 0;
        FBase->SetStackPlus(TVector3D{s, s, h});
        break;
    }
    case tpR1:
        FBase->SetStackPlus(TVector3D{r, 1, h});
        break;
    case tpBox:
        break;
    }
    return FBase;
}

void TQvKTRXStirnplatteCustom::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRXStirnplatteCustom&>(Base);
    FKind = src.FKind;
    FOffsetZ = src.FOffsetZ;
    FBase = ClonedChild<TBase>(src, *this, src.FBase);
    // The source's shim stands in the source's container, so the copy starts without one and
    // TryFindShim looks among its own neighbours.
    FShim = nullptr;
}

// A shim once found is kept for later calls, while a miss is looked up again each time, so the
// plate may be asked before it has a parent.
TQvKTRX_ShimXYZ* TQvKTRXStirnplatteCustom::TryFindShim() {
    if (!FShim) {
        if (const auto* p = dynamic_cast<const TQvContainer*>(Parent())) {
            const int i = p->IndexOf(this);
            // Index 0 has no element before it, and the test also keeps a negative index away from
            // GetElement.
            if (i > 0) {
                FShim = dynamic_cast<TQvKTRX_ShimXYZ*>(p->GetElement(i - 1));
            }
        }
    }
    return FShim;
}

void TQvKTRXStirnplatteCustom::OnDrawFlexCaption() {
    const TPlateKind* k = KindOf(*this);
    if (k && k->ShimCaption) {
        DrawShimValues(k->CapA, k->CapC);
    }
}

void TQvKTRXStirnplatteCustom::DrawShimValues(double A, double C) {
    TQvKTRX_ShimXYZ* shim = TryFindShim();
    // VX() is null until the shim has built its structure, and then there is no value to show.
    if (!shim || !FBase || !shim->VX()) {
        return;
    }
    // The 0.1 lifts the text just above the plate's top face, so that the two do not lie in one
    // plane.
    DrawShimValueCaptions(*shim, {FBase->Len() / 2 + A, FBase->Wid() / 2 + C, FBase->Hei() + 0.1},
                          3, DoubleToText);
}

void TQvKTRXStirnplatteCustom::TBase::MakeCaption() {
    TQvKTRX::MakeCaption();
    DrawArtNrCaptions(5, 10);
}

void TQvKTRXStirnplatteCustom::TBase::DrawFlexCaption() {
    TQvKTRX::DrawFlexCaption();
    // Only a body that sits directly in a plate passes the call on; the plate then decides by its
    // kind whether shim values are drawn.
    if (auto* plate = dynamic_cast<TQvKTRXStirnplatteCustom*>(Parent())) {
        plate->OnDrawFlexCaption();
    }
}

void TQvKTRX_StirnplatteShimwinkel::AfterConstruction() {
    const std::string n = ClassName();
    // Must be set before the base call, which builds the body and reads Shift() for the stack
    // point. SetShift on a finished plate changes the field only and does not move that point.
    FShift = n == "TQvKTRX_StirnplatteShimwinkel20_40D"   ? 10
             : n == "TQvKTRX_StirnplatteShimwinkel25_40D" ? 9
                                                          : 0;
    TQvKTRXStirnplatteCustom::AfterConstruction();
}

// ---- Reference-ball plate ----

void TQvKTRX_RefBallPlate::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    // The family class has no profile and so no parts.
    if (Profil() != apNone) {
        InitStructure();
    }
}

// The base plate, screws and nuts are laid out around the origin and not from a corner of the
// profile face; the closing dummy makes up for that.
void TQvKTRX_RefBallPlate::InitStructure() {
    Init(TranslateText("Verbindungsplatte für Referenzkugel"), Profil(), true);
    SetColorValue(KitCuboidColor());
    std::unique_ptr<TQvKTRX_RefBallPlateBase> plate =
        TQvKTRXFactory::CreateBy<TQvKTRX_RefBallPlateBase>(Profil());
    plate->InitXYSym(Name(), plate->Profil(), 60, 60, 20);
    plate->SetColorValue(KitCuboidColor());
    AddRef(plate.release(), -1);
    auto group = std::make_unique<TQvGroup>("", apNone, true);
    for (const char* tms : {"Y20 Z14.5", "Y-20 Z14.5"}) {
        std::unique_ptr<TQvSchraube> screw = TQvSchraube::CreateInit("FK.M8x20");
        screw->Reset(tms);
        group->Add(screw.release());
    }
    // Same Y as the two screws above, so each nut lies on the axis of its screw.
    for (const char* tms : {"Y20 Z-10", "Y-20 Z-10"}) {
        std::unique_ptr<TQvKTRX_TSlotNutShort> nut =
            TQvKTRXFactory::CreateBy<TQvKTRX_TSlotNutShort>(Profil());
        nut->Reset(tms);
        group->Add(nut.release());
    }
    AddRef(group.release(), -1);
    const double w = TQvProfileHelper::Profilweite(Profil());
    auto* d = new TQvDummy(TranslateText("Versatz in die Mitte"), apNone, 0, 0, 0);
    // Half the profile width in X and Y: a profile 80 wide shifts the following parts by (40, 40).
    d->SetStackPlus(TVector3D{w / 2, w / 2, 0});
    AddRef(d, -1);
}
