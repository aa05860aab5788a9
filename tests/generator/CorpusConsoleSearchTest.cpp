// Designs of the corpus built as a rebuild builds them (read, adaptations activated, the build
// pipeline), with the console search's threads and without: the same consoles, part for part.
// Under ThreadSanitizer (make test-tsan) these are the searches whose threads meet real designs:
// a plate of three points and a drawn tray of eight on its workpiece.
// After one adaptation changed, the rebuild of the changed adaptations (F9) gives what the full
// rebuild gives, part for part. A point beyond every console's reach is refused without a search
// as the search in full refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "Aufbau.h"
#include "BaseModelObjects.h"
#include "KonsolenPruefung.h"
#include "KonsolenVarianten.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "QvTestSupport.h"
#include "RerovazoStandardGenerieren.h"
#include "StdBaseRow.h"
#include "SysIniFile.h"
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

// Every part the build adds to the design (frame, plates, consoles, struts, connectors) by the
// top group it stands in: class, profile and placement, without names and creation ids, which a
// kept console has from an earlier build. Hidden parts (a refused console's) are left out where
// only the shown ones are asked for.
std::map<std::string, std::vector<std::string>> PartsByGroup(TModelQv& M, bool ShownOnly = false) {
    std::map<std::string, std::vector<std::string>> res;
    const std::function<void(const std::string&, const TQvElement&)> add =
        [&](const std::string& Key, const TQvElement& E) {
            // a part list holds parts, not the groups they stand in
            if (ShownOnly && (E.Tagged(tgUnsichtbar) || E.IsContainer())) {
                if (const auto* sub = dynamic_cast<const TQvContainer*>(&E);
                    sub && !E.Tagged(tgUnsichtbar)) {
                    for (int i = 0; i < sub->Count(); ++i) {
                        add(Key, *(*sub)[i]);
                    }
                }
                return;
            }
            std::string s = E.ClassName() + " " + IntToStr(E.Profil());
            for (double v : E.TM()) {
                s += " " + FloatToStrTrim(std::abs(v) < 5e-7 ? 0 : v, 6);
            }
            // and its extent: a cuboid's length is not in its placement
            auto& e = const_cast<TQvElement&>(E);
            e.MakeValid();
            const TVector3D lo = e.MinVector(), hi = e.MaxVector();
            for (int k = 0; k < 3; ++k) {
                s += " " + FloatToStrTrim(std::abs(hi[k] - lo[k]) < 5e-7 ? 0 : hi[k] - lo[k], 6);
            }
            res[Key].push_back(s);
            if (const auto* sub = dynamic_cast<const TQvContainer*>(&E)) {
                for (int i = 0; i < sub->Count(); ++i) {
                    add(Key, *(*sub)[i]);
                }
            }
        };
    for (TQvContainer* c : {&M.Rahmen(), &M.Fussplatten(), &M.Fuesse(), &M.AddOns(), &M.Konsolen(),
                            &M.StrebenStd(), &M.StrebenUni(), &M.Verbinder()}) {
        for (int i = 0; i < c->Count(); ++i) {
            add(c->RefName() + "/" + (*c)[i]->Name(), *(*c)[i]);
        }
    }
    for (auto& [k, v] : res) {
        std::sort(v.begin(), v.end());
    }
    return res;
}

// The groups whose parts differ, with the parts of each side.
std::string Differences(const std::map<std::string, std::vector<std::string>>& A,
                        const std::map<std::string, std::vector<std::string>>& B) {
    std::map<std::string, std::vector<std::string>> both = A;
    both.insert(B.begin(), B.end());
    std::string s;
    for (const auto& [k, unused] : both) {
        const auto a = A.find(k), b = B.find(k);
        if (a == A.end() || b == B.end() || a->second != b->second) {
            s += k + ":\n";
            for (const auto* side : {&A, &B}) {
                const auto it = side->find(k);
                s += side == &A ? "  changed only:" : "  full:";
                for (const std::string& p :
                     it == side->end() ? std::vector<std::string>{} : it->second) {
                    s += "\n    " + p;
                }
                s += "\n";
            }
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
    // A full rebuild of the design into M on Base, as the builder runs one.
    static void FullRebuild(TSysProjectManager::TItem* Item, TBaseModel& Base, TModelQv& M) {
        M.Initialize(Item, &Base, nullptr);
        EXPECT_TRUE(M.xxLoadFromQvxMainIni());
        M.ActivateAdaptationsForRebuild(false);
        MkAufbau(M, false);
    }
    std::string Build(TSysProjectManager::TItem* Item, bool Parallel) {
        TBaseModel base;
        base.Initialize(Item);
        TModelQv m;
        UseMultithreading = Parallel;
        KonsoleIdCounter = 1000;
        FullRebuild(Item, base, m);
        UseMultithreading = false;
        return Consoles(m.Konsolen());
    }
    // The design of the parameter and the workpieces of the corpus in the temporary folder.
    TSysProjectManager::TItem* LoadDesign() {
        const std::string corpus = JoinPath(TestDataDir(), "designs");
        const std::string design = Tmp / (std::string(GetParam()) + ".qvx");
        EXPECT_TRUE(
            CopyFileToTarget(JoinPath(corpus, std::string(GetParam()) + ".qvx"), design, false));
        for (const char* w : {"Platte.stp", "Wanne.stp", "Kuppelblech.stp"}) {
            CopyFileToTarget(JoinPath(corpus, w), Tmp / w, false);
        }
        TSysProjectManager::TItem* item = nullptr;
        EXPECT_TRUE(GlobalProjectManager()->Load(design, item));
        return item;
    }
    TTempFolder Tmp;
};

TEST_P(CorpusConsoleSearch, ParallelAndSequentialSearchesBuildTheSameConsoles) {
    TSysProjectManager::TItem* item = LoadDesign();
    ASSERT_NE(item, nullptr);
    const std::string sequential = Build(item, false);
    EXPECT_FALSE(sequential.empty()) << "the design has consoles";
    EXPECT_EQ(Build(item, true), sequential);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusConsoleSearch,
                         testing::Values("platte-punkt", "gezogen-wanne-o"));

class CorpusChangedRebuild : public CorpusConsoleSearch {
protected:
    // A rebuild as the builder runs one on its model, which holds the last build's results.
    void Rebuild(bool ChangedOnly) {
        M.Initialize(Item, &Base, nullptr);
        ASSERT_TRUE(M.xxLoadFromQvxMainIni());
        M.ActivateAdaptationsForRebuild(ChangedOnly);
        Kept = 0;
        for (int i = 0; i < Base.Adaptations().Count(); ++i) {
            Kept += Base.Adaptations().Items(i).TempFixed ? 1 : 0;
        }
        MkAufbau(M, false);
        M.SaveForReload();
        M.ReleaseTempFixedAdaptations();
    }
    // The results as the design keeps them: a kept adaptation is what its stored lines give,
    // without the frame connectors a build adds to its element.
    std::map<std::string, std::vector<std::string>> StoredParts() {
        M.Initialize(Item, &Base, nullptr);
        EXPECT_TRUE(M.xxLoadFromQvxMainIni());
        M.Reload(TModelQv::rmAll);
        return PartsByGroup(M);
    }
    // The adaptation moved by 7 mm, as the editor saves it.
    static void Move(TBaseModel::TAdaptation& A) {
        A.SetXVal(A.XVal() + 7);
        TRerovazoStandardGenerieren::Execute(A);
        A.SetStatus(astChanged);
    }
    // Each adaptation in turn moved, as the editor saves it: the full rebuild of the changed
    // design and the changed-only one, each from the last build's results as the work folder
    // holds them (a fitting piece's solid made once is kept by the next build), give the same
    // parts. Checked is called with the consoles the changed-only one kept at its start; the
    // answer is their sum.
    int CompareEachMoved(const std::function<void(TBaseModel::TAdaptation&)>& MoveOne,
                         const std::function<void(int)>& Checked) {
        namespace fs = std::filesystem;
        Base.Initialize(Item);
        Rebuild(false);
        EXPECT_GT(M.Konsolen().Count(), 0) << "the design has consoles";
        const fs::path work = Item->WorkDir(), kept = Tmp / "kept";
        int keptAtAll = 0;
        for (int i = 0; i < Base.Adaptations().Count(); ++i) {
            TBaseModel::TAdaptation& a = Base.Adaptations().Items(i);
            if (!a.Aktiv() || a.Status() != astOk) {
                continue;
            }
            fs::remove_all(kept);
            fs::copy(work, kept, fs::copy_options::recursive);
            MoveOne(a);
            Rebuild(false);
            const auto full = StoredParts();
            fs::remove_all(work);
            fs::copy(kept, work, fs::copy_options::recursive);
            a.SetStatus(astChanged);
            Rebuild(true);
            keptAtAll += Kept;
            SCOPED_TRACE(a.SectionName() + " moved");
            Checked(Kept);
            const auto changedOnly = StoredParts();
            EXPECT_TRUE(changedOnly == full) << Differences(changedOnly, full);
        }
        return keptAtAll;
    }
    TSysProjectManager::TItem* Item = nullptr;
    TBaseModel Base;
    TModelQv M;
    // Of the last rebuild: the adaptations whose consoles it kept at its start.
    int Kept = 0;
};

// A row of points on the standard base's front rail, 75 mm apart, whose consoles' tops are as
// long and touch their neighbours'. A console is searched with those before it in place: a
// moved one reaches the next, and that one, built as before, no further.
class RowChangedRebuild : public CorpusChangedRebuild {
protected:
    static constexpr int N = 8, Pitch = 75;
    void MakeRow() {
        // a design not yet written is opened empty
        (void)GlobalProjectManager()->Load(Tmp / "reihe.qvx", Item);
        ASSERT_NE(Item, nullptr);
        StdBaseRow::Write(*Item, N, Pitch);
    }
};

TEST_F(RowChangedRebuild, AMovedPointsConsoleReachesTheNextOneNotTheRow) {
    MakeRow();
    const auto move = [&](TBaseModel::TAdaptation& A) {
        A.StndSL.SetStrings(
            0, StdBaseRow::Point(StdBaseRow::X(Base.Adaptations().IndexOf(&A), Pitch) + 7));
        A.SetStatus(astChanged);
    };
    // the moved one and the one after it are searched at the start
    CompareEachMoved(move, [](int Kept) { EXPECT_GE(Kept, N - 2); });
}

TEST_P(CorpusChangedRebuild, TheChangedOnlyRebuildGivesTheFullRebuildsParts) {
    Item = LoadDesign();
    ASSERT_NE(Item, nullptr);
    EXPECT_GT(CompareEachMoved(Move, [](int) {}), 0) << "the changed-only rebuilds kept consoles";
}

// Where the build file holds no consoles as the last search left them, or holds them beside
// results edited after the build, the changed-only rebuild searches every console.
TEST_P(CorpusChangedRebuild, ResultsWithoutTheirSearchedConsolesAreSearchedInFull) {
    Item = LoadDesign();
    ASSERT_NE(Item, nullptr);
    Base.Initialize(Item);
    const std::pair<const char*, std::function<void(TSysIniFile&)>> cases[] = {
        {"kept", [](TSysIniFile&) {}},
        {"written before the searched consoles were stored",
         [](TSysIniFile& Ini) { Ini.EraseSectionFamily("Searched"); }},
        {"a console's parts deleted after the build",
         [](TSysIniFile& Ini) {
             const std::unique_ptr<TStringList> sections(Ini.CreateSectionlist());
             for (int i = 0; i < sections->Count(); ++i) {
                 if ((*sections)[i].rfind("Collection-0-model-assembly-console|", 0) == 0) {
                     Ini.EraseSection((*sections)[i]);
                     return;
                 }
             }
             FAIL() << "no console section";
         }},
    };
    for (const auto& [what, edit] : cases) {
        Rebuild(false);
        ASSERT_GT(M.Konsolen().Count(), 0) << "the design has consoles";
        {
            TSysIniFile ini(M.BuildFileName(), TSysIniFile::iReadWrite);
            edit(ini);
            ini.Save();
        }
        TBaseModel::TAdaptation& a = Base.Adaptations().Items(0);
        Move(a);
        Rebuild(true);
        EXPECT_EQ(Kept > 0, std::string(what) == "kept") << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusChangedRebuild,
                         testing::Values("platte-punkt", "gezogen-krone-c"));

class CorpusBeyondReach : public CorpusConsoleSearch {};

// The far adaptation moved to points around the frame (its box 800 x 500 x 300), most of them
// beyond every console's reach, each built with
// the search in full and without it, and checked as the build checks it: the same status, the
// same reasons and the same parts shown.
TEST_P(CorpusBeyondReach, APointNoConsoleReachesIsRefusedAsTheFullSearchRefusesIt) {
    TSysProjectManager::TItem* item = LoadDesign();
    ASSERT_NE(item, nullptr);
    struct TResult {
        TAdaStatus Status = astNone;
        std::vector<std::string> Messages;
        std::map<std::string, std::vector<std::string>> Parts;
        bool Beyond = false;
    };
    const auto build = [&](const TVector3D& P, bool Search) {
        TResult r;
        TBaseModel base;
        base.Initialize(item);
        TBaseModel::TAdaptation& a = base.Adaptations().Items(base.Adaptations().Count() - 1);
        a.SetXVal(P[0]);
        a.SetYVal(P[1]);
        a.SetZVal(P[2]);
        TRerovazoStandardGenerieren::Execute(a);
        a.SetStatus(astChanged);
        TModelQv m;
        KonsolenSearchBeyondReach = Search;
        FullRebuild(item, base, m);
        KonsolenSearchBeyondReach = false;
        for (const TKonsolenMangel& f : TKonsolenPruefung::Execute(m)) {
            r.Messages.push_back(f.Text);
        }
        r.Status = a.Status();
        r.Parts = PartsByGroup(m, true);
        r.Beyond = TKonsolenPruefung::DistanceBeyondReach(m, P) > 0;
        return r;
    };
    const TVector3D directions[] = {{{1, 0, 0}},   {{-1, 0, 0}},     {{0, 1, 0}},
                                    {{0, -1, 0}},  {{0, 0, 1}},      {{0, 0, -1}},
                                    {{1, 1, 0.5}}, {{-1, 0.3, 0.2}}, {{0.2, -1, 1}}};
    for (const TVector3D& d : directions) {
        // within the reach too: there the two builds are one
        for (const double r : {2000.0, 3500.0, 5000.0}) {
            const double n = VectorLength3D(d);
            const TVector3D p{{400 + d[0] / n * r, 250 + d[1] / n * r, 150 + d[2] / n * r}};
            SCOPED_TRACE(FloatToStrDec3(p[0]) + " " + FloatToStrDec3(p[1]) + " " +
                         FloatToStrDec3(p[2]));
            const TResult searched = build(p, true);
            const TResult refused = build(p, false);
            EXPECT_EQ(refused.Beyond, r > 3000 + 450) << "no console reaches the point";
            if (refused.Beyond) {
                EXPECT_TRUE(searched.Status == astErrorExternal ||
                            searched.Status == astErrorInternal)
                    << TEnum<TAdaStatus>::Name(searched.Status);
            }
            EXPECT_EQ(refused.Status, searched.Status);
            EXPECT_EQ(refused.Messages, searched.Messages);
            EXPECT_TRUE(refused.Parts == searched.Parts)
                << Differences(refused.Parts, searched.Parts);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusBeyondReach, testing::Values("fehler-weit-weg"));
