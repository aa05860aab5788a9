// The quick-clamp parts and the mounting blocks.
#include "QvKolbrin.Drombel.h"

#include <algorithm>
#include <cmath>

#include "SysIniFile.h"
#include "SysWin.Messages.h"

// ---- Quick clamp ----

double TQvKTRX_DrombelOben::GetHei(double R) {
    // Exactly 25 gives 15 and every other raster gives 24, so a raster of 30 would come out as 24
    // wherever the develop check below is not active.
    if (R == 25) {
        return 15;
    }
    // Under IsDevelopTN() an unexpected raster is reported; the return below does not depend on
    // this check.
    if (IsDevelopTN()) {
        QV_ASSERT(R == 40);
    }
    return 24;
}

// The box is a square of the profile width, with the height taken from GetHei for the raster:
// raster 40 gives 24. Profile and raster are read here, so both must be set before construction
// ends.
void TQvKTRX_DrombelOben::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    ClrTag(tgNoCollision);
    ClrTag(tgNoVerbinder);
    const double w = TQvProfileHelper::Profilweite(Profil());
    InitLWH(Name(), apNone, w, w, GetHei(RasterMass()));
    SetStackMinus(ZeroVector3D);
}

// No box is set at this stage: height and article depend on the "Profil=" parameter, which
// OnAfterCreateByParam reads before it calls InitStructure.
void TQvKTRX_DrombelUnten::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    ClrTag(tgNoCollision);
    ClrTag(tgNoVerbinder);
}

void TQvKTRX_DrombelUnten::OnAfterCreateByParam() {
    TQvKTRX::OnAfterCreateByParam();
    const std::string text = GetParamStr("Profil=");
    const TQvProfile p = StrToQvProfile(text, apUnknown);
    // apUnknown is also the fallback passed to StrToQvProfile, so a text it cannot map ends here,
    // before profile or box are touched. The message quotes the raw text.
    if (p == apUnknown) {
        throw TQvElement::eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    }
    // The profile has to be set first, because InitStructure reads Profil() for both the table
    // lookup and the width.
    InitProfil(p);
    InitStructure();
}

void TQvKTRX_DrombelUnten::InitStructure() {
    struct TRow {
        std::initializer_list<TQvProfile> Profiles;
        double Hei;
        const char* ArtNr;
    };
    static const TRow rows[] = {
        {{apQv25D, apQEM25D, apZUK25D, apYRX25D, apQOB25D}, 10, "460688"},
        {{apQv40D, apQEM40D, apZUK40D, apYRX40D, apQOB40D}, 16, "460689"},
        {{apKB25D}, 10, "613336"},
        {{apKB40D}, 16, "594187"},
    };
    // The rows share no profile, so at most one matches and the missing break does no harm. Keep
    // them disjoint: with a duplicate the later row would win. Example: apKB40D gives height 16
    // and article 594187.
    for (const TRow& r : rows) {
        if (std::find(r.Profiles.begin(), r.Profiles.end(), Profil()) != r.Profiles.end()) {
            cHei = r.Hei;
            SetBaseArtNr(r.ArtNr);
        }
    }
    const double w = TQvProfileHelper::Profilweite(Profil());
    InitLWH(Name(), apNone, w, w, cHei);
    SetStackMinus(ZeroVector3D);
}

// cHei is a plain field of this class, so it is copied by hand; a source of another type leaves it
// unchanged.
void TQvKTRX_DrombelUnten::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRX::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvKTRX_DrombelUnten*>(&Base)) {
        cHei = src->cHei;
    }
}

void TQvKTRX_DrombelUnten::DoWrite(TSysIniFile& File) {
    TQvKTRX::DoWrite(File);
    WriteTypLBH(File, "QK");
}

// The dock is built in local coordinates, raised by Hei() to the top face, and only its clone is
// moved into the world by TM(). Reversing the two would shift it along the world's Z, which is
// wrong for a tilted clamp. The list receives ownership of the clone.
void TQvKTRX_DrombelUnten::MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) {
    const TQvProfile p = TQvProfileHelper::Compatible(Profil(), SollProfil);
    TQvDock dock(Name(), p, alZ, nullptr, false, false);
    dock.SetMasterQv(this);
    dock.Move(Hei(), alZ);
    std::unique_ptr<TQvElement> c = TQvElement::Clone(dock);
    auto* clone = static_cast<TQvDock*>(c.release());
    clone->Transform(TM());
    clone->SetSortKey(Name());
    List.Add(std::unique_ptr<TQvDock>(clone));
}

void TQvKTRX_DrombelGelenk::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    const double r = RasterMass();
    // Rounding makes the exact comparison with 80 reliable when the width carries a small
    // fraction.
    const double w = std::round(TQvProfileHelper::Profilweite(Profil()));
    if (w == 80) {
        InitFlexDim("Gelenk", apNone, {-18, 8, 3}, {0, 72, 41});
    } else {
        // All values scale with raster and width: 40 and 40 give X -18 to 0, Y 4 to 36, Z 3 to 41.
        // The fixed box above equals this formula for width 80 and raster 40.
        InitFlexDim("Gelenk", apNone, {-0.45 * r, 0.1 * w, 0.075 * r}, {0, 0.9 * w, 1.025 * r});
    }
}

// ---- Mounting blocks ----

void TQvKTRX_AufnahmeblockCustom::TMBS::AfterConstruction() {
    TQvKTRXMolecule::AfterConstruction();
    auto* a = new TQvElement();
    a->InitFlexDim(SafeFormat("%s-1", {Name()}), apNone, {-21.5, -17.5, -12.5}, {19, 13, 12.5});
    Add(a);
    auto* b = new TQvElement();
    b->InitFlexDim(SafeFormat("%s-2", {Name()}), apNone, {19, -10, -10}, {43.5, 10, 10});
    Add(b);
    Freeze();
}

void TQvKTRX_AufnahmeblockCustom::TStdHA::AfterConstruction() {
    TQvKTRXMolecule::AfterConstruction();
    auto* a = new TQvElement();
    a->InitFlexDim(SafeFormat("%s-1", {Name()}), apNone, {-31.5, -17.5, -12.5}, {33.5, 13, 12.5});
    Add(a);
    Freeze();
}

// Relies on BuildBlock adding the body first and the dummy second; a part inserted between them
// would break the index.
double TQvKTRX_AufnahmeblockCustom::XOffs() const {
    auto* d = dynamic_cast<TQvDummy*>(GetElement(1));
    QV_ASSERT(d);
    return d ? d->StackPlus()[0] : 0;
}

void TQvKTRX_AufnahmeblockCustom::SetXOffs(double Value) {
    auto* d = dynamic_cast<TQvDummy*>(GetElement(1));
    QV_ASSERT(d);
    if (d) {
        // Read, change and write back, so that the Y 2 and Z 12.5 set in BuildBlock survive.
        TVector3D p = d->StackPlus();
        p[0] = Value;
        d->SetStackPlus(p);
    }
}

// Both callers pass the body's largest X as Z, 43.5 or 33.5, with a turn of 90. Change a body's
// box and this value has to follow.
void TQvKTRX_AufnahmeblockCustom::BuildBlock(std::unique_ptr<TQvElement> Body, double Z, double T) {
    FTurnDeg = T;
    std::unique_ptr<TQvElement> body = std::move(Body);
    body->SetStackOffsSeq(SafeFormat("RY%s Z%s", {FloatToStrDec3(-T), FloatToStrDec3(-Z)}));
    body->SetTag(tgCreatedStackOffsSeq);
    AddRef(body.release(), -1);
    auto* d = new TQvDummy("DummyBlock", apNone, 0, 0, 12.5);
    d->SetStackPlus(TVector3D{0, 2, 12.5});
    AddRef(d, -1);
}

void TQvKTRX_AufnahmeblockCustom::AddScrews() {
    // The texts as the catalogue has them, commas and double blanks included.
    AddSchraube(TQvSchraube::kFlachkopf7984, 5, 25, "X+14.5, Y-12  Z+8");
    AddSchraube(TQvSchraube::kPass7984, 5, 25, "X-15.5, Y-12  Z+8");
    AddSchraube(TQvSchraube::kFlachkopf7984, 5, 12, "RX270 X+13.5, Y+19  Z-8");
    AddSchraube(TQvSchraube::kPass7984, 5, 12, "RX270 X-13.5, Y+19  Z-8");
}

void TQvKTRX_AufnahmeblockMBS::AfterConstruction() {
    TQvKTRX_AufnahmeblockCustom::AfterConstruction();
    BuildBlock(std::make_unique<TMBS>(TranslateText("Aufnahmeblock MBS"), apNone), 43.5, 90);
    // Counted before the screws are added, so n - 1 is the index of the dummy; counted afterwards
    // it would point at a screw.
    const int n = Count();
    AddScrews();
    AddTerminator(n - 1);
}

void TQvKTRX_AufnahmeblockStdHA::AfterConstruction() {
    TQvKTRX_AufnahmeblockCustom::AfterConstruction();
    BuildBlock(std::make_unique<TStdHA>(TranslateText("Aufnahmeblock StdHA"), apNone), 33.5, 90);
    const int n = Count();
    AddScrews();
    AddTerminator(n - 1);
}
