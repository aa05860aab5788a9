// Draw contexts and the kernel enumerations.
#include <gtest/gtest.h>

#include "SysCompilableGraphicObject.h"
#include "occ.types.h"
#include "ocd.types.h"

namespace {

// A compiled object that draws nothing.
class TIdleObject : public TSysCompilableGraphicObject {
protected:
    // These empty bodies stand in for the compile hooks, so an object can be created without
    // drawing anything.
    void OnDraw() override {}
    void OnPick() override {}
    void OnAddVertex(const TVertex3D&, TObject*) override {}
    void OnAddLine(std::int32_t, std::int32_t) override {}
    void OnAddTriangle(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnPrepare() override {}
};

// Records the steps that reach it.
class TRecordingContext : public TOccSimpleDrawContext {
public:
    std::vector<std::string> Steps;
    // While this is false the context hands out no object, which lets one test see both answers of
    // CreateCompilabledObject.
    bool MakeObjects = false;
    using TOccDrawContext::SetTubeBase;

protected:
    void DoVertex(const TVertex3D& _Vertex, TObject* _Props) override { Steps.push_back("vertex"); }
    void DoClose() override { Steps.push_back("close"); }
    TSysCompilableGraphicObject* DoCreateCompilabledObject() override {
        // The object is a member of the context, so the pointer is valid only as long as the
        // context lives, and the receiver must not delete it.
        return MakeObjects ? &Made : nullptr;
    }

public:
    TIdleObject Made;
};

TEST(OccDrawContext, NewContextState) {
    TRecordingContext c;
    EXPECT_EQ(c.LocalTM(), IdentityMatrix);
    EXPECT_FALSE(c.CanCompile());
    EXPECT_FALSE(c.Picking());
    // The scale is 0 until SetParams gives one.
    EXPECT_EQ(c.ViewScale(), 0);
}

TEST(OccDrawContext, PassKeepsSenderUntilClose) {
    TRecordingContext c;
    TObject sender;
    TSysVisuSettings settings("pass", 0);
    // Both values are set before the pass opens and are read again after DrawClose: closing drops
    // the sender and the settings but keeps scale and picking.
    c.SetParams(2.5, true);
    c.DrawOpen(&sender, &settings);
    EXPECT_EQ(c.Sender(), &sender);
    EXPECT_FALSE(c.TubeBaseAssigned());
    c.DrawEdgeBegin();
    c.DrawVector(1, 2, 3);
    EXPECT_EQ(c.Vertex().P, (TVector3D{1, 2, 3}));
    // No normal was passed to DrawVector, so (0, 0, 1) is what a vertex carries by default.
    EXPECT_EQ(c.Vertex().N, (TVector3D{0, 0, 1}));
    EXPECT_EQ(c.Props(), nullptr);
    // The tube base is taken from the current vertex, so this call has to follow DrawVector: the
    // base becomes (1, 2, 3).
    c.SetTubeBase();
    EXPECT_TRUE(c.TubeBaseAssigned());
    EXPECT_EQ(c.TubeBase(), (TVector3D{1, 2, 3}));
    c.DrawEnd();
    c.DrawClose();
    EXPECT_EQ(c.Sender(), nullptr);
    EXPECT_EQ(c.VisuSettings(), nullptr);
    // Opening the pass, beginning and ending the edge and setting the tube base leave no entry,
    // since the recorder overrides only the vertex and close steps.
    EXPECT_EQ(c.Steps, (std::vector<std::string>{"vertex", "close"}));
    EXPECT_TRUE(c.Picking());
    EXPECT_EQ(c.ViewScale(), 2.5);
    // The first pass did assign a tube base, so opening a second one on the same context shows
    // that DrawOpen clears it.
    c.DrawOpen(&sender, &settings);
    EXPECT_FALSE(c.TubeBaseAssigned()) << "every pass starts without a tube base";
}

TEST(OccDrawContext, CompiledObjectsAndTheirSibling) {
    TRecordingContext c;
    TIdleObject sibling;
    EXPECT_EQ(c.CreateCompilabledObject(&sibling), nullptr) << "a context that makes none";

    c.MakeObjects = true;
    TSysCompilableGraphicObject* made = c.CreateCompilabledObject(&sibling);
    EXPECT_EQ(made, &c.Made);
    // The sibling is not passed to DoCreateCompilabledObject, so the public method must attach it
    // to the object that the override returns.
    EXPECT_EQ(made->Sibbling(), &sibling) << "it numbers on from the sibling's vertices";
}

TEST(OcdTypes, EnumerationsHaveTheKernelsNumbers) {
    EXPECT_EQ(TopAbs_FACE, 4);
    EXPECT_EQ(TopAbs_EDGE, 6);
    // Nine values numbered from 0 end at 8, which is why GeomAbs_OtherCurve must be 8 below.
    EXPECT_EQ(TEnum<TGeomAbs_CurveType>::Count(), 9);
    EXPECT_EQ(TEnum<TGeomAbs_CurveType>::Name(GeomAbs_OffsetCurve), "GeomAbs_OffsetCurve");
    EXPECT_EQ(GeomAbs_OtherCurve, 8) << "an offset curve no longer reads as other";
    EXPECT_EQ(TEnum<TBRepOffset_Error>::Count(), 10);
    EXPECT_EQ(TEnum<TBRepBuilderAPI_FaceError>::Last(), BRepBuilderAPI_SurfaceNotC2);
    EXPECT_EQ(TEnum<TQuantity_NameOfColor>::Count(), 517);
    EXPECT_EQ(TEnum<TQuantity_NameOfColor>::First(), Quantity_NOC_BLACK);
    EXPECT_EQ(TEnum<TQuantity_NameOfColor>::Last(), Quantity_NOC_WHITE);
    EXPECT_EQ(Quantity_TOC_HLS, 1);
    EXPECT_EQ(Resource_GB, 3);
    EXPECT_EQ(TEnum<Tgp_EulerSequence>::Count(), 26);
    // The null pointer is never followed: its type alone selects the QvEnumInfo overload.
    EXPECT_EQ(QvEnumInfo(static_cast<TTopAbs_ShapeEnum*>(nullptr)).TypeName,
              "ocd.types.TTopAbs_ShapeEnum");
    int n = 0;
// The list macro applies OCD_COUNT to each of its rows, so n ends as the number of listed
// enumerations, and the macro's arguments are ignored.
#define OCD_COUNT(T, K, N) ++n;
    OCD_KERNEL_ENUMERATIONS(OCD_COUNT)
#undef OCD_COUNT
    EXPECT_EQ(n, 38);
    // Checked when compiling: these enumerations must take four bytes.
    static_assert(sizeof(TQuantity_NameOfColor) == 4 && sizeof(TTopAbs_State) == 4);
}

} // namespace
