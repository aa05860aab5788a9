// The program's settings store: one ini file per installation kind, sections and values.
#include "SysRegistry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.h"
#include "SysWinDirs.h"

// The backing file in the Windows ini form: "[Section]" blocks of "Ident=Value" lines.
// Sections and identifiers match without regard to case. The file is read again when another
// process changed it, and every write replaces it atomically.
class TSysRegistry::TStore {
public:
    // The constructor reads the file at once; a missing file simply gives an empty store.
    explicit TStore(std::string FileName) : FFileName(std::move(FileName)) { Reload(); }

    // Looks for changes by another process first, then takes the first entry whose name matches.
    // Value stays untouched when the result is false, so callers must test the result before using
    // it.
    bool TryRead(const std::string& Section, const std::string& Ident, std::string& Value) {
        Refresh();
        const TSection* sec = Find(Section);
        if (!sec) {
            return false;
        }
        for (const auto& [ident, value] : sec->Values) {
            if (SameText(ident, Ident)) {
                Value = value;
                return true;
            }
        }
        return false;
    }

    // Changes one entry in memory and then rewrites the whole file. The text checks come before
    // anything is touched, so a refused text alters neither memory nor file. Refresh has to
    // precede the change: Save writes all of FSections, and a stale copy would undo what another
    // process stored meanwhile.
    void Write(const std::string& Section, const std::string& Ident, const std::string& Value) {
        CheckText(Section, "]");
        CheckText(Ident, "=");
        // A value may contain "=" because Reload splits at the first one only: "A=b=c" reads back
        // as identifier "A" with value "b=c".
        CheckText(Value, "");
        CheckName(Section);
        CheckName(Ident);
        Refresh();
        TSection* sec = Find(Section);
        if (!sec) {
            // push_back may move the sections in memory, so the pointer is taken from the vector
            // afterwards.
            FSections.push_back({Section, {}});
            sec = &FSections.back();
        }
        bool found = false;
        // An existing entry keeps its place and the spelling of its stored identifier; only the
        // value is replaced.
        for (auto& entry : sec->Values) {
            if (SameText(entry.first, Ident)) {
                entry.second = Value;
                found = true;
                break;
            }
        }
        if (!found) {
            sec->Values.emplace_back(Ident, Value);
        }
        Save();
    }

    // The file is written only when a section was found. erase invalidates the iterator, so the
    // method returns straight after saving.
    void EraseSection(const std::string& Section) {
        Refresh();
        for (auto it = FSections.begin(); it != FSections.end(); ++it) {
            if (SameText(it->Name, Section)) {
                FSections.erase(it);
                Save();
                return;
            }
        }
    }

    // Removing the last entry leaves the section itself in place, and Save still writes its header
    // line.
    void DeleteKey(const std::string& Section, const std::string& Ident) {
        Refresh();
        TSection* sec = Find(Section);
        if (!sec) {
            return;
        }
        for (auto it = sec->Values.begin(); it != sec->Values.end(); ++it) {
            if (SameText(it->first, Ident)) {
                sec->Values.erase(it);
                Save();
                return;
            }
        }
    }

private:
    // Entries are kept in a vector rather than a map, so the order of the file survives a rewrite.
    struct TSection {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Values;
    };

    // A line break (or the closing character of its field) would let a value forge further
    // lines of the file; bytes that are no UTF-8 would read back as other characters.
    static void CheckText(const std::string& S, const char* Forbidden) {
        // Forbidden extends the set of refused characters: "]" for a section gives three of them,
        // CR, LF and "]", while an empty text leaves just the line breaks.
        if (S.find_first_of(std::string("\r\n") + Forbidden) != std::string::npos ||
            !IsValidUtf8(S)) {
            throw TSysRegistry::eMinor(
                SafeFormat("Ungültiger Text für die Einstellungen: \"%s\"", {S}));
        }
    }

    // Names are read without blanks at their ends: a name with one would not be found again.
    static void CheckName(const std::string& S) {
        if (TrimBlanks(Trim(S)) != S) {
            throw TSysRegistry::eMinor(
                SafeFormat("Ungültiger Name für die Einstellungen: \"%s\"", {S}));
        }
    }

    // The pointer leads into FSections and holds only until sections are added, erased or
    // reloaded.
    TSection* Find(const std::string& Section) {
        for (TSection& sec : FSections) {
            if (SameText(sec.Name, Section)) {
                return &sec;
            }
        }
        return nullptr;
    }

    // The state of the file as last read or written; any difference in existence, size or time
    // makes Refresh read it again.
    struct TStamp {
        bool Exists = false;
        std::int64_t Size = 0, MTimeNs = 0;
        bool operator==(const TStamp&) const = default;
    };

    // A file that cannot be queried yields the default stamp, so a file that stays missing
    // compares equal and causes no reload. Seconds and nanoseconds are joined into one number: 2 s
    // and 5 ns become 2000000005. Nanoseconds and size help to notice changes within the same
    // second.
    TStamp Stamp() const {
        struct stat st {};
        if (::stat(FFileName.c_str(), &st) != 0) {
            return {};
        }
        return {true, static_cast<std::int64_t>(st.st_size),
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    // Called at the start of each read and change, so that these work on the current file; it
    // costs one stat call when nothing changed.
    void Refresh() {
        if (Stamp() != FStamp) {
            Reload();
        }
    }

    // A value is written so that the document's reading gives it back: one read trims the
    // ends of a line and of a value, so a value with blanks at an end, or one that stands in
    // double quotes itself, is written in a further pair of quotes that reading takes off.
    static bool NeedsQuotes(const std::string& Value) {
        // The value " a" is written as "\" a\"", and a value already in quotes gets a second pair,
        // of which Reload removes one. A single quote character needs none, since Reload strips
        // quotes only from two characters upwards.
        return !Value.empty() &&
               (TrimBlanks(Trim(Value)) != Value ||
                (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"'));
    }

    // The file read by the program's ini document; its lines split at the first "=".
    void Reload() {
        FSections.clear();
        // The stamp is taken before the bytes are read. If the file changes during the reading,
        // the next Refresh sees a different stamp and reads once more; a stamp taken afterwards
        // would hide that change.
        FStamp = Stamp();
        std::string bytes;
        if (!FStamp.Exists || !TryLoadFileBytes(FFileName, bytes)) {
            return;
        }
        TStringList lines;
        lines.SetText(DecodeText(bytes, TTextEncoding::Utf8));
        TSysIniFile doc;
        doc.LoadFromStrings(lines);
        // The list returned by CreateSectionlist belongs to the caller, so the unique_ptr frees
        // it.
        const std::unique_ptr<TStringList> names(doc.CreateSectionlist());
        TStringList values;
        for (const auto& name : *names) {
            doc.ReadSectionValues(name.S, values);
            TSection sec{Trim(name.S), {}};
            for (const auto& item : values) {
                const std::string& line = item.S;
                const auto eq = line.find('=');
                // Lines without "=" and lines starting with ";" are not kept, so the next Save
                // writes the file without them. An empty line has no "=", which ends the test
                // before line[0] is looked at.
                if (eq == std::string::npos || line[0] == ';') {
                    continue;
                }
                std::string value = Trim(line.substr(eq + 1));
                // Exactly one pair of quotes comes off, after trimming, so blanks inside the
                // quotes survive. This is the counterpart of NeedsQuotes.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    value = value.substr(1, value.size() - 2);
                }
                sec.Values.emplace_back(Trim(line.substr(0, eq)), std::move(value));
            }
            FSections.push_back(std::move(sec));
        }
    }

    void Save() {
        std::string text;
        for (const TSection& sec : FSections) {
            text += "[" + sec.Name + "]\r\n";
            for (const auto& [ident, value] : sec.Values) {
                text += ident + "=" + (NeedsQuotes(value) ? "\"" + value + "\"" : value) + "\r\n";
            }
            text += "\r\n";
        }
        ForceFileFolderPath(FFileName);
        SaveFileBytesAtomic(FFileName, text);
        // Taking the new stamp keeps the next Refresh from treating the store's own write as a
        // foreign change.
        FStamp = Stamp();
    }

    std::string FFileName;
    std::vector<TSection> FSections;
    TStamp FStamp;
};

namespace {

// 0 is neither store kind and means that none has been chosen yet.
int GRegistryMode = 0;
TSysRegistry* GAppSettings = nullptr;

std::string StoreFileOfKind(int Kind) {
    return Kind == rkRegistry ? RegistryStoreFileName() : RegistryIniFileName();
}

} // namespace

// While no mode is set, the file name stays empty and the assertion in the constructor called here
// reports the missing choice.
TSysRegistry::TSysRegistry(const std::string& MainSection)
    : TSysRegistry(MainSection, GRegistryMode,
                   GRegistryMode == rkRegistry || GRegistryMode == rkIniFile
                       ? StoreFileOfKind(GRegistryMode)
                       : std::string()) {}

TSysRegistry::TSysRegistry(const std::string& MainSection, int Kind, const std::string& FileName)
    : FMainSection(MainSection), FKind(Kind), FFileName(FileName) {
    // The kind is checked before the store is made, because making it already reads the file.
    QV_ASSERT_MSG(Kind == rkRegistry || Kind == rkIniFile, "TSysRegistry.Create");
    FIniF = std::make_unique<TStore>(FFileName);
}

TSysRegistry::~TSysRegistry() {
    if (FErrors && FErrors->Count() > 0) {
        // An exception leaving a destructor would end the program, so a failure to write the error
        // list is dropped.
        try {
            const std::string target = FErrorFileName.empty()
                                           ? JoinPath(AppTempDir(), "RegistryErrors.txt")
                                           : FErrorFileName;
            FErrors->SaveToFile(target);
        } catch (...) {
            // the store goes away in any case; the errors were passed to the callers
        }
    }
}

const std::string& TSysRegistry::FileName() const {
    QV_ASSERT_MSG(FKind == rkIniFile, "TSysRegistry.FileName");
    return FFileName;
}

// Only the part after the last backslash names the section in the file, so "X\\Y" and "Z\\Y" below
// the main section share the section "Y". Sections outside the main section, and all sections when
// the main section is empty, pass unchanged.
std::string TSysRegistry::NormalizeSection(const std::string& Section) const {
    if (!FMainSection.empty() && StartsText(FMainSection, Section)) {
        const auto slash = Section.rfind('\\');
        return slash == std::string::npos ? Section : Section.substr(slash + 1);
    }
    return Section;
}

// Default stands in only for a missing entry; an entry stored with an empty value returns the
// empty text.
std::string TSysRegistry::ReadString(const std::string& Section, const std::string& Ident,
                                     const std::string& Default) const {
    std::string value;
    return FIniF->TryRead(NormalizeSection(Section), Ident, value) ? value : Default;
}

// The list is made at the first error and opens with a line naming the main section, so a null
// FErrors means that nothing was collected.
void TSysRegistry::CollectError(const std::string& Section, const std::string& Ident,
                                const std::string& Value, const Exception& E) {
    if (!FErrors) {
        FErrors = std::make_unique<TStringList>();
        FErrors->Add(SafeFormat("MainSection=\"%s\"", {FMainSection}));
    }
    FErrors->Add(SafeFormat("[%s] %s=\"%s\": %s=\"%s\"",
                            {Section, Ident, Value, E.ClassName(), E.Message()}));
}

// The portable kind passes each failure straight to the caller. The per-user kind collects a
// failure and tries once more; if the second attempt fails too, its exception reaches the caller.
void TSysRegistry::Write(const std::string& Section, const std::string& Ident,
                         const std::string& Value) {
    const std::string section = NormalizeSection(Section);
    if (FKind != rkRegistry) {
        FIniF->Write(section, Ident, Value);
        return;
    }
    try {
        FIniF->Write(section, Ident, Value);
    } catch (const eMinor&) {
        // eMinor is thrown for text the store refuses. A second try with the same text would fail
        // again, so it is neither collected nor repeated.
        throw;
    } catch (const Exception& e) {
        CollectError(section, Ident, Value, e);
        FIniF->Write(section, Ident, Value);
    }
}

void TSysRegistry::WriteString(const std::string& Section, const std::string& Ident,
                               const std::string& Value) {
    Write(Section, Ident, Value);
}

// A missing entry and a text that is no number both give Default.
int TSysRegistry::ReadInteger(const std::string& Section, const std::string& Ident,
                              int Default) const {
    int value = Default;
    return TryStrToInt(ReadString(Section, Ident, ""), value) ? value : Default;
}

void TSysRegistry::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
    Write(Section, Ident, IntToStr(Value));
}

// Any number but 0 counts as true, so a stored "2" reads as true. Text that is no number, such as
// "yes", gives Default.
bool TSysRegistry::ReadBool(const std::string& Section, const std::string& Ident,
                            bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TSysRegistry::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    Write(Section, Ident, Value ? "1" : "0");
}

double TSysRegistry::ReadFloat(const std::string& Section, const std::string& Ident,
                               double Default) const {
    const std::string text = ReadString(Section, Ident, "");
    return text.empty() ? Default : StrToFloatDotDef(text, true, Default);
}

void TSysRegistry::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
    Write(Section, Ident, GeneralNumberText(Value, 15));
}

int TSysRegistry::ReadStrings(const std::string& Section, TStringList& List) const {
    List.Clear();
    // A negative "Count" is treated as 0. Missing texts become empty entries, so the positions
    // hold: with "Count" 3 and no entry "1", List gets three items, the second one empty.
    const int count = std::max(0, ReadInteger(Section, "Count", 0));
    for (int i = 0; i < count; ++i) {
        List.Add(ReadString(Section, IntToStr(i), ""));
    }
    return count;
}

// Each entry is a write of its own, so a list of three texts saves the file four times. Older
// entries beyond "Count" are not read by ReadStrings.
void TSysRegistry::WriteStrings(const std::string& Section, const TStringList& List) {
    WriteInteger(Section, "Count", List.Count());
    for (int i = 0; i < List.Count(); ++i) {
        WriteString(Section, IntToStr(i), List[i]);
    }
}

void TSysRegistry::EraseSection(const std::string& Section) {
    FIniF->EraseSection(NormalizeSection(Section));
}

void TSysRegistry::DeleteKey(const std::string& Section, const std::string& Ident) {
    FIniF->DeleteKey(NormalizeSection(Section), Ident);
}

TColor TSysRegistry::ReadColor(const std::string& Section, const std::string& Entry,
                               TColor DefColor) const {
    return StringToColorDef(ReadString(Section, Entry + ".Color", ""), DefColor);
}

void TSysRegistry::WriteColor(const std::string& Section, const std::string& Entry, TColor Color) {
    WriteString(Section, Entry + ".Color", ColorToString(Color));
}

// Tells a stored empty value from a missing one, which ReadString with an empty Default cannot do.
bool TSysRegistry::ValueExists(const std::string& Section, const std::string& Ident) const {
    std::string value;
    return FIniF->TryRead(NormalizeSection(Section), Ident, value);
}

// The values follow the field order of TFormRect. "Maximized" is not part of the result; a caller
// reads it with ReadBool.
TFormRect TSysRegistry::ReadFormRect(const std::string& Section, const TFormRect& Current) const {
    return {ReadInteger(Section, "Left", Current.Left), ReadInteger(Section, "Top", Current.Top),
            ReadInteger(Section, "Width", Current.Width),
            ReadInteger(Section, "Height", Current.Height)};
}

void TSysRegistry::WriteFormRect(const std::string& Section, const TFormRect& Rect,
                                 bool Maximized) {
    WriteBool(Section, "Maximized", Maximized);
    WriteInteger(Section, "Left", Rect.Left);
    WriteInteger(Section, "Top", Rect.Top);
    WriteInteger(Section, "Width", Rect.Width);
    WriteInteger(Section, "Height", Rect.Height);
}

void TSysRegistry::CheckRegistryMigration() {
    try {
        CheckRegistryMigration(RegistryIniFileName());
    } catch (...) {
        // the store then starts empty
    }
}

// Works on paths like "/base/10250/AppData/Registry.ini". The part before "/AppData" must end in a
// revision number, here 10250, and the rest is looked up below the sibling folders. With siblings
// 10100 and 10200 that both hold settings, 10200 is offered.
bool TSysRegistry::CheckRegistryMigration(const std::string& IniFileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Existing settings are never replaced, so the question comes up only while this revision has
    // no file.
    if (fs::exists(IniFileName, ec)) {
        return false;
    }
    const auto at = IniFileName.find("/AppData");
    if (at == std::string::npos) {
        return false;
    }
    const fs::path root(IniFileName.substr(0, at));
    const std::string rest = IniFileName.substr(at);
    int revision = 0;
    if (!TryStrToInt(root.filename().string(), revision)) {
        return false;
    }
    // The newest older revision whose settings exist: the folders beside the root are
    // listed instead of probing every number down to 10000.
    int best = -1;
    for (const auto& entry : fs::directory_iterator(root.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        int v = 0;
        // Comparing with IntToStr admits only the plain spelling of a number: "010200" is skipped,
        // because the candidate path is rebuilt from the number later. Revisions from the current
        // one upwards are skipped, as are those not above the best so far.
        if (!TryStrToInt(name, v) || IntToStr(v) != name || v < 10000 || v >= revision ||
            v <= best) {
            continue;
        }
        // best rises only when the settings file is there, so a newer folder without settings does
        // not hide an older one that has them.
        if (fs::exists(root.parent_path().string() + "/" + name + rest, ec)) {
            best = v;
        }
    }
    if (best < 0) {
        return false;
    }
    const std::string candidate = root.parent_path().string() + "/" + IntToStr(best) + rest;
    const int answer = UiHook().ShowMessage(
        SafeFormat("Qv-Tessar settings from previous revision %d found.\rCopy settings to this "
                   "new revision ?",
                   {best}),
        "Confirmation required", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    if (answer != IDYES) {
        return false;
    }
    // Copied beside the target and renamed, so that a failed copy leaves no half file.
    fs::create_directories(fs::path(IniFileName).parent_path(), ec);
    const std::string temp = IniFileName + ".migrating";
    // The target is tested again because it may have come into being while the question was open,
    // and the rename would replace it.
    bool copied = fs::copy_file(candidate, temp, fs::copy_options::overwrite_existing, ec) && !ec &&
                  !fs::exists(IniFileName);
    if (copied) {
        fs::rename(temp, IniFileName, ec);
        copied = !ec;
    }
    // After any failure the temporary copy is removed; the result is already settled, so the error
    // code of the removal is ignored.
    if (!copied) {
        fs::remove(temp, ec);
    }
    return copied;
}

void ChooseRegistryMode(TRunMode RunMode) {
    if (RunMode == TSysWinDirs::rmWindows) {
        SetRegistryMode(rkRegistry);
    } else {
        SetRegistryMode(rkIniFile);
        // An existing "Registry.ini" ends the migration at once, so a write to the portable store
        // before this call would suppress the offer.
        TSysRegistry::CheckRegistryMigration();
    }
}

// Only stores made afterwards follow the new kind. A global store that already exists keeps its
// own until FreeAppSettings destroys it.
void SetRegistryMode(int Kind) {
    GRegistryMode = Kind;
}

int RegistryMode() {
    return GRegistryMode;
}

// Group and name form the main section, so both must be set before the first call. The reference
// stays valid until FreeAppSettings.
TSysRegistry& AppSettings() {
    if (!GAppSettings) {
        QV_ASSERT_MSG(!AppGroup().empty() && !AppName().empty(), "AppSettings");
        GAppSettings = new TSysRegistry("\\Software\\" + AppGroup() + "\\" + AppName());
    }
    return *GAppSettings;
}

void FreeAppSettings() {
    delete GAppSettings;
    // With the pointer cleared, a repeated call does no harm and the next AppSettings builds a new
    // store.
    GAppSettings = nullptr;
}

std::string RegistryIniFileName() {
    return JoinPath(AppDataDir(), "Registry.ini");
}

std::string RegistryStoreFileName() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to
    // ".config" below HOME. With HOME "/home/u" the file is
    // "/home/u/.config/Group/Name/Registry.ini".
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = JoinPath(home ? home : "", ".config");
    }
    return JoinPath(JoinPath(JoinPath(base, AppGroup()), AppName()), "Registry.ini");
}

void SysRegistryInitialize() {}

// Destroying the global store also writes its collected errors, so the temporary folder's path
// must still be available at this point.
void SysRegistryFinalize() {
    FreeAppSettings();
}
