/*
 * Keeps named geometry entries in libraries and the libraries in one shared, use-counted list.
 * Initialize must run before the global accessors return anything, and the Finalize call that
 * matches the first Initialize level frees it all. An entry owns its records as children, while a
 * table of byte indices says which child serves which purpose, so removing a child means
 * renumbering the table. For each pass, entries are marked unused, marked in use again by
 * FindOrCreate, and then numbered by ValidateCallIndices.
 */
#include "OpenLibrary.h"

#include <cstring>
#include <filesystem>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysObj.Chunk.h"
#include "SysRtti.h"

QV_RTTI_CLASS(OpenLibrary, TOpenBinaryLibEntry) {}
QV_RTTI_CLASS(OpenLibrary, TOpenBinaryLibrary) {}
QV_RTTI_CLASS(OpenLibrary, TOpenBinaryLibraryList) {}

namespace {
// Indexed by TOpenBinaryLibClasses, so the order must match that enum. The names appear only in
// the text dump.
const char* const ClassNames[OpenBinaryLibClassCount] = {
    "oblFacesLight",     "oblFacesNormal",      "oblFacesDetailed", "oblLinesNormal",
    "oblLinesDetailed",  "oblEdgesLight",       "oblEdgesNormal",   "oblEdgesDetailed",
    "oblPointsStandard", "oblPointsAdditional", "oblCaption"};

// List owns the libraries; Global merely points to one of them and must be cleared with the list.
// Users counts the Initialize calls not yet matched by Finalize.
struct TGlobalLibs {
    std::unique_ptr<TOpenBinaryLibraryList> List;
    TOpenBinaryLibrary* Global = nullptr;
    int Users = 0;
};
TGlobalLibs& Globals() {
    static TGlobalLibs g;
    return g;
}
} // namespace

// ---- TOpenBinaryLibEntry ----

TOpenBinaryLibEntry::TOpenBinaryLibEntry(const std::string& Name) : TOpenBinaryList(true) {
    SetName(Name);
    // Fills each slot with 255, which ClassIndex reads as -1.
    std::memset(FClasses, OpenBinaryLibNoChild, sizeof(FClasses));
}

std::string TOpenBinaryLibEntry::FullName() const {
    return (FLib ? FLib->Name() : std::string("Local")) + "-" + GetName();
}

// Compares addresses, not contents; -1 when the object is not a child of this entry.
int TOpenBinaryLibEntry::ChildIndex(const TOpenBinaryObject* O) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItems(i) == O) {
            return i;
        }
    }
    return -1;
}

void TOpenBinaryLibEntry::SetCompilableObjects(
    std::unique_ptr<TSysCompilableGraphicObject> _FacesCGO,
    std::unique_ptr<TSysCompilableGraphicObject> _EdgesCGO) {
    QV_ASSERT(!FFacesCGO && !FEdgesCGO);
    FFacesCGO = std::move(_FacesCGO);
    FEdgesCGO = std::move(_EdgesCGO);
}

// Covers both an empty slot and an index beyond the present children, so callers need only test
// for null.
TOpenBinaryObject* TOpenBinaryLibEntry::GetClasses(TOpenBinaryLibClasses I) const {
    const int c = ClassIndex(I);
    return c >= 0 && c < Count() ? GetItems(c) : nullptr;
}

// Points a slot to a record that is already a child, or empties it when NewVal is null. The former
// record is deleted if no other slot uses it.
void TOpenBinaryLibEntry::SetClasses(TOpenBinaryLibClasses I, TOpenBinaryObject* NewVal) {
    TOpenBinaryObject* old = GetClasses(I);
    if (NewVal && old == NewVal) {
        return;
    }
    // Emptied before the search for other users; otherwise this slot would itself count as one and
    // the old record would never be deleted.
    FClasses[I] = OpenBinaryLibNoChild;
    if (old) {
        const int removed = ChildIndex(old);
        bool shared = false;
        for (int s = 0; s < OpenBinaryLibClassCount; ++s) {
            shared = shared || ClassIndex(static_cast<TOpenBinaryLibClasses>(s)) == removed;
        }
        if (!shared) {
            Delete(removed);
            // Children after the removed one move down by one. With slots 0, 1, 2 and child 0
            // deleted, the other two become 0 and 1. The marker 255 must be left out, or an empty
            // slot would turn into index 254.
            for (std::uint8_t& s : FClasses) {
                if (s != OpenBinaryLibNoChild && s > removed) {
                    --s;
                }
            }
        }
    }
    if (NewVal) {
        // Looked up only now, because the deletion above may have shifted the position of the new
        // record.
        int at = ChildIndex(NewVal);
        QV_ASSERT(at >= 0);
        FClasses[I] = static_cast<std::uint8_t>(at);
        NewVal->Close();
        FReady = true;
    }
}

void TOpenBinaryLibEntry::SetClasses(TOpenBinaryLibClasses I,
                                     std::unique_ptr<TOpenBinaryObject> NewVal) {
    TOpenBinaryObject* p = NewVal.get();
    // The record must become a child first, since the pointer overload requires it. A null
    // argument adds nothing and just empties the slot.
    if (p && ChildIndex(p) < 0) {
        QV_ASSERT(Count() < OpenBinaryLibNoChild);
        Add(std::move(NewVal));
    }
    SetClasses(I, p);
}

// The compiled objects, the matrices, the in-use mark and the call index are left as they are.
void TOpenBinaryLibEntry::Reset() {
    Clear();
    std::memset(FClasses, OpenBinaryLibNoChild, sizeof(FClasses));
    FReady = false;
}

// Writes the name, the class table and then the children. LoadFromStream reads in the same order,
// so a change here needs the same change there.
void TOpenBinaryLibEntry::SaveToStream(TStream& S) {
    TChunk c("Lib#");
    c.ConnectToStream(S);
    c.SaveToStream();
    c.SaveStringToStream(GetName());
    c.SaveFlexDataToStream(FClasses, OpenBinaryLibClassCount);
    TOpenBinaryList::SaveToStream(S);
    c.DisconnectFromStream();
}

void TOpenBinaryLibEntry::LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount) {
    TChunk c("Lib#");
    c.ConnectToStream(S);
    c.LoadFromStream(ckHeader);
    SetName(c.LoadStringFromStream());
    std::memset(FClasses, 0, sizeof(FClasses));
    c.LoadFlexDataFromStream(FClasses, OpenBinaryLibClassCount);
    TOpenBinaryList::LoadFromStream(S, NStart, NCount);
    // Set only after the children have been read, as the class table refers to them by position.
    FReady = true;
}

void TOpenBinaryLibEntry::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    for (int s = 0; s < OpenBinaryLibClassCount; ++s) {
        AddDumpLine(SL, TabLevel,
                    std::string("Class[") + ClassNames[s] +
                        "]=" + std::to_string(ClassIndex(static_cast<TOpenBinaryLibClasses>(s))));
    }
    TOpenBinaryList::DoSaveToStrings(SL, TabLevel);
}

// ---- TOpenBinaryLibrary ----

TOpenBinaryLibEntry* TOpenBinaryLibrary::FindOrCreate(const std::string& _Name) {
    QV_ASSERT(!_Name.empty());
    auto it = FIndex.find(_Name);
    TOpenBinaryLibEntry* e = nullptr;
    if (it != FIndex.end()) {
        e = it->second;
    } else {
        FEntries.push_back(std::make_unique<TOpenBinaryLibEntry>(_Name));
        e = FEntries.back().get();
        e->FLib = this;
        // The index holds plain pointers. They survive growth of FEntries because the vector moves
        // the unique_ptrs, not the entries.
        FIndex.emplace(_Name, e);
    }
    e->SetInUse(true);
    return e;
}

void TOpenBinaryLibrary::SaveToStrings(TStringList& SL) {
    for (auto& e : FEntries) {
        if (e->InUse()) {
            SL.Add(e->GetName());
            e->SaveToStrings(SL, 1);
        }
    }
}

void TOpenBinaryLibrary::SaveToTextFile(const std::string& FileName) {
    TStringList sl;
    SaveToStrings(sl);
    sl.SaveToFile(FileName);
}

// Entries are kept for reuse; only their mark and call number are withdrawn. FindOrCreate marks
// them again when they are requested.
void TOpenBinaryLibrary::MarkEntriesUnused() {
    for (auto& e : FEntries) {
        e->SetInUse(false);
        e->SetCallIndex(-1);
    }
}

// N is carried on to the caller. Starting at 5 with entries used, unused, used, they get 5, -1, 6
// and N leaves as 7.
void TOpenBinaryLibrary::ValidateCallIndices(std::int32_t& N) {
    for (auto& e : FEntries) {
        e->SetCallIndex(e->InUse() ? N++ : -1);
    }
}

// ---- TOpenBinaryLibraryList ----

TOpenBinaryLibrary* TOpenBinaryLibraryList::Add(const std::string& _LibName,
                                                const std::string& _FileName) {
    namespace fs = std::filesystem;
    const std::string prefix = "LibListAdd (\"" + _LibName + "\", \"" + _FileName + "\")\r";
    std::string libName;
    std::string file;
    // With a file name, the library name must be bare, without path or extension. Without one, the
    // library name may itself be a path: "parts/Bolts.lib" gives the name "Bolts" and that path as
    // the file.
    if (!_FileName.empty()) {
        QV_ASSERT_MSG(SameText(_LibName, fs::path(_LibName).stem().string()),
                      prefix + "LibName darf keinen Dateipfad enthalten");
        libName = _LibName;
        file = _FileName;
    } else {
        libName = fs::path(_LibName).stem().string();
        if (libName != _LibName) {
            file = _LibName;
        }
    }
    if (!file.empty()) {
        const fs::path dir = fs::path(file).parent_path();
        std::error_code ec;
        // A file name without a directory part passes. The error_code overload reports a failed
        // lookup as false instead of throwing.
        QV_ASSERT_MSG(dir.empty() || fs::is_directory(dir, ec),
                      prefix + "FileName muss einen Dateipfad enthalten");
    }
    for (auto& l : FLibs) {
        if (SameText(l->Name(), _LibName) || SameText(l->Name(), libName)) {
            return l.get();
        }
    }
    FLibs.push_back(std::make_unique<TOpenBinaryLibrary>(libName));
    return FLibs.back().get();
}

void TOpenBinaryLibraryList::Reset(bool Hard) {
    // Runs backwards, so that erasing an element does not shift those still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Hard && FLibs[i].get() != Globals().Global) {
            FLibs.erase(FLibs.begin() + i);
        } else {
            FLibs[i]->MarkEntriesUnused();
        }
    }
}

void TOpenBinaryLibraryList::MarkEntriesUnused() {
    for (auto& l : FLibs) {
        l->MarkEntriesUnused();
    }
}

// One counter runs through all libraries, which makes the call indices unique across the list and
// not just within a library.
void TOpenBinaryLibraryList::ValidateCallIndices() {
    std::int32_t n = 0;
    for (auto& l : FLibs) {
        l->ValidateCallIndices(n);
    }
}

void TOpenBinaryLibraryList::SaveToStrings(TStringList& SL) {
    for (auto& l : FLibs) {
        l->SaveToStrings(SL);
    }
}

// The first call creates the list and its "Global" library; later calls only raise the count. Each
// needs its own Finalize.
void TOpenBinaryLibraryList::Initialize() {
    TGlobalLibs& g = Globals();
    if (!g.List) {
        g.List = std::make_unique<TOpenBinaryLibraryList>();
        g.Global = g.List->Add("Global", "");
    }
    QV_ASSERT(g.List && g.Global);
    ++g.Users;
}

void TOpenBinaryLibraryList::Finalize() {
    TGlobalLibs& g = Globals();
    QV_ASSERT(g.List && g.Global && g.Users > 0);
    // Only the last user frees the list. Pointers to libraries and entries obtained earlier are
    // invalid from then on.
    if (--g.Users == 0) {
        g.Global = nullptr;
        g.List.reset();
    }
}

TOpenBinaryLibraryList* OpenBinaryLibraryList() {
    return Globals().List.get();
}

TOpenBinaryLibrary* GlobalOpenBinaryLibrary() {
    return Globals().Global;
}
