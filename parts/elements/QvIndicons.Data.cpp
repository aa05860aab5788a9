// The element data lines of the builder sections and of individual consoles.
#include <cctype>
#include <cstdlib>

#include "QvIndicons.h"
#include "QvStringDistance.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.Scan.h"

// Keeps an element's data line as a vector of text fields split at semicolons, with typed access
// by fixed index. The constructor splits and normalises a line, the getters parse a field when
// asked, the setters write text back, and Text or GestalterText join the fields again.
// RecoverProfile is the fallback for lines whose field 1 holds a raster number instead of a
// profile name. The console class links line and element: ValidateICData writes an element's
// present state into its line, with the variators packed into a short token text that
// AssignVariatorSettings unpacks.
QV_RTTI_CLASS(QvIndicons, TQvElementData) {}
QV_RTTI_CLASS(QvIndicons, TQvBuilderElementData) {}
QV_RTTI_CLASS(QvIndicons, TQvIndiconsElementData) {}

void RegisterQvIndiconsData() {
    RegisterRttiTypes<TQvElementData, TQvBuilderElementData, TQvIndiconsElementData>();
}

// Digits are taken from the low end and put in front, so there are no leading zeros: 255 gives
// $FF. The body runs before the test, so 0 gives $0 and not a bare $. TryParseInt64 reads the
// result back, since 64 bits need at most the 16 digits it accepts.
std::string QvHexWord(std::uint64_t V) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string r;
    do {
        r.insert(r.begin(), Digits[V & 15]);
        V >>= 4;
    } while (V != 0);
    return "$" + r;
}

namespace {
bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) {
        S.remove_prefix(1);
    }
    while (!S.empty() && IsBlank(S.back())) {
        S.remove_suffix(1);
    }
    return S;
}

// Decimal, or hexadecimal after "$"; false for anything else or an overflow.
bool TryParseInt64(std::string_view S, std::int64_t& V) {
    // V is written just before a true return, so a caller's default survives a failure.
    S = Trimmed(S);
    if (S.empty()) {
        return false;
    }
    std::uint64_t acc = 0;
    if (S.front() == '$') {
        S.remove_prefix(1);
        // Sixteen hex digits fill the 64 bits, so the shift loses none. The value counts as a bit
        // pattern: $FFFFFFFFFFFFFFFF gives -1, which lets a full tag set pass through the signed
        // type.
        if (S.empty() || S.size() > 16) {
            return false;
        }
        for (char c : S) {
            const int d = HexDigitValue(c);
            if (d < 0) {
                return false;
            }
            acc = acc << 4 | static_cast<std::uint64_t>(d);
        }
        V = static_cast<std::int64_t>(acc);
        return true;
    }
    bool neg = false;
    if (S.front() == '-' || S.front() == '+') {
        neg = S.front() == '-';
        S.remove_prefix(1);
    }
    // Nineteen digits reach at most 9999999999999999999, which still fits the unsigned
    // accumulator, so one range test after the loop is enough. Leading zeros count towards the
    // limit.
    if (S.empty() || S.size() > 19) {
        return false;
    }
    for (char c : S) {
        if (c < '0' || c > '9') {
            return false;
        }
        acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The decimal range is symmetric: the smallest int64, whose magnitude is INT64_MAX + 1, is
    // refused, and the negation below cannot overflow.
    if (acc > static_cast<std::uint64_t>(INT64_MAX)) {
        return false;
    }
    V = neg ? -static_cast<std::int64_t>(acc) : static_cast<std::int64_t>(acc);
    return true;
}

void ReplaceAll(std::string& S, std::string_view From, std::string_view To) {
    // An empty search text matches at every position, and the loop below would not end.
    if (From.empty()) {
        return;
    }
    // The search goes on behind the inserted text, so a To that contains From is not replaced
    // again.
    for (std::size_t p = S.find(From); p != std::string::npos; p = S.find(From, p + To.size())) {
        S.replace(p, From.size(), To);
    }
}

bool EndsWithNoCase(std::string_view S, std::string_view Suffix) {
    if (S.size() < Suffix.size()) {
        return false;
    }
    const std::string_view t = S.substr(S.size() - Suffix.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(t[i])) !=
            std::toupper(static_cast<unsigned char>(Suffix[i]))) {
            return false;
        }
    }
    return true;
}

// Split at ";" without quotes or escapes, blanks around a field trimmed; an empty line has no
// field.
void SplitLine(std::string_view Line, std::vector<std::string>& SL) {
    SL.clear();
    if (Line.empty()) {
        return;
    }
    SL.reserve(15);
    std::size_t b = 0;
    while (true) {
        const std::size_t e = Line.find(';', b);
        // The last field takes the rest of the line. A separator at the end opens one more, empty
        // field: "a; b;" gives "a", "b" and an empty third.
        SL.emplace_back(Trimmed(Line.substr(b, e == std::string_view::npos ? e : e - b)));
        if (e == std::string_view::npos) {
            break;
        }
        b = e + 1;
    }
}

bool ProfileOfName(const std::string& Name, TQvProfile& P) {
    // The names of TQvProfile come first; a name known just to TProfil is mapped to its
    // counterpart.
    if (TEnum<TQvProfile>::TryGetValue(Name, P)) {
        return true;
    }
    TProfil a;
    if (TEnum<TProfil>::TryGetValue(Name, a)) {
        P = ProfilToQvProfile(a);
        return true;
    }
    return false;
}
} // namespace

// ---- TQvElementData ----

TQvElementData::TQvElementData(std::string_view Line) {
    SplitLine(Line, FOrg);
    if (!FOrg.empty() && EndsWithNoCase(FOrg[0], "-E")) {
        FOrg[0].resize(FOrg[0].size() - 2);
    }
    if (FOrg.size() >= 2) {
        ReplaceAll(FOrg[1], "KTRX", "KB");
    }
}

void TQvElementData::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    // The static_cast below relies on both objects being of the same class.
    QV_ASSERT_MSG(Base.ClassType() == ClassType(), "TQvElementData.Clone: another class");
    TCloneObject::AssignFrom(Base, NewName);
    FOrg = static_cast<const TQvElementData&>(Base).FOrg;
}

std::string TQvElementData::GetField(int Index) const {
    return Index >= 0 && Index < Count() ? FOrg[static_cast<std::size_t>(Index)] : std::string();
}

void TQvElementData::SetField(int Index, const std::string& Text) {
    if (Index < 0) {
        return;
    }
    if (Count() <= Index) {
        // The gap is filled with empty fields: setting index 11 on a line of three fields leaves
        // twelve.
        FOrg.resize(static_cast<std::size_t>(Index) + 1);
    }
    std::string t = Text;
    // A semicolon kept here would shift the later fields by one when the joined line is split
    // again, and a line break would cut the line in two.
    for (char& c : t) {
        if (c == ';') {
            c = ',';
        } else if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    FOrg[static_cast<std::size_t>(Index)] = std::move(t);
}

std::int64_t TQvElementData::GetIntField(int Index) const {
    std::int64_t v = 0;
    return TryParseInt64(GetField(Index), v) ? v : 0;
}

// Tries in turn: field 1 as a profile name, field 1 as a raster above 0 with a "Profil=" item in
// field 2, and last a guess by RecoverProfile from raster, field 2 and field 3. It is not const
// because a usable "Profil=" item is removed from field 2 on reading. Field 1 stays as it is, so a
// second call no longer finds the item and may end in RecoverProfile; store the result with
// SetProfil if it must last.
TQvProfile TQvElementData::GetProfil() {
    std::string f1 = GetField(1);
    // Repeated from the constructor because SetField can bring the spelling in later.
    ReplaceAll(f1, "KTRX", "KB");
    TQvProfile p = apNone;
    if (ProfileOfName(f1, p)) {
        return p;
    }
    const double r = StrToFloatDotDef(f1, false, 0);
    if (!(r > 0)) {
        return apNone;
    }
    std::string bez = GetField(2);
    std::string v;
    if (TryScanString("Profil=", bez, v) && !v.empty()) {
        const TQvProfile q = StrToQvProfile(v, apNone);
        if (q != apNone) {
            ReplaceAll(bez, "Profil=" + v, "");
            // Fields are held trimmed, as a line is read; the item's blank goes with it.
            SetField(2, Trim(bez));
            return q;
        }
    }
    return RecoverProfile(FloatToStrDec3(r), bez, GetField(3));
}

void TQvElementData::SetProfil(TQvProfile P) {
    SetField(1, TQvProfileHelper::ToString(P));
}

TQvProfile TQvElementData::RecoverProfile(const std::string& Raster, const std::string& Bez,
                                          const std::string& Dim) {
    const double r = StrToFloatDotDef(Raster, false, 0);
    if (!(r > 0)) {
        return apNone;
    }
    TQvProfile p = apNone;
    std::int64_t dummy = 0;
    // A plain number as Bez says nothing about the family, so the classic 2 x 2 profile of this
    // raster is taken without looking at the dimensions.
    if (TryParseInt64(Bez, dummy)) {
        return TryClassicProfile(p, r, 2, 2) ? p : apNone;
    }
    std::string l, b, h;
    ExtractLBH(Dim, l, b, h);
    // Converts a dimension to raster units; whatever falls outside 1 to 3 counts as 2. With raster
    // 25, "25" gives 1, "50" gives 2, while "100" would be 4 and becomes 2, as does a missing
    // dimension, which reads as 0.
    auto units = [r](const std::string& T) {
        const std::int64_t n = RoundHalfAway(StrToFloatDotDef(T, false, 0) / r);
        return n < 1 || n > 3 ? 2 : static_cast<int>(n);
    };
    const int nB = units(b), nH = units(h);
    const std::string ub = UpperText(Bez);
    bool found = false;
    if (ub.rfind("KOLBRIN", 0) == 0) {
        found = TryKBProfile(p, r, nB, nH);
    } else if (EndsWithNoCase(Bez, "Light") || ub == "TQVQUADERFORTSETZUNG") {
        found = TryQEMProfile(p, r, nB, nH);
    } else {
        found = TryClassicProfile(p, r, nB, nH);
    }
    // If the chosen family has no such profile, the classic 2 x 2 one is the last attempt before
    // the failure is logged.
    if (found || TryClassicProfile(p, r, 2, 2)) {
        return p;
    }
    // The raster comes from a line read from outside: no assertion, a log line.
    GlobalLogger().Error("TQvElementData.RecoverProfile: kein Profil mit Raster %s (%s, %s)",
                         {Raster, Bez, Dim});
    return apNone;
}

std::string TQvElementData::ExtractLBH(const std::string& Dim, std::string& L, std::string& B,
                                       std::string& H) {
    L.clear();
    B.clear();
    H.clear();
    // The numbers are assigned in the order H, B, L: "25x50x100 mm" gives H 25, B 50, L 100 and
    // returns "mm". A fourth number is read over and dropped.
    std::string* outs[3] = {&H, &B, &L};
    int n = 0;
    bool any = false;
    for (std::size_t i = 0; i < Dim.size(); ++i) {
        const char c = Dim[i];
        if (c == ' ') {
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            if (n < 3) {
                *outs[n] += c;
            }
            any = true;
        } else if ((c == 'x' || c == 'X') && any) {
            ++n;
        } else {
            // The first character that fits no dimension ends the scan, and the text from there on
            // is the result. An x before any digit counts as such a character.
            return Dim.substr(i);
        }
    }
    return {};
}

TQvTagSet TQvElementData::GetTags() const {
    const std::string f = GetField(11);
    if (f.empty()) {
        return TQvTagSet();
    }
    std::int64_t v = 0;
    // SetTags writes the set as one hex number; a field that is no number is read as a comma list
    // of tag names, where unknown names are passed over.
    if (TryParseInt64(f, v)) {
        return TQvTagSet(static_cast<std::uint64_t>(v));
    }
    TQvTagSet s;
    std::size_t b = 0;
    while (true) {
        const std::size_t e = f.find(',', b);
        TQvTag t;
        if (TryStrToTag(f.substr(b, e == std::string::npos ? e : e - b), t)) {
            s.Include(t);
        }
        if (e == std::string::npos) {
            break;
        }
        b = e + 1;
    }
    return s;
}

void TQvElementData::SetTags(TQvTagSet T) {
    SetField(11, QvHexWord(T.Bits));
}

namespace {
std::string JoinFields(const std::vector<std::string>& SL, std::size_t N) {
    std::string r;
    const std::size_t n = std::min(N, SL.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            r += ';';
        }
        r += SL[i];
    }
    return r;
}
} // namespace

std::string TQvElementData::Text() const {
    return JoinFields(FOrg, FOrg.size());
}

std::string TQvElementData::GestalterText() const {
    // Takes fields 0 to 8, so the tags in field 11 and whatever else lies behind field 8 are left
    // out.
    return JoinFields(FOrg, 9);
}

std::string TQvElementData::Memo() const {
    std::string r;
    for (const std::string& f : FOrg) {
        r += f;
        r += '\n';
    }
    return r;
}

void TQvElementData::MergeBaseData(std::string_view Line) {
    TQvElementData other(Line);
    // The line goes through the constructor first and is thus normalised. Fields it lacks arrive
    // as empty texts and clear the ones here; fields from 5 on keep their content.
    for (int i = 0; i <= 4; ++i) {
        SetField(i, other.GetField(i));
    }
}

void TQvElementData::FixDeprecatedTMS() {
    // Field 4 must be copied before it is cleared. A second call would put the now empty field 4
    // over field 8, so call it once per line.
    SetField(8, GetField(4));
    SetField(4, "");
}

// ---- TQvBuilderElementData ----

void TQvBuilderElementData::SetColor(TColor C) {
    // The cast to 32 bits keeps a negative colour value from being widened to 16 hex digits.
    SetField(6, QvHexWord(static_cast<std::uint32_t>(C)));
}

void TQvBuilderElementData::SubstRefIdx(const TQvBuilderElementData& Other) {
    SetField(5, Other.GetField(5));
    SetIntField(9, Other.GetIntField(9));
    SetField(10, Other.GetField(10));
}

std::string TQvBuilderElementData::ExtractNameFromPropertyName() const {
    const std::string f = GetField(5);
    // Cuts at the last "#", so a name may itself contain one: "A#B#2" gives "A#B".
    const std::size_t p = f.rfind('#');
    return p == std::string::npos ? f : f.substr(0, p);
}

void TQvBuilderElementData::TObjectList::LoadFrom(const TStringList& SL) {
    // Lines are appended to those already held. The list owns them, and the pointers handed out by
    // the two searches below stay valid while their line is in the list.
    reserve(size() + static_cast<std::size_t>(SL.Count()));
    for (int i = 0; i < SL.Count(); ++i) {
        push_back(std::make_unique<TQvBuilderElementData>(SL[i]));
    }
}

bool TQvBuilderElementData::TObjectList::TryFindFirst(const TQvElement& E,
                                                      TQvBuilderElementData*& Line) const {
    const std::string n = UpperText(E.Name());
    for (const auto& l : *this) {
        if (UpperText(l->ExtractNameFromPropertyName()) == n) {
            Line = l.get();
            return true;
        }
    }
    Line = nullptr;
    return false;
}

bool TQvBuilderElementData::TObjectList::TryFindBest(const TQvElement& E,
                                                     TQvBuilderElementData*& Line) const {
    const std::string n = UpperText(E.Name());
    double best = 2147483647.0;
    Line = nullptr;
    for (const auto& l : *this) {
        const double d = LevenshteinDistance(n, UpperText(l->ExtractNameFromPropertyName()));
        // The strict comparison lets the earlier line win a tie. There is no limit on the
        // distance, so a poor match is returned too; TryFindFirst is the search that demands equal
        // names.
        if (d < best) {
            best = d;
            Line = l.get();
        }
    }
    return Line != nullptr;
}

// ---- TQvIndiconsElementData ----

namespace {
constexpr int VariatorLetters = 26;
}

std::string TQvIndiconsElementData::GetVariatorSettings(TQvElement& E) {
    if (!E.IsContainer()) {
        return {};
    }
    // Variators are named by their place in this list, A for the first. AssignVariatorSettings
    // builds its list with the same call, and the letters fit just as long as both lists have the
    // same order.
    auto l = TQvVariatorList::CreateFrom(E, true);
    std::string r;
    auto add = [&r](const std::string& Item) {
        if (!r.empty()) {
            r += ' ';
        }
        r += Item;
    };
    const int n = std::min(static_cast<int>(l->size()), VariatorLetters);
    for (int i = 0; i < n; ++i) {
        TQvVariator* v = (*l)[static_cast<std::size_t>(i)];
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string value = FloatToStrTrim(v->Value(), 6);
        // Zeros are left out, since the reader starts every value at 0. A first variator at 12.5
        // fixed by hand, a second at 0 and layer 3 give "VA12.5 FA2 L3".
        if (value != "0") {
            add("V" + letter + value);
        }
        // The manual state is tested first because the reader sets both flags for 2; the other way
        // round, an element with both would be written as 1.
        if (v->FixedManu()) {
            add("F" + letter + "2");
        } else if (v->FixedCalc()) {
            add("F" + letter + "1");
        }
    }
    if (E.xLayer() != 0) {
        add("L" + IntToStr(E.xLayer()));
    }
    // An empty text keeps the values the element is created with when the line is read:
    // variators that all stand at 0 must say so.
    if (r.empty() && n > 0) {
        r = "VA0";
    }
    return r;
}

void TQvIndiconsElementData::AssignVariatorSettings(TQvElement& E, const std::string& Settings) {
    if (Settings.empty()) {
        return;
    }
    // Once there is any text, whatever it does not mention becomes 0, including the layer; nothing
    // of the element's former values is kept.
    double values[VariatorLetters] = {};
    std::uint8_t flags[VariatorLetters] = {};
    std::int64_t layer = 0;
    std::size_t p = 0;
    while (p < Settings.size()) {
        while (p < Settings.size() && Settings[p] == ' ') {
            ++p;
        }
        std::string num, key;
        // Letters of a token form the key and digits, signs and dots the number, wherever they
        // stand; other characters are dropped. "VA12.5" gives key VA and number 12.5.
        while (p < Settings.size() && Settings[p] != ' ') {
            const char c = Settings[p++];
            if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                num += c;
            } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        if (key.empty()) {
            continue;
        }
        const double x = StrToFloatDotDef(num, false, 0);
        // Other keys are passed over, because the same text also carries the element's additional
        // parameters, such as REF3. Keys hold just the capitals A to Z, so key[1] - 'A' stays
        // within the 26 entries.
        if (key == "L") {
            layer = RoundHalfAway(x);
        } else if (key.size() == 2 && key[0] == 'V') {
            values[key[1] - 'A'] = x;
        } else if (key.size() == 2 && key[0] == 'F') {
            flags[key[1] - 'A'] = static_cast<std::uint8_t>(RoundHalfAway(x));
        }
    }
    // A layer outside 0..9 comes from outside: it is taken as no layer.
    E.SetxLayer(layer >= 0 && layer <= 9 ? static_cast<TLayer>(layer) : 0);
    if (!E.IsContainer()) {
        return;
    }
    auto l = TQvVariatorList::CreateFrom(E, true);
    const int n = std::min(static_cast<int>(l->size()), VariatorLetters);
    for (int i = 0; i < n; ++i) {
        TQvVariator* v = (*l)[static_cast<std::size_t>(i)];
        v->SetValue(values[i]);
        // 1 sets the calculated fixing, 2 sets the manual one as well. A 0 leaves both flags as
        // the element has them.
        if (flags[i] != 0) {
            v->SetFixedCalc(true);
        }
        if (flags[i] > 1) {
            v->SetFixedManu(true);
        }
    }
}

// Call it before a line is read out or copied, as the line does not follow changes of the element
// by itself. The result is the element's own line, not a copy; null means that the element carries
// no console line.
TQvIndiconsElementData* TQvIndiconsElementData::ValidateICData(TQvElement& E, int ParentOffset) {
    auto* d = dynamic_cast<TQvIndiconsElementData*>(E.DataObj());
    QV_ASSERT_MSG(d != nullptr, "TQvIndiconsElementData.ValidateICData: no console line");
    if (!d) {
        return nullptr;
    }
    d->SetOffset(E.StackOffsSeq());
    // Either part may be empty, so the joining blank is trimmed away.
    d->SetVerstellung(TrimBlanks(GetVariatorSettings(E) + " " + E.GetAdditionalICParams()));
    d->SetParentIndex(IntToStr(ParentOffset + E.StackRefIndex()));
    d->SetRefIndex(E.IdCreate());
    d->SetRefList("");
    d->SetExternalName(E.ExternalName());
    d->SetTags(E.Tags());
    return d;
}

std::unique_ptr<TQvIndiconsElementData>
TQvIndiconsElementData::ValidateAndCreateCopy(TQvElement& E) {
    TQvIndiconsElementData* d = ValidateICData(E, 0);
    // The copy is built from GestalterText and so starts with the first nine fields alone.
    return d ? std::make_unique<TQvIndiconsElementData>(d->GestalterText()) : nullptr;
}
