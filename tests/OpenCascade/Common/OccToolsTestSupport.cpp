// The solid fixture of the kernel tool layer tests.
#include "OccToolsTestSupport.h"

#include <cmath>

#include "SysGeom3D.h"

// Builds the solids that the tool layer tests work on and holds them in one list, so that a test
// can use plain references until the tear-down empties it. The simple solids go through a copy
// before they are stored, while a compound is moved in as the kernel returned it. Set-up runs the
// base first and asks for the bridge libraries only if that has not skipped the test already. The
// two comparison helpers return assertion results, so a mismatch reports its values in the calling
// test.
void OccShapesFixture::SetUp() {
    OcdShapeTest::SetUp();
    if (!IsSkipped() && !TOpenCascadeDLL::GetInstance(2)->Loaded()) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
}

void OccShapesFixture::TearDown() {
    FShapes.clear();
}

TTopoDS_Solid& OccShapesFixture::Keep(std::unique_ptr<TTopoDS_Shape> solid) {
    // The cast's wrapper is shared and re-pointed by the next cast: keep a copy of our own.
    FShapes.push_back(TTopoDS::Solid(*solid).Create_Copy());
    // The reference survives later additions: a growing vector moves the pointers, not the shapes
    // they own.
    return static_cast<TTopoDS_Solid&>(*FShapes.back());
}

TTopoDS_Solid& OccShapesFixture::Box(double dx, double dy, double dz) {
    return Keep(OcdShapeKernel::Box(0, 0, 0, dx, dy, dz));
}

TTopoDS_Solid& OccShapesFixture::Cylinder(double r, double h) {
    return Keep(OcdShapeKernel::Cylinder(r, h));
}

TTopoDS_Solid& OccShapesFixture::Sphere(double r) {
    return Keep(OcdShapeKernel::Sphere(r));
}

TTopoDS_Compound& OccShapesFixture::Compound(const std::vector<const TTopoDS_Shape*>& parts) {
    auto c = OcdShapeKernel::Compound(parts);
    // Taken before the move, which leaves c empty.
    TTopoDS_Compound& res = *c;
    FShapes.push_back(std::move(c));
    return res;
}

void OccShapesFixture::Mesh(const TTopoDS_Shape& s, double deflection) {
    OcdShapeKernel::Mesh(s, deflection);
}

std::unique_ptr<TTopoDS_Shape> OccShapesFixture::Part(const TTopoDS_Shape& s,
                                                      TTopAbs_ShapeEnum kind, int n) {
    return OcdShapeKernel::Sub(s, kind, n);
}

testing::AssertionResult NearVector(const TVector3D& expected, const TVector3D& actual,
                                    double eps) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN, which fails every comparison, counts as a
        // mismatch.
        if (!(std::fabs(expected[i] - actual[i]) <= eps)) {
            return testing::AssertionFailure()
                   << "expected " << VectorToText3D(expected, "", true, 0, 0) << ", got "
                   << VectorToText3D(actual, "", true, 0, 0);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult NearMatrix(const TMatrix& expected, const TMatrix& actual, double eps) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= eps)) {
            return testing::AssertionFailure()
                   << "entry " << i << ": expected " << expected[i] << ", got " << actual[i];
        }
    }
    return testing::AssertionSuccess();
}
