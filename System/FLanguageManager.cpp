// The language manager: the dictionary of the program's texts with its file, the lookup for the
// current language, and the translation hook it installs for every module.
#include "FLanguageManager.h"

#include <mutex>

#include "RtlStrings.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysRtti.h"

// A text that comes in through the installed hook is reduced to a key with single blanks and
// looked up under the dictionary's lock. One that is not found but has enough letters becomes a
// new entry, so the dictionary grows while the program runs. FList owns the entries and FDict
// points into them by key, so both must change together. Edits to an entry's state or columns mark
// the dictionary as changed, which AskSaveDictionary looks at. The file name must be set before
// TLanguageManager::Initialize; until that has run, the hook gives texts back unchanged.
QV_RTTI_CLASS(FLanguageManager, TLanguageManager) {}

namespace {

const std::string Pilcrow = "\xC2\xB6";   // U+00B6, a stored line break
const std::string MiddleDot = "\xC2\xB7"; // U+00B7, a blank as the editor shows it

std::string GDictionaryFileName;
bool GAllowChanges = false;
// Created by TLanguageManager::Initialize, not by the module's start, so code here tests it for
// null before use.
std::unique_ptr<TLanguageManager> GLanguageManager;
TLanguageFormHost* GFormHost = nullptr;

bool IsWhiteSpace(char32_t c) {
    // The no-break space 0xA0 counts too, so a text using it gets the same key as one with a plain
    // blank.
    return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsAsciiWhiteSpace(unsigned char c) {
    return (c >= 9 && c <= 13) || c == 32;
}

// The next code point and whether it is white space; plain ASCII without a call.
bool NextIsWhiteSpace(std::string_view s, size_t& pos) {
    auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return IsAsciiWhiteSpace(c);
    }
    return IsWhiteSpace(NextCodePoint(s, pos));
}

std::string TrimWhiteSpace(std::string_view s) {
    // start is the first byte that is not white space, end the byte after the last one. For " a b
    // " they become 1 and 4, which gives "a b".
    size_t pos = 0, start = std::string::npos, end = 0;
    while (pos < s.size()) {
        size_t at = pos;
        if (!NextIsWhiteSpace(s, pos)) {
            if (start == std::string::npos) {
                start = at;
            }
            end = pos;
        }
    }
    return start == std::string::npos ? std::string() : std::string(s.substr(start, end - start));
}

std::vector<std::string> SplitFields(std::string_view line, char separator, char quote) {
    TStringList parts;
    SplitDelimitedText(line, parts, separator, quote, 0, true);
    std::vector<std::string> fields;
    fields.reserve(static_cast<size_t>(parts.Count()));
    for (int i = 0; i < parts.Count(); ++i) {
        // A column holding only blanks becomes empty here, so it does not count as a translation
        // later.
        fields.push_back(TrimWhiteSpace(parts[i]));
    }
    return fields;
}

} // namespace

// ---- entries ---------------------------------------------------------------------------------

void TLMDictionaryEntry::SetStatus(TLMDEState value) {
    // Only a real change marks the dictionary, so looking up a text that is already checked does
    // not cause a save.
    if (value != FStatus) {
        FStatus = value;
        FOwner->Invalidate();
    }
}

std::string TLMDictionaryEntry::Text() const {
    std::vector<std::string> items = FItems;
    // Column 0 of FItems may be stale, since SetStatus changes only FStatus; the current state is
    // put into the copy. FItems has at least one element, as SetText fills an empty line and
    // StoreItem only lets it grow.
    items[0] = std::to_string(static_cast<int>(FStatus));
    return JoinDelimitedText(items, FOwner->Separator(), FOwner->Quote(), false, 0);
}

void TLMDictionaryEntry::SetText(std::string_view line) {
    // The owner's separator and quote must be known by now, so the header has to be parsed before
    // any entry line.
    FItems = SplitFields(line, FOwner->Separator(), FOwner->Quote());
    int state = 0;
    if (FItems.empty()) {
        FItems.push_back("");
    } else if (!TryStrToInt(FItems[0], state) || state < 0 || state > deGrayed) {
        state = 0;
    }
    FStatus = static_cast<TLMDEState>(state);
}

std::string TLMDictionaryEntry::ViewItems(TLanguage l) const {
    // Column 0 is the state, so a language's text lies one place further. A line with too few
    // columns reads as empty texts.
    size_t i = static_cast<size_t>(l) + 1;
    return i < FItems.size() ? FItems[i] : std::string();
}

void TLMDictionaryEntry::StoreItem(TLanguage l, const std::string& value) {
    size_t i = static_cast<size_t>(l) + 1;
    if (FItems.size() <= i) {
        FItems.resize(i + 1);
    }
    if (FItems[i] != value) {
        FItems[i] = value;
        FOwner->Invalidate();
    }
}

void TLMDictionaryEntry::SetViewItems(TLanguage l, const std::string& value) {
    StoreItem(l, value);
}

std::string TLMDictionaryEntry::TransItems(TLanguage l) const {
    return StringReplace(ViewItems(l), Pilcrow, "\r");
}

void TLMDictionaryEntry::SetTransItems(TLanguage l, const std::string& value) {
    // The LF goes first, so a CR LF pair leaves one mark: "a\r\nb" is stored as "a¶b".
    StoreItem(l, StringReplace(StringReplace(value, "\n", ""), "\r", Pilcrow));
}

std::string TLMDictionaryEntry::EditItems(TLanguage l) const {
    // The mark stays in front of the added CR: "a¶b" is shown as "a¶" and "b" on two lines.
    // SetEditItems can therefore drop every CR and LF and still keep the stored breaks.
    return StringReplace(ViewItems(l), Pilcrow, Pilcrow + "\r");
}

void TLMDictionaryEntry::SetEditItems(TLanguage l, const std::string& value) {
    std::string v = StringReplace(StringReplace(value, "\n", ""), "\r", "");
    StoreItem(l, StringReplace(v, MiddleDot, " "));
}

bool TLMDictionaryEntry::HasTranslation() const {
    // The native column is left out, as it is the source text and no translation.
    for (TLanguage l : {lmGerman, lmEnglish, lmUserDefined}) {
        size_t i = static_cast<size_t>(l) + 1;
        if (i < FItems.size() && !FItems[i].empty()) {
            return true;
        }
    }
    return false;
}

std::string TLMDictionaryEntry::GetKeyStr(const std::string& s) {
    // white space trimmed and each run of it made one blank; most texts are keys already
    size_t pos = 0;
    // lastSpace starts as true so that a leading blank counts as unclean. In "Open  file" the
    // second blank follows another one and ends the check; a tab ends it at once, as only a plain
    // blank may stay.
    bool clean = true, lastSpace = true;
    while (pos < s.size() && clean) {
        bool plainBlank = s[pos] == ' ';
        bool space = NextIsWhiteSpace(s, pos);
        clean = !space || (plainBlank && !lastSpace);
        lastSpace = space;
    }
    // A trailing blank leaves lastSpace true and goes on to the rebuild; so does the empty text,
    // which gives an empty key.
    if (clean && !lastSpace) {
        return s;
    }
    std::string key;
    key.reserve(s.size());
    bool inSpace = false;
    pos = 0;
    while (pos < s.size()) {
        size_t at = pos;
        if (NextIsWhiteSpace(s, pos)) {
            // A blank is only noted here and written before the next visible character, so none
            // appears at the start or the end of the key.
            inSpace = !key.empty();
            continue;
        }
        if (inSpace) {
            key += ' ';
            inSpace = false;
        }
        key.append(s, at, pos - at);
    }
    return key;
}

bool TLMDictionaryEntry::Relevant(const std::string& key) {
    int letters = 0;
    for (char c : key) {
        // Bytes of non-ASCII letters do not count: "Öl" has one letter here and is not relevant,
        // "OK" has two and is.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            if (++letters >= 2) {
                return true;
            }
        }
    }
    return false;
}

// ---- dictionary ------------------------------------------------------------------------------

TLanguageDictionary::~TLanguageDictionary() = default;

void TLanguageDictionary::Initialize(const std::string& fileName, bool allowChanges) {
    QV_ASSERT_MSG(SameText(ExtractFileExt(fileName), ".csv"), "dictionary file " + fileName);
    // The file name doubles as the mark of an initialised dictionary; Finalize empties it, and
    // only then may Initialize run again.
    QV_ASSERT_MSG(FFileName.empty(), "dictionary initialised twice");
    FFileName = fileName;
    FAllowChanges = allowChanges;
    LoadDictionary();
}

void TLanguageDictionary::Finalize() {
    SaveDictionary();
    Clear();
    FFileName.clear();
}

void TLanguageDictionary::Clear() {
    std::lock_guard lock(FCSection);
    // Numbering restarts, so an id does not identify an entry across a reload. With FActive false,
    // SaveDictionary refuses to write, so the emptied lists cannot replace the file.
    FCurrId = 0;
    FActive = false;
    FDict.clear();
    FList.clear();
    FLanguages.clear();
}

std::string TLanguageDictionary::GetLanguageNames(int l) const {
    size_t i = static_cast<size_t>(l) + 1;
    return i < FLanguages.size() ? FLanguages[i] : std::string();
}

void TLanguageDictionary::ParseHeader(const std::string& line) {
    // Without a quote at the start of the header, the double quote is used.
    FQuote = (!line.empty() && (line[0] == '"' || line[0] == '\'')) ? line[0] : '"';
    // The first tab, comma or semicolon anywhere in the line decides, even inside quotes, so the
    // first heading must contain none of them. "State;Native;German" gives the semicolon.
    size_t sep = line.find_first_of("\t,;");
    if (sep == std::string::npos) {
        throw Exception("invalid dictionary file");
    }
    FSeparator = line[sep];
    FLanguages = SplitFields(line, FSeparator, FQuote);
}

void TLanguageDictionary::LoadDictionary() {
    try {
        std::lock_guard lock(FCSection);
        // Clear takes the same lock again on this thread, so the lock must be re-entrant.
        Clear();
        std::string text = DecodeText(LoadFileBytes(FFileName));
        // The records are views into text, which must live until the loop below ends.
        std::vector<std::string_view> lines = SplitDelimitedRecords(text, 0);
        if (!lines.empty()) {
            ParseHeader(std::string(lines[0]));
        }
        FDict.reserve(lines.size());
        // Entries are read only when the header names at least two languages; its first column is
        // the state and does not count.
        if (LanguageCount() >= 2) {
            for (size_t i = 1; i < lines.size(); ++i) {
                auto entry = std::make_unique<TLMDictionaryEntry>(this, NextId());
                entry->SetText(lines[i]);
                std::string key = entry->Key();
                // a short word (one umlaut word) stays when somebody translated it
                bool keep =
                    TLMDictionaryEntry::Relevant(key) || (!key.empty() && entry->HasTranslation());
                // Of several lines with the same key the first wins. The others are freed at the
                // end of their pass and, missing from FList, are gone from the file after the next
                // save.
                if (keep && FDict.try_emplace(std::move(key), entry.get()).second) {
                    FList.push_back(std::move(entry));
                }
            }
        }
        FActive = true;
        // Memory now matches the file; unsaved changes from before a reload are dropped together
        // with their mark.
        FChanged = false;
    } catch (const Exception& e) {
        // the message waits for the user outside the lock, so Translate on other threads
        // does not wait with it
        Clear();
        ShowExceptionMessage(e);
        throw;
    }
}

bool TLanguageDictionary::SaveDictionary() {
    // A separator of 0 means that no header was read yet, so there is no format to write in.
    if (!FActive || !FAllowChanges || FSeparator == 0) {
        return false;
    }
    bool wasChanged = false;
    try {
        std::string text = JoinDelimitedText(FLanguages, FSeparator, FQuote, true, 0) + "\r\n";
        {
            // the mark goes with the text taken: a text another thread adds from now on
            // marks the dictionary changed again
            std::lock_guard lock(FCSection);
            for (auto& entry : FList) {
                text += entry->Text() + "\r\n";
            }
            wasChanged = FChanged.exchange(false);
        }
        if (FileExists(FFileName)) {
            CopyFileToHistory(FFileName);
        }
        SaveFileBytesAtomic(FFileName, Utf8ToWin1252(text));
        return true;
    } catch (...) {
        // The changes are still unsaved, so the mark taken above is set again and a later save can
        // try once more.
        if (wasChanged) {
            FChanged = true;
        }
        return false;
    }
}

std::string TLanguageDictionary::Translate(const std::string& value) {
    // Only the ends are trimmed in t; it keeps its inner line breaks and blanks for the caller,
    // while the key below does not.
    std::string t = TrimWhiteSpace(value);
    std::lock_guard lock(FCSection);
    if (!FActive) {
        return t;
    }
    std::string key = TLMDictionaryEntry::GetKeyStr(t);
    auto it = FDict.find(key);
    if (it != FDict.end()) {
        TLMDictionaryEntry* entry = it->second;
        if (entry->Status() == deUnchecked) {
            entry->SetStatus(deChecked);
        }
        // SetLanguage takes no lock, so the language is read once; the test and the loop then work
        // with the same value.
        const TLanguage language = FLanguage;
        if (language == lmNative) {
            return t;
        }
        // An empty column falls back to the one before it, down to lmGerman. The native text is
        // returned only when all of these are empty.
        for (int l = language; l >= lmGerman; --l) {
            std::string s = entry->TransItems(static_cast<TLanguage>(l));
            if (!s.empty()) {
                return s;
            }
        }
        return t;
    }
    // Tested only after the lookup, because LoadDictionary also keeps short words that have a
    // translation. Texts such as "3.5 %" are returned without filling the dictionary.
    if (!TLMDictionaryEntry::Relevant(key)) {
        return t;
    }
    // The new entry has only its native text and starts unchecked, so the next lookup of it sets
    // it to checked.
    auto entry = std::make_unique<TLMDictionaryEntry>(this, NextId());
    entry->SetTransItems(lmNative, t);
    FDict[key] = entry.get();
    FList.push_back(std::move(entry));
    Invalidate();
    return t;
}

// The entry is freed here, so the caller's pointer is invalid afterwards. One whose key is not in
// FDict stays as it is.
void TLanguageDictionary::Delete(TLMDictionaryEntry* entry) {
    std::lock_guard lock(FCSection);
    auto it = FDict.find(entry->Key());
    if (it == FDict.end()) {
        return;
    }
    QV_ASSERT_MSG(it->second == entry, "Delete: the key belongs to another entry");
    FDict.erase(it);
    for (auto i = FList.begin(); i != FList.end(); ++i) {
        if (i->get() == entry) {
            FList.erase(i);
            break;
        }
    }
    Invalidate();
}

// ---- manager ---------------------------------------------------------------------------------

void TLanguageManager::Initialize(const std::string& languageName, bool allowChanges,
                                  TNotifyEvent afterChanged) {
    if (!GLanguageManager) {
        GLanguageManager = std::make_unique<TLanguageManager>();
        GLanguageManager->SetAutoTranslate(true);
    }
    GAllowChanges = allowChanges;
    QV_ASSERT_MSG(FileExists(GDictionaryFileName), "dictionary file " + GDictionaryFileName);
    GLanguageManager->FDictionary.Initialize(GDictionaryFileName, allowChanges);
    // The listener is held back while the first language is set, so it hears only of later
    // changes; the registered forms are translated already.
    GLanguageManager->FAfterChanged = nullptr;
    // An unknown name selects English.
    GLanguageManager->SetLanguage(TEnum<TLanguage>::Value(languageName, lmEnglish));
    GLanguageManager->FAfterChanged = std::move(afterChanged);
}

void TLanguageManager::SetLanguage(TLanguage value) {
    FDictionary.SetLanguage(value);
    LanguageOrDictionaryChanged();
}

void TLanguageManager::LanguageOrDictionaryChanged() {
    // Forms come first, so the listener finds them translated already.
    if (GFormHost) {
        GFormHost->TranslateForms();
    }
    if (FAfterChanged) {
        FAfterChanged(*this);
    }
}

int TLanguageManager::AskSaveDictionary() {
    if (GAllowChanges && FDictionary.Changed()) {
        FDictionary.SaveDictionary();
        return mrYes;
    }
    return mrNo;
}

void TLanguageManager::Finalize() {
    if (GFormHost) {
        GFormHost->Finalize();
    }
}

void TLanguageManager::SetAutoTranslate(bool value) {
    FAutoTranslate = value;
    if (GFormHost) {
        GFormHost->SetAutoTranslate(value);
    }
}

void TLanguageManager::NotifyTranslate(TLanguageManagerWindowType windowType) {
    if (GFormHost) {
        GFormHost->NotifyTranslate(windowType);
    }
}

std::string TLanguageManagerInterface::Translate(const std::string& s) {
    return GLanguageManager ? GLanguageManager->Dictionary().Translate(s) : s;
}

TLanguage TLanguageManagerInterface::Language() {
    return GLanguageManager ? GLanguageManager->Language() : lmEnglish;
}

void TLanguageManagerInterface::NotifyTranslateMessageBox() {
    if (GLanguageManager) {
        GLanguageManager->NotifyTranslate(wtMessageBox);
    }
}

void TLanguageManagerInterface::NotifyTranslateCommonDialog() {
    if (GLanguageManager) {
        GLanguageManager->NotifyTranslate(wtCommonDialog);
    }
}

void SetLanguageFormHost(TLanguageFormHost* host) {
    GFormHost = host;
    // A host installed after the manager takes over the current setting here; one installed before
    // gets it from SetAutoTranslate in Initialize.
    if (GFormHost && GLanguageManager) {
        GFormHost->SetAutoTranslate(GLanguageManager->AutoTranslate());
    }
}
void SetDictionaryFileName(const std::string& fileName) {
    GDictionaryFileName = fileName;
}
const std::string& DictionaryFileName() {
    return GDictionaryFileName;
}
TLanguageManager* GetLanguageManager() {
    return GLanguageManager.get();
}
bool LanguageManagerExists() {
    return GLanguageManager != nullptr;
}
bool LanguageChangesAllowed() {
    return GAllowChanges;
}

void FLanguageManagerInitialize() {
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterface>());
}

// The host unregisters its forms while the manager still exists; then the manager goes and the
// plain hook returns. Nothing is saved here, so AskSaveDictionary must have run before if new
// texts are to be kept.
void FLanguageManagerFinalize() {
    GDictionaryFileName.clear();
    if (GLanguageManager) {
        GLanguageManager->Finalize();
    }
    GLanguageManager.reset();
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterfaceKernel>());
}
