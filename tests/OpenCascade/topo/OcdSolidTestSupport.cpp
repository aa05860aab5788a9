// The shape measures of the solid maker tests.
#include "OcdSolidTestSupport.h"

#include <cmath>

// Measures shapes for the solid tests and compares numbers and points within a tolerance. The
// constructor binds the property exports by name, and the measures then call through them, each
// creating a properties object, filling it, reading it and freeing it. Volume and the part helpers
// pass on to OcdShapeKernel. The fixture creates the probe only after the base SetUp has found the
// libraries.
TOcdShapeProbe::TOcdShapeProbe() {
    TOcdBinder g(1, "TGProp_GProps");
    g.Bind(E.CreateProps, "01_CreateHandle");
    g.Bind(E.FreeProps, "00_FreeHandle");
    g.Bind(E.Mass, "04_Mass");
    g.Bind(E.CentreOfMass, "05_CentreOfMass");
    TOcdBinder b(3, "TBRepGProp");
    b.Bind(E.LinearProperties, "01_LinearProperties");
    b.Bind(E.SurfaceProperties, "02_SurfaceProperties");
}

double TOcdShapeProbe::Volume(const TTopoDS_Shape& S) {
    return OcdShapeKernel::Volume(S);
}

double TOcdShapeProbe::Area(const TTopoDS_Shape& S) {
    void* props = E.CreateProps();
    E.SurfaceProperties(reinterpret_cast<const void*>(S.CppPtr()), props, 0, 0);
    const double a = E.Mass(props);
    E.FreeProps(props);
    return a;
}

std::unique_ptr<Tgp_Pnt> TOcdShapeProbe::Centre(const TTopoDS_Shape& S) {
    void* props = E.CreateProps();
    const void* shape = reinterpret_cast<const void*>(S.CppPtr());
    // Wires and edges have no area to weigh, so their centre comes from length instead.
    if (CountParts(S, TTopAbs_ShapeEnum::TopAbs_FACE) > 0) {
        E.SurfaceProperties(shape, props, 0, 0);
    } else {
        E.LinearProperties(shape, props, 0, 0);
    }
    auto p = std::make_unique<Tgp_Pnt>();
    // The point is fetched before its properties object is freed, and the wrapper returned to the
    // caller takes charge of it.
    p->CreateInstance(E.CentreOfMass(props), true);
    E.FreeProps(props);
    return p;
}

std::unique_ptr<TTopoDS_Shape> FirstPart(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind) {
    return OcdShapeKernel::Sub(S, kind);
}

int CountParts(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind) {
    return OcdShapeKernel::Count(S, kind);
}

testing::AssertionResult Near(double a, double b, double tol) {
    // A difference of exactly tol passes; a NaN fails, since its comparison is false.
    if (std::abs(a - b) <= tol) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << a << " instead of " << b << " (within " << tol << ")";
}

testing::AssertionResult PointAt(const Tgp_Pnt& p, double x, double y, double z, double tol) {
    // Each axis is checked by itself, so a point off by tol on all three passes although its
    // distance is about 1.73 tol.
    if (std::abs(p.X() - x) <= tol && std::abs(p.Y() - y) <= tol && std::abs(p.Z() - z) <= tol) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << p.X() << ", " << p.Y() << ", " << p.Z()
                                       << ") instead of (" << x << ", " << y << ", " << z << ")";
}

void OcdSolidFixture::SetUp() {
    OcdShapeTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here.
    if (IsSkipped()) {
        return;
    }
    Probe = std::make_unique<TOcdShapeProbe>();
}
