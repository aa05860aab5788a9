// Crank plates and their molecules.
#include "QvKolbrin.Crankplate.h"

#include <cmath>

#include "QvGlobalUtils.h"
#include "QvKinParams.h"
#include "QvKolbrin.Verschraubung.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

namespace {
// The text between Prefix and the profile suffix (or the end) of a class name.
std::string SubTypeOf(const std::string& ClassName, const std::string& Prefix) {
    // Only a prefix at position 0 counts; otherwise the result is empty, which callers read as
    // "not of this family".
    if (ClassName.rfind(Prefix, 0) != 0) {
        return {};
    }
    std::string rest = ClassName.substr(Prefix.size());
    // The four characters cut here are the underscore and a three-character profile, so with the
    // prefix TQvKTRX_Crankplate the class TQvKTRX_Crankplate2XY_40D gives "2XY". A name without a
    // profile keeps its whole rest.
    if (!TQvKTRX::GetProfileExtensionFrom(ClassName).empty()) {
        rest.resize(rest.size() - 4);
    }
    return rest;
}

// The plate class a molecule names; one the kit lacks is the line's fault when the molecule
// was read from one, else a broken rule.
TQvElement* CreatePlateOf(const TQvElement& Molecule, const std::string& ClassName) {
    const TRttiClass* cls = nullptr;
    if (!TSysClassMgr<TQvKTRX>::TryGetClass(ClassName, cls) || !cls->CanCreate()) {
        const std::string msg =
            SafeFormat("%s: keine Kröpfplatte \"%s\"", {Molecule.ClassName(), ClassName});
        // Creation parameters mean the class name came from input, so the error is a minor one
        // about that line; a molecule built by code ends in the assertion instead.
        if (!Molecule.CParam().empty()) {
            throw TQvElement::eMinor(msg);
        }
        QV_ASSERT_MSG(false, msg);
    }
    std::unique_ptr<TObject> obj = cls->Create();
    // The unique_ptr keeps ownership until the cast has proved the object is an element; from the
    // release on, the caller owns the plate.
    auto* plate = dynamic_cast<TQvElement*>(obj.get());
    QV_ASSERT(plate != nullptr);
    obj.release();
    // TurnPlate writes this sequence afterwards and would replace one set by the plate class
    // itself, so it has to be empty here.
    QV_ASSERT_MSG(plate->StackOffsSeq().empty(), ClassName + ": stack offset sequence set");
    return plate;
}

// The plate turned about (A, A): the centre of the profile below or the plate's own origin.
void TurnPlate(TQvElement& Plate, double LocalRZ, double A) {
    // Shift by -A, turn, shift back by A: the point (A, A) stays where it is. With A = 0 only the
    // turn is left. A turn of practically zero leaves the sequence empty.
    if (std::fabs(LocalRZ) > 1e-6) {
        Plate.SetStackOffsSeq(
            SafeFormat("X%s Y%s RZ%s X%s Y%s",
                       {FloatToStrDec3(-A), FloatToStrDec3(-A), FloatToStrDec3(LocalRZ),
                        FloatToStrDec3(A), FloatToStrDec3(A)}));
    }
}
} // namespace

// ---- Plates ----

void TQvKTRX_CrankplateBase::AfterConstruction() {
    TQvKTRXWithStdCaption::AfterConstruction();
    const std::string sub = SubTypeOf(ClassName(), "TQvKTRX_Crankplate");
    const TQvProfile p = Profil();
    // A class without a profile has no raster to derive dimensions from and stays without size,
    // stack offset and colour.
    if (p == apNone) {
        return;
    }
    const double r = TQvProfileHelper::Rastermass(p);
    const double w = TQvProfileHelper::Profilweite(p);
    // Thickness is 20 for raster 40 and 15 for the others; it is also the Z part of the stack
    // offset, so the next element sits on top of the plate.
    const double t = r == 40 ? r / 2 : 15;
    double x = 0;
    bool diagonal = false;
    if (sub == "X") {
        x = r;
    } else if (sub == "2X") {
        x = 2 * r;
    } else if (sub == "XY") {
        x = r;
        diagonal = true;
    } else if (sub == "2XY") {
        // The step applies to X and Y alike, so 1.4 rasters each way give a diagonal distance of
        // about two rasters: at raster 40, 56 by 56 is about 79 across.
        x = 1.4 * r;
        diagonal = true;
    } else {
        return;
    }
    // The plate has to cover the profile below and the same width again x further on, hence width
    // plus step.
    const double l = w + x;
    if (diagonal) {
        InitLWH(SafeFormat("Kröpfplatte diagonal %sx%s", {FloatToStrDec3(l), FloatToStrDec3(l)}), l,
                l, t);
        SetStackPlus(TVector3D{x, x, t});
    } else {
        InitLWH(SafeFormat("Kröpfplatte %sx%s", {FloatToStrDec3(l), FloatToStrDec3(w)}), l, w, t);
        SetStackPlus(TVector3D{x, 0, t});
    }
    SetColorValue(QvColorLightBlue);
}

// Derives the size from the class name through the step table. The origin is the centre of the
// lower fixing point, 10 from the plate's edges, unlike the large plates, which start at their
// corner.
void TQvKTRX_CrankplateMiniBase::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    std::string sub = SubTypeOf(ClassName(), "TQvKTRX_CrankplateMiniSzs");
    // The longer prefix must be tried first: the shorter one also matches the Szs classes and
    // would leave "SzsX", which is not in the table.
    if (sub.empty()) {
        sub = SubTypeOf(ClassName(), "TQvKTRX_CrankplateMini");
    }
    struct TStep {
        const char* Sub;
        double X;
        bool Diagonal;
    };
    // The diagonal steps are the straight ones divided by about the root of two, so 7 in X and Y
    // moves the top by about 10, 14 by about 20 and 21 by about 30.
    static const TStep steps[] = {{"X", 10, false}, {"2X", 20, false}, {"3X", 30, false},
                                  {"XY", 7, true},  {"2XY", 14, true}, {"3XY", 21, true}};
    const TStep* step = nullptr;
    for (const TStep& st : steps) {
        if (sub == st.Sub) {
            step = &st;
        }
    }
    if (!step) {
        return;
    }
    const double x = step->X;
    const bool diagonal = step->Diagonal;
    // Total length of a box from -10 to x + 20. For 3X that is 60, with the next element stacked
    // at x = 40, again 10 from the end; for XY it is 37, stacked at 17, 17.
    const double s = x + 30;
    if (diagonal) {
        InitFlexDim(
            SafeFormat("Kröpfplatte Mini diagonal %sx%s", {FloatToStrDec3(s), FloatToStrDec3(s)}),
            apNone, {-10, -10, 0}, {x + 20, x + 20, 10});
        SetStackPlus(TVector3D{x + 10, x + 10, 10});
    } else {
        InitFlexDim(SafeFormat("Kröpfplatte Mini %sx%s", {FloatToStrDec3(s), "20"}), apNone,
                    {-10, -10, 0}, {x + 20, 10, 10});
        SetStackPlus(TVector3D{x + 10, 0, 10});
    }
    SetColorValue(QvColorYellow);
}

void TQvKTRX_CrankplateMiniBase::DoWrite(TSysIniFile& File) {
    TQvKTRX::DoWrite(File);
    WriteTypLBH(File, "DB");
    File.WriteValue(QvWriteSection(*this), "Delta", 0.0);
}

void TQvKTRX_CrankplateMiniBase::MakeCaption() {
    TQvKTRX::MakeCaption();
    DrawArtNrCaptionsOnSides(3, 0, "");
}

// ---- Large plate molecule ----

void TQvKTRX_Crankplate::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    (void)KinParamProfil(*this);
}

void TQvKTRX_Crankplate::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    // The structure is built only in this later step, from the same parameter line; the profile
    // read in OnCreateByParam is discarded there and read again here.
    InitStructure(TranslateText("Kröpfplatte"), KinParamProfil(*this), GetParamStr("SubType="),
                  GetParamFloat("LocalRZ=", 0), GetParamBool("NextIsQv=", false));
}

void TQvKTRX_Crankplate::InitStructure(const std::string& Name, TQvProfile Profil,
                                       const std::string& SubType, double LocalRZ, bool NextIsQv) {
    // Init and the three fields come before the sub-parts, because CreatePlate and
    // CreateConnection take the profile, sub type and turn from the molecule.
    Init(Name, Profil, true);
    FSubType = SubType;
    FLocalRZ = LocalRZ;
    FNextIsQv = NextIsQv;
    AddRef(CreatePlate(), -1);
    AddRef(CreateConnection(NextIsQv), -1);
}

TQvElement* TQvKTRX_Crankplate::CreatePlate() {
    // Fallback for an empty sub type, whatever the profile; in developer mode the assertion below
    // reports it instead.
    std::string name = "TQvKTRX_CrankplateX_40D";
    if (!FSubType.empty()) {
        const std::string profile = TQvProfileHelper::ToString(Profil());
        // The name is built from the static class name, not ClassName(), so a derived molecule
        // still finds the same plates. Sub type 2X with a profile text ending in 25D gives
        // TQvKTRX_Crankplate2X_25D. The min keeps a text shorter than three characters from
        // underflowing the start position.
        name = SafeFormat(
            "%s%s_%s", {TQvKTRX_Crankplate::StaticClass()->Name(), FSubType,
                        profile.substr(profile.size() - std::min<std::size_t>(3, profile.size()))});
    } else {
        QV_ASSERT_MSG(!IsDeveloperMode(), "TQvKTRX_Crankplate: kein SubType");
    }
    TQvElement* plate = CreatePlateOf(*this, name);
    // Large plates start at the corner of the profile, so half its width is the centre to turn
    // about.
    TurnPlate(*plate, FLocalRZ, TQvProfileHelper::Profilweite(Profil()) / 2);
    return plate;
}

TQvElement* TQvKTRX_Crankplate::CreateConnection(bool NextIsQv) {
    auto* c = new TQvKTRX_Stirnplattenverschraubung("", Profil(), true);
    const auto kind = NextIsQv ? TQvKTRX_Stirnplattenverschraubung::kInnenABMB
                               : TQvKTRX_Stirnplattenverschraubung::kAussen;
    // Raster 25 takes M5 screws, every other raster M8; whether the connection is the inner or the
    // outer kind depends only on NextIsQv.
    if (TQvProfileHelper::Rastermass(Profil()) == 25) {
        c->Init("%s.M5x16", kind, 5.5);
    } else {
        c->Init("%s.M8x20", kind, 14.5);
    }
    return c;
}

void TQvKTRX_Crankplate::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    // The cast is unchecked: Base has to be a molecule of this class. Only the values are copied
    // here, no plate or connection is created.
    const auto& src = static_cast<const TQvKTRX_Crankplate&>(Base);
    FSubType = src.FSubType;
    FLocalRZ = src.FLocalRZ;
    FNextIsQv = src.FNextIsQv;
}

// ---- Mini plate molecule ----

void TQvKTRX_CrankplateMiniCustom::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    (void)KinParamProfil(*this);
}

void TQvKTRX_CrankplateMiniCustom::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    InitStructure(TranslateText("Kröpfplatte mini"), KinParamProfil(*this), GetParamStr("SubType="),
                  GetParamFloat("LocalRZ=", 0));
}

void TQvKTRX_CrankplateMiniCustom::InitStructure(const std::string& Name, TQvProfile Profil,
                                                 const std::string& SubType, double LocalRZ) {
    Init(Name, Profil, true);
    FSubType = SubType;
    FLocalRZ = LocalRZ;
    AddRef(CreatePlate(), -1);
    AddRef(CreateConnection(), -1);
}

TQvElement* TQvKTRX_CrankplateMiniCustom::CreatePlate() {
    // The molecule's own class name is the prefix here and no profile is appended, so the sub type
    // must complete the plate's class name.
    TQvElement* plate = CreatePlateOf(*this, SafeFormat("%s%s", {ClassName(), FSubType}));
    // The mini plate's origin is already the centre of its lower fixing point, so it turns about
    // (0, 0).
    TurnPlate(*plate, FLocalRZ, 0);
    return plate;
}

TQvElement* TQvKTRX_CrankplateMiniCustom::CreateConnection() {
    auto* c = new TQvKTRX_Stirnplattenverschraubung(TranslateText("Verschraubung"), Profil(), true);
    // One screw size serves all mini plates; the profile does not change it.
    c->Init("FK.M5x16", 6, 10);
    return c;
}

void TQvKTRX_CrankplateMiniCustom::AssignFrom(const TCloneObject& Base,
                                              const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_CrankplateMiniCustom&>(Base);
    FSubType = src.FSubType;
    FLocalRZ = src.FLocalRZ;
}
