// Fuzz harness of the settings store's file: the bytes as the store's file, every value named by
// a line of it read and written into a second store; a third over that store's file must read
// each of them as the first did.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysRegistry.h"
#include "SysWin.h"

namespace {
// Sections and identifiers as the lines name them, at most 64 of them.
std::vector<std::pair<std::string, std::string>> Names(std::string_view Text) {
    TStringList lines;
    lines.SetText(DecodeText(Text, TTextEncoding::Utf8));
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    for (const auto& item : lines) {
        const std::string line = Trim(item.S);
        if (!line.empty() && line[0] == '[') {
            section = Trim(line.substr(1, line.find(']') - 1));
        } else if (line.find('=') != std::string::npos && names.size() < 64) {
            names.emplace_back(section, Trim(line.substr(0, line.find('='))));
        }
    }
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string text(FuzzBytes(data, size));
    const std::string file = FuzzWriteScratch("Registry.ini", text);
    const std::string copy = FuzzScratchFolder() + "/Copy.ini";
    std::remove(copy.c_str());
    FuzzRun([&] {
        const std::string none = "\x01none";
        TSysRegistry store("", rkIniFile, file);
        std::vector<std::pair<std::string, std::string>> written;
        {
            TSysRegistry second("", rkIniFile, copy);
            for (const auto& [section, ident] : Names(text)) {
                const std::string value = store.ReadString(section, ident, none);
                if (value == none || section.empty() || ident.empty()) {
                    continue;
                }
                try {
                    second.WriteString(section, ident, value);
                } catch (const TSysRegistry::eMinor&) {
                    continue; // a name the store refuses to write
                }
                written.emplace_back(section, ident);
            }
        }
        TSysRegistry third("", rkIniFile, copy);
        for (const auto& [section, ident] : written) {
            if (third.ReadString(section, ident, none) != store.ReadString(section, ident, none)) {
                std::abort();
            }
        }
    });
    return 0;
}
