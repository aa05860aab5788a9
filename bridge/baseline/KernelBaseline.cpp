// The kernel called directly, as the baseline of the bridge benchmarks.
#include "KernelBaseline.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

extern "C" __attribute__((visibility("default"))) double QvBaselineInlineX(int64_t n, double x) {
    gp_Pnt p(x, 2, 3);
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        // Keeps the getter inside the loop instead of folding the sum.
        asm volatile("" : "+m"(p));
        sum += p.X();
    }
    return sum;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineMakeBox(double dx, double dy,
                                                                        double dz) {
    BRepPrimAPI_MakeBox box(dx, dy, dz);
    return box.Shape().IsNull() ? 0 : 1;
}
