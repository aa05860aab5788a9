// Test fixture of the shape wrappers: a 10 x 20 x 30 box solid made through the bridge's own
// exports, called by name as the program's kernel calls are, over the real bridge libraries.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "GeoBridge3.h"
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

    struct TBoxEntries {
        TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> Free;
        TOcdEntry<BRepPrimAPI_MakeBox_01_CreateHandle_fn> Create;
        TOcdEntry<BRepPrimAPI_MakeBox_09_Solid_fn> Solid;
        TOcdEntry<BRep_Builder_00_CreateHandle_fn> CreateBuilder;
        TOcdEntry<BRep_Builder_00_FreeHandle_fn> FreeBuilder;
    };
    TBoxEntries Box;
    void* Maker = nullptr;
    TTopoDS_Solid Solid;

private:
    std::unique_ptr<TTopoDS_Builder> FBuilder;
};
