// Finding files and folders by wildcard mask, walked with an enumerator or collected at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysKernel.h"

// One entry of a folder listing.
struct TSearchRec {
    std::string Name; // without folder
    bool Directory = false;
    bool ReadOnly = false;
    bool Link = false;
    int64_t Size = 0;
    TDateTime Time = 0; // local modification time
};

// "*" and "?" matched without regard to case; "*.*" stands for every name, as "*" does.
bool MatchesMask(std::string_view name, std::string_view mask);

class TSysFindFiles {
public:
    using PSearchRec = const TSearchRec*;
    using TAcceptCallback = std::function<bool(const TSearchRec&)>;

    struct TItem {
        std::string FileName; // searched folder and entry name
        PSearchRec SearchRec = nullptr;
        bool IsDirectory() const { return SearchRec && SearchRec->Directory; }
    };

    // Owns its finder: destroying the enumerator ends the walk.
    class TEnumerator : public TMoveNextRange<TEnumerator> {
    public:
        explicit TEnumerator(std::unique_ptr<TSysFindFiles> parent) : FParent(std::move(parent)) {}
        bool MoveNext() { return FParent->FindNextAccepted(); }
        TItem Current() const;

    private:
        std::unique_ptr<TSysFindFiles> FParent;
    };

    TSysFindFiles(const std::string& searchMask, TAcceptCallback acceptCallback = nullptr);
    // Takes the finder over; a finder that is searching already raises "cannot be used
    // reentrant".
    static TEnumerator GetEnumerator(std::unique_ptr<TSysFindFiles> finder);

    static bool IsAny(const TSearchRec&) { return true; }
    static bool IsDirectory(const TSearchRec& rec) { return rec.Directory; }
    // Dir with trailing delimiter and "*" for an empty Mask, the Mask itself when it holds a
    // wildcard, else "*Mask*".
    static std::string MakeFilter(const std::string& dir, const std::string& mask);
    static bool TryFindFirst(const std::string& rootDir, const std::string& fileMask,
                             bool recursive, std::string& res);
    // Appends to Res; true when Res holds any line afterwards.
    static bool TryFindAll(const std::string& rootDir, const std::string& fileMask, bool recursive,
                           TStringList& res);

    const std::string& SearchPath() const { return FSearchPath; }
    const std::string& SearchFor() const { return FSearchFor; }

private:
    bool FindNextAccepted();
    void CloseSearch();
    static void CollectFiles(const std::string& dir, const std::string& mask, bool recursive,
                             bool firstOnly, TStringList& list);

    bool FInitialized = false;
    std::string FSearchPath;
    std::string FSearchFor;
    TAcceptCallback FAcceptCallback;
    TSearchRec SearchRec;
    std::vector<TSearchRec> FEntries;
    size_t FNext = 0;
};
