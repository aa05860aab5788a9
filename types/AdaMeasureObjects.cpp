// Dimensioning data, its one-line text forms and its ini entries.
#include "AdaMeasureObjects.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "DesignValues.h"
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

// ---- the numbers of a line, as written or refused ----

[[noreturn]] void RefuseItem(std::string_view Key, std::string_view Value, const char* Why) {
    throw DesignValues::eUnreadable(std::string(Key) + "=" + std::string(Value) + ": " + Why);
}

int CheckedInt(std::string_view Key, std::string_view Value) {
    int v;
    if (!DesignValues::TryIntText(Value, v)) {
        RefuseItem(Key, Value, "no whole number");
    }
    return v;
}

// A float as the scanner reads it: "." its only decimal separator; the double nearest to its
// digits, however many it has, and none beyond the doubles either way.
double CheckedFloat(std::string_view Key, std::string_view Value) {
    double v;
    if (Value.find(',') != std::string_view::npos || !DesignValues::TryNumberText(Value, v)) {
        RefuseItem(Key, Value, "no number with a decimal point");
    }
    const std::string_view t = Value.substr(!Value.empty() && Value[0] == '+' ? 1 : 0);
    double exact = 0;
    const std::errc ec = std::from_chars(t.data(), t.data() + t.size(), exact).ec;
    if (ec == std::errc::result_out_of_range) {
        RefuseItem(Key, Value, "beyond the numbers a double holds");
    }
    return ec == std::errc() && exact != 0 ? exact : 0.0;
}

// A point's coordinate; "±" stands before a value that rounds to zero and reads as 0.
double CheckedCoordinate(std::string_view Key, std::string_view Value) {
    if (Value.rfind("\xC2\xB1", 0) == 0) {
        if (std::fabs(CheckedFloat(Key, Value.substr(2))) >= 0.0005) {
            RefuseItem(Key, Value, "no number");
        }
        return 0;
    }
    return CheckedFloat(Key, Value);
}

template <typename T> T CheckedOrdinal(std::string_view Key, std::string_view Value) {
    const int v = CheckedInt(Key, Value);
    if (v < 0 || v >= TEnum<T>::Count()) {
        RefuseItem(Key, Value, "no value of its kind");
    }
    return TEnum<T>::Cast(v);
}

// The item's value where the scanner finds it, up to white space; absent: false.
bool ItemValue(const std::string& Key, const std::string& Text, std::string& Value) {
    return TScan::TryScanString(Key, Text, TScan::TextChars(), Value);
}

int IntItem(const std::string& Key, const std::string& Text) {
    std::string v;
    return ItemValue(Key, Text, v) ? CheckedInt(Key, v) : 0;
}

double FloatItem(const std::string& Key, const std::string& Text) {
    std::string v;
    return ItemValue(Key, Text, v) ? CheckedFloat(Key, v) : 0;
}

template <typename T> T OrdinalItem(const std::string& Key, const std::string& Text) {
    std::string v;
    return ItemValue(Key, Text, v) ? CheckedOrdinal<T>(Key, v) : TEnum<T>::Cast(0);
}

std::string PointText(const TVector3D& P) {
    return Vector3DHasNaN(P) ? "NAN" : VectorToText3D(P, "", true, 0, 0);
}

// A point's text as the scanner reads it: (0, 0, 0) without coordinates.
TVector3D PointOf(const std::string& S) {
    if (SameText(S, "NAN")) {
        return NaNPoint;
    }
    TVector3D p;
    for (int i = 0; i < 3; ++i) {
        const std::string key(1, "XYZ"[i]);
        std::string v;
        p[i] = ItemValue(key, S, v) ? CheckedCoordinate(key, v) : 0;
    }
    return p;
}

TVector3D PointItem(const std::string& Key, const std::string& Text) {
    return PointOf(ScanString(Key, Text));
}

// ---- the written line in one pass ----
//
// The scanner looks for each of the 19 items anew, taking its first occurrence anywhere in the
// line (not behind a letter), and has no escape for a double quote. So a line GetText writes is
// read by the places of its items in order: a text holding an item name or a quote reads back
// as it was written. A line in any other form is left to the scanner.

const std::string_view ItemNames[] = {"VD",     "VR",  "VAR", "TOP", "MT",  "LT",  "LP",
                                      "FR1",    "FR2", "FR3", "FP1", "FP2", "FP3", "TRUEVAL",
                                      "OUTVAL", "OFF", "PS",  "SS",  "TS"};

// White space as the scanner sees it: up to the blank, and the no-break space.
bool IsScannerWhite(char32_t C) {
    return C <= U' ' || C == 0xA0;
}

// A text in double quotes, an inner quote doubled.
std::string QuotedText(const std::string& S) {
    return QuotedStr(S, '"');
}

// The end of the run of number characters from Pos: sign, "±", digits and, for a float, ".",
// which the scanner's number sets take.
size_t NumberEnd(std::string_view S, size_t Pos, bool Float) {
    for (;;) {
        const char c = Pos < S.size() ? S[Pos] : '\0';
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || (Float && c == '.')) {
            ++Pos;
        } else if (c == '\xC2' && Pos + 1 < S.size() && S[Pos + 1] == '\xB1') {
            Pos += 2;
        } else {
            return Pos;
        }
    }
}

class TWrittenLine {
public:
    explicit TWrittenLine(std::string_view Text) : FText(Text) {}

    // The item's name and "=" next (after one blank but for the first item).
    bool Key(std::string_view Name) {
        if (FPos > 0) {
            if (FPos >= FText.size() || FText[FPos] != ' ') {
                return false;
            }
            ++FPos;
        }
        if (FText.compare(FPos, Name.size(), Name) != 0 || FPos + Name.size() >= FText.size() ||
            FText[FPos + Name.size()] != '=') {
            return false;
        }
        FPos += Name.size() + 1;
        return true;
    }
    std::string_view Number(bool Float) {
        const size_t from = FPos;
        FPos = NumberEnd(FText, FPos, Float);
        return FText.substr(from, FPos - from);
    }
    // A value in quotes (an inner quote doubled), or a plain one up to white space.
    bool Text(std::string& Value, bool MayBePlain) {
        Value.clear();
        if (FPos < FText.size() && FText[FPos] == '"') {
            for (size_t i = FPos + 1;; ++i) {
                const size_t close = FText.find('"', i);
                if (close == std::string_view::npos) {
                    return false;
                }
                Value.append(FText.substr(i, close - i));
                if (close + 1 >= FText.size() || FText[close + 1] != '"') {
                    FPos = close + 1;
                    return true;
                }
                Value += '"';
                i = close + 1;
            }
        }
        if (!MayBePlain) {
            return false;
        }
        const size_t from = FPos;
        while (FPos < FText.size()) {
            size_t next = FPos;
            if (IsScannerWhite(NextCodePoint(FText, next))) {
                break;
            }
            FPos = next;
        }
        Value = FText.substr(from, FPos - from);
        return true;
    }
    bool AtEnd() const { return FPos == FText.size(); }
    bool AtItemEnd() const { return AtEnd() || FText[FPos] == ' '; }

private:
    std::string_view FText;
    size_t FPos = 0;
};

// A short run of digits (most numbers of a line) is the whole number it spells out.
bool TryDigits(std::string_view S, int& V) {
    if (S.empty() || S.size() > 9) {
        return false;
    }
    V = 0;
    for (char c : S) {
        if (c < '0' || c > '9') {
            return false;
        }
        V = V * 10 + (c - '0');
    }
    return true;
}

double CoordinateOf(char Label, std::string_view S) {
    int v;
    return TryDigits(S, v) ? v : CheckedCoordinate(std::string_view(&Label, 1), S);
}

// "X<n> Y<n> Z<n>" as VectorToText3D writes it, where the scanner finds each letter at its
// place; any other text goes through the scanner.
TVector3D WrittenPoint(std::string_view S) {
    static const char Labels[] = "XYZ";
    TVector3D p;
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if ((i > 0 && (pos >= S.size() || S[pos++] != ' ')) || pos >= S.size() ||
            S[pos] != Labels[i]) {
            return PointOf(std::string(S));
        }
        const size_t from = ++pos;
        pos = NumberEnd(S, pos, true);
        p[i] = CoordinateOf(Labels[i], S.substr(from, pos - from));
    }
    return pos == S.size() ? p : PointOf(std::string(S));
}

int IntOf(std::string_view Key, std::string_view S) {
    int v;
    return TryDigits(S, v) ? v : CheckedInt(Key, S);
}

// A name holding white space or a quote goes in double quotes, so that it reads as one value.
std::string RefNameText(const std::string& Name) {
    for (size_t pos = 0; pos < Name.size();) {
        const char32_t c = NextCodePoint(Name, pos);
        if (IsScannerWhite(c) || c == U'"') {
            return QuotedText(Name);
        }
    }
    return Name;
}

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
constexpr TPrintPlace PrintPlaces[AdaViewSlots] = {{2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 0},
                                                   {1, 2}, {0, 2}, {2, 3}, {2, 4}, {3, 3}};

bool IsSlot(int Slot) {
    return Slot >= 0 && Slot < AdaViewSlots;
}

bool FillsASlot(const TStringList& Views) {
    for (int i = 0; i < Views.Count(); ++i) {
        TAdaViewItem view;
        view.SetText(Views[i]);
        if (IsSlot(view.Id)) {
            return true;
        }
    }
    return false;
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
    default:
        return {0, 0, 0};
    }
}

// ---- TAdaMeasureItem ----

TAdaMeasureItem::TAdaMeasureItem() : P1(NaNPoint), P2(NaNPoint), P3(NaNPoint) {}

TAdaMeasureItem::~TAdaMeasureItem() = default;

std::string TAdaMeasureItem::GetText() const {
    // The values in the order of ItemNames; points and the three texts go in double quotes.
    const std::string values[] = {IntToStr(static_cast<int>(View)),
                                  IntToStr(VRot),
                                  IntToStr(Varia),
                                  IntToStr(Kolbrin),
                                  IntToStr(static_cast<int>(MeasureType)),
                                  IntToStr(static_cast<int>(LineType)),
                                  IntToStr(static_cast<int>(LabelPos)),
                                  RefNameText(R1),
                                  RefNameText(R2),
                                  RefNameText(R3),
                                  PointText(P1),
                                  PointText(P2),
                                  PointText(P3),
                                  FloatToStrDec3(MTrueValue),
                                  FloatToStrDec3(MOutValue),
                                  FloatToStrDec3(Off),
                                  QuotedText(PreStr),
                                  QuotedText(SufStr),
                                  QuotedText(TolStr)};
    static_assert(std::extent_v<decltype(values)> == std::size(ItemNames));
    std::string s;
    s.reserve(160);
    for (size_t i = 0; i < std::size(ItemNames); ++i) {
        const bool point = i >= 10 && i < 13;
        if (i > 0) {
            s += ' ';
        }
        s += ItemNames[i];
        s += point ? "=\"" : "=";
        s += values[i];
        if (point) {
            s += '"';
        }
    }
    return s;
}

void TAdaMeasureItem::SetText(const std::string& Text) {
    if (!ReadWritten(Text)) {
        ScanText(Text);
    }
}

bool TAdaMeasureItem::ReadWritten(std::string_view Text) {
    TWrittenLine line(Text);
    int ints[7];
    for (int i = 0; i < 7; ++i) {
        if (!line.Key(ItemNames[i])) {
            return false;
        }
        const std::string_view n = line.Number(false);
        // a number the line's form cuts short ("1x") is left to the scanner, which sees it whole
        if (!line.AtItemEnd()) {
            return false;
        }
        ints[i] = IntOf(ItemNames[i], n);
    }
    std::string texts[6];
    for (int i = 0; i < 6; ++i) {
        if (!line.Key(ItemNames[7 + i]) || !line.Text(texts[i], i < 3)) {
            return false;
        }
    }
    double floats[3];
    for (int i = 0; i < 3; ++i) {
        if (!line.Key(ItemNames[13 + i])) {
            return false;
        }
        const std::string_view n = line.Number(true);
        if (!line.AtItemEnd()) {
            return false;
        }
        floats[i] = CheckedFloat(ItemNames[13 + i], n);
    }
    std::string strs[3];
    for (int i = 0; i < 3; ++i) {
        if (!line.Key(ItemNames[16 + i]) || !line.Text(strs[i], false)) {
            return false;
        }
    }
    if (!line.AtEnd()) {
        return false;
    }
    View = CheckedOrdinal<TViewDir>(ItemNames[0], IntToStr(ints[0]));
    VRot = ints[1];
    Varia = ints[2];
    Kolbrin = ints[3];
    MeasureType = CheckedOrdinal<TMeasureType>(ItemNames[4], IntToStr(ints[4]));
    LineType = CheckedOrdinal<TMeasLineType>(ItemNames[5], IntToStr(ints[5]));
    LabelPos = CheckedOrdinal<TMeasLabelPos>(ItemNames[6], IntToStr(ints[6]));
    R1 = texts[0];
    R2 = texts[1];
    R3 = texts[2];
    P1 = WrittenPoint(texts[3]);
    P2 = WrittenPoint(texts[4]);
    P3 = WrittenPoint(texts[5]);
    MTrueValue = floats[0];
    MOutValue = floats[1];
    Off = floats[2];
    PreStr = strs[0];
    SufStr = strs[1];
    TolStr = strs[2];
    return true;
}

void TAdaMeasureItem::ScanText(const std::string& Text) {
    View = OrdinalItem<TViewDir>("VD", Text);
    VRot = IntItem("VR", Text);
    Varia = IntItem("VAR", Text);
    Kolbrin = IntItem("TOP", Text);
    MeasureType = OrdinalItem<TMeasureType>("MT", Text);
    LineType = OrdinalItem<TMeasLineType>("LT", Text);
    LabelPos = OrdinalItem<TMeasLabelPos>("LP", Text);
    R1 = ScanString("FR1", Text);
    R2 = ScanString("FR2", Text);
    R3 = ScanString("FR3", Text);
    P1 = PointItem("FP1", Text);
    P2 = PointItem("FP2", Text);
    P3 = PointItem("FP3", Text);
    MTrueValue = FloatItem("TRUEVAL", Text);
    MOutValue = FloatItem("OUTVAL", Text);
    Off = FloatItem("OFF", Text);
    PreStr = ScanString("PS", Text);
    SufStr = ScanString("SS", Text);
    TolStr = ScanString("TS", Text);
}

std::string TAdaMeasureItem::Caption() const {
    return SafeFormat("%s %s %s %s%s%s%s",
                      {TEnum<TViewDir>::Name(View).substr(4),
                       TEnum<TMeasureType>::Name(MeasureType).substr(3),
                       TEnum<TMeasLineType>::Name(LineType).substr(3), PreStr,
                       FloatToStrDec3(MOutValue != 0 ? MOutValue : MTrueValue), SufStr, TolStr});
}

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
    Item->FId = ++FId;
    FItems.push_back(std::move(Item));
    return *FItems.back();
}

void TAdaMeasureItemList::Delete(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    FItems.erase(FItems.begin() + I);
}

// ---- Views ----

void TAdaViewItem::Init(int AId, TViewDir ADir, int ARot, std::unique_ptr<TBitmap24> ABmp) {
    Id = AId;
    Dir = ADir;
    Rot = ARot;
    Bmp = std::move(ABmp);
    PrintX = IsSlot(AId) ? PrintPlaces[AId].X : 0;
    PrintY = IsSlot(AId) ? PrintPlaces[AId].Y : 0;
}

std::string TAdaViewItem::GetText() const {
    return SafeFormat("ID=%d VD=%d VR=%d", {Id, static_cast<int>(Dir), Rot});
}

void TAdaViewItem::SetText(const std::string& Text) {
    Init(IntItem("ID", Text), OrdinalItem<TViewDir>("VD", Text), IntItem("VR", Text), nullptr);
}

int TAdaViewItems::Count() const {
    int n = 0;
    for (const auto& item : FArr) {
        n += item ? 1 : 0;
    }
    return n;
}

TAdaViewItem* TAdaViewItems::Items(int Slot) const {
    QV_ASSERT(IsSlot(Slot));
    return FArr[static_cast<size_t>(Slot)].get();
}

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
        if (IsSlot(view->Id)) {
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

namespace {
// Each line read as the dimensioning reads it, before it takes any: a refused one is named by
// its entry.
template <class TItem>
void CheckLines(const std::string& Section, const std::string& Entry, const TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        try {
            TItem item;
            item.SetText(Lines[i]);
        } catch (const DesignValues::eUnreadable& e) {
            DesignValues::RefuseValue(Section, Entry + IntToStr(i), Lines[i], e.what());
        }
    }
}
} // namespace

void TAdaMeasure::ReadFromIniFile(TSysIniFile& Ini, const std::string& Section, int RefId) {
    FViewItems.SetWorkDir(ExtractFileDir(Ini.FileName()));
    QV_ASSERT_MSG(!FViewItems.WorkDir().empty() && FolderExists(FViewItems.WorkDir()),
                  "TAdaMeasure.ReadFromIniFile: " + FViewItems.WorkDir());
    TStringList views;
    DesignValues::ReadCheckedList(Ini, Section, "ViewItems", views);
    CheckLines<TAdaViewItem>(Section, "ViewItems", views);
    // A view line that fills no slot is not written back: without any other the section reads
    // as empty, the same as once saved.
    if (!FillsASlot(views)) {
        return;
    }
    TStringList items;
    DesignValues::ReadCheckedList(Ini, Section, "MeasureItems", items);
    CheckLines<TAdaMeasureItem>(Section, "MeasureItems", items);
    Description = DequotedStr(DesignValues::ReadCheckedText(Ini, Section, "DC"));
    SetViewsSL(views);
    LoadBitmaps(RefId);
    if (!items.Empty()) {
        SetItemsSL(items);
    }
}

// The pictures would go to "Ada-%.2d/View%d.bmp" below the work folder (an older
// "AdaViewItems/A%.2d_V%d.bmp" moved there first); they are not stored, so both steps do nothing.
std::string TAdaMeasure::BitmapFileName(int RefId, int Slot) const {
    return CombinePath(FViewItems.WorkDir(), SafeFormat("Ada-%.2d/View%d.bmp", {RefId, Slot}));
}

void TAdaMeasure::SaveBitmaps(int RefId) const {}

void TAdaMeasure::LoadBitmaps(int RefId) {}
