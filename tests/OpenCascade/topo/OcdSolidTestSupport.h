// Test helpers of the solid makers: the shape measures, reached through the bridge's own
// exports called by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "OcdShapeKernel.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

class TOcdShapeProbe {
public:
    TOcdShapeProbe();

    double Volume(const TTopoDS_Shape& S);
    double Area(const TTopoDS_Shape& S);
    // The centre of S's area, or of its length when S has no faces.
    std::unique_ptr<Tgp_Pnt> Centre(const TTopoDS_Shape& S);

private:
    struct TEntries {
        TOcdEntry<GProp_GProps_01_CreateHandle_fn> CreateProps;
        TOcdEntry<GProp_GProps_00_FreeHandle_fn> FreeProps;
        TOcdEntry<GProp_GProps_04_Mass_fn> Mass;
        TOcdEntry<GProp_GProps_05_CentreOfMass_fn> CentreOfMass;
        TOcdEntry<BRepGProp_01_LinearProperties_fn> LinearProperties;
        TOcdEntry<BRepGProp_02_SurfaceProperties_fn> SurfaceProperties;
    };
    TEntries E;
};

// Base of the solid tests: the shape tests' module start, and a shape probe for every test.
class OcdSolidFixture : public OcdShapeTest {
protected:
    void SetUp() override;
    std::unique_ptr<TOcdShapeProbe> Probe;
};

// The first sub-shape of kind inside S, as an owned copy.
std::unique_ptr<TTopoDS_Shape> FirstPart(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind);
// The number of distinct sub-shapes of kind inside S.
int CountParts(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind);

// Succeeds when a and b differ by at most tol.
testing::AssertionResult Near(double a, double b, double tol = 1e-6);
testing::AssertionResult PointAt(const Tgp_Pnt& p, double x, double y, double z, double tol = 1e-6);

// Skips the test when the bridges are not there; each test of the solids starts with it.
#define QV_NEED_BRIDGES()                                                                          \
    if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(3)->Loaded()) {                       \
        GTEST_SKIP() << "the bridge libraries are not available";                                  \
    }
