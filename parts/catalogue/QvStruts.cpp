// The standard strut, the angle bracket and the turned parts of the struts.
#include "QvStruts.h"

#include <algorithm>
#include <cmath>

#include "CatalogueModules.h"
#include "OpenBinGL.h"
#include "QvCatalogueConfig.h"
#include "QvZylinder.h"
#include "SysGenerics.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

// Builds the geometry and article numbers of the struts and ties the standard ones to their
// controls. A control makes a standard strut or an angle bracket from its parameter set and gives
// it its own matrix; the group holds both and later pairs them by equal origins. A universal strut
// takes two end points from its set: TryGetPointDirs derives the tips, TubeParamsFlex or
// TubeParamsFixed chooses the tube, and CreateParts places the parts in frames at the tips. Sets
// are referenced by pointer and must be attached before a strut is built from them.
QV_RTTI_CLASS(QvStruts, TQvStrutBase) {}
QV_RTTI_CLASS(QvStruts, TQvStrutStd) {}
QV_RTTI_CLASS(QvStruts, TQvAngleBracket) {}
QV_RTTI_CLASS(QvStruts, TQvStrutControl) {}
QV_RTTI_CLASS(QvStruts, TQvStrutGroup) {}
QV_RTTI_CLASS(QvStruts, TQvStrutUniBase) {}
QV_RTTI_CLASS(QvStruts, TQvStrutUniFlex) {}
QV_RTTI_CLASS(QvStruts, TQvStrutUniFixed) {}
QV_RTTI_NESTED_CLASS(QvStruts, TQvStrutControl::TParams, "TQvStrutControl.TParams") {
    QV_FIELD(FName);
    QV_FIELD(FEnabled);
    QV_FIELD(FKind);
    QV_FIELD(FSteep);
    QV_FIELD(FSize);
}
QV_RTTI_NESTED_CLASS(QvStruts, TQvStrutUniBase::TParams, "TQvStrutUniBase.TParams") {
    QV_FIELD(FName);
    QV_FIELD(FKind);
    QV_FIELD(FPointA);
    QV_FIELD(FPointB);
}

// By hand: the record macro would name the record by its C++ spelling, and the strut file names
// it "QvStruts.TQvStrutUniBase.TPoint".
const TRttiType* TRttiTypeOf<TQvStrutUniBase::TPoint>::Type() {
    // The lambda runs once, at the first request. The fields are described before the type is
    // registered, so the registry never receives an incomplete one. The type object is not freed,
    // since the static pointer hands it out for the rest of the program.
    static const TRttiRecordType* const t = [] {
        auto* r = new TRttiRecordType("QvStruts", "TQvStrutUniBase.TPoint",
                                      sizeof(TQvStrutUniBase::TPoint), &Copy);
        TRttiStructBuilder<TQvStrutUniBase::TPoint> b(*r);
        Describe(b);
        RegisterRttiType(r);
        return r;
    }();
    return t;
}
void TRttiTypeOf<TQvStrutUniBase::TPoint>::Describe(
    TRttiStructBuilder<TQvStrutUniBase::TPoint>& c) {
    QV_FIELD(FName);
    QV_FIELD(FProfil);
    QV_FIELD(FLocalTM);
    QV_FIELD(FGlobalTM);
}

namespace {
// The kit's article of a strut of the raster of Profil and size ASize from one section of the
// configuration table ("<raster>-<size>"); 0 for the 16 raster and a missing row.
int StrutTableEntry(const char* Section, int ASize, TQvProfile Profil) {
    const int raster = TQvProfileHelper::RasterIndex(Profil);
    if (raster < 2 || raster > 4) {
        return 0;
    }
    static const int RasterMm[5] = {0, 16, 25, 40, 50};
    // Raster index 3 with size 2 looks up "40-2". An entry that is not a number counts as 0, just
    // like a missing one.
    const std::string key = SafeFormat("%d-%d", {RasterMm[raster], ASize});
    return StrToIntDef(QvCatalogueConfig().Value(Section, key), 0);
}
} // namespace

// ---- TQvStrutBase ----

TQvStrutBase::TQvStrutBase() {
    SetTag(tgNoQem);
    SetTag(tgExpandPropertyName);
}

// FSize has to be set before Build, because CreateParts derives the dimensions and the article
// number from it.
void TQvStrutBase::Init(const std::string& AName, TQvProfile Profil, int ASize) {
    TQvElement::Init(AName, Profil, true);
    FSize = ASize;
    Build();
}

void TQvStrutBase::Build() {
    CreateParts();
    SetColorValue(QvColorLightGray);
}

// Reads back what OnGetAdditionalQvParams writes. Without a Size entry the strut gets size 1.
// Build comes last because it needs that size.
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
    // A control can step a standard strut up to size 10, so sizes 9 and 10 are built without an
    // article number.
    if (ASize < 1 || ASize > 8) {
        return {};
    }
    const int art = StrutTableEntry("StrebeStd", ASize, Profil);
    return art > 0 ? SafeFormat("%d%s", {art, Ext}) : std::string();
}

void TQvStrutStd::CreateParts() {
    const double s = FSize;
    const double r = RasterMass();
    // The outer box is the 4 by 3 triangle plus one raster for the ends. With size 2 and r = 40 it
    // is 360 long and 280 high.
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
    // The angle turns z into (0.8, 0, -0.6). For size 2 and r = 40 the tube is 400 long and runs
    // from (20, 20, 260) to (340, 20, 20), half a raster inside the box at both ends.
    tube->RY(126.86989764584399);
    tube->Move(r / 2, r / 2, h - r / 2);
    Add(std::move(tube));

    auto head = std::make_unique<TQvElement>();
    head->InitFlexDim("Vol-Top", Profil(), TVector3D{0, 0, h - 0.76 * r},
                      TVector3D{0.72 * r, r, h});
    Add(std::move(head));
    Freeze();
}

// Writes the article number, or the class name if there is none, on the four sides. Three captions
// sit near the top; the one at the far end in x sits near the bottom, because only the foot
// reaches that side.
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
        // Two pops for each side: one for the text frame, one for the frame of Push. A missing one
        // would displace the captions that follow.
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
    // The table is asked only for sizes 1 and 2. Without a hit the bracket is still built, but no
    // article number is set.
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

// ---- TQvStrutControl ----

void TQvStrutControl::TParams::AssignValues(const TParams& Source) {
    // FName is left alone: it is the key of the set in the manager's dictionary.
    FEnabled = Source.FEnabled;
    FKind = Source.FKind;
    FSteep = Source.FSteep;
    FSize = Source.FSize;
}

TQvStrutControl::TQvStrutControl() {
    SetTag(tgExpandPropertyName);
    SetTag(tgNoCollision);
}

// With apNone the control keeps the profile it already has, which OnAfterCreateByParam relies on.
// The placing supplies the name, and CreateStrutFromParams passes that name on to the strut.
void TQvStrutControl::Init(TQvProfile AProfil, TPlacing APlacing) {
    TQvElement::Init(TEnum<TPlacing>::ShortName(APlacing), AProfil == apNone ? Profil() : AProfil,
                     true);
    FPlacing = APlacing;
    SetTag(tgUnsichtbar);
    CreateParts();
}

namespace {
// The point at arc length T along a control's diagonal of half raster H.
TVector3D ControlDiagonal(double H, double T) {
    // T = 0 gives (4H, 0, 0) and T = 5H gives (0, 0, 3H). T is a true length because 0.8 and 0.6
    // form a unit vector.
    return TVector3D{4 * H - 0.8 * T, 0, 0.6 * T};
}
} // namespace

void TQvStrutControl::CreateParts() {
    const double r = RasterMass();
    const double h = r / 2;
    auto bottom = std::make_unique<TQvElement>();
    bottom->InitLWH("Vol-Bot", Profil(), h, r, 0.75 * h);
    bottom->Move(ControlDiagonal(h, 0));
    Add(std::move(bottom));
    auto mid = std::make_unique<TQvElement>();
    mid->InitLWH("Vol-Mid", Profil(), h * 5.416666666666667, r, h);
    // The arc cosine of 0.8 is 36.87 degrees, the slope of ControlDiagonal, so the middle box lies
    // along the diagonal.
    mid->LocalCenterTransform(TCreateMatrix::RotAxisDeg({0, 1, 0}, SafeArcCos(0.8) * 180 / M_PI), 0,
                              0, -h);
    mid->Move(ControlDiagonal(h, h * 5.666666666666667));
    Add(std::move(mid));
    auto top = std::make_unique<TQvElement>();
    top->InitLWH("Vol-Top", Profil(), h * 0.6666666666666666, r, h);
    top->Move(ControlDiagonal(h, 5 * h));
    Add(std::move(top));
    Freeze();
    SetColorValue(QvColorSalmon);
}

// Spans the plane in which HandleSelection locates a click. The axes keep their lengths: u is half
// the width, v the whole diagonal. With r = 40 they are 20 and 100 long, so the middle of the
// width lies at 1 and the diagonal runs from 0 to 1.
TCoordSystem3D TQvStrutControl::PickPlane() const {
    const double h = RasterMass() / 2;
    const TVector3D u = TransformDirection3D({0, h, 0}, TM());
    const TVector3D v = TransformDirection3D({-4 * h, 0, 3 * h}, TM());
    return TCoordSystem3D::Create(TransformPoint3D({5 * h, 0, 0.75 * h}, TM()), u, v,
                                  NormalizedCross3D(u, v));
}

// Half a turn about the axis (1, 0, 1) swaps x and z, so 4 across and 3 up becomes 3 across and 4
// up. It also reverses y, hence the pivot at half the raster, which keeps the width in place. A
// second call restores the first position.
void TQvStrutControl::FlipSteepFlat() {
    LocalCenterTransform(TCreateMatrix::RotAxisDeg(Normalized3D({1, 0, 1}), 180), 0,
                         RasterMass() / 2, 0);
}

// Null means that the set asks for no strut, so callers have to test the result. The caller owns
// the strut until it adds it to a group.
std::unique_ptr<TQvStrutBase> TQvStrutControl::CreateStrutFromParams() const {
    QV_ASSERT_MSG(FParams != nullptr, "TQvStrutControl.CreateStrutFromParams: kein Parametersatz");
    if (FParams->FKind == stkNone || !FParams->FEnabled) {
        return nullptr;
    }
    std::unique_ptr<TQvStrutBase> res;
    if (FParams->FKind == stkStd) {
        res = std::make_unique<TQvStrutStd>();
    } else if (FParams->FKind == stkAngleBracket) {
        res = std::make_unique<TQvAngleBracket>();
    } else {
        QV_ASSERT_MSG(false, "TQvStrutControl.CreateStrutFromParams: Art " +
                                 TEnum<TKind>::Name(FParams->FKind));
        return nullptr;
    }
    res->Init(Name(), ClassicProfileOf(RasterMass(), 1), FParams->FSize);
    // The same matrix gives control and strut the same origin, by which CreateDict finds the pair
    // again.
    res->Transform(TM());
    return res;
}

void TQvStrutControl::OnAfterCreateByParam() {
    TQvMolecule::OnAfterCreateByParam();
    // A missing or unknown placing becomes stcNone.
    Init(apNone, TEnum<TPlacing>::Value(GetParamStr("Placing="), stcNone));
}

std::string TQvStrutControl::OnGetAdditionalQvParams() {
    std::string res = TQvMolecule::OnGetAdditionalQvParams();
    if (!res.empty()) {
        res += ' ';
    }
    return res + SafeFormat("Placing=%s", {TEnum<TPlacing>::Name(FPlacing)});
}

// ---- TQvStrutGroup ----

TQvStrutGroup::TQvStrutGroup() {
    SetTag(tgGroup);
    SetTag(tgNoSubtree);
    SetTag(tgPropertyRootName);
}

TQvStrutGroup::TQvStrutGroup(const std::string& AName) : TQvStrutGroup() {
    TQvElement::Init(AName, apNone, true);
}

// Expects only controls with sets as children, so it has to run before the group holds struts; a
// second run after struts were made would assert. The group stays hidden until at least one strut
// is added.
void TQvStrutGroup::CheckAndActivateStruts(bool ForceActive) {
    SetTag(tgUnsichtbar);
    std::vector<TQvStrutControl*> controls;
    int active = 0;
    for (int i = 0; i < Count(); ++i) {
        auto* c = dynamic_cast<TQvStrutControl*>(GetElement(i));
        QV_ASSERT_MSG(c && c->Params(),
                      "TQvStrutGroup.CheckAndActivateStruts: Kind ohne Steuerung oder Satz");
        controls.push_back(c);
        // A disabled set with a kind also counts, so ForceActive does not bring back a strut that
        // was switched off.
        active += c->Params()->FKind != TQvStrutControl::stkNone ? 1 : 0;
    }
    if (controls.empty()) {
        return;
    }
    if (ForceActive && active == 0) {
        // The middle control, or the lower of two middle ones: index 1 for three or four controls,
        // 0 for one or two.
        TQvStrutControl::TParams& p = *controls[(controls.size() - 1) / 2]->Params();
        p.FEnabled = true;
        p.FKind = TQvStrutControl::stkStd;
        p.FSize = 2;
    }
    // Goes over the collected controls rather than the children, because Add extends the children
    // during the loop.
    for (TQvStrutControl* c : controls) {
        if (auto s = c->CreateStrutFromParams()) {
            Add(s.release());
            ClrTag(tgUnsichtbar);
        }
    }
}

// Maps each control to its strut, or to null. No link between the two is stored, so the pairs are
// found by position, within 1e-6. Each strut must meet exactly one control.
std::map<TQvStrutControl*, TQvStrutBase*> TQvStrutGroup::CreateDict() const {
    std::map<TQvStrutControl*, TQvStrutBase*> res;
    std::vector<TQvStrutBase*> struts;
    for (int i = 0; i < Count(); ++i) {
        TQvElement* e = GetElement(i);
        if (auto* c = dynamic_cast<TQvStrutControl*>(e)) {
            res[c] = nullptr;
        } else {
            auto* s = dynamic_cast<TQvStrutBase*>(e);
            QV_ASSERT_MSG(s, "TQvStrutGroup.CreateDict: Kind ist weder Steuerung noch Strebe");
            struts.push_back(s);
        }
    }
    int assigned = 0;
    for (TQvStrutBase* s : struts) {
        const TVector3D o = TransformPoint3D(ZeroVector3D, s->TM());
        int matches = 0;
        for (auto& [c, strut] : res) {
            if (Distance3D(TransformPoint3D(ZeroVector3D, c->TM()), o) <= 1e-6) {
                ++matches;
                strut = s;
            }
        }
        QV_ASSERT_MSG(matches == 1, "TQvStrutGroup.CreateDict: Strebe ohne eindeutige Steuerung");
        ++assigned;
    }
    int filled = 0;
    for (const auto& [c, strut] : res) {
        filled += strut ? 1 : 0;
    }
    // A second strut at the same control overwrites the first in the map, so fewer entries are
    // filled than struts were assigned.
    QV_ASSERT_MSG(filled == assigned, "TQvStrutGroup.CreateDict: zwei Streben an einer Steuerung");
    return res;
}

// Deletes ST, which must not be used afterwards, and puts the new strut at its index. Without ST
// the new strut goes to the end; with a disabled set there is no new strut and only the deletion
// remains.
void TQvStrutGroup::ReplaceOrDeleteExistingStrut(TQvStrutControl& STC, TQvStrutBase* ST) {
    auto* group = dynamic_cast<TQvStrutGroup*>(STC.Parent());
    QV_ASSERT_MSG(group, "TQvStrutGroup.ReplaceOrDeleteExistingStrut: keine Strebengruppe");
    std::unique_ptr<TQvStrutBase> strut = STC.CreateStrutFromParams();
    int idx = group->Count();
    if (ST) {
        idx = group->IndexOf(ST);
        group->TQvContainer::Delete(idx);
    }
    if (strut) {
        group->Insert(idx, strut.release());
    }
}

// ---- Universal struts ----

namespace {
std::string UniArticle(const std::string& Key) {
    return QvCatalogueConfig().Value("StrebeUni", Key);
}
// The raster in mm for the 25, 40 and 50 rasters, else 0.
int UniRaster(TQvProfile P) {
    const int raster = TQvProfileHelper::RasterIndex(P);
    return raster == 2 ? 25 : (raster == 3 ? 40 : (raster == 4 ? 50 : 0));
}
// Of the values for the 25, 40 and 50 rasters the one of raster R, else Other.
template <class T> T ByUniRaster(int R, T V25, T V40, T V50, T Other) {
    return R == 25 ? V25 : (R == 40 ? V40 : (R == 50 ? V50 : Other));
}
std::string Dec3(double V) {
    return FloatToStrDec3(V);
}
} // namespace

void TQvStrutUniBase::TPoint::Init(const std::string& AName, TQvProfile AProfil,
                                   const std::string& ALocalTM, const std::string& AGlobalTM) {
    FName = AName;
    FProfil = AProfil;
    FLocalTM = ALocalTM;
    FGlobalTM = AGlobalTM;
}

std::string TQvStrutUniBase::TPoint::GetBaseArtNr(bool Left) const {
    const int r = UniRaster(FProfil);
    return r == 0 ? std::string() : UniArticle(SafeFormat(Left ? "KopfL%d" : "KopfR%d", {r}));
}

std::unique_ptr<TQvCylindricBase>
TQvStrutUniBase::TPoint::GetCrossPiece(const std::string& AName) const {
    const int r = UniRaster(FProfil);
    const double rm = TQvProfileHelper::Rastermass(FProfil);
    const auto [c, l] = ByUniRaster<std::pair<double, double>>(r, {10.7, 14}, {17.7, 22},
                                                               {21.7, 28}, {0.4 * rm, 0.5 * rm});
    // Centred on the origin, so the piece stays on the tip when it is turned. For the 40 raster it
    // has diameter 17.7 and runs from -11 to 11.
    auto res = CreateTurnedPart(AName, c, c, -l / 2, l / 2);
    if (r > 0) {
        res->SetBaseArtNr(UniArticle(SafeFormat("Quer%d", {r})));
    }
    return res;
}

std::unique_ptr<TQvSchraube> TQvStrutUniBase::TPoint::GetScrew(const std::string& AName) const {
    const int r = UniRaster(FProfil);
    const double rm = TQvProfileHelper::Rastermass(FProfil);
    const auto [c, d] = ByUniRaster<std::pair<double, double>>(r, {25, 6}, {35, 10}, {46, 12},
                                                               {0.9 * rm, 0.25 * rm});
    // The contour scales with c and d. For the 40 raster, c = 35 and d = 10 give the heights -35,
    // -10.5, 0, 7 and 2 in this order, and the diameters 10, 8, 12 and 8.
    const std::string def = "M" + Dec3(d) + "H" + Dec3(-c) + ";D" + Dec3(d) + ";H" +
                            Dec3(-0.3 * c) + ";D" + Dec3(d - 2) + ";H0" + ";D" + Dec3(d + 2) +
                            ";H" + Dec3(0.7 * d) + ";D" + Dec3(d - 2) + ";H" + Dec3(0.2 * d) +
                            ";D0";
    auto res = std::make_unique<TQvSchraube>();
    res->TQvElement::Init(AName, apNone, true);
    res->TQvCylindricBase::Init(AName, def, d, 0.7 * d);
    if (r > 0) {
        res->SetBaseArtNr(UniArticle(SafeFormat("Schraube%d", {r})));
    }
    return res;
}

void TQvStrutUniBase::TParams::Init(TKind AKind, const TPoint& A, const TPoint& B) {
    FKind = AKind;
    FPointA = A;
    FPointB = B;
}

void TQvStrutUniBase::TParams::AssignValues(const TParams& Source) {
    // FName is not copied, as in the control's set.
    Init(Source.FKind, Source.FPointA, Source.FPointB);
}

double TQvStrutUniBase::TParams::GetOffset(const TPoint& P) const {
    if (FKind == sukFlex) {
        return P.GetFlexOffset();
    }
    return FKind == sukFixed ? P.GetFixedOffset() : 0;
}

// Shifts both picked frames along their z by the offset of the kind and joins the two tips. ResA
// and ResB point at each other along the strut, while DirA and DirB keep the normals of the
// mounting faces. On false the results are left unset, so callers must check first.
bool TQvStrutUniBase::TParams::TryGetPointDirs(TVertex3D& ResA, TVertex3D& ResB, TVector3D& DirA,
                                               TVector3D& DirB, double& DegA, double& DegB) const {
    const TMatrix4D ta(FPointA.FGlobalTM);
    const TMatrix4D tb(FPointB.FGlobalTM);
    const TVector3D za = ta.GetZDir();
    const TVector3D zb = tb.GetZDir();
    const TVector3D a = PointPlusVector3D(ta.GetPosition(), GetOffset(FPointA), za);
    const TVector3D b = PointPlusVector3D(tb.GetPosition(), GetOffset(FPointB), zb);
    TVector3D d;
    double dist = 0;
    if (!TryDirection3D(a, b, d, dist) || dist <= 1e-6) {
        return false;
    }
    ResA = TVertex3D{a, d};
    ResB = TVertex3D{b, NegateVector3D(d)};
    DirA = za;
    DirB = zb;
    // The angle above the mounting plane: 90 for a strut along the normal, 0 for one lying flat.
    // CreateParts uses 90 minus this value to get back to the angle from the normal.
    DegA = 90 - AngleDeg3D(d, za);
    DegB = 90 - AngleDeg3D(NegateVector3D(d), zb);
    return true;
}

void TQvStrutUniBase::Init() {
    // Parts reloaded with the strut give way to those of its set.
    Clear();
    TQvElement::Init(FParams ? FParams->FName : std::string(), apNone, true);
    TVertex3D ra, rb;
    TVector3D da, db;
    double ga = 0, gb = 0;
    // CreateParts asserts that end points exist, so they are tried out here first.
    if (!FParams || !FParams->TryGetPointDirs(ra, rb, da, db, ga, gb)) {
        // A reloaded strut whose set was lost: kept without parts so that the rest still loads.
        SetAndLogError("Strebe ohne Endpunkte");
        Freeze();
        return;
    }
    CreateParts();
    Freeze();
}

// The way from the picked frame to the tip along the normal. Raster indices 2 to 4 have their own
// values, others use a quarter of the raster; for 40 that would be 10 instead of 9.86.
double TQvStrutUniBase::FlexOffset(TQvProfile Profil) {
    switch (TQvProfileHelper::RasterIndex(Profil)) {
    case 2:
        return 6.22;
    case 3:
        return 9.86;
    case 4:
        return 12.46;
    default:
        return TQvProfileHelper::Rastermass(Profil) / 4;
    }
}

// Half a raster, the same distance by which the tube of a standard strut starts inside its box.
double TQvStrutUniBase::FixedOffset(TQvProfile Profil) {
    return TQvProfileHelper::Rastermass(Profil) / 2;
}

TQvStrutUniBase::TTubeParams TQvStrutUniBase::TubeParamsFlex(const TVector3D& A,
                                                             const TVector3D& B) {
    TTubeParams res;
    res.Dist = Distance3D(A, B);
    if (res.Dist < 410) {
        // Length and diameter are filled in although the gap is too short, so that a tube can
        // still be drawn in the error colour. No article is looked up.
        res.Len = 50;
        res.Diam = 36;
        res.ErrToShort = true;
    } else {
        // The class of 250 * n mm ends at 370 + 250 * n; the last one also takes what is too
        // long for it.
        int cls = 1;
        // Distance 1000 passes the ends 620 and 870 but not 1120, which gives class 3 and a tube
        // of 750. Exactly 620 already belongs to class 2.
        while (cls < 10 && res.Dist >= 370 + 250.0 * cls) {
            ++cls;
        }
        res.Len = 250.0 * cls;
        res.Diam = cls <= 4 ? 36 : 50;
        res.ErrToLong = res.Dist >= 2870;
        res.ArtNr = UniArticle(SafeFormat("Rohr%d", {250 * cls}));
    }
    // The rest of the gap is shared equally by both ends: at distance 1000 with a tube of 750 each
    // end bridges 125.
    res.MoveZ = (res.Dist - res.Len) / 2;
    return res;
}

TQvStrutUniBase::TTubeParams
TQvStrutUniBase::TubeParamsFixed(const TVector3D& A, const TVector3D& B, TQvProfile Profil) {
    TTubeParams res;
    const double r = TQvProfileHelper::Rastermass(Profil);
    // A fixed strut grows in steps of five rasters, the long side of the 3-4-5 triangle. With r =
    // 40 a step is 200, so a distance of 400 gives size 2 without an error, while 450 is off the
    // grid and sets ErrRaster.
    const double step = 5 * r;
    res.Diam = r;
    res.Dist = Distance3D(A, B);
    // Without a raster there is no step, and no standard strut.
    res.Len = step > 0 ? RoundToGrid(res.Dist, step, 0, -1) : 0;
    res.Size = step > 0 ? static_cast<int>(std::round(res.Len / step)) : 0;
    res.ErrToShort = res.Size <= 0;
    res.ErrToLong = res.Size > 8;
    // Written as a negated comparison, so a distance that is not a number is reported as an error
    // too.
    res.ErrRaster = !(std::abs(res.Len - res.Dist) < 1e-6);
    res.MoveZ = (res.Dist - res.Len) / 2;
    res.ArtNr = TQvStrutStd::GetBaseArtNr(res.Size, Profil, "#");
    return res;
}

// Finds the turn in degrees about the tip's own axis that brings its tilted z closest to ElemDir.
// Eight samples 45 degrees apart pick the region, then the interval around the best one is halved
// until the deviation vanishes or no longer changes.
double TQvStrutUniBase::CalcLocalTipRot(const TVector3D& ElemDir, const TMatrix& M,
                                        const TMatrix& T) {
    const auto declination = [&](double Deg) {
        const TMatrix c = MultiplyMatrix(
            MultiplyMatrix(T, TCreateMatrix::RotAxisDeg(TVector3D{0, 0, 1}, Deg)), M);
        return AngleDeg3D(ElemDir, TMatrix4D(c).GetZDir());
    };
    TBestItemFilterCustom<double> best(1, false);
    for (int i = 0; i < 8; ++i) {
        TBestItemResult<double>* r = nullptr;
        best.CheckAndAdd(45.0 * i, declination(45.0 * i), r);
    }
    const double angle = best.List().front()->Item();
    if (best.List().front()->Value() <= 1e-6) {
        return angle;
    }
    // One sample spacing to either side of the best sample encloses the minimum. For the best
    // sample 90 the search runs from 45 to 135.
    double left = angle - 45;
    double right = angle + 45;
    double mid = angle;
    for (int i = 0; i < 31; ++i) {
        mid = (left + right) / 2;
        const double dm = declination(mid);
        if (dm <= 1e-6) {
            break;
        }
        // A second probe, one hundredth of the interval to the left, shows which way the curve
        // falls. If both values agree, the search is at the bottom.
        const double dp = declination(mid - (right - left) * 0.01);
        if (std::abs(dm - dp) <= 1e-6) {
            break;
        }
        // Falling towards the right: the minimum lies right of Mid.
        if (dm < dp) {
            left = mid;
        } else {
            right = mid;
        }
    }
    return mid;
}

// Builds the end piece along the strut and gives it the frame in which the other parts are placed:
// origin at the tip, z along Vertex.N. AngleDeg is the angle between that z and ElemDir. Returns
// null if Vertex.N yields no angles.
std::unique_ptr<TQvMultiVolume> TQvStrutUniBase::CreateTip(const std::string& AName, double RM,
                                                           const TVertex3D& Vertex,
                                                           const TVector3D& ElemDir,
                                                           double AngleDeg) {
    double az = 0, tilt = 0;
    if (!DirToAnglesRad(Vertex.N, az, tilt)) {
        return nullptr;
    }
    const TMatrix m = AnglesToMatrixRad(az, tilt, 0);
    const TMatrix t = TCreateMatrix::RotAxisDeg(TVector3D{0, 1, 0}, AngleDeg);
    const double phi = CalcLocalTipRot(ElemDir, m, t);
    auto tip = std::make_unique<TQvMultiVolume>();
    tip->Init(AName);
    tip->AddConeD(ZeroVector3D, TVector3D{0, 0, 45}, RM / 4, 26);
    tip->AddCylD(TVector3D{0, 0, 45}, TVector3D{0, 0, 160}, 26);
    // The turn about the own axis must come before the tip is aimed and moved, or it would no
    // longer act about that axis.
    tip->RZ(phi);
    tip->Transform(m);
    tip->Move(Vertex.P);
    return tip;
}

void TQvStrutUniBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAssembly::AssignFrom(Base, NewName);
    // A copy would share the set with its source, and the manager keeps one set per strut.
    QV_ASSERT_MSG(false, "TQvStrutUniBase.Clone: eine Universalstrebe kann nicht kopiert werden");
}

// Works in two frames whose z directions face each other, one at each tip, so both ends can use
// the same distances. The connecting parts are collected in their order from A to B and go into
// one group; the tips and the tube are added directly. The end points must exist, which Init has
// checked.
void TQvStrutUniFlex::CreateParts() {
    TVertex3D ra, rb;
    TVector3D da, db;
    double ga = 0, gb = 0;
    QV_ASSERT_MSG(FParams && FParams->TryGetPointDirs(ra, rb, da, db, ga, gb),
                  "TQvStrutUniFlex.CreateParts: keine Endpunkte");
    const TPoint& pa = FParams->FPointA;
    const TPoint& pb = FParams->FPointB;
    const double rma = TQvProfileHelper::Rastermass(pa.FProfil);
    const double rmb = TQvProfileHelper::Rastermass(pb.FProfil);
    auto group = std::make_unique<TQvGroup>(TranslateText("Verbindungselemente"), apNone);
    const TTubeParams tp = TubeParamsFlex(ra.P, rb.P);
    // The inner diameter of the tube and the socket length k both follow from the tube diameter:
    // 28 and 4 for the 36 tube, 40 and 10 for the 50 tube.
    const double a = tp.Diam < 50 ? 28 : 40;
    const double k = tp.Diam < 50 ? 4 : 10;

    auto tipL = CreateTip("TipL", rma, ra, da, 90 - ga);
    QV_ASSERT(tipL);
    tipL->SetBaseArtNr(pa.GetBaseArtNr(true));
    tipL->SetColorValue(QvColorLightGray);
    // Copied now, because the tip is given away in the next line while its frame is needed until
    // the end.
    const TMatrix tmL = tipL->TM();
    Add(std::move(tipL));

    std::vector<std::unique_ptr<TQvElement>> left;
    auto crossL = pa.GetCrossPiece("CrossPieceL");
    // First turned about its own axis, then laid across. In the other order the turn would swing
    // the piece sideways.
    crossL->RZ(ga);
    crossL->RX90();
    crossL->SetColorValue(QvColorDarkGray);
    left.push_back(std::move(crossL));
    auto screwL = pa.GetScrew("ScrewL");
    screwL->RY(90 - ga);
    screwL->SetColorValue(QvColorLightGray);
    left.push_back(std::move(screwL));
    // The nut ends where the socket begins, and the socket ends at the tube. At distance 1000 with
    // MoveZ 125 and k = 4, the nut takes 105 to 121 and the socket 121 to 125.
    const auto nut = [&](const char* Name, const char* Art) {
        auto n = CreateTurnedPart(Name, 32, 32, -16, 0);
        n->Move(0, 0, tp.MoveZ - k);
        n->SetColorValue(QvColorDarkGray);
        n->SetBaseArtNr(UniArticle(Art));
        return n;
    };
    const auto socket = [&](const char* Name, const char* Art) {
        auto n = CreateTurnedPart(Name, 32, 32, -k, 0);
        n->Move(0, 0, tp.MoveZ);
        n->SetColorValue(QvColorLightGray);
        n->SetBaseArtNr(UniArticle(Art));
        return n;
    };
    left.push_back(nut("CheckNutL", "KonterL"));
    left.push_back(socket("SocketL", "MuffeL"));

    auto tube = CreateTubeElement("Tube", tp.Diam, a, tp.Len);
    // Placing it from A alone is enough: MoveZ, Len and MoveZ again add up to the distance, so the
    // same gap remains at B.
    tube->Move(0, 0, tp.MoveZ);
    tube->Transform(tmL);
    // A tube of the wrong length is still built and shown in red.
    tube->SetColorValue(tp.ErrToShort || tp.ErrToLong ? QvColorRed : QvColorDarkGray);
    tube->SetBaseArtNr(tp.ArtNr);
    Add(std::move(tube));

    std::vector<std::unique_ptr<TQvElement>> right;
    auto socketR = socket("SocketR", "MuffeR");
    // The right part has its own article number but carries the left part's article as its Wrl
    // name. The right nut and the right tip do the same.
    socketR->SetWrlName(UniArticle("MuffeL"));
    right.push_back(std::move(socketR));
    auto nutR = nut("CheckNutR", "KonterR");
    nutR->SetWrlName(UniArticle("KonterL"));
    right.push_back(std::move(nutR));
    auto screwR = pb.GetScrew("ScrewR");
    screwR->RY(90 - gb);
    screwR->SetColorValue(QvColorLightGray);
    right.push_back(std::move(screwR));
    auto crossR = pb.GetCrossPiece("CrossPieceR");
    crossR->RZ(gb);
    crossR->RX90();
    crossR->SetColorValue(QvColorDarkGray);
    right.push_back(std::move(crossR));

    auto tipR = CreateTip("TipR", rmb, rb, db, 90 - gb);
    QV_ASSERT(tipR);
    tipR->SetBaseArtNr(pb.GetBaseArtNr(false));
    tipR->SetWrlName(pb.GetBaseArtNr(true));
    tipR->SetColorValue(QvColorLightGray);
    const TMatrix tmR = tipR->TM();
    Add(std::move(tipR));

    // Until here the parts lie in the frame of their tip; this puts them in place before the group
    // takes them over.
    for (auto& e : left) {
        e->Transform(tmL);
        group->Add(e.release());
    }
    for (auto& e : right) {
        e->Transform(tmR);
        group->Add(e.release());
    }
    Add(std::move(group));
}

// Consists of the tube alone. Its turn about its own axis depends on how the strut stands to the
// mounting faces, and the raster comes from A's profile. If no tip can be made, the strut stays
// without parts.
void TQvStrutUniFixed::CreateParts() {
    TVertex3D ra, rb;
    TVector3D da, db;
    double ga = 0, gb = 0;
    QV_ASSERT_MSG(FParams && FParams->TryGetPointDirs(ra, rb, da, db, ga, gb),
                  "TQvStrutUniFixed.CreateParts: keine Endpunkte");
    const TPoint& pa = FParams->FPointA;
    const TTubeParams tp = TubeParamsFixed(ra.P, rb.P, pa.FProfil);
    const bool steep = IsSteepToPlane(ra.P, da, rb.P);
    const bool same = IsSameDirection(da, db);
    // The dummy tip only lends its frame.
    auto dummy = CreateTip("Dummy", TQvProfileHelper::Rastermass(pa.FProfil), ra, da, 90 - ga);
    if (!dummy) {
        return;
    }
    auto tube = CreateCylinderPart("Tube", tp.Diam, tp.Len);
    // Both turns come before the move and the transformation, so they act about the tube's own
    // axis. They add up to 270 degrees if both apply.
    if (steep) {
        tube->RZ180();
    }
    if (same) {
        tube->RZ90();
    }
    tube->Move(0, 0, tp.MoveZ);
    tube->Transform(dummy->TM());
    tube->SetColorValue(tp.ErrToShort || tp.ErrToLong ? QvColorRed : QvColorLightGray);
    tube->SetBaseArtNr(tp.ArtNr);
    Add(std::move(tube));
}

// D is the outer and A the inner diameter, H the length. For 42 at each end the bore has the mean
// of the two: with D = 36 and A = 28 that is 32, the diameter of nut and socket.
std::unique_ptr<TQvCylindricBase> CreateTubeElement(const std::string& AName, double D, double A,
                                                    double H) {
    const double m = (A + D) / 2;
    const std::string def = SafeFormat("M%s  D%s; H%s;  D%s; H%s;  D%s; H%s; D%s; H%s; D%s",
                                       {Dec3(D), Dec3(D), Dec3(H), Dec3(m), Dec3(H - 42), Dec3(A),
                                        Dec3(42), Dec3(m), Dec3(0), Dec3(D)});
    auto res = std::make_unique<TQvCylindricBase>();
    res->Init(AName, def, D, H);
    return res;
}

// True if B stands more than 45 degrees above the plane through A with normal N, which must have
// length 1. Example: with N = z and B = (3, 0, 4) from A, the height 4 exceeds the distance 3 of
// the foot. A point below the plane gives false.
bool IsSteepToPlane(const TVector3D& A, const TVector3D& N, const TVector3D& B) {
    const TVector3D ab = SubtractVector3D(B, A);
    const double h = DotProduct3D(ab, N);
    const TVector3D foot = PointPlusVector3D(B, -h, N);
    return h > Distance3D(foot, A);
}

// Parallel and pointing the same way; opposite directions have cosine -1 and give false.
bool IsSameDirection(const TVector3D& A, const TVector3D& B) {
    return std::abs(CosAngle3D(A, B) - 1) <= 1e-6;
}

// ---- Turned parts ----

std::unique_ptr<TQvCylindricBase> CreateTurnedPart(const std::string& Name, double Diam1,
                                                   double Diam2, double Height1, double Height2) {
    auto res = std::make_unique<TQvCylindricBase>();
    // Runs from Height1 to Height2 with Diam1 at the first and Diam2 at the second; different
    // diameters make a cone. The contour opens with the larger of the two.
    const std::string def =
        SafeFormat("M%sH%s;D%s;H%sD%s;D0",
                   {FloatToStrDec3(std::max(Diam1, Diam2)), FloatToStrDec3(Height1),
                    FloatToStrDec3(Diam1), FloatToStrDec3(Height2), FloatToStrDec3(Diam2)});
    res->Init(Name, def, Diam1, Diam2, Height1, Height2);
    return res;
}

// Stands on z = 0 and rises to Height. Callers count on that start when they move the part to a
// tip or to the beginning of a tube.
std::unique_ptr<TQvCylindricBase> CreateCylinderPart(const std::string& Name, double Diam,
                                                     double Height) {
    return CreateTurnedPart(Name, Diam, Diam, 0, Height);
}

// ---- Unit ----

void QvStrutsInitialize() {
    // Universal struts exist only with a set of the strut manager: no kind of their own.
    RegisterRttiTypes<TQvStrutUniBase, TQvStrutUniFlex, TQvStrutUniFixed, TQvStrutFactory,
                      TQvStrutControl::TParams, TQvStrutUniBase::TParams, TQvStrutUniBase::TPoint,
                      TQvStrutFactory::TItem, TQvStrutManager>();
    RegisterCatalogueUnit<TQvStrutBase, TQvStrutStd, TQvAngleBracket, TQvStrutControl,
                          TQvStrutGroup>("QvStruts");
}

void QvStrutsFinalize() {}
