// Fuzz harness of the command lines: splitting into arguments, the tail without the program,
// and the options read from it.
#include "FuzzSupport.h"
#include "SysExecute.h"
#include "SysObj.h"
#include "SysWin.Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string line(FuzzBytes(data, size));
    FuzzRun([&] {
        const std::vector<std::string> args = TSysExecute::SplitCommandLine(line);
        const std::string tail = CommandLineTailOf(line);
        TOptions options(tail);
        for (const std::string& a : args) {
            if (a.size() > 1 && a[0] == '/') {
                const std::string name = a.substr(1, a.find_first_of("=:") - 1);
                options.AsString(name);
                options.AsBoolean(name, false);
                options.AsInteger(name, 0);
                options.AsValue(name, 0);
            }
        }
        options.Text();
    });
    return 0;
}
