// The program's ini document: named sections of lines held in memory, typed reads and writes,
// and the text form (sorted sections, tab-indented lines, CR LF, Windows-1252 on disk).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysKernel.h"
#include "SysWin.h"

class TSysIniFile : public TObject {
    QV_CLASS(TSysIniFile, TObject)
public:
    QV_EXCEPTIONS(TSysIniFile);
    QV_NESTED_ENUM(TSysIniFile, TMode, iReadWrite, iReadOnly)
    using TExec = std::function<void(TSysIniFile&)>;

    // An empty read-write document without a file.
    TSysIniFile();
    // A document for the file, read at once; a missing file is created in read-write mode.
    TSysIniFile(const std::string& name, TMode mode);
    // Saves a changed document to its file.
    ~TSysIniFile() override;
    TSysIniFile(const TSysIniFile&) = delete;
    TSysIniFile& operator=(const TSysIniFile&) = delete;

    static void Read(const std::string& fileName, const TExec& exec);
    static void Write(const std::string& fileName, const TExec& exec);
    static std::unique_ptr<TSysIniFile> CreateAppIniFile(TMode mode);

    const std::string& FileName() const { return FFilename; }
    TMode Mode() const { return FMode; }
    bool Empty() const { return FSections.empty(); }
    bool Changed() const { return FChanged; }
    bool WriteAllowed() const { return FMode == iReadWrite; }
    bool CreateMissingEntries() const { return FCreateMissingEntries; }
    void SetCreateMissingEntries(bool value) { FCreateMissingEntries = value; }

    // Writes a changed document to its own file (atomically); raises when it cannot be saved.
    void Save();
    void SaveToFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    void SaveToStrings(TStringList& list);
    // The text SaveToStrings' list gives as Text(), built in one string; returns the number of
    // lines that list would hold.
    size_t SaveToText(std::string& text);
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    void LoadFromStrings(const TStringList& list);
    // Adds the sections of List that the document does not hold yet.
    void AddNewSectionsFromStrings(const TStringList& list);
    void Clear(bool validAfterClear);
    // The whole text form, one line per element (owned by the caller).
    TStringList* CreateStringlist() const;

    // ---- sections ----
    bool SectionExists(std::string_view section) const;
    bool EntryExists(std::string_view section, std::string_view entry);
    bool DeleteEntry(std::string_view section, std::string_view entry);
    void EraseSection(std::string_view section);
    void EraseSectionFamily(std::string_view prefix);
    TStringList* CreateSectionlist() const;
    int SectionCount() const { return static_cast<int>(FSections.size()); }
    std::string ReadSection(std::string_view section);
    void WriteSection(std::string_view section, std::string_view text);
    void ReadSectionValues(std::string_view section, TStringList& strings);
    void WriteSectionValues(std::string_view section, const TStringList& strings);
    void LoadSectionFromStrings(std::string_view section, const TStringList& list);
    void SaveSectionToStrings(std::string_view section, TStringList& list);
    // "N" of the section counted up; the section name followed by the new N.
    std::string CreateNextSection(std::string_view section);

    // ---- strings ----
    std::string ReadString(std::string_view section, std::string_view entry);
    void ReadString(std::string_view section, std::string_view entry, std::string& value,
                    const std::string& def);
    std::string ReadStringDef(std::string_view section, std::string_view entry,
                              const std::string& def);
    void WriteString(std::string_view section, std::string_view entry, std::string_view value);
    void WriteNonEmptyString(std::string_view section, std::string_view entry,
                             std::string_view value);
    void WriteQuotedString(std::string_view section, std::string_view entry,
                           std::string_view value);

    // ---- typed entries ----
    bool ReadBool(std::string_view section, std::string_view entry) {
        return ReadBoolDef(section, entry, false);
    }
    bool ReadBoolDef(std::string_view section, std::string_view entry, bool def);
    void WriteBool(std::string_view section, std::string_view entry, bool value);
    bool ReadWriteBool(std::string_view section, std::string_view entry, bool def);

    int ReadInteger(std::string_view section, std::string_view entry) {
        return ReadIntegerDef(section, entry, 0);
    }
    int ReadIntegerDef(std::string_view section, std::string_view entry, int def);
    void WriteInteger(std::string_view section, std::string_view entry, int value,
                      bool hex = false);
    uint32_t ReadCardinal(std::string_view section, std::string_view entry) {
        return ReadCardinalDef(section, entry, 0);
    }
    uint32_t ReadCardinalDef(std::string_view section, std::string_view entry, uint32_t def);
    void WriteCardinal(std::string_view section, std::string_view entry, uint32_t value,
                       bool hex = false);
    int64_t ReadInt64(std::string_view section, std::string_view entry) {
        return ReadInt64Def(section, entry, 0);
    }
    int64_t ReadInt64Def(std::string_view section, std::string_view entry, int64_t def);
    void WriteInt64(std::string_view section, std::string_view entry, int64_t value,
                    bool hex = false);

    double ReadValue(std::string_view section, std::string_view entry) {
        return ReadValueDef(section, entry, 0);
    }
    double ReadValueDef(std::string_view section, std::string_view entry, double def);
    void WriteValue(std::string_view section, std::string_view entry, double value);
    TDateTime ReadDateTime(std::string_view section, std::string_view entry) {
        return ReadDateTimeDef(section, entry, 0);
    }
    TDateTime ReadDateTimeDef(std::string_view section, std::string_view entry, TDateTime def);
    void WriteDateTime(std::string_view section, std::string_view entry, TDateTime value);
    TDateTime ReadDateStrDef(std::string_view section, std::string_view entry, TDateTime def);
    void WriteDateStr(std::string_view section, std::string_view entry, TDateTime value);
    TDateTime ReadTimeStrDef(std::string_view section, std::string_view entry, TDateTime def);
    void WriteTimeStr(std::string_view section, std::string_view entry, TDateTime value);

    TVector2D ReadVector2DDef(std::string_view section, std::string_view entry,
                              const TVector2D& def);
    TVector2D ReadVector2D(std::string_view section, std::string_view entry) {
        return ReadVector2DDef(section, entry, TVector2D{0, 0});
    }
    void WriteVector2D(std::string_view section, std::string_view entry, const TVector2D& value);
    TVector3D ReadVector3DDef(std::string_view section, std::string_view entry,
                              const TVector3D& def);
    TVector3D ReadVector3D(std::string_view section, std::string_view entry) {
        return ReadVector3DDef(section, entry, TVector3D{0, 0, 0});
    }
    void WriteVector3D(std::string_view section, std::string_view entry, const TVector3D& value);
    TVertex3D ReadVertex3DDef(std::string_view section, std::string_view entry,
                              const TVertex3D& def);
    TVertex3D ReadVertex3D(std::string_view section, std::string_view entry) {
        return ReadVertex3DDef(section, entry, TVertex3D{});
    }
    void WriteVertex3D(std::string_view section, std::string_view entry, const TVertex3D& value);
    TVector4D ReadVector4D(std::string_view section, std::string_view entry,
                           const TVector4D& def = TVector4D{0, 0, 0, 0});
    void WriteVector4D(std::string_view section, std::string_view entry, const TVector4D& value);
    TMatrix ReadMatrix(std::string_view section, std::string_view entry,
                       const TMatrix& def = IdentityMatrix);
    void WriteMatrix(std::string_view section, std::string_view entry, const TMatrix& value);

    // The default for a missing or empty entry, the ordinal for a number in range, else the
    // name without regard to case, else the default.
    template <typename T> T ReadEnum(std::string_view section, std::string_view entry, T def) {
        std::string_view v;
        int ord;
        if (!ReadView(section, entry, v) || v.empty()) {
            return def;
        }
        if (TryStrToInt(v, ord)) {
            return TEnum<T>::Cast(ord, def);
        }
        return TEnum<T>::Value(v, def);
    }
    // Writes the name; with DeleteFirst the entry is removed for the first value instead.
    template <typename T>
    void WriteEnum(std::string_view section, std::string_view entry, T value,
                   bool deleteFirst = false) {
        if (deleteFirst && value == TEnum<T>::First()) {
            DeleteEntry(section, entry);
        } else {
            WriteString(section, entry, TEnum<T>::Name(value));
        }
    }

    // ---- lists ----
    void WriteStringList(std::string_view section, std::string_view entry,
                         const TStringList& value);
    void ReadStringList(std::string_view section, std::string_view entry, TStringList& value);
    void DeleteStringList(std::string_view section, std::string_view entry);
    void WriteStringList(std::string_view section, const TStringList& value);
    void ReadStringList(std::string_view section, TStringList& value);
    void WriteVector3DArray(std::string_view section, const std::vector<TVector3D>& arr);
    void ReadVector3DArray(std::string_view section, std::vector<TVector3D>& arr);
    void WriteVector3DArray(std::string_view section, std::string_view entry,
                            const std::vector<TVector3D>& arr);
    void ReadVector3DArray(std::string_view section, std::string_view entry,
                           std::vector<TVector3D>& arr);

private:
    // A section's lines with an index of their entry names (without regard to case), made as
    // the section is read (or at the first lookup) and kept while lines are only added or
    // replaced. A few lines are searched in order instead.
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines; // changed directly only before the first lookup
        // The first line of the entry, -1 when there is none.
        int Find(std::string_view entry);
        void Add(std::string line);
        // Writes the line of the entry over its first line, else adds it.
        void Put(std::string_view entry, std::string line);
        // The new line names the same entry as the old one.
        void Replace(size_t index, std::string line);
        void Erase(size_t index);
        void Assign(std::vector<std::string> lines);
        void BuildIndex();
        // A section erased and written again mostly gets the lines it had: they are kept, with
        // their index, and a write that repeats the next of them takes it over (PutKept)
        // instead of building it. Any other change ends that.
        void Revive();
        bool PutKept(std::string_view entry, std::string_view value);

    private:
        // The lines written since the revival are the first of the kept ones, which the index
        // still describes whole.
        const std::string& LineAt(size_t index) const {
            return index < Lines.size() ? Lines[index] : FKept[index];
        }
        // The first line of the entry, searched from the top, -1 when none.
        int ScanLines(std::string_view entry) const;
        // The first line of the entry among those written since the revival, -1 when none.
        int FindKept(std::string_view entry) const;
        void Settle() {
            if (!FKept.empty()) {
                DropKept();
            }
        }
        void DropKept();
        // Find, telling for an entry missing from the index the empty slot where it would go.
        int Lookup(std::string_view entry, uint64_t& hash, size_t& empty);
        void Enter(size_t index);
        size_t Probe(std::string_view name, uint64_t hash) const;
        // Doubles the table; each slot holds where its probe starts, so slots move as they are.
        void Grow();
        // open addressing: the low half of the name's hash (where its probe starts) in the high
        // half, line number + 1 in the low
        std::vector<uint64_t> FSlots;
        size_t FUsed = 0;
        bool FIndexed = false;
        // Some entry is named twice: only the index knows which line comes first.
        bool FRepeated = false;
        // The line after the one found last: readers mostly ask in the order written.
        size_t FNext = 0;
        // The lines before the revival; those taken over are left empty.
        std::vector<std::string> FKept;
    };

    TSection* SelectSection(std::string_view name);
    TSection* FindSection(std::string_view name) const;
    void KeepErased(std::unique_ptr<TSection> section);
    void DropCache();
    // Present sections keep their lines; a repeated section's lines are dropped.
    void Parse(const TStringList& lines);
    int ItemCount(std::string_view section, std::string_view entry);
    void BuildText(TStringList& list) const;
    bool TryReadRaw(std::string_view section, std::string_view entry, std::string_view& value);
    // The trimmed value of a present entry, valid until the document changes; a missing entry
    // is written empty when missing entries are created.
    bool ReadView(std::string_view section, std::string_view entry, std::string_view& value);
    std::string ReadTrimmed(std::string_view section, std::string_view entry,
                            const std::string& def, bool& found);
    void WriteLine(std::string_view section, std::string_view entry, std::string_view value);
    void CheckWrite(std::string_view section) const;
    template <size_t N>
    void ReadNumbers(std::string_view section, std::string_view entry, double (&out)[N]);
    void WriteNumbers(std::string_view section, std::string_view entry, const double* v, size_t n);

    std::string FFilename;
    TMode FMode = iReadWrite;
    bool FChanged = false;
    // Exceptions in flight when the document was made: one more at its end means that a
    // writer failed halfway, and its content must not be written back.
    int FUncaught = std::uncaught_exceptions();
    std::vector<std::unique_ptr<TSection>> FSections; // sorted by name, without regard to case
    // Erased sections, sorted likewise, for a write that brings one back to revive it.
    std::vector<std::unique_ptr<TSection>> FErased;
    std::string FCurrSectionName;
    TSection* FCurrSection = nullptr;
    bool FTabFormated = true;
    bool FCreateMissingEntries = false;
};
