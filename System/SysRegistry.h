// The program's settings store: one ini file per installation kind, sections and values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysColors.h"
#include "SysWinDirs.h"

// Store kinds: the per-user store (in place of the system registry) and the portable file.
enum : int { rkRegistry = 1, rkIniFile = 2 };

// A stored window rectangle; the window operations of the GUI build on it.
struct TFormRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TFormRect&) const = default;
};

class TSysRegistry {
public:
    QV_EXCEPTIONS(TSysRegistry);

    // A store of the current kind (SetRegistryMode) over its usual file.
    explicit TSysRegistry(const std::string& MainSection);
    // A store of the given kind over FileName.
    TSysRegistry(const std::string& MainSection, int Kind, const std::string& FileName);
    ~TSysRegistry();
    TSysRegistry(const TSysRegistry&) = delete;
    TSysRegistry& operator=(const TSysRegistry&) = delete;

    const std::string& MainSection() const { return FMainSection; }
    int Kind() const { return FKind; }
    // The file of the portable kind (an assertion fails for the other kind).
    const std::string& FileName() const;
    // The file behind the store, whatever its kind.
    const std::string& StoreFileName() const { return FFileName; }
    // Where collected write errors go when the store is destroyed; the temporary folder's
    // "RegistryErrors.txt" unless set.
    void SetErrorFileName(const std::string& FileName) { FErrorFileName = FileName; }
    const TStringList* Errors() const { return FErrors.get(); }

    // A section under the main section ("\Software\Group\Name\X\Y") becomes its last part.
    std::string NormalizeSection(const std::string& Section) const;

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
    int ReadIntegerDef(const std::string& Section, const std::string& Entry, int DefValue) const {
        return ReadInteger(Section, Entry, DefValue);
    }
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
    void WriteFloat(const std::string& Section, const std::string& Ident, double Value);
    // Clears List and reads "Count" and the texts "0" .. Count - 1; returns Count.
    int ReadStrings(const std::string& Section, TStringList& List) const;
    // Writes "Count" and the texts; entries of an earlier, longer list stay.
    void WriteStrings(const std::string& Section, const TStringList& List);
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // A colour under Entry + ".Color" as a colour name or "$" and hexadecimal digits.
    TColor ReadColor(const std::string& Section, const std::string& Entry, TColor DefColor) const;
    void WriteColor(const std::string& Section, const std::string& Entry, TColor Color);
    bool ValueExists(const std::string& Section, const std::string& Ident) const;

    // "Left", "Top", "Width", "Height" of a section, Current where one is missing.
    TFormRect ReadFormRect(const std::string& Section, const TFormRect& Current) const;
    // "Maximized" and the rectangle of the normal state.
    void WriteFormRect(const std::string& Section, const TFormRect& Rect, bool Maximized);

    // Offers the settings file of the newest earlier revision when this revision has none.
    static void CheckRegistryMigration();
    // The same for a given settings file; true when a file was copied.
    static bool CheckRegistryMigration(const std::string& IniFileName);

private:
    class TStore;
    void Write(const std::string& Section, const std::string& Ident, const std::string& Value);
    void CollectError(const std::string& Section, const std::string& Ident,
                      const std::string& Value, const Exception& E);

    std::unique_ptr<TStore> FIniF;
    std::string FMainSection;
    int FKind;
    std::string FFileName;
    std::string FErrorFileName;
    std::unique_ptr<TStringList> FErrors;
};

// The start-up's choice: the per-user store for a plain installation, else the portable file
// with the offer to take over an earlier revision's settings.
void ChooseRegistryMode(TRunMode RunMode);
// Sets the store kind (rkRegistry or rkIniFile) before the first use of AppSettings.
void SetRegistryMode(int Kind);
int RegistryMode();
// The global store, created on first use over the current kind.
TSysRegistry& AppSettings();
// Destroys the global store (module finalisation; tests).
void FreeAppSettings();
// "Registry.ini" in the application data folder.
std::string RegistryIniFileName();
// The per-user store of the registry kind, below the XDG configuration folder.
std::string RegistryStoreFileName();

void SysRegistryInitialize();
void SysRegistryFinalize();
