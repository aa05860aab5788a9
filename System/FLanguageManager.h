// The language manager: the dictionary of the program's texts with its file, the lookup for the
// current language, and the translation hook it installs for every module.
#pragma once

#include <atomic>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "SysKernel.h"
#include "SysLanguageMgr.h"

QV_ENUM(TLMDEState, deUnchecked, deChecked, deGrayed)

// Message-box answers of AskSaveDictionary.
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

class TLanguageDictionary;

// One text of the dictionary: its state and the texts of the four language columns.
class TLMDictionaryEntry {
public:
    TLMDictionaryEntry(TLanguageDictionary* owner, int id) : FOwner(owner), FId(id) {}

    TLanguageDictionary* Owner() const { return FOwner; }
    int Id() const { return FId; }
    std::string Key() const { return GetKeyStr(TransItems(lmNative)); }
    std::string Native() const { return TransItems(lmNative); }
    TLMDEState Status() const { return FStatus; }
    void SetStatus(TLMDEState value);

    // The entry as one line of the dictionary file.
    std::string Text() const;
    void SetText(std::string_view line);

    // The stored text of a column ("¶" for line breaks).
    std::string ViewItems(TLanguage l) const;
    void SetViewItems(TLanguage l, const std::string& value);
    // The text as the program shows it: "¶" becomes CR.
    std::string TransItems(TLanguage l) const;
    void SetTransItems(TLanguage l, const std::string& value);
    // The text as the editor's memo shows it: each "¶" ends a line. Written back, the line
    // breaks go and the "·" shown for blanks becomes a blank again.
    std::string EditItems(TLanguage l) const;
    void SetEditItems(TLanguage l, const std::string& value);
    bool HasTranslation() const;

    // The text trimmed, every run of white space inside it one blank.
    static std::string GetKeyStr(const std::string& s);
    // At least two letters A-Z or a-z.
    static bool Relevant(const std::string& key);

private:
    void StoreItem(TLanguage l, const std::string& value);

    TLanguageDictionary* FOwner;
    int FId;
    std::vector<std::string> FItems{""};
    TLMDEState FStatus = deUnchecked;
};

// The dictionary file in memory. Translate may run on any thread; loading, deleting and the
// lookup take the same lock.
class TLanguageDictionary {
public:
    TLanguageDictionary() = default;
    ~TLanguageDictionary();
    TLanguageDictionary(const TLanguageDictionary&) = delete;
    TLanguageDictionary& operator=(const TLanguageDictionary&) = delete;

    void Initialize(const std::string& fileName, bool allowChanges);
    void Finalize();
    void Clear();
    // Re-reads the file (raises for an unreadable file or a header without separator).
    void LoadDictionary();
    // Writes the file when it is active and changes are allowed; false otherwise or on error.
    bool SaveDictionary();

    std::string Translate(const std::string& value);
    void Delete(TLMDictionaryEntry* entry);
    void Invalidate() { FChanged = true; }

    bool Active() const { return FActive; }
    bool Changed() const { return FChanged; }
    bool AllowChanges() const { return FAllowChanges; }
    TLanguage Language() const { return FLanguage; }
    void SetLanguage(TLanguage value) { FLanguage = value; }
    const std::string& FileName() const { return FFileName; }
    const std::vector<std::unique_ptr<TLMDictionaryEntry>>& List() const { return FList; }
    int LanguageCount() const { return static_cast<int>(FLanguages.size()) - 1; }
    std::string GetLanguageNames(int l) const;
    char Separator() const { return FSeparator; }
    char Quote() const { return FQuote; }
    TCriticalSection& Lock() { return FCSection; }

private:
    void ParseHeader(const std::string& line);
    int NextId() { return ++FCurrId; }

    std::vector<std::unique_ptr<TLMDictionaryEntry>> FList;
    int FCurrId = 0;
    std::unordered_map<std::string, TLMDictionaryEntry*> FDict;
    TCriticalSection FCSection;
    std::string FFileName;
    bool FActive = false;
    std::atomic<TLanguage> FLanguage = lmEnglish; // read by Translate and Language on any thread
    std::vector<std::string> FLanguages;
    std::atomic<bool> FChanged = false; // set by Translate on any thread
    bool FAllowChanges = false;
    char FSeparator = 0;
    char FQuote = 0;
};

enum TLanguageManagerWindowType { wtMessageBox, wtCommonDialog };

// The window side of the manager: the registry of translated forms and the translation of
// dialogs that are no forms of the program. The GUI installs it.
class TLanguageFormHost {
public:
    virtual ~TLanguageFormHost() = default;
    // Translates every registered form in the order of registration.
    virtual void TranslateForms() = 0;
    // Unregisters every form, the last registered first.
    virtual void Finalize() = 0;
    // Switches the periodic check for new open forms.
    virtual void SetAutoTranslate(bool value) = 0;
    // A dialog of that kind opens right now; its texts are translated shortly after.
    virtual void NotifyTranslate(TLanguageManagerWindowType windowType) = 0;
};

// The one manager of the program; forms and the translation editor build on it. It is the
// sender of the tickets it sends.
class TLanguageManager : public TObject {
    QV_CLASS(TLanguageManager, TObject)
public:
    using TNotifyEvent = std::function<void(TLanguageManager& sender)>;

    // Creates the manager once, loads the dictionary and sets the language named (English for
    // an unknown name).
    static void Initialize(const std::string& languageName, bool allowChanges,
                           TNotifyEvent afterChanged);

    TLanguageDictionary& Dictionary() { return FDictionary; }
    TLanguage Language() const { return FDictionary.Language(); }
    void SetLanguage(TLanguage value);
    // Re-translates what registered for it, then tells AfterChanged.
    void LanguageOrDictionaryChanged();
    // Saves the dictionary when changes are allowed and exist (mrYes), else mrNo; asks nothing.
    int AskSaveDictionary();
    // Unregisters every registered form; the form check registers the open ones again.
    void Finalize();
    bool AutoTranslate() const { return FAutoTranslate; }
    void SetAutoTranslate(bool value);
    void NotifyTranslate(TLanguageManagerWindowType windowType);
    const TNotifyEvent& AfterChanged() const { return FAfterChanged; }

private:
    TLanguageDictionary FDictionary;
    TNotifyEvent FAfterChanged;
    bool FAutoTranslate = true;
};

// The translation hook installed for every module while the language manager module runs.
class TLanguageManagerInterface : public TLanguageManagerInterfaceKernel {
public:
    std::string Translate(const std::string& s) override;
    TLanguage Language() override;
    void NotifyTranslateMessageBox() override;
    void NotifyTranslateCommonDialog() override;
};

// The caller keeps ownership; nullptr when the window side ends.
void SetLanguageFormHost(TLanguageFormHost* host);
void SetDictionaryFileName(const std::string& fileName);
const std::string& DictionaryFileName();
TLanguageManager* GetLanguageManager();
bool LanguageManagerExists();
bool LanguageChangesAllowed();

void FLanguageManagerInitialize();
void FLanguageManagerFinalize();
