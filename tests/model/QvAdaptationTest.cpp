// Adaptation elements from their records: names, positions, console profiles, variator
// settings, the side groups with their copies and centres, relative placement and the texts.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "QvAdaptation.h"
#include "QvKugelAdapter.h"
#include "QvModelServices.h"
#include "QvParts2.h"
#include "QvQuader.h"
#include "QvStrings.h"
#include "SysGeom3D.h"
#include "SysTMS.h"

namespace {
// Checks adaptation elements against the records they are built from. A test takes a record from
// NewAda, alters it and has Element run InitAdaObj and Initialize on it. Tests that change the
// consoles or the active flag for Initialize build a new element afterwards, whereas the texts and
// the fixed flag follow the record without one. An element points to its record in the fixture's
// model, except where AddAda gives it a copy of its own. Groups, variator molecules and measuring
// points are put together by hand and compared with expected numbers, messages or lines.
class QvAdaptation : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        Model.Profile = pfQv25D;
    }
    // The reference leads to the record inside Model, so changes made through it reach the
    // elements built on it. The three coordinates differ, which makes a swapped axis show up.
    TBaseModel::TAdaptation& NewAda() {
        TBaseModel::TAdaptation& a = Model.Adaptations().CreateNew();
        a.SetAktiv(true);
        a.SetDirCorrMode(dcRefDir);
        a.X = "10";
        a.Y = "20";
        a.Z = "30";
        return a;
    }
    // InitAdaObj ties the element to the record and has to come before Initialize, which works
    // from that record. M stays undefined unless a test wants one side of the frame.
    std::unique_ptr<TQvAdaptation> Element(TBaseModel::TAdaptation& A,
                                           TFrameSideMode M = sm_Undefined) {
        auto e = std::make_unique<TQvAdaptation>();
        e->InitAdaObj(&A, false, M);
        e->Initialize();
        return e;
    }
    // Both variators start at 0, and the settings text lists them as V0 and V1.
    static std::unique_ptr<TQvKinMolecule> TwoVariators() {
        auto m = std::make_unique<TQvKinMolecule>("M", apQv25D);
        m->AddRef(new TQvVariatorTranslateX("A", -100, 100, 0, 1), -1);
        m->AddRef(new TQvVariatorTranslateZ("B", -100, 100, 0, 1), 0);
        return m;
    }
    // As a fixture member it outlives the elements a test holds as locals, which keep pointers to
    // its records.
    TBaseModel Model;
};

TEST_F(QvAdaptation, InitAdaObjAndInitializeFromTheRecord) {
    TBaseModel::TAdaptation& a = NewAda();
    auto e = Element(a);
    EXPECT_EQ(e->Name(), SafeFormat("Ada-%.2d", {a.RefId()}));
    EXPECT_EQ(e->RefId(), a.RefId());
    EXPECT_EQ(e->Profil(), apQv25D);
    EXPECT_EQ((TVector3D{e->AbsX(), e->AbsY(), e->AbsZ()}), (TVector3D{10, 20, 30}));
    EXPECT_EQ((TVector3D{e->RefX(), e->RefY(), e->RefZ()}), (TVector3D{10, 20, 30}));
    EXPECT_FALSE(e->Tagged(tgUnsichtbar));
    EXPECT_TRUE(e->Tagged(tgGroup) && e->Tagged(tgPropertyRootName));

    // A name given before InitAdaObj is kept instead of the one made from the record's number. A
    // mode for a single side sets the Y flags, while a combined mode is refused by an assertion.
    auto named = std::make_unique<TQvAdaptation>();
    named->SetName("Eigen");
    named->InitAdaObj(&a, false, sm_LeftMinus);
    EXPECT_EQ(named->Name(), "Eigen");
    EXPECT_TRUE(named->InitYNegative());
    EXPECT_FALSE(named->InitYMirror());
    EXPECT_THROW(named->InitAdaObj(&a, false, sm_LeftPlus_RightPlus), EAssertionFailed);

    // Both console lists start with a 997 line but hold different positions, so the coordinates
    // tell which list was read: X1 comes from StndSL, Y5 from IndiSL. The record's own 10, 20, 30
    // no longer count here.
    a.SetAktiv(false);
    a.StndSL.Add("0;apQv25D;997;;X1 Y2 Z3;;;-1");
    a.IndiSL.Add("0;apQv25D;997;;X4 Y5 Z6;;;-1");
    e = Element(a);
    EXPECT_TRUE(e->Tagged(tgUnsichtbar)) << "an inactive record";
    EXPECT_EQ(e->AbsX(), 1) << "the standard console's reference point";
    a.IsRovedid = true;
    e = Element(a);
    EXPECT_EQ(e->AbsY(), 5) << "the individual console of an individual record";
    EXPECT_EQ(e->Indicons().Count(), 1);
    // The third field is now Box instead of 997, so the X4 of this line is not taken as the
    // reference point and the position falls to 0.
    a.IndiSL.Clear();
    a.IndiSL.Add("0;apQv25D;Box;;X4;;;-1");
    EXPECT_EQ(Element(a)->AbsX(), 0) << "a first line of another kind";
}

TEST_F(QvAdaptation, ConsoleProfileStages) {
    using K = TKonsolenProfile;
    // Frame, Options, KPF1, KPF3 and BV are the input; the five profiles after them are the
    // results expected for the stages, going from the frame towards the adaptation.
    struct TCase {
        const char* Why;
        TProfil Frame;
        const char* Options;
        TProfil KPF1, KPF3;
        TBuildVariant1 BV;
        TQvProfile Rahmen, AbRahmen, Zwischen, ZurAda, AbAda;
    };
    // In the fourth row the frame stage keeps 40D, KPF1 puts 25D into the next two stages and KPF3
    // puts 16D into the last two. The grid row has the same profiles, yet kpZurAdaption stays at
    // 25D and only kpAbAdaption becomes 16D.
    const TCase cases[] = {
        {"all stages from the frame", pfQv40D, "", pfUndefined, pfUndefined, bvStandard, apQv40D,
         apQv40D, apQv40D, apQv40D, apQv40D},
        {"the rectangle option lowers double to flat", pfQv40D, "FR1", pfUndefined, pfUndefined,
         bvStandard, apQv40F, apQv40F, apQv40F, apQv40F, apQv40F},
        {"a ZUK frame goes on in the QEM line", pfZUK40D, "", pfUndefined, pfUndefined, bvStandard,
         apZUK40D, apQEM40D, apQEM40D, apQEM40D, apQEM40D},
        {"console profiles of the record", pfQv40D, "", pfQv25D, pfQv16D, bvStandard, apQv40D,
         apQv25D, apQv25D, apQv16D, apQv16D},
        {"a positioning-kit grid keeps the middle stage", pfQv40D, "", pfQv25D, pfQv16D,
         bvKolbrinGrid2, apQv40D, apQv25D, apQv25D, apQv25D, apQv16D},
    };
    // The cases share one model, so each sets both the frame profile and the options, or the
    // values of the case before would carry over.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.Profile = c.Frame;
        Model.Options = c.Options;
        TBaseModel::TAdaptation& a = NewAda();
        a.KPF1 = c.KPF1;
        a.KPF3 = c.KPF3;
        a.SetOptions(c.BV == bvKolbrinGrid2 ? "VR2" : "");
        // The variant comes from the option text VR2, not from a setter. If that text were not
        // understood, the stages would be compared under the wrong variant, hence the ASSERT.
        ASSERT_EQ(a.BuildVariant1(), c.BV);
        auto e = Element(a);
        const K& k = e->KProfile();
        EXPECT_EQ(k.GetByStufe(K::kpRahmen), c.Rahmen);
        EXPECT_EQ(k.GetByStufe(K::kpAbRahmen), c.AbRahmen);
        EXPECT_EQ(k.GetByStufe(K::kpZwischen), c.Zwischen);
        EXPECT_EQ(k.GetByStufe(K::kpZurAdaption), c.ZurAda);
        EXPECT_EQ(k.GetByStufe(K::kpAbAdaption), c.AbAda);
    }
}

// The text holds the count N and then one value per variator. It is applied only if N matches, and
// a value is set only if it differs enough from the present one.
TEST_F(QvAdaptation, VariatorSettingsText) {
    auto m = TwoVariators();
    auto l = TQvVariatorList::CreateFrom(*m, true);
    (*l)[0]->SetValue(12.5);
    EXPECT_EQ(TQvCustomAdaptation::GetVariatorSettings(*m), "N=2;V0=12.5;V1=0");
    TQvCustomAdaptation::SetVariatorSettings("N=3;V0=1;V1=2", *m);
    EXPECT_EQ((*l)[0]->Value(), 12.5) << "another count changes nothing";
    // The first value is only 1e-7 away from 12.5 and is therefore skipped. The second is not a
    // number and must not disturb the reading.
    TQvCustomAdaptation::SetVariatorSettings("N=2;V0=12.5000001;V1=x", *m);
    EXPECT_EQ((*l)[0]->Value(), 12.5) << "below 1e-6 nothing is set";

    // A stack is rebuilt only on a change: a child moved by hand shows it.
    m->StackRebuild();
    // This is the placement right after a rebuild. The child is then pushed 99 along Z, which a
    // further rebuild would undo.
    const TMatrix placed = (*m)[1]->TM();
    (*m)[1]->Move(0, 0, 99);
    TQvCustomAdaptation::SetVariatorSettings("N=2;V0=12.5;V1=0", *m);
    EXPECT_NE((*m)[1]->TM(), placed) << "no change, no rebuild";
    TQvCustomAdaptation::SetVariatorSettings("N=2;V0=12.5;V1=3", *m);
    EXPECT_EQ((*l)[1]->Value(), 3);
    // Entry 14 is the Z translation. Had the change of V1 from 0 to 3 not rebuilt the stack, it
    // would still be 99 above the placed value.
    EXPECT_NE(TMSTextToMatrix(MatrixToTMSText((*m)[1]->TM()))[14], placed[14] + 99);

    TQvAdaptation ada;
    // The molecule's ownership passes to the adaptation, whose settings calls then reach the
    // variators nested in it.
    ada.AddRef(TwoVariators().release(), -1);
    ada.SetVariatorSettings("N=2;V0=4;V1=5");
    // The saved settings are a separate state: 4 and 5 survive the zeros set next, come back on
    // restore, and go along into a clone.
    ada.SaveInitialVariatorSettings();
    ada.SetVariatorSettings("N=2;V0=0;V1=0");
    ada.RestoreInitialVariatorSettings();
    EXPECT_EQ(ada.VariatorSettings(), "N=2;V0=4;V1=5");
    EXPECT_EQ(dynamic_cast<TQvAdaptation&>(*TQvElement::Clone(ada)).InitialVariatorSettings(),
              "N=2;V0=4;V1=5");
}

TEST_F(QvAdaptation, LoadFromStrings) {
    int clampSteps = 0;
    TQvModelServices::SetSpannDruck([&](TQvContainer&, TQvCustomAdaptation&) { ++clampSteps; });
    auto e = Element(NewAda());
    // This child must vanish on loading: the two lines below give two children, whereas three
    // would mean that loading had appended.
    e->Add(std::make_unique<TQvDummy>("alt", apNone, 0, 0, 0));
    TStringList sl;
    sl.Add("0;apQv25D;997;;X1;;;-1");
    sl.Add("1;;vartree;;;VA7;;0");
    e->LoadFromStrings(sl);
    EXPECT_EQ(e->Count(), 2) << "the old content goes";
    EXPECT_EQ(e->GetRefPunkt(), (*e)[0]);
    ASSERT_EQ(e->VariatorList().size(), 2u);
    EXPECT_EQ(clampSteps, 1);
    // Loading applies the VA7 of the line to the first variator and also saves the result as the
    // initial settings, without a call to SaveInitialVariatorSettings.
    EXPECT_EQ(e->InitialVariatorSettings(), "N=2;V0=7;V1=0");
    e->FixRotationVariators(true);
    EXPECT_FALSE(e->VariatorList()[0]->Tagged(tgTempLocked));
    EXPECT_TRUE(e->VariatorList()[1]->Tagged(tgTempLocked)) << "only rotations";
    e->FixRotationVariators(false);
    EXPECT_FALSE(e->VariatorList()[1]->Tagged(tgTempLocked));
}

// The number is read from behind the dash up to the #, so Ada-07#15 gives 7 and not 15. A name
// without a number sets 0 and does not leave the earlier 7 in place.
TEST_F(QvAdaptation, RefIdFromName) {
    TQvAdaptation a;
    a.SetName("Ada-07#15");
    a.SetRefIdFromName();
    EXPECT_EQ(a.RefId(), 7);
    a.SetName("Ohne");
    a.SetRefIdFromName();
    EXPECT_EQ(a.RefId(), 0);
}

TEST_F(QvAdaptation, AddAdaForTheGroupTypes) {
    NewAda();
    // The second record is used on purpose: its index is 1, and the dummy added to each group
    // below fills index 0 in front of it.
    TBaseModel::TAdaptation& a = NewAda();
    a.ParentAda = 2;
    struct TCase {
        TGroupType G;
        TFrameSideMode M;
        const char* Suffix;
        bool Copy;
        int Dea;
        double Y;
    };
    // Only the first two rows work on the record itself; the other three get a copy that the
    // element owns. On the right sides Y turns from 20 to -20. All rows start from the same
    // record, so a copy that wrote back into it would spoil the rows after it.
    const TCase cases[] = {
        {gtRelative, sm_Undefined, "", false, 3, 20},
        {gtLeftPlus, sm_LeftPlus, "a", false, 4, 20},
        {gtRightPlus, sm_RightPlus, "b", true, 3, -20},
        {gtLeftMinus, sm_LeftMinus, "c", true, 3, 20},
        {gtRightMinus, sm_RightMinus, "d", true, 4, -20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TGroupType>::Name(c.G));
        TQvAdaptationGroup g("G", c.G);
        g.Add(new TQvDummy("vorher", apNone, 0, 0, 0));
        TQvAdaptation& e = g.AddAda(a, c.G, c.M);
        EXPECT_EQ(e.Name(), SafeFormat("Ada-%.2d%s", {a.RefId(), c.Suffix}));
        EXPECT_EQ(e.OwnsAdaObj(), c.Copy);
        EXPECT_EQ(e.AdaObj() != &a, c.Copy);
        EXPECT_EQ(e.DeaGroup(), c.Dea);
        EXPECT_EQ(e.AbsY(), c.Y) << "a shifted or mirrored copy";
        EXPECT_EQ(g.IndexOf(&e), 1) << "at the record's index";
        EXPECT_EQ(g.RefAda(), nullptr) << "records never read as mirrored";
    }
    TQvAdaptationGroup g("G", gtRightMinus);
    // The side mode has to fit the group type, and a free style group takes no records by this
    // way.
    EXPECT_THROW(g.AddAda(a, gtRightMinus, sm_LeftPlus), EAssertionFailed);
    EXPECT_THROW(g.AddAda(a, gtFreeStyle, sm_Undefined), EAssertionFailed);
    // Without a parent the left plus side gives 1, where the row above with parent 2 gave 4.
    a.ParentAda = 0;
    EXPECT_EQ(g.AddAda(a, gtLeftPlus, sm_LeftPlus).DeaGroup(), 1);
}

TEST_F(QvAdaptation, GroupDirectionRasterAndCentres) {
    TQvAdaptationGroup g("G", gtLeftPlus);
    TBaseModel::TAdaptation& a = NewAda();
    g.AddAda(a, gtLeftPlus, sm_LeftPlus);
    g.AssignMainDir(amaY);
    EXPECT_EQ(g.Anlagerichtung(), alY) << "mean RefY 20 above 0";
    EXPECT_EQ(g.StatusInfo(), g.TQvGroup::StatusInfo() + " Y+");
    // amaY takes its sign from the mean position, while amaZM already names the sign and is used
    // as it stands.
    g.AssignMainDir(amaZM);
    EXPECT_EQ(g.Anlagerichtung(), alZMinus);
    EXPECT_THROW(g.AssignMainDir(amaUndefined), EAssertionFailed);

    TVector3D p{1, 1, 1};
    TQvAdaptationGroup empty("E", gtRelative);
    EXPECT_EQ(empty.AndockRastermass(), 0);
    empty.AndockMitte(p);
    EXPECT_EQ(p, empty.Center()) << "none gathered: the group's own centre";

    // One docking point lies directly in the group and one in a subgroup, so both the raster and
    // the centre depend on the search going down into nested groups.
    auto* h1 = new TQvHilfsPunkt();
    h1->InitProfil(apQv25D);
    h1->Move(0, 0, 0);
    auto* h2 = new TQvHilfsPunkt();
    h2->InitProfil(apQv25D);
    h2->Move(100, 50, 20);
    auto* sub = new TQvGroup("sub", apNone);
    sub->Add(h2);
    empty.Add(h1);
    empty.Add(sub);
    EXPECT_EQ(empty.AndockRastermass(), 25);
    empty.AndockMitte(p);
    // h2 has the same profile as h1 and is shifted by positive amounts on all axes, so the lower
    // corner of the common box is h1's and the upper one is h2's. The centre thus lies half the
    // shift, 50, 25 and 10, away from h1's.
    const TVector3D lo = h1->MinVector(), hi = h2->MaxVector();
    EXPECT_EQ(p, (TVector3D{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2}))
        << "the common box of the docking points, nested ones included";
    h2->InitProfil(apQv40D);
    EXPECT_EQ(empty.AndockRastermass(), 0) << "25 and 40";
}

// RelativeMove needs a target, then a frame connector, then a reference point. The test supplies
// them one at a time, so each call gets one step further and reports the next thing lacking.
TEST_F(QvAdaptation, RelativeMoveErrorsAndPlacement) {
    TBaseModel::TAdaptation& a = NewAda();
    a.FixBuild.SetAsString("Ziel##");
    auto e = Element(a);
    TQvContainer target("T", apNone);
    e->RelativeMove(&target);
    ASSERT_EQ(Tickets.size(), 2u);
    EXPECT_NE(Tickets.back().find("relative Zielposition \"Ziel\" nicht gefunden"),
              std::string::npos)
        << Tickets.back();
    EXPECT_EQ(a.Status(), astErrorInternal);

    auto* q =
        target.Add(TQvQuader::CreateQuaderFromProfile("Ziel", apQv25D, 200, alX, qcmVarLength));
    // The name now differs from the record's Ziel in its case only, and the target must be found
    // all the same.
    q->SetName("ziel");
    Tickets.clear();
    e->RelativeMove(&target);
    EXPECT_NE(Tickets.back().find("keine Rahmenverknüpfer gefunden"), std::string::npos)
        << Tickets.back();
    auto* fc = new TQvFrameConnector();
    fc->Init("FC", apQv25D);
    e->AddRef(fc, -1);
    e->RelativeMove(&target);
    EXPECT_NE(Tickets.back().find("Referenzpunkt fehlt"), std::string::npos) << Tickets.back();
    EXPECT_EQ(BuilderMessages().Count() > 0, BuilderMessages().LogActive);

    // With the last part in place the move succeeds. The record then holds the centre of the moved
    // reference point as text, so it has to be read after the call.
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    e->AddRef(rp, -1);
    Tickets.clear();
    e->RelativeMove(&target);
    EXPECT_NE(std::find(Tickets.begin(), Tickets.end(), "cmd.RefreshView"), Tickets.end());
    EXPECT_EQ(a.X, FloatToStrDec3(rp->Center()[0])) << "the coordinates written back";
    EXPECT_EQ(a.Z, FloatToStrDec3(rp->Center()[2]));
}

TEST_F(QvAdaptation, TextsAndMeasuringPoint) {
    TBaseModel::TAdaptation& a = NewAda();
    a.Bez = "<intern> Auflage vorn";
    auto e = Element(a);
    // The qualified call skips the override and gives the base text, to which the adaptation adds
    // its own parts.
    const std::string tree = e->TQvCustomAdaptation::TreeInfo();
    EXPECT_EQ(e->TreeInfo(), tree + " (Auflage vorn)");
    EXPECT_EQ(e->ExtName(), "<intern> Auflage vorn (" + e->Name() + ")");
    EXPECT_EQ(e->StatusInfo(), e->TQvCustomAdaptation::StatusInfo() + " (<intern> Auflage vorn)");
    // The record changes but the element is not built anew, so the text is put together on each
    // call. A name wholly in angle brackets leaves nothing to show, and the parentheses go with
    // it.
    a.Bez = "<nur intern>";
    a.SetAktiv(false);
    a.FixBuild.SetAsString("Ziel#");
    EXPECT_EQ(e->TreeInfo(), tree + " n.a. Direct=Ziel");

    TStringList sl;
    e->MakeMesspunktCsvInfo(sl, IdentityMatrix);
    EXPECT_EQ(sl.Count(), 0) << "no reference point, no line";
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    rp->Move(5, 6, 7);
    e->AddRef(rp, -1);
    e->MakeMesspunktCsvInfo(sl, IdentityMatrix);
    ASSERT_EQ(sl.Count(), 1);
    const TVector3D c = rp->Center();
    EXPECT_EQ(sl[0], AppendMeasurePointCsv(e->PartListInfo(), TVector4D{c[0], c[1], c[2], 0},
                                           IdentityMatrix));
}

// The contact balls measure a console: the first ball tip or double ball adapter decides, the
// reference point only stands in without either; each line also in the base plate's frame.
TEST_F(QvAdaptation, MeasuringPointsOfTheContactBalls) {
    // Shift and turn make this frame differ from the world's, so a line that ignored the base
    // plate would not match.
    const TMatrix basis = TMSTextToMatrix("X-100 RZ90");
    const auto line = [&](const std::string& Text, const std::vector<double>& B) {
        return AppendMeasurePointCsv(Text, TVector4D{B[0], B[1], B[2], B[3]}, basis);
    };
    TBaseModel::TAdaptation& a = NewAda();
    auto e = Element(a);
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    e->AddRef(rp, -1);
    // The adapter comes after the reference point and before the ball tip. It alone must supply
    // lines, one for each of its two contact balls, hence 2 and not 3 or 4.
    auto* ada = static_cast<TQvDoppelKugelAda*>(e->AddRef(
        TQvElement::CreateByParamOf<TQvDoppelKugelAda>("N5 D20 A=30 Profil=apQv25D").release(),
        -1));
    ada->Move(0, 0, 40);
    auto* tip = new TQvKugelspitze();
    tip->Init("Spitze", 12, 8, 10, 30, 0);
    e->AddRef(tip, -1);
    TStringList sl;
    e->MakeMesspunktCsvInfo(sl, basis);
    ASSERT_EQ(sl.Count(), 2) << sl.Text();
    const std::string text = ada->PartListInfo();
    EXPECT_EQ(sl[0], line(text + " unten", ada->AnlageKugelUnten()));
    EXPECT_EQ(sl[1], line(text + " oben", ada->AnlageKugelOben()));
    EXPECT_NE(sl[0], sl[1]);

    // A ball tip before the adapter gives the one line of its ball.
    auto f = Element(NewAda());
    auto* tip2 = new TQvKugelspitze();
    tip2->Init("Spitze", 12, 8, 10, 30, 0);
    tip2->Move(1, 2, 3);
    f->AddRef(tip2, -1);
    f->AddRef(
        TQvElement::CreateByParamOf<TQvDoppelKugelAda>("N5 D20 A=30 Profil=apQv25D").release(), -1);
    sl.Clear();
    f->MakeMesspunktCsvInfo(sl, basis);
    ASSERT_EQ(sl.Count(), 1);
    const TQvAnlageKugel k = tip2->AnlageKugel();
    // The fourth value, 6, is half of the 12 given to Init.
    EXPECT_EQ(sl[0], line(tip2->PartListInfo(), {k.Center[0], k.Center[1], k.Center[2], 6}));
}

TEST_F(QvAdaptation, AssociatedParentCloneAndFreestyle) {
    TBaseModel::TAdaptation& a = NewAda();
    auto e = Element(a);
    auto* g = new TQvAdaReferenceGroup();
    g->Init(e.get());
    auto* inner = new TQvDummy("x", apNone, 0, 0, 0);
    g->Add(inner);
    // The dummy x hangs below outer and not below e; only the reference group between them leads
    // to e. A search from outer itself starts above that group and finds nothing.
    TQvGroup outer("O", apNone);
    outer.Add(g);
    auto* own = new TQvDummy("y", apNone, 0, 0, 0);
    e->Add(own);
    EXPECT_EQ(TQvAdaptation::FindAssociatedParent(inner), e.get()) << "through the reference";
    EXPECT_EQ(TQvAdaptation::FindAssociatedParent(own), e.get());
    EXPECT_EQ(TQvAdaptation::FindAssociatedParent(&outer), nullptr);
    EXPECT_EQ(TQvAdaptation::FindAssociatedParent(nullptr), nullptr);
    EXPECT_FALSE(TQvAdaptation::AssociatedParentIsFixed(inner));
    a.SetFixed(true);
    EXPECT_TRUE(TQvAdaptation::AssociatedParentIsFixed(inner));

    auto c = TQvElement::Clone(*e);
    auto& ca = dynamic_cast<TQvAdaptation&>(*c);
    EXPECT_EQ(ca.AdaObj(), &a) << "the record is shared";
    EXPECT_FALSE(ca.OwnsAdaObj());
    EXPECT_EQ(ca.RefId(), e->RefId());
    EXPECT_EQ(ca.AbsZ(), 30);
    EXPECT_EQ(ca.KProfile(), e->KProfile());

    // No record stands behind this element: its flags come from the group passed in, which must
    // outlive it, its RefId is 0, and a status set on it is not kept.
    TQvFreeStyleGroupAda fsg;
    fsg.MussAnRahmen = true;
    fsg.Stumpf = true;
    TQvFreestyleAdaptation f(&fsg);
    f.SetStatus(astOk);
    EXPECT_EQ(f.Status(), astNone);
    EXPECT_TRUE(f.MussAnRahmen());
    EXPECT_TRUE(f.Stumpf());
    EXPECT_FALSE(f.NoYMerging());
    EXPECT_FALSE(f.SysKTRX());
    EXPECT_EQ(f.BuildVariant2(), bvAll);
    EXPECT_EQ(f.RefId(), 0);
}
} // namespace
