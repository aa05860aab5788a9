// The element base: construction, dimensions, article numbers, colours, weight, validation,
// the element tree, tags and the element locker.
#include "QvBase.h"

#include <algorithm>

#include "OpenFlexData.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysTicket.h"

QV_RTTI_CLASS(QvBase, TQvElement) {}

namespace {
// State shared by all elements. It exists between QvBaseInitialize and QvBaseFinalize; U() asserts
// on access outside that time.
struct TQvBaseUnit {
    std::string ArtNrColorId;
    TQvDirectionColors DirectionColors;
    std::unique_ptr<TSysLocker<TQvElement>> Locker;
};
std::unique_ptr<TQvBaseUnit> Unit;

TQvBaseUnit& U() {
    QV_ASSERT_MSG(Unit != nullptr, "QvBase: unit not initialised");
    return *Unit;
}

double Round3(double V) {
    return RoundToDecimals(V, 3);
}
} // namespace

// ---- Tags ----

std::string TQvTagSet::ToText() const {
    std::string s;
    for (int i = 0; i < 64; ++i) {
        // The shift binds tighter than the &, so this tests bit i. Names come out in bit order,
        // not in the order the tags were set.
        if (Bits >> i & 1u) {
            AppendWithSeparator(s, ",", TEnum<TQvTag>::Name(i));
        }
    }
    return s;
}

// An unknown name makes the result false but does not stop the parse, so the known tags are still
// in Res. Empty text gives an empty set and true.
bool TQvTagSet::TryFromText(std::string_view Text, TQvTagSet& Res) {
    Res = TQvTagSet();
    bool ok = true;
    std::string rest(Text);
    while (!rest.empty()) {
        // Takes the token off the same string it reads from, which is what brings the loop to its
        // end. Empty tokens, as in "A,,B", are skipped.
        std::string name = TrimBlanks(NextToken(rest, rest, ','));
        TQvTag t;
        if (name.empty()) {
            continue;
        }
        if (TEnum<TQvTag>::TryGetValue(name, t)) {
            Res.Include(t);
        } else {
            ok = false;
        }
    }
    return ok;
}

void TQvElement::SetTag(TQvTag T, bool Value) {
    if (Value) {
        FTags.Include(T);
    } else {
        FTags.Exclude(T);
    }
}

// Sets the tag on the element first and then down through its children; taking a tag away works on
// single elements through SetTag.
void TQvElement::SetTagRecursive(TQvTag T) {
    SetTag(T);
    for (int i = 0; i < ChildCount(); ++i) {
        if (TQvElement* c = Child(i)) {
            c->SetTagRecursive(T);
        }
    }
}

// ---- Console profile ----

void TKonsolenProfile::Assign(TQvProfile Value) {
    for (int s = kpRahmen; s <= kpZurAdaption; ++s) {
        FProfiles[s] = Value;
    }
}

TQvProfile TKonsolenProfile::GetByStufe(int S) const {
    QV_ASSERT_MSG(S >= kpRahmen && S <= kpAbAdaption, "TKonsolenProfile.GetByStufe");
    // The range is tested again so that a level outside it yields apNone instead of a read past
    // the array, should the assert let execution go on.
    return S >= kpRahmen && S <= kpAbAdaption ? FProfiles[S] : apNone;
}

bool TKonsolenProfile::HasKolbrinProfile() const {
    // The + 1 makes the last level part of the half-open range.
    return std::any_of(FProfiles + kpAbRahmen, FProfiles + kpAbAdaption + 1,
                       [](TQvProfile P) { return P >= apKBMin && P <= apKBMax; });
}

// ---- Unit state ----

std::string& ArtNrColorId() {
    // Returns a changeable reference to the shared value. GetArtNr reads it on each call, so a
    // change shows at once in the number of every element without tgNoColorId.
    return U().ArtNrColorId;
}

const TQvDirectionColors& QvDirectionColors() {
    return U().DirectionColors;
}

TSysLocker<TQvElement>& ElementLocker() {
    // Created on first use and owned by the unit state, so the returned reference ends with
    // QvBaseFinalize.
    if (!U().Locker) {
        U().Locker = std::make_unique<TSysLocker<TQvElement>>();
    }
    return *U().Locker;
}

// A strict order: equal keys give false both ways, as the standard sort functions require.
bool QvSortKeyLess(const TOpenObject* A, const TOpenObject* B) {
    return CompareText(A->SortKey(), B->SortKey()) < 0;
}

// ---- Construction ----

TQvElement::TQvElement() {
    // Gives an element made through its class reference a volume list at once. The factories below
    // then call Init a second time, which is allowed because the list is created only if it is
    // missing.
    Init("", apNone, true);
}

TQvElement::TQvElement(const std::string& Name, TQvProfile Profil, bool Persistent) {
    Init(Name, Profil, Persistent);
}

// Derived destructors have already run when the ticket goes out, so a receiver can use the sender
// as no more than a TQvElement.
TQvElement::~TQvElement() {
    QvForgetReleasedChild(this);
    if (Tagged(tgTempIsSelected)) {
        TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.BeforeDestruction", nullptr));
    }
}

std::unique_ptr<TQvElement> TQvElement::CreateLWH(TClass Cls, const std::string& Name,
                                                  TQvProfile Profil, double L, double B, double H) {
    // The static_cast below is valid only for classes derived from TQvElement, so this must hold
    // first. Ownership passes from the created object's pointer to e.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()));
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(Cls->Create().release()));
    e->InitLWH(Name, Profil, L, B, H);
    return e;
}

std::unique_ptr<TQvElement> TQvElement::CreateXYSym(TClass Cls, const std::string& Name,
                                                    TQvProfile Profil, double L, double B,
                                                    double H) {
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()));
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(Cls->Create().release()));
    e->InitXYSym(Name, Profil, L, B, H);
    return e;
}

namespace {
// The symmetric and external boxes: current profile, only the normal level made separately.
std::unique_ptr<TQvElement> CreateBoxed(TQvElement::TClass Cls, const std::string& Name,
                                        bool KeepProfile, double L, double B, double H,
                                        const TVector3D& C, const TVector3D& D) {
    QV_ASSERT(Cls && Cls->InheritsFrom(TQvElement::StaticClass()));
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(Cls->Create().release()));
    // Profil() is what the class's own constructor has set. Passing apNone does not clear a
    // profile, since InitProfil ignores that value.
    e->Init(Name, KeepProfile ? e->Profil() : apNone, true);
    e->SetMakeDrawModes({dcNormal});
    e->SetLWH(L, B, H);
    // The old box has to go before the new one is added. Unlike InitLWH, this path sets no stack
    // point itself.
    e->ResetVolume();
    e->AddLocalBox(C, D);
    return e;
}
} // namespace

std::unique_ptr<TQvElement> TQvElement::CreateXYSym(TClass Cls, const std::string& Name, double L,
                                                    double B, double H) {
    // Centred in X and Y, standing on z=0: L=100, B=60, H=20 spans -50..50, -30..30 and 0..20.
    return CreateBoxed(Cls, Name, true, L, B, H, {-L / 2, -B / 2, 0}, {L / 2, B / 2, H});
}

std::unique_ptr<TQvElement> TQvElement::CreateXYZSym(TClass Cls, const std::string& Name, double L,
                                                     double B, double H) {
    // Centred in Z as well, so H=20 spans -10..10.
    return CreateBoxed(Cls, Name, true, L, B, H, {-L / 2, -B / 2, -H / 2}, {L / 2, B / 2, H / 2});
}

std::unique_ptr<TQvElement> TQvElement::CreateLWHExternal(TClass Cls, const std::string& Name,
                                                          double L, double B, double H) {
    return CreateBoxed(Cls, Name, false, L, B, H, {0, 0, 0}, {L, B, H});
}

// The copy is made with the runtime class of Src, which is why the cast to TQvElement holds.
std::unique_ptr<TQvElement> TQvElement::Clone(const TQvElement& Src, const std::string& Name) {
    std::unique_ptr<TCloneObject> c = TCloneObject::Clone(Src.ClassType(), Src, Name);
    return std::unique_ptr<TQvElement>(static_cast<TQvElement*>(c.release()));
}

// Copies the data of one element. The stack reference is taken over as an index; in a cloned
// container LinkStackRefs turns it into a pointer to the right sibling.
void TQvElement::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    const auto* src = dynamic_cast<const TQvElement*>(&Base);
    QV_ASSERT_MSG(src != nullptr, "TQvElement.Clone: source is no TQvElement");
    if (!src) {
        return;
    }
    InitProfil(src->FProfil);
    TOpenObjectOcc::AssignFrom(Base, NewName);
    // Needed because GetAlign may first have to bring the source up to date, which changes its
    // cached values.
    auto& s = const_cast<TQvElement&>(*src);
    FCatiaGroupName = s.FCatiaGroupName;
    FKStufe = s.FKStufe;
    FAlign = s.GetAlign();
    FTags = s.FTags;
    SetLWH(s.FLen, s.FWid, s.FHei);
    FBaseArtNr = s.FBaseArtNr;
    FWrlName = s.FWrlName;
    FXmlName = s.FXmlName;
    SetxLayer(s.FLayer);
    FStackRefIndex = s.FStackRefIndex;
    FStackPlus = s.FStackPlus;
    FStackRotate = s.FStackRotate;
    FStackMinus = s.FStackMinus;
    FStackOffsSeq = s.FStackOffsSeq;
    // The copied volumes belong to this element and carry its own IdCreate, not the source's. They
    // are invalidated right after, so that their global data is worked out from this element's
    // placement.
    TQvVolumeItem::CreateCopy(*s.FVolumeList, *FVolumeList, this, IdCreate());
    for (int i = 0; i < FVolumeList->Count(); ++i) {
        FVolumeList->Items(i).Invalidate();
    }
    Invalidate();
}

// ---- Initialisers ----

void TQvElement::Init(const std::string& Name, TQvProfile Profil, bool Persistent) {
    TOpenObject::Init(Name, Persistent);
    // Has to come before ResetFirstVolumeItem, which asserts that the list exists and is not
    // empty.
    if (!FVolumeList) {
        CreateVolumeList();
    }
    InitProfil(Profil);
    FAlign = alNone;
    // Factor from volume to weight used by Gewicht: a box of 100 x 100 x 10 gives 100000 * 0.0027
    // = 270.
    FDichte = 0.0027;
    ResetFirstVolumeItem();
    Reset();
}

// apNone means "leave as it is": profile and raster keep their values. Otherwise both change
// together, so the raster fits the profile.
void TQvElement::InitProfil(TQvProfile Profil) {
    if (Profil == apNone) {
        return;
    }
    FProfil = Profil;
    FRasterMass = QvProfileRastermass(Profil);
}

void TQvElement::InitLWH(const std::string& Name, TQvProfile Profil, double L, double B, double H) {
    Init(Name, Profil, true);
    SetLWH(L, B, H);
    ResetFirstVolumeItem();
    AddLocalBox(0, 0, 0, L, B, H);
    // Uses the height rounded by SetHei, not H: with H=200.0004 the stack point lies at z=200.
    FStackPlus = TVector3D{0, 0, FHei};
}

void TQvElement::InitXYSym(const std::string& Name, TQvProfile Profil, double L, double B,
                           double H) {
    InitXYSym(Name, Profil, L, B, 0, H);
}

void TQvElement::InitXYSym(const std::string& Name, TQvProfile Profil, double L, double B,
                           double Hei1, double Hei2) {
    Init(Name, Profil, true);
    // The height is the distance between the two levels: Hei1=10 and Hei2=60 give 50, while the
    // box keeps its place from z=10 to z=60.
    SetLWH(L, B, Hei2 - Hei1);
    ResetFirstVolumeItem();
    AddLocalBox(-L / 2, -B / 2, Hei1, L / 2, B / 2, Hei2);
    FStackPlus[2] = FHei;
}

// Takes the box by two opposite corners, with C the lower one. The stack points lie at the
// corners' own z values: C z=-20 and D z=180 give height 200, minus point -20 and plus point 180.
void TQvElement::InitFlexDim(const std::string& Name, TQvProfile Profil, const TVector3D& C,
                             const TVector3D& D) {
    Init(Name, Profil, true);
    SetLWH(D[0] - C[0], D[1] - C[1], D[2] - C[2]);
    ResetFirstVolumeItem();
    AddLocalBox(C, D);
    FStackMinus[2] = C[2];
    FStackPlus[2] = D[2];
}

void TQvElement::InitFlexDataUni(const std::string& FlexKey, const std::string& FlexName,
                                 const std::string& BaseParams, const std::string& IndiParams) {
    // The base is looked up by its key and created if missing; what differs from element to
    // element goes into IndiParams.
    TOpenFlexBase* flex = TOpenFlexBase::FindOrCreate(FlexKey, FlexName, BaseParams);
    FlexDataRef().Init(flex, IndiParams);
}

// The base article number serves as both key and name, so it must be set beforehand. The raster
// comes from the profile, so that has to be set as well.
void TQvElement::InitFlexDataViaBaseArtNr(double Bottom, double Top) {
    QV_ASSERT_MSG(!FBaseArtNr.empty(), "TQvElement.InitFlexDataViaBaseArtNr: no BaseArtNr");
    InitFlexDataUni(
        FBaseArtNr, FBaseArtNr, "ApplyTMS=False",
        SafeFormat("Raster=%s Bottom=%s Top=%s",
                   {FloatToStrDec3(FRasterMass), FloatToStrDec3(Bottom), FloatToStrDec3(Top)}));
}

// ---- Dimensions and volume ----

void TQvElement::SetLen(double Value) {
    FLen = Round3(Value);
}
void TQvElement::SetWid(double Value) {
    FWid = Round3(Value);
}
void TQvElement::SetHei(double Value) {
    FHei = Round3(Value);
}
// Changes the three stored sizes, each rounded to 3 decimals. Box and stack points stay as they
// are; callers set those themselves.
void TQvElement::SetLWH(double L, double B, double H) {
    SetLen(L);
    SetWid(B);
    SetHei(H);
}

void TQvElement::AssignDimensionsFrom(const TQvElement& Src) {
    SetLWH(Src.FLen, Src.FWid, Src.FHei);
    FBaseArtNr = Src.FBaseArtNr;
    FWrlName = Src.FWrlName;
}

// Moves both stack points along with the size, so that a child placed on this element by the group
// rule follows the new height.
void TQvElement::SetBoxLWH(double L, double B, double H) {
    SetLWH(L, B, H);
    AddLocalBox(0, 0, 0, L, B, H);
    FStackPlus = TVector3D{0, 0, FHei};
    FStackMinus = ZeroVector3D;
}

void TQvElement::ChangeLWH(double L, double B, double H) {
    // Reset below drops the placement, so the matrix and its inverse are kept and put back as a
    // pair. The element changes its size but stays where it is.
    const TMatrix tm = TM();
    const TMatrix tmi = TMI();
    ResetFirstVolumeItem();
    Reset();
    SetLWH(L, B, H);
    ResetFirstVolumeItem();
    AddLocalBox(0, 0, 0, L, B, H);
    SetTM(tm);
    SetTMI(tmi);
    Invalidate();
    // Invalidate covers this element's own cached data; this call informs the parents.
    InvalidateVolume();
}

void TQvElement::AddLocalBox(double CX, double CY, double CZ, double DX, double DY, double DZ) {
    FirstVolumeItem().AddLocalBox(CX, CY, CZ, DX, DY, DZ);
    Invalidate();
    // The hook comes last, when the box is in place and the cached data is already marked stale.
    LocalBoxChanged();
}

void TQvElement::ResetFirstVolumeItem() {
    FirstVolumeItem().Init();
}

void TQvElement::ResetVolume() {
    ResetFirstVolumeItem();
    Invalidate();
}

// The list starts with one item, so FirstVolumeItem has something to return from then on. A second
// call is an error, because it would throw away the existing volumes.
void TQvElement::CreateVolumeList() {
    QV_ASSERT_MSG(!FVolumeList, "TQvElement.CreateVolumeList: created twice");
    FVolumeList = std::make_unique<TQvVolumeItem::TObjectList>();
    FVolumeList->AddNewItem(this, IdCreate());
}

// The new item stays owned by the list; the caller gets a plain pointer to fill it and must not
// delete it.
TQvVolumeItem* TQvElement::AddNewVolumeItem() {
    QV_ASSERT_MSG(FVolumeList != nullptr, "TQvElement.AddNewVolumeItem: no volume list");
    return &FVolumeList->AddNewItem(this, IdCreate());
}

TQvVolumeItem::TObjectList& TQvElement::VolumeList() const {
    QV_ASSERT_MSG(FVolumeList != nullptr, "TQvElement: no volume list");
    return *FVolumeList;
}

TQvVolumeItem& TQvElement::FirstVolumeItem() const {
    QV_ASSERT_MSG(VolumeList().Count() > 0, "TQvElement: empty volume list");
    return VolumeList().Items(0);
}

// Holds no data of its own to drop, so the call just climbs to the parent; at the root it ends.
void TQvElement::InvalidateVolume() {
    if (FParent) {
        FParent->InvalidateVolume();
    }
}

// The volume of the first item's local box. Further volume items do not count, and being local,
// the result does not depend on the placement.
double TQvElement::Volumen() {
    const auto& b = FirstVolumeItem().LocalBox();
    return (b.HDX - b.HCX) * (b.HDY - b.HCY) * (b.HDZ - b.HCZ);
}

double TQvElement::Gewicht() {
    // A stored weight of 0 stands for "not set" and falls back to volume times density.
    return FGewicht != 0 ? FGewicht : Volumen() * FDichte;
}

void TQvElement::SetGewicht(double Value) {
    // A weight of zero given on purpose is stored as a tiny value, since Gewicht would otherwise
    // take it as not set and compute one.
    FGewicht = Value == 0 ? 1e-6 : Value;
}

const std::string& TQvElement::VolInfo() {
    // The text is cached, with an empty string meaning not yet built; DoInvalidate empties it
    // again.
    if (FVolInfo.empty()) {
        std::string s;
        const char* axes[] = {"X", "Y", "Z"};
        const TQvAlign aligns[] = {alX, alY, alZ};
        for (int i = 0; i < 3; ++i) {
            AppendWithBlank(s, SafeFormat("%s=%s..%s", {axes[i], FloatToStrDec3(NMinus(aligns[i])),
                                                        FloatToStrDec3(NPlus(aligns[i]))}));
        }
        // Stored only once it is complete: DoMakeValid asserts that FVolInfo is empty, so it must
        // stay so in case NMinus or NPlus has to validate the element first.
        FVolInfo = s;
    }
    return FVolInfo;
}

// ---- Article numbers and names ----

void TQvElement::SetBaseArtNr(const std::string& Value) {
    // The library entry depends on this value, so it is dropped on a real change and kept when the
    // same number is set again.
    if (Value != FBaseArtNr) {
        FBaseArtNr = Value;
        ResetLibEntry();
    }
}

void TQvElement::SetWrlName(const std::string& Value) {
    if (Value != FWrlName) {
        FWrlName = Value;
        ResetLibEntry();
    }
}

void TQvElement::SetRootArtNr(const std::string& Value, TSubArtNrState State) {
    FRootArtNr = Value;
    FSubArtNrState = State;
}

// Builds the number on each call from base number, profile, tags and the shared colour id, in a
// fixed order. Base "1234" with the letters ZU, colour id "B" and a block connector gives
// "1234-ZUBZ".
std::string TQvElement::GetArtNr() const {
    const int p = FProfil;
    const bool qob = p >= apQOBMin && p <= apQOBMax;
    std::string suffix;
    suffix += qob ? "P" : "";
    suffix += qob ? "U" : "";
    if (p >= apZUKMin && p <= apZUKMax) {
        suffix += "ZU";
    } else if (p >= apYRXMin && p <= apYRXMax) {
        suffix += "YR";
    }
    if (!Tagged(tgNoQem) && p >= apQEMMin && p <= apQOBMax) {
        suffix += "E";
    }
    if (!Tagged(tgNoColorId)) {
        suffix += U().ArtNrColorId;
    }
    if (Tagged(tgHasBlockConnector)) {
        suffix += "Z";
    }
    // A colour id made of blanks must not leave a dangling dash, so the suffix is trimmed before
    // the test for empty.
    suffix = TrimBlanks(suffix);
    return suffix.empty() ? FBaseArtNr : FBaseArtNr + "-" + suffix;
}

std::string TQvElement::DimStr() const {
    // One positive size is enough to get a text; the result is empty when none is.
    if (FLen <= 0 && FWid <= 0 && FHei <= 0) {
        return {};
    }
    double v[] = {FLen, FWid, FHei};
    // Sorted so that the text does not depend on how the box is turned: 600 x 20 x 300 and 300 x
    // 600 x 20 both list 20, 300, 600.
    std::sort(v, v + 3);
    return SafeFormat("%s-%s-%s",
                      {FloatToStrDec3(v[0]), FloatToStrDec3(v[1]), FloatToStrDec3(v[2])});
}

std::string TQvElement::ArtNrOrDimStr() const {
    return FBaseArtNr.empty() ? DimStr() : GetArtNr();
}

std::string TQvElement::PropertyName() const {
    if (Tagged(tgExpandPropertyName)) {
        // The nearest tagged ancestor wins. If there is none, the plain name is used.
        for (const TQvElement* p = FParent; p; p = p->FParent) {
            if (p->Tagged(tgPropertyRootName)) {
                return SafeFormat("%s-%s", {p->Name(), Name()});
            }
        }
    }
    return Name();
}

bool TQvElement::PropertiesAllowed() const {
    switch (FPropertiesAllowed) {
    case paYes:
        return true;
    case paNo:
        return false;
    default:
        // Undecided elements ask their parent, and so on upwards; if the root is undecided too,
        // the answer is no.
        return FParent && FParent->PropertiesAllowed();
    }
}

std::string TQvElement::GetRefName() const {
    std::string r = TOpenObjectOcc::GetRefName();
    // Without a reference name of its own, the element takes its index from the parent, prefixed
    // by the parent's name. As RefName climbs further, names grow level by level: parent "A" and
    // index "3" give "A-3", a nameless parent just "3".
    if (r.empty() && FParent) {
        r = FParent->RefNameIndexFor(this);
        std::string parentRef = FParent->RefName();
        if (!parentRef.empty()) {
            r = SafeFormat("%s-%s", {parentRef, r});
        }
    }
    return r;
}

std::string TQvElement::SectionName() const {
    return SafeFormat("%s#%d", {Name(), IdCreate()});
}

// ---- Colours and layers ----

void TQvElement::SetColor(const TBaseColor& Value) {
    // Setting the default colour changes nothing, not even a colour set before. An element left
    // without its own colour can still take over that of a molecule in GetColor.
    if (Value.FIndex == DefaultElementColor().FIndex) {
        return;
    }
    TOpenObjectOcc::SetColor(Value);
}

const TBaseColor& TQvElement::GetColor() const {
    const TBaseColor& own = TOpenObjectOcc::GetColor();
    if (own.IsAssigned()) {
        return own;
    }
    const TBaseColor* found = nullptr;
    // The loop does not stop at the first hit, so the outermost coloured molecule above the
    // element decides.
    for (const TQvElement* p = FParent; p; p = p->FParent) {
        const TBaseColor& c = p->TOpenObjectOcc::GetColor();
        if (p->Tagged(tgMolecule) && c.IsAssigned()) {
            found = &c;
        }
    }
    if (!found) {
        return DefaultElementColor();
    }
    // The colour found is handed to the element itself; once it is stored there, the first test
    // above answers, and later colour changes of the molecule no longer reach it.
    const_cast<TQvElement*>(this)->SetColor(*found);
    return TOpenObjectOcc::GetColor();
}

void TQvElement::SetxLayer(TLayer Value) {
    QV_ASSERT_MSG(Value <= 9, "TQvElement.SetxLayer: layer out of 0..9");
    FLayer = Value <= 9 ? Value : 0;
    // The darkening is set, not added, so that a second call or a clone does not darken twice.
    TBaseColor c;
    // Layer 3 gives a shift of -24, layer 0 none.
    c.AssignAbs(GetColor(), -8 * FLayer);
    SetColor(c);
}

void TQvElement::SetxxIndiColor(TColor Value) {
    SetColor(StandardColor());
    FIndiColor = Value;
}

// ---- Validity ----

void TQvElement::DoInvalidate() {
    // Must be emptied here, because DoMakeValid asserts that no old text is left.
    FVolInfo.clear();
    if (FVolumeList) {
        for (int i = 0; i < FVolumeList->Count(); ++i) {
            FVolumeList->Items(i).Invalidate();
        }
    }
    // A molecule's data depends on its parts, so a change is passed up to it; a parent without the
    // tag is not told.
    if (FParent && FParent->Tagged(tgMolecule)) {
        FParent->Invalidate();
    }
}

namespace {
// Every axis goes onto an axis: the two corners of a box give its global box.
bool MapsAxesOntoAxes(const TMatrix& M) {
    // The image of each axis must have one component of length 1 and two of 0. A turn by 90
    // degrees about Z sends X to (0, 1, 0) and passes; 45 degrees gives (0.707, 0.707, 0) and
    // fails, as does any scaling.
    for (const TVector3D& a : {UnitX3D, UnitY3D, UnitZ3D}) {
        TVector3D d = TransformDirection3D(a, M);
        int ones = 0, zeros = 0;
        for (double c : d) {
            ones += IsNearEqual(std::abs(c), 1, 1e-6) ? 1 : 0;
            zeros += IsNearZero(c, 1e-6) ? 1 : 0;
        }
        if (ones != 1 || zeros != 2) {
            return false;
        }
    }
    return true;
}

// Expects a unit vector, so one component near 1 or -1 settles the direction. A slanting vector
// gives alNone.
TQvAlign AlignOfAxisVector(const TVector3D& V) {
    const TQvAlign plus[] = {alX, alY, alZ};
    const TQvAlign minus[] = {alXMinus, alYMinus, alZMinus};
    for (int i = 0; i < 3; ++i) {
        if (IsNearEqual(V[i], 1, 1e-6)) {
            return plus[i];
        }
        if (IsNearEqual(V[i], -1, 1e-6)) {
            return minus[i];
        }
    }
    return alNone;
}
} // namespace

void TQvElement::DoMakeValid() {
    QV_ASSERT_MSG(!Valid(), "TQvElement.DoMakeValid: already valid");
    TOpenObjectOcc::DoMakeValid();
    QV_ASSERT_MSG(FVolInfo.empty() || FVolInfo == "!!Achtung Seiteneffekt!!",
                  "TQvElement.DoMakeValid: FVolInfo");
    // The normal is the local Z axis after placement, and the alignment is read from it; an
    // element turned by 180 degrees about X gets alZMinus.
    FNormale = TransformDirection3D(UnitZ3D, TM());
    FAlign = AlignOfAxisVector(FNormale);
    // Tells the volume items that two box corners are not enough to find the global extent.
    const bool nonOrtho = !MapsAxesOntoAxes(TM());
    for (int i = 0; i < VolumeList().Count(); ++i) {
        VolumeList().Items(i).MakeValid(TM(), nonOrtho);
    }
}

// Brings the element up to date on demand, which is why neither this nor Normale is const.
TQvAlign TQvElement::GetAlign() {
    MakeValid();
    return FAlign;
}

const TVector3D& TQvElement::Normale() {
    MakeValid();
    return FNormale;
}

// ---- Tree ----

TQvElement* TQvElement::FirstTreeParent() {
    TQvElement* res = this;
    for (TQvElement* p = this; p; p = p->FParent) {
        if (p->Tagged(tgMolecule)) {
            res = p;
        }
    }
    return res;
}

TQvElement* TQvElement::RootParent() {
    TQvElement* p = this;
    while (p->FParent) {
        p = p->FParent;
    }
    return p;
}

// An element counts as its own ancestor. A null E gives false.
bool TQvElement::IsAncestorOf(const TQvElement* E) const {
    for (const TQvElement* p = E; p; p = p->FParent) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

// The list is created here and filled by MakeStrebdocks; the caller owns it.
std::unique_ptr<TQvElement::TObjectListX> TQvElement::CreateStrebdocks() {
    auto l = std::make_unique<TObjectListX>();
    MakeStrebdocks(*l);
    return l;
}

// ---- Unit ----

void QvBaseInitialize() {
    RegisterRttiTypes<TQvElement>();
    RegisterQvBaseContainers();
    RegisterQvBaseMultiVolume();
    TSysClassMgr<>::RegisterUnit("QvBase");
    Unit = std::make_unique<TQvBaseUnit>();
    Unit->DirectionColors = {QvColorRed, QvColorGreen, QvColorRoyalBlue, QvColorGray};
}

void QvBaseFinalize() {
    // Also destroys the locker, so references from ElementLocker, ArtNrColorId and
    // QvDirectionColors must not be used after this.
    Unit.reset();
}
