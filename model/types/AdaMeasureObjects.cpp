// Dimensioning data, its one-line text forms and its ini entries.
#include "AdaMeasureObjects.h"

#include <cmath>
#include <limits>

#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"

QV_RTTI_CLASS(AdaMeasureObjects, TAdaMeasureItem) {}
QV_RTTI_CLASS(AdaMeasureObjects, TAdaMeasureItemList) {}
QV_RTTI_CLASS(AdaMeasureObjects, TAdaViewItem) {}
QV_RTTI_CLASS(AdaMeasureObjects, TAdaViewItems) {}
QV_RTTI_CLASS(AdaMeasureObjects, TAdaMeasure) {}

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const TVector3D NaNPoint{NaN, NaN, NaN};

// An ordinal read from a text; the first value when no value has it.
template <typename T> T OrdinalItem(const std::string& Key, const std::string& Text) {
    return TEnum<T>::Cast(ScanInteger(Key, Text, 0), TEnum<T>::First());
}

// One NaN component is enough to write the whole point as NAN, so it reads back with all three
// components NaN.
std::string PointText(const TVector3D& P) {
    return Vector3DHasNaN(P) ? "NAN" : VectorToText3D(P, "", true, 0, 0);
}

// (0, 0, 0) when the key is absent.
TVector3D PointItem(const std::string& Key, const std::string& Text) {
    // The point is a quoted value inside the item's line, so it is cut out first and X, Y and Z
    // are scanned only within it. A coordinate that is not found counts as 0.
    const std::string s = ScanString(Key, Text);
    if (SameText(s, "NAN")) {
        return NaNPoint;
    }
    return {ScanFloat("X", s, 0), ScanFloat("Y", s, 0), ScanFloat("Z", s, 0)};
}

// A name holding white space goes in double quotes, which the scanner reads as one value.
std::string RefNameText(const std::string& Name) {
    for (char c : Name) {
        if (static_cast<unsigned char>(c) <= ' ') {
            return "\"" + Name + "\"";
        }
    }
    return Name;
}

// NaN never equals itself, so two unset points would count as different without the isnan test.
// The comparison is exact, with no tolerance.
bool SamePoint(const TVector3D& A, const TVector3D& B) {
    for (int i = 0; i < 3; ++i) {
        if (!(A[i] == B[i] || (std::isnan(A[i]) && std::isnan(B[i])))) {
            return false;
        }
    }
    return true;
}

struct TPrintPlace {
    int X, Y;
};
// Indexed by slot: slot 3 prints at X 2, Y 1. The order must follow the slot numbers.
constexpr TPrintPlace PrintPlaces[AdaViewSlots] = {{2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 0},
                                                   {1, 2}, {0, 2}, {2, 3}, {2, 4}, {3, 3}};

bool IsSlot(int Slot) {
    return Slot >= 0 && Slot < AdaViewSlots;
}
} // namespace

TVector3D ViewDirVector(TViewDir D) {
    switch (D) {
    case vdirXP:
        return {1, 0, 0};
    case vdirYP:
        return {0, 1, 0};
    case vdirZP:
        return {0, 0, 1};
    case vdirXM:
        return {-1, 0, 0};
    case vdirYM:
        return {0, -1, 0};
    case vdirZM:
        return {0, 0, -1};
    // A value that is none of the six axes gives the zero vector, so callers must not normalize
    // the result blindly.
    default:
        return {0, 0, 0};
    }
}

// ---- TAdaMeasureItem ----

TAdaMeasureItem::TAdaMeasureItem() : P1(NaNPoint), P2(NaNPoint), P3(NaNPoint) {}

TAdaMeasureItem::~TAdaMeasureItem() = default;

// SetText scans the same keys, so a key changed here must change there too. The enumerations are
// written as ordinals: reordering their values would change the meaning of lines already saved.
// The texts and points are quoted because they may hold blanks.
std::string TAdaMeasureItem::GetText() const {
    return SafeFormat(
        "VD=%d VR=%d VAR=%d TOP=%d MT=%d LT=%d LP=%d FR1=%s FR2=%s FR3=%s FP1=\"%s\" "
        "FP2=\"%s\" FP3=\"%s\" TRUEVAL=%s OUTVAL=%s OFF=%s PS=\"%s\" SS=\"%s\" TS=\"%s\"",
        {static_cast<int>(View), VRot, Varia, Kolbrin, static_cast<int>(MeasureType),
         static_cast<int>(LineType), static_cast<int>(LabelPos), RefNameText(R1), RefNameText(R2),
         RefNameText(R3), PointText(P1), PointText(P2), PointText(P3), FloatToStrDec3(MTrueValue),
         FloatToStrDec3(MOutValue), FloatToStrDec3(Off), PreStr, SufStr, TolStr});
}

// Overwrites every field that GetText writes; a missing number becomes 0. The id is not part of
// the text and stays as it is, since the list hands it out in Add.
void TAdaMeasureItem::SetText(const std::string& Text) {
    View = OrdinalItem<TViewDir>("VD", Text);
    VRot = ScanInteger("VR", Text, 0);
    Varia = ScanInteger("VAR", Text, 0);
    Kolbrin = ScanInteger("TOP", Text, 0);
    MeasureType = OrdinalItem<TMeasureType>("MT", Text);
    LineType = OrdinalItem<TMeasLineType>("LT", Text);
    LabelPos = OrdinalItem<TMeasLabelPos>("LP", Text);
    R1 = ScanString("FR1", Text);
    R2 = ScanString("FR2", Text);
    R3 = ScanString("FR3", Text);
    P1 = PointItem("FP1", Text);
    P2 = PointItem("FP2", Text);
    P3 = PointItem("FP3", Text);
    MTrueValue = ScanFloat("TRUEVAL", Text, 0);
    MOutValue = ScanFloat("OUTVAL", Text, 0);
    Off = ScanFloat("OFF", Text, 0);
    PreStr = ScanString("PS", Text);
    SufStr = ScanString("SS", Text);
    TolStr = ScanString("TS", Text);
}

// Cuts the prefix off the enumeration names, four characters for the view and three for the
// others, so vdirXP shows as XP. New values need prefixes of the same length. An output value of 0
// means none is set: with 0 and a true value of 12.5 the caption shows 12.5.
std::string TAdaMeasureItem::Caption() const {
    return SafeFormat("%s %s %s %s%s%s%s",
                      {TEnum<TViewDir>::Name(View).substr(4),
                       TEnum<TMeasureType>::Name(MeasureType).substr(3),
                       TEnum<TMeasLineType>::Name(LineType).substr(3), PreStr,
                       FloatToStrDec3(MOutValue != 0 ? MOutValue : MTrueValue), SufStr, TolStr});
}

// Compares what GetText writes but not the id, so two items of a list can be equal in this sense.
// A new field has to be added here, in GetText and in SetText.
bool TAdaMeasureItem::SameFields(const TAdaMeasureItem& O) const {
    return View == O.View && VRot == O.VRot && Varia == O.Varia && Kolbrin == O.Kolbrin &&
           MeasureType == O.MeasureType && LineType == O.LineType && LabelPos == O.LabelPos &&
           R1 == O.R1 && R2 == O.R2 && R3 == O.R3 && SamePoint(P1, O.P1) && SamePoint(P2, O.P2) &&
           SamePoint(P3, O.P3) && MTrueValue == O.MTrueValue && MOutValue == O.MOutValue &&
           Off == O.Off && PreStr == O.PreStr && SufStr == O.SufStr && TolStr == O.TolStr;
}

// ---- TAdaMeasureItemList ----

TAdaMeasureItem& TAdaMeasureItemList::Items(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<size_t>(I)];
}

TAdaMeasureItem& TAdaMeasureItemList::Add(std::unique_ptr<TAdaMeasureItem> Item) {
    QV_ASSERT(Item != nullptr);
    // The id comes from a counter that Delete does not step back: with the counter at 3 the next
    // item gets 4, even if item 3 has been deleted. An id is therefore not an index.
    Item->FId = ++FId;
    FItems.push_back(std::move(Item));
    // The list owns the item; the reference holds until the item is removed, also when the list
    // grows.
    return *FItems.back();
}

// Destroys the item and moves the later ones down by one, so a loop that deletes should run from
// the end.
void TAdaMeasureItemList::Delete(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    FItems.erase(FItems.begin() + I);
}

// ---- Views ----

void TAdaViewItem::Init(int AId, TViewDir ADir, int ARot, std::unique_ptr<TBitmap24> ABmp) {
    Id = AId;
    Dir = ADir;
    Rot = ARot;
    // Takes ownership of the picture and drops the one held before; null leaves the view without
    // one.
    Bmp = std::move(ABmp);
    // The print place follows from the id alone, which is why GetText does not write it. An id
    // that is no slot gets (0, 0) instead of reading past the table.
    PrintX = IsSlot(AId) ? PrintPlaces[AId].X : 0;
    PrintY = IsSlot(AId) ? PrintPlaces[AId].Y : 0;
}

std::string TAdaViewItem::GetText() const {
    return SafeFormat("ID=%d VD=%d VR=%d", {Id, static_cast<int>(Dir), Rot});
}

// Goes through Init so that the print place is set as well; any picture held is dropped. A line
// without an ID gets id 0.
void TAdaViewItem::SetText(const std::string& Text) {
    Init(ScanInteger("ID", Text, 0), OrdinalItem<TViewDir>("VD", Text), ScanInteger("VR", Text, 0),
         nullptr);
}

// Counts the filled slots and is no bound for a loop over them: with only slots 0 and 5 filled it
// gives 2. Loops run to AdaViewSlots instead.
int TAdaViewItems::Count() const {
    int n = 0;
    for (const auto& item : FArr) {
        n += item ? 1 : 0;
    }
    return n;
}

// Null for an empty slot; the view stays owned by the array.
TAdaViewItem* TAdaViewItems::Items(int Slot) const {
    QV_ASSERT(IsSlot(Slot));
    return FArr[static_cast<size_t>(Slot)].get();
}

// Destroys the view that was in the slot; a null Item empties it. The other slots keep their
// numbers.
void TAdaViewItems::SetItems(int Slot, std::unique_ptr<TAdaViewItem> Item) {
    QV_ASSERT(IsSlot(Slot));
    FArr[static_cast<size_t>(Slot)] = std::move(Item);
}

void TAdaViewItems::DeleteItem(int Slot) {
    SetItems(Slot, nullptr);
}

void TAdaViewItems::Clear() {
    for (auto& item : FArr) {
        item.reset();
    }
}

// ---- TAdaMeasure ----

void TAdaMeasure::Clear() {
    Description.clear();
    FMeasureItems.Clear();
    FViewItems.Clear();
}

std::unique_ptr<TStringList> TAdaMeasure::GetItemsSL() const {
    auto sl = std::make_unique<TStringList>();
    for (int i = 0; i < FMeasureItems.Count(); ++i) {
        sl->Add(FMeasureItems.Items(i).GetText());
    }
    return sl;
}

std::unique_ptr<TStringList> TAdaMeasure::GetViewsSL() const {
    auto sl = std::make_unique<TStringList>();
    for (int slot = 0; slot < AdaViewSlots; ++slot) {
        if (const TAdaViewItem* v = FViewItems.Items(slot)) {
            sl->Add(v->GetText());
        }
    }
    return sl;
}

// Appends to the items already there, so a caller who wants to replace them clears first. Add
// gives each item a new id.
void TAdaMeasure::SetItemsSL(const TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        auto item = std::make_unique<TAdaMeasureItem>();
        item->SetText(Lines[i]);
        FMeasureItems.Add(std::move(item));
    }
}

void TAdaMeasure::SetViewsSL(const TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        auto view = std::make_unique<TAdaViewItem>();
        view->SetText(Lines[i]);
        // A line whose id is no slot is skipped, as SetItems would assert on it. Of two lines with
        // the same id the later one wins.
        if (IsSlot(view->Id)) {
            // Copied before the move: the order in which arguments are evaluated is open, so view
            // could already be empty when its id is read.
            const int slot = view->Id;
            FViewItems.SetItems(slot, std::move(view));
        }
    }
}

void TAdaMeasure::WriteToIniFile(TSysIniFile& Ini, const std::string& Section, int RefId) const {
    Ini.WriteQuotedString(Section, "DC", Description);
    Ini.WriteStringList(Section, "ViewItems", *GetViewsSL());
    Ini.WriteStringList(Section, "MeasureItems", *GetItemsSL());
    SaveBitmaps(RefId);
}

void TAdaMeasure::ReadFromIniFile(TSysIniFile& Ini, const std::string& Section, int RefId) {
    // Set first because BitmapFileName builds its paths on it; the ini file must therefore lie in
    // an existing folder.
    FViewItems.SetWorkDir(ExtractFileDir(Ini.FileName()));
    QV_ASSERT_MSG(!FViewItems.WorkDir().empty() && FolderExists(FViewItems.WorkDir()),
                  "TAdaMeasure.ReadFromIniFile: " + FViewItems.WorkDir());
    TStringList views;
    Ini.ReadStringList(Section, "ViewItems", views);
    // Views decide whether there is anything to read: without them the description and the measure
    // items are not read and this object's own stay unchanged.
    if (views.Empty()) {
        return;
    }
    // Undoes the quoting of WriteQuotedString.
    Description = DequotedStr(Ini.ReadString(Section, "DC"));
    SetViewsSL(views);
    LoadBitmaps(RefId);
    TStringList items;
    Ini.ReadStringList(Section, "MeasureItems", items);
    if (!items.Empty()) {
        SetItemsSL(items);
    }
}

// The pictures would go to "Ada-%.2d/View%d.bmp" below the work folder (an older
// "AdaViewItems/A%.2d_V%d.bmp" moved there first); they are not stored, so both steps do nothing.
std::string TAdaMeasure::BitmapFileName(int RefId, int Slot) const {
    // Reference 3 and slot 1 give "Ada-03/View1.bmp" below the work folder.
    return CombinePath(FViewItems.WorkDir(), SafeFormat("Ada-%.2d/View%d.bmp", {RefId, Slot}));
}

void TAdaMeasure::SaveBitmaps(int RefId) const {}

void TAdaMeasure::LoadBitmaps(int RefId) {}
