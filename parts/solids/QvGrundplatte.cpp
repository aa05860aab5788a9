// Base plates: grid plates from raster cells, raster and sandwich plates with their bore grid
// and the frame destinations on the bores.
#include "QvGrundplatte.h"

#include <cmath>

#include "OpenBinGL.h"
#include "QvDocks.h"
#include "QvDrawParts.h"
#include "QvQueryList.h"
#include "RtlStrings.h"
#include "SysDatabase.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWin.h"

// Turns a requested footprint into a plate with its longer side as length, looks for a matching
// article in shared plate lists, and then offers frame destinations, Strebdocks and pick points on
// it. Init does this work for the grid plates and, separately, for the bored ones, where it also
// derives the bore counts and offsets. Drawing, writing and docking read the values Init leaves
// behind, so it has to run first; the OnCreateByParam methods reach it with values read from
// parameters. Bore positions are worked out in plate coordinates, and the plate's matrix is
// applied last.
QV_RTTI_CLASS(QvGrundplatte, TQvGrundplatte) {}
QV_RTTI_CLASS(QvGrundplatte, TQvGrundplatteGP) {}
QV_RTTI_CLASS(QvGrundplatte, TQvGrundplatteRasterCustom) {}
QV_RTTI_CLASS(QvGrundplatte, TQvGrundplatteRP) {}
QV_RTTI_CLASS(QvGrundplatte, TQvGrundplatteSW) {}

namespace {
// The plate lists of grid plates (0) and raster plates (1).
TSharedArticleLists<TArtPlatten, 2> Lists;

// The smallest plate of list Index covering L x W; false without a database.
bool SearchPlate(size_t Index, TQvProfile P, double Raster, double L, double W, bool& Found,
                 std::string& Art, double& NewL, double& NewW) {
    // Cleared first because the callback need not run. The return value tells whether a list could
    // be used, Found whether it held a fitting plate, and callers have to check both.
    Found = false;
    return Lists.With(Index, [&](TArtPlatten& List) {
        // The list is shared between calls with different profiles and rasters, so it is prepared
        // for this pair before each search.
        List.Prepare(P, Raster);
        Found = List.Search2(L, W, Art, NewL, NewW);
    });
}

bool ProfileInRange(TQvProfile P, TQvProfile First, TQvProfile Last) {
    return P >= First && P <= Last;
}

std::string DimKey(double A, double B, double C) {
    return DimsToArticleKey(FormatDimsAxBxC(A, B, C));
}

// A caption frame on the current face frame.
void PlateCaptionFrame(double M, double T) {
    // With T = 0.3 the text sits at (0.84, 0.3) for M = 0 and at (1.84, 2.3) for M = 1. These are
    // cells, not lengths, because the caller has already scaled by the cell size.
    glxPushTextFrame(TVector3D{M + 2.8 * T, 2 * M + T, 0}, TVector3D{0, 0, 270}, ZeroVector3D, T,
                     0);
    glxDrawText(false);
    // The first pop removes the text frame, the second the face frame the caller pushed. A caller
    // therefore pushes one face frame before each call and does not pop it itself.
    glxPopMatrix();
    glxPopMatrix();
}
} // namespace

const TBaseColor& BasePlateColor() {
    return QvColorLightGray;
}

// ---- TQvGrundplatte ----

void TQvGrundplatte::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvQRElement::AssignFrom(Base, NewName);
    // A source of another class gives a null cast, and the flag then keeps its value.
    if (const auto* src = dynamic_cast<const TQvGrundplatte*>(&Base)) {
        FHasAdaptors = src->FHasAdaptors;
    }
}

std::string TQvGrundplatte::GetCaption() const {
    // Without an article number the text is height, width, length: a plate of 300 x 200 and 25
    // high reads 25-200-300.
    if (!BaseArtNr().empty()) {
        return TQvQRElement::GetCaption();
    }
    return SafeFormat("%s-%s-%s",
                      {FloatToStrDec3(Hei()), FloatToStrDec3(Wid()), FloatToStrDec3(Len())});
}

void TQvGrundplatte::TurnIfSwapped(bool Swapped, double W) {
    // W has to be the short side of the finished box. A request for 200 x 300 is built as 300 x
    // 200, and the quarter turn with the shift by 200 lays it over the 200 x 300 that was asked
    // for.
    if (Swapped) {
        RZ90();
        TX(W);
    }
}

void TQvGrundplatte::DrawPlateCaption(double S, int NX, int NY, int NZ) {
    if (NX == 0 || NY == 0 || NZ == 0) {
        return;
    }
    const double t = 0.3;
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxSetText(Caption());
    // From here on one unit is one cell, which is why the face frames below take plain cell counts
    // and the text size is a fraction of a cell.
    glxScale(static_cast<float>(S));
    if (NZ != 1) {
        glxPushXMinus(NY);
        PlateCaptionFrame(0, t);
        glxPushXPlus(NX);
        PlateCaptionFrame(0, t);
        glxPushYMinus();
        PlateCaptionFrame(0, t);
        glxPushYPlus(NX, NY);
        PlateCaptionFrame(0, t);
    } else {
        glxPushZMinus(NY);
        PlateCaptionFrame(1, t);
        glxPushZPlus(NZ);
        PlateCaptionFrame(1, t);
    }
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

// ---- TQvGrundplatteGP ----

void TQvGrundplatteGP::Init(const std::string& Name, TQvProfile Profil, double Length, double Width,
                            TQvQCreateMode Mode) {
    TQvQRElement::Init(Name, Profil);
    SetColor(BasePlateColor());
    const double g = RasterMass();
    // Sizes are rounded up before the search: 110 x 60 on a raster of 25 becomes 125 x 75. Without
    // a positive raster they stay as given.
    double l = g > 0 ? CeilToGrid(Length, g) : Length;
    double w = g > 0 ? CeilToGrid(Width, g) : Width;
    const bool swapped = w > l;
    if (swapped) {
        std::swap(l, w);
    }
    const double h = g;
    std::string art;
    double newL = l, newW = w;
    bool found = false;
    // If the search cannot run, the plate keeps its rounded size and gets no article number here.
    if (SearchPlate(0, Profil, g, l, w, found, art, newL, newW)) {
        if (found && !art.empty()) {
            art.erase(0, 1);
            if (newL == l && newW == w) {
                SetBaseArtNr(art);
            } else if (Mode == qcmVarLength) {
                SetBaseArtNr(DimKey(l, w, h));
            } else {
                l = newL;
                w = newW;
                SetBaseArtNr(art);
            }
        } else {
            SetBaseArtNr(DimKey(h, w, l));
        }
    }
    SetBoxLWH(l, w, h);
    // The flex data quotes length and width, so the box must be set before.
    GuardedInitFlexData(*this, [this] { InitFlexData(); });
    // The width is the final one, which the search may have replaced above, so the shift matches
    // the box.
    TurnIfSwapped(swapped, w);
}

void TQvGrundplatteGP::InitFlexData() {
    QV_ASSERT(ProfileInRange(Profil(), apQvMin, apQvMax));
    InitFlexDataUni(
        "GP25-%s", "GP25-%s", SafeFormat("Kind=Rect1 Base=%s Normalize=True", {"25"}),
        SafeFormat("Raster=%s XLen=%s YWid=%s",
                   {FloatToStrDec3(RasterMass()), FloatToStrDec3(Len()), FloatToStrDec3(Wid())}));
}

void TQvGrundplatteGP::OnCreateByParam() {
    TQvGrundplatte::OnCreateByParam();
    // The mode keeps a plate created from parameters at its own size, rounded to the grid, instead
    // of growing it to the next listed one.
    Init("", GetParamProfil(), GetParamFloat("L", 0), GetParamFloat("B", 0), qcmVarLength);
}

// The four drawing methods walk the same raster cells and differ only in the cell routine they
// pass, so faces and edges stay aligned.
void TQvGrundplatteGP::MakeFacesNormal() {
    DrawRasterCells(RasterMass(), Len(), Wid(), Hei(), glxQuaderMassivFacesNormal);
}
void TQvGrundplatteGP::MakeFacesDetailed() {
    DrawRasterCells(RasterMass(), Len(), Wid(), Hei(), glxQuaderMassivFacesDetailed);
}
void TQvGrundplatteGP::MakeEdgesNormal() {
    DrawRasterCells(RasterMass(), Len(), Wid(), Hei(), glxQuaderMassivEdgesNormal);
}
void TQvGrundplatteGP::MakeEdgesDetailed() {
    DrawRasterCells(RasterMass(), Len(), Wid(), Hei(), glxQuaderMassivEdgesDetailed);
}

void TQvGrundplatteGP::MakeCaption() {
    const double g = RasterMass();
    // The raster divides the sizes below, so it must be positive.
    QV_ASSERT(g > 0);
    DrawPlateCaption(g, RoundHalfAwayToInt(Len() / g), RoundHalfAwayToInt(Wid() / g),
                     RoundHalfAwayToInt(Hei() / g));
}

void TQvGrundplatteGP::DoWrite(TSysIniFile& File) {
    TQvGrundplatte::DoWrite(File);
    WriteTypLBH(File, "GP");
}

void TQvGrundplatteGP::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double b = TQvProfileHelper::BaseGrid(Profil());
    TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZ, b);
    TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZMinus, b);
}

void TQvGrundplatteGP::MakeStrebdocks(TObjectListX& List) {
    MakeStrebdocksOf(List, alZ);
    MakeStrebdocksOf(List, alZMinus);
}

void TQvGrundplatteGP::MakePoints(TLocalPickPoint::TList& SL) {
    const double g = RasterMass();
    // Starting half a raster in and stepping by a whole one puts the points on the cell centres:
    // 12.5, 37.5, 62.5 and so on for a raster of 25.
    SL.SetOffsets(g / 2, g / 2, g / 2, g, g, g);
    for (TQvAlign s : {alX, alXMinus, alY, alYMinus, alZ, alZMinus}) {
        SL.AddRasterpunkte(s);
    }
}

// ---- TQvGrundplatteRasterCustom ----

void TQvGrundplatteRasterCustom::Init(const std::string& Name, TQvProfile Profil, double Length,
                                      double Width, double Height, double Durchmesser) {
    // A plate without a profile still needs a raster, so apNone is replaced before anything is
    // derived from it.
    const TQvProfile p = Profil == apNone ? apSW25Qv25 : Profil;
    TQvQRElement::Init(Name, p);
    SetColor(BasePlateColor());
    const double g = RasterMass();
    double l = Length, w = Width, h = Height;
    const bool swapped = w > l;
    if (swapped) {
        std::swap(l, w);
    }
    const double s = TQvProfileHelper::SandwichBaseRaster(p);
    // The height is at least the sandwich raster of the profile. That is how the default height of
    // 0 from TQvGrundplatteSW ends up as a real thickness.
    h = std::max(h, s);
    std::string art;
    double newL = l, newW = w;
    bool found = false;
    // The lists are consulted only for classes that ask for it and only when the height is exactly
    // one raster; a plate of any other height gets no article number here.
    if (LooksUpArticle() && h == g && SearchPlate(1, p, g, l, w, found, art, newL, newW)) {
        if (found && !art.empty()) {
            // Unlike the grid plate, a larger plate found never changes the size; it only makes
            // the number a key formed from the requested dimensions.
            SetBaseArtNr(newL == l && newW == w ? art.substr(1) : DimKey(l, w, h));
        } else {
            SetBaseArtNr(DimKey(h, w, l));
        }
    }
    SetBoxLWH(l, w, h);
    TurnIfSwapped(swapped, w);
    FBDurchmesser = Durchmesser != 0 ? Durchmesser : s / 2;
    FBAbstand = g;
    FNBX = FNBY = 0;
    FBXOffs = FBYOffs = 0;
    // As many whole rasters as fit give the bore count, and the rest is split evenly between both
    // edges. A length of 110 at raster 25 gives 4 bores spanning 75, so the first lies (110 - 75)
    // / 2 = 17.5 from the edge. A side shorter than the raster gets no bore.
    if (g > 0) {
        FNBX = static_cast<int>(l / g);
        FBXOffs = (l - (FNBX - 1) * g) / 2;
        FNBY = static_cast<int>(w / g);
        FBYOffs = (w - (FNBY - 1) * g) / 2;
    }
    // Comes last because the override in TQvGrundplatteRP reads the bore values set just above.
    GuardedInitFlexData(*this, [this] { InitFlexData(); });
}

void TQvGrundplatteRasterCustom::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvGrundplatte::AssignFrom(Base, NewName);
    // The bore values are computed in Init and not derived again on demand, so a copy has to take
    // them over one by one.
    if (const auto* src = dynamic_cast<const TQvGrundplatteRasterCustom*>(&Base)) {
        FBDurchmesser = src->FBDurchmesser;
        FBAbstand = src->FBAbstand;
        FBXOffs = src->FBXOffs;
        FBYOffs = src->FBYOffs;
        FNBX = src->FNBX;
        FNBY = src->FNBY;
    }
}

double TQvGrundplatteRasterCustom::BoreOffset(TQvAlign A) {
    if (OnOwnAxis(A)) {
        return 0;
    }
    const double e = Length(A);
    // The direction is matched to a side by its length. On a square plate the first test catches
    // both sides, which does no harm since equal sides have equal offsets.
    if (std::abs(e - Len()) < 1e-6) {
        return FBXOffs;
    }
    if (std::abs(e - Wid()) < 1e-6) {
        return FBYOffs;
    }
    return 0;
}

// Together with RNPlus this pulls the plate's ends in to the first and last bore, where the plain
// ends lie on the plate's edges.
double TQvGrundplatteRasterCustom::RNMinus(TQvAlign A) {
    return NMinus(A) + BoreOffset(A);
}

double TQvGrundplatteRasterCustom::RNPlus(TQvAlign A) {
    return NPlus(A) - BoreOffset(A);
}

std::string TQvGrundplatteRasterCustom::DBDimensionen() const {
    return SafeFormat("%sx%sx%s",
                      {FloatToStrDec3(Hei()), FloatToStrDec3(Wid()), FloatToStrDec3(Len())}) +
           "|P\"" + TQvProfileHelper::ToString(Profil()) + "\"";
}

bool TQvGrundplatteRasterCustom::GetFieldCoords(TQvElement& E, int& I, int& J) {
    I = J = 0;
    QV_ASSERT_MSG(FBAbstand != 0, "TQvGrundplatteRasterCustom.GetFieldCoords: kein Raster");
    if (FBAbstand == 0) {
        return false;
    }
    // The centre is brought into plate coordinates, where the bores form a straight grid. With
    // offset 12.5 and spacing 25, x = 60 gives 47.5 / 25 = 1.9 and so index 2. The result is not
    // limited to the bore counts: a centre off the plate gives negative or too large indices.
    const TVector3D c = TransformPoint3D(E.Center(), InvertMatrix(TM()));
    I = RoundHalfAwayToInt((c[0] - FBXOffs) / FBAbstand);
    J = RoundHalfAwayToInt((c[1] - FBYOffs) / FBAbstand);
    return true;
}

void TQvGrundplatteRasterCustom::BoreFrameDests(TQvDockList& SL, TQvProfile T, bool Top) {
    const TQvProfile c = TQvProfileHelper::Compatible(Profil(), T);
    const TQvAlign a = Top ? alZ : alZMinus;
    // One dock is prepared as a pattern and cloned for each position, so what they have in common
    // is set only once.
    TQvDock master(Name(), c, a, nullptr, false, false);
    master.SetMasterQv(this);
    if (Top) {
        master.Move(Hei(), alZ);
    }
    const int n = TQvProfileHelper::NRaster(c);
    // A frame n bores wide fits FNBX - n + 1 times along the bores. The count starts one lower,
    // and the two cases below add the missing position.
    int cx = FNBX - n, cy = FNBY - n;
    double sx = FBAbstand, sy = FBAbstand;
    double x0 = FBXOffs, y0 = FBYOffs;
    if (ProfileInRange(c, apSWMin, apSWMax) && ProfileInRange(T, apKBMin, apKBMax)) {
        cx += 1;
        cy += 1;
        // Wide spacing gets two positions per bore. At 200 the step becomes 100 and the start lies
        // 50 before the first bore, so positions fall 50 to either side of each bore.
        if (FBAbstand > 100) {
            cx *= 2;
            cy *= 2;
            sx /= 2;
            sy /= 2;
        }
        x0 -= sx / 2;
        y0 -= sy / 2;
    } else if (TQvProfileHelper::IsCompatible(c, T)) {
        // The frame's corner, not its centre, is placed, so the start moves back by half a raster
        // from the first bore.
        const double r = TQvProfileHelper::Rastermass(c);
        x0 -= r / 2;
        y0 -= r / 2;
        cx += 1;
        cy += 1;
    }
    const TMatrix tm = TM();
    for (int r = 0; r < cx; ++r) {
        for (int t = 0; t < cy; ++t) {
            std::unique_ptr<TQvElement> e = TQvElement::Clone(master);
            std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(e.release()));
            // Both moves are in plate coordinates and must precede the transformation by the
            // plate's matrix.
            d->Move(x0 + r * sx, alX);
            d->Move(y0 + t * sy, alY);
            d->Transform(tm);
            d->SetSortKey(SafeFormat("%d.%d", {r, t}));
            SL.Add(std::move(d));
        }
    }
}

void TQvGrundplatteRasterCustom::WriteBores(TSysIniFile& File, const std::string& Typ) {
    WriteTypLBH(File, Typ);
    const std::string s = QvWriteSection(*this);
    File.WriteValue(s, "Durchm", FBDurchmesser);
    File.WriteValue(s, "BX", FBXOffs);
    File.WriteValue(s, "BY", FBYOffs);
    File.WriteValue(s, "NX", FNBX);
    File.WriteValue(s, "NY", FNBY);
}

// The article rules quote the bore diameter with the profile ("apSW25Qv25D12.5"), and write
// "apSW0Qv0D0" for an article without raster: the diameter is taken from there unless "D" is
// given, and a raster of 0 means no profile.
void TQvGrundplatteRasterCustom::ReadPlateProfile(TQvProfile& Profile, double& Bore) const {
    const std::string text = GetParamStr("P");
    Bore = 0;
    Profile = StrToQvProfile(text, apUnknown);
    if (Profile == apUnknown) {
        // The search for "D" starts behind "Qv", so an earlier D in the name cannot split it.
        // "apSW25Qv25D12.5" gives the head "apSW25Qv25" and a bore of 12.5; a missing, unreadable
        // or negative number leaves the profile unknown and ends in the exception below.
        const std::size_t qv = text.find("Qv");
        const std::size_t d = qv == std::string::npos ? qv : text.find('D', qv);
        double v = 0;
        if (d != std::string::npos && TryStrToFloatAuto(text.substr(d + 1), v) && v >= 0) {
            const std::string head = text.substr(0, d);
            Profile = head == "apSW0Qv0" ? apNone : StrToQvProfile(head, apUnknown);
            Bore = v;
        }
    }
    if (Profile == apUnknown) {
        throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    }
}

void TQvGrundplatteRasterCustom::ReadParams(double DefaultHeight) {
    TQvProfile p = apNone;
    double bore = 0;
    ReadPlateProfile(p, bore);
    // A negative default stands for the raster of the profile, with the same replacement for
    // apNone that Init makes.
    const double h = GetParamFloat(
        "H", DefaultHeight < 0 ? TQvProfileHelper::Rastermass(p == apNone ? apSW25Qv25 : p)
                               : DefaultHeight);
    // An explicit "D" wins over the diameter quoted in the profile; if both are missing, the 0
    // lets Init choose.
    Init("", p, GetParamFloat("L", 0), GetParamFloat("B", 0), h, GetParamFloat("D", bore));
}

// ---- TQvGrundplatteRP ----

bool TQvGrundplatteRP::LooksUpArticle() const {
    return true;
}

void TQvGrundplatteRP::InitFlexData() {
    QV_ASSERT(ProfileInRange(Profil(), apSWMin, apSWMax));
    const std::string bd = FloatToStrDec3(FBDurchmesser), ba = FloatToStrDec3(FBAbstand);
    InitFlexDataUni(SafeFormat("RP-BD%s-BA%s", {bd, ba}), "RP-%s",
                    SafeFormat("Kind=Rect2 BR=25 BB=20 BD=%s BA=%s Normalize=True", {bd, ba}),
                    SafeFormat("XLen=%s YWid=%s ZHei=%s XOffs=%s YOffs=%s NX=%d NY=%d",
                               {FloatToStrDec3(Len()), FloatToStrDec3(Wid()), FloatToStrDec3(Hei()),
                                FloatToStrDec3(FBXOffs), FloatToStrDec3(FBYOffs), FNBX, FNBY}));
}

void TQvGrundplatteRP::MakeCaption() {
    QV_ASSERT(Hei() > 0);
    // The height serves as cell size, so the plate counts as one cell high and the caption goes to
    // bottom and top.
    DrawPlateCaption(Hei(), RoundHalfAwayToInt(Len() / Hei()), RoundHalfAwayToInt(Wid() / Hei()),
                     1);
}

void TQvGrundplatteRP::DoWrite(TSysIniFile& File) {
    TQvGrundplatteRasterCustom::DoWrite(File);
    WriteBores(File, "RP");
}

// Raster plates read their own keys: the profile comes after "P", not "Profil=".
void TQvGrundplatteRP::OnCreateByParam() {
    ReadParams(-1);
}

void TQvGrundplatteRP::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    // A plate with adaptors offers no destinations of its own. CreatePosFields calls
    // BoreFrameDests directly and so is not affected by the flag.
    if (!FHasAdaptors) {
        BoreFrameDests(SL, SollProfil, true);
    }
}

void TQvGrundplatteRP::MakeStrebdocks(TObjectListX& List) {
    MakeStrebdocksOf(List, alZ);
}

void TQvGrundplatteRP::MakePoints(TLocalPickPoint::TList& SL) {
    SL.SetOffsets(FBXOffs, FBYOffs, 0, FBAbstand, FBAbstand, 0);
    SL.AddRasterpunkte(alZ);
}

std::unique_ptr<TQvDockList> TQvGrundplatteRP::CreatePosFields() {
    auto l = std::make_unique<TQvDockList>();
    // For no target profile the plate's own stands on every bore; "none" would leave out the
    // last column and row and the count check below would always fail.
    BoreFrameDests(*l, Profil(), true);
    QV_ASSERT(static_cast<int>(l->size()) == FNBX * FNBY);
    return l;
}

// ---- TQvGrundplatteSW ----

std::string TQvGrundplatteSW::DrawCaptionText() const {
    if (!BaseArtNr().empty()) {
        return BaseArtNr();
    }
    // Length comes first here, whereas GetCaption starts with the height.
    return SafeFormat("%s-%s-%s",
                      {FloatToStrDec3(Len()), FloatToStrDec3(Wid()), FloatToStrDec3(Hei())});
}

void TQvGrundplatteSW::DoDraw() {
    DrawColumnPlateSW(Len(), Wid(), Hei(), FBXOffs, FBYOffs, FNBX, FNBY, FBAbstand, FBDurchmesser,
                      DrawCaptionText());
}

void TQvGrundplatteSW::DoWrite(TSysIniFile& File) {
    TQvGrundplatteRasterCustom::DoWrite(File);
    WriteBores(File, "SWGP");
}

void TQvGrundplatteSW::OnCreateByParam() {
    ReadParams(0);
}

void TQvGrundplatteSW::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    // Both faces carry destinations, and the adaptor flag is not consulted here.
    BoreFrameDests(SL, SollProfil, true);
    BoreFrameDests(SL, SollProfil, false);
}

void TQvGrundplatteSW::MakeStrebdocks(TObjectListX& List) {
    MakeStrebdocksOf(List, alZ);
    MakeStrebdocksOf(List, alZMinus);
}

void TQvGrundplatteSW::MakePoints(TLocalPickPoint::TList& SL) {
    SL.SetOffsets(FBXOffs, FBYOffs, 0, FBAbstand, FBAbstand, 0);
    SL.AddRasterpunkte(alZ);
    SL.AddRasterpunkte(alZMinus);
}

void QvGrundplatteInitialize() {
    // A new plate class needs its entry here as well as its QV_RTTI_CLASS line above.
    RegisterRttiTypes<TQvGrundplatte, TQvGrundplatteGP, TQvGrundplatteRasterCustom,
                      TQvGrundplatteRP, TQvGrundplatteSW>();
    TSysClassMgr<>::RegisterUnit("QvGrundplatte");
}

void QvGrundplatteFinalize() {
    Lists.Reset();
}
