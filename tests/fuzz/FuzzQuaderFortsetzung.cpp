// Fuzz harness of the cuboid continuation's option text: each input is parsed and built on an
// owner of the 25 double profile and its log written. Every text ends in items whose molecules
// hold their twenty children, one molecule an item (an item never fails on this owner), and a
// log of the options line and one line an item; an assertion or exception is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCatalogueStart.h"
#include "QvQuaderFortsetzung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartCatalogue();
    const std::string text(FuzzBytes(Data, Size));
    try {
        TQvQuaderFortsetzung q;
        q.Init("Q", apQv25D, true);
        q.BuildFromOptions(text);
        if (q.Count() != static_cast<int>(q.List().size()) || q.Log().size() < 2 ||
            q.Log()[0] != "Options=\"" + text + "\"") {
            __builtin_trap();
        }
        for (int i = 0; i < q.Count(); ++i) {
            if (q.GetElement(i)->ChildCount() != 20) {
                __builtin_trap();
            }
        }
        for (const auto& item : q.List()) {
            (void)item->AsString();
        }
    } catch (const std::exception& x) {
        FuzzFail("exception", x);
    }
    return 0;
}
