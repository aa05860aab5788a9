// Value types in which an adaptation is described: the profiles of the design and the
// directions, with the helpers that turn vectors into directions.
#pragma once

#include <string>

#include "SysKernel.h"
#include "SysWin.h"

QV_ENUM(TProfil, pfUndefined, pfQv16S, pfQv16D, pfQv25S, pfQv25D, pfQv25T, pfQv40S, pfQv40D,
        pfQv40T, pfQv50S, pfQv50D, pfQv50T, pfQEM25S, pfQEM25D, pfQEM25T, pfQEM40S, pfQEM40D,
        pfQEM40T, pfQEM50S, pfQEM50D, pfQEM50T, pfZUK40D, pfYRX40D, pfHRV52Q25D, pfHRV52Q40D,
        pfHRV52Q40T, pfKB25D, pfKB25T, pfKB40D, pfKB40T)

QV_ENUM(TDir, dirUndefined, dirXP, dirYP, dirZP, dirXM, dirYM, dirZM)

struct TDirHelper {
    TDirHelper() = delete;
    static std::string ToString(TDir D) { return TEnum<TDir>::Name(D); }
    // The direction nearest to (X, Y, Z); dirUndefined for a zero vector.
    static TDir FromXYZ(double X, double Y, double Z);
    static TDir FromVector(const TVector3D& V) { return FromXYZ(V[0], V[1], V[2]); }
};
