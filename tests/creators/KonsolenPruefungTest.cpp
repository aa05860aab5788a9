// The check that closes a build: an active adaptation without its console, or with one that
// runs into the workpiece or into another part, is named, gets an external error and an error
// line in the builder log; consoles that only touch what they stand on pass.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <optional>

#include "AnlagenTraeger.h"
#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "KonsolenPruefung.h"
#include "KonsolenVarianten.h"
#include "OcdGeomModules.h"
#include "OcdShapeKernel.h"
#include "OcdTopoModules.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvModelServices.h"
#include "QvOccElement.h"
#include "QvParts1.h"
#include "QvParts2.h"
#include "QvParts7.h"
#include "QvPassStueck.h"
#include "QvSpannDruck.h"
#include "QvZylinder.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "occ.writer.h"

namespace {
class KonsolenPruefungTest : public CreatorTest {
public:
    // The workpiece is made and read by the kernel.
    static void SetUpTestSuite() {
        CreatorTest::SetUpTestSuite();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
    }
    static void TearDownTestSuite() {
        FinalizeOcdTopoModules();
        FinalizeOcdGeomModules();
        CreatorTest::TearDownTestSuite();
    }
    void SetUp() override {
        if (!OcdShapeKernel::Ready()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 50, 25);
        // The frame rail: x 0..500, y 0..50, z 0..50.
        Cuboid(M.Rahmen(), "R", 500, alX, {0, 0, 0}).SetTag(tgRahmen);
        TicketController().RegisterTicketHandler(&FHandler, &THandler::Handle);
    }
    void TearDown() override {
        TicketController().UnregisterTicketHandler(&FHandler, &THandler::Handle);
    }
    TQvAdaptation& Ada(const std::string& Name) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetAktiv(true);
        rec.SetStatus(astOk);
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(&rec, false, sm_Undefined);
        a->SetName(Name);
        return *M.Adaptionen().Add(std::move(a));
    }
    // The console group of A holding an upright cuboid of Height from (X, 0, Z).
    TQvQuader& Console(TQvAdaptation& A, double X, double Height, double Z = 50) {
        auto g = std::make_unique<TQvAdaReferenceGroup>();
        g->SetName(A.Name());
        g->Init(&A);
        TQvAdaReferenceGroup& group = *M.Konsolen().Add(std::move(g));
        return Cuboid(group, A.Name() + "-Q1", Height, alZ, {X, 0, Z});
    }
    // A plate of the workpiece as a STEP file of the design, moved by the transformation texts
    // in their order. The faces read from a file are kept by its name: a case whose plate the
    // tessellation must see anew names a file of its own.
    void Workpiece(const TVector3D& Lo, const TVector3D& Size,
                   std::initializer_list<std::string> Moves = {},
                   const std::string& File = "Platte.stp") {
        std::unique_ptr<TOccObject> box;
        ASSERT_TRUE(TOccMaker::MakeBox(Lo, Size, box));
        for (const std::string& m : Moves) {
            box->Move(m);
        }
        Workpiece(*box, File);
    }
    void Workpiece(const TOccObject& Shape, const std::string& File = "Platte.stp") {
        const std::string file = Folders.Tmp / File;
        ASSERT_EQ(TStepWriter::Execute(file, *Shape.Shape()), IFSelect_RetDone);
        auto face = std::make_unique<TFaceProp>();
        face->Init(file, Folders.Tmp.Path());
        Base.FacePropList.Add(std::move(face));
    }
    std::vector<std::string> Check() {
        std::vector<std::string> res;
        for (const TKonsolenMangel& m : TKonsolenPruefung::Execute(M)) {
            EXPECT_NE(m.Text.find(m.Adaptation), std::string::npos) << m.Text;
            res.push_back(m.Text);
        }
        return res;
    }
    std::vector<std::string> ErrorLines() const { return FHandler.Errors; }
    // While it builds A's console, the console search lets it pass through A's own parts.
    static void MarkAsTheSearchDoes(TQvAdaptation& A, bool On) {
        for (int i = 0; i < A.Count(); ++i) {
            A.GetElement(i)->SetTag(tgTempNoCollision, On);
        }
    }
    static std::unique_ptr<TOccObject> LoadStep(const std::string& File) {
        auto r = std::make_unique<TOccObject>("step");
        return r->LoadFromFile(File) ? std::move(r) : nullptr;
    }
    // The volume E's solid, where it stands, shares with the workpiece of Platte.stp by the
    // kernel's cut of the two; -1 where the kernel refuses the cut.
    double SharedWithPlate(TQvOccElement& E) {
        TOccObject placed("placed");
        placed.Assign(E.OccObject());
        placed.Move(E.TM());
        std::unique_ptr<TOccObject> w = LoadStep(Folders.Tmp / "Platte.stp"), outside;
        if (!w || !TOccBoolOps::Cut(placed, *w, outside) || !outside) {
            ADD_FAILURE() << "the kernel does not cut the part by the workpiece";
            return -1;
        }
        return OcdShapeKernel::Volume(*placed.Shape()) - OcdShapeKernel::Volume(*outside->Shape());
    }
    // Consoles, adaptations, workpiece and error lines gone, for the next case.
    void Clear() {
        M.Konsolen().Clear();
        M.Adaptionen().Clear();
        Base.Adaptations().Clear();
        Base.FacePropList.Clear();
        FHandler.Errors.clear();
    }

    struct THandler : TObject {
        std::vector<std::string> Errors;
        void Handle(TSysTicket* T) {
            if (auto* b = dynamic_cast<TBuilderLogTicket*>(T); b && b->Cmd() == lcError) {
                Errors.push_back(ScanString("Message", b->Params(), ""));
            }
        }
    } FHandler;
};

TEST_F(KonsolenPruefungTest, ConsolesThatStandOnTheFrameAndTouchTheirPointPass) {
    TQvAdaptation& a = Ada("Ada-01");
    Console(a, 100, 150);
    TQvAdaptation& b = Ada("Ada-02");
    Console(b, 150, 150); // beside a, touching it
    Workpiece({0, -100, 200}, {500, 300, 20});
    TQvAdaptation& off = Ada("Ada-03");
    off.AdaObj()->SetAktiv(false);
    TQvAdaptation& only = Ada("Ada-04");
    only.AdaObj()->OnlyAda = true;
    // a console of no length: the adaptation stands on a dock of Ada-01's console
    TQvAdaptation& onTop = Ada("Ada-05");
    TQvQuader& none = Console(onTop, 100, 150);
    none.SetTag(tgUnsichtbar);
    dynamic_cast<TQvContainer&>(*none.Parent())
        .Add(std::make_unique<TQvFrameDestinator>("FD", apQv25D, alZ));
    EXPECT_EQ(Check(), std::vector<std::string>{});
    EXPECT_EQ(a.AdaObj()->Status(), astOk);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(KonsolenPruefungTest, EachFaultIsNamedWithItsAdaptation) {
    struct TCase {
        const char* Why;
        std::function<void(KonsolenPruefungTest&, TQvAdaptation&)> Make;
        std::string Text;
        // the parts drawn marked: the failed adaptation's, and what it runs into
        std::string Marked = "";
    } cases[] = {
        {"no console group", [](KonsolenPruefungTest&, TQvAdaptation&) {},
         "Adaption Ada-01: keine Konsole"},
        {"a group without solids",
         [](KonsolenPruefungTest& T, TQvAdaptation& A) {
             T.Console(A, 100, 100).SetTag(tgUnsichtbar);
         },
         "Adaption Ada-01: keine Konsole"},
        {"sunk 10 mm into the frame",
         [](KonsolenPruefungTest& T, TQvAdaptation& A) { T.Console(A, 100, 150, 40); },
         "Adaption Ada-01: Konsole kollidiert mit R (Rahmen)", "Ada-01-Q1"},
        {"through another adaptation's console",
         [](KonsolenPruefungTest& T, TQvAdaptation& A) {
             T.Console(A, 100, 150);
             T.Console(T.Ada("Ada-02"), 120, 150);
         },
         "Adaption Ada-01: Konsole kollidiert mit Ada-02-Q1 (Ada-02)", "Ada-01-Q1 Ada-02-Q1"},
        {"through the solid of another adaptation's part",
         [](KonsolenPruefungTest& T, TQvAdaptation& A) {
             T.Console(A, 100, 150);
             auto part = std::make_unique<TQvGroup>();
             part->SetName("Passstück 50x50x50");
             TQvGroup& p = *T.Ada("Ada-02").Add(std::move(part));
             Block(p, "Solid", {110, 10, 150}, {160, 60, 200});
         },
         "Adaption Ada-01: Konsole kollidiert mit Passstück 50x50x50 (Ada-02)", "Ada-01-Q1 Solid"},
        {"30 mm into the workpiece",
         [](KonsolenPruefungTest& T, TQvAdaptation& A) {
             T.Console(A, 100, 180);
             T.Workpiece({0, -100, 200}, {500, 300, 20});
         },
         "Adaption Ada-01: Konsole kollidiert mit dem Werkstück (Ada-01-Q1)", "Ada-01-Q1"},
    };
    // the names of the parts drawn marked
    const auto marked = [this] {
        std::string names;
        for (TQvContainer* c : {&M.Konsolen(), &M.Adaptionen()}) {
            c->ForEachElementDo(
                [&](TQvElement& E) {
                    if (E.Tagged(tgHasCollision)) {
                        names += (names.empty() ? "" : " ") + E.Name();
                    }
                },
                true);
        }
        return names;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        TOpenBuilderLogs logs;
        TQvAdaptation& a = Ada("Ada-01");
        c.Make(*this, a);
        const std::vector<std::string> faults = Check();
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front(), c.Text);
        EXPECT_EQ(marked(), c.Marked) << "where it stands, and only that";
        EXPECT_EQ(a.AdaObj()->Status(), astErrorExternal) << "tried again by the next build";
        ASSERT_FALSE(ErrorLines().empty());
        EXPECT_EQ(ErrorLines().front(), c.Text);
        EXPECT_NE(logs.Log().find(c.Text), std::string::npos);
    }
}
} // namespace

// A console the creator could not connect stands there with its parts; the creator has named it,
// the check passes it on for the build's status without saying it twice.
TEST_F(KonsolenPruefungTest, AnAdaptationTheCreatorLeftShortIsAFault) {
    TQvAdaptation& a = Ada("Ada-01");
    Console(a, 100, 150);
    a.AdaObj()->SetStatus(astErrorExternal);
    EXPECT_EQ(Check(), std::vector<std::string>{"Adaption Ada-01: keine Konsole"});
    EXPECT_TRUE(ErrorLines().empty());
    // that console stands in the part list, but is nobody's obstacle
    Console(Ada("Ada-02"), 120, 150);
    EXPECT_EQ(Check(), std::vector<std::string>{"Adaption Ada-01: keine Konsole"});
}

// A ball carried on another rest's plate has no console of its own: it passes while its carrier
// has one, touching the carrier's plate, and is named with its carrier when the carrier has none,
// or when its ball and a third adaptation's console run into each other.
TEST_F(KonsolenPruefungTest, ACarriedRestStandsOnItsCarriersConsole) {
    struct TCase {
        const char* Why;
        bool CarrierShort;
        double OtherX, OtherZ; // a third adaptation's console, upright from (X, 0, Z)
        std::vector<std::string> Faults;
    } cases[] = {
        {"carried", false, 300, 50, {}},
        {"its carrier left short",
         true,
         300,
         50,
         {"Adaption Ada-01: keine Konsole",
          "Adaption Ada-02: keine Konsole (sie steht auf der Trägerplatte von Adaption Ada-01, "
          "die keine hat)"}},
        {"its ball in a third console",
         false,
         160,
         230,
         {"Adaption Ada-02: Konsole kollidiert mit Ada-03-Q1 (Ada-03)",
          "Adaption Ada-03: Konsole kollidiert mit K12 (Ada-02)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        Workpiece({0, -100, 400}, {500, 300, 20});
        TQvAdaptation& carrier = Ada("Ada-01");
        Console(carrier, 100, 150);
        // the carrier's plate on its console, 15 thick, reaching 40 beyond it in X
        auto plate = TQvElement::CreateByParamOf<TQvAbstimmblockStd>("H90 B50 L15 Profil=apQv25D");
        plate->Move(100, 0, 200);
        carrier.Add(std::move(plate));
        if (c.CarrierShort) {
            carrier.AdaObj()->SetStatus(astErrorExternal);
        }
        TQvAdaptation& carried = Ada("Ada-02");
        carried.SetCarrier("Ada-01");
        auto tip = std::make_unique<TQvKugelspitze>();
        tip->Init("K12", 12, 10, 24, 50, 0);
        tip->Move(170, 25, 215);
        carried.Add(std::move(tip));
        Console(Ada("Ada-03"), c.OtherX, 100, c.OtherZ);
        EXPECT_EQ(Check(), c.Faults);
    }
}

// The plate under two rests carried together, laid before the console was searched, is laid again
// over the middle of the block the console put under it, along an axis where the rests reach
// beyond the block; it stays where the rests stand on the block, and where it would meet another
// adaptation's part over the middle.
TEST_F(KonsolenPruefungTest, ACarriersPlateLiesOverTheMiddleOfTheBlockUnderIt) {
    struct TCase {
        const char* Why;
        double CarriedX; // the carried ball's foot beside the carrier's, which is 10 lower in Y
        bool InTheWay;
        bool Laid;
        double Lo, Hi; // the plate in X afterwards
    } cases[] = {
        {"beyond the block", 30, false, true, 217.5, 307.5},
        {"on the block", 10, false, false, 247.5, 287.5},
        {"a neighbour over the middle", 30, true, false, 247.5, 307.5},
    };
    const TVector3D foot{{262.5, -37.5, 400}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        Workpiece({0, -100, 460}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        TQvElement* point = a.Add(std::make_unique<TQvDummy>("P", apNone, 0, 0, 0));
        point->SetStackOffsSeq("X262.5 Y-37.5 Z450");
        auto tip = std::make_unique<TQvKugelspitze>();
        tip->Init("K12", 12, 10, 24, 50, 0);
        TQvElement* ball = a.Add(std::move(tip));
        ball->SetStackRef(point);
        // as the pairing laid it: around both feet with 3 mm to spare, centred on neither
        const double x0 = -15, x1 = c.CarriedX + 15, y0 = -15, y1 = 25;
        auto made = TQvElement::CreateByParamOf<TQvAbstimmblockStd>(SafeFormat(
            "H%s B%s L15 Profil=apQv25D", {FloatToStrDec3(x1 - x0), FloatToStrDec3(y1 - y0)}));
        made->SetName("Trägerplatte Ada-02");
        made->SetStackPlus(TVector3D{-x0, -y0, 15});
        made->SetStackMinus(TVector3D{-x0, -y0, 0});
        TQvElement* plate = a.Add(std::move(made));
        plate->SetStackRef(ball);
        // the block the console put under the contact: 50 wide around the carrier's foot
        auto block = std::make_unique<TQvAbstimmblockStd>();
        block->Init("", apQv25D, 50, 50, 50);
        block->SetStackOffsSeq("X-25 Y-25");
        TQvElement* under = a.Add(std::move(block));
        under->SetStackRef(plate);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        a.Add(std::move(fc))->SetStackRef(under);
        a.StackRebuild();
        under->MakeValid();
        const TVector3D blockLo = under->MinVector();
        TQvAdaptation& carried = Ada("Ada-02");
        carried.SetCarrier("Ada-01");
        auto other = std::make_unique<TQvKugelspitze>();
        other->Init("K12", 12, 10, 24, 50, 0);
        other->Move(foot[0] + c.CarriedX, foot[1] + 10, foot[2]);
        carried.Add(std::move(other));
        if (c.InTheWay) {
            auto b = TQvElement::CreateByParamOf<TQvAbstimmblockStd>("H20 B20 L20 Profil=apQv25D");
            b->Move(205, -50, 380);
            Ada("Ada-03").Add(std::move(b));
        }
        TWorkpieceFaces workpiece(M);
        EXPECT_EQ(TAnlagenTraeger::CentrePlate(M, a, workpiece), c.Laid);
        TQvElement* now = nullptr;
        for (int i = 0; i < a.Count(); ++i) {
            if (a.GetElement(i)->Name() == "Trägerplatte Ada-02") {
                EXPECT_EQ(now, nullptr) << "two plates";
                now = a.GetElement(i);
            }
        }
        ASSERT_NE(now, nullptr);
        now->MakeValid();
        under->MakeValid();
        EXPECT_NEAR(now->MinVector()[0], c.Lo, 1e-6);
        EXPECT_NEAR(now->MaxVector()[0], c.Hi, 1e-6);
        // across, the rests stand on the block: the plate stays around them
        EXPECT_NEAR(now->MinVector()[1], foot[1] + y0, 1e-6);
        EXPECT_NEAR(now->MaxVector()[1], foot[1] + y1, 1e-6);
        EXPECT_NEAR(now->MaxVector()[2], foot[2], 1e-6);
        // what the console put under it stays, under the plate
        EXPECT_EQ(under->StackRef(), now);
        EXPECT_LT(VectorLength3D(SubtractVector3D(under->MinVector(), blockLo)), 1e-6);
    }
}

// A tuning block is built as it stands: one standing in a neighbour's block is named, one that
// only touches it is none.
TEST_F(KonsolenPruefungTest, ATuningBlockInANeighboursBlockIsNamed) {
    struct TCase {
        const char* Why;
        double X; // where the second block starts; the first reaches to 140
        std::vector<std::string> Faults;
    } cases[] = {
        {"10 mm into it", 130, {"Adaption Ada-02: 40-50-40 kollidiert mit 40-50-40 (Ada-01)"}},
        {"touching it", 140, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        Workpiece({0, -100, 400}, {500, 300, 20});
        const auto block = [&](const std::string& Name, double X, double ConsoleX) {
            TQvAdaptation& a = Ada(Name);
            Console(a, ConsoleX, 150);
            auto b = TQvElement::CreateByParamOf<TQvAbstimmblockStd>("H40 B50 L40 Profil=apQv25D");
            b->Move(X, 0, 200);
            a.Add(std::move(b));
        };
        block("Ada-01", 100, 100);
        block("Ada-02", c.X, 200);
        EXPECT_EQ(Check(), c.Faults);
    }
}

// The rest of a console touches the workpiece: an upright ball tip under a face that rises 1 in
// 2 runs its ball 0.6 mm into it where its top meets the point, and touches it only where its
// ball's centre lies a radius from the point along the face's normal.
TEST_F(KonsolenPruefungTest, ABallTipMustMeetAnObliqueFaceAlongItsNormal) {
    const double slope = std::atan(0.5), r = 6;
    const TVector3D point{{100, 0, 250}};
    struct TCase {
        const char* Why;
        double X, Z; // the tip's top
        bool Fault;
    } cases[] = {
        {"upright, its top at the point", point[0], point[2], true},
        {"its ball along the normal", point[0] + r * std::sin(slope),
         point[2] - r * std::cos(slope) + r, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        // the plate's underside is z = 200 + x / 2
        Workpiece({0, -150, 0}, {500, 300, 10},
                  {"RY-" + FloatToStrDec3(slope * 180 / std::numbers::pi), "Z200"});
        TQvAdaptation& a = Ada("Ada-01");
        Console(a, 100, 150);
        auto tip = std::make_unique<TQvKugelspitze>();
        tip->Init("K12", 2 * r, 10, 24, 50, 0);
        tip->Move(c.X, 0, c.Z - 50);
        a.Add(std::move(tip));
        const std::vector<std::string> faults = Check();
        if (c.Fault) {
            EXPECT_EQ(faults, std::vector<std::string>{
                                  "Adaption Ada-01: Konsole kollidiert mit dem Werkstück (K12)"});
        } else {
            EXPECT_EQ(faults, std::vector<std::string>{});
        }
    }
}

// A mesh workpiece is tested against the triangles loaded: its file is not read again as a
// shape and sewn (a million facets took minutes and gigabytes so), and a tip that runs into it
// is still named.
TEST_F(KonsolenPruefungTest, AMeshWorkpieceIsTestedAgainstTheMeshLoaded) {
    // a plate of 500 x 300 x 10 at z = 245, as twelve facets
    const double x[2] = {0, 500}, y[2] = {-150, 150}, z[2] = {245, 255};
    auto corner = [&](int I) {
        return FloatToStrDec3(x[I & 1]) + " " + FloatToStrDec3(y[(I >> 1) & 1]) + " " +
               FloatToStrDec3(z[(I >> 2) & 1]);
    };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::string stl = "solid platte\n";
    for (const auto& q : quads) {
        for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
            stl += " facet normal 0 0 0\n  outer loop\n";
            for (int i : t) {
                stl += "   vertex " + corner(i) + "\n";
            }
            stl += "  endloop\n endfacet\n";
        }
    }
    const std::string file = Folders.Tmp / "Platte.stl";
    WriteTextFile(file, stl + "endsolid platte\n");
    auto face = std::make_unique<TFaceProp>();
    face->Init(file, Folders.Tmp.Path());
    Base.FacePropList.Add(std::move(face));
    {
        TWorkpieceFaces workpiece(M);
        ASSERT_EQ(workpiece.Faces().Count(), 1);
        // the file on disk could be read as a shape: the check takes the mesh all the same
        EXPECT_EQ(workpiece.Exact(*workpiece.Faces()[0]), nullptr);
    }
    TQvAdaptation& a = Ada("Ada-01");
    Console(a, 100, 150);
    auto tip = std::make_unique<TQvKugelspitze>();
    tip->Init("K12", 12, 10, 24, 50, 0);
    tip->Move(100, 0, 250 - 50); // its ball's top 5 mm deep in the plate
    a.Add(std::move(tip));
    EXPECT_EQ(Check(), std::vector<std::string>{
                           "Adaption Ada-01: Konsole kollidiert mit dem Werkstück (K12)"});
}

// A face curved towards the ball is drawn by chords that dip into a ball lying on the face: the
// face itself decides. The balls lie under an arch of radius 400, each touching its wall along the
// normal at a point drawn off the bore's top, or sunk a millimetre into it.
TEST_F(KonsolenPruefungTest, ABallOnACurvedFacePassesWhereOnlyTheFacesChordsMeetIt) {
    const double R = 400, r = 6, deg = std::numbers::pi / 180;
    const TVector3D axis{{110, 0, -100}};
    std::unique_ptr<TOccObject> block, bore, piece;
    ASSERT_TRUE(TOccMaker::MakeBox({{-400, -150, 200}}, {{1000, 300, 200}}, block));
    ASSERT_TRUE(TOccMaker::MakeCylinder({{axis[0], -160, axis[2]}}, {{0, 1, 0}}, R, 320, bore));
    ASSERT_TRUE(TOccBoolOps::Cut(*block, *bore, piece) && piece);
    for (const double sunk : {0.0, 1.0}) {
        for (const double angle : {0.0, 1.0, 2.0, 3.5, 5.0, 6.5}) {
            SCOPED_TRACE(
                SafeFormat("%s degrees, sunk %s", {FloatToStrDec3(angle), FloatToStrDec3(sunk)}));
            Clear();
            Workpiece(*piece);
            TQvAdaptation& a = Ada("Ada-01");
            Console(a, 110, 100);
            const TVector3D n{{std::sin(angle * deg), 0, std::cos(angle * deg)}};
            const TVector3D centre = AddVector3D(axis, ScaleVector3D(n, R - r + sunk));
            auto tip = std::make_unique<TQvKugelspitze>();
            tip->Init("K12", 2 * r, 10, 24, 50, 0);
            tip->Move(centre[0], 0, centre[2] + r - 50);
            a.Add(std::move(tip));
            if (sunk > 0) {
                EXPECT_EQ(Check(), std::vector<std::string>{"Adaption Ada-01: Konsole kollidiert "
                                                            "mit dem Werkstück (K12)"});
            } else {
                EXPECT_EQ(Check(), std::vector<std::string>{});
            }
        }
    }
}

// Every part of an adaptation is checked against the workpiece, a part made to touch it (a
// rest) with the tolerance of a contact, any other part (a clamp's body) without; a console
// wholly inside the workpiece crosses none of its faces and is still a collision; a part may
// stand on its console's cuboid but not sink into it. The plate's underside lies at z 210, the
// console's cuboid ends at z 200 under it.
TEST_F(KonsolenPruefungTest, EveryPartOfTheAdaptationIsChecked) {
    const std::string inPiece = "Adaption Ada-01: Konsole kollidiert mit dem Werkstück ";
    struct TCase {
        const char* Why;
        double RestTop; // z of the rest's top, on the console at 200
        // a clamp's body beside the rest from y 150 or, Beside, from beyond the plate's edge
        std::optional<double> ClampTop;
        bool Beside, Enclosed; // the workpiece a block round the console, not the plate
        std::vector<std::string> Faults;
        bool Dims = false; // a face rest made from its dimensions, not a catalogue rest
    } cases[] = {
        {"the rest touches the underside", 210, {}, false, false, {}},
        {"the rest sits in it within a contact's tolerance", 210.2, {}, false, false, {}},
        {"the rest runs a millimetre into it", 211, {}, false, false, {inPiece + "(Auflage)"}},
        {"a clamp beside the plate's edge", 210, 240, true, false, {}},
        {"a clamp's body 0.2 mm into the plate", 210, 210.2, false, false, {inPiece + "(Spanner)"}},
        {"the console wholly inside a block, which the rail under it runs into",
         210,
         {},
         false,
         true,
         {inPiece + "(Ada-01-Q1)", "Rahmen: R (Rahmen) kollidiert mit dem Werkstück"}},
        {"the rest sunk 5 mm into its console's cuboid",
         205,
         {},
         false,
         false,
         {"Adaption Ada-01: Auflage kollidiert mit der eigenen Konsole (Ada-01-Q1)"}},
        {"a face rest made from its dimensions touches the underside",
         210,
         {},
         false,
         false,
         {},
         true},
        {"a face rest made from its dimensions sits in it within the tolerance",
         210.2,
         {},
         false,
         false,
         {},
         true},
        {"a face rest made from its dimensions runs a millimetre into it",
         211,
         {},
         false,
         false,
         {inPiece + "(Auflage)"},
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        if (c.Enclosed) {
            Workpiece({0, -100, 40}, {500, 300, 300});
        } else {
            Workpiece({0, -100, 210}, {500, 300, 20});
        }
        TQvAdaptation& a = Ada("Ada-01");
        Console(a, 100, 150);
        if (c.Dims) {
            a.AdaObj()->Anlage = anFlach;
            auto rest = std::make_unique<TQvOccCylinderRect>();
            rest->Initialize(40, 40, 10);
            rest->SetName("Auflage");
            rest->Move(125, 25, c.RestTop - 10);
            a.Add(std::move(rest));
        } else {
            auto rest = std::make_unique<TQvAnlage>();
            rest->Init("Auflage", 40, 40, 10);
            rest->Move(105, 5, c.RestTop - 10);
            a.Add(std::move(rest));
        }
        if (c.ClampTop) {
            Block(a, "Spanner", {160, c.Beside ? 205.0 : 150.0, 200}, {200, 240, *c.ClampTop});
        }
        EXPECT_EQ(Check(), c.Faults);
    }
}

// A catalogue rest the adaptation carries to its point (a rest washer, a group of its own
// class) bears on the workpiece with a contact's tolerance, as a rest made from dimensions does:
// a cast face a few hundredths off its nominal height is no collision, a millimetre is.
TEST_F(KonsolenPruefungTest, ACatalogueRestAtThePointTouchesWithTheContactsTolerance) {
    for (const double into : {0.0, 0.2, 1.0}) {
        SCOPED_TRACE(into);
        Clear();
        Workpiece({0, -100, 210}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->X = "125";
        a.AdaObj()->Y = "25";
        a.AdaObj()->Z = "210";
        Console(a, 100, 150);
        auto washer = std::make_unique<TQvMolecule>("AUFLAGESCHEIBE D30", apNone, true);
        auto body = std::make_unique<TQvOccCylinderRect>();
        body->Initialize(30, 30, 5);
        body->Move(110, 10, 205 + into);
        washer->Add(std::move(body));
        a.Add(std::move(washer));
        EXPECT_EQ(Check(), into < 0.5 ? std::vector<std::string>{}
                                      : std::vector<std::string>{
                                            "Adaption Ada-01: Konsole kollidiert mit dem "
                                            "Werkstück (AUFLAGESCHEIBE D30)"});
    }
}

// A part in a group of no name (a pin's, a robot's, which the bill does not list) is named by
// itself, and one of no name by its dimensions: a message never names a part by no name.
TEST_F(KonsolenPruefungTest, APartInAGroupOfNoNameIsNamedByItself) {
    for (const std::string& name : {std::string("Auflage"), std::string()}) {
        SCOPED_TRACE(name);
        Clear();
        Workpiece({0, -100, 210}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        Console(a, 100, 150);
        auto group = std::make_unique<TQvMolecule>("", apNone, true);
        auto rest = std::make_unique<TQvAnlage>();
        rest->Init(name, 40, 40, 10);
        rest->Move(105, 5, 201);
        group->Add(std::move(rest));
        a.Add(std::move(group));
        const std::string part = name.empty() ? "10-40-40" : name;
        EXPECT_EQ(Check(), std::vector<std::string>{"Adaption Ada-01: Konsole kollidiert mit dem "
                                                    "Werkstück (" +
                                                    part + ")"});
    }
}

// A fitting piece is machined from its blank only where it carries its rest: standing in a wall
// of the workpiece beside the rest it is named, by the blocks it is machined to, and one whose
// block ends before the wall passes. The frame's rail under the console runs into no wall.
TEST_F(KonsolenPruefungTest, AFittingPieceStandingInTheWorkpieceIsNamed) {
    for (const double into : {-3.0, 3.0}) {
        SCOPED_TRACE(into);
        Clear();
        TQvAdaptation& a = Ada("Ada-01");
        Console(a, 100, 150);
        auto* ps = dynamic_cast<TQvCustomPassstueck*>(
            a.Add(TQvElement::CreateByClassName("TQvPassstueckStd", "Profil=apQv25D")));
        ASSERT_TRUE(ps && ps->Base());
        ps->SetName("Passstück");
        a.StackRebuild();
        TVector3D lo{{1e9, 1e9, 1e9}}, hi{{-1e9, -1e9, -1e9}};
        for (const auto& b : TKResList::MachinedStandIns(*ps)) {
            b->MakeValid();
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], b->MinVector()[k]);
                hi[k] = std::max(hi[k], b->MaxVector()[k]);
            }
        }
        ASSERT_GT(hi[2], lo[2] + 1);
        // a wall 2 mm thick standing down to the piece's middle from above its top, its face
        // `into` beyond the piece's side, ending before the rail
        const double mid = (lo[2] + hi[2]) / 2;
        Workpiece({hi[0] - into, lo[1] - 50, mid}, {2, 49 - lo[1], hi[2] + 20 - mid}, {},
                  into > 0 ? "Wand-im-Passstueck.stp" : "Wand-daneben.stp");
        EXPECT_EQ(Check(), into > 0
                               ? std::vector<std::string>{"Adaption Ada-01: Konsole kollidiert "
                                                          "mit dem Werkstück (Passstück)"}
                               : std::vector<std::string>{});
    }
}

// A fork pressure piece pressing where the face rises under its tip runs into it: moved along its
// length to the nearest place where neither it nor the clamp it carries enters the workpiece, it
// passes the check; where no such place is near, it stays and is named. The plate's top falls
// 15 degrees from the point towards +X, or, tilted about X, across the piece's width.
TEST_F(KonsolenPruefungTest, APressurePieceRunningIntoTheWorkpieceIsMovedAlongItsLength) {
    const std::string at = "X100 Y0 Z220.02";
    struct TCase {
        const char* Why;
        const char* Tilt;
        std::string Moved; // the piece's offset afterwards
    } cases[] = {
        {"the face rises under its tip", "RY15", "X6.25 " + at},
        {"the face rises across its width", "RX15", at},
    };
    for (const TCase& c : cases) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(SafeFormat("%s, %s", {c.Why, move ? "moved" : "as built"}));
            Clear();
            Workpiece({0, -150, 200}, {500, 300, 20}, {"X-100 Z-220", c.Tilt, "X100 Z220"});
            TQvAdaptation& a = Ada("Ada-01");
            Console(a, 100, 100);
            auto piece = std::make_unique<TQvGabeldruckstueck>();
            piece->Init("GD", 72.5, 35, 16, false);
            piece->SetName("GD");
            // 72.5 mm long from 5 mm before the point, a little above the plate there
            piece->SetStackOffsSeq(at);
            TQvElement* gd = a.Add(std::move(piece));
            Block(a, "Spanner", {0, -20, 0}, {60, 20, 30}).SetStackRef(gd);
            a.StackRebuild();
            const bool frees = c.Moved != at;
            if (move) {
                TWorkpieceFaces workpiece(M);
                EXPECT_EQ(TKonsolenPruefung::MovePressurePiecesOffWorkpiece(a, workpiece), frees);
                EXPECT_EQ(gd->StackOffsSeq(), c.Moved);
            }
            EXPECT_EQ(Check(), move && frees ? std::vector<std::string>{}
                                             : std::vector<std::string>{
                                                   "Adaption Ada-01: Spanner kollidiert mit dem "
                                                   "Werkstück (GD)"});
        }
    }
}

// A fork pressure piece on a plate, 72.5 mm long from 5 mm before its point towards the clamp,
// whose flange stands 20 mm before the point where the design turns the clamp, too near for the
// piece's move along its length: the build turns it by the smallest turn of 5 degrees that frees
// it, pressing over the point, the design takes
// the turn and the adaptation is built from the list written for it. On the plate alone with a
// neighbour's rest where it lies, it is turned off the rest as well, and the note names the
// neighbour. Walled in on every side, and without the generator that writes the list, it stays
// where the design put it and is named as the clamp; walled in with a neighbour's rest beyond
// the wall where it lies, it is named all the same but turned off the rest, which is served.
TEST_F(KonsolenPruefungTest, AClampRunningIntoTheWorkpieceIsTurnedFreeAndTheDesignTakesTheTurn) {
    const auto lines = [](int Rot) {
        TStringList l;
        l.Add(";;TQvRefPunkt;;X100 Y0 Z220;;;-1;23;;;");
        l.Add("886082;;TQvGabeldruckstueck;|L72.5 B35 H16;RZ" + std::to_string(Rot) + ";;;0;58;;;");
        return l;
    };
    int written = -1;
    const auto generator = [&](TObject& Rec) {
        auto& a = dynamic_cast<TBaseModel::TAdaptation&>(Rec);
        written = a.RotSpanner;
        a.StndSL.Assign(lines(a.RotSpanner));
        return true;
    };
    struct TCase {
        const char* Why;
        bool Flange, Neighbour, Walled, Generator;
        int Turn;
    } cases[] = {
        {"the flange before it", true, false, false, true, 90},
        {"a neighbour's rest before it", false, true, false, true, 35},
        {"walled in", true, false, true, true, 0},
        {"walled in, a neighbour's rest beyond the wall", true, true, true, true, 25},
        {"without the generator", true, false, false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        written = -1;
        TQvModelServices::SetStandardList(c.Generator ? TQvModelServices::TStandardList(generator)
                                                      : nullptr);
        std::unique_ptr<TOccObject> plate, wall, piece;
        ASSERT_TRUE(TOccMaker::MakeBox({{0, -150, 200}}, {{500, 300, 20}}, plate));
        ASSERT_TRUE(TOccMaker::MakeBox({{120, -150, 200}}, {{20, 300, 100}}, wall));
        if (c.Flange) {
            ASSERT_TRUE(TOccBoolOps::Fuse(*plate, *wall, piece));
        } else {
            piece = std::move(plate);
        }
        if (c.Walled) {
            std::unique_ptr<TOccObject> box, pocket, ring, walled;
            ASSERT_TRUE(TOccMaker::MakeBox({{40, -60, 200}}, {{120, 120, 100}}, box));
            ASSERT_TRUE(TOccMaker::MakeBox({{70, -30, 200}}, {{60, 60, 100}}, pocket));
            ASSERT_TRUE(TOccBoolOps::Cut(*box, *pocket, ring));
            ASSERT_TRUE(TOccBoolOps::Fuse(*piece, *ring, walled));
            piece = std::move(walled);
        }
        Workpiece(*piece);
        TQvAdaptation& a = Ada("Ada-01");
        TBaseModel::TAdaptation& rec = *a.AdaObj();
        rec.Spanner = AdaptationObjects::clKnieh;
        rec.StndSL.Assign(lines(0));
        a.Initialize();
        a.LoadFromStrings(a.Indicons());
        Console(a, 100, 150);
        if (c.Neighbour) {
            // a rest on the plate 50 mm beyond the point (beyond the wall 65 mm), its console
            // below the plate
            TQvAdaptation& n = Ada("Ada-02");
            const double x = c.Walled ? 165 : 150;
            Block(n, "Auflage", {x, -10, 220}, {x + 20, 10, 240});
            Console(n, 400, 150);
        }
        TWorkpieceFaces workpiece(M);
        EXPECT_EQ(TKonsolenPruefung::TurnClampOffWorkpiece(a, workpiece), c.Turn);
        EXPECT_EQ(rec.RotSpanner, c.Turn);
        EXPECT_EQ(written, c.Turn != 0 ? c.Turn : -1) << "the list is written for the turn";
        TQvList<TQvGabeldruckstueck> pieces;
        pieces.AddFrom(a, true);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0]->StackOffsSeq(), "RZ" + std::to_string(c.Turn))
            << "built from the list";
        std::vector<TKonsolenMangel> notes;
        std::vector<std::string> faults;
        for (const TKonsolenMangel& m : TKonsolenPruefung::Execute(M, &notes)) {
            faults.push_back(m.Text);
        }
        if (c.Turn != 0) {
            EXPECT_EQ(faults, c.Walled ? std::vector<std::string>{"Adaption Ada-01: Spanner "
                                                                  "kollidiert mit dem Werkstück "
                                                                  "(886082)"}
                                       : std::vector<std::string>{});
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].Text,
                      c.Neighbour ? SafeFormat("Spanner der Adaption Ada-01 um %d° gedreht "
                                               "(Sp.-Rot. %d), er stand in Adaption Ada-02",
                                               {c.Turn, c.Turn})
                                  : "Spanner der Adaption Ada-01 um 90° gedreht (Sp.-Rot. 90), "
                                    "er lief ins Werkstück");
        } else {
            EXPECT_EQ(faults, std::vector<std::string>{"Adaption Ada-01: Spanner kollidiert mit "
                                                       "dem Werkstück (886082)"});
        }
    }
    TQvModelServices::SetStandardList(nullptr);
}

// A rest made from its dimensions under the underside of a dome of radius 700, concave seen from
// it: a face rest's corners run 0.57 mm into the sheet, a line rest's ridge ends 0.45 mm, beyond a
// contact's tolerance. The build machines it to the face, while the console search has it marked
// as its own: then it bears on the face, its solid shares none with the workpiece's as the
// kernel computes it, it weighs what is left of it, and the information list says so. A
// catalogue rest cannot be machined and is named, as is the rest as it stood before; a rest
// under a flat face stays as it is. A short line rest's ridge ends clear the dome, its box's
// upper edges do not: its solid decides, and it passes as it is.
TEST_F(KonsolenPruefungTest, ARestMadeFromItsDimensionsIsMachinedToTheFace) {
    const std::string named = "Adaption Ada-01: Konsole kollidiert mit dem Werkstück ";
    const auto machined = [](const std::string& Rest) {
        return "Auflage " + Rest + " der Adaption Ada-01 an die Bauteilfläche angearbeitet";
    };
    struct TCase {
        const char* Why;
        double Line; // the line rest's length, else 0 for the face rest's block
        bool Dome;
        const char* Article;
        bool Machine; // the build's step runs
        std::vector<std::string> Faults, Notes;
    } cases[] = {
        {"face rest machined under the dome", 0, true, "", true, {}, {machined("10-40-40")}},
        {"face rest as it stood before", 0, true, "", false, {named + "(10-40-40)"}, {}},
        {"a catalogue face rest", 0, true, "471100", true, {named + "(471100)"}, {}},
        {"face rest under a flat face", 0, false, "", true, {}, {}},
        {"line rest machined under the dome", 50, true, "", true, {}, {machined("10-20-50")}},
        {"line rest as it stood before", 50, true, "", false, {named + "(10-20-50)"}, {}},
        {"a catalogue line rest", 50, true, "471200", true, {named + "(471200)"}, {}},
        {"line rest under a flat face", 50, false, "", true, {}, {}},
        {"short line rest under the dome", 30, true, "", true, {}, {}},
    };
    const TVector3D apex{{125, 25, 210}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        if (c.Dome) {
            std::unique_ptr<TOccObject> outer, inner, shell, cap, box;
            const TVector3D centre{{apex[0], apex[1], apex[2] - 700}};
            ASSERT_TRUE(TOccMaker::MakeSphere(centre, {{0, 0, 1}}, 702, outer));
            ASSERT_TRUE(TOccMaker::MakeSphere(centre, {{0, 0, 1}}, 700, inner));
            ASSERT_TRUE(TOccBoolOps::Cut(*outer, *inner, shell));
            ASSERT_TRUE(TOccMaker::MakeBox({{65, -35, 200}}, {{120, 120, 15}}, box));
            ASSERT_TRUE(TOccBoolOps::Common(*shell, *box, cap));
            Workpiece(*cap);
        } else {
            Workpiece({0, -100, 210}, {500, 300, 20});
        }
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->Anlage = c.Line > 0 ? anLin : anFlach;
        Console(a, 100, 150);
        std::unique_ptr<TQvOccElement> made;
        double blank = 0;
        if (c.Line > 0) {
            // 20 wide, its ridge 3 above its box's top, which stands 7 high; 30 long, its ridge
            // ends stand 0.16 mm in the sheet, its box's upper edges 0.45 mm
            auto line = std::make_unique<TQvOccDeltablock>();
            line->Initialize(c.Line, 20, 10, 3);
            line->Move(apex[0] - c.Line / 2, apex[1] - 10, apex[2] - 10);
            blank = c.Line * (20 * 7 + 20 * 3 / 2.0) * 0.0027;
            made = std::move(line);
        } else {
            auto face = std::make_unique<TQvOccCylinderRect>();
            face->Initialize(40, 40, 10);
            face->Move(apex[0], apex[1], apex[2] - 10);
            blank = 40 * 40 * 10 * 0.0027;
            made = std::move(face);
        }
        made->SetBaseArtNr(c.Article);
        TQvOccElement& rest = *a.Add(std::move(made));
        // its blank, as the build shows it
        ASSERT_TRUE(rest.TrySetViewMode(TQvOccElement::vmWorkPiece));
        EXPECT_NEAR(rest.SolidWeight(), blank, 1e-6);
        if (c.Machine) {
            MarkAsTheSearchDoes(a, true);
            TWorkpieceFaces workpiece(M);
            EXPECT_EQ(TKonsolenPruefung::MachineRestsToWorkpiece(a, workpiece), !c.Notes.empty());
            MarkAsTheSearchDoes(a, false);
        }
        std::vector<TKonsolenMangel> notes;
        std::vector<std::string> faults;
        for (const TKonsolenMangel& m : TKonsolenPruefung::Execute(M, &notes)) {
            faults.push_back(m.Text);
        }
        EXPECT_EQ(faults, c.Faults);
        std::vector<std::string> noted;
        for (const TKonsolenMangel& n : notes) {
            noted.push_back(n.Text);
        }
        EXPECT_EQ(noted, c.Notes);
        EXPECT_EQ(rest.Machined(), !c.Notes.empty());
        // the solid the exports write, against the workpiece's, as the kernel checks them
        const double shared = SharedWithPlate(rest);
        EXPECT_EQ(shared > 1, !c.Faults.empty()) << shared;
        if (!c.Notes.empty()) {
            EXPECT_LT(rest.SolidWeight(), blank - 0.001);
            EXPECT_GT(rest.SolidWeight(), blank - 2);
        }
    }
}

// The closing check takes a rest machined where it stands as clear of the workpiece without
// cutting it again; at drawn places and heights under the dome it says what the kernel's cut of
// the placed solid says, and so it does once the rest moved after its machining.
TEST_F(KonsolenPruefungTest, AMachinedRestIsJudgedAsTheKernelsCutJudgesIt) {
    const TVector3D apex{{125, 25, 210}};
    std::unique_ptr<TOccObject> outer, inner, shell, cap, box;
    const TVector3D centre{{apex[0], apex[1], apex[2] - 700}};
    ASSERT_TRUE(TOccMaker::MakeSphere(centre, {{0, 0, 1}}, 702, outer));
    ASSERT_TRUE(TOccMaker::MakeSphere(centre, {{0, 0, 1}}, 700, inner));
    ASSERT_TRUE(TOccBoolOps::Cut(*outer, *inner, shell));
    ASSERT_TRUE(TOccMaker::MakeBox({{45, -55, 200}}, {{160, 160, 15}}, box));
    ASSERT_TRUE(TOccBoolOps::Common(*shell, *box, cap));
    std::uint64_t state = 147;
    // the same draws on every platform
    const auto draw = [&](double Lo, double Hi) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return Lo + (Hi - Lo) * static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    int machinedCases = 0;
    for (int i = 0; i < 6; ++i) {
        const bool line = i % 2 == 1;
        const double dx = draw(-20, 20), dy = draw(-20, 20), lift = draw(-0.6, 0.4);
        // lifted after its machining, into the dome
        const double after = i >= 4 ? 0.8 : 0;
        SCOPED_TRACE(SafeFormat("%s at %s %s, lifted %s, then %s",
                                {line ? "line rest" : "face rest", FloatToStrDec3(dx),
                                 FloatToStrDec3(dy), FloatToStrDec3(lift), FloatToStrDec3(after)}));
        Clear();
        Workpiece(*cap);
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->Anlage = line ? anLin : anFlach;
        Console(a, 100, 150);
        std::unique_ptr<TQvOccElement> made;
        if (line) {
            auto l = std::make_unique<TQvOccDeltablock>();
            l->Initialize(50, 20, 10, 3);
            l->Move(apex[0] + dx - 25, apex[1] + dy - 10, apex[2] - 10 + lift);
            made = std::move(l);
        } else {
            auto f = std::make_unique<TQvOccCylinderRect>();
            f->Initialize(40, 40, 10);
            f->Move(apex[0] + dx, apex[1] + dy, apex[2] - 10 + lift);
            made = std::move(f);
        }
        TQvOccElement& rest = *a.Add(std::move(made));
        ASSERT_TRUE(rest.TrySetViewMode(TQvOccElement::vmWorkPiece));
        MarkAsTheSearchDoes(a, true);
        bool machined = false;
        {
            TWorkpieceFaces workpiece(M);
            machined = TKonsolenPruefung::MachineRestsToWorkpiece(a, workpiece);
        }
        machinedCases += machined ? 1 : 0;
        MarkAsTheSearchDoes(a, false);
        if (after > 0) {
            rest.Move(0, 0, after);
            rest.MakeValid();
        }
        // the check cuts again only what moved since its machining
        EXPECT_EQ(rest.CutByWorkpieceHere(TWorkpieceFaces(M).Signature()), machined && after == 0);
        const bool fault = !Check().empty();
        const double shared = SharedWithPlate(rest);
        EXPECT_EQ(fault, shared > 1) << shared;
        if (after > 0) {
            EXPECT_TRUE(fault);
        }
    }
    // the draws machine most of the rests
    EXPECT_GE(machinedCases, 4);
}

// A face rest wider than a raster stands in the first bore of its carrier, as the link's half
// raster puts it, and hangs over the carrier's edge: it moves over the carrier as far as its face
// still holds the point; a line rest only along its ridge; a ball, a catalogue rest and a rest on
// its carrier already stay. What stands under the rest does not move. A line rest wider than a
// raster whose ridge runs over the first bore still hangs over a top a square wide, not over one
// that is long across its ridge, which the console search therefore prefers.
TEST_F(KonsolenPruefungTest, AWideRestMovesOntoItsCarrier) {
    enum TRest { Face, Round, Line, Ball, Catalogue };
    struct TCase {
        const char* Why;
        TRest Rest;
        // the carrier: the link's or the tuning block's offset from the rest's foot
        bool Block;
        double Offset;
        // the rest's move in plan; whether it then stands on the carrier's square
        double DX, DY;
        bool Fits;
    } cases[] = {
        {"face rest over the console's top", Face, false, -12.5, 12.5, 12.5, true},
        {"face rest over a tuning block", Face, true, -12.5, 12.5, 12.5, true},
        {"round face rest, just far enough", Round, false, -12.5, 7.5, 7.5, true},
        {"line rest along its ridge", Line, false, -12.5, 12.5, 0, false},
        {"face rest on its carrier already", Face, false, -25, 0, 0, true},
        {"ball rest", Ball, false, -12.5, 0, 0, true},
        {"catalogue face rest", Catalogue, false, -12.5, 0, 0, true},
    };
    const TVector3D p{{262.5, -37.5, 450}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->Anlage = c.Rest == Line ? anLin : c.Rest == Ball ? anPkt : anFlach;
        TQvElement* point = a.Add(std::make_unique<TQvDummy>("P", apNone, 0, 0, 0));
        point->SetStackOffsSeq("X262.5 Y-37.5 Z450");
        std::unique_ptr<TQvElement> made;
        if (c.Rest == Line) {
            auto line = std::make_unique<TQvOccDeltablock>();
            line->Initialize(50, 30, 50, 5);
            made = std::move(line);
        } else if (c.Rest == Round) {
            auto round = std::make_unique<TQvOccCylinderCirc>();
            round->Initialize(40, 40, 50);
            made = std::move(round);
        } else if (c.Rest == Ball) {
            auto ball = std::make_unique<TQvKugelspitze>();
            ball->Init("", 12, 10, 24, 50, 0);
            made = std::move(ball);
        } else {
            auto face = std::make_unique<TQvOccCylinderRect>();
            face->Initialize(40, 40, 50);
            face->SetBaseArtNr(c.Rest == Catalogue ? "471100" : "");
            made = std::move(face);
        }
        TQvElement* rest = a.Add(std::move(made));
        rest->SetStackRef(point);
        const std::string offset =
            SafeFormat("X%s Y%s", {FloatToStrDec3(c.Offset), FloatToStrDec3(c.Offset)});
        TQvElement* carrier = nullptr;
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        if (c.Block) {
            auto block = std::make_unique<TQvAbstimmblockStd>();
            block->Init("", apQv25D, 50, 50, 50);
            block->SetStackOffsSeq(offset);
            carrier = a.Add(std::move(block));
            carrier->SetStackRef(rest);
            fc->SetStackRef(carrier);
        } else {
            fc->SetStackOffsSeq(offset);
            fc->SetStackRef(rest);
            carrier = fc.get();
        }
        TQvElement* link = a.Add(std::move(fc));
        a.StackRebuild();
        rest->MakeValid();
        carrier->MakeValid();
        const TVector3D lo = rest->MinVector(), under = carrier->MinVector();
        const TVector3D linked = TransformPoint3D({}, link->TM());
        const TVector3D top = carrier->MaxVector();
        EXPECT_EQ(TKonsolenPruefung::RestFitsOn(*rest, a, under, top), c.Fits);
        // a top long across the ridge
        EXPECT_TRUE(
            TKonsolenPruefung::RestFitsOn(*rest, a, SubtractVector3D(under, {0, 50, 0}), top));
        EXPECT_EQ(TKonsolenPruefung::CentreRestsOnCarriers(a), c.DX != 0 || c.DY != 0);
        rest->MakeValid();
        carrier->MakeValid();
        EXPECT_NEAR(rest->MinVector()[0], lo[0] + c.DX, 1e-6);
        EXPECT_NEAR(rest->MinVector()[1], lo[1] + c.DY, 1e-6);
        // what stands under the rest stays
        EXPECT_LT(VectorLength3D(SubtractVector3D(carrier->MinVector(), under)), 1e-6);
        EXPECT_LT(VectorLength3D(SubtractVector3D(TransformPoint3D({}, link->TM()), linked)), 1e-6);
        if (c.Rest == Face || c.Rest == Round) {
            for (int k = 0; k < 2; ++k) {
                EXPECT_GE(rest->MinVector()[k], carrier->MinVector()[k] - 1e-6) << k;
                EXPECT_LE(rest->MaxVector()[k], carrier->MaxVector()[k] + 1e-6) << k;
            }
        }
        // the point stays on the rest's top
        EXPECT_NEAR(rest->MaxVector()[2], p[2], 1e-6);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GT(p[k], rest->MinVector()[k]) << k;
            EXPECT_LT(p[k], rest->MaxVector()[k]) << k;
        }
    }
}

// A point no console reaches is named with its reason beside the creator's own message; one
// that a console might reach gets none.
TEST_F(KonsolenPruefungTest, APointOutOfReachIsNamedWithItsReason) {
    struct TCase {
        const char* Why;
        TVector3D Point;
        std::vector<std::string> Faults;
    } cases[] = {
        {"inside the frame's rail",
         {{250, 25, 25}},
         {"Adaption Ada-01: der Punkt liegt im Rahmen (R (Rahmen))",
          "Adaption Ada-01: keine Konsole"}},
        {"below the frame",
         {{250, 25, -40}},
         {"Adaption Ada-01: der Punkt liegt unter dem Rahmen", "Adaption Ada-01: keine Konsole"}},
        {"3.5 m beside the frame",
         {{4000, 25, 25}},
         {"Adaption Ada-01: der Punkt liegt außerhalb der Reichweite der Konsolen (3500 mm vom "
          "Rahmen)",
          "Adaption Ada-01: keine Konsole"}},
        {"above the frame, within reach", {{250, 25, 400}}, {"Adaption Ada-01: keine Konsole"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->X = FloatToStrDec3(c.Point[0]);
        a.AdaObj()->Y = FloatToStrDec3(c.Point[1]);
        a.AdaObj()->Z = FloatToStrDec3(c.Point[2]);
        a.AdaObj()->SetStatus(astErrorExternal);
        EXPECT_EQ(Check(), c.Faults);
        EXPECT_EQ(ErrorLines().size(), c.Faults.size() - 1) << "the creator named the rest";
    }
}

// A fitting pin's volume is its envelope along its whole length, so only its part before the
// face it stands in counts: its shank may pass through the plate (where the bore is), its
// collar must not run into the workpiece before the face, here a step 5 mm lower beside it.
TEST_F(KonsolenPruefungTest, APinIsCheckedBeforeTheFaceItStandsIn) {
    for (const bool step : {false, true}) {
        SCOPED_TRACE(step ? "a step beside the pin" : "the plate alone");
        Clear();
        Workpiece({0, -100, 210}, {500, 300, 20});
        if (step) {
            Workpiece({128, -100, 205}, {100, 300, 25});
        }
        TQvAdaptation& a = Ada("Ada-01");
        a.AdaObj()->X = "120";
        a.AdaObj()->Y = "25";
        a.AdaObj()->Z = "210";
        a.AdaObj()->W = "1";
        Console(a, 100, 150);
        auto pin = std::make_unique<TQvBolzenMitBund>();
        // its shank stands 5 mm out of the plate's top
        pin->InitStep("Bolzen", 20, 10, 25, 10);
        pin->Move(120, 25, 200);
        a.Add(std::move(pin));
        EXPECT_EQ(Check(), step ? std::vector<std::string>{"Adaption Ada-01: Konsole kollidiert "
                                                           "mit dem Werkstück (Bolzen)"}
                                : std::vector<std::string>{});
    }
}

// A pin's screw stands through the parts it holds and is tested by no collision, but where it
// reaches out of a thin fitting piece into the cuboid under it, it stands in the cuboid's solid
// unless it stands in one of the bores along the raster cells' middles.
TEST_F(KonsolenPruefungTest, AScrewBesideItsConsolesBoresIsNamed) {
    const std::string fault = "Adaption Ada-01: Zylinderschraube DIN 912 M6x16 kollidiert mit "
                              "der eigenen Konsole (Ada-01-Q1)";
    struct TCase {
        const char* Why;
        const char* Place; // the screw's head, its thread reaching 16 mm down from it
        std::vector<std::string> Faults;
    } cases[] = {
        {"down a bore of the cuboid's top", "X112.5 Y37.5 Z206", {}},
        {"down a bore, a rounding off its axis", "X112.6 Y37.5 Z206", {}},
        {"6 mm beside the bore", "X118.5 Y37.5 Z206", {fault}},
        {"on a raster node between four bores", "X125 Y25 Z206", {fault}},
        {"tilted in the bore", "RX10 X112.5 Y37.5 Z206", {fault}},
        {"its head beside the cuboid's edge, the thread clear of it", "X96 Y37.5 Z194", {fault}},
        {"ending on the cuboid's top", "X118.5 Y37.5 Z216", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        Workpiece({0, -100, 400}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        Console(a, 100, 150);
        std::unique_ptr<TQvSchraube> screw = TQvSchraube::CreateInit("ZS.M6x16");
        screw->SetTag(tgNoCollision);
        screw->Reset(c.Place);
        a.Add(std::move(screw));
        EXPECT_EQ(Check(), c.Faults);
    }
}

// The search asks on each candidate what the closing check asks, with the cuboids under the
// adaptation's CNC slider as its console: a part standing in one refuses the candidate. The
// slider's plate is moved over its carriers after the search and is left to the closing check.
TEST_F(KonsolenPruefungTest, TheSearchTestsThePartsAgainstTheSlidersCuboids) {
    struct TCase {
        const char* Why;
        const char* Under; // the cuboid under the slider's block
        std::string Fault;
    } cases[] = {
        {"the slider's cuboid", "CNC1-1",
         "Adaption Ada-01: Block kollidiert mit der eigenen Konsole (CNC1-1)"},
        {"the plate a shared slider carries", "CNC1-Trägerplatte", ""},
        {"another slider's cuboid", "CNC2-1", ""},
    };
    TQvElement& basis = Block(M.Rahmen(), "CNC1", {100, 0, 0}, {150, 50, 50});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Clear();
        Workpiece({0, -100, 400}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        a.InitCNC(&basis, nullptr);
        Cuboid(M.Konsolen(), c.Under, 150, alZ, {100, 0, 50});
        // the block sinks 5 mm into the cuboid under it
        Block(a, "Block", {105, 5, 195}, {145, 45, 205});
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        auto* connector = dynamic_cast<TQvFrameConnector*>(a.Add(std::move(fc)));
        TFreeStyleAdaptationBlock fs("", 0);
        fs.InitFromAdaptation(&a, connector);
        TKResList search;
        search.Bind(&M, &fs);
        EXPECT_EQ(search.CandidateFault(nullptr), c.Fault);
    }
}

// A turned pin's solids stand in a group without a name or article of its own: a solid sunk
// into the console is named by its own name.
TEST_F(KonsolenPruefungTest, APartInAGroupWithoutANameIsNamedByItsSolid) {
    Workpiece({0, -100, 240}, {500, 300, 20});
    TQvAdaptation& a = Ada("Ada-01");
    Console(a, 100, 150);
    auto group = std::make_unique<TQvMoleculeWriteExplode>("", apNone, true);
    auto pin = std::make_unique<TQvBolzenMitBund>();
    pin->InitStep("RB-Std20-10-45", 20, 10, 25, 10);
    group->Add(std::move(pin));
    // its collar 5 mm down in the console's cuboid
    group->Move(120, 25, 195);
    a.Add(std::move(group));
    EXPECT_EQ(Check(), std::vector<std::string>{"Adaption Ada-01: RB-Std20-10-45 kollidiert mit "
                                                "der eigenen Konsole (Ada-01-Q1)"});
}

// On a CNC table an adaptation stands on its slider, with the cuboids its stroke cannot take up
// named after the slider; an adaptation on a dock has no console of its own. Their parts are
// checked all the same.
TEST_F(KonsolenPruefungTest, PartsOnASliderOrOnADockAreChecked) {
    for (const bool slider : {true, false}) {
        SCOPED_TRACE(slider ? "on a slider's cuboid" : "on a dock");
        Clear();
        Workpiece({0, -100, 210}, {500, 300, 20});
        TQvAdaptation& a = Ada("Ada-01");
        std::string fault;
        if (slider) {
            TQvElement& basis = Block(M.Rahmen(), "CNC1", {100, 0, 0}, {150, 50, 50});
            a.InitCNC(&basis, nullptr);
            Cuboid(M.Konsolen(), "CNC1-1", 150, alZ, {100, 0, 50});
            // the block sinks 5 mm into the cuboid under it
            Block(a, "Block", {105, 5, 195}, {145, 45, 205});
            fault = "Adaption Ada-01: Block kollidiert mit der eigenen Konsole (CNC1-1)";
        } else {
            TQvQuader& none = Console(a, 100, 150);
            none.SetTag(tgUnsichtbar);
            dynamic_cast<TQvContainer&>(*none.Parent())
                .Add(std::make_unique<TQvFrameDestinator>("FD", apQv25D, alZ));
            // a clamp's body 1 mm into the plate
            Block(a, "Spanner", {160, 150, 200}, {200, 240, 211});
            fault = "Adaption Ada-01: Konsole kollidiert mit dem Werkstück (Spanner)";
        }
        EXPECT_EQ(Check(), std::vector<std::string>{fault});
    }
}
