// The kernel called directly, as the baseline of the bridge benchmarks; no kernel type shows.
#pragma once

#include <cstdint>

extern "C" {
// Sums the X of a kernel point N times through the kernel's own inline getter.
double QvBaselineInlineX(int64_t n, double x);
// Makes a box with the kernel's constructor, builds its shape and frees it again.
int QvBaselineMakeBox(double dx, double dy, double dz);
// Writes a 200 x 200 x 10 plate drilled with holes x holes holes to a shape file; 1 on success.
int QvBaselineWriteDrilledPlate(const char* file, int holes);
// A shape read from a shape file (null when it cannot be read), freed with QvBaselineFreeShape.
void* QvBaselineReadShape(const char* file);
void QvBaselineFreeShape(void* shape);
// Meshes the shape with the kernel's incremental mesher, in parallel; the number of faces.
int QvBaselineMesh(void* shape, double linDeflection, double angDeflection);
}
