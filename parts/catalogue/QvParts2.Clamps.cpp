// The legacy clamps: toggle clamps, clamp holder, hold-down spring, strap clamp, suction cup.
#include <cmath>

#include "QvDrawParts.h"
#include "QvParts2.h"
#include "SysIniFile.h"

// Sizes, draws and writes the legacy clamps. OnCreateByParam reads the sizes and calls Init; all
// kinds but the suction cup go through InitSpanner there, which demands an article and sets name,
// colour and tags. Each kind keeps in fields of its own what its drawing routine needs beyond the
// box, so AssignFrom has to copy these as well.
QV_RTTI_CLASS(QvParts2, TQvSpannerLegacy) {}
QV_RTTI_CLASS(QvParts2, TQvKniehebel) {}
QV_RTTI_CLASS(QvParts2, TQvKniehebel1) {}
QV_RTTI_CLASS(QvParts2, TQvKniehebel2) {}
QV_RTTI_CLASS(QvParts2, TQvKniehebel3) {}
QV_RTTI_CLASS(QvParts2, TQvKniehebel4) {}
QV_RTTI_CLASS(QvParts2, TQvKlemmhalter) {}
QV_RTTI_CLASS(QvParts2, TQvNiederhalter) {}
QV_RTTI_CLASS(QvParts2, TQvPratze) {}
QV_RTTI_CLASS(QvParts2, TQvSauger) {}

// ---- TQvSpannerLegacy ----

void TQvSpannerLegacy::InitSpanner(double Len, double Wid, double Hei, bool Flex) {
    // The article has to be known before any clamp is sized; without it the creation ends here
    // with an exception.
    if (BaseArtNr().empty()) {
        throw TQvElement::eMinor(ClassName() + ": keine Artikelnummer");
    }
    const std::string name = GetParamStr("Bez=");
    if (Flex) {
        // The flexible box reaches Wid to either side of the axis and Wid behind the origin, so it
        // becomes 2 * Wid wide and Len + Wid long.
        InitFlexDim(name, apNone, TVector3D{-Wid, -Wid, 0}, TVector3D{Len, Wid, Hei});
    } else {
        InitLWH(name, apNone, Len, Wid, Hei);
    }
    SetColorValue(QvColorSalmon);
    SetTag(tgNoCollision);
    SetTag(tgNoVolume);
}

// ---- Toggle clamps ----

void TQvKniehebel::Init(double L1, double M, double H, double L2, double B, double L3, double Screw,
                        double Hor, bool NoWrite) {
    // The zero size is a placeholder: this call is made for the article check, the name, the
    // colour and the tags. The real box follows below.
    InitSpanner(0, 0, 0, false);
    if (NoWrite) {
        SetTag(tgNoWrite);
    }
    // The origin lies inside the length, L1 from the rear end. LA 40, LB 60, LC 30 and BB 20 give
    // X from -40 to 90 and Y from -10 to 10.
    InitFlexDim("", apNone, TVector3D{-L1, -B / 2, 0}, TVector3D{L2 + L3, B / 2, H});
    LL1 = L1;
    MM = M;
    HH = H;
    LL2 = L2;
    BB = B;
    LL3 = L3;
    BSCREW = Screw;
    BHOR = HasHor() ? Hor : 0;
    NN = Name();
    // The kind is asked for its docking point last, when all sizes are in the fields and it can
    // work from them.
    SetStackPlus(KindStackPlus());
}

void TQvKniehebel::OnCreateByParam() {
    auto v = [&](const char* Key) { return GetParamFloat(Key, 0); };
    // HOR is read only for kinds that have it; Init applies the same test again for callers that
    // pass the value directly.
    Init(v("LA"), v("M"), v("HH"), v("LB"), v("BB"), v("LC"), v("SCREW"), HasHor() ? v("HOR") : 0,
         GetParamInt("NWR", 0) == 1);
}

// The routines tell only a value of 1 from any other.
TToggleClampDims TQvKniehebel::Dims() const {
    TToggleClampDims d;
    d.NN = NN;
    d.LL1 = LL1;
    d.MM = MM;
    d.HH = HH;
    d.LL2 = LL2;
    d.BB = BB;
    d.LL3 = LL3;
    d.BSCREW = BSCREW == 1 ? 1 : 0;
    d.BHOR = BHOR == 1 ? 1 : 0;
    return d;
}

void TQvKniehebel::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, 0);
}

void TQvKniehebel::DoWrite(TSysIniFile& File) {
    // The kinds share this writer and differ only in the type text that KindTyp supplies.
    WriteTypLBH(File, KindTyp());
}

void TQvKniehebel::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    // The base copies its part first. The clamp's own sizes follow only if the source is a toggle
    // clamp too; from another class they stay unchanged. A field added to the class needs a line
    // here.
    TQvSpannerLegacy::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvKniehebel*>(&Base)) {
        NN = s->NN;
        LL1 = s->LL1;
        MM = s->MM;
        HH = s->HH;
        LL2 = s->LL2;
        BB = s->BB;
        LL3 = s->LL3;
        BSCREW = s->BSCREW;
        BHOR = s->BHOR;
    }
}

void TQvKniehebel1::DoDraw() {
    DrawToggleClamp1(Dims());
}
void TQvKniehebel2::DoDraw() {
    DrawToggleClamp2(Dims());
}
void TQvKniehebel3::DoDraw() {
    DrawToggleClamp3(Dims());
}
void TQvKniehebel4::DoDraw() {
    DrawToggleClamp4(Dims());
}

// ---- TQvKlemmhalter ----

void TQvKlemmhalter::Init(double D, double H, double B) {
    // The box is D square and H high. B does not enter it and goes only to the drawing routine.
    InitSpanner(D, D, H, false);
    DD = D;
    HH = H;
    BB = B;
}

void TQvKlemmhalter::OnCreateByParam() {
    // The height comes from the key LL, and B is fixed at 12.5, as no parameter carries it.
    Init(GetParamFloat("DD", 0), GetParamFloat("LL", 0), 12.5);
    SetTag(tgShouldHaveLayer);
}

void TQvKlemmhalter::DoDraw() {
    DrawClampHolder(DD, HH, BB);
}

void TQvKlemmhalter::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(0, 0, HH);
}

void TQvKlemmhalter::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "KH");
}

void TQvKlemmhalter::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvSpannerLegacy::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvKlemmhalter*>(&Base)) {
        DD = s->DD;
        HH = s->HH;
        BB = s->BB;
    }
}

// ---- TQvNiederhalter ----

void TQvNiederhalter::Init(double Len, double Wid, double Hei) {
    InitSpanner(Len, Wid, Hei, true);
    NN = Name();
    // The docking point lies at the end of the arm and below the origin: Len 100, Wid 10 and Hei
    // 50 give (100, 0, -30).
    SetStackPlus({Len, 0, -(Hei - 2 * Wid)});
}

void TQvNiederhalter::OnCreateByParam() {
    Init(GetParamFloat("LL", 0), GetParamFloat("BB", 0), GetParamFloat("HH", 0));
}

THoldDownShape TQvNiederhalter::Shape() const {
    // Takes back what the flexible box added. LL 100 and BB 10 give a box 110 long and 20 wide;
    // 110 - 10 is the arm length 100 again, and 20 / 2 the half width 10.
    return HoldDownShape(Len() - Wid() / 2, Wid() / 2, Hei());
}

// Its arm's tip ends where the spring docks, on what it presses.
void TQvNiederhalter::DoDraw() {
    const THoldDownShape s = Shape();
    DrawHoldDown(NN, s.Tip.X, s.B, Hei());
}

void TQvNiederhalter::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, Hei());
    SL.CreatePickCorner(Len(), 0, 0);
}

void TQvNiederhalter::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "NH");
}

void TQvNiederhalter::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvSpannerLegacy::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvNiederhalter*>(&Base)) {
        NN = s->NN;
    }
}

// ---- TQvPratze ----

// Drawn about its axis from the nose at its origin: the box is as wide on either side.
void TQvPratze::Init(double Length, double Width, double Height, double M) {
    // As with the toggle clamps, this call brings the checks, name, colour and tags, and the next
    // one the real box.
    InitSpanner(0, 0, 0, false);
    InitFlexDim("", apNone, TVector3D{0, -Width / 2, 0}, TVector3D{Length, Width / 2, Height});
    MM = M;
    NN = Name();
    // Z is set to 0 and X and Y stay as the box left them, so the docking point is level with the
    // claw's foot and not its top.
    SetStackPlus({StackPlus()[0], StackPlus()[1], 0});
}

void TQvPratze::OnCreateByParam() {
    Init(GetParamFloat("LL", 0), GetParamFloat("BB", 0), GetParamFloat("HH", 0),
         GetParamFloat("MM", 0));
}

void TQvPratze::DoDraw() {
    DrawClaw(NN, Len(), Wid(), Hei(), MM);
}

void TQvPratze::MakeCorners(TLocalPickCorner::TList& SL) {
    // The corners lie on the axis, foot and top at both ends, because the box runs evenly to both
    // sides of Y = 0.
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(0, 0, Hei());
    SL.CreatePickCorner(Len(), 0, 0);
    SL.CreatePickCorner(Len(), 0, Hei());
}

void TQvPratze::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "PR");
}

void TQvPratze::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvSpannerLegacy::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvPratze*>(&Base)) {
        NN = s->NN;
        MM = s->MM;
    }
}

// ---- TQvSauger ----

void TQvSauger::Init(const std::string& AName, double D1, double D2, double L1, double L2) {
    // The cup does not use InitSpanner: it needs no article, gets none of the clamp tags and is
    // yellow. Its box is D2 square and L2 high; D1 and L1 serve the drawing only.
    InitXYSym(AName, apNone, D2, D2, L2);
    SetColorValue(QvColorYellow);
    DD1 = D1;
    DD2 = D2;
    LL1 = L1;
    LL2 = L2;
}

void TQvSauger::OnCreateByParam() {
    // No parameter gives L1, so it is 0 for a cup made this way; the key L fills L2.
    Init("", GetParamFloat("DA", 0), GetParamFloat("DB", 0), 0, GetParamFloat("L", 0));
}

void TQvSauger::DoDraw() {
    DrawSuctionCup(DD1, DD2, LL1, LL2);
}

void TQvSauger::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvSpannerLegacy::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvSauger*>(&Base)) {
        DD1 = s->DD1;
        DD2 = s->DD2;
        LL1 = s->LL1;
        LL2 = s->LL2;
    }
}
