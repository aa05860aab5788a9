// Fuzz harness of the strip parameter texts an element offers for a positioning pin: the strip
// class the text names is looked up among the kit's classes, and a variant is chosen by a value
// read from its transformation sequence. A class taken must make a strip, and a choice that
// succeeds must have a value above 0; the texts' own errors are the creator's minor error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzKitStart.h"
#include "FuzzSupport.h"
#include "KBCreator.h"
#include "SysTMS.h"

namespace {
// The X of the sequence's translation stands in for the overlap of a placed strip.
double Value(const std::string& Seq) {
    return MEntry(TMSTextToMatrix(Seq), 3, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartKit();
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] {
        try {
            const TRttiClass* cls = TKBCreator::ReadStripClass("TFuzz", text);
            std::unique_ptr<TObject> o = cls->Create();
            if (!dynamic_cast<TQvKTRX_Absteckleiste*>(o.get())) {
                __builtin_trap();
            }
        } catch (const TKBCreator::eMinor&) {
        }
        std::string chosen;
        if (TKBCreator::ChooseStripVariant(text, Value, chosen) && !(Value(chosen) > 0)) {
            __builtin_trap();
        }
    });
    return 0;
}
