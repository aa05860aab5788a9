// The program's one routine for the length of a curve handle.
#pragma once

class THandle_Geom_Curve;

// The arc length of the curve over its own first..last range (tolerance 1e-6), in model
// units; 0 for nil, and 0 when the length is not a number or lies outside 0..1000000 (a margin
// of 1e-6 on both ends), as for unbounded curves. Kernel errors pass to the caller.
double CalcCurveLength(const THandle_Geom_Curve* C);
