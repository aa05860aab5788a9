// Designs of the corpus built as a rebuild builds them (read, adaptations activated, the build
// pipeline), with the console search's threads and without: the same consoles, part for part.
// Under ThreadSanitizer (make test-tsan) these are the searches whose threads meet real designs:
// a plate of three points and a drawn tray of eight on its workpiece.
#include <gtest/gtest.h>

#include <functional>

#include "Aufbau.h"
#include "BaseModelObjects.h"
#include "KonsolenVarianten.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "QvTestSupport.h"
#include "SysProject.h"
#include "SysWin.Files.h"

namespace {
// Class, name, profile and placement of every console and its parts, at every depth.
std::string Consoles(const TQvContainer& C, const std::string& Indent = "") {
    std::string s;
    for (int i = 0; i < C.Count(); ++i) {
        TQvElement& e = *C[i];
        s += Indent + e.ClassName() + " \"" + e.Name() + "\" " + IntToStr(e.Profil());
        for (double v : e.TM()) {
            s += " " + FloatToStrTrim(v, 9);
        }
        s += "\n";
        if (const auto* sub = dynamic_cast<const TQvContainer*>(&e)) {
            s += Consoles(*sub, Indent + "  ");
        }
    }
    return s;
}
} // namespace

class CorpusConsoleSearch : public testing::TestWithParam<const char*> {
protected:
    // The workpiece is read by the kernel.
    static void SetUpTestSuite() {
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
    }
    static void TearDownTestSuite() {
        FinalizeOcdTopoModules();
        FinalizeOcdGeomModules();
        FinalizeOcdWrapperModules();
        FinalizeOcdModules();
    }
    void SetUp() override {
        if (!GlobalProjectManager()) {
            CreateProjectManager("qvx-main.ini");
        }
    }
    std::string Build(TSysProjectManager::TItem* Item, bool Parallel) {
        TBaseModel base;
        base.Initialize(Item);
        TModelQv m;
        m.Initialize(Item, &base, nullptr);
        EXPECT_TRUE(m.xxLoadFromQvxMainIni());
        m.ActivateAdaptationsForRebuild(false);
        UseMultithreading = Parallel;
        KonsoleIdCounter = 1000;
        MkAufbau(m, false);
        UseMultithreading = false;
        return Consoles(m.Konsolen());
    }
    TTempFolder Tmp;
};

TEST_P(CorpusConsoleSearch, ParallelAndSequentialSearchesBuildTheSameConsoles) {
    const std::string corpus = JoinPath(TestDataDir(), "designs");
    const std::string design = Tmp / (std::string(GetParam()) + ".qvx");
    ASSERT_TRUE(
        CopyFileToTarget(JoinPath(corpus, std::string(GetParam()) + ".qvx"), design, false));
    for (const char* w : {"Platte.stp", "Wanne.stp"}) {
        CopyFileToTarget(JoinPath(corpus, w), Tmp / w, false);
    }
    TSysProjectManager::TItem* item = nullptr;
    ASSERT_TRUE(GlobalProjectManager()->Load(design, item));
    const std::string sequential = Build(item, false);
    EXPECT_FALSE(sequential.empty()) << "the design has consoles";
    EXPECT_EQ(Build(item, true), sequential);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusConsoleSearch,
                         testing::Values("platte-punkt", "gezogen-wanne-o"));
