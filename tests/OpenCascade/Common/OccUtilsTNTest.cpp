// The nearest solid along a view axis, with its diagnostic files.
#include <gtest/gtest.h>

#include <filesystem>

#include "OccWireTestSupport.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.tn.h"

namespace {
class OccUtilsTN : public OcdShapeTest {
protected:
    // Candidates of earlier tests in the same process would stand in the way.
    void SetUp() override {
        OcdShapeTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(AppTempDir())) {
            if (IsCandidate(entry)) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }
    // Boxes of the given corners and extents in one compound, in this order.
    static std::unique_ptr<TOccObject> Boxes(std::initializer_list<std::array<double, 6>> Boxes) {
        TOccCompoundBuilder builder;
        for (const auto& b : Boxes) {
            builder.AddShape(*OcdShapeKernel::Box(b[0], b[1], b[2], b[3], b[4], b[5]));
        }
        auto obj = std::make_unique<TOccObject>("boxes");
        obj->AssignShape(builder.Shape());
        return obj;
    }
    static std::string Candidate(int K, double Dist) {
        return AppTempFileFmt("%s_%s_%.2d_%f.stp", {"TOccUtilsTN", "CreateNearestSolid", K, Dist});
    }
    static std::string Best() {
        return AppTempFileFmt("%s_%s_best.stp", {"TOccUtilsTN", "CreateNearestSolid"});
    }
    static bool IsCandidate(const std::filesystem::directory_entry& Entry) {
        return Entry.path().filename().string().rfind("TOccUtilsTN_", 0) == 0;
    }
    const TVertex3D ZAxis{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(OccUtilsTN, TakesTheSolidTheAxisMeetsFirst) {
    // The farther box comes first, the missed one last.
    auto source = Boxes({{-5, -5, 20, 10, 10, 10}, {-1, -1, 5, 2, 2, 5}, {50, 0, 0, 1, 1, 1}});
    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccUtilsTN::CreateNearestSolid(*source, ZAxis, res));
    EXPECT_NEAR(20, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
    EXPECT_EQ(TopAbs_SOLID, res->Shape()->ShapeType());
    EXPECT_EQ(0u, res->GetName().rfind("Id=", 0)) << res->GetName();
    EXPECT_EQ(Best(), res->FileName());
    EXPECT_TRUE(FileExists(Candidate(1, 20))) << Candidate(1, 20);
    EXPECT_TRUE(FileExists(Candidate(2, 5)));
    EXPECT_TRUE(FileExists(Best()));
    EXPECT_FALSE(FileExists(Candidate(3, 0)));
}

TEST_F(OccUtilsTN, FirstOfEqualDistancesStays) {
    auto source = Boxes({{-5, -5, 10, 10, 10, 10}, {-1, -1, 10, 2, 2, 20}});
    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccUtilsTN::CreateNearestSolid(*source, ZAxis, res));
    EXPECT_NEAR(1000, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
}

TEST_F(OccUtilsTN, ResultDoesNotDependOnItsCandidateFile) {
    // Another caller holds the fixed file name: here a folder stands in its place, so the
    // candidate cannot be written and could not be read back.
    auto source = Boxes({{-5, -5, 20, 10, 10, 10}, {-1, -1, 5, 2, 2, 5}});
    std::filesystem::create_directories(Candidate(2, 5));
    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccUtilsTN::CreateNearestSolid(*source, ZAxis, res));
    EXPECT_NEAR(20, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
}

TEST_F(OccUtilsTN, NothingHitOrNoSolidGivesNoResult) {
    auto missed = Boxes({{10, 10, 0, 1, 1, 1}, {-20, 0, 5, 1, 1, 1}});
    auto face = std::make_unique<TOccObject>("face");
    face->AssignShape(
        *OcdShapeKernel::Sub(*OcdShapeKernel::Box(-5, -5, 0, 10, 10, 10), TopAbs_FACE));
    TOccObject empty("empty");
    for (const TOccObject* source : {missed.get(), face.get(), &empty}) {
        SCOPED_TRACE(source->GetName());
        auto res = std::make_unique<TOccObject>("stale");
        EXPECT_FALSE(TOccUtilsTN::CreateNearestSolid(*source, ZAxis, res));
        EXPECT_FALSE(res);
    }
    // Only hit solids leave candidate files.
    for (const auto& entry : std::filesystem::directory_iterator(AppTempDir())) {
        EXPECT_FALSE(IsCandidate(entry)) << entry.path();
    }
}
} // namespace
