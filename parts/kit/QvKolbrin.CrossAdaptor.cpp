// Cross adaptors: heights, geometry by raster and length class, captions.
#include "QvKolbrin.CrossAdaptor.h"

#include "OpenBinGL.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

double TQvKTRX_CrossAdaptor::GetFrontHeight(TQvProfile Profile) {
    return TQvProfileHelper::Rastermass(Profile) == 25 ? 20 : 22;
}

double TQvKTRX_CrossAdaptor::GetSideHeight(TQvProfile Profile) {
    const bool is25 = TQvProfileHelper::Rastermass(Profile) == 25;
    // Needs the KB profiles to stand together in the enumeration, both bounds included. For them
    // the height is half the raster, 12.5 or 20; other profiles get the same values as
    // GetFrontHeight.
    if (Profile >= apKBMin && Profile <= apKBMax) {
        return is25 ? 12.5 : 20;
    }
    return is25 ? 20 : 22;
}

void TQvKTRX_CrossAdaptor::AfterConstruction() {
    TQvKTRXMolecule::AfterConstruction();
    SetWinColor(0x60A4F4);
    // The target profile is known only from the class name. BuildClassic chooses its geometry by
    // it, so derived classes must call this method before they build.
    FDestProfile = TQvKTRX::ExtractProfileFromClassName(ClassName());
    ClrTag(tgNoCollision);
}

namespace {
// A caption value of the line, quoted as the adaptor writes it or plain.
std::string CaptionParam(const TQvElement& E, const std::string& Key, const std::string& Default) {
    std::string v;
    // The quoted form is tried first because OnGetAdditionalQvParams writes captions that way; a
    // plain value, or else the default, is taken only when no quoted one is found.
    if (TryScanString(Key + "\"", E.CParam(), v)) {
        return v;
    }
    return E.GetParamStr(Key, Default);
}
} // namespace

void TQvKTRX_CrossAdaptor::OnCreateByParam() {
    TQvKTRXMolecule::OnCreateByParam();
    CaptionUpper1 = CaptionParam(*this, "Upper1=", "y-");
    CaptionUpper2 = CaptionParam(*this, "Upper2=", "y+");
    CaptionLower1 = CaptionParam(*this, "Lower1=", "x-");
    CaptionLower2 = CaptionParam(*this, "Lower2=", "x+");
}

std::string TQvKTRX_CrossAdaptor::OnGetAdditionalQvParams() {
    std::string s = TQvKTRXMolecule::OnGetAdditionalQvParams();
    // The keys must stay the same as those read in OnCreateByParam, or changed captions fall back
    // to their defaults when the line is read again.
    AppendWithBlank(s, SafeFormat("Upper1=\"%s\" Upper2=\"%s\" Lower1=\"%s\" Lower2=\"%s\"",
                                  {CaptionUpper1, CaptionUpper2, CaptionLower1, CaptionLower2}));
    return s;
}

void TQvKTRX_CrossAdaptor::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXMolecule::AssignFrom(Base, NewName);
    // A source of another type leaves the captions as they are.
    if (const auto* src = dynamic_cast<const TQvKTRX_CrossAdaptor*>(&Base)) {
        CaptionUpper1 = src->CaptionUpper1;
        CaptionUpper2 = src->CaptionUpper2;
        CaptionLower1 = src->CaptionLower1;
        CaptionLower2 = src->CaptionLower2;
    }
}

TQvKTRX_CrossAdaptor* TQvKTRX_CrossAdaptor::TBase::Owner() const {
    // The parent comes first because AssignFrom copies only the flex length, not FOwner: a copied
    // base finds its adaptor through the molecule it hangs in. FOwner serves while the parent is
    // no adaptor. The result can be null.
    if (auto* a = dynamic_cast<TQvKTRX_CrossAdaptor*>(Parent())) {
        return a;
    }
    return FOwner;
}

void TQvKTRX_CrossAdaptor::TBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TBase*>(&Base)) {
        FFlexLen = src->FFlexLen;
    }
}

TQvElement& TQvKTRX_CrossAdaptor::AddBox(const char* Suffix, const TVector3D& C, const TVector3D& D,
                                         bool Base, double FlexLen) {
    // FlexLen matters only for a base box. The name is put together from the molecule's name, so
    // the molecule must be initialised before its first box.
    TQvElement* e = Base ? new TBase(this, FlexLen) : new TQvElement();
    e->InitFlexDim(Name() + Suffix, apNone, C, D);
    Add(e);
    return *e;
}

// Builds the kit form: a cross part two rasters long plus N rasters of free length. At raster 40
// and N = 1 the length is 120, the side blocks reach from -12 to -2 beside the rails, and the
// rails from -2 to 0 beside the middle box.
void TQvKTRX_CrossAdaptor::BuildKit(int N, const char* LengthWord) {
    const double r = RasterMass();
    const bool is25 = r == 25;
    const double d = is25 ? 7.5 : 12, e = is25 ? 1.2 : 2.5, f = is25 ? 1.25 : 2;
    const double len = (N + 2) * r;
    InitFlexDim(TranslateFormat("Kreuzadapter %s Kolbrin-seitlich auf Kolbrin-%s",
                                {TranslateText(LengthWord), ProfileExtension()}),
                apNone, {-d, 0, 0}, {2 * r + d, len, r / 2});
    const double h = Hei();
    // The base must be the first box, as DrawFlexCaption looks for it with First(). It is
    // invisible and takes no part in collision or volume; it is there to carry the captions and
    // the flex length, while the boxes below show the shape.
    TQvElement& base = AddBox("-Base", {-d, 0, 0}, {2 * r + d, 2 * r, r / 2}, true, N * r);
    base.SetTag(tgUnsichtbar);
    base.SetTag(tgNoCollision);
    base.SetTag(tgNoVolume);
    AddBox("-BaseX-", {-d, 0, 0}, {-f, 2 * r, h + e}, false, 0);
    AddBox("-BaseX+", {2 * r + f, 0, 0}, {2 * r + d, 2 * r, h + e}, false, 0);
    AddBox("-Flex", {0, 0, 0}, {2 * r, len, h}, false, 0);
    AddBox("-RailX-", {-f, 0, 0}, {0, len, h + e}, false, 0);
    AddBox("-RailX+", {2 * r, 0, 0}, {2 * r + f, len, h + e}, false, 0);
    FOffsMinus = ZeroVector3D;
    // The positive offset moves by the free length only: 40 for the short and 80 for the long form
    // at raster 40.
    FOffsPlus = TVector3D{0, N * r, 0};
    FOffsMeasure = 0;
    SetTag(tgNoVolume);
}

// Builds the classic form, whose shape depends on how the adaptor's own raster r1 compares with
// the raster r2 of the target profile from the class name. The boxes overhang by 2.5 at the sides
// for the rails.
void TQvKTRX_CrossAdaptor::BuildClassic(int N, const char* LengthWord) {
    Init(TranslateFormat("Kreuzadapter %s 40D auf Kolbrin%s",
                         {TranslateText(LengthWord), ProfileExtension()}),
         apNone, true);
    const double r1 = RasterMass();
    const double r2 = TQvProfileHelper::Rastermass(FDestProfile);
    const double r = r1;
    const double len = (N + 2) * r;
    const double fl = N * r;
    // One plate of constant width is enough when the target is not the smaller one. At raster 25
    // and N = 1 it runs to y = 75, with a flex length of 25.
    if (r1 <= r2 && (r1 == 25 || r1 == r2)) {
        // A: the rails on top at 20 to 22; B: the plate up to 22, the X rails to 25.
        const double top = r1 == 25 ? 20 : 22;
        const double rail = r1 == 25 ? 22 : 25;
        AddBox("-Base", {-2.5, -2.5, 0}, {2 * r + 2.5, len, top}, true, fl);
        AddBox("-RailX-", {-2.5, -2.5, top}, {0, len, rail}, false, 0);
        AddBox("-RailX+", {2 * r, -2.5, top}, {2 * r + 2.5, len, rail}, false, 0);
        // The two Y rails reach below z = 0 and enclose the range from 0 to 2 * r in Y, where the
        // profile below lies.
        AddBox("-RailY-", {-2.5, -2.5, -3}, {2 * r + 2.5, 0, 0}, false, 0);
        AddBox("-RailY+", {-2.5, 2 * r, -3}, {2 * r + 2.5, 2 * r + 10, 0}, false, 0);
    } else if (r1 > r2) {
        // Half the difference in width, so the narrower second plate sits centred behind the
        // first. If the widths differ by 30, w is 15 and at raster 40 that plate spans x from 12.5
        // to 67.5, including its 2.5 rails.
        const double w = (TQvProfileHelper::Profilweite(Profil()) -
                          TQvProfileHelper::Profilweite(FDestProfile)) /
                         2;
        AddBox("-Base1", {-2.5, -2.5, 0}, {2 * r + 2.5, 2 * r + 2.5, 22}, true, fl);
        AddBox("-Base2", {w - 2.5, 2 * r + 2.5, 0}, {2 * r - w + 2.5, len, 22}, true, fl);
        AddBox("-RailXX-", {-2.5, -2.5, 22}, {w, 2 * r + 2.5, 24}, false, 0);
        AddBox("-RailX-", {w - 2.5, 2 * r + 2.5, 22}, {w, len, 24}, false, 0);
        AddBox("-RailX+", {2 * r - w, 2 * r + 2.5, 22}, {2 * r - w + 2.5, len, 24}, false, 0);
        AddBox("-RailXX+", {2 * r - w, -2.5, 22}, {2 * r + 2.5, 2 * r + 2.5, 24}, false, 0);
        AddBox("-RailY-", {-2.5, -2.5, -2}, {2 * r + 2.5, 0, 0}, false, 0);
        AddBox("-RailY+", {w - 2.5, 2 * r, -2}, {2 * r - w + 2.5, 2 * r + 10, 0}, false, 0);
    }
    FOffsMinus = ZeroVector3D;
    FOffsPlus = TVector3D{0, N * r1, 0};
    // Equals the overhang of the boxes, which start at y = -2.5; in BuildKit they start at 0 and
    // this value is 0.
    FOffsMeasure = 2.5;
    SetTag(tgNoVolume);
}

void TQvKTRX_CrossAdaptor::DrawFlexCaption() {
    // Captions belong to the first box; while there is none of the base type, nothing is drawn.
    if (auto* base = dynamic_cast<TBase*>(First())) {
        base->DrawFlexCaption();
    }
}

void TQvKTRX_CrossAdaptor::TBase::DrawFlexCaption() {
    TQvElement::DrawFlexCaption();
    TQvKTRX_CrossAdaptor* owner = Owner();
    // A base with neither an adaptor as parent nor an owner has no captions or raster to draw
    // from.
    if (!owner) {
        return;
    }
    const double r = owner->RasterMass();
    // Text size and position scale with the raster: at raster 40 and a height of 20 the size is 4,
    // the upper caption sits at 10 and the article number two text sizes lower, at 2.
    const double d = 0.1 * r;
    const double e = Hei() - 0.15 * r - d;
    const double c = TQvProfileHelper::Profilweite(owner->Profil());
    // The box need not start at the origin (the classic form begins at -2.5), so its corner
    // corrects the caption positions.
    const TVector3D corner = FirstVolumeItem().LocalBox().Corner();
    const double y0 = corner[1], z0 = corner[2];
    const double l = Len(), w = Wid();
    // Frame must push exactly one matrix: the two pops undo that push and the one of the text
    // frame.
    auto text = [d](const std::string& S, const std::function<void()>& Frame, const TVector3D& P) {
        glxSetText(S);
        Frame();
        glxPushTextFrame(P, ZeroVector3D, ZeroVector3D, d, 1);
        glxDrawText(false);
        glxPopMatrix();
        glxPopMatrix();
    };
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    text(owner->BaseArtNr(), [] { glxPushYMinus(); }, {c / 2, e - 2 * d, -z0});
    text(owner->CaptionUpper1, [] { glxPushYMinus(); }, {c / 2, e, -z0});
    text(owner->CaptionUpper2, [l, w] { glxPushYPlus(l, w); }, {c / 2 - 2 * y0, e, z0});
    // The base box covers only part of the length, so the flex length is added to its width to put
    // this caption on the adaptor's far end.
    text(owner->CaptionLower1, [this, w] { glxPushXMinus(w + FFlexLen); },
         {w + FFlexLen - c / 2, 0.3 * r, -y0});
    text(owner->CaptionLower2, [l] { glxPushXPlus(l); }, {c / 2, 0.3 * r, y0});
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

void TQvKTRX_CrossAdaptorKB40::AfterConstruction() {
    TQvKTRX_CrossAdaptor::AfterConstruction();
}
void TQvKTRX_CrossAdaptorShort::AfterConstruction() {
    TQvKTRX_CrossAdaptorKB40::AfterConstruction();
    // The base call comes first, as it does in the classes below. N = 1 makes the short form three
    // rasters long, N = 2 the long one four: 120 and 160 at raster 40.
    BuildKit(1, "kurz");
}
void TQvKTRX_CrossAdaptorLong::AfterConstruction() {
    TQvKTRX_CrossAdaptorKB40::AfterConstruction();
    BuildKit(2, "lang");
}
void TQvKTRX_CrossAdaptorQv25::AfterConstruction() {
    TQvKTRX_CrossAdaptor::AfterConstruction();
}
void TQvKTRX_CrossAdaptorShortQv25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorQv25::AfterConstruction();
    // BuildClassic compares rasters, so it needs the target profile that the base call has just
    // read from this class's name.
    BuildClassic(1, "kurz");
}
void TQvKTRX_CrossAdaptorLongQv25D::AfterConstruction() {
    TQvKTRX_CrossAdaptorQv25::AfterConstruction();
    BuildClassic(2, "lang");
}
void TQvKTRX_CrossAdaptorQv40::AfterConstruction() {
    TQvKTRX_CrossAdaptor::AfterConstruction();
}
void TQvKTRX_CrossAdaptorShortQv40D::AfterConstruction() {
    TQvKTRX_CrossAdaptorQv40::AfterConstruction();
    BuildClassic(1, "kurz");
}
void TQvKTRX_CrossAdaptorLongQv40D::AfterConstruction() {
    TQvKTRX_CrossAdaptorQv40::AfterConstruction();
    BuildClassic(2, "lang");
}
