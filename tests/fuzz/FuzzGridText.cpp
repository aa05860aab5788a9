// Fuzz harness of the grid text form (the undo manager's value of a string grid): a text that
// is taken fills the grid so that its own text form reads back to the same grid, and a refused
// text leaves the grid as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "StringGrids.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartupQuiet();
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] {
        TStringGridModel grid("Fuzz", "SG", 2, 2);
        grid.SetCell(1, 1, "kept");
        const std::string before = GridToText(grid);
        if (!GridFromText(grid, text)) {
            if (GridToText(grid) != before) {
                FuzzFail("grid", Exception("a refused text changed the grid"));
            }
            return;
        }
        const std::string once = GridToText(grid);
        TStringGridModel again("Fuzz", "SG", 1, 1);
        if (!GridFromText(again, once) || GridToText(again) != once) {
            FuzzFail("grid", Exception("the text form does not read back"));
        }
    });
    return 0;
}
