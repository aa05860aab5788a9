// Parser of the geometry of VRML 2.0 text.
#include "SysVRMLReader.h"

#include <algorithm>
#include <map>

#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysPrimitiveMesh.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// ---- symbols ---------------------------------------------------------------------------------

TVRMLSymbolsSet::TVRMLSymbolsSet(std::initializer_list<TVRMLSymbols> Symbols) {
    // Reads VRML text by recursive descent and passes each face or line set it finds to a
    // callback. SetText must come before Execute, which walks the root and calls a Scan method for
    // each construct it knows. A Scan method normally starts with its keyword or node type current
    // and ends with the item after its construct current. The matrix FCurrTM, the current material
    // in FMatDict and the stack of open DEF groups are shared by them all. Finished sets go
    // through Deliver, which notifies the handler and stores them for USE. Grammar errors unwind
    // to Execute, which logs them and reads on.
    for (TVRMLSymbols s : Symbols) {
        // One bit stands for each symbol, so the set works only while symbol values stay below 64.
        FBits |= std::uint64_t{1} << s;
    }
}

std::string TVRMLSymbolsSet::Names() const {
    std::string r;
    for (int i = 0; i < TEnum<TVRMLSymbols>::Count(); ++i) {
        if (Contains(static_cast<TVRMLSymbols>(i))) {
            AppendWithSeparator(r, ", ", TEnum<TVRMLSymbols>::Name(static_cast<TVRMLSymbols>(i)));
        }
    }
    return r;
}

void TVRMLSyntaxItem::SetItemType(TSyntaxItemType Value) {
    TSyntaxItem::SetItemType(Value);
    UpdateSymbol();
}

void TVRMLSyntaxItem::SetIntValue(std::int32_t Value) {
    TSyntaxItem::SetIntValue(Value);
    UpdateSymbol();
}

// Both setters end here because ScanItem sets value and type in separate calls, and FSymbol
// depends on the two together. Ids outside 0..cUnknown become cUnknown. For comments the value
// comes from TryScanComment: 0 for an ordinary one, 1 for a directive.
void TVRMLSyntaxItem::UpdateSymbol() {
    switch (ItemType()) {
    case siNone:
        FSymbol = cNone;
        break;
    case siName:
        FSymbol = cName;
        break;
    case siNumeric:
        FSymbol = cNumValue;
        break;
    case siInteger:
        FSymbol = cIntValue;
        break;
    case siSymbol:
        FSymbol = IntValue() >= 0 && IntValue() <= cUnknown ? static_cast<TVRMLSymbols>(IntValue())
                                                            : cUnknown;
        break;
    case siString:
        FSymbol = cString;
        break;
    case siComment:
        FSymbol = IntValue() == 0 ? cCommentX : (IntValue() == 1 ? cDirective : cUnknown);
        break;
    case siAny:
        FSymbol = cAny;
        break;
    }
}

std::string TVRMLSyntaxItem::Text() const {
    return SafeFormat("%s=\"%s\"", {TEnum<TVRMLSymbols>::Name(FSymbol), ShortStrValue()});
}

// ---- sets ------------------------------------------------------------------------------------

void TVRMLIndexedFaceSet::ClearLists() {
    FPoints.clear();
    FNormals.clear();
    FNormalsIndex.clear();
    FTriaFans.clear();
    FColorIndex.clear();
    FColors.clear();
}

void TVRMLIndexedLineSet::ClearLists() {
    FPoints.clear();
    FPolygons.clear();
}

// ---- materials -------------------------------------------------------------------------------

void TVRMLSyntaxScanner::TMaterial::AddTria(const TVector3D& A, const TVector3D& B,
                                            const TVector3D& C) {
    FArea += TriangleArea3P(A, B, C);
}

// Unnamed materials are keyed by colour, so sets of the same colour share one entry and their
// areas add up.
std::string TVRMLSyntaxScanner::TMaterial::TDict::KeyOf(const std::string& _Name, TColor _Color) {
    return _Name.empty() ? "rgb=" + ColorToString(_Color) : _Name;
}

TVRMLSyntaxScanner::TMaterial*
TVRMLSyntaxScanner::TMaterial::TDict::Find(const std::string& Key) const {
    auto it = FIndex.find(Key);
    return it == FIndex.end() ? nullptr : it->second;
}

// Selects a material, creating it on first use. For a known name the colour argument has no
// effect, so the first definition wins, and a USE can select a material by passing clNone. FList
// owns the objects, so the raw pointers in FIndex, FCurr and FDef stay valid while the list grows.
void TVRMLSyntaxScanner::TMaterial::TDict::SetColor(const std::string& _Name, TColor _Color) {
    QV_ASSERT(!_Name.empty() || _Color != clNone);
    const std::string key = KeyOf(_Name, _Color);
    TMaterial* m = Find(key);
    if (!m) {
        FList.push_back(std::make_unique<TMaterial>(_Name, _Color));
        m = FList.back().get();
        FIndex.emplace(key, m);
    }
    FCurr = m;
    if (!FDef) {
        FDef = m;
    }
}

// The material must be an entry of this dictionary; null fails the assertion, so callers with an
// optional material test it first.
void TVRMLSyntaxScanner::TMaterial::TDict::SetCurr(TMaterial* _Curr) {
    QV_ASSERT(_Curr && Find(KeyOf(_Curr->Name(), _Curr->Color())) == _Curr);
    FCurr = _Curr;
}

// Makes the material with the largest summed area the default. The strict comparison keeps the
// earliest of equal ones, and an empty list leaves FDef as it was.
bool TVRMLSyntaxScanner::TMaterial::TDict::TryAssignDefColor() {
    TMaterial* best = nullptr;
    for (const auto& m : FList) {
        if (!best || m->Area() > best->Area()) {
            best = m.get();
        }
    }
    if (best) {
        FDef = best;
    }
    return best != nullptr;
}

// ---- scanner ---------------------------------------------------------------------------------

// Counts the nesting of nodes and blocks; too deep a text is refused before the stack is.
class TVRMLSyntaxScanner::TDepthGuard {
public:
    explicit TDepthGuard(TVRMLSyntaxScanner& S) : FS(S) {
        if (++FS.FDepth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so the count has to be taken back
            // by hand here.
            --FS.FDepth;
            FS.RaiseError("Verschachtelung tiefer als %d Ebenen", {kMaxDepth});
        }
    }
    ~TDepthGuard() { --FS.FDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    TVRMLSyntaxScanner& FS;
};

namespace {

// Puts a value back when the scope ends, also when an exception passes.
template <class T> class TRestore {
public:
    explicit TRestore(T& Ref) : FRef(Ref), FSaved(Ref) {}
    ~TRestore() { FRef = FSaved; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FRef;
    T FSaved;
};

struct TNameEntry {
    const char* Text;
    TVRMLSymbols Symbol;
};

// ScanItem compares these ignoring case, so a field and its node type can give one symbol:
// "material" and "Material" are both cMaterial, and likewise for appearance, normal and color.
// Words not listed, such as Coordinate, Sphere, diffuseColor or TRUE, arrive as cName. Adding an
// entry therefore changes what the rules see and what their cName tests accept.
const TNameEntry kNames[] = {
    {"WorldInfo", cWorldInfo},
    {"NavigationInfo", cNavigationInfo},
    {"Background", cBackground},
    {"Viewpoint", cViewpoint},
    {"Transform", cTransform},
    {"Switch", cSwitch},
    {"scale", cScale},
    {"scaleOrientation", cScaleOrientation},
    {"center", cCenter},
    {"translation", cTranslation},
    {"rotation", cRotation},
    {"children", cChildren},
    {"DEF", cDef},
    {"USE", cUse},
    {"Group", cGroup},
    {"Shape", cShape},
    {"Appearance", cAppearance},
    {"material", cMaterial},
    {"geometry", cGeometry},
    {"IndexedFaceSet", cIndexedFaceSet},
    {"IndexedLineSet", cIndexedLineSet},
    {"PointSet", cPointSet},
    {"solid", cSolid},
    {"creaseAngle", cCreaseAngle},
    {"ccw", cCcw},
    {"convex", cConvex},
    {"coord", cCoord},
    {"point", cPoint},
    {"normal", cNormal},
    {"normalPerVertex", cNormalPerVertex},
    {"normalIndex", cNormalIndex},
    {"vector", cVector},
    {"coordIndex", cCoordIndex},
    {"color", cColor},
    {"colorPerVertex", cColorPerVertex},
    {"colorIndex", cColorIndex},
};

bool IsNameStart(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

constexpr std::string_view kNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
constexpr std::string_view kDigits = "0123456789";

// Channels far outside 0..1 give the same colour as their limits, without overflowing the
// single and integer conversions on the way.
TColor ChannelsToColor(double R, double G, double B) {
    auto f = [](double V) { return static_cast<float>(ClampDouble(V, -1, 2)); };
    return FloatRGBToColor(f(R), f(G), f(B));
}

} // namespace

TVRMLSyntaxScanner::TVRMLSyntaxScanner()
    : TSyntaxScannerStd([] { return std::make_unique<TVRMLSyntaxItem>(); }) {
    // Gives the dictionary a current material from the start; the CreateNew methods use Curr()
    // without a null test.
    FMatDict.SetColor("", clBlack);
    AddSymbol(cBraceOpen, "{");
    AddSymbol(cBraceClose, "}");
    AddSymbol(cBracketOpen, "[");
    AddSymbol(cBracketClose, "]");
    // Commas arrive as items of their own, so each rule that allows them has to step over them.
    AddSymbol(cComma, ",");
    for (const TNameEntry& e : kNames) {
        AddName(e.Symbol, e.Text);
    }
}

void TVRMLSyntaxScanner::SetText(std::string_view Text) {
    // Without a final line break the read after the last item would run past the end and
    // end the parse with an error.
    if (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) {
        TSyntaxScannerBase::SetText(Text);
    } else {
        TSyntaxScannerBase::SetText(std::string(Text) + "\n");
    }
}

// A '#' that is first on its line makes a directive and keeps its text; elsewhere the text is
// dropped. Both stop before the line break, and NextVRMLItem passes over both kinds.
bool TVRMLSyntaxScanner::TryScanComment() {
    if (CurrChar() != '#') {
        return false;
    }
    if (FirstItemOnLine()) {
        Item().SetIntValue(1);
        ScanUntil("", false, false);
    } else {
        Item().SetIntValue(0);
        ScanUntil("", true, false);
    }
    return true;
}

bool TVRMLSyntaxScanner::TryScanName() {
    if (!IsNameStart(CurrChar())) {
        return false;
    }
    TakeChar();
    ScanWhile(kNameChars, false);
    return true;
}

// Takes a sign, digits, a fraction and an exponent, most of them optional. "-1.5e3" is taken as
// "-", "1", ".", "5", "e", "3" and gives -1500.
bool TVRMLSyntaxScanner::TryScanNumber() {
    const char c = CurrChar();
    if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) {
        return false;
    }
    TakeChar();
    ScanWhile(kDigits, false);
    if (CurrChar() == '.') {
        TakeChar();
        ScanWhile(kDigits, false);
    }
    if (CurrChar() == 'E' || CurrChar() == 'e') {
        TakeChar();
        if (CurrChar() == '+' || CurrChar() == '-') {
            TakeChar();
        }
        ScanWhile(kDigits, false);
    }
    // Must run before returning, because ScanItem compares NumValue with IntValue to choose
    // between siInteger and siNumeric.
    Item().ValidateNumValues();
    return true;
}

// The quotes stay out of the item. A string not closed on its line ends at the line break and is
// still accepted as a string.
bool TVRMLSyntaxScanner::TryScanString() {
    if (CurrChar() != '"') {
        return false;
    }
    NextChar();
    ScanUntil("\"", false, true);
    return true;
}

// ---- items and shared rules ------------------------------------------------------------------

void TVRMLSyntaxScanner::NextVRMLItem() {
    // Every rule reads through here, so comments never reach the grammar. After the last item the
    // trailing blanks give cNone once; a further read throws.
    do {
        // Past the end every rule unwinds as a grammar error to the root, which stops there.
        if (EndOfText()) {
            throw eVRMLSyntax(TranslateText("!EndOfText erreicht"));
        }
        NextItem();
    } while (CurrSymbol() == cCommentX || CurrSymbol() == cDirective);
    LogItem();
}

void TVRMLSyntaxScanner::LogItem() {
    const TVRMLSymbols s = CurrSymbol();
    // A closing symbol moves the indent back before it is logged and an opening one moves it on
    // afterwards, so both stand level with the line that opened the block. Surplus closers can
    // push Indent below 0, hence the limit when the blanks are made.
    if (s == cBraceClose || s == cBracketClose) {
        Indent -= 2;
    }
    if (FSkip <= 0 && Log()) {
        LogLine(std::string(static_cast<std::size_t>(std::max(Indent, 0)), ' ') + CI().Text());
    }
    if (s == cBraceOpen || s == cBracketOpen) {
        Indent += 2;
    }
}

// The Error methods throw eVRMLSyntax and add nothing to Msg, while RaiseError records a message
// and throws ESyntaxError.
void TVRMLSyntaxScanner::ErrorExpected(const char* Context, TVRMLSymbols Expected) {
    throw eVRMLSyntax(
        TranslateFormat("%s: %s erwartet, aber %s (\"%s\") gefunden",
                        {Context, TEnum<TVRMLSymbols>::Name(Expected),
                         TEnum<TVRMLSymbols>::Name(CurrSymbol()), CI().ShortStrValue()}));
}

void TVRMLSyntaxScanner::ErrorOneOf(const char* Context, const TVRMLSymbolsSet& Set) {
    throw eVRMLSyntax(SafeFormat(
        "%s: eins der Symbole aus [%s]\rerwartet, aber %s (\"%s\") "
        "gefunden",
        {Context, Set.Names(), TEnum<TVRMLSymbols>::Name(CurrSymbol()), CI().ShortStrValue()}));
}

void TVRMLSyntaxScanner::ErrorIllegal(const char* Context) {
    throw eVRMLSyntax(
        TranslateFormat("%s: unerlaubtes Symbol %s gefunden (\"%s\")",
                        {Context, TEnum<TVRMLSymbols>::Name(CurrSymbol()), CI().ShortStrValue()}));
}

// Tests the current item without reading; ExpectNext reads one first. Mixing them up shifts the
// grammar by one item.
void TVRMLSyntaxScanner::ExpectCurr(const char* Context, TVRMLSymbols S) {
    if (CurrSymbol() != S) {
        ErrorExpected(Context, S);
    }
}

void TVRMLSyntaxScanner::ExpectNext(const char* Context, TVRMLSymbols S) {
    NextVRMLItem();
    ExpectCurr(Context, S);
}

void TVRMLSyntaxScanner::ExpectNextIn(const char* Context, const TVRMLSymbolsSet& Set) {
    NextVRMLItem();
    if (!Set.Contains(CurrSymbol())) {
        ErrorOneOf(Context, Set);
    }
}

void TVRMLSyntaxScanner::RaiseUnexpected(const char* Context, const TVRMLSymbolsSet& Set) {
    if (!Set.Empty()) {
        ErrorOneOf(Context, Set);
    }
    ErrorIllegal(Context);
}

// Whole numbers pass too, since their NumValue is set as well. The item stays current, so the
// caller has to read on.
double TVRMLSyntaxScanner::CurrNumber(const char* Context) {
    if (CurrSymbol() != cNumValue && CurrSymbol() != cIntValue) {
        ErrorOneOf(Context, {cNumValue, cIntValue});
    }
    return CI().NumValue();
}

// Does not check the symbol: any item other than "true", in whatever case, counts as false.
bool TVRMLSyntaxScanner::CurrBool() {
    return CI().BoolValue();
}

// Starts on the opening symbol or on an item inside the block and stops with Closing current, not
// past it; if Closing is already current, nothing is read. Recursion keeps inner closers from
// ending the outer block: in "{ a { b } c }" the inner call stops at the first "}", then c is read
// and the second "}" ends the skip. Items are kept out of the log while FSkip is above 0.
void TVRMLSyntaxScanner::SkipBlock(TVRMLSymbols Closing) {
    TDepthGuard depth(*this);
    {
        TRestore<std::int32_t> skip(FSkip);
        ++FSkip;
        if (CurrSymbol() != Closing) {
            NextVRMLItem();
            while (CurrSymbol() != Closing) {
                if (CurrSymbol() == cBraceOpen) {
                    SkipBlock(cBraceClose);
                } else if (CurrSymbol() == cBracketOpen) {
                    SkipBlock(cBracketClose);
                }
                NextVRMLItem();
            }
        }
    }
    if (FSkip == 0) {
        LogItem();
    }
}

// Starts on the opening symbol and looks for S at any depth of nested blocks, ending with Closing
// current. Other items are only passed over.
void TVRMLSyntaxScanner::ForEachInBlock(TVRMLSymbols S, const std::function<void()>& Action,
                                        TVRMLSymbols Closing) {
    TDepthGuard depth(*this);
    TRestore<std::int32_t> skip(FSkip);
    ++FSkip;
    NextVRMLItem();
    while (CurrSymbol() != Closing) {
        if (CurrSymbol() == S) {
            // Action runs with logging on and has to leave the item after its construct current.
            // That item may be S again or Closing, so the loop tests it without reading another.
            TRestore<std::int32_t> level(FSkip);
            FSkip = 0;
            Action();
            continue;
        }
        if (CurrSymbol() == cBraceOpen) {
            ForEachInBlock(S, Action, cBraceClose);
        } else if (CurrSymbol() == cBracketOpen) {
            ForEachInBlock(S, Action, cBracketClose);
        }
        NextVRMLItem();
    }
}

// Starts on the item before "[" and ends on the item after "]". "[1 0 0, 0 2 0]" with Normalize
// appends (1,0,0) and (0,1,0). A comma is optional after each number, and a "]" inside a triple is
// an error, so no partial vector is stored.
void TVRMLSyntaxScanner::ScanVectorList(const char* Context, bool Normalize,
                                        TVRMLVector3DList& List) {
    ExpectNext(Context, cBracketOpen);
    NextVRMLItem();
    while (CurrSymbol() != cBracketClose) {
        TVector3D v;
        for (int i = 0; i < 3; ++i) {
            v[i] = CurrNumber(Context);
            NextVRMLItem();
            if (CurrSymbol() == cComma) {
                NextVRMLItem();
            }
        }
        List.push_back(Normalize ? Normalized3D(v) : v);
    }
    NextVRMLItem();
}

void TVRMLSyntaxScanner::ScanColorList(const char* Context, TVRMLColorList& List) {
    TVRMLVector3DList rgb;
    ScanVectorList(Context, false, rgb);
    for (const TVector3D& c : rgb) {
        List.push_back(ChannelsToColor(c[0], c[1], c[2]));
    }
}

// Negative entries such as -1 are kept as they are, since they separate polygons later. 3.0 passes
// as an integer, 3.5 raises an error.
void TVRMLSyntaxScanner::ScanIntList(const char* Context, TVRMLIntList& List) {
    ExpectNext(Context, cBracketOpen);
    NextVRMLItem();
    while (CurrSymbol() != cBracketClose) {
        ExpectCurr(Context, cIntValue);
        List.push_back(CI().IntValue());
        NextVRMLItem();
        if (CurrSymbol() == cComma) {
            NextVRMLItem();
        }
    }
    NextVRMLItem();
}

// ---- grammar ---------------------------------------------------------------------------------

bool TVRMLSyntaxScanner::Execute() {
    Indent = 0;
    FSkip = 0;
    FDepth = 0;
    // Starts the serial numbers, so the first item read gets 1. The counter is shared by all items
    // in the program.
    TSyntaxItem::SetIdCounter(1);
    bool first = true;
    for (;;) {
        try {
            // The first read happens inside the try so that its error is caught as well. After an
            // error the loop goes on with the item that is current then; each case that does not
            // return reads at least one item, so it cannot stall there.
            if (first) {
                first = false;
                NextVRMLItem();
            }
            switch (CurrSymbol()) {
            case cNone:
                return EndOfText();
            // An unknown node loses its type name in the default case, and its block arrives here
            // to be skipped whole, nested Shapes included.
            case cBraceOpen:
                SkipBlock(cBraceClose);
                NextVRMLItem();
                break;
            case cBracketOpen:
                SkipBlock(cBracketClose);
                NextVRMLItem();
                break;
            case cTransform:
                ScanTransform();
                break;
            case cDef:
                // A DEF at the root names nothing.
                ExpectNext("Execute", cName);
                NextVRMLItem();
                break;
            case cGroup:
                ScanGroup();
                break;
            case cShape:
                if (ReadRootShapes) {
                    ScanShape();
                } else {
                    // Only the keyword is passed here; the block after it is skipped by the
                    // cBraceOpen case on the next turn.
                    NextVRMLItem();
                }
                break;
            default:
                NextVRMLItem();
                break;
            }
        } catch (const eVRMLSyntax& e) {
            LogLine(e.Message());
            FSkip = 0;
        }
    }
}

void TVRMLSyntaxScanner::ScanTransform() {
    static constexpr const char* kCtx = "ScanTransform";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    // Puts the parent's matrix back at the end, also when an error unwinds to the root, so later
    // siblings are not moved by this node.
    TRestore<TMatrix4D> savedTM(FCurrTM);
    // Starts on the field's keyword, takes N numbers and leaves the next field current. Unused
    // places stay 0.
    auto read = [&](int N) {
        TVector4D v{0, 0, 0, 0};
        for (int i = 0; i < N; ++i) {
            NextVRMLItem();
            v[i] = CurrNumber(kCtx);
        }
        NextVRMLItem();
        return v;
    };
    // Each field changes the matrix at the moment it is read. The order of the fields in the text
    // therefore counts, and children see only those that stand before them.
    auto apply = [&](const TMatrix& M) { FCurrTM = TMatrix4D(M) * FCurrTM; };
    while (CurrSymbol() != cBraceClose) {
        switch (CurrSymbol()) {
        case cScale: {
            TVector4D v = read(3);
            apply(ScaleMatrixV({v[0], v[1], v[2]}));
            break;
        }
        case cTranslation: {
            TVector4D v = read(3);
            apply(TranslationMatrixV({v[0], v[1], v[2]}));
            break;
        }
        case cRotation: {
            TVector4D v = read(4);
            apply(RotationMatrixRad({v[0], v[1], v[2]}, v[3]));
            break;
        }
        // The numbers of this field and of center are read to reach the next keyword, but do not
        // enter the matrix.
        case cScaleOrientation:
            read(4);
            break;
        case cCenter:
            read(3);
            break;
        case cChildren:
            ScanChildren();
            break;
        default:
            ErrorIllegal(kCtx);
        }
    }
    NextVRMLItem();
}

// Takes a bracketed list, with or without commas, or a single child. Without brackets a comma
// announces a further child.
void TVRMLSyntaxScanner::ScanChildren() {
    NextVRMLItem();
    if (CurrSymbol() == cBracketOpen) {
        NextVRMLItem();
        while (CurrSymbol() != cBracketClose) {
            if (CurrSymbol() == cComma) {
                NextVRMLItem();
                continue;
            }
            ScanChild();
        }
        NextVRMLItem();
        return;
    }
    ScanChild();
    while (CurrSymbol() == cComma) {
        NextVRMLItem();
        ScanChild();
    }
}

// A DEF opens a group that collects the sets of the child's body, so that a USE can deliver them
// again later. A USE delivers the stored sets at once, under the matrix in force here.
void TVRMLSyntaxScanner::ScanChild() {
    static constexpr const char* kCtx = "ScanChild";
    TDepthGuard depth(*this);
    TVRMLNamedItemGroup* created = nullptr;
    if (CurrSymbol() == cDef) {
        ExpectNext(kCtx, cName);
        CreateNewItemGroup(CI().StrValue());
        // Remembered so that the end of this method removes its own group and not another one.
        created = CurrItemGroup();
        NextVRMLItem();
    } else if (CurrSymbol() == cUse) {
        ExpectNext(kCtx, cName);
        UseItemGroup(CI().StrValue());
        NextVRMLItem();
        // A USE is a whole child: DEF or USE after it begin the next one.
        if (CurrSymbol() == cDef || CurrSymbol() == cUse) {
            return;
        }
    }
    auto body = [&] {
        switch (CurrSymbol()) {
        // Reached after a USE: the name alone was the whole child, and the caller's loop deals
        // with the separator.
        case cBracketClose:
        case cComma:
            break;
        case cTransform:
            ScanTransform();
            break;
        case cSwitch:
            ScanSwitch();
            break;
        case cGroup:
            ScanGroup();
            break;
        case cShape:
            ScanShape();
            break;
        default:
            ErrorIllegal(kCtx);
        }
    };
    if (!created) {
        body();
        return;
    }
    try {
        body();
    } catch (...) {
        // The group is taken off the stack before the error goes on.
        if (CurrItemGroup() == created) {
            FNamedItemGroupStack.pop_back();
        }
        throw;
    }
    ReleaseCurrItemGroup(created);
}

void TVRMLSyntaxScanner::ScanGroup() {
    static constexpr const char* kCtx = "ScanGroup";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    while (CurrSymbol() != cBraceClose) {
        switch (CurrSymbol()) {
        // Text that ends inside the group ends the rule without an error; Execute then sees cNone
        // and stops.
        case cNone:
            return;
        case cBracketOpen:
            SkipBlock(cBracketClose);
            NextVRMLItem();
            break;
        case cChildren:
            ScanChildren();
            break;
        default:
            ErrorIllegal(kCtx);
        }
    }
    NextVRMLItem();
}

void TVRMLSyntaxScanner::ScanSwitch() {
    static constexpr const char* kCtx = "ScanSwitch";
    ExpectNext(kCtx, cBraceOpen);
    // Reads each Group found in the block, also inside other nodes. Nodes outside a Group are
    // passed over.
    ForEachInBlock(
        cGroup, [this] { ScanGroup(); }, cBraceClose);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
}

// A set takes its colour when its geometry is read, so an appearance affects only geometry after
// it. A Shape without one uses the material that is current from before.
void TVRMLSyntaxScanner::ScanShape() {
    static constexpr const char* kCtx = "ScanShape";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    while (CurrSymbol() != cBraceClose) {
        switch (CurrSymbol()) {
        case cAppearance:
            ScanAppearance();
            break;
        case cGeometry:
            ScanGeometry();
            break;
        default:
            ErrorIllegal(kCtx);
        }
    }
    NextVRMLItem();
}

void TVRMLSyntaxScanner::ScanAppearance() {
    static constexpr const char* kCtx = "ScanAppearance";
    NextVRMLItem();
    if (CurrSymbol() == cUse) {
        ExpectNext(kCtx, cName);
        auto it = FAppearanceDict.find(CI().StrValue());
        if (it == FAppearanceDict.end()) {
            RaiseError("undefined Appearance \"%s\"", {CI().StrValue()});
        }
        // Null means that the named Appearance had no material; the current one then stays.
        if (it->second) {
            FMatDict.SetCurr(it->second);
        }
        NextVRMLItem();
        return;
    }
    std::string appearanceName;
    if (CurrSymbol() == cDef) {
        ExpectNext(kCtx, cName);
        appearanceName = CI().StrValue();
        NextVRMLItem();
    }
    if (CurrSymbol() != cName && CurrSymbol() != cAppearance) {
        ErrorIllegal(kCtx);
    }
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    TMaterial* material = nullptr;
    if (CurrSymbol() == cMaterial) {
        NextVRMLItem();
        if (CurrSymbol() == cDef) {
            ExpectNext(kCtx, cName);
            const std::string name = CI().StrValue();
            NextVRMLItem();
            ScanMaterial(name);
            material = FMatDict.Curr();
        } else if (CurrSymbol() == cUse) {
            ExpectNext(kCtx, cName);
            // Selects the material by name; clNone is only a placeholder for the colour, which a
            // known name does not need.
            FMatDict.SetColor(CI().StrValue(), clNone);
            material = FMatDict.Curr();
            NextVRMLItem();
        } else if (CurrSymbol() == cMaterial) {
            ScanMaterial("");
            material = FMatDict.Curr();
        }
    }
    // Passes over what follows the material, such as textures. If "}" is already current, nothing
    // is read.
    SkipBlock(cBraceClose);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
    if (!appearanceName.empty()) {
        // A repeated name replaces the earlier entry, while repeated names of groups and vector
        // lists raise an error. A null material is stored too, so that a later USE finds the name.
        FAppearanceDict[appearanceName] = material;
    }
}

// The first diffuseColor or emissiveColor decides the colour and the rest of the block is skipped.
// Before it only names and numbers may stand, as in "ambientIntensity 0.2 diffuseColor 1 0 0". A
// block with neither gives red.
void TVRMLSyntaxScanner::ScanMaterial(const std::string& Name) {
    static constexpr const char* kCtx = "ScanMaterial";
    if (CurrSymbol() != cName && CurrSymbol() != cMaterial) {
        RaiseUnexpected(kCtx, {cName, cMaterial});
    }
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    TColor color = clRed;
    while (CurrSymbol() != cBraceClose) {
        const TVRMLSymbols s = CurrSymbol();
        if (s != cName && s != cNumValue && s != cIntValue) {
            ErrorIllegal(kCtx);
        }
        if (s == cName && (SameText(CI().StrValue(), "diffuseColor") ||
                           SameText(CI().StrValue(), "emissiveColor"))) {
            double rgb[3];
            for (double& v : rgb) {
                NextVRMLItem();
                v = CurrNumber(kCtx);
            }
            color = ChannelsToColor(rgb[0], rgb[1], rgb[2]);
            // The last colour number is still current, and SkipBlock moves from there to the
            // closing brace that the check below expects.
            SkipBlock(cBraceClose);
            break;
        }
        NextVRMLItem();
    }
    FMatDict.SetColor(Name, color);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
}

void TVRMLSyntaxScanner::ScanGeometry() {
    NextVRMLItem();
    switch (CurrSymbol()) {
    case cIndexedFaceSet:
        ScanIndexedFaceSet();
        break;
    case cIndexedLineSet:
        ScanIndexedLineSet();
        break;
    case cPointSet:
        ScanPointSet();
        break;
    default:
        // Primitive node types are not keywords and arrive as cName. ScanPrimitive returns false
        // before reading anything, so the error still names the offending item.
        if (CurrSymbol() != cName || !ScanPrimitive()) {
            ErrorIllegal("ScanGeometry");
        }
    }
}

// Turns one of four solids into an ordinary face set, so handlers need no case for them. Node
// types are compared with exact case.
bool TVRMLSyntaxScanner::ScanPrimitive() {
    static constexpr const char* kCtx = "ScanPrimitive";
    const std::string node = CI().StrValue();
    const bool sphere = node == "Sphere", box = node == "Box", cylinder = node == "Cylinder",
               cone = node == "Cone";
    if (!sphere && !box && !cylinder && !cone) {
        return false;
    }
    // The fields the shape takes, with the defaults of the standard.
    std::map<std::string, std::vector<double>> fields = {
        {"radius", {1}}, {"bottomRadius", {1}}, {"height", {2}}, {"size", {2, 2, 2}}};
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    while (CurrSymbol() != cBraceClose) {
        if (CurrSymbol() == cNone) {
            ErrorExpected(kCtx, cBraceClose);
        }
        const bool named = CurrSymbol() == cName || CurrSymbol() == cSolid;
        const std::string field = named ? CI().StrValue() : std::string();
        NextVRMLItem();
        std::vector<double> values;
        while (CurrSymbol() == cNumValue || CurrSymbol() == cIntValue) {
            values.push_back(CurrNumber(kCtx));
            NextVRMLItem();
        }
        auto it = fields.find(field);
        // A field counts only with the expected number of values: "height 3" replaces the default,
        // while "size 1 2" has two of three and leaves 2 2 2. Unknown fields are read and dropped.
        if (it != fields.end() && values.size() == it->second.size()) {
            it->second = values;
        }
    }
    NextVRMLItem();
    std::unique_ptr<TVRMLIndexedFaceSet> set = CreateNewIndexedFaceSet();
    // Corners are not shared between polygons. Two polygons of four corners give the indices 0 1 2
    // 3 -1 4 5 6 7 -1.
    const TPolygonSink face = [&](const std::vector<TVector3D>& Corners) {
        for (const TVector3D& c : Corners) {
            set->FTriaFans.push_back(static_cast<std::int32_t>(set->FPoints.size()));
            set->FPoints.push_back(c);
        }
        set->FTriaFans.push_back(-1);
    };
    // Sizes below zero are errors of the file; they draw nothing.
    const auto size = [&](const char* Field, std::size_t I = 0) {
        return std::max(0.0, fields[Field][I]);
    };
    if (sphere) {
        GlobeFaces({0, 0, 0}, size("radius"), face);
    } else if (box) {
        BoxFaces({size("size", 0), size("size", 1), size("size", 2)}, face);
    } else if (cylinder) {
        FrustumFaces(size("radius"), size("radius"), size("height"), face);
    } else {
        FrustumFaces(size("bottomRadius"), 0, size("height"), face);
    }
    // Has to come before Deliver, which takes the set away. The same order holds in
    // ScanIndexedFaceSet.
    AccountColorAreas(*set);
    Deliver(std::move(set));
    return true;
}

std::unique_ptr<TVRMLIndexedFaceSet> TVRMLSyntaxScanner::CreateNewIndexedFaceSet() {
    TVRMLNamedItemGroup* g = CurrItemGroup();
    std::string name;
    if (g) {
        // The number is one more than the sets already stored in the group, faces and lines
        // counted together: with two stored, the next is 3. Outside a DEF the name is empty and
        // the set has no owner.
        name = SafeFormat("%s-Face-%0.3d", {g->Name(), static_cast<int>(g->FList.size()) + 1});
    }
    return std::make_unique<TVRMLIndexedFaceSet>(name, g, FMatDict.Curr()->Color());
}

std::unique_ptr<TVRMLIndexedLineSet> TVRMLSyntaxScanner::CreateNewIndexedLineSet() {
    TVRMLNamedItemGroup* g = CurrItemGroup();
    std::string name;
    if (g) {
        name = SafeFormat("%s-Line-%0.3d", {g->Name(), static_cast<int>(g->FList.size()) + 1});
    }
    return std::make_unique<TVRMLIndexedLineSet>(name, g, FMatDict.Curr()->Color());
}

void TVRMLSyntaxScanner::ScanIndexedFaceSet() {
    static constexpr const char* kCtx = "ScanIndexedFaceSet";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    std::unique_ptr<TVRMLIndexedFaceSet> set = CreateNewIndexedFaceSet();
    // AccountColorAreas switches the current material while it walks the set's colours. Without
    // the restore the next Shape that has no appearance would take the last of them; the
    // destructor does it on errors too.
    TMaterial* saved = FMatDict.Curr();
    struct TRestoreMaterial {
        TMaterial::TDict& Dict;
        TMaterial* Saved;
        ~TRestoreMaterial() { Dict.SetCurr(Saved); }
    } restore{FMatDict, saved};
    // Starts on the field's keyword, takes TRUE as per vertex and anything else as per triangle,
    // and leaves the next field current.
    auto mode = [&] {
        NextVRMLItem();
        auto m = CurrBool() ? TVRMLIndexedFaceSet::cmPerVertex : TVRMLIndexedFaceSet::cmPerTriangle;
        NextVRMLItem();
        return m;
    };
    while (CurrSymbol() != cBraceClose) {
        switch (CurrSymbol()) {
        case cSolid:
        case cCreaseAngle:
        case cCcw:
        case cConvex:
            // One read reaches the value, the other the next field; the value itself is not used.
            NextVRMLItem();
            NextVRMLItem();
            break;
        case cCoord:
            ScanCoordinate(set->FPoints);
            break;
        case cNormal:
            ScanNormals(set->FNormals);
            break;
        case cNormalPerVertex:
            set->FNormalsMode = mode();
            break;
        case cNormalIndex:
            ScanIntList(kCtx, set->FNormalsIndex);
            break;
        // The indices are stored as read, with negative entries as polygon ends. Points may come
        // later in the text, since nothing is looked up before the closing brace.
        case cCoordIndex:
            ScanIntList(kCtx, set->FTriaFans);
            break;
        case cColorIndex:
            ScanIntList(kCtx, set->FColorIndex);
            break;
        case cColor:
            ScanColorSection(set->FColors);
            break;
        case cColorPerVertex:
            set->FColorMode = mode();
            break;
        default:
            ErrorOneOf(kCtx, {cBraceClose, cCoord, cNormal, cCoordIndex});
        }
    }
    AccountColorAreas(*set);
    NextVRMLItem();
    Deliver(std::move(set));
}

void TVRMLSyntaxScanner::ScanIndexedLineSet() {
    static constexpr const char* kCtx = "ScanIndexedLineSet";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    std::unique_ptr<TVRMLIndexedLineSet> set = CreateNewIndexedLineSet();
    while (CurrSymbol() != cBraceClose) {
        switch (CurrSymbol()) {
        case cSolid:
        case cCreaseAngle:
            NextVRMLItem();
            break;
        case cCoord:
            ScanCoordinate(set->FPoints);
            break;
        case cCoordIndex:
            ScanIntList(kCtx, set->FPolygons);
            break;
        case cColor:
            // Line sets keep the material's colour; their own colours are read past.
            SkipColorSection();
            break;
        case cColorPerVertex:
            NextVRMLItem();
            NextVRMLItem();
            break;
        default:
            ErrorOneOf(kCtx, {cBraceClose, cCoord, cCoordIndex});
        }
    }
    NextVRMLItem();
    Deliver(std::move(set));
}

void TVRMLSyntaxScanner::ScanPointSet() {
    static constexpr const char* kCtx = "ScanPointSet";
    ExpectNext(kCtx, cBraceOpen);
    NextVRMLItem();
    std::unique_ptr<TVRMLIndexedLineSet> set = CreateNewIndexedLineSet();
    // Points travel in a line set marked by this flag. Notify tests it and does not hand such a
    // set to OnIndexedLineSet, though an open group still stores it.
    set->FIsPointSet = true;
    while (CurrSymbol() != cBraceClose) {
        if (CurrSymbol() != cCoord) {
            ErrorOneOf(kCtx, {cBraceClose, cCoord});
        }
        ScanCoordinate(set->FPoints);
    }
    NextVRMLItem();
    Deliver(std::move(set));
}

void TVRMLSyntaxScanner::ScanCoordinate(TVRMLVector3DList& Points) {
    static constexpr const char* kCtx = "ScanCoordinate";
    ExpectCurr(kCtx, cCoord);
    NextVRMLItem();
    std::string defName;
    if (ScanDefOrUse(kCtx, "undefined GlobalPoints \"%s\"", Points, defName)) {
        return;
    }
    // Coordinate is not a keyword, so the node type comes as cName, and any other such name is
    // accepted too.
    ExpectCurr(kCtx, cName);
    NextVRMLItem();
    ExpectCurr(kCtx, cBraceOpen);
    ExpectNext(kCtx, cPoint);
    // Reading into a list of its own lets the DEF store just this node's points, even if Points
    // already held some, and a failing list leaves Points unchanged.
    TVRMLVector3DList read;
    ScanVectorList("ScanCoordinate.Points", false, read);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
    Points.insert(Points.end(), read.begin(), read.end());
    if (!defName.empty()) {
        StoreVectorList(defName, std::move(read));
    }
}

void TVRMLSyntaxScanner::ScanNormals(TVRMLVector3DList& Normals) {
    static constexpr const char* kCtx = "ScanNormals";
    ExpectCurr(kCtx, cNormal);
    NextVRMLItem();
    std::string defName;
    if (ScanDefOrUse(kCtx, "undefined GlobalNormals \"%s\"", Normals, defName)) {
        return;
    }
    if (CurrSymbol() != cName && CurrSymbol() != cNormal) {
        RaiseUnexpected(kCtx, {cName, cNormal});
    }
    ExpectNext(kCtx, cBraceOpen);
    ExpectNext(kCtx, cVector);
    TVRMLVector3DList read;
    // Normals are brought to unit length before they are stored, so a USE gets them already
    // normalized.
    ScanVectorList("ScanNormals.Normals", true, read);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
    Normals.insert(Normals.end(), read.begin(), read.end());
    if (!defName.empty()) {
        StoreVectorList(defName, std::move(read));
    }
}

// Returns true when a USE has supplied the whole list and its name has been passed. On false the
// caller still has to read the node, and DefName holds the name if a DEF stood before it. Points
// and normals share one dictionary and thus one set of names.
bool TVRMLSyntaxScanner::ScanDefOrUse(const char* Ctx, const char* Undefined,
                                      TVRMLVector3DList& List, std::string& DefName) {
    if (CurrSymbol() == cDef) {
        ExpectNext(Ctx, cName);
        DefName = CI().StrValue();
        NextVRMLItem();
    } else if (CurrSymbol() == cUse) {
        ExpectNext(Ctx, cName);
        const std::string name = CI().StrValue();
        NextVRMLItem();
        auto it = FVectorListDict.find(name);
        if (it == FVectorListDict.end()) {
            RaiseError(Undefined, {name});
        }
        List.insert(List.end(), it->second.begin(), it->second.end());
        return true;
    }
    return false;
}

void TVRMLSyntaxScanner::StoreVectorList(const std::string& Name, TVRMLVector3DList List) {
    // emplace leaves an existing entry untouched and reports false, so a second DEF of a name
    // raises an error instead of replacing the first.
    if (!FVectorListDict.emplace(Name, std::move(List)).second) {
        RaiseError("Multiple DEF \"%s\"", {Name});
    }
}

void TVRMLSyntaxScanner::ScanColorSection(TVRMLColorList& Colors) {
    static constexpr const char* kCtx = "ScanColorSection";
    ExpectCurr(kCtx, cColor);
    // In "color Color { color [" the field, the node type and the inner field all give cColor,
    // because keywords ignore case.
    ExpectNextIn(kCtx, {cName, cColor});
    ExpectNext(kCtx, cBraceOpen);
    ExpectNext(kCtx, cColor);
    ScanColorList("ScanColorSection.Color", Colors);
    ExpectCurr(kCtx, cBraceClose);
    NextVRMLItem();
}

void TVRMLSyntaxScanner::SkipColorSection() {
    static constexpr const char* kCtx = "SkipColorSection";
    ExpectCurr(kCtx, cColor);
    ExpectNextIn(kCtx, {cName, cColor});
    ExpectNext(kCtx, cBraceOpen);
    SkipBlock(cBraceClose);
    NextVRMLItem();
}

// Adds each triangle's area to the material of its colour, which TryAssignDefColor later compares.
// Without usable colour indices everything goes to the current material. The caller has to restore
// that material when the set has colours.
void TVRMLSyntaxScanner::AccountColorAreas(const TVRMLIndexedFaceSet& Set) {
    const TVRMLIntList& ci = Set.FColorIndex;
    auto colorAt = [&](std::size_t Pos, TColor& C) {
        // A negative or too large index gives no colour, and the one in force goes on.
        if (Pos >= ci.size() || ci[Pos] < 0 ||
            static_cast<std::size_t>(ci[Pos]) >= Set.FColors.size()) {
            return false;
        }
        C = Set.FColors[static_cast<std::size_t>(ci[Pos])];
        return true;
    };
    auto point = [&](std::int32_t I, TVector3D& P) {
        if (I < 0 || static_cast<std::size_t>(I) >= Set.FPoints.size()) {
            return false;
        }
        P = Set.FPoints[static_cast<std::size_t>(I)];
        return true;
    };
    TColor curr = clNone;
    TColor c;
    if (colorAt(0, c)) {
        FMatDict.SetColor("", c);
        curr = c;
    }
    std::size_t pos = 0;
    int n = 0;
    std::int32_t centre = -1, prev = -1;
    for (std::int32_t idx : Set.FTriaFans) {
        if (idx < 0) {
            n = 0;
            if (Set.FColorMode == TVRMLIndexedFaceSet::cmPerTriangle) {
                ++pos;
            }
        } else {
            // Each polygon is split as a fan around its first corner: 0 1 2 3 -1 gives the
            // triangles 0 1 2 and 0 2 3. A triangle with an index outside the points is left out,
            // but the walk goes on.
            if (n == 0) {
                centre = idx;
            } else if (n >= 2) {
                TVector3D a, b, p;
                if (point(centre, a) && point(prev, b) && point(idx, p)) {
                    FMatDict.Curr()->AddTria(a, b, p);
                }
            }
            prev = idx;
            ++n;
        }
        // Per vertex, the colour list runs in step with the coordinate list, its -1 entries
        // included, so pos moves on every entry. A triangle then counts for the colour of the
        // corner that completes it. Per triangle, pos moves only at the end of a polygon.
        if (Set.FColorMode == TVRMLIndexedFaceSet::cmPerVertex) {
            ++pos;
        }
        if (colorAt(pos, c) && c != curr) {
            FMatDict.SetColor("", c);
            curr = c;
        }
    }
}

// ---- groups and delivery ---------------------------------------------------------------------

TVRMLNamedItemGroup* TVRMLSyntaxScanner::CurrItemGroup() const {
    return FNamedItemGroupStack.empty() ? nullptr : FNamedItemGroupStack.back();
}

// The dictionary owns the group and the stack holds a plain pointer; moving the unique_ptr leaves
// the object where it is. A name stays taken after its group is closed, so a second DEF of it
// raises an error.
void TVRMLSyntaxScanner::CreateNewItemGroup(const std::string& _Name) {
    if (FNamedItemGroupDict.count(_Name)) {
        RaiseError("Multiple DEF \"%s\"", {_Name});
    }
    auto g = std::make_unique<TVRMLNamedItemGroup>(_Name);
    FNamedItemGroupStack.push_back(g.get());
    FNamedItemGroupDict.emplace(_Name, std::move(g));
}

void TVRMLSyntaxScanner::UseItemGroup(const std::string& _Name) {
    auto it = FNamedItemGroupDict.find(_Name);
    if (it == FNamedItemGroupDict.end()) {
        RaiseError("undefined USE \"%s\"", {_Name});
    }
    // A handler may not add to the group, but the list is walked by index all the same.
    TVRMLNamedItemGroup& g = *it->second;
    for (std::size_t i = 0; i < g.FList.size(); ++i) {
        Notify(*g.FList[i]);
    }
}

// Groups have to close in reverse order of opening. The check catches a rule that left its own
// group on the stack, which would otherwise collect the sets that follow.
void TVRMLSyntaxScanner::ReleaseCurrItemGroup(const TVRMLNamedItemGroup* _ShouldBeGroup) {
    const std::string name = _ShouldBeGroup ? _ShouldBeGroup->Name() : std::string();
    if (FNamedItemGroupStack.empty()) {
        RaiseError("ReleaseCurrItemGroup=\"%s\": undefined CurrItemGroup=nil", {name});
    }
    if (FNamedItemGroupStack.back() != _ShouldBeGroup) {
        RaiseError("ReleaseCurrItemGroup=\"%s\": CurrItemGroup=\"%s\" is not the innermost group",
                   {name, FNamedItemGroupStack.back()->Name()});
    }
    FNamedItemGroupStack.pop_back();
}

void TVRMLSyntaxScanner::Notify(TVRMLIndexedSet& Set) {
    // The matrix is passed on at each delivery, so a stored set replayed by a USE gets the matrix
    // of that place and not that of its DEF.
    Set.Init(FCurrTM);
    if (auto* f = dynamic_cast<TVRMLIndexedFaceSet*>(&Set)) {
        if (OnIndexedFaceSet) {
            OnIndexedFaceSet(*f);
        }
    } else if (auto* l = dynamic_cast<TVRMLIndexedLineSet*>(&Set)) {
        if (!l->FIsPointSet && OnIndexedLineSet) {
            OnIndexedLineSet(*l);
        }
    }
}

// The handler is called while the set is still held here. Without an owner the set is destroyed on
// return, so a handler must not keep the reference. With one, it goes to the innermost group open
// at its creation.
void TVRMLSyntaxScanner::Deliver(std::unique_ptr<TVRMLIndexedSet> Set) {
    Notify(*Set);
    if (TVRMLNamedItemGroup* g = Set->Owner()) {
        g->FList.push_back(std::move(Set));
    }
}
