// Workpiece face data and the collision checks: loading, reusing and freeing face files, the
// pair check with its marks and pairs, the edge collection, the face checks sequential,
// parallel and while edges are collected, and the drawing of the faces and their window.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CollisionChecker.h"
#include "FaceCollisionChecker.h"
#include "FFaceData.h"
#include "FaceData.h"
#include "SysTicket.h"
#include "ModelKernelTestSupport.h"
#include "FFaceVisuSettings.h"
#include "FProgress.h"
#include "OpenBinGL.Direct.h"
#include "OpenBufferedObject.h"
#include "OpenTmx.h"
#include "QvTestSupport.h"
#include "TestAppFolders.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysRegistry.h"
#include "SysTMS.h"
#include "TraceDrawKernel.h"
#include "occ.drawcontext.opengl.h"
#include "occ.tools.kernel.h"
#include "occ.reader.h"
#include "occ.tools.props.h"
#include "occ.writer.h"

namespace {
std::unique_ptr<TQvElement> Box(double L, double B, double H, const TVector3D& At,
                                const std::string& Name) {
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, L, B, H);
    e->Move(SubtractVector3D(At, e->MinVector()));
    return e;
}

class CollisionCheck : public ModelKernelTest {
protected:
    void SetUp() override {
        ModelKernelTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        Folders = std::make_unique<TTestAppFolders>("Qv-Tessaro-Faces");
        FaceFile = WriteBox("plate.stp", 0, 0, 0, 100, 100, 10);
    }
    // A one-box face file in the test's folder.
    std::string WriteBox(const std::string& Name, double X, double Y, double Z, double DX,
                         double DY, double DZ) {
        const std::string fn = Tmp / Name;
        EXPECT_TRUE(WriteBoxFaceFile(fn, {X, Y, Z}, {DX, DY, DZ}));
        return fn;
    }
    // Every text shown, joined with "|".
    std::string ShownText() const {
        std::string s;
        for (const auto& m : Hook.Shown) {
            s += (s.empty() ? "" : "|") + m.Text;
        }
        return s;
    }
    std::unique_ptr<TFaceProp> Prop(const std::string& FileName) {
        auto p = std::make_unique<TFaceProp>();
        p->Init(FileName);
        return p;
    }
    void TearDown() override {
        if (Folders) {
            Folders.reset();
            TSysWinDirs::Init("Halvor", "Qv-Tessaro-Model", "", 0);
        }
        ModelKernelTest::TearDown();
    }
    TTempFolder Tmp;
    std::unique_ptr<TTestAppFolders> Folders;
    std::string FaceFile;
};

testing::AssertionResult Marked(const std::vector<TQvElement*>& List, const std::string& Expected) {
    std::string s;
    for (TQvElement* e : List) {
        s += e->Tagged(tgHasCollision) ? "1" : "0";
    }
    if (s == Expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "marks " << s << ", expected " << Expected;
}
} // namespace

// A face file that failed is named once: asked again unchanged it fails without another box,
// and once it is there it loads.
TEST_F(CollisionCheck, AFailedFaceFileIsNamedOnceUntilItChanges) {
    const std::string missing = Tmp / "fehlt.stp";
    auto p = Prop(missing);
    TFaceDataList list(true);
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find(missing), std::string::npos) << Hook.Shown[0].Text;
    WriteBox("fehlt.stp", 0, 0, 0, 10, 10, 10);
    EXPECT_NE(list.FindOrCreate(p.get()), nullptr) << "the file is there now";
    EXPECT_EQ(Hook.Shown.size(), 1u);
}

// Below a tree root a face file outside it is refused unread, so that loading writes no marker
// or cache beside somebody else's file; one inside loads.
TEST_F(CollisionCheck, AFaceFileOutsideTheTreeRootIsRefusedUnread) {
    TTempFolder elsewhere;
    const std::string outside = elsewhere / "draussen.stp";
    WriteTextFile(outside, "kein STEP");
    struct TRootScope {
        explicit TRootScope(const std::string& Root) { TFaceDataList::SetTreeRoot(Root); }
        ~TRootScope() { TFaceDataList::SetTreeRoot(""); }
    } root(Tmp.Path() + "/");
    TFaceDataList list(true);
    auto away = Prop(outside);
    EXPECT_EQ(list.FindOrCreate(away.get()), nullptr);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find("außerhalb des Projektordners"), std::string::npos)
        << Hook.Shown[0].Text;
    EXPECT_NE(Hook.Shown[0].Text.find(outside), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.Path()), {}), 1)
        << "nothing written beside the file";
    auto own = Prop(FaceFile);
    EXPECT_NE(list.FindOrCreate(own.get()), nullptr) << "inside the tree";
}

// A multi-frame design saved elsewhere names its frame designs where they lay: built from
// there, a frame design's workpiece beside it is its own though it lies outside the tree, and
// is read; a file that climbs out of the frame design's folder, or that the design names in the
// frame design's folder, is not.
TEST_F(CollisionCheck, AFrameDesignsFaceFileIsItsOwnOutsideTheTree) {
    const std::string master = Tmp / "gespeichert";
    const std::string frame = Tmp / "rahmen";
    std::filesystem::create_directories(master);
    std::filesystem::create_directories(frame);
    WriteBox("rahmen/teil.stp", 0, 0, 0, 100, 100, 10);
    WriteBox("rahmen/anderes.stp", 0, 0, 0, 100, 100, 10);
    WriteBox("daneben.stp", 0, 0, 0, 100, 100, 10);
    struct TRootScope {
        explicit TRootScope(const std::string& Root) { TFaceDataList::SetTreeRoot(Root); }
        ~TRootScope() { TFaceDataList::SetTreeRoot(""); }
    } root(master);
    const struct {
        const char* Source;
        std::string DesignFolder;
        bool Read;
    } cases[] = {
        {"teil.stp", frame, true},
        {"../daneben.stp", frame, false},
        {"../rahmen/anderes.stp", master, false},
    };
    TFaceDataList list(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        TFacePropList faces;
        TStringList lines;
        lines.Add(std::string("Source=\"") + c.Source + "\";Enabled=1;Color=10518528");
        faces.LoadFromStrings(lines, c.DesignFolder);
        ASSERT_EQ(faces.Count(), 1);
        Hook.Shown.clear();
        EXPECT_EQ(list.FindOrCreate(&faces.Items(0)) != nullptr, c.Read) << ShownText();
        EXPECT_EQ(ShownText().find("außerhalb des Projektordners") == std::string::npos, c.Read);
    }
}

TEST_F(CollisionCheck, FaceDataLoadsReusesAndFrees) {
    auto p1 = Prop(FaceFile);
    p1->SetColor(0x0000FF);
    TFaceDataList list(true);
    TFaceData* fd = list.FindOrCreate(p1.get());
    ASSERT_NE(fd, nullptr) << (Hook.Shown.empty() ? "" : Hook.Shown[0].Text);
    EXPECT_TRUE(fd->InUse());
    EXPECT_FALSE(fd->LoadError());
    EXPECT_GT(fd->TessFaces().size(), 0u);
    EXPECT_EQ(fd->Obj().Name(), "plate.stp");
    EXPECT_EQ(fd->VisuSettings()->Color(), 0x0000FF);
    EXPECT_TRUE(Hook.Shown.empty());

    // Another entry of the same source name in other case shares the face data.
    auto p2 = Prop(FaceFile);
    ASSERT_EQ(p2->SourceName(), "plate.stp");
    auto p2Upper = std::make_unique<TFaceProp>();
    p2Upper->StrToData("Source=\"PLATE.STP\";Enabled=1;Color=255");
    p2Upper->UpdateFileName(Tmp.Path());
    list.MarkFilesAsUnused();
    EXPECT_EQ(list.FindOrCreate(p2Upper.get()), fd);
    EXPECT_EQ(fd->Props(), p1.get()) << "keeps its first entry";
    EXPECT_EQ(fd->VisuSettings()->Color(), 255);
    EXPECT_EQ(list.Count(), 1);

    p2->SetEnabled(false);
    EXPECT_EQ(list.FindOrCreate(p2.get()), nullptr);

    list.ClearUnusedFiles();
    EXPECT_EQ(list.Count(), 1);
    list.MarkFilesAsUnused();
    list.ClearUnusedFiles();
    EXPECT_EQ(list.Count(), 0);

    ASSERT_NE(list.FindOrCreate(p1.get()), nullptr);
    EXPECT_FALSE(list.RemoveFaceProp(p2.get()));
    EXPECT_TRUE(list.RemoveFaceProp(p1.get()));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CollisionCheck, FaceDataPlacementFromAndToTheDictionary) {
    TOpenTmxItem::TDict& dict = GetTmxDict();
    dict.SetTmsViaSourceFN(FaceFile, "X10");
    auto p = Prop(FaceFile);
    TFaceData fd(p.get());
    ASSERT_TRUE(fd.Load());
    EXPECT_NEAR(TransformPoint3D(ZeroVector3D, fd.TM())[0], 10, 1e-9) << fd.TMSeq();
    EXPECT_EQ(fd.TMList().size(), 1u);
    fd.SetTMSeq("Y5");
    EXPECT_TRUE(fd.SaveTMSeq());
    std::string seq;
    ASSERT_TRUE(dict.TryGetTmsViaSourceFN(FaceFile, seq));
    EXPECT_NEAR(TransformPoint3D(ZeroVector3D, TMSTextToMatrix(seq))[1], 5, 1e-9) << seq;

    // Without a stored sequence the placement stays the identity.
    const std::string other = WriteBox("other.stp", 0, 0, 0, 5, 5, 5);
    auto q = Prop(other);
    TFaceData fd2(q.get());
    ASSERT_TRUE(fd2.Load());
    EXPECT_NEAR(TransformPoint3D(ZeroVector3D, fd2.TM())[0], 0, 1e-12);
}

TEST_F(CollisionCheck, UnloadableFaceFileIsReportedAndNotListed) {
    auto p = Prop(Tmp / "missing.stp");
    TFaceDataList list(true);
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    const std::string& text = Hook.Shown[0].Text;
    EXPECT_EQ(text.rfind("Datei \"" + p->FileName() + "\"\rkonnte nicht geladen werden.\r", 0), 0u)
        << text;
    EXPECT_NE(text.find(": "), std::string::npos) << "<Class>: <message>";

    // Every load of the design's faces asks again: the same missing file gives no second box,
    // a file that has changed since is tried (and reported) anew.
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(Hook.Shown.size(), 1u);
    WriteTextFile(p->FileName(), "no STEP data");
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(Hook.Shown.size(), 2u);
}

namespace {
// A binary STL of one facet at the point given.
std::string OneFacetStl(float V) {
    std::string bytes(80, ' ');
    const uint32_t count = 1;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    const float facet[12] = {0, 0, 1, V, V, V, V, V, V, V, V, V};
    bytes.append(reinterpret_cast<const char*>(facet), sizeof facet);
    return bytes.append(2, '\0');
}
} // namespace

// A workpiece load that takes its time shows its phases with their real totals; the view is made
// once the delay has passed and freed with the load.
TEST_F(CollisionCheck, AWorkpieceLoadShowsItsPhases) {
    struct TRecordingView : TProgressView {
        explicit TRecordingView(std::vector<std::string>& Captions) : Seen(Captions) {}
        void SetCaption(const std::string& Text) override { Seen.push_back(Text); }
        std::vector<std::string>& Seen;
    };
    std::vector<std::string> captions;
    int views = 0;
    struct TReset {
        ~TReset() { SetWorkpieceProgressViewFactory(nullptr); }
    } reset;
    SetWorkpieceProgressViewFactory(
        [&] {
            ++views;
            return std::make_unique<TRecordingView>(captions);
        },
        0, 1000000);
    auto p = Prop(FaceFile);
    TFaceDataList list(true);
    ASSERT_NE(list.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(views, 1);
    std::string all;
    for (const std::string& c : captions) {
        all += c + "\n";
    }
    // each phase with the file's own totals (its entities, the faces of the box) to its end,
    // however long the refresh delay
    for (const char* phase : {"plate.stp laden: 350 Entitäten gelesen", "Übertragen: 100 %",
                              "6 von 6 Flächen tesseliert"}) {
        EXPECT_NE(all.find(phase), std::string::npos) << phase << " in\n" << all;
    }

    // Loaded again from its cache, before the delay: nothing is shown.
    SetWorkpieceProgressViewFactory([&] {
        ++views;
        return std::make_unique<TRecordingView>(captions);
    });
    TFaceDataList again(true);
    ASSERT_NE(again.FindOrCreate(p.get()), nullptr);
    EXPECT_EQ(views, 1);
}

// A build's checks take the workpiece its window's list loaded, with its shape, instead of
// reading the file again; a later run takes the shape from the B-rep cached beside the
// tessellation, until the file changes.
TEST_F(CollisionCheck, AWorkpieceIsReadOnce) {
    int reads = 0;
    TCommonReader::ProgressEvent() = [&](TCommonReader::TReadPhase Phase, int64_t Done,
                                         int64_t Total) {
        reads += Phase == TCommonReader::rpTransfer && Done == Total;
    };
    struct TReset {
        ~TReset() { TCommonReader::ProgressEvent() = nullptr; }
    } reset;
    auto p = Prop(FaceFile);
    {
        TFaceDataList window(true), check(true, true);
        ASSERT_NE(window.FindOrCreate(p.get()), nullptr);
        ASSERT_EQ(reads, 1);
        TFaceData* own = check.FindOrCreate(p.get());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(&own->Obj(), &window[0]->Obj());
        const auto shape = own->ExactShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsSame(*window[0]->Obj().Shape()));
        EXPECT_EQ(reads, 1);
    }
    {
        // the next run: the window's list loads the tessellation's cache, the checks' list
        // outlives it
        TFaceDataList check(true, true);
        {
            TFaceDataList window(true);
            ASSERT_NE(window.FindOrCreate(p.get()), nullptr);
            EXPECT_TRUE(window[0]->Obj().Structure().FaceList().empty());
            ASSERT_NE(check.FindOrCreate(p.get()), nullptr);
        }
        const auto shape = check[0]->ExactShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_NEAR(OccShapeVolume(*shape), 100 * 100 * 10, 1e-6);
        EXPECT_EQ(reads, 1);
    }
    // A file written anew is read anew: neither its loaded object nor its cached B-rep is
    // its own any more.
    WriteBox("plate.stp", 0, 0, 0, 60, 100, 10);
    TFaceDataList check(true, true);
    TFaceData* own = check.FindOrCreate(p.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(reads, 2);
    const auto shape = own->ExactShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(OccShapeVolume(*shape), 60 * 100 * 10, 1e-6);
}

// Workpieces the collision checks could test nothing on are load failures that name the file;
// a file whose kernel read faults or leaves an entity out as well.
TEST_F(CollisionCheck, WorkpiecesWithoutATestableFaceAreRefused) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 5);
    const std::string edgeOnly = Tmp / "kante.stp";
    ASSERT_EQ(IFSelect_RetDone,
              TStepWriter::Execute(edgeOnly, *THandle_Geom_Curve::Create(*circle)));
    const std::string nan = Tmp / "nan.stl";
    WriteTextFile(nan, OneFacetStl(std::numeric_limits<float>::quiet_NaN()));
    const std::string inf = Tmp / "inf.stl";
    WriteTextFile(inf, OneFacetStl(std::numeric_limits<float>::infinity()));
    std::string step = ReadTextFile(FaceFile);
    const std::string damaged = Tmp / "kaputt.stp";
    // the first point's number spoilt: every reference to it names nothing
    const size_t at = step.find("= CARTESIAN_POINT(");
    ASSERT_NE(std::string::npos, at);
    WriteTextFile(damaged, step.replace(at, 1, "f"));
    struct {
        const char* Why;
        std::string File, Names;
    } const cases[] = {
        {"a STEP of one edge", edgeOnly, "enthält keine Fläche"},
        {"an STL of NaN points", nan, "enthält keinen endlichen Punkt"},
        {"an STL of infinite points", inf, "enthält keinen endlichen Punkt"},
        {"a STEP with a reference to nothing", damaged, "IFSelect_RetFail: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Hook.Shown.clear();
        auto p = Prop(c.File);
        TFaceDataList list(true);
        EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
        ASSERT_EQ(Hook.Shown.size(), 1u);
        EXPECT_NE(Hook.Shown[0].Text.find(c.File), std::string::npos) << Hook.Shown[0].Text;
        EXPECT_NE(Hook.Shown[0].Text.find(c.Names), std::string::npos) << Hook.Shown[0].Text;
    }
}

// The lock of a failed load is there before the read, so that a load that ends the program
// leaves it too; later loads of the same file ask before trying again (unattended: no), and a
// file changed since is tried at once.
TEST_F(CollisionCheck, TheLockOfAFailedLoadHoldsUntilTheFileChanges) {
    const std::string good = ReadTextFile(FaceFile);
    std::string bad = good;
    bad.replace(bad.find("= CARTESIAN_POINT("), 1, "f");
    WriteTextFile(FaceFile, bad);
    const std::string lock = ChangeFileExt(FaceFile, ".failed");
    auto p = Prop(FaceFile);
    {
        TFaceDataList list(true);
        EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    }
    EXPECT_TRUE(FileExists(lock));
    Hook.Shown.clear();
    {
        TFaceDataList list(true);
        EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
    }
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_NE(Hook.Shown[0].Text.find("voriges Laden gescheitert"), std::string::npos)
        << Hook.Shown[0].Text;
    WriteTextFile(FaceFile, good);
    Hook.Shown.clear();
    TFaceDataList list(true);
    EXPECT_NE(list.FindOrCreate(p.get()), nullptr) << "mended";
    EXPECT_TRUE(Hook.Shown.empty()) << Hook.Shown[0].Text;
    EXPECT_FALSE(FileExists(lock));
}

namespace {
// This process's start in clock ticks since boot, as its load locks record it.
std::string OwnStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        fields >> field;
    }
    return field;
}
} // namespace

// A load that a killed run (or a reader that ended its process) left locked is tried once
// more; a second such end, or a load that failed and said so, keeps the file locked, and what
// says so names the lock and how to clear it.
TEST_F(CollisionCheck, ALockOfARunThatIsGoneIsTriedOnce) {
    const std::string lock = ChangeFileExt(FaceFile, ".failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    std::error_code ec;
    const std::string stamp =
        std::to_string(std::filesystem::file_size(FaceFile)) + " " +
        std::to_string(std::filesystem::last_write_time(FaceFile, ec).time_since_epoch().count());
    auto p = Prop(FaceFile);
    struct Case {
        const char* Why;
        std::string State;
        bool Loads;
    };
    const Case Cases[] = {
        {"a run that is gone", "loading " + std::to_string(child) + " 1", true},
        {"its second try that is gone too", "loading " + std::to_string(child) + " 1 again", false},
        {"a load that failed and said so", "failed", false},
        {"a run that still runs", "loading " + std::to_string(::getpid()) + " " + OwnStart(),
         false},
        {"another run under an id that was this one's",
         "loading " + std::to_string(::getpid()) + " 1", true},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Why);
        // without the cache of the load before, which would stand in for the file
        for (const char* ext : {".occdata", ".sewed.stp", ".sewed.done"}) {
            std::filesystem::remove(ChangeFileExt(FaceFile, ext), ec);
        }
        WriteTextFile(lock, stamp + "\n" + c.State + "\n");
        Hook.Shown.clear();
        TFaceDataList list(true);
        EXPECT_EQ(list.FindOrCreate(p.get()) != nullptr, c.Loads) << ShownText();
        EXPECT_EQ(FileExists(lock), !c.Loads);
        if (!c.Loads) {
            EXPECT_NE(ShownText().find("Ein neuer Versuch, sobald \"" + lock + "\" gelöscht ist."),
                      std::string::npos)
                << ShownText();
        }
    }
}

// A face that is no file (a pipe would block its reader's open for ever) is refused unread.
TEST_F(CollisionCheck, AFaceThatIsNoFileIsRefusedUnopened) {
    const std::string pipe = Tmp / "Rohr.stp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {pipe, std::string(Tmp.Path())}) {
        SCOPED_TRACE(name);
        auto p = Prop(name);
        Hook.Shown.clear();
        TFaceDataList list(true);
        EXPECT_EQ(list.FindOrCreate(p.get()), nullptr);
        EXPECT_NE(ShownText().find(name), std::string::npos) << ShownText();
    }
}

TEST_F(CollisionCheck, PairCheckMarksPairsAndHonoursSiblingsAndLeftOut) {
    TQvContainer root("root", apNone, false);
    auto* a = root.Add(Box(10, 10, 10, {0, 0, 0}, "A"));
    auto* b = root.Add(Box(10, 10, 10, {5, 0, 0}, "B"));
    auto* c = root.Add(Box(10, 10, 10, {2, 2, 2}, "C"));
    auto* far = root.Add(Box(10, 10, 10, {500, 0, 0}, "Far"));
    TCollisionChecker ch;
    ch.CollectElements(root);
    ASSERT_EQ(ch.QvList().Count(), 4);

    const double eps = TQvUtils::SetEpsOrientation(0.5);
    ch.ExecutePairs();
    EXPECT_EQ(TQvUtils::SetEpsOrientation(eps), 0.5) << "tolerance restored";
    ASSERT_EQ(ch.PairList().size(), 3u);
    const std::pair<TQvElement*, TQvElement*> expected[] = {{a, b}, {a, c}, {b, c}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ch.PairList()[i]->QvE1(), expected[i].first) << i;
        EXPECT_EQ(ch.PairList()[i]->QvE2(), expected[i].second) << i;
    }
    EXPECT_TRUE(Marked({a, b, c, far}, "1110"));
    EXPECT_EQ(ch.PairList()[0]->Info(),
              SafeFormat("%0.4d->%0.4d QvE1=\"TQvElement.A\" QvE2=\"TQvElement.B\"",
                         {a->IdCreate(), b->IdCreate()}));
    EXPECT_EQ(TCollisionChecker::TPair::GetQvInfo(*c),
              SafeFormat("%0.4d QvE=\"TQvElement.C\" ", {c->IdCreate()}));

    // Siblings under one parent are skipped.
    ch.SetIgnoreSibblings(true);
    ch.ExecutePairs();
    EXPECT_TRUE(ch.PairList().empty());
    EXPECT_TRUE(Marked({a, b, c, far}, "0000"));
    ch.SetIgnoreSibblings(false);

    // Left out, invisible or without collision: out of the check, marks cleared.
    ch.ExecutePairs();
    c->SetTag(tgTemp);
    b->SetTag(tgUnsichtbar);
    ch.ExecutePairs();
    EXPECT_TRUE(ch.PairList().empty());
    EXPECT_TRUE(Marked({a, b, c, far}, "0000"));
    b->ClrTag(tgUnsichtbar);
    a->SetTag(tgNoCollision);
    ch.ExecutePairs();
    EXPECT_TRUE(ch.PairList().empty());

    // Clearing the list drops the user's marks.
    ch.Clear();
    EXPECT_FALSE(c->Tagged(tgTemp));

    // Elements without a parent count as siblings.
    auto x = Box(10, 10, 10, {0, 0, 0}, "X");
    auto y = Box(10, 10, 10, {5, 0, 0}, "Y");
    TQvContainer loose("loose", apNone, false);
    TCollisionChecker ch2;
    ch2.CollectElements(loose);
    EXPECT_EQ(ch2.QvList().Count(), 0);
    EXPECT_TRUE(x->Parent() == y->Parent());
}

TEST_F(CollisionCheck, CollectingTakesMoleculesAsUnitsAndClearsSelection) {
    TQvContainer root("root", apNone, false);
    auto* group = root.Add(std::make_unique<TQvContainer>("group", apNone, false));
    auto* inner = group->Add(Box(10, 10, 10, {0, 0, 0}, "Inner"));
    auto* mol = root.Add(std::make_unique<TQvContainer>("mol", apNone, false));
    mol->SetTag(tgMolecule);
    mol->Add(Box(10, 10, 10, {50, 0, 0}, "Part"));
    inner->SetSelected(true);
    inner->SetTag(tgHasCollision);
    inner->SetTag(tgTemp);
    TCollisionChecker ch;
    ch.CollectElements(root);
    ASSERT_EQ(ch.QvList().Count(), 2);
    EXPECT_EQ(ch.QvList()[0], inner);
    EXPECT_EQ(ch.QvList()[1], mol);
    EXPECT_FALSE(inner->Selected());
    EXPECT_FALSE(inner->Tagged(tgHasCollision));
    EXPECT_FALSE(inner->Tagged(tgTemp));

    TCollisionChecker::TPair pair;
    pair.Init(inner, mol);
    ch.Select(&pair);
    EXPECT_TRUE(inner->Selected());
    EXPECT_TRUE(mol->Selected());
    ch.Select(inner);
    EXPECT_TRUE(inner->Selected());
    EXPECT_FALSE(mol->Selected());
    ch.Select(&ch);
    EXPECT_FALSE(inner->Selected());
}

TEST(CollisionEdges, LogEndKeepsOnlyEdgesReportedOnce) {
    using TE = TCollisionChecker::TEdge;
    TCollisionChecker::TEdgeList global;
    TCollisionChecker ch;
    ch.SetEdgeList(&global);
    const TVector3D a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{0, 1, 1};
    ch.LogBegin();
    ch.LogColl(a, b);
    ch.LogColl(c, d);
    ch.LogColl(b, a);
    ch.LogEnd();
    ASSERT_EQ(global.size(), 1u);
    EXPECT_TRUE(TCollisionChecker::SameEdge(global[0], TE{c, d, 0}));
    EXPECT_TRUE(ch.LocalEdgeList().empty());

    ch.LogBegin();
    ch.LogColl(a, b);
    ch.LogColl(c, d);
    ch.LogColl(a, b);
    ch.LogColl(d, c);
    ch.LogEnd();
    EXPECT_EQ(global.size(), 1u) << "every edge twice appends nothing";
    ch.SetEdgeList(nullptr);
    EXPECT_FALSE(TQvVolumeItem::IsDeepCheck());

    const TVector3D farEnd{0, 0, 1};
    EXPECT_FALSE(TCollisionChecker::SameEdge(TE{a, b, 0}, TE{a, farEnd, 0}));
    EXPECT_TRUE(TCollisionChecker::SameEdge(TE{a, a, 0}, TE{a, farEnd, 0})) << "zero length";
    EXPECT_TRUE(TCollisionChecker::SameEdge(TE{a, a, 0}, TE{farEnd, a, 0}));
}

TEST_F(CollisionCheck, FaceChecksMarkTheElementsTouchingTheWorkpiece) {
    const std::string second = WriteBox("second.stp", 200, 0, 0, 50, 50, 10);
    auto p1 = Prop(FaceFile);
    auto p2 = Prop(second);
    TFaceDataList faces(true);
    TFaceData* f1 = faces.FindOrCreate(p1.get());
    TFaceData* f2 = faces.FindOrCreate(p2.get());
    ASSERT_TRUE(f1 && f2);

    // Elements: on the first plate's top, on the second's, above both, inside the first.
    TQvContainer root("root", apNone, false);
    std::vector<TQvElement*> els;
    for (int i = 0; i < 300; ++i) {
        const double x = (i % 30) * 3.0;
        switch (i % 4) {
        case 0:
            els.push_back(root.Add(Box(2, 2, 4, {x, 10, 8}, "On1")));
            break;
        case 1:
            els.push_back(root.Add(Box(2, 2, 4, {200 + x / 2, 10, 8}, "On2")));
            break;
        case 2:
            els.push_back(root.Add(Box(2, 2, 4, {x, 10, 30}, "Above")));
            break;
        default:
            els.push_back(root.Add(Box(2, 2, 2, {x + 1, 50, 4}, "Inside")));
            break;
        }
    }
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        expected += (i % 4 < 2) ? "1" : "0";
    }

    TCollisionChecker ch;
    ch.CollectElements(root);
    ch.ExecuteFaceData(*f1);
    ch.ExecuteFaceData(*f2);
    std::string onlySecond;
    for (int i = 0; i < 300; ++i) {
        onlySecond += (i % 4 == 1) ? "1" : "0";
    }
    EXPECT_TRUE(Marked(els, onlySecond)) << "each call starts by clearing the marks";

    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        TFaceCollisionChecker fc;
        fc.FaceDataList().Add(f1);
        fc.FaceDataList().Add(f2);
        fc.SourceList() = els;
        fc.Execute(parallel);
        EXPECT_TRUE(Marked(els, expected));
    }

    // An empty face list clears every mark.
    TFaceCollisionChecker none;
    none.SourceList() = els;
    none.Execute(true);
    EXPECT_TRUE(Marked(els, std::string(300, '0')));
}

// The closing check's two questions to a face file: whether a point lies inside the solid its
// faces close (also one near a corner, whose rays pass the tessellation's edges), and whether
// a part meets the faces once drawn in by the allowance of a contact.
TEST_F(CollisionCheck, APointInsideTheSolidAndAPartBeyondItsAllowance) {
    auto prop = Prop(FaceFile);
    TFaceDataList faces(true);
    TFaceData* fd = faces.FindOrCreate(prop.get());
    ASSERT_TRUE(fd);
    fd->Obj().TryValidateTess();
    const struct {
        TVector3D P;
        bool Inside;
    } points[] = {{{50, 50, 5}, true},   {{1, 1, 1}, true},     {{99.5, 0.5, 9.5}, true},
                  {{50, 50, 20}, false}, {{150, 50, 5}, false}, {{50, 50, -0.5}, false}};
    for (const auto& p : points) {
        EXPECT_EQ(TFaceCollisionChecker::Encloses(*fd, p.P), p.Inside)
            << p.P[0] << " " << p.P[1] << " " << p.P[2];
    }
    // a box standing on the plate's top at z 10, its foot Sunk into it
    const struct {
        double Sunk, Allowance;
        bool Meets;
    } parts[] = {{0, 0, false}, {0.2, 0, true}, {0.2, 0.25, false}, {1, 0.25, true}};
    TQvContainer root("root", apNone, false);
    for (const auto& c : parts) {
        TQvElement* e = root.Add(Box(20, 20, 10, {40, 40, 10 - c.Sunk}, "Auflage"));
        EXPECT_EQ(TFaceCollisionChecker::Meets(*e, *fd, c.Allowance), c.Meets)
            << "sunk " << c.Sunk << ", allowance " << c.Allowance;
    }
}

// The face tests take only the triangles whose boxes meet what they test, scanned or found in a
// tree of boxes: on drawn parts, balls and points about a ball's tessellation (on its corners and
// edges too) they answer as the test of every triangle does.
TEST_F(CollisionCheck, TheFaceTestsOfNearTrianglesAnswerAsThoseOfEveryTriangle) {
    const std::string file = Tmp / "ball.stp";
    {
        TOccObject o("writer");
        o.AssignShape(OcdShapeKernel::Sphere(150).get());
        ASSERT_TRUE(o.SaveToFile(file));
    }
    auto prop = Prop(file);
    TFaceDataList faces(true);
    TFaceData* fd = faces.FindOrCreate(prop.get());
    ASSERT_TRUE(fd);
    fd->Obj().TryValidateTess();
    std::uint64_t state = 147;
    // the same draws on every platform
    const auto draw = [&](double Lo, double Hi) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return Lo + (Hi - Lo) * static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    const auto near150 = [&](double Spread) {
        const double a = draw(0, 6.283185307179586), z = draw(-1, 1), r = std::sqrt(1 - z * z);
        const double d = 150 + draw(-Spread, Spread);
        return TVector3D{{d * r * std::cos(a), d * r * std::sin(a), d * z}};
    };
    using T = TFaceCollisionChecker::TTriangles;
    // the points the rays of the enclosure test start from: about the sphere, on its
    // tessellation's corners (rays through its edges), and not finite
    std::vector<TVector3D> points;
    for (int i = 0; i < 400; ++i) {
        points.push_back(near150(40));
    }
    for (const auto& face : fd->TessFaces()) {
        for (const auto& fan : face->TriaFanList()) {
            TFaceData::ForEachTriangle(
                *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D&) {
                    if (points.size() < 600) {
                        points.push_back(A);
                        points.push_back(ScaleVector3D(AddVector3D(A, B), 0.5));
                    }
                });
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    points.push_back({{inf, 0, 0}});
    points.push_back({{std::nan(""), 0, 0}});
    // the face data's triangles scanned, then found in their tree: the same answers
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "triangles in a tree" : "triangles scanned");
        std::optional<TFaceCollisionChecker::TIndexScope> index;
        if (indexed) {
            index.emplace(*fd);
        }
        TQvContainer root("root", apNone, false);
        std::uint64_t seed = state;
        int hits[2] = {0, 0};
        for (int i = 0; i < 300; ++i) {
            const double l = draw(2, 60), b = draw(2, 60), h = draw(2, 60);
            const TVector3D at = SubtractVector3D(near150(25), {{l / 2, b / 2, h / 2}});
            TQvElement* e = root.Add(Box(l, b, h, at, "Teil"));
            const double allowance = i % 2 == 0 ? 0 : 0.25;
            const bool meets = TFaceCollisionChecker::Meets(*e, *fd, allowance, nullptr, T::Near);
            EXPECT_EQ(meets, TFaceCollisionChecker::Meets(*e, *fd, allowance, nullptr, T::Every))
                << "box " << l << " x " << b << " x " << h << " at " << at[0] << " " << at[1] << " "
                << at[2];
            ++hits[meets ? 1 : 0];
        }
        int balls[2] = {0, 0};
        for (int i = 0; i < 300; ++i) {
            const TVector3D c = near150(15);
            const double r = draw(3, 15);
            const bool meets = TFaceCollisionChecker::BallMeets(c, r, *fd, 0.1, nullptr, T::Near);
            EXPECT_EQ(meets, TFaceCollisionChecker::BallMeets(c, r, *fd, 0.1, nullptr, T::Every))
                << "ball " << r << " at " << c[0] << " " << c[1] << " " << c[2];
            ++balls[meets ? 1 : 0];
        }
        int inside[2] = {0, 0};
        for (const TVector3D& p : points) {
            const bool in = TFaceCollisionChecker::Encloses(*fd, p, T::Near);
            EXPECT_EQ(in, TFaceCollisionChecker::Encloses(*fd, p, T::Every))
                << "point " << p[0] << " " << p[1] << " " << p[2];
            ++inside[in ? 1 : 0];
        }
        // the draws meet the faces and miss them, the same draws both times
        EXPECT_GT(std::min(hits[0], hits[1]), 30);
        EXPECT_GT(std::min(balls[0], balls[1]), 50);
        EXPECT_GT(std::min(inside[0], inside[1]), 100);
        state = seed;
    }
}

TEST_F(CollisionCheck, FaceCheckRunsPlainWhileTheWindowCollectsEdges) {
    auto p = Prop(FaceFile);
    TFaceDataList faces(true);
    TFaceData* fd = faces.FindOrCreate(p.get());
    ASSERT_NE(fd, nullptr);
    TQvContainer root("root", apNone, false);
    std::vector<TQvElement*> els;
    for (int i = 0; i < 40; ++i) {
        els.push_back(root.Add(Box(2, 2, 4, {i * 2.0, 10, 8}, "On")));
    }

    TCollisionChecker::TEdgeList edges;
    TCollisionChecker ch;
    ch.SetEdgeList(&edges);
    ch.CollectElements(root);
    ch.ExecuteFaceData(*fd);
    EXPECT_TRUE(Marked(els, std::string(40, '1')));
    EXPECT_FALSE(edges.empty()) << "the window's check collects segments";
    const std::size_t collected = edges.size();

    for (bool parallel : {false, true}) {
        TFaceCollisionChecker fc;
        fc.FaceDataList().Add(fd);
        fc.SourceList() = els;
        fc.Execute(parallel);
        EXPECT_TRUE(Marked(els, std::string(40, '1')));
        EXPECT_EQ(edges.size(), collected) << "no reporting from the fast check";
        EXPECT_TRUE(TQvVolumeItem::IsDeepCheck()) << "the window's mode is kept";
    }
    ch.SetEdgeList(nullptr);
}

TEST_F(CollisionCheck, FaceDataWindowListsEditsAndFreesItsItems) {
    const std::string second = WriteBox("second.stp", 200, 0, 0, 50, 50, 10);
    auto p1 = Prop(FaceFile);
    auto p1Twin = Prop(FaceFile);
    auto p2 = Prop(second);
    auto bad = Prop(Tmp / "missing.stp");
    auto off = Prop(second);
    off->SetEnabled(false);
    TFaceDataForm form;
    int refreshes = 0;
    form.OnRefreshParent = [&] { ++refreshes; };
    const std::vector<TFaceProp*> entries{p1.get(), bad.get(), p1Twin.get(), off.get(), p2.get()};
    form.LoadTFDNames(&entries);
    ASSERT_EQ(form.Names().size(), 3u) << "no item for the unloadable and the disabled entry";
    EXPECT_EQ(form.FaceDataList().Count(), 2);
    EXPECT_EQ(form.Names()[0].Data, form.Names()[1].Data) << "the twin shares the face data";
    EXPECT_EQ(form.Names()[1].Text, "plate.stp");
    EXPECT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(refreshes, 1);

    // The placement text: shown on a click, applied on an edit, stored on "speichern".
    form.NamesClick(2);
    EXPECT_EQ(form.TmxText(), form.Names()[2].Data->TMSeq());
    form.TmxChange("X7");
    EXPECT_EQ(refreshes, 2);
    EXPECT_NEAR(TransformPoint3D(ZeroVector3D, form.Names()[2].Data->TM())[0], 7, 1e-9);
    form.SaveTmxClick();
    std::string seq;
    EXPECT_TRUE(GetTmxDict().TryGetTmsViaSourceFN(second, seq));
    EXPECT_TRUE(FileExists(Tmp / "second.tmx")) << "the side file beside the face file";
    form.NamesClick(-1);
    EXPECT_EQ(form.TmxText(), "");

    // Freed face data take their list items with them.
    TSysStringTicket gone(nullptr, "cmd.BeforeDestruction", "", p2.get());
    gone.Send();
    EXPECT_EQ(form.FaceDataList().Count(), 1);
    ASSERT_EQ(form.Names().size(), 2u);
    TSysStringTicket unload(nullptr, "cmd.BeforeUnloadData", "", nullptr);
    unload.Send();
    EXPECT_EQ(form.FaceDataList().Count(), 0);
    EXPECT_TRUE(form.Names().empty());

    // Loading again with no entries frees what is no longer referred to.
    form.LoadTFDNames(&entries);
    form.LoadTFDNames(nullptr);
    EXPECT_EQ(form.FaceDataList().Count(), 0);
}

// Whoever frees face data through the list, the window's items follow: a click on a stale item
// would read freed memory (ASan names it).
TEST_F(CollisionCheck, FaceDataFreedThroughTheListLeavesNoItem) {
    auto p = Prop(FaceFile);
    TFaceDataForm form;
    int changes = 0;
    form.OnNamesChanged = [&] { ++changes; };
    const std::vector<TFaceProp*> entries{p.get()};
    form.LoadTFDNames(&entries);
    ASSERT_EQ(form.Names().size(), 1u);
    form.NamesClick(0);
    changes = 0;
    EXPECT_TRUE(form.FaceDataList().RemoveFaceProp(p.get()));
    EXPECT_TRUE(form.Names().empty());
    EXPECT_EQ(form.SelectedIndex(), -1);
    EXPECT_EQ(form.TmxText(), "") << "no placement of a freed entry stays shown";
    EXPECT_EQ(changes, 1);
    form.NamesClick(0);
    form.TmxChange("X7");
    form.SaveTmxClick();
    EXPECT_EQ(form.TmxText(), "X7");
}

namespace {
// A trace kernel that lets a test look at the drawing state, or fail, at every matrix.
class TProbeKernel : public TTraceDrawKernel {
public:
    std::function<void()> OnMultMatrix;
    void glMultMatrix(const TMatrix& TM) override {
        TTraceDrawKernel::glMultMatrix(TM);
        if (OnMultMatrix) {
            OnMultMatrix();
        }
    }
};

class FaceDataDraw : public CollisionCheck {
protected:
    void SetUp() override {
        CollisionCheck::SetUp();
        if (IsSkipped()) {
            return;
        }
        Entry = Prop(FaceFile);
        const std::vector<TFaceProp*> entries{Entry.get()};
        Form.SetVisuSettingsForm(&Settings);
        Form.LoadTFDNames(&entries);
        ASSERT_EQ(Form.FaceDataList().Count(), 1);
        Form.SetDrawContext(&Context);
        Settings.Connect(TFaceDataForm::SettingsSection);
        TDrawKernel::ActivateKernel(&K);
        SetViewScale(K, 2);
        K.SetFaceAlign(1);
        K.Clear();
    }
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        CollisionCheck::TearDown();
    }
    std::unique_ptr<TFaceProp> Entry;
    TSysRegistry Store{"Qv", rkIniFile, Tmp / "Registry.ini"};
    TFaceVisuSettingsForm Settings{Store};
    TFaceDataForm Form;
    TOccDrawContextOpenglSimple Context;
    TProbeKernel K;
};

// The lines of the trace up to the first face, which the kernel object draws after them.
std::vector<std::string> Opening(const TTraceDrawKernel& K, std::size_t N) {
    return {K.Lines.begin(),
            K.Lines.begin() + static_cast<std::ptrdiff_t>(std::min(N, K.Lines.size()))};
}
} // namespace

TEST_F(FaceDataDraw, FaceDataDrawsAtTheListMatrixAndItsPlacement) {
    TFaceData* fd = Form.FaceDataList()[0];
    Form.FaceDataList().SetTMSeq("X5");
    fd->SetTMSeq("Y3");
    GlobalFaceVisuSettings().SetFaceDrawMode(dmoSoftOutlinedFace);
    GlobalFaceVisuSettings().SetFaceOpacity(0.75f);
    CurrentDrawTransform() = TDrawTransformTracker::Create(TMSTextToMatrix("X100"));
    Form.FaceDataList().Draw(Context);
    const std::vector<std::string> opening{
        "glPushMatrix()", "glMultMatrix([1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1])", "glPushMatrix()",
        "glMultMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 3 0 1])", "glxSetFaceMode()"};
    EXPECT_EQ(Opening(K, opening.size()), opening);
    EXPECT_EQ(K.Count("glBegin(6)"), 6) << "the six faces of the box";
    EXPECT_EQ(K.Count("glxSetLineMode()"), 1) << "the edges pass";
    EXPECT_EQ(K.Count("glPopMatrix()"), 2);
    EXPECT_EQ(K.Lines.back(), "glPopMatrix()");
    EXPECT_EQ(fd->VisuSettings()->FaceDrawMode(), dmoSoftOutlinedFace);
    EXPECT_FLOAT_EQ(fd->VisuSettings()->FaceOpacity(), 0.75f);
    EXPECT_EQ(fd->VisuSettings()->Color(), Entry->Color());
    EXPECT_TRUE(SameVector3D(CurrentDrawTransform().InverseTransform({1, 2, 3}), {1, 2, 3}, 1e-9))
        << "the tracker starts from the identity";
}

TEST_F(FaceDataDraw, WindowDrawsOnlyWhenItShould) {
    const struct {
        const char* Why;
        bool Visible, Kernel, Picking;
        double Opacity;
        bool Drawn;
    } rows[] = {
        {"visible and opaque", true, true, false, 1, true},
        {"cbVisible unchecked", false, true, false, 1, false},
        {"no real kernel current", true, false, false, 1, false},
        {"picking ignores faces of opacity 0.5", true, true, true, 0.5, false},
        {"picking takes faces of opacity 0.49", true, true, true, 0.49, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Why);
        K.Clear();
        Form.SetVisible(r.Visible);
        GlobalFaceVisuSettings().SetFaceOpacity(static_cast<float>(r.Opacity));
        if (!r.Kernel) {
            TDrawKernel::DeactivateKernel();
        }
        Form.Draw(r.Picking, nullptr);
        TDrawKernel::ActivateKernel(&K);
        EXPECT_EQ(K.Count("glBegin(6)") > 0, r.Drawn);
    }
    Form.SetVisible(true);
    TOpenBinaryDirect record(0);
    record.CompileBegin();
    Form.Draw(false, nullptr);
    record.CompileEnd();
    EXPECT_EQ(record.Data().Size(), 0) << "nothing is recorded into display lists";
}

TEST_F(FaceDataDraw, WindowSetsTheKernelForTheFacesAndRestoresItAlsoAfterAnError) {
    Settings.FaceAlignClick(-1);
    Settings.MirrorClick(true);
    bool filterSet = false, picking = false, edgesOn = false;
    int align = 0;
    K.OnMultMatrix = [&] {
        filterSet = static_cast<bool>(OpenGLDrawFilter());
        picking = Context.Picking();
        edgesOn = K.DrawEdges() == ecOn;
        align = K.FaceAlign();
    };
    Form.Draw(false, [](TOpenGLObject*) { return true; });
    EXPECT_TRUE(filterSet);
    EXPECT_TRUE(edgesOn) << "face files show their edges";
    EXPECT_EQ(align, -1);
    EXPECT_FALSE(picking);
    const std::vector<std::string> opening{"glPushMatrix()", "glScalef(1,-1,1)", "glPushMatrix()"};
    EXPECT_EQ(Opening(K, opening.size()), opening) << "mirrored in Y";

    GlobalFaceVisuSettings().SetFaceOpacity(0.25f);
    K.OnMultMatrix = [&] {
        picking = Context.Picking();
        throw std::runtime_error("kernel failed");
    };
    K.Clear();
    EXPECT_THROW(Form.Draw(true, [](TOpenGLObject*) { return true; }), std::runtime_error);
    EXPECT_TRUE(picking);
    EXPECT_EQ(K.Count("glPushMatrix()"), K.Count("glPopMatrix()")) << "every matrix popped";
    EXPECT_FALSE(OpenGLDrawFilter());
    EXPECT_FALSE(Context.Picking());
    EXPECT_EQ(K.DrawEdges(), ecOff);
    EXPECT_EQ(K.FaceAlign(), 1);
}
