// Shapes, casts and exploration over the real GeoBridge3 and GeoBridge4.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GeoBridge3.h"
#include "OcdTopoModules.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"

namespace {
// A box made through the bridge's own exports, called by name as the program's kernel
// calls are; the shapes under test come from it.
struct TBoxEntries {
    TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> Free;
    TOcdEntry<BRepPrimAPI_MakeBox_01_CreateHandle_fn> Create;
    TOcdEntry<BRepPrimAPI_MakeBox_09_Solid_fn> Solid;
    // The kernel's builder of boundary shapes, whose base is the plain shape builder.
    TOcdEntry<BRep_Builder_00_CreateHandle_fn> CreateBuilder;
    TOcdEntry<BRep_Builder_00_FreeHandle_fn> FreeBuilder;
};

class OcdTopoDS : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeOcdTopoModules(); }
    static void TearDownTestSuite() { FinalizeOcdTopoModules(); }
    void SetUp() override {
        if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(3)->Loaded()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
        TOcdBinder b(3, "TBRepPrimAPI_MakeBox");
        b.Bind(Box.Free, "00_FreeHandle");
        b.Bind(Box.Create, "01_CreateHandle");
        b.Bind(Box.Solid, "09_Solid");
        TOcdBinder bb(3, "TBRep_Builder");
        bb.Bind(Box.CreateBuilder, "00_CreateHandle");
        bb.Bind(Box.FreeBuilder, "00_FreeHandle");
        Maker = Box.Create(10.0, 20.0, 30.0);
        Solid.CreateInstance(Box.Solid(Maker), false);
    }
    void TearDown() override {
        Solid.Finalize();
        if (Maker) {
            Box.Free(Maker);
        }
    }
    // The explorer visits every occurrence (an edge once per face); distinct counts the
    // shapes themselves.
    int Count(TTopAbs_ShapeEnum kind, bool distinct = false) {
        auto ex = TTopExp_Explorer::Create(Solid, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
        std::vector<std::unique_ptr<TTopoDS_Shape>> seen;
        int n = 0;
        for (; ex->More(); ex->Next()) {
            EXPECT_EQ(kind, ex->Current().ShapeType());
            ++n;
            bool known = false;
            for (const auto& s : seen) {
                known = known || s->IsSame(ex->Current());
            }
            if (!known) {
                seen.push_back(ex->Current().Create_Copy());
            }
        }
        return distinct ? static_cast<int>(seen.size()) : n;
    }
    TBoxEntries Box;
    void* Maker = nullptr;
    TTopoDS_Solid Solid;
};

TEST_F(OcdTopoDS, ExplorerCountsTheBoxParts) {
    EXPECT_EQ(6, Count(TTopAbs_ShapeEnum::TopAbs_FACE));
    EXPECT_EQ(24, Count(TTopAbs_ShapeEnum::TopAbs_EDGE));
    EXPECT_EQ(12, Count(TTopAbs_ShapeEnum::TopAbs_EDGE, true));
    EXPECT_EQ(48, Count(TTopAbs_ShapeEnum::TopAbs_VERTEX));
    EXPECT_EQ(8, Count(TTopAbs_ShapeEnum::TopAbs_VERTEX, true));
    EXPECT_EQ(1, Count(TTopAbs_ShapeEnum::TopAbs_SHELL));
}

TEST_F(OcdTopoDS, CastsRePointOneWrapperAndKeepItOnRefusal) {
    auto faces = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_EDGE,
                                          TTopAbs_ShapeEnum::TopAbs_SHAPE);
    auto first = faces->Current().Create_Copy();
    faces->Next();
    auto second = faces->Current().Create_Copy();
    TTopoDS_Edge& e1 = TTopoDS::Edge(*first);
    TTopoDS_Edge& e2 = TTopoDS::Edge(*second);
    EXPECT_EQ(&e1, &e2);
    EXPECT_TRUE(e2.IsSame(*second));
    EXPECT_FALSE(e2.IsSame(*first));
    // An edge cast of a face is refused; the wrapper still shows the second edge.
    auto face = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_FACE,
                                         TTopAbs_ShapeEnum::TopAbs_SHAPE);
    EXPECT_TRUE(RaisesKind<Exception>([&] { TTopoDS::Edge(face->Current()); }));
    EXPECT_TRUE(e2.IsSame(*second));
    // The cast of a null shape is a null shape.
    auto null = TTopoDS_Shape::Create();
    EXPECT_TRUE(TTopoDS::Face(*null).IsNull());
}

TEST_F(OcdTopoDS, OwnedCopiesLeaveTheOriginal) {
    auto ex = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_FACE,
                                       TTopAbs_ShapeEnum::TopAbs_SHAPE);
    auto face = ex->Current().Create_Copy();
    const auto before = face->Orientation();
    {
        auto reversed = face->Create_Reversed();
        EXPECT_NE(before, reversed->Orientation());
        EXPECT_TRUE(reversed->IsSame(*face));
    }
    EXPECT_EQ(before, face->Orientation());
    face->Reverse();
    EXPECT_NE(before, face->Orientation());
}

TEST_F(OcdTopoDS, CompoundAndIteratorSeeTheAddedChildren) {
    auto builder = std::make_unique<TTopoDS_Builder>();
    builder->CreateInstance(Box.CreateBuilder(), false);
    auto compound = TTopoDS_Compound::Create();
    builder->MakeCompound(*compound);
    auto faces = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_FACE,
                                          TTopAbs_ShapeEnum::TopAbs_SHAPE);
    builder->Add(*compound, faces->Current());
    faces->Next();
    builder->Add(*compound, faces->Current());
    EXPECT_EQ(2, compound->NbChildren());
    auto it = TTopoDS_Iterator::Create(*compound, true, true);
    int n = 0;
    for (; it->More(); it->Next()) {
        EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_FACE, it->Value().ShapeType());
        ++n;
    }
    EXPECT_EQ(2, n);
    Box.FreeBuilder(reinterpret_cast<void*>(builder->CppPtr()));
}

TEST_F(OcdTopoDS, LocationTimesItsInverseIsTheIdentity) {
    auto trsf = Tgp_Trsf::Create();
    auto v = Tgp_Vec::Create(1.0, 2.0, 3.0);
    trsf->SetTranslation(*v);
    auto loc = TTopLoc_Location::Create(*trsf);
    EXPECT_FALSE(loc->IsIdentity());
    auto inverse = loc->Create_Inverted();
    EXPECT_TRUE(loc->Create_Multiplied(*inverse)->IsIdentity());
}
} // namespace
