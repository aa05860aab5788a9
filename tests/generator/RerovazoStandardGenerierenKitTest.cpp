// The kit shims, turn and swivel parts of a kit contact, and the adjusters and the frame link
// of the lower console, on a prepared run and in whole runs.
#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "StdGenTestSupport.h"
#include "SysBase.h"
#include "SysDatabase.h"

namespace {

using TGen = TRerovazoStandardGenerieren;

// Prepares one adaptation and a generator bound to it, and lets the tests drive the generator at
// two levels. Step tests set run state and property flags by hand, call a single step and compare
// the items as semicolon-separated text. Run tests go through Execute and read the lines left in
// the adaptation. Steps that look up articles need their rows inserted first. The adaptation is
// shared by reference, so a change to Ada after Initialize is seen by the next step.
class StandardGeneratorLower : public TArtikelAbrufTest {
protected:
    // The model's profile is set before the adaptation is created and before BaseProfile() is
    // read, since the result goes into the run state. Tests change Ada freely afterwards without
    // calling Initialize again.
    void SetUp() override {
        TArtikelAbrufTest::SetUp();
        Model.Profile = pfQv25D;
        Ada = &Model.Adaptations().CreateNew();
        Ada->Anlage = anStop;
        Ada->DimAn = "D20";
        Ada->Pass = psNone; // an undefined one counts as a fitting piece
        G.Initialize(*Ada);
        // A generator that a test makes for itself doesn't get this line. It has to set S.Profile
        // on its own wherever the step branches on the profile or writes it into the item, as the
        // frame link does.
        G.S.Profile = Ada->BaseProfile();
    }
    void TearDown() override {
        // Some tests make Model the current base model. Model is a member and dies after TearDown,
        // so the global pointer is cleared here, which also happens when an ASSERT has ended the
        // test early.
        SetCurrentBaseModel(nullptr);
        TArtikelAbrufTest::TearDown();
    }
    // A kit base with its shim property open, as the dispatch leaves it.
    void Kit() {
        // The kit is marked in two places because the steps read different ones: the pin shims
        // change with KPF1 alone, while AddShimXYZ changes with S.Profile alone.
        Ada->KPF1 = pfKB25D;
        G.S.Profile = pfKB25D;
        G.FApplyKTRXShim = TGen::apAllowed;
    }
    void Raster(int R) {
        G.S.R = R;
        G.S.R2 = 2 * R;
        G.S.R3 = 3 * R;
    }
    // A row found by description and dimensions as the lookups compare them.
    void Row(const std::string& ArtNr, const std::string& Desc, const std::string& Dims, int Raster,
             const std::string& NDims = "") {
        // The description is stored twice, raw and normalized. Items show the normalized
        // description but the raw dimensions, which is why expected lines have "HUBELEMENT" next
        // to an unchanged "M24x1  H= 38- 50".
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, NDims, Raster) "
            "values (?, ?, ?, ?, ?, ?)");
        // The values must follow the column order of the statement. An empty NDims means
        // "normalize Dims"; the cuboid and base plate rows pass their own text instead, such as
        // "25X25X75" for "25x25x75".
        q->SetParams({ArtNr, Desc, NormalizeArticleText(Desc), Dims,
                      NDims.empty() ? NormalizeArticleText(Dims) : NDims,
                      static_cast<std::int64_t>(Raster)});
        q->ExecSQL();
    }
    // The items made so far in tree order, as lines.
    std::vector<std::string> Items() {
        // Fills in the parent numbers that Text() prints, so it has to come before the loop. Tests
        // that read a text without this call expect -1 in that field, even for an item made below
        // another one.
        G.ResList().ValidateParents();
        std::vector<std::string> res;
        for (int i = 0; i < G.ResList().Count(); ++i) {
            res.push_back(G.ResList().Items(i)->Text());
        }
        return res;
    }
    std::vector<std::string> Run() {
        // Execute is static and works without G, so only what is set on Ada or on the model
        // reaches a whole run. EXPECT is used because ASSERT can't return from a function that has
        // a result.
        EXPECT_TRUE(TGen::Execute(*Ada));
        std::vector<std::string> res;
        for (int i = 0; i < Ada->StndSL.Count(); ++i) {
            res.push_back(Ada->StndSL[i]);
        }
        return res;
    }
    // Model owns the adaptation that Ada points to and G works on. Members are destroyed in
    // reverse order, so keeping Model first lets it outlive G.
    TBaseModel Model;
    TBaseModel::TAdaptation* Ada = nullptr;
    TGen G;
};

using Lines = std::vector<std::string>;

// ---- kit shims ----

TEST_F(StandardGeneratorLower, XYZShimForEveryDirectionAndKind) {
    // Line is the whole text of the item left in S.Cur, State the shim property after the call,
    // and ShimText the variant text kept in FApplyKTRXShimParam for a later part.
    struct TCase {
        bool KB;
        TStirnAda Stirn;
        int Kind;
        TShimDirTyp Dir;
        const char* Line;
        TGen::TApplyProperty State;
        const char* ShimText;
    };
    // On a kit base sdXYZ finishes the property at once, while the other directions leave it half
    // applied with a rest text, for example "FA0 FB0 FC2" after sdZSchwenk. Off the kit the same
    // sdZSchwenk is written as sdZStirn, the variants end in FC2, and the property is finished
    // with no rest. Kind and front adapter type decide the RZ, TXY and DSW values: kind 0 has DSW7
    // centred and DSW7.5 with staExcenter1.
    const TCase cases[] = {
        {true, staCenter, 0, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;", TGen::apApplied,
         ""},
        {true, staExcenter1, 0, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY10 DSW7.5 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
         TGen::apApplied, ""},
        {true, staCenter, 1, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ180 TXY11 DSW6.5 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
         TGen::apApplied, ""},
        {true, staExcenter2, 1, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ180 TXY11 DSW6.5 SBRZ90 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
         TGen::apApplied, ""},
        {true, staCenter, 2, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW6.5 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
         TGen::apApplied, ""},
        {true, staExcenter1, 2, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ180 TXY11 DSW6.5 SBRZ90 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
         TGen::apApplied, ""},
        {true, staCenter, 1, sdZSchwenk,
         "KTRX_ShimXYZ;pfUndefined;; sdZSchwenk;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;-1;50;;;",
         TGen::apSemiApplied, "FA0 FB0 FC2"},
        {true, staCenter, 2, sdZPass,
         "KTRX_ShimXYZ;pfUndefined;; sdZPass;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;-1;50;;;",
         TGen::apSemiApplied, "FA0 FB0 FC2"},
        {true, staCenter, 1, sdHAMinus,
         "KTRX_ShimXYZ;pfUndefined;;DSW0 sdHAMinus;;VA0 VB1 VC1 FA2 FB0 FC0 FA2 FB0 FC0;;-1;50;;;",
         TGen::apSemiApplied, "FA2 FB2 FC0"},
        {false, staCenter, 1, sdZSchwenk,
         "KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC2;;-1;50;;;", TGen::apApplied,
         ""},
        {false, staCenter, 1, sdZSchwenkL,
         "KTRX_ShimXYZ;pfUndefined;; sdZStirnL;;VA0 VB0 VC1 FA2 FB2 FC2;;-1;50;;;", TGen::apApplied,
         ""},
        {false, staCenter, 1, sdHAAuto,
         "KTRX_ShimXYZ;pfUndefined;;DSW0 sdHAAuto;;VA0 VB1 VC1 FA2 FB2 FC2;;-1;50;;;",
         TGen::apApplied, ""},
        {false, staCenter, 0, sdXYZ,
         "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 FA2 FB2 FC2;;-1;50;;;",
         TGen::apApplied, ""},
    };
    for (const TCase& c : cases) {
        // Each case needs a fresh generator, because the call moves the shim property on, and a
        // kit base refuses a property that is already applied.
        TGen g;
        g.Initialize(*Ada);
        Ada->StirnAdapterTyp = c.Stirn;
        g.S.Profile = c.KB ? pfKB25D : pfQv25D;
        // Off the kit the property starts at apNone and still ends as apApplied, so the open state
        // is a precondition of the kit base only.
        g.FApplyKTRXShim = c.KB ? TGen::apAllowed : TGen::apNone;
        g.AddShimXYZ(c.Kind, c.Dir);
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(TIndiData::TextOf(g.S.Cur), c.Line);
        EXPECT_EQ(g.FApplyKTRXShim, c.State);
        EXPECT_EQ(g.FApplyKTRXShimParam, c.ShimText);
    }
    struct TBad {
        int Kind;
        TShimDirTyp Dir;
        TGen::TApplyProperty State;
    };
    // Each row differs in one value from kind 0, sdXYZ, apAllowed, which the first row of the
    // table above proves valid. So a direction, a kind above 2 and an already applied property are
    // each refused by themselves.
    for (const TBad& b : {TBad{0, sdXY, TGen::apAllowed}, TBad{0, sdHAAuto, TGen::apAllowed},
                          TBad{3, sdXYZ, TGen::apAllowed}, TBad{0, sdXYZ, TGen::apApplied}}) {
        TGen g;
        g.Initialize(*Ada);
        g.S.Profile = pfKB25D;
        g.FApplyKTRXShim = b.State;
        EXPECT_THROW(g.AddShimXYZ(b.Kind, b.Dir), EAssertionFailed)
            << b.Kind << " " << TShimDirTypHelper::ToString(b.Dir);
    }
}

TEST_F(StandardGeneratorLower, TurnSwivelAndFrontPlateParts) {
    Kit();
    TIndiData* top = nullptr;
    // The turn part records S.Cur as its anchor, so there must be a current item; the check on
    // DrehAnchor below compares with this one.
    G.AddNew(top, "", "", "971", "", "", "", TIndiData::imRV, -1, false);
    G.S.Cur = top;
    EXPECT_THROW(G.NewDrehAufsatz("Shim", 0), EAssertionFailed) << "only with an ortho reference";
    Ada->SetDirCorrMode(dcPlateDirRefOrtho);
    // The New... methods hand back an owning pointer and don't put the part into the list. That is
    // why the list later holds two items, this top one and the stack item, although several parts
    // have been made.
    EXPECT_EQ(TIndiData::TextOf(G.NewDrehAufsatz("Dreh", -22.5).get()),
              "KTRX_Dreh_25D;pfKB25D;;Aufsatz=Dreh;RZ-22.5;;;-1;-1;;;");
    EXPECT_EQ(G.S.DrehAnchor, top);

    // Two angles: a turn-swivel part, anchoring both; the eccentric shim cap takes a stack item.
    Ada->U = "10";
    Ada->V = "20";
    Ada->W = "30";
    Ada->StirnAdapterTyp = staExcenter1;
    // Cleared so that the anchor checks below prove what this call sets. Both anchors land on the
    // new stack item and not on top, because the stack item has become the current end of the
    // chain.
    G.S.DrehAnchor = nullptr;
    // The cap name is matched in lower case too: "shim" with staExcenter1 comes out as ShimK.
    EXPECT_EQ(TIndiData::TextOf(G.NewSwivelShim("shim", false).get()),
              "KTRX_DrehSchwenk_25D;pfKB25D;;Aufsatz=ShimK;;;;-1;-1;;;");
    ASSERT_EQ(G.ResList().Count(), 2);
    EXPECT_EQ(G.ResList().Items(1)->Text(), "KTRX_StackCalc;pfUndefined;;;X-22.5;;;-1;55;;;");
    EXPECT_EQ(G.S.SchwenkAnchor, G.ResList().Items(1));
    EXPECT_EQ(G.S.DrehAnchor, G.ResList().Items(1));
    EXPECT_EQ(TIndiData::TextOf(G.NewSwivelShim("Shim", true).get()),
              "KTRX_DrehSchwenkShimwinkel_25D;pfKB25D;;Aufsatz=Shim;;;;-1;-1;;;")
        << "an angled cap takes no stack item";
    EXPECT_EQ(G.ResList().Count(), 2);
    // One angle: the swivel part alone.
    Ada->W = "0";
    // With W at "0" the turn part falls away although U and V are still 10 and 20. The anchor is
    // cleared first, so that finding it null afterwards shows the swivel part alone leaves it
    // untouched.
    G.S.DrehAnchor = nullptr;
    EXPECT_EQ(G.NewSwivelShim("Dreh", true)->ArtNr(), "KTRX_SchwenkShimwinkel_25D");
    EXPECT_EQ(G.NewSwivelShim("Dreh", false)->ArtNr(), "KTRX_Schwenk_25D");
    EXPECT_EQ(G.S.DrehAnchor, nullptr);

    struct TCase {
        bool Angled, Long;
        TStirnAda Stirn;
        const char* DimAn;
        const char* ArtNrAndPara;
    };
    // The angled plates pick their article by the V value in DimAn: V29 gives the 20 article and
    // V30 already the 25 one. With staExcenter2 the cranked plate is taken without any V, and the
    // length changes its offset from Y-89 to Y-99. The straight plates ignore V, as V40 shows.
    for (const TCase& c : {
             TCase{false, true, staCenter, "V40", "KTRX_StirnplatteShimZentrisch_25D|"},
             TCase{false, false, staExcenter1, "", "KTRX_StirnplatteShimExzentrisch_25D|"},
             TCase{false, false, staExcenter2, "", "KTRX_StirnplatteShimKroepf_25D|"},
             TCase{true, true, staExcenter2, "", "KTRX_StirnplatteShimwinkelKroepf_25D| Y-99 RZ90"},
             TCase{true, false, staExcenter2, "",
                   "KTRX_StirnplatteShimwinkelKroepf_25D| Y-89 RZ90"},
             TCase{true, false, staCenter, "V29", "KTRX_StirnplatteShimwinkel20_25D|"},
             TCase{true, true, staExcenter1, "V30", "KTRX_StirnplatteShimwinkel25_25D|X0 "},
         }) {
        Ada->StirnAdapterTyp = c.Stirn;
        Ada->DimAn = c.DimAn;
        const auto item = G.NewFrontPlateShim(c.Angled, c.Long);
        // Article and parameters are joined with a bar, so blanks at either end of the parameters,
        // as in "X0 ", are part of the comparison.
        EXPECT_EQ(item->ArtNr() + "|" + item->Para(), c.ArtNrAndPara);
    }
}

TEST_F(StandardGeneratorLower, KitShimTailInItsBranches) {
    // RevertRot is the state in which the request to undo the rest rotation ends. It is apApplied
    // where a 970 item was written, apSemiApplied where the turn cap took the rotation over, and
    // still apRequested where nothing was made.
    struct TCase {
        const char* Why;
        TDirCorrMode Mode;
        int RotAnlage;
        const char* DimAn;
        Lines Items;
        TGen::TApplyProperty RevertRot;
    };
    // Stops before the parent number, because the same shim is the first item in one case (-1) and
    // hangs below the 970 item in another (0).
    const char* const Shim1 = "KTRX_ShimXYZ;pfUndefined;;RZ180 TXY11 DSW6.5 sdXYZ;;VA1 VB1 VC1 ;;";
    // Two questions choose the branch: is the reference ortho or free, and is the rest rotation
    // ortho (0, 90, 180) or free (30, 45). A V value in DimAn is the shim code and switches to the
    // angled parts. The 970 item turns back by the negated angle, so 90 gives RZ-90. Its place in
    // the chain matters: with an ortho rotation it precedes the shim, except for the ortho
    // reference with a shim code, where it follows; with a free reference and 30 degrees it comes
    // after the turn part.
    const TCase cases[] = {
        {"ortho reference, ortho rest rotation",
         dcRefOrtho,
         90,
         "D20",
         {";;970;RZ-90;Var=True;;;-1;23;;;",
          "KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW7 sdXYZ;;VA1 VB1 VC1 ;;0;50;;;",
          "KTRX_StirnplatteShimZentrisch_25D;pfKB25D;;;;;;1;51;;;"},
         TGen::apApplied},
        {"ortho reference, free rest rotation: the turn cap takes it",
         dcRefOrtho,
         45,
         "D20",
         {"KTRX_ShimXYZ;pfUndefined;;RZ0 TXY11 DSW6.5 sdXYZ;;VA1 VB1 VC1 ;;-1;50;;;",
          "KTRX_Dreh_25D;pfKB25D;;Aufsatz=Shim;RZ0;;;0;52;;;"},
         TGen::apSemiApplied},
        {"ortho reference, shim code",
         dcPlateDirRefOrtho,
         90,
         "D20 V12",
         {"KTRX_ShimXYZ;pfUndefined;; sdZStirn;;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 FC0;;-1;50;;;",
          ";;970;RZ-90;Var=True;;;0;23;;;",
          "KTRX_StirnplatteShimwinkel20_25D;pfKB25D;;;;;;1;51;;;"},
         TGen::apApplied},
        {"free reference, ortho rest rotation",
         dcRefDir,
         180,
         "D20",
         {";;970;RZ-180;Var=True;;;-1;23;;;", std::string(Shim1) + "0;50;;;",
          "KTRX_DrehSchwenk_25D;pfKB25D;;Aufsatz=Shim;;;;1;52;;;"},
         TGen::apApplied},
        {"free reference, ortho rest rotation, shim code",
         dcRefDir,
         0,
         "D20 V31",
         {";;970;RZ0;Var=True;;;-1;23;;;",
          "KTRX_ShimXYZ;pfUndefined;; sdZSchwenk; X-25 RZ180;VA0 VB0 VC1 FA2 FB2 FC0 FA2 FB2 "
          "FC0;;0;50;;;",
          "KTRX_DrehSchwenkShimwinkel_25D;pfKB25D;;Aufsatz=Shimwinkel;;;;1;52;;;"},
         TGen::apApplied},
        {"free reference, free rest rotation",
         dcRefDir,
         30,
         "D20",
         {std::string(Shim1) + "-1;50;;;", "KTRX_DrehAufsatzShim_25D;pfKB25D;;;;;;0;52;;;",
          ";;970;RZ-30;Var=True;;;1;23;;;",
          "KTRX_DrehSchwenk_25D;pfKB25D;;Aufsatz=Dreh;;;;2;52;;;"},
         TGen::apApplied},
        {"free reference, free rest rotation, shim code: nothing",
         dcRefDir,
         30,
         "D20 V12",
         {},
         TGen::apRequested},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TGen g;
        g.Initialize(*Ada);
        Ada->KPF1 = pfKB25D;
        g.S.Profile = pfKB25D;
        g.FApplyKTRXShim = TGen::apAllowed;
        // The request has to be open before the call, since the tail only moves it on. The last
        // case shows that it stays open when no part fits.
        g.FApplyRevertRotAnlage = TGen::apRequested;
        Ada->SetDirCorrMode(c.Mode);
        Ada->RotAnlage = c.RotAnlage;
        Ada->DimAn = c.DimAn;
        g.AddKBShimTail();
        g.ResList().ValidateParents();
        Lines items;
        for (int i = 0; i < g.ResList().Count(); ++i) {
            items.push_back(g.ResList().Items(i)->Text());
        }
        EXPECT_EQ(items, c.Items);
        EXPECT_EQ(g.FApplyRevertRotAnlage, c.RevertRot);
        // An empty list has no last item, and Count() - 1 would be -1.
        if (!c.Items.empty()) {
            EXPECT_EQ(g.S.Cur, g.ResList().Items(g.ResList().Count() - 1)) << "Cur walks down";
        }
    }
}

TEST_F(StandardGeneratorLower, ShimBlocksAndAnglesForThePin) {
    // The expected text joins article, dimension and parameters. Angled selects the Shimwinkel
    // articles, the others are Shimblock articles.
    struct TCase {
        bool Kit, Angled, StdBolt, MiniCrank;
        TBolzenZapfen Pin;
        int KPZ;
        const char* ArtNrDimPara;
    };
    // An angled shim carries NextIsQv=True unless the system is a kit. MiniCrank wins over the
    // retract pin, and a standard pin without StdBolt falls back to the plain 20x20 article. The
    // bolt size 12.5 becomes part of the article number. The caller's "E" is dropped for the
    // retract and both ZB pins. For the cone pin KPZ decides the offset: 0 adds Z-8, 1 adds
    // nothing.
    const TCase cases[] = {
        {false, true, true, false, zapfenGruBo25, 0, "KTRX_ShimwinkelGruBo25| NextIsQv=True| E"},
        {true, true, true, false, zapfenStd, 0, "KTRX_ShimwinkelStdBolzen12.5|| E"},
        {false, true, false, false, zapfenStd, 0, "KTRX_Shimwinkel20x20| NextIsQv=True| E"},
        {false, false, true, true, zapfenRetract, 0, "KTRX_Shimblock20x20MiniCrank|| E"},
        {false, false, true, false, zapfenRetract, 0, "KTRX_Shimblock20x20Retract||"},
        {false, false, false, false, zapfenZiehZyl, -1, "KTRX_Shimblock20x20ZB||SubType=D16"},
        {false, false, false, false, zapfenZiehCone, 0, "KTRX_Shimblock20x20ZB||SubType=D16 Z-8"},
        {false, false, false, false, zapfenZiehCone, 1, "KTRX_Shimblock20x20ZB||SubType=D16"},
        {false, false, true, false, zapfenGruBo25, 0, "KTRX_Shimblock20x20GruBo25|| E"},
        {false, false, true, false, zapfenSZS, 0, "KTRX_Shimblock20x20SZS|| E"},
        {false, false, true, false, zapfenMC, 0, "KTRX_Shimblock20x20MC||E SubType=3"},
        {false, false, true, false, zapfenStd, 0, "KTRX_ShimblockStdBolzen12.5|| E"},
        {false, false, false, false, zapfenGruBo40, 0, "KTRX_Shimblock20x20|| E"},
    };
    Ada->DimAn = "D16 X3";
    for (const TCase& c : cases) {
        Ada->KPF1 = c.Kit ? pfKB25D : pfUndefined;
        Ada->KPZ = c.KPZ;
        // Starting from null makes each shim a root of its own, so one generator serves all cases.
        // The step returns its item through this reference, and the ASSERT keeps the lines below
        // from following a null pointer.
        TIndiData* parent = nullptr;
        G.AddShimForPin(parent, 16, c.Angled, c.StdBolt, c.MiniCrank, c.Pin, 12.5, "E");
        ASSERT_TRUE(parent);
        EXPECT_EQ(parent->ArtNr() + "|" + parent->Dim() + "|" + parent->Para(), c.ArtNrDimPara);
        EXPECT_EQ(parent->ImageIndex(), 53);
    }
}

TEST_F(StandardGeneratorLower, ShimsForBallAndMeasuringContacts) {
    // Turns a step that returns its item through a pointer reference into a comparable string. A
    // step that makes nothing gives "none" and so fails the comparison instead of crashing.
    auto made = [](auto Add) {
        TIndiData* parent = nullptr;
        Add(parent);
        return parent ? parent->ArtNr() + "|" + parent->Dim() + "|" + parent->Para() : "none";
    };
    auto mbs = [&](bool Angled, int V) {
        // The text passed here must not turn up in any expected result, unlike the "E" of the ball
        // shims further down.
        return made([&](TIndiData*& P) { G.AddShimMBS(P, Angled, V, "unused"); });
    };
    EXPECT_EQ(mbs(true, 35), "KTRX_ShimwinkelWQJ| NextIsQv=True|");
    Ada->StirnAdapterTyp = staExcenter2;
    EXPECT_EQ(mbs(true, 35), "KTRX_ShimwinkelWQJ| NextIsQv=True|RZ270");
    // V picks the article: 19 gives MBS20, 30 gives MBS25 and 35 gives WQJ. The crank adds RZ270
    // to the last two but not to MBS20, so this case has no parameters although staExcenter2 is
    // still set.
    EXPECT_EQ(mbs(true, 19), "KTRX_ShimwinkelMBS20| NextIsQv=True|");
    EXPECT_EQ(mbs(true, 30), "KTRX_ShimwinkelMBS25| NextIsQv=True|RZ270");
    // For straight blocks the limit lies between 13, which still takes the long article, and 14.
    // The crank has no effect on them.
    EXPECT_EQ(mbs(false, 13), "KTRX_Shimblock20x20MBSlang||");
    EXPECT_EQ(mbs(false, 14), "KTRX_Shimblock20x20MBS||");

    auto ball = [&](bool Angled, bool Retract, int V) {
        return made([&](TIndiData*& P) { G.AddShimBall(P, Angled, Retract, V, "E"); });
    };
    // The adapter angle leads the parameters as RZ45 in every ball case below. The crank's RZ270
    // and Excenter=2 follow it only on the angled shim, and the caller's text comes last.
    Ada->StirnAdapterAng = 45;
    EXPECT_EQ(ball(true, false, 20),
              "KTRX_ShimwinkelGruBo25| NextIsQv=True|RZ45 RZ270 Excenter=2 E");
    EXPECT_EQ(ball(false, false, 20), "KTRX_Shimblock20x20GruBo25||RZ45 E");
    Ada->StirnAdapterTyp = staCenter;
    EXPECT_EQ(ball(true, true, 20), "KTRX_Shimwinkel20x20BallRetract| NextIsQv=True|RZ45 E");
    EXPECT_EQ(ball(false, true, 20), "KTRX_Shimblock20x20BallRetract||RZ45 E");
    Ada->DimAn = "DA8 V12";
    EXPECT_EQ(ball(true, false, 12), "KTRX_ShimwinkelM8x1| NextIsQv=True|RZ45 E");
    EXPECT_EQ(ball(false, false, 12), "KTRX_ShimblockM8x1||RZ45 E");
    // Only KPF1 changes here, which is enough to drop NextIsQv=True from the dimension.
    Ada->KPF1 = pfKB25D;
    EXPECT_EQ(ball(true, false, 12), "KTRX_ShimwinkelM8x1||RZ45 E") << "a kit system";
}

// ---- height and XY adjusters ----

TEST_F(StandardGeneratorLower, ScrewJackLookupsByDescriptionAndSize) {
    struct TCase {
        TVerstellZ Kind;
        const char* Description;
        const char* Size;
    };
    // Both search terms are needed: vzSB1 and vzSB2 share a description and differ in size, while
    // vzSB2 and vzSB2NT share the size and differ in description.
    const TCase cases[] = {
        {vzSB1, "Schraubbock m. Feingewinde", "M24x1  H= 38- 50"},
        {vzSB2, "Schraubbock m. Feingewinde", "M24x1  H= 70-105"},
        {vzSB3, "Schraubbock m. Feingewinde", "M32x1  H=110-170"},
        {vzSB1NT, "Schraubbock verdrehgesichert m. Feingewinde", "M24x1  H= 50- 70"},
        {vzSB2NT, "Schraubbock verdrehgesichert m. Feingewinde", "M24x1  H= 70-105"},
        {vzSB3NT, "Schraubbock verdrehgesichert m. Feingewinde", "M32x1  H=105-170"},
    };
    // Every row in every raster, so that only description and size pick one.
    for (const TCase& c : cases) {
        // The 77 comes back in the second field of the item, so the raster shown is that of the
        // row found and not one worked out by the generator.
        Row("J" + TVerstellZHelper::ToString(c.Kind), c.Description, c.Size, 77);
    }
    for (const TCase& c : cases) {
        TGen g;
        g.Initialize(*Ada);
        Ada->VerstellZ = c.Kind;
        TIndiData* top = nullptr;
        g.AddNew(top, "1", "", "", "", "", "", TIndiData::imRV, -1, false);
        g.S.Cur = top;
        // Passed by reference. The pending text moves into the parameters of the jack and is
        // emptied, so that the next part doesn't apply it again.
        g.FPara = "X1";
        EXPECT_TRUE(g.AddScrewJack(g.FPara));
        EXPECT_EQ(TIndiData::TextOf(g.S.Cur), "J" + TVerstellZHelper::ToString(c.Kind) + ";77;" +
                                                  NormalizeArticleText(c.Description) + ";" +
                                                  c.Size + ";X1;;;-1;0;;;");
        EXPECT_EQ(g.FPara, "") << "the texts are cleared";
    }
}

TEST_F(StandardGeneratorLower, ScrewJackOnBallPointWithFittingPieceAndHoldDown) {
    Row("J1", "Schraubbock m. Feingewinde", "M24x1  H= 38- 50", 0);
    Row("55162", "AUFNAHME", "D30", 25);
    Ada->VerstellZ = vzSB1;
    Ada->Pass = psMax;
    Ada->VerstellZParams = "SP=1";
    // Together with the open request on the next line this puts the receptacle 55162 between the
    // ball point and the jack, so the jack's parent is item 1 and not item 0.
    Ada->Spanner = AdaptationObjects::clNiedf;
    G.FApplyAufnahmeNhf = TGen::apRequested;
    // Adds the closing RZ-90. The parameters keep their order: the pending X1 first, then the Z
    // offset, then the turn.
    G.S.AddRZm90 = true;
    G.AddNew(G.S.Cur, "67660", "", "", "", "", "", TIndiData::imRV, -1, false);
    G.FPara = "X1";
    EXPECT_TRUE(G.AddScrewJack(G.FPara));
    const Lines items = Items();
    // The indexing below needs three entries, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], "55162;25;AUFNAHME;D30|StackZ=0;Aufnahme f.Niederhaltesäule;;;0;22;;;");
    EXPECT_EQ(items[2],
              "J1;0;SCHRAUBBOCK M.FEINGEWINDE;M24x1  H= 38- 50|SP=1;X1 Z-6.5 RZ-90;FA1;;1;0;;;")
        << "Z-6.5 from the point contact above the receptacle";

    // Without the article the jack still counts and clears the texts; on a fitting-piece rest
    // it does nothing at all.
    Ada->VerstellZ = vzSB3;
    G.FPara = "X2";
    EXPECT_TRUE(G.AddScrewJack(G.FPara));
    EXPECT_EQ(G.FPara, "");
    EXPECT_EQ(G.ResList().Count(), 3);
    Ada->Anlage = anPass;
    G.FPara = "X3";
    EXPECT_FALSE(G.AddScrewJack(G.FPara));
    EXPECT_EQ(G.FPara, "X3");
    Ada->Anlage = anStop;
    // A kind that isn't a screw jack gives false and leaves the text alone, so a step for another
    // adjuster can still use it.
    Ada->VerstellZ = vzHub;
    EXPECT_FALSE(G.AddScrewJack(G.FPara));
    EXPECT_EQ(G.FPara, "X3");
}

TEST_F(StandardGeneratorLower, LiftElementPlacesTheStackingOffsetOnce) {
    Row("H25", "Hubelement", "H60", 25);
    Ada->VerstellZ = vzHub;
    Ada->Pass = psMax;
    Ada->DrehSchwenk = vrKugel;
    Ada->DrehSchwenkParams = "DS=1";
    // Only an open request writes DrehSchwenkParams behind the bar of the dimension. The call then
    // marks it applied, which is why the second lift element has no DS=1.
    G.FApplyDrehSchwenkParams = TGen::apRequested;
    G.FPara = "Z5";
    EXPECT_TRUE(G.AddLiftElement(25));
    // The shift is half the raster to the negative side, 25 / 2 = 12.5. FStackOnEdge then records
    // it as placed, so the second element has no parameters at all. FA1 goes away with the fitting
    // piece.
    EXPECT_EQ(TIndiData::TextOf(G.S.Cur), "H25;25;HUBELEMENT;H60|DS=1;X-12.5 Y-12.5;FA1;;-1;6;;;")
        << "the pending transformation is not taken, but cleared";
    EXPECT_EQ(G.FPara, "");
    EXPECT_TRUE(G.FStackOnEdge);
    EXPECT_EQ(G.FApplyDrehSchwenkParams, TGen::apApplied);
    Ada->Pass = psNone;
    EXPECT_TRUE(G.AddLiftElement(25));
    EXPECT_EQ(TIndiData::TextOf(G.S.Cur), "H25;25;HUBELEMENT;H60;;;;-1;6;;;");
    // Unlike the screw jack, which reports true even without an article, a lift element that isn't
    // found gives false and adds nothing.
    EXPECT_FALSE(G.AddLiftElement(40)) << "no article in raster 40";
    Ada->VerstellZ = vzSB1;
    EXPECT_FALSE(G.AddLiftElement(25));
    EXPECT_EQ(G.ResList().Count(), 2);
}

TEST_F(StandardGeneratorLower, SlidesAndTheirTransformation) {
    // The single slides have one article for both X and Y, so the direction can show only in the
    // parameters. Single and cross slides differ by description, and the same description in two
    // rasters shows that the raster counts.
    Row("FS25", "Einfach-Führungsschlitten", "L50", 25);
    Row("FS40", "Einfach-Führungsschlitten", "L80", 40);
    Row("KF25", "Kreuz-Führungsschlitten", "L50", 25);
    Row("RS40", "Einfach-Rollenschlitten", "L80", 40);
    Row("KR25", "Kreuz-Rollenschlitten", "L50", 25);
    Row("HD25", "Einfach-Schlitten Heavy Duty", "L50", 25);
    Row("HX25", "Kreuz-Schlitten Heavy Duty", "L50", 25);
    Row("Q25", "Quader 1D", "25x25x75", 25, "25X25X75");
    Row("Q40", "Quader 1D", "40x40x120", 40, "40X40X120");
    Row("G40", "Grundplatte 2D", "40x80x120", 40, "40X80X120");
    struct TCase {
        TVerstellXY Kind;
        int R;
        bool StackTaken, Prim;
        const char* Para;
        const char* ArtParaVari;
    };
    // A Y slide is the X article turned: for raster 25 it gets RZ90 X50, for raster 40 RZ90 X80,
    // that is twice the raster. The stacking shift of half a raster stands before it unless
    // already taken, and the pending text comes last. Cross slides need no turn. Cuboid and base
    // plate write no shift but still mark it as taken. A fitting piece adds FA1 FB1.
    const TCase cases[] = {
        {vxyFSX, 25, false, false, "Z10", "FS25|X-12.5 Y-12.5 Z10|"},
        {vxyFSY, 25, false, true, "", "FS25|X-12.5 Y-12.5 RZ90 X50|FA1 FB1"},
        {vxyRSY, 40, false, false, "", "RS40|X-20 Y-20 RZ90 X80|"},
        {vxyFSY, 40, true, false, "Z1", "FS40|RZ90 X80 Z1|"},
        {vxyFSXY, 25, true, false, "", "KF25||"},
        {vxyRSXY, 25, true, false, "", "KR25||"},
        {vxyHDY, 25, false, false, "", "HD25|X-12.5 Y-12.5 RZ90 X50|"},
        {vxyHDXY, 25, true, false, "", "HX25||"},
        {vxy1D, 25, false, false, "Z2", "Q25|Z2|"},
        {vxy2D, 40, false, true, "", "G40||FA1 FB1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ArtParaVari);
        TGen g;
        g.Initialize(*Ada);
        Ada->VerstellXY = c.Kind;
        Ada->Pass = c.Prim ? psMax : psNone;
        g.FStackOnEdge = c.StackTaken;
        g.FPara = c.Para;
        // The three sizes also form the dimensions searched for: with 25, 50 and 75 the cuboid is
        // 25x25x75, and with 40, 80 and 120 the base plate is 40x80x120.
        EXPECT_TRUE(g.AddXYSlide(c.R, 2 * c.R, 3 * c.R, false, g.FPara));
        ASSERT_TRUE(g.S.Cur);
        EXPECT_EQ(g.S.Cur->ArtNr() + "|" + g.S.Cur->Para() + "|" + g.S.Cur->Vari(), c.ArtParaVari);
        EXPECT_EQ(g.S.Cur->ImageIndex(), 6);
        EXPECT_TRUE(g.FStackOnEdge);
        EXPECT_EQ(g.FPara, "");
    }
    Ada->VerstellXY = vxy1D;
    G.FStackOnEdge = true;
    EXPECT_THROW(G.AddXYSlide(25, 50, 75, false, G.FPara), EAssertionFailed)
        << "a cuboid needs the stacking offset";
    // The only base plate row is for raster 40, so the lookup with 25 fails. Failure must leave
    // both the pending text and the stacking flag as they were.
    Ada->VerstellXY = vxy2D;
    G.FStackOnEdge = false;
    G.FPara = "Z1";
    EXPECT_FALSE(G.AddXYSlide(25, 50, 75, false, G.FPara)) << "no such base plate";
    EXPECT_EQ(G.FPara, "Z1") << "the texts stay";
    EXPECT_FALSE(G.FStackOnEdge);
    for (TVerstellXY none : {vxyNone, vxyUndefined}) {
        Ada->VerstellXY = none;
        EXPECT_FALSE(G.AddXYSlide(25, 50, 75, false, G.FPara));
    }
    // The table cases use generators of their own, so G must still be empty after the calls that
    // threw or returned false.
    EXPECT_EQ(G.ResList().Count(), 0);
}

TEST_F(StandardGeneratorLower, SlidesOnAKitBase) {
    Row("FS25", "Einfach-Führungsschlitten", "L50", 25);
    Row("HD25", "Einfach-Schlitten Heavy Duty", "L50", 25);
    Row("Q25", "Quader 1D", "25x25x75", 25, "25X25X75");
    Kit();
    TIndiData* top = nullptr;
    G.AddNew(top, "", "", "972", "", "", "", TIndiData::imRV, -1, false);
    G.S.Cur = top;
    // HD25 and Q25 exist in raster 25, so at least for vxyHDX and vxy1D the refusal comes from the
    // kit base and not from a missing article.
    for (TVerstellXY none : {vxyHDX, vxyHDXY, vxy1D, vxy2D}) {
        Ada->VerstellXY = none;
        EXPECT_FALSE(G.AddXYSlide(25, 50, 75, true, G.FPara));
    }
    Ada->VerstellXY = vxyFSX;
    Ada->CP = cplStd;
    EXPECT_TRUE(G.AddXYSlide(25, 50, 75, true, G.FPara));
    EXPECT_EQ(G.S.Cur->ArtNr(), "FS25") << "a coupling takes the front plate's place";
    Ada->CP = cplNone;
    // With the shift marked as taken the second slide has no parameters. Without a coupling the
    // Trivex front plate follows below it, so the list grows by two.
    G.FStackOnEdge = true;
    EXPECT_TRUE(G.AddXYSlide(25, 50, 75, true, G.FPara));
    EXPECT_EQ(Items(), (Lines{";;972;;;;;-1;23;;;",
                              "FS25;25;EINFACHFUEHRUNGSSCHLITTEN;L50;X-12.5 Y-12.5;;;0;6;;;",
                              "FS25;25;EINFACHFUEHRUNGSSCHLITTEN;L50;;;;1;6;;;",
                              "KTRX_StirnplatteTrivex_25D;pfKB25D;;;;;;2;29;;;"}));
}

TEST_F(StandardGeneratorLower, LocatingPinHangsBesideTheSlide) {
    Row("FS25", "Einfach-Führungsschlitten", "L50", 25);
    Row("RS40", "Kreuz-Rollenschlitten", "L80", 40);
    Row("PL25", "Absteckbolzen mit Aufnahme links", "D8 H20", 25);
    Row("PR40", "Absteckbolzen mit Aufnahme rechts", "D8 H30", 40);
    TIndiData* top = nullptr;
    G.AddNew(top, "", "", "997", "", "", "", TIndiData::imRV, -1, false);
    G.S.Cur = top;
    // The Y slide shows that the pin repeats the slide's own transformation. It hangs below the
    // same parent as the slide and can't inherit the shift and the turn from it.
    Ada->VerstellXY = vxyFSY;
    Ada->Abstecker = vabstLeft;
    EXPECT_TRUE(G.AddXYSlide(25, 50, 75, false, G.FPara));
    TIndiData* slide = G.S.Cur;
    ASSERT_EQ(G.ResList().Count(), 3);
    TIndiData* pin = G.ResList().Items(2);
    EXPECT_EQ(pin->ArtNr(), "PL25");
    // The last two numbers are the raster and the H value of the pin's dimensions, here 20 from
    // "D8 H20".
    EXPECT_EQ(pin->Para(), "X-12.5 Y-12.5 RZ90 X50 Z3.5") << "-1.5 + 25 - 20";
    EXPECT_EQ(pin->Parent(), top);
    EXPECT_EQ(pin->ImageIndex(), 29);
    EXPECT_EQ(slide->ArtNr(), "FS25") << "Cur stays on the slide";

    // Back to the common parent, because Cur was left on the slide. The stacking shift is taken by
    // now, so the second pin has only its Z value.
    G.S.Cur = top;
    Ada->VerstellXY = vxyRSXY;
    Ada->Abstecker = vabstRight;
    EXPECT_TRUE(G.AddXYSlide(40, 80, 120, false, G.FPara));
    EXPECT_EQ(G.ResList().Items(G.ResList().Count() - 1)->Para(), "Z7") << "-3 + 40 - 30";
    const int n = G.ResList().Count();
    Ada->Abstecker = vabstNone;
    G.S.Cur = top;
    EXPECT_TRUE(G.AddXYSlide(40, 80, 120, false, G.FPara));
    EXPECT_EQ(G.ResList().Count(), n + 1) << "no pin asked for";
}

TEST_F(StandardGeneratorLower, KitZAdjusterAndItsFrontCuboid) {
    Kit();
    Ada->VerstellZ = vzKTRXHub40;
    // The Z value of this text becomes KQZ=12 on the front cuboid. The pending X1 is cleared
    // without showing up in either item.
    Ada->QFParams = "XP3 Z12";
    G.FPara = "X1";
    EXPECT_TRUE(G.AddKBZAdjuster());
    EXPECT_EQ(Items(), (Lines{"KTRX_ZVerstell_25D;pfKB25D;;SubType=vzKTRXHub40;;;;-1;6;;;",
                              "KTRX_StirnquaderZVerstell_25D;pfKB25D;;KQZ=12;;;;0;45;;;"}));
    EXPECT_EQ(G.FPara, "");
    // Suppresses the front cuboid, so the next adjuster adds one item and the final count is
    // three.
    G.FIgnoreStirnquaderZVerstell = true;
    Ada->VerstellZ = vzKTRXSpacer10;
    EXPECT_TRUE(G.AddKBZAdjuster());
    EXPECT_EQ(G.S.Cur->Dim(), "SubType=vzKTRXSpacer10");
    Ada->VerstellZ = vzSB1;
    EXPECT_FALSE(G.AddKBZAdjuster());
    EXPECT_EQ(G.ResList().Count(), 3);
}

TEST_F(StandardGeneratorLower, FrameLink) {
    Ada->Anlage = anAbst;
    // The H value comes back as Z30 after the RX180 of this contact type, and the pending Z4 stays
    // in front.
    Ada->DimAn = "D20 H30";
    G.FPara = "Z4";
    EXPECT_TRUE(G.AddFrameLink(25, 50, G.FPara));
    EXPECT_EQ(TIndiData::TextOf(G.S.Cur), ";pfQv25D;999;;Z4 RX180 Z30;;;-1;23;;;");
    EXPECT_EQ(G.FPara, "");

    Ada->Anlage = anRefk;
    Ada->DimAn = "";
    EXPECT_TRUE(G.AddFrameLink(25, 50, G.FPara));
    EXPECT_EQ(G.S.Cur->Para(), "X-12.5 Y-12.5") << "the fitting-piece shift of a reference ball";

    Ada->Anlage = anStop;
    // With OnlyAda and no adjuster in either direction there is nothing to link, so the result is
    // false. The pending text is cleared all the same, unlike in the slide and jack steps. One
    // adjuster, vzHub below, is enough to bring the link back.
    Ada->OnlyAda = true;
    Ada->VerstellXY = vxyNone;
    Ada->VerstellZ = vzNone;
    G.FPara = "Z1";
    EXPECT_FALSE(G.AddFrameLink(25, 50, G.FPara)) << "a bare contact";
    EXPECT_EQ(G.FPara, "");
    Ada->VerstellZ = vzHub;
    EXPECT_TRUE(G.AddFrameLink(25, 50, G.FPara));

    Row("999999", "STRUKTUR", "", 0);
    Row("999001", "STRUKTUR 1", "", 0);
    Model.System = sysRobot;
    SetCurrentBaseModel(&Model);
    // A new generator, so that the count covers this call alone. VerstellZ is still vzHub,
    // otherwise OnlyAda would suppress the link here too. On a robot the two structure articles
    // come before the 999 item.
    TGen g;
    g.Initialize(*Ada);
    g.S.Profile = pfQv25D;
    EXPECT_TRUE(g.AddFrameLink(25, 50, g.FPara));
    g.ResList().ValidateParents();
    ASSERT_EQ(g.ResList().Count(), 3);
    EXPECT_EQ(g.ResList().Items(0)->ArtNr() + " " + g.ResList().Items(1)->ArtNr() + " " +
                  g.ResList().Items(2)->Bez(),
              "999999 999001 999");
}

// ---- whole runs ----

TEST_F(StandardGeneratorLower, RunWithScrewJackSlideAndFrameLink) {
    Row("J2", "Schraubbock m. Feingewinde", "M24x1  H= 70-105", 0);
    Row("FS25", "Einfach-Führungsschlitten", "L50", 25);
    Ada->VerstellZ = vzSB2;
    Ada->VerstellXY = vxyFSY;
    // The adjuster rotation encloses the slide and the frame link: RZ90 with Var=False comes
    // before the slide, and RZ-90 with Var=True closes the chain after the link.
    Ada->RotVerstellXY = 90;
    // Each item hangs below the one before it, so the parent numbers run from -1 to 5 without a
    // gap; a part inserted or left out shifts all the numbers after it.
    EXPECT_EQ(Run(), (Lines{
                         ";;997;;| X Y Z;;;-1;23;;;",
                         ";;5;D20;;;;0;1;;;",
                         "J2;0;SCHRAUBBOCK M.FEINGEWINDE;M24x1  H= 70-105;Z10;;;1;0;;;",
                         ";;970;RZ90 TXY25;Var=False;;;2;23;;;",
                         "FS25;25;EINFACHFUEHRUNGSSCHLITTEN;L50;X-12.5 Y-12.5 RZ90 X50;;;3;6;;;",
                         ";pfQv25D;999;;;;;4;23;;;",
                         ";;970;RZ-90;Var=True;;;5;23;;;",
                     }));
}

TEST_F(StandardGeneratorLower, RunOnAKitBaseWithZAdjusterAndOnARobot) {
    Row("999999", "STRUKTUR", "", 0);
    Row("999001", "STRUKTUR 1", "", 0);
    Model.System = sysRobot;
    SetCurrentBaseModel(&Model);
    // Setting the kit on the adaptation is enough here, because the run sets up its own state.
    // Kit() would also prepare G, which takes no part.
    Ada->KPF1 = pfKB25D;
    Ada->Pass = psMax;
    Ada->VerstellZ = vzKTRXHub10;
    // The front plate comes before the adjuster, and the structure articles come between the front
    // cuboid and the frame link. KQZ is 0 because no QFParams are set, against 12 in the step test
    // above.
    EXPECT_EQ(Run(), (Lines{
                         ";;997;;| X Y Z;;;-1;23;;;",
                         ";;971;;;;;0;23;;;",
                         ";;972;;;;;1;23;;;",
                         ";;5;D20;;;;2;1;;;",
                         ";25;111;L=50 B=50 H=50 HMin=7.5 HMax=50;;FD1 FE1 FF1;;3;11;;;",
                         "KTRX_StirnplatteTrivex_25D;pfKB25D;;;;;;4;29;;;",
                         "KTRX_ZVerstell_25D;pfKB25D;;SubType=vzKTRXHub10;;;;5;6;;;",
                         "KTRX_StirnquaderZVerstell_25D;pfKB25D;;KQZ=0;;;;6;45;;;",
                         "999999;0;STRUKTUR;;;;;7;23;;;",
                         "999001;0;STRUKTUR1;;;;;8;23;;;",
                         ";pfKB25D;999;;;;;9;23;;;",
                     }));
}

} // namespace
