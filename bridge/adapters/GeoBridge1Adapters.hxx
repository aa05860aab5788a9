// Stand-ins for kernel members that the installed kernel declares differently from what the
// GeoBridge1 exports promise; the table names them in its adapter column.
#pragma once

#include <gp_Quaternion.hxx>

// The copy constructor that older kernels declare explicitly; newer ones leave it implicit.
inline gp_Quaternion QvCopyOfQuaternion(const gp_Quaternion& theToCopy) {
    return theToCopy;
}
