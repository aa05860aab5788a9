// Fuzz harness of the attribute file beside a workpiece face ("<face>.ini": colour and group
// of each face by its name): any text read over a box's faces without an assertion, and no
// more sections found than the text opens.
#include <algorithm>

#include "FuzzWorkpiece.h"
#include "occ.utils.maker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzWorkpieceStart();
    static const std::string face = FuzzScratchFolder() + "/box.stp";
    static TOccObject& read = *[] {
        std::unique_ptr<TOccObject> box;
        if (!TOccMaker::MakeBox({0, 0, 0}, {10, 20, 30}, box) || !box->SaveToFile(face)) {
            __builtin_trap();
        }
        auto* o = new TOccObject("attributes");
        if (!o->LoadFromFile(face)) {
            __builtin_trap();
        }
        return o;
    }();
    const std::string_view text = FuzzBytes(Data, Size);
    FuzzWriteScratch("box.ini", text);
    FuzzRun([&] {
        if (read.LoadAttributes(face) > std::count(text.begin(), text.end(), '[')) {
            __builtin_trap();
        }
    });
    return 0;
}
