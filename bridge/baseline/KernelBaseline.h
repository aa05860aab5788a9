// The kernel called directly, as the baseline of the bridge benchmarks; no kernel type shows
// (kernel shapes cross as opaque addresses).
#pragma once

#include <cstdint>

extern "C" {
// Sums the X of a kernel point N times through the kernel's own inline getter.
double QvBaselineInlineX(int64_t n, double x);
// Makes a box with the kernel's constructor, builds its shape and frees it again.
int QvBaselineMakeBox(double dx, double dy, double dz);

// A new 100 x 60 x 10 plate with a through hole of radius 10 (a kernel shape, freed with
// QvBaselineFreeShape); the exchange benchmarks hand the same object to the wrappers.
void* QvBaselineMakePlate();
void QvBaselineFreeShape(void* shape);
// The STEP writer and reader as the kernel's own callers use them; 1 on success.
int QvBaselineWriteStep(const void* shape, const char* file);
int QvBaselineReadStep(const char* file);
// Writes a STEP file of Count small solids side by side in a grid (boxes and cylinders in
// turn, 10 mm apart), as one compound; 1 on success.
int QvBaselineWriteSmallSolids(const char* file, int count);
// Writes a STEP assembly of the plate placed Instances times, through the kernel's assembly
// writer; 1 on success.
int QvBaselineWriteAssembly(const char* file, int instances);
// Writes a 200 x 200 x 10 plate drilled with holes x holes holes to a shape file; 1 on success.
int QvBaselineWriteDrilledPlate(const char* file, int holes);
// Writes a 400 x 300 x 20 plate with 15 x 11 through holes of 8 mm at 25 mm pitch (one
// Boolean cut) to a shape file; 1 on success.
int QvBaselineWritePerforatedPlate(const char* file);
// A shape read from a shape file (null when it cannot be read), freed with QvBaselineFreeShape.
void* QvBaselineReadShape(const char* file);
// Meshes the shape with the kernel's incremental mesher, in parallel; the number of faces.
int QvBaselineMesh(void* shape, double linDeflection, double angDeflection);

// A scene of solids for the kernel's proximity test, freed with QvBaselineFreeScene. Each solid
// is placed by a matrix of 16 numbers in the program's layout (row vectors, the translation
// in entries 12 to 14).
void* QvBaselineNewScene();
void QvBaselineFreeScene(void* scene);
void QvBaselineSceneAddBox(void* scene, double dx, double dy, double dz, const double* tm);
void QvBaselineSceneAddCylinder(void* scene, double radius, double height, const double* tm);
// Meshes every solid once and keeps its bounding box.
void QvBaselineSceneMesh(void* scene, double linDeflection);
// Every pair of solids whose bounding boxes meet, tested by the kernel's proximity test of
// the two triangulations; the number of pairs that overlap.
int QvBaselineSceneCollidingPairs(void* scene);
}
