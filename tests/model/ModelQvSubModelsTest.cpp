// The sub-models of a multi-frame design, added here by the test since no operation fills the
// list: the model list, lookups across it, shared frame values, CAD group names and the dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BaseModelTestSupport.h"
#include "BuilderTestSupport.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvUtils.h"
#include "SysWinDirs.h"

namespace {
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
    TSysProjectManager::TItem* Item(const std::string& Name) {
        TSysProjectManager::TItem* item = nullptr;
        GlobalProjectManager()->Load(MakeProject(Tmp, Name, {{"qvx-main.ini", ""}}), item);
        return item;
    }
    // A sub-model of Owner, bound to a design of its own.
    TModelQv& AddSub(TModelQv& Owner, const std::string& Name, TSystem Sys = sysStdBase) {
        auto item = std::make_unique<TModelQv::TSubModelItem>();
        item->FileName = Name + ".qvx";
        item->BaseModel = std::make_unique<TBaseModel>();
        item->BaseModel->System = Sys;
        item->Model = std::make_unique<TModelQv>();
        item->Model->Initialize(Item(Name), item->BaseModel.get(), &Owner);
        TModelQv& m = *item->Model;
        Owner.MehrfachListe().push_back(std::move(item));
        return m;
    }
    static std::string ReadAll(const std::string& File) {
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
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_NE(upper, M->OrigFileName());
    EXPECT_EQ(M->FindSubModell(upper), nullptr) << "file names are case-sensitive";

    TModelQv& a = AddSub(*M, "a", sysMultiFr);
    TModelQv& a1 = AddSub(a, "a1");
    TModelQv& b = AddSub(*M, "b");
    EXPECT_EQ(M->CreateModelList(), std::vector<TModelQv*>{M}) << "only a multi-frame design";
    Base.System = sysMultiFr;
    EXPECT_EQ(M->CreateModelList(), (std::vector<TModelQv*>{M, &a, &a1, &b})) << "depth-first";
    EXPECT_EQ(M->FindSubModell(a1.OrigFileName()), &a1);
    EXPECT_EQ(M->FindSubModell(std::string("x.qvx")), nullptr);

    TQvContainer* inner = b.Rahmen().Add(std::make_unique<TQvContainer>("g", apNone, true));
    TQvElement* deep = inner->Add(std::make_unique<TQvElement>("e", apNone, true));
    EXPECT_EQ(M->FindSubModell(deep), &b) << "by the root of the element";
    EXPECT_EQ(M->FindSubModell(a1.Konsolen().Add(std::make_unique<TQvElement>("k", apNone, true))),
              &a1);
    TQvElement loose("loose", apNone, false);
    EXPECT_EQ(M->FindSubModell(&loose), nullptr);
    EXPECT_EQ(M->FindSubModell(static_cast<TQvElement*>(nullptr)), nullptr);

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
    M->SetTrans({1, 2, 3});
    M->SetSize({4, 5, 6});
    for (int n = 0; n < 6; ++n) {
        EXPECT_DOUBLE_EQ(M->GetValueN(n), n + 1.0);
    }
    EXPECT_THROW(M->GetValueN(6), EAssertionFailed);
    EXPECT_THROW(M->SetValueN(-1, 0), EAssertionFailed);
    M->SetChanged(false);
    M->SetValueN(4, 300);
    EXPECT_EQ(M->Size(), (TVector3D{4, 300, 6}));
    EXPECT_TRUE(M->Changed()) << "a standard model";

    TModelQv& a = AddSub(*M, "a");
    TModelQv& b = AddSub(*M, "b");
    a.SetValueN(0, 10);
    b.SetValueN(0, 20);
    a.SetChanged(false);
    Base.System = sysMultiFr;
    M->SetChanged(false);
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
    TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
    rec.SetAktiv(true);
    rec.Bez = "links oben";
    TQvAdaptation& ada = M->AdaOrig().AddAda(rec, gtLeftPlus, sm_LeftPlus);
    TQvElement* inAda = ada.Add(std::make_unique<TQvElement>("a", apNone, true));
    TQvContainer* g = M->Fussplatten().Add(std::make_unique<TQvContainer>("g", apNone, true));
    TQvElement* plate = g->Add(std::make_unique<TQvElement>("p", apNone, true));
    TQvElement* misc = M->Sonstiges().Add(std::make_unique<TQvElement>("m", apNone, true));
    TQvElement* subFoot = sub.Fuesse().Add(std::make_unique<TQvElement>("f", apNone, true));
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
    EXPECT_EQ(ReadAll(file), "root                          \r\n"
                             "  a.qvx                       \r\n"
                             "    a1.qvx                    cUndefined L=1 B=2 H=3 X=0 Y=0 Z=0 "
                             "TM=\r\n");

    TQvAdaptationGroup& fs = M->FindOrCreateFreeStyleAG();
    EXPECT_EQ(fs.Name(), "FreeStyle");
    EXPECT_EQ(fs.GTyp(), gtFreeStyle);
    EXPECT_EQ(&M->FindOrCreateFreeStyleAG(), &fs) << "the second call finds the first group";
    EXPECT_EQ(M->Adaptionen().Count(), 6);
}
} // namespace
