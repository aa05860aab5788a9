// Loading the builder model from the bound design: the profile characteristics by system,
// the measuring-machine and CNC sections, comments and property records, and the messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvComment.h"

namespace fs = std::filesystem;

namespace {
class ModelQvLoad : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        // Load fills Item, which Initialize needs to bind the model, so the project has to exist
        // first.
        GlobalProjectManager()->Load(MakeProject(Tmp, "p", {{"qvx-main.ini", ""}}), Item);
        Base.System = sysStdBase;
        Base.Profile = pfQv25D;
        M.Initialize(Item, &Base, nullptr);
        BuilderMessages().Open();
    }
    void TearDown() override {
        BuilderMessages().Close();
        TBuilderTest::TearDown();
    }
    void Design(const std::string& Text) {
        // Replaces the whole working copy. Binary mode keeps the line ends as IniText made them,
        // and the stream is a temporary that closes at the end of the statement, so the file is
        // complete before a load reads it.
        std::ofstream(Item->WorkName(), std::ios::binary) << IniText(Text);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> r;
        for (int i = 0; i < BuilderMessages().Count(); ++i) {
            r.push_back(BuilderMessages().List()[i]);
        }
        return r;
    }
    TTempFolder Tmp;
    TSysProjectManager::TItem* Item = nullptr;
    TBaseModel Base;
    TModelQv M;
};

TEST_F(ModelQvLoad, ProfileCharacteristicsBySystem) {
    // The fields up to P are set on the base model, the others are expected of the loaded model.
    // Messages leaves out the heading line that names the design.
    struct TCase {
        const char* Why;
        TSystem S;
        TBauart F;
        TGPSystem GP;
        TGPRaster R;
        TProfil P;
        TQvProfile Platte;
        double Abstand, RahmenRM, QuaderPW;
        TQvProfile Strebe;
        int Messages;
    };
    const TCase cases[] = {
        {"standard frame", sysStdBase, frI, gpsQvBase, gpr25, pfQv40D, apNone, 80, 40, 80, apQv40S,
         0},
        {"base plate, classic", sysStdBase, frGP, gpsQvBase, gpr40, pfQv40D, apQv40S, 0, 40, 80,
         apQv40S, 0},
        {"base plate, grid", sysStdBase, frGP, gpsQvGrid, gprUndefined, pfQv25D, apSW25Qv25, 0, 25,
         50, apQv25S, 0},
        {"no sandwich of 200 on 16", sysStdBase, frGP, gpsSWGrid, gpr200, pfQv16D, apNone, 0, 16,
         32, apQv16S, 2},
        {"lever plates", sysXQJ, frI, gpsQvBase, gpr25, pfQv25D, apVJK100, 30,
         TQvProfileHelper::Profilweite(apVJK100), TQvProfileHelper::Profilweite(apVJK100), apQv25S,
         0},
        {"CNC", sysCNC, frI, gpsQvBase, gpr25, pfQv40D, apCnc40, 0, 10, 0, apQv40S, 0},
        {"measuring machine", sysDEA, frI, gpsQvBase, gpr25, pfQv40D, apDea40, 0, 0,
         TQvProfileHelper::Profilweite(apQv40D), apQv40S, 0},
        {"robot", sysRobot, frI, gpsQvBase, gpr25, pfQv25D, apQv25S, 0, 10, 0, apQv25S, 0},
        {"individual base", sysIndiBase, frI, gpsQvBase, gpr50, pfQv25D, apQv50S, 0, 0, 0, apQv25S,
         1},
        {"multi-frame", sysMultiFr, frI, gpsQvBase, gpr16, pfQv25D, apQv16S, 0, 0, 0, apQv25S, 0},
        {"external frame", sysExtFr, frI, gpsQvBase, gpr25, pfQv25D, apQv25S, 0, 0, 0, apQv25S, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Opening the messages again starts an empty list; otherwise the lines of earlier cases
        // would count for this one.
        BuilderMessages().Open();
        Base.System = c.S;
        Base.SetFrame(c.F);
        Base.GPSystem = c.GP;
        Base.GPGrid = c.R;
        Base.Profile = c.P;
        Design("[Allgemein]\n");
        EXPECT_EQ(M.xxLoadFromQvxMainIni(), c.Messages == 0);
        EXPECT_EQ(M.Plattenprofil(), c.Platte);
        EXPECT_EQ(M.Rahmenabstand(), c.Abstand);
        EXPECT_EQ(M.RastermassRahmen(), c.RahmenRM);
        EXPECT_EQ(M.QuaderProfilweite(), c.QuaderPW);
        EXPECT_EQ(M.Strebenprofil(), c.Strebe);
        const auto m = Messages();
        // The heading appears just when there is something to report. A clean load leaves no line
        // at all, while "no sandwich of 200 on 16" with its 2 messages leaves 3.
        EXPECT_EQ(static_cast<int>(m.size()), c.Messages == 0 ? 0 : c.Messages + 1);
        if (!m.empty()) {
            EXPECT_EQ(m[0], "Laden der QVX-Datei \"" + M.OrigFileName() + "\" aus \"" +
                                M.TempFileName() + "\"")
                << "the first line names the design";
        }
    }
}

TEST_F(ModelQvLoad, BaseValuesAndTheRectangleOption) {
    Base.Profile = pfQv40D;
    Base.Options = "FR3";
    Base.Len = 500;
    Base.XPos = 7;
    Base.HMin = 9;
    Base.CalcMode = BaseModelObjects::cPos;
    Base.SetTMSeq("RZ90");
    Base.ExtRahmenName = "extern";
    Design("[Allgemein]\n");
    // Set once, before both passes, so that the check after the loop can tell that a load removes
    // it.
    M.xRahmenKorrekturVorKonsolen = [](TObject&, TStringList&) {};
    // Base keeps pfQv40D, so each load has to start from it and arrive at apQv40F. Lowering the
    // result of the previous load instead would show in the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(M.xxLoadFromQvxMainIni());
        EXPECT_EQ(M.Basisprofil(), apQv40F) << "FR3 lowers the double profile each time";
        EXPECT_EQ(M.RahmenNRaster(), 2);
    }
    EXPECT_EQ(M.Size()[0], 500);
    EXPECT_EQ(M.Trans()[0], 7);
    EXPECT_EQ(M.MinSize()[2], 9);
    EXPECT_EQ(M.RahmenCalc(), BaseModelObjects::cPos);
    EXPECT_EQ(M.TransformSeq(), "RZ90");
    EXPECT_EQ(M.ExternName, "extern");
    EXPECT_FALSE(M.Changed());
    EXPECT_FALSE(M.xRahmenKorrekturVorKonsolen) << "the hooks are cleared";
    // Base.Len is still 500 here, so the zero size comes from the system and not from an empty
    // value.
    Base.System = sysMultiFr;
    EXPECT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.Size(), ZeroVector3D) << "a multi-frame design has no sizes of its own";
}

TEST_F(ModelQvLoad, MeasuringMachineAndCncSections) {
    // The keys count from 1 and the array from 0, so S1 lands in DeaS[0] and S9 in DeaS[8].
    // Gerastert and Adapter are left out of the first section to show their defaults.
    Design("[DIZUrir]\nS1=10\nS9=90\nDEAX=True\n"
           "[CNC]\nN=3\nGerastert=True\nMinHeight=True\n"
           "[CNC1]\nS=200\nX=1\nY=2\nZ=3\nK=-Y\n[CNC2]\nS=0\n[CNC3]\nS=300\nK=Z\n");
    EXPECT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.DeaS[0], 10);
    EXPECT_EQ(M.DeaS[8], 90);
    EXPECT_TRUE(M.DeaX);
    EXPECT_FALSE(M.DeaGerastert);
    EXPECT_EQ(M.DeaAdapterTyp, deaAlt) << "no \"Adapter\"";
    EXPECT_TRUE(M.CncGerastert && M.CncMinimizeHeight);
    // CNC2 has size 0 and is left out, but the others keep the names of their sections, so the
    // second entry is called CNC3.
    ASSERT_EQ(M.CncListe().Count(), 2) << "an entry of size 0 is skipped";
    EXPECT_EQ(M.CncListe()[0], "CNC1");
    EXPECT_EQ(M.CncListe()[1], "CNC3");
    auto* e = dynamic_cast<TCncEntry*>(M.CncListe().Objects(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Align(), alYMinus);
    EXPECT_EQ(e->Z(), 3);
    // 300 is the size of CNC3, the last and largest entry, and not the sum of 500.
    EXPECT_EQ(M.CncSize, 300);
}

TEST_F(ModelQvLoad, CommentsPropertiesAndDuplicates) {
    // PR1 and PR3 share the name A, but just PR1 is active. Aktiv being true after the load
    // therefore shows that the later record did not replace the first.
    Design("[Anmerkungen]\nN=2\n[Anmerkungen1]\nName=eins\n[Anmerkungen2]\nName=zwei\n"
           "[PR]\nN=3\n[PR1]\nName=A\nAktiv=True\n[PR2]\nName=B\n[PR3]\nName=A\n");
    EXPECT_FALSE(M.xxLoadFromQvxMainIni()) << "the duplicate is reported";
    ASSERT_EQ(M.Anmerkungen().Count(), 2);
    EXPECT_EQ(M.Anmerkungen()[1]->Name(), "zwei");
    EXPECT_NE(dynamic_cast<TQvComment*>(M.Anmerkungen()[0]), nullptr);
    ASSERT_EQ(M.PListe().Count(), 2);
    EXPECT_TRUE(M.PListe().Items(0).Aktiv()) << "the first record of a name stays";
    const auto m = Messages();
    // One heading and one line for the duplicate, which names the working file and not the
    // original.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[1].find(M.TempFileName()), std::string::npos) << m[1];

    Design("[Allgemein]\n");
    EXPECT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.PListe().Count(), 0) << "a load starts empty";
    EXPECT_EQ(M.Anmerkungen().Count(), 0);
}

TEST_F(ModelQvLoad, NoDesignFileAndAnUndefinedSystem) {
    // A missing working file is not an error: the load returns true and does not even write the
    // heading.
    std::remove(Item->WorkName().c_str());
    EXPECT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_TRUE(Messages().empty());

    Design("[Allgemein]\n");
    EXPECT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.Basisprofil(), apQv25D);
    // The load before this one succeeded and left apQv25D in the model. The failing load must
    // clear such values, so that no caller goes on working with those of an earlier design.
    Base.System = sysUndefined;
    EXPECT_FALSE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.Basisprofil(), apNone) << "none of the previous load's values";
    EXPECT_EQ(M.RastermassKonsolen(), 0);
    EXPECT_EQ(M.Size(), ZeroVector3D);
    const auto m = Messages();
    // The two loads before wrote nothing, so both lines, the heading and the error, come from the
    // failed one.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], "Fehler in der Datei\r" + M.TempFileName());

    // This model never went through Initialize. Loading it is a broken precondition and asserts,
    // unlike a missing file.
    TModelQv unbound;
    EXPECT_THROW(unbound.xxLoadFromQvxMainIni(), EAssertionFailed);
}
// A multi-frame design's frame list: every ticked frame file (relative to the design's folder)
// is loaded as a sub-model of the main model, which is its master.
class ModelQvLoadFrames : public ModelQvLoad {
protected:
    void SetUp() override {
        ModelQvLoad::SetUp();
        // The working copy gets a plain design, while the system and the frame list are set on
        // Base directly.
        Design("[Allgemein]\n");
        Base.System = sysMultiFr;
    }
    // A frame design standing at X, a standard base unless told otherwise.
    void Frame(const std::string& Name, int X, const std::string& System = "sysStdBase",
               const std::string& More = "") {
        // A name such as "teil/rechts.qvx" lies in a subfolder, which has to exist before the
        // project is made there.
        fs::create_directories(fs::path(Tmp / Name).parent_path());
        const std::string qvx = MakeProject(
            Tmp, fs::path(Name).replace_extension().string(),
            {{"qvx-main.ini", IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                                      WithDesignSections("[Rahmen]\nSystem=" + System +
                                                         "\nFrame=frO\nProfil=pfQv25D\nL=300\n"
                                                         "X=" +
                                                         std::to_string(X) + "\n" + More))}});
        // The lists refer to a frame by Name, so the project must lie at just that path, or a load
        // would report the file as missing.
        ASSERT_EQ(qvx, Tmp / Name);
    }
    void List(const std::vector<std::pair<bool, std::string>>& Frames) {
        // Emptied first, so a shorter list leaves no entries of a longer one behind.
        Base.MultiFrSL.Clear();
        for (size_t i = 0; i < Frames.size(); ++i) {
            Base.MultiFrSetData(static_cast<int>(i), Frames[i].first, Frames[i].second);
        }
    }
    std::string Joined() const {
        std::string r;
        for (const std::string& m : Messages()) {
            r += m + "|";
        }
        return r;
    }
};

TEST_F(ModelQvLoadFrames, TickedFramesBecomeSubModels) {
    Frame("links.qvx", 0);
    Frame("teil/rechts.qvx", 400);
    List({{true, "links.qvx"}, {false, "fehlt.qvx"}, {true, "teil/rechts.qvx"}});
    // The second load has to replace the sub-models of the first: two entries again, not four,
    // each with a new model bound to its own base model.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(M.xxLoadFromQvxMainIni()) << Joined();
        ASSERT_EQ(M.MehrfachListe().size(), 2u) << "the unticked frame stays out";
        const std::pair<const char*, double> expected[] = {{"links.qvx", 0},
                                                           {"teil/rechts.qvx", 400}};
        for (size_t i = 0; i < 2; ++i) {
            const TModelQv::TSubModelItem& item = *M.MehrfachListe()[i];
            EXPECT_EQ(item.FileName, expected[i].first);
            ASSERT_TRUE(item.BaseModel && item.Model);
            EXPECT_EQ(item.BaseModel->System, sysStdBase);
            EXPECT_EQ(item.Model->BaseModel(), item.BaseModel.get());
            EXPECT_EQ(item.Model->Master(), &M);
            EXPECT_EQ(item.Model->OrigFileName(), Tmp / expected[i].first);
            EXPECT_EQ(item.Model->Trans()[0], expected[i].second) << "placed by its own design";
            EXPECT_EQ(item.Model->Size()[0], 300);
        }
        // The main model and its two frames.
        EXPECT_EQ(M.CreateModelList().size(), 3u);
        // The frames' designs freed by the next load must not save the results half reset.
        std::ofstream(M.BuildFileName(), std::ios::binary) << "[Aufbau|Rahmen]\r\nN=1\r\n";
    }
    EXPECT_NE(ReadTextFile(M.BuildFileName()).find("[Aufbau|Rahmen]"), std::string::npos);
    // Without stored results the rebuild goes by the consoles the model holds.
    std::filesystem::remove(M.BuildFileName());
    // A rebuild takes up the frames' adaptations, which are the design's.
    TBaseModel::TAdaptation& kept = M.MehrfachListe()[1]->BaseModel->Adaptations().CreateNew();
    kept.SetStatus(astOk);
    // its console, in its frame's model
    TModelQv& frame = *M.MehrfachListe()[1]->Model;
    // The adaptation is tied to its record before the frame's model takes it over. Add returns the
    // pointer that the console's Init needs, so the console comes second.
    auto built = std::make_unique<TQvAdaptation>();
    built->InitAdaObj(&kept, false, sm_Undefined);
    built->SetName("Ada-kept");
    auto console = std::make_unique<TQvAdaReferenceGroup>();
    console->SetName("Ada-kept");
    console->Init(frame.Adaptionen().Add(std::move(built)));
    frame.Konsolen().Add(std::move(console));
    // The record belongs to the second frame's base model and not to Base, so TempFixed shows that
    // the main model's call reaches its sub-models.
    M.ActivateAdaptationsForRebuild(true);
    EXPECT_TRUE(kept.TempFixed);
    M.ReleaseTempFixedAdaptations();
    EXPECT_FALSE(kept.TempFixed);
    // Without fixing, the adaptation goes from astOk to astReady instead of being marked
    // TempFixed.
    M.ActivateAdaptationsForRebuild(false);
    EXPECT_EQ(kept.Status(), astReady);
    // An external frame keeps its file in the same list, unticked, and loads no sub-model.
    Base.System = sysExtFr;
    // The entry is ticked here, so it is the system that keeps the sub-model out and not the
    // missing tick.
    List({{true, "links.qvx"}});
    M.xxLoadFromQvxMainIni();
    EXPECT_TRUE(M.MehrfachListe().empty());
}

TEST_F(ModelQvLoadFrames, AFrameThatCannotBeLoadedIsTheMainDesignsError) {
    Frame("links.qvx", 0);
    std::ofstream(Tmp / "kaputt.qvx", std::ios::binary) << "kein Entwurf";
    // This frame is itself a multi-frame design that lists p.qvx, the main design. Followed
    // without a check, p.qvx would load selbst.qvx, which would load p.qvx again without end.
    Frame("selbst.qvx", 0, "sysMultiFr", "[Mehrfach]\nN=1\n0=#\tp.qvx\n");
    struct TCase {
        const char* Why;
        std::string File, Message;
    };
    // "fehlt.qvx" does not exist, while "kaputt.qvx" exists but holds no design, so the two give
    // different messages. The last three meet a file already in use, directly or through another
    // frame.
    const TCase cases[] = {
        {"missing", "fehlt.qvx", "Datei \"" + Tmp / "fehlt.qvx" + "\" nicht vorhanden"},
        {"no design", "kaputt.qvx",
         "Datei \"" + Tmp / "kaputt.qvx" + "\"\rkonnte nicht geladen werden"},
        {"the design itself", "p.qvx", "Datei \"" + Tmp / "p.qvx" + "\" ist bereits in der Liste!"},
        {"listed twice", "links.qvx",
         "Datei \"" + Tmp / "links.qvx" + "\" ist bereits in der Liste!"},
        {"a frame listing the design", "selbst.qvx",
         "Datei \"" + Tmp / "p.qvx" + "\" ist bereits in der Liste!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        BuilderMessages().Open();
        // The good frame stands first, so it is loaded before the error occurs and must still be
        // there afterwards.
        List({{true, "links.qvx"}, {true, c.File}});
        EXPECT_FALSE(M.xxLoadFromQvxMainIni());
        EXPECT_NE(Joined().find(c.Message), std::string::npos) << Joined();
        // The error may arise while a frame is loading, yet the heading must still name the main
        // design's files.
        EXPECT_EQ(Messages()[0], "Laden der QVX-Datei \"" + M.OrigFileName() + "\" aus \"" +
                                     M.TempFileName() + "\"")
            << "the log names the main design";
        // The number of entries is left open beyond the good frame; the loop below asks that those
        // present have a model.
        ASSERT_GE(M.MehrfachListe().size(), 1u);
        EXPECT_EQ(M.MehrfachListe()[0]->FileName, "links.qvx") << "the good frame stays";
        for (const auto& item : M.MehrfachListe()) {
            EXPECT_TRUE(item->Model) << "no entry without its model";
        }
    }
}
} // namespace
