// The rests and contact elements.
#include "QvParts2.h"

#include <algorithm>
#include <cmath>

#include "CatalogueModules.h"
#include "DrawKernel.h"
#include "QvCatalogueConfig.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"

// Sizes, draws, writes and copies the rests and contact elements, from tips and balls to crane
// eyes, feet, pins and prism blocks. OnCreateByParam reads the parameters and in most kinds passes
// them to Init, which sets the box and docking points and keeps the sizes in fields. DoDraw and
// MakeCorners work from these fields and the box, and AssignFrom copies the fields after the base
// has copied its own part. The helpers at the top serve several kinds.
QV_RTTI_CLASS(QvParts2, TQvKugelspitze) {}
QV_RTTI_CLASS(QvParts2, TQvSpitzeFE) {}
QV_RTTI_CLASS(QvParts2, TQvSpitzeF1) {}
QV_RTTI_CLASS(QvParts2, TQvSpitzeF2) {}
QV_RTTI_CLASS(QvParts2, TQvRefKugel) {}
QV_RTTI_CLASS(QvParts2, TQvAufnNied) {}
QV_RTTI_CLASS(QvParts2, TQvKranoese) {}
QV_RTTI_CLASS(QvParts2, TQvFuss) {}
QV_RTTI_CLASS(QvParts2, TQvBockrolle) {}
QV_RTTI_CLASS(QvParts2, TQvFugrion) {}
QV_RTTI_CLASS(QvParts2, TQvSchild) {}
QV_RTTI_CLASS(QvParts2, TQvAbstecker) {}
QV_RTTI_CLASS(QvParts2, TQvPrismenblock) {}

namespace {
bool NamesShown() {
    // The draw kernel decides whether names are drawn, so one has to be current when this is
    // called.
    return CurrentDrawKernel()->DrawNames();
}

// The two article labels of the tips, on opposite sides of the shank at height Z.
void TipLabels(const std::string& Art, double Z, double Radius) {
    if (!NamesShown()) {
        return;
    }
    for (double az : {0.0, 180.0}) {
        DrawLabelPlaced(0, 0, Z, 0, 90, az, 0, -2.5, Radius, Art, 5, QvKeepColor);
    }
}

// The axis at the foot and the top, and the shank's circle at the foot.
void TipCorners(TLocalPickCorner::TList& SL, double H, double R) {
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(0, 0, H);
    for (double s : {1.0, -1.0}) {
        SL.CreatePickCorner(s * R, 0, 0);
    }
    for (double s : {1.0, -1.0}) {
        SL.CreatePickCorner(0, s * R, 0);
    }
}

// The four corners (+-X, +-Y, 0).
void CrossCorners(TLocalPickCorner::TList& SL, double X, double Y) {
    for (double sx : {1.0, -1.0}) {
        for (double sy : {1.0, -1.0}) {
            SL.CreatePickCorner(sx * X, sy * Y, 0);
        }
    }
}

template <class T> const T* SourceOf(const TCloneObject& Base) {
    // The result is null when the source is of another class; the callers test it and then leave
    // their own fields alone.
    return dynamic_cast<const T*>(&Base);
}

void WriteNumber(TQvElement& E, TSysIniFile& File, const char* Key, double V) {
    // The value goes into the element's current write section, the one the other entries of the
    // element use.
    File.WriteValue(QvWriteSection(E), Key, V);
}
} // namespace

// ---- TQvKugelspitze ----

void TQvKugelspitze::Init(const std::string& AName, double K, double D1, double D2, double L,
                          int Typ) {
    // a tip made longer keeps no cylinder of its earlier length
    if (FirstVolumeItem().Kind() == TQvVolumeItem::kCylFit) {
        VolumeList().Clear();
        // The cleared list gets a fresh item at once, because the code below works on the first
        // item again. All this has to happen before InitUprightTip sets the new size.
        VolumeList().AddNewItem(this, IdCreate());
    }
    // The box takes only D2 as its width, even if the ball or the other diameter is larger; the
    // cylinder below makes up for that.
    InitUprightTip(AName, D2, L);
    KK = K;
    DD1 = D1;
    DD2 = D2;
    LL = L;
    TTyp = Typ;
    // Round from foot to ball: two tips closer than their boxes' diagonals stand apart.
    const double d = std::max({K, D1, D2});
    // Without a diameter or a length there is no cylinder to fit, and the volume item stays as
    // InitUprightTip left it.
    if (d > 0 && L > 0) {
        FirstVolumeItem().InitCyl(TVector3D{0, 0, 0}, TVector3D{0, 0, L}, d / 2);
    }
}

void TQvKugelspitze::OnCreateByParam() {
    Init("", GetParamFloat("K", 0), GetParamFloat("DA", 0), GetParamFloat("DB", 0),
         GetParamFloat("L", 0), GetParamInt("TYP", 0));
    SetTag(tgShouldHaveLayer);
}

TQvAnlageKugel TQvKugelspitze::AnlageKugel() {
    // The ball ends level with the top of the tip, so its centre lies one radius lower: height 100
    // and K 20 give the centre at Z 90 and the radius 10. Only the centre goes through the
    // element's transformation; the radius is passed on as it is.
    return {TransformPoint3D(TVector3D{0, 0, Hei() - KK / 2}, TM()), KK / 2};
}

std::string TQvKugelspitze::StatusInfo() {
    const TQvAnlageKugel k = AnlageKugel();
    return Name() + " " + TranslateText("Anlagekugel korrigiert") + " " +
           VectorToText3D(k.Center, "", false, 0, 0) + " R" + DoubleToText(k.Radius);
}

void TQvKugelspitze::DoDraw() {
    DrawBallTip(KK, DD1, DD2, LL, TTyp);
    if (!NamesShown()) {
        return;
    }
    for (double az : {0.0, 180.0}) {
        // The labels stay at the fixed height 20 above the foot, while their size and shift follow
        // the ball diameter.
        DrawLabelPlaced(0, 0, 20, 0, 270, az, 0, -KK / 4, DD1 / 2, ArtNr(), KK / 2, QvKeepColor);
    }
}

void TQvKugelspitze::MakeCorners(TLocalPickCorner::TList& SL) {
    // The foot circle follows DD2, the same diameter that sizes the box.
    const double r = DD2 / 2;
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(r, 0, 0);
    SL.CreatePickCorner(-r, 0, 0);
    SL.CreatePickCorner(0, r, 0);
    SL.CreatePickCorner(0, -r, 0);
}

void TQvKugelspitze::MakePoints(TLocalPickPoint::TList& SL) {
    TQvAnlage::MakePoints(SL);
    const TVector3D t = DirectionFromAnglesDeg(0, 30, 0);
    const double r = KK / 2;
    // One point is the centre of the ball, the other its top. The lengths 1.25 r and 0.25 r both
    // reach a quarter radius past the ball's surface: with K 20 they are 12.5 and 2.5.
    SL.CreatePickPoint(TVector3D{0, 0, Hei() - r}, UnitZ3D, ScaleVector3D(t, 1.25 * r));
    SL.CreatePickPoint(TVector3D{0, 0, Hei()}, UnitZ3D, ScaleVector3D(t, 0.25 * r));
}

void TQvKugelspitze::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "KU");
    // The diameter entry is the larger of DD1 and DD2; the ball has its own entry, ParamK.
    WriteNumber(*this, File, "Durchm", std::max(DD1, DD2));
    WriteNumber(*this, File, "ParamK", KK);
    WriteNumber(*this, File, "ParamDA", DD1);
    WriteNumber(*this, File, "ParamDB", DD2);
    WriteNumber(*this, File, "ParamL", LL);
}

void TQvKugelspitze::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvKugelspitze>(Base)) {
        KK = s->KK;
        DD1 = s->DD1;
        DD2 = s->DD2;
        LL = s->LL;
        TTyp = s->TTyp;
    }
}

// ---- The tips ----

void TQvSpitzeFE::Init(const std::string& AName, double D1, double D2, double L) {
    // D2 sizes the box, while the labels and the pick corners go by D1.
    InitUprightTip(AName, D2, L);
    DD1 = D1;
    DD2 = D2;
    LL = L;
}

void TQvSpitzeFE::OnCreateByParam() {
    Init("", GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvSpitzeFE::DoDraw() {
    DrawTipFE(DD1, DD2, LL);
    // The labels hang from the top, not the foot, so they move with the length: L 80 and DA 16 put
    // them at Z 60, 12 from the axis, which is 4 off the shank.
    TipLabels(ArtNr(), LL - 20, DD1 / 2 + 4);
}

void TQvSpitzeFE::MakeCorners(TLocalPickCorner::TList& SL) {
    TipCorners(SL, Hei(), DD1 / 2);
}

void TQvSpitzeFE::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "SF");
}

void TQvSpitzeFE::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvSpitzeFE>(Base)) {
        DD1 = s->DD1;
        DD2 = s->DD2;
        LL = s->LL;
    }
}

void TQvSpitzeF1::Init(const std::string& AName, double D1, double D2, double L) {
    // As with the FE tip, the box follows D2 and the corners D1.
    InitUprightTip(AName, D2, L);
    DD1 = D1;
    DD2 = D2;
    LL = L;
}

void TQvSpitzeF1::OnCreateByParam() {
    Init("", GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvSpitzeF1::DoDraw() {
    DrawTipF1(DD1, DD2, LL);
    // Here the labels sit 15 below the top and directly at the radius of DD1.
    TipLabels(ArtNr(), LL - 15, DD1 / 2);
}

void TQvSpitzeF1::MakeCorners(TLocalPickCorner::TList& SL) {
    TipCorners(SL, Hei(), DD1 / 2);
}

void TQvSpitzeF1::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "S1");
}

void TQvSpitzeF1::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvSpitzeF1>(Base)) {
        DD1 = s->DD1;
        DD2 = s->DD2;
        LL = s->LL;
    }
}

void TQvSpitzeF2::Init(const std::string& AName, double D1, double L) {
    // This tip has a single diameter, which serves the box, the corners and the labels alike.
    InitUprightTip(AName, D1, L);
    DD1 = D1;
    LL = L;
}

void TQvSpitzeF2::OnCreateByParam() {
    Init("", GetParamFloat("DA", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvSpitzeF2::DoDraw() {
    DrawTipF2(DD1, LL);
    // The labels sit only 2 below the top.
    TipLabels(ArtNr(), LL - 2, DD1 / 2);
}

void TQvSpitzeF2::MakeCorners(TLocalPickCorner::TList& SL) {
    TipCorners(SL, Hei(), DD1 / 2);
}

void TQvSpitzeF2::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "S2");
}

void TQvSpitzeF2::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvSpitzeF2>(Base)) {
        DD1 = s->DD1;
        LL = s->LL;
    }
}

// ---- TQvRefKugel ----

void TQvRefKugel::Init(const std::string& AName, double D1, double L) {
    // The box is as wide as the ball and ends at its top, as L counts from the foot to the top of
    // the ball.
    InitUprightTip(AName, D1, L);
    DD1 = D1;
    LL = L;
}

void TQvRefKugel::OnCreateByParam() {
    Init("", GetParamFloat("D", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvRefKugel::DoDraw() {
    DrawRefBall(DD1, LL);
}

// The top and the equator of the ball.
void TQvRefKugel::MakeCorners(TLocalPickCorner::TList& SL) {
    // The equator lies one radius below the top: D 30 and L 50 give the top at 50 and the equator
    // at 35.
    const double r = DD1 / 2;
    SL.CreatePickCorner(0, 0, LL);
    SL.CreatePickCorner(0, r, LL - r);
    SL.CreatePickCorner(0, -r, LL - r);
    SL.CreatePickCorner(r, 0, LL - r);
    SL.CreatePickCorner(-r, 0, LL - r);
}

void TQvRefKugel::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "RK");
}

void TQvRefKugel::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvRefKugel>(Base)) {
        DD1 = s->DD1;
        LL = s->LL;
    }
}

// ---- TQvAufnNied ----

void TQvAufnNied::Init(const std::string& Name, double Len, double Wid, double Hei) {
    TakeArtNrFromName(Name);
    // The bar hangs below its origin: Z runs from -Hei to 0, so the docking point at the origin
    // lies on its upper face. In X it reaches half a width behind the origin and 8 beyond Len.
    InitFlexDim(Name, apNone, TVector3D{-Wid / 2, -Wid / 2, -Hei}, TVector3D{Len + 8, Wid / 2, 0});
    SetStackPlus(ZeroVector3D);
    SetColorValue(QvColorRed);
}

void TQvAufnNied::OnCreateByParam() {
    // The width is the value of "D=" plus 8, and the thickness comes from "StackZ=". With neither
    // given and LL 100, the bar is 32 wide and 2 thick, and X runs from -16 to 108.
    Init(Name(), GetParamFloat("LL", 0), GetParamFloat("D=", 24) + 8, GetParamFloat("StackZ=", 2));
}

void TQvAufnNied::DoDraw() {
    DrawHolderBar(Len(), Wid(), Hei());
}

void TQvAufnNied::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(Len(), 0, 0);
}

void TQvAufnNied::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "NA");
}

// ---- TQvKranoese ----

TQvKranoese::TQvKranoese() {
    // The base's constructor has run by now, so clearing the tag here has the last word: this kind
    // accepts connectors.
    ClrTag(tgNoVerbinder);
}

void TQvKranoese::Init(const std::string& AName, double D, double H) {
    // An unnamed eye gets its height from the diameter, a quarter more and rounded: D 30 gives
    // 37.5 and so 38. A named one is 50 high.
    const double h = AName.empty() ? std::round(D + D / 4) : 50;
    InitXYSym(AName, apNone, D, D, h);
    SetColorValue(QvColorLime);
    DD = D;
}

void TQvKranoese::OnCreateByParam() {
    // This way does not pass through Init: the box is always 50 x 25, and only the height depends
    // on the article, 80 for a high crane eye and 45 for the others.
    const double h = QvCatalogueConfig().IsHighCraneEye(BaseArtNr()) ? 80 : 45;
    InitFlexDim(NameFromBez(*this), apNone, TVector3D{-25, -12.5, 0}, TVector3D{25, 12.5, h});
    // The parameter holds a full raster, and half of it moves the lower docking point in X and Y:
    // 50 gives (-25, -25, 0).
    const double x = GetParamFloat("StackMinusRM", 0) / 2;
    SetStackPlus(ZeroVector3D);
    SetStackMinus({-x, -x, 0});
}

void TQvKranoese::DoDraw() {
    // The name chooses the picture: an unnamed eye is drawn from its diameter, a named one the way
    // the base draws it.
    if (Name().empty()) {
        DrawCraneEye(DD);
    } else {
        TQvAnlage::DoDraw();
    }
}

void TQvKranoese::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvKranoese>(Base)) {
        DD = s->DD;
    }
}

// ---- TQvFuss ----

TQvFuss::TQvFuss() {
    ClrTag(tgNoVerbinder);
}

void TQvFuss::OnCreateByParam() {
    const std::string name = NameFromBez(*this);
    const TQvProfile p = GetParamProfil();
    // Half the raster of the profile, used below to shift the lower docking point to the raster's
    // corner.
    const double h = QvProfileRastermass(p) / 2;
    // The article as a whole number; any other text names no foot.
    int art = 0;
    if (!TryStrToInt(BaseArtNr(), art)) {
        art = 0;
    }
    double s = 24, t = 4;
    // When the configuration knows no size, both values are set again, so nothing the lookup may
    // have left in them is used: the foot is then 24 square and 4 thick.
    if (!QvCatalogueConfig().TryFootSize(IntToStr(art), s, t)) {
        s = 24;
        t = 4;
    }
    // The plate is centred on the origin and starts 2 above it; the default size gives X and Y
    // from -12 to 12 and Z from 2 to 6.
    InitFlexDim(name, p, TVector3D{-s / 2, -s / 2, 2}, TVector3D{s / 2, s / 2, t + 2});
    SetStackPlus(ZeroVector3D);
    SetStackMinus({-h, -h, 0});
}

// ---- TQvBockrolle ----

void TQvBockrolle::Init(const std::string& AName, double G, double D) {
    // The whole box follows from the roller diameter: D 40 gives 40 x 20 x 50. Width and height
    // are rounded to whole numbers.
    InitXYSym(AName, apNone, D, std::round(D / 2), std::round(D + D / 4));
    SetColorValue(QvColorLime);
    DD = D;
    // Only X and Y of the lower docking point move, by a full raster; Z stays as the box left it,
    // so this has to follow the sizing.
    SetStackMinus({-G, -G, StackMinus()[2]});
}

void TQvBockrolle::OnCreateByParam() {
    Init("", std::round(GetParamRastermass()), GetParamFloat("D", 0));
}

void TQvBockrolle::DoDraw() {
    DrawRollerBlock(DD);
}

// The corners of the fork plate.
void TQvBockrolle::MakeCorners(TLocalPickCorner::TList& SL) {
    // The plate reaches past the box in Y: D 48 gives corners at X 24 and Y 20, since 8 + 12 is
    // 20, while the box ends at 12.
    CrossCorners(SL, DD / 2, DD / 6 + DD / 4);
}

void TQvBockrolle::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "ROL");
}

void TQvBockrolle::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvBockrolle>(Base)) {
        DD = s->DD;
    }
}

// ---- TQvFugrion ----

void TQvFugrion::Init(const std::string& AName, double D, double H) {
    // The box is centred on the axis, D square and H high; the two values are kept as well for the
    // drawing routine.
    InitXYSym(AName, apNone, D, D, H);
    SetColorValue(QvColorLime);
    DD = D;
    HH = H;
}

void TQvFugrion::OnCreateByParam() {
    Init("", GetParamFloat("D", 0), GetParamFloat("H", 0));
}

void TQvFugrion::DoDraw() {
    DrawGapSetter(DD, HH);
}

void TQvFugrion::MakeCorners(TLocalPickCorner::TList& SL) {
    // Corners are offered at the foot only, at half the diameter on each side.
    CrossCorners(SL, DD / 2, DD / 2);
}

void TQvFugrion::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "GAP");
}

void TQvFugrion::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvFugrion>(Base)) {
        DD = s->DD;
        HH = s->HH;
    }
}

// ---- TQvSchild ----

TQvSchild::TQvSchild() {
    ClrTag(tgNoVerbinder);
}

void TQvSchild::Init(const std::string& AName, double Length, double Width, double Height,
                     const std::string& T) {
    // The name of the base is needed here because this class has an Init of its own with one more
    // argument.
    TQvAnlage::Init(AName, Length, Width, Height);
    SetColorValue(QvColorYellow);
    TT = T;
}

void TQvSchild::OnCreateByParam() {
    // The quotation mark is part of the key that holds the label text.
    Init("", GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         GetParamStr("T\""));
}

void TQvSchild::DoDraw() {
    const double w = Wid();
    DrawRidgeBox(Len(), w, Hei(), 0);
    // Position and size of the text follow the width alone. A width of 40 starts it at X 10 and Y
    // 15 with the size 10, so that it runs from 15 to 25 about the middle line at 20.
    DrawLabelAt(w / 4, w / 2 - w / 8, Hei(), TT, w / 4, 0, 0);
}

void TQvSchild::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(Len(), 0, 0);
    SL.CreatePickCorner(0, Wid(), 0);
    SL.CreatePickCorner(Len(), Wid(), 0);
}

void TQvSchild::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "LB");
    // The label text has no place among the type and sizes, so it gets an entry of its own.
    File.WriteString(QvWriteSection(*this), "Text", TT);
}

void TQvSchild::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvSchild>(Base)) {
        TT = s->TT;
    }
}

// ---- TQvAbstecker ----

TQvAbstecker::TQvAbstecker() {
    ClrTag(tgNoVerbinder);
}

void TQvAbstecker::Init(const std::string& AName, double Length, double Width, double Height,
                        double L1, double D, double R) {
    // The holder starts at its origin and runs evenly to both sides of the X axis.
    InitFlexDim(AName, apNone, TVector3D{0, -Width / 2, 0}, TVector3D{Length, Width / 2, Height});
    SetColorValue(QvColorLime);
    LL1 = L1;
    DD = D;
    RR = R;
    HH = Height;
    // Only Y of the lower docking point is replaced, by half the width; X and Z are read back from
    // what the sizing left.
    SetStackMinus({StackMinus()[0], Width / 2, StackMinus()[2]});
}

void TQvAbstecker::OnCreateByParam() {
    // LA is the length of the holder, while LB becomes L1, the distance along the axis used for
    // drawing and the corners.
    Init("", GetParamFloat("LA", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         GetParamFloat("LB", 0), GetParamFloat("D", 0), GetParamFloat("R", 0));
}

void TQvAbstecker::DoDraw() {
    DrawPinHolder(Len(), Wid(), HH, LL1, DD);
}

void TQvAbstecker::MakeCorners(TLocalPickCorner::TList& SL) {
    const double l = Len(), w = Wid() / 2;
    SL.CreatePickCorner(0, w, 0);
    SL.CreatePickCorner(0, -w, 0);
    SL.CreatePickCorner(l, w, 0);
    SL.CreatePickCorner(l, -w, 0);
    // Two more corners mark the axis at the distance LL1, at the foot and at the top.
    SL.CreatePickCorner(LL1, 0, 0);
    SL.CreatePickCorner(LL1, 0, Hei());
}

void TQvAbstecker::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "ABS");
}

void TQvAbstecker::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvAbstecker>(Base)) {
        LL1 = s->LL1;
        DD = s->DD;
        HH = s->HH;
        RR = s->RR;
    }
}

// ---- TQvPrismenblock ----

void TQvPrismenblock::Init(const std::string& AName, double Length, double Width, double Height,
                           double Delta) {
    // The sign of Delta is dropped, so DD is the depth of the groove and never negative.
    DD = std::abs(Delta);
    TQvAnlage::Init(AName, Length, Width, Height);
    // The part above docks at the bottom of the groove, in the middle of the block: 100 x 40 x 30
    // with a Delta of -10 gives (50, 20, 20). This follows the base's Init, which sets the box.
    SetStackPlus({std::abs(Length) / 2, Width / 2, Height - DD});
    // The lower docking point lies under the upper one and keeps its Z.
    SetStackMinus({std::abs(Length) / 2, Width / 2, StackMinus()[2]});
}

void TQvPrismenblock::OnCreateByParam() {
    Init("", GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         GetParamFloat("D", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvPrismenblock::DoDraw() {
    DrawGrooveBox(Len(), Wid(), Hei(), DD);
}

void TQvPrismenblock::MakeCorners(TLocalPickCorner::TList& SL) {
    const double l = Len(), w = Wid(), h = Hei();
    AddBoxCorners(SL, 0, 0, 0, l, w, h);
    // The ends of the groove's bottom line count as corners only if there is a groove; at depth 0
    // they would be mere points on the upper edges.
    if (DD > 0) {
        SL.CreatePickCorner(0, w / 2, h - DD);
        SL.CreatePickCorner(l, w / 2, h - DD);
    }
}

void TQvPrismenblock::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "PB");
    // The depth is written as kept, without the sign it may have been given with.
    WriteNumber(*this, File, "Delta", DD);
}

void TQvPrismenblock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    if (const auto* s = SourceOf<TQvPrismenblock>(Base)) {
        DD = s->DD;
    }
}
