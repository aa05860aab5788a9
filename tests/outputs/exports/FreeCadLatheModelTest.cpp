// The lathe project model on the fixture "123": files found from the definition, edges read key
// by key, the default job and stock, saving, the edge sequences and the reports of bad files.
#include <gtest/gtest.h>

#include <filesystem>

#include "LatheTestSupport.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"

namespace fs = std::filesystem;

namespace {
// The reference ids in the order in which the sequence runs through the edges, so that a whole
// walk can be compared with one list.
std::vector<int> Ids(const TLatheModel::TSequence& S) {
    std::vector<int> res;
    for (const auto& it : S) {
        res.push_back(it.FEdge->FRefId);
    }
    return res;
}
} // namespace

TEST_F(TLatheTest, DefinitionsNameTheLibraryEntry) {
    struct {
        const char* Def;
        const char* Lib;
    } rows[] = {
        {"N00123 L5", "123"}, // leading zeros go, the rest of the text is ignored
        {"n123", "123"},      // the N in any case
        {"123", "123"},       // without N
        {"L50 B40", ""},      // dimensions lead to no lathe files
        {"N", ""},
        {"N-12", ""},
        {"", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Def);
        EXPECT_EQ(TLatheModel::TProjectFiles::LibEntryNameOf(r.Def), r.Lib);
    }
    TLatheModel::TProjectFiles files;
    // Init goes on from the entry name to the paths. The configuration gets its path even though
    // the file does not exist yet, because the model will write it there.
    files.Init("N00123 L5");
    EXPECT_EQ(files.State(), sInitialized);
    EXPECT_EQ(files.StepFile().FName, Dir("123.stp"));
    EXPECT_EQ(files.WireFile().FName, PartDir("wire.stp"));
    EXPECT_EQ(files.ConfigIni().Info(), "Exists=False Name=\"" + PartDir("config.ini") + "\"");
    TLatheModel::TProjectFiles dims;
    // Without an entry name Init stops early: the state remains sCreated and the file names stay
    // empty.
    dims.Init("L50 B40");
    EXPECT_EQ(dims.State(), sCreated);
    EXPECT_EQ(dims.StepFile().FName, "");
}

TEST_F(TLatheTest, HasStepOrWireNeverAnswersRightAlone) {
    // Left stands for the STEP file and right for the face mesh faces.wrl; the fixture has both.
    EXPECT_EQ(TLatheModel::GetHasStepOrWire("N123"), xBoth);
    fs::remove(PartDir("faces.wrl"));
    EXPECT_EQ(TLatheModel::GetHasStepOrWire("N123"), xLeft);
    // A face mesh without its STEP file is not looked for.
    ForceFolderPath(Dir("77"));
    // The mesh alone gives xNone, not xRight. Once 77.step is added below, the same mesh counts
    // and the answer becomes xBoth.
    WriteTextFile(Dir("77/faces.wrl"), "#VRML V2.0 utf8\n");
    EXPECT_EQ(TLatheModel::GetHasStepOrWire("N77"), xNone);
    // ".step" is the second choice.
    WriteTextFile(Dir("77.step"), "");
    EXPECT_EQ(TLatheModel::GetHasStepOrWire("N77"), xBoth);
    EXPECT_EQ(TLatheModel::GetHasStepOrWire("L50 B40"), xNone);
}

TEST_F(TLatheTest, EdgesAreReadKeyByKey) {
    TLatheModel m;
    m.Initialize("N123");
    ASSERT_EQ(m.EdgeList().size(), 6u);
    EXPECT_EQ(m.EdgeDict().size(), 6u);
    // The list holds pointers to the edges, so these are references to the model's own objects and
    // valid only while m keeps its edges.
    const auto& e1 = *m.EdgeList()[0];
    const auto& e2 = *m.EdgeList()[1];
    const auto& e3 = *m.EdgeList()[2];
    const auto& e5 = *m.EdgeList()[4];
    const auto& e6 = *m.EdgeList()[5];
    EXPECT_EQ(e1.FRefId, 1);
    EXPECT_EQ(e3.FFreeCadWireIndex, 2);
    EXPECT_EQ(e1.FGroup, TLatheModel::TEdge::grDefault);
    EXPECT_EQ(e2.FGroup, TLatheModel::TEdge::grCyan);
    EXPECT_EQ(e5.FGroup, TLatheModel::TEdge::grOrange);
    // Round(v * 256) limited to 255: 0.8 -> 205, 0.2 -> 51, 1.0 -> 255, 0.5 -> 128.
    EXPECT_EQ(e1.FColor, RGBToColor(205, 51, 0));
    EXPECT_EQ(e2.FColor, RGBToColor(0, 255, 128));
    EXPECT_EQ(e1.FShapeType, TLatheModel::TEdge::stEdge); // "<Line object>"
    EXPECT_EQ(e3.FShapeType, TLatheModel::TEdge::stCirclularArc);
    EXPECT_DOUBLE_EQ(e2.FParameterHigh, 10);
    // The file writes this length with a decimal comma, which has to be read like a point.
    EXPECT_DOUBLE_EQ(e6.FLength, 20.5); // "20,5"
    EXPECT_FALSE(e1.FOrientationReversed);
    EXPECT_TRUE(e5.FOrientationReversed);
    // Start, middle and end of a quarter circle with radius 2 around (-3, 0, 10): the middle lies
    // at -3 - 1.414214 and 10 + 1.414214. Three points are needed because start and end alone do
    // not tell the arc.
    EXPECT_TRUE(NearPoint(e3.FA3.P, TVector3D{-5, 0, 10}, 1e-9));
    EXPECT_TRUE(NearPoint(e3.FB3.P, TVector3D{-4.414214, 0, 11.414214}, 1e-9));
    EXPECT_TRUE(NearPoint(e3.FC3.P, TVector3D{-3, 0, 12}, 1e-9));
    EXPECT_TRUE(NearPoint(e3.FA3.N, TVector3D{0.707107, 0, 0.707107}, 1e-9));
    EXPECT_TRUE(m.IsEdgeChainClosed());
    // Unknown groups, colours beyond 1 and other curves.
    TSysIniFile ini;
    ini.WriteString("E", "shapetype", "Edge");
    ini.WriteString("E", "group", "violet");
    // Each part is limited on its own: 1.5 goes down to 255, -0.2 up to 0, and 0.999 * 256 rounds
    // to 256 and is cut to 255. The fourth number plays no part in the colour.
    ini.WriteString("E", "color", "(1.5, -0.2, 0.999, 0)");
    ini.WriteString("E", "curve", "<BSplineCurve object>");
    ini.WriteString("E", "orientation", "REVERSED");
    TLatheModel::TEdge e;
    e.ReadFrom(ini, "E");
    EXPECT_EQ(e.FGroup, TLatheModel::TEdge::grDefault);
    EXPECT_EQ(e.FColor, RGBToColor(255, 0, 255));
    // The shape type comes from the curve: a section marked as an edge still gives stNone when its
    // curve is neither a line nor an arc.
    EXPECT_EQ(e.FShapeType, TLatheModel::TEdge::stNone);
    EXPECT_TRUE(e.FOrientationReversed);
}

TEST_F(TLatheTest, InitializeWithoutConfigurationWritesTheDefaultJobAndStock) {
    TLatheModel m;
    m.Initialize("N123");
    ASSERT_EQ(m.JobList().Count(), 1);
    TLatheJob& j = m.JobList().Items(0);
    EXPECT_EQ(j.Caption(), "Schlichten (Profile)");
    // The default job takes every edge of the wire in the order of their ids.
    EXPECT_EQ(j.FEdgeSeq.AsString(), "1,2,3,4,5,6");
    EXPECT_EQ(j.FToolDef, "DCMT070204R");
    EXPECT_TRUE(j.Visible());
    EXPECT_EQ(j.OwnerIdx(), 0);
    EXPECT_EQ(m.JobList().GetFirstActiveJob(), &j);
    // XMin -5, Z 0..20: stock Z -2..22, diameter 2 * 7, home X 9, home Z 24.
    const auto& s = m.Stock();
    // A margin of 2 surrounds the part and another 2 lead to the home position: Z 0 - 2 and 20 +
    // 2, radius 5 + 2 = 7 and so diameter 14, home X 7 + 2 and home Z 22 + 2.
    EXPECT_EQ((std::vector<double>{s.FZMin, s.FZMax, s.FDiam, s.FHomeX, s.FHomeZ}),
              (std::vector<double>{-2, 22, 14, 9, 24}));
    EXPECT_TRUE(s.Valid());
    // The ini file's own form: sections sorted, entries indented, CR LF.
    EXPECT_EQ(ReadTextFile(PartDir("config.ini")), "[job]\r\n\tSequence=1\r\n"
                                                   "[job-01]\r\n"
                                                   "\tRefId=1\r\n"
                                                   "\tName=Schlichten\r\n"
                                                   "\tKind=kProfile\r\n"
                                                   "\tActiveState=asOnAndVisible\r\n"
                                                   "\tEdges=1,2,3,4,5,6\r\n"
                                                   "\tToolDef=DCMT070204R\r\n"
                                                   "\tToolRot=0\r\n"
                                                   "[Stock]\r\n"
                                                   "\tZMin=-2\r\n"
                                                   "\tZMax=22\r\n"
                                                   "\tDiam=14\r\n"
                                                   "\tHomeX=9\r\n"
                                                   "\tHomeZ=24\r\n");
    // Read back, the file gives the same jobs.
    TLatheModel again;
    // A second model starts from the file just written instead of the defaults, which proves that
    // what is saved can be read back.
    again.Initialize("N123");
    ASSERT_EQ(again.JobList().Count(), 1);
    EXPECT_EQ(again.JobList().Items(0).Caption(), "Schlichten (Profile)");
    EXPECT_EQ(again.Stock().FHomeZ, 24);
    // The default tool has the required length and a valid letter, so neither of the two models
    // has anything to report.
    EXPECT_EQ(Hook.Shown.size(), 0u);
}

TEST_F(TLatheTest, ConfigurationWithoutStockGetsTheComputedStock) {
    // Sequence decides which jobs are read and in which order: job-03 becomes item 0 and job-01
    // item 1, against the order of the sections.
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=3,1\n"
                                         "[job-01]\nRefId=1\nName=Schruppen\nKind=1\n"
                                         "ActiveState=asOnButHidden\nEdges=1-6\n"
                                         "ToolDef=CNMG120408R\nToolRot=-90\n"
                                         "[job-03]\nRefId=3\nName=Abstechen\nKind=kPartOff\n"
                                         "ActiveState=Unbekannt\nEdges=6,5\n");
    TLatheModel m;
    m.Initialize("N123");
    ASSERT_EQ(m.JobList().Count(), 2);
    TLatheJob& a = m.JobList().Items(0);
    TLatheJob& b = m.JobList().Items(1);
    EXPECT_EQ(a.Caption(), "Abstechen (PartOff)");
    EXPECT_EQ(a.FActiveState, TLatheJob::asOff); // an unknown name gives the first value
    // Job 3 has no ToolDef entry and receives the default tool.
    EXPECT_EQ(a.FToolDef, "DCMT070204R");
    EXPECT_EQ(b.FKind, TLatheJob::kRough); // a number in range
    EXPECT_DOUBLE_EQ(b.FToolRot, -90);
    // Counts only the jobs that are on. Job 3 before it is off, so this one has the active index 0
    // although its place in the list is 1.
    EXPECT_EQ(b.OwnerActiveIdx(), 0);
    // Here the index counts the whole list. No job is both on and visible, so the hidden one is
    // taken.
    EXPECT_EQ(m.JobList().GetFirstActiveJobIndex(), 1); // only a hidden one is on
    // Opened anew from the disk to prove that the computed stock was written back, not just kept
    // in the model.
    TSysIniFile ini(PartDir("config.ini"), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadValue("Stock", "Diam"), 14);
    EXPECT_EQ(ini.ReadValue("Stock", "HomeZ"), 24);
}

TEST_F(TLatheTest, SavingErasesEverySectionBeginningWithJob) {
    // Sequence names only job 2. Section job-07 is therefore never read into the model, and
    // Jobs-Alt is no job at all but begins with the same three letters.
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=2\n[job-02]\nRefId=2\nName=B\n"
                                         "Kind=kFace\nEdges=1,2\n[job-07]\nRefId=7\n"
                                         "[Jobs-Alt]\nx=1\n[Other]\ny=2\n");
    TLatheModel m;
    m.Initialize("N123");
    m.SaveConfig();
    TSysIniFile ini(PartDir("config.ini"), TSysIniFile::iReadOnly);
    EXPECT_TRUE(ini.SectionExists("job-02"));
    // Saving first erases the sections by the beginning of their name, in any case, and then
    // writes the model's jobs. Whatever begins with "job" and is not in the model is lost, while
    // other sections stay.
    EXPECT_FALSE(ini.SectionExists("job-07"));
    EXPECT_FALSE(ini.SectionExists("Jobs-Alt"));
    EXPECT_TRUE(ini.SectionExists("Other"));
    EXPECT_EQ(ini.ReadString("job", "Sequence"), "2");
}

TEST_F(TLatheTest, SequencesFollowTheDirectionOfTheEdgeList) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    // Ascending: entered at the start points.
    TLatheModel::TSequence up = j.CreateSequence();
    EXPECT_EQ(Ids(up), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(NearPoint(up[1].FP3, TVector3D{-5, 0, 0}, 0));
    // Four descending pairs against one ascending: entered at the end points.
    j.FEdgeSeq.assign({5, 4, 3, 2, 1, 6});
    TLatheModel::TSequence down = j.CreateSequence();
    EXPECT_EQ(Ids(down), (std::vector<int>{5, 4, 3, 2, 1, 6}));
    // Edge 5 is entered at its end (0, 0, 20). The last edge, 6, follows the same direction
    // although the step from 1 to 6 ascends, and is entered at (0, 0, 0), where edge 1 begins.
    EXPECT_TRUE(NearPoint(down[0].FP3, TVector3D{0, 0, 20}, 0));
    EXPECT_TRUE(NearPoint(down[5].FP3, TVector3D{0, 0, 0}, 0));
    // Edge 5 is straight, so its bulge is 0.
    EXPECT_EQ(down[0].FBulge, 0);
    // From a start edge, either way round.
    j.FEdgeSeq.assign({1, 2, 3, 4, 5, 6});
    // The start edge comes first and the walk wraps around the end of the list, from 6 on to 1.
    // The flag turns the direction.
    EXPECT_EQ(Ids(j.CreateSequence(*m.FindEdge(3), false)), (std::vector<int>{3, 4, 5, 6, 1, 2}));
    TLatheModel::TSequence back = j.CreateSequence(*m.FindEdge(3), true);
    EXPECT_EQ(Ids(back), (std::vector<int>{3, 2, 1, 6, 5, 4}));
    // Going backwards, the arc of edge 3 is entered at its end point FC3 instead of its start.
    EXPECT_TRUE(NearPoint(back[0].FP3, TVector3D{-3, 0, 12}, 0));
}

TEST_F(TLatheTest, BadJobEdgesAreReportedNotAsserted) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    // Four lists that make no sequence: an edge named twice, a single edge, no edge at all, and
    // the id 9, which the wire does not have.
    for (std::vector<int> seq : {std::vector<int>{1, 2, 2, 3}, std::vector<int>{4},
                                 std::vector<int>{}, std::vector<int>{1, 9}}) {
        // Replaces the job's list directly, so the checks under test are those of CreateSequence
        // and not those made while reading a file.
        j.FEdgeSeq.assign(seq.begin(), seq.end());
        SCOPED_TRACE(j.FEdgeSeq.AsString());
        EXPECT_THROW(j.CreateSequence(), TLatheModel::eMinor);
    }
    // An open chain: the last edge no longer comes back to the first.
    TLatheModel::TEdge& last = *m.FindEdge(6);
    // Edge 6 ended at (0, 0, 0), the start of edge 1. Moving its end by 1 opens the chain.
    last.FC3.P = TVector3D{0, 0, 1};
    EXPECT_FALSE(m.IsEdgeChainClosed());
    j.FEdgeSeq.assign({1, 2, 3});
    // Edges 1 to 3 still join each other, but both forms of CreateSequence require the whole chain
    // to be closed.
    EXPECT_THROW(j.CreateSequence(), TLatheModel::eMinor);
    EXPECT_THROW(j.CreateSequence(*m.FindEdge(1), false), TLatheModel::eMinor);
}

TEST_F(TLatheTest, BadFilesAreReportedAndTheirEntriesLeftOut) {
    // Edge 2 is no edge; job 2's section claims another id.
    std::string wire = ReadTextFile(PartDir("wire.ini"));
    // The inner search finds the section first, so that the entry of edge 2 is changed and not the
    // one of edge 1 further up.
    const size_t at = wire.find("shapetype=Edge", wire.find("[Edge-0002]"));
    // 14 is the length of "shapetype=Edge"; the replacement is just as long, so nothing else in
    // the file moves.
    wire.replace(at, 14, "shapetype=Face");
    WriteTextFile(PartDir("wire.ini"), wire);
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1,2\n"
                                         "[job-01]\nRefId=1\nName=A\nKind=kProfile\n"
                                         "ActiveState=asOnAndVisible\nEdges=1,3\n"
                                         "[job-02]\nRefId=5\nName=B\nKind=kProfile\n"
                                         "ActiveState=asOnAndVisible\nEdges=1,3\n"
                                         "[Stock]\nDiam=10\nZMax=5\n");
    TLatheModel m;
    m.Initialize("N123");
    // Only the bad edge is left out; the other five keep their ids, and looking for id 2 gives
    // null.
    EXPECT_EQ(m.EdgeList().size(), 5u);
    EXPECT_EQ(m.FindEdge(2), nullptr);
    EXPECT_EQ(ShownWith("Edge-0002: shapetype=\"Face\""), 1);
    EXPECT_EQ(ShownWith("job-02: RefId=5"), 1);
    ASSERT_EQ(m.JobList().Count(), 2);
    // The job keeps its place in the list, but none of its section's values are taken over: it is
    // off and has no edges, although the section says otherwise.
    EXPECT_EQ(m.JobList().Items(1).FActiveState, TLatheJob::asOff);
    EXPECT_TRUE(m.JobList().Items(1).FEdgeSeq.empty());
    // The chain lost an edge: no sequence, reported when asked for.
    EXPECT_THROW(m.JobList().Items(0).CreateSequence(), TLatheModel::eMinor);
}

TEST_F(TLatheTest, ToolDesignationsAreWarnedAbout) {
    // The two answers are independent. A warning is due when the length is not 11 or the first
    // character is not a letter A to Z; the shape letter is usable whatever the length, so
    // "DCMT0702" with 8 characters is warned about and still gives a letter.
    struct {
        const char* Def;
        bool Warned;
        bool Letter;
    } rows[] = {
        {"DCMT070204R", false, true}, {"DCMT0702", true, true},     // too short
        {"dCMT070204R", true, false},                               // the shape letter must be A-Z
        {"1CMT070204R", true, false}, {"/CMT070204R", true, false}, // would name a file elsewhere
    };
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Def);
        j.FToolDef = r.Def;
        // Cleared for each row, so that the count below covers this designation alone.
        Hook.Shown.clear();
        EXPECT_EQ(j.WarnOnToolDef(), r.Warned);
        // The message names the length even when only the letter is wrong.
        EXPECT_EQ(ShownWith("ToolDef=\"" + std::string(r.Def) + "\": Länge="), r.Warned ? 1 : 0);
        char c;
        EXPECT_EQ(j.TryGetToolShapeLetter(c), r.Letter);
    }
    // This time the designation comes from the file: Initialize itself has to warn, without any
    // call from the test.
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1\n[job-01]\nRefId=1\nToolDef=DCMT\n");
    TLatheModel w;
    Hook.Shown.clear();
    w.Initialize("N123");
    EXPECT_EQ(ShownWith("ToolDef=\"DCMT\": Länge=4 (11 erforderlich)"), 1);
    // A warning does not replace the entry; the default tool is used only when the entry is
    // missing.
    EXPECT_EQ(w.JobList().Items(0).FToolDef, "DCMT"); // kept
}

TEST_F(TLatheTest, WithoutStepFileNothingIsSaved) {
    // With no STEP file there is no folder for the entry, and a bare "config.ini" would land in
    // the working directory. The folder is noted first, so that the checks below also hold if the
    // model should change it.
    const auto before = fs::current_path();
    TLatheModel m;
    m.Initialize("L50 B40");
    ASSERT_EQ(m.JobList().Count(), 1);
    EXPECT_TRUE(m.JobList().Items(0).FEdgeSeq.empty());
    const auto& s = m.Stock();
    // Without edges the part shrinks to the origin, and only the margins remain: Z -2..2, diameter
    // 2 * 2 = 4 and home at 2 + 2 = 4 in both directions.
    EXPECT_EQ((std::vector<double>{s.FZMin, s.FZMax, s.FDiam, s.FHomeX, s.FHomeZ}),
              (std::vector<double>{-2, 2, 4, 4, 4}));
    EXPECT_FALSE(FileExists(JoinPath(before.string(), "config.ini")));
    EXPECT_FALSE(FileExists("config.ini"));
    EXPECT_FALSE(FileExists(PartDir("config.ini")));
}

TEST_F(TLatheTest, JobFilesLieInTheNumberedFolder) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    // With false the call only builds the name; with true, as below, it also creates the job's
    // folder. The returned path does not mean that the file exists.
    EXPECT_EQ(j.GetLocalFileName("Job.py", false), PartDir("01/Job.py"));
    EXPECT_FALSE(FolderExists(PartDir("01")));
    j.GetLocalFileName("tool.step", true);
    EXPECT_TRUE(FolderExists(PartDir("01")));
    // The model does not create the script, even now that the folder is there.
    EXPECT_FALSE(j.GetPythonFileInfo().FExists);
    // A tool shape file is taken up with the configuration, shown white.
    WriteTextFile(PartDir("01/tool.step"), "");
    // The tool file is looked for while the configuration is read, so a file added later needs
    // this call. The job is then fetched from the list again instead of through j, which was taken
    // before the reload.
    m.ReloadConfig();
    EXPECT_EQ(m.JobList().Items(0).FToolProps.FileName(), PartDir("01/tool.step"));
    EXPECT_EQ(m.JobList().Items(0).FToolProps.Color(), clWhite);
}
