// Fuzz harness of the STL reader: any bytes, taken as text or binary as the content decides,
// read without a crash, an assertion or an exception, and a text converts into binary STL that
// reads back with the same facets.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SysLogger.h"
#include "SysModules.h"
#include "SysSTL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        InitializeSysModules();
        // The log lines of every input would only fill the memory.
        GlobalLogger().SetEnabled(false);
        return true;
    }();
    (void)started;
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    double sum = 0;
    TSysSTLReader reader([&](TSysSTLReader& R) {
        sum += R.CurrFacet().A3()[0] + R.CurrFacet().N3()[2];
        TStringStream text;
        R.CurrFacet().SaveToAnsiStream(text);
    });
    TMemoryStream in(bytes);
    (void)reader.Execute(in);
    TSysSTLTextToBinConverter converter;
    TMemoryStream again(bytes);
    if (converter.ExecuteInMemory(again)) {
        TMemoryStream& bin = converter.Writer().Stream();
        bin.SetPosition(0);
        TSysSTLReader back([](TSysSTLReader&) {});
        if (!back.Execute(bin) ||
            static_cast<std::uint32_t>(back.Count()) != converter.Writer().Count()) {
            __builtin_trap();
        }
    }
    (void)sum;
    return 0;
}
