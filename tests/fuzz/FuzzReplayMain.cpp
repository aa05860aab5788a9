// Replays the seed corpus through a harness without libFuzzer: every file below the folders
// (or the files) named on the command line after the harness's name goes once through that
// harness's entry.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzReplay.h"

// Returns 2 for a missing or unknown harness name, 1 when there is no input or a file cannot be
// opened, and 0 after all files were replayed.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const TFuzzHarness* harness = FuzzHarnesses;
    // The table ends with an entry whose Name is null; that test must come before the std::string
    // is built from it.
    while (argc > 1 && harness->Name && std::string(harness->Name) != argv[1]) {
        ++harness;
    }
    if (argc < 2 || !harness->Name) {
        std::fprintf(stderr, "usage: %s <harness> <corpus folder or file>...; harnesses:", argv[0]);
        for (const TFuzzHarness* h = FuzzHarnesses; h->Name; ++h) {
            std::fprintf(stderr, " %s", h->Name);
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i])) {
                if (e.is_regular_file()) {
                    files.push_back(e.path());
                }
            }
        } else {
            // Taken without a check; a path that does not exist is reported when it is opened
            // below.
            files.emplace_back(argv[i]);
        }
    }
    // Directory iteration has no fixed order; sorting makes runs over the same files comparable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files\n");
        return 1;
    }
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Printed before the call, so if the harness aborts, the last name on stderr is the input
        // that caused it.
        std::fprintf(stderr, "%s\n", f.c_str());
        harness->Entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
