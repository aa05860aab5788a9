// Fuzz harness of the indexed face and line records read from a display-list stream: any
// bytes load without a crash or an assertion, and every loaded set can be walked and drawn.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "OpenBinGL.h"
#include "OpenBinIndexedItems.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "SysModules.h"

namespace {
bool Start() {
    InitializeSysModules();
    InitializeOpenGLModules();
    return true;
}

// Bad entries raise eMinor; anything else escapes to the fuzzer.
template <class F> void Guarded(F Fn) {
    try {
        Fn();
    } catch (const EMinorBase&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Started = Start();
    (void)Started;
    TMemoryStream in(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TOpenBinaryList list(false);
    Guarded([&] { list.LoadFromStream(in, 0, 0); });
    for (int i = 0; i < list.Count(); ++i) {
        auto* s = dynamic_cast<TOpenBinaryIndexedBaseSet3D*>(list.GetItems(i));
        if (!s) {
            continue;
        }
        Guarded([&] { s->ForEachVertex([](const TVertex3D&) {}); });
        std::vector<TVector3D> arr;
        if (auto* f = dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(s)) {
            Guarded([&] { f->ForEachTriangle([](std::int32_t, std::int32_t, std::int32_t) {}); });
            Guarded([&] {
                for (std::int32_t idx = -1; f->GetTriangleFan(idx, arr);) {
                }
            });
        } else if (auto* l = dynamic_cast<TOpenBinaryIndexedLineSet3D*>(s)) {
            Guarded([&] { l->ForEachLine([](const std::vector<std::int32_t>&) {}); });
            Guarded([&] {
                for (std::int32_t idx = -1; l->GetLineStrip(idx, arr);) {
                }
            });
        }
        Guarded([&] { s->Draw(); });
    }
    GlxResetState();
    return 0;
}
