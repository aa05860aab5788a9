// Fuzz harness of the build file: the bytes become "qvx-build.ini" beside a small design in a
// fresh work folder (a line "[[Config]]" splits off the rest as the first adaptation's
// "Config.ini"). The model reloads everything and the fixed adaptations only, saves its
// results and reloads them once more: the two saves must hold the same element lines. The
// bytes also go in as an exchange file. Files may appear in the work folder and the temporary
// folder only. The console search's reader of "Config.ini" runs on the same bytes.
#include <filesystem>
#include <fstream>
#include <set>

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "KitModules.h"
#include "KonsolenVarianten.h"
#include "ModelModules.h"
#include "ModelQv.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {
namespace fs = std::filesystem;

const std::string_view Marker = "\n[[Config]]\n";
const char* const Design = "[VersionInfo]\r\nFileVersionId=1.0.0.13000\r\n[Rahmen]\r\n"
                           "System=sysStdBase\r\nProfil=Qv25D\r\n[Faces]\r\nN=0\r\n"
                           "[Ada]\r\nSequence=\r\n";

void Start() {
    static bool started = false;
    if (started) {
        return;
    }
    FuzzStartupQuiet();
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Fuzz", "", 0);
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
    started = true;
}

std::set<fs::path> Entries(const fs::path& Folder) {
    std::set<fs::path> names;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        names.insert(e.path());
    }
    return names;
}

// The element lines of a saved build file without the creation ids, which differ per run.
std::vector<std::string> SavedLines(const std::string& File) {
    std::vector<std::string> r;
    TSysIniFile ini(File, TSysIniFile::iReadOnly);
    std::unique_ptr<TStringList> sections(ini.CreateSectionlist());
    for (int i = 0; i < sections->Count(); ++i) {
        const std::string s = (*sections)[i];
        if (s.rfind("Collection-", 0) != 0) {
            continue;
        }
        const int n = ini.ReadIntegerDef(s, "N", 0);
        for (int k = 0; k < n; ++k) {
            TQvBuilderElementData d(ini.ReadString(s, IntToStr(k)));
            d.SetPropertyName(d.ExtractNameFromPropertyName());
            d.SetRefIndex(0);
            r.push_back(d.Text());
        }
    }
    return r;
}

bool Inside(const fs::path& P, const std::string& Folder) {
    return P.string().rfind(Folder, 0) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    static int run = 0;
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    TSysProjectManager::TItem* item = nullptr;
    GlobalProjectManager()->Load(JoinPath(FuzzScratchFolder(), "b" + IntToStr(++run) + ".qvx"),
                                 item);
    std::ofstream(item->WorkName(), std::ios::binary) << Design;
    TBaseModel base;
    base.Initialize(item);
    TBaseModel::TAdaptation& loose = base.Adaptations().CreateNew();
    loose.SetAktiv(true);
    TBaseModel::TAdaptation& kept = base.Adaptations().CreateNew();
    kept.SetAktiv(true);
    kept.SetFixed(true);

    const std::string_view bytes = FuzzBytes(Data, Size);
    const std::size_t cut = bytes.find(Marker);
    const std::string build = JoinPath(item->WorkDir(), "qvx-build.ini");
    std::ofstream(build, std::ios::binary) << bytes.substr(0, cut);
    if (cut != std::string_view::npos) {
        ForceFolderPath(ExtractFilePath(loose.ConfigFileName()));
        std::ofstream(loose.ConfigFileName(), std::ios::binary)
            << bytes.substr(cut + Marker.size());
    }
    const std::string exchange = JoinPath(item->WorkDir(), "teile.ini");
    std::ofstream(exchange, std::ios::binary) << bytes;
    const fs::path root = fs::path(FuzzScratchFolder()).parent_path();
    const std::set<fs::path> before = Entries(root);

    FuzzRun([&] {
        TModelQv fixedOnly;
        fixedOnly.Initialize(item, &base, nullptr);
        fixedOnly.Reload(TModelQv::rmFixed);
    });
    FuzzRun([&] {
        TModelQv m;
        m.Initialize(item, &base, nullptr);
        m.Reload(TModelQv::rmAll);
        m.SaveForReload();
        const std::vector<std::string> first = SavedLines(build);
        TModelQv again;
        again.Initialize(item, &base, nullptr);
        again.Reload(TModelQv::rmAll);
        again.SaveForReload();
        if (SavedLines(build) != first) {
            FuzzFail("build file", Exception("a reloaded save gives other element lines"));
        }
    });
    FuzzRun([&] {
        TModelQv m;
        m.Initialize(item, &base, nullptr);
        m.ImportItems(exchange);
    });
    // The console search reads the same "Config.ini" for an adaptation of two children.
    FuzzRun([&] {
        TQvAdaptation ada;
        ada.InitAdaObj(&loose, false, sm_Undefined);
        ada.SetName("Ada-01");
        ada.Add(std::make_unique<TQvDummy>("A", apQv25D, 10, 10, 10));
        ada.Add(std::make_unique<TQvDummy>("B", apQv25D, 10, 10, 10))->SetStackOffsSeq("X5");
        TFreeStyleAdaptationBlock block("", 0);
        block.InitFromAdaptation(&ada, nullptr);
        TKResList search;
        search.Bind(nullptr, &block);
        search.InitParams();
        if (ada.GetElement(1)->StackOffsSeq() != "X5") {
            FuzzFail("build file", Exception("a child's own stack offsets were replaced"));
        }
    });
    for (const auto& p : Entries(root)) {
        if (!before.count(p) && !Inside(p, item->WorkDir()) && !Inside(p, AppTempDir())) {
            FuzzFail("build file", Exception("a file appeared: " + p.string()));
        }
    }
    return 0;
}
