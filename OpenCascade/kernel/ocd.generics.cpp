// Typed lazy lists and the release of generic handle cells.
#include "ocd.generics.h"

#include "GeoBridge4.h"

namespace {
// Any family's release frees any cell; this one lives in GeoBridge4 beside the collections.
TOcdEntry<Handle_TopLoc_Datum3D_00_FreeHandle_fn> GenericCellFree;
int32_t InitCount = 0;
} // namespace

void TOpenCascadeHandleObject::FreeHandle(uintptr_t _CppPtr) {
    GenericCellFree(_CppPtr);
}

void OcdGenericsInitialize() {
    if (--InitCount != -1) {
        return;
    }
    TOcdBinder b(4, "THandle_TopLoc_Datum3D");
    b.Bind(GenericCellFree, "00_FreeHandle");
}

void OcdGenericsFinalize() {
    ++InitCount;
}
