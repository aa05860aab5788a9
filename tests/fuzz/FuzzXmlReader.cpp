// Fuzz harness of the streaming XML reader: parse, then walk the groups by the element names
// the input holds, reading attributes and closing groups early.
#include <vector>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "SysXML.Fast.h"

namespace {
void Walk(TSysXMLDocFast::TReader& r, const std::vector<std::string>& elements,
          const std::vector<std::string>& attributes, int depth, int& budget) {
    bool opened = true;
    while (opened && --budget > 0) {
        opened = false;
        for (size_t k = 0; k < elements.size(); ++k) {
            if (!r.TryOpenGroup(elements[k])) {
                continue;
            }
            std::string value;
            for (const std::string& a : attributes) {
                r.TryGetAttribute(a, value);
            }
            // Some groups are left with their children unread: closing skips them.
            if (depth < 48 && (k + depth) % 3 != 2) {
                Walk(r, elements, attributes, depth + 1, budget);
            }
            r.CloseGroup();
            opened = true;
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    std::vector<std::string> elements, attributes;
    CollectNames(FuzzBytes(data, size), elements, attributes);
    FuzzRun([&] {
        TMemoryStream in(FuzzBytes(data, size));
        TSysXMLDocFast::TReader reader;
        reader.Init(in);
        int budget = 4000;
        Walk(reader, elements, attributes, 0, budget);
    });
    return 0;
}
