// Fuzz harness of the requirements sheet: the bytes loaded as a design file and its section
// "Pflicht" read into the sheet; writing the sheet read back must give the same keys again.
#include <cstdlib>

#include "FuzzSupport.h"
#include "Pflichtenheft.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string file = FuzzWriteScratch("qvx-main.ini", FuzzBytes(data, size));
    FuzzRun([&] {
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        TPflicht sheet;
        sheet.ReadPflichtForm(ini);
        TSysIniFile first;
        sheet.WritePflichtForm(first);
        TPflicht again;
        again.ReadPflichtForm(first);
        TSysIniFile second;
        again.WritePflichtForm(second);
        TStringList a, b;
        first.SaveToStrings(a);
        second.SaveToStrings(b);
        if (!a.Equals(b)) {
            std::abort();
        }
        (void)sheet.PrintPages("fuzz", "01.01.26");
    });
    return 0;
}
