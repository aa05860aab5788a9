// Fuzz harness of the rib declaration: the bytes loaded as a declaration file and as a rib
// clipboard pasted into an empty table; a save of what was read must load with as many ribs.
#include <cstdlib>

#include "FuzzSupport.h"
#include "RibDeclaration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string_view bytes = FuzzBytes(data, size);
    FuzzRun([&] {
        TRibDeclaration form;
        form.MarkModified = [] {};
        form.FN = FuzzWriteScratch("GestalterParams.txt", bytes);
        form.Load();
        form.FN = FuzzScratchFolder() + "/saved/GestalterParams.txt";
        form.Save();
        TRibDeclaration back;
        back.FN = form.FN;
        back.Load();
        int filledA = 0, filledB = 0;
        for (int r = 1; r <= TRibDeclaration::RibRows; ++r) {
            filledA += form.Ribs[r][1].empty() ? 0 : 1;
            filledB += back.Ribs[r][1].empty() ? 0 : 1;
        }
        if (filledA != filledB) {
            std::abort();
        }
        form.ClipName = FuzzWriteScratch("RibClip.txt", bytes);
        TRibDeclaration empty;
        empty.MarkModified = [] {};
        empty.ClipName = form.ClipName;
        empty.PasteRows(1);
    });
    return 0;
}
