// The clamping and resting units with their extension bar, the standard main mount with its
// three mounting positions, and the screw older models hold.
#include <cmath>

#include "QvOccElement.h"
#include "QvParts7.h"
#include "QvUtils.h"
#include "SysIniFile.h"
#include "SysTMS.h"
#include "SysWin.h"

// Composes clamping units, their extension bar, a main mount and an older screw from sizes in the
// creation text. For a unit, Init records the overall size and colour, then hands over to one of
// two variants by type number. Each variant draws its bodies lying flat, turns them upright and
// shifts the whole so that the top reference point becomes the origin, with the lower stacking
// point at the underside. The main mount has no child bodies, just a box and a stacking offset.
QV_RTTI_CLASS(QvParts7, TQvUnit) {}
QV_RTTI_CLASS(QvParts7, TQvUnitExtension) {}
QV_RTTI_CLASS(QvParts7, TQvStandardHauptaufnahme) {}
QV_RTTI_CLASS(QvParts7, TQvSchraubeDeprecated) {}

namespace {
// Marks the outline plate and the cover, so the name appears on both sides of the body; the faces
// must exist before the call.
void EngraveUnit(TQvKoerper& B, const std::string& Name, double X, double Y, double H) {
    for (TQvFlaeche* f : {B.First(), B.Last()}) {
        f->AddBezeichnung(X, Y, Name, H, 0);
    }
}

// The caller owns the column and places it; H has to be greater than zero for the kernel to make
// it.
std::unique_ptr<TQvOccCylinderRect> KernelColumn(double L, double W, double H) {
    auto c = std::make_unique<TQvOccCylinderRect>();
    c->Init("", "", false);
    c->Initialize(L, W, H);
    return c;
}
} // namespace

// ---- TQvUnit ----

void TQvUnit::Init(const std::string& AName, double U, double W, double Hu, int Typ, int RotSp) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    RotSP = RotSp;
    InitLWH(AName, apNone, U, W, Hu);
    SetColorValue(QvColorGreen);
    if (Typ >= 1 && Typ <= 4) {
        InitVariantA(AName, U, W, Hu, Typ);
    } else if (Typ >= 11 && Typ <= 14) {
        InitVariantB(AName, Hu, Typ);
    } else {
        // Types 5 to 10 and those outside 1 to 14 end here, after Clear has already removed the
        // former parts.
        throw TQvElement::eMinor("Unerlaubter Unit-Typ!");
    }
    Freeze();
}

void TQvUnit::InitVariantA(const std::string& AName, double U, double W, double Hu, int Typ) {
    // An exact comparison: only a length of 194 gets the 25 high plate and the second set of
    // bores, while 193.9 counts as small with a height of 20.
    const bool big = U == 194;
    const double y0 = big ? 25 : 20, a = y0 / 2;
    auto k = CreatePlateBody("K", {{0, 0}, {U, 0}, {U, y0}, {0, y0}}, W);
    for (TQvFlaeche* f : {k->First(), k->Last()}) {
        for (double x : {39.0, 60.0}) {
            f->AddBohrung(x, a, 3.3, 8, true);
        }
        if (big) {
            for (double x : {123.0, 144.0}) {
                f->AddBohrung(x, a, 3.3, 8, true);
            }
        }
    }
    EngraveUnit(*k, AName, 5, 5, 7);
    // Wall 3 is the edge from (U, y0) back to (0, y0), the plate's upper side once it stands. The
    // value y0 - 1 stays one below the plate's height: 24 of 25, or 19 of 20.
    if (TQvFlaeche* top = PlateWall(*k, 3)) {
        for (double x : big ? std::vector<double>{50, 71, 134, 155} : std::vector<double>{45, 66}) {
            top->AddBohrung(x, 12.5, 3.3, y0 - 1, true);
        }
    }
    k->RX90();
    // The turn sends the extrusion towards negative Y; this brings a 25 wide plate back from
    // -25..0 to 0..25.
    k->TY(25);
    auto s = CreatePlateBody("S", {{0, 0}, {38, 0}, {38, 12}, {0, 12}}, Hu != 45 ? 57 : 7, "B");
    // Ends flush with the plate and is centred across it: for a U of 194 it covers X 156 to 194,
    // and Y 6.5 to 18.5 around 12.5.
    s->Move(U - 38, 6.5, y0);
    if (Typ == 1) {
        // Fills the gap between plate and full height, so Hu must exceed y0: with Hu 45 and y0 25
        // the column is 20 high.
        auto column = KernelColumn(25, 25, Hu - y0);
        column->Move(12.5, 12.5, y0);
        Add(std::move(column));
    }
    Add(std::move(k));
    Add(std::move(s));
    SetStackPlus(ZeroVector3D);
    // Type 1 is referenced at the top of its column, the others at the top of the plate. After the
    // move the underside lies at -z, where the lower stacking point goes.
    const double z = Typ == 1 ? Hu : y0;
    Move(Typ == 1 ? -12.5 : -10, -12.5, -z);
    SetStackMinus({39, StackMinus()[1], -z});
}

// Type 11 would stand on a column of no height, which the kernel cannot make: it gets none.
void TQvUnit::InitVariantB(const std::string& AName, double Hu, int Typ) {
    // Only type 13 has the longer foot, and only type 12 gains 32 in height from the piece on top.
    const double w = Typ == 13 ? 60 : 50, e = Typ == 12 ? 32 : 0;
    if (Typ == 12) {
        auto ball = CreateLocalTube("Auflagekugel", 5, 0, 5, 0, 32);
        ball->Move(10, 10, Hu);
        Add(std::move(ball));
    }
    auto k = CreatePlateBody("K", {{0, 0}, {w, 0}, {w, 10}, {20, 10}, {20, Hu}, {0, Hu}}, 20);
    EngraveUnit(*k, AName, 5, 2, 5);
    if (TQvFlaeche* w1 = PlateWall(*k, 1)) {
        w1->AddBohrung(w - 15.5, 10, 3.3, 3.5, false);
    }
    if (TQvFlaeche* w3 = PlateWall(*k, 3)) {
        // Wall 3 is the foot's top and runs from x = w back to 20, so 15.5 along it meets the w -
        // 15.5 used on wall 1: 34.5 for a w of 50.
        w3->AddBohrung(5, 10, 3, 9.9, true);
        w3->AddBohrung(26, 10, 3, 9.9, true);
        w3->AddBohrung(15.5, 10, 5.5, 7, true);
    }
    k->RX90();
    k->TY(20);
    Add(std::move(k));
    // The full height including the piece on top: type 12 with Hu 45 gives 77, so the origin lands
    // on its upper end.
    const double c = Hu + e;
    Move(-10, -10, -c);
    SetStackPlus(ZeroVector3D);
    SetStackMinus({Typ == 13 ? 25.0 : 10.0, 0, -c});
}

void TQvUnit::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDiverseMol::AssignFrom(Base, NewName);
    // The base copy does not know RotSP; a source that is not a unit leaves the present value
    // alone.
    if (const auto* u = dynamic_cast<const TQvUnit*>(&Base)) {
        RotSP = u->RotSP;
    }
}

void TQvUnit::OnCreateByParam() {
    // The names are crossed: H feeds the length U, and L feeds the height Hu. A missing TYP
    // arrives as 0, which Init refuses.
    Init(GetParamStr("N"), GetParamFloat("H", 0), GetParamFloat("B", 0), GetParamFloat("L", 0),
         RoundedParam(GetParamFloat("TYP", 0)), RoundedParam(GetParamFloat("RZ", 0)));
    SetTag(tgShouldHaveLayer);
}

void TQvUnit::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "Unit");
    const std::string s = QvWriteSection(*this);
    // Crosses the names back to match the creation text, so Hei goes out as the length and Len as
    // the height.
    File.WriteString(s, "Laenge", FloatToStrDec3(Hei()));
    File.WriteString(s, "Breite", FloatToStrDec3(Wid()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Len()));
    File.WriteString(s, "LocRZ", std::to_string(RotSP));
}

// ---- TQvUnitExtension ----

void TQvUnitExtension::Init(const std::string& AName) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    auto k = CreatePlateBody("K", {{0, 0}, {38, 0}, {38, 12}, {0, 12}}, 58);
    // Places the fixed 38 by 12 bar at X -38 to 0 and Y 6 to 18, so it extends to the negative
    // side of the origin.
    k->Move(-38, 6, 0);
    EngraveUnit(*k, AName, 5, 5, 7);
    Add(std::move(k));
}

void TQvUnitExtension::OnCreateByParam() {
    Init(GetParamStr("N"));
    SetTag(tgShouldHaveLayer);
}

void TQvUnitExtension::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "ExtUnit");
    const std::string s = QvWriteSection(*this);
    // Crossed as for the unit: the bar's 58 is written as its length and the 38 as its height.
    File.WriteString(s, "Laenge", FloatToStrDec3(Hei()));
    File.WriteString(s, "Breite", FloatToStrDec3(Wid()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Len()));
}

// ---- TQvStandardHauptaufnahme ----

void TQvStandardHauptaufnahme::Init(const std::string& AName, double L, double B, double H,
                                    int Typ) {
    if (std::abs(L) <= 1e-6) {
        L = B;
    }
    // Centred in X but not in Y: a B of 100 spans -55 to 45.
    InitFlexDim(AName, apNone, {-L / 2, -0.55 * B, 0}, {L / 2, 0.45 * B, H});
    SetStackPlus(ZeroVector3D);
    static const char* const Seqs[] = {"RX180 RY-90 X64 Z25", "RX-180 RY-90 X84 Z31",
                                       "RY90 X102 Y50 Z22"};
    // The bounds guard the index into Seqs, so another position needs both the array and this test
    // extended.
    if (Typ >= 0 && Typ <= 2) {
        // The mounting position places the part on it: the offset undoes the position.
        SetStackOffsSeq(MatrixToTMSText(InvertMatrix(TMSTextToMatrix(Seqs[Typ]))));
    } else {
        SetStackOffsSeq("");
    }
}

void TQvStandardHauptaufnahme::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         RoundedParam(GetParamFloat("TYP=", 0)));
}

// ---- TQvSchraubeDeprecated ----

void TQvSchraubeDeprecated::Init(const std::string& AName, double DA, double DB, double L) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    SetColorValue(QvColorLime);
    // L is the length of the upper tube alone; the shank's length follows from DA. For a DA of 12
    // the tube's inner diameter is 9.
    Add(CreateLocalTube("Z1", DB, 0.75 * DA, DB, 0.75 * DA, L));
    auto z2 = CreateLocalTube("Z2", DA, 0, DA, 0, 2.5 * DA);
    // Lowers the shank by its own length, so it ends where the tube begins: from -30 to 0 for a DA
    // of 12.
    z2->Move(2.5 * DA, alZMinus);
    Add(std::move(z2));
}

void TQvSchraubeDeprecated::OnCreateByParam() {
    Init("Screw", GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("L", 0));
}
