// Tests of the displayable object: creation ids and pick names, placement, colour, library
// entries shared by name, what each detail level draws, the pick volume and the compiled objects
// made from indexed sets.
#include <gtest/gtest.h>

#include <map>

#include "OpenBinIndexedItems.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinary.h"
#include "OpenBufferedObject.h"
#include "OpenFlexData.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "SysGeom3D.h"
#include "TraceDrawKernel.h"
#include "OpenBinGL.h"
#include "occ.types.h"

namespace {

// Each Make draws one point whose X coordinate names the method.
enum TMarker {
    // Counting starts at 1, so the caption is 7 and the private caption 10. The tests spell these
    // values as literal text: "1 3 5 7" means normal faces, lines and edges plus the shared
    // caption. An enumerator inserted in the middle would shift those expectations without a
    // compile error.
    mkFacesNormal = 1,
    mkFacesDetailed,
    mkLinesNormal,
    mkLinesDetailed,
    mkEdgesNormal,
    mkEdgesDetailed,
    mkCaption,
    mkLightFaces,
    mkLightEdges,
    mkPrivateCaption
};

// Overrides the Make methods so that each run leaves two traces: a count in Calls and a point in
// the output. The count tells how often something was recorded, the point tells what a later Draw
// replays.
class TCountingObject : public TOpenObject {
public:
    TCountingObject(const std::string& Name, TOpenBinaryLibrary* L, const std::string& Entry,
                    bool PrivateCaption = false)
        : TOpenObject(Name, true), FL(L), FEntry(Entry), FPrivateCaption(PrivateCaption) {}

    // A marker that was never made has no key here, so tests ask with count() or empty(); at()
    // throws for it.
    std::map<int, int> Calls;

protected:
    // Objects given the same library and entry name end up at the same entry, which is how the
    // tests make two objects share their recordings.
    TCompileToLibraryParams GetCompileToLibraryParams() override { return {FL, FEntry, ""}; }
    bool GetUsePrivateCaptionObj() const override { return FPrivateCaption; }
    void MakeFacesNormal() override { Mark(mkFacesNormal); }
    void MakeFacesDetailed() override { Mark(mkFacesDetailed); }
    void MakeLinesNormal() override { Mark(mkLinesNormal); }
    void MakeLinesDetailed() override { Mark(mkLinesDetailed); }
    void MakeEdgesNormal() override { Mark(mkEdgesNormal); }
    void MakeEdgesDetailed() override { Mark(mkEdgesDetailed); }
    // One override serves both kinds of caption. The marker, 7 or 10, shows afterwards which kind
    // was drawn.
    void MakeCaption() override { Mark(FPrivateCaption ? mkPrivateCaption : mkCaption); }

private:
    // The glx calls go wherever the unit currently sends them: into a recording while compiling,
    // or to the active kernel when drawn directly. The method therefore needs no knowledge of the
    // mode it runs in.
    void Mark(int M) {
        ++Calls[M];
        glxBegin(GLPrim::Points);
        glxVertex3f(static_cast<float>(M), 0, 0);
        glxEnd();
    }
    // Not owned. Objects declared in a test body die before the fixture's library, so the pointer
    // stays valid for them.
    TOpenBinaryLibrary* FL;
    std::string FEntry;
    bool FPrivateCaption;
};

class TOpenObjectTest : public testing::Test {
protected:
    void SetUp() override {
        // Fresh unit state: counters, pick volume and settings.
        OpenObjectFinalize();
        // Must follow the finalize call. Tests that expect the first counted object to get id 1
        // depend on this restart.
        OpenObjectInitialize();
        GlxResetState();
        OpenUtilsInitialize();
        // Edges have to be on for markers 5 and 6 to appear in the expected strings; the detail
        // level test turns them off itself.
        K.SetDrawEdges(ecOn);
        TDrawKernel::ActivateKernel(&K);
    }
    // Takes the kernel out of use before the fixture's member K is destroyed.
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        GlxResetState();
    }

    // The markers drawn, in order ("1 3 5").
    std::string Drawn() const {
        std::string s;
        for (const std::string& l : K.Lines) {
            if (l.starts_with("glVertex3f(")) {
                // The prefix "glVertex3f(" is 11 characters long, so the text from position 11 up
                // to the first comma is the X coordinate. A line beginning "glVertex3f(8," yields
                // "8".
                s += (s.empty() ? "" : " ") + l.substr(11, l.find(',') - 11);
            }
        }
        return s;
    }
    std::string DrawAt(TOpenObject& O, TDrawClass D) {
        K.SetDetails(D);
        // Drops what earlier draws logged, so the result holds the vertices of this one Draw
        // alone.
        K.Clear();
        O.Draw();
        return Drawn();
    }
    // The light slots filled by hand with one marked face and one marked edge.
    static void FillLightSlots(TOpenBinaryLibEntry& E) {
        // Compiling a point leaves light slots that draw nothing, so visible content is put in by
        // hand. All corners carry the marker as X and differ only in Y and Z: the triangle logs "8
        // 8 8" and the edge "9 9".
        auto faces = std::make_unique<TOpenBinaryConvexFaces>();
        faces->AddTriangle({mkLightFaces, 0, 0}, {mkLightFaces, 1, 0}, {mkLightFaces, 0, 1});
        E.SetClasses(oblFacesLight, std::move(faces));
        auto edges = std::make_unique<TOpenBinaryEdges>();
        edges->AddEdge({mkLightEdges, 0, 0}, {mkLightEdges, 1, 0}, false);
        E.SetClasses(oblEdgesLight, std::move(edges));
    }

    // Declared as a member so that it outlives the whole test body; the active kernel is a bare
    // pointer to it.
    TTraceDrawKernel K;
    TOpenBinaryLibrary Lib{"Test"};
};

TEST_F(TOpenObjectTest, CreationIdsRestartForEveryRebuild) {
    TOpenObject a("a", true), b("b", false), c("c", true);
    EXPECT_EQ(a.IdCreate(), 1);
    // An object made without an id gets -1 and uses up no number, so c still gets 2.
    EXPECT_EQ(b.IdCreate(), -1);
    EXPECT_EQ(c.IdCreate(), 2);
    // The first restart does not go back to 1: ids 1 and 2 stay taken and 3 becomes the base for
    // what follows.
    TOpenObject::RestartCreationIds();
    TOpenObject d("d", true);
    EXPECT_EQ(d.IdCreate(), 3);
    // Later restarts return to that base. Id 3, given to d, is handed out again to e, and once
    // more to g after the third restart.
    TOpenObject::RestartCreationIds();
    TOpenObject e("e", true), f("f", true);
    EXPECT_EQ(e.IdCreate(), 3);
    EXPECT_EQ(f.IdCreate(), 4);
    TOpenObject::RestartCreationIds();
    EXPECT_EQ(TOpenObject("g", true).IdCreate(), 3);
}

TEST_F(TOpenObjectTest, PickNamesCarryTheIdAndTheLiveObjectNumber) {
    TCountingObject p("p", &Lib, "E");
    p.CompileToLibrary();
    p.Draw();
    // Zero stands for an object that is not registered, so the names below would mean nothing with
    // it.
    const std::uint64_t n = TPickableObjects::Find(&p);
    ASSERT_NE(n, 0u);
    std::vector<std::string> names;
    for (const std::string& l : K.Lines) {
        if (l.starts_with("glPushName")) {
            names.push_back(l);
        }
    }
    ASSERT_EQ(names.size(), 3u);
    // With the creation id 1 the first name is 1 * 16 + 8 = 24. The live object number follows as
    // two names, high part first, because a GL name holds only 32 bits.
    EXPECT_EQ(names[0], "glPushName(" + std::to_string(p.IdCreate() * 16 + 8) + ")");
    EXPECT_EQ(names[1], "glPushName(" + std::to_string(TPickableObjects::High(n)) + ")");
    EXPECT_EQ(names[2], "glPushName(" + std::to_string(TPickableObjects::Low(n)) + ")");
    // Pushes and pops must balance. A name left on the stack would be attributed to everything
    // drawn afterwards.
    EXPECT_EQ(K.Count("glPopName"), 3);
    EXPECT_EQ(TOpenObject::PickNameDepth(), 0);

    TCountingObject q("q", &Lib, "E");
    TOpenObject volatileObj("v", false);
    // Shares the entry that p compiled but has no creation id, so it draws without pushing names,
    // and popping one that was never pushed is an assertion failure.
    volatileObj.SetLibEntry(&Lib, "E");
    K.Clear();
    volatileObj.DrawLib();
    EXPECT_EQ(K.Count("glPushName"), 0);
    EXPECT_THROW(volatileObj.PopObjectPickName(), EAssertionFailed);
}

TEST_F(TOpenObjectTest, TransformLocalAppliesInTheObjectsFrame) {
    const TMatrix P = TCreateMatrix::TXYZ(1, 0, 0);
    const TMatrix T = TCreateMatrix::RZ90();
    TOpenObject local("l", false), global("g", false);
    local.Transform(P);
    // The local transform puts T before the placement: the object turns about its own origin and
    // then moves, so it stays at (1, 0, 0). The global one multiplies T after P and swings the
    // moved object round to (0, 1, 0).
    local.TransformLocal(T);
    global.Transform(P);
    global.Transform(T);
    EXPECT_EQ(local.TM(), MultiplyMatrix(T, P));
    EXPECT_EQ(global.TM(), MultiplyMatrix(P, T));
    EXPECT_NEAR(local.Position()[0], 1, 1e-12);
    EXPECT_NEAR(global.Position()[1], 1, 1e-12);
    EXPECT_EQ(MultiplyMatrix(local.TM(), local.TMI()), IdentityMatrix);
    // A zero matrix has no inverse, so it cannot serve as a placement and is refused with an
    // assertion.
    TMatrix invalid = ZeroMatrix;
    EXPECT_THROW(local.Transform(invalid), EAssertionFailed);
    local.Reset();
    EXPECT_EQ(local.TM(), IdentityMatrix);
}

TEST_F(TOpenObjectTest, AlphaValueIsClamped) {
    TOpenObject o("o", false);
    EXPECT_EQ(o.AlphaValue(), 1.0);
    // Covers one value above the range, one below and one inside: 1.7 becomes 1, -0.2 becomes 0
    // and 0.4 passes unchanged.
    for (auto [in, out] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {0.4, 0.4}}) {
        o.SetAlphaValue(in);
        EXPECT_EQ(o.AlphaValue(), out) << in;
    }
}

TEST_F(TOpenObjectTest, MirrorStateIsCachedUntilInvalidated) {
    TOpenObject o("o", false);
    // Scaling X by -1 makes the determinant negative, which is what mirrored means. The query that
    // follows also fills the cache.
    o.Transform(TCreateMatrix::SXYZ(-1, 1, 1));
    EXPECT_TRUE(o.IsMirrored());
    o.SetTM(IdentityMatrix); // no invalidation
    EXPECT_TRUE(o.IsMirrored());
    // Whoever sets the matrix directly has to call this before the mirror state is asked for
    // again.
    o.Invalidate();
    EXPECT_FALSE(o.IsMirrored());
}

TEST_F(TOpenObjectTest, InfoNamesClassIdPlacementAndName) {
    TOpenObject o("Teil 1", true);
    o.Move(10, 0, 0);
    EXPECT_EQ(o.Info(),
              "class=TOpenObject id=1 tm=\"" + MatrixToTMSText(o.TM()) + "\" name=\"Teil 1\"");
}

TEST_F(TOpenObjectTest, KernelBackedObjectIsMadeByClassName) {
    const TRttiType* t = FindRttiType("OpenObject.TOpenObjectOcc");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->AsClass(), nullptr);
    EXPECT_TRUE(t->AsClass()->InheritsFrom(TOpenObject::StaticClass()));
    // The instance comes back as the root class, so only the cast proves that the right class was
    // made.
    std::unique_ptr<TObject> o = t->AsClass()->Create();
    EXPECT_NE(dynamic_cast<TOpenObjectOcc*>(o.get()), nullptr);
}

TEST_F(TOpenObjectTest, SecondObjectOfAnEntryRecordsNothing) {
    TCountingObject a("a", &Lib, "Block"), b("b", &Lib, "Block");
    // Moved before compiling on purpose: the placement must still be there afterwards.
    a.Move(5, 0, 0);
    a.CompileToLibrary();
    EXPECT_EQ(a.DrawMode(), dmLibrary);
    EXPECT_EQ(a.TM(), TCreateMatrix::TXYZ(5, 0, 0));
    const auto first = a.Calls;
    // Normal faces and edges run twice, once into the light record and once into the byte code.
    // The detailed methods and the caption have no light counterpart and run once.
    EXPECT_EQ(first.at(mkFacesNormal), 2) << "the light faces and the normal faces";
    EXPECT_EQ(first.at(mkEdgesNormal), 2);
    EXPECT_EQ(first.at(mkFacesDetailed), 1);
    EXPECT_EQ(first.at(mkCaption), 1);
    // The entry "Block" is already filled by a, so b only attaches to it and none of its Make
    // methods run.
    b.CompileToLibrary();
    EXPECT_TRUE(b.Calls.empty());
    EXPECT_EQ(b.LibEntry(), a.LibEntry());
    EXPECT_EQ(Lib.Count(), 1);

    // Detaches b and marks it for redefinition. The next compile runs every Make method again
    // although the entry exists, and refills that same entry, so a keeps a valid pointer and draws
    // the new content.
    b.ResetLibEntry();
    EXPECT_EQ(b.DrawMode(), dmRedefine);
    EXPECT_EQ(b.LibEntry(), nullptr);
    b.CompileToLibrary();
    EXPECT_EQ(b.Calls, first);
    EXPECT_EQ(b.LibEntry(), a.LibEntry());
    EXPECT_EQ(DrawAt(a, dcNormal), "1 3 5 7");
}

TEST_F(TOpenObjectTest, LevelsNotMadeSeparatelyShareTheLowerLevelsObjects) {
    struct TCase {
        const char* Why;
        TOpenObjectMakeDrawModes Modes;
        TOpenBinaryLibClasses Slot, SameAs;
    } cases[] = {
        {"normal only: detailed faces", {dcNormal}, oblFacesDetailed, oblFacesNormal},
        {"normal only: detailed lines", {dcNormal}, oblLinesDetailed, oblLinesNormal},
        {"normal only: detailed edges", {dcNormal}, oblEdgesDetailed, oblEdgesNormal},
        {"light only: normal faces", {dcLight}, oblFacesNormal, oblFacesLight},
        {"light only: normal edges", {dcLight}, oblEdgesNormal, oblEdgesLight},
        {"light only: detailed lines", {dcLight}, oblLinesDetailed, oblLinesNormal},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // Each case needs an entry name of its own. With a name already in the library nothing
        // would be recorded and Calls would stay empty.
        TCountingObject o("o", &Lib, "E" + std::to_string(n++));
        o.SetMakeDrawModes(c.Modes);
        o.CompileToLibrary();
        TOpenBinaryLibEntry& e = *o.LibEntry();
        // Checked first because two empty slots would also compare equal in the next line.
        EXPECT_NE(e.GetClasses(c.Slot), nullptr) << c.Why;
        EXPECT_EQ(e.GetClasses(c.Slot), e.GetClasses(c.SameAs)) << c.Why;
        EXPECT_EQ(o.Calls.count(mkFacesDetailed), 0u) << c.Why;
        // Lines have no light slot, so the normal lines are recorded even when only the light
        // level was asked for.
        EXPECT_EQ(o.Calls.at(mkLinesNormal), 1) << c.Why;
    }
    TCountingObject all("all", &Lib, "All");
    all.CompileToLibrary();
    EXPECT_NE(all.LibEntry()->GetClasses(oblFacesDetailed),
              all.LibEntry()->GetClasses(oblFacesNormal));
}

TEST_F(TOpenObjectTest, LightSlotsHoldTheNormalFacesAndEdges) {
    class TBlock : public TOpenObject {
    public:
        TBlock() : TOpenObject("b", false) {}

    protected:
        void MakeFacesNormal() override {
            glxBegin(GLPrim::Quads);
            glxNormal3f(0, 0, 1);
            for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
                glxVertex3f(float(x), float(y), 0);
            }
            glxEnd();
        }
        void MakeEdgesNormal() override {
            glxBegin(GLPrim::LineStrip);
            glxVertex3f(0, 0, 0);
            glxVertex3f(1, 0, 0);
            glxVertex3f(1, 1, 0);
            glxEnd();
        }
    } b;
    b.CompileToLibrary();
    auto* faces = dynamic_cast<TOpenBinaryConvexFaces*>(b.LibEntry()->GetClasses(oblFacesLight));
    auto* edges = dynamic_cast<TOpenBinaryEdges*>(b.LibEntry()->GetClasses(oblEdgesLight));
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(edges, nullptr);
    int fans = 0;
    TVector3D n;
    std::vector<TVector3D> fan;
    // FirstFan rewinds, and each ReadFan fetches the next fan; an empty fan marks the end.
    for (faces->FirstFan(), faces->ReadFan(n, fan); !fan.empty(); faces->ReadFan(n, fan)) {
        ++fans;
    }
    // A lower bound only, since the quad may be stored as one fan or split into several.
    EXPECT_GE(fans, 1);
    EXPECT_EQ(edges->Count(), 2) << "a strip of three points has two edges";
    EXPECT_FALSE(IsGlxInterpreting());
}

TEST_F(TOpenObjectTest, EachDetailLevelDrawsItsSlots) {
    TCountingObject o("o", &Lib, "E");
    o.CompileToLibrary();
    FillLightSlots(*o.LibEntry());
    // Light detail draws just the two light slots, with neither lines nor caption. The other two
    // levels share the caption, marker 7.
    EXPECT_EQ(DrawAt(o, dcLight), "8 8 8 9 9");
    EXPECT_EQ(DrawAt(o, dcNormal), "1 3 5 7");
    EXPECT_EQ(DrawAt(o, dcDetailed), "2 4 6 7");
    K.SetDrawEdges(ecOff);
    EXPECT_EQ(DrawAt(o, dcNormal), "1 3 7") << "lines stay, edges go";
    // Draw stamps the object with the current sequence number. Once the counter moves on, the two
    // differ, which tells that the object has not been drawn in the new sequence.
    EXPECT_EQ(o.DrawSeqId(), TOpenObject::DrawSeqCounter());
    TOpenObject::SetNextDrawSeqId();
    EXPECT_NE(o.DrawSeqId(), TOpenObject::DrawSeqCounter());
}

TEST_F(TOpenObjectTest, PrivateCaptionReplacesTheSharedOne) {
    TCountingObject shared("s", &Lib, "E"), own("p", &Lib, "E", true);
    shared.CompileToLibrary();
    // The entry already holds the shared caption 7, so own makes only its private one and draws 10
    // in its place.
    own.CompileToLibrary();
    EXPECT_EQ(own.Calls.at(mkPrivateCaption), 1);
    EXPECT_NE(own.CaptionObj(), nullptr);
    EXPECT_EQ(DrawAt(own, dcNormal), "1 3 5 10");
    EXPECT_EQ(DrawAt(own, dcLight), "") << "no caption in light detail";
    // Redefining the entry through an object with a private caption leaves the entry's own caption
    // slot empty, while the private caption survives the reset and is not made again.
    own.ResetLibEntry();
    own.CompileToLibrary();
    EXPECT_EQ(own.Calls.at(mkPrivateCaption), 1) << "made once";
    EXPECT_EQ(own.LibEntry()->GetClasses(oblCaption), nullptr);
}

TEST_F(TOpenObjectTest, PickVolumeTakesOverLightDetailAndColourPicking) {
    TCountingObject o("o", &Lib, "E");
    o.CompileToLibrary();
    FillLightSlots(*o.LibEntry());
    EXPECT_EQ(DrawAt(o, dcLight), "8 8 8 9 9");
    TOpenObject::InitializePickVolumeObject();
    EXPECT_THROW(TOpenObject::InitializePickVolumeObject(), EAssertionFailed);
    // While the pick volume exists, light detail draws the faces alone and drops the edges, "9 9".
    // Normal detail is unaffected.
    EXPECT_EQ(DrawAt(o, dcLight), "8 8 8");
    EXPECT_EQ(DrawAt(o, dcNormal), "1 3 5 7");
    TOpenObject::FinalizePickVolumeObject();
    EXPECT_EQ(DrawAt(o, dcLight), "8 8 8 9 9");
}

TEST_F(TOpenObjectTest, DirectModeCallsTheMakeMethodsEveryTime) {
    TCountingObject o("o", &Lib, "E");
    o.SetDrawMode(dmClassic);
    // Direct mode knows no levels: detailed and light both run the normal methods for faces, lines
    // and edges, and the caption is left out.
    EXPECT_EQ(DrawAt(o, dcDetailed), "1 3 5");
    EXPECT_EQ(DrawAt(o, dcLight), "1 3 5");
    o.SetDrawMode(dmUndefined);
    o.ResetLibEntry();
    // Neither call above leads out of direct mode, and in this mode the object accepts no library
    // entry and cannot be compiled.
    EXPECT_EQ(o.DrawMode(), dmClassic);
    EXPECT_THROW(o.SetLibEntry(&Lib, "E"), EAssertionFailed);
    EXPECT_THROW(o.CompileToLibrary(), EAssertionFailed);
    EXPECT_TRUE(o.Calls.count(mkCaption) == 0);
}

TEST_F(TOpenObjectTest, DrawModeRules) {
    TOpenObject o("o", false);
    EXPECT_EQ(o.DrawMode(), dmUndefined);
    // Library mode cannot be set by hand on an object without an entry; it is reached by
    // compiling.
    EXPECT_THROW(o.SetDrawMode(dmLibrary), EAssertionFailed);
    EXPECT_THROW(o.DrawLib(), EAssertionFailed);
    EXPECT_THROW(o.DrawPickVolume(), EAssertionFailed);
    o.SetLibEntry(&Lib, "X");
    EXPECT_NE(o.LibEntry(), nullptr);
    o.SetDrawMode(dmRedefine);
    EXPECT_NE(o.LibEntry(), nullptr) << "dmRedefine keeps the entry";
    // Unlike dmRedefine, this mode lets go of the entry, so the compile below has to find a new
    // one.
    o.SetDrawMode(dmNone);
    EXPECT_EQ(o.LibEntry(), nullptr);
    o.CompileToLibrary();
    EXPECT_EQ(o.Lib(), nullptr) << "no library: a private entry";
    EXPECT_EQ(o.LibEntry()->FullName(), "Local-");
}

TEST_F(TOpenObjectTest, FailingMakeLeavesRecordingAndPlacementIntact) {
    class TFailing : public TOpenObject {
    public:
        TFailing() : TOpenObject("f", false) {}

    protected:
        void MakeFacesNormal() override {
            glxBegin(GLPrim::Triangles);
            // The method runs twice in one compile, so Fail chooses the pass that breaks. The
            // throw comes between glxBegin and glxEnd, leaving a primitive open that the cleanup
            // has to cope with.
            if (++Calls == Fail) {
                throw std::runtime_error("broken");
            }
            glxEnd();
        }

    public:
        int Calls = 0, Fail = 0;
    } f;
    f.Move(1, 2, 3);
    for (int fail : {1, 2}) { // into the light record, into the byte code
        f.Calls = 0;
        f.Fail = fail;
        EXPECT_THROW(f.CompileToLibrary(), std::runtime_error) << fail;
        EXPECT_FALSE(IsGlxRecording()) << fail;
        EXPECT_FALSE(IsGlxInterpreting()) << fail;
    }
    // Checked after both failures: the placement must come back even when compiling ends in an
    // exception.
    EXPECT_EQ(f.TM(), TCreateMatrix::TXYZ(1, 2, 3));
}

TEST_F(TOpenObjectTest, CloneCopiesPlacementColourAndModes) {
    RegisterRttiTypes<TOpenObject>();
    TOpenObject o("o", true);
    o.Move(1, 0, 0);
    o.SetWinColor(0x123456);
    o.SetMakeDrawModes({dcNormal});
    std::unique_ptr<TCloneObject> c = o.CloneSelf("copy");
    auto* copy = dynamic_cast<TOpenObject*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "copy");
    EXPECT_EQ(copy->TM(), o.TM());
    EXPECT_EQ(copy->Color().ToInt(), o.Color().ToInt());
    // The original Windows colour value has to survive the copy, not only the converted colour.
    EXPECT_EQ(copy->Color().FWinColor, 0x123456u);
    EXPECT_EQ(copy->MakeDrawModes(), o.MakeDrawModes());
    EXPECT_EQ(copy->DrawMode(), dmUndefined);
}

// A flex part that logs how it is validated and drawn.
class TLogFlex : public TOpenFlexBase {
public:
    std::vector<std::string> Log;
    std::vector<std::unique_ptr<TSysCompilableGraphicObject>> Objects;
    // Brings the part to the state from which compiling can validate it. Until then drawing
    // through the flex data is an assertion failure.
    void Prepare() {
        AddTestPiece(std::make_unique<TItem>(this, "piece.stl", "", 0));
        SetState(sfxPrepared);
    }

protected:
    void DoSetup() override {}
    void DoValidate(const TCreator& Creator) override {
        // Called twice, first for the faces object and then for the edges object. The part owns
        // both.
        Objects.emplace_back(Creator());
        Objects.emplace_back(Creator());
        Log.push_back("validate");
    }
    // No mesh: the element keeps its own records.
    void DoBuildMeshes() override { Log.push_back("meshes"); }
    void DoDraw(TSysCompilableGraphicObject::TMode Mode) override {
        // Logs the mode as a number, 1 for faces and 2 for edges, together with the parameters in
        // force, so "draw 1 L=20" also proves that the object's own parameters were applied.
        Log.push_back("draw " + std::to_string(Mode) + " " + CurrParams());
    }
};

TEST_F(TOpenObjectTest, FlexPartsAreValidatedOnCompilingAndDrawnInsteadOfTheSlots) {
    TLogFlex flex;
    TCountingObject o("o", &Lib, "Flex");
    o.FlexDataRef().Init(&flex, "L=20");
    EXPECT_THROW(o.FlexData().DrawFaces(), EAssertionFailed) << "not valid yet";
    flex.Prepare();
    o.CompileToLibrary();
    EXPECT_EQ(flex.State(), TOpenFlexBase::sfxValid);
    ASSERT_EQ(flex.Objects.size(), 2u) << "faces and edges from the shared faces context";
    EXPECT_NE(flex.Objects[0], nullptr);
    flex.Log.clear();
    // The part takes the place of the face and edge slots, so markers 1 and 5 are missing from the
    // usual "1 3 5 7".
    EXPECT_EQ(DrawAt(o, dcNormal), "3 7") << "the lines and the caption stay";
    EXPECT_EQ(flex.Log, (std::vector<std::string>{"draw 1 L=20", "draw 2 L=20"}));
    flex.Log.clear();
    FillLightSlots(*o.LibEntry());
    EXPECT_EQ(DrawAt(o, dcLight), "8 8 8 9 9") << "light detail keeps the light slots";
    EXPECT_TRUE(flex.Log.empty());
}

// ---- Compiled objects from indexed sets ----

// Logs what reaches it: "v", "c<colour or ->", "t a b c", "l a b", "g<group>".
class TLogCGO : public TSysCompilableGraphicObject {
public:
    // The vectors belong to the context, so the context must live as long as anything may still be
    // logged here.
    std::vector<std::string>& Log;
    explicit TLogCGO(std::vector<std::string>& L) : Log(L) {}

protected:
    void OnDraw() override { Log.push_back("draw " + std::to_string(FMode)); }
    void OnPick() override {}
    void OnAddVertex(const TVertex3D&, TObject*) override {
        // A local colour of zero means none and gives "v-". Otherwise the low 24 bits are logged,
        // which for clRed equals its plain value.
        Log.push_back(LocalColor() ? "v" + std::to_string(LocalColor() & 0xFFFFFF) : "v-");
    }
    void OnAddLine(std::int32_t I, std::int32_t J) override {
        Log.push_back("l " + std::to_string(I) + " " + std::to_string(J));
    }
    void OnAddTriangle(std::int32_t I, std::int32_t J, std::int32_t K) override {
        Log.push_back("t " + std::to_string(I) + " " + std::to_string(J) + " " + std::to_string(K));
    }
    void OnPrepare() override { Log.push_back("prepare"); }
};

class TLogContext : public TOccSimpleDrawContext {
public:
    std::vector<std::string> FacesLog, EdgesLog;
    int Made = 0;
    explicit TLogContext(bool Compile) { SetCanCompile(Compile); }

protected:
    void DoVertex(const TVertex3D&, TObject*) override {}
    TSysCompilableGraphicObject* DoCreateCompilabledObject() override {
        // The first object made logs as faces and later ones as edges. This relies on the faces
        // being compiled before the edges.
        return new TLogCGO(Made++ == 0 ? FacesLog : EdgesLog);
    }
};

TEST_F(TOpenObjectTest, IndexedSetsBecomeCompiledObjectsOnce) {
    TCountingObject o("o", &Lib, "Visual");
    o.SetWinColor(clGreen);
    o.CompileToLibrary();
    TOpenBinaryLibEntry& e = *o.LibEntry();
    TLogContext ctx(true);
    // Compiling left byte code in the slots. Only lists of indexed sets can become compiled
    // objects, so there is nothing to do and the result is 0.
    EXPECT_EQ(o.CheckAndPrepareCompilableBinary(&ctx), 0) << "recorded slots are no lists";

    auto faces = std::make_unique<TOpenBinaryList>(false);
    faces->Add(std::make_unique<TOpenBinaryDirect>()); // skipped, but counts as child 0
    auto fs = std::make_unique<TOpenBinaryIndexedFaceSet3D>();
    fs->OpenWrite(clRed);
    for (TVector3D p : {TVector3D{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
        fs->AddVector(p);
    }
    // The -1 closes the face. The quad 0 1 2 3 is then fanned out from its first corner into the
    // triangles 0 1 2 and 0 2 3.
    for (int i : {0, 1, 2, 3, -1}) {
        fs->AddVIndex(i);
    }
    fs->CloseWrite();
    faces->Add(std::move(fs));
    auto lines = std::make_unique<TOpenBinaryList>(false);
    auto ls = std::make_unique<TOpenBinaryIndexedLineSet3D>();
    // The same green as the object's own colour, so the vertices are expected to carry no local
    // colour, whereas the red of the faces differs and is logged.
    ls->OpenWrite(clGreen);
    for (TVector3D p : {TVector3D{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}) {
        ls->AddVector(p);
    }
    // A polyline through three points ends at the -1 and yields two segments, 0 1 and 1 2.
    for (int i : {0, 1, 2, -1}) {
        ls->AddVIndex(i);
    }
    ls->CloseWrite();
    lines->Add(std::move(ls));
    e.SetClasses(oblFacesDetailed, std::move(faces));
    e.SetClasses(oblEdgesDetailed, std::move(lines));

    TLogContext off(false);
    EXPECT_EQ(o.CheckAndPrepareCompilableBinary(nullptr), 0);
    EXPECT_EQ(o.CheckAndPrepareCompilableBinary(&off), 0);
    // The result tells the cases apart: 0 when nothing can be compiled, as without a context or
    // with one that may not compile, 2 when the objects were made now, and 1 when they were
    // already there.
    EXPECT_EQ(o.CheckAndPrepareCompilableBinary(&ctx), 2);
    const std::string red = std::to_string(clRed);
    EXPECT_EQ(ctx.FacesLog, (std::vector<std::string>{"v" + red, "v" + red, "v" + red, "v" + red,
                                                      "t 0 1 2", "t 0 2 3", "prepare"}));
    EXPECT_EQ(ctx.EdgesLog,
              (std::vector<std::string>{"v-", "v-", "v-", "l 0 1", "l 1 2", "prepare"}))
        << "the object's own colour is no local colour";
    // The skipped byte code is child 0, so the face set is child 1 and its vertices belong to
    // group 1.
    EXPECT_EQ(e.FacesCGO()->GroupDict().count(1), 1u) << "vertex group = child number";
    EXPECT_EQ(o.CheckAndPrepareCompilableBinary(&ctx), 1);
    EXPECT_EQ(ctx.Made, 2);

    ctx.FacesLog.clear();
    ctx.EdgesLog.clear();
    // Drawing now goes through the compiled objects, faces in mode 1 and edges in mode 2.
    DrawAt(o, dcDetailed);
    EXPECT_EQ(ctx.FacesLog, std::vector<std::string>{"draw 1"});
    EXPECT_EQ(ctx.EdgesLog, std::vector<std::string>{"draw 2"});
}

} // namespace
