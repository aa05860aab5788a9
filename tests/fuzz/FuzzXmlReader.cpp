// Fuzz harness of the streaming XML reader: parse, then walk the groups by the element names
// the input holds, reading attributes and closing groups early.
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "SysXML.Fast.h"

namespace {
// Names of elements and attributes as they appear in the text: after "<" and before "=".
void CollectNames(std::string_view text, std::vector<std::string>& elements,
                  std::vector<std::string>& attributes) {
    auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' || (c & 0x80);
    };
    std::set<std::string> seenE, seenA;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && seenE.size() < 12) {
            size_t j = i + 1;
            while (j < text.size() && nameChar(text[j])) {
                ++j;
            }
            if (j > i + 1 && seenE.insert(std::string(text.substr(i + 1, j - i - 1))).second) {
                elements.emplace_back(text.substr(i + 1, j - i - 1));
            }
        } else if (text[i] == '=' && seenA.size() < 12) {
            size_t j = i;
            while (j > 0 && nameChar(text[j - 1])) {
                --j;
            }
            if (j < i && seenA.insert(std::string(text.substr(j, i - j))).second) {
                attributes.emplace_back(text.substr(j, i - j));
            }
        }
    }
}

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
