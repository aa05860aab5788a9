// Laws and their handle over the real GeoBridge6, taken from a fillet of varying radius that
// is made through the bridge's own exports, called by name.
#include <gtest/gtest.h>

#include <memory>

#include "GeoBridge3.h"
#include "OcdSolidTestSupport.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.Law.h"

namespace {
class OcdLaw : public OcdSolidFixture {
protected:
    void SetUp() override {
        OcdSolidFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        TOcdBinder f(3, "TBRepFilletAPI_MakeFillet");
        f.Bind(Fillet.Create, "01_CreateHandle");
        f.Bind(Fillet.Free, "00_FreeHandle");
        f.Bind(Fillet.Add, "06_Add");
        f.Bind(Fillet.GetLaw, "21_GetLaw");
        Box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
        Edge = FirstPart(Box->Solid(), TTopAbs_ShapeEnum::TopAbs_EDGE);
        Maker = Fillet.Create(reinterpret_cast<const void*>(Box->Solid().CppPtr()),
                              TChFi3d_FilletShape::ChFi3d_Rational);
        // The radius grows from 1 to 2 along the edge.
        Fillet.Add(Maker, 1.0, 2.0, reinterpret_cast<const void*>(Edge->CppPtr()));
        // The laws exist once the fillet is built.
        TBRepBuilderAPI_MakeShape maker;
        maker.CreateInstance(Maker, false);
        maker.Build();
        ASSERT_TRUE(maker.IsDone());
    }
    void TearDown() override {
        if (Maker) {
            Fillet.Free(Maker);
        }
    }
    // A new handle on the fillet's radius law along the edge.
    std::unique_ptr<THandle_Law_Function> Law() {
        auto h = std::make_unique<THandle_Law_Function>();
        h->CreateInstance(Fillet.GetLaw(Maker, 1, reinterpret_cast<const void*>(Edge->CppPtr())),
                          true);
        return h;
    }
    struct {
        TOcdEntry<BRepFilletAPI_MakeFillet_01_CreateHandle_fn> Create;
        TOcdEntry<BRepFilletAPI_MakeFillet_00_FreeHandle_fn> Free;
        TOcdEntry<BRepFilletAPI_MakeFillet_06_Add_fn> Add;
        TOcdEntry<BRepFilletAPI_MakeFillet_21_GetLaw_fn> GetLaw;
    } Fillet;
    std::unique_ptr<TBRepPrimAPI_MakeBox> Box;
    std::unique_ptr<TTopoDS_Shape> Edge;
    void* Maker = nullptr;
};

TEST_F(OcdLaw, RadiusLawThroughItsHandle) {
    auto law = Law();
    ASSERT_FALSE(law->IsNull());
    TLaw_Function& f = law->Function_();
    EXPECT_EQ(&f, &law->Function_());
    double first = 0, last = 0;
    f.Bounds(first, last);
    ASSERT_LT(first, last);
    EXPECT_TRUE(Near(f.Value(first), 1, 1e-9));
    EXPECT_TRUE(Near(f.Value(last), 2, 1e-9));
    // A trimmed law is a new handle of its own; the source stays usable without it.
    const double mid = (first + last) / 2;
    auto trimmed = f.Trim_Create(first, mid, 1e-9);
    ASSERT_FALSE(trimmed->IsNull());
    EXPECT_NE(law.get(), trimmed.get());
    double tf = 0, tl = 0;
    trimmed->Function_().Bounds(tf, tl);
    EXPECT_TRUE(Near(tl, mid, 1e-9));
    trimmed.reset();
    EXPECT_TRUE(Near(f.Value(last), 2, 1e-9));
}
} // namespace
