// XML documents as trees of named groups holding named text items: the abstract document with
// its value forms, references, external sub-documents and the reflection dump.
#include "SysXML.Base.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"

namespace fs = std::filesystem;

QV_RTTI_CLASS(SysXML.Base, TXmlCustomAttribute) {}
QV_RTTI_CLASS(SysXML.Base, TSysXMLDocument) {}

// Cuts the last nine characters, the length of "Attribute", off the class name:
// "TXmlCustomAttribute" with 19 characters gives "TXmlCustom". A name of nine characters or fewer
// gives an empty text, so nothing is left of a bare "Attribute".
std::string TXmlCustomAttribute::ToString() const {
    std::string name = GetClassName();
    return name.size() > 9 ? name.substr(0, name.size() - 9) : std::string();
}

namespace {

// Names read from files become file names in the external folder: plain names only.
bool IsPlainFileName(std::string_view name) {
    // The whole names "." and ".." are refused, while dots inside a name such as "a..b" pass. A
    // NUL character would end the path early in file system calls that take C strings, so the
    // opened file would differ from the checked name.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Takes the words first and then any integer, where a value other than 0 counts as true: "0" gives
// false, "-1" gives true. For other text the result is false and res keeps its old value, so the
// caller resets it.
bool TryTextToBool(std::string_view text, bool& res) {
    if (SameText(text, "True")) {
        res = true;
        return true;
    }
    if (SameText(text, "False")) {
        res = false;
        return true;
    }
    int64_t n = 0;
    if (TryStrToInt64(text, n)) {
        res = n != 0;
        return true;
    }
    return false;
}

// Reads what IdentityText writes. "nil" succeeds with 0, so a caller that needs an object must
// test the value as well as the result.
bool TryIdentityText(std::string_view text, uint64_t& res) {
    res = 0;
    if (text == "nil") {
        return true;
    }
    int64_t v = 0;
    if (!TryStrToInt64(text, v)) {
        return false;
    }
    // The cast keeps the bit pattern, so an identity with its top bit set survives the way through
    // the signed number: -1 becomes the value with all 64 bits set.
    res = static_cast<uint64_t>(v);
    return true;
}

// The address serves as a name for the object within the document: references to one object get
// the same text, and a reader matches that text against the identities it has registered.
std::string IdentityText(const void* p) {
    return p ? "$" + IntToHex(reinterpret_cast<uintptr_t>(p), 16) : std::string("nil");
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

TSysXMLDocument::TSysXMLDocument(TMode mode, std::string externalPath, TRefHashtable* refs)
    : FMode(mode), FRefHashtable(refs), FExternalPath(std::move(externalPath)) {
    // This is the write mode from construction; Connect replaces it with the one for the bound
    // stream. Modes that do not write get wmIndent as well.
    FWriteMode = mode == mWriteString ? wmString : mode == mWriteLines ? wmLines : wmIndent;
    // A table passed in is used but not owned, so several documents can resolve against the same
    // identities. Without one, a resolving document makes its own, which lets the reference
    // methods use FRefHashtable without a null test.
    if (DoResolveRefs() && !FRefHashtable) {
        FOwnRefHashtable = std::make_unique<TRefHashtable>();
        FRefHashtable = FOwnRefHashtable.get();
    }
}

// Makes a document with the same mode, external path and reference table but with no groups, items
// or stream of the source. The table is shared by plain pointer and may belong to the source,
// which must then outlive the copy. FOuterLevels carries the source's nesting depth over, so
// nesting goes on counting across documents.
TSysXMLDocument::TSysXMLDocument(const TSysXMLDocument& doc)
    : TObject(), FMode(doc.FMode), FRefHashtable(doc.FRefHashtable),
      FExternalPath(doc.FExternalPath), FOuterLevels(doc.NestingDepth()) {
    FWriteMode = FMode == mWriteString ? wmString : FMode == mWriteLines ? wmLines : wmIndent;
}

TSysXMLDocument::~TSysXMLDocument() = default;

std::string TSysXMLDocument::CurrName() const {
    return FGroupStack.empty() ? std::string() : FGroupStack.back();
}
// Joins the open groups from the outermost inwards, so "Root" holding "Part" gives "Root.Part". It
// is empty while no group is open.
std::string TSysXMLDocument::CurrPath() const {
    std::string path;
    for (auto& name : FGroupStack) {
        AppendWithSeparator(path, ".", name);
    }
    return path;
}
// mResolveReferencesEx is missing here on purpose of the mode test: it belongs neither to the
// read-only nor to the write-only modes, so SetItem accepts it although references are resolved.
bool TSysXMLDocument::IsReadOnly() const {
    return FMode == mReadOnly || FMode == mResolveReferences;
}
bool TSysXMLDocument::IsWriteOnly() const {
    return FMode == mWriteString || FMode == mWriteLines || FMode == mWriteIndent;
}
bool TSysXMLDocument::DoResolveRefs() const {
    return FMode == mResolveReferences || FMode == mResolveReferencesEx;
}

// ---- groups ----------------------------------------------------------------------------------

void TSysXMLDocument::CreateGroup(const std::string& groupName) {
    // The name goes on the stack after the derived document has made the group. If that raises,
    // FGroupStack still matches the groups that are really open.
    DoCreateGroup(groupName);
    FGroupStack.push_back(groupName);
}
// A group that is not found leaves the stack as it was, so after false the caller must not call
// CloseGroup.
bool TSysXMLDocument::TryOpenGroup(const std::string& groupName) {
    if (!DoTryOpenGroup(groupName)) {
        return false;
    }
    FGroupStack.push_back(groupName);
    return true;
}
void TSysXMLDocument::OpenGroup(const std::string& groupName) {
    if (TryOpenGroup(groupName)) {
        return;
    }
    if (FGroupStack.empty()) {
        throw eMinor(SafeFormat("root group \"%s\" not found", {groupName}));
    }
    throw eMinor(SafeFormat("group \"%s.%s\" not found", {CurrPath(), groupName}));
}
void TSysXMLDocument::CreateGroup(std::string_view fmt, TVarRecs args) {
    CreateGroup(SafeFormat(fmt, args));
}
bool TSysXMLDocument::TryOpenGroup(std::string_view fmt, TVarRecs args) {
    return TryOpenGroup(SafeFormat(fmt, args));
}
void TSysXMLDocument::OpenGroup(std::string_view fmt, TVarRecs args) {
    OpenGroup(SafeFormat(fmt, args));
}
// Raises as soon as the depth equals the limit, because the caller is about to go one level
// deeper. GetExternalItem calls it before it opens a further file, which is where files naming one
// another would otherwise lead on without end.
void TSysXMLDocument::CheckNestingDepth() const {
    if (NestingDepth() >= MaxNestingDepth) {
        throw eMinor(
            SafeFormat("%s: mehr als %d Ebenen verschachtelt", {CurrPath(), MaxNestingDepth}));
    }
}
// Each successful CreateGroup, OpenGroup or TryOpenGroup needs one call. DoCloseGroup runs while
// the name is still on the stack, so CurrPath names the closing group in a message raised from
// there.
void TSysXMLDocument::CloseGroup() {
    QV_ASSERT_MSG(!FGroupStack.empty(), "CloseGroup without open group");
    DoCloseGroup();
    FGroupStack.pop_back();
}
// Remembers the current level for PopLevel, which closes whatever was opened since. The calls must
// come in pairs and may be nested, as the levels form a stack.
void TSysXMLDocument::PushLevel() {
    FLevelStack.push_back(Level());
}
void TSysXMLDocument::PopLevel() {
    QV_ASSERT(!FLevelStack.empty());
    int level = FLevelStack.back();
    // With level 2 remembered and level 5 reached when an error struck, three groups are closed.
    // When everything was closed properly the loop does nothing.
    while (Level() > level) {
        CloseGroup();
    }
    FLevelStack.pop_back();
}

void TSysXMLDocument::SetGroupItem(const std::string& groupName) {
    CreateGroup(groupName);
    CloseGroup();
}
void TSysXMLDocument::SetGroupItem(const std::string& groupName, const std::string& itemName,
                                   const std::string& value) {
    SetGroupItem(groupName, [&](TSysXMLDocument& d) { d.SetItem(itemName, value); });
}
void TSysXMLDocument::SetGroupItem(const std::string& groupName, const std::string& itemName,
                                   double value) {
    SetGroupItem(groupName, [&](TSysXMLDocument& d) { d.SetItem(itemName, value); });
}
void TSysXMLDocument::SetGroupItem(const std::string& groupName, const std::string& itemName,
                                   std::string_view fmt, TVarRecs args) {
    SetGroupItem(groupName, itemName, SafeFormat(fmt, args));
}
// Closes the group that the caller has just opened, on success and on an exception, which is then
// passed on. It closes one group, so proc must leave no group of its own open and must not close
// the one it was given.
void TSysXMLDocument::RunAndCloseGroup(const TSetItemsProc& proc) {
    try {
        proc(*this);
    } catch (...) {
        CloseGroup();
        throw;
    }
    CloseGroup();
}
void TSysXMLDocument::SetGroupItem(const std::string& groupName, const TSetItemsProc& saveAttr) {
    CreateGroup(groupName);
    RunAndCloseGroup(saveAttr);
}
void TSysXMLDocument::GetGroupItem(const std::string& groupName, const TGetItemsProc& loadAttr) {
    OpenGroup(groupName);
    RunAndCloseGroup(loadAttr);
}
// False means that the group is not there and loadAttr did not run. An exception from loadAttr is
// not turned into false; it reaches the caller after the group is closed.
bool TSysXMLDocument::TryGetGroup(const std::string& groupName, const TGetItemsProc& loadAttr) {
    if (!TryOpenGroup(groupName)) {
        return false;
    }
    RunAndCloseGroup(loadAttr);
    return true;
}
template <class T>
bool TSysXMLDocument::TryReadGroupItem(const std::string& groupName, const std::string& itemName,
                                       T& res) {
    // The result is reset first, so a missing group leaves an empty text or 0 and not the caller's
    // old value. The type of res then selects the TryGetItem that converts the text.
    res = T();
    if (!TryOpenGroup(groupName)) {
        return false;
    }
    bool ok = TryGetItem(itemName, res);
    // The group is closed whether or not the item was found, so the caller is back at its own
    // level before it takes a default or raises.
    CloseGroup();
    return ok;
}
bool TSysXMLDocument::TryGetGroupItem(const std::string& groupName, const std::string& itemName,
                                      std::string& res) {
    return TryReadGroupItem(groupName, itemName, res);
}
bool TSysXMLDocument::TryGetGroupItem(const std::string& groupName, const std::string& itemName,
                                      double& res) {
    return TryReadGroupItem(groupName, itemName, res);
}
void TSysXMLDocument::GetGroupItem(const std::string& groupName, const std::string& itemName,
                                   std::string& res, const std::string& def) {
    // The default covers a missing group and a missing item alike.
    if (!TryGetGroupItem(groupName, itemName, res)) {
        res = def;
    }
}
void TSysXMLDocument::GetGroupItem(const std::string& groupName, const std::string& itemName,
                                   std::string& res) {
    if (!TryGetGroupItem(groupName, itemName, res)) {
        // The group is closed again at this point, so CurrPath gives the parent, and the message
        // adds the group and item names itself.
        RaiseMissingGroupItem("GetGroupItemString", groupName, itemName);
    }
}
std::string TSysXMLDocument::GetGroupItemString(const std::string& groupName,
                                                const std::string& itemName) {
    std::string res;
    GetGroupItem(groupName, itemName, res);
    return res;
}
std::string TSysXMLDocument::GetGroupItemString(const std::string& groupName,
                                                const std::string& itemName,
                                                const std::string& def) {
    std::string res;
    GetGroupItem(groupName, itemName, res, def);
    return res;
}
bool TSysXMLDocument::TrySkipGroupItem(const std::string& groupName) {
    if (!TryOpenGroup(groupName)) {
        return false;
    }
    CloseGroup();
    return true;
}
void TSysXMLDocument::SkipGroupItem(const std::string& groupName) {
    if (!TrySkipGroupItem(groupName)) {
        throw eMinor(
            SafeFormat(TranslateText("%s: %s.%s fehlt"), {"SkipGroupItem", CurrPath(), groupName}));
    }
}

std::unique_ptr<TSysXMLDocument::TEnumerator>
TSysXMLDocument::GroupEnumerator(const std::string& groupName) {
    return DoGroupEnumerator(nullptr, groupName);
}
TSysXMLDocument::TGroupRange TSysXMLDocument::Groups(const std::string& groupName) {
    return TGroupRange(GetGroupsIntern(groupName)->GetEnumerator());
}

// Walks a new enumerator to its end, so each call costs a full pass over the groups. Empty needs a
// single step and is the cheaper test for whether there are groups at all.
int TSysXMLDocument::TEnumFactory::Count() {
    auto e = GetEnumerator();
    int n = 0;
    while (e->MoveNext()) {
        ++n;
    }
    return n;
}
bool TSysXMLDocument::TEnumFactory::Empty() {
    return !GetEnumerator()->MoveNext();
}

// ---- items -----------------------------------------------------------------------------------

void TSysXMLDocument::RaiseMissingItem(const char* operation, const std::string& itemName) {
    throw eMinor(SafeFormat(TranslateText("%s: %s [%s] fehlt"), {operation, CurrPath(), itemName}));
}
void TSysXMLDocument::RaiseMissingGroupItem(const char* operation, const std::string& groupName,
                                            const std::string& itemName) {
    throw eMinor(SafeFormat(TranslateText("%s: %s.%s [%s] fehlt"),
                            {operation, CurrPath(), groupName, itemName}));
}

// The overloads for other types turn their value into text and end here, so these checks hold for
// them too. The group is tested first, because the later messages name their place by CurrPath.
void TSysXMLDocument::SetItem(const std::string& itemName, const std::string& value) {
    if (!HasOpenGroup()) {
        throw eMinor("SetItem: no group");
    }
    if (itemName.empty()) {
        throw eMinor(SafeFormat("%s.SetItem: no name", {CurrPath()}));
    }
    if (IsReadOnly()) {
        throw eMinor(SafeFormat("%s.SetItem (%s, %s): Dokument ist ReadOnly",
                                {CurrPath(), itemName, value}));
    }
    DoSetItem(itemName, value);
}
// Without this overload a string literal would go to the bool version, since C++ prefers the
// built-in conversion from pointer to bool over building a std::string. A null pointer is written
// as an empty text.
void TSysXMLDocument::SetItem(const std::string& itemName, const char* value) {
    SetItem(itemName, std::string(value ? value : ""));
}
void TSysXMLDocument::SetItem(const std::string& itemName, std::string_view fmt, TVarRecs args) {
    SetItem(itemName, SafeFormat(fmt, args));
}
void TSysXMLDocument::SetItem(const std::string& itemName, int value) {
    SetItem(itemName, std::to_string(value));
}
void TSysXMLDocument::SetItem(const std::string& itemName, bool value) {
    SetItem(itemName, BoolToText(value));
}
void TSysXMLDocument::SetItem(const std::string& itemName, double value) {
    SetItem(itemName, GeneralNumberText(value, 15));
}
// Stored as three number items: "Pos" becomes "PosX", "PosY" and "PosZ". The vector form of
// TryGetItem builds the same names, so the suffixes must change in both places together.
void TSysXMLDocument::SetItem(const std::string& itemName, const TVector3D& value) {
    SetItem(itemName + "X", value[0]);
    SetItem(itemName + "Y", value[1]);
    SetItem(itemName + "Z", value[2]);
}
// Writes a reference to the object, not its contents. To be resolved on reading, the object's own
// identity must be in the document too and be passed to RegisterReference.
void TSysXMLDocument::SetItem(const std::string& itemName, const TObject* value) {
    SetItem(itemName, IdentityText(value));
}
void TSysXMLDocument::SetItemPointer(const std::string& itemName, const void* value) {
    SetItem(itemName, IdentityText(value));
}
void TSysXMLDocument::SetItemDateTime(const std::string& itemName, TDateTime value) {
    SetItem(itemName, DateTimeToISOText(value));
}

bool TSysXMLDocument::TryGetItem(const std::string& itemName, std::string& res) {
    res.clear();
    return DoTryGetItem(itemName, res);
}
bool TSysXMLDocument::TryGetItem(const std::string& itemName, int& res) {
    res = 0;
    std::string text;
    // A missing item and a text that is no integer both give false with 0. The second reset is
    // needed because the conversion was handed res and may have changed it before it failed.
    if (!DoTryGetItem(itemName, text) || !TryStrToInt(text, res)) {
        res = 0;
        return false;
    }
    return true;
}
bool TSysXMLDocument::TryGetItem(const std::string& itemName, bool& res) {
    res = false;
    std::string text;
    if (!DoTryGetItem(itemName, text) || !TryTextToBool(text, res)) {
        res = false;
        return false;
    }
    return true;
}
bool TSysXMLDocument::TryGetItem(const std::string& itemName, double& res) {
    res = 0;
    std::string text;
    if (!DoTryGetItem(itemName, text) || !TryStrToFloatAuto(text, res)) {
        res = 0;
        return false;
    }
    return true;
}
bool TSysXMLDocument::TryGetItem(const std::string& itemName, TVector3D& res) {
    double x, y, z;
    // All three parts must be readable. If one fails the result is the zero vector, so a caller
    // does not get a mix of read and default coordinates.
    if (TryGetItem(itemName + "X", x) && TryGetItem(itemName + "Y", y) &&
        TryGetItem(itemName + "Z", z)) {
        res = TVector3D{x, y, z};
        return true;
    }
    res = TVector3D{0, 0, 0};
    return false;
}
// Gives the stored identity without looking up an object. A stored "nil" is readable but returns
// false with 0, just like a missing item.
bool TSysXMLDocument::TryGetItemIdentity(const std::string& itemName, uint64_t& res) {
    res = 0;
    std::string text;
    if (!DoTryGetItem(itemName, text) || !TryIdentityText(text, res)) {
        res = 0;
        return false;
    }
    return res != 0;
}
bool TSysXMLDocument::TryGetItem(const std::string& itemName, TObject*& res) {
    res = nullptr;
    uint64_t identity = 0;
    if (!TryGetItemIdentity(itemName, identity)) {
        return false;
    }
    // Although this is the Try form, it raises in mode mResolveReferences when the identity is
    // unknown. In mResolveReferencesEx an unknown identity gives false with a null pointer, and so
    // does each identity in modes that do not resolve.
    res = ResolveReference(identity);
    return res != nullptr;
}
bool TSysXMLDocument::TryGetItemDateTime(const std::string& itemName, TDateTime& res) {
    std::string text;
    if (!DoTryGetItem(itemName, text)) {
        res = 0;
        return false;
    }
    TDateTime value = 0;
    // the fallback takes only the year-first form
    bool yearFirst = text.size() >= 5 && text[4] == '-';
    // The ISO form is tried first. The second attempt needs a '-' as fifth character: "2024-03-05"
    // has one, "05.03.2024" has a '3' there and is refused, so day and month cannot be swapped by
    // a reading that depends on local settings. The length test keeps the access to text[4] inside
    // the text.
    if (TryISOTextToDateTime(text, value) || (yearFirst && TryStrToDateTime(text, value))) {
        res = value;
        return true;
    }
    return false;
}

// The pointer comes from the reference table and is not the number in the file. It was converted
// from a TObject*, so a caller must cast it back to TObject* before going on to a derived class.
bool TSysXMLDocument::TryGetItemPointer(const std::string& itemName, void*& res) {
    TObject* obj = nullptr;
    bool ok = TryGetItem(itemName, obj);
    res = obj;
    return ok;
}

// Gives the raising readers one common body: the type of res selects the TryGetItem to use, and
// operation serves the message alone. An item that is present but cannot be converted is reported
// in the same way as a missing one.
template <class T>
void TSysXMLDocument::GetItemOrRaise(const char* operation, const std::string& itemName, T& res) {
    if (!TryGetItem(itemName, res)) {
        RaiseMissingItem(operation, itemName);
    }
}
void TSysXMLDocument::GetItem(const std::string& itemName, std::string& res) {
    GetItemOrRaise("GetItemString", itemName, res);
}
void TSysXMLDocument::GetItem(const std::string& itemName, int& res) {
    GetItemOrRaise("GetItemInteger", itemName, res);
}
void TSysXMLDocument::GetItem(const std::string& itemName, bool& res) {
    GetItemOrRaise("GetItemBoolean", itemName, res);
}
void TSysXMLDocument::GetItem(const std::string& itemName, double& res) {
    GetItemOrRaise("GetItemValue", itemName, res);
}
void TSysXMLDocument::GetItem(const std::string& itemName, TVector3D& res) {
    GetItemOrRaise("GetItemVector", itemName, res);
}
void TSysXMLDocument::GetItem(const std::string& itemName, TObject*& res) {
    GetItemOrRaise("GetItemObject", itemName, res);
}
void TSysXMLDocument::GetItemDateTime(const std::string& itemName, TDateTime& res) {
    if (!TryGetItemDateTime(itemName, res)) {
        RaiseMissingItem("GetItemDateTime", itemName);
    }
}
void TSysXMLDocument::GetItemPointer(const std::string& itemName, void*& res) {
    if (!TryGetItemPointer(itemName, res)) {
        RaiseMissingItem("GetItemPointer", itemName);
    }
}
std::string TSysXMLDocument::GetItemString(const std::string& itemName) {
    std::string res;
    GetItem(itemName, res);
    return res;
}
std::string TSysXMLDocument::GetItemString(const std::string& itemName, const std::string& def) {
    std::string res;
    return TryGetItem(itemName, res) ? res : def;
}

// ---- references ------------------------------------------------------------------------------

void TSysXMLDocument::RegisterReference(uint64_t source, TObject* dest) {
    if (!DoResolveRefs() || source == 0) {
        return;
    }
    // emplace does not replace an existing entry, so the first object keeps the identity and the
    // duplicate raises. Overwriting would silently send later references to a different object.
    if (!FRefHashtable->emplace(source, dest).second) {
        throw eMinor("RegisterReference: doppelte Referenz $" + IntToHex(source, 16));
    }
}
TObject* TSysXMLDocument::ResolveReference(uint64_t source) const {
    // An identity comes from the file: it is looked up, never used as an address.
    if (!DoResolveRefs() || source == 0) {
        return nullptr;
    }
    auto it = FRefHashtable->find(source);
    if (it != FRefHashtable->end()) {
        return it->second;
    }
    // This mode tolerates an unknown identity and leaves the decision to the caller, while
    // mResolveReferences treats it as an error in the document.
    if (FMode == mResolveReferencesEx) {
        return nullptr;
    }
    throw eMinor(SafeFormat(TranslateText("Referenz $%s kann nicht aufgelöst werden"),
                            {IntToHex(source, 16)}));
}
// This form does not return null: identity 0, an unresolved reference and an object of another
// class all raise. With no object, the class name in the message stays empty.
TObject* TSysXMLDocument::ResolveReference(uint64_t source, const TRttiClass* cls) const {
    TObject* obj = ResolveReference(source);
    if (!obj || !obj->InheritsFrom(cls)) {
        throw eMinor(SafeFormat(TranslateText("%s ist nicht vom geforderten Typ %s"),
                                {obj ? obj->GetClassName() : std::string(), cls->Name()}));
    }
    return obj;
}

// ---- external sub-documents ------------------------------------------------------------------

std::string TSysXMLDocument::ExternalFileName(const std::string& name) const {
    if (!IsPlainFileName(name)) {
        throw eMinor(SafeFormat("invalid external name \"%s\"", {name}));
    }
    return JoinPath(FExternalPath, name + ".xml");
}

void TSysXMLDocument::WriteSubDocument(const std::string& name, const TSetItemsProc& saveAttr) {
    // The name is checked first, so an invalid one raises before a folder is made or saveAttr
    // runs.
    std::string file = ExternalFileName(name);
    ForceFileFolderPath(file);
    auto sub = CreateSubDocument();
    // The document is built in memory and reaches the disk in the last step. If saveAttr raises,
    // an existing file of that name keeps its old contents.
    TMemoryStream stream;
    sub->Connect(stream, wmIndent);
    // GetExternalItem opens the group by this same name, so the two must stay alike.
    sub->CreateGroup("Root");
    sub->SetItem("Node", FileBaseName(name));
    saveAttr(*sub);
    // The group has to be closed before Disconnect, and Disconnect must come before the stream's
    // data is taken, since the document may complete its output in these two steps.
    sub->CloseGroup();
    sub->Disconnect();
    SaveFileBytesAtomic(file, stream.DataString());
}

// With external groups off, the contents are written straight into the current group. Otherwise
// that group gets the item "External" with the file name, and the contents go to the file.
// GetExternalItem tells the two forms apart by this item.
void TSysXMLDocument::SetExternalItem(const std::string& fileName, const TSetItemsProc& saveAttr) {
    if (!ExternalGroupsEnabled()) {
        saveAttr(*this);
        return;
    }
    SetItem("External", fileName);
    SetExternalDoc(fileName, saveAttr);
}
void TSysXMLDocument::SetExternalGroup(const std::string& groupName, const std::string& fileName,
                                       const TSetItemsProc& saveAttr) {
    if (!ExternalGroupsEnabled()) {
        SetGroupItem(groupName, saveAttr);
        return;
    }
    // The group in this document holds nothing but the file name and is closed before the separate
    // file is written.
    SetGroupItem(groupName, "External", fileName);
    SetExternalDoc(fileName, saveAttr);
}
void TSysXMLDocument::SetExternalItem(std::string_view fileFmt, TVarRecs args,
                                      const TSetItemsProc& saveAttr) {
    SetExternalItem(SafeFormat(fileFmt, args), saveAttr);
}
void TSysXMLDocument::SetExternalGroup(const std::string& groupName, std::string_view fileFmt,
                                       TVarRecs args, const TSetItemsProc& saveAttr) {
    SetExternalGroup(groupName, SafeFormat(fileFmt, args), saveAttr);
}
void TSysXMLDocument::SetExternalDoc(const std::string& fileName, const TSetItemsProc& saveAttr) {
    WriteSubDocument(fileName, saveAttr);
}

void TSysXMLDocument::SetExternalItem(TObject* item, const TRttiMethod* saveAttr) {
    QV_ASSERT(item && saveAttr);
    if (!ExternalGroupsEnabled()) {
        // The document is passed as a TObject*, so the invoked method must take one parameter of
        // that type and cast it to the document itself.
        saveAttr->Invoke(item, {TValue::From<TObject*>(this)});
        return;
    }
    SetExternalDoc(item, saveAttr);
}
void TSysXMLDocument::SetExternalDoc(TObject* item, const TRttiMethod* saveAttr) {
    // The object names its own file through a method found by reflection. The method must take no
    // parameters and return a tkUString; this is checked before the call, so a method of another
    // shape gives a clear message and not a failed invocation.
    const TRttiMethod* nameMethod = TSysRtti::GetMethod(item, "GetExternalName");
    if (!nameMethod || !nameMethod->GetParameters().empty() || !nameMethod->ReturnType() ||
        nameMethod->ReturnType()->TypeKind() != TTypeKind::tkUString) {
        throw eMinor(SafeFormat("public %s.%s fehlt für SetExternalDoc",
                                {item->GetClassName(), "GetExternalName"}));
    }
    std::string name = nameMethod->Invoke(item, {}).AsString();
    SetItem("External", name);
    // This second method is optional. Without it, or with another signature, the item "info" is
    // simply left out.
    const TRttiMethod* infoMethod = TSysRtti::GetMethod(item, "GetExternalInfo");
    if (infoMethod && infoMethod->GetParameters().empty() && infoMethod->ReturnType() &&
        infoMethod->ReturnType()->TypeKind() == TTypeKind::tkUString) {
        SetItem("info", infoMethod->Invoke(item, {}).AsString());
    }
    WriteSubDocument(name, [&](TSysXMLDocument& sub) {
        saveAttr->Invoke(item, {TValue::From<TObject*>(&sub)});
    });
}

void TSysXMLDocument::GetExternalItem(const TGetItemsProc& loadAttr) {
    std::string name;
    // Contents without an "External" item are read from the current group, so one loader handles
    // documents written with and without external files.
    if (!ExternalGroupsEnabled() || !TryGetItem("External", name)) {
        loadAttr(*this);
        return;
    }
    // The depth is tested before the file is touched. A file that names itself, or two files that
    // name each other, would otherwise be opened over and over.
    CheckNestingDepth();
    std::string file = ExternalFileName(name);
    std::error_code ec;
    // The error code form does not throw when the path cannot be examined. Such a path counts as
    // missing and gets the message with the plain name, not the full path.
    if (!fs::is_regular_file(file, ec)) {
        throw eMinor(SafeFormat("missing external File %s", {name}));
    }
    auto sub = CreateSubDocument();
    sub->LoadFromFile(file);
    // loadAttr gets the sub-document with its "Root" group open, not this document. It must
    // therefore read from its parameter and not from an outer document that it has captured.
    sub->GetGroupItem("Root", loadAttr);
}
void TSysXMLDocument::GetExternalItem(TObject* item, const TRttiMethod* loadAttr) {
    QV_ASSERT(item && loadAttr);
    GetExternalItem(
        [&](TSysXMLDocument& doc) { loadAttr->Invoke(item, {TValue::From<TObject*>(&doc)}); });
}
// False covers an invalid name, a missing file, too deep nesting and errors from loadAttr itself.
// Whatever loadAttr had already changed in its target stays changed.
bool TSysXMLDocument::TryGetExternalItem(const TGetItemsProc& loadAttr) {
    try {
        GetExternalItem(loadAttr);
        return true;
    } catch (...) {
        return false;
    }
}
// The group is opened in this document, and GetExternalItem then decides whether its contents are
// there or in a file. The group is closed on an exception too, so after a false from
// TryGetExternalGroup the caller is at its old level.
void TSysXMLDocument::GetExternalGroup(const std::string& groupName,
                                       const TGetItemsProc& loadAttr) {
    GetGroupItem(groupName, [&](TSysXMLDocument& doc) { doc.GetExternalItem(loadAttr); });
}
bool TSysXMLDocument::TryGetExternalGroup(const std::string& groupName,
                                          const TGetItemsProc& loadAttr) {
    try {
        GetExternalGroup(groupName, loadAttr);
        return true;
    } catch (...) {
        return false;
    }
}

void TSysXMLDocument::ClearExternals(const std::string& prefix) {
    // An empty prefix is not a plain name and ends here; it would otherwise match each name in the
    // folder.
    if (!ExternalGroupsEnabled() || !IsPlainFileName(prefix)) {
        return;
    }
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(FExternalPath, ec)) {
        std::string name = entry.path().filename().string();
        // The length test comes before the comparison of the ending, because size() - 4 would wrap
        // around for a shorter name. Prefix "Part" matches "Part1.xml" but also "Partner.xml", so
        // prefixes must be chosen to be distinct. Symbolic links and folders are passed over.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || name.size() < 4 ||
            name.rfind(prefix, 0) != 0 || name.compare(name.size() - 4, 4, ".xml") != 0) {
            continue;
        }
        auto perms = entry.status(ec).permissions();
        if ((perms & fs::perms::owner_write) == fs::perms::none) {
            continue; // read-only files stay
        }
        // A file that cannot be removed is left behind without an error, as ec is not looked at.
        fs::remove(entry.path(), ec);
    }
}

// ---- output and input ------------------------------------------------------------------------

void TSysXMLDocument::Connect(TStream& stream, TWriteMode writeMode) {
    QV_ASSERT_MSG(FOwnerStream == nullptr, "Connect: a stream is bound already");
    FOwnerStream = &stream;
    FWriteMode = writeMode;
    DoConnect();
}
void TSysXMLDocument::Disconnect() {
    QV_ASSERT_MSG(FOwnerStream != nullptr, "Disconnect: no stream is bound");
    // Runs while the stream is still bound, so a derived document can write what it has held back.
    DoDisconnect();
    FOwnerStream = nullptr;
    FWriteMode = wmNone;
}
namespace {
std::string WithoutBom(std::string text) {
    if (text.starts_with(Utf8Bom)) {
        text.erase(0, Utf8Bom.size());
    }
    return text;
}
} // namespace

// Binds the stream just for this one save. On an exception from DoSave it is released before the
// exception goes on, so the document can be saved again and holds no pointer to the caller's local
// stream.
void TSysXMLDocument::SaveBound(TStream& stream, TWriteMode writeMode) {
    Connect(stream, writeMode);
    try {
        DoSave();
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
}
// Saves to memory first, so an error while saving leaves an existing file as it was.
void TSysXMLDocument::SaveToFile(const std::string& fileName) {
    TMemoryStream stream;
    SaveBound(stream, wmIndent);
    SaveFileBytesAtomic(fileName, stream.DataString());
}
// Takes no stream and binds none: the output goes to the one given to Connect beforehand.
void TSysXMLDocument::SaveToStream() {
    DoSave();
}
void TSysXMLDocument::SaveToStrings(TStringList& list) {
    list.Clear();
    TMemoryStream stream;
    SaveBound(stream, wmLines);
    // A byte order mark belongs at the start of a file. In a text held in memory it would appear
    // as part of the first line, so it is removed here and in SaveToString.
    list.SetText(WithoutBom(stream.DataString()));
}
void TSysXMLDocument::SaveToString(std::string& text) {
    TMemoryStream stream;
    SaveBound(stream, wmString);
    text = WithoutBom(stream.DataString());
}
// The stream ends with this call, so DoLoad must have read all it needs by the time it returns and
// must not keep a pointer to it.
void TSysXMLDocument::DoLoadBytes(std::string bytes) {
    TMemoryStream stream(bytes);
    DoLoad(stream);
}
void TSysXMLDocument::LoadFromFile(const std::string& fileName) {
    DoLoadBytes(LoadFileBytes(fileName));
}
void TSysXMLDocument::LoadFromStream(TStream& stream) {
    // Reads from the start whatever the current position, so a stream that has just been written
    // can be passed as it is.
    stream.SetPosition(0);
    DoLoad(stream);
}
void TSysXMLDocument::LoadFromStrings(const TStringList& list) {
    LoadFromString(list.Text());
}
void TSysXMLDocument::LoadFromString(const std::string& text) {
    DoLoadBytes(text);
}

// ---- names -----------------------------------------------------------------------------------

std::string TSysXMLDocument::GetXmlFieldName(std::string_view fieldName) {
    // The 'F' is dropped only before a capital letter: "FName" gives "Name", while "Flags" and a
    // lone "F" stay as they are.
    if (fieldName.size() > 1 && fieldName[0] == 'F' && fieldName[1] >= 'A' && fieldName[1] <= 'Z') {
        return std::string(fieldName.substr(1));
    }
    return std::string(fieldName);
}
std::string TSysXMLDocument::GetXmlListItemName(std::string_view fieldName) {
    // "PointList" gives "PointItem"; a name without "List", such as "Points", gives "PointsItem".
    if (ContainsText(fieldName, "List")) {
        return StringReplace(fieldName, "List", "Item", true, true);
    }
    return std::string(fieldName) + "Item";
}

// ---- reflection dump -------------------------------------------------------------------------

bool TSysXMLDocument::TryGetAttribute(const TObject* obj, const TXmlCustomAttribute*& res) {
    return TSysRtti::TryGetAttribute(obj, res);
}

// An object marked xmlRef is not written here. No attribute counts like xmlItem, and other kinds
// fail the assertion. The object must not be null, as SaveObjectFields reads its class at once.
void TSysXMLDocument::SaveRtti(const std::string& fieldName, const TObject* obj,
                               const TXmlCustomAttribute* attr) {
    if (attr && attr->Kind() == TXmlCustomAttribute::xmlRef) {
        return;
    }
    QV_ASSERT_MSG(!attr || attr->Kind() == TXmlCustomAttribute::xmlItem,
                  "SaveRtti: kind " +
                      TValue::From(attr ? attr->Kind() : TXmlCustomAttribute::xmlItem).ToString());
    SaveObjectFields(fieldName, obj, 0);
}

void TSysXMLDocument::SaveByRtti(const std::string& fieldName, const TObject* obj) {
    const TXmlCustomAttribute* attr = nullptr;
    TryGetAttribute(obj, attr);
    SaveRtti(fieldName, obj, attr);
}

void TSysXMLDocument::LoadRtti(const std::string& fieldName, const TObject* obj,
                               const TXmlCustomAttribute* attr) {
    (void)fieldName;
    QV_ASSERT_MSG(!attr || attr->Kind() == TXmlCustomAttribute::xmlItem ||
                      attr->Kind() == TXmlCustomAttribute::xmlRef,
                  "LoadRtti: kind " + TValue::From(attr->Kind()).ToString());
    if (!obj) {
        return;
    }
    for (auto& f : obj->ClassType()->GetDeclaredFields()) {
        const TXmlCustomAttribute* fieldAttr = nullptr;
        if (TSysRtti::TryGetAttribute(f.get(), fieldAttr)) {
            QV_ASSERT_MSG(fieldAttr->Kind() != TXmlCustomAttribute::xmlItem &&
                              fieldAttr->Kind() != TXmlCustomAttribute::xmlExt,
                          "LoadRtti: field " + f->Name() + " of kind " +
                              TValue::From(fieldAttr->Kind()).ToString());
        }
    }
}

bool TSysXMLDocument::TryLoadByRtti(const std::string& fieldName, const TObject* obj) {
    const TXmlCustomAttribute* attr = nullptr;
    if (!TryGetAttribute(obj, attr)) {
        return false;
    }
    LoadRtti(fieldName, obj, attr);
    return true;
}

namespace {
// Ends the dump where objects refer back to each other. The outermost object has depth 0 and a
// nested one adds 1; an object field met at depth 8 is written as a "DepthLimit" note. A step
// through a list element costs one level more.
constexpr int RttiDumpDepthLimit = 8;

// Values written as items; everything else becomes a group.
bool IsScalar(const TValue& v) {
    switch (v.Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        return true;
    case TTypeKind::tkClass:
        // A null reference has no fields to write, so it counts as a plain value and SaveValue
        // stores it as "nil".
        return v.AsObject() == nullptr;
    default:
        return false;
    }
}

template <class T> bool IsDescribedBy(const TRttiType* type) {
    return dynamic_cast<const T*>(type) != nullptr;
}

// The name of the registry class that describes a type, for the dump (most derived first).
std::string DescriptorName(const TRttiType* type) {
    // The first match wins, and dynamic_cast also accepts derived classes. A descriptor class must
    // therefore stand before its base, or the base's name would be reported for it.
    static const std::pair<bool (*)(const TRttiType*), const char*> descriptors[] = {
        {IsDescribedBy<TRttiEnumerationType>, "TRttiEnumerationType"},
        {IsDescribedBy<TRttiOrdinalType>, "TRttiOrdinalType"},
        {IsDescribedBy<TRttiRecordType>, "TRttiRecordType"},
        {IsDescribedBy<TRttiClass>, "TRttiClass"},
        {IsDescribedBy<TRttiClassRefType>, "TRttiClassRefType"},
        {IsDescribedBy<TRttiArrayType>, "TRttiArrayType"},
        {IsDescribedBy<TRttiDynArrayType>, "TRttiDynArrayType"},
    };
    for (auto& [is, name] : descriptors) {
        if (is(type)) {
            return name;
        }
    }
    return "TRttiType";
}

// A field put off until the plain items are written, either because it needs a group or because
// reading or writing it failed. An empty ErrorClass means that it has not failed so far.
struct TDumpEntry {
    std::string Name;
    const TRttiField* Field;
    TValue Value;
    std::string ErrorClass; // set when the field could not be written
    std::string ErrorText;
};
} // namespace

// The streaming writer takes no item after a child group, so every group writes its plain
// items first and its nested groups after them.
void TSysXMLDocument::SaveObjectFields(const std::string& fieldName, const TObject* obj,
                                       int depth) {
    // With an empty name no group is made and the fields go into the group that is already open;
    // the closing steps below test the same condition to stay in balance.
    if (!fieldName.empty()) {
        CreateGroup(fieldName);
    }
    try {
        SetItem("QualifiedName", obj->QualifiedClassName());
        std::vector<TDumpEntry> nested;
        for (auto& f : obj->ClassType()->GetDeclaredFields()) {
            TDumpEntry entry{GetXmlFieldName(f->Name()), f.get(), {}, {}, {}};
            try {
                entry.Value = f->GetValue(obj);
                if (IsScalar(entry.Value)) {
                    SaveValue(entry.Name, entry.Value, depth);
                    continue;
                }
            } catch (const Exception& e) {
                // The failure is noted and not written yet, since its group would stand before the
                // remaining plain items. One unreadable field thus does not end the dump.
                entry.ErrorClass = e.ClassName();
                entry.ErrorText = e.Message();
            }
            nested.push_back(std::move(entry));
        }
        for (auto& entry : nested) {
            if (entry.ErrorClass.empty()) {
                // An exception inside a nested value can leave groups open, for example in the
                // middle of a list. PopLevel closes them, so the error note and the following
                // fields land in this object's group.
                PushLevel();
                try {
                    SaveValue(entry.Name, entry.Value, depth);
                } catch (const Exception& e) {
                    entry.ErrorClass = e.ClassName();
                    entry.ErrorText = e.Message();
                }
                PopLevel();
            }
            // Tested again and not joined to the branch above as an else, because the attempt just
            // made may have set the error. This covers failures from both passes.
            if (!entry.ErrorClass.empty()) {
                SetGroupItem(entry.Name, [&](TSysXMLDocument& d) {
                    d.SetItem("FieldType", entry.Field->FieldType()->Name());
                    d.SetItem("FieldValue",
                              entry.Value.IsEmpty() ? std::string() : entry.Value.ToString());
                    d.SetItem(entry.ErrorClass, entry.ErrorText);
                });
            }
        }
    } catch (...) {
        // Reached by errors outside the single fields and by exceptions not derived from
        // Exception. The group is closed before the exception goes on, so the caller's level is
        // right.
        if (!fieldName.empty()) {
            CloseGroup();
        }
        throw;
    }
    if (!fieldName.empty()) {
        CloseGroup();
    }
}

void TSysXMLDocument::SaveValue(const std::string& name, const TValue& v, int depth) {
    if (IsScalar(v)) {
        if (v.Kind() == TTypeKind::tkFloat) {
            // Floating-point values go through the number overload of SetItem, so they get the
            // same text form as other numbers in the document and TryGetItem can read them back.
            SetItem(name, v.AsExtended());
        } else {
            SetItem(name, v.Kind() == TTypeKind::tkClass ? std::string("nil") : v.ToString());
        }
        return;
    }
    switch (v.Kind()) {
    case TTypeKind::tkClass:
        if (depth >= RttiDumpDepthLimit) {
            SetGroupItem(name, "DepthLimit", std::to_string(RttiDumpDepthLimit));
        } else {
            SaveObjectFields(name, v.AsObject(), depth + 1);
        }
        return;
    case TTypeKind::tkArray:
    case TTypeKind::tkDynArray: {
        // static arrays, and lists as the walk over their elements
        const void* data = v.GetReferenceToRawData();
        const TRttiType* elementType;
        int count;
        std::function<TValue(int)> element;
        if (v.Kind() == TTypeKind::tkArray) {
            auto* a = static_cast<const TRttiArrayType*>(v.TypeInfo());
            elementType = a->ElementType();
            // The total over all dimensions: an array of 2 by 3 gives 6, and the index runs
            // through the elements as one row.
            count = a->TotalElementCount();
            element = [a, data](int i) { return a->GetElement(data, i); };
        } else {
            auto* a = static_cast<const TRttiDynArrayType*>(v.TypeInfo());
            elementType = a->ElementType();
            count = a->Count(data);
            element = [a, data](int i) { return a->GetElement(data, i); };
        }
        // No try block guards the groups opened from here on. When an element raises, the
        // PushLevel and PopLevel pair in SaveObjectFields closes them.
        CreateGroup(name);
        SetItem("Count", count);
        SetItem("Item.QualifiedName", elementType->QualifiedName());
        SetItem("ValueKind", TypeKindName(v.Kind()));
        // Numbers and other ordinals are joined in a single item: 1, 2 and 3 give "1;2;3", and an
        // empty list gives an empty text beside Count 0. Strings take the other branch, so a ';'
        // inside one cannot be mistaken for a separator.
        if (elementType->IsOrdinal() || elementType->TypeKind() == TTypeKind::tkFloat) {
            std::string joined;
            for (int i = 0; i < count; ++i) {
                AppendWithSeparator(joined, ";", element(i).ToString());
            }
            SetItem("Value", joined);
        } else {
            std::string itemName = GetXmlListItemName(name);
            for (int i = 0; i < count; ++i) {
                CreateGroup(itemName);
                // The index is written before the value, because the value may become a child
                // group and the streaming writer takes no item after one. For "PointList" each
                // element is a group "PointItem" with "i" counting from 0.
                SetItem("i", i);
                SaveValue("Value", element(i), depth + 1);
                CloseGroup();
            }
        }
        CloseGroup();
        return;
    }
    default:
        // Kinds without a layout of their own, such as records, are described by kind, type, size
        // and text, without going into their parts.
        SetGroupItem(name, [&](TSysXMLDocument& d) {
            d.SetItem("Kind", TypeKindName(v.Kind()));
            d.SetItem("Type", v.TypeInfo()->Name());
            d.SetItem("Value", v.ToString());
            d.SetItem("Size", static_cast<int>(v.TypeInfo()->TypeSize()));
            d.SetItem("Class", DescriptorName(v.TypeInfo()));
        });
    }
}
