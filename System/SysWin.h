// Small value types passed around the whole program, and the helpers over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SysVarRec.h"

// Fixed array of N doubles; vectors index 0 = X, 1 = Y, 2 = Z, 3 = W.
template <int N> struct TDoubleArray {
    double V[N];

    static constexpr int Size = N;
    double& operator[](std::size_t i) { return V[i]; }
    const double& operator[](std::size_t i) const { return V[i]; }
    double* data() { return V; }
    const double* data() const { return V; }
    double* begin() { return V; }
    double* end() { return V + N; }
    const double* begin() const { return V; }
    const double* end() const { return V + N; }
    bool operator==(const TDoubleArray&) const = default;
};

using TVector2D = TDoubleArray<2>;
using TVector3D = TDoubleArray<3>;
using TVector4D = TDoubleArray<4>;
// 4x4 transformation of row vectors: element row*4 + col, p' = p * M, translation in 12..14;
// the element order OpenGL takes unchanged.
using TMatrix = TDoubleArray<16>;
using PMatrix = TMatrix*;

struct TVertex3D {
    TVector3D P; // point
    TVector3D N; // normal
    bool operator==(const TVertex3D&) const = default;
};

struct TCircle2D {
    TVector2D M; // centre
    double R;    // radius
    bool operator==(const TCircle2D&) const = default;
};

// ---- Formatting ----

// Format of Fmt with Args; a bad directive or a missing argument raises an Exception whose
// message names the format, the argument count, the error and every argument.
std::string SafeFormat(std::string_view Fmt, TVarRecs Args);
