// The clamping chain: connections, pressure pieces, pressure screw, extension and clamps.
#include "QvSpannDruck.h"

#include <cmath>

#include "CatalogueModules.h"
#include "QvCatalogueConfig.h"
#include "QvPartsLocal.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Builds the parts of a clamping chain that hang one on another. OnAfterCreateByParam reads the
// sizes from the creation text, partly from its nested "Par=" text, and the part then sets up the
// element, fills the body on Item() and puts the offset for the next part on Stack(). Where the
// shape depends on the article, the catalogue configuration is asked by BaseArtNr(), and the ring
// piece and the extension throw eMinor before building if it has no answer. The toggle clamps
// share one builder fed from constant box tables, and the raster clamp and the clamp sheet also
// write their sizes to an ini file.
QV_RTTI_CLASS(QvSpannDruck, TQvDruckstueckVerbindungsstift) {}
QV_RTTI_CLASS(QvSpannDruck, TQvDruckstueckVerbindungsbauteil) {}
QV_RTTI_CLASS(QvSpannDruck, TQvDruckstueckVerbindungssatz) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKnieRingDruck) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKnieGabelDruck) {}
QV_RTTI_CLASS(QvSpannDruck, TQvGabeldruckstueck) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKnieDruck) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKnieVerl) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerBase) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebelWaagerecht1) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebelWaagerecht2) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebelWaagerecht3) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerUnknown) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebel88188) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebel50930) {}
QV_RTTI_CLASS(QvSpannDruck, TQvKniehebel51623) {}
QV_RTTI_CLASS(QvSpannDruck, TQvRasterschelle) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerblechItem) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerblech) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerRefP) {}
QV_RTTI_CLASS(QvSpannDruck, TQvSpannerblechRefP) {}

namespace {
// A single value of the nested item text "Par=", "." as decimal separator.
double ParValue(const TQvElement& E, const char* Key) {
    // Yields 0 when the key is missing, so callers must cope with zero sizes.
    return ScanFloat(Key, E.GetParamStr("Par="), 0);
}

// A cylinder along Z; a length of 0, as missing sizes give, leaves a flat box, since a
// cylinder volume needs an axis.
void AddZCylinder(TQvMultiVolume& Item, const TVector3D& P, double L, double D) {
    // The absolute value lets a negative L through as a cylinder running down from P; a length
    // within 1e-9 of 0 counts as none.
    if (std::abs(L) > 1e-9) {
        Item.AddCylD(P, {0, 0, L}, D);
    } else {
        // Both Z bounds are P[2], so the box is a D by D square of no height, centred on P.
        Item.AddBox(P[0] - D / 2, P[1] - D / 2, P[2], P[0] + D / 2, P[1] + D / 2, P[2]);
    }
}

// Where the next part hangs: above the connection for a pressure piece on top, else below.
TVector3D ConnectionStack(double LL, bool DSOben) {
    // With LL 40 this gives +30 above or -20 below. The extra 10 of the upper case equals the
    // stack offset that both callers set on their item.
    return DSOben ? TVector3D{0, 0, LL / 2 + 10} : TVector3D{0, 0, -LL / 2};
}
} // namespace

// The helper is local to this unit through its unnamed namespace; this function makes it reachable
// through the header.
void AddAxisCylinder(TQvMultiVolume& Item, const TVector3D& P, double L, double D) {
    AddZCylinder(Item, P, L, D);
}

// ---- Connections ----

void TQvDruckstueckVerbindungsstift::Init(const std::string& Name, double DD, double LL,
                                          bool DSOben) {
    // The element itself gets an empty name; the name, sizes and article number go to the item
    // inside it.
    TQvElement::Init("", apNone, true);
    // The qualified call picks the cylindric base's Init on the item. In the size text DD fills
    // both M and D, and LL fills H, so text and numeric arguments describe the same cylinder.
    Item()->TQvCylindricBase::Init(
        Name,
        SafeFormat("M%s;D%s;H%s;D0;H0",
                   {FloatToStrDec3(DD), FloatToStrDec3(DD), FloatToStrDec3(LL)}),
        DD, LL);
    Item()->SetBaseArtNr(BaseArtNr());
    Item()->SetStackPlus({0, 0, 10});
    Stack()->SetStackPlus(ConnectionStack(LL, DSOben));
    Stack()->ClrTag(tgUnsichtbar);
}

void TQvDruckstueckVerbindungsstift::OnAfterCreateByParam() {
    Init(GetParamStr("Bez="), GetParamFloat("DD", 0), GetParamFloat("LL", 0),
         GetParamBool("DSOben", false));
}

void TQvDruckstueckVerbindungsbauteil::Init(const std::string& Name, double DD, double LL,
                                            bool DSOben) {
    TQvElement::Init("", apNone, true);
    // DD serves as the size in both X and Y, so this part has the same extents as the pin and can
    // share ConnectionStack with it.
    Item()->InitXYSym(Name, apNone, DD, DD, LL);
    Item()->SetBaseArtNr(BaseArtNr());
    Item()->SetStackPlus({0, 0, 10});
    Stack()->SetStackPlus(ConnectionStack(LL, DSOben));
    Stack()->ClrTag(tgUnsichtbar);
}

void TQvDruckstueckVerbindungsbauteil::OnAfterCreateByParam() {
    Init(GetParamStr("Bez="), GetParamFloat("DD", 0), GetParamFloat("LL", 0),
         GetParamBool("DSOben", false));
}

void TQvDruckstueckVerbindungssatz::Init(const std::string& Name, double D, double L, bool DSOben) {
    TQvElement::Init("", apNone, true);
    Item()->Init(Name);
    // Both pins start at Z -12, and the second stands 23 further along X. The item's stack offset
    // of 12 below has the same size as this shift, so the two should be changed together.
    AddZCylinder(*Item(), {0, 0, -12}, L, D);
    AddZCylinder(*Item(), {23, 0, -12}, L, D);
    Item()->SetStackPlus({0, 0, 12});
    // The "#" gives the variant with the pressure piece on top an article number of its own.
    Item()->SetBaseArtNr(DSOben ? BaseArtNr() + "#" : BaseArtNr());
    // The offsets are fixed and do not follow L. Their sizes differ by 12, the item's own stack
    // offset, much as ConnectionStack adds its 10 in the upper case.
    Stack()->SetStackPlus({0, 0, DSOben ? 27.9 : -15.9});
}

void TQvDruckstueckVerbindungssatz::OnAfterCreateByParam() {
    // D and L come from the nested text here, while the pin and the single part read DD and LL
    // directly from the creation text.
    Init(GetParamStr("Bez="), ParValue(*this, "D"), ParValue(*this, "L"),
         GetParamBool("DSOben", false));
}

// ---- Pressure pieces ----

void TQvKnieRingDruck::Init(const std::string& Name, double D, double M, bool Gekroepft,
                            bool NoWrite) {
    if (NoWrite) {
        SetTag(tgNoWrite);
    }
    double c = 0;
    // The lookup fills c, the X offset used for the stack at the end. It runs before the element
    // is set up, so an article without a ring offset throws before there is a body.
    if (!QvCatalogueConfig().TryRingOffset(BaseArtNr(), D, c)) {
        throw TQvElement::eMinor(
            SafeFormat("%s: kein Druckring-Artikel \"%s\"", {ClassName(), BaseArtNr()}));
    }
    TQvElement::Init("", apNone, true);
    Item()->Init(Name);
    Item()->SetBaseArtNr(BaseArtNr());
    Item()->AddCylD({0, 0, 0}, {0, 0, 10}, 1.5 * D);
    // The lug starts 1 inside D / 2 and so overlaps the ring. With D 20 the ring is 30 across, and
    // the lug runs from X 9 to 21 and 10 to either side in Y.
    Item()->AddBox(D / 2 - 1, -(D - 10), 0, D + 1, D - 10, 10);
    // The drop of 10 is the height of ring and lug, so a changed height must be changed here too.
    Stack()->SetStackPlus({-c, 0, -10});
}

void TQvKnieRingDruck::OnAfterCreateByParam() {
    // TYP and NWR count as set only when they are exactly 1; any other number is false.
    Init(GetParamStr("N"), ParValue(*this, "D"), ParValue(*this, "M"), GetParamFloat("TYP", 0) == 1,
         GetParamInt("NWR", 0) == 1);
}

void TQvKnieGabelDruck::Init(const std::string& Name, double L, double B, double H, double D,
                             double XP, bool DSOben) {
    TQvElement::Init("", apNone, true);
    Item()->Init(Name);
    Item()->SetBaseArtNr(BaseArtNr());
    // The box begins 5 behind the origin, so its full length stays L: for L 60 it runs from X -5
    // to 55.
    Item()->AddBox(-5, -B / 2, 0, L - 5, B / 2, H);
    Stack()->SetStackPlus({-XP, 0, -H});
}

void TQvKnieGabelDruck::OnAfterCreateByParam() {
    const bool small = QvCatalogueConfig().IsSmallToggleFork(BaseArtNr());
    const std::string name = GetParamStr("Bez=");
    const bool above = GetParamBool("DSOben", false);
    // The sizes depend on the article alone. The small fork hangs the next part at {-33, 0, -12},
    // the standard one at {-49, 0, -16}.
    if (small) {
        Init(name, 60, 22, 12, 6, 33, above);
    } else {
        Init(name, 72.5, 35, 16, 8, 49, above);
    }
}

void TQvGabeldruckstueck::Init(const std::string& Name, double L, double B, double H, bool DSOben) {
    TQvElement::Init("", apNone, true);
    Item()->Init(Name);
    Item()->SetBaseArtNr(BaseArtNr());
    Item()->AddBox(-5, -B / 2, 0, L - 5, B / 2, H);
    // For L 80 the next part sits 51 back along X for a shifted fork and 46 for any other.
    const double x = QvCatalogueConfig().IsShiftedFork(BaseArtNr()) ? L - 29 : L - 34;
    // With H 16 the next part hangs 16 lower when the pressure piece is on top, otherwise 28
    // lower.
    const double z = DSOben ? H : H + 12;
    Stack()->SetStackPlus({-x, 0, -z});
}

void TQvGabeldruckstueck::OnAfterCreateByParam() {
    Init(GetParamStr("Bez="), GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         GetParamBool("DSOben", false));
}

// ---- Pressure screw ----

void TQvKnieDruck::Init(const std::string& Name, double M, double L) {
    TQvElement::Init(Name, apNone, true);
    TQvMolecule* item = Item();
    // The item is emptied first, so that a repeated Init does not add a second head and thread.
    item->Clear();
    // Head and thread together make up L: with M 8 and L 60 the head takes 16, and the thread,
    // moved up by that 16, takes the remaining 44.
    auto head = std::make_unique<TQvZylinderLocal>("D", 2 * M, 0, 2.5 * M, 0, 2 * M);
    head->SetLabelText(BaseArtNr());
    head->SetLabelRotation(90);
    // Ownership passes to the item here, so label text and rotation have to be set before this
    // line.
    item->Add(std::move(head));
    auto thread = std::make_unique<TQvZylinderLocal>("G", M, 0, M, 0, L - 2 * M);
    thread->TZ(2 * M);
    item->Add(std::move(thread));
    item->Freeze();
    item->SetName(Name);
    item->SetBaseArtNr(BaseArtNr());
    item->SetStackPlus(ZeroVector3D);
    Stack()->SetStackPlus({0, 0, -20});
    // The travel is L less 36, which is 24 for L 60. The 20 in it equals the stack offset set just
    // above.
    AddVariatorLast(TQvVariatorTranslateZ::StaticClass(), L - 20 - 16, TQvVariator::fsmNegative);
}

void TQvKnieDruck::OnAfterCreateByParam() {
    // The screw length is stored under the key X of the nested text, not under L.
    Init(GetParamStr("Bez="), ParValue(*this, "M"), ParValue(*this, "X"));
}

// ---- Clamp extension ----

std::string TQvKnieVerl::RowText(int Row) {
    static const char* const Rows[] = {
        "M8  HH12.5 BB5.5 XM-68  XP17 LL75",  "M8  HH12.5 BB5.5 XM-48  XP17 LL55",
        "M8  HH12.5 BB5.5 XM-113 XP17 LL120", "M10 HH15.5 BB7.5 XM-108 XP22 LL115",
        "M12 HH20   BB9   XM-129 XP36 LL130",
    };
    // Rows count from 1, so row 4 gives the M10 text. The bound 5 is kept by hand and must grow
    // with the table.
    return Row >= 1 && Row <= 5 ? Rows[Row - 1] : std::string();
}

void TQvKnieVerl::Init(const std::string& Name, const std::string& Par, bool NoWrite) {
    TQvElement::Init("", apNone, true);
    auto v = [&](const char* Key) { return ScanFloat(Key, Par, 0); };
    const double m = v("M"), hh = v("HH"), bb = v("BB"), xm = v("XM"), xp = v("XP"), ll = v("LL");
    Item()->SetTag(tgNoWrite, NoWrite);
    Item()->Init(TranslateText("Spannerverlängerung"));
    Item()->SetBaseArtNr(BaseArtNr());
    // BB is half the width: the first row gives a bar from X -68 to 17 that is 11 wide and 12.5
    // high.
    Item()->AddBox(xm, -bb, 0, xp, bb, hh);
    // The travel is LL less 5.3 times M, cut to a whole number: M 8 and LL 75 leave 32.6 and so
    // 32.
    const double travel = std::trunc(ll - 1.5 * m - 3.8 * m);
    InitItemTranslateX(3.8 * m, 0, travel, GetParamFloat("SubDX", 0), GetParamFloat("MaxDX", 0));
    Stack()->SetStackPlus({-21, 0, -1.5});
}

void TQvKnieVerl::OnAfterCreateByParam() {
    const int row = QvCatalogueConfig().ExtensionRow(BaseArtNr());
    // A row of 0 or less means the article is no extension. Throwing here keeps RowText from
    // returning an empty text, which would make all the sizes 0.
    if (row <= 0) {
        throw TQvElement::eMinor(
            SafeFormat("%s: kein Verlängerungs-Artikel \"%s\"", {ClassName(), BaseArtNr()}));
    }
    Init(GetParamStr("N"), RowText(row), GetParamBool("NWR", false));
}

// ---- Clamps ----

void TQvSpannerBase::OnAfterCreateByParam() {
    const double l = ParValue(*this, "L"), h = ParValue(*this, "H"), b = ParValue(*this, "B");
    TQvElement::Init(GetParamStr("Bez="), apNone, true);
    Item()->InitVolume();
    Item()->SetBaseArtNr(BaseArtNr());
    // With L 60, H 10 and B 30 the box runs from X -70 to 0, 10 to either side in Y, and from 0 to
    // 30 in Z.
    Item()->AddBox(-10 - l, -h, 0, 0, h, b);
    // SubDX and MaxDX come from the nested text here, whereas InitFixedBody reads them directly
    // from the creation text.
    InitItemTranslateX(l + h, b, 30, ParValue(*this, "SubDX"), ParValue(*this, "MaxDX"));
}

void TQvSpannerBase::InitFixedBody(const TFixedBody& Body) {
    TQvElement::Init(GetParamStr("Bez="), apNone, true);
    Item()->InitVolume();
    Item()->SetBaseArtNr(BaseArtNr());
    // The pairs hold the low and high corner of a box in the item's own coordinates and are added
    // unchanged.
    for (const auto& [lo, hi] : Body.Boxes) {
        Item()->AddBox(lo, hi);
    }
    InitItemTranslateX(Body.A, Body.C, Body.D, GetParamFloat("SubDX", 0),
                       GetParamFloat("MaxDX", 0));
}

namespace {
// The three horizontal toggle-clamp models.
const TQvSpannerBase::TFixedBody Waagerecht1{{{{-18.5, -5, -6.7}, {18.5, 5, 32}},
                                              {{-71.7, -5, 32}, {18.5, 5, 44.5}},
                                              {{18.5, -5, 24}, {89, 5, 42}}},
                                             34,
                                             32,
                                             34};
// After the boxes come A, C and D of the adjustment. In all three models C equals the underside of
// the arm that reaches furthest towards negative X, here 39.3, so moving that arm in Z means
// changing C as well.
const TQvSpannerBase::TFixedBody Waagerecht2{{{{-20, -6, -8}, {20, 6, 39.3}},
                                              {{-80.2, -7.2, 39.3}, {20, 7.2, 54.3}},
                                              {{20, -6, 45}, {133, 6, 65}}},
                                             34,
                                             39.3,
                                             34};
// Neighbouring boxes meet face to face: the upright stands on the plate at Z 3, the rear arm ends
// at X -20 and the front one starts at X 30. Resizing one box opens a gap or an overlap unless its
// neighbour follows.
const TQvSpannerBase::TFixedBody Waagerecht3{{{{-20, -22.25, 0}, {30, 22.25, 3}},
                                              {{-20, -3, 3}, {30, 3, 43}},
                                              {{-85, -7, 33}, {-20, 7, 48}},
                                              {{30, -13, 19}, {120, 13, 53}}},
                                             30,
                                             33,
                                             48};
} // namespace

void TQvKniehebelWaagerecht1::OnAfterCreateByParam() {
    InitFixedBody(Waagerecht1);
}

void TQvKniehebelWaagerecht2::OnAfterCreateByParam() {
    InitFixedBody(Waagerecht2);
}

void TQvKniehebelWaagerecht3::OnAfterCreateByParam() {
    // B and H are read as the lookup writes them; the body is fixed.
    (void)GetParamFloat("B", 0);
    (void)GetParamFloat("H", 0);
    InitFixedBody(Waagerecht3);
}

// The catalogue gives its small, medium and large horizontal toggle clamp the three models.
void TQvKniehebel88188::OnAfterCreateByParam() {
    // This replaces the single-box body inherited through TQvSpannerUnknown, so L, H and B of the
    // nested text play no part.
    InitFixedBody(Waagerecht1);
}

void TQvKniehebel50930::OnAfterCreateByParam() {
    InitFixedBody(Waagerecht2);
}

void TQvKniehebel51623::OnAfterCreateByParam() {
    InitFixedBody(Waagerecht3);
}

// ---- Raster clamp ----

void TQvRasterschelle::Init(const std::string& Name, double B, double H) {
    SetColorValue(QvColorGray);
    TQvElement::Init("", apNone, true);
    // Written as the clamp's width and height.
    SetWid(B);
    SetHei(H);
    Item()->Init(Name);
    Item()->SetBaseArtNr(BaseArtNr());
    Item()->AddBox(-16.5, -16.5, 0, 16.5, 16.5, H);
    // The lug starts at X 14.5, 2 inside the 33 wide block, so the two boxes overlap instead of
    // merely touching.
    Item()->AddBox(14.5, -7.25, 0, 30, 7.25, H);
    Item()->SetStackPlus(ZeroVector3D);
    Stack()->SetStackPlus({-22, 0, 0});
    // The height adjustment of 15 goes in as the first variator, while the pressure screw appends
    // its own as the last.
    AddVariatorFirst(TQvVariatorTranslateZ::StaticClass(), 15, TQvVariator::fsmPositive);
}

void TQvRasterschelle::OnAfterCreateByParam() {
    (void)GetParamStr("N");
    Init(GetParamStr("Bez="), GetParamFloat("B", 0), GetParamFloat("H", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvRasterschelle::DoWrite(TSysIniFile& File) {
    const std::string s = QvWriteSection(*this);
    WriteTyp(File, "Rasterschelle");
    File.WriteString(s, "Breite", FloatToStrDec3(Wid()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Hei()));
}

// ---- Clamp sheet ----

void TQvSpannerblechItem::MakeCaption() {
    DrawArtNrCaptionsOnSides(Wid(), 0, "YP=0 YM=0");
}

TQvSpannerblech::TQvSpannerblech() {
    // Set on construction, so the tags already hold when the parameters are read.
    SetTag(tgFlexArtNr);
    SetTag(tgUseParentMakeCaption);
}

void TQvSpannerblech::OnAfterCreateByParam() {
    const std::string art = BaseArtNr();
    const std::string name = GetParamStr("Bez=");
    double ll = GetParamFloat("LL", 0), bb = GetParamFloat("BB", 0), hh = GetParamFloat("HH", 0);
    const bool left = GetParamBool("Left=", false);
    // The product is 0 as soon as one size is missing, and then all three are replaced: LL 120, BB
    // 0 and HH 60 are dropped together in favour of L, B and H, so the two sets never mix.
    if (std::abs(ll * bb * hh) <= 1e-6) {
        ll = GetParamFloat("L", 0);
        bb = GetParamFloat("B", 0);
        hh = GetParamFloat("H", 0);
    }
    // A single size below 10 ends up as the thickness.
    if (ll < 10) {
        std::swap(ll, bb);
    }
    if (hh < 10) {
        std::swap(bb, hh);
    }
    Init(art, name, ll, bb, hh, left);
    SetTag(tgShouldHaveLayer);
}

void TQvSpannerblech::Init(const std::string& ArtNr, const std::string& Name, double LL, double BB,
                           double HH, bool Left) {
    TQvElement::Init("", apNone, true);
    BuildSheet(ArtNr, LL, BB, HH);
}

void TQvSpannerblech::ChangeItem(const std::string& ArtNr, double LL, double BB, double HH) {
    // The element's own Init is left out, so only the sheet's name, sizes, article, colour, body
    // and stack offset are set again.
    BuildSheet(ArtNr, LL, BB, HH);
}

void TQvSpannerblech::BuildSheet(const std::string& ArtNr, double LL, double BB, double HH) {
    const std::string name =
        SafeFormat(TranslateText("Spannerblech Rasterschelle %sx%sx%s"),
                   {FloatToStrDec3(LL), FloatToStrDec3(BB), FloatToStrDec3(HH)});
    SetName(name);
    // DoWrite reads the sizes back from here, so they have to be renewed with every rebuild.
    SetLWH(LL, BB, HH);
    SetBaseArtNr(ArtNr);
    SetColorValue(QvColorGray);
    TQvSpannerblechItem* item = Item();
    // The item starts afresh before the boxes are added; otherwise a rebuild through ChangeItem
    // would keep the old sheet's boxes.
    item->InitVolume(name, LL, BB, HH);
    item->SetBaseArtNr(ArtNr);
    item->AddBox(0, -BB / 2, 0, LL, BB / 2, 20);
    // For LL 100 and HH 60 the foot runs the whole length up to Z 20, and this upright stands on
    // it from X 63 to 100 up to Z 60.
    item->AddBox(LL - 37, -BB / 2, 20, LL, BB / 2, HH);
    item->SetStackPlus({5, 0, 0});
    // This is the negated point in the middle of the 37 deep upright, 7.5 below its top: {-81.5,
    // 0, -52.5} for LL 100 and HH 60.
    Stack()->SetStackPlus({-(LL - 18.5), 0, -(HH - 7.5)});
}

void TQvSpannerblech::DoWrite(TSysIniFile& File) {
    const std::string s = QvWriteSection(*this);
    WriteTyp(File, "Spannerblech");
    File.WriteString(s, "Laenge", FloatToStrDec3(Hei()));
    File.WriteString(s, "Breite", FloatToStrDec3(Wid()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Len()));
}

// ---- Unit ----

void QvSpannDruckInitialize() {
    // The list names the same classes as the QV_RTTI_CLASS lines at the top; a new part needs an
    // entry in both.
    RegisterCatalogueUnit<TQvDruckstueckVerbindungsstift, TQvDruckstueckVerbindungsbauteil,
                          TQvDruckstueckVerbindungssatz, TQvKnieRingDruck, TQvKnieGabelDruck,
                          TQvGabeldruckstueck, TQvKnieDruck, TQvKnieVerl, TQvSpannerBase,
                          TQvKniehebelWaagerecht1, TQvKniehebelWaagerecht2, TQvKniehebelWaagerecht3,
                          TQvSpannerUnknown, TQvKniehebel88188, TQvKniehebel50930,
                          TQvKniehebel51623, TQvRasterschelle, TQvSpannerblechItem, TQvSpannerblech,
                          TQvSpannerRefP, TQvSpannerblechRefP>("QvSpannDruck");
}

void QvSpannDruckFinalize() {}
