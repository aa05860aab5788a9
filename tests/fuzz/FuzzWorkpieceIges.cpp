// Fuzz harness of a workpiece face in IGES, read as a face load reads it.
#include "FuzzWorkpiece.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzWorkpieceLoad("face.igs", FuzzBytes(Data, Size));
    return 0;
}
