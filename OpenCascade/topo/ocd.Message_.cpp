// The kernel's messenger, alerts, progress indicator and progress scales, and the route of the
// kernel's messages into the program's log.
#include "ocd.Message_.h"

#include <cstdio>
#include <string>

#include "GeoBridge6.h"
#include "SysLogger.h"
#include "ocd.kernel.h"

#include "ocd.Message_.gen.inc"

namespace {
// By the kernel's gravity (trace, info, warning, alarm, fail) into the log; standard output
// stays the program's. Before the log exists the lines go to standard error.
void KernelMessageToLog(int32_t gravity, const char* text) noexcept {
    try {
        std::string line(text ? text : "");
        while (!line.empty() &&
               (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty()) {
            return;
        }
        const TLogCategory cat = gravity >= 3 ? lcError : gravity == 2 ? lcWarn : lcInfo;
        if (GlobalLoggerExists()) {
            GlobalLogger().Add(cat, "Kernel: " + line);
        } else {
            std::fprintf(stderr, "Kernel: %s\n", line.c_str());
        }
    } catch (...) {
        // A message lost is better than an exception thrown through the kernel.
    }
}

TOcdEntry<Message_01_RouteToProgram_fn> RouteToProgram;

void RouteKernelMessages(bool toLog) {
    if (RouteToProgram.Bound()) {
        OcdCallNullable(RouteToProgram,
                        toLog ? reinterpret_cast<void*>(&KernelMessageToLog) : nullptr);
    }
}
} // namespace

void OcdMessageInitialize() {
    OcdMessageBindClasses();
    TOcdBinder(6, "TMessage").Bind(RouteToProgram, "01_RouteToProgram");
    RouteKernelMessages(true);
}
void OcdMessageFinalize() {
    RouteKernelMessages(false);
    RouteToProgram = {};
    OcdMessageUnbindClasses();
}
