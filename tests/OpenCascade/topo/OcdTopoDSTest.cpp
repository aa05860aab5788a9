// Shapes, casts, the builder and the child iterator over the real GeoBridge3 and GeoBridge4.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "OcdTopoTestSupport.h"

namespace {
using OcdTopoDS = OcdBoxFixture;

TEST_F(OcdTopoDS, CastsRePointOneWrapperAndKeepItOnRefusal) {
    auto first = Part(TTopAbs_ShapeEnum::TopAbs_EDGE, 1);
    auto second = Part(TTopAbs_ShapeEnum::TopAbs_EDGE, 2);
    TTopoDS_Edge& e1 = TTopoDS::Edge(*first);
    TTopoDS_Edge& e2 = TTopoDS::Edge(*second);
    EXPECT_EQ(&e1, &e2);
    EXPECT_TRUE(e2.IsSame(*second));
    EXPECT_FALSE(e2.IsSame(*first));
    // An edge cast of a face is refused; the wrapper still shows the second edge.
    auto face = Part(TTopAbs_ShapeEnum::TopAbs_FACE);
    EXPECT_TRUE(RaisesKind<Exception>([&] { TTopoDS::Edge(*face); }));
    EXPECT_TRUE(e2.IsSame(*second));
    // The cast of a null shape is a null shape.
    auto null = TTopoDS_Shape::Create();
    EXPECT_TRUE(TTopoDS::Face(*null).IsNull());
}

TEST_F(OcdTopoDS, CastWrappersArePerThread) {
    auto first = Part(TTopAbs_ShapeEnum::TopAbs_EDGE, 1);
    auto second = Part(TTopAbs_ShapeEnum::TopAbs_EDGE, 2);
    TTopoDS_Edge& mine = TTopoDS::Edge(*first);
    const TTopoDS_Edge* theirs = nullptr;
    bool sawSecond = false;
    std::thread other([&] {
        theirs = &TTopoDS::Edge(*second);
        sawSecond = theirs->IsSame(*second);
    });
    other.join();
    EXPECT_NE(&mine, theirs);
    EXPECT_TRUE(sawSecond);
    // The other thread's cast left this thread's wrapper on the first edge.
    EXPECT_TRUE(mine.IsSame(*first));
}

TEST_F(OcdTopoDS, NewCastWrappersViewTheirArgument) {
    auto face = Part(TTopAbs_ShapeEnum::TopAbs_FACE);
    const auto before = face->Orientation();
    {
        auto view = TTopoDS::Create_Face(*face);
        EXPECT_NE(&TTopoDS::Face(*face), view.get());
        EXPECT_EQ(face->CppPtr(), view->CppPtr());
        EXPECT_TRUE(view->IsEqual(*face));
        view->Reverse();
        EXPECT_NE(before, face->Orientation());
    }
    // Freeing the view released nothing: the face is still there (ASan would see a double
    // free at the face's own release otherwise).
    EXPECT_FALSE(face->IsNull());
    EXPECT_EQ(1, face->NbChildren()); // its wire
    EXPECT_TRUE(RaisesKind<Exception>([&] { TTopoDS::Create_Vertex(*face); }));
}

TEST_F(OcdTopoDS, OwnedCopiesLeaveTheOriginal) {
    auto face = Part(TTopAbs_ShapeEnum::TopAbs_FACE);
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

TEST_F(OcdTopoDS, ResultsOfAKindClassAreShapes) {
    auto shape = Part(TTopAbs_ShapeEnum::TopAbs_FACE);
    auto face = TTopoDS::Create_Face(*shape);
    EXPECT_EQ(TTopoDS_Shape::StaticClass(), face->Create_Reversed()->ClassType());
    EXPECT_EQ(TTopoDS_Face::StaticClass(), face->Create_Copy()->ClassType());
    // A cached child stays one object.
    EXPECT_EQ(&face->Location(), &face->Location());
}

TEST_F(OcdTopoDS, CompoundAndIteratorSeeTheAddedChildren) {
    auto compound = TTopoDS_Compound::Create();
    Builder().MakeCompound(*compound);
    auto faces = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_FACE,
                                          TTopAbs_ShapeEnum::TopAbs_SHAPE);
    Builder().Add(*compound, faces->Current());
    faces->Next();
    Builder().Add(*compound, faces->Current());
    EXPECT_EQ(2, compound->NbChildren());
    auto it = TTopoDS_Iterator::Create(*compound, true, true);
    int n = 0;
    for (; it->More(); it->Next()) {
        EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_FACE, it->Value().ShapeType());
        ++n;
    }
    EXPECT_EQ(2, n);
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
