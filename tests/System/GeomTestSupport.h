// Comparisons of vectors and matrices entry by entry, shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include "SysWin.h"

inline void ExpectNearVector(const TVector3D& A, const TVector3D& B, double Eps = 1e-12) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(A[i], B[i], Eps) << "component " << i;
    }
}

inline void ExpectNearMatrix(const TMatrix& A, const TMatrix& B, double Eps = 1e-9) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(A[i], B[i], Eps) << "entry " << i;
    }
}
