// Fuzz harness of a workpiece face in STL: read as a face load reads it (the program's mesh
// reader first, the kernel's when that fails), and through the kernel's reader alone.
#include "FuzzWorkpiece.h"
#include "occ.reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzWorkpieceLoad("face.stl", FuzzBytes(Data, Size));
    std::unique_ptr<TTopoDS_Shape> shape;
    TStlReader::TryExecute(FuzzScratchFolder() + "/face.stl", shape);
    return 0;
}
