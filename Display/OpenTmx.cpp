// Transformation sequences: the dictionary, its XML payload and the side files.
#include "OpenTmx.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "RtlStrings.h"
#include "SysClassMgr.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

QV_RTTI_CLASS(OpenTmx, TOpenTmxItem) {
    QV_FIELD(FBaseArtNr);
    QV_FIELD(FTMSeq);
}

namespace {
std::unique_ptr<TOpenTmxItem::TDict> GTmxDict;
int GTmxRefCount = 0;

const char* const kTmxDictFile = "tmxdict.xml";
const char* const kTmxDocName = "tmxdict";
const char* const kDictGroup = "TOpenTmxItem.TDict";

// The folder is dropped, so sources with the same file name in different subfolders of the
// resources share one dictionary entry.
std::string KeyOf(const std::string& FileName) {
    return UpperCase(FileBaseName(ExtractFileName(FileName)));
}
std::string SideFileOf(const std::string& FileName) {
    return ChangeFileExt(FileName, ".tmx");
}
} // namespace

void TOpenTmxItem::Init(const std::string& _BaseArtNr, const std::string& _TMSeq) {
    FBaseArtNr = UpperCase(_BaseArtNr);
    FTMSeq = _TMSeq;
}

// Pads the leading digits with zeros to twelve places so that a text comparison orders them by
// value: "7-A" becomes "000000000007-A" and sorts before "000000000012-A", while plain text would
// put "12-A" first. A key without leading digits gets twelve zeros in front, and one with more
// than twelve digits stays as it is.
std::string TOpenTmxItem::NumSort() const {
    std::size_t n = 0;
    while (n < FBaseArtNr.size() && FBaseArtNr[n] >= '0' && FBaseArtNr[n] <= '9') {
        ++n;
    }
    return std::string(n < 12 ? 12 - n : 0, '0') + FBaseArtNr;
}

void TOpenTmxItem::TmxLoad() {
    std::string res;
    // Without a resources folder or dictionary file the current dictionary simply stays in use.
    if (!TryGetAppResDir(res) || !FileExists(JoinPath(res, kTmxDictFile))) {
        return;
    }
    const std::string fn = JoinPath(res, kTmxDictFile);
    // Loaded into a fresh dictionary so that a failed load leaves the old one.
    TDict loaded;
    if (XmlDocumentManager().TryLoadXMLDocument(
            kTmxDocName, fn, [&](TSysXMLDocument& d) { loaded.LoadFromXML(d); })) {
        // The move destroys the items held so far, so item pointers obtained from the dictionary
        // before a load must not be used after it.
        GetTmxDict() = std::move(loaded);
    }
}

void TOpenTmxItem::TmxSave() {
    const std::string fn = JoinPath(AppResDir(), kTmxDictFile);
    const TDict& dict = GetTmxDict();
    XmlDocumentManager().TrySaveXMLDocument(kTmxDocName, fn,
                                            [&](TSysXMLDocument& d) { dict.SaveToXML(d); });
}

// ---- Dictionary ----

bool TOpenTmxItem::TDict::FindOrCreateItem(const std::string& Key, TOpenTmxItem*& Res) {
    if (TryGetValue(Key, Res)) {
        return true;
    }
    auto item = std::make_unique<TOpenTmxItem>();
    item->Init(Key, "");
    // The pointer is taken before ownership moves into the map; it stays good because the map
    // holds the item by pointer and later insertions do not move it.
    Res = item.get();
    Add(std::move(item));
    return false;
}

bool TOpenTmxItem::TDict::TryGetValue(const std::string& Key, TOpenTmxItem*& Res) const {
    auto it = FLocalDict.find(UpperCase(Key));
    // A miss sets Res to null, so callers may test either the result or the pointer.
    Res = it == FLocalDict.end() ? nullptr : it->second.get();
    return Res != nullptr;
}

void TOpenTmxItem::TDict::Add(std::unique_ptr<TOpenTmxItem> Item) {
    QV_ASSERT(Item != nullptr);
    // FBaseArtNr is public and may have been changed since Init, so the key is put in upper case
    // again here; TryGetValue searches for upper case only. An item already stored under the key
    // is destroyed, which means that the last of several duplicates in a file wins.
    Item->FBaseArtNr = UpperCase(Item->FBaseArtNr);
    const std::string key = Item->FBaseArtNr;
    FLocalDict[key] = std::move(Item);
}

void TOpenTmxItem::TDict::LoadFromXML(TSysXMLDocument& Doc) {
    // The old content goes first and an unknown class throws in the middle of the list, so a
    // failure leaves this dictionary partly filled. Callers that need the old state load into a
    // separate one, as TmxLoad does.
    Clear();
    Doc.GetGroupItem(kDictGroup, [&](TSysXMLDocument& d) {
        for (auto& g : d.Groups("Item")) {
            TSysXMLDocument& item = g.Doc();
            const std::string cls = item.GetItemString("Class", "");
            const TRttiType* type = FindRttiType(cls);
            const TRttiClass* c = type ? type->AsClass() : nullptr;
            // The class name comes from the file, and the static_cast below is valid only for
            // TOpenTmxItem and classes derived from it.
            if (!c || !c->InheritsFrom(TOpenTmxItem::StaticClass())) {
                throw eMinor(SafeFormat("no class \"%s\"", {cls}));
            }
            std::unique_ptr<TOpenTmxItem> obj(static_cast<TOpenTmxItem*>(c->Create().release()));
            if (!obj) {
                throw eMinor(SafeFormat("no class \"%s\"", {cls}));
            }
            obj->Init(item.GetItemString("FBaseArtNr", ""), item.GetItemString("FTMSeq", ""));
            Add(std::move(obj));
        }
    });
}

void TOpenTmxItem::TDict::SaveToXML(TSysXMLDocument& Doc) const {
    std::vector<const TOpenTmxItem*> items;
    for (const auto& [key, item] : FLocalDict) {
        items.push_back(item.get());
    }
    // Equal sort keys are possible: "007" and "7" both pad to "000000000007". The stable sort then
    // keeps the order of the map, so the same content gives the same file each time.
    std::stable_sort(items.begin(), items.end(), [](const TOpenTmxItem* a, const TOpenTmxItem* b) {
        return CompareText(a->NumSort(), b->NumSort()) < 0;
    });
    Doc.CreateGroup(kDictGroup);
    Doc.SetItem("Count", Count());
    for (const TOpenTmxItem* item : items) {
        Doc.CreateGroup("Item");
        // The item's actual class is stored, so a derived item is created as its own class on
        // loading; only the two fields below travel with it.
        Doc.SetItem("Class", item->ClassType()->QualifiedName());
        Doc.SetItem("FBaseArtNr", item->FBaseArtNr);
        Doc.SetItem("FTMSeq", item->FTMSeq);
        Doc.CloseGroup();
    }
    Doc.CloseGroup();
}

bool TOpenTmxItem::TDict::TryGetTmsViaLibName(const std::string& Name, std::string& Res) const {
    TOpenTmxItem* item = nullptr;
    // An item with an empty sequence still counts as found, so the result, not Res, tells whether
    // there is an entry.
    Res = TryGetValue(Name, item) ? item->FTMSeq : std::string();
    return item != nullptr;
}

bool TOpenTmxItem::TDict::TryGetTmsViaSourceFN(const std::string& FileName,
                                               std::string& Res) const {
    Res.clear();
    const std::string side = SideFileOf(FileName);
    if (IsInResourcesFolder(side)) {
        return TryGetTmsViaLibName(KeyOf(FileName), Res);
    }
    return TryReadTmxSideFile(side, Res);
}

void TOpenTmxItem::TDict::SetTmsViaSourceFN(const std::string& FileName, const std::string& Value) {
    const std::string side = SideFileOf(FileName);
    if (IsInResourcesFolder(side)) {
        TOpenTmxItem* item = nullptr;
        // Whether the item is new does not matter here: it receives the value either way, and the
        // whole dictionary is saved after each change.
        FindOrCreateItem(KeyOf(FileName), item);
        item->SetTMSeq(Value);
        TmxSave();
        return;
    }
    TTextFile f;
    if (CreateTextFile(f, side) != 0) {
        throw eMinor(SafeFormat("SetTmsViaSourceFN: cannot write \"%s\"", {side}));
    }
    // The value has to be a single line, because TryReadTmxSideFile reads back only the first one.
    f.WriteLn(Value);
    f.Close();
}

TOpenTmxItem::TDict& GetTmxDict() {
    QV_ASSERT_MSG(GTmxDict != nullptr, "OpenTmx not initialised");
    return *GTmxDict;
}

// ---- Files ----

bool TryReadTmxSideFile(const std::string& SideFileName, std::string& Res) {
    Res.clear();
    if (!FileExists(SideFileName)) {
        return false;
    }
    TTextFile f;
    if (OpenTextFileRead(f, SideFileName) != 0) {
        return false;
    }
    f.ReadLn(Res);
    return true;
}

bool IsInResourcesFolder(const std::string& FileName) {
    std::string res = AppResDir();
    // The closing slash keeps a sibling folder out: with "/app/res" as the resources folder,
    // "/app/res2/a.tmx" would otherwise pass as inside it.
    if (!res.empty() && res.back() != '/') {
        res += '/';
    }
    return StartsText(res, FileName);
}

bool IsPlainFileName(const std::string& Name) {
    return !Name.empty() && Name.find_first_of("/\\:") == std::string::npos &&
           Name.find("..") == std::string::npos;
}

std::string FindFileNoCase(const std::string& Folder, const std::string& Name) {
    if (!IsPlainFileName(Name)) {
        return {};
    }
    const std::string exact = JoinPath(Folder, Name);
    if (FileExists(exact)) {
        return exact;
    }
    std::error_code ec;
    std::vector<std::string> found;
    // With the error code a folder that cannot be opened yields an empty range instead of an
    // exception, and the search ends without a match.
    for (const auto& e : std::filesystem::directory_iterator(Folder, ec)) {
        const std::string n = e.path().filename().string();
        if (SameText(n, Name)) {
            found.push_back(n);
        }
    }
    if (found.empty()) {
        return {};
    }
    // Several spellings: the same one on every machine.
    std::sort(found.begin(), found.end());
    return JoinPath(Folder, found.front());
}

void OpenTmxInitialize() {
    // Calls nest: the first one creates an empty dictionary, which TmxLoad fills, and only the
    // matching last OpenTmxFinalize destroys it. References from GetTmxDict are good until then.
    if (GTmxRefCount++ == 0) {
        GTmxDict = std::make_unique<TOpenTmxItem::TDict>();
        RegisterRttiTypes<TOpenTmxItem>();
    }
}

void OpenTmxFinalize() {
    if (GTmxRefCount > 0 && --GTmxRefCount == 0) {
        GTmxDict.reset();
    }
}
