// Test helpers of the curve and surface wrappers: the fixture that binds ocd.Geom over the
// real bridges, and a point comparison that names both points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "OcdGeomModules.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.Geom.h"

class OcdGeomFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeOcdGeomModules(); }
    static void TearDownTestSuite() { FinalizeOcdGeomModules(); }
    void SetUp() override {
        if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(2)->Loaded()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
    }
};

inline testing::AssertionResult PointIs(const Tgp_Pnt& p, double x, double y, double z) {
    if (std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9 && std::abs(p.Z() - z) < 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << p.X() << ", " << p.Y() << ", " << p.Z()
                                       << ") instead of (" << x << ", " << y << ", " << z << ")";
}
inline testing::AssertionResult PointIs(const Tgp_Pnt& p, const Tgp_Pnt& q) {
    return PointIs(p, q.X(), q.Y(), q.Z());
}
