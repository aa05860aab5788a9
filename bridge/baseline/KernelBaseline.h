// The kernel called directly, as the baseline of the bridge benchmarks; no kernel type shows.
#pragma once

#include <cstdint>

extern "C" {
// Sums the X of a kernel point N times through the kernel's own inline getter.
double QvBaselineInlineX(int64_t n, double x);
// Makes a box with the kernel's constructor, builds its shape and frees it again.
int QvBaselineMakeBox(double dx, double dy, double dz);
}
