// The flexible cuboids of the positioning kit and the universal cuboid of the sandwich
// profiles.
#include <cmath>

#include "OpenBinGL.h"
#include "SysCoordSystem3D.h"
#include "QvDocks.h"
#include "QvDrawBasics.h"
#include "QvQuader.h"
#include "QvZylinder.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

// Sets up square-section cuboids whose box is built with the length along Z, so Hei() is the
// length of a kit cuboid. InitQuader and the parameter path of TQvQuaderKTRX both end in
// InitIntern, which sets the box, article number, flex data and colour. The number needs the
// shared prefix table, so the table has to be loaded before a cuboid without a number of its own
// is set up. TQvQuaderUniversal does not use that table; it turns its box to X or Y and takes its
// colour from the direction.
QV_RTTI_CLASS(QvQuader, TQvQuaderFlex) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderKTRX) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderUniversal) {}

namespace {
// Article number prefix by profile, shared by the kit cuboids. KitCuboidPrefixes hands out a
// reference, so callers can change the table too.
std::map<TQvProfile, std::string> FlexPrefixes;

// Relies on the kit profiles lying together in the enumeration, with both ends included.
bool IsKit(TQvProfile P) {
    return P >= apKBMin && P <= apKBMax;
}

} // namespace

std::map<TQvProfile, std::string>& KitCuboidPrefixes() {
    return FlexPrefixes;
}

void LoadKitCuboidPrefixes(const std::string& FileName) {
    // Clearing comes first, so a reload never mixes two files, and an absent file leaves the table
    // empty. InitIntern then throws for a cuboid that has no number yet.
    FlexPrefixes.clear();
    if (FileName.empty() || !FileExists(FileName)) {
        return;
    }
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    for (TQvProfile p : {apKB25D, apKB25T, apKB40D, apKB40T}) {
        const std::string v =
            Trim(ini.ReadString("KitCuboidPrefixes", TQvProfileHelper::ToString(p)));
        // A blank entry counts as a missing one; stored, it would yield article numbers without a
        // prefix.
        if (!v.empty()) {
            FlexPrefixes.emplace(p, v);
        }
    }
}

const TBaseColor& KitCuboidColor() {
    return QvColorDarkGray;
}

// ---- TQvQuaderFlex ----

void TQvQuaderFlex::InitQuader(const std::string& Name, TQvProfile Profil, double Length,
                               TQvQCreateMode) {
    // Lengths are rounded up to whole units, 120.2 to 121. Zero, negative and NaN lengths all
    // become 0, since NaN > 0 is false.
    const double l = Length > 0 ? std::ceil(Length) : 0;
    InitIntern(Name, Profil, l, TQvProfileHelper::Profilweite(Profil));
}

void TQvQuaderFlex::InitIntern(const std::string& Name, TQvProfile Profil, double L, double H) {
    QV_ASSERT(Profil != apNone);
    Init(Name, Profil);
    SetBoxLWH(H, H, L);
    if (BaseArtNr().empty()) {
        const auto it = FlexPrefixes.find(Profil);
        if (it == FlexPrefixes.end()) {
            const std::string provisional =
                SafeFormat("%s-%s", {TQvProfileHelper::ShortName(Profil), FloatToStrDec3(Hei())});
            // The provisional number is set before the throw, so the element already has its box
            // and a number when the exception leaves. Flex data, default colour and density are
            // not set on that path.
            SetBaseArtNr(provisional);
            throw eSevere(SafeFormat(TranslateText("unbekannte BaseArt %s"), {provisional}));
        }
        // The rounded length is padded to four digits: 120 appends 0120 to the prefix.
        SetBaseArtNr(it->second + SafeFormat("%0.4d", {RoundHalfAwayToInt(L)}));
    }
    GuardedInitFlexData(*this, [this, L] { InitFlexData(0, L); });
    if (!Color().IsAssigned()) {
        SetColor(KitCuboidColor());
    }
    SetDichte(0.00081);
}

void TQvQuaderFlex::InitFlexData(double Bottom, double Top) {
    QV_ASSERT(IsKit(Profil()));
    // The %s is not filled in here; it is passed on to InitFlexDataUni as part of the key.
    const std::string key = TQvProfileHelper::ShortName(Profil()) + "-%s";
    const std::string base =
        SafeFormat("Kind=%s Base=%s Normalize=True", {"Kolbrin", FloatToStrDec3(RasterMass())});
    InitFlexDataUni(key, key, base,
                    SafeFormat("Raster=%s Bottom=%s Top=%s %s",
                               {FloatToStrDec3(RasterMass()), FloatToStrDec3(Bottom),
                                FloatToStrDec3(Top), base}));
}

std::unique_ptr<TQvQuader> TQvQuaderFlex::LMutant(double NewLength) const {
    std::unique_ptr<TQvQuader> q =
        CreateQuader(ClassType(), Name(), Profil(), NewLength, alNone, qcmVarLength);
    q->CloneMutant(const_cast<TQvQuaderFlex&>(*this));
    return q;
}

void TQvQuaderFlex::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double b = TQvProfileHelper::BaseGrid(Profil());
    // tgTemp2 restricts the destinations to the two end faces, tgTemp3 suppresses them, and
    // without either the four long sides are offered. With both set, tgTemp2 wins because it is
    // tested first.
    if (Tagged(tgTemp2)) {
        TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZ, b);
        TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZMinus, b);
        return;
    }
    if (Tagged(tgTemp3)) {
        return;
    }
    for (TQvAlign a : {alX, alXMinus, alY, alYMinus}) {
        TQvDock::FrameDestsAdd(*this, SL, SollProfil, a, b);
    }
}

void TQvQuaderFlex::DrawFlexCaption() {
    const double r = RasterMass();
    QV_ASSERT(r > 0);
    const auto nl = RoundHalfAway(Hei() / r);
    const auto nw = RoundHalfAway(Wid() / r);
    const auto nd = RoundHalfAway(Len() / r);
    if (nl == 0 || nw == 0 || nd == 0) {
        return;
    }
    const double h = 0.2;
    // From three cells of height on, the caption is turned by 90 degrees to run along the cuboid.
    const bool turned = nl >= 3;
    const TVector3D pos = turned ? TVector3D{1.5 * h, h, 0} : TVector3D{h, 0.75 * h, 0};
    const TVector3D angles = turned ? TVector3D{0, 0, 90} : ZeroVector3D;
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxSetText(QuaderCaptionText(*this));
    // From here on one unit is one raster cell, which is why the side frames get the counts nw and
    // nd instead of lengths. An h of 0.2 is then 8 at a raster of 40.
    glxScale(static_cast<float>(r));
    // Pops twice: once for the text frame and once for the side frame pushed just before the call.
    // The last pop of the method matches its first push.
    const auto frame = [&] {
        glxPushTextFrame(pos, angles, ZeroVector3D, h, 0);
        glxDrawText(false);
        glxPopMatrix();
        glxPopMatrix();
    };
    glxPushXMinus(static_cast<double>(nw));
    frame();
    glxPushXPlus(static_cast<double>(nd));
    frame();
    glxPushYMinus();
    frame();
    glxPushYPlus(static_cast<double>(nd), static_cast<double>(nw));
    frame();
    glxPopMatrix();
    glxClearText();
    glxSetColorRel(0);
}

// ---- TQvQuaderKTRX ----

void TQvQuaderKTRX::DrawLines(double Z) {
    // The circles are drawn only while the flex data is neither prepared nor valid.
    if (FlexData().IsPrepared() || FlexData().IsValid()) {
        return;
    }
    const double rm = RasterMass();
    QV_ASSERT(rm > 0);
    double r = 0;
    if (rm == 25) {
        r = 2;
    } else if (rm == 40) {
        r = 3;
    } else {
        QV_ASSERT_MSG(false, "TQvQuaderKTRX.MakeLines: Raster " + FloatToStrDec3(rm));
        return;
    }
    // Taking off 2 * r keeps each circle's centre more than 2 * r below the top. With rm 40, r 3
    // and Hei() 200, 194 / 40 = 4.85 gives nz = 5, so j takes 1 and 3 and the circles sit at
    // heights 40 and 120.
    const auto nz = static_cast<std::int64_t>(std::ceil((Hei() - 2 * r) / rm));
    const auto ny = RoundHalfAway(Wid() / rm);
    const auto nx = RoundHalfAway(Len() / rm);
    if (nz <= 0 || ny == 0 || nx == 0) {
        return;
    }
    // The lambda below uses nx on all four sides, which holds only for a square section. It also
    // pops the side frame pushed before each call.
    QV_ASSERT(nx == ny);
    const auto circles = [&] {
        for (std::int64_t i = 1; i < nx; ++i) {
            for (std::int64_t j = 1; j < nz; j += 2) {
                glxKreis(static_cast<float>(r), static_cast<float>(i * rm),
                         static_cast<float>(j * rm), static_cast<float>(Z), 0);
            }
        }
        glxPopMatrix();
    };
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxPushXMinus(Wid());
    circles();
    glxPushXPlus(Len());
    circles();
    glxPushYMinus();
    circles();
    glxPushYPlus(Len(), Wid());
    circles();
    glxPopMatrix();
    glxSetColorRel(0);
}

void TQvQuaderKTRX::MakePointsRaster(TLocalPickPoint::TList& SL) {
    TQvQuaderFlex::MakePointsRaster(SL);
    const double r = RasterMass();
    SL.SetOffsets(r, r, r, r, r, 2 * r);
    for (TQvAlign s : {alX, alXMinus, alY, alYMinus}) {
        SL.AddRasterpunkte(s);
    }
}

void TQvQuaderKTRX::DoWrite(TSysIniFile& File) {
    TQvQuaderFlex::DoWrite(File);
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "Typ", "KTRX");
    // The length is written from Hei() and the thickness from Wid(), because the box is built
    // along Z.
    File.WriteValue(s, "Laenge", Hei());
    File.WriteValue(s, "Dicke", Wid());
    File.WriteString(s, "Richtung", QuaderAxisLetter(const_cast<TQvQuaderKTRX*>(this)->Align()));
}

TMatrix TQvQuaderKTRX::QvxToCatiaTM() {
    const double w = TQvProfileHelper::Profilweite(Profil()) / 2;
    return TMSTextToMatrix(SafeFormat("X%s Y%s", {FloatToStrDec3(w), FloatToStrDec3(w)}));
}

void TQvQuaderKTRX::OnCreateByParam() {
    TQvQuaderFlex::OnCreateByParam();
    const TQvProfile p = GetParamProfil();
    // NaN marks an absent "Len=", so a given 0 still counts as a length. With "Len=" the length
    // stays unrounded and the section comes from the profile; otherwise L and H are both rounded,
    // and a missing one is 0.
    double l = GetParamFloat("Len=", NAN);
    double h = TQvProfileHelper::Profilweite(p);
    if (std::isnan(l)) {
        l = static_cast<double>(RoundHalfAway(GetParamFloat("L", 0)));
        h = static_cast<double>(RoundHalfAway(GetParamFloat("H", 0)));
    }
    InitIntern(GetParamStr("N"), p, l, h);
}

void TQvQuaderKTRX::OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) {
    TQvQuaderFlex::OnGetKolbrinSetStripParams(ResSL, CS);
    const double r = RasterMass();
    const double x = TQvProfileHelper::Profilweite(Profil());
    const double w = x / 2;
    const TQvAlign aw = TQvAlignHelper::FromVector(CS.FW);
    // Axis index 2 is Z, the direction of the end faces. Any other direction of CS.FW means a long
    // side and takes the side strip parameters.
    if (TQvAlignHelper::AxisIndex(aw) != 2) {
        AddSideStripParams(*this, ResSL,
                           SafeFormat("Class=TQvKTRX_AbsteckleisteKB%s", {FloatToStrDec3(r)}), r,
                           2 * r, Hei() - 10, w, w, CS.FP);
        return;
    }
    const bool quer = TQvAlignHelper::AxisIndex(TQvAlignHelper::FromVector(CS.FU)) == 1;
    ResSL.Add(SafeFormat("Class=TQvKTRX_AbsteckleisteStirnKB%s", {FloatToStrDec3(r)}));
    ResSL.Add("Mode=1");
    const auto line = [&](const char* Key, double RZ, double TX) {
        ResSL.Add(std::string(Key) + "\"" + CreateSideAlignedTMS(aw, quer, RZ, TX, w) + "\"");
    };
    // The second inner strip is the first turned by 180 degrees and moved by the full width x. For
    // x 80 and r 40 the offsets are 0 and 80 inside, 40 and 40 outside.
    line("Inner1=", 0, 0);
    line("Inner2=", 180, x);
    line("Outer1=", 180, r);
    line("Outer2=", 0, r);
}

// ---- TQvQuaderUniversal ----

void TQvQuaderUniversal::Init(const std::string& Name, TQvProfile Profil, double Length, TQvAlign A,
                              bool) {
    TQvQRElement::Init(Name, Profil);
    const double x = TQvProfileHelper::Profilweite(Profil);
    SetBoxLWH(x, x, Length);
    // The box is built along Z and then turned. The turn puts the section below Z 0, from -x to 0,
    // and TZ(x) lifts it back to 0 to x. Directions other than alX, alY and alZ, the minus ones
    // included, fail the assertion.
    switch (A) {
    case alX:
        RY90();
        TZ(x);
        SetColor(QvDirectionColors().X);
        break;
    case alY:
        RX270();
        TZ(x);
        SetColor(QvDirectionColors().Y);
        break;
    case alZ:
        SetColor(QvDirectionColors().Z);
        break;
    default:
        QV_ASSERT_MSG(false, "TQvQuaderUniversal.Init: Ausrichtung " + TQvAlignHelper::ToString(A));
    }
}

// Uses only the length; width and height are ignored, as the section follows from the profile. The
// present direction is kept.
void TQvQuaderUniversal::InitLWH(const std::string& Name, TQvProfile Profil, double L, double,
                                 double) {
    Init(Name, Profil, L, Align(), false);
}

std::unique_ptr<TQvQuader> TQvQuaderUniversal::LMutant(double NewLength) const {
    // Along Z first; the source's placement then turns it.
    auto q = std::make_unique<TQvQuaderUniversal>(Name(), Profil(), NewLength, alZ, false);
    q->CloneMutant(const_cast<TQvQuaderUniversal&>(*this));
    return q;
}

void TQvQuaderUniversal::DoDraw() {
    const double x = TQvProfileHelper::Profilweite(Profil());
    DrawRasterBox(x, x, QLength(), RasterMass(), "");
}

void QvQuaderFlexInitialize() {
    RegisterRttiTypes<TQvQuaderFlex, TQvQuaderKTRX, TQvQuaderUniversal>();
    LoadKitCuboidPrefixes(KitTablesFileName());
}

void QvQuaderFlexFinalize() {
    FlexPrefixes.clear();
}
