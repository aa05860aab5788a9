// Built results saved into the build file and restored: sections, hidden elements, the console
// line mismatch, revisions, the fixed-only reload, the older design-file form, exchange files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "CncParts.h"
#include "ModelQv.h"
#include "QvModelServices.h"
#include "QvSpannDruck.h"
#include "SysIniFile.h"
#include "QvStrings.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
// Takes design models through the build file and back: a test fills the tree of M, saves it with
// SaveForReload, and loads it into a second TModelQv over the same project item and base model, so
// whatever the second one holds was read from disk. Open has to run before Item, Base or M is
// used; SetUp does it once, and tests that need another version or an empty model call it again.
// Several tests write the build file by hand instead of saving, to feed in old, unusual or broken
// content. Because both models share Base, a flag changed on an adaptation record after the save
// is seen by the next reload.
class ModelQvReload : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        Open("1.0.0.13000");
    }
    // An empty version leaves the base model unread: revision 0.
    void Open(const std::string& Version) {
        // The counter gives each call its own project, p1, p2 and so on, so a second Open in the
        // same test starts without the first one's build file. For an empty Version the file still
        // names 1.0.0.13000; revision 0 comes from the skipped Initialize below, not from the
        // text.
        GlobalProjectManager()->Load(
            MakeProject(
                Tmp, "p" + IntToStr(++Projects),
                {{"qvx-main.ini",
                  IniText("[VersionInfo]\nFileVersionId=" +
                          (Version.empty() ? "1.0.0.13000" : Version) + "\n" +
                          WithDesignSections("[Rahmen]\nSystem=sysStdBase\nProfil=Qv25D\n"))}}),
            Item);
        Base = std::make_unique<TBaseModel>();
        if (!Version.empty()) {
            Base->Initialize(Item);
        }
        M = std::make_unique<TModelQv>();
        M->Initialize(Item, Base.get(), nullptr);
    }
    // The record lives in Base, and the reference is used long after the call, even across a
    // second NewAda, so tests can set it fixed or loose later.
    TBaseModel::TAdaptation& NewAda() {
        TBaseModel::TAdaptation& a = Base->Adaptations().CreateNew();
        a.SetAktiv(true);
        a.SetDirCorrMode(dcRefDir);
        return a;
    }
    // The container takes the element over and the returned pointer is only borrowed. Article 4711
    // marks a box as untouched: tests compare against it to see whether a configuration replaced
    // the article.
    static TQvElement* Box(TQvContainer& C, const std::string& Name) {
        TQvElement* e = C.Add(TestCreateQv("4711", "Box", "", apQv25D, "", ""));
        e->SetName(Name);
        return e;
    }
    // M is left alone; the new model finds the saved results through the shared Item. An exception
    // from Reload passes through to the test, and the half-loaded model is freed on the way.
    std::unique_ptr<TModelQv> Reloaded(TModelQv::TReloadMode Mode) {
        auto m = std::make_unique<TModelQv>();
        m->Initialize(Item, Base.get(), nullptr);
        m->Reload(Mode);
        return m;
    }
    TSysIniFile BuildFile() const {
        return TSysIniFile(M->BuildFileName(), TSysIniFile::iReadOnly);
    }
    // Binary mode keeps line ends as they are, so a comparison covers the exact file content. A
    // file that cannot be opened gives an empty string.
    std::string Bytes(const std::string& F) const {
        std::ifstream in(F, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TTempFolder Tmp;
    int Projects = 0;
    TSysProjectManager::TItem* Item = nullptr;
    // Declared before M, so at the end of a test M is destroyed first while the base model it
    // points to still exists.
    std::unique_ptr<TBaseModel> Base;
    std::unique_ptr<TModelQv> M;
};

// Four elements go into the frame: a plain one, a hidden one, a hidden one that is forced, and a
// dummy. Two of them, R1 and erzwungen, may reach the file, which is the N=2 checked below.
TEST_F(ModelQvReload, SectionsOfABuiltTreeAndTheirReload) {
    Box(M->Rahmen(), "R1");
    Box(M->Rahmen(), "versteckt")->SetTag(tgUnsichtbar);
    TQvElement* forced = Box(M->Rahmen(), "erzwungen");
    forced->SetTag(tgUnsichtbar);
    forced->SetTag(tgForceSaveForReload);
    M->Rahmen().Add(std::make_unique<TQvDummy>("Dummy", apNone, 0, 0, 0));
    TQvAdaptation& ada = M->AdaOrig().AddAda(NewAda(), gtLeftPlus, sm_LeftPlus);
    Box(ada, "K1");
    M->SaveForReload();
    EXPECT_TRUE(M->UseBuildFile());
    {
        TSysIniFile ini = BuildFile();
        EXPECT_EQ(ini.ReadString("Collection", "0"), "p1");
        EXPECT_EQ(ini.ReadInteger("Collection-0-model-assembly-frame", "N"), 2)
            << "hidden and dummy elements stay out, a forced one goes in";
        EXPECT_FALSE(ini.SectionExists("Collection-0-model-assembly-connector"))
            << "no section for an empty container";
        EXPECT_EQ(ini.ReadInteger("Collection-0-model-positions-original", "N"), 1);
        // A child section is named after its parent's section, then "|", then the element's name,
        // "#" and its creation id. The id keeps elements of the same name apart.
        const std::string sub =
            "Collection-0-model-positions-original|" + ada.Name() + "#" + IntToStr(ada.IdCreate());
        EXPECT_EQ(ini.ReadInteger(sub, "N"), 1) << "the adaptation's children below it";
        EXPECT_TRUE(ini.SectionExists("VersionInfo"));
    }
    // The element has a child but no console line: logged, both lists kept, saved all the same.
    EXPECT_TRUE(FileExists(JoinPath(AppTempDir(), "sl.txt")));
    EXPECT_TRUE(FileExists(JoinPath(AppTempDir(), "tl.txt")));
    ASSERT_FALSE(Errors.empty());
    EXPECT_NE(Errors.back().find("Konsolzeilen"), std::string::npos) << Errors.back();

    // Saving again must not depend on what the first save left in the file or in the tree, so the
    // whole file is compared and not just single keys.
    const std::string first = Bytes(M->BuildFileName());
    M->SaveForReload();
    EXPECT_EQ(Bytes(M->BuildFileName()), first) << "two saves, the same bytes";

    auto r = Reloaded(TModelQv::rmAll);
    ASSERT_EQ(r->Rahmen().Count(), 2);
    EXPECT_EQ(r->Rahmen()[0]->Name(), "R1");
    EXPECT_EQ(r->Rahmen()[1]->Name(), "erzwungen");
    EXPECT_EQ(r->Verbinder().Count(), 0);
    ASSERT_EQ(r->AdaOrig().Count(), 1);
    auto* back = dynamic_cast<TQvAdaptation*>(r->AdaOrig()[0]);
    ASSERT_NE(back, nullptr);
    // Comparing pointers works because the reloaded model was initialized with the same Base, so
    // both adaptations can refer to one record.
    EXPECT_EQ(back->AdaObj(), ada.AdaObj()) << "bound to its record again";
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->Indicons().Count(), 1);
    EXPECT_EQ(TModelQv::ReloadReferences(), nullptr) << "unset after the reload";
}

// The last part of the version decides: revision 0 is refused with an error, 8623 is restored with
// a warning, and 8624 is restored silently. The frame element is added and saved the same way in
// each round, so the differing count at the end comes from the reload.
TEST_F(ModelQvReload, Revisions) {
    struct TCase {
        const char* Version;
        bool Error, Warning, Restored;
    };
    const TCase cases[] = {
        {"", true, false, false},
        {"1.0.0.8623", false, true, true},
        {"1.0.0.8624", false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Version);
        Open(c.Version);
        Box(M->Rahmen(), "R");
        M->SaveForReload();
        // Drops messages from opening and saving, so the count below covers the reload alone.
        Hook.Shown.clear();
        auto r = Reloaded(TModelQv::rmAll);
        ASSERT_EQ(Hook.Shown.size(), (c.Error || c.Warning) ? 1u : 0u);
        if (c.Error) {
            EXPECT_EQ(
                Hook.Shown[0].Text,
                "Das Modell konnte wegen einer ungültigen Dateisignatur nicht geladen werden");
        }
        if (c.Warning) {
            // rfind from position 0 tests for a prefix. The middle of the message is checked
            // separately, which leaves the wording in between free to change.
            EXPECT_EQ(Hook.Shown[0].Text.rfind("Achtung: dieses Modell wurde mit der stark "
                                               "veralteten Version 1.0.0.8623 erstellt.\r",
                                               0),
                      0u);
            EXPECT_NE(Hook.Shown[0].Text.find("interpretiert.\r\rEs wird"), std::string::npos);
        }
        EXPECT_EQ(r->Rahmen().Count(), c.Restored ? 1 : 0);
    }
}

// Both rounds write the same text, so the different outcome comes from the version the project was
// opened with. Counted from zero, field 4 of the line is X7: revision 8700 reads it as the
// placement and gets x = 7, while 8709 ignores it and the element stays at 0.
TEST_F(ModelQvReload, LegacyPlacementFieldBelowRevision8709) {
    for (const char* v : {"1.0.0.8700", "1.0.0.8709"}) {
        SCOPED_TRACE(v);
        Open(v);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reload reads the file.
        std::ofstream(M->BuildFileName(), std::ios::binary)
            << IniText("[Collection]\nN=1\n0=p\n[Collection-0-model-assembly-frame]\nN=1\n"
                       "0=1;apQv25D;Box;;X7;R#1;;;;1\n");
        auto r = Reloaded(TModelQv::rmAll);
        ASSERT_EQ(r->Rahmen().Count(), 1);
        EXPECT_EQ(r->Rahmen()[0]->Position()[0], std::string(v) == "1.0.0.8700" ? 7 : 0)
            << "field 4 held the placement in old results";
    }
}

TEST_F(ModelQvReload, ConfigurationOverridesAndFixedCreationLines) {
    TBaseModel::TAdaptation& rec = NewAda();
    // One console line for the one child added below, so the two counts agree; the first test
    // leaves the line out and gets the mismatch logged.
    rec.StndSL.Add("1;apQv25D;Box;;;;;-1");
    TQvAdaptation& ada = M->AdaOrig().AddAda(rec, gtLeftPlus, sm_LeftPlus);
    TQvElement* child = Box(ada, "K1");
    // The stream below creates no folders, so the configuration's folder has to exist first.
    ForceFolderPath(ExtractFilePath(rec.ConfigFileName()));
    // Section 00 belongs to the adaptation's first child. In "Dims=L=5" the key ends at the first
    // equals sign and the value is "L=5".
    std::ofstream(rec.ConfigFileName(), std::ios::binary)
        << IniText("[Indicons-00]\nBaseArtNr=4799\nDims=L=5\n");
    M->SaveForReload();
    const std::string sub =
        "Collection-0-model-positions-original|" + ada.Name() + "#" + IntToStr(ada.IdCreate());
    {
        TQvBuilderElementData d(BuildFile().ReadString(sub, "0"));
        EXPECT_EQ(d.BaseArtNr(), "4799") << "the configuration's article";
        EXPECT_EQ(d.Dimensionen(), "|L=5");
    }
    child->SetCreatedBy("1;apQv25D;Box;;;K1#1;;;X99;1");
    // Moves the child away from the placement in its creation line, so the saved line shows which
    // of the two was written: X99 means the creation line.
    child->Move(1, 0, 0);
    rec.SetFixed(true);
    M->SaveForReload();
    TQvBuilderElementData fixed(BuildFile().ReadString(sub, "0"));
    EXPECT_EQ(fixed.TMS(), "X99") << "a fixed adaptation writes its creation lines";
    EXPECT_EQ(fixed.RefIndex(), child->IdCreate()) << "with the current references";
}

// The vartree container makes its own children A and B, and the three records below it only supply
// their data. A takes X3 from the record with its exact name, although that record comes second; B
// then takes X4 from Bq, the closer of the two left, and zzz with X5 finds no partner.
TEST_F(ModelQvReload, ChildrenOfAStackContainerMatchedByName) {
    TBaseModel::TAdaptation& rec = NewAda();
    const std::string s = "Collection-0-model-positions-original";
    // The name carries the record's id padded to two digits, so id 1 gives "Ada-01a". The file is
    // written by hand, so the test has to build the name itself.
    const std::string a = SafeFormat("Ada-%.2da", {rec.RefId()});
    std::ofstream(M->BuildFileName(), std::ios::binary) << IniText(
        "[Collection]\nN=1\n0=p\n[" + s + "]\nN=1\n0=;apQv25D;TQvAdaptation;;;" + a + "#7;;;;7\n[" +
        s + "|" + a + "#7]\nN=1\n0=1;apQv25D;vartree;;;M#8;;;;8\n[" + s + "|" + a +
        "#7|M#8]\nN=3\n0=1;;x;;;Bq#9;;;X4;9\n1=1;;x;;;A#10;;;X3;10\n2=1;;x;;;zzz#11;;;X5;11\n");
    auto r = Reloaded(TModelQv::rmAll);
    ASSERT_EQ(r->AdaOrig().Count(), 1);
    auto* ada = dynamic_cast<TQvAdaptation*>(r->AdaOrig()[0]);
    ASSERT_NE(ada, nullptr);
    ASSERT_EQ(ada->Count(), 1);
    auto* m = dynamic_cast<TQvContainer*>((*ada)[0]);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Count(), 2) << "the children the container made; a left-over record is dropped";
    EXPECT_EQ((*m)[0]->TMS(), "X3") << "A by its exact name";
    EXPECT_EQ((*m)[1]->TMS(), "X4") << "B by the nearest name left";
    EXPECT_EQ(ada->VariatorList().size(), 2u);
}

// The consoles receive seven elements: a group for each adaptation, a block and a cuboid for each,
// and one carrier plate. The three belonging to an adaptation carry its name; the plate carries
// none, so it stays as long as one fixed adaptation is left.
TEST_F(ModelQvReload, FixedOnlyKeepsTheFixedAdaptations) {
    TBaseModel::TAdaptation& loose = NewAda();
    TBaseModel::TAdaptation& kept = NewAda();
    TQvAdaptation& a1 = M->AdaOrig().AddAda(loose, gtLeftPlus, sm_LeftPlus);
    TQvAdaptation& a2 = M->AdaOrig().AddAda(kept, gtLeftPlus, sm_LeftPlus);
    for (TQvAdaptation* a : {&a1, &a2}) {
        auto* g = new TQvAdaReferenceGroup();
        // The qualified call picks the base class's Init whatever the group class declares itself.
        // The group gets the adaptation's name, which the expected list below looks for.
        g->TQvElement::Init(a->Name(), apNone, false);
        M->Konsolen().Add(g);
        Box(*g, "K-" + a->Name());
    }
    Box(M->Fussplatten(), "FP");
    Box(M->Rahmen(), "R");
    // what a measuring column lays among the consoles: a block and its cuboid for each, the
    // carrier plate under both
    for (TQvAdaptation* a : {&a1, &a2}) {
        Box(M->Konsolen(), "KSA1-1-" + a->Name());
        Box(M->Konsolen(), "KSA1-1-" + a->Name() + "-Q");
    }
    Box(M->Konsolen(), "KSA1-1-Trägerplatte");
    kept.SetFixed(true);
    M->SaveForReload();
    auto r = Reloaded(TModelQv::rmFixed);
    EXPECT_EQ(r->Fussplatten().Count(), 1) << "the foot plates come back";
    EXPECT_EQ(r->Rahmen().Count(), 0) << "the frame stays empty";
    std::vector<std::string> back;
    for (int i = 0; i < r->Konsolen().Count(); ++i) {
        back.push_back(r->Konsolen()[i]->Name());
    }
    EXPECT_EQ(back, (std::vector<std::string>{a2.Name(), "KSA1-1-" + a2.Name(),
                                              "KSA1-1-" + a2.Name() + "-Q", "KSA1-1-Trägerplatte"}))
        << "the loose adaptation's group and what the column laid for it are gone";
    EXPECT_EQ(dynamic_cast<TQvContainer*>(r->Konsolen()[0])->Count(), 1);
    // Nothing is saved after this change, so the same build file now gives a different result:
    // whether an adaptation counts as fixed is read from its record at reload.
    kept.SetFixed(false);
    EXPECT_EQ(Reloaded(TModelQv::rmFixed)->Konsolen().Count(), 0)
        << "every console searched anew: the column lays everything again";
    EXPECT_EQ(Reloaded(TModelQv::rmAll)->Konsolen().Count(), 7) << "opened, all come back";
}

// Each case must end in eMinor with the file's name in the message, instead of a partly filled
// model passing for a good one.
TEST_F(ModelQvReload, BrokenResultsFilesAreRefused) {
    struct TCase {
        const char* Why;
        std::string Text;
    };
    std::string deep = "[Collection]\nN=1\n0=p\n";
    std::string section = "Collection-0-model-assembly-frame";
    for (int i = 0; i < 70; ++i) {
        // Writes a section holding one group whose children are in the next section. The 1 is
        // widened to 64 bits before the shift, so a tag number above 31 would still give the right
        // bit, and "$" takes the place of the first character of the hex text.
        deep += "[" + section + "]\nN=1\n0=1;apNone;TQvGroup;;;G#" + IntToStr(i) + ";;;;" +
                IntToStr(i) + ";;$" + QvHexWord(std::uint64_t{1} << tgGroup).substr(1) + "\n";
        // Extended only after the header above was written, so each round's section is the child
        // section of the group from the round before. Seventy rounds go past the limit of 64
        // levels.
        section += "|G#" + IntToStr(i);
    }
    const TCase cases[] = {
        {"a count beyond the entries",
         "[Collection]\nN=1\n0=p\n[Collection-0-model-assembly-frame]\nN=900\n0=1;apQv25D;Box\n"},
        {"children nested deeper than 64 levels", deep},
        {"a line the count names that has no key",
         "[Collection]\nN=1\n0=p\n[Collection-0-model-assembly-frame]\nN=1\n0&1;apQv25D;Box\n"},
        {"an empty line", "[Collection]\nN=1\n0=p\n[Collection-0-model-assembly-frame]\nN=2\n"
                          "0=1;apQv25D;Box\n1=\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The version line is the one Open uses by default, so the refusal comes from the text of
        // the case and not from an outdated revision.
        std::ofstream(M->BuildFileName(), std::ios::binary)
            << IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" + c.Text);
        try {
            Reloaded(TModelQv::rmAll);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const TModelQv::eMinor& x) {
            EXPECT_NE(std::string(x.what()).find(M->BuildFileName()), std::string::npos)
                << x.what();
        }
        // The references are reached without a model object, so a value left behind here would
        // outlive the failed model and be met by the next reload.
        EXPECT_EQ(TModelQv::ReloadReferences(), nullptr) << "unset on every way out";
    }
}

// The built tree sits in the design file itself, under "Aufbau|" sections, and no build file is
// written. The reload has to fall back to those sections, and UseBuildFile stays false.
TEST_F(ModelQvReload, TheOlderFormOfTheDesignFile) {
    {
        TSysIniFile ini(Item->WorkName(), TSysIniFile::iReadWrite);
        ini.WriteInteger("Aufbau|", "N", 1);
        ini.WriteString("Aufbau|", "0", "p1");
        ini.WriteInteger("Aufbau|0|Rahmen", "N", 1);
        ini.WriteString("Aufbau|0|Rahmen", "0", "1;apQv25D;Box;;X5;Alt#0");
        ini.Save();
    }
    // The base model was initialized before these sections existed, so it has to read the design
    // file again.
    Base->Initialize(Item);
    auto r = Reloaded(TModelQv::rmAll);
    ASSERT_EQ(r->Rahmen().Count(), 1);
    EXPECT_EQ(r->Rahmen()[0]->Name(), "Alt");
    EXPECT_FALSE(r->UseBuildFile());
}

TEST_F(ModelQvReload, ExchangeFilesBetweenDesigns) {
    Box(M->Rahmen(), "sichtbar");
    Box(M->Konsolen(), "versteckt")->SetShowMode(TQvElement::smaNoShow);
    const std::string file = JoinPath(Item->FileDir(), "teile.ini");
    // Exports by show mode: of the two elements only the one set to smaNoShow goes out, so the
    // file's external section has one entry.
    M->ExportItems(file, TQvElement::smaNoShow);
    {
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        EXPECT_EQ(ini.ReadInteger("Collection-0-model-assembly-external", "N"), 1);
        EXPECT_EQ(TQvBuilderElementData(ini.ReadString("Collection-0-model-assembly-external", "0"))
                      .PropertyName(),
                  "versteckt")
            << "the plain form";
    }
    EXPECT_FALSE(M->Konsolen()[0]->Tagged(tgExternal)) << "the tags are put back";

    // Moves on to a second project with its own folder. The path in file was built beforehand and
    // still points into the first project, so the group's expected name is a relative path leading
    // from one to the other.
    Open("1.0.0.13000");
    M->ImportItems(file);
    ASSERT_EQ(M->Extern().Count(), 1);
    auto* g = dynamic_cast<TQvGroup*>(M->Extern()[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Tagged(tgExternal));
    EXPECT_EQ(g->Name(), ExtractRelativePathTo(file, M->OrigFilePath()));
    EXPECT_EQ(g->Count(), 1);
    // The test itself saves nothing in the second project, so the file can only come from
    // ImportItems.
    EXPECT_TRUE(FileExists(M->BuildFileName())) << "the results are saved";
}
TEST_F(ModelQvReload, FreestyleListReloadsTheBuiltResultFirstInFreestyleMode) {
    Box(M->Rahmen(), "R1");
    M->SaveForReload();
    auto m = std::make_unique<TModelQv>();
    m->Initialize(Item, Base.get(), nullptr);
    EXPECT_EQ(m->CreateFreestyleList()->Count(), 0) << "the standard builder: nothing reloaded";
    EXPECT_EQ(m->Rahmen().Count(), 0);

    // Changed on the shared base model after m was initialized: the mode is looked up when the
    // list is created, not remembered from Initialize.
    Base->System = sysIndiBase;
    std::unique_ptr<TStringList> l = m->CreateFreestyleList();
    ASSERT_EQ(m->Rahmen().Count(), 1);
    EXPECT_EQ(m->Rahmen()[0]->Name(), "R1");
    ASSERT_EQ(l->Count(), 2) << "the frame's group line and its element";
    EXPECT_EQ(TQvBuilderElementData((*l)[1]).BaseArtNr(), "4711");
    EXPECT_EQ(m->CreateFreestyleList()->Count(), 2) << "a second call reloads, it does not add";
}
} // namespace

namespace {
// The builder's article lookup makes the machine-base parts and the clamp sheet by class.
class ModelQvReloadParts : public ModelQvReload {
protected:
    void SetUp() override {
        ModelQvReload::SetUp();
        // Set after the base fixture's SetUp, so this is the lookup in force during the test.
        // Names starting with "TCnc" and the clamp sheet become objects of their real class, which
        // the casts and type searches below need; the article number is set afterwards because
        // CreateByClassName is not given it.
        TQvModelServices::SetCreateQv([](const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string& XmlName) {
            if (Bez.rfind("TCnc", 0) == 0 || Bez == "TQvSpannerblech") {
                auto e = TQvElement::CreateByClassName(Bez, Dim);
                e->SetBaseArtNr(ArtNr);
                return e;
            }
            return TestCreateQv(ArtNr, Bez, Dim, Profil, Params, XmlName);
        });
    }
    void TearDown() override {
        // The lookup belongs to the class and not to a model, so one left set would carry over
        // into later tests.
        TModelQv::SetClampSheetLookup(nullptr);
        ModelQvReload::TearDown();
    }
    // Returns the first element of type T with that exact name, or nullptr when there is none, so
    // callers check the result before using it.
    template <class T> T* Find(TQvContainer& C, const std::string& Name) {
        TQvList<T> all;
        all.AddFrom(C, true);
        for (T* e : all) {
            if (e->Name() == Name) {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(ModelQvReloadParts, UniversalStrutsRebuiltFromTheirSets) {
    TQvStrutUniBase::TPoint a, b;
    a.Init("A1", apQv25S, "", "X0");
    b.Init("B1", apQv25S, "", "X1000");
    M->StrutManager().CreateNewStrutUniParam(TQvStrutUniBase::sukFlex, a, b);
    M->RecreateStrutUni();
    // Counted before saving, as the number the rebuilt strut has to reach again.
    const int parts = M->StrebenUni()[0]->ChildCount();
    Box(M->Rahmen(), "R1");
    ASSERT_TRUE(M->SaveStrutManagerParams());
    M->SaveForReload();

    // Built by hand instead of through Reloaded, because the strut sets must be loaded before
    // Reload for the strut to find its own. The sets and the built results are two separate files,
    // which is why both were saved above.
    auto m = std::make_unique<TModelQv>();
    m->Initialize(Item, Base.get(), nullptr);
    m->LoadStrutManagerParams();
    m->Reload(TModelQv::rmAll);
    ASSERT_EQ(m->StrebenUni().Count(), 1);
    auto* s = dynamic_cast<TQvStrutUniFlex*>(m->StrebenUni()[0]);
    ASSERT_TRUE(s);
    // The same object, not just equal values: the strut is tied to the set held by its own model's
    // manager, whose key joins the two end names, A1-B1-U1.
    EXPECT_EQ(s->Params(), m->StrutManager().UniParams().at("A1-B1-U1").get());
    EXPECT_EQ(s->ChildCount(), parts) << "the saved parts give way to those of the set";

    // Without the strut file the strut stays, without parts, and the rest reloads.
    std::filesystem::remove(M->StrutParamsFileName());
    // With the set gone, the saved parts are not used in its place: the strut comes back empty and
    // tagged with an error, while the frame loads as usual.
    m = Reloaded(TModelQv::rmAll);
    ASSERT_EQ(m->StrebenUni().Count(), 1);
    EXPECT_EQ(m->StrebenUni()[0]->ChildCount(), 0);
    EXPECT_TRUE(m->StrebenUni()[0]->Tagged(tgHasError));
    EXPECT_EQ(m->Rahmen().Count(), 1);
}

// The parts find each other again by name: the base is CNC1, and its bush and cable are CNC1-Home
// and CNC1-Kabel. The second cable is just "Kabel", so no base can be derived from it.
TEST_F(ModelQvReloadParts, CncPartsWiredAgain) {
    M->Rahmen().Add(new TCncGrundplatte("GP-CNC", apCnc25, 1000, 600, 0));
    auto base = std::make_unique<TCncBasis>();
    base->Init("CNC1", apCnc25, 150, 0, alX, 100, 200, 1);
    M->Rahmen().Add(base.release());
    M->Rahmen().Add(new TCncBuchse("CNC1-Home", 10, 38));
    auto* k = TQvElement::CreateByParamOf<TCncKabel>("").release();
    k->SetName("CNC1-Kabel");
    M->Rahmen().Add(k);
    auto* stray = TQvElement::CreateByParamOf<TCncKabel>("").release();
    stray->SetName("Kabel");
    M->Rahmen().Add(stray);
    M->SaveForReload();

    std::unique_ptr<TModelQv> m = Reloaded(TModelQv::rmAll);
    auto* gp = Find<TCncGrundplatte>(m->Rahmen(), "GP-CNC");
    auto* b = Find<TCncBasis>(m->Rahmen(), "CNC1");
    auto* cable = Find<TCncKabel>(m->Rahmen(), "CNC1-Kabel");
    ASSERT_TRUE(gp && b && cable);
    EXPECT_EQ(b->Grundplatte(), gp);
    EXPECT_EQ(b->Kabel(), cable);
    EXPECT_EQ(cable->BGrundplatte(), Find<TCncBuchse>(m->Rahmen(), "CNC1-Home"));
    EXPECT_EQ(cable->BSchlitten(), b->Buchse());
    // Errors covers the whole test, so this also shows that saving and wiring the other parts
    // logged nothing.
    ASSERT_EQ(Errors.size(), 1u) << "a cable without base name is left alone";
    EXPECT_NE(Errors[0].find("\"Kabel\""), std::string::npos) << Errors[0];
}

TEST_F(ModelQvReloadParts, ClampSheetsOfTheConfiguration) {
    TModelQv::SetClampSheetLookup([](const std::string& ArtNr, TModelQv::TClampSheetItem& Res) {
        if (ArtNr != "810107") {
            return false;
        }
        // The second value, 47, is the one that comes back as the sheet's length below.
        Res = {"810107", 47, 5, 38};
        return true;
    });
    TBaseModel::TAdaptation& rec = NewAda();
    TQvAdaptation& ada = M->AdaOrig().AddAda(rec, gtLeftPlus, sm_LeftPlus);
    Box(ada, "K1");
    for (int i = 0; i < 3; ++i) {
        auto sheet = std::make_unique<TQvSpannerblech>();
        sheet->Init("948405", "Blech", 65, 6, 25, false);
        ada.Add(std::move(sheet));
    }
    // Saved before the configuration file exists, so the build file still has the original
    // articles and the replacement must happen during the reload.
    M->SaveForReload();
    ForceFolderPath(ExtractFilePath(rec.ConfigFileName()));
    // Section 00 falls on the box, which is no sheet and keeps 4711. Section 01 gives the first
    // sheet 810107, section 02 names 123, for which the lookup returns false, and the third sheet
    // has no section, so those two keep 948405.
    std::ofstream(rec.ConfigFileName(), std::ios::binary)
        << IniText("[Indicons-00]\nBaseArtNr=810107\n[Indicons-01]\nBaseArtNr=810107\n"
                   "[Indicons-02]\nBaseArtNr=123\n");

    std::unique_ptr<TModelQv> m = Reloaded(TModelQv::rmAll);
    ASSERT_EQ(m->AdaOrig().Count(), 1);
    TQvElement& a = *m->AdaOrig()[0];
    ASSERT_EQ(a.ChildCount(), 4);
    // The sections count every child, the box too.
    EXPECT_EQ(a.Child(0)->BaseArtNr(), "4711") << "no sheet";
    EXPECT_EQ(a.Child(1)->BaseArtNr(), "810107") << "the configuration's sheet";
    EXPECT_DOUBLE_EQ(a.Child(1)->Len(), 47);
    EXPECT_EQ(a.Child(2)->BaseArtNr(), "948405") << "an article the catalogue lacks";
    EXPECT_EQ(a.Child(3)->BaseArtNr(), "948405") << "no section";
}
} // namespace
