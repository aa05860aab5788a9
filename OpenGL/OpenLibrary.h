// Geometry libraries: named entries, each a list of the records of one object at several detail
// levels with a table of which child serves which purpose; one global list of libraries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OpenBinary.h"
#include "SysCompilableGraphicObject.h"
#include "SysMatrix4D.h"

enum TOpenBinaryLibClasses {
    oblFacesLight,
    oblFacesNormal,
    oblFacesDetailed,
    oblLinesNormal,
    oblLinesDetailed,
    oblEdgesLight,
    oblEdgesNormal,
    oblEdgesDetailed,
    oblPointsStandard,
    oblPointsAdditional,
    oblCaption
};
constexpr int OpenBinaryLibClassCount = 11;
constexpr std::uint8_t OpenBinaryLibNoChild = 255;

class TOpenBinaryLibrary;

class TOpenBinaryLibEntry : public TOpenBinaryList {
    QV_CLASS(TOpenBinaryLibEntry, TOpenBinaryList)
public:
    explicit TOpenBinaryLibEntry(const std::string& Name);

    bool Ready() const { return FReady; }
    bool InUse() const { return FInUse; }
    void SetInUse(bool Value) { FInUse = Value; }
    std::int32_t CallIndex() const { return FCallIndex; }
    void SetCallIndex(std::int32_t Value) { FCallIndex = Value; }
    // The stored index read as a signed byte: -1 for an empty slot.
    std::int32_t ClassIndex(TOpenBinaryLibClasses I) const {
        return static_cast<std::int8_t>(FClasses[I]);
    }
    TOpenBinaryLibrary* Lib() const { return FLib; }
    std::string FullName() const;
    TSysCompilableGraphicObject* FacesCGO() const { return FFacesCGO.get(); }
    TSysCompilableGraphicObject* EdgesCGO() const { return FEdgesCGO.get(); }
    // Attached once; freed with the entry.
    void SetCompilableObjects(std::unique_ptr<TSysCompilableGraphicObject> _FacesCGO,
                              std::unique_ptr<TSysCompilableGraphicObject> _EdgesCGO);
    TMatrix4D& NormalTM() { return FNormalTM; }
    TMatrix4D& DetailTM() { return FDetailTM; }

    // Null when the slot names no valid child.
    TOpenBinaryObject* GetClasses(TOpenBinaryLibClasses I) const;
    // A record no other slot refers to is freed when its slot is replaced.
    void SetClasses(TOpenBinaryLibClasses I, TOpenBinaryObject* NewVal);
    void SetClasses(TOpenBinaryLibClasses I, std::unique_ptr<TOpenBinaryObject> NewVal);
    // Frees the children and empties the class table.
    void Reset();

    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount) override;
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    friend class TOpenBinaryLibrary;
    int ChildIndex(const TOpenBinaryObject* O) const;
    bool FReady = false;
    bool FInUse = false;
    std::int32_t FCallIndex = -1;
    std::uint8_t FClasses[OpenBinaryLibClassCount];
    std::unique_ptr<TSysCompilableGraphicObject> FFacesCGO;
    std::unique_ptr<TSysCompilableGraphicObject> FEdgesCGO;
    TMatrix4D FNormalTM;
    TMatrix4D FDetailTM;
    TOpenBinaryLibrary* FLib = nullptr;
};

class TOpenBinaryLibrary : public TObject {
    QV_CLASS(TOpenBinaryLibrary, TObject)
public:
    explicit TOpenBinaryLibrary(const std::string& _Name) : FName(_Name) {}
    const std::string& Name() const { return FName; }
    int Count() const { return static_cast<int>(FEntries.size()); }
    TOpenBinaryLibEntry* Entry(int I) const { return FEntries.at(I).get(); }

    // The entry of that exact name, created when missing; marked in use.
    TOpenBinaryLibEntry* FindOrCreate(const std::string& _Name);
    void SaveToStrings(TStringList& SL);
    void SaveToTextFile(const std::string& FileName);
    void MarkEntriesUnused();
    // Entries in use get N, N+1, ... in the order they were created; the others -1.
    void ValidateCallIndices(std::int32_t& N);

private:
    std::string FName;
    std::vector<std::unique_ptr<TOpenBinaryLibEntry>> FEntries;
    std::map<std::string, TOpenBinaryLibEntry*> FIndex;
};

class TOpenBinaryLibraryList : public TObject {
    QV_CLASS(TOpenBinaryLibraryList, TObject)
public:
    int Count() const { return static_cast<int>(FLibs.size()); }
    TOpenBinaryLibrary* Items(int I) const { return FLibs.at(I).get(); }
    // A library of that name (case ignored), appended when missing.
    TOpenBinaryLibrary* Add(const std::string& _LibName, const std::string& _FileName);
    // Hard frees every library but the global one; the rest have their entries marked unused.
    void Reset(bool Hard);
    void MarkEntriesUnused();
    void ValidateCallIndices();
    void SaveToStrings(TStringList& SL);

    static void Initialize();
    static void Finalize();

private:
    std::vector<std::unique_ptr<TOpenBinaryLibrary>> FLibs;
};

// Between the first Initialize and the last Finalize; null otherwise.
TOpenBinaryLibraryList* OpenBinaryLibraryList();
TOpenBinaryLibrary* GlobalOpenBinaryLibrary();
