// Shim angles.
#include "QvKolbrin.Shimwinkel.h"

#include "OpenTmx.h"
#include "QvGlobalUtils.h"
#include "QvKinParams.h"
#include "QvQuader.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {
// Screw web length, column height and web cross-section by class.
struct TAngle {
    // Compared with the exact ClassName(), so a class derived from a listed one needs a row of its
    // own.
    const char* Class;
    double OffsetX, OffsetZ, SW, SH;
};
const TAngle Angles[] = {
    {"TQvKTRX_ShimwinkelMBS20", 50, 45, 20, 10},
    {"TQvKTRX_ShimwinkelMBS25", 50, 50, 20, 10},
    {"TQvKTRX_Shimwinkel20x20", 40, 70, 20, 10},
    {"TQvKTRX_ShimwinkelGruBo25", 40, 58, 20, 10},
    {"TQvKTRX_ShimwinkelD10", 40, 70, 20, 10},
    {"TQvKTRX_Shimwinkel10x10Center", 40, 70, 20, 10},
    {"TQvKTRX_Shimwinkel10x20Excenter", 40, 70, 20, 10},
    {"TQvKTRX_Shimwinkel20x20M3", 40, 60, 20, 10},
    {"TQvKTRX_ShimwinkelStdBolzen10", 40, 60, 20, 10},
    {"TQvKTRX_ShimwinkelStdBolzen12", 40, 60, 20, 10},
    {"TQvKTRX_ShimwinkelM8x1", 40, 56, 20, 10},
    {"TQvKTRX_ShimwinkelDatumM5", 40, 60, 20, 10},
    {"TQvKTRX_Shimwinkel20x20BallRetract", 40, 103, 20, 10},
    {"TQvKTRX_ShimwinkelWQJ", 49.5, 87, 25, 15},
    {"TQvKTRX_Shimwinkel25x25", 40, 70, 20, 10},
};
} // namespace

std::string TQvKTRX_ShimwinkelCustom::FindResStep(const std::string& ArtNr) {
    std::string res;
    // Article numbers come from element data: a plain name only.
    if (ArtNr.empty() || !IsPlainFileName(ArtNr) || !TryGetAppResDir(res)) {
        return {};
    }
    const std::string folder = FindFileNoCase(res, "stp");
    if (folder.empty()) {
        return {};
    }
    const std::string file = FindFileNoCase(folder, ArtNr + ".stp");
    return !file.empty() && FileExists(file) ? file : std::string();
}

void TQvKTRX_ShimwinkelCustom::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    SetTag(tgNoSubtree);
}

// Collects the sizes that BuildParts turns into parts in the next creation step. A class without a
// row in Angles keeps the 20 x 10 web section and the offsets it already had, 0 on a new object;
// TQvKTRX_ShimwinkelWQJ gets 49.5, 87, 25 and 15.
void TQvKTRX_ShimwinkelCustom::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    // Only the value 2 selects kExcenter; any other number gives kStandard.
    FKind = GetParamInt("Excenter=", 1) == 2 ? kExcenter : kStandard;
    FSocketWidth = 20;
    FSocketHeight = 10;
    for (const TAngle& a : Angles) {
        if (ClassName() == a.Class) {
            FOffsetX = a.OffsetX;
            FOffsetZ = a.OffsetZ;
            FSocketWidth = a.SW;
            FSocketHeight = a.SH;
        }
    }
}

void TQvKTRX_ShimwinkelCustom::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    BuildParts(GetParamBool("NextIsQv=", false));
}

// Each call adds another body and screw group and moves FBase to the new body, so call it once per
// object and only after the sizes are set.
void TQvKTRX_ShimwinkelCustom::BuildParts(bool NextIsQv) {
    AddRef(CreateBasePart(), -1);
    AddRef(CreateScrewGroup(NextIsQv), -1);
}

// Without a name of its own the part takes the class name behind the first underscore:
// TQvKTRX_ShimwinkelD10 gives "ShimwinkelD10". The caller has to add the returned part to the
// molecule; FBase only remembers it.
TQvElement* TQvKTRX_ShimwinkelCustom::CreateBasePart() {
    std::string name = Name();
    if (name.empty()) {
        const std::string cls = ClassName();
        const std::size_t u = cls.find('_');
        name = Trim(u == std::string::npos ? cls : cls.substr(u + 1));
    }
    auto* part = new TBasePart(name, apNone, true);
    part->SetBaseArtNr(BaseArtNr());
    if (!FindResStep(BaseArtNr()).empty()) {
        auto* body = new TBaseObject();
        body->Initialize("Base", FOffsetX, FSocketWidth, FOffsetZ);
        body->SetBaseArtNr(BaseArtNr());
        part->Add(body);
    } else {
        auto* body = new TBaseVolume("", apNone, true);
        body->InitStructure(FOffsetX, FOffsetZ, FSocketWidth, FSocketHeight);
        part->Add(body);
    }
    part->SetColorValue(KitCuboidColor());
    // Set on the part and not on the body, so the next part stands at column height whether the
    // body is the STEP model or the volume.
    part->SetStackPlus(TVector3D{0, 0, FOffsetZ});
    FBase = part;
    return part;
}

void TQvKTRX_ShimwinkelCustom::TBaseVolume::InitStructure(double L, double H, double SW,
                                                          double SH) {
    // C and D are opposite corners. With L = 50 and SW = 20 the column spans X -10 to 10 and the
    // web X 10 to 50, so L counts from the column's axis and the two boxes meet without overlap.
    auto box = [this](const std::string& Name, const TVector3D& C, const TVector3D& D) {
        auto* e = new TQvElement();
        e->InitFlexDim(Name, apNone, C, D);
        Add(e);
    };
    box(TranslateText("Verschraubungssteg"), {SW / 2, -SW / 2, 0}, {L, SW / 2, SH});
    box(TranslateText("Anlagesäule"), {-SW / 2, -SW / 2, 0}, {SW / 2, SW / 2, H});
}

TQvElement* TQvKTRX_ShimwinkelCustom::CreateScrewGroup(bool NextIsQv) {
    auto* g = new TQvGroup(TranslateFormat("Verschraubung für %s", {BaseArtNr()}), apNone, true);
    // The positions below are given for a 40 mm offset and slide outwards with a longer one:
    // FOffsetX = 50 gives x = 10, so the ZS screw stands at 34.5 and the NN parts at 24 and 45.
    const double x = FOffsetX - 40;
    auto screw = [g](const char* Dims, double X, double Z) {
        std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit(Dims);
        s->Move(X, 0, Z);
        g->Add(s.release());
    };
    if (FKind == kExcenter) {
        screw("ZS.M6x20", x + 24.5, 10);
    } else {
        screw("ZS.M6x12", x + 24.5, 3.5);
    }
    const double c = NextIsQv ? 20 : 15;
    screw("NN.M6x20", x + 14, 10 - c);
    screw(NextIsQv ? "NN.M6x20" : "NN.M6x15", x + 35, 10 - c);
    return g;
}

void TQvKTRX_ShimwinkelCustom::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_ShimwinkelCustom&>(Base);
    FKind = src.FKind;
    FOffsetX = src.FOffsetX;
    FOffsetZ = src.FOffsetZ;
    FSocketWidth = src.FSocketWidth;
    FSocketHeight = src.FSocketHeight;
    // The base call has already copied the children. FBase must point at the counterpart in this
    // object, since the source's pointer would lead into another molecule.
    FBase = ClonedChild<TQvElement>(src, *this, src.FBase);
}

void TQvKTRX_ShimwinkelCustom::TBasePart::DoWrite(TSysIniFile& File) {
    TQvMolecule::DoWrite(File);
    WriteTyp(File, "Shimwinkel");
}
