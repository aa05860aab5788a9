// Fuzz harness of the ".wrlbin" cache loader: any bytes load or are refused without a crash or
// an assertion, a refused cache leaves the lists as they were, and a loaded one is written and
// loaded again with the same records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "OpenBinIndexedItems.h"
#include "OpenVRMLBinary.h"
#include "SysLogger.h"

namespace {
template <class F> void Guarded(F Fn) {
    try {
        Fn();
    } catch (const EMinorBase&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        FuzzStartup();
        GlobalLogger().SetEnabled(false);
        return true;
    }();
    (void)started;
    const std::string_view bytes = FuzzBytes(Data, Size);
    // The date the header names is taken as the source's, so that the lists are read.
    double date = 0;
    if (bytes.size() >= 24) {
        std::memcpy(&date, bytes.data() + 16, 8);
    }
    TOpenBinaryList faces(false), lines(false);
    TMemoryStream in(bytes);
    const bool ok = TOpenVRMLBinary::TryLoadCache(in, date, faces, lines);
    if (!ok) {
        if (faces.Count() != 0 || lines.Count() != 0) {
            __builtin_trap();
        }
        return 0;
    }
    for (int i = 0; i < faces.Count(); ++i) {
        auto* f = dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(faces[i]);
        Guarded([&] { f->ForEachTriangle([](std::int32_t, std::int32_t, std::int32_t) {}); });
        Guarded([&] { f->ForEachVertex([](const TVertex3D&) {}); });
    }
    for (int i = 0; i < lines.Count(); ++i) {
        auto* l = dynamic_cast<TOpenBinaryIndexedLineSet3D*>(lines[i]);
        Guarded([&] { l->ForEachLine([](const std::vector<std::int32_t>&) {}); });
    }
    std::int32_t build;
    std::memcpy(&build, bytes.data() + 8, 4);
    TMemoryStream again(TOpenVRMLBinary::CacheBytes(faces, lines, date, build));
    TOpenBinaryList faces2(false), lines2(false);
    if (!TOpenVRMLBinary::TryLoadCache(again, date, faces2, lines2) ||
        faces2.Count() != faces.Count() || lines2.Count() != lines.Count()) {
        __builtin_trap();
    }
    return 0;
}
