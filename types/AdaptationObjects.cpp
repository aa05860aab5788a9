// Value types of adaptations and the step classes of their fitting pieces.
#include "AdaptationObjects.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include "DesignValues.h"
#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "SysGenerics.h"
#include "SysIniFile.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Maps profiles, directions and clamp variants to sizes, axes and names and back, and reads, edits
// and writes the boolean steps that shape a fitting piece. The profile queries share one constant
// table, indexed by the enum value. A face cut holds two step lists, and each list keeps its count
// in one ini section and its steps in numbered sections beside it. Reading a face-cut file goes
// through a shared cache of parsed documents, whose lock is held until the fields are filled.
// Older line-based steps enter through AssignLegacy. A fix text is parsed separately, first as
// coordinates and otherwise as a property name with markers.
QV_RTTI_CLASS(AdaptationObjects, TPassBoolItem) {}
QV_RTTI_NESTED_CLASS(AdaptationObjects, TPassBoolItem::TObjectList, "TPassBoolItem.TObjectList") {}
QV_RTTI_CLASS(AdaptationObjects, TFaceCutData) {}

TPassStdBoolObjSet::TPassStdBoolObjSet(std::initializer_list<TPassStdBoolObj> Objs) {
    for (TPassStdBoolObj o : Objs) {
        Include(o);
    }
}

// ---- Profiles ----

namespace {
// Units times Raster is the profile width: pfQv25T has 3 units of 25 mm, so 75 mm.
struct TProfilRow {
    TProfil Profil;
    double Raster;
    int Units;
    TProfilClass Class;
};

// In declaration order, one row per profile.
constexpr std::array<TProfilRow, 30> ProfilTable{{
    {pfUndefined, 0, 0, pcNone},    {pfQv16S, 16, 1, pcClassic},    {pfQv16D, 16, 2, pcClassic},
    {pfQv25S, 25, 1, pcClassic},    {pfQv25D, 25, 2, pcClassic},    {pfQv25T, 25, 3, pcClassic},
    {pfQv40S, 40, 1, pcClassic},    {pfQv40D, 40, 2, pcClassic},    {pfQv40T, 40, 3, pcClassic},
    {pfQv50S, 50, 1, pcClassic},    {pfQv50D, 50, 2, pcClassic},    {pfQv50T, 50, 3, pcClassic},
    {pfQEM25S, 25, 1, pcQEM},       {pfQEM25D, 25, 2, pcQEM},       {pfQEM25T, 25, 3, pcQEM},
    {pfQEM40S, 40, 1, pcQEM},       {pfQEM40D, 40, 2, pcQEM},       {pfQEM40T, 40, 3, pcQEM},
    {pfQEM50S, 50, 1, pcQEM},       {pfQEM50D, 50, 2, pcQEM},       {pfQEM50T, 50, 3, pcQEM},
    {pfZUK40D, 40, 2, pcZUK},       {pfYRX40D, 40, 2, pcYRX},       {pfHRV52Q25D, 25, 2, pcHRV52Q},
    {pfHRV52Q40D, 40, 2, pcHRV52Q}, {pfHRV52Q40T, 40, 3, pcHRV52Q}, {pfKB25D, 25, 2, pcKolbrin},
    {pfKB25T, 25, 3, pcKolbrin},    {pfKB40D, 40, 2, pcKolbrin},    {pfKB40T, 40, 3, pcKolbrin},
}};

// The cast turns a negative value into a huge one, so this single comparison guards both ends of
// the table.
bool InTable(TProfil P) {
    return static_cast<size_t>(P) < ProfilTable.size();
}

// The row of pfUndefined when an assertion handler lets a bad value through.
const TProfilRow& RowOf(TProfil P) {
    QV_ASSERT(InTable(P));
    // The enum value itself is the index, so the rows must stay in the order of TProfil. A profile
    // added in the middle of the enum needs its row at the same place, or the later ones answer
    // with a neighbour's data.
    return ProfilTable[InTable(P) ? static_cast<size_t>(P) : 0];
}
} // namespace

// The lookup needs the full value name, so the text is completed first: "KTRX25D" becomes "KB25D"
// and then "pfKB25D". "Qv25S" has no K, skips the replacement and becomes "pfQv25S".
bool TryStrToProfil(std::string_view Text, TProfil& Res) {
    // Most names hold no "K" at all, and designs read four of them for every adaptation.
    std::string s = Text.find_first_of("Kk") == std::string_view::npos
                        ? std::string(Text)
                        : StringReplace(Text, "KTRX", "KB", true, true);
    if (!StartsText("pf", s)) {
        s = "pf" + s;
    }
    return TEnum<TProfil>::TryGetValue(s, Res);
}

TProfil StrToProfil(std::string_view Text, TProfil Default) {
    TProfil p;
    return TryStrToProfil(Text, p) ? p : Default;
}

double TProfilHelper::GetRaster(TProfil P) {
    // This check comes first for its message, which carries the number. If the handler lets the
    // value through, RowOf asserts once more and the result is the 0 of pfUndefined.
    QV_ASSERT_MSG(InTable(P), SafeFormat("GetRaster (\"%s\") nicht unterstützt",
                                         {IntToStr(static_cast<int>(P))}));
    return RowOf(P).Raster;
}

int TProfilHelper::NRaster(TProfil P) {
    return RowOf(P).Units;
}

double TProfilHelper::Profilweite(TProfil P) {
    return RowOf(P).Units * RowOf(P).Raster;
}

bool TProfilHelper::IsKB(TProfil P) {
    return RowOf(P).Class == pcKolbrin;
}

bool TProfilHelper::IsHRV52Q(TProfil P) {
    return RowOf(P).Class == pcHRV52Q;
}

TProfilClass TProfilHelper::ProfilClass(TProfil P) {
    return RowOf(P).Class;
}

// Rows of the class compete by their distance from Width. For pcKolbrin and 90 mm the widths 50,
// 75, 80 and 120 are 40, 15, 10 and 30 away, so pfKB40D wins. For pcNone the only candidate is the
// pfUndefined row itself.
TProfil TProfilHelper::BestForWidth(TProfilClass C, double Width) {
    TBestItemFilterCustom<TProfil> best(1, false);
    for (const TProfilRow& row : ProfilTable) {
        if (row.Class == C) {
            best.CheckAndAdd(row.Profil, std::fabs(row.Units * row.Raster - Width));
        }
    }
    return best.ExistsBest() ? best.BestItem() : pfUndefined;
}

// ---- Directions ----

namespace {
// Components this close to 0 count as 0, so that a vector on an axis never tips over.
double Snapped(double V) {
    // The limit is absolute and not scaled to the vector's length, so a vector with every
    // component within 1e-6 becomes the zero vector and FromXYZ answers dirUndefined.
    return std::fabs(V) <= 1e-6 ? 0.0 : V;
}
} // namespace

TDir TDirHelper::FromXYZ(double X, double Y, double Z) {
    X = Snapped(X);
    Y = Snapped(Y);
    Z = Snapped(Z);
    if (X == 0 && Y == 0 && Z == 0) {
        return dirUndefined;
    }
    const double ToDeg = 180.0 / std::numbers::pi;
    const double Azimuth = std::atan2(Y, X) * ToDeg;
    const double Elevation = std::atan2(Z, std::sqrt(X * X + Y * Y)) * ToDeg;
    // Z is decided before the azimuth, because a vertical vector has none: atan2(0, 0) gives 0,
    // which would read as dirXP. Exactly 45 degrees up or down still counts as Z, so (1, 0, 1) is
    // dirZP.
    if (Elevation <= -45) {
        return dirZM;
    }
    if (Elevation >= 45) {
        return dirZP;
    }
    // The azimuth runs from -180 to 180, so the quarter around minus X is split: this test takes
    // its lower half and the final return its upper half. On the diagonals, -45 belongs to dirYM,
    // 45 to dirYP, and both 135 and -135 to dirXM.
    if (Azimuth <= -135) {
        return dirXM;
    }
    if (Azimuth <= -45) {
        return dirYM;
    }
    if (Azimuth < 45) {
        return dirXP;
    }
    if (Azimuth < 135) {
        return dirYP;
    }
    return dirXM;
}

TDir TDirHelper::FromStrings(std::string_view X, std::string_view Y, std::string_view Z,
                             TVector3D& V) {
    // V is filled before the direction is worked out and keeps the numbers as read, without the
    // snapping to 0. The caller has it even when the result is dirUndefined.
    V = {StrToFloatDotDef(X, true, 0), StrToFloatDotDef(Y, true, 0), StrToFloatDotDef(Z, true, 0)};
    return FromVector(V);
}

// A full value name is tried first. Otherwise just the first and the last character count and
// anything between them is ignored, so "X+", "xp" and "X axis +" all give dirXP.
TDir TDirHelper::FromName(std::string_view Text) {
    TDir d;
    if (TEnum<TDir>::TryGetValue(Text, d)) {
        return d;
    }
    if (Text.size() < 2) {
        return dirUndefined;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    const char axis = static_cast<char>(std::toupper(static_cast<unsigned char>(Text.front())));
    const char sign = Text.back();
    const bool plus = sign == '+' || sign == 'P' || sign == 'p';
    const bool minus = sign == '-' || sign == 'M' || sign == 'm';
    if (!plus && !minus) {
        return dirUndefined;
    }
    switch (axis) {
    case 'X':
        return plus ? dirXP : dirXM;
    case 'Y':
        return plus ? dirYP : dirYM;
    case 'Z':
        return plus ? dirZP : dirZM;
    default:
        return dirUndefined;
    }
}

std::string TDirHelper::ShortName(TDir D) {
    // Cuts off the three letters "dir". dirUndefined is handled apart, as it would otherwise come
    // out as "Undefined".
    return D == dirUndefined ? std::string() : ToString(D).substr(3);
}

std::string TDirHelper::Axis(TDir D) {
    switch (D) {
    case dirXP:
    case dirXM:
        return "X";
    case dirYP:
    case dirYM:
        return "Y";
    case dirZP:
    case dirZM:
        return "Z";
    default:
        return "@";
    }
}

bool TDirHelper::IsMinus(TDir D) {
    return D == dirXM || D == dirYM || D == dirZM;
}

bool TDirHelper::IsHorizontal(TDir D) {
    return D == dirXP || D == dirYP || D == dirXM || D == dirYM;
}

// ---- Clamp variants ----

TClampV TClampVHelper::FromNumber(int N) {
    // Builds the value name from the digits, so 31 gives v31, while 5 has no value and gives
    // vNone.
    return TEnum<TClampV>::Value("v" + IntToStr(N), vNone);
}

// The older numbers are not the digits of the names: 3 means v11 here, while FromNumber(3) gives
// v3. A number must go to the function that matches its origin.
bool TClampVHelper::FromOlderNumber(int N, TClampV& Res) {
    struct TOlder {
        int N;
        TClampV V;
    };
    static constexpr TOlder Older[] = {{1, v1},   {2, v2},   {3, v11}, {4, v21},  {5, v3},
                                       {6, v31},  {7, v4},   {8, v41}, {13, v12}, {14, v22},
                                       {16, v32}, {18, v42}, {26, v33}};
    for (const TOlder& o : Older) {
        if (o.N == N) {
            Res = o.V;
            return true;
        }
    }
    Res = vNone;
    return false;
}

int TClampVHelper::Extensions(TClampV V) {
    switch (V) {
    case v11:
    case v21:
    case v31:
    case v41:
        return 1;
    case v12:
    case v22:
    case v32:
    case v42:
        return 2;
    case v33:
        return 3;
    default:
        return 0;
    }
}

double TClampVHelper::ExtensionLength(TClampV V) {
    static constexpr double Lengths[] = {0, 45, 100, 155};
    // Extensions returns 0 to 3 and indexes this array directly, so a variant with more extensions
    // needs another length here. v32 has 2 extensions, which gives 100 mm.
    return Lengths[Extensions(V)];
}

// ---- Fitting-piece commands and objects ----

TPassStdBoolObjSet TPassBoolCmdHelper::AllowedObjects(TPassBoolCmd C) {
    switch (C) {
    case bcAddTop:
    case bcAddBot:
    case bcSubTop:
    case bcSubBot:
        // Adding and subtracting, at top and bottom, share one set. It is a selection and not a
        // whole enum group: psbNub25D6 is in it, psbNub25 is not.
        return {psbPlane, psbCyl,  psbCube, psbSphere,  psbOval,     psbRhomb,   psbCross, psbD6S,
                psbD8S,   psbD10S, psbD12S, psbM4,      psbM5,       psbM6,      psbM8,    psbM8x1,
                psbM10,   psbM12,  psbMBS,  psbNub25D6, psbNub40D10, psbNub50D12};
    case bcCutFace:
        return {psbFile};
    case bcChamFill:
        return {psbChamfer, psbFillet};
    case bcAddPS:
        return {psbAda};
    default:
        // bcNone and unknown commands allow nothing, so callers get an empty set.
        return {};
    }
}

// Meant for display, since the translated words cannot be looked up again as value names. The
// step's own Caption uses ShortName instead, which AssignLegacy can read back.
std::string TPassStdBoolObjHelper::Caption(TPassStdBoolObj O) {
    switch (O) {
    case psbNone:
        return "";
    case psbFile:
        return TranslateText("Datei");
    case psbChamfer:
        return TranslateText("Fase");
    case psbFillet:
        return TranslateText("Radius");
    default:
        return ShortName(O);
    }
}

// ---- Fitting-piece boolean steps ----

namespace {
// A value by its name or by its short name (Prefix and the text).
template <typename T>
bool TryValueOrShortName(std::string_view Name, std::string_view Prefix, T& Res) {
    // The full name goes first, then the prefixed one: "bcAddTop" matches at once, "AddTop" only
    // as "bc" + "AddTop".
    return TEnum<T>::TryGetValue(Name, Res) ||
           TEnum<T>::TryGetValue(std::string(Prefix) + std::string(Name), Res);
}

// Takes a trailing Key="value" off Text (the item standing alone at its end); false when
// there is none.
bool TakeTrailingItem(std::string& Text, std::string_view Key, std::string& Value) {
    // An item can only stand at the end if the text closes with a quote. With the key cfg, the
    // text 10 cfg="a" gives the value a and leaves 10. On every false return Text and Value stay
    // untouched.
    if (Text.empty() || Text.back() != '"') {
        return false;
    }
    const std::string head = std::string(Key) + "=\"";
    const size_t open = Text.rfind(head);
    // The key must start the text or follow a blank, so that cfg is not found as the tail of a
    // longer word such as mycfg.
    if (open == std::string::npos ||
        (open > 0 && static_cast<unsigned char>(Text[open - 1]) > ' ')) {
        return false;
    }
    const size_t from = open + head.size();
    // The first part catches a text that ends in the opening quote itself. The second demands that
    // the next quote is the last character, so a value cannot contain quotes, though it may be
    // empty.
    if (from > Text.size() - 1 || Text.find('"', from) != Text.size() - 1) {
        return false;
    }
    Value = Text.substr(from, Text.size() - 1 - from);
    Text = TrimRight(Text.substr(0, open));
    return true;
}
} // namespace

int TPassBoolItem::ItemIndex() const {
    // Searched anew on each call and not stored, so the index stays right after steps are
    // inserted, moved or deleted.
    return FOwner ? FOwner->IndexOf(this) : -1;
}

// The order of cfg before exop matters: AssignLegacy takes the items off the end in the reverse
// order. Empty ones are left out and come back as empty.
std::string TPassBoolItem::Caption() const {
    std::string s = SafeFormat("%s %s %s", {TPassBoolCmdHelper::ShortName(Cmd),
                                            TPassStdBoolObjHelper::ShortName(BoolObj), Params});
    if (!Config.empty()) {
        s += SafeFormat(" cfg=\"%s\"", {Config});
    }
    if (!ExternalOp.empty()) {
        s += SafeFormat(" exop=\"%s\"", {ExternalOp});
    }
    return s;
}

// Copies the six data fields only. FOwner stays, since the step remains in the list that holds it.
void TPassBoolItem::AssignFrom(const TPassBoolItem& Src) {
    Enabled = Src.Enabled;
    Cmd = Src.Cmd;
    BoolObj = Src.BoolObj;
    Params = Src.Params;
    Config = Src.Config;
    ExternalOp = Src.ExternalOp;
}

// Splits a line from both ends: command and object from the front, exop and cfg from the back, and
// what is left is Params. The line AddTop Cyl 10 cfg="a" gives bcAddTop, psbCyl, Params 10 and
// Config a. An unknown command or object becomes bcNone or psbNone, and the rest is still read.
void TPassBoolItem::AssignLegacy(std::string_view Text, bool AEnabled) {
    Enabled = AEnabled;
    std::string rest;
    const std::string cmd = NextToken(Text, rest, '\0');
    if (!TryValueOrShortName(cmd, "bc", Cmd)) {
        Cmd = bcNone;
    }
    const std::string obj = NextToken(rest, rest, '\0');
    if (!TryValueOrShortName(obj, "psb", BoolObj)) {
        BoolObj = psbNone;
    }
    rest = TrimRight(rest);
    // Cleared beforehand because TakeTrailingItem leaves its target alone when the item is absent,
    // and a reused step would keep its old values.
    ExternalOp.clear();
    Config.clear();
    // exop has to go first: while it still stands at the end, cfg is not the last item and would
    // not be found.
    TakeTrailingItem(rest, "exop", ExternalOp);
    TakeTrailingItem(rest, "cfg", Config);
    Params = rest;
}

void TPassBoolItem::ReadFromIniFile(TSysIniFile& Ini, std::string_view Section) {
    using namespace DesignValues;
    const std::string s(Section);
    Cmd = ReadEnum(Ini, s, "Cmd", bcNone);
    // The older key BoolOp wins where it exists; writing uses BoolObj only.
    BoolObj = ReadEnum(Ini, s, Ini.EntryExists(s, "BoolOp") ? "BoolOp" : "BoolObj", psbNone);
    Params = ReadCheckedText(Ini, s, "Params");
    Config = ReadCheckedText(Ini, s, "Config");
    ExternalOp = ReadCheckedText(Ini, s, "ExternalOp");
    // A step without this entry is read as switched off.
    Enabled = ReadBool(Ini, s, "Enabled", false);
}

void TPassBoolItem::WriteToIniFile(TSysIniFile& Ini, std::string_view Section) const {
    Ini.WriteEnum(Section, "Cmd", Cmd);
    Ini.WriteEnum(Section, "BoolObj", BoolObj);
    Ini.WriteString(Section, "Params", Params);
    Ini.WriteString(Section, "Config", Config);
    Ini.WriteString(Section, "ExternalOp", ExternalOp);
    Ini.WriteBool(Section, "Enabled", Enabled);
}

std::string TPassBoolItem::ToString() const {
    return SafeFormat("Enabled=%s Cmd=%s BoolObj=%s Params=%s Config=%s ExternalOp=%s",
                      {BoolVarToStr(Enabled), TEnum<TPassBoolCmd>::Name(Cmd),
                       TPassStdBoolObjHelper::ToString(BoolObj), Params, Config, ExternalOp});
}

// Compares the data and not the owner, so steps of different lists can be equal.
bool TPassBoolItem::SameFields(const TPassBoolItem& Other) const {
    return Enabled == Other.Enabled && Cmd == Other.Cmd && BoolObj == Other.BoolObj &&
           Params == Other.Params && Config == Other.Config && ExternalOp == Other.ExternalOp;
}

TPassBoolItem& TPassBoolItem::TObjectList::Items(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<size_t>(I)];
}

TPassBoolItem& TPassBoolItem::TObjectList::Add() {
    // The step is given this list as its owner, on which ItemIndex relies. Because the vector
    // holds pointers, the returned reference outlives later growth and ends only when the step is
    // deleted or the list cleared.
    FItems.push_back(std::make_unique<TPassBoolItem>(this));
    return *FItems.back();
}

TPassBoolItem& TPassBoolItem::TObjectList::Insert(int I) {
    QV_ASSERT(I >= 0 && I <= Count());
    return **FItems.insert(FItems.begin() + I, std::make_unique<TPassBoolItem>(this));
}

void TPassBoolItem::TObjectList::Delete(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    FItems.erase(FItems.begin() + I);
}

void TPassBoolItem::TObjectList::Move(int From, int To) {
    QV_ASSERT(From >= 0 && From < Count());
    std::unique_ptr<TPassBoolItem> item = std::move(FItems[static_cast<size_t>(From)]);
    FItems.erase(FItems.begin() + From);
    // Checked after the removal, so Count() is already one less and To equal to it means the end.
    // Moving step 0 of A, B, C to 2 gives B, C, A.
    QV_ASSERT(To >= 0 && To <= Count());
    FItems.insert(FItems.begin() + To, std::move(item));
}

int TPassBoolItem::TObjectList::IndexOf(const TPassBoolItem* Item) const {
    for (int i = 0; i < Count(); ++i) {
        // Identity decides, not content: an equal step that is another object is not found.
        if (FItems[static_cast<size_t>(i)].get() == Item) {
            return i;
        }
    }
    return -1;
}

int TPassBoolItem::TObjectList::ActiveCount() const {
    int n = 0;
    for (const auto& item : FItems) {
        n += item->Enabled ? 1 : 0;
    }
    return n;
}

void TPassBoolItem::TObjectList::AssignLegacy(const TStringList& Cmds,
                                              const TStringList& Enableds) {
    Clear();
    for (int i = 0; i < Cmds.Count(); ++i) {
        // Both lists are matched by index. When Enableds is the shorter one, the index test stops
        // the read past its end and the step is off.
        Add().AssignLegacy(Cmds[i], i < Enableds.Count() && Enableds[i] == "1");
    }
}

void TPassBoolItem::TObjectList::AssignCopyFrom(const TObjectList& Src) {
    // This list is emptied before Src is read, so Src must be a different list. The copies are new
    // steps owned by this list.
    Clear();
    for (const auto& item : Src.FItems) {
        Add().AssignFrom(*item);
    }
}

namespace {
// "Section-%.2d": every step of a face cut has its section, and reads are many.
std::string StepSection(std::string_view Section, int I) {
    std::string s(Section);
    // Pads to two digits: step 3 of "PassBoolStd" lies in "PassBoolStd-03", step 12 in
    // "PassBoolStd-12". Reader and writer both build the name here, so they cannot drift apart.
    s += I < 10 ? "-0" : "-";
    s += std::to_string(I);
    return s;
}
} // namespace

void TPassBoolItem::TObjectList::ReadFromIniFile(TSysIniFile& Ini, std::string_view Section) {
    Clear();
    // Every step the count promises has its section.
    const std::string s(Section);
    const int n = DesignValues::ReadInt(Ini, s, "Count", 0);
    // Each step needs a section of its own, so a count above the number of sections cannot be
    // true. Refusing it here keeps a damaged count from starting a huge loop.
    if (n < 0 || n > Ini.SectionCount()) {
        DesignValues::RefuseValue(s, "Count", IntToStr(n), "more steps than the file holds");
    }
    for (int i = 0; i < n; ++i) {
        const std::string step = StepSection(Section, i);
        // A gap in the numbering is an error and is not skipped, as skipping would silently shift
        // or lose steps. Steps read before the gap remain in the list.
        if (!Ini.SectionExists(step)) {
            throw DesignValues::eUnreadable(SafeFormat("[%s]: section missing", {step}));
        }
        Add().ReadFromIniFile(Ini, step);
    }
}

void TPassBoolItem::TObjectList::WriteToIniFile(TSysIniFile& Ini, std::string_view Section) const {
    // Old sections go first; otherwise the steps of a formerly longer list would stay in the file
    // beyond the new count.
    Ini.EraseSectionFamily(Section);
    Ini.WriteInteger(Section, "Count", Count());
    for (int i = 0; i < Count(); ++i) {
        FItems[static_cast<size_t>(i)]->WriteToIniFile(Ini, StepSection(Section, i));
    }
}

std::string TPassBoolItem::TObjectList::ToString() const {
    std::string s;
    for (int i = 0; i < Count(); ++i) {
        s += (i > 0 ? "\r\n" : "") + FItems[static_cast<size_t>(i)]->ToString();
    }
    return s;
}

// Order counts: the same steps in another sequence are not the same.
bool TPassBoolItem::TObjectList::SameSteps(const TObjectList& Other) const {
    if (Count() != Other.Count()) {
        return false;
    }
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i).SameFields(Other.Items(i))) {
            return false;
        }
    }
    return true;
}

// ---- Face cut ----

namespace {
const char* const MainSection = "Main";
const char* const StdSection = "PassBoolStd";
const char* const IndiSection = "PassBoolIndi";
// The older name of the individual steps, read but never written.
const char* const OlderIndiSection = "PassStd";
} // namespace

void TFaceCutData::Clear() {
    Offset = 0;
    Edge = 0;
    CutFilenames.Clear();
    PassBoolStdList.Clear();
    PassBoolIndiList.Clear();
}

namespace {
// The face-cut files read before, parsed, by name: a design read again (the reload after a
// build, the next open) finds most of its adaptations' files as they were, told by their
// stamps, and is spared reading and parsing each. Only settled stamps are trusted; a file that
// is not there, or not yet settled, is read every time.
class TParsedFaceCutFiles {
public:
    // The document, held for the reader alone until the handle goes.
    class THandle {
    public:
        TSysIniFile& operator*() const { return *FIni; }

    private:
        friend class TParsedFaceCutFiles;
        // Declared before FIni and so destroyed after it: the document is let go while the lock
        // still holds.
        std::unique_lock<std::mutex> FLock;
        std::shared_ptr<TSysIniFile> FIni;
    };
    THandle Open(const std::string& FileName) {
        THandle h;
        // The lock passes to the caller inside the handle and covers lookup, parsing and all
        // reading from the shared document. Other threads wait in Open meanwhile. A thread holding
        // a handle must not call Open again, since std::mutex is not recursive.
        h.FLock = std::unique_lock(FMutex);
        TFileStamp stamp;
        // The stamp is taken before the file is parsed. If the file changes in between, the cache
        // holds the earlier stamp and the next Open sees a difference and parses again.
        const bool stamped = TFileStamp::Of(FileName, stamp);
        const auto it = FFiles.find(FileName);
        if (stamped && it != FFiles.end() && it->second.Stamp == stamp) {
            h.FIni = it->second.Ini;
            return h;
        }
        h.FIni = std::make_shared<TSysIniFile>(FileName, TSysIniFile::iReadOnly);
        const auto& clock = TFaceCutData::ParsedFilesClock();
        // A stamp that is too recent might not change with another write shortly after, so such a
        // file is parsed for this caller but not kept.
        if (stamped && stamp.Settled(clock ? clock() : CalendarSeconds())) {
            if (FFiles.size() >= MaxFiles) {
                // The whole cache is dropped at the limit, which bounds memory without tracking
                // use. It also invalidates the iterator it, which is not used on this path
                // afterwards.
                FFiles.clear();
            }
            FFiles.insert_or_assign(FileName, TParsed{stamp, h.FIni});
        } else if (it != FFiles.end()) {
            // The entry no longer matches the file on disk, and the new reading may not be kept,
            // so the old one goes.
            FFiles.erase(it);
        }
        return h;
    }

private:
    static constexpr size_t MaxFiles = 4096;
    struct TParsed {
        TFileStamp Stamp;
        std::shared_ptr<TSysIniFile> Ini;
    };
    std::mutex FMutex;
    std::unordered_map<std::string, TParsed> FFiles;
};

TParsedFaceCutFiles& ParsedFaceCutFiles() {
    // Built on first use and shared by all callers; the language makes this initialisation happen
    // once even with several threads.
    static TParsedFaceCutFiles files;
    return files;
}
} // namespace

std::function<std::int64_t()>& TFaceCutData::ParsedFilesClock() {
    // Empty unless someone sets it, in which case Open asks it and not CalendarSeconds for the
    // time.
    static std::function<std::int64_t()> clock;
    return clock;
}

void TFaceCutData::ReadFromIniFile(const std::string& FileName) {
    using namespace DesignValues;
    Clear();
    // The handle needs a name to live to the end of the function. As a temporary it would release
    // the lock, and perhaps the document, before the first field is read.
    const TParsedFaceCutFiles::THandle parsed = ParsedFaceCutFiles().Open(FileName);
    TSysIniFile& ini = *parsed;
    try {
        Status = ReadEnum(ini, MainSection, "Status", fcsNone);
        Edge = ReadMeasure(ini, MainSection, "Edge", 0);
        Offset = ReadMeasure(ini, MainSection, "Offset", 0);
        ReadCheckedList(ini, MainSection, "Names", CutFilenames);
        PassBoolStdList.ReadFromIniFile(ini, StdSection);
        // The older section is preferred when it exists, even beside the newer one. That is why
        // writing has to remove it.
        PassBoolIndiList.ReadFromIniFile(ini, ini.SectionExists(OlderIndiSection) ? OlderIndiSection
                                                                                  : IndiSection);
    } catch (const eUnreadable& e) {
        // named as it lies in the design: "Ada-01/FaceCut.ini"
        const std::string name =
            CombinePath(ExtractFileName(ExtractFileDir(FileName)), ExtractFileName(FileName));
        // Only unreadable values are caught, to put the file's name in front; other exceptions
        // pass unchanged. The fields read up to then keep their new values.
        throw eUnreadable(name + " " + e.what());
    }
}

void TFaceCutData::WriteToIniFile(const std::string& FileName) const {
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    WriteToIniFile(ini);
    // The other overload only changes the open document; the file is written by this call.
    ini.Save();
}

void TFaceCutData::WriteToIniFile(TSysIniFile& Ini) const {
    Ini.WriteEnum(MainSection, "Status", Status);
    Ini.WriteValue(MainSection, "Edge", Edge);
    Ini.WriteValue(MainSection, "Offset", Offset);
    Ini.WriteStringList(MainSection, "Names", CutFilenames);
    // Left in place, the older section would win at the next read and hide the steps written
    // below.
    Ini.EraseSectionFamily(OlderIndiSection);
    PassBoolStdList.WriteToIniFile(Ini, StdSection);
    PassBoolIndiList.WriteToIniFile(Ini, IndiSection);
}

void TFaceCutData::ReadFromIniFileLegacy(TSysIniFile& Ini, std::string_view Section) {
    Clear();
    Status = Ini.ReadEnum(Section, "FaceCutStatus", fcsNone);
    Edge = Ini.ReadValueDef(Section, "FaceCutEdge", 0);
    Offset = Ini.ReadValueDef(Section, "FaceCutOffset", 0);
    Ini.ReadStringList(Section, "FaceCutNames", CutFilenames);
    TStringList cmds, enableds;
    Ini.ReadStringList(Section, "FaceCutBoolCmds", cmds);
    Ini.ReadStringList(Section, "FaceCutBoolCmdsCheck", enableds);
    // The older format has one list of steps, which goes to the individual ones; the standard list
    // stays empty from Clear.
    PassBoolIndiList.AssignLegacy(cmds, enableds);
}

// ---- Fix build ----

void TFixBuild::SetAsString(const std::string& Value) {
    FAsString = Value;
    FMode = fixNone;
    FPropertyName.clear();
    FRelDir1 = 0;
    FRelDir2 = 0;
    FCoords = {0, 0, 0};
    // Every "@" is dropped, wherever it stands, while FAsString keeps the text as given.
    const std::string text = Trim(StringReplace(Value, "@", "", true, false));
    // ParseProperty looks at the last character straight away and so depends on a text that is not
    // empty.
    if (text.empty()) {
        return;
    }
    // Coordinates are tried first, because any text at all would pass as a property name.
    if (!TryParseCoords(text)) {
        ParseProperty(text);
    }
}

namespace {
// The item's number; false when it is absent or holds no number.
bool TryScanNumber(const std::string& Item, const std::string& Text, double& Res) {
    std::string value;
    if (!TScan::TryScanString(Item, Text, TScan::FloatChars(), value)) {
        return false;
    }
    // NaN as the default tells a text that is no number from a genuine 0.
    Res = StrToFloatDotDef(value, false, std::nan(""));
    return !std::isnan(Res);
}

// 0, +1 or -1 for a marker "#", "+" or "-".
bool TryMarker(char C, int& Res) {
    switch (C) {
    case '#':
        Res = 0;
        return true;
    case '+':
        Res = 1;
        return true;
    case '-':
        Res = -1;
        return true;
    default:
        return false;
    }
}
} // namespace

bool TFixBuild::TryParseCoords(const std::string& Text) {
    // Collected in a local first: all three numbers must be there, and on false no field has
    // changed, so ParseProperty starts from the reset state.
    TVector3D p;
    if (!TryScanNumber("X", Text, p[0]) || !TryScanNumber("Y", Text, p[1]) ||
        !TryScanNumber("Z", Text, p[2])) {
        return false;
    }
    FMode = fixCoord;
    FCoords = p;
    FProfil = pfUndefined;
    FDir = TDirHelper::FromName(ScanString("Dir", Text));
    // A position without a usable direction is still valid; the profile is then not looked for and
    // stays pfUndefined.
    if (FDir == dirUndefined) {
        return true;
    }
    for (const char* item : {"Qv", "QEM", "KB"}) {
        std::string value;
        if (TryScanString(item, Text, value)) {
            // The key is part of the profile name: the item Qv with 25S gives "Qv25S" and so
            // pfQv25S. The first key present ends the search, even if its value names no profile.
            FProfil = StrToProfil(item + value, pfUndefined);
            break;
        }
    }
    return true;
}

// Takes at most two markers off the end. "Name+" gives FRelDir1 = 1 and FRelDir2 = 0; "Name+-"
// gives 1 and -1. A "#" stands for 0 but still makes the mode fixDirect. Without a marker the mode
// stays fixNone and only the name is set.
void TFixBuild::ParseProperty(std::string Text) {
    int last = 0;
    if (TryMarker(Text.back(), last)) {
        Text.pop_back();
        FMode = fixDirect;
        FRelDir1 = last;
        int before = 0;
        if (!Text.empty() && TryMarker(Text.back(), before)) {
            Text.pop_back();
            // The marker read first was the last in the text, so it moves to the second place.
            FRelDir1 = before;
            FRelDir2 = last;
        }
    }
    FPropertyName = Trim(Text);
}
