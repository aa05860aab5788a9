// The sub-models of a multi-frame design, added here by the test since no operation fills the
// list: the model list, lookups across it, shared frame values, CAD group names and the dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvStrings.h"
#include "QvUtils.h"
#include "SysWinDirs.h"

namespace {
// Every test starts with the global model M bound to the design Base and to a loaded project
// "main". AddSub hangs further models below M or below another sub-model, each with a project and
// a design of its own. A test then sets Base.System to sysMultiFr where the sub-models are to
// count, because a model whose own design has another system ignores its list.
class ModelQvSubModels : public TBuilderTest {
protected:
    void SetUp() override {
        TBuilderTest::SetUp();
        TGlobalQv::ClassInitialize();
        M = TGlobalQv::Model();
        M->Initialize(Item("main"), &Base, nullptr);
    }
    void TearDown() override {
        TGlobalQv::ClassFinalize();
        TBuilderTest::TearDown();
    }
    // The project consists of an empty qvx-main.ini in the temporary folder. Load hands the item
    // back through its out parameter, and the result is a plain pointer that nobody here frees.
    TSysProjectManager::TItem* Item(const std::string& Name) {
        TSysProjectManager::TItem* item = nullptr;
        GlobalProjectManager()->Load(MakeProject(Tmp, Name, {{"qvx-main.ini", ""}}), item);
        return item;
    }
    // A sub-model of Owner, bound to a design of its own.
    TModelQv& AddSub(TModelQv& Owner, const std::string& Name, TSystem Sys = sysStdBase) {
        // The list item owns both the design and the model, so the raw design pointer given to
        // Initialize lives as long as the sub-model that uses it.
        auto item = std::make_unique<TModelQv::TSubModelItem>();
        item->FileName = Name + ".qvx";
        item->BaseModel = std::make_unique<TBaseModel>();
        // The system is set on the sub-model's own design. Changing Base.System later therefore
        // affects M alone and not the models below it.
        item->BaseModel->System = Sys;
        item->Model = std::make_unique<TModelQv>();
        item->Model->Initialize(Item(Name), item->BaseModel.get(), &Owner);
        // Taken before the move, since item is empty after push_back. The model itself lies on the
        // heap and stays where it is when the list grows, so the returned reference remains valid.
        TModelQv& m = *item->Model;
        Owner.MehrfachListe().push_back(std::move(item));
        return m;
    }
    static std::string ReadAll(const std::string& File) {
        // Binary mode keeps the "\r\n" line ends as they are in the file. In text mode Windows
        // would turn them into "\n" and the comparisons of the dump would fail.
        std::ifstream in(File, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TTempFolder Tmp;
    TBaseModel Base;
    TModelQv* M = nullptr;
};

TEST_F(ModelQvSubModels, ModelListAndLookups) {
    EXPECT_EQ(M->CreateModelList(), std::vector<TModelQv*>{M}) << "no sub-models";
    EXPECT_EQ(M->FindSubModell(M->OrigFileName()), M);
    std::string upper = M->OrigFileName();
    for (char& c : upper) {
        // toupper is undefined for negative values, which a plain char can have for characters
        // beyond ASCII, hence the cast to unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Without a lower-case letter in the name both strings would be equal, and the next check
    // would say nothing about case.
    ASSERT_NE(upper, M->OrigFileName());
    EXPECT_EQ(M->FindSubModell(upper), nullptr) << "file names are case-sensitive";

    // a is a multi-frame design itself because it has a sub-model of its own. a1 and b are leaves
    // and keep the default sysStdBase.
    TModelQv& a = AddSub(*M, "a", sysMultiFr);
    TModelQv& a1 = AddSub(a, "a1");
    TModelQv& b = AddSub(*M, "b");
    EXPECT_EQ(M->CreateModelList(), std::vector<TModelQv*>{M}) << "only a multi-frame design";
    Base.System = sysMultiFr;
    EXPECT_EQ(M->CreateModelList(), (std::vector<TModelQv*>{M, &a, &a1, &b})) << "depth-first";
    EXPECT_EQ(M->FindSubModell(a1.OrigFileName()), &a1);
    EXPECT_EQ(M->FindSubModell(std::string("x.qvx")), nullptr);

    // The element sits two levels below the root: deep in inner, inner in Rahmen of b. The lookup
    // has to climb the parents up to the tree of b to find the model.
    TQvContainer* inner = b.Rahmen().Add(std::make_unique<TQvContainer>("g", apNone, true));
    TQvElement* deep = inner->Add(std::make_unique<TQvElement>("e", apNone, true));
    EXPECT_EQ(M->FindSubModell(deep), &b) << "by the root of the element";
    EXPECT_EQ(M->FindSubModell(a1.Konsolen().Add(std::make_unique<TQvElement>("k", apNone, true))),
              &a1);
    TQvElement loose("loose", apNone, false);
    EXPECT_EQ(M->FindSubModell(&loose), nullptr);
    // The cast picks the overload for elements. FindSubModell also takes a TQvProperties pointer,
    // so a bare nullptr would not say which lookup is meant.
    EXPECT_EQ(M->FindSubModell(static_cast<TQvElement*>(nullptr)), nullptr);

    // Both a1 and M get a record called "Strebe". A lookup by name would stop at M, the first
    // model of the list, so the two results differ only if the addresses are compared.
    TQvProperties* p = nullptr;
    a1.PListe().TryFindOrCreate("Strebe", p);
    TQvProperties* same = nullptr;
    M->PListe().TryFindOrCreate("Strebe", same);
    EXPECT_EQ(M->FindSubModell(p), &a1) << "that very record, not one of the same name";
    EXPECT_EQ(M->FindSubModell(same), M);
    TQvProperties other("Strebe");
    EXPECT_EQ(M->FindSubModell(&other), nullptr);
}

TEST_F(ModelQvSubModels, ValuesByIndex) {
    // Indexes 0 to 2 address Trans and 3 to 5 address Size. The vectors are filled with 1 to 6 so
    // that index n must yield n + 1; -1 and 6 lie just outside the range and throw.
    M->SetTrans({1, 2, 3});
    M->SetSize({4, 5, 6});
    for (int n = 0; n < 6; ++n) {
        EXPECT_DOUBLE_EQ(M->GetValueN(n), n + 1.0);
    }
    EXPECT_THROW(M->GetValueN(6), EAssertionFailed);
    EXPECT_THROW(M->SetValueN(-1, 0), EAssertionFailed);
    M->SetChanged(false);
    // Index 4 is the second component of Size, so 5 becomes 300 and its neighbours stay.
    M->SetValueN(4, 300);
    EXPECT_EQ(M->Size(), (TVector3D{4, 300, 6}));
    EXPECT_TRUE(M->Changed()) << "a standard model";

    TModelQv& a = AddSub(*M, "a");
    TModelQv& b = AddSub(*M, "b");
    // The sub-models get different start values, 10 and 20. That shows later whether M passes on a
    // difference or overwrites them with its own value.
    a.SetValueN(0, 10);
    b.SetValueN(0, 20);
    a.SetChanged(false);
    Base.System = sysMultiFr;
    M->SetChanged(false);
    // Trans X of M is still 1 from the start of the test, so setting 6 is a difference of 5: a
    // goes from 10 to 15 and b from 20 to 25. The changed flag lands on the sub-models and not on
    // M.
    M->SetValueN(0, 6);
    EXPECT_DOUBLE_EQ(M->GetValueN(0), 6);
    EXPECT_FALSE(M->Changed()) << "a multi-frame model is not marked";
    EXPECT_DOUBLE_EQ(a.GetValueN(0), 15) << "the difference 5 reaches every other model";
    EXPECT_DOUBLE_EQ(b.GetValueN(0), 25);
    EXPECT_TRUE(a.Changed());
    a.SetChanged(false);
    M->SetValueN(0, 6);
    EXPECT_FALSE(a.Changed()) << "no difference, no change";
}

TEST_F(ModelQvSubModels, CadGroupNames) {
    Base.System = sysMultiFr;
    TModelQv& sub = AddSub(*M, "s");
    // The expected group name joins the element's own name and the Bez of its record with a space.
    TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
    rec.SetAktiv(true);
    rec.Bez = "links oben";
    TQvAdaptation& ada = M->AdaOrig().AddAda(rec, gtLeftPlus, sm_LeftPlus);
    TQvElement* inAda = ada.Add(std::make_unique<TQvElement>("a", apNone, true));
    // A nested container: g and the plate inside it both take the name of the top container, not
    // "g".
    TQvContainer* g = M->Fussplatten().Add(std::make_unique<TQvContainer>("g", apNone, true));
    TQvElement* plate = g->Add(std::make_unique<TQvElement>("p", apNone, true));
    TQvElement* misc = M->Sonstiges().Add(std::make_unique<TQvElement>("m", apNone, true));
    TQvElement* subFoot = sub.Fuesse().Add(std::make_unique<TQvElement>("f", apNone, true));
    // One call names the elements of M and of its sub-models, so the trees are filled completely
    // before it.
    M->MakeGroups();
    EXPECT_EQ(inAda->CatiaGroupName(), ada.Name() + " links oben");
    EXPECT_EQ(ada.CatiaGroupName(), ada.Name() + " links oben");
    EXPECT_EQ(plate->CatiaGroupName(), "Fussplatten") << "the name, not the caption";
    EXPECT_EQ(g->CatiaGroupName(), "Fussplatten");
    EXPECT_EQ(misc->CatiaGroupName(), "NoGroup");
    EXPECT_EQ(M->Fussplatten().CatiaGroupName(), "NoGroup") << "a container holds not itself";
    EXPECT_EQ(subFoot->CatiaGroupName(), "Fuesse") << "every model of the list";
}

TEST_F(ModelQvSubModels, DumpAndFreeStyleGroup) {
    // The three numbers cover the formatting: 1000 is written without decimals, 400.5 keeps its
    // one, and 12.3456 is rounded to 12.346.
    M->SetSize({1000, 400.5, 12.3456});
    M->SetTrans({0, -20, 7});
    M->SetTransformSeq("X5");
    M->SetRahmenCalc(BaseModelObjects::cPos);
    EXPECT_EQ(ReadAll(M->DumpModellList()),
              "root                          cPos L=1000 B=400.5 H=12.346 X=0 Y=-20 Z=7 TM=X5\r\n");
    Base.System = sysMultiFr;
    TModelQv& a = AddSub(*M, "a", sysMultiFr);
    AddSub(a, "a1").SetSize({1, 2, 3});
    const std::string file = M->DumpModellList();
    EXPECT_EQ(file, JoinPath(AppTempDir(), "TModelQv.txt"));
    // The multi-frame models, root and a, write their name alone; the values stand at the leaf a1.
    // Each level is indented by two spaces. The path is fixed, so this dump has replaced the first
    // one.
    EXPECT_EQ(ReadAll(file), "root                          \r\n"
                             "  a.qvx                       \r\n"
                             "    a1.qvx                    cUndefined L=1 B=2 H=3 X=0 Y=0 Z=0 "
                             "TM=\r\n");

    TQvAdaptationGroup& fs = M->FindOrCreateFreeStyleAG();
    EXPECT_EQ(fs.Name(), "FreeStyle");
    EXPECT_EQ(fs.GTyp(), gtFreeStyle);
    EXPECT_EQ(&M->FindOrCreateFreeStyleAG(), &fs) << "the second call finds the first group";
    // Five groups belong to every new tree, and the freestyle group is the sixth. A second call
    // that added another would make it seven.
    EXPECT_EQ(M->Adaptionen().Count(), 6);
}

TEST_F(ModelQvSubModels, FreeStyleModelSortsByGroupType) {
    TQvContainer basis("basis", apNone, true);
    // Type is the number the model sorts by: as checked below, 981 goes to the frame, 983 to the
    // consoles, 984 to both strut groups and 986 to Sonstiges.
    auto group = [&](const std::string& Name, int Type) {
        auto g = std::make_unique<TQvFreeStyleGroup>();
        g->Init(Name, Type, 0);
        return basis.Add(std::move(g));
    };
    TQvElement* frame = group("R", 981);
    TQvElement* console = basis.Add(std::make_unique<TQvElement>("k", apNone, true));
    TQvElement* kg = group("K", 983);
    // k refers to via and via to the group K with type 983. Neither k nor via has a type of its
    // own, so the model has to follow the references, for k over two steps.
    console->SetStackRef(basis.Add(std::make_unique<TQvElement>("via", apNone, true)));
    console->StackRef()->SetStackRef(kg);
    TQvElement* strut = group("S", 984);
    TQvElement* ext = group("E", 986);
    TQvElement* loop = basis.Add(std::make_unique<TQvElement>("loop", apNone, true));
    // An element referring to itself would trap a search that follows references without an end
    // condition. It has to end up in Sonstiges.
    loop->SetStackRef(loop);
    {
        TFreeStyleModel fs;
        fs.SetBasis(&basis);
        auto l = fs.CreateContainerList(TGetQvContainerSet::All());
        ASSERT_EQ(l->Count(), 12);
        EXPECT_EQ(l->GetElement(7), &fs.Verbinder());
        EXPECT_EQ(l->GetElement(8), &fs.Extern()) << "Extern before Adaptionen";
        EXPECT_EQ(l->GetElement(9), &fs.Adaptionen());
        EXPECT_EQ(l->GetElement(10), &fs.Sonstiges());
        EXPECT_EQ(fs.Rahmen().Count(), 1);
        EXPECT_EQ(fs.Rahmen().GetElement(0), frame);
        EXPECT_TRUE(frame->Tagged(tgRahmen));
        // The three are k itself, the group K and via.
        ASSERT_EQ(fs.Konsolen().Count(), 3) << "along the stack references";
        EXPECT_EQ(fs.Konsolen().GetElement(0), console);
        EXPECT_TRUE(console->Tagged(tgKonsole));
        EXPECT_EQ(fs.StrebenStd().GetElement(0), strut);
        EXPECT_EQ(fs.StrebenUni().GetElement(0), strut) << "both strut groups";
        ASSERT_EQ(fs.Sonstiges().Count(), 2) << "986 and a reference cycle";
        EXPECT_EQ(fs.Sonstiges().GetElement(0), ext);
        EXPECT_EQ(fs.Sonstiges().GetElement(1), loop);
        EXPECT_EQ(console->Parent(), &basis) << "the groups only list the elements";
        auto fl = fs.CreateFreestyleList();
        // One heading line for each container written plus its elements: frame 1+1, consoles 1+3
        // and the two strut groups 1+1 each. The 984 heading therefore stands at index 2+4 = 6.
        ASSERT_EQ(fl->Count(), 10) << "frame, consoles and both strut groups; no other container";
        EXPECT_EQ((*fl)[0], ";;981;;;;-1;-1;41");
        EXPECT_EQ((*fl)[6], ";;984;;;;-1;-1;41");
        EXPECT_TRUE(fs.Valid());
        fs.SetBasis(nullptr);
        EXPECT_FALSE(fs.Valid());
        fs.ValidateGroups();
        EXPECT_EQ(fs.Rahmen().Count(), 0);
    }
    // Checked after the block has destroyed fs: R, k, K, via, S, E and loop are all still in
    // basis.
    EXPECT_EQ(basis.Count(), 7) << "the model borrowed the tree";
}

TEST_F(ModelQvSubModels, FreestyleList) {
    auto box = [](TQvContainer& C, const std::string& Name, const TVector3D& At) {
        auto e = std::make_unique<TQvElement>(Name, apQv25D, true);
        e->SetBaseArtNr("4711");
        e->SetXmlName("xml-" + Name);
        e->Move(At);
        return C.Add(std::move(e));
    };
    box(M->Rahmen(), "r", {10, 0, 0});
    std::unique_ptr<TStringList> l = M->CreateFreestyleList();
    // The two lines are the heading of Rahmen and the box r. Its parent field is -1, as a standard
    // design has no root line to refer to.
    ASSERT_EQ(l->Count(), 2) << "no root line, empty containers write nothing";
    EXPECT_EQ((*l)[0], ";;981;;;;-1;-1;41");
    TQvBuilderElementData d((*l)[1]);
    EXPECT_EQ(d.BaseArtNr(), "4711");
    EXPECT_EQ(d.TMS(), "X10");
    EXPECT_EQ(d.XmlName(), "xml-r");
    EXPECT_EQ(l->Objects(1), nullptr) << "objects are cleared";

    TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
    rec.SetAktiv(true);
    rec.SetDirCorrMode(dcRefDir);
    rec.Y = "120";
    TQvAdaptation& ada = M->AdaOrig().AddAda(rec, gtLeftMinus, sm_LeftMinus);
    // This shift belongs to the whole group and is applied after the mirroring of the single
    // adaptation, which the transformation text checked below depends on.
    M->AdaOrig().SetFrameMove({0, 40, 0});
    TStringList console;
    console.Add("1;apQv25D;Box;;;;;-1");
    FillContainerFromStrings(ada, console, icStandard);
    M->FindOrCreateFreeStyleAG().Add(std::make_unique<TQvAdaptation>());
    Base.System = sysMultiFr;
    box(AddSub(*M, "b").Konsolen(), "k", ZeroVector3D);
    l = M->CreateFreestyleList();
    // Line by line: root main, frame heading, box r, adaptation, its box, root b, console heading,
    // box k.
    ASSERT_EQ(l->Count(), 8) << "the empty freestyle adaptation writes nothing";
    // The second-last field holds the index of the parent line, counted over the whole list. The
    // console heading of b thus refers to 5, the line of its own root, and not to 0.
    const std::pair<int, const char*> groups[] = {
        {0, ";;990;|Name=\"main\";;;-1;-1;41"},
        {1, ";;981;;;;-1;0;41"},
        {5, ";;990;|Name=\"b\";;;-1;-1;41"},
        {6, ";;983;;;;-1;5;41"},
    };
    for (const auto& [i, text] : groups) {
        EXPECT_EQ((*l)[i], text) << "line " << i;
    }
    // The three steps take y to y-120, negate it and add 160, in all 280-y. Mirroring about 120
    // gives 240-y, and the 40 of the group gives the rest.
    EXPECT_EQ((*l)[3],
              SafeFormat(";;991;|Name=\"%s\";Y-120 SY-1 Y160;FSGC=1 MAR=0 NYM=0 STP=0;-1;0;40",
                         {ada.Name()}))
        << "mirrored about Y 120, then moved by the group's 40";
    EXPECT_EQ(TQvIndiconsElementData((*l)[4]).ParentIndex(), "3") << "below the adaptation line";
    EXPECT_EQ(TQvBuilderElementData((*l)[7]).XmlName(), "xml-k");
}
} // namespace
