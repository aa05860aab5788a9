// Fuzz harness of the external frame's part list: the input is the file's text, read against
// an article lookup that knows two numbers. Every part placed is a frame part of its own
// 13 lines, so there are never more parts than whole blocks of lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzKitStart.h"
#include "FuzzSupport.h"
#include "QvModelServices.h"
#include "RahmenExtern.h"
#include "RtlClasses.h"

namespace {
std::unique_ptr<TQvElement> StandIn(const std::string& ArtNr, const std::string& Bez,
                                    const std::string&, TQvProfile, const std::string&,
                                    const std::string&) {
    if (ArtNr != "4711" && ArtNr != "101205") {
        throw TQvModelServices::eMinor("unknown article");
    }
    auto e = std::make_unique<TQvElement>(Bez, apQv25D, true);
    e->SetLWH(25, 25, 100);
    e->AddLocalBox(0, 0, 0, 25, 25, 100);
    e->SetBaseArtNr(ArtNr);
    return e;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (FuzzStartKit()) {
        TQvModelServices::SetCreateQv(StandIn);
    }
    FuzzRun([&] {
        TStringList lines;
        lines.SetText(std::string(FuzzBytes(Data, Size)));
        TQvContainer group("Rahmen", apNone);
        RahmenExtern::ReadPartList(lines, group);
        if (group.Count() > lines.Count() / 13) {
            __builtin_trap();
        }
        for (int i = 0; i < group.Count(); ++i) {
            if (!group[i]->Tagged(tgRahmen) || group[i]->Name().rfind('#', 0) != 0) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
