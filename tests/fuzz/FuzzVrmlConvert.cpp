// Fuzz harness of the conversion of VRML text into display records: any text converts or is
// refused without a crash or an assertion; only the parser's own error may end it, and every
// record made can be walked.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "OpenBinIndexedItems.h"
#include "OpenVRMLReader.h"
#include "SysLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        FuzzStartup();
        GlobalLogger().SetEnabled(false);
        return true;
    }();
    (void)started;
    TOpenBinaryList faces(false), lines(false);
    FuzzRun([&] {
        TOpenVRMLReader reader;
        (void)reader.Execute(FuzzBytes(Data, Size), faces, lines);
    });
    // The records are checked when made: walking them raises nothing.
    for (int i = 0; i < faces.Count(); ++i) {
        auto* f = dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(faces[i]);
        f->ForEachTriangle([&](std::int32_t I, std::int32_t, std::int32_t) { f->GetVector(I); });
    }
    for (int i = 0; i < lines.Count(); ++i) {
        auto* l = dynamic_cast<TOpenBinaryIndexedLineSet3D*>(lines[i]);
        l->ForEachLine([](const std::vector<std::int32_t>&) {});
    }
    return 0;
}
