// Shapes for the tests of the topology, algorithm and tool wrappers: the one place every test
// takes its primitives from, made by the primitive makers' wrappers; the volume through the
// bridge's own exports called by name, as the program has no wrapper of the mass properties.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.BRep.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"

class OcdShapeKernel {
public:
    // Binds the entries once; false when the libraries are not there.
    static bool Ready();

    // Owned copies of the maker's result.
    static std::unique_ptr<TTopoDS_Shape> Box(double x, double y, double z, double dx, double dy,
                                              double dz);
    static std::unique_ptr<TTopoDS_Shape> BoxShell(double dx, double dy, double dz);
    static std::unique_ptr<TTopoDS_Shape> Cylinder(double r, double h);
    static std::unique_ptr<TTopoDS_Shape> Sphere(double r);
    // A compound of owned copies of the parts.
    static std::unique_ptr<TTopoDS_Compound>
    Compound(const std::vector<const TTopoDS_Shape*>& parts);
    // Meshes every face of S (the triangulations stay in the shape).
    static void Mesh(const TTopoDS_Shape& S, double deflection);
    // The solid's volume by the kernel's exact integration.
    static double Volume(const TTopoDS_Shape& S);
    // An owned copy of a shape the kernel handed out.
    static std::unique_ptr<TTopoDS_Shape> CopyOf(const void* shape);
    // The number of distinct sub-shapes of kind.
    static int Count(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind);
    // An owned copy of the n-th (from 1) sub-shape of kind in the explorer's order.
    static std::unique_ptr<TTopoDS_Shape> Sub(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind,
                                              int n = 1);
};

// Starts the geometry and shape wrapper modules around every test suite of the fixture.
template <class Fixture> class TWithShapeKernel : public Fixture {
protected:
    static void SetUpTestSuite() {
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
    }
    static void TearDownTestSuite() {
        FinalizeOcdTopoModules();
        FinalizeOcdGeomModules();
    }
};

// The same for plain tests, skipped where the libraries are not there.
class OcdShapeTest : public TWithShapeKernel<testing::Test> {
protected:
    void SetUp() override;
};
