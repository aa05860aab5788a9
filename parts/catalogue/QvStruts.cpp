// The standard strut, the angle bracket and the turned parts of the struts.
#include "QvStruts.h"

#include "CatalogueModules.h"
#include "OpenBinGL.h"
#include "QvCatalogueConfig.h"
#include "QvZylinder.h"
#include "SysWin.h"

QV_RTTI_CLASS(QvStruts, TQvStrutBase) {}
QV_RTTI_CLASS(QvStruts, TQvStrutStd) {}
QV_RTTI_CLASS(QvStruts, TQvAngleBracket) {}

namespace {
// The kit's article of a strut of the raster of Profil and size ASize from one section of the
// configuration table ("<raster>-<size>"); 0 for the 16 raster and a missing row.
int StrutTableEntry(const char* Section, int ASize, TQvProfile Profil) {
    const int raster = TQvProfileHelper::RasterIndex(Profil);
    if (raster < 2 || raster > 4) {
        return 0;
    }
    static const int RasterMm[5] = {0, 16, 25, 40, 50};
    const std::string key = SafeFormat("%d-%d", {RasterMm[raster], ASize});
    return StrToIntDef(QvCatalogueConfig().Value(Section, key), 0);
}
} // namespace

// ---- TQvStrutBase ----

TQvStrutBase::TQvStrutBase() {
    SetTag(tgNoQem);
    SetTag(tgExpandPropertyName);
}

void TQvStrutBase::Init(const std::string& AName, TQvProfile Profil, int ASize) {
    TQvElement::Init(AName, Profil, true);
    FSize = ASize;
    Build();
}

void TQvStrutBase::Build() {
    CreateParts();
    SetColorValue(QvColorLightGray);
}

void TQvStrutBase::OnAfterCreateByParam() {
    TQvMolecule::OnAfterCreateByParam();
    FSize = GetParamInt("Size=", 1);
    Build();
}

std::string TQvStrutBase::OnGetAdditionalQvParams() {
    std::string res = TQvMolecule::OnGetAdditionalQvParams();
    if (!res.empty()) {
        res += ' ';
    }
    return res + SafeFormat("Size=%d", {FSize});
}

void TQvStrutBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvMolecule::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvStrutBase*>(&Base)) {
        FSize = s->FSize;
    }
}

// ---- TQvStrutStd ----

std::string TQvStrutStd::GetBaseArtNr(int ASize, TQvProfile Profil, const std::string& Ext) {
    if (ASize < 1 || ASize > 8) {
        return {};
    }
    const int art = StrutTableEntry("StrebeStd", ASize, Profil);
    return art > 0 ? SafeFormat("%d%s", {art, Ext}) : std::string();
}

void TQvStrutStd::CreateParts() {
    const double s = FSize;
    const double r = RasterMass();
    const double l = (4 * s + 1) * r;
    const double h = (3 * s + 1) * r;
    SetBoxLWH(l, r, h);
    SetBaseArtNr(GetBaseArtNr(FSize, Profil(), ""));

    auto foot = std::make_unique<TQvElement>();
    foot->InitFlexDim("Vol-Bot", Profil(), TVector3D{l - 0.68 * r, 0, 0},
                      TVector3D{l, r, 0.76 * r});
    Add(std::move(foot));

    // The tube runs from the head down to the foot, 4 across and 3 down in 5.
    auto tube = CreateCylinderPart("Vol-Mid", r, 5 * s * r);
    tube->RY(126.86989764584399);
    tube->Move(r / 2, r / 2, h - r / 2);
    Add(std::move(tube));

    auto head = std::make_unique<TQvElement>();
    head->InitFlexDim("Vol-Top", Profil(), TVector3D{0, 0, h - 0.76 * r},
                      TVector3D{0.72 * r, r, h});
    Add(std::move(head));
    Freeze();
}

void TQvStrutStd::MakeCaption() {
    const double r = RasterMass();
    const double a = 0.15 * r;
    const double c = 0.4 * a;
    const double l = Len();
    const double w = Wid();
    const double y = Hei() - a - c;
    glxSetColorRelBlackWhite();
    glxSetText(BaseArtNr().empty() ? ClassName() : BaseArtNr());
    glxPushMatrix();
    glxTranslate3(FirstVolumeItem().LocalBox().Corner());
    struct TFace {
        void (*Push)(double L, double W);
        double X, Y;
        std::uint8_t Align;
    };
    const TFace faces[4] = {{[](double, double) { glxPushYMinus(); }, 0.1 * r, y, 0},
                            {[](double L, double W) { glxPushYPlus(L, W); }, l - 0.1 * r, y, 2},
                            {[](double, double W) { glxPushXMinus(W); }, w / 2, y, 1},
                            {[](double L, double) { glxPushXPlus(L); }, w / 2, c, 1}};
    for (const TFace& f : faces) {
        f.Push(l, w);
        glxPushTextFrame(TVector3D{f.X, f.Y, 0}, ZeroVector3D, ZeroVector3D, a, f.Align);
        glxDrawText(false);
        glxPopMatrix();
        glxPopMatrix();
    }
    glxPopMatrix();
    glxClearText();
    glxSetColorRel(0);
}

// ---- TQvAngleBracket ----

void TQvAngleBracket::CreateParts() {
    const double s = FSize;
    const double r = RasterMass();
    // Only the width follows the raster.
    const double l = 50 * s + 50;
    const double h = 40 * s + 41.5;
    SetBoxLWH(l, r, h);
    if (FSize >= 1 && FSize <= 2) {
        const int art = StrutTableEntry("Strebenwinkel", FSize, Profil());
        if (art > 0) {
            SetBaseArtNr(IntToStr(art));
        }
    }
    auto bottom = std::make_unique<TQvElement>();
    bottom->InitLWH("Vol-Bot", Profil(), l, r, 10.5);
    Add(std::move(bottom));
    auto mid = std::make_unique<TQvElement>();
    mid->InitLWH("Vol-Mid", Profil(), 1.1 * l, r, 8);
    mid->RY(38.1);
    mid->Move(10, 0, h - 9);
    Add(std::move(mid));
    auto top = std::make_unique<TQvElement>();
    top->InitLWH("Vol-Top", Profil(), 9, r, h);
    Add(std::move(top));
    Freeze();
}

void TQvAngleBracket::MakeCaption() {
    DrawArtNrCaptionsOnSides(0.2 * RasterMass(), 0, "");
}

// ---- Turned parts ----

std::unique_ptr<TQvCylindricBase> CreateTurnedPart(const std::string& Name, double Diam1,
                                                   double Diam2, double Height1, double Height2) {
    auto res = std::make_unique<TQvCylindricBase>();
    const std::string def =
        SafeFormat("M%sH%s;D%s;H%sD%s;D0",
                   {FloatToStrDec3(std::max(Diam1, Diam2)), FloatToStrDec3(Height1),
                    FloatToStrDec3(Diam1), FloatToStrDec3(Height2), FloatToStrDec3(Diam2)});
    res->Init(Name, def, Diam1, Diam2, Height1, Height2);
    return res;
}

std::unique_ptr<TQvCylindricBase> CreateCylinderPart(const std::string& Name, double Diam,
                                                     double Height) {
    return CreateTurnedPart(Name, Diam, Diam, 0, Height);
}

// ---- Unit ----

void QvStrutsInitialize() {
    RegisterCatalogueUnit<TQvStrutBase, TQvStrutStd, TQvAngleBracket>("QvStruts");
}

void QvStrutsFinalize() {}
