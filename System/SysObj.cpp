// General-purpose containers: owning string lists, object lists whose references travel as
// "$hex" text and are mapped back through a reference list, clone objects, and the option
// reader of the command line.
#include "SysObj.h"

#include <atomic>
#include <cstdint>

#include "SysHelper.h"
#include "SysWin.Files.h"
#include "SysWin.h"

// Holds the framework's lists, its cloning and its option parser. The string lists add object
// ownership and lookup by an object's address, written as hex text. Object lists save their items
// as such numbers; reading them back creates placeholders, which UpdatePointers later swaps for
// real objects through a TSysObjectRefList. Cloning copies object lists with the original
// pointers, so they need the same mapping step. TOptions splits a line into a header and
// "/name=value" parts, and both the font parameters and the program's command line are read
// through it.
QV_RTTI_CLASS(SysObj, TSysStringlistOps) {}
QV_RTTI_CLASS(SysObj, TSysStringlist) {}
QV_RTTI_CLASS(SysObj, TObjectStringlist) {}
QV_RTTI_CLASS(SysObj, TSysObjectRefList) {}
QV_RTTI_CLASS(SysObj, TSysObjectList) {}
QV_RTTI_CLASS(SysObj, TCloneObject) {}
QV_RTTI_CLASS(SysObj, TOptions) {}

namespace {
// Atomic, so lists created in different threads still get different ids; the first list gets 1.
std::atomic<int> GStringListCounter{0};
std::unique_ptr<TOptions> GAppOptions;

// Keys are stored and looked up through this one function; a different hex form in either place
// would make the lookups miss.
std::string RefText(uint64_t ref) {
    return IntToHex(ref);
}

// The quoted text at the start of S as the platform's dequoting reads it; Used is how much of
// S it took.
std::string ExtractQuoted(std::string_view s, char quote, size_t& used) {
    std::string out;
    used = 0;
    if (s.empty() || s[0] != quote) {
        return out;
    }
    size_t i = 1;
    while (i < s.size()) {
        // A doubled quote stands for one quote character, a single one ends the text. For "a""b"
        // followed by more text, the result is a"b and Used is 6, the closing quote included.
        // Without a closing quote the whole rest is taken and Used equals its length.
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        out += s[i++];
    }
    used = i;
    return out;
}
} // namespace

std::string ObjectAddressText(const void* obj) {
    return RefText(reinterpret_cast<uintptr_t>(obj));
}

// ---- string-list operations ------------------------------------------------------------------

void TSysStringlistOps::AssignDelimited(std::string_view s, char delimiter) {
    SetDelimitedTextBy(*this, s, delimiter);
}

void TSysStringlistOps::AssignDelimiter(char delimiter) {
    SetStrictDelimiterChar(*this, delimiter);
}

void TSysStringlistOps::RemoveDuplicates() {
    SortAndRemoveDuplicates(*this);
}

TStringList* TSysStringlistOps::CreateDelimited(char delimiter) {
    return CreateStrictDelimitedList(delimiter);
}

TStringList* TSysStringlistOps::CreateDelimited(std::string_view s, char delimiter) {
    return CreateDelimitedList(s, delimiter);
}

// The leading :: selects the free function; without it the name would find this member first.
void TSysStringlistOps::LoadFromFileRetry(const std::string& name) {
    ::LoadFromFileRetry(*this, name);
}

void TSysStringlistOps::LoadFromFileSilent(const std::string& name) {
    ::LoadFromFileSilent(*this, name);
}

std::string TSysStringlistOps::SaveToFileRetry(const std::string& name) const {
    return ::SaveToFileRetry(*this, name);
}

std::string TSysStringlistOps::SaveToFileSilent(const std::string& name) const {
    return ::SaveToFileSilent(*this, name);
}

int TSysStringlistOps::AddLine(int len) {
    return AddDashLine(*this, len);
}

int TSysStringlistOps::AddLineDouble(int len) {
    return AddEqualsLine(*this, len);
}

int TSysStringlistOps::AddWindow(const std::string& text, int len) {
    return AddBanner(*this, text, len);
}

void TSysStringlistOps::InsertLine(int index, int len) {
    InsertDashLine(*this, index, len);
}

void TSysStringlistOps::Swap() {
    Reverse(*this);
}

void TSysStringlistOps::RemoveEmptyLines() {
    DeleteBlankLines(*this);
}

void TSysStringlistOps::FreeAndNilObjects() {
    FreeObjects(*this);
}

void TSysStringlistOps::RemoveAllClassItems(const TRttiClass* cls) {
    DeleteObjectsOfClass(*this, cls);
}

bool TSysStringlistOps::TryFindValue(std::string_view name, std::string& res) const {
    return TryGetValue(*this, name, res);
}

// A value that is no number gives 0 but still returns true, so the result tells whether the name
// exists, not whether its value was readable.
bool TSysStringlistOps::TryFindValue(std::string_view name, int& res) const {
    std::string text;
    bool found = TryGetValue(*this, name, text);
    res = found ? StrToIntDef(text, 0) : 0;
    return found;
}

std::string TSysStringlistOps::AssignedText() const {
    return StringListText(this);
}

// Works on lists whose strings are address texts, as TObjectStringlist::Add stores them. The
// object itself is not touched, just its address is used.
bool TSysStringlistOps::FindObjectKey(const TObject* obj, int& index) const {
    return Find(ObjectAddressText(obj), index);
}

// ---- TSysStringlist --------------------------------------------------------------------------

TSysStringlist::TSysStringlist() : TSysStringlist(true, false, TDuplicates::dupIgnore, false) {}

TSysStringlist::TSysStringlist(bool ownsObjects, bool sorted, TDuplicates duplicates,
                               bool caseSensitive)
    : FId(++GStringListCounter) {
    SetOwnsObjects(ownsObjects);
    SetSorted(sorted);
    SetDuplicates(duplicates);
    SetCaseSensitive(caseSensitive);
}

TObject* TSysStringlist::Extract(int index) {
    // The object is taken out before the entry goes, since deleting an entry of an owning list
    // frees the object still in it. The caller owns the result.
    TObject* obj = ExtractObject(index);
    TStringList::Delete(index);
    return obj;
}

int TSysStringlist::AddObj(TObject* obj) {
    // An owning list holds each object once, so that each is freed once.
    QV_ASSERT(!OwnsObjects() || !obj || IndexOfObject(obj) < 0);
    return AddObject(std::string(), obj);
}

void TSysStringlist::DeleteObj(const TObject* obj) {
    // Runs backwards, so deleting an entry does not shift those still to be checked. Every entry
    // with this object goes, not just the first.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Objects(i) == obj) {
            TStringList::Delete(i);
        }
    }
}

void TSysStringlist::LoadFromFile(const std::string& fileName) {
    LoadFromFileRetry(fileName);
}

void TSysStringlist::SaveToFile(const std::string& fileName, TTextEncoding, bool) const {
    // The retry function reports failure by an empty result; here that becomes an exception, so a
    // caller that ignores results still learns of it.
    if (SaveToFileRetry(fileName).empty()) {
        throw EWriteError("Cannot write file \"" + fileName + "\"");
    }
}

// ---- TObjectStringlist -----------------------------------------------------------------------

TObjectStringlist::TObjectStringlist()
    : TSysStringlist(true, true, TDuplicates::dupIgnore, false) {}

// The address of Search is the key and Obj the value. On false the list has not taken Obj, which
// stays with the caller; on true the list owns it.
bool TObjectStringlist::Add(const TObject* search, TObject* obj) {
    int index;
    if (FindObjectKey(search, index)) {
        return false;
    }
    AddObject(ObjectAddressText(search), obj);
    return true;
}

void TObjectStringlist::Delete(const TObject* search) {
    int index;
    if (FindObjectKey(search, index)) {
        // The class name is needed because the Delete that takes an object hides the one that
        // takes an index. The entry's object is freed with it.
        TSysStringlist::Delete(index);
    }
}

// Null means either no entry or an entry stored with a null object. The list remains the owner of
// what it returns.
TObject* TObjectStringlist::Find(const TObject* search) const {
    int index;
    return FindObjectKey(search, index) ? Objects(index) : nullptr;
}

// ---- TSysObjectRefList -----------------------------------------------------------------------

TSysObjectRefList::TSysObjectRefList() {
    SetSorted(true);
    // A reference must have one target, so adding the same one twice raises an error instead of
    // silently keeping either.
    SetDuplicates(TDuplicates::dupError);
}

void TSysObjectRefList::Add(uint64_t ref, TObject* obj) {
    // 0 stands for the null reference and gets no entry; Obj answers it with null without
    // searching.
    if (ref != 0) {
        AddObject(RefText(ref), obj);
    }
}

// Uses the address of an existing object as the reference, which lets copied lists be mapped from
// the originals to their clones.
void TSysObjectRefList::Add(const TObject* ref, TObject* obj) {
    Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ref)), obj);
}

TObject* TSysObjectRefList::Obj(uint64_t ref) const {
    int index;
    return ref != 0 && Find(RefText(ref), index) ? Objects(index) : nullptr;
}

TObject* TSysObjectRefList::Obj(const TObject* ref) const {
    return Obj(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ref)));
}

// ---- TSysObjectList --------------------------------------------------------------------------

// Stands for a reference read from text until it is mapped; it is a real object, so an item
// is never a pointer made from a number.
class TSysObjectList::TPlaceholder : public TObject {
public:
    explicit TPlaceholder(uint64_t ref) : Ref(ref) {}
    uint64_t Ref;
};

// The list does not own its items. Placeholders are items too, but FPlaceholders owns them.
TSysObjectList::TSysObjectList() : TObjectList(false) {}

// Defined here because destroying FPlaceholders needs the full TPlaceholder type, which this file
// alone defines.
TSysObjectList::~TSysObjectList() = default;

void TSysObjectList::AddUnique(TObject* obj) {
    if (IndexOf(obj) < 0) {
        Add(obj);
    }
}

bool TSysObjectList::IsPlaceholder(int index) const {
    TObject* item = Items(index);
    // Compares addresses with the placeholders this list owns, since the item's type alone does
    // not show it. The search is linear, so Text and UpdatePointers take time in proportion to
    // items times placeholders.
    for (const auto& p : FPlaceholders) {
        if (p.get() == item) {
            return true;
        }
    }
    return false;
}

uint64_t TSysObjectList::ItemRef(const TObject* item) const {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item));
}

std::string TSysObjectList::Text() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        TObject* item = FItems[static_cast<size_t>(i)];
        // An item not yet mapped writes the number it was read with, so text that is loaded and
        // saved again without mapping keeps its references.
        uint64_t ref = IsPlaceholder(i) ? static_cast<TPlaceholder*>(item)->Ref : ItemRef(item);
        out += "$" + RefText(ref);
    }
    return out;
}

void TSysObjectList::SetText(std::string_view text) {
    size_t p = 0;
    while (p < text.size()) {
        // Searches from p + 1 to pass the token's own "$", which stays in the token and marks the
        // number as hexadecimal. "$1F$0" gives "$1F", a placeholder for 31, and then "$0", a null
        // item.
        size_t next = text.find('$', p + 1);
        std::string_view token =
            text.substr(p, next == std::string_view::npos ? std::string_view::npos : next - p);
        p = next == std::string_view::npos ? text.size() : next;
        if (token.empty()) {
            continue;
        }
        int64_t value = 0;
        if (!TryStrToInt64(token, value)) {
            // An unreadable token becomes a null item instead of being dropped, so the items after
            // it keep their positions.
            value = 0;
        }
        if (value == 0) {
            Add(nullptr);
        } else {
            FPlaceholders.push_back(std::make_unique<TPlaceholder>(static_cast<uint64_t>(value)));
            Add(FPlaceholders.back().get());
        }
    }
}

// Maps each item by its number: a placeholder's stored reference, or the address of a real object,
// as in a list copied from another. What the reference list does not know becomes null. A second
// call would look up the new addresses, so one call per mapping is the rule.
void TSysObjectList::UpdatePointers(const TSysObjectRefList& refList) {
    for (int i = 0; i < Count(); ++i) {
        TObject* item = FItems[static_cast<size_t>(i)];
        if (!item) {
            continue;
        }
        uint64_t ref = IsPlaceholder(i) ? static_cast<TPlaceholder*>(item)->Ref
                                        : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item));
        FItems[static_cast<size_t>(i)] = refList.Obj(ref);
    }
    // Only after the loop, which still reads the numbers from the placeholders; by now no item
    // points to one.
    FPlaceholders.clear();
}

// ---- TCloneObject ----------------------------------------------------------------------------

TCloneObject::~TCloneObject() {
    delete FDataObj;
}

// An empty name leaves the present one in place.
void TCloneObject::Init(const std::string& name) {
    if (!name.empty()) {
        FName = name;
    }
}

std::unique_ptr<TCloneObject> TCloneObject::Clone(const TRttiClass* cls, const TCloneObject& base,
                                                  const std::string& newName) {
    std::unique_ptr<TObject> obj = cls->Create();
    auto* clone = dynamic_cast<TCloneObject*>(obj.get());
    // Checked while obj still owns the object, so an object of the wrong class is destroyed when
    // the exception leaves.
    if (!clone) {
        throw EInvalidCast(cls->Name() + " ist kein TCloneObject");
    }
    obj.release();
    std::unique_ptr<TCloneObject> result(clone);
    // The clone is already held by result, so it is freed when copying throws.
    result->AssignFrom(base, newName);
    return result;
}

std::unique_ptr<TCloneObject> TCloneObject::CloneSelf(const std::string& newName) const {
    // ClassType gives the class of the actual object, so a derived object is cloned as its own
    // class.
    return Clone(ClassType(), *this, newName);
}

void TCloneObject::AssignFrom(const TCloneObject& base, const std::string& newName) {
    FName = newName.empty() ? base.FName : newName;
    if (base.FDataObj) {
        // The data object is copied as a clone of its own class, and the empty name makes it keep
        // its name. The new object passes to this one, whose destructor deletes it.
        SetDataObj(Clone(base.FDataObj->ClassType(), *base.FDataObj, "").release());
    }
    for (int i = 0; i < base.ObjectListCount(); ++i) {
        TSysObjectList* source = base.GetObjectList(i);
        if (!source) {
            continue;
        }
        TSysObjectList* target = xCreateObjectList(i, source->ClassType());
        target->Clear();
        // Only the pointers are copied, so the new list refers to the same objects as the source
        // until UpdatePointers maps them to their clones.
        target->AddList(*source);
    }
}

// Takes ownership and can be set once. If a data object is present, the assertion handler is
// called, and when it returns the first object stays.
void TCloneObject::SetDataObj(TCloneObject* value) {
    if (FDataObj) {
        AssertionHandlerMayReturn("TCloneObject.SetDataObj: data object set already", __FILE__,
                                  __LINE__);
        return;
    }
    FDataObj = value;
}

TSysObjectList* TCloneObject::xCreateObjectList(int index, const TRttiClass* cls) {
    if (!FObjectList) {
        FObjectList = std::make_unique<TObjectList>(true);
    }
    // Fills the gap with null entries: asking for index 2 in an empty list creates slots 0, 1 and
    // 2, and only the last gets a list.
    while (FObjectList->Count() <= index) {
        FObjectList->Add(nullptr);
    }
    // A list already in the slot is returned as it is, whatever class was asked for; that is why
    // AssignFrom clears the target first.
    if (!FObjectList->Items(index)) {
        std::unique_ptr<TObject> obj = cls->Create();
        auto* list = dynamic_cast<TSysObjectList*>(obj.get());
        if (!list) {
            throw EInvalidCast(cls->Name() + " ist keine TSysObjectList");
        }
        obj.release();
        FObjectList->SetItem(index, list);
    }
    return GetObjectList(index);
}

// Null covers three cases: no lists yet, an index out of range and an empty slot. An object of
// another class in the slot raises an error.
TSysObjectList* TCloneObject::GetObjectList(int index) const {
    if (!FObjectList || index < 0 || index >= FObjectList->Count()) {
        return nullptr;
    }
    TObject* item = FObjectList->Items(index);
    if (!item) {
        return nullptr;
    }
    auto* list = dynamic_cast<TSysObjectList*>(item);
    if (!list) {
        throw EInvalidCast(ObjectClassName(item) + " ist keine TSysObjectList");
    }
    return list;
}

// ---- TOptions --------------------------------------------------------------------------------

void TOptions::SetText(std::string_view text) {
    size_t start = text.find_first_not_of(' ');
    std::string_view s = start == std::string_view::npos ? std::string_view() : text.substr(start);
    FQuote.clear();
    // A quoted start may hold blanks and is the header up to the next quote of the same kind; if
    // that is missing, the whole rest is the header. A start with "/" means there is no header, so
    // a header that begins with a slash must be quoted. Otherwise the first word is the header.
    if (!s.empty() && (s[0] == '"' || s[0] == '\'')) {
        FQuote = std::string(1, s[0]);
        s.remove_prefix(1);
        size_t p = s.find(FQuote[0]);
        FHeader = TrimBlanks(s.substr(0, p));
        FText = p == std::string_view::npos ? std::string() : std::string(s.substr(p + 1));
    } else if (!s.empty() && s[0] == '/') {
        FHeader.clear();
        FText = std::string(s);
    } else {
        size_t blank = s.find(' ');
        FHeader = Trim(s.substr(0, blank));
        FText = blank == std::string_view::npos ? std::string() : Trim(s.substr(blank + 1));
    }
}

std::string TOptions::Text() const {
    return SafeFormat("%s %s", {QuoteIfNeeded(FHeader, '"', 0), FText});
}

bool TOptions::GetValue(std::string_view name, std::string& value) const {
    // The empty name asks for the header and always succeeds, even when the header is empty.
    if (name.empty()) {
        value = FHeader;
        return true;
    }
    // The search ignores case, but the value is cut from FText at the same offset and keeps its
    // case. This relies on the upper-case copy having the same byte positions.
    std::string upper = UpperCase(FText);
    std::string key = "/" + UpperCase(name);
    size_t p = 0;
    // After a partial match the search goes on one character later. In "/SizeX=1 /Size=2" the name
    // Size first matches at 0, where an X follows, then at 9, where "=" follows, and the value is
    // 2.
    for (;; ++p) {
        p = upper.find(key, p);
        if (p == std::string::npos) {
            return false;
        }
        size_t after = p + key.size();
        // A whole option name only: "/Size" must not find "/SizeX".
        if (after >= upper.size() || upper[after] == '=' || upper[after] == ':' ||
            upper[after] == ' ' || upper[after] == '/' || upper[after] == '"') {
            break;
        }
    }
    std::string_view r = std::string_view(FText).substr(p + key.size());
    if (!r.empty() && (r[0] == '=' || r[0] == ':')) {
        r.remove_prefix(1);
    }
    if (!r.empty() && r[0] == '"') {
        size_t used;
        std::string q = ExtractQuoted(r, '"', used);
        bool enclosed = r.size() >= 2 && r.back() == '"';
        // A quoted value normally loses its quotes: "a b" followed by another option gives a b.
        // When the closing quote is missing, the rest is returned as it stands, with the opening
        // quote.
        value = ((q.empty() || used >= r.size()) && !enclosed) ? std::string(r) : q;
        return true;
    }
    // Without quotes the value ends at the next blank. An option given by name alone yields an
    // empty value but still counts as found.
    value = std::string(r.substr(0, r.find(' ')));
    return true;
}

std::string TOptions::AsString(std::string_view name, const std::string& def) const {
    std::string v;
    return GetValue(name, v) ? v : def;
}

bool TOptions::AsBoolean(std::string_view name, bool def) const {
    std::string v;
    if (!GetValue(name, v)) {
        return def;
    }
    // The bare option switches on: "/Log" is true just like "/Log=+". The default applies when the
    // option is absent or its value cannot be read.
    if (v.empty() || v == "+") {
        return true;
    }
    if (v == "-") {
        return false;
    }
    // The Boolean words and numbers first: any non-zero number is true, -1 included; only
    // what is no number (a hexadecimal "$..." value) falls to the integer rule.
    if (SameText(v, "true")) {
        return true;
    }
    if (SameText(v, "false")) {
        return false;
    }
    double d;
    if (TryStrToFloatAuto(v, d)) {
        return d != 0;
    }
    int64_t i;
    if (TryStrToInt64(v, i)) {
        return i > 0;
    }
    return def;
}

int TOptions::AsInteger(std::string_view name, int def) const {
    std::string v;
    // Unlike AsBoolean, an option without a value gives the default here, because there is no
    // number to take from it.
    if (!GetValue(name, v) || v.empty()) {
        return def;
    }
    if (v == "+") {
        return 1;
    }
    if (v == "-") {
        return -1;
    }
    int i;
    return TryStrToInt(v, i) ? i : def;
}

double TOptions::AsValue(std::string_view name, double def) const {
    std::string v;
    if (!GetValue(name, v) || v.empty()) {
        return def;
    }
    if (v == "+") {
        return 1.0;
    }
    if (v == "-") {
        return -1.0;
    }
    double d;
    return TryStrToFloatAuto(v, d) ? d : def;
}

void TSysFontParams::SetText(const std::string& Text) {
    const TOptions options(Text);
    Name = options.Header();
    // Read into a local first, so a missing or unreadable colour leaves the present one unchanged.
    TColor color;
    if (TryStringToColor(options.AsString("Color"), color)) {
        Color = color;
    }
    const int size = options.AsInteger("Size", Size);
    // The present size serves as the default, and a size of 0 or below is ignored.
    if (size > 0) {
        Size = size;
    }
    // Copied before Style is cleared, since Style is also the default when the option is missing.
    const std::string style = options.AsString("Style", Style);
    Style.clear();
    // Keeps the four known letters, each once and in this order, whatever the input order: "UB"
    // becomes "BU". The letters must be upper case.
    for (char c : std::string("BIUS")) {
        if (style.find(c) != std::string::npos) {
            Style += c;
        }
    }
}

std::string TSysFontParams::Text() const {
    // Written so that SetText can read it back: the quotes keep a name with blanks in one piece,
    // and the "$" marks the colour as hexadecimal.
    return SafeFormat("\"%s\" /Size=%d /Color=$%x /Style=%s",
                      {Name, Size, static_cast<int64_t>(Color), Style});
}

TOptions& AppOptions() {
    // The command line is parsed on the first call and kept until SysObjFinalize; a call after
    // that would parse it again.
    if (!GAppOptions) {
        GAppOptions = std::make_unique<TOptions>(CommandLineTail());
    }
    return *GAppOptions;
}

void SysObjInitialize() {}

void SysObjFinalize() {
    GAppOptions.reset();
}
