// Axis-shape intersection and the line-face hit iterator over the real GeoBridge6 and 3.
#include <gtest/gtest.h>

#include <memory>

#include "OcdSolidTestSupport.h"
#include "ocd.BRepIntCurveSurface.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.Geom.h"
#include "ocd.LocOpe.h"

namespace {
class OcdIntersect : public OcdSolidFixture {
protected:
    void SetUp() override {
        OcdSolidFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!TOpenCascadeDLL::GetInstance(6)->Loaded()) {
            GTEST_SKIP() << "GeoBridge6 is not available";
        }
        Box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
        Box->Build();
    }
    // The vertical axis through (x, y), upwards from below the box.
    static std::unique_ptr<Tgp_Ax1> Vertical(double x, double y) {
        return Tgp_Ax1::Create(*Tgp_Pnt::Create(x, y, -10), *Tgp_Dir::Create(0, 0, 1));
    }
    std::unique_ptr<TBRepPrimAPI_MakeBox> Box;
};

TEST_F(OcdIntersect, AxisMissingTheShapeHasNoHits) {
    auto cut = TLocOpe_CurveShapeIntersector::Create(*Vertical(50, 50), Box->Solid());
    ASSERT_TRUE(cut->IsDone());
    auto& list = cut->PointList();
    EXPECT_EQ(&list, &cut->PointList());
    EXPECT_EQ(0, list.Count());
    try {
        list.First();
        FAIL() << "no exception";
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_STREQ("TLocOpe_CurveShapeIntersector.TPointList: no item at index 1 (1..0)",
                     e.what());
    }
    EXPECT_THROW(cut->Point(1), eOpenCascadeIndex);
    EXPECT_FALSE(list.GetEnumerator()->MoveNext());
    TLocOpe_PntFace* none = nullptr;
    EXPECT_FALSE(list.TryGetItem(1, none));
}

TEST_F(OcdIntersect, AxisThroughTheBoxHitsBottomThenTop) {
    auto cut = TLocOpe_CurveShapeIntersector::Create(*Vertical(5, 5), Box->Solid());
    ASSERT_TRUE(cut->IsDone());
    auto& list = cut->PointList();
    ASSERT_EQ(2, list.Count());
    TLocOpe_PntFace& first = list.First();
    EXPECT_EQ(&first, &cut->Point(1));
    EXPECT_TRUE(PointAt(first.Pnt(), 5, 5, 0));
    EXPECT_TRUE(Near(first.Parameter(), 10));
    EXPECT_TRUE(first.Face().IsSame(Box->BottomFace()));
    EXPECT_TRUE(PointAt(list.Last().Pnt(), 5, 5, 30));
    EXPECT_TRUE(list.Last().Face().IsSame(Box->TopFace()));
    // The enumerator visits each hit once and stays on the last one.
    auto en = list.GetEnumerator();
    int visited = 0;
    while (en->MoveNext()) {
        ++visited;
    }
    EXPECT_EQ(2, visited);
    EXPECT_FALSE(en->MoveNext());
    EXPECT_EQ(&list.Last(), &en->Current());
    // The orientation arrives whole from the kernel, as its hit records it.
    TTopAbs_Orientation orient = TTopAbs_Orientation::TopAbs_EXTERNAL;
    int32_t from = 0, to = 0;
    ASSERT_TRUE(cut->LocalizeAfter(0.0, orient, from, to));
    EXPECT_EQ(1, from);
    EXPECT_EQ(first.Orientation(), orient);
    EXPECT_EQ(static_cast<int32_t>(orient), *first.ChangeOrientation());
    // After Init the same list and item wrappers show the new hits.
    cut->Init(*Vertical(50, 50), Box->Solid());
    EXPECT_EQ(&list, &cut->PointList());
    EXPECT_EQ(0, list.Count());
}

TEST_F(OcdIntersect, LineHitsThroughTheIterator) {
    auto inter = TBRepIntCurveSurface_Inter::Create();
    auto line = Tgp_Lin::Create(*Tgp_Pnt::Create(5, 5, -10), *Tgp_Dir::Create(0, 0, 1));
    inter->Init(Box->Solid(), *line, 1e-7);
    ASSERT_TRUE(inter->More());
    Tgp_Pnt& pnt = inter->Pnt();
    const double firstZ = pnt.Z();
    TTopoDS_Face& face = inter->Face();
    inter->Next();
    ASSERT_TRUE(inter->More());
    EXPECT_EQ(&pnt, &inter->Pnt());
    EXPECT_EQ(&face, &inter->Face());
    // The two hits are the bottom and the top, in the kernel's order.
    EXPECT_TRUE(Near(30 - firstZ, pnt.Z()));
    EXPECT_TRUE(Near(inter->W(), pnt.Z() + 10));
    inter->Next();
    EXPECT_FALSE(inter->More());
}

TEST_F(OcdIntersect, LineAdaptorHitsOfTheToolLayer) {
    auto line = TGeom_Line::Create(*Tgp_Pnt::Create(5, 5, -10), *Tgp_Dir::Create(0, 0, 1));
    auto handle = THandle_Geom_Curve::Create(line.get());
    auto adaptor = TGeomAdaptor_Curve::Create(*handle, -100, 100);
    auto inter = TBRepIntCurveSurface_Inter::Create();
    inter->Init(Box->Solid(), *adaptor, 1e-7);
    int hits = 0;
    for (; inter->More(); inter->Next()) {
        ++hits;
        EXPECT_TRUE(Near(inter->Pnt().X(), 5));
        // A new record on every call, each owning its kernel copy.
        auto p1 = inter->Create_Point();
        auto p2 = inter->Create_Point();
        EXPECT_NE(p1.get(), p2.get());
        EXPECT_NE(p1->CppPtr(), p2->CppPtr());
        EXPECT_TRUE(Near(p1->W(), inter->W()));
        EXPECT_TRUE(PointAt(p1->Pnt(), 5, 5, inter->Pnt().Z()));
    }
    EXPECT_EQ(2, hits);
}
} // namespace
