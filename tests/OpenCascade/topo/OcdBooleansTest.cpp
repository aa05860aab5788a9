// Boolean operations and their options over the real bridges.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "OcdShapeKernel.h"
#include "ocd.BOPAlgo.h"
#include "ocd.BRepAlgoAPI.h"
#include "ocd.gp.h"

namespace {
// Gives each test two cubes of side 100, the second shifted by 50 on all three axes. They share
// the cube from 50 to 100, whose side is 50.
class OcdBooleans : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // boxes would still be built when the test is to be skipped.
        if (!IsSkipped()) {
            A = OcdShapeKernel::Box(0, 0, 0, 100, 100, 100);
            B = OcdShapeKernel::Box(50, 50, 50, 100, 100, 100);
        }
    }
    std::unique_ptr<TTopoDS_Shape> A, B;
};

// Made from two shapes, the operation is done by its constructor: no Build is called.
TEST_F(OcdBooleans, TwoOperandConstructorsComputeAtOnce) {
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TBRepAlgoAPI_BooleanOperation>()> Make;
        double Volume;
    };
    // Each cube has a volume of 1000000 and the shared part 50 * 50 * 50 = 125000. Cutting leaves
    // 1000000 - 125000 = 875000, and fusing gives 2000000 - 125000 = 1875000.
    const TCase cases[] = {
        {"cut", [&] { return TBRepAlgoAPI_Cut::Create(*A, *B); }, 875000.0},
        {"fuse", [&] { return TBRepAlgoAPI_Fuse::Create(*A, *B); }, 1875000.0},
        {"common", [&] { return TBRepAlgoAPI_Common::Create(*A, *B); }, 125000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto op = c.Make();
        TBRepAlgoAPI_Algo& algo = *op;
        // The cast picks the base class through which IsDone is called. The assertion comes before
        // Shape, since an operation that is not done has no result to measure.
        ASSERT_TRUE(static_cast<TBRepBuilderAPI_Command&>(*op).IsDone());
        EXPECT_NEAR(c.Volume, OcdShapeKernel::Volume(algo.Shape()), 1e-3);
        // The first operand is the argument, the second the tool.
        EXPECT_TRUE(op->Shape1().IsSame(*A));
        EXPECT_TRUE(op->Shape2().IsSame(*B));
    }
}

TEST_F(OcdBooleans, ShapeThroughEachDeclarationIsItsOwnWrapper) {
    auto cut = TBRepAlgoAPI_Cut::Create(*A, *B);
    TBRepAlgoAPI_Algo& algo = *cut;
    TBRepBuilderAPI_MakeShape& maker = *cut;
    // The two base classes each keep a child wrapper of their own for the result. The wrappers
    // differ by address but refer to the same shape, and asking the same base again returns the
    // same wrapper.
    TTopoDS_Shape& viaAlgo = algo.Shape();
    TTopoDS_Shape& viaMaker = maker.Shape();
    EXPECT_NE(&viaAlgo, &viaMaker);
    EXPECT_TRUE(viaAlgo.IsSame(viaMaker));
    EXPECT_EQ(&viaAlgo, &algo.Shape());
}

TEST_F(OcdBooleans, EmptyOperationHasNoOperands) {
    auto cut = TBRepAlgoAPI_Cut::Create();
    // Asking for an operand that was never given must arrive as an exception of the program, not
    // as an empty shape.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { cut->Shape1(); }));
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { cut->Shape2(); }));
    // Operands given afterwards, then built.
    auto args = TTopTools_ListOfShape::Create();
    args->Append(*A);
    auto tools = TTopTools_ListOfShape::Create();
    tools->Append(*B);
    // Arguments are what is cut and tools are what cuts, so swapping the lists would compute B
    // without A. Both must be set before Build.
    cut->SetArguments(*args);
    cut->SetTools(*tools);
    static_cast<TBRepAlgoAPI_BooleanOperation&>(*cut).Build();
    ASSERT_TRUE(static_cast<TBRepBuilderAPI_Command&>(*cut).IsDone());
    EXPECT_NEAR(875000.0, OcdShapeKernel::Volume(static_cast<TBRepAlgoAPI_Algo&>(*cut).Shape()),
                1e-3);
    // The kind of operation comes from the class, as nothing in this test sets it.
    EXPECT_EQ(TBOPAlgo_Operation::BOPAlgo_CUT, cut->Operation());
}

TEST_F(OcdBooleans, SectionWithoutPerformNowWaitsForBuild) {
    // The single edge expected below needs a side face here: the cutting plane z = 50 is parallel
    // to the top and bottom faces and would not meet them.
    auto face = OcdShapeKernel::Sub(*A, TTopAbs_ShapeEnum::TopAbs_FACE);
    // A plane through the box's middle crosses every side face.
    auto origin = Tgp_Pnt::Create(50.0, 50.0, 50.0);
    auto normal = Tgp_Dir::Create(0.0, 0.0, 1.0);
    auto plane = Tgp_Pln::Create(*origin, *normal);
    // The final false postpones the computation, which leaves room to set the options before
    // Build. With true they would come too late for the result.
    auto section = TBRepAlgoAPI_Section::Create(*face, *plane, false);
    TBRepBuilderAPI_Command& command = *section;
    EXPECT_FALSE(command.IsDone());
    section->Approximation(true);
    section->ComputePCurveOn1(true);
    section->Build();
    ASSERT_TRUE(command.IsDone());
    EXPECT_EQ(1, OcdShapeKernel::Count(static_cast<TBRepAlgoAPI_Algo&>(*section).Shape(),
                                       TTopAbs_ShapeEnum::TopAbs_EDGE));
}

TEST_F(OcdBooleans, OptionsOfOnePaveFillerAndTheProcessWideMode) {
    // The mode holds for the whole process, so it is remembered and put back. The check in between
    // is an EXPECT, which does not leave the test before the value is restored.
    const bool before = TBOPAlgo_Options::GetParallelMode();
    TBOPAlgo_Options::SetParallelMode(!before);
    EXPECT_EQ(!before, TBOPAlgo_Options::GetParallelMode());
    TBOPAlgo_Options::SetParallelMode(before);

    auto first = TBOPAlgo_PaveFiller::Create();
    auto second = TBOPAlgo_PaveFiller::Create();
    // Opposite values on two fillers would expose a setting that is shared between them.
    first->SetRunParallel(true);
    second->SetRunParallel(false);
    EXPECT_TRUE(first->RunParallel());
    EXPECT_FALSE(second->RunParallel());
    first->SetFuzzyValue(0.25);
    EXPECT_DOUBLE_EQ(0.25, first->FuzzyValue());

    // The mixed pattern true, false, true shows a flag that ends up in its neighbour's place.
    auto attr = TBOPAlgo_SectionAttribute::Create(true, false, true);
    EXPECT_TRUE(attr->Approximation());
    EXPECT_FALSE(attr->PCurveOnS1());
    EXPECT_TRUE(attr->PCurveOnS2());
}

// A fuse on an intersection stage that was performed before.
TEST_F(OcdBooleans, OperationOnAPerformedPaveFiller) {
    auto filler = TBOPAlgo_PaveFiller::Create();
    filler->AddArgument(*A);
    filler->AddArgument(*B);
    // The intersection must be finished and free of errors before the filler is passed on, because
    // the fuse below builds on its result.
    filler->Perform();
    ASSERT_FALSE(filler->HasErrors());
    EXPECT_EQ(2, filler->Arguments().Extent());
    auto fuse = TBRepAlgoAPI_Fuse::Create(*A, *B, *filler);
    ASSERT_TRUE(static_cast<TBRepBuilderAPI_Command&>(*fuse).IsDone());
    // The volume must equal that of a fuse that computes its own intersection: 1875000.
    EXPECT_NEAR(1875000.0, OcdShapeKernel::Volume(static_cast<TBRepAlgoAPI_Algo&>(*fuse).Shape()),
                1e-3);
}
} // namespace
