// The jobs around a build: add-ons, property records applied to the tree, foot plates aligned
// to the base plate, comments and records written into the design, frame changes reported,
// the view filters and the clipboard text of picked coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "ModelQv.h"
#include "QvComment.h"
#include "QvFootplate.h"
#include "QvGrundplatte.h"
#include "QvKolbrin.Register.h"
#include "QvModelServices.h"
#include "SysIniFile.h"

namespace {
// Each test fills the model's containers by hand, runs one job and checks what it left behind: the
// tree, the messages in Hook.Shown, the commands in Tickets or the entries in Errors. The model
// stands on a real project item in a temporary folder, but its base model was never read from a
// file; only the profile is set, and a test adds what its job needs.
class ModelQvPrepare : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        GlobalProjectManager()->Load(MakeProject(Tmp, "p", {{"qvx-main.ini", ""}}), Item);
        Base.Profile = pfQv25D;
        // The model is bound before the design file is written and read. The section Fremd belongs
        // to no job here; CommentsAndRecordsIntoTheDesign uses it to show that writing leaves
        // foreign sections as they were.
        M.Initialize(Item, &Base, nullptr);
        std::ofstream(Item->WorkName(), std::ios::binary) << IniText("[Fremd]\nA=1\n");
        M.xxLoadFromQvxMainIni();
    }
    // The container takes over the element, so the pointer returned is borrowed and holds only
    // while the element stays in the tree. A job that removes elements, such as ApplyProperties,
    // ends its life.
    static TQvElement* Box(TQvContainer& C, const std::string& Name) {
        auto e = std::make_unique<TQvElement>(Name, apQv25D, true);
        e->SetLWH(10, 10, 10);
        e->AddLocalBox(0, 0, 0, 10, 10, 10);
        return C.Add(std::move(e));
    }
    TTempFolder Tmp;
    TSysProjectManager::TItem* Item = nullptr;
    // The model gets the address of Base, so Base is declared before it and destroyed after it.
    TBaseModel Base;
    TModelQv M;
};

TEST_F(ModelQvPrepare, AddOnsNumberedOverTheFilledLines) {
    // An empty text from this lookup means that the article is unknown. Only 4711 is known here,
    // which sends 0815 and 9999 into the message.
    TQvModelServices::SetFindArtBez(
        [](const std::string& A) { return A == "4711" ? std::string("Winkel") : std::string(); });
    // Five lines give two add-ons: the blank one is skipped, the text after // is ignored, and the
    // two unknown articles share one message instead of raising one each.
    for (const char* l : {"4711 X10", "  ", "0815", "4711 // zweimal", "9999"}) {
        Base.AddOnList.Add(l);
    }
    M.BuildAddOns();
    ASSERT_EQ(M.AddOns().Count(), 2);
    EXPECT_EQ(M.AddOns()[0]->Position(), (TVector3D{10, 0, 0}));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "Für die AddOns 0815, 9999 existieren keine wrl-Dateien");
}

TEST_F(ModelQvPrepare, PropertiesOverTheTree) {
    TQvProperties* p = nullptr;
    // The list owns the records and p only points at one, so the variable can be reused for the
    // next record.
    M.PListe().TryFindOrCreate("weg", p);
    p->SetAktiv(false);
    M.PListe().TryFindOrCreate("Fuss", p);
    p->SetDX(5);
    p->SetEbene(2);
    auto* sub = M.Rahmen().Add(std::make_unique<TQvGroup>("G", apNone));
    // This element lies one level down, so its removal shows that the job also walks into groups.
    // The group itself stays, which keeps the indexes of the frame's own children: 0 the group, 1
    // Fuss, 2 ohne.
    Box(*sub, "weg");
    TQvElement* fuss = Box(M.Rahmen(), "Fuss");
    Box(M.Rahmen(), "ohne");
    Box(M.Konsolen(), "weg");
    M.ApplyProperties();
    EXPECT_EQ(sub->Count(), 0) << "an inactive record removes the element";
    EXPECT_EQ(M.Konsolen().Count(), 1) << "the consoles allow no properties";
    EXPECT_EQ(fuss->Position()[0], 5);
    EXPECT_EQ(fuss->xLayer(), 2);
    EXPECT_TRUE(fuss->Tagged(tgPropertiesApplied));
    // A second run that moved the element again would add another 5 and give 10.
    M.ApplyProperties();
    EXPECT_EQ(fuss->Position()[0], 5) << "applied once";
    EXPECT_TRUE(M.Rahmen()[2]->Tagged(tgPropertiesApplied)) << "no record: marked all the same";
}

TEST_F(ModelQvPrepare, FootplatesOntoTheBasePlateRaster) {
    auto* b = M.Rahmen().Add(std::make_unique<TQvGrundplatteRP>());
    b->Init("GP", apQv25D, 400, 300, 20, 0);
    auto* f = M.Fussplatten().Add(std::make_unique<TQvFootplateClassic>("FP", apQv25D));
    f->AddLocalBox(0, 0, 0, 10, 10, 10);
    // The plate starts 107.5 and 50 from the base plate's offsets, at height 3. Only the surplus
    // 7.5 in X is taken off, as 100 and 50 already lie on the raster, and the height is replaced
    // by that of the top face.
    f->Move(b->BXOffs() + 7.5 + 100, b->BYOffs() + 50, 3);
    M.AlignFootplates();
    EXPECT_DOUBLE_EQ(f->Position()[0], b->BXOffs() + 100) << "7.5 back onto the raster";
    EXPECT_DOUBLE_EQ(f->Position()[1], b->BYOffs() + 50);
    EXPECT_DOUBLE_EQ(f->Position()[2], b->Hei()) << "onto the top face";
    EXPECT_TRUE(Hook.Shown.empty());

    // Turned upside down, the plate no longer matches the base plate and is reported. The search
    // from position 0 makes this a check of the start of the text, so the details in the brackets
    // stay open.
    f->RX180();
    M.AlignFootplates();
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text.rfind("Fussplatte FP hat eine andere Ausrichtung (", 0), 0u)
        << Hook.Shown[0].Text;

    f->SetTag(tgHasError);
    f->SetTag(tgHasCollision);
    M.ResetFootplateErrors();
    EXPECT_FALSE(f->Tagged(tgHasError) || f->Tagged(tgHasCollision));
}

TEST_F(ModelQvPrepare, KitFootplatesAreAlignedFirst) {
    auto* b = M.Rahmen().Add(std::make_unique<TQvGrundplatteRP>());
    b->Init("GP", apQv25D, 400, 300, 20, 0);
    auto* classic = M.Fussplatten().Add(std::make_unique<TQvFootplateClassic>("FP", apQv25D));
    classic->AddLocalBox(0, 0, 0, 10, 10, 10);
    // The turned plate is listed first on purpose. If the job took the plates in list order and
    // ended at this one, the kit plate would keep its Y of 42.5 and its height of 3.
    classic->RX180();
    auto* sub = M.Fussplatten().Add(std::make_unique<TQvGroup>("G", apNone));
    auto* kit = sub->Add(std::make_unique<TQvKTRX_Footplate200_40D>());
    // Here the deviation is in Y and downwards: 50 - 7.5 = 42.5 has to come up to 50, the reverse
    // of the X case in the test before.
    kit->Move(b->BXOffs() + 100, b->BYOffs() + 50 - 7.5, 3);
    M.AlignFootplates();
    EXPECT_DOUBLE_EQ(kit->Position()[1], b->BYOffs() + 50) << "the kit plate, though listed later";
    EXPECT_DOUBLE_EQ(kit->Position()[2], b->Hei());
    ASSERT_EQ(Hook.Shown.size(), 1u) << "then the classic plate of another alignment";
    EXPECT_EQ(Hook.Shown[0].Text.rfind("Fussplatte FP hat", 0), 0u) << Hook.Shown[0].Text;
}

// The tree in walking order is Q1, plate, X, then Oben with Q2, Y, the lower part and Q3, and last
// Q4. Cuboids and the connector plate show up to and including the lower part; Q3 and Q4 come
// after it and stay hidden, while the plain boxes X and Y are hidden although they come before it.
TEST_F(ModelQvPrepare, QuickClampConsoleShowsDownToItsLowerPart) {
    auto quader = [](TQvContainer& C, const char* Name) {
        return C.Add(TQvQuader::CreateQuaderFromProfile(Name, apQv25D, 100, alX, qcmVarLength));
    };
    auto* console = M.Konsolen().Add(std::make_unique<TQvGroup>("K", apNone));
    TQvElement* q1 = quader(*console, "Q1");
    TQvElement* plate = console->Add(std::make_unique<TQvKTRX_ConnectorPlate_40D>());
    TQvElement* x = Box(*console, "X");
    auto* upper = console->Add(std::make_unique<TQvGroup>("Oben", apNone));
    // Q4 is created before Q2 but stands after the group Oben in the tree, so it is the place in
    // the tree that decides, not the order of creation.
    TQvElement* q4 = quader(*console, "Q4");
    TQvElement* q2 = quader(*upper, "Q2");
    TQvElement* y = Box(*upper, "Y");
    TQvElement* lower = upper->Add(std::make_unique<TQvKTRX_DrombelUnten_40D>("U", apKB40D));
    TQvElement* q3 = quader(*upper, "Q3");
    M.ShowExtendedFrameOnly();
    const struct {
        TQvElement* E;
        bool Shown;
    } rows[] = {{lower, true}, {q2, true},  {q1, true}, {plate, true},
                {y, false},    {q3, false}, {x, false}, {q4, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.E->ShowMode() == TQvElement::smaShow, r.Shown) << r.E->Name();
    }
}

// A universal set between two points 1000 apart, facing each other across the frame.
TQvStrutUniBase::TParams& NewUniSet(TQvStrutManager& Mgr) {
    TQvStrutUniBase::TPoint a, b;
    a.Init("A1", apQv25S, "", "X0");
    b.Init("B1", apQv25S, "", "X1000");
    // The manager keeps the set in UniParams() under a key made of both point names and a number,
    // here A1-B1-U1. The reference returned is good only until that map is cleared.
    return Mgr.CreateNewStrutUniParam(TQvStrutUniBase::sukFlex, a, b);
}

TEST_F(ModelQvPrepare, UniversalStrutsRecreatedAndBound) {
    NewUniSet(M.StrutManager());
    // This set has a name but no points, so there is nothing to span a strut between.
    M.StrutManager().UniParams()["leer"] = std::make_unique<TQvStrutUniBase::TParams>("leer");
    M.RecreateStrutUni();
    ASSERT_EQ(M.StrebenUni().Count(), 1) << "an empty set makes no strut";
    TQvElement* made = M.StrebenUni()[0];
    EXPECT_EQ(made->Name(), "A1-B1-U1");
    // The number of parts is kept as the measure for the strut that is bound by name further down.
    const int parts = made->ChildCount();
    EXPECT_GT(parts, 0);

    // Struts as a reload brings them back: by name, without a set.
    M.StrebenUni().Clear();
    auto* sub = M.StrebenUni().Add(std::make_unique<TQvGroup>("G", apNone));
    auto* found = sub->Add(std::make_unique<TQvStrutUniFlex>());
    // The qualified call gives the strut its name and profile only. No set is attached, so
    // ResolveStrutParamsUni has nothing but the name to go by, and it must find this strut inside
    // a group.
    found->TQvElement::Init("A1-B1-U1", apNone, true);
    auto* lost = M.StrebenUni().Add(std::make_unique<TQvStrutUniFixed>());
    lost->TQvElement::Init("verloren", apNone, true);
    M.ResolveStrutParamsUni();
    // The strut points at the manager's own set and does not hold a copy, so the set has to
    // outlive the strut.
    EXPECT_EQ(found->Params(), M.StrutManager().UniParams().at("A1-B1-U1").get());
    EXPECT_EQ(found->ChildCount(), parts);
    ASSERT_EQ(M.StrutManager().UniParams().count("verloren"), 1u) << "a set made for it";
    EXPECT_EQ(lost->Params(), M.StrutManager().UniParams().at("verloren").get());
    // The set made for an unknown name has no points, so the strut gets no parts and carries the
    // error tag instead.
    EXPECT_EQ(lost->ChildCount(), 0);
    EXPECT_TRUE(lost->Tagged(tgHasError));
}

TEST_F(ModelQvPrepare, StrutFileOfTheWorkFolder) {
    EXPECT_EQ(M.StrutParamsFileName(), JoinPath(Item->WorkDir(), "StrutParams.xml"));
    NewUniSet(M.StrutManager());
    ASSERT_TRUE(M.SaveStrutManagerParams());
    // With the sets gone from memory, whatever the next load brings can only come from the file.
    M.StrutManager().UniParams().clear();
    M.xxLoadFromQvxMainIni();
    EXPECT_EQ(M.StrutManager().ParamsState(), sInitialized);
    EXPECT_EQ(M.StrutManager().UniParams().count("A1-B1-U1"), 1u) << "loaded with the design";

    // Binding to the project again clears the loaded sets.
    M.Initialize(Item, &Base, nullptr);
    EXPECT_TRUE(M.StrutManager().UniParams().empty());
    TModelQv unbound;
    EXPECT_FALSE(unbound.SaveStrutManagerParams()) << "no project, no file";
    EXPECT_TRUE(Errors.empty());

    // A strut file that cannot be read is a message of the load.
    std::ofstream(M.StrutParamsFileName(), std::ios::binary) << "<Root>";
    // Between Open and Close the messages are kept in a list that can be read. The one about the
    // strut file is the second; the load also returns false and one entry goes to Errors.
    BuilderMessages().Open();
    EXPECT_FALSE(M.xxLoadFromQvxMainIni());
    ASSERT_EQ(BuilderMessages().Count(), 2);
    EXPECT_EQ(BuilderMessages().List()[1].rfind("Strebendatei", 0), 0u);
    BuilderMessages().Close();
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(ModelQvPrepare, CommentsAndRecordsIntoTheDesign) {
    auto* c = M.Anmerkungen().Add(std::make_unique<TQvComment>("Hinweis"));
    c->Strings().Add("Zeile");
    M.Anmerkungen().Add(std::make_unique<TQvComment>("zwei"));
    TQvProperties* p = nullptr;
    M.PListe().TryFindOrCreate("B", p);
    // B is added before A so that the order of adding can be told from a sorted one when the file
    // is read.
    M.PListe().TryFindOrCreate("A", p);
    {
        // The numbers 7 and 9 lie beyond the two sections each write will make, so overwriting
        // alone would leave them behind. The inner block closes this file object before the model
        // writes.
        TSysIniFile ini(M.TempFileName(), TSysIniFile::iReadWrite);
        ini.WriteString("Anmerkungen7", "Name", "alt");
        ini.WriteString("PR9", "Name", "alt");
        ini.Save();
    }
    Tickets.clear();
    M.WriteAnmerkungen();
    M.WriteProperties();
    EXPECT_EQ(std::count(Tickets.begin(), Tickets.end(), "cmd.DataChanged"), 2);
    TSysIniFile ini(M.TempFileName(), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadInteger("Anmerkungen", "N"), 2);
    // Sections are numbered from 1, the lines within a comment from 0.
    EXPECT_EQ(ini.ReadString("Anmerkungen1", "N0"), "Zeile");
    EXPECT_EQ(ini.ReadString("Anmerkungen2", "Name"), "zwei");
    EXPECT_FALSE(ini.SectionExists("Anmerkungen7")) << "the old family goes";
    EXPECT_EQ(ini.ReadInteger("PR", "N"), 2);
    EXPECT_EQ(ini.ReadString("PR1", "Name"), "B") << "in the order of adding";
    EXPECT_FALSE(ini.SectionExists("PR9"));
    EXPECT_EQ(ini.ReadString("Fremd", "A"), "1") << "other sections stay";

    // The model still holds its two comments and two records here, so a load that added instead of
    // replacing would give four of each.
    ASSERT_TRUE(M.xxLoadFromQvxMainIni());
    EXPECT_EQ(M.Anmerkungen().Count(), 2) << "read back";
    EXPECT_EQ(M.PListe().Count(), 2);
}

TEST_F(ModelQvPrepare, FrameChangesReportedOnce) {
    Tickets.clear();
    M.ChangedDimPosToGestalter();
    EXPECT_TRUE(Tickets.empty()) << "nothing changed";
    // Size, shift and rotation all change before one report, which sends a single pair of commands
    // in a fixed order and clears the changed mark. Without a new change the next call sends
    // nothing.
    M.SetSize({400, 300.5, 200});
    M.SetTrans({1, 2, 3});
    M.SetTransformSeq("RZ90");
    M.ChangedDimPosToGestalter();
    EXPECT_EQ(Tickets, (std::vector<std::string>{"cmd.SetSubModel", "cmd.DimPosChanged"}));
    EXPECT_FALSE(M.Changed());
    M.ChangedDimPosToGestalter();
    EXPECT_EQ(Tickets.size(), 2u);
}

TEST_F(ModelQvPrepare, ViewFiltersAndCutLines) {
    auto* q =
        M.Rahmen().Add(TQvQuader::CreateQuaderFromProfile("Q", apQv25D, 100, alX, qcmVarLength));
    auto* ext =
        M.Rahmen().Add(TQvQuader::CreateQuaderFromProfile("E", apQv25D, 100, alX, qcmVarLength));
    ext->SetTag(tgExternal);
    TQvElement* k = Box(M.Konsolen(), "K");
    // The raw pointer is handed to the container, and the test never deletes it.
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    M.Konsolen().Add(rp);
    M.ShowExtendedFrameOnly();
    EXPECT_EQ(q->ShowMode(), TQvElement::smaShow);
    EXPECT_EQ(ext->ShowMode(), TQvElement::smaNoShow) << "external cuboids stay hidden";
    EXPECT_EQ(k->ShowMode(), TQvElement::smaNoShow);
    // ShowAll pays no heed to the external tag that kept the cuboid hidden just before.
    M.ShowAll();
    EXPECT_EQ(ext->ShowMode(), TQvElement::smaShow);
    EXPECT_EQ(k->ShowMode(), TQvElement::smaShow);
    M.MakeFlaechenschnitte(3);
    EXPECT_NE(rp->CutLines(), nullptr);
}

TEST_F(ModelQvPrepare, CoordinatesForTheClipboard) {
    struct TCase {
        const char* Params;
        const char* Text;
    };
    Base.XPos = 5;
    // Mode 1 keeps three decimals and mode 2 rounds to whole numbers. Mode 3 takes missing
    // coordinates as 0 and adds the direction, W=-1 giving dirZM. The mode 4 result fits a raster
    // of 25 shifted by XPos: 18 - 5 = 13 goes to 25, plus 5 is 30, while 12 goes to 0 and 40 to
    // 50. Without a mode the text is empty.
    const TCase cases[] = {
        {"Mode=1 X=12.34567 Y=0 Z=-3", "X12.346 Y0 Z-3"},
        {"Mode=2 X=12.6 Y=0.4 Z=-3.5", "X13 Y0 Z-4"},
        {"Mode=3 X=1 U=0 V=0 W=-1", "X1 Y0 Z0 dirZM"},
        {"Mode=4 X=18 Y=12 Z=40 U=1", "X30 Y0 Z50 dirXP"},
        {"X=1", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(M.GetCoordsToClipBoardString(c.Params), c.Text) << c.Params;
    }
    // A missing mode is accepted, but an unknown number trips an assertion.
    EXPECT_THROW(M.GetCoordsToClipBoardString("Mode=7"), EAssertionFailed);
}

TEST_F(ModelQvPrepare, CheckRZ) {
    TQvElement ref("R", apNone, false), base("B", apNone, false);
    // A quarter turn about Y lays the Z axis along the base's X, one about X lays it along the
    // base's Y. Two elements with the same alignment are not answered with false but trip the
    // assertion.
    ref.RY90();
    EXPECT_TRUE(TModelCustom::CheckRZ(ref, base)) << "along the base's X axis";
    TQvElement side("S", apNone, false);
    side.RX90();
    EXPECT_FALSE(TModelCustom::CheckRZ(side, base));
    EXPECT_THROW(TModelCustom::CheckRZ(base, base), EAssertionFailed);
}
} // namespace
