// The kit's adjustable parts; every Init builds its chain top down, each member stacked on the
// one before.
#include "QvSchlitten.h"

#include <cmath>
#include <regex>

#include "QvIndiconsUtils.h"
#include "QvKinParams.h"
#include "QvParts7.h"
#include "QvPartsLocal.h"
#include "QvPolyeder.h"
#include "QvZylinder.h"
#include "SysClassMgr.h"
#include "SysWin.Messages.h"

// Builds slides, a stroke element, a screw jack and raster blocks as chains of bodies and
// variators, the variators carrying the adjustable travel between the bodies. An OnCreateByParam
// method reads the sizes from the parameter text and hands them to Init, which adds the members
// and sets the stack points that fix where the next one sits. The stroke element and the jack also
// take part in the adjustment passes, where a negative travel is raised by one raster and counted
// in PostAdjustRasterShifts. The jack further adds extension pieces when its travel exceeds its
// own range, and keeps pointers to its members that a copy must set anew.
QV_RTTI_CLASS(QvSchlitten, TQvSchlitten) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenUnten) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenOben) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenCustom) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenE) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenK) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenKOben) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenKMitte) {}
QV_RTTI_CLASS(QvSchlitten, TQvSchlittenKUnten) {}
QV_RTTI_CLASS(QvSchlitten, TQvHubelement) {}
QV_RTTI_CLASS(QvSchlitten, TQvKinSchraubbock) {}
QV_RTTI_CLASS(QvSchlitten, TQvQ1D) {}
QV_RTTI_CLASS(QvSchlitten, TQvQ1DV) {}
QV_RTTI_CLASS(QvSchlitten, TQvGP2D) {}
QV_RTTI_CLASS(QvSchlitten, TQvGP2DV) {}

namespace {
// More rasters than this on one side is no part of the kit but a bad size.
constexpr double MaxRasterCount = 400;

int RasterCount(double Length, double RM) {
    const double n = Length / RM;
    // Written as a negated comparison so that NaN and the infinity from a zero raster are refused
    // too. The limit applies before rounding. A negative length within the limit passes and gives
    // a count below 1, for which the callers' loops do not run.
    if (!(std::fabs(n) <= MaxRasterCount)) {
        throw TQvElement::eMinor(SafeFormat("%s mm: zu viele Raster von %s mm",
                                            {FloatToStrDec3(Length), FloatToStrDec3(RM)}));
    }
    // Rounding absorbs small deviations: 99 mm on a raster of 25 is 3.96 and counts as 4.
    return RoundHalfAwayToInt(n);
}

void SetStackPlusZ(TQvElement& E, double Z) {
    TVector3D p = E.StackPlus();
    p[2] = Z;
    E.SetStackPlus(p);
}

// "L", "B", "H" and "TYP=" of a slide's creation parameters.
struct TSlideParams {
    double RM, L, B, H;
    int Typ;
};
TSlideParams ReadSlideParams(const TQvElement& E) {
    // A key that is absent reads as 0; a missing "TYP=" therefore takes the branch of SlideHalf
    // that counts rasters from the sizes.
    return {KinParamRasterRequired(E), E.GetParamFloat("L", 0), E.GetParamFloat("B", 0),
            E.GetParamFloat("H", 0), RoundHalfAwayToInt(E.GetParamFloat("TYP=", 0))};
}
} // namespace

// Extra length at each end of a type 1 slide. The comparisons are exact, so a raster of 25.1 gets
// 0 like all other values. TQvSchlittenK::OnCreateByParam takes the offset off the length twice,
// once for each end.
double SchlittenEndOffset(double RM) {
    if (RM == 25) {
        return 2;
    }
    if (RM == 40) {
        return 4;
    }
    if (RM == 50) {
        return 5;
    }
    return 0;
}

// ---- Slide halves ----

namespace {
// The upper half is a T-section reaching into the U-section of the lower one; bores on top of
// the upper, studs under the lower half.
TQvSchlitten* SlideHalf(bool Upper, TQvProfile Profil, double RM, double L, double B, double H,
                        int Typ, const std::string& Label) {
    QV_ASSERT_MSG(RM > 0, "TQvSchlitten: no raster");
    // Type 1 has a fixed field of two by two and an end offset. The other types derive the field
    // from the sizes: L = 125 on a raster of 25 gives (125 - 25) / 25 = 4 positions along the
    // length. The counts are taken before the body is allocated, so a refused size leaves nothing
    // behind.
    int nL = 2, nB = 2;
    double o = SchlittenEndOffset(RM), g = 0, f = -RM / 2;
    if (Typ != 1) {
        nL = RasterCount(L - RM, RM);
        nB = RasterCount(B, RM);
        o = 0;
        g = -RM / 2;
        f = 0;
    }
    const std::string name = TranslateText(Upper ? "S-Oben" : "S-Unten");
    // The cast gives the conditional operator a common type; pointers to two sibling classes would
    // not convert to each other.
    TQvSchlitten* k = Upper ? static_cast<TQvSchlitten*>(new TQvSchlittenOben(name, Profil, false))
                            : new TQvSchlittenUnten(name, Profil, false);
    TQvFlaeche* a = k->AddFlaeche("A", Upper ? -5 : 0);
    const double q = RM / 4;
    if (Upper) {
        // Both outlines share one coordinate system so that they fit. With RM = 40, B = 80 and H =
        // 30, q is 10: the upper half's web spans 10 to 70 in width and 10 to 21 in height, its
        // flange 21 to 30. The lower half has a floor up to 10 and walls of width 10 up to 21, so
        // web and flange rest on it.
        for (auto [x, y] : {std::pair{B, H},
                            {0.0, H},
                            {0.0, 0.7 * H},
                            {q, 0.7 * H},
                            {q, q},
                            {B - q, q},
                            {B - q, 0.7 * H},
                            {B, 0.7 * H}}) {
            a->AddPunkt(x, y);
        }
    } else {
        for (auto [x, y] : {std::pair{0.0, 0.0},
                            {B, 0.0},
                            {B, 0.7 * H},
                            {B - q, 0.7 * H},
                            {B - q, q},
                            {q, q},
                            {q, 0.7 * H},
                            {0.0, 0.7 * H}}) {
            a->AddPunkt(x, y);
        }
    }
    k->Aufziehen(L, "");
    // Face 1 comes from the first outline edge, which is the top of the upper half and the
    // underside of the lower one. Reordering the points would move the bores and studs to another
    // side.
    TQvFlaeche* face = k->GetFlaeche(1);
    for (int i = 1; i <= nL; ++i) {
        for (int j = 1; j <= nB; ++j) {
            const double x = o + g + RM * i, y = RM * j;
            if (Upper) {
                face->AddBohrung(x, y, q, q, true);
            } else {
                face->AddNoppe(x, y, q, q);
            }
        }
    }
    k->GetFlaeche(0)->AddBezeichnung(RM / 12, RM / 24, Label, RM / 6, 0);
    k->Last()->AddBezeichnung(RM / 12, RM / 24, Label, RM / 6, 0);
    if (Upper) {
        // By the same counting, edges 2 and 8 are the two narrow sides of the flange; the signs
        // mark the ends of the length.
        for (int fi : {2, 8}) {
            if (fi < k->Count()) {
                k->GetFlaeche(fi)->AddBezeichnung(q, q, "-", q, 90);
                k->GetFlaeche(fi)->AddBezeichnung(q, L - q, "+", q, 90);
            }
        }
    }
    k->RZ90();
    k->RY90();
    // The shift f - o takes the end offset out again. On a raster of 25 the first position is 27
    // for type 1 and 12.5 otherwise; adding -14.5 or 0 brings both to 12.5. It follows the turns,
    // so that the shift itself is not turned.
    k->Move(-RM / 2, f - o, 0);
    k->Freeze();
    // Both outlines count their height from the same zero, so the lower half needs no offset and
    // the closed pair stands H high.
    SetStackPlusZ(*k, Upper ? H : 0);
    k->SetColorValue(QvColorGreen);
    return k;
}
} // namespace

// ---- Single and cross slides ----

void TQvSchlittenE::Init(const std::string& AName, TQvProfile Profil, double RM, double L, double B,
                         double H, int Typ) {
    // The travel is a little more than one raster: for RM = 25, r is 27 and the shift runs from
    // -13.5 to 13.5, past the half raster of 12.5 on either side.
    const double r = 1.08 * RM;
    TQvElement::Init(AName, Profil, true);
    TQvSchlitten* upper = SlideHalf(true, Profil, RM, L, B, H, Typ, "");
    upper->SetTag(tgNeedsRootArtNr);
    AddRef(upper, -1);
    AddRef(new TQvVariatorTranslateX(TranslateText("Versatz"), -r / 2, r / 2, 0, 0), -1);
    TQvSchlitten* lower = SlideHalf(false, Profil, RM, L, B, H, Typ, AName);
    lower->SetTag(tgNeedsRootArtNr);
    AddRef(lower, -1);
    // The numbers stand in the order in which the tagged members were added: P2 for the upper
    // half, P1 for the lower. Keep both orders in step.
    AssignRootAndSubArtNr("%0:s__P2 %0:s__P1", {std::string_view(AName)});
}

void TQvSchlittenE::OnCreateByParam() {
    TQvSchlittenCustom::OnCreateByParam();
    const TSlideParams p = ReadSlideParams(*this);
    Init(ArtNr(), ClassicProfileOf(p.RM, 2), p.RM, p.L, p.B, p.H, p.Typ);
}

void TQvSchlittenK::Init(const std::string& AName, TQvProfile Profil, double RM, double L, double B,
                         double H, int Typ) {
    const double r = 1.08 * RM;
    TQvElement::Init(AName, Profil, true);
    auto* lift = new TQvVariatorTranslateZ("StackPlus", 0, 0, 2 * RM, 0);
    lift->SetTag(tgLocked);
    AddRef(lift, -1);

    // Expects a stage whose slide halves are already in it, since it freezes the stage before
    // handing it to the chain.
    auto stage = [&](TQvMolecule* M) {
        M->Freeze();
        M->SetColorValue(QvColorGreen);
        M->SetTag(tgNeedsRootArtNr);
        AddRef(M, -1);
    };
    auto* oben = new TQvSchlittenKOben(TranslateText("S-Oben"), apNone, true);
    TQvSchlitten* u1 = SlideHalf(true, Profil, RM, L, B, H, Typ, "");
    // The upper pair of halves sits at height RM, the lower pair at 0. The upper half slides on
    // the middle stage along X.
    u1->TZ(RM);
    oben->Add(u1);
    stage(oben);
    AddRef(new TQvVariatorTranslateX(TranslateText("Versatz oben"), -r / 2, r / 2, 0, 0), -1);

    auto* mitte = new TQvSchlittenKMitte(TranslateText("S-Mitte"), apNone, true);
    TQvSchlitten* l1 = SlideHalf(false, Profil, RM, L, B, H, Typ, AName);
    l1->TZ(RM);
    mitte->Add(l1);
    TQvSchlitten* u2 = SlideHalf(true, Profil, RM, L, B, H, Typ, "");
    // The middle stage joins the lower half of the upper slide with the upper half of the lower
    // slide. The latter is turned by 90 degrees, as is its partner in the bottom stage, to suit
    // the travel along Y.
    u2->LocalRZ90();
    mitte->Add(u2);
    stage(mitte);
    AddRef(new TQvVariatorTranslateY(TranslateText("Versatz unten"), -r / 2, r / 2, 0, 0), -1);

    auto* unten = new TQvSchlittenKUnten(TranslateText("S-Unten"), apNone, true);
    TQvSchlitten* l2 = SlideHalf(false, Profil, RM, L, B, H, Typ, AName);
    l2->LocalRZ90();
    unten->Add(l2);
    stage(unten);

    // The two pairs are one raster apart, so the next part sits at 2 * RM whatever H is.
    SetStackPlus(TVector3D{0, 0, 2 * RM});
    AssignRootAndSubArtNr("%0:s__P3 %0:s__P2 %0:s__P1", {std::string_view(AName)});
}

void TQvSchlittenK::OnCreateByParam() {
    TQvSchlittenCustom::OnCreateByParam();
    TSlideParams p = ReadSlideParams(*this);
    // Type 1 loses its two end offsets, so L = 88 on a raster of 40 becomes 80. Otherwise two
    // thirds of the width remain: B = 75 gives slightly more than 50, which RasterCount still
    // rounds to 2 rasters of 25.
    if (p.Typ == 1) {
        p.L -= 2 * SchlittenEndOffset(p.RM);
    } else {
        p.B *= 0.6666667;
    }
    // Init takes the height of one pair of halves, hence half the total: H = 50 gives two pairs of
    // 25.
    Init(ArtNr(), ClassicProfileOf(p.RM, 2), p.RM, p.L, p.B, p.H * 0.5, p.Typ);
}

// ---- Stroke element ----

namespace {
// A body from the rectangle Len x Wid extruded by H.
TQvKoerper* Plate(const std::string& Name, double Len, double Wid, double H) {
    auto* k = new TQvKoerper(Name, apNone, false);
    TQvFlaeche* a = k->AddFlaeche("A", 0);
    a->AddPunkt(Len, 0);
    a->AddPunkt(Len, Wid);
    a->AddPunkt(0, Wid);
    a->AddPunkt(0, 0);
    k->Aufziehen(H, "");
    return k;
}

// Split at the first "-" into two leniently read numbers ("50-80").
void SplitRange(const std::string& Text, double& Lo, std::string& Rest) {
    std::string l;
    // Rest stays text because the jack still has to cut off what follows the number. A lower value
    // that cannot be read becomes 0.
    SplitAtFirstTrim(Text, "-", l, Rest);
    Lo = StrToFloatDotNoExpDef(l, 0);
}
} // namespace

void TQvHubelement::Init(const std::string& Name, TQvProfile Profil, double Len, double Wid,
                         double Hei, double Top) {
    const double rm = TQvProfileHelper::Rastermass(Profil);
    // The raster must be checked before RasterCount divides by it.
    QV_ASSERT_MSG(rm > 0, "TQvHubelement: no raster");
    // Hei is the retracted height and Top the extended one: 50 and 80 give a travel of 30. On a
    // raster of 25 the plate is 10 thick.
    const double travel = Top - Hei, plate = 0.4 * rm;
    const int nL = RasterCount(Len, rm), nW = RasterCount(Wid, rm);
    TQvElement::Init(Name, Profil, true);

    auto* upper = new TQvMolecule(TranslateText("HubO"), apNone, true);
    TQvKoerper* p = Plate(TranslateText("Platte"), Len, Wid, plate);
    // The studs sit on the far end face, number 5 after the base and four sides; the count check
    // skips them when the extrusion has produced fewer faces. The half steps centre them in their
    // cells, at 12.5, 37.5 and so on for a raster of 25.
    for (int i = 1; i <= nL && p->Count() > 5; ++i) {
        for (int j = 1; j <= nW; ++j) {
            p->GetFlaeche(5)->AddNoppe(rm * (i - 0.5), rm * (j - 0.5), rm / 4, rm / 4);
        }
    }
    p->TZ(Hei - plate);
    upper->Add(p);
    auto* zyl = new TQvZylinderLocal("Zyl", rm, 0, rm, 0, Hei - plate);
    zyl->Move(Len / 2, Wid / 2, 0);
    upper->Add(zyl);
    // Puts the top of the plate at the molecule's zero. With Hei = 50 and a plate of 10, the plate
    // lies at -10 to 0 and the cylinder below it. The lower body is 40 high with its stack point
    // at 50, so without travel the plate rests right on it; a travel of 30 brings the top to 80.
    upper->TZ(-Hei);
    upper->Freeze();
    AddRef(upper, QvColorGreen, -1);

    FHub = new TQvVariatorTranslateZ(TranslateText("Z-Versatz"), 0, travel, 0, 0);
    // A travel fixed through "VH" is left alone by the adjustment hooks below, which test Fixed()
    // first.
    FHub->CheckAndSetFixedValue("VH", CParam());
    AddRef(FHub, QvColorGreen, -1);

    TQvKoerper* lower = Plate(TranslateText("HubU"), Len, Wid, Hei - plate);
    for (int i = 1; i <= nL; ++i) {
        for (int j = 1; j <= nW; ++j) {
            lower->GetFlaeche(0)->AddBohrung(rm * (i - 0.5), rm * (j - 0.5), rm / 4, rm / 4, true);
        }
    }
    for (int w = 1; w <= 4 && w < lower->Count(); ++w) {
        TQvFlaeche* wall = lower->GetFlaeche(w);
        const int n = w % 2 == 1 ? nL : nW;
        for (int i = 1; i <= n; ++i) {
            wall->AddBohrung(rm * (i - 0.5), rm / 2, rm / 4, rm / 4, true);
        }
        wall->AddBezeichnung(rm / 12, rm / 12, this->Name(), rm / 6, 0);
    }
    lower->Freeze();
    SetStackPlusZ(*lower, Hei);
    AddRef(lower, QvColorGreen, -1);
}

void TQvHubelement::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvHubelement&>(Base);
    // The hooks set the travel through FHub, so it has to name the copy's own variator. That child
    // exists only after the base has copied the chain.
    FHub = ClonedChild<TQvVariatorTranslate>(src, *this, src.FHub);
}

void TQvHubelement::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const double rm = KinParamRasterRequired(*this);
    double hei = 0;
    std::string rest;
    SplitRange(GetParamStr("H="), hei, rest);
    const double top = StrToFloatDotNoExpDef(rest, 0);
    Init(TranslateText("Hubelement"), ClassicProfileOf(rm, 2), GetParamFloat("L", 0),
         GetParamFloat("B", 0), hei, top);
}

void TQvHubelement::OnBeforePreAdjustment() {
    TQvKinMolecule::OnBeforePreAdjustment();
    if (!FHub->Fixed()) {
        // The solver starts from half a raster, 12.5 for a raster of 25, unless the travel is
        // fixed.
        FHub->SetValue(0.5 * RasterMass());
    }
}

void TQvHubelement::OnAfterPreAdjustment() {
    TQvKinMolecule::OnAfterPreAdjustment();
}

void TQvHubelement::OnBeforePostAdjustment() {
    TQvKinMolecule::OnBeforePostAdjustment();
}

void TQvHubelement::OnAfterPostAdjustment() {
    TQvKinMolecule::OnAfterPostAdjustment();
    // Without a destination there is no raster to correct by: counting a correction of 0 would
    // make the builder place the console again for nothing.
    const double r = QvProfileRastermass(PostAdjustProfile);
    if (!FHub->Fixed() && FHub->Value() < 0 && r > 0) {
        // Moves a travel below the lower limit up by one raster: -5 on a raster of 25 becomes 20.
        // The counter records the shift.
        FHub->SetValue(FHub->Value() + r);
        ++PostAdjustRasterShifts;
    }
}

// ---- Screw jack ----

namespace {
// Article numbers and heights of the jack's two cylinders, and the end of its travel. TransMax may
// exceed the range from HMin to HMax; RebuildExtensions fills the excess with extension pieces.
struct TJackGroup {
    std::string Lower;
    double Hu;
    std::string Upper;
    double Ho;
    double TransMax;
    bool Known = true;
};

TJackGroup JackGroupOf(const std::string& Group, double HMin, double HMax) {
    if (Group == "89424") {
        return {"76072", 23.5, "76073", 31, 40 + 15};
    }
    if (Group == "89310") {
        return {"75856", 49.5, "75857", 60.5, 50};
    }
    if (Group == "89362") {
        return {"76237", 78, "76238", 98.5, HMax - HMin};
    }
    // The lower part carries "-SBO" and the upper "-SBU", as the articles were numbered.
    return {Group + "-SBO", HMax - HMin + 10, Group + "-SBU", HMin - 10, 10, false};
}

TQvZylinderGlobal* JackCylinder(const std::string& Name, const std::string& ArtNr, double DA,
                                double DI, double L) {
    auto* z = new TQvZylinderGlobal();
    // Equal diameters at both ends make a straight tube; an inner diameter of 0 makes it solid.
    z->Init(DA, DI, DA, DI, L);
    z->SetName(Name);
    z->SetBaseArtNr(ArtNr);
    z->SetTag(tgNeedsRootArtNr);
    return z;
}
} // namespace

void TQvKinSchraubbock::Init(const std::string& GroupArtNr, double HMin, double HMax, double D,
                             double B) {
    QV_ASSERT_MSG(HMin > 0, "TQvKinSchraubbock: HMin not above 0");
    QV_ASSERT_MSG(HMin <= HMax, "TQvKinSchraubbock: HMin above HMax");
    // Despite its name FHMax is a travel, not a height: 38 to 50 gives 12. RebuildExtensions adds
    // pieces only beyond it.
    FHMax = HMax - HMin;
    const TJackGroup g = JackGroupOf(GroupArtNr, HMin, HMax);
    if (!g.Known) {
        FHMax = 10;
    }
    TQvElement::Init(TranslateText("Schraubbock"), apNone, true);

    auto* top = new TQvMoleculeWriteExplode(TranslateText("SB-Oben"), apNone, true);
    top->Add(JackCylinder(TranslateText("Bock"), g.Upper, B, 0, g.Ho));
    top->Freeze();
    // The next part sits 5 below the upper end of the cylinder, at 26 for a height of 31.
    SetStackPlusZ(*top, g.Ho - 5);
    FTop = top;
    AddRef(top, QvColorGreen, -1);

    FTransZ = new TQvVariatorTranslateZ(TranslateText("Z-Versatz"), 0, g.TransMax, 0, 0);
    FTransZ->CheckAndSetFixedValue("VH", CParam());
    AddRef(FTransZ, QvColorGreen, -1);

    auto* item = new TQvMoleculeWriteExplode(TranslateText("SB-Unten"), apNone, true);
    // The bore of the base equals the outer diameter B of the upper cylinder, which moves inside
    // it.
    item->Add(JackCylinder(TranslateText("Basis"), g.Lower, D, B, g.Hu));
    // The diameter is rounded so that a value read from text can be compared exactly: 31.6 counts
    // as 32 and gets the nut of 12. Diameters other than 24 and 32 leave the nut without an
    // article number.
    const long long b = RoundHalfAway(B);
    const double t = b == 32 ? 12 : 4;
    TQvZylinderGlobal* nut = JackCylinder(TranslateText("Konter"),
                                          b == 24   ? "76074"
                                          : b == 32 ? "76239"
                                                    : "",
                                          D, B, t);
    nut->InitXYSym("", apNone, D, D, t);
    nut->TZ(g.Hu);
    item->Add(nut);
    item->Freeze();
    FBaseItem = item;
    // The base is wrapped in a group of its own so that extension pieces can come and go without
    // changing the members of the main chain.
    FBaseGroup = new TQvMoleculeWriteExplode("BaseGroup", apNone, true);
    FBaseGroup->Add(item);
    // At zero travel the upper cylinder starts HMin - Ho above the base, so its top reaches HMin:
    // 38 - 31 = 7, and 7 + 31 = 38.
    SetStackPlusZ(*FBaseGroup, HMin - g.Ho);
    AddRef(FBaseGroup, -1);

    // Comes after the base group is complete, because the handler reaches through FBaseGroup and
    // FBaseItem. The travel set from "VH" above therefore starts no rebuild.
    SetChangeHandler(true);
    AssignRootAndSubArtNr("%s %s", {g.Upper, g.Lower});
}

void TQvKinSchraubbock::SetChangeHandler(bool On) {
    if (On) {
        // The handler captures this object, so it must never serve a copy. The adjustment hooks
        // switch it off while the solver works, which spares a rebuild at each trial value.
        FTransZ->SetOnChange([this](TObject*) { RebuildExtensions(); });
    } else {
        FTransZ->SetOnChange(nullptr);
    }
}

void TQvKinSchraubbock::RebuildExtensions() {
    // The travel beyond the jack's own range, which the pieces have to make up. With FHMax = 12, a
    // travel of 29 leaves 17: one piece of 12, then one of 6, together 18.
    double d = FTransZ->Value() - FHMax;
    // Without excess and with the bare base in the group there is nothing to add or remove.
    if (d <= 1e-6 && FBaseGroup->Count() == 1 && FBaseGroup->First() == FBaseItem) {
        return;
    }
    // The placement is saved because Reset wipes it. The base is extracted before Clear so that it
    // outlives the old pieces, and its own offset is reset, or the lifts of successive rebuilds
    // would add up.
    const std::string kept = FBaseGroup->TransformSeq();
    FBaseGroup->Extract(FBaseItem);
    FBaseGroup->Clear();
    FBaseGroup->Reset();
    FBaseItem->Reset();
    double z = 0;
    while (d > 1e-6) {
        // The tolerance keeps rounding residue from costing a longer or an extra piece. Each pass
        // takes off at least 6, so the loop ends; the last piece may overshoot, as with an excess
        // of 11, which takes a single 12.
        const bool shortPiece = d <= 6 + 1e-6;
        const double len = shortPiece ? 6 : 12;
        auto ext = TQvElement::CreateByParamOf<TQvSBAdapter>(
            SafeFormat("N%s DA32 DB24 H%s", {shortPiece ? "54925" : "57936", FloatToStrDec3(len)}));
        ext->SetName(TranslateText("Verlängerung"));
        ext->Move(z, alZ);
        FBaseGroup->Add(ext.release());
        d -= len;
        z += len;
    }
    // The base goes on top of the pieces and back into the group, which then regains its saved
    // placement.
    FBaseItem->TZ(z);
    FBaseGroup->Add(FBaseItem);
    FBaseGroup->Reset(std::string_view(kept));
}

void TQvKinSchraubbock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKinSchraubbock&>(Base);
    // Init does not run for a copy, so the range and the member pointers have to be carried over
    // here.
    FHMax = src.FHMax;
    FTop = ClonedChild<TQvElement>(src, *this, src.FTop);
    FTransZ = ClonedChild<TQvVariatorTranslateZ>(src, *this, src.FTransZ);
    FBaseGroup = ClonedChild<TQvMoleculeWriteExplode>(src, *this, src.FBaseGroup);
    if (FBaseGroup && src.FBaseGroup) {
        // The base is a child of the group, not of the jack, and is therefore looked up between
        // the two groups once the copy's group is known.
        FBaseItem = ClonedChild<TQvElement>(*src.FBaseGroup, *FBaseGroup, src.FBaseItem);
    }
    // The source's handler rebuilds the source: the clone takes its own.
    if (FTransZ && src.FTransZ && src.FTransZ->OnChange()) {
        SetChangeHandler(true);
    }
}

void TQvKinSchraubbock::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    std::string h = GetParamStr("H=");
    if (h.empty()) {
        // The catalogue also writes the range with blanks: "H= 38- 50".
        static const std::regex Range(R"(H= *([0-9.]+) *- *([0-9.]+))");
        std::smatch m;
        const std::string& par = CParam();
        if (std::regex_search(par, m, Range)) {
            // "H= 38- 50" becomes "38-50", the form that SplitRange reads.
            h = m.str(1) + "-" + m.str(2);
        }
    }
    double hMin = 0;
    std::string rest;
    SplitRange(h, hMin, rest);
    // Only the first word counts, so keys that follow the range in the text do not spoil the upper
    // value.
    const double hMax = StrToFloatDotNoExpDef(FirstToken(rest, ' '), 0);
    // Heights from a parameter text are the text's fault, not a broken rule; a travel of more
    // than 100 m would only pile up extension pieces.
    if (!(hMin > 0) || hMin > hMax || hMax - hMin > 100000) {
        throw eMinor(SafeFormat("%s: ungültige Höhe \"H=%s\"", {ClassName(), h}));
    }
    // The base article number picks the row in JackGroupOf.
    Init(BaseArtNr(), hMin, hMax, GetParamFloat("D", 0), GetParamFloat("B", 0));
}

void TQvKinSchraubbock::OnBeforePreAdjustment() {
    TQvKinMolecule::OnBeforePreAdjustment();
    SetChangeHandler(false);
}

void TQvKinSchraubbock::OnAfterPreAdjustment() {
    TQvKinMolecule::OnAfterPreAdjustment();
    SetChangeHandler(true);
}

void TQvKinSchraubbock::OnBeforePostAdjustment() {
    TQvKinMolecule::OnBeforePostAdjustment();
    SetChangeHandler(false);
}

void TQvKinSchraubbock::OnAfterPostAdjustment() {
    TQvKinMolecule::OnAfterPostAdjustment();
    const double r = QvProfileRastermass(PostAdjustProfile);
    if (!FTransZ->Fixed() && FTransZ->Value() < 0 && r > 0) {
        // The handler is still off, so this change starts no rebuild; the call below covers both
        // the solver's value and this correction, in one go.
        FTransZ->SetValue(FTransZ->Value() + r);
        ++PostAdjustRasterShifts;
    }
    RebuildExtensions();
    SetChangeHandler(true);
}

// ---- Raster blocks ----

namespace {
const TVector3D Origin{0, 0, 0}, AxisX{1, 0, 0}, AxisY{0, 1, 0}, AxisZ{0, 0, 1};

// The four side planes of a raster box with their bores.
void AddSideBores(TQvPolyeder& P, double RM, double L, double B, double H, int nL, int nB, int nH) {
    // The origin lies on the two minus planes, the far corner on the two plus planes. The bore
    // calls name no plane: each belongs to the plane added just before it, so the pairs must stay
    // together. The last indices are the counts less one, since cells count from 0.
    const TVector3D far{B, L, H};
    P.AddPlane("X-", Origin, TVector3D{-1, 0, 0});
    P.AddRasterBohrungsfeld(Origin, AxisY, AxisZ, 0, 0, nL - 1, nH - 1, RM - 1, 0.24, true);
    P.AddPlane("Y-", Origin, TVector3D{0, -1, 0});
    P.AddRasterBohrungsfeld(Origin, AxisX, AxisZ, 0, 0, nB - 1, nH - 1, RM - 1, 0.24, true);
    P.AddPlane("X+", far, AxisX);
    P.AddRasterBohrungsfeld(Origin, AxisY, AxisZ, 0, 0, nL - 1, nH - 1, RM - 1, 0.24, true);
    P.AddPlane("Y+", far, AxisY);
    P.AddRasterBohrungsfeld(Origin, AxisX, AxisZ, 0, 0, nB - 1, nH - 1, RM - 1, 0.24, true);
}

// Bores along the first row and a slot up every column.
void AddQ1DFeatures(TQvPolyeder& P, double RM, int nL, int nB, double Depth, double Rundung) {
    // For two columns and four rows the bores lie at (0,0) and (1,0), the slots run from (0,1) to
    // (0,3) and from (1,1) to (1,3).
    P.AddRasterBohrungsfeld(Origin, AxisX, AxisY, 0, 0, nB - 1, 0, RM, Depth, false);
    for (int x = 0; x < nB; ++x) {
        P.AddRasterLangloch(Origin, AxisX, AxisY, x, 1, x, nL - 1, RM, Depth, false, Rundung);
    }
}

TQvPolyeder* Q1DBody(const std::string& Name, double RM, double L, double B, double H,
                     double Rundung) {
    // Sizes are counted before the body is allocated, so a size that RasterCount refuses leaves no
    // body behind. B runs along X, L along Y and H along Z.
    const int nB = RasterCount(B, RM), nL = RasterCount(L, RM), nH = RasterCount(H, RM);
    auto* p = new TQvPolyeder(Name);
    p->SetColorValue(QvColorGreen);
    p->AddPlane("B", Origin, TVector3D{0, 0, -1});
    AddQ1DFeatures(*p, RM, nL, nB, 0, Rundung);
    AddSideBores(*p, RM, L, B, H, nL, nB, nH);
    p->AddPlane("D", TVector3D{B, L, H}, AxisZ);
    AddQ1DFeatures(*p, RM, nL, nB, 1.0, Rundung);
    return p;
}

// A member without size whose only effect is to offset the next one in the chain.
TQvDummy* ShiftDummy(const std::string& Name, double X, double Y) {
    auto* d = new TQvDummy(Name, apNone, 0, 0, 0);
    d->SetStackPlus(TVector3D{X, Y, 0});
    return d;
}

// The turn about the block's corner raster: a dummy, the turn, a dummy back.
void AddCornerTurn(TQvContainer& M, double RM) {
    // The two shifts are opposite, so at an angle of 0 they cancel and the chain stays where it
    // was.
    M.AddRef(ShiftDummy("D2", -RM / 2, -RM / 2), -1);
    M.AddRef(new TQvVariatorRotateZ(TranslateText("Z-Drehung"), 0, 0, 0, 0), -1);
    M.AddRef(ShiftDummy("D2", RM / 2, RM / 2), -1);
}

void CheckRaster(double RM, const char* Cls) {
    QV_ASSERT_MSG(RM > 0, SafeFormat("%s: no raster", {Cls}));
}
} // namespace

void TQvQ1D::Init(const std::string& AName, double RM, double L, double B, double H) {
    CheckRaster(RM, "TQvQ1D");
    TQvElement::Init(AName, apNone, true);
    TQvPolyeder* p = Q1DBody("Q1D", RM, L, B, H, 180);
    p->SetStackPlus(TVector3D{RM / 2, RM / 2, RM});
    p->SetStackMinus(TVector3D{0, RM, 0});
    AddRef(p, -1);
    // The shift follows the body and so acts below it, over the raster from -RM to 0. In TQvQ1DV
    // it precedes the body, acts above it and runs from 0 to RM.
    AddRef(new TQvVariatorTranslateY(TranslateText("Y-Versatz"), -RM, 0, 0, 0), -1);
    AddCornerTurn(*this, RM);
}

void TQvQ1DV::Init(const std::string& AName, double RM, double L, double B, double H) {
    CheckRaster(RM, "TQvQ1DV");
    TQvElement::Init(AName, apNone, true);
    AddRef(new TQvVariatorTranslateY(TranslateText("Y-Versatz"), 0, RM, 0, 0), -1);
    TQvPolyeder* p = Q1DBody("Q1DV", RM, L, B, H, 270);
    p->SetStackPlus(TVector3D{RM / 2, 1.5 * RM, RM});
    AddRef(p, -1);
    AddCornerTurn(*this, RM);
}

void TQvGP2D::Init(const std::string& AName, double RM, double L, double B, double H) {
    CheckRaster(RM, "TQvGP2D");
    TQvElement::Init(AName, apNone, true);
    AddRef(new TQvVariatorTranslateX(TranslateText("X-Versatz"), -RM / 2, RM / 2, 0, 0), -1);
    auto* box = new TQvElement();
    // The width B goes first, as the X size, in keeping with the other raster blocks. The X shift
    // lies above this box and the Y shift below it, each half a raster to either side.
    box->InitLWH(AName, apNone, B, L, H);
    box->SetBaseArtNr(BaseArtNr());
    box->SetColorValue(QvColorGreen);
    box->SetStackMinus(TVector3D{0, RM / 2, 0});
    box->SetStackPlus(TVector3D{RM, RM / 2, RM});
    AddRef(box, -1);
    AddRef(new TQvVariatorTranslateY(TranslateText("Y-Versatz"), -RM / 2, RM / 2, 0, 0), -1);
}

namespace {
void AddGP2DVFeatures(TQvPolyeder& P, double RM, int nL, int nB, double Depth) {
    // For two columns and three rows: one slot along the first row from (0,0) to (1,0), one up the
    // first column from (0,1) to (0,2), and bores at (1,1) and (1,2). Only column 1 gets bores,
    // however wide the block is.
    P.AddRasterLangloch(Origin, AxisX, AxisY, 0, 0, nB - 1, 0, RM, Depth, false, 270);
    P.AddRasterLangloch(Origin, AxisX, AxisY, 0, 1, 0, nL - 1, RM, Depth, false, 270);
    P.AddRasterBohrungsfeld(Origin, AxisX, AxisY, 1, 1, 1, nL - 1, RM, Depth, false);
}
} // namespace

void TQvGP2DV::Init(const std::string& AName, double RM, double L, double B, double H) {
    CheckRaster(RM, "TQvGP2DV");
    TQvElement::Init(AName, apNone, true);
    AddRef(new TQvVariatorTranslateX(TranslateText("Versatz"), -RM / 2, RM / 2, 0, 0), -1);
    // D1 and D2 enclose the turn with opposite shifts, which move its axis off the block's origin
    // and cancel at an angle of 0.
    AddRef(ShiftDummy("D1", RM, -RM / 2), -1);
    AddRef(new TQvVariatorRotateZ(TranslateText("LL-Auswahl"), 0, 90, 0, -90), -1);
    AddRef(ShiftDummy("D2", -RM, RM / 2), -1);
    const int nB = RasterCount(B, RM), nL = RasterCount(L, RM), nH = RasterCount(H, RM);
    auto* p = new TQvPolyeder("GP2DV");
    p->SetColorValue(QvColorGreen);
    p->AddPlane("B", Origin, TVector3D{0, 0, -1});
    AddGP2DVFeatures(*p, RM, nL, nB, 0);
    AddSideBores(*p, RM, L, B, H, nL, nB, nH);
    p->AddPlane("D", TVector3D{B, L, H}, AxisZ);
    AddGP2DVFeatures(*p, RM, nL, nB, 1.0);
    p->SetStackPlus(TVector3D{RM, RM / 2, RM});
    // Only the Y part changes, and on the whole molecule, whereas TQvQ1D sets the lower stack
    // point on its body.
    TVector3D minus = StackMinus();
    minus[1] = RM;
    SetStackMinus(minus);
    AddRef(p, -1);
}

namespace {
// "L", "B", "H" of a raster block's creation parameters into its Init. A side shorter than half
// a raster holds no raster cell, and its faces would collapse.
template <class T> void InitBlockFromParams(T& E, const std::string& Name) {
    const double rm = KinParamRasterRequired(E);
    const double l = E.GetParamFloat("L", 0), b = E.GetParamFloat("B", 0),
                 h = E.GetParamFloat("H", 0);
    // Half a raster is just enough, since RasterCount rounds halves up: on a raster of 50, 25
    // gives one cell and 24 none. The negated form also refuses NaN.
    if (!(l >= rm / 2 && b >= rm / 2 && h >= rm / 2)) {
        throw TQvElement::eMinor(
            SafeFormat("%s: Maße L%s B%s H%s unter einem halben Raster",
                       {E.ClassName(), FloatToStrDec3(l), FloatToStrDec3(b), FloatToStrDec3(h)}));
    }
    E.Init(Name, rm, l, b, h);
}
} // namespace

void TQvQ1D::OnCreateByParam() {
    TQvDynMolecule::OnCreateByParam();
    InitBlockFromParams(*this, ArtNr());
}

void TQvQ1DV::OnCreateByParam() {
    TQvDynMolecule::OnCreateByParam();
    InitBlockFromParams(*this, ArtNr());
}

void TQvGP2D::OnCreateByParam() {
    TQvDynMolecule::OnCreateByParam();
    // The name is fixed here; the other three blocks are named by their article number, which is
    // why the base reader runs before it is asked for.
    InitBlockFromParams(*this, "GP2D");
}

void TQvGP2DV::OnCreateByParam() {
    TQvDynMolecule::OnCreateByParam();
    InitBlockFromParams(*this, ArtNr());
}

void QvSchlittenInitialize() {
    // The list matches the QV_RTTI_CLASS entries at the top; a new class needs an entry in both
    // places.
    RegisterRttiTypes<TQvSchlitten, TQvSchlittenUnten, TQvSchlittenOben, TQvSchlittenCustom,
                      TQvSchlittenE, TQvSchlittenK, TQvSchlittenKOben, TQvSchlittenKMitte,
                      TQvSchlittenKUnten, TQvHubelement, TQvKinSchraubbock, TQvQ1D, TQvQ1DV,
                      TQvGP2D, TQvGP2DV>();
    TSysClassMgr<>::RegisterUnit("QvSchlitten");
}

void QvSchlittenFinalize() {}
