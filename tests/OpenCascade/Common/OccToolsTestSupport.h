// Test fixture of the kernel tool layer: the shape test kernel's solids, kept for the test, over
// the real bridge libraries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OcdShapeKernel.h"
#include "SysWin.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"

class OccShapesFixture : public OcdShapeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Valid until the end of the test.
    TTopoDS_Solid& Box(double dx, double dy, double dz);
    TTopoDS_Solid& Cylinder(double r, double h);
    TTopoDS_Solid& Sphere(double r);
    TTopoDS_Compound& Compound(const std::vector<const TTopoDS_Shape*>& parts);
    // Meshes every face of the shape (the triangulations stay in the shape).
    static void Mesh(const TTopoDS_Shape& s, double deflection);
    // An owned copy of the n-th (from 1) sub-shape of kind in the explorer's order.
    static std::unique_ptr<TTopoDS_Shape> Part(const TTopoDS_Shape& s, TTopAbs_ShapeEnum kind,
                                               int n = 1);

private:
    TTopoDS_Solid& Keep(std::unique_ptr<TTopoDS_Shape> solid);
    std::vector<std::unique_ptr<TTopoDS_Shape>> FShapes;
};

// Vectors equal within Eps, naming both on failure.
testing::AssertionResult NearVector(const TVector3D& expected, const TVector3D& actual,
                                    double eps = 1e-9);
testing::AssertionResult NearMatrix(const TMatrix& expected, const TMatrix& actual,
                                    double eps = 1e-9);

// Succeeds when Call raises E with exactly Text as its message.
template <class E, class F>
testing::AssertionResult RaisesMessage(F&& Call, const std::string& Text) {
    try {
        Call();
    } catch (const E& e) {
        if (e.Message() == Text) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "\"" << e.Message() << "\", not \"" << Text << "\"";
    } catch (const Exception& e) {
        return testing::AssertionFailure() << "raised " << e.ClassName() << ": " << e.Message();
    }
    return testing::AssertionFailure() << "raised nothing";
}
