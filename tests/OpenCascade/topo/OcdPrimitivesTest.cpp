// Primitive makers and builders and the prism sweep over the real GeoBridge3.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "OcdSolidTestSupport.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"

namespace {
// Makes boxes, round solids, wedges, a prism and a half-space, and checks them against volumes,
// areas and centres known from geometry. Many tests go from a maker to the builder inside it and
// compare the two views of the same kernel shape. They also tell apart two kinds of result:
// wrappers that a maker caches and hands out again, and new objects from the Create_ calls that
// the caller owns. A cached wrapper may show another shape after the next call, so the order of
// calls and checks matters.
class OcdPrimitives : public OcdSolidFixture {};

TEST_F(OcdPrimitives, SolidsHaveTheirVolumes) {
    const double pi = std::numbers::pi;
    auto ax = Tgp_Ax2::Create();
    auto corner = Tgp_Pnt::Create(1, 2, 3);
    // The makers are held through their common base, so Build, IsDone and Shape are called the
    // same way for each primitive. Volume is the expected value: the corners (1, 2, 3) and (11,
    // 22, 33) again span 10 by 20 by 30, the angle pi halves the cylinder, and the frustum of
    // radii 2 and 1 and height 3 gives 7 * pi.
    struct TCase {
        const char* Name;
        std::unique_ptr<TBRepBuilderAPI_MakeShape> Maker;
        double Volume;
    } cases[] = {
        {"box at a corner", TBRepPrimAPI_MakeBox::Create(*corner, 10, 20, 30), 6000},
        {"box between two corners",
         TBRepPrimAPI_MakeBox::Create(*corner, *Tgp_Pnt::Create(11, 22, 33)), 6000},
        {"cylinder", TBRepPrimAPI_MakeCylinder::Create(*ax, 5, 10), 250 * pi},
        {"half cylinder", TBRepPrimAPI_MakeCylinder::Create(5, 10, pi), 125 * pi},
        {"cone frustum", TBRepPrimAPI_MakeCone::Create(*ax, 2, 1, 3), pi * 3 / 3 * (4 + 2 + 1)},
        {"sphere", TBRepPrimAPI_MakeSphere::Create(*corner, 3), 4.0 / 3 * pi * 27},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Maker->Build();
        ASSERT_TRUE(c.Maker->IsDone());
        TTopoDS_Shape& s = c.Maker->Shape();
        EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_SOLID, s.ShapeType());
        // The tolerance grows with the volume, so large and small solids are held to the same
        // relative error of one millionth.
        EXPECT_TRUE(Near(Probe->Volume(s), c.Volume, 1e-6 * c.Volume));
    }
}

TEST_F(OcdPrimitives, BoxFacesAreCachedChildrenOfTheMaker) {
    auto box = TBRepPrimAPI_MakeBox::Create(*Tgp_Pnt::Create(0, 0, 0), 10, 20, 30);
    box->Build();
    TTopoDS_Face& top = box->TopFace();
    EXPECT_EQ(&top, &box->TopFace());
    // The face is lent by the maker and not owned by the wrapper, in contrast to the hOwned
    // results of the Create_ calls.
    EXPECT_EQ(TOpenCascadeReference::hAssigned, top.State());
    EXPECT_TRUE(PointAt(*Probe->Centre(top), 5, 10, 30));
    // Each accessor keeps a wrapper of its own.
    EXPECT_NE(static_cast<TTopoDS_Shape*>(&top), &box->BottomFace());
    EXPECT_TRUE(box->Solid().IsSame(box->Shape()));
    // Making, asking and freeing leaves nothing behind (after a first round that fills the
    // kernel's own caches).
    auto round = [] {
        auto b = TBRepPrimAPI_MakeBox::Create(1, 2, 3);
        // The face is asked for twice on purpose: the repeated call must not leave a second
        // wrapper behind. The wedge's face adds a wrapper two levels below the maker.
        b->TopFace();
        b->TopFace();
        b->Wedge().Face(TBRepPrim_Direction::BRepPrim_XMin);
    };
    round();
    const long long before = HeapInUse();
    for (int i = 0; i < 50; ++i) {
        round();
    }
    if (before >= 0) {
        // The limit holds for all 50 rounds together, about 80 bytes a round.
        EXPECT_LE(HeapInUse(), before + 4096);
    }
}

TEST_F(OcdPrimitives, WedgeFaceIsOneWrapperForEverySide) {
    auto box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
    TBRepPrim_Wedge& wedge = box->Wedge();
    EXPECT_EQ(&wedge, &box->Wedge());
    EXPECT_TRUE(Near(wedge.GetXMax(), 10));
    TTopoDS_Face& xmin = wedge.Face(TBRepPrim_Direction::BRepPrim_XMin);
    // This centre must be checked before the next call to Face, which turns the same wrapper to
    // another side.
    EXPECT_TRUE(PointAt(*Probe->Centre(xmin), 0, 10, 15));
    TTopoDS_Face& xmax = wedge.Face(TBRepPrim_Direction::BRepPrim_XMax);
    EXPECT_EQ(&xmin, &xmax);
    // The variable xmin now shows the side at x = 10, since both names refer to one wrapper.
    EXPECT_TRUE(PointAt(*Probe->Centre(xmin), 10, 10, 15));
    // Owned results: a new object per call.
    auto p1 =
        wedge.Create_Point(TBRepPrim_Direction::BRepPrim_XMax, TBRepPrim_Direction::BRepPrim_YMax,
                           TBRepPrim_Direction::BRepPrim_ZMax);
    EXPECT_TRUE(PointAt(*p1, 10, 20, 30));
    // p1 is still alive here, so the second point cannot happen to get the same address.
    EXPECT_NE(p1, wedge.Create_Point(TBRepPrim_Direction::BRepPrim_XMax,
                                     TBRepPrim_Direction::BRepPrim_YMax,
                                     TBRepPrim_Direction::BRepPrim_ZMax));
}

TEST_F(OcdPrimitives, WedgeOfItsOwnAnswersLikeTheBoxWedge) {
    auto wedge = TBRepPrim_Wedge::Create(*Tgp_Ax2::Create(), 10, 20, 30);
    auto builder = TBRepPrim_Builder::Create();
    // The general wedge takes its builder as an argument, while the plain wedge above needs none.
    auto general = TBRepPrim_GWedge::Create(*builder, *Tgp_Ax2::Create(), 10, 20, 30);
    EXPECT_TRUE(Near(wedge->GetYMax(), 20));
    EXPECT_TRUE(Near(general->GetYMax(), 20));
    // Both shells have the area 2 * (200 + 300 + 600) = 2200. The call also builds the shell of
    // general, which the last check of this test depends on.
    EXPECT_TRUE(Near(Probe->Area(wedge->Shell()), Probe->Area(general->Shell())));
    EXPECT_TRUE(
        PointAt(*Probe->Centre(wedge->Face(TBRepPrim_Direction::BRepPrim_YMax)), 5, 20, 15));
    EXPECT_TRUE(
        PointAt(*Probe->Centre(general->Face(TBRepPrim_Direction::BRepPrim_YMax)), 5, 20, 15));
    // A side opens only before the shell is built.
    auto open = TBRepPrim_Wedge::Create(*Tgp_Ax2::Create(), 10, 20, 30);
    EXPECT_TRUE(open->HasFace(TBRepPrim_Direction::BRepPrim_ZMax));
    open->Open(TBRepPrim_Direction::BRepPrim_ZMax);
    EXPECT_FALSE(open->HasFace(TBRepPrim_Direction::BRepPrim_ZMax));
    // The box has six sides and the opened one is left out of the shell.
    EXPECT_EQ(5, CountParts(open->Shell(), TTopAbs_ShapeEnum::TopAbs_FACE));
    // The shell of general was built by the area check above, so it can no longer be opened and
    // the kernel raises an error.
    EXPECT_TRUE(
        RaisesKind<EExternalException>([&] { general->Open(TBRepPrim_Direction::BRepPrim_ZMax); }));
}

TEST_F(OcdPrimitives, RevolutionBuildersNameTheirFaces) {
    auto cyl = TBRepPrimAPI_MakeCylinder::Create(5, 10);
    TBRepPrim_Cylinder& builder = cyl->Cylinder();
    ASSERT_TRUE(builder.HasTop());
    EXPECT_TRUE(PointAt(*Probe->Centre(builder.TopFace()), 0, 0, 10));
    // The side of a cylinder of radius 5 and height 10 has the area 2 * pi * 5 * 10.
    EXPECT_TRUE(Near(Probe->Area(builder.LateralFace()), 100 * std::numbers::pi, 1e-6));
    // A new face per call, each owned by its wrapper.
    auto f1 = builder.Create_MakeEmptyLateralFace();
    auto f2 = builder.Create_MakeEmptyLateralFace();
    // The kernel addresses are compared and not the wrappers: each call makes another kernel face.
    EXPECT_NE(f1->CppPtr(), f2->CppPtr());
    EXPECT_EQ(TOpenCascadeReference::hOwned, f1->State());
    // The rotational makers' common base reaches the same solid.
    TBRepPrimAPI_MakeOneAxis& base = *cyl;
    EXPECT_TRUE(base.Solid().IsSame(cyl->Shape()));
    EXPECT_EQ(base.OneAxis(), cyl->OneAxis());
}

TEST_F(OcdPrimitives, RevolutionOfAMeridianLine) {
    // The line x = 5 of the meridian plane, turned about z: a cylinder's side of height 10.
    auto line = TGeom_Line::Create(*Tgp_Pnt::Create(5, 0, 0), *Tgp_Dir::Create(0, 0, 1));
    // The same line in the coordinates of the meridian plane, where the first number is the
    // distance from the axis and the second the height. It must agree with the line in space
    // above.
    auto line2d = TGeom2d_Line::Create(*Tgp_Pnt2d::Create(5, 0), *Tgp_Dir2d::Create(0, 1));
    auto meridian = THandle_Geom_Curve::Create(line.get());
    auto plane = THandle_Geom2d_Curve::Create(line2d.get());
    // 0 and 10 limit the endless line to the height of the side, and the upper one comes back as
    // VMax.
    auto rev = TBRepPrim_Revolution::Create(*Tgp_Ax2::Create(), 0, 10, *meridian, *plane);
    EXPECT_TRUE(Near(rev->VMax(), 10));
    EXPECT_TRUE(Near(Probe->Area(rev->LateralFace()), 100 * std::numbers::pi, 1e-6));
}

TEST_F(OcdPrimitives, PrismOfAFace) {
    auto box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
    auto face = box->TopFace().Create_Copy();
    auto prism = TBRepPrimAPI_MakePrism::Create(*face, *Tgp_Vec::Create(0, 0, 5), false, true);
    prism->Build();
    ASSERT_TRUE(prism->IsDone());
    // The 10 by 20 face swept by 5 along z gives 10 * 20 * 5 = 1000.
    EXPECT_TRUE(Near(Probe->Volume(prism->Shape()), 1000));
    // New owned results on every call; freeing one leaves the maker intact.
    auto first = prism->Create_FirstShape();
    auto again = prism->Create_FirstShape();
    EXPECT_NE(first.get(), again.get());
    EXPECT_TRUE(first->IsSame(*again));
    first.reset();
    EXPECT_TRUE(PointAt(*Probe->Centre(*again), 5, 10, 30));
    // The first shape is the face at z = 30 where the sweep begins, the last one the face moved by
    // 5 to z = 35.
    EXPECT_TRUE(PointAt(*Probe->Centre(*prism->Create_LastShape()), 5, 10, 35));
    // Through the sweep base the same kernel operation.
    TBRepPrimAPI_MakeSweep& sweep = *prism;
    EXPECT_TRUE(sweep.Create_LastShape()->IsSame(*prism->Create_LastShape()));
    // The maker's own sweep: two Create_Shape calls give two owners of equal shapes.
    TBRepSweep_Prism& inner = prism->Prism();
    auto s1 = inner.Create_Shape();
    auto s2 = inner.Create_Shape();
    EXPECT_NE(s1.get(), s2.get());
    EXPECT_EQ(TOpenCascadeReference::hOwned, s1->State());
    EXPECT_EQ(TOpenCascadeReference::hOwned, s2->State());
    EXPECT_TRUE(s1->IsSame(*s2));
    EXPECT_TRUE(Near(Probe->Volume(*s1), 1000));
    // Each declaration of Generated keeps its own wrapper over the one kernel list.
    TNCollection_List_Obj<TTopoDS_Shape>& own = prism->Generated(*face);
    TBRepBuilderAPI_MakeShape& maker = *prism;
    TNCollection_List_Obj<TTopoDS_Shape>& inherited = maker.Generated(*face);
    EXPECT_NE(&own, &inherited);
    // Two wrappers, one list: CppPtr is the kernel address and the same for both. The list holds
    // one shape, as a face sweeps into one solid.
    EXPECT_EQ(own.CppPtr(), inherited.CppPtr());
    EXPECT_EQ(1, own.Extent());
}

TEST_F(OcdPrimitives, HalfSpaceOfAFace) {
    auto box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
    auto face = box->TopFace().Create_Copy();
    auto half =
        TBRepPrimAPI_MakeHalfSpace::Create(TTopoDS::Face(*face), *Tgp_Pnt::Create(0, 0, 50));
    ASSERT_TRUE(half->IsDone());
    // A half-space has no outer limit and so no finite volume to compare; the test looks at the
    // kind of shape instead.
    EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_SOLID, half->Solid().ShapeType());
}
} // namespace
