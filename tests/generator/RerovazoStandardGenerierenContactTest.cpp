// The clamp sheet, the hold-downs and hook clamps, the crank plates and the contacts of kit
// consoles: the items each section makes on a prepared run, and the dispatch's calls in whole runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "QvCatalogueConfig.h"
#include "QvGlobalUtils.h"
#include "QvIndicons.h"
#include "QvIndiconsUtils.h"
#include "QvStrings.h"
#include "RerovazoStandardGenerieren.h"
#include "StdGenTestSupport.h"
#include "SysBase.h"
#include "SysDatabase.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {

using TGen = TRerovazoStandardGenerieren;

// Runs the console generator on small prepared adaptations and compares the item lines it makes
// with literal text. Section tests set Ada, call Restart or Kit to get a generator with a bare
// root item, call one Add method on G and read Items(). Run tests go through Execute, which works
// on Ada alone and leaves G unused. The order matters: Restart takes the profile, the direction
// mode and the ball-contact dimensions from Ada, so a change to Ada has to come before it. Ada
// outlives the cases of a table, so each loop sets again the fields its cases vary.
class StandardGeneratorClamps : public TStdGenRunTest {
protected:
    // The switch and the article groups are in place before Restart, so that the first generator
    // is already made with them.
    void SetUp() override {
        TStdGenRunTest::SetUp();
        // As the ticked "Spanner aktiv" of the adaptation table sets it.
        SpannerAktiv = true;
        Groups.LoadFromFile(QV_KIT_TABLES);
        SetArticleGroups(&Groups);
        Restart();
    }
    // Groups is a member of this fixture, so the pointer handed to SetArticleGroups has to be
    // withdrawn before the fixture is destroyed. The clamp switch goes back to off for the same
    // reason: later tests start without it.
    void TearDown() override {
        SetArticleGroups(nullptr);
        SpannerAktiv = false;
        TStdGenRunTest::TearDown();
    }
    // A fresh generator on the adaptation as it now stands, its items hung under a root.
    void Restart() {
        G = std::make_unique<TGen>();
        G->Initialize(*Ada);
        G->S.Profile = Ada->BaseProfile();
        // Decided here from the reference direction, which is why U and V have to be set before
        // Restart: changing them afterwards would leave the old mode.
        Ada->SetDirCorrMode(Ada->RefIsOrtho() ? dcRefOrtho : dcRefDir);
        // The root is made at level -1, so the first item a section hangs below it shows level 0
        // in the expected lines.
        G->AddNew(G->S.Cur, "", "", "997", "", "", "", TIndiData::imRV, -1, false);
        // With the three anchors on the root, a section can be called alone, without the sections
        // that would have moved them in a whole run.
        G->S.SpannAnchor = G->S.AnlageAnchor = G->S.BlechAnchor = G->S.Cur;
        G->FKugelanlage.InitFromDim(*Ada);
        // A kit base permits the shim from the start. On a standard base the flag keeps the value
        // the generator was made with.
        if (TProfilHelper::IsKB(G->S.Profile)) {
            G->FApplyKTRXShim = TGen::apAllowed;
        }
    }
    // Sets the kit base and restarts, so it has to be the last step of a preparation. KPF1 stays
    // set on Ada afterwards; a test that goes back to a standard base must reset it and call
    // Restart itself, since another Kit() would set it again.
    void Kit() {
        Ada->KPF1 = pfKB25D;
        Restart();
    }
    // The reference not squared: the kit tail takes its swivel branch.
    void Slanted() {
        // Only the fields are set here. A Restart or Kit has to follow before the generator sees
        // the slanted direction.
        Ada->U = "1";
        Ada->V = "1";
    }
    void Row(const std::string& ArtNr, const std::string& Desc, const std::string& Dims) {
        InsertGeneratorArticle(ArtNr, Desc, Dims);
    }
    // The items below the root in tree order, as lines.
    std::vector<std::string> Items() { return ItemLines(G->ResList(), 1); }
    // A failed Execute is reported but the lines are still returned, so callers that index into
    // them guard the size first. Unlike Items(), the result includes the root: the generated items
    // begin at index 1.
    std::vector<std::string> Run() {
        EXPECT_TRUE(TGen::Execute(*Ada));
        return StandardListLines(*Ada);
    }
    std::unique_ptr<TGen> G;
    TArticleGroups Groups;
};

using TLines = std::vector<std::string>;

// ---- clamp sheet ----

TEST_F(StandardGeneratorClamps, ClampSheetOnARasterClamp) {
    // Rest, DimAn and DimSp go into the adaptation; Items are the expected lines below the root.
    // In each line the last but one filled field is the tree level, so 0, 1, 2 here means that the
    // sheet hangs on the raster clamp and the connection point on the sheet.
    struct TCase {
        const char* Why;
        TAnlage Rest;
        const char* DimAn;
        const char* DimSp;
        TLines Items;
    };
    // The V code selects the parts: V25 gives clamp 698614 with the 5 mm sheet 810107, V35 gives
    // the 6 mm sheet 948405. HI in the clamp's string changes the V35 clamp from 499250 to 580958
    // and moves the sheet from X0 to X20.
    const TCase cases[] = {
        {"V25: the 5 mm sheet, the small clamp at the shim height",
         anFlach,
         "V25",
         "50930",
         {"698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z30;;;0;57;;;",
          "810107;;Spannerblech;|LL=47 BB=5 HH=38 Left=False;X0;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;55;;;"}},
        {"V35 with a hinge: the hinged clamp and the sheet set off by 20",
         anFlach,
         "V35",
         "50930 HI",
         {"580958;;Rasterschelle mit Verbindungssatz;;RZ0 Z30;;;0;57;;;",
          "948405;;Spannerblech;|LL=65 BB=6 HH=25 Left=False;X20;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;55;;;"}},
        {"V35 without a hinge",
         anFlach,
         "V35",
         "50930",
         {"499250;;Rasterschelle mit "
          "Verbindungssatz;;RZ0 Z30;;;0;57;;;",
          "948405;;Spannerblech;|LL=65 BB=6 "
          "HH=25 Left=False;X0;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;"
          "55;;;"}},
        {"a point contact at V0, slanted, X0: below the profile, shifted by R",
         anPkt,
         "K16",
         "50930 R10",
         {"698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z-15;;;0;57;;;",
          "810107;;Spannerblech;|LL=47 BB=5 HH=38 Left=False;X0;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;55;;;"}},
        {"a shim code on the ball unit 97898: the lower raster clamp",
         anPkt,
         "97898 V22",
         "50930",
         {"698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z20;;;0;57;;;",
          "810107;;Spannerblech;|LL=47 BB=5 HH=38 Left=False;X0;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;55;;;"}},
        {"a turned MBS ball code and the clamp's own rotation less the front adapter's",
         anPkt,
         "97897 V2",
         "50930",
         {"698614;;Rasterschelle mit Verbindungssatz;;RZ20 Z35 RZ90 RY90 X-14 Y2 Z12.5;;;0;57;;;",
          "810107;;Spannerblech;|LL=47 BB=5 HH=38 Left=False;X0;;;1;56;;;",
          ";;Spannerblechanbindungspunkt;;;;;2;55;;;"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        Ada->DimSp = c.DimSp;
        Ada->SpConn = cnRasterschelle;
        // Only the turned ball code gets a rotation: 30 for the clamp less 10 for the front
        // adapter gives the RZ20 of its expected line. The other cases have 0 and 0, hence RZ0.
        // The std::string is needed because comparing two char pointers would compare addresses.
        Ada->RotSpanner = std::string(c.DimAn) == "97897 V2" ? 30 : 0;
        Ada->StirnAdapterAng = Ada->RotSpanner ? 10 : 0;
        Slanted();
        Restart();
        // The insert text is kept outside the generator. Emptying it makes sure that the check
        // below sees what this case wrote and not the text of the case before.
        SetKonDimSpInsert("");
        EXPECT_TRUE(G->AddClampSheet(G->S.AnlageAnchor, false));
        EXPECT_EQ(Items(), c.Items);
        // ResList counts the root as item 0, so 1 is the clamp, 2 the sheet and 3 the connection
        // point. The anchor has to end on the last of these for later parts to hang there.
        EXPECT_EQ(G->S.BlechAnchor, G->ResList().Items(3)) << "the connection point";
        // Items leaves out the root, so index 1 is the sheet. Its first six characters are the
        // article number, for example 810107, which is what the section offers for insertion.
        EXPECT_EQ(KonDimSpInsert(), c.Items[1].substr(0, 6));
        // A sheet carried by a raster clamp needs neither screws nor a cut in the profile, in
        // contrast to the screwed sheet of the next test.
        EXPECT_EQ(G->AppendJobs().Count(), 0);
        EXPECT_EQ(CutsText(*Ada), "");
    }
}

TEST_F(StandardGeneratorClamps, ClampSheetScrewedOnTheProfile) {
    // Cut is the expected entry in the face cut data, and ScrewRot the part of the screws'
    // placement that depends on the side the sheet is on.
    struct TCase {
        const char* DimAn;
        const char* DimSp;
        const char* Sheet;
        const char* Cut;
        const char* ScrewRot;
    };
    // The cut follows the sheet's width: the 5 mm sheet gets its own.
    const TCase cases[] = {
        {"V0", "50930 T1 A2 C-3.5",
         "810107;;Spannerblech;|LL=47 BB=5 HH=38 Left=True;X17 RZ0 X-17 X2 Z-3.5  X0;;;0;56;;;",
         "bcSubBot psbSpannerblech5L", "RX270 Y2.5"},
        {"V30", "51623",
         "948405;;Spannerblech;|LL=65 BB=6 HH=25 Left=False;X17 RZ0 X-17 X0 Z0  X0;;;0;56;;;",
         "bcSubBot psbSpannerblech6R", "RX90 Y-2.5"},
    };
    // The string with T1 A2 C-3.5 gives Left=True, X2 and Z-3.5; the one without them gives
    // Left=False, X0 and Z0. The side shows again in the end letter of the cut, L or R, and in the
    // screws, RX270 Y2.5 against RX90 Y-2.5. The digit in the cut's name follows BB, 5 or 6.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DimAn);
        Ada->DimAn = c.DimAn;
        Ada->DimSp = c.DimSp;
        Ada->SpConn = cnSpannerblech;
        Restart();
        // The cuts belong to the adaptation and not to the generator, so the first case's cut is
        // removed here before the second is compared.
        Ada->FaceCutData.PassBoolStdList.Clear();
        // Without an anchor and with the flag set, the sheet is screwed directly on the profile:
        // it stands at level 0 with no raster clamp above it.
        EXPECT_TRUE(G->AddClampSheet(nullptr, true));
        EXPECT_EQ(Items(), (TLines{c.Sheet, ";;Spannerblechanbindungspunkt;;;;;1;55;;;"}))
            << "no raster clamp";
        EXPECT_EQ(CutsText(*Ada), c.Cut);
        // An ASSERT, because the loop below reads both jobs and must not run past the end.
        ASSERT_EQ(G->AppendJobs().Count(), 2);
        // The two screws differ in height alone: Z5 for the first and Z15 for the second. Both are
        // to be hung on the connection point later, so they are not yet in the item list and their
        // text shows -1 for the level.
        for (int i = 0; i < 2; ++i) {
            const auto& job = G->AppendJobs().Items(i);
            EXPECT_EQ(job.Dest, G->S.BlechAnchor);
            EXPECT_EQ(job.ImageIndex, 65);
            EXPECT_EQ(job.Source->Text(), std::string("TQvSchraube;;40501;ZS.M5x20;") + c.ScrewRot +
                                              (i ? " X5 Z15" : " X5 Z5") + ";;;-1;-1;;;");
            // The step of a run that takes over the queued items is not called here, so the test
            // frees them. The queue is emptied right after, as it would otherwise keep pointers to
            // deleted items.
            delete job.Source;
        }
        G->AppendJobs().Clear();
    }
}

TEST_F(StandardGeneratorClamps, NoClampSheetOnAStandardConnection) {
    Ada->SpConn = cnStnd;
    Ada->DimAn = "V25";
    Restart();
    // Kept to show that a refused call leaves the anchor where it was, besides adding nothing to
    // the list.
    TIndiData* anchor = G->S.BlechAnchor;
    EXPECT_FALSE(G->AddClampSheet(anchor, false));
    EXPECT_EQ(G->ResList().Count(), 1);
    EXPECT_EQ(G->S.BlechAnchor, anchor);
    // The same call on the same adaptation now succeeds: a contact already built outweighs the
    // standard connection.
    G->S.ContactBuilt = true;
    EXPECT_TRUE(G->AddClampSheet(anchor, false)) << "after a kit contact the clamp needs one";
}

// ---- hold-downs ----

TEST_F(StandardGeneratorClamps, StandardHoldDowns) {
    // The spring's dimensions have to be in the article table, as the first case reads D=6 from
    // there to choose its column.
    Row("55152", "NIEDERHALTEFEDER", "D=6 L20");
    Ada->Spanner = AdaptationObjects::clNiedf;
    // The spring is turned by a further 180 degrees, so 10 gives RZ190 in the expected lines,
    // while the raster clamp of the third case takes the plain RZ10.
    Ada->RotSpanner = 10;
    struct TCase {
        const char* Why;
        const char* DimAn;
        const char* DimSp;
        TVerstellZ Z;
        TLines Items;
        // Counted with the root as 0. The two standard cases end on the column, item 2. The V35
        // case makes four items but leaves the anchor on the spring, item 1.
        int SpannAnchor; // the list index the clamp anchor ends on
    };
    // The contact height selects the column: 55157 at 40, but 63787 at 60 and at the 95 of V35.
    // The Z of the clamp's string is added to a base of 2, so Z1.25 puts the spring at Z3.25. The
    // third case is called without the kit flag and still takes the kit's parts because of its
    // shim code.
    const TCase cases[] = {
        {"the clamp's spring at height 40: its column by D=6",
         "L40",
         "55152",
         vzNone,
         {"55152;;Niederhaltefeder;D=6 L20;RZ190 Z2;;;0;58;;;",
          "55157;;Niederhaltersäule;; Z6.5;;;1;21;;;"},
         2},
        {"no clamp article, a screw jack and height 60: the long column",
         "L60",
         "Z1.25",
         vzSB1,
         {"55152;;Niederhaltefeder;D=6 L20;RZ190 Z3.25;;;0;58;;;",
          "63787;;Niederhaltersäule;; Z-9.25 Z80;;;1;21;;;"},
         2},
        {"V35 is a shim code: the kit's hold-down, 95 high",
         "V35",
         "",
         vzNone,
         {"55152;;Niederhaltefeder;;RZ190 Z2;;;0;58;;;",
          "698614;;Rasterschelle mit Verbindungssatz;;RZ10 Z30;;;0;57;;;",
          "427374;;Aufnahme f.Niederhaltersäule;; X25;;;2;56;;;",
          "63787;;Niederhaltersäule;; X34 Z75 Z70;;;3;21;;;"},
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->DimAn = c.DimAn;
        Ada->DimSp = c.DimSp;
        Ada->VerstellZ = c.Z;
        Restart();
        std::string para = "old";
        // The flag is false throughout this loop: the kit variant is reached by the V code and not
        // by the caller.
        EXPECT_TRUE(G->AddHoldDown(false, para));
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(G->S.SpannAnchor, G->ResList().Items(c.SpannAnchor));
        EXPECT_FALSE(G->S.NhfFederItem);
    }

    std::string para;
    // From here on the refusals: with the switch off the hold-down is left out even though the
    // adaptation still names one.
    SpannerAktiv = false;
    Restart();
    EXPECT_FALSE(G->AddHoldDown(false, para)) << "clamps off";
    SpannerAktiv = true;
    Ada->Anlage = anUnit;
    Restart();
    EXPECT_FALSE(G->AddHoldDown(false, para)) << "a unit needs a kit base";
    // Called on the generator that has just refused. The two calls differ in the kit flag alone,
    // which shows that this flag lets a unit have its hold-down.
    EXPECT_TRUE(G->AddHoldDown(true, para));
    Ada->Spanner = AdaptationObjects::clKnieh;
    Restart();
    EXPECT_FALSE(G->AddHoldDown(false, para));
    // The list holds the bare root, so a refused call has left no half-built items behind.
    EXPECT_EQ(G->ResList().Count(), 1);
}

TEST_F(StandardGeneratorClamps, KitHoldDowns) {
    Ada->Spanner = AdaptationObjects::clNiedf;
    // Z3 enters twice with opposite signs. The spring rises from 2 to Z5, and the raster clamp
    // drops by 3: from 35 to Z32 with a squared reference, and from -25 to Z-28 when slanted.
    Ada->DimSp = "Z3";
    struct TCase {
        const char* Why;
        const char* DimAn;
        bool Square;
        TLines Items;
        const char* Para;
    };
    // Y12 puts a stack item first and hangs both the spring and the column on the root level. The
    // other two cases build the chain spring, clamp, receptacle, column, one level deeper each
    // time. Para repeats the column's place for the caller and ends with a rotation, RZ0 here
    // because neither the clamp nor the contact is turned.
    const TCase cases[] = {
        {"turned Y12: a stack item, no raster clamp and no receptacle",
         "V0 Y12",
         false,
         {"KTRX_StackCalc;pfUndefined;;; RX270 Z-10 Y10;;;0;55;;;",
          "55152;;Niederhaltefeder;;RZ180 Z5 RZ90;;;0;58;;;",
          "55157;;Niederhaltersäule;; X34 Z75 RZ90;;;0;21;;;"},
         " X34 Z75 RZ0"},
        {"Y0 with a squared reference: raster clamp at 35 less Z, receptacle beside",
         "L60",
         true,
         {"55152;;Niederhaltefeder;;RZ180 Z5;;;0;58;;;",
          "698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z32;;;0;57;;;",
          "427374;;Aufnahme f.Niederhaltersäule;; X25;;;2;56;;;",
          "63787;;Niederhaltersäule;; X34 Z75 Z70;;;3;21;;;"},
         " X34 Z75 Z70 RZ0"},
        {"slanted V0: the clamp below the profile",
         "L20",
         false,
         {"55152;;Niederhaltefeder;;RZ180 Z5;;;0;58;;;",
          "698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z-28;;;0;57;;;",
          "427374;;Aufnahme f.Niederhaltersäule;; X25;;;2;56;;;",
          "55157;;Niederhaltersäule;; X34 Z75;;;3;21;;;"},
         " X34 Z75 RZ0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->DimAn = c.DimAn;
        // An empty U and V stand for the squared reference, and "1" in both for the slanted one.
        // They are set before Kit, which evaluates them.
        Ada->U = Ada->V = c.Square ? "" : "1";
        Ada->VerstellZ = vzNone;
        Kit();
        // Filled beforehand to show that the method replaces the text and does not append to it:
        // the expected values have no trace of "old".
        std::string para = "old";
        EXPECT_TRUE(G->AddHoldDown(true, para));
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(para, c.Para);
    }
}

TEST_F(StandardGeneratorClamps, HoldDownParaTakesTheMiniCrankAndTheDeniedRestRotation) {
    Ada->Spanner = AdaptationObjects::clNiedf;
    Ada->RotSpanner = 90;
    Ada->RotAnlage = 30;
    Ada->DimAn = "V0";
    Kit();
    // Set after Kit, since Kit makes a new generator and would lose both fields. The clamp's 90
    // less the mini crank's 180 gives RZ-90, and the contact's 30 that was denied is taken back as
    // a separate RZ-30.
    G->FRotKroepfMini = 180;
    G->FApplyRevertRotAnlage = TGen::apSemiApplied;
    std::string para;
    EXPECT_TRUE(G->AddHoldDown(true, para));
    EXPECT_EQ(para, " X34 Z75 RZ-90 RZ-30");
}

TEST_F(StandardGeneratorClamps, ContactHeights) {
    // The article texts are built to compete: this one has an L=, an x and an H, the next lacks
    // the L=, and the third has H alone. The results 42, 30 and 7 therefore show which source wins
    // when several are present.
    Row("100300", "ANLAGE", "L=42 M8x30 H5");
    Row("100301", "ANLAGE", "D12 M8x30");
    Row("100302", "ANLAGE", "D12 H7");
    // Both this article and the ball-unit one carry L=12, yet 30 and 20 are expected, so their
    // fixed heights take precedence over the text.
    Row("450903", "ANLAGE M8X1", "L=12");
    Row("97897", "ANLAGESCHRAUBE QEM", "L=12");
    struct TCase {
        const char* Why;
        TAnlage Rest;
        const char* DimAn;
        TSpConn Conn;
        bool KB;
        double H;
    };
    // Sources are tried in a fixed order and the first that applies decides. For "H5 V1" on a flat
    // contact the V code gives 10 and H5 is ignored; without a V code H5 gives 5 on a standard
    // base and 0 on a kit base. A screwed sheet gives 80 for "L20 V1", but without the V code the
    // height stays at L20.
    const TCase cases[] = {
        {"V35", anPkt, "L20 V35", cnStnd, false, 95},
        {"the article's L=", anPkt, "100300", cnStnd, false, 42},
        {"the x of its last token", anPkt, "100301", cnStnd, false, 30},
        {"its H", anPkt, "100302", cnStnd, false, 7},
        {"an M8x1 contact", anPkt, "450903", cnStnd, false, 30},
        {"a ball-unit article", anPkt, "97897", cnStnd, false, 20},
        {"a collar bolt's H", anBmB, "DA10 H12", cnStnd, false, 12},
        {"a collar bolt without H", anBmB, "DA10", cnStnd, false, 10},
        {"flat with a V code", anFlach, "H5 V1", cnStnd, false, 10},
        {"flat V0 on a kit base", anFlach, "H5", cnStnd, true, 0},
        {"flat V0 standard", anFlach, "H5", cnStnd, false, 5},
        {"DA8", anPkt, "DA8 L3", cnStnd, false, 50},
        {"X2", anStop, "X2 L3", cnStnd, false, 50},
        {"its L", anStop, "L33", cnStnd, false, 33},
        {"ZP when nothing else", anStop, "ZP14", cnStnd, false, 14},
        {"a screwed sheet lifts it", anBoB, "L20 V1", cnSpannerblech, false, 80},
        {"not without a V code", anBoB, "L20", cnSpannerblech, false, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        Ada->SpConn = c.Conn;
        // Set in both directions, since a kit base left over from one case would change the height
        // of the next.
        Ada->KPF1 = c.KB ? pfKB25D : pfUndefined;
        Restart();
        // Looks up the contact's article for the height calculation, which reads the article's
        // text. It has to follow Restart, as the lookup belongs to the new generator.
        G->ResolveArticle(G->AnArtNr());
        EXPECT_EQ(G->GetHoldDownContactHeight(), c.H);
    }
}

// ---- hook clamps ----

TEST_F(StandardGeneratorClamps, HookClamps) {
    Ada->Spanner = AdaptationObjects::clHaken;
    Ada->DimSp = "DA20 L30";
    Ada->DimAn = "N446863";
    Restart();
    // A text left over from an earlier section. The hook clamp must clear it, or it would turn up
    // on a later item.
    G->FPara = "pending";
    EXPECT_TRUE(G->AddHookClamp());
    EXPECT_EQ(Items(),
              (TLines{";;205;DA50 DB20 L30 H13;;;;0;34;;;", "446863;;22;DA50 L91;;;;1;34;;;"}));
    EXPECT_EQ(G->FPara, "");
    // The diameter from DA is passed on as DB, rounded to two decimals: 20.126 becomes DB20.13.
    // Without an article number in DimAn the second item keeps the dimension string itself, and
    // the DA of the first item is 65 instead of 50.
    Ada->DimAn = "L12.5 D4";
    Ada->DimSp = "DA20.126 L30";
    Restart();
    G->AddHookClamp();
    EXPECT_EQ(Items(),
              (TLines{";;205;DA65 DB20.13 L30 H13;;;;0;34;;;", ";;22;L12.5 D4;;;;1;34;;;"}));
}

TEST_F(StandardGeneratorClamps, HookShimPlateBranches) {
    // Both articles carry dimensions so that the lines show where the text comes from: L50 is
    // taken from here, and the section adds M8 to the fitting piece.
    Row("446862", "SHIMPLATTE", "L50");
    Row("61496", "PASSSTUECK HAKEN", "L50");
    Ada->Spanner = AdaptationObjects::clHaken;
    struct TCase {
        const char* Why;
        const char* DimAn;
        bool Square;
        TLines Items;
    };
    // V1 decides on the shim plate and the slanted direction on the fitting piece, independently
    // of each other. The front plate follows the direction: the hook's own plate when squared, the
    // plain one when slanted.
    const TCase cases[] = {
        {"V1 slanted: shim plate, fitting piece and the plain front plate",
         "V1",
         false,
         {"446862;25;SHIMPLATTE;L50;P;V1;;0;10;;;",
          "61496;25;PASSSTUECK HAKEN;L50|M8;;FD1 FE1 FF1;;1;11;;;",
          "KTRX_StirnplatteTrivex_25D;pfKB25D;;;;;;2;10;;;"}},
        {"V1 squared: the hook's front plate and no fitting piece",
         "V1",
         true,
         {"446862;25;SHIMPLATTE;L50;P;V1;;0;10;;;",
          "KTRX_StirnplatteHakenspanner_25D;pfKB25D;;;;;;1;10;;;"}},
        {"V0 slanted: no shim plate",
         "V0",
         false,
         {"61496;25;PASSSTUECK HAKEN;L50|M8;;FD1 FE1 FF1;;0;11;;;",
          "KTRX_StirnplatteTrivex_25D;pfKB25D;;;;;;1;10;;;"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->DimAn = c.DimAn;
        Ada->U = Ada->V = c.Square ? "" : "1";
        Kit();
        // The hint is shared between the cases. Emptying it lets the V0 case show that no hint is
        // written when there is no shim plate.
        SetKonDimAnHint("");
        // The text goes to the shim plate, as the P in the V1 lines shows. With V0 no item takes
        // it, yet it has to be cleared all the same.
        G->FPara = "P";
        G->FANr = "x";
        G->AddHookShimPlate(G->FPara);
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(G->FPara + G->FANr, "") << "the texts cleared";
        EXPECT_EQ(KonDimAnHint(), std::string(c.DimAn) == "V1"
                                      ? "V0 = ohne Shimplatte, V1 = zusätzliche Shimplatte"
                                      : "");
    }
    // With a fitting piece set in the adaptation the section refuses, and it then leaves the
    // pending text untouched for whoever uses it next.
    Ada->Pass = psMax;
    Kit();
    G->FPara = "P";
    EXPECT_FALSE(G->AddHookShimPlate(G->FPara));
    EXPECT_EQ(G->ResList().Count(), 1) << "a fitting piece of its own";
    EXPECT_EQ(G->FPara, "P");
}

TEST_F(StandardGeneratorClamps, HookClampInARun) {
    Ada->Spanner = AdaptationObjects::clHaken;
    Ada->DimSp = "DA20 L30";
    // The contact's R45 comes back as RZ-45 on the hook clamp, so the clamp is turned against the
    // rest.
    Ada->DimAn = "L12 R45";
    EXPECT_EQ(Run(), (TLines{";;997;;| X Y Z;;;-1;23;;;", ";;205;DA65 DB20 L30 H13;RZ-45;;;0;34;;;",
                             ";;22;L12 R45;;;;1;34;;;", ";pfQv25D;999;;X-12.5 Y-12.5;;;2;23;;;"}))
        << "no standard contact; the hook takes the rest's reverse rotation";
    // In a whole run the hook clamp also needs its cut in the top of the profile.
    EXPECT_EQ(CutsText(*Ada), "bcSubTop psbHookCl");
}

// ---- crank plates ----

TEST_F(StandardGeneratorClamps, MiniCrankPlates) {
    struct TCase {
        const char* Why;
        const char* DimAn;
        // Signed step counts along the axes. Rot is the rotation the section is expected to store
        // for the hold-down that comes later.
        int KPX, KPY, KPZ;
        TLines Items;
        double Rot;
    };
    // The plate's type is built from the size of the steps, and the sign goes into a rotation: -2
    // in X gives SubType=2X with 180, and -3 in Y gives SubType=3X with 270. Diagonal plates need
    // equal counts, so 2 and 1 make none. A step of -1 in Z turns the stack over with RX180 Z10.
    const TCase cases[] = {
        {"one step in X and Y",
         "L5",
         1,
         1,
         0,
         {"KTRX_CrankplateMini;pfUndefined;;;SubType=XY LocalRZ=0 ;;;0;53;;;"},
         0},
        {"two steps back in X, turned over",
         "L5",
         -2,
         0,
         -1,
         {"KTRX_CrankplateMini;pfUndefined;;;SubType=2X ;;;0;53;;;",
          "KTRX_StackCalc;pfUndefined;;;RX180 Z10 RZ180;;;1;55;;;"},
         180},
        {"unequal counts make no plate", "L5", 2, 1, 0, {}, 0},
        {"no crank at all", "L5", 0, 0, 1, {}, 0},
        {"three steps back in Y",
         "X4",
         0,
         -3,
         0,
         {"KTRX_CrankplateMini;pfUndefined;;;SubType=3X  Z-8;;;0;53;;;",
          "KTRX_StackCalc;pfUndefined;;;RZ270;;;1;55;;;"},
         270},
        {"the crank shim's own plate keeps its local turn",
         "698667",
         -1,
         1,
         1,
         {"KTRX_CrankplateMiniSzs;pfUndefined;;;SubType=XY LocalRZ=90  Z25;;;0;53;;;",
          "KTRX_StackCalc;pfUndefined;;;RZ90;;;1;55;;;"},
         90},
        {"the dial gauge at X1",
         "44373 X1",
         3,
         0,
         1,
         {"KTRX_CrankplateMini;pfUndefined;;;SubType=3X LocalRZ=0  Z55;;;0;53;;;"},
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->DimAn = c.DimAn;
        Ada->KPX = c.KPX;
        Ada->KPY = c.KPY;
        Ada->KPZ = c.KPZ;
        Kit();
        // A value no plate produces. If it is still there afterwards, the section made no plate
        // and did not touch the stored rotation, which is what the two empty cases expect.
        G->FRotKroepfMini = -1;
        G->AddCrankplates(true);
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(G->FRotKroepfMini, c.Items.empty() ? -1 : c.Rot);
    }
}

TEST_F(StandardGeneratorClamps, CrankPlates) {
    struct TCase {
        // An empty Line stands for no plate at all.
        int Len, Ang;
        TVerstellXY XY;
        const char* Line;
    };
    // A diagonal angle selects the XY plate, whose own direction already lies at 45: 135 therefore
    // leaves LocalRZ=90. A straight angle is taken over as it is, 270 giving LocalRZ=270. An angle
    // of 30 and a length of 3 match no plate and are passed over silently.
    const TCase cases[] = {
        {2, 135, vxyFSX,
         "KTRX_Crankplate_25D;pfKB25D;; NextIsQv=True;SubType=2XY LocalRZ=90;;;0;53;;;"},
        {1, 270, vxyNone, "KTRX_Crankplate_25D;pfKB25D;;;SubType=X LocalRZ=270;;;0;53;;;"},
        {1, 30, vxyNone, ""},
        {3, 90, vxyNone, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        Ada->CrankLen = c.Len;
        Ada->CrankAng = c.Ang;
        Ada->VerstellXY = c.XY;
        Kit();
        G->AddCrankplates(false);
        EXPECT_EQ(Items(), c.Line[0] ? TLines{c.Line} : TLines{});
    }
    // Back to the standard base. Restart is called directly because Kit would set the kit profile
    // again.
    Ada->KPF1 = pfUndefined;
    Ada->CrankLen = 1;
    Ada->CrankAng = 0;
    Restart();
    G->AddCrankplates(false);
    EXPECT_EQ(Items(), TLines{}) << "only on a kit base";
}

TEST_F(StandardGeneratorClamps, CrankPlateInAKitRun) {
    Ada->KPF1 = pfKB25D;
    Ada->Anlage = anFlach;
    Ada->DimAn = "V0";
    Ada->CrankLen = 1;
    Ada->CrankAng = 90;
    const TLines l = Run();
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[1], ";;971;;;;;0;23;;;");
    EXPECT_EQ(l[2], "KTRX_Shimblock20x20;pfUndefined;;;RZ0 ;;;1;53;;;")
        << "the flat contact, the marker gone with the applied shim";
    // The plate is the last link checked: contact block, shim and front plate stand at levels 1 to
    // 3, so level 4 shows that it hangs on the tail and not beside it.
    EXPECT_EQ(l[5], "KTRX_Crankplate_25D;pfKB25D;;;SubType=X LocalRZ=90;;;4;53;;;")
        << "below the kit tail";
}

// ---- bolt contacts ----

TEST_F(StandardGeneratorClamps, KitBoltContacts) {
    struct TCase {
        const char* Why;
        TAnlage Rest;
        // Passed on as the section's second argument. Where it is false, the section is expected
        // to report the contact as built.
        bool Flag;
        const char* DimAn;
        // A height that goes into the bolt's placement, such as "3" giving Z3 for the crank shim.
        // For the rhomb pin the "2" leaves no trace, as its placement holds the rest rotation.
        const char* Offset;
        TLines Items;
    };
    // The shim code is cut out of the bolt's text: "DA8 DB6 V10 L12" becomes "DA8 DB6  L12", and
    // the double space left behind belongs to the expected line. The angled shim then also changes
    // the XYZ shim's entry from sdXYZ to sdZStirn and the front plate to the one for the angle.
    const TCase cases[] = {
        {"a collar bolt from its dimension string",
         anBmB,
         false,
         "DA10 DB12 L20 H5 X1 F3",
         "",
         {";;0;DA10 DB12 L20 H5 X1 F3;Z0 RZ0;;;0;1;;;",
          "KTRX_Shimblock20x20GruBo25;pfUndefined;;; ;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;2;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;3;51;;;"}},
        {"a rhomb pin at V10 loses its V10 and takes the rest rotation; angled",
         anRhomb,
         true,
         "DA8 DB6 V10 L12",
         "2",
         {";;17;DA8 DB6  L12;RZ15;;;0;1;;;", "KTRX_Shimwinkel20x20;pfUndefined;;; ;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;2;50;;;",
          "KTRX_StirnplatteShimwinkel20_25D;pfKB25D;;;;;;3;51;;;"}},
        {"the crank shim 698667 without a crank: its shim block 20 higher",
         anBoB,
         true,
         "698667",
         "3",
         {"698667;;Bolzen ohne Bund;698667;Z3 RZ0;;;0;1;;;",
          "KTRX_Shimblock20x20SZS;pfUndefined;;;Z25;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;2;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;3;51;;;"}},
        {"the dial gauge 44373 turned Y22",
         anBoB,
         true,
         "44373 Y22",
         "",
         {"KTRX_MeasureClock;;Bolzen ohne Bund;Y22;Z0 RZ0;;;0;1;;;",
          "KTRX_StackCalc;pfUndefined;;; RY90 X10 Z-10;;;1;55;;;",
          "KTRX_Shimblock20x20MC;pfUndefined;;;RZ90 X-62 Z2 SubType=0;;;2;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;3;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;4;51;;;"}},
        {"V1 with a squared reference: the bolt's front plate placed by the pin size 8",
         anBoB,
         true,
         "DA12 DB10 L20 V1",
         "",
         {";;1;DA12 DB10 L20 H0 X0 F;Z0 RZ0;;;0;1;;;",
          "KTRX_StirnplatteBolzen_25D;pfKB25D;;; X-20 Y-20;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;2;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;3;51;;;"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        Ada->RotAnlage = c.Rest == anRhomb ? 15 : 0;
        // A value that no section would choose, so that a change to it can be recognised. It is
        // renewed for each case because the dial gauge overwrites it in the adaptation.
        Ada->KPY = 5;
        Ada->KPZ = 0;
        Kit();
        G->AddKBBoltContact(c.Rest, c.Flag, c.DimAn, c.Offset);
        EXPECT_EQ(Items(), c.Items);
        EXPECT_EQ(G->S.ContactBuilt, !c.Flag)
            << "set by the shim, for a bolt without collar only with a standard bolt";
    }
    // Left by the last case, a plain bolt with V1, which does not touch the crank counts.
    EXPECT_EQ(Ada->KPY, 5);
    Ada->DimAn = "44373 Y22";
    Kit();
    G->AddKBBoltContact(anBoB, true, Ada->DimAn, "");
    // Both counts were 5 and 0 before. Turned by Y22 the dial gauge needs no crank, so both end at
    // 0.
    EXPECT_EQ(Ada->KPY + Ada->KPZ, 0) << "the dial gauge sets the adaptation's crank counts";
    Ada->DimAn = "44373";
    // Set again, since the call before has zeroed it. Without the Y code the section enters its
    // own crank, 3 steps in Y and 1 in Z, over whatever stood there.
    Ada->KPY = 5;
    Kit();
    G->AddKBBoltContact(anBoB, true, Ada->DimAn, "");
    EXPECT_EQ(Ada->KPY, 3);
    EXPECT_EQ(Ada->KPZ, 1);
}

TEST_F(StandardGeneratorClamps, KitBoltOnAStandardBaseIsAShimContact) {
    Ada->Anlage = anBmB;
    Ada->DimAn = "DA10 DB12 L20 V12";
    Restart();
    G->AddKBBoltContact(anBmB, false, Ada->DimAn, "");
    // On a standard base the contact is still built from the shim parts, and this flag records it.
    // The profile then needs the matching cut in its top.
    EXPECT_TRUE(G->S.ContactAsShim);
    EXPECT_EQ(CutsText(*Ada), "bcSubTop psbKombi20");
    const TLines l = Items();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], "KTRX_Shimwinkel20x20;pfUndefined;; NextIsQv=True; ;;;1;53;;;")
        << "angled, a catalogue part follows";
    // The free axes end in FC2 and are listed once. On a kit base the same shim shows FC0 and the
    // group twice.
    EXPECT_EQ(l[2], "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC2;;2;50;;;");

    // Now the kit base with a fitting piece: the section must end before its first item.
    Ada->Pass = psMax;
    Ada->DimAn = "DA10 DB12 L20";
    Kit();
    G->AddKBBoltContact(anBmB, false, Ada->DimAn, "");
    EXPECT_EQ(Items(), TLines{}) << "a kit console with a fitting piece";
}

TEST_F(StandardGeneratorClamps, PinKindItems) {
    struct TCase {
        TAnlage Rest;
        const char* Line;
    };
    // The article number is dropped from the text and the remaining dimensions are kept, "561929
    // X1 L5" becoming "X1 L5". The number after the name tells the kinds apart.
    for (const TCase& c : {TCase{anBoB, ";Bolzen ohne Bund;1;X1 L5;;;;0;47;;;"},
                           TCase{anRhomb, ";Rhombus;17;X1 L5;;;;0;47;;;"},
                           TCase{anCross, ";Kreuz;18;X1 L5;;;;0;47;;;"},
                           TCase{anUnit, ";Spanneinheit;16;X1 L5;;;;0;47;;;"}}) {
        Ada->DimAn = "561929 X1 L5";
        Restart();
        G->AddPinKindItem(c.Rest);
        EXPECT_EQ(Items(), TLines{c.Line});
    }
    Restart();
    // A collar bolt is no pin kind. The section treats such a call as a programming error and
    // asserts instead of making an item.
    EXPECT_THROW(G->AddPinKindItem(anBmB), EAssertionFailed);
}

TEST_F(StandardGeneratorClamps, UnitWithHorizontalAngleGoesOnPastItsPinKind) {
    Ada->Anlage = anUnit;
    // D1 stands for the horizontal angle upwards, which reappears as sdHAPlus on the shim and
    // HorizontalPlus on the swivel.
    Ada->DimAn = "561929 D1";
    Kit();
    G->AddKBUnitHorizontal();
    EXPECT_EQ(Items(),
              (TLines{";Spanneinheit;16;D1;;;;0;47;;;",
                      "KTRX_ShimXYZ;pfUndefined;;DSW0 sdHAPlus;;VA0 VB1 VC1 FA2 FB0 FC0 FA2 FB0 "
                      "FC0;;1;50;;;",
                      "KTRX_DrehSchwenk_25D;pfKB25D;;Aufsatz=HorizontalPlus;;;;2;55;;;"}));
    // The hint is written by the same section, so the user sees the codes that apply to this unit.
    EXPECT_EQ(KonDimAnHint(), "D1/D2 = Horizontalwinkel aufwärts/abwärts geneigt");
}

TEST_F(StandardGeneratorClamps, BoltPinKindOnAStandardConsole) {
    // Gives the second line its text: the pin kind comes first without an article, and the article
    // from the table hangs below it.
    Row("561929", "SHAB", "D20");
    Ada->Anlage = anBoB;
    Ada->DimAn = "561929 X1";
    const TLines l = Run();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], ";Bolzen ohne Bund;1;X1;;;;0;47;;;");
    EXPECT_EQ(l[2], "561929;25;SHAB;D20;;;;1;1;;;");
}

// ---- point, flat, datum, ball, line and auxiliary contacts ----

struct TContactCase {
    // Section is the call under test. It receives the generator as a parameter because Kit makes a
    // new one for each case, after the table has been built.
    const char* Why;
    TAnlage Rest;
    const char* DimAn;
    bool Square;
    std::function<void(TGen&)> Section;
    TLines Items;
};

TEST_F(StandardGeneratorClamps, KitContacts) {
    // The articles need table entries for their description and dimensions to appear; the unit
    // cases reach 97897 by their V code without naming it.
    Row("613381", "KUGELANLAGE RETRACT", "L20");
    Row("97897", "ANLAGESCHRAUBE QEM", "D30 /D20");
    // The direction decides how the console goes on: squared cases end on a front plate, slanted
    // ones on a swivel. The squared MBS unit at V2 is the exception and ends on the turning swivel
    // after its receiving block. Y12 and Y13 share the same stack item and differ afterwards: RZ90
    // alone for Y12, RZ180 with X-5 for Y13.
    const TContactCase cases[] = {
        {"flat V0 with Y0",
         anFlach,
         "V0",
         true,
         [](TGen& G) { G.AddKBFlatContact("N586945"); },
         {"KTRX_Shimblock20x20;pfUndefined;;;RZ0 ;;;0;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;1;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;2;51;;;"}},
        {"flat V12 turned Y13: the turn, then the shift",
         anFlach,
         "V12 Y13",
         false,
         [](TGen& G) { G.AddKBFlatContact("Shimwinkel10x20Excenter"); },
         {"KTRX_StackCalc;pfUndefined;;; RX270 Z-10 Y10;;;0;55;;;",
          "KTRX_Shimwinkel10x20Excenter;pfUndefined;;;RZ0  RZ180 X-5;;;1;49;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZSchwenk; X-25 RZ180;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 "
          "FC0;;2;50;;;",
          "KTRX_SchwenkShimwinkel_25D;pfKB25D;;Aufsatz=Shimwinkel;;;;3;52;;;"}},
        {"flat V12 turned Y12: the turn alone",
         anFlach,
         "V12 Y12",
         true,
         [](TGen& G) { G.AddKBFlatContact("Shimwinkel10x20Excenter"); },
         {"KTRX_StackCalc;pfUndefined;;; RX270 Z-10 Y10;;;0;55;;;",
          "KTRX_Shimwinkel10x20Excenter;pfUndefined;;;RZ0  RZ90;;;1;49;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;2;50;;;",
          "KTRX_StirnplatteShimwinkel20_25D;pfKB25D;;;;;;3;51;;;"}},
        {"the datum pin 427471 on a block: the shim takes no unformatted shift",
         anFlach,
         "427471",
         true,
         [](TGen& G) { G.AddKBDatumContact("427471", ""); },
         {"427471;;; ; RZ0;;;0;12;;;", "41733;;Senkschraube M3x10;; RZ0 Z+5;;;1;47;;;",
          "KTRX_StackCalc;pfUndefined;;;Z-5;;;2;55;;;",
          "KTRX_Shimblock20x20M3;pfUndefined;;;;;;3;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;4;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;5;51;;;"}},
        {"another datum article at V10: the M5 screw and the angle",
         anFlach,
         "896117 V10",
         true,
         [](TGen& G) { G.AddKBDatumContact("896117", ""); },
         {"896117;;; ; RZ0;;;0;12;;;", "752767;;;; RZ0;;;1;47;;;",
          "KTRX_ShimwinkelDatumM5;pfUndefined;;;;;;2;53;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;3;50;;;",
          "KTRX_StirnplatteShimwinkel20_25D;pfKB25D;;;;;;4;51;;;"}},
        {"the retract point 613381, slanted: V1, ball shim and the swivel cap",
         anPkt,
         "L20",
         false,
         [](TGen& G) { G.AddKBPointContact("613381"); },
         {"613381;25;KUGELANLAGE RETRACT;L20;;;;0;48;;;",
          "KTRX_Shimblock20x20BallRetract;pfUndefined;;;RZ0 ;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ180 TXY11 DSW6.5 sdXYZ;;VA1 VB1 VC1 ;;2;50;;;",
          "KTRX_Schwenk_25D;pfKB25D;;Aufsatz=Shim;;;;3;52;;;"}},
        {"a point with DA8: its kind item",
         anPkt,
         "DA8 L20",
         false,
         [](TGen& G) { G.AddKBPointContact(""); },
         {";pfUndefined;2;DA8 L20;;;;0;48;;;",
          "KTRX_Schwenk_25D;pfKB25D;;Aufsatz=Standard;;;;1;52;;;"}},
        {"an MBS unit at V22: angled ball shim, slanted swivel",
         anUnit,
         "V22",
         false,
         [](TGen& G) { G.AddKBBallContact("", true); },
         {"97897;25;ANLAGESCHRAUBE QEM;D30 /D20; RZ0;;;0;48;;;",
          "KTRX_ShimwinkelMBS20;pfUndefined;;;;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZSchwenkL;X-35 RZ180;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 "
          "FC0;;2;50;;;",
          "KTRX_SchwenkShimwinkel_25D;pfKB25D;;Aufsatz=Shimwinkel;;;;3;52;;;"}},
        {"an MBS unit at V2, squared: an MBS code takes the receiving block",
         anUnit,
         "V2",
         true,
         [](TGen& G) { G.AddKBBallContact("", true); },
         {"97897;25;ANLAGESCHRAUBE QEM;D30 /D20; RZ0;;;0;48;;;",
          "KTRX_AufnahmeblockMBS;pfUndefined;;;Z-;;;1;54;;;",
          "KTRX_ShimXYZ;pfUndefined;;DSW0 sdHAAuto;;VA0 VB1 VC1 FA2 FB0 FC0 FA2 FB0 FC0;;2;50;;;",
          "KTRX_DrehSchwenk_25D;pfKB25D;;Aufsatz=Horizontal;;;;3;55;;;"}},
        {"a line contact at V3",
         anLin,
         "V3",
         true,
         [](TGen& G) { G.AddKBLineContact(); },
         {"KTRX_Shimblock20x20Prism;pfUndefined;;;LocalRZ=270;;;0;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;1;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;2;51;;;"}},
        {"an auxiliary point, squared: the knee-lever front plate",
         anHilf,
         "L5",
         true,
         [](TGen& G) { G.AddKBAuxContact(); },
         {";;970;RZ30;Var=False;;;0;23;;;", ";;9;L5;;;;1;1;;;", ";;970;RZ-30;Var=False;;;2;23;;;",
          "KTRX_StirnplatteKniehebelspanner_25D;pfKB25D;;;;;;3;51;;;"}},
        {"an auxiliary point, slanted: the turn cap and its swivel",
         anHilf,
         "L5",
         false,
         [](TGen& G) { G.AddKBAuxContact(); },
         {";;970;RZ30;Var=False;;;0;23;;;", ";;9;L5;;;;1;1;;;",
          "KTRX_DrehAufsatzSpanner_25D;pfKB25D;;;;;;2;52;;;", ";;970;RZ-30;Var=False;;;3;23;;;",
          "KTRX_Schwenk_25D;pfKB25D;;Aufsatz=Dreh;;;;4;52;;;"}},
    };
    for (const TContactCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->Anlage = c.Rest;
        Ada->DimAn = c.DimAn;
        Ada->U = Ada->V = c.Square ? "" : "1";
        // For the auxiliary point the clamp's rotation is put in front as RZ30 and taken back as
        // RZ-30 further down, so that the parts below are not turned with it.
        Ada->RotSpanner = c.Rest == anHilf ? 30 : 0;
        Kit();
        c.Section(*G);
        EXPECT_EQ(Items(), c.Items);
        // The auxiliary contact is exempt, as it goes its own way to the tail.
        EXPECT_TRUE(G->S.ContactBuilt || c.Rest == anHilf);
    }
}

TEST_F(StandardGeneratorClamps, ContactSideEffects) {
    Row("97897", "ANLAGESCHRAUBE QEM", "D30 /D20");
    Ada->Anlage = anFlach;
    Ada->DimAn = "V12";
    Ada->RotAnlage = 30;
    // With this adapter the section writes to the adaptation itself: RotAnlage goes from 30 to 0,
    // because the rotation would otherwise be applied twice.
    Ada->StirnAdapterTyp = staExcenter2;
    Kit();
    G->AddKBFlatContact("Shimwinkel10x20Excenter");
    EXPECT_EQ(Ada->RotAnlage, 0) << "the eccentric adapter turns the angle itself";

    // Back to the centred adapter, so that the ball contacts are tested without the eccentric's
    // effect.
    Ada->StirnAdapterTyp = staCenter;
    Ada->Anlage = anUnit;
    for (const char* v : {"V22", "V2"}) {
        Ada->DimAn = v;
        Kit();
        G->AddKBBallContact("", true);
        // The unit's own article is remembered for the collision tag with either code; the pending
        // flag distinguishes them.
        EXPECT_EQ(G->S.CollisionTagItem->ArtNr(), "97897");
        EXPECT_EQ(G->S.CollisionTagPending, std::string(v) == "V22") << "not for an MBS code";
    }

    Ada->Anlage = anFlach;
    Ada->DimAn = "V12";
    // The fitting piece takes the place of the kit tail: V12 leaves the angle shim and the XYZ
    // shim, without the front plate, and V1 leaves nothing.
    Ada->Pass = psMax;
    Kit();
    G->AddKBFlatContact("Shimwinkel10x20Excenter");
    EXPECT_EQ(Items().size(), 2u) << "a shim code with a fitting piece ends on the XYZ shim";
    Ada->DimAn = "V1";
    Kit();
    G->AddKBFlatContact("N586947");
    EXPECT_EQ(Items(), TLines{}) << "not without a shim code";
}

TEST_F(StandardGeneratorClamps, ShimCodeOnAStandardBaseDropsTheDatabaseContact) {
    Row("67660", "KUGEL D20", "D20");
    Row("450910", "ANLAGE D12", "L20");
    Ada->Anlage = anPkt;
    Ada->DimAn = "450910 V12";
    const TLines l = Run();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[1], "450910;;2;450910 V12;;;;0;48;;;") << "the point group's kind item";
    EXPECT_EQ(l[2], "KTRX_ShimwinkelGruBo25;pfUndefined;; NextIsQv=True;RZ0 ;;;1;53;;;");
    EXPECT_EQ(l[3], "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC2;;2;50;;;");
    for (const std::string& line : l) {
        // rfind with position 0 tests the beginning of the line alone. The kind item also starts
        // with 450910 but has an empty second field, so the 25 is needed to recognise the database
        // contact.
        EXPECT_NE(line.rfind("450910;25;", 0), 0u) << "no database contact: " << line;
    }
    EXPECT_EQ(CutsText(*Ada), "bcSubTop psbKombi20");
}

TEST_F(StandardGeneratorClamps, LineRestWithAHoldDownArticleGetsItsSideItem) {
    Row("56754", "NIEDERHALTER LINIE", "L30");
    Ada->Anlage = anLin;
    Ada->DimAn = "56754";
    const TLines l = Run();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "56754;25;NIEDERHALTER LINIE;L30;;;;0;1;;;");
    // Level 0 puts the item directly under the reference point, and the last place in the list
    // shows that it comes after the whole console.
    EXPECT_EQ(l.back(), "530426;;;;;;;0;34;;;") << "beside the rest, under the reference point";
    // The counter-check: a plain length instead of the hold-down article must not bring the side
    // item.
    Ada->DimAn = "L30";
    for (const std::string& line : Run()) {
        EXPECT_EQ(line.find("530426"), std::string::npos) << line;
    }
}

TEST_F(StandardGeneratorClamps, KitHoldDownInARun) {
    Ada->KPF1 = pfKB25D;
    Ada->Anlage = anFlach;
    Ada->DimAn = "V0";
    Ada->Spanner = AdaptationObjects::clNiedf;
    const TLines l = Run();
    // Compares the beginnings of lines, since the level and the order of the hold-down within the
    // run are not the subject here.
    const auto has = [&l](const std::string& Start) {
        return std::any_of(l.begin(), l.end(),
                           [&](const std::string& s) { return s.rfind(Start, 0) == 0; });
    };
    // Without a Z in the clamp's string the base values appear unchanged: 2 for the spring and 35
    // for the raster clamp.
    EXPECT_TRUE(has("55152;;Niederhaltefeder;;RZ180 Z2;"));
    EXPECT_TRUE(has("698614;;Rasterschelle mit Verbindungssatz;;RZ0 Z35;"));
    EXPECT_TRUE(has("55157;;Niederhaltersäule;; X34 Z75;"));
}

TEST_F(StandardGeneratorClamps, UnitOnAKitBaseCarriesItsToggleClamp) {
    // The toggle clamp has to exist in the article table, as its line is searched for by number.
    Row("50930", "KNIEHEBELSPANNER", "L100");
    Ada->KPF1 = pfKB25D;
    Ada->Anlage = anUnit;
    const auto starts = [](const TLines& L, const std::string& Start) {
        return std::any_of(L.begin(), L.end(),
                           [&](const std::string& s) { return s.rfind(Start, 0) == 0; });
    };
    Ada->DimAn = "N586948";
    TLines l = Run();
    EXPECT_TRUE(starts(l, "KTRX_Shimblock10x10;")) << "the unit's flat contact";
    EXPECT_TRUE(starts(l, "50930;")) << "and its toggle clamp";
    // The same adaptation with another unit article: the horizontal angle takes a different path
    // through the generator, on which no toggle clamp is added.
    Ada->DimAn = "561929";
    l = Run();
    EXPECT_TRUE(starts(l, ";Spanneinheit;16;"));
    EXPECT_FALSE(starts(l, "50930;")) << "a unit with a horizontal angle has none";
}

// ---- a small design end to end ----

// Application folders in a temporary folder for the test's life: the parts look for their
// meshes in the resources, which the run's own start leaves unmade.
class TTempResources {
public:
    // FBin is read in the initialiser, before Restart replaces the binary folder. The environment
    // and the folder come before Restart too, so that they are there when the folders are set up
    // again.
    explicit TTempResources(const std::string& Root) : FBin(AppBinDir()) {
        const char* xdg = std::getenv("XDG_DATA_DIRS");
        // Remembers whether the variable existed, as unset and empty have to be restored
        // differently. The value is copied before setenv, which may invalidate the pointer from
        // getenv.
        FHadXdg = xdg != nullptr;
        FXdg = xdg ? xdg : "";
        setenv("XDG_DATA_DIRS", JoinPath(Root, "share").c_str(), 1);
        ForceFolderPath(JoinPath3(JoinPath(Root, "share"), "Halvor", "Qv-Tessaro-StdGen"));
        Restart(Root);
    }
    // Restores the environment first and then starts the folders again with the old binary folder,
    // so that they are worked out from the original values.
    ~TTempResources() {
        if (FHadXdg) {
            setenv("XDG_DATA_DIRS", FXdg.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_DIRS");
        }
        Restart(FBin);
    }
    // A copy would restore the environment and the folders a second time, the first time while the
    // other object is still in use.
    TTempResources(const TTempResources&) = delete;
    TTempResources& operator=(const TTempResources&) = delete;

private:
    // The existing folders are released before the new binary folder is set, and Init comes last
    // because it builds on it.
    static void Restart(const std::string& Bin) {
        TSysWinDirs::Release();
        TSysWinDirs::SetBinDir(Bin);
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-StdGen", "", 0);
    }
    std::string FBin, FXdg;
    bool FHadXdg = false;
};

// The classes of the elements of a console tree, in line order; "?" marks a line that could
// not be made.
std::vector<std::string> ElementClasses(const TQvTreeContainer& Tree) {
    std::vector<std::string> res;
    const TQvTreeContainer* tree = &Tree;
    for (int i = 0; i < tree->Count(); ++i) {
        const TQvElement& e = *tree->GetElement(i);
        // Two conditions are needed: the plain base class alone could be a legitimate element, and
        // the question mark in the name is what marks the failed line.
        res.push_back(e.ClassName() == "TQvElement" && StartsText("?", e.Name()) ? "?"
                                                                                 : e.ClassName());
    }
    return res;
}

// The console's frame connector adjusted by the solver onto a frame destination set off by
// Offset from where it stands; the reference point stays where the adaptation puts it.
testing::AssertionResult PlacedOnADestination(TQvTreeContainer& Tree, TQvProfile Profil,
                                              const TVector3D& Offset) {
    // The search runs to the end, so with several connectors the last one in the tree is taken.
    TQvElement* connector = nullptr;
    for (int i = 0; i < Tree.Count(); ++i) {
        if (dynamic_cast<TQvFrameConnector*>(Tree.GetElement(i))) {
            connector = Tree.GetElement(i);
        }
    }
    if (!connector) {
        return testing::AssertionFailure() << "no frame connector";
    }
    // The adaptation's X100 Y50 Z20.
    const TVector3D ref{100, 50, 20};
    TQvFrameDestinator dest("Ziel", Profil, alZMinus);
    // The destination's bounds are subtracted, so its lower X and Y sides meet the connector's and
    // its top meets the connector's underside before Offset is added. With 2, -1.5 and -3 it
    // stands 2 further in X, 1.5 back in Y and 3 lower, and the solver has to close that gap.
    const TVector3D m = connector->MinVector();
    dest.Move(m[0] + Offset[0] - dest.NMinus(alX), m[1] + Offset[1] - dest.NMinus(alY),
              m[2] + Offset[2] - dest.NPlus(alZ));
    // Filled by the solver and reported on failure. The callback returns true each time, so it
    // does not stop the calculation.
    int count = 0;
    const bool solved = CalcIndiconsPostAdjustment(
        connector, &dest, nullptr, [](TObject*, int, int, double, double) { return true; }, count,
        50);
    // The distances are added as absolute values, so that an error in one axis cannot cancel one
    // in another.
    double err = 0;
    for (TQvAlign axis : {alX, alY, alZ}) {
        err += std::fabs(AlignDistance(*connector, &dest, axis, alZ));
    }
    // Element 0 is the reference point, the first line of the list. It is compared exactly: the
    // solver may move the parts below it but not the point itself.
    const TVector3D after = Tree.GetElement(0)->PositionVector();
    // The solver accepts a remaining error below 5e-4.
    if (!solved || err >= 5e-4 || after[0] != ref[0] || after[1] != ref[1] || after[2] != ref[2]) {
        return testing::AssertionFailure()
               << "solved " << solved << " after " << count << " steps, error " << err
               << ", reference point " << ref[0] << " " << ref[1] << " " << ref[2] << " -> "
               << after[0] << " " << after[1] << " " << after[2];
    }
    return testing::AssertionSuccess();
}

TEST_F(StandardGeneratorClamps, EndToEndSmallDesignIsGeneratedBuiltAndPlaced) {
    ASSERT_TRUE(ImportArticleList(QV_ARTICLE_LIST).Committed);
    QvCatalogueConfig().LoadFromFile(QV_KIT_TABLES);
    // Needs a name to live to the end of the test, as an unnamed object would restore the folders
    // at once. It has to exist before the trees are built, because that is when the parts look for
    // their meshes.
    const TTempResources resources(Tmp.Path());
    struct TCase {
        const char* Why;
        TProfil Base;
        TAnlage Rest;
        const char* DimAn;
        // The head of the console, from the reference point down through the kit contact.
        TLines Head;
    };
    const TCase cases[] = {
        {"a flat contact V0, centred adapter, squared reference: the shim marker goes",
         pfKB40D,
         anFlach,
         "V0",
         {";;997;;| X100 Y50 Z20;;;-1;23;;;", ";;971;;;;;0;23;;;",
          "KTRX_Shimblock20x20;pfUndefined;;;RZ0 ;;;1;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;2;50;;;",
          "KTRX_StirnplatteShimZentrisch_40D;pfKB40D;;;;;;3;51;;;"}},
        {"a collar bolt from its dimension string",
         pfKB40D,
         anBmB,
         "DA10 DB12 L20 H5 X1 F3",
         {";;997;;| X100 Y50 Z20;;;-1;23;;;", ";;971;;;;;0;23;;;",
          ";;0;DA10 DB12 L20 H5 X1 F3;Z0 RZ0;;;1;1;;;",
          "KTRX_Shimblock20x20GruBo25;pfUndefined;;; ;;;2;53;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;3;50;;;",
          "KTRX_StirnplatteShimZentrisch_40D;pfKB40D;;;;;;4;51;;;"}},
        {"a point contact with a shim code: the marker keeps the shim's free axes",
         pfKB40D,
         anPkt,
         "K16 V12",
         {";;997;;| X100 Y50 Z20;;;-1;23;;;", ";;971;;;;;0;23;;;", ";;972;;; FA0 FB0 FC2;;1;23;;;",
          ";;2;K16 V12;;;;2;48;;;", "KTRX_ShimwinkelGruBo25;pfUndefined;;;RZ0 ;;;3;53;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;4;50;;;",
          "KTRX_StirnplatteShimwinkel20_40D;pfKB40D;;;;;;5;51;;;"}},
        {"the point contact 67660 on a standard base: its kind item",
         pfUndefined,
         anPkt,
         "67660",
         {";;997;;| X100 Y50 Z20;;;-1;23;;;", ";;2;67660;;;;0;12;;;"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A new adaptation for each case instead of Ada, so that no lists, cuts or crank counts
        // are carried from one design to the next.
        TBaseModel::TAdaptation& a = Model.Adaptations().CreateNew();
        a.KPF1 = c.Base;
        a.Anlage = c.Rest;
        a.DimAn = c.DimAn;
        a.Pass = psNone;
        a.StirnAdapterTyp = staCenter;
        // These three have to agree with the reference point written into PlacedOnADestination, or
        // its comparison fails.
        a.X = "100";
        a.Y = "50";
        a.Z = "20";
        // The standard console needs an adjustable part for the solver to work with, here the
        // screw jack. The toggle clamp is named so that its line can be looked for below.
        if (c.Base == pfUndefined) {
            a.VerstellZ = vzSB1;
            a.Spanner = AdaptationObjects::clKnieh;
            a.DimSp = "50930";
        }
        ASSERT_TRUE(TGen::Execute(a));
        const TLines lines = StandardListLines(a);
        // Guards the range below, which would run past the end of a shorter list.
        ASSERT_GE(lines.size(), c.Head.size());
        EXPECT_EQ(TLines(lines.begin(), lines.begin() + c.Head.size()), c.Head);
        auto tree = StringsToTreeContainer(a.StndSL, icStandard);
        const std::vector<std::string> classes = ElementClasses(*tree);
        // Equal counts allow the class at an index to be paired with the line at the same index in
        // the loop below.
        ASSERT_EQ(classes.size(), lines.size()) << "one element a line";
        if (c.Base == pfUndefined) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.rfind("50930;", 0) == 0;
            })) << "the toggle clamp";
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(classes[i], "?") << lines[i];
            // The article number is the text before the first semicolon. For a kit part it is the
            // class name without its prefix: KTRX_ShimXYZ must become an element of class
            // TQvKTRX_ShimXYZ.
            const std::string art = lines[i].substr(0, lines[i].find(';'));
            if (StartsText("KTRX_", art)) {
                EXPECT_EQ(classes[i], "TQv" + art) << "a kit item names its class";
            }
        }
        // The kit's XYZ shim takes a shift in all three axes; the standard console's screw jack
        // only the height, its place on the raster being the frame's.
        EXPECT_TRUE(c.Base == pfUndefined
                        ? PlacedOnADestination(*tree, apQv25D, TVector3D{0, 0, -3})
                        : PlacedOnADestination(*tree, apKB40D, TVector3D{2, -1.5, -3}));
    }
    // The catalogue is shared by the whole program, so the tables loaded above are removed for the
    // tests that follow.
    QvCatalogueConfig().Clear();
}
} // namespace
