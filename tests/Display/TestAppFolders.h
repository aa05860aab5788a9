// Application folders of a test in a temporary folder: resources and application data exist
// and are removed again at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "QvTestSupport.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"

class TTestAppFolders {
public:
    explicit TTestAppFolders(const std::string& AppName) {
        setenv("XDG_DATA_DIRS", (Tmp / "share").c_str(), 1);
        ForceFolderPath(JoinPath3(Tmp / "share", "Halvor", AppName));
        TSysWinDirs::SetBinDir(Tmp.Path());
        TSysWinDirs::Init("Halvor", AppName, "", 0);
    }
    ~TTestAppFolders() {
        std::filesystem::remove_all(AppResDir());
        std::filesystem::remove_all(AppDataDir());
        TSysWinDirs::Release();
    }
    TTestAppFolders(const TTestAppFolders&) = delete;
    TTestAppFolders& operator=(const TTestAppFolders&) = delete;

    static std::string Res(const std::string& Name) { return JoinPath(AppResDir(), Name); }
    static std::string Data(const std::string& Name) { return JoinPath(AppDataDir(), Name); }

    // A current project item whose file lies in Tmp/project; the folder.
    std::string ProjectFolder() {
        if (!GlobalProjectManager()) {
            CreateProjectManager("qvx-main.ini");
        }
        TSysProjectManager::TItem* item = nullptr;
        const std::string dir = Tmp / "project";
        ForceFolderPath(dir);
        GlobalProjectManager()->Load(JoinPath(dir, "p.qvx"), item);
        GlobalProjectManager()->Select(item);
        return dir;
    }

    TTempFolder Tmp;
};

// The settings store of the registry kind in a folder of the test's own: neither a test running
// beside it nor an earlier run leaves values in it. The old store and mode come back at the end.
class TPrivateRegistry {
public:
    explicit TPrivateRegistry(const std::string& Folder) : FMode(RegistryMode()) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            FOld = old;
            FHadOld = true;
        }
        setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
        FreeAppSettings();
        SetRegistryMode(rkRegistry);
    }
    ~TPrivateRegistry() {
        FreeAppSettings();
        SetRegistryMode(FMode);
        if (FHadOld) {
            setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    TPrivateRegistry(const TPrivateRegistry&) = delete;
    TPrivateRegistry& operator=(const TPrivateRegistry&) = delete;

private:
    int FMode;
    std::string FOld;
    bool FHadOld = false;
};
