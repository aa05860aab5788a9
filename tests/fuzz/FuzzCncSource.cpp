// Fuzz harness of the CNC window's two inputs: the builder's element file and the program source
// "CncSource.txt", split at the first line "%%". The structure is read, the source loaded over
// it, the templates, a delete and the generated program run; the grid keeps its header and "end"
// rows and the position stays on a row.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FCncSimulation.h"
#include "FuzzSupport.h"
#include "SysKernel.h"

namespace {
bool GridIntact(const TCncSimulationForm& F) {
    return F.RowCount() >= 2 && F.ProgPosition() >= 1 && F.ProgPosition() <= F.RowCount() - 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartupQuiet();
    const std::string_view In = FuzzBytes(Data, Size);
    const std::size_t Split = In.find("\n%%\n");
    const std::string_view Elements = In.substr(0, Split);
    const std::string_view Source =
        Split == std::string_view::npos ? std::string_view() : In.substr(Split + 4);
    const std::string ElementFile = FuzzWriteScratch("Qv.txt", Elements);
    const std::string Project = JoinPath(FuzzScratchFolder(), "fuzz.qvx");
    FuzzRun([&] {
        TCncSimulationForm F;
        F.SetFileNames(Project, ElementFile);
        std::filesystem::create_directories(JoinPath(FuzzScratchFolder(), "fuzz.cnc"));
        FuzzWriteScratch("fuzz.cnc/CncSource.txt", Source);
        F.InitStructure();
        if (!GridIntact(F))
            __builtin_trap();
        F.ProgStandard2();
        F.ProgDelete(1);
        F.ProgDelete(F.RowCount() - 1);
        F.SetProgPosition(1);
        F.CNCProgGenerate();
        if (!GridIntact(F) || !F.CncProgValid())
            __builtin_trap();
    });
    return 0;
}
