// Test fixture of the shape wrappers: a 10 x 20 x 30 box solid from the shape test kernel, over
// the real bridge libraries.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "OcdWrapperTestSupport.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"

class OcdBoxFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // An owned copy of the n-th (from 1) sub-shape of kind in the explorer's order.
    std::unique_ptr<TTopoDS_Shape> Part(TTopAbs_ShapeEnum kind, int n = 1);
    // A builder of boundary shapes, whose base is the plain shape builder; freed with the test.
    TTopoDS_Builder& Builder();

    // A view of the fixture's own box.
    TTopoDS_Solid Solid;

private:
    std::unique_ptr<TTopoDS_Shape> FBox;
    std::unique_ptr<TTopoDS_Builder> FBuilder;
};
