// The console variant search (order, choice, modes, the configuration reader, both passes,
// the listing) and the console creator (blocks by record order, detaching and putting back,
// fixed consoles, the console group's place, the trace filter and exceptions).
#include <cmath>

#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "KSCreator.h"
#include "QvAdaptation.h"
#include "QvOccElement.h"
#include "QvParts2.h"
#include "QvModelServices.h"
#include "QvPassStueck.h"
#include "SysIniFile.h"
#include "SysWinDirs.h"
#include "SysWin.Files.h"

namespace {
// Moves E so that its low corner lands on Lo. The step along an axis is the target minus the
// present low side, so it does not matter where E stood before. k counts along with the
// alignments, so their order has to stay that of the vector's components.
void PlaceLowAt(TQvElement& E, const TVector3D& Lo) {
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        E.Move(Lo[k++] - E.NMinus(a), a);
    }
}
} // namespace

// Common ground of the tests: one frame cuboid along X, whose top at Z 50 is where consoles start,
// and a log of the builder lines raised during a test. Adaptations are added by each test through
// Ada.
class KSCreatorTest : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 50, 25);
        Frame = &Cuboid(M.Rahmen(), "R", 500, alX, {0, 0, 0});
        Frame->SetTag(tgRahmen);
        // The handler writes through Log, which the following statement sets, so nothing that
        // raises a builder ticket may come between the two.
        TicketController().RegisterTicketHandler(&FHandler, &THandler::Handle);
        FHandler.Log = &Log;
    }
    void TearDown() override {
        // FHandler is a member and dies with the fixture. The controller must be given the same
        // object and method as in SetUp, or it would keep a pointer to a destroyed handler.
        TicketController().UnregisterTicketHandler(&FHandler, &THandler::Handle);
    }
    // An active, ready adaptation with a record and a downward frame connector at X.
    TQvAdaptation& Ada(const std::string& Name, double X, double Z = 200) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetAktiv(true);
        rec.SetStatus(astReady);
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(&rec, false, sm_Undefined);
        a->SetName(Name);
        a->KProfile().Assign(apQv25D);
        a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apQv25D);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        // The turn comes before the placing because PlaceLowAt reads the extents. Turned
        // afterwards, the connector's low corner would no longer be at X, 0, Z.
        fc->RX180();
        PlaceLowAt(*fc, {X, 0, Z});
        a->Add(std::move(fc));
        // Taken before the move, which empties the unique_ptr. The model's tree owns the
        // adaptation from then on, so callers only borrow the reference.
        TQvAdaptation* res = a.get();
        M.Adaptionen().Add(std::move(a));
        return *res;
    }

    // The lower frame cuboid, owned by the model. Tests compare partners and dock masters with it
    // by address.
    TQvQuader* Frame = nullptr;
    std::vector<std::string> Log;

private:
    // Keeps the parameters of builder log tickets and drops other kinds by the failed cast, so the
    // size of Log counts builder lines alone.
    struct THandler : TObject {
        std::vector<std::string>* Log = nullptr;
        void Handle(TSysTicket* T) {
            if (auto* b = dynamic_cast<TBuilderLogTicket*>(T)) {
                Log->push_back(b->Params());
            }
        }
    } FHandler;
};

namespace {
// A result of the given value and outcome whose list ends in a destinator; a released
// element in front shows whether the result was ever applied.
std::unique_ptr<TKRes> Res(int Id, double Value, TVariatorAdjustmentResult VA, int SourceIdx = 0,
                           int Variante = 0) {
    TQvElement::TObjectListX kl;
    auto probe = std::make_unique<TQvElement>("probe", apQv25D, true);
    probe->SetTag(tgFreigeben);
    // The list holds raw pointers, so ownership is given up here. Initialize moves the elements on
    // into the result and leaves kl empty.
    kl.push_back(probe.release());
    kl.push_back(new TQvFrameDestinator(SafeFormat("FD%d", {Id}), apQv25D, alZ));
    auto r = std::make_unique<TKRes>();
    r->Initialize(Id, nullptr, kl, "", Variante);
    // Set after Initialize, which scores the list by itself, so that the test's number decides the
    // order and not the weight of the elements.
    r->SetConnectionWeight(Value);
    r->SetVAResult(VA);
    r->SetSourceIndex(SourceIdx);
    return r;
}
// Works for results made by Res alone: they start with the probe and a destinator, and applying
// drops the released probe, which leaves one element.
bool Applied(const TKRes& R) {
    return R.KL()->size() == 1;
}
// Gives a console as text, class and extents of one element after the other, so that two searches
// can be compared after their elements are gone. A different order of the same elements counts as
// a difference.
std::string Describe(const TQvElement::TObjectListX& L) {
    std::string s;
    for (TQvElement* e : L) {
        s += e->ClassName() + " " + e->VolInfo() + "; ";
    }
    return s;
}
} // namespace

// The weight decides first, then the dock, then the variant. A plain comparison with NaN is false
// both ways, which would break the strict order a sort relies on, so NaN ranks behind numbers, and
// two NaN fall through to the dock: docks 1 and 2 give -1.
TEST_F(KSCreatorTest, ResultsInATotalOrderWithNaNLastAndTiesByDockThenVariant) {
    const double nan = std::nan("");
    struct TRow {
        double L;
        int LDock, LVar;
        double R;
        int RDock, RVar;
        int Expected;
    } rows[] = {{1, 0, 0, 2, 0, 0, -1},   {2, 0, 0, 1, 0, 0, 1},      {nan, 0, 0, 5, 0, 0, 1},
                {5, 0, 0, nan, 0, 0, -1}, {nan, 1, 0, nan, 2, 0, -1}, {3, 2, 0, 3, 1, 0, 1},
                {3, 1, 7, 3, 1, 9, -1},   {3, 1, 9, 3, 1, 9, 0}};
    for (const TRow& r : rows) {
        auto l = Res(1, 0, varOk, r.LDock, r.LVar), rr = Res(2, 0, varOk, r.RDock, r.RVar);
        // Res was given 0 as a placeholder; the row's weight, which may be NaN, goes in here.
        l->SetConnectionWeight(r.L);
        rr->SetConnectionWeight(r.R);
        EXPECT_EQ(TKResComparer::Compare(*l, *rr), r.Expected)
            << r.L << "/" << r.LDock << "/" << r.LVar << " vs " << r.R << "/" << r.RDock;
    }
}

TEST_F(KSCreatorTest, DocksAtTheSamePlaceAreSearchedInTheOrderOfTheirIds) {
    // As decimal text "1000" sorted before "999".
    EXPECT_LT(TKResList::DockSortKey(10, 0, 0, 999), TKResList::DockSortKey(10, 0, 0, 1000));
    // The same step one digit further, from five to six digits, so that a key padded to a fixed
    // width of five would be caught.
    EXPECT_LT(TKResList::DockSortKey(10, 0, 0, 99999), TKResList::DockSortKey(10, 0, 0, 100000));
    EXPECT_LT(TKResList::DockSortKey(9, 0, 0, 100000), TKResList::DockSortKey(10, 0, 0, 999))
        << "the distance comes first";
    // With equal distance and id the second argument decides, and a negative one has to come
    // before a positive one.
    EXPECT_LT(TKResList::DockSortKey(10, -5, 0, 7), TKResList::DockSortKey(10, 5, 0, 7));
}

// A tuning block under a fitting piece's foot 50 x 50 (its base 7.5 high): it stands in the
// console under the foot where it reaches below it within the outline, at a corner, an edge or
// a face.
TEST(FittingPieceFoot, ABlockBelowTheFootWithinItsOutlineSinksIntoTheConsole) {
    TQvVolumeItem::TLocalBox foot;
    foot.HCX = foot.HCY = foot.HCZ = 0;
    foot.HDX = foot.HDY = 50;
    foot.HDZ = 7.5;
    // Takes the low corner, then the high corner, both in the box's own frame. HC holds the low
    // side and HD the high side, not a size.
    const auto box = [](double X0, double Y0, double Z0, double X1, double Y1, double Z1) {
        TQvVolumeItem::TLocalBox b;
        b.HCX = X0, b.HCY = Y0, b.HCZ = Z0, b.HDX = X1, b.HDY = Y1, b.HDZ = Z1;
        return b;
    };
    const TQvVolumeItem::TLocalBox cube = box(0, 0, 0, 50, 50, 50);
    // tilted by 12 degrees about Y, its edge at x 40, y 10 .. 60 and 0.9 below the foot
    TMatrix tilted = RotationMatrixYSinCos(std::sin(12 * M_PI / 180), std::cos(12 * M_PI / 180));
    // Elements 12 to 14 of the matrix hold the shift. Setting them after the rotation moves the
    // turned cube without turning the shift itself.
    tilted[12] = 40;
    tilted[13] = 10;
    tilted[14] = -0.9;
    // ToFoot brings the box into the foot's frame, where the foot's bottom is Z 0. The rows
    // separate the ways to meet the outline: a corner in it, an edge from X -20 to 70 crossing it
    // with both ends outside, and a face from -100 to 150 that covers it with no corner or edge
    // inside. Looking at corners alone would miss the last two.
    const struct {
        const char* Why;
        TQvVolumeItem::TLocalBox Box;
        TMatrix ToFoot;
        bool Sinks;
    } rows[] = {
        {"on the foot", cube, TranslationMatrixXYZ(0, 0, 7.5), false},
        {"within the contact's tolerance", cube, TranslationMatrixXYZ(5, 5, -0.2), false},
        {"a corner inside", cube, TranslationMatrixXYZ(10, 10, -5), true},
        {"beside the outline, lower", cube, TranslationMatrixXYZ(60, 0, -20), false},
        {"an edge across the outline's side, its corners outside", box(-20, 20, -5, 70, 30, 5),
         IdentityMatrix, true},
        {"its bottom under the whole outline", box(-100, -100, -10, 150, 150, -5), IdentityMatrix,
         true},
        {"tilted, that edge within the outline", cube, tilted, true},
        {"tilted, that edge beside the outline", cube,
         MultiplyMatrix(tilted, TranslationMatrixXYZ(0, 60, 0)), false},
    };
    for (const auto& row : rows) {
        // The 0.25 is the depth still taken as contact: the row at -0.2 does not sink, while the
        // tilted edge at -0.9 does.
        EXPECT_EQ(TKResList::SinksBelowFoot(row.Box, row.ToFoot, foot, 0.25), row.Sinks) << row.Why;
    }
}

// The face rest of a drawn adaptation on the editor's tuning block, which takes the contact's
// normal, on a link left with the half raster, aligned by the fitting piece put in under the
// block.
class TiltedBlockPiece : public KSCreatorTest {
protected:
    // Builds the stack contact point, face rest, block, connector, each referring to the one
    // before, and has the list put a fitting piece between block and connector. True only if the
    // connector now stands on a piece that has a base and itself stands on the block. Point is the
    // placing text of the contact. P, Block, FC and Piece are set anew by each call.
    bool Align(const std::string& Point) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetAktiv(true);
        rec.SetStatus(astReady);
        auto owned = std::make_unique<TQvAdaptation>();
        owned->InitAdaObj(&rec, false, sm_Undefined);
        owned->SetName("Ada");
        TQvAdaptation& a = *M.Adaptionen().Add(std::move(owned));
        P = a.Add(std::make_unique<TQvDummy>("P", apNone, 0, 0, 0));
        P->SetStackOffsSeq(Point);
        auto face = std::make_unique<TQvOccCylinderRect>();
        face->Initialize(40, 40, 50);
        TQvElement* rest = a.Add(std::move(face));
        rest->SetStackRef(P);
        auto made = std::make_unique<TQvAbstimmblockStd>();
        made->Init("", apQv25D, 50, 50, 50);
        Block = a.Add(std::move(made));
        Block->SetStackRef(rest);
        auto made2 = std::make_unique<TQvFrameConnector>();
        made2->Init("FC", apQv25D);
        // The connector starts with the half raster as its offset. Whether this text is still
        // there afterwards tells the tests which way of standing was chosen.
        made2->SetStackOffsSeq(made2->HalfRasterText());
        made2->SetStackRef(Block);
        FC = a.Add(std::move(made2));
        // The positions follow from the stack references set above, so the stack is rebuilt before
        // the search block is made from the adaptation.
        a.StackRebuild();
        TFreeStyleAdaptationBlock fs("", 0);
        fs.InitFromAdaptation(&a, FC);
        TKResList l;
        l.Bind(&M, &fs);
        // the editor's piece by its kind, as the article lookup makes it
        TQvModelServices::SetCreateQv([](const std::string&, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params,
                                         const std::string&) -> std::unique_ptr<TQvElement> {
            EXPECT_EQ(Bez, "111");
            auto e = TQvElement::CreateByClassName(
                "TQvPassstueckStd",
                Dim + " " + Params + " Profil=" + TQvProfileHelper::ToString(Profil));
            // The factory has to finish the element itself: creating it by class name and
            // parameters is followed by this separate step.
            e->AfterCreateByParam();
            return e;
        });
        const bool aligned = l.AlignByFittingPiece();
        // The hook is global, so it is taken out right after the call and before the result is
        // judged; otherwise later tests would create their elements through this lambda.
        TQvModelServices::Reset();
        // Null if the connector still stands on the block, which makes the return value false.
        Piece = dynamic_cast<TQvCustomPassstueck*>(FC->StackRef());
        return aligned && Piece && Piece->Base() && Piece->StackRef() == Block;
    }
    // The contact's axis in the block's frame.
    TVector3D AxisOnBlock() const {
        // The origin of P's frame is taken to the world and from there back through the inverse of
        // the block's matrix, so the result does not depend on the block's tilt.
        return TransformPoint3D(TransformPoint3D({}, P->TM()), InvertMatrix(Block->TM()));
    }
    // How far the middle of the piece's foot lies beside the middle of the block's bottom.
    TVector3D FootBesideBlockMiddle() const {
        // The extents are read below, so the solid has to be brought up to date first.
        TQvOccElement& foot = *Piece->Base();
        foot.MakeValid();
        const TVector3D middle =
            ScaleVector3D(AddVector3D(foot.MinVector(), foot.MaxVector()), 0.5);
        // The block is a 50 cube, so {25, 25, 0} is the middle of its bottom in its own frame. The
        // difference is in world axes: components 0 and 1 are the horizontal offset, and the
        // height in component 2 is left to the caller.
        return SubtractVector3D(middle, TransformPoint3D({25, 25, 0}, Block->TM()));
    }

    // These four point into the adaptation built by the last Align. They are owned by the model
    // and dangle once its adaptations are cleared, until Align runs again.
    TQvElement* P = nullptr;
    TQvAbstimmblockStd* Block = nullptr;
    TQvFrameConnector* FC = nullptr;
    TQvCustomPassstueck* Piece = nullptr;
};

// The drawn crown's Ada-04, tilted 6 degrees: the piece stands under the block's middle, and the
// contact in the block's first bore. Levelled by the solver about its top, the piece keeps the
// block's middle over its own.
TEST_F(TiltedBlockPiece, StandsUnderTheMiddleOfATiltedTuningBlock) {
    ASSERT_TRUE(Align("RY6.168209 RZ79.261175 X536.416 Y186.787 Z451.453"));
    const TVector3D axis = AxisOnBlock();
    // The contact stays at 12.5, 12.5 in the block, not at its middle 25, 25: the piece moved
    // under the block, not the block over its contact.
    EXPECT_NEAR(axis[0], 12.5, 1e-6);
    EXPECT_NEAR(axis[1], 12.5, 1e-6);
    EXPECT_TRUE(TQvAdaptation::StandsLevel(*Piece->Base()));
    const TVector3D beside = FootBesideBlockMiddle();
    EXPECT_NEAR(beside[0], 0, 1e-3);
    EXPECT_NEAR(beside[1], 0, 1e-3);
}

// On a CNC table's shared plate, the drawn points of gezogen-cnc-rund: under a gently tilted block
// the piece stands under its middle, so that the block does not hang with its far side over the
// neighbour's rest (seed 2's Ada-08a, which met Ada-03a's); a block tilted so steeply that,
// stood so, it would reach below the piece's foot (seed 1's Ada-01a, 35 degrees) stands with its
// corner on the piece and the link keeps its half raster.
TEST_F(TiltedBlockPiece, OnACncPlateStandsUnderTheMiddleWhereTheBlockStaysOverItsFoot) {
    const struct {
        const char* Point;
        bool Middle;
    } rows[] = {{"RY15.871393 RZ180 X414.861 Y-37.192 Z466.011", true},
                {"RY8.254303 RZ180 X360.298 Y-13.453 Z454.351", true},
                {"RY34.848599 RZ0 X60.008 Y-104.38 Z525.321", false}};
    // Set before Align, since the choice between the two ways of standing is made while the piece
    // is put in.
    Base.System = sysCNC;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Point);
        // Takes away the previous row's adaptation, so that one stack at a time is in the model.
        // The pointers of the fixture are not to be used before the next Align.
        M.Adaptionen().Clear();
        ASSERT_TRUE(Align(row.Point));
        // Exactly one of the two links carries an offset. Under the middle the piece has one and
        // the connector's half raster is dropped; on the corner the piece has none and the
        // connector keeps its own.
        EXPECT_EQ(Piece->StackOffsSeq().empty(), !row.Middle);
        EXPECT_EQ(FC->StackOffsSeq().empty(), row.Middle);
        const TVector3D beside = FootBesideBlockMiddle();
        EXPECT_EQ(std::hypot(beside[0], beside[1]) < 1e-3, row.Middle);
        // under its middle, the block nowhere below the piece's foot, where the part of the
        // console under the piece would be
        Piece->Base()->MakeValid();
        Block->MakeValid();
        if (row.Middle) {
            EXPECT_GE(Block->NMinus(alZ), Piece->Base()->NMinus(alZ) - 0.25);
        }
    }
}

// Fixture for the choice among finished results: the list is bound to the block of a single
// adaptation and filled by hand, so that no search has to run and weights and outcomes are free.
class KResChoice : public KSCreatorTest {
protected:
    void SetUp() override {
        KSCreatorTest::SetUp();
        TQvAdaptation& a = Ada("Ada-01", 100);
        Block = std::make_unique<TFreeStyleAdaptationBlock>("", 0);
        Block->InitFromAdaptation(&a, a.GetFirstFrameConnector());
        L.Bind(&M, Block.get());
    }
    // Hands the results to L and lets it choose. The pointer returned belongs to L and is valid
    // until L is cleared; Found tells whether a usable result was chosen, which can be false
    // although a result comes back.
    TKRes* Choose(std::vector<std::unique_ptr<TKRes>> Items, bool& Found) {
        for (auto& r : Items) {
            L.Add(std::move(r));
        }
        TKRes* res = nullptr;
        // With false the list may fall back on its first result when none is usable. With true
        // that case throws instead.
        Found = L.TryFindBestRes(false, res);
        return res;
    }
    // Searches by id because the choice goes by weight, so a result's place in L need not be the
    // one it was added at. Throwing makes a missing id fail the test instead of handing on a null.
    TKRes& ById(int Id) {
        for (int i = 0; i < L.Count(); ++i) {
            if (L.Items(i).Id() == Id) {
                return L.Items(i);
            }
        }
        throw std::runtime_error("no result");
    }
    // Declared before L, which is bound to it, so that L is destroyed first.
    std::unique_ptr<TFreeStyleAdaptationBlock> Block;
    TKResList L;
};

// The take-up tests a fitting piece not machined yet, whose blocks are hidden and whose solid
// has no size, by the solid it will be: a neighbour's block in it refuses the raster point, one
// in the part of its blank that the top's plane cuts away does not.
TEST_F(KResChoice, TheTakeUpMeetsANeighbourInTheSolidThePieceIsMachinedTo) {
    TQvTreeContainer tree("tc", apNone);
    auto e = TQvElement::CreateByClassName("TQvPassstueckStd", "Profil=apQv25S");
    ASSERT_TRUE(e);
    auto* piece = dynamic_cast<TQvCustomPassstueck*>(tree.Add(std::move(e)));
    ASSERT_TRUE(piece);
    tree.StackRebuild();
    // The positions in the rows are relative to this low corner of the piece's base.
    const TVector3D foot = piece->Base()->MinVector();
    // machined 13.75 high from its foot; its blank is 25 high
    TQvAdaptation& other = Ada("Ada-02", 300);
    // Qualified because the fixture's member Block hides the inherited helper of the same name.
    TQvElement& block = CreatorTest::Block(other, "222104", {0, 0, 0}, {10, 10, 5});
    const struct {
        const char* Why;
        TVector3D At;
        bool Clear;
    } rows[] = {{"in the machined solid above its base", {5, 5, 9}, false},
                {"in the blank above the top's plane", {5, 5, 15}, true},
                {"beside the piece", {30, 5, 9}, true}};
    for (const auto& row : rows) {
        // Moves by the difference to the present corner, so the rows do not build on each other.
        // At height 9 the 5 high block reaches from 9 to 14 and meets the solid that ends at
        // 13.75; at 15 it reaches from 15 to 20 and lies in the 25 high blank alone.
        block.Move(SubtractVector3D(AddVector3D(foot, row.At), block.MinVector()));
        EXPECT_EQ(L.TakeUpClear(tree), row.Clear) << row.Why;
    }
}

TEST_F(KResChoice, TheCheapestConnectedWinsAndLaterOnesStayUnapplied) {
    std::vector<std::unique_ptr<TKRes>> v;
    // The dearer result goes in first, so the choice cannot simply follow the order of adding.
    v.push_back(Res(2, 12, varOkButNotConnected));
    v.push_back(Res(1, 10, varOk));
    bool found;
    TKRes* r = Choose(std::move(v), found);
    ASSERT_TRUE(found);
    EXPECT_EQ(r->Id(), 1);
    // Its probe is still in the list: the search stopped at the first connected result and did not
    // touch the later one.
    EXPECT_FALSE(Applied(ById(2)));
    EXPECT_EQ(Block->FD(), r->KL()->back()) << "the block's destinator is the chosen one's";
    EXPECT_EQ(Block->FC()->Dest(), r->KL()->back());
}

// The cheapest result costs 10 and is not connected, so the limit for a connected one is 15. At 14
// it is below and wins; at 15 it is not below, so result 1 stays and result 2 is not even applied;
// at 10 the tie goes to the connected one. Result 3, unconnected at 14.5, must not get in between.
TEST_F(KResChoice, AFairlyConnectedResultBelowOneAndAHalfTimes) {
    struct TCase {
        double Connected;
        int Expected;
        bool ConnectedApplied;
    } cases[] = {{14, 2, true}, {15, 1, false}, {10, 2, true}};
    for (const TCase& c : cases) {
        // The list is used again for each case, and results left from the one before would take
        // part in the choice.
        L.Clear();
        std::vector<std::unique_ptr<TKRes>> v;
        v.push_back(Res(1, 10, varOkButNotConnected, 0));
        v.push_back(Res(2, c.Connected, varOk, 1));
        v.push_back(Res(3, 14.5, varOkButNotConnected, 2));
        bool found;
        TKRes* r = Choose(std::move(v), found);
        ASSERT_TRUE(found);
        EXPECT_EQ(r->Id(), c.Expected) << c.Connected;
        EXPECT_EQ(Applied(ById(2)), c.ConnectedApplied) << c.Connected;
    }
}

TEST_F(KResChoice, EqualValuesChooseTheConnectedOneInEitherOrder) {
    // The weights are equal, so the dock index decides the order: with 0 the unconnected result is
    // sorted first, with 1 the connected one. Both must end in the same choice.
    for (int first : {0, 1}) {
        L.Clear();
        std::vector<std::unique_ptr<TKRes>> v;
        v.push_back(Res(1, 10, varOkButNotConnected, first));
        v.push_back(Res(2, 10, varOk, 1 - first));
        bool found;
        TKRes* r = Choose(std::move(v), found);
        ASSERT_TRUE(found);
        EXPECT_EQ(r->Id(), 2) << "connected result first: " << (first == 1);
    }
}

// With errors only, the cheapest result is still applied, so that the block gets a destinator that
// can show the error. Found stays false and the adaptation takes the status of an external error.
TEST_F(KResChoice, NoUsableResultAppliesTheFirstAndMarksTheErrors) {
    std::vector<std::unique_ptr<TKRes>> v;
    v.push_back(Res(2, 20, varStructError));
    v.push_back(Res(1, 10, varConvergenceError));
    bool found;
    TKRes* r = Choose(std::move(v), found);
    EXPECT_FALSE(found);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Id(), 1);
    EXPECT_TRUE(Block->FD()->Tagged(tgHasError));
    EXPECT_EQ(Block->AdaObj()->Status(), astErrorExternal);
    TKRes* none = nullptr;
    EXPECT_THROW(L.TryFindBestRes(true, none), std::exception) << "never asked for the first";
}

TEST_F(KResChoice, AnEmptyListIsAFailureOfTheAdaptation) {
    // Starts as true, so that the false expected below must have been written by the call.
    bool found = true;
    TKRes* r = Choose({}, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Block->AdaObj()->Status(), astErrorExternal);
}

TEST_F(KResChoice, ModesOfTheSearch) {
    TQvAdaptation& a = *dynamic_cast<TQvAdaptation*>(Block->Adaptation());
    using H = TKonsolenModusSetHelper;
    // Set runs on top of the standard settings, and In and Out name the modes the case is about. A
    // mode in neither list is not checked, so a row states a change and not the whole set.
    struct TCase {
        const char* Name;
        std::function<void()> Set;
        std::vector<TKonsolenModus> In, Out;
    } cases[] = {
        {"standard",
         [] {},
         {kmAnRahmen, kmAnKonsole, kmStumpf, kmAuflager, kmMerging, kmNull, kmI, kmL, kmLL},
         {kmAnKonsoleMirrored}},
        {"frame-bound", [&] { a.AdaObj()->KanR = true; }, {kmAnKonsoleMirrored}, {kmAnKonsole}},
        {"CNC",
         [&] { Base.System = sysCNC; },
         {kmAnKonsole, kmStumpf},
         {kmAuflager, kmAnKonsoleMirrored}},
        {"butt adaptation", [&] { a.AdaObj()->VBStumpf = true; }, {kmStumpf}, {kmAuflager}},
        {"base-plate frame", [&] { Base.SetFrame(frGP); }, {kmStumpf}, {kmAuflager}},
        {"HRV52Q", [&] { Base.Profile = pfHRV52Q40D; }, {kmStumpf}, {kmAuflager}},
        {"no Y merging", [&] { a.AdaObj()->YNotMerge = true; }, {}, {kmMerging}},
        {"forced grid 2", [&] { a.AdaObj()->SetOptions("VR=2"); }, {kmForceGrid2}, {kmForceGrid1}},
        {"tie rods", [&] { a.AdaObj()->SetOptions("VZ"); }, {kmZuganker}, {kmForceGrid1}},
        {"I only", [&] { a.AdaObj()->SetOptions("VI"); }, {kmI}, {kmNull, kmL, kmLL}},
    };
    // Record and base are shared by the cases, so everything a case may switch is put back before
    // its own Set runs. A new case that touches another setting needs its reset here.
    for (const TCase& c : cases) {
        a.AdaObj()->KanR = a.AdaObj()->VBStumpf = a.AdaObj()->YNotMerge = false;
        a.AdaObj()->SetOptions("");
        Base.System = sysStdBase;
        Base.SetFrame(frI);
        Base.Profile = pfQv25D;
        c.Set();
        a.SetStatus(astErrorInternal); // modes set, then no search
        L.PrepareAndBuild();
        for (TKonsolenModus m : c.In) {
            EXPECT_TRUE(H::Contains(L.KModus(), m))
                << c.Name << " " << TEnum<TKonsolenModus>::Name(m);
        }
        for (TKonsolenModus m : c.Out) {
            EXPECT_FALSE(H::Contains(L.KModus(), m))
                << c.Name << " " << TEnum<TKonsolenModus>::Name(m);
        }
    }
}

TEST_F(KSCreatorTest, TheReaderOfTheAdaptationsConfiguration) {
    TSysIniFile ini;
    ini.WriteString("Indicons-00", "tgUnsichtbar", "True");
    ini.WriteString("Indicons-00", "StackOffsSeq", "X10");
    TKonsoleConfigParams p;
    // Two children are asked for, but only the section for number 00 exists. The list still gets
    // two entries, the second with its defaults, so the index of a child stays its number.
    ReadKonsoleConfig(ini, 2, p);
    EXPECT_FALSE(p.HasFrameDest) << "no section Main";
    EXPECT_EQ(p.VariatorSettings, "");
    ASSERT_EQ(p.Children.size(), 2u);
    EXPECT_TRUE(p.Children[0].first);
    EXPECT_EQ(p.Children[0].second, "X10");
    EXPECT_FALSE(p.Children[1].first) << "a child without its section loses tgUnsichtbar";
    ini.WriteString("Main", "HasFrameDest", "True");
    ini.WriteString("Main", "FrameDestTMS", "Z100");
    ini.WriteString("Main", "VariatorSettings", "N=0;");
    // Reads into the same p again with no children, so the values from Main have to replace the
    // defaults left by the first read.
    ReadKonsoleConfig(ini, 0, p);
    EXPECT_TRUE(p.HasFrameDest);
    EXPECT_EQ(p.FrameDestTMS, "Z100");
    EXPECT_EQ(p.VariatorSettings, "N=0;");
}

TEST_F(KSCreatorTest, TheListingsFileNameIsMadeSafe) {
    const std::string f = TKResList::ListingFileName("a/b\\..c\x01");
    // Only the end is compared, because a directory stands in front of the name. The slash becomes
    // an underscore, backslash and two dots together leave two, and the control character becomes
    // one more.
    EXPECT_EQ(f.substr(f.size() - std::string("a_b__c_.txt.py").size()), "a_b__c_.txt.py");
}

// Runs the whole search for one adaptation on two parallel frame cuboids. Search can be called
// several times in a test, because it puts the adaptation back to a ready state each time.
class KonsoleSearch : public KSCreatorTest {
protected:
    // A second frame cuboid beside the first: the connector is reachable from several docks.
    void SetUp() override {
        KSCreatorTest::SetUp();
        Cuboid(M.Rahmen(), "R2", 500, alX, {0, 150, 0}).SetTag(tgRahmen);
        A = &Ada("Ada-01", 200, 150);
        A->Move(0, 50, 0);
    }
    // One search; the description of the chosen console, with the destinator reset after it.
    std::string Search(bool Parallel) {
        UseMultithreading = Parallel;
        TFreeStyleAdaptationBlock b("", 0);
        TQvFrameConnector* fc = A->GetFirstFrameConnector();
        // A former search leaves a destinator, the invisible tag and a final status behind. All
        // three are taken back, or the next search would not start from the same state as the
        // first.
        fc->SetDest(nullptr);
        fc->ClrTag(tgUnsichtbar);
        A->AdaObj()->SetStatus(astReady);
        b.InitFromAdaptation(A, fc);
        TKResList l;
        std::unique_ptr<TQvElement::TObjectListX> res = l.CreateKonsole(M, b);
        // The switch is global and is taken back as soon as the search is done.
        UseMultithreading = false;
        NDocks = l.NPos();
        NVariants = l.NVarChecked();
        // The text has to be made before the elements are deleted below.
        std::string s = res ? Describe(*res) : "none";
        if (res) {
            for (TQvElement* e : *res) {
                // The list owns nothing, so the elements of the chosen console are freed by the
                // caller.
                delete e;
            }
        }
        // The connector still points at the destinator just deleted with the console, so the link
        // has to be cut before anyone follows it.
        fc->SetDest(nullptr);
        return s;
    }
    TQvAdaptation* A = nullptr;
    int NDocks = 0, NVariants = 0;
};

TEST_F(KonsoleSearch, SequentialAndParallelChooseTheSameConsole) {
    const std::string seq = Search(false);
    const int docks = NDocks, variants = NVariants;
    EXPECT_NE(seq, "none");
    // With a single dock both ways would do the same work and the comparison would show nothing.
    EXPECT_GT(docks, 1);
    EXPECT_EQ(A->Status(), astOk);
    // Read between the two searches, so that a change left behind by the parallel one shows below.
    const double eps = EpsOrientation;
    const std::string par = Search(true);
    EXPECT_EQ(par, seq);
    EXPECT_EQ(NDocks, docks);
    EXPECT_EQ(NVariants, variants) << "every dock is searched in both passes";
    EXPECT_EQ(EpsOrientation, eps) << "the orientation tolerance is restored";
    EXPECT_FALSE(ElementLocker().Locked());
}

TEST_F(KonsoleSearch, NoConsoleIsAnExternalErrorWithAnErrorLine) {
    // A wall between both rails and the connector: every console from the frame runs into it.
    Block(M.Rahmen(), "Wand", {-1000, -1000, 60}, {1500, 1000, 140});
    TOpenBuilderLogs logs;
    EXPECT_EQ(Search(false), "none");
    EXPECT_EQ(A->Status(), astErrorExternal) << "the next build tries again";
    bool named = false;
    for (const std::string& l : Log) {
        // The line may stand anywhere among the others, so the whole log is searched for it.
        named = named || l.find("Ada-01: keine passende Konsole gefunden") != std::string::npos;
    }
    EXPECT_TRUE(named) << testing::PrintToString(Log);
}

TEST_F(KonsoleSearch, TheListingWhenTraced) {
    KonsolenDebug = true;
    Search(false);
    // Switched off before the first assertion, because a failing ASSERT leaves the test and would
    // keep the global trace on for the tests after it.
    KonsolenDebug = false;
    TStringList sl;
    sl.LoadFromFile(TKResList::ListingFileName("Ada-01"));
    ASSERT_GT(sl.Count(), 3);
    EXPECT_EQ(sl[0], "CommonBuildSequential VolCheck=True");
    EXPECT_EQ(sl[1], "---");
    // rfind with position 0 finds the text only at the very start, so a result of 0 means that the
    // line begins with it.
    EXPECT_EQ(sl[2].rfind("FDListIdx=000 Id=", 0), 0u) << sl[2];
    // The first three lines are fixed. Of the later ones only their presence is asked, as their
    // place depends on how many docks and variants are listed.
    bool count = false, result = false;
    for (int i = 0; i < sl.Count(); ++i) {
        count = count || sl[i].rfind("TKResList.Count=", 0) == 0;
        result = result || sl[i].rfind("TKResList.TryFindBestRes.Result: KRes=", 0) == 0;
    }
    EXPECT_TRUE(count);
    EXPECT_TRUE(result);
}

TEST_F(KSCreatorTest, BlocksFollowTheRecordsOrder) {
    // Records 1, 2, 3 in the design; elements in the tree in the order 3, 1, 2.
    TQvAdaptation& a1 = Ada("Ada-01", 100);
    TQvAdaptation& a2 = Ada("Ada-02", 200);
    TQvAdaptation& a3 = Ada("Ada-03", 300);
    // Extract hands the element out without freeing it, so it can go back in at the front. The
    // tree's order changes and the records keep theirs.
    M.Adaptionen().Extract(&a3);
    M.Adaptionen().Insert(0, &a3);
    TKSCreator c;
    c.Init(M);
    c.CollectBlocks();
    c.SortBlocks();
    ASSERT_EQ(c.FSBList().size(), 3u);
    EXPECT_EQ(c.FSBList()[0]->Name(), "Ada-01");
    EXPECT_EQ(c.FSBList()[1]->Name(), "Ada-02");
    EXPECT_EQ(c.FSBList()[2]->Name(), "Ada-03");
    // Record index 0 comes first, then the place in the tree, which is 1 because Ada-03 was moved
    // ahead. Padding to six places makes the text sort like the numbers: without it 10 would come
    // before 2.
    EXPECT_EQ(c.FSBList()[0]->SortKey(), SafeFormat("%6d %6d %s", {0, 1, a1.TreeInfo()}));
    (void)a2;
}

TEST_F(KSCreatorTest, AdaptationsWithoutABlock) {
    TQvAdaptation& off = Ada("Ada-01", 100);
    off.AdaObj()->SetAktiv(false);
    TQvAdaptation& err = Ada("Ada-02", 200);
    err.AdaObj()->SetStatus(astErrorExternal);
    TQvAdaptation& other = Ada("Ada-03", 300);
    other.AdaObj()->SetStatus(astChanged);
    TKSCreator c;
    c.Init(M);
    c.CollectBlocks();
    EXPECT_TRUE(c.FSBList().empty());
    EXPECT_EQ(off.Count(), 0) << "an inactive adaptation loses its elements";
    // Two lines for three adaptations: the inactive one is left out without a message, the other
    // two are named in the log.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0],
              "Message=\"keine Konsole für Adaption Ada-02, muss zunächst bearbeitet werden\"");
    EXPECT_EQ(Log[1], "Message=\"Adaption Ada-03: Status=astChanged)\"");
}

TEST_F(KSCreatorTest, ConsolesAreBuiltAndGroupedInTheRecordsOrder) {
    TQvAdaptation& a1 = Ada("Ada-01", 100);
    // Set 200 further along X and 50 higher, so that the two consoles do not meet.
    TQvAdaptation& a2 = Ada("Ada-02", 300, 250);
    // The tree now has Ada-02 in front, so the order expected below can only come from the
    // records.
    M.Adaptionen().Extract(&a2);
    M.Adaptionen().Insert(0, &a2);
    TKSCreator::Execute(M);
    EXPECT_EQ(Names(M.Konsolen()), "Ada-01 Ada-02");
    EXPECT_EQ(a1.Status(), astOk);
    EXPECT_EQ(a2.Status(), astOk);
    auto* g = dynamic_cast<TQvAdaReferenceGroup*>(M.Konsolen().First());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->RefAda(), &a1);
    EXPECT_EQ(Log.front(), "Message=\"Konsole für Adapation Ada-01\"");
    EXPECT_FALSE(a1.First()->Tagged(tgTempNoCollision)) << "cleared after its console";
}

// A console that misses its connector (Ada-01's lies off the raster) stays in the part list but
// carries nothing and stands in nobody's way: Ada-02 above it stands on the frame.
TEST_F(KSCreatorTest, NoConsoleStandsOnOneThatMissesItsConnector) {
    TQvAdaptation& a1 = Ada("Ada-01", 112, 200);
    TQvAdaptation& a2 = Ada("Ada-02", 125, 400);
    TKSCreator::Execute(M);
    EXPECT_NE(a1.Status(), astOk);
    EXPECT_EQ(a2.Status(), astOk);
    ASSERT_EQ(Names(M.Konsolen()), "Ada-01 Ada-02");
    EXPECT_EQ(M.Konsolen().GetElement(0)->ChildCount(), 2) << "put back after the pass";
    TQvElement& second = *M.Konsolen().GetElement(1);
    // Z 50 is the top of the frame. Had the console been put on Ada-01's, which lies below it, its
    // low end would be higher.
    EXPECT_EQ(second.NMinus(alZ), 50) << second.Child(0)->VolInfo();
}

TEST_F(KSCreatorTest, AnExceptionIsLoggedAndPassedOnAfterTheCleanUp) {
    TQvAdaptation& a1 = Ada("Ada-01", 100);
    // Throws at the first builder line, which Execute raises when it turns to a console. By then
    // the adaptation's elements are detached, so the clean-up has something to put back.
    struct TThrower : TObject {
        void Handle(TSysTicket* T) {
            if (dynamic_cast<TBuilderLogTicket*>(T)) {
                throw std::runtime_error("boom");
            }
        }
    } thrower;
    TicketController().RegisterTicketHandler(&thrower, &TThrower::Handle);
    EXPECT_THROW(TKSCreator::Execute(M), std::runtime_error);
    // The handler is a local object and has to be unregistered before the ASSERT below, which may
    // leave the test early.
    TicketController().UnregisterTicketHandler(&thrower, &TThrower::Handle);
    ASSERT_GT(a1.Count(), 0) << "the elements are back in the adaptation";
    EXPECT_FALSE(a1.First()->Tagged(tgTempNoCollision));
}

// The filter is taken as an adaptation's number of two digits: 7 finds Ada-07, also within a
// longer name, but not Ada-17. An empty filter traces nothing, and neither does a text that is no
// number.
TEST_F(KSCreatorTest, TraceFilter) {
    struct TRow {
        const char* Filter;
        const char* Name;
        bool Traced;
    } rows[] = {{"", "Ada-07", false},  {"7", "Ada-07", true},  {"7", "x Ada-07 y", true},
                {"7", "Ada-17", false}, {"17", "Ada-17", true}, {"x", "Ada-07", false}};
    for (const TRow& r : rows) {
        EXPECT_EQ(TKSCreator::IsTracedAdaptation(r.Filter, r.Name), r.Traced)
            << r.Filter << " " << r.Name;
    }
}

// Runs through the result codes: 2 without a kept console, 3 if the kept part is no cuboid, 1 if
// it fits, 4 and 5 for a wrong place.
TEST_F(KSCreatorTest, FixedConsoleChecks) {
    TQvAdaptation& a = Ada("Ada-01", 100);
    a.AdaObj()->SetFixed(true);
    TFreeStyleAdaptationBlock b("", 0);
    b.InitFromAdaptation(&a, nullptr);
    TKSCreator c;
    c.Init(M);
    EXPECT_EQ(c.CheckFixedConsole(b).Result, 2) << "no kept console";
    TQvElement& notCuboid = Block(b.KonsoleTmp(), "B", {100, 0, 50}, {150, 50, 100});
    EXPECT_EQ(c.CheckFixedConsole(b).Result, 3);
    // Extract gives up ownership, so the part is deleted here. Left in the container, it would
    // stand beside the cuboids of the cases.
    delete b.KonsoleTmp().Extract(&notCuboid);
    // The frame's top is at 50. A cuboid at X 100 fits at Z 50 and gives 1; at Z 75 it stands 25
    // too high and gives 4, though its partner is still found. X 110 gives 5 at the right height
    // and at a wrong one, so the sideways fit comes before the height.
    struct TCase {
        TVector3D Lo;
        int Result;
    } cases[] = {{{100, 0, 50}, 1}, {{110, 0, 50}, 5}, {{100, 0, 75}, 4}, {{110, 0, 80}, 5}};
    for (const TCase& k : cases) {
        b.KonsoleTmp().Clear();
        Cuboid(b.KonsoleTmp(), "K", 100, alZ, k.Lo);
        TKSCreator::TFixedConsoleCheck r = c.CheckFixedConsole(b);
        EXPECT_EQ(r.Result, k.Result) << k.Lo[0] << " " << k.Lo[2];
        if (k.Result == 1 || k.Result == 4) {
            EXPECT_EQ(r.Partner, Frame);
        }
    }
}

TEST_F(KResChoice, ApplyDropsReleasedCuboidsAndOptimisesTheJointToALegAlongY) {
    TQvElement::TObjectListX kl;
    TQvContainer scratch("scratch", apNone, false);
    // Makes the cuboid in a scratch container and takes it out again, so that it has no owner and
    // the result can take it over.
    auto cuboid = [&](const std::string& N, double L, TQvAlign A, const TVector3D& Lo) {
        TQvQuader& q = Cuboid(scratch, N, L, A, Lo);
        return scratch.Extract(&q);
    };
    // Released and first in the list, so it also shows that the elements behind it move up: P is
    // at index 0 after the apply.
    TQvElement* zero = cuboid("Z", 25, alZ, {0, 0, -25});
    zero->SetTag(tgFreigeben);
    kl.push_back(zero);
    kl.push_back(cuboid("P", 200, alX, {0, 0, 0}));
    // P reaches from X 0 to 200 and Q begins at Y 50 beside its end. After the apply P ends at 150
    // and Q starts at 0: the 50 taken from one is added to the other, and the joint has moved to
    // the leg along Y.
    kl.push_back(cuboid("Q", 200, alY, {150, 50, 0}));
    kl.push_back(new TQvFrameDestinator("FD", apQv25D, alZ));
    auto r = std::make_unique<TKRes>();
    r->Initialize(1, nullptr, kl, "", 0);
    r->SetVAResult(varOkButNotConnected);
    ASSERT_TRUE(L.ApplyRes(*r));
    TQvElement::TObjectListX& l = *r->KL();
    ASSERT_EQ(l.size(), 3u) << "the released cuboid is gone";
    EXPECT_EQ(l[0]->Name(), "P");
    EXPECT_TRUE(Spans(*l[0], alX, 0, 150)) << "P gives its end to Q";
    EXPECT_TRUE(Spans(*l[1], alY, 0, 250)) << "Q runs on over P's width";
    EXPECT_EQ(Block->FD(), l[2]);

    r->SetVAResult(varStructError);
    EXPECT_FALSE(L.ApplyRes(*r));
    TQvElement* fd = r->KL()->back();
    // Without the destinator Q is last, which ApplyRes has to refuse with an exception, not with
    // false. The outcome is still the error set above, so the check of the list does not depend on
    // it.
    r->KL()->pop_back();
    EXPECT_THROW(L.ApplyRes(*r), std::exception) << "the last element is no destinator";
    // Put back so that the loop below frees it with the others.
    r->KL()->push_back(fd);
    for (TQvElement* e : *r->KL()) {
        delete e;
    }
    // The elements are gone, so the list must not keep their addresses when the result is
    // destroyed.
    r->KL()->clear();
}

TEST_F(KResChoice, TheStatusTableGoesToTheBuilderMessages) {
    BuilderMessages().Open();
    L.SetAdaStatus(astErrorExternal, "nicht verbunden");
    EXPECT_EQ(BuilderMessages().List()[BuilderMessages().Count() - 1],
              "Adaption Ada-01: nicht verbunden");
    EXPECT_EQ(Block->AdaObj()->Status(), astErrorExternal);
    // Counted after the error's message, so an unchanged count shows that the change to astOk
    // wrote nothing.
    const int n = BuilderMessages().Count();
    L.SetAdaStatus(astOk, "");
    EXPECT_EQ(BuilderMessages().Count(), n) << "no message for astOk";
    BuilderMessages().Close();
}

TEST_F(KResChoice, OnlyTheFirstHundredDocksAreSearched) {
    TQvFrameConnector* fc = Block->FC();
    // The list takes over a connector of its own, so it gets a copy and the adaptation keeps the
    // original.
    auto clone = std::make_unique<TQvFrameConnector>();
    clone->CloneDetail(*fc);
    L.SetKonsolenFC(std::move(clone));
    auto docks = std::make_unique<TQvDockList>();
    for (int i = 0; i < 150; ++i) {
        auto d = std::make_unique<TQvDock>("D", apQv25D, alZ, Frame, false, false);
        // The docks are 1000 apart and do not coincide, so none drops out as a duplicate of
        // another place.
        d->Move(i * 1000.0, 0, 50);
        docks->Add(std::move(d));
    }
    L.SetFDList(std::move(docks));
    L.SetKModus({kmNull, kmStumpf});
    TQvElement::TListX coll;
    // The builds are called directly here and read these two globals, so the test sets them
    // itself. coll is empty: there is nothing to collide with.
    KonsoleModel = &M;
    KonsoleCollisionList = &coll;
    for (bool parallel : {false, true}) {
        // Takes out the results but not the docks, so the second way of building starts from the
        // same 150.
        L.Clear();
        if (parallel) {
            L.CommonBuildParallel();
        } else {
            L.CommonBuildSequential();
        }
        EXPECT_EQ(L.Count(), 100) << "one empty console per dock, parallel: " << parallel;
    }
    // coll is a local, so the global must not outlive the test with its address.
    KonsoleModel = nullptr;
    KonsoleCollisionList = nullptr;
}

TEST_F(KResChoice, ABlockWithADestinatorSearchesItsOneDock) {
    auto fd = std::make_unique<TQvFrameDestinator>("Ziel", apQv25D, alZ);
    // The element the destinator stands on becomes the master of the dock, as checked below.
    fd->SetStackRef(Frame);
    fd->Move(300, 0, 50);
    // Taken before the move into the model, which owns the destinator from then on.
    TQvFrameDestinator* raw = fd.get();
    M.Sonstiges().Add(std::move(fd));
    Block->SetFD(raw);
    L.CreateFixedFrameDestList();
    ASSERT_EQ(L.FDList()->size(), 1u);
    TQvDock* d = L.FDList()->front();
    EXPECT_EQ(d->Name(), "Ziel");
    EXPECT_EQ(d->Wohin(), alZ);
    EXPECT_EQ(d->MasterQv(), Frame);
    EXPECT_TRUE(Near(d->Center(), raw->Center()));
}

TEST_F(KSCreatorTest, ConsoleGroupsByTheOwnersIndexAndLengthProperties) {
    auto other = std::make_unique<TQvGroup>("X", apNone, true);
    // A group that belongs to no adaptation. It is in the container first and has to end up behind
    // the consoles.
    M.Konsolen().Add(std::move(other));
    Ada("Ada-01", 100);
    Ada("Ada-02", 300, 250);
    TQvProperties* p = nullptr;
    M.PListe().TryFindOrCreate("Ada-02-Q3", p);
    // The sign makes the length an addition to the one the search found; without a sign, as in the
    // test of the fixed length, it replaces it.
    p->SetOptionen("L=+50");
    TQvElement& released = Block(M.Adaptionen(), "weg", {0, 0, 0}, {1, 1, 1});
    released.SetTag(tgFreigeben);
    TKSCreator::Execute(M);
    EXPECT_EQ(Names(M.Konsolen()), "Ada-01 Ada-02 X");
    EXPECT_FALSE(Named(M.Adaptionen(), "weg")) << "released elements are freed at the end";
    auto* g2 = dynamic_cast<TQvContainer*>(M.Konsolen().GetElement(1));
    ASSERT_TRUE(g2 && g2->Count() > 0);
    auto* q = dynamic_cast<TQvQuader*>(g2->First());
    ASSERT_TRUE(q);
    // The connector is at Z 250 and the frame's top at 50, so the console is 200 long before the
    // 50 are added.
    EXPECT_NEAR(q->Length(alZ), 200 + 50, 1e-6) << "the added length of the property record";
}

TEST_F(KSCreatorTest, AnAdaptationWithoutConnectorThatBuildsNoConsoleIsOk) {
    TQvAdaptation& a = Ada("Ada-01", 100);
    // Extract leaves the connector without an owner, so it is deleted at once.
    delete a.Extract(a.GetFirstFrameConnector());
    a.AdaObj()->OnlyAda = true;
    TKSCreator c;
    c.Init(M);
    c.CollectBlocks();
    EXPECT_TRUE(c.FSBList().empty());
    // The status is set while the blocks are collected; no search has run at this point.
    EXPECT_EQ(a.Status(), astOk);
}

TEST_F(KSCreatorTest, TheScoreWeighsPartsByPositionAndAddsTheirConnections) {
    TQvElement::TObjectListX kl;
    auto part = [&](double G) {
        auto e = std::make_unique<TQvElement>("E", apQv25D, true);
        e->SetGewicht(G);
        kl.push_back(e.release());
    };
    part(10);
    part(20);
    kl.push_back(new TQvFrameDestinator("FD", apQv25D, alZ)); // weight 0: connected
    TKRes r;
    r.Initialize(1, nullptr, kl, "", 0);
    const double cost = TQvProfileHelper::ConnectionCost(apQv25D);
    // The part at index 0 counts with its plain weight, the one at index 1 with one percent more:
    // 10 + 20 + 0.2 = 30.2. Two connections of this profile come on top, and the destinator adds
    // no weight of its own.
    EXPECT_NEAR(r.SortValue(), 10 + 20 + 20 * 0.01 + 2 * cost, 1e-9);
    EXPECT_TRUE(kl.empty()) << "the elements moved into the result";
}

TEST_F(KSCreatorTest, AFixedLengthFromThePropertyRecord) {
    TQvAdaptation& a = Ada("Ada-01", 100);
    TQvProperties* p = nullptr;
    M.PListe().TryFindOrCreate("Ada-01-Q3", p);
    p->SetOptionen("L=100");
    auto src = std::make_unique<TQvDock>("S", apQv25D, alZ, Frame, false, false);
    // These three moves bring the dock's low corner to 100, 0, 50, on the frame's top and straight
    // below the connector.
    src->Move(100 - src->NMinus(alX), alX);
    src->Move(-src->NMinus(alY), alY);
    src->Move(50 - src->NMinus(alZ), alZ);
    TQvElement::TListX coll;
    KonsoleModel = &M;
    KonsoleCollisionList = &coll;
    auto k = TKonsole::Create(kbaIStumpf, src.get(), nullptr, a.GetFirstFrameConnector(),
                              a.KProfile(), {kmStumpf, kmAuflager});
    // Packs the kind above two values of four bits each, here 2 and 1. The kind has to be the one
    // given to Create.
    k->SetVariante(kbaIStumpf * 256 + 2 * 16 + 1);
    k->GetNext();
    // Cleared before the assertions, since a failing ASSERT would leave the test with the globals
    // still pointing at the local list.
    KonsoleModel = nullptr;
    KonsoleCollisionList = nullptr;
    // The free distance is 200 - 50 = 150. It is multiplied by 0 and the fixed 100 takes its
    // place, so the console reaches from 50 to 150 and ends 50 short of the connector, which is
    // why it is not connected.
    EXPECT_EQ(k->DirVarText(), "Z Z=150*0+fix=100");
    ASSERT_FALSE(k->KLTemp().empty());
    EXPECT_TRUE(Spans(*k->KLTemp()[0], alZ, 50, 150));
    EXPECT_FALSE(k->IsConnected());
}
