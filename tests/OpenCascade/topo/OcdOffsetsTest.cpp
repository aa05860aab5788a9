// Offsets, thick solids, lofts, shape images and normal projection over the real GeoBridge3.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "OcdSolidTestSupport.h"
#include "ocd.BRepAlgo.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.BRepPrimAPI.h"

namespace {
// Runs the kernel's offset, thick solid, loft, image and projection operations on faces of one 10
// by 20 by 30 box and measures the results. SetUp builds that box anew for each test, and the
// fixture's Probe supplies the areas, volumes and centres to compare. Besides the geometry, the
// tests fix who owns a result: some accessors return a wrapper that the maker keeps and reuses,
// while the Create_ calls return objects that belong to the caller. Anything needed after a maker
// is freed must be copied first.
class OcdOffsets : public OcdSolidFixture {
protected:
    void SetUp() override {
        OcdSolidFixture::SetUp();
        // A skip inside the base SetUp returns here and does not end this method, so the box must
        // not be made without this test.
        if (IsSkipped()) {
            return;
        }
        Box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
        Box->Build();
    }
    std::unique_ptr<TBRepPrimAPI_MakeBox> Box;
};

TEST_F(OcdOffsets, SingleFaceOffsetTwoWays) {
    TTopoDS_Face& top = Box->TopFace();
    auto made = TBRepOffset_Offset::Create(top, 2, true, TGeomAbs_JoinType::GeomAbs_Arc);
    // The second route creates an empty object and passes the same arguments to Init; both routes
    // have to give the same face.
    auto later = TBRepOffset_Offset::Create();
    later->Init(top, 2, true, TGeomAbs_JoinType::GeomAbs_Arc);
    EXPECT_EQ(TBRepOffset_Status::BRepOffset_Good, made->Status());
    EXPECT_EQ(TBRepOffset_Status::BRepOffset_Good, later->Status());
    TTopoDS_Face& face = made->Face();
    EXPECT_EQ(&face, &made->Face());
    // The top face lies at z = 30 with its centre at (5, 10, 30), and an offset of 2 along the
    // normal moves it to z = 32. A flat face keeps its size, so the area stays 10 * 20 = 200.
    EXPECT_TRUE(PointAt(*Probe->Centre(face), 5, 10, 32));
    EXPECT_TRUE(PointAt(*Probe->Centre(later->Face()), 5, 10, 32));
    EXPECT_TRUE(Near(Probe->Area(face), 200));
    EXPECT_TRUE(Near(Probe->Area(later->Face()), 200));
    EXPECT_TRUE(made->InitialShape().IsSame(top));
    // A copy taken before the offset object is freed stays valid.
    auto kept = face.Create_Copy();
    // This also ends the wrapper behind face, so only the copy may be used from here on.
    made.reset();
    EXPECT_TRUE(Near(Probe->Area(*kept), 200));
}

TEST_F(OcdOffsets, ThickSolidOfAFace) {
    auto thick = TBRepOffsetAPI_MakeThickSolid::Create();
    thick->MakeThickSolidBySimple(Box->TopFace(), 1);
    thick->Build();
    ASSERT_TRUE(thick->IsDone());
    TTopoDS_Shape& s = thick->Shape();
    EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_SOLID, s.ShapeType());
    // The face grown by 1 along its normal; the kernel orients this solid inside out.
    EXPECT_TRUE(Near(std::abs(Probe->Volume(s)), 200, 1e-6));
    // The inner offset algorithm is a cached child of the maker.
    TBRepOffsetAPI_MakeOffsetShape& base = *thick;
    // The call through the base class and the one through the derived class must reach the same
    // child.
    EXPECT_EQ(&base.MakeOffset(), &thick->MakeOffset());
}

TEST_F(OcdOffsets, WholeSolidOffsetChecksItsInput) {
    auto offset = TBRepOffset_MakeOffset::Create(
        Box->Solid(), 1, 1e-7, TBRepOffset_Mode::BRepOffset_Skin, false, false,
        TGeomAbs_JoinType::GeomAbs_Intersection, false, false);
    // The check runs with an empty progress range, which the program never passes.
    EXPECT_TRUE(offset->CheckInputData());
    EXPECT_EQ(TGeomAbs_JoinType::GeomAbs_Intersection, offset->GetJoinType());
    EXPECT_EQ(TBRepOffset_Error::BRepOffset_NoError, offset->Error());
}

TEST_F(OcdOffsets, LoftBetweenTwoWires) {
    // This box stands on z = 50 over the same 10 by 20 rectangle. The loft from the lower box's
    // top at z = 30 to its bottom face is thus a block of height 20, with a volume of 4000.
    auto upper = TBRepPrimAPI_MakeBox::Create(*Tgp_Pnt::Create(0, 0, 50), 10, 20, 5);
    auto w1 = FirstPart(Box->TopFace(), TTopAbs_ShapeEnum::TopAbs_WIRE);
    auto w2 = FirstPart(upper->BottomFace(), TTopAbs_ShapeEnum::TopAbs_WIRE);
    // The first flag asks for a closed solid and not an open shell. The sections are joined in the
    // order of the AddWire calls, which also decides what FirstShape and LastShape return.
    auto loft = TBRepOffsetAPI_ThruSections::Create(true, false, 1e-6);
    loft->AddWire(*TTopoDS::Create_Wire(*w1));
    loft->AddWire(*TTopoDS::Create_Wire(*w2));
    loft->Build();
    ASSERT_TRUE(loft->IsDone());
    TTopoDS_Shape& s = loft->Shape();
    EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_SOLID, s.ShapeType());
    EXPECT_TRUE(Near(Probe->Volume(s), 10 * 20 * 20, 1e-3));
    EXPECT_TRUE(PointAt(*Probe->Centre(loft->FirstShape()), 5, 10, 30));
    EXPECT_TRUE(PointAt(*Probe->Centre(loft->LastShape()), 5, 10, 50));
    EXPECT_EQ(2, loft->Wires().Extent());
    // An edge of a section generates one face of the loft, new on every call.
    auto edge = FirstPart(*w1, TTopAbs_ShapeEnum::TopAbs_EDGE);
    auto f1 = loft->Create_GeneratedFace(*edge);
    auto f2 = loft->Create_GeneratedFace(*edge);
    EXPECT_NE(f1.get(), f2.get());
    EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_FACE, f1->ShapeType());
    // Two separate wrappers, but the same face of the loft beneath them.
    EXPECT_TRUE(f1->IsSame(*f2));
}

TEST_F(OcdOffsets, ImageRecordsAndItsCachedChildren) {
    auto image = TBRepAlgo_Image::Create();
    auto top = Box->TopFace().Create_Copy();
    auto bottom = Box->BottomFace().Create_Copy();
    auto left = Box->LeftFace().Create_Copy();
    auto right = Box->RightFace().Create_Copy();
    image->SetRoot(*top);
    image->SetRoot(*bottom);
    image->Bind(*top, *left);
    image->Bind(*bottom, *right);
    EXPECT_TRUE(image->HasImage(*top));
    EXPECT_TRUE(image->IsImage(*left));
    // ImageFrom goes backwards, from an image to the shape it was bound to: left leads to top.
    TTopoDS_Shape& from = image->ImageFrom(*left);
    EXPECT_TRUE(from.IsSame(*top));
    // The second call reuses the wrapper, so from changes from top to bottom without being
    // assigned. The check against top therefore has to stand before this line.
    EXPECT_EQ(&from, &image->ImageFrom(*right));
    EXPECT_TRUE(from.IsSame(*bottom));
    TNCollection_List_Obj<TTopoDS_Shape>& roots = image->Roots();
    // Roots and Image have separate wrappers, so asking for an image does not change the list held
    // in roots.
    EXPECT_NE(&roots, &image->Image(*top));
    EXPECT_EQ(&roots, &image->Roots());
    EXPECT_EQ(2, roots.Extent());
    EXPECT_TRUE(image->Image(*top).First().IsSame(*left));
}

TEST_F(OcdOffsets, ProjectionCopyOutlivesTheProjector) {
    auto edge = FirstPart(Box->TopFace(), TTopAbs_ShapeEnum::TopAbs_EDGE);
    auto proj = TBRepAlgo_NormalProjection::Create(Box->BottomFace());
    proj->Add(*edge);
    proj->Build();
    ASSERT_TRUE(proj->IsDone());
    TTopoDS_Shape& result = proj->Projection();
    EXPECT_EQ(&result, &proj->Projection());
    auto kept = result.Create_Copy();
    // Frees the projector together with the wrapper behind result; kept has to stand on its own.
    proj.reset();
    ASSERT_EQ(1, CountParts(*kept, TTopAbs_ShapeEnum::TopAbs_EDGE));
    // The top face's first edge, dropped into the bottom face's plane.
    auto centre = Probe->Centre(*edge);
    // Projection along the normal of the bottom face keeps X and Y and takes the edge from z = 30
    // to z = 0.
    EXPECT_TRUE(PointAt(*Probe->Centre(*kept), centre->X(), centre->Y(), 0));
}
} // namespace
