// The standard console generator: its item operations and deferred properties on a prepared
// run, and whole runs as the lines of the standard list, against articles each test inserts.
#include <gtest/gtest.h>

#include <algorithm>

#include "BaseModelObjects.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "StdGenTestSupport.h"
#include "SysBase.h"
#include "DbUtils.h"
#include "GestalterUtils.h"
#include "SysDatabase.h"

namespace {

// Checks TRerovazoStandardGenerieren on three levels: whole runs compared line by line with the
// text left in StndSL, single item operations on an initialized generator whose ResList and state
// fields are inspected, and static predicates, tables and update functions called directly. Within
// a fixture the adaptation Ada is the shared state: a test sets its fields and inserts its
// articles first, then runs or prepares a generator. Fields keep their values from one run to the
// next in the same test, so loops set again what must differ. The update tests need no run,
// because they edit lists written out by hand.
class StandardGenerator : public TStdGenRunTest {
protected:
    // An article whose items carry the description Bez.
    void InsertNamed(const std::string& ArtNr, const std::string& Bez, const std::string& Dims) {
        // Bez fills both description columns, so a test does not depend on which of the two the
        // generator reads. The fixed raster 25 comes back as the second field of the generated
        // line, as in "92650;25;DOPPELKUGEL;D20".
        auto q =
            GetSysDatabase().CreateQuery("insert into Artikel (ArtNr, DBezeichnung, "
                                         "NBezeichnung, DDims, Raster) values (?, ?, ?, ?, 25)");
        q->SetParams({ArtNr, Bez, Bez, Dims});
        q->ExecSQL();
    }
    // The lines of the standard list after a run.
    std::vector<std::string> Run(bool ExpectedResult = true) {
        // An expectation and not an assertion, because a gtest ASSERT cannot stand in a function
        // that returns a value; the lines are returned even when the result is wrong.
        EXPECT_EQ(TRerovazoStandardGenerieren::Execute(*Ada), ExpectedResult);
        return Lines();
    }
    // A copy, so that a test can keep the lines of one run while the next run rewrites StndSL.
    std::vector<std::string> Lines() const {
        std::vector<std::string> res;
        for (int i = 0; i < Ada->StndSL.Count(); ++i) {
            res.push_back(Ada->StndSL[i]);
        }
        return res;
    }
    // A generator on the adaptation with its run started by a run on an undefined rest.
    std::unique_ptr<TRerovazoStandardGenerieren> Prepared() {
        auto g = std::make_unique<TRerovazoStandardGenerieren>();
        // The generator reads the adaptation live: tests change fields of Ada after this call, and
        // getters such as GetV then answer from the new DimAn.
        g->Initialize(*Ada);
        return g;
    }
};

// The line format used throughout: fields split by semicolons, the first five being article
// number, raster, Bez, Dim and Para. The eighth is the zero-based index of the parent's line, with
// -1 for a root, and the ninth is the number given when the item was added. Here Bez is 997, Para
// is "| X Y Z", and the item is a root.
const char* const RefPoint = ";;997;;| X Y Z;;;-1;23;;;";

TEST_F(StandardGenerator, UndefinedRestLeavesTheListButResetsModeAndCuts) {
    // List, cuts and hint are all filled before the run, so the checks can tell a reset from
    // something that was empty anyway. The run returns false, yet it still clears the cuts and the
    // hint.
    Ada->Anlage = anUndefined;
    Ada->StndSL.Add("kept;line");
    Ada->FaceCutData.PassBoolStdList.Add();
    SetKonDimAnHint("old hint");
    EXPECT_EQ(Run(false), std::vector<std::string>{"kept;line"});
    EXPECT_EQ(Ada->DirCorrMode(), dcRefOrtho);
    EXPECT_EQ(Ada->FaceCutData.PassBoolStdList.Count(), 0);
    EXPECT_EQ(KonDimAnHint(), "");
}

TEST_F(StandardGenerator, ReferencePointIsTheRoot) {
    const std::vector<std::string> empty = Run();
    // Asserted and not just expected, since indexing a shorter vector below would be undefined
    // behaviour.
    ASSERT_GE(empty.size(), 2u);
    EXPECT_EQ(empty[0], RefPoint) << "the parameters begin with | even for empty texts";
    Ada->X = "10";
    // The decimal comma and the letters in Z show that these texts are never read as numbers on
    // their way into the reference point. The direction dirYP adds RX270 in front of them, where
    // an empty direction leaves the blank after the bar.
    Ada->Y = "-5,5";
    Ada->Z = "abc";
    Ada->Dir = dirYP;
    const std::vector<std::string> filled = Run();
    ASSERT_GE(filled.size(), 1u);
    EXPECT_EQ(filled[0], ";;997;;|RX270 X10 Y-5,5 Zabc;;;-1;23;;;") << "the texts as they stand";
}

TEST_F(StandardGenerator, RestWithoutArticleAndWithDatabaseArticle) {
    EXPECT_EQ(Run(), (std::vector<std::string>{RefPoint, ";;5;D20;;;;0;1;;;",
                                               ";pfQv25D;999;;X-12.5 Y-12.5;;;1;23;;;"}))
        << "the clamp section takes the contact's pending transformation";
    // Before the insert the contact line has no article number and takes D20 from DimAn. Now DimAn
    // names an article, so number, raster and "D20 L30" come from the database, and the X1 behind
    // the number does not show up in the line.
    Insert("100200", "BOLZEN D20", "D20 L30", 25);
    Ada->DimAn = "100200 X1";
    const std::vector<std::string> l = Run();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], "100200;25;;D20 L30;;;;0;1;;;");
    EXPECT_EQ(Ada->DirCorrMode(), dcRefOrtho);
}

// With nothing under the contact to take the half-raster offset, the frame link takes it: the
// contact's axis stands over a bore of the console's top cuboid, not over its corner (a pin's
// screw ran into the cuboid). A kit console keeps its own raster.
TEST_F(StandardGenerator, FrameLinkTakesTheHalfRasterOffsetNothingElseTook) {
    struct TCase {
        TAnlage Anlage;
        const char* Dim;
        bool Kit;
        // The expectation has three forms: a text starting with a semicolon is the whole link
        // line, any other text must occur within it, and an empty text means that the link carries
        // no X shift.
        const char* Link;
    } cases[] = {
        {anBmB, "DA20 DB10 L20 H25", false, ";pfQv25D;999;;X-12.5 Y-12.5;;;1;23;;;"},
        {anRhomb, "DA12 DB10 L20 H25 C8 E2 G4 F2 W45", false,
         ";pfQv25D;999;;X-12.5 Y-12.5;;;1;23;;;"},
        {anPkt, "D20", false, "X-12.5 Y-12.5"},
        {anBmB, "DA20 DB10 L20 H25", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dim);
        Ada->Anlage = c.Anlage;
        Ada->DimAn = c.Dim;
        // Set in both branches because Ada is shared by the cases; a kit value left from one turn
        // would change the next.
        Ada->KPF1 = c.Kit ? pfKB25D : pfUndefined;
        const std::vector<std::string> l = Run();
        const auto link = std::find_if(l.begin(), l.end(), [](const std::string& s) {
            return s.find(";999;") != std::string::npos;
        });
        ASSERT_NE(link, l.end());
        if (c.Link[0] == ';') {
            EXPECT_EQ(*link, c.Link);
        } else if (c.Link[0]) {
            EXPECT_NE(link->find(c.Link), std::string::npos) << *link;
        } else {
            EXPECT_EQ(link->find("X-"), std::string::npos) << *link;
        }
        // Counts the lines carrying the shift over the whole list. This catches a second item that
        // takes the offset as well, which the check of the link line alone would miss. The kit
        // case must end at 0.
        int offsets = 0;
        for (const std::string& s : l) {
            offsets += s.find("X-12.5 Y-12.5") != std::string::npos;
        }
        EXPECT_EQ(offsets, c.Link[0] ? 1 : 0) << "once, on the frame link";
    }
}

TEST_F(StandardGenerator, KitBaseKeepsItsMarkersWhenNoShimApplies) {
    Ada->KPF1 = pfKB25D;
    Ada->DimAn = "D20 V3";
    Ada->Pass = psMax; // a fitting piece: the standard contact
    const std::vector<std::string> l = Run();
    ASSERT_GE(l.size(), 4u) << "the fitting piece follows";
    // The markers form a chain above the contact: 971 hangs under the reference point (parent 0),
    // 972 under 971 (parent 1), and the contact under 972 (parent 2). V3 adds no item between
    // them.
    EXPECT_EQ(l[1], ";;971;;;;;0;23;;;");
    EXPECT_EQ(l[2], ";;972;;;;;1;23;;;");
    EXPECT_EQ(l[3], ";;5;D20 V3;;;;2;1;;;");
}

TEST_F(StandardGenerator, RestRotationRevertedWithTheReverseRotationOnTheFirstItemAfter) {
    Ada->RotAnlage = 30;
    Ada->RotVerstellXY = 90;
    Ada->DimAn = "D20 R45";
    // Each rotation is undone further down the chain. RZ30 stands above the contact and RZ-30
    // below it, and the contact's own R45 is cancelled by RZ-45 in the Para of that same reverting
    // item: 30 + 45 - 30 - 45 = 0. The RZ90 for RotVerstellXY encloses just the frame link and is
    // reverted by RZ-90.
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         RefPoint,
                         ";;970;RZ30;Var=False;;;0;23;;;",
                         ";;5;D20 R45;;;;1;1;;;",
                         ";;970;RZ-30;Var=True RZ-45;;;2;23;;;",
                         ";;970;RZ90 TXY25;Var=False;;;3;23;;;",
                         ";pfQv25D;999;;X-12.5 Y-12.5;;;4;23;;;",
                         ";;970;RZ-90;Var=True;;;5;23;;;",
                     }));
}

TEST_F(StandardGenerator, AppendJobsHangUnderTheirParentAfterTheDispatch) {
    // Built by hand because the job has to be added between Initialize and Execute; the static
    // Execute taking an adaptation leaves no room for that.
    TRerovazoStandardGenerieren g;
    g.Initialize(*Ada);
    // Handed over by raw pointer and not deleted by the test. The null parent makes it a root,
    // hence -1 in its line, and the 7 comes back as the ninth field.
    auto* extra = new TIndiData("500", "", "Extra", "", "", "");
    g.AppendJobs().Add(extra, nullptr, 7);
    ASSERT_TRUE(g.Execute());
    EXPECT_EQ(Lines(), (std::vector<std::string>{RefPoint, ";;5;D20;;;;0;1;;;",
                                                 ";pfQv25D;999;;X-12.5 Y-12.5;;;1;23;;;",
                                                 "500;;Extra;;;;;-1;7;;;"}));
}

TEST_F(StandardGenerator, ReadOnlyRunKeepsTheListByteForByte) {
    // Both lines break the usual format, one with too few fields and one with leading blanks. A
    // list that was parsed and written back would not come out identical.
    Ada->StndSL.Add("a;b;c");
    Ada->StndSL.Add("  with blanks ;;");
    // With the direction 1/1 the run ends in dcRefDir, where runs without U and V end in
    // dcRefOrtho. That makes the side effect visible although the list is untouched.
    Ada->U = "1";
    Ada->V = "1";
    ASSERT_TRUE(TRerovazoStandardGenerieren::ExecuteReadOnly(*Ada));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a;b;c", "  with blanks ;;"}));
    EXPECT_EQ(Ada->DirCorrMode(), dcRefDir) << "the side effects stay";
}

TEST_F(StandardGenerator, AddItemWalksDownUnlessKeptAndTakesThePendingRotation) {
    auto g = Prepared();
    TIndiData* cur = nullptr;
    // cur is both input and output: the new item hangs under it, and with false as the last
    // argument cur then moves to the new item. From null the first item becomes a root.
    g->AddNew(cur, "1", "", "A", "", "", "", TIndiData::imRV, -1, false);
    TIndiData* root = cur;
    // A pending reverse rotation. The next item added takes it into its Para, so "P" becomes "P
    // RZ-12.5", and it is then used up: item 3 gets nothing.
    g->FRevRZ = -12.5;
    g->xFDim = "x";
    g->AddNew(cur, "2", "", "B", "", "P", "", TIndiData::imRV, -1, true);
    EXPECT_EQ(cur, root) << "kept";
    EXPECT_EQ(g->xFDim, "") << "cleared by AddNew";
    // cur still points to the root because item 2 was added with the keep flag, so item 3 becomes
    // a sibling of item 2 and not its child.
    g->AddNew(cur, "3", "", "C", "", "", "", TIndiData::imRV, -1, false);
    ASSERT_EQ(g->ResList().Count(), 3);
    EXPECT_EQ(g->ResList().Items(1)->Para(), "P RZ-12.5");
    EXPECT_EQ(g->ResList().Items(2)->Para(), "") << "only the first item gets it";
    EXPECT_EQ(g->ResList().Items(2)->Parent(), root);
    std::unique_ptr<TIndiData> none;
    g->AddItem(cur, none, TIndiData::imRV, -1, false);
    EXPECT_EQ(g->ResList().Count(), 3) << "an empty item is ignored";
    // Wraps an item that is already in the list, to provoke the assertion. The refused call must
    // leave the pointer in twice, and the release at the end keeps it from deleting an item the
    // list still holds.
    std::unique_ptr<TIndiData> twice(g->ResList().Items(0));
    EXPECT_THROW(g->AddItem(cur, twice, TIndiData::imRV, -1, false), EAssertionFailed);
    (void)twice.release();
}

TEST_F(StandardGenerator, RemoveItemHandsItsChildrenToItsParent) {
    auto g = Prepared();
    TIndiData* cur = nullptr;
    g->AddNew(cur, "", "", "971", "", "", "", TIndiData::imRV, -1, false);
    TIndiData* top = cur;
    g->AddNew(cur, "", "", "972", "", "", "", TIndiData::imRV, -1, false);
    TIndiData* marker = cur;
    g->AddNew(cur, "", "", "1", "", "", "", TIndiData::imRV, -1, false);
    TIndiData* child = cur;
    // The chain is 971, 972, 1. Taking out 972 returns its parent 971, hangs the child there, and
    // sets the caller's pointer to null so that it cannot dangle.
    EXPECT_EQ(g->RemoveItem(marker), top);
    EXPECT_EQ(marker, nullptr);
    EXPECT_EQ(child->Parent(), top);
    EXPECT_EQ(g->ResList().Count(), 2);
    // Lives on the stack and was never added, so the list must not take it out or delete it;
    // RemoveItem asserts instead.
    TIndiData loose("x", "", "", "", "", "");
    TIndiData* p = &loose;
    EXPECT_THROW(g->RemoveItem(p), EAssertionFailed);
}

TEST_F(StandardGenerator, TextHelpers) {
    auto g = Prepared();
    Ada->RotSpanner = 15;
    TIndiData item("1", "", "", "", "Z5", "");
    // Returns RotSpanner plus the second argument and appends that sum as a rotation: 15 + 0 gives
    // RZ15, while 15 - 15 gives 0 and leaves Para alone.
    EXPECT_EQ(g->AddRotSpanner(&item, 0), 15);
    EXPECT_EQ(item.Para(), "Z5 RZ15");
    EXPECT_EQ(g->AddRotSpanner(&item, -15), 0);
    EXPECT_EQ(item.Para(), "Z5 RZ15") << "no zero rotation";
    // The text is joined with a blank and its own leading blank stays, so two blanks stand before
    // X1 below; the trailing one is cut. A text of blanks and a null item both return false and
    // change nothing.
    EXPECT_TRUE(TRerovazoStandardGenerieren::AppendPara(&item, " X1 "));
    EXPECT_FALSE(TRerovazoStandardGenerieren::AppendPara(&item, "  "));
    EXPECT_FALSE(TRerovazoStandardGenerieren::AppendPara(nullptr, "X"));
    EXPECT_EQ(item.Para(), "Z5 RZ15  X1");

    std::string s = "Z3";
    // Half of the raster 25 goes in front of the existing text as X12.5 Y12.5. The call also uses
    // up the mark for this run, which is why MarkStackOnEdge asserts right after it.
    g->SetStackOnEdge(s, 25);
    EXPECT_EQ(s, "X12.5 Y12.5 Z3");
    EXPECT_THROW(g->MarkStackOnEdge(), EAssertionFailed) << "once per run";

    EXPECT_EQ(TRerovazoStandardGenerieren::HorizontalName(7), "HorizontalMinus");
    EXPECT_THROW(TRerovazoStandardGenerieren::HorizontalName(5), EAssertionFailed);

    // X stands without a number and Y is missing; both read as 0, so a caller cannot tell the two
    // apart.
    Ada->DimAn = "N586945 V12 D2 X";
    EXPECT_EQ(g->GetV(), 12);
    EXPECT_EQ(g->GetD(), 2);
    EXPECT_EQ(g->GetX(), 0);
    EXPECT_EQ(g->GetY(), 0);
    EXPECT_EQ(g->GetDShimKind(), 7);
    EXPECT_TRUE(g->IsShimCode());
    Ada->DimAn = "V19";
    EXPECT_FALSE(g->IsShimCode());
    EXPECT_EQ(g->GetDShimKind(), 6);
    // The article number is the first word without its leading N; the parameters behind it are
    // dropped. An empty DimSp gives an empty number and no error.
    Ada->DimAn = "N100200 X1";
    Ada->DimSp = "";
    EXPECT_EQ(g->AnArtNr(), "100200");
    EXPECT_EQ(g->SpArtNr(), "");

    // The keywords match anywhere in the text, as XMEISTER shows, but in upper case only:
    // "meister" is refused below.
    for (const char* t : {"ANLAGESCHR. M8", "XMEISTER", "CLIPHALTER TIRVANE"}) {
        EXPECT_TRUE(TRerovazoStandardGenerieren::IsMBS(t)) << t;
    }
    EXPECT_FALSE(TRerovazoStandardGenerieren::IsMBS("meister"));
    EXPECT_FALSE(TRerovazoStandardGenerieren::IsMBS(""));
}

TEST_F(StandardGenerator, CrankAndLimitParameters) {
    auto g = Prepared();
    EXPECT_EQ(g->GetKPParams(), "");
    Ada->KPX = 2;
    Ada->KPZ = -1;
    // The output follows a fixed order and not that of the options. XM becomes FDX=-1 and ZP
    // becomes FDZ=+1, while YM and YP together leave no FDY at all. A crank value of zero, here
    // KPY, is left out too.
    Ada->SetOptions("HMax=12.5 KBY=3 XM YM YP ZP FRZ=90");
    EXPECT_EQ(g->GetKPXYParams(), "KPX=2");
    EXPECT_EQ(g->GetKPParams(), "KPX=2 KPZ=-1 HMax=12.5 KBY=3 FDX=-1 FDZ=+1 FRZ=90");
}

TEST_F(StandardGenerator, RotationsAndDeferredProperties) {
    auto g = Prepared();
    Ada->RotAnlage = 30;
    TIndiData* cur = nullptr;
    EXPECT_FALSE(g->ApplyRevertRotAnlage(cur, false, true)) << "not requested";
    g->FApplyRevertRotAnlage = TRerovazoStandardGenerieren::apRequested;
    // The second argument denies the rotation. The request still counts as dealt with: the call
    // returns true and the state moves to apSemiApplied, but no item is added and cur stays null.
    EXPECT_TRUE(g->ApplyRevertRotAnlage(cur, true, true));
    EXPECT_EQ(g->FApplyRevertRotAnlage, TRerovazoStandardGenerieren::apSemiApplied)
        << "denied: nothing added";
    EXPECT_EQ(g->ResList().Count(), 0);
    EXPECT_TRUE(TApplyPropertyHelper::IsSettled(TRerovazoStandardGenerieren::apSemiApplied));
    EXPECT_FALSE(TApplyPropertyHelper::IsSettled(TRerovazoStandardGenerieren::apAllowed));

    // With both flags true the rotation carries TXY25 in Dim and Var=True in Para. Since cur was
    // still null, this item is a root and becomes item 0 for the index checks below.
    g->AddRotation(cur, 45.25, true, true);
    EXPECT_EQ(TIndiData::TextOf(cur), ";;970;RZ45.25 TXY25;Var=True;;;-1;23;;;");

    Insert("55162", "AUFNAHME", "D12", 25);
    Ada->Spanner = AdaptationObjects::clNiedf;
    Ada->RotSpanner = 20;
    g->FApplyAufnahmeNhf = TRerovazoStandardGenerieren::apRequested;
    EXPECT_TRUE(g->ApplyAufnahmeNhf(cur, true));
    EXPECT_EQ(g->FApplyAufnahmeNhf, TRerovazoStandardGenerieren::apApplied);
    // The earlier rotation plus two new items: the holder article turned by RZ20, and a rotation
    // of RZ-20 behind it, so that whatever follows is not turned with the holder.
    ASSERT_EQ(g->ResList().Count(), 3);
    EXPECT_EQ(g->ResList().Items(1)->Para(), "Aufnahme f.Niederhaltesäule RZ20");
    EXPECT_EQ(g->ResList().Items(2)->Dim(), "RZ-20");

    Ada->DrehSchwenkParams = "W5";
    // The request is good for one use. The first call appends "W5" to Dim behind a bar; the second
    // finds the property applied and returns false, so the text is not added twice.
    g->FApplyDrehSchwenkParams = TRerovazoStandardGenerieren::apRequested;
    TIndiData joint("1", "", "", "L5", "", "");
    EXPECT_TRUE(g->ApplyDrehSchwenkParams(&joint));
    EXPECT_EQ(joint.Dim(), "L5|W5");
    EXPECT_FALSE(g->ApplyDrehSchwenkParams(&joint)) << "applied once";
}

TEST_F(StandardGenerator, StructureMarkersNeedTheirArticles) {
    auto g = Prepared();
    TIndiData* cur = nullptr;
    EXPECT_THROW(g->AddStructureMarkers(cur), EAssertionFailed);
    Insert("999999", "STRUKTUR", "", 0);
    Insert("999001", "STRUKTUR 1", "", 0);
    // A new generator starts with an empty list, so the count of 2 holds whatever the refused call
    // did to g. cur is set back to null because it must not point into the other generator's
    // items.
    auto h = Prepared();
    cur = nullptr;
    h->AddStructureMarkers(cur);
    ASSERT_EQ(h->ResList().Count(), 2);
    EXPECT_EQ(h->ResList().Items(1)->Parent(), h->ResList().Items(0));
    EXPECT_EQ(cur->ArtNr(), "999001");
}

} // namespace

namespace {

// Tests the functions that refresh an existing list in place. They get hand-written lines and an
// adaptation, so neither a run nor an article is needed, and each test can check that lines
// outside the target keep their exact text.
class StandardGeneratorUpdates : public testing::Test {
protected:
    void SetUp() override {
        Model.Profile = pfQv25D;
        Ada = &Model.Adaptations().CreateNew();
    }
    static TStringList List(std::initializer_list<const char*> Lines) {
        TStringList sl;
        for (const char* l : Lines) {
            sl.Add(l);
        }
        return sl;
    }
    static std::vector<std::string> Lines(const TStringList& SL) {
        std::vector<std::string> res;
        for (int i = 0; i < SL.Count(); ++i) {
            res.push_back(SL[i]);
        }
        return res;
    }
    TBaseModel Model;
    // Created by Model's adaptation list and only referred to here, so the tests never delete it.
    TBaseModel::TAdaptation* Ada = nullptr;
};

TEST_F(StandardGeneratorUpdates, RefDirRefreshesTheFirstReferencePointOnly) {
    Ada->X = "10";
    Ada->Y = "20";
    Ada->Z = "30";
    Ada->Offset = "5";
    TStringList sl =
        List({"1;;5;;P;;;-1;1;;;", ";;997;;Keep | old;;;0;23;;;", ";;997;;Second|old;;;1;23;;;"});
    // Only the text behind the bar is rebuilt, with the offset first: Offset 5 gives Z5, then X10
    // Y20 Z30 follow. "Keep" stays, though the blank before the bar goes. The search stops after
    // the first 997 line.
    TRerovazoStandardGenerieren::UpdateRefDir(*Ada, sl);
    EXPECT_EQ(Lines(sl),
              (std::vector<std::string>{"1;;5;;P;;;-1;1;;;", ";;997;;Keep|Z5 X10 Y20 Z30;;;0;23;;;",
                                        ";;997;;Second|old;;;1;23;;;"}));
    Ada->Offset = "";
    sl = List({";;997;;Own text;;;-1;23;;;"});
    TRerovazoStandardGenerieren::UpdateRefDir(*Ada, sl);
    EXPECT_EQ(sl[0], ";;997;;Own text|X10 Y20 Z30;;;-1;23;;;")
        << "no bar: the text kept, the blank after the bar trimmed for an empty sequence";
}

TEST_F(StandardGeneratorUpdates, DoubleBallSheetsAndSecondReferencePoint) {
    Ada->Anlage = anDopKu;
    // The M values fill the first sheet and the N values the second, with changed names: MD2
    // becomes DD2, ND3 becomes DD3, MX0 becomes NX0. The Q values give the second reference point
    // as X5 Y6 Z7.
    Ada->Bez = "Kugel <<MD2 MF30 MK20 MX0 MY0 MZ1 ND3 NF31 NK21 NX1 NY0 NZ0 QX5 QY6 QZ7>>";
    // Three sheet lines and three reference points, so that the limits show: two sheets are filled
    // and just the middle reference point changes. "994x" is taken as a sheet as well.
    const TStringList original =
        List({";;997;;|a;;;-1;23;;;", ";;994;;;;;0;23;;;", ";;994x;;;;;1;23;;;",
              ";;994;;;;;2;23;;;", ";;997;;P|b;;;3;23;;;", ";;997;;Q|c;;;4;23;;;"});
    TStringList sl;
    // Works on a copy, because the untouched original is needed again at the end of the test.
    sl.Assign(original);
    TRerovazoStandardGenerieren::UpdateDKBlech(*Ada, sl);
    const std::vector<std::string> once = Lines(sl);
    EXPECT_EQ(once, (std::vector<std::string>{
                        ";;997;;|a;;;-1;23;;;",
                        ";;DK-Blech DD2 DF30 DK20 NX0 NY0 NZ1;DD2 DF30 DK20 NX0 NY0 NZ1;;;;0;23;;;",
                        ";;DK-Blech DD3 DF31 DK21 NX1 NY0 NZ0;DD3 DF31 DK21 NX1 NY0 NZ0;;;;1;23;;;",
                        ";;994;;;;;2;23;;;",
                        ";;997;;P| X5 Y6 Z7;;;3;23;;;",
                        ";;997;;Q|c;;;4;23;;;",
                    }));
    // A filled line no longer carries 994, so the search passes it by. The third sheet is
    // therefore the first match in this second pass and receives the M values.
    TRerovazoStandardGenerieren::UpdateDKBlech(*Ada, sl);
    EXPECT_EQ(Lines(sl)[1], once[1]) << "a changed sheet is left alone";
    EXPECT_EQ(Lines(sl)[2], once[2]);
    EXPECT_EQ(Lines(sl)[3],
              ";;DK-Blech DD2 DF30 DK20 NX0 NY0 NZ1;DD2 DF30 DK20 NX0 NY0 NZ1;;;;2;23;;;")
        << "the third sheet is now the first one left";

    Ada->Bez = "Kugel";
    sl.Assign(original);
    TRerovazoStandardGenerieren::UpdateDKBlech(*Ada, sl);
    EXPECT_EQ(Lines(sl), Lines(original)) << "no sheet values";
}

TEST_F(StandardGeneratorUpdates, PointRestSheetOnlyForTheSpecialRestAlone) {
    Ada->Anlage = anPkt;
    Ada->Bez = "<<MD2 MF30>>";
    const TStringList original = List({";;995;;;;;-1;23;;;", ";;995;;;;;0;23;;;"});
    TStringList sl;
    for (const char* dim : {"N67660 K16", "N67660"}) {
        Ada->DimAn = dim;
        // Starts from the unfilled lines in each turn, so the check behind the loop sees the
        // outcome for "N67660" alone. "N67660 K16" is checked separately at the end, where the
        // list must stay as it was.
        sl.Assign(original);
        TRerovazoStandardGenerieren::UpdateBlech(*Ada, sl);
    }
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{";;Blech DD2 DF30 DK NX NY NZ;DD2 DF30 DK NX NY "
                                                   "NZ;;;;-1;23;;;",
                                                   ";;995;;;;;0;23;;;"}))
        << "missing tokens give empty values";
    Ada->DimAn = "N67660 K16";
    sl.Assign(original);
    TRerovazoStandardGenerieren::UpdateBlech(*Ada, sl);
    EXPECT_EQ(Lines(sl), Lines(original));
}

} // namespace

namespace {

using TGen = TRerovazoStandardGenerieren;

TEST(StandardGeneratorGroups, ArticleGroupsAtTheirBounds) {
    struct TCase {
        // A plain function pointer, so every predicate in the table has to be static and take the
        // article text and nothing else.
        bool (*Pred)(const std::string&);
        const char* Name;
        // Empty text is a case of its own: the SHAB group refuses it, while the unit flat group
        // accepts it, as it does "ohne".
        std::vector<std::string> Yes, No;
    };
    // Some groups are ranges compared as text, not as numbers. "45091" belongs to the ball points
    // because its fifth character puts it after "450900", while "450916" is already outside. A
    // lower-case r at the end takes an article out of its group.
    const TCase cases[] = {
        {TGen::IsSHABArticle, "SHAB", {"561929", "717547R"}, {"561929r", "56192", ""}},
        {TGen::IsFlatPinArticle, "flat pin", {"89310", "94041"}, {"89311", "89310r"}},
        {TGen::IsDatumArticle,
         "datum",
         {"896117", "888883", "888890", "888893", "940388"},
         {"888891", "888892", "940389", "896117r"}},
        {TGen::IsDatumPin2Article, "datum pin 2", {"427469", "427472"}, {"427468", "427473"}},
        {TGen::IsBallPointRangeArticle,
         "ball point",
         {"586958", "586965", "450900", "45091"},
         {"586966", "450916", "586957"}},
        {TGen::IsUnitDatumArticle,
         "unit datum: text order",
         {"586954", "450899", "45089"},
         {"79744", "450900", "586958"}},
        {TGen::IsUnitFlatArticle,
         "unit flat",
         {"450883", "586953", "", "ohne"},
         {"450892", "586954", "450882"}},
        {TGen::IsToggleClampArticle, "toggle clamp", {"50930", "88188"}, {"5093"}},
        {TGen::IsCrankShimArticle, "crank shim", {"698667", "643974"}, {"698669"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::string& a : c.Yes) {
            EXPECT_TRUE(c.Pred(a)) << a;
        }
        for (const std::string& a : c.No) {
            EXPECT_FALSE(c.Pred(a)) << a;
        }
    }
    // The article has to come first in the text; the same two words in reverse order do not match.
    EXPECT_TRUE(TGen::IsMBSBallHeadArticle("N97897 K3"));
    EXPECT_FALSE(TGen::IsMBSBallHeadArticle("K3 N97897"));
    EXPECT_TRUE(TGen::IsMBSBallCode("561934", 5));
    EXPECT_FALSE(TGen::IsMBSBallCode("561934", 4));
    EXPECT_FALSE(TGen::IsMBSBallCode("100200", 2));
}

TEST(StandardGeneratorGroups, SmallTables) {
    // Both start with values that no call below returns, so the checks prove that the function
    // writes its outputs. An unknown article such as 4711 writes v3 and 0.
    TClampV v = vNone;
    double size = -1;
    TGen::UnitClampVariant("586956", v, size);
    EXPECT_EQ(v, v21);
    EXPECT_EQ(size, 8);
    TGen::UnitClampVariant("586969", v, size);
    EXPECT_EQ(v, v21);
    EXPECT_EQ(size, 25);
    TGen::UnitClampVariant("4711", v, size);
    EXPECT_EQ(v, v3);
    EXPECT_EQ(size, 0);

    // Type 15 is not a turned type, so both texts must come back untouched as "s" and "r". For 13
    // and 24 they are replaced, each new text starting with a blank.
    std::string stack = "s", rot = "r";
    TGen::TurnedTypeTexts(15, stack, rot);
    EXPECT_EQ(stack + rot, "sr");
    TGen::TurnedTypeTexts(13, stack, rot);
    EXPECT_EQ(stack + "|" + rot, " RX270 Z-10 Y10| RZ180");
    TGen::TurnedTypeTexts(24, stack, rot);
    EXPECT_EQ(stack + "|" + rot, " RY90 X10 Z-10| RZ270");
    EXPECT_FALSE(TGen::IsTurnedType(20));

    std::string col;
    // D=6 selects the article whatever stands behind it; for a size without an entry, such as D=5,
    // the fallback in the third argument is returned.
    TGen::HoldDownColumnArticle(col, "D=6 L20", "x");
    EXPECT_EQ(col, "55157");
    TGen::HoldDownColumnArticle(col, "D=5", "x");
    EXPECT_EQ(col, "x");
    EXPECT_EQ(TGen::LLBBShift("LL2.5 BB-1"), "X2.5 Z-1");
}

TEST_F(StandardGenerator, AdaptationPredicates) {
    auto g = Prepared();
    Ada->Anlage = anRhomb;
    Ada->DimAn = "D20 X4";
    EXPECT_TRUE(g->IsPullOutBoltRest());
    Ada->DimAn = "D20 X5";
    EXPECT_FALSE(g->IsPullOutBoltRest());
    Ada->VerstellZ = vzSB2NT;
    EXPECT_TRUE(g->IsSpacerBlockZ());
    Ada->VerstellZ = vzHub;
    EXPECT_FALSE(g->IsSpacerBlockZ());
    // KPZ on its own does not count as a crank here; the answer turns true once KPY is set as
    // well.
    Ada->KPZ = 1;
    EXPECT_FALSE(g->HasCrankXYZ());
    Ada->KPY = -2;
    EXPECT_TRUE(g->HasCrankXYZ());
    Ada->DimAn = "N55180 L3";
    EXPECT_TRUE(g->IsLineHoldDownArticle());
}

} // namespace

namespace {

// The items' article numbers (or Bez when there is none) with their parents' in list order.
std::string Tree(TIndiData::TList& L) {
    // Writes each item as child<parent, with "-" for no parent. "997<- 9<997" is a root 997 with 9
    // under it. One string thus shows both the list order and the links.
    std::string s;
    auto name = [](const TIndiData* I) {
        return !I ? std::string("-") : I->ArtNr().empty() ? I->Bez() : I->ArtNr();
    };
    for (int i = 0; i < L.Count(); ++i) {
        s += (i ? " " : "") + name(L.Items(i)) + "<" + name(L.Items(i)->Parent());
    }
    return s;
}

TEST_F(StandardGenerator, AuxiliaryPointLinks) {
    auto g = Prepared();
    TIndiData* cur = nullptr;
    // Captures g and cur by reference, so the same helper serves the second generator once g has
    // been replaced and cur set to null. As cur is never kept, every added item hangs under the
    // one before it.
    auto add = [&](const char* ArtNr, const char* Bez, const char* Para = "") {
        g->AddNew(cur, ArtNr, "", Bez, "", Para, "", TIndiData::imDirect, -1, false);
    };
    add("", "997");
    add("", "9");
    add("A1", "x");
    add("A2", "x");
    add("", "111");
    add("A3", "x");
    // Before the call the items form one chain. A1 and A2 then both hang directly under the point
    // 9, while the point 111 stays under A2 and keeps A3.
    g->LinkAuxCuboids();
    EXPECT_EQ(Tree(g->ResList()), "997<- 9<997 A1<9 A2<9 111<A2 A3<111");
    EXPECT_EQ(g->ResList().Items(1)->Dim(), "|QF=False");

    // This angle is taken out of the rotation that the article 55162 brings along: its "rz30 Z1",
    // found in spite of the lower case, ends as "RZ0 Z1" because 30 - 30 = 0.
    Ada->RotSpanner = 30;
    auto h = Prepared();
    g = std::move(h);
    cur = nullptr;
    add("", "997");
    add("", "9");
    add("KTRX_Stirnquader", "x");
    add("", "999");
    add("KTRX_StackCalc", "x");
    add("55162", "x", "rz30 Z1");
    add("KTRX_Other", "x");
    add("50930", "x", "RZ30");
    // The clamp 50930 was added last and deepest, but moves up directly below the point. The stack
    // item follows it, then the front cuboid with its child 999. 55162 becomes a second branch
    // under the point and keeps KTRX_Other.
    g->LinkFrontCuboid();
    EXPECT_EQ(Tree(g->ResList()),
              "997<- 9<997 50930<9 KTRX_StackCalc<50930 KTRX_Stirnquader<KTRX_StackCalc "
              "999<KTRX_Stirnquader 55162<9 KTRX_Other<55162")
        << "clamp and stack item inserted between the point and its children";
    EXPECT_EQ(g->ResList().Items(1)->Dim(), "") << "the front cuboid hangs under the point";
    EXPECT_EQ(g->ResList().Items(2)->Para(), "X109 Z-12");
    EXPECT_EQ(g->ResList().Items(3)->Para(), "X-11.5 Z-20");
    EXPECT_EQ(g->ResList().Items(6)->Para(), "RZ0 Z1");
}

} // namespace

namespace {

TEST_F(StandardGenerator, BallClassification) {
    InsertNamed("450903", "KUGELANLAGE M8X1", "L20/D20");
    InsertNamed("450908", "KUGELANLAGE", "L20/D20");
    InsertNamed("450910", "ANLAGE D12", "L20/D20");
    InsertNamed("97897", "ANLAGESCHRAUBE QEM", "D30 /D20");
    InsertNamed("586954", "UNIT MEISTER", "");
    InsertNamed("586958", "UNIT KUGEL22", "");
    using TK = TRerovazoStandardGenerieren::TKugelanlage;
    struct TCase {
        TAnlage Rest;
        const char* DimAn;
        TK::TGroup Group;
        double DM;
    };
    // The diameter has several sources. 450910 gives 12 from its description although its
    // dimensions say D20, 450908 has no number there and falls back to D20, and "K16" carries its
    // value itself. The same DimAn can change group with the rest: K16 is a point for anPkt and
    // nothing for anUnit.
    const TCase cases[] = {
        {anPkt, "N450903 X1", TK::gM8x1, 20}, {anPkt, "450908", TK::gPoint, 20},
        {anPkt, "450910", TK::gPoint, 12},    {anPkt, "97897 K5", TK::gMBS, 18},
        {anPkt, "K16", TK::gPoint, 16},       {anPkt, "N1234 K0", TK::gNone, 0},
        {anUnit, "586954", TK::gUnitMBS, 36}, {anUnit, "586958", TK::gUnit, 22},
        {anUnit, "K16", TK::gNone, 0},        {anBoB, "450903", TK::gNone, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DimAn);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        // A new object for each case, so no group or diameter from the case before can hide a
        // missing assignment.
        TK k;
        k.InitFromDim(*Ada);
        EXPECT_EQ(k.Group(), c.Group);
        EXPECT_EQ(k.DM(), c.DM);
        EXPECT_EQ(k.HasMBS(), c.Group == TK::gMBS || c.Group == TK::gUnitMBS);
    }
}

TEST_F(StandardGenerator, DoubleBallHasTwoRoots) {
    InsertNamed("92650", "DOPPELKUGEL", "D20");
    Ada->Anlage = anDopKu;
    Ada->DimAn = "K20";
    Ada->Offset = "2";
    Ada->U = "0";
    Ada->V = "0";
    Ada->W = "1";
    Ada->Dir = dirZP;
    Ada->Bez = "DK <<ND3 NF31 NK21 NX1 NY0 NZ0 QX5 QY6 QZ7>>";
    // The first sheet is built from the adaptation: Offset 2 gives DD2, and U, V, W give NX0 NY0
    // NZ1. The second comes from the values in Bez. Each sheet hangs under its own root, and the
    // contact continues from the second one, as its parent index 3 shows.
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         ";;997;;|Z2 X Y Z;;;-1;23;;;",
                         ";;994;DD2 DF30 DK0 NX0 NY0 NZ1;;;;0;23;;;",
                         ";;997;;|Z2 X5 Y6 Z7;;;-1;23;;;",
                         ";;994;DD3 DF31 DK21 NX1 NY0 NZ0;;;;2;23;;;",
                         "92650;25;DOPPELKUGEL;D20;;;;3;1;;;",
                         ";pfQv25D;999 AR\"dirZP\";;;;;4;23;;;",
                     }));
    EXPECT_EQ(Ada->DirCorrMode(), dcNone);
}

TEST_F(StandardGenerator, PointRestWithSheetValues) {
    InsertNamed("67660", "KUGEL D20", "D20");
    InsertNamed("82068", "BLECH", "L10");
    Ada->Anlage = anPkt;
    Ada->DimAn = "N67660";
    Ada->Offset = "2";
    Ada->W = "1";
    Ada->Dir = dirZP;
    Ada->Bez = "<<MD2>>";
    // U and V were never set and leave NX and NY without a number, while W gives NZ1. The plate
    // 82068 hangs under the ball, and the frame link follows the plate.
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         ";;997;;|Z2 X Y Z;;;-1;23;;;",
                         ";;994;DD2 DF30 DK0 NX NY NZ1;;;;0;23;;;",
                         "67660;25;KUGEL D20;D20;;;;1;12;;;",
                         "82068;25;BLECH;L10;;;;2;12;;;",
                         ";pfQv25D;999 AR\"dirZP\";;;;;3;23;;;",
                     }));
    EXPECT_EQ(Ada->DirCorrMode(), dcNone);
    Ada->DimAn = "N67660 K16";
    EXPECT_EQ(Run()[1], ";;2;N67660 K16;;;;0;12;;;") << "any other text takes the normal road";
}

TEST_F(StandardGenerator, BallPlateSheet) {
    InsertNamed("450910", "ANLAGE D12", "L20");
    Ada->Anlage = anPkt;
    Ada->DimAn = "450910";
    Ada->Offset = "1.5";
    Ada->U = "1";
    Ada->V = "2";
    // Not a number, so it counts as 0. The direction 1/2/0 has the length 2.236, which gives 1 /
    // 2.236 = 0.447214 and 2 / 2.236 = 0.894427 in the sheet line.
    Ada->W = "x";
    Ada->ForceOrthoBallPt = true;
    EXPECT_EQ(Run()[1], ";;995;DD1.5 DF30 DK12 NX0.447214 NY0.894427 NZ0;;;;0;23;;;");
    EXPECT_EQ(Ada->DirCorrMode(), dcPlateDirRefOrtho);

    auto g = Prepared();
    // The mode decides whether AddBallPlateSheet acts at all: in the plate mode it goes ahead,
    // with dcRefDir further down it merely notes cbChecked and returns false.
    Ada->SetDirCorrMode(dcPlateDirRefOrtho);
    Ada->U = Ada->V = Ada->W = "0";
    g->FKugelanlage.InitFromDim(*Ada);
    TIndiData* cur = nullptr;
    // A zero vector cannot be brought to length 1, so no item is created. The step still counts as
    // done, with true and cbAdded, and a second call therefore asserts.
    EXPECT_TRUE(g->AddBallPlateSheet(cur));
    EXPECT_EQ(g->ResList().Count(), 0) << "a zero direction adds no sheet";
    EXPECT_EQ(g->FCheckBlechState, TRerovazoStandardGenerieren::cbAdded);
    EXPECT_THROW(g->AddBallPlateSheet(cur), EAssertionFailed) << "once per run";
    auto h = Prepared();
    Ada->SetDirCorrMode(dcRefDir);
    EXPECT_FALSE(h->AddBallPlateSheet(cur));
    EXPECT_EQ(h->FCheckBlechState, TRerovazoStandardGenerieren::cbChecked);
}

} // namespace

namespace {

TEST_F(StandardGenerator, StandardCutsOfTheContact) {
    InsertNamed("67660", "KUGEL D20", "D20");
    InsertNamed("450913", "KUGEL D20", "D20");
    InsertNamed("561929", "SHAB", "D20");
    InsertNamed("94041", "FLACHSTIFT", "D10");
    InsertNamed("896117", "AUFLAGE", "D10");
    struct TCase {
        TAnlage Rest;
        const char* DimAn;
        const char* Cuts;
    };
    // Expected texts read as operation, object and parameters in brackets. For anBoB, X0 leaves
    // the choice to the pin diameter DB, while X1 picks a fixed object. For anFlach without an
    // article the first letter decides: D12 gives a cylinder, L12 a flat body, both added and not
    // subtracted.
    const TCase cases[] = {
        {anBoB, "X0 DB16", "bcSubTop psbD8S"},
        {anBoB, "X0 DB5", "bcSubTop psbNone"}, // pin 5 has no standard cut; the item stays
        {anBoB, "X1", "bcSubTop psbGruBo25"},
        {anRhomb, "X7", "bcSubTop psbGrubo40"},
        {anCross, "X8", "bcSubTop psbGrubo50"},
        {anBmB, "X5", ""},
        {anBoB, "561929 X1", "bcSubTop psbSHAB_gross [ RZ-15]"},
        {anPkt, "N67660", "bcSubTop psbNone"}, // no article number: no article, the pin of DB 0
        {anPkt, "450913", ""},
        {anPkt, "DB12", "bcSubTop psbD8S"},
        {anPkt, "DB5", "bcSubTop psbNone"},
        {anPkt, "X1", "bcSubTop psbGruBo25"},
        {anPkt, "450913 DA8", "bcSubTop psbM8x1"},
        {anLin, "L20 B5", "bcAddTop psbFlaLin [L20 B5]"},
        {anFlach, "94041", "bcSubTop psbGruBo25"},
        {anFlach, "896117", "bcSubTop psbM5"},
        {anFlach, "D12 H5", "bcAddTop psbCyl [D12 H5]"},
        {anFlach, "L12 H5", "bcAddTop psbFlaLin [L12 H5]"},
        {anStop, "D20", ""},
    };
    // Appears in the SHAB case with its sign reversed, as RZ-15; no other expected text in the
    // table contains it.
    Ada->StirnAdapterAng = 15;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DimAn);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        Run();
        EXPECT_EQ(CutsText(*Ada), c.Cuts);
    }
    // Kept out of the table because here the pass matters: the same rest and the same DimAn give
    // three cuts with psMax and none with psNone.
    Ada->Anlage = anRefk;
    Ada->DimAn = "D18";
    Ada->Pass = psMax;
    Run();
    EXPECT_EQ(CutsText(*Ada),
              "bcSubTop psbGruBo25, bcAddBot psbNub25 [FDM], bcSubBot psbNub25M6 [FDM]");
    Ada->Pass = psNone;
    Run();
    EXPECT_EQ(CutsText(*Ada), "") << "each run starts with an empty list";
}

TEST_F(StandardGenerator, CutCodesAndPassShift) {
    auto g = Prepared();
    for (int v : {9, 10, 29, 30}) {
        g->AddShimNubBool(v);
    }
    // The last argument puts this cut at the front of the list: it is added after the four shim
    // cuts but comes first in the text.
    g->AddPassBool(bcAddTop, psbCyl, "front", true);
    EXPECT_EQ(CutsText(*Ada), "bcAddTop psbCyl [front], bcSubTop psbKombiAlt, bcSubTop psbKombi20, "
                              "bcSubTop psbKombi20, bcSubTop psbKombi25");
    EXPECT_EQ(TRerovazoStandardGenerieren::PinBoolObj(16), psbD8S);
    // A pin without an entry gives psbNone, whereas an unknown bush article further down asserts.
    EXPECT_EQ(TRerovazoStandardGenerieren::PinBoolObj(5), psbNone);
    EXPECT_EQ(TRerovazoStandardGenerieren::BushBoolObj("42537"), psbBuboB);
    EXPECT_THROW(TRerovazoStandardGenerieren::BushBoolObj("4711"), EAssertionFailed);

    Ada->Pass = psNone;
    // V7 lies outside the positions 1 to 4. It reads as 0 without a pass and as -1 with one, while
    // a missing V gives the default 1.
    Ada->SetOptions("V7");
    EXPECT_EQ(g->GetPassV(), 0);
    Ada->Pass = psMax;
    EXPECT_EQ(g->GetPassV(), -1);
    Ada->Pass = psNone;
    Ada->SetOptions("");
    EXPECT_EQ(g->GetPassV(), 1);
    // The four positions around the raster cell, built from half the raster 25 (12.5) and one and
    // a half (37.5). V1 to V4 go round the square, so neighbours differ in one coordinate.
    const char* const shifts[] = {"X-12.5 Y-12.5", "X-37.5 Y-12.5", "X-37.5 Y-37.5",
                                  "X-12.5 Y-37.5"};
    for (int v = 1; v <= 4; ++v) {
        Ada->SetOptions("V" + std::to_string(v));
        TIndiData item("1", "", "", "", "", "");
        g->AddPassShift(&item, 25);
        EXPECT_EQ(item.Para(), shifts[v - 1]) << v;
    }
}

TEST_F(StandardGenerator, StandardBoltAppendsItsScrew) {
    // Written out because the two descriptions differ, which InsertNamed cannot do. The generated
    // line shows the one from NBezeichnung.
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, Raster) values "
        "('100200', 'Bolzen Standard', 'BOLZEN D20', 'D20 L30', 25)");
    q->ExecSQL();
    Ada->Anlage = anBoB;
    Ada->DimAn = "100200";
    // The screw comes last in the list but has parent index 1: it hangs under the bolt, beside the
    // frame link and not below it.
    EXPECT_EQ(Run(), (std::vector<std::string>{
                         ";;997;;| X Y Z;;;-1;23;;;", "100200;25;BOLZEN D20;D20 L30;;;;0;1;;;",
                         ";pfQv25D;999;;X-12.5 Y-12.5;;;1;23;;;",
                         "TQvSchraube;;40557;ZS.M6x20;RX180 Z-20;;;1;65;;;"}));
    EXPECT_EQ(CutsText(*Ada), "bcSubTop psbD12S");
}

} // namespace

namespace {

TEST_F(StandardGenerator, FittingPieceSize) {
    struct TCase {
        const char* Why;
        TProfil Profil;
        TPass Pass;
        TSpann Spanner;
        int RotSpanner;
        double L, B, H, HMin;
    };
    // Sizes follow the raster. A double frame with raster 25 gives 25 x 50 with height 50, and one
    // with raster 40 gives 80 x 40 with height 80. HMin is 0.3 of the raster in each row, 7.5 or
    // 12. Turning the knee lever by 90 degrees moves the long side from L to B.
    const TCase cases[] = {
        {"double, psMinQ, no clamp", pfQv25D, psMinQ, AdaptationObjects::clUndefined, 0, 25, 50, 50,
         7.5},
        {"single, knee lever 50930 v1 at 0", pfQv25S, psNone, AdaptationObjects::clKnieh, 0, 175,
         25, 50, 7.5},
        {"single, knee lever 50930 v1 at 90", pfQv25S, psNone, AdaptationObjects::clKnieh, 90, 50,
         150, 50, 7.5},
        {"triple 40 frame counts as double, psMinL", pfQv40T, psMinL,
         AdaptationObjects::clUndefined, 0, 80, 40, 80, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.Profile = c.Profil;
        Ada->Pass = c.Pass;
        Ada->Spanner = c.Spanner;
        Ada->SpConn = cnStnd;
        Ada->RotSpanner = c.RotSpanner;
        Ada->DimSp = "V1";
        auto g = Prepared();
        // The size calculation is called without a run, so the profile, the raster and the clamp
        // it works from are filled in by hand first.
        g->S.Profile = Ada->BaseProfile();
        g->S.R = static_cast<int>(TProfilHelper::GetRaster(g->S.Profile));
        TIndiData clamp("50930", "", "", "", "", "");
        g->S.SpannAnchor = &clamp;
        double l = 0, b = 0, h = 0, hmin = 0, hmax = 0, sx = 0, sy = 0;
        g->CalcFittingPieceSize(l, b, h, hmin, hmax, sx, sy);
        EXPECT_EQ(l, c.L);
        EXPECT_EQ(b, c.B);
        EXPECT_EQ(h, c.H);
        EXPECT_DOUBLE_EQ(hmin, c.HMin);
        EXPECT_EQ(hmax, c.H);
    }
}

TEST_F(StandardGenerator, ContactArticleHeights) {
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, NBezeichnung, NDims) values (?, ?, ?)");
    // The same query is run again for each row with new parameters; just the number and the N
    // columns are filled.
    for (const auto& row :
         std::vector<std::vector<std::string>>{{"100001", "ZENTRIERSPITZE,KURZ", "M24 L30"},
                                               {"100002", "ANLAGESCHRAUBE M8", "H12"},
                                               {"100003", "AUFLAGEKUGEL", "F18 D20 X7"},
                                               {"100004", "REFERENZKUGEL", "L5/D18"},
                                               {"100005", "SONST", "D5"}}) {
        q->SetParams({row[0], row[1], row[2]});
        q->ExecSQL();
    }
    struct TCase {
        const char* ArtNr;
        // A stands for both the first and the second output, which agree in every case. H comes
        // from L, H or X in the dimensions: L30 gives 30, H12 gives 12, X7 gives 7. F18 wins over
        // D20 for 100003.
        double A, H;
    } const cases[] = {{"100001", 32, 30}, {"100002", 20, 12}, {"100003", 18, 7},
                       {"100004", 18, 5},  {"100005", 0, 0},   {"999999", 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ArtNr);
        // Started at -1 so that a zero result proves the outputs were written, also for 999999,
        // which is not in the table.
        double a = -1, b = -1, h = -1;
        TRerovazoStandardGenerieren::GetContactArticleHeights(c.ArtNr, a, b, h);
        EXPECT_EQ(a, c.A);
        EXPECT_EQ(b, c.A);
        EXPECT_EQ(h, c.H);
        // The shared article query must be closed after each call, including the one that finds no
        // record.
        EXPECT_FALSE(ArticleQuery().Active());
    }
}

TEST_F(StandardGenerator, OncePerRunOffsetsAndCuboidContinuation) {
    auto g = Prepared();
    Ada->DrehSchwenk = vrSchwenkUnit;
    TIndiData a("1", "", "", "", "P", ""), b("2", "", "", "", "", "");
    // The first item takes the offset and the second call adds nothing: it is given once per run
    // and not once per item. ApplyRZm90 below behaves the same way with its flag.
    g->AddSchwenkUnitOffset(&a, 12.5);
    g->AddSchwenkUnitOffset(&b, 12.5);
    EXPECT_EQ(a.Para() + "|" + b.Para(), "P X-12.5 Y-12.5|");
    g->S.AddRZm90 = true;
    g->ApplyRZm90(&a);
    g->ApplyRZm90(&b);
    EXPECT_EQ(a.Para() + "|" + b.Para(), "P X-12.5 Y-12.5 RZ-90|");

    Ada->Pass = psMax;
    TIndiData* cur = nullptr;
    // With true as the last argument the continuation is refused and cur stays null, so the item
    // added by the next call is a root, as the -1 in its line shows.
    EXPECT_FALSE(g->AddCuboidContinuation(cur, 25, true));
    EXPECT_TRUE(g->AddCuboidContinuation(cur, 25, false));
    EXPECT_EQ(TIndiData::TextOf(cur),
              ";pfQv25D;TQvQuaderFortsetzung;| QFParams=\"\" KPDir=dirUndefined KPLen=0 "
              "PS=psMax;;;;-1;16;;;");
    EXPECT_TRUE(g->S.HalfOffsDone);
}

} // namespace
