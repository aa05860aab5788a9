// The builder model: its container tree, lookups, binding, ticket handling and design values,
// and the adaptation groups with the placement of frame and groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvUtils.h"
#include "SysTicket.h"

namespace {
// The fixture hands out the global model M without binding it; a test calls Initialize with Base
// where it needs a design. NewAda puts adaptation records into Base, Box puts elements with real
// dimensions into the containers of M. Records and elements live apart: the tests tie them
// together with AddAda or FillAdaGroups and then watch how the tree follows the records, the side
// mode and the tickets.
class ModelQv : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        TGlobalQv::ClassInitialize();
        M = TGlobalQv::Model();
        Base.Profile = pfQv25D;
    }
    void TearDown() override {
        TGlobalQv::ClassFinalize();
        TBuilderTest::TearDown();
    }
    // The record is kept by Base and not by M, so it outlives a Reset of the model and can be
    // filled into the groups again. The coordinates are set as text.
    TBaseModel::TAdaptation& NewAda(const std::string& Y = "20") {
        TBaseModel::TAdaptation& a = Base.Adaptations().CreateNew();
        a.SetAktiv(true);
        a.SetDirCorrMode(dcRefDir);
        a.X = "10";
        a.Y = Y;
        a.Z = "30";
        return a;
    }
    // The element gets its dimensions twice, as length, width and height and as a local box
    // starting at its origin. Move then places it, so At is the corner with the smallest
    // coordinates. The returned pointer belongs to the container.
    static TQvElement* Box(TQvContainer& C, const std::string& Name, const TVector3D& At,
                           const TVector3D& Size) {
        auto e = std::make_unique<TQvElement>(Name, apQv25D, true);
        e->SetLWH(Size[0], Size[1], Size[2]);
        e->AddLocalBox(0, 0, 0, Size[0], Size[1], Size[2]);
        e->Move(At);
        return C.Add(std::move(e));
    }
    TBaseModel Base;
    TModelQv* M = nullptr;
};

TEST_F(ModelQv, TheTreeOfContainers) {
    struct TRow {
        TQvContainer* C;
        const char* Caption;
        const char* Ref;
        bool Props;
    };
    // Each row pairs an accessor with the caption and the reference name its container must carry.
    // Props is true for just four containers: frame, plates, feet and add-ons.
    const TRow rows[] = {
        {&M->QvListe(), "Modell", "model", false},
        {&M->Adaptionen(), "Positionen", "model-positions", false},
        {&M->AdaOrig(), "Original", "model-positions-original", false},
        {&M->AdaMirror(), "gespiegelt", "model-positions-mirrow", false},
        {&M->AdaShift(), "geschoben", "model-positions-shift", false},
        {&M->AdaShiftMirror(), "gespiegelt und geschoben", "model-positions-shiftmirrow", false},
        {&M->AdaFixedDirect(), "relativ", "model-positions-relative", false},
        {&M->Aufbau(), "Aufbau", "model-assembly", false},
        {&M->Rahmen(), "Rahmen", "model-assembly-frame", true},
        {&M->Fussplatten(), "Fußplatten", "model-assembly-plate", true},
        {&M->Fuesse(), "Füße", "model-assembly-base", true},
        {&M->AddOns(), "AddOns", "model-assembly-addons", true},
        {&M->Konsolen(), "Konsolen", "model-assembly-console", false},
        {&M->StrebenStd(), "StrebenStd", "model-assembly-strutstd", false},
        {&M->StrebenUni(), "StrebenUni", "model-assembly-strutuni", false},
        {&M->Verbinder(), "Verbinder", "model-assembly-connector", false},
        {&M->Extern(), "Extern", "model-external", false},
        {&M->Sonstiges(), "Sonstige", "model-misc", false},
        {&M->Anmerkungen(), "Anmerkungen", "model-remark", false},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Ref);
        EXPECT_EQ(r.C->Name(), r.Caption);
        EXPECT_EQ(r.C->RefName(), r.Ref);
        EXPECT_TRUE(r.C->Tagged(tgPersistentGroup));
        EXPECT_EQ(r.C->PropertiesAllowed(), r.Props);
    }
    EXPECT_EQ(M->AdaOrig().GTyp(), gtLeftPlus);
    EXPECT_EQ(M->AdaMirror().GTyp(), gtRightPlus);
    EXPECT_EQ(M->AdaShift().GTyp(), gtLeftMinus);
    EXPECT_EQ(M->AdaShiftMirror().GTyp(), gtRightMinus);
    EXPECT_EQ(M->AdaFixedDirect().GTyp(), gtRelative);
    EXPECT_TRUE(M->Konsolen().Tagged(tgNoTransform));
    EXPECT_FALSE(M->Rahmen().Tagged(tgNoTransform));

    // The accessors go by position and check the type there. Index 1 of Adaptionen is AdaMirror;
    // replacing it by a plain container makes the cast to a group fail, and inserting at the same
    // index keeps the neighbours in place.
    M->Adaptionen().Delete(1);
    M->Adaptionen().Insert(1, new TQvContainer("fremd", apNone));
    EXPECT_THROW(M->AdaMirror(), EInvalidCast);
    M->Aufbau().Delete(0);
    // The opposite case: Rahmen asks for a container, and an adaptation group at its position
    // satisfies that.
    M->Aufbau().Insert(0, new TQvAdaptationGroup("G", gtNone));
    EXPECT_NO_THROW(M->Rahmen()) << "a group is a container";
}

TEST_F(ModelQv, ContainerAndElementLists) {
    auto all = M->CreateContainerList(TGetQvContainerSet::All());
    ASSERT_EQ(all->Count(), 12);
    EXPECT_EQ((*all)[0], &M->Rahmen());
    EXPECT_EQ((*all)[7], &M->Verbinder());
    EXPECT_EQ((*all)[8], &M->Adaptionen());
    EXPECT_EQ((*all)[11], &M->Anmerkungen());
    EXPECT_EQ(M->CreateContainerList(TGetQvContainerSet())->Count(), 0);
    // The set names the remarks first, yet the consoles come first in the list: the order is that
    // of the tree and not of the request.
    auto two = M->CreateContainerList(TGetQvContainerSet{gacAnmerkungen, gacKonsolen});
    ASSERT_EQ(two->Count(), 2);
    EXPECT_EQ((*two)[0], &M->Konsolen());

    auto* grp = M->Konsolen().Add(std::make_unique<TQvGroup>("G", apNone));
    Box(*grp, "innen", ZeroVector3D, {1, 1, 1});
    TQvElement* after = Box(M->Konsolen(), "danach", ZeroVector3D, {1, 1, 1});
    // The frame part is added last but expected first, since the list follows the order of the
    // containers and Rahmen leads it.
    TQvElement* frame = Box(M->Rahmen(), "Rahmenteil", ZeroVector3D, {1, 1, 1});
    auto l = M->CreateElementList(TGetQvContainerSet::All(), TQvElement::StaticClass());
    // Four elements come from this test: the group, its child, "danach" and the frame part. The
    // other five are the fixed adaptation groups.
    ASSERT_EQ(l->Count(), 4 + 5) << "the adaptation groups are elements of Adaptionen";
    EXPECT_EQ((*l)[0], frame);
    EXPECT_EQ((*l)[1], grp) << "a group before its children";
    EXPECT_EQ((*l)[2]->Name(), "innen");
    EXPECT_EQ((*l)[3], after);
    EXPECT_EQ(M->CreateElementList(gacKonsolen, TQvGroup::StaticClass())->Count(), 1);
    int n = 0;
    M->ForEachElementDo(TGetQvContainerSet{gacRahmen}, TQvElement::StaticClass(),
                        [&](TQvElement&) { ++n; });
    EXPECT_EQ(n, 1);

    // The name is stored as "danach", so the lookup by name ignores case. The next line finds the
    // same element by its IdCreate.
    EXPECT_EQ(M->FindQvElement("DANACH"), after);
    EXPECT_EQ(M->FindQvElement(after->IdCreate()), after);
    // The element exists, but in Konsolen, and a search limited to Rahmen must not find it.
    EXPECT_EQ(M->FindQvElement(gacRahmen, after->IdCreate()), nullptr);
    EXPECT_EQ(M->FindQvElement(gacRahmen, frame->IdCreate()), frame);
    EXPECT_EQ(M->FindQvElement([](TQvElement& E) { return E.Name() == "innen"; })->Name(), "innen");
    EXPECT_EQ(M->FindQvElement("fehlt"), nullptr);
    EXPECT_EQ(M->QvListe().Count(), 5) << "the lists own nothing";
}

TEST_F(ModelQv, ResetBindingAndProperties) {
    TQvProperties* p = nullptr;
    M->PListe().TryFindOrCreate("Strebe-1", p);
    M->PListe().TryFindOrCreate("Strebe-2", p);
    // p points to the record of the latest call, so this switches off Strebe-2 and leaves Strebe-1
    // active.
    p->SetAktiv(false);
    M->PListe().TryFindOrCreate("Fuss", p);
    M->KBParamsDict().FindOrCreate("K1");
    EXPECT_TRUE(M->TryFindProperties("Strebe-1", p));
    // The name is taken as a prefix without regard to case: "strebe" matches both struts but not
    // "Fuss".
    EXPECT_EQ(M->CreateSubPropertyList("strebe").size(), 2u);
    std::string info;
    EXPECT_TRUE(M->TryFindSubPropertyInfo("STREBE", info));
    // Matches are joined by "; ", and the inactive one is marked with "n.a.".
    EXPECT_EQ(info, "Strebe-1; Strebe-2 n.a.");
    EXPECT_FALSE(M->TryFindSubPropertyInfo("x", info));

    Box(M->Rahmen(), "alt", ZeroVector3D, {1, 1, 1});
    // The argument decides about the properties and the KB parameters: true keeps them and empties
    // just the tree, false clears them as well.
    M->Reset(true);
    EXPECT_EQ(M->Rahmen().Count(), 0) << "a new empty tree";
    EXPECT_EQ(M->PListe().Count(), 3);
    EXPECT_EQ(M->KBParamsDict().Count(), 1);
    M->Reset(false);
    EXPECT_EQ(M->PListe().Count(), 0);
    EXPECT_EQ(M->KBParamsDict().Count(), 0);

    TTempFolder tmp;
    // Without a project there is no build file name, and the second argument alone decides the
    // result of CheckUseBuildFile.
    EXPECT_EQ(M->BuildFileName(), "");
    std::string file;
    EXPECT_FALSE(M->CheckUseBuildFile(file, false));
    EXPECT_TRUE(M->CheckUseBuildFile(file, true));

    TBaseModel other;
    // A design can be bound without a project item. Such a model then refuses an item, even
    // together with the same design.
    M->Initialize(nullptr, &Base, nullptr);
    EXPECT_EQ(M->BaseModel(), &Base);
    TSysProjectManager::TItem* item = nullptr;
    GlobalProjectManager()->Load(MakeProject(tmp, "p", {{"qvx-main.ini", ""}}), item);
    EXPECT_THROW(M->Initialize(item, &Base, nullptr), EAssertionFailed)
        << "an unbound model holding a base model";
    // Passing null for everything releases the binding, after which the project and its design can
    // be bound together.
    M->Initialize(nullptr, nullptr, nullptr);
    M->Initialize(item, &Base, nullptr);
    EXPECT_EQ(M->BuildFileName(), JoinPath(item->WorkDir(), "qvx-build.ini"));
    EXPECT_EQ(M->TempFileName(), item->WorkName());
    // Binding the same pair again is allowed; another design for the same project is not.
    EXPECT_NO_THROW(M->Initialize(item, &Base, nullptr));
    EXPECT_THROW(M->Initialize(item, &other, nullptr), EAssertionFailed);
}

TEST_F(ModelQv, TicketsOfAdaptationsAndProjects) {
    M->Initialize(nullptr, &Base, nullptr);
    auto rec = std::make_unique<TBaseModel::TAdaptation>(9, nullptr, &Base);
    TQvAdaptation& e = M->AdaOrig().AddAda(NewAda(), gtLeftPlus, sm_LeftPlus);
    (void)e;
    auto& other = NewAda();
    M->AdaOrig().AddAda(other, gtLeftPlus, sm_LeftPlus);
    // Two adaptations are in the group by now. The first one gets a console, so that the ticket
    // has an element and a dependent group to remove.
    TQvAdaptation* first = dynamic_cast<TQvAdaptation*>(M->AdaOrig()[0]);
    auto* g = new TQvAdaReferenceGroup();
    g->Init(first);
    M->Konsolen().Add(g);
    TQvElement dummy("x", apNone, false);
    // The command is right but the object is no adaptation record. The model has to look at the
    // object and not just at the command.
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(nullptr, "cmd.BeforeDestruction",
                                                               static_cast<TObject*>(&dummy)));
    EXPECT_EQ(M->Konsolen().Count(), 1) << "other data is ignored";
    // Emptied so that the "cmd.RefreshView" found below must come from the removal of the
    // adaptation.
    Tickets.clear();
    // Read before the ticket is sent, because handling it removes the element that first points
    // to. The record itself is merely announced as going and stays in Base.
    TBaseModel::TAdaptation* gone = first->AdaObj();
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>(nullptr, "cmd.BeforeDestruction", gone));
    EXPECT_EQ(M->Konsolen().Count(), 0) << "its consoles go";
    EXPECT_EQ(M->AdaOrig().Count(), 1) << "and its element";
    EXPECT_NE(std::find(Tickets.begin(), Tickets.end(), "cmd.RefreshView"), Tickets.end());

    // The null data names no single record: the ticket concerns the whole project, so the model
    // drops the design and the remaining adaptation.
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>(nullptr, "cmd.BeforeUnloadData", nullptr));
    EXPECT_EQ(M->BaseModel(), nullptr) << "a closing project unbinds the model";
    EXPECT_EQ(M->AdaOrig().Count(), 0)
        << "and lets its adaptations go, which it hears no more of when they are freed";
    M->Initialize(nullptr, &Base, nullptr);
    M->AdaOrig().AddAda(other, gtLeftPlus, sm_LeftPlus);
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>(nullptr, "cmd.BeforeUnloadData", nullptr));
    // Added after the unbinding, so the next ticket names a record that really is in the tree.
    // That it stays shows the model no longer listens.
    M->AdaOrig().AddAda(other, gtLeftPlus, sm_LeftPlus);
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(nullptr, "cmd.BeforeDestruction",
                                                               static_cast<TObject*>(&other)));
    EXPECT_EQ(M->AdaOrig().Count(), 1) << "an unbound model ignores tickets";
}

TEST_F(ModelQv, Values) {
    M->Initialize(nullptr, &Base, nullptr);
    M->SetSize({100, 200, 300});
    EXPECT_TRUE(M->Changed());
    // The flag is cleared before each setter, otherwise a change left over from the step before
    // would hide a setter that does not report.
    M->SetChanged(false);
    M->SetSize({100, 200, 300});
    EXPECT_FALSE(M->Changed()) << "the same vector";
    M->SetTrans({1, 0, 0});
    EXPECT_TRUE(M->Changed());
    M->SetChanged(false);
    M->SetTransformSeq("X5");
    EXPECT_TRUE(M->Changed());
    M->SetChanged(false);

    // The first value is accepted from the undefined state. After that the setting can be reduced
    // but not raised: cDimPos is refused, and switching the position off leads to cNone.
    M->SetRahmenCalc(BaseModelObjects::cPos);
    EXPECT_TRUE(M->RahmenPosCalc());
    EXPECT_FALSE(M->RahmenDimCalc());
    M->SetChanged(false);
    M->SetRahmenCalc(BaseModelObjects::cDimPos);
    EXPECT_EQ(M->RahmenCalc(), BaseModelObjects::cPos) << "only towards cNone";
    EXPECT_FALSE(M->Changed());
    M->SetRahmenPosCalc(true);
    EXPECT_EQ(M->RahmenCalc(), BaseModelObjects::cPos);
    M->SetRahmenPosCalc(false);
    EXPECT_EQ(M->RahmenCalc(), BaseModelObjects::cNone);
    EXPECT_TRUE(M->Changed());
    Base.System = sysMultiFr;
    EXPECT_FALSE(M->RahmenPosCalc());

    Base.System = sysIndiBase;
    EXPECT_TRUE(M->FreeStyleMode());
    EXPECT_TRUE(M->RahmenSymetrisch());
    Base.System = sysCNC;
    EXPECT_FALSE(M->RahmenSymetrisch());
    Base.LengthMode = lgSonder;
    EXPECT_EQ(M->qcmSonderlaengen(), qcmVarLength);
    Base.LengthMode = lgStandard;
    EXPECT_EQ(M->qcmSonderlaengen(), qcmFixedLength);

    // "sysqv" is accepted as another name of the standard system. Text that matches nothing yields
    // the undefined value and no exception.
    EXPECT_EQ(TModelQv::CheckSystem("sysqv"), sysStdBase);
    EXPECT_EQ(TModelQv::CheckSystem("sysDEA"), sysDEA);
    EXPECT_EQ(TModelQv::CheckSystem("Unsinn"), sysUndefined);
    EXPECT_EQ(TModelQv::CheckAusrichtung("amaXP"), amaXP);
    EXPECT_EQ(TModelQv::CheckLenMode("x"), lgUndefined);

    // The strut is measured by its own QLength rather than the 200 given here, so the test does
    // not depend on how the profile turns one into the other.
    auto q = TQvQuader::CreateQuaderFromProfile("S", apQv25D, 200, alX, qcmVarLength);
    TQvElement& strut = *q;
    Base.Defs.VerhXStrebe = 0;
    // VerhXStrebe is a percentage of the strut length, and 0 counts as not set. For a length of
    // 200 that makes 80, and with 25 percent 50.
    EXPECT_DOUBLE_EQ(M->StrebenL(strut), strut.QLength() * 40 / 100) << "a share of 0 is 40";
    Base.Defs.VerhXStrebe = 25;
    EXPECT_DOUBLE_EQ(M->StrebenL(strut), strut.QLength() * 25 / 100);

    // Each profile size has its own percentage, all different, so a mixed-up field shows. The
    // result is that share of the profile size: 10 percent of 16 is 1.6, 30 percent of 40 is 12.
    Base.Defs.VerhPassstueckhoehe16 = 10;
    Base.Defs.VerhPassstueckhoehe25 = 20;
    Base.Defs.VerhPassstueckhoehe40 = 30;
    Base.Defs.VerhPassstueckhoehe50 = 40;
    EXPECT_DOUBLE_EQ(M->PassMindesthoehe(16), 1.6);
    EXPECT_DOUBLE_EQ(M->PassMindesthoehe(25), 5);
    EXPECT_DOUBLE_EQ(M->PassMindesthoehe(40), 12);
    EXPECT_DOUBLE_EQ(M->PassMindesthoehe(50), 20);
    M->Initialize(nullptr, nullptr, nullptr);
    // The default for this profile is 30 percent: 25 * 30 / 100 = 7.5. The 20 percent set in Base
    // no longer counts.
    EXPECT_DOUBLE_EQ(M->PassMindesthoehe(25), 7.5) << "the defaults without a design";
}

TEST_F(ModelQv, FillAdaGroupsBySideMode) {
    M->Initialize(nullptr, &Base, nullptr);
    // Four records, of which one is plain and three are fixed in different ways. The counts below
    // show that a side group takes at most one of them and AdaFixedDirect one.
    NewAda();
    NewAda().SetFixed(true);
    NewAda().TempFixed = true;
    NewAda().FixBuild.SetAsString("Ziel#");
    struct TCase {
        TFrameSideMode M;
        TAusrichtungAmRahmen A;
        int Orig, Shift, Messages;
    };
    // With both left sides the adaptation appears in AdaOrig and in AdaShift. amaXP does not
    // change this but adds a message, and sm_RightPlus fills neither group.
    const TCase cases[] = {
        {sm_LeftPlus, amaY, 1, 0, 0},
        {sm_LeftPlus_LeftMinus, amaY, 1, 1, 0},
        {sm_LeftPlus_LeftMinus, amaXP, 1, 1, 1},
        {sm_RightMinus_LeftMinus, amaY, 0, 1, 0},
        {sm_RightPlus, amaY, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TFrameSideMode>::Name(c.M));
        // Each case starts with empty groups. The binding survives the reset, so FillAdaGroups
        // still finds the records in Base.
        M->Reset(false);
        Base.SideMode = c.M;
        Base.AdaMainAlign = c.A;
        BuilderMessages3().Open();
        // The number of messages is compared as a difference, so messages that are already there
        // do not count for this case.
        const int before = BuilderMessages3().Count();
        M->FillAdaGroups();
        EXPECT_EQ(M->AdaOrig().Count(), c.Orig);
        EXPECT_EQ(M->AdaShift().Count(), c.Shift);
        EXPECT_EQ(M->AdaMirror().Count(), 0) << "records never read as mirrored";
        EXPECT_EQ(M->AdaShiftMirror().Count(), 0);
        EXPECT_EQ(M->AdaFixedDirect().Count(), 1) << "fixDirect, whatever the side";
        EXPECT_EQ(BuilderMessages3().Count() - before, c.Messages);
        BuilderMessages3().Close();
    }
    // Relies on the order of the cases: the last one, sm_RightPlus, has left AdaOrig empty.
    EXPECT_EQ(M->AdaOrig().Anlagerichtung(), alYMinus) << "an empty group lies at no plus side";
}

// A model whose console raster a test sets (loading sets it from the design).
class TRasterModel : public TModelQv {
public:
    // The two fields are within reach of a derived class. Setting them directly spares the test a
    // design file that would have to be loaded.
    void SetRaster(double Konsolen, double Abstand) {
        FRastermassKonsolen = Konsolen;
        FRahmenabstand = Abstand;
    }
};

TEST_F(ModelQv, FrameAndGroupPlacement) {
    TRasterModel model;
    model.SetRaster(25, 10);
    // Hides the fixture's M on purpose, so the rest of the test reads like the others but works on
    // the model with the raster.
    TModelQv* M = &model;
    M->Initialize(nullptr, &Base, nullptr);
    Base.SideMode = sm_LeftPlus;
    Base.OrgPosAda = false;
    // Lets the model calculate the frame position. Without it the placement would apply the stored
    // Trans, as the second part of the test shows.
    M->SetRahmenCalc(BaseModelObjects::cPos);
    TQvAdaptation& a = M->AdaOrig().AddAda(NewAda(), gtLeftPlus, sm_LeftPlus);
    // The helper point sets the docking face: it starts at Y 300 and is 25 deep, so it ends at
    // 325.
    auto* h = new TQvHilfsPunkt();
    h->InitProfil(apQv25D);
    h->SetLWH(25, 25, 25);
    h->AddLocalBox(0, 0, 0, 25, 25, 25);
    h->Move(100, 300, 0);
    a.Add(h);
    Box(M->Rahmen(), "R", ZeroVector3D, {400, 50, 50});
    Box(M->Fuesse(), "F", ZeroVector3D, {10, 10, 10});
    M->MakeFrameAndGroupPlacement();
    EXPECT_EQ(M->PrimaryGroup, &M->AdaOrig());
    EXPECT_EQ(M->GroupAlignPrim, alY);
    const TVector3D t = M->Trans();
    EXPECT_DOUBLE_EQ(t[1], 350) << "docked on +Y: 325 and the distance 10, up to the raster";
    EXPECT_EQ(std::fmod(t[0], 25), 0) << "across: rounded to the console raster";
    EXPECT_EQ(M->Fuesse()[0]->Position(), t) << "the feet move with the frame";
    EXPECT_TRUE(M->Changed());

    M->SetRahmenPosCalc(false);
    M->MakeFrameAndGroupPlacement();
    // The stored Trans is applied as a shift and not as a target. The frame already stands at Y
    // 350 and moves by another 350.
    EXPECT_EQ(M->Rahmen()[0]->Position()[1], 700) << "without calculation: the stored Trans";

    // A design file without "SideMode" reads sm_Undefined: the user's error, named.
    Base.SideMode = sm_Undefined;
    // Caught by hand instead of with EXPECT_THROW, since the text of the error has to be checked
    // too.
    try {
        M->MakeFrameAndGroupPlacement();
        ADD_FAILURE() << "no error";
    } catch (const TModelCustom::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("sm_Undefined"), std::string::npos) << e.what();
    }
}

TEST_F(ModelQv, ReferenceGroupsAndTemporaryFixes) {
    M->Initialize(nullptr, &Base, nullptr);
    TQvAdaptation& a = M->AdaOrig().AddAda(NewAda(), gtLeftPlus, sm_LeftPlus);
    auto* g = new TQvAdaReferenceGroup();
    // The qualified call reaches the Init of the base class, which takes a name. The group's own
    // Init takes an adaptation and would set the reference that is to be resolved here.
    g->TQvElement::Init(a.Name(), apNone, true);
    M->Konsolen().Add(g);
    // The group carries nothing but the name of the adaptation, and that name is what the
    // reference is found by.
    M->ResolveAdaReferences(M->Konsolen());
    EXPECT_EQ(g->RefAda(), &a);
    auto* part = new TQvElement("Teil", apQv25D, true);
    // With a reference group as the third argument the part goes straight into that group. Without
    // one a subgroup is made in the given container, named after Sonstiges or, for an element
    // tagged tgRahmen, after Rahmen.
    M->AddToRefGroup(M->Konsolen(), part, g);
    EXPECT_EQ(part->Parent(), g);
    auto* loose = new TQvElement("lose", apQv25D, true);
    M->AddToRefGroup(M->Verbinder(), loose, nullptr);
    ASSERT_EQ(M->Verbinder().Count(), 1);
    EXPECT_EQ(M->Verbinder()[0]->Name(), M->Sonstiges().Name()) << "no adaptation: Sonstige";
    auto* framed = new TQvElement("rahmen", apQv25D, true);
    TQvElement tagged("t", apNone, false);
    tagged.SetTag(tgRahmen);
    M->AddToRefGroup(M->Verbinder(), framed, &tagged);
    EXPECT_EQ(M->Verbinder()[1]->Name(), M->Rahmen().Name());

    TQvFrameConnector fc;
    fc.Init("FC", apQv25D);
    fc.Move(37, 12, 0);
    TQvFrameDestinator fd;
    TBaseModel::TAdaptation& rec = NewAda();
    rec.KanR = true;
    // Unbound first, so that the profile of the destinator cannot come from Base and the default
    // has to apply.
    M->Initialize(nullptr, nullptr, nullptr);
    M->InitAndMoveFrameDestToNearestRaster(fd, &rec, fc);
    EXPECT_EQ(fd.Name(), SafeFormat("temp-FD%.2d", {rec.RefId()}));
    EXPECT_EQ(fd.Profil(), apQv25D) << "no profile: apQv25D";
    for (int i = 0; i < 3; ++i) {
        // The nearest point of a raster of 25 is at most half a step away on each axis, hence
        // 12.5.
        EXPECT_LE(std::abs(fd.Center()[i] - fc.Center()[i]), 12.5) << "snapped towards it";
    }

    M->Initialize(nullptr, &Base, nullptr);
    TBaseModel::TAdaptation& ok = NewAda();
    ok.SetStatus(astOk);
    // built before: its console is in the model
    auto built = std::make_unique<TQvAdaptation>();
    // Together with the lines below this rebuilds the state after a finished build: an adaptation
    // for the record, and a console group of the same name in Konsolen that refers to it.
    built->InitAdaObj(&ok, false, sm_Undefined);
    built->SetName("Ada-ok");
    auto console = std::make_unique<TQvAdaReferenceGroup>();
    console->SetName("Ada-ok");
    // Add takes over the adaptation and returns the stored element, to which the console is then
    // bound. built is empty afterwards.
    console->Init(M->Adaptionen().Add(std::move(built)));
    M->Konsolen().Add(std::move(console));
    // marked built, but opened without its stored results: no console anywhere
    TBaseModel::TAdaptation& lost = NewAda();
    lost.SetStatus(astOk);
    TBaseModel::TAdaptation& err = NewAda();
    err.SetStatus(astErrorInternal);
    // With true, finished adaptations are kept: ok has its console and is fixed for the time of
    // the build. lost claims astOk without one and goes back to astReady, while the internal error
    // of err stays as it is.
    M->ActivateAdaptationsForRebuild(true);
    EXPECT_TRUE(ok.TempFixed);
    EXPECT_FALSE(lost.TempFixed);
    EXPECT_EQ(lost.Status(), astReady) << "an adaptation without its console is built again";
    EXPECT_EQ(err.Status(), astErrorInternal);
    EXPECT_EQ(rec.Status(), astReady);
    M->ReleaseTempFixedAdaptations();
    EXPECT_FALSE(ok.TempFixed);
    // With false nothing finished is spared: ok is set back to astReady although its console is
    // still there.
    M->ActivateAdaptationsForRebuild(false);
    EXPECT_EQ(ok.Status(), astReady);
}
} // namespace
