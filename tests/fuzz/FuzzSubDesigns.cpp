// Fuzz harness of a multi-frame design's frames: the bytes as the design "design.qvx" beside a
// frame design "a.qvx" and a multi-frame design "self.qvx" that lists "design.qvx" again. The
// builder model loads the design with its frames; no design may be loaded twice among them.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "ArticleModules.h"
#include "BaseModelObjects.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "ModelModules.h"
#include "ModelQv.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "QvUtils.h"
#include "SolidModules.h"
#include "SysProject.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {
// The modules stay up for the whole process, so only the first input pays for this; later calls
// find the flag set and return.
void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeModelModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Fuzz", "", 0);
        CreateProjectManager("qvx-main.ini");
        started = true;
    }
}

// Has no faces and lists no further designs, so it is a leaf: the input can name "a.qvx" as one of
// its frames and get a design that ends there.
const char* const FrameDesign = "[VersionInfo]\r\nFileVersionId=1.0.0.13000\r\n[Rahmen]\r\n"
                                "System=sysStdBase\r\nFrame=frO\r\nProfil=pfQv25D\r\nL=300\r\n"
                                "[Faces]\r\nN=0\r\n[Ada]\r\nSequence=\r\n";
// Its single entry points back to the input. An input that lists "self.qvx" therefore closes the
// ring design.qvx, self.qvx, design.qvx, which the loader has to break.
const char* const SelfListing = "[VersionInfo]\r\nFileVersionId=1.0.0.13000\r\n[Rahmen]\r\n"
                                "System=sysMultiFr\r\nFrame=frO\r\nProfil=pfQv25D\r\nL=300\r\n"
                                "[Mehrfach]\r\nN=1\r\n0=#\tdesign.qvx\r\n[Faces]\r\nN=0\r\n"
                                "[Ada]\r\nSequence=\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Start();
    // The project manager is global and outlives one input. It is emptied before the files are
    // replaced, so that nothing kept from an earlier "design.qvx" stands in for the new bytes.
    GlobalProjectManager()->Clear();
    const std::filesystem::path scratch = FuzzScratchFolder();
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    FuzzWriteScratch("a.qvx", FrameDesign);
    FuzzWriteScratch("self.qvx", SelfListing);
    const std::string design = FuzzWriteScratch("design.qvx", FuzzBytes(data, size));
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    FuzzRun([&] {
        TSysProjectManager::TItem* item = nullptr;
        if (!GlobalProjectManager()->Load(design, item) || !item) {
            return;
        }
        TBaseModel base;
        base.Initialize(item);
        TModelQv model;
        model.Initialize(item, &base, nullptr);
        // Closes the builder messages on every way out of the lambda, also when loading throws.
        // Declared after the models, it is destroyed before them.
        struct TMessages {
            TMessages() { BuilderMessages().Open(); }
            ~TMessages() { BuilderMessages().Close(); }
        } messages;
        model.xxLoadFromQvxMainIni();
        std::set<const TSysProjectManager::TItem*> sources;
        // Sources are compared by pointer, so two frames that share one project item count as a
        // repeat. The exception is only handed to FuzzFail for its text, not thrown; FuzzFail
        // aborts, so FuzzRun cannot swallow it.
        for (TModelQv* m : model.CreateModelList()) {
            if (!sources.insert(m->Source()).second) {
                FuzzFail("sub designs", Exception("a design is loaded twice among its frames"));
            }
        }
    });
    GlobalProjectManager()->Clear();
    return 0;
}
