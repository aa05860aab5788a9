// Boolean operations on part objects: result names, shapes and the per-thread result code.
#include <gtest/gtest.h>

#include <thread>

#include "OccWireTestSupport.h"
#include "occ.utils.boolops.h"

namespace {
class OccBoolOps : public OcdShapeTest {
protected:
    // A part object holding a box solid.
    static std::unique_ptr<TOccObject> BoxObject(const std::string& Name, double X, double Size) {
        auto obj = std::make_unique<TOccObject>(Name);
        obj->AssignShape(*OcdShapeKernel::Box(X, 0, 0, Size, Size, Size));
        return obj;
    }
};

TEST_F(OccBoolOps, ResultIsNamedAfterTheOperationAndBothSources) {
    auto box = BoxObject("Box1", 0, 10);
    auto tool = BoxObject("", 5, 10);
    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccBoolOps::Cut(*box, *tool, res));
    ASSERT_TRUE(res);
    // The tool has no name, so the "Id=... Filename=" text stands in its place. The id is read
    // from the tool at run time, as it is not a fixed number.
    EXPECT_EQ("bCut_Box1_Id=" + std::to_string(tool->Id()) + " Filename=", res->GetName());
    EXPECT_EQ("opSuccess", TOccBoolOps::ResultAsString());
    // The sources stay as they were.
    EXPECT_NEAR(1000.0, OcdShapeKernel::Volume(*box->Shape()), 1e-6);
}

TEST_F(OccBoolOps, EachOperationCombinesTheShapesItsWay) {
    struct TCase {
        TOccBoolOps::TOp Op;
        double Volume; // of two 10 mm cubes overlapping by half
    };
    auto a = BoxObject("a", 0, 10);
    auto b = BoxObject("b", 5, 10);
    // The cubes span x = 0..10 and 5..15, so they share 5 * 10 * 10 = 500. Cut leaves 1000 - 500 =
    // 500, Fuse gives 2000 - 500 = 1500 and Common gives the shared 500.
    for (auto c : {TCase{TOccBoolOps::bCut, 500}, TCase{TOccBoolOps::bFuse, 1500},
                   TCase{TOccBoolOps::bCommon, 500}}) {
        SCOPED_TRACE(TOccBoolOps::OpName(c.Op));
        std::unique_ptr<TOccObject> res;
        ASSERT_TRUE(TOccBoolOps::Execute(c.Op, *a, *b, res));
        EXPECT_NEAR(c.Volume, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
        EXPECT_EQ(TOccBoolOps::OpName(c.Op) + "_a_b", res->GetName());
    }
    // A section of two solids is made of edges only.
    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccBoolOps::Section(*a, *b, res));
    EXPECT_GT(Occurrences(*res->Shape(), TopAbs_EDGE), 0);
    EXPECT_EQ(0, Occurrences(*res->Shape(), TopAbs_FACE));
}

TEST_F(OccBoolOps, RefusedOperationLeavesNoResultAndAResultPerThread) {
    auto box = BoxObject("Box1", 0, 10);
    TOccObject empty("nothing");
    // The pointer starts out filled, so the null check below shows that a refused operation clears
    // an old result instead of leaving it in place.
    std::unique_ptr<TOccObject> res = std::make_unique<TOccObject>("stale");
    EXPECT_FALSE(TOccBoolOps::Common(*box, empty, res));
    EXPECT_FALSE(res);
    EXPECT_EQ(TOccBoolOps::opFailed, TOccBoolOps::LastResult());

    // The other thread writes both strings and this one reads them only after join(), so they need
    // no lock.
    std::string before, after;
    std::thread other([&] {
        // This thread has run no operation yet. It must read opNone although the main thread has
        // just stored opFailed.
        before = TOccBoolOps::ResultAsString();
        std::unique_ptr<TOccObject> own;
        TOccBoolOps::Fuse(*box, *box, own);
        after = TOccBoolOps::ResultAsString();
    });
    other.join();
    EXPECT_EQ("opNone", before);
    EXPECT_EQ("opSuccess", after);
    // The successful Fuse in the other thread must not have replaced this thread's own failure.
    EXPECT_EQ("opFailed", TOccBoolOps::ResultAsString());
}
} // namespace
