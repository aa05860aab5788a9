// The project manager: project containers (.qvx zip archives) unpacked into work folders
// "Root/%.2d_%s", saved back, and the legacy plain-ini .qvx and .esm forms converted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysKernel.h"

class TSysProjectManager {
public:
    QV_EXCEPTIONS(TSysProjectManager);
    QV_NESTED_ENUM(TSysProjectManager, TKind, kNone, kNew, kZip, kQvx, kEsm, kUnknown)

    class TItem {
    public:
        explicit TItem(TSysProjectManager* owner);
        // Makes the work folder and fills it from the file; false when a step failed.
        bool Load(const std::string& fileName);
        // Packs the work folder into the project file; the file is replaced only by a
        // complete container.
        void Save();
        // The same, keeping the previous container as ".bak".
        void SaveWithBackup();
        void Rename(const std::string& fileName);
        void SaveAs(const std::string& fileName);

        TSysProjectManager* Owner() const { return FOwner; }
        TKind Kind() const { return FKind; }
        const std::string& Name() const { return FName; }
        const std::string& FileName() const { return FFileName; }
        std::string FileDir() const;
        std::string FilePath() const;
        const std::string& WorkDir() const { return FWorkDir; }
        std::string WorkName() const;

    private:
        TSysProjectManager* FOwner;
        TKind FKind = kNone;
        std::string FName;
        std::string FFileName;
        std::string FWorkDir;
    };

    TSysProjectManager(const std::string& rootDir, const std::string& rootName);
    TSysProjectManager(const TSysProjectManager&) = delete;
    TSysProjectManager& operator=(const TSysProjectManager&) = delete;

    bool Load(const std::string& fileName, TItem*& res);
    bool Load(const std::string& fileName);
    void Save(const std::string& fileName);
    void SaveAll();
    // Frees all items and deletes the contents of the root folder.
    void Clear();
    TItem* Find(const std::string& fileName) const;
    bool TryFind(const std::string& fileName, TItem*& res) const;
    void Select(TItem* item);
    bool IsCurrItem(const std::string& fileName) const;

    const std::vector<std::unique_ptr<TItem>>& ItemList() const { return FItemList; }
    const std::string& RootName() const { return FRootName; }
    const std::string& RootDir() const { return FRootDir; }
    TItem* CurrItem() const { return FCurrItem; }
    TItem* MainItem() const { return FItemList.empty() ? nullptr : FItemList.front().get(); }

private:
    friend class TItem;
    std::string NextWorkDir(const std::string& name);

    TItem* FCurrItem = nullptr;
    std::vector<std::unique_ptr<TItem>> FItemList;
    std::string FRootDir;
    std::string FRootName;
};

// The program's project manager, made at start-up with "qvx-main.ini"; nil before.
TSysProjectManager* GlobalProjectManager();
void CreateProjectManager(const std::string& rootName);
std::string GetMainProjectFileName();

void SysProjectInitialize();
void SysProjectFinalize();
