// The face and line records of a VRML file through the ".wrlbin" cache: a cache that belongs to
// the source's current date is loaded directly, otherwise the source is parsed and the cache
// written anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OpenBinary.h"
#include "RtlDateTime.h"
#include "RtlClasses.h"

class TOpenVRMLBinary : public TObject {
public:
    QV_EXCEPTIONS(TOpenVRMLBinary);

    enum TFixSource { fsRemoveBackground, fsFixScaleToMillimeter, fsBackupOriginalFile };
    // A set of TFixSource values, one bit each.
    class TFixSourceSet {
    public:
        TFixSourceSet() = default;
        TFixSourceSet(std::initializer_list<TFixSource> Values) {
            for (TFixSource v : Values) {
                FBits |= 1u << v;
            }
        }
        bool Contains(TFixSource V) const { return (FBits >> V) & 1u; }
        bool Empty() const { return FBits == 0; }

    private:
        unsigned FBits = 0;
    };

    // The cache header: magic (8 bytes), build number, reserved, source date.
    static constexpr const char kMagic[8] = {'.', 'w', 'r', 'l', 'b', 'i', 'n', '\0'};
    static constexpr int kHeaderSize = 24;
    // Caches of older builds hold records this program reads differently.
    static constexpr std::int32_t kMinBuild = 11754;
    static constexpr std::int32_t kMaxBuild = 999999;

    TOpenVRMLBinary();
    ~TOpenVRMLBinary() override;
    TOpenVRMLBinary(const TOpenVRMLBinary&) = delete;
    TOpenVRMLBinary& operator=(const TOpenVRMLBinary&) = delete;

    // Appends the records of FileName to FaceList and LineList, from the cache or the parsed
    // source. False when the source is missing, cannot be opened or cannot be converted; the
    // lists are then as before. The parser's own errors pass on as ESyntaxError.
    bool Execute();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // Folder of the cache; empty: the source's folder.
    const std::string& DestDirName() const { return FDestDirName; }
    void SetDestDirName(const std::string& Value) { FDestDirName = Value; }
    // The repairs apply to the text read, never to the file; fsBackupOriginalFile has nothing
    // left to keep.
    TFixSourceSet FixSource() const { return FFixSource; }
    void SetFixSource(TFixSourceSet Value) { FFixSource = Value; }
    bool OwnsFaceAndLineList() const { return FOwnsFaceAndLineList; }
    // False hands both lists to the caller, who frees them.
    void SetOwnsFaceAndLineList(bool Value) { FOwnsFaceAndLineList = Value; }
    TOpenBinaryList* FaceList() const { return FFaceList; }
    TOpenBinaryList* LineList() const { return FLineList; }

    // The cache of Source in Folder (empty: the source's folder).
    static std::string CacheFileName(const std::string& Source, const std::string& Folder);
    // The repairs on a text given as lines; true when a line changed.
    static bool RemoveBackground(TStringList& Lines);
    static bool FixScaleToMillimeter(TStringList& Lines);
    // Every "0.001" that stands as a whole number becomes "1".
    static std::string ReplaceMilliScale(const std::string& Line);

    // The cache bytes for the lists and the source date, as written.
    static std::string CacheBytes(TOpenBinaryList& Faces, TOpenBinaryList& Lines,
                                  TDateTime SourceDate, std::int32_t Build);
    // Loads a cache's lists when its header fits the source date; false for a foreign, stale
    // or damaged cache, the lists then as before.
    static bool TryLoadCache(TStream& S, TDateTime SourceDate, TOpenBinaryList& Faces,
                             TOpenBinaryList& Lines);

private:
    bool ReadCache(const std::string& CacheName, TDateTime SourceDate);
    void WriteCache(const std::string& CacheName, TDateTime SourceDate);

    bool FOwnsFaceAndLineList = true;
    std::string FFileName;
    std::string FDestDirName;
    TFixSourceSet FFixSource;
    TOpenBinaryList* FFaceList;
    TOpenBinaryList* FLineList;
};
