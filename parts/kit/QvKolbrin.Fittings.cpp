// The small fittings of the positioning kit: each is complete after its construction step.
#include "QvKolbrin.Fittings.h"

#include "SysWin.Messages.h"

// Gives each small fitting its name, box and colour at the end of construction. Every override
// runs its parent's step first, then sets its own values, so a leaf has the last word over the
// colour its family base chose. Boxes are either fixed numbers or follow the raster and profile,
// which must therefore be known by then. This function takes a finished name, whereas the two
// local helpers translate theirs first and add the colour. The last class is the exception: it
// gets no box and is hidden.
void KTRXFlexBox(TQvElement& E, const std::string& Name, const TVector3D& C, const TVector3D& D) {
    E.InitFlexDim(Name, apNone, C, D);
}

namespace {
// C and D are opposite corners, lower values first, so a box may lie off centre around the
// fitting's origin.
void Flex(TQvElement& E, const char* Name, const TVector3D& C, const TVector3D& D,
          const TBaseColor& Color) {
    KTRXFlexBox(E, TranslateText(Name), C, D);
    E.SetColorValue(Color);
}

// For boxes given by size instead of corners; use Flex when the origin is not in the middle.
void XYSym(TQvElement& E, const char* Name, double L, double B, double H, const TBaseColor& Color) {
    E.InitXYSym(TranslateText(Name), apNone, L, B, H);
    E.SetColorValue(Color);
}

// The box's top as the stacking point, on the axis or at the origin.
void TopAtOrigin(TQvElement& E) {
    // The part's own height is thus left out of the stacking point. The double nut ends at Z 0
    // anyway, but the cross adapter extensions reach up to Z 21.
    E.SetStackPlus(ZeroVector3D);
}
} // namespace

// A square as wide as the profile and 3 thick; only the width changes with the profile.
void TQvKTRX_CoverPlate::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    const double w = TQvProfileHelper::Profilweite(Profil());
    InitLWH(Name(), apNone, w, w, 3);
    SetStackMinus(ZeroVector3D);
}

// Only the colour is common to the clips; each leaf supplies its box.
void TQvKTRX_Absteckklammer::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    SetColorValue(QvColorRed);
}
void TQvKTRX_Absteckklammer_40D::AfterConstruction() {
    TQvKTRX_Absteckklammer::AfterConstruction();
    // X runs from -5 to 85, 90 in all, matching the 10*9 in the name; the 25D clip likewise has 60
    // for 10*6.
    Flex(*this, "10*9mm-Absteckklammer 40D", {-5, -4, 0}, {85, 4, 6.5}, QvColorRed);
}
void TQvKTRX_Absteckklammer_25D::AfterConstruction() {
    TQvKTRX_Absteckklammer::AfterConstruction();
    Flex(*this, "10*6mm-Absteckklammer 25D", {-5, -3, 0}, {55, 3, 5.5}, QvColorRed);
}

void TQvKTRX_Absteckleiste::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    SetColorValue(QvColorYellow);
}
void TQvKTRX_AbsteckleisteKB40::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    // The end at -5 lies before the origin, so the strip is 80 long while reaching only 75
    // forward. Z starts below the origin at -4.5, unlike the Stirn strips, which start at 0.
    Flex(*this, "8*10mm-Absteckleiste", {-5, -4, -4.5}, {75, 4, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteKB25::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    Flex(*this, "8*5mm-Absteckleiste", {-3, -3, -4.5}, {38, 3, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteQv25::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    // Wide across Y, 30 here and 60 for the 40 profile, where the KB strips measure only 6 or 8.
    Flex(*this, "5*5mm-Absteckleiste mit Qv-Noppen", {-5, -15, 0}, {18, 15, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteQv40::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    Flex(*this, "5*10mm-Absteckleiste mit Qv-Noppen", {-5, -30, 0}, {36, 30, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteStirnKB25::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    Flex(*this, "8*5mm-Absteckleiste (Stirn)", {-5, -3, 0}, {45, 3, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteStirnKB40::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    Flex(*this, "8*10mm-Absteckleiste (Stirn)", {-5, -4, 0}, {75, 4, 2}, QvColorYellow);
}
void TQvKTRX_AbsteckleisteDummy::AfterConstruction() {
    TQvKTRX_Absteckleiste::AfterConstruction();
    Flex(*this, "Absteckleiste (vorläufig)", {0, -3, -1}, {50, 3, 2}, QvColorYellow);
}

void TQvKTRX_TSlotNutShort::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    const double r = RasterMass();
    // Only the 25 profiles use the raster: 25 gives a length of 12.5. All others get the fixed 16
    // by 16 by 8.
    if (TQvProfileHelper::Is25(Profil())) {
        XYSym(*this, "Nutenstein (kurz)", r / 2, 9, 5, QvColorDarkGreen);
    } else {
        XYSym(*this, "Nutenstein (kurz)", 16, 16, 8, QvColorDarkGreen);
    }
}

void TQvKTRX_TSlotNutDouble::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    const bool is25 = TQvProfileHelper::Is25(Profil());
    // a and b are half sizes. Raster 25 gives a = 22, a nut 44 long and 9 wide; raster 40 gives a
    // = 35, so 70 long and 16 wide. The height is 8 in both cases.
    const double a = RasterMass() - (is25 ? 3 : 5);
    const double b = is25 ? 4.5 : 8;
    Flex(*this, "Nutenstein (lang)", {-a, -b, 0}, {a, b, 8}, QvColorDarkGreen);
}

void TQvKTRX_TSlotAnchor::AfterConstruction() {
    TQvKTRX::AfterConstruction();
}
void TQvKTRX_TSlotAnchor_25::AfterConstruction() {
    TQvKTRX_TSlotAnchor::AfterConstruction();
    // The footprint is fixed per class, but the height follows the profile's anchor screw size.
    XYSym(*this, "Zuganker", 9.5, 24, TQvProfileHelper::AnchorScrewSize(Profil()),
          QvColorDarkGreen);
}
void TQvKTRX_TSlotAnchor_40::AfterConstruction() {
    TQvKTRX_TSlotAnchor::AfterConstruction();
    XYSym(*this, "Zuganker", 16, 39.5, TQvProfileHelper::AnchorScrewSize(Profil()),
          QvColorDarkGreen);
}

void TQvKTRX_TSlotAdjust::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // Y starts at 0, so the part lies wholly on one side of its origin.
    Flex(*this, "Verdrehsicherung", {-8, 0, -7}, {8, 8, 19}, QvColorLime);
}

void TQvKTRX_Zapfenbuchse::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // Half the raster on each side fills one raster square: 40 gives -20 to 20. The Z range stays
    // fixed.
    const double h = RasterMass() / 2;
    Flex(*this, "Zapfenbuchse", {-h, -h, -8}, {h, h, 5}, QvColorLime);
}

void TQvKTRX_CenterPlate::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Flex(*this, "Zentrierplatte", {-11.5, -11.5, -0.5}, {11.5, 11.5, 2}, QvColorGreen);
}

void TQvKTRX_CrossClamp::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    const double h = RasterMass() / 2;
    // Only the front in X and the Z range follow the raster: 40 gives X -8 to 20 and Z -20 to 20.
    Flex(*this, "Klemmwinkel", {-8, -9, -h}, {h, 9, h}, QvColorDarkGreen);
}

void TQvKTRX_CrossPiece::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // Here half the raster is passed as a size, not as a corner distance as in the clamp above.
    const double h = RasterMass() / 2;
    XYSym(*this, "Druckstück", h, h, TQvProfileHelper::Profilweite(Profil()), QvColorDarkGreen);
}

void TQvKTRX_Fixierung3Schwenk::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Flex(*this, "Doppelmutter", {-13, -25, -7}, {7, 25, 0}, QvColorDarkGreen);
    TopAtOrigin(*this);
}

void TQvKTRX_CrossAdaExtension::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    SetColorValue(QvColorSandyBrown);
}
void TQvKTRX_CrossAdaExtensionShort::AfterConstruction() {
    TQvKTRX_CrossAdaExtension::AfterConstruction();
    // Short and long form share Y 2 to 78 and Z 2 to 21; only the start in X differs, 0 here and
    // -30 there.
    Flex(*this, "Anbau für Kreuzadapter", {0, 2, 2}, {0, 78, 21}, QvColorSandyBrown);
    TopAtOrigin(*this);
}
void TQvKTRX_CrossAdaExtensionLong::AfterConstruction() {
    TQvKTRX_CrossAdaExtension::AfterConstruction();
    Flex(*this, "Anbau für Kreuzadapter", {-30, 2, 2}, {0, 78, 21}, QvColorSandyBrown);
    TopAtOrigin(*this);
}

void TQvKTRX_StackCalc::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // Set up by name alone, without dimensions, and then tagged invisible.
    Init(TranslateText("StackCalc"), apNone, true);
    SetTag(tgUnsichtbar);
}
