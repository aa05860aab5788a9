// Intermediate plates, connector plates and the connection checker.
#include "QvKolbrin.Plates.h"

#include <algorithm>

#include "QvDrawBasics.h"
#include "QvKolbrin.Footplate.h"
#include "QvKolbrin.Register.h"
#include "SysWin.Messages.h"

// ---- Intermediate plates ----

double TQvKTRX_CrossAdaptorPlate::GetHeight(TQvProfile Profile) {
    // The same half raster that PlateBox uses as plate thickness, so both must change together; a
    // raster of 25 gives 12.5.
    return TQvProfileHelper::Rastermass(Profile) / 2;
}

void TQvKTRX_CrossAdaptorPlate::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    ClrTag(tgNoCollision);
    SetWinColor(0x60A4F4);
    // The destination profile is read from the class name, so renaming a leaf class can change the
    // raster and the strip class it offers.
    FDestProfile = ExtractProfileFromClassName(ClassName());
}

void TQvKTRX_CrossAdaptorPlate::MakeCaption() {
    TQvKTRX::MakeCaption();
    // The text height is limited by both plate thickness and raster: at Hei() = 20 and a raster of
    // 40 it is min(10, 4) = 4.
    DrawArtNrCaptionsOnSides(std::min(Hei() * 0.5, RasterMass() * 0.1), 0, "XP11 XM11 YP YM");
}

void TQvKTRX_CrossAdaptorPlate::OnGetKolbrinSetStripParams(TStringList& ResSL,
                                                           const TCoordSystem3D& CS) {
    TQvKTRX::OnGetKolbrinSetStripParams(ResSL, CS);
    // Half the profile width is the Y of every strip on the plate; only X varies.
    const double w = TQvProfileHelper::Profilweite(Profil()) / 2;
    const double r = TQvProfileHelper::Rastermass(FDestProfile);
    // Strips sit two rasters apart and keep 10 from the far end. With r = 25 and Len() = 100 the
    // points are x = 10 and 60, because 110 exceeds 90, which gives Var1 to Var4. Unlike on the
    // foot plate, the number of variants is not capped.
    const double step = 2 * r;
    const double xEnd = Len() - 10;
    const TQvAlign align = QvAlignOfVector(CS.FW);
    ResSL.Add(SafeFormat(TranslateText("Class=TQvKTRX_AbsteckleisteKB%s"), {FloatToStrDec3(r)}));
    int n = 1;
    double x = 10;
    // The first pair is always written; without a destination raster it is the only one.
    do {
        KTRXAddStripVariants(*this, ResSL, align, x, w, n);
        x += step;
    } while (step > 0 && x <= xEnd + 1e-6);
}

// Sets the family name before a leaf adds its box; PlateBox takes over E.Name(), so the leaf has
// to call this method first.
void TQvKTRX_CrossAdaptorPlateShort::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlate::AfterConstruction();
    Init(TranslateText("Zwischenplatte kurz"), apNone, true);
}
void TQvKTRX_CrossAdaptorPlateMedium::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlate::AfterConstruction();
    Init(TranslateText("Zwischenplatte mittel"), apNone, true);
}
void TQvKTRX_CrossAdaptorPlateLong::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlate::AfterConstruction();
    Init(TranslateText("Zwischenplatte lang"), apNone, true);
}

namespace {
// The plate's box; its name stays.
void PlateBox(TQvElement& E, double CX, double DX) {
    // The raster is read before InitFlexDim is handed apNone. Y reaches 2.5 beyond two rasters on
    // either side: with r = 40 the plate is 85 wide and 20 thick.
    const double r = E.RasterMass();
    E.InitFlexDim(E.Name(), apNone, {CX, -2.5, 0}, {DX, 2 * r + 2.5, r / 2});
}
} // namespace

void TQvKTRX_CrossAdaptorPlateShort_25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateShort::AfterConstruction();
    PlateBox(*this, -10, 90);
}
void TQvKTRX_CrossAdaptorPlateShort_40D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateShort::AfterConstruction();
    PlateBox(*this, -15, 120);
}
void TQvKTRX_CrossAdaptorPlateShort_40D_25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateShort::AfterConstruction();
    PlateBox(*this, 0, 95);
}
void TQvKTRX_CrossAdaptorPlateMedium_40D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateMedium::AfterConstruction();
    // The far end follows the raster here, so 40 gives 140, while the short plates use fixed ends.
    PlateBox(*this, -15, 3.5 * RasterMass());
}
void TQvKTRX_CrossAdaptorPlateLong_25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateLong::AfterConstruction();
    PlateBox(*this, 0, 4.5 * RasterMass());
}
void TQvKTRX_CrossAdaptorPlateLong_40D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateLong::AfterConstruction();
    PlateBox(*this, 0, 4.5 * RasterMass());
}
void TQvKTRX_CrossAdaptorPlateLong_40D_25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorPlateLong::AfterConstruction();
    PlateBox(*this, 0, 120);
}

// ---- Connector plates ----

TQvKTRX_ConnectorPlate::TClass TQvKTRX_ConnectorPlate::GetPlateClass(TQvProfile Profile) {
    // Returns a class descriptor, not an element, so creating the plate is left to the caller.
    // Profile families that share size and D or T form share one plate class.
    switch (Profile) {
    case apQv25D:
    case apQEM25D:
    case apQOB25D:
    case apKB25D:
        return TQvKTRX_ConnectorPlate_25D::StaticClass();
    case apQv25T:
    case apQEM25T:
    case apQOB25T:
    case apKB25T:
        return TQvKTRX_ConnectorPlate_25T::StaticClass();
    case apQv40D:
    case apQEM40D:
    case apQOB40D:
    // Has no plate class of its own and takes the one of the 40 D line.
    case apSW100Qv40:
    case apKB40D:
        return TQvKTRX_ConnectorPlate_40D::StaticClass();
    case apQv40T:
    case apQEM40T:
    case apQOB40T:
    case apKB40T:
        return TQvKTRX_ConnectorPlate_40T::StaticClass();
    default:
        throw eSevere(SafeFormat(TranslateText("%s.GetConnectorPlateClass: ungültiges Profil %s"),
                                 {"TQvKTRX_ConnectorPlate", TQvProfileHelper::ToString(Profile)}));
    }
}

namespace {
// Makes a square plate as wide as the element's profile, so the profile must be set before this
// runs; it is read before InitLWH is handed apNone. The height of 10 has to agree with
// TQvKTRX_ConnectorPlate::GetHeight.
void ConnectorBox(TQvElement& E, const char* Name) {
    E.ClrTag(tgNoCollision);
    const double l = TQvProfileHelper::Profilweite(E.Profil());
    E.InitLWH(TranslateText(Name), apNone, l, l, 10);
}
} // namespace

void TQvKTRX_ConnectorPlate::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    ConnectorBox(*this, "Verbindungsplatte");
}
void TQvKTRX_ConnectorPlate::MakeCaption() {
    TQvKTRX::MakeCaption();
    DrawArtNrCaptionsOnSides(2, 0, "XM3 YP5 YM5");
}
void TQvKTRX_ConnectorAuflager::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    ConnectorBox(*this, "Auflagerverbindungsplatte");
}
void TQvKTRX_ConnectorAuflager::MakeCaption() {
    TQvKTRX::MakeCaption();
    DrawArtNrCaptionsOnSides(2, 0, "XM3 YP5 YM5");
}

// ---- Connection checker ----

void TQvKTRX_CalcAdaptor::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    SetTag(tgNoVolume);
    SetTag(tgNoWrite);
}

bool TQvKTRX_CalcAdaptor::BeforeKernelDrawing() {
    // Returning false suppresses the drawing; with either tag set, the base class still has the
    // last word.
    if (!Tagged(tgHasError) && !Tagged(tgHasCollision)) {
        return false;
    }
    return TQvKTRX::BeforeKernelDrawing();
}

void TQvKTRX_CalcAdaptor::DoDraw() {
    const auto& b = FirstVolumeItem().LocalBox();
    TBaseColor grey;
    grey.FromWinColor(0x808080);
    glxSetBaseColor(grey, 0);
    // The drawn box is 1 larger on each side in X and Y and 0.1 in Z, so that it encloses the
    // element's own volume: 20 x 20 x 10 is drawn as 22 x 22 x 10.2.
    DrawVolumeBox(b.HCX - 1, b.HCY - 1, b.HCZ - 0.1, b.HDX + 1, b.HDY + 1, b.HDZ + 0.1, "");
}
