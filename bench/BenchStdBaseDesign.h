// Synthetic standard-base designs of N adaptations (O frame of the 25 mm double profile, the
// adaptations above the front top rail, each a reference point and a downward frame connector
// by class), written once per size and layout into temporary projects by the design-file code,
// with the modules up to the design model started around them. In the reachable layout every
// connector stands over the frame's 25 mm raster, so every console connects; in the captured
// one (60 mm apart) eight of ten do not.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "ArticleModules.h"
#include "BaseModelObjects.h"
#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysModules.h"
#include "SysProject.h"
#include "StdBaseRow.h"
#include "SysWinDirs.h"

namespace BenchStdBase {
namespace fs = std::filesystem;
enum class TLayout { Reachable, Captured };

inline int Pitch(TLayout Layout) {
    return Layout == TLayout::Reachable ? 75 : 60;
}

inline const fs::path& Root() {
    static const fs::path root =
        fs::temp_directory_path() / ("qv-bench-stdbase-" + std::to_string(getpid()));
    return root;
}

struct TRootFolder {
    ~TRootFolder() {
        std::error_code ec;
        fs::remove_all(Root(), ec);
    }
};

inline void StartModules() {
    static const bool started = [] {
        ForceFolderPath(JoinPath3(JoinPath(Root().string(), "share"), "Halvor", "Qv-Bench"));
        setenv("XDG_DATA_DIRS", JoinPath(Root().string(), "share").c_str(), 1);
        InitializeSysModules();
        TSysWinDirs::SetBinDir(Root().string());
        TSysWinDirs::Init("Halvor", "Qv-Bench", "", 0);
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
        InitializeModelModules();
        CreateProjectManager("qvx-main.ini");
        return true;
    }();
    static TRootFolder cleanUp;
    (void)started;
}

// The design of N adaptations in a project of its own, written once per size and layout; the
// first one made is the project manager's main item.
inline TSysProjectManager::TItem* Project(int N, TLayout Layout = TLayout::Captured) {
    static std::map<std::pair<int, TLayout>, TSysProjectManager::TItem*> projects;
    StartModules();
    if (auto it = projects.find({N, Layout}); it != projects.end()) {
        return it->second;
    }
    const std::string name =
        (Layout == TLayout::Reachable ? "reachable-" : "design-") + std::to_string(N) + ".qvx";
    TSysProjectManager::TItem* item = nullptr;
    GlobalProjectManager()->Load(JoinPath(Root().string(), name), item);
    StdBaseRow::Write(*item, N, Pitch(Layout));
    projects[{N, Layout}] = item;
    return item;
}

} // namespace BenchStdBase
