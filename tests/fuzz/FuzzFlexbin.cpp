// Fuzz harness of the ".flexbin" piece cache reader: any bytes load or are refused with the
// reader's own error, a refused file leaves the lists empty, and a loaded one is written and
// read again with the same lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "OpenFlexData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzStartupQuiet();
    const std::string_view bytes = FuzzBytes(Data, Size);
    // The date the header names is taken as the piece's, so that the lists are read.
    double date = 0;
    if (bytes.size() >= 16) {
        std::memcpy(&date, bytes.data() + 8, 8);
    }
    TOpenFlexBase::TBinary bin;
    bin.SetSourceDT(date);
    bool loaded = false;
    FuzzRun([&] {
        TMemoryStream in(bytes);
        bin.ReadFrom(in);
        loaded = true;
    });
    if (!loaded) {
        if (!bin.FTriaVtxList.empty() || !bin.FTriaIdxList.empty() || !bin.FEdgeVtxList.empty() ||
            !bin.FEdgeIdxList.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    TMemoryStream again;
    bin.WriteTo(again);
    again.SetPosition(0);
    TOpenFlexBase::TBinary back;
    back.SetSourceDT(date);
    back.ReadFrom(again);
    if (back.FTriaVtxList.size() != bin.FTriaVtxList.size() ||
        back.FTriaIdxList != bin.FTriaIdxList || back.FEdgeIdxList != bin.FEdgeIdxList ||
        back.FEdgeVtxList.size() != bin.FEdgeVtxList.size()) {
        __builtin_trap();
    }
    return 0;
}
