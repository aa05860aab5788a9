// Shared parts of the fuzz harnesses: the framework started once in a private home folder,
// scratch files for the readers that take a file name, and the rule which errors are findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SysBase.h"

// Starts the framework's modules once, with HOME and the XDG folders pointing into a private
// temporary folder that is removed at exit, and a user interface that shows nothing.
void FuzzStartup();
// The same with the log switched off, for harnesses whose readers log every refused input.
void FuzzStartupQuiet();
// Writes the bytes to a file of that name in the private folder and returns its path.
std::string FuzzWriteScratch(const std::string& name, std::string_view bytes);
std::string FuzzScratchFolder();
// Names of elements and attributes as an XML text shows them: after "<" and before "=" (at
// most twelve of each), for harnesses that walk groups by name.
void CollectNames(std::string_view text, std::vector<std::string>& elements,
                  std::vector<std::string>& attributes);
[[noreturn]] void FuzzFail(const char* kind, const std::exception& e);

inline std::string_view FuzzBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs one parse. The readers' own errors are expected answers to bad input; an assertion or a
// severe error means that a file broke an invariant, which is a finding. Anything else
// (std::bad_alloc, std::out_of_range, ...) passes on and ends the run.
template <class Fn> void FuzzRun(Fn&& fn) {
    try {
        fn();
    } catch (const EAssertionFailed& e) {
        FuzzFail("assertion", e);
    } catch (const ESevereBase& e) {
        FuzzFail("severe error", e);
    } catch (const Exception&) {
    }
}
