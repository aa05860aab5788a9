// Test helpers of the curve and surface wrappers: the fixture that binds ocd.Geom and
// ocd.Geom2d over the real bridges, and point comparisons that name both points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "OcdGeomModules.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.collections.h"

// Brings the geometry wrappers up once per test suite, takes them down after the last test, and
// skips each test whose bridge libraries did not load. The comparison helpers return an
// AssertionResult, so a failed EXPECT_TRUE prints both points; the overloads on two points unpack
// the second one and hand over to the coordinate versions. Number arrays for curve data are built
// here as well, so that tests can write them as plain lists.
class OcdGeomFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeOcdGeomModules(); }
    static void TearDownTestSuite() { FinalizeOcdGeomModules(); }
    void SetUp() override {
        if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(2)->Loaded() ||
            !TOpenCascadeDLL::GetInstance(6)->Loaded()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
    }
};

inline testing::AssertionResult PointIs(const Tgp_Pnt& p, double x, double y, double z,
                                        double tol = 1e-9) {
    // Each axis is checked on its own with a strict bound, so tol is not a distance. A NaN
    // coordinate makes its comparison false and fails the assertion.
    if (std::abs(p.X() - x) < tol && std::abs(p.Y() - y) < tol && std::abs(p.Z() - z) < tol) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << p.X() << ", " << p.Y() << ", " << p.Z()
                                       << ") instead of (" << x << ", " << y << ", " << z << ")";
}
inline testing::AssertionResult PointIs(const Tgp_Pnt& p, const Tgp_Pnt& q, double tol = 1e-9) {
    return PointIs(p, q.X(), q.Y(), q.Z(), tol);
}
inline testing::AssertionResult PointIs(const Tgp_Pnt2d& p, double x, double y) {
    if (std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << p.X() << ", " << p.Y() << ") instead of (" << x << ", " << y << ")";
}
inline testing::AssertionResult PointIs(const Tgp_Pnt2d& p, const Tgp_Pnt2d& q) {
    return PointIs(p, q.X(), q.Y());
}

// A kernel number array 1..n of the given values (knots, multiplicities, weights).
template <class T>
std::unique_ptr<TNCollection_Array1_Std<T>> NumberArray(std::initializer_list<T> values) {
    auto a = TNCollection_Array1_Std<T>::Create(1, static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T v : values) {
        // The index is raised before it is used: the first value lands at 1, the last at
        // values.size().
        a->SetValue(++i, v);
    }
    return a;
}
