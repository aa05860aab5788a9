// The timing frame of the kernel tool operations: a level on the global stop watch and the
// closing "end gesamt" line, written and flushed on every way out.
#pragma once

#include <string>

#include "SysLogger.h"
#include "SysWin.Tools.h"

class TOccTimingScope {
public:
    TOccTimingScope(std::string Class, std::string Op)
        : FClass(std::move(Class)), FOp(std::move(Op)) {
        GlobalStopWatch().Push();
    }
    ~TOccTimingScope() {
        GlobalLogger().Info("%s.%s.end gesamt %s",
                            {FClass, FOp, GlobalStopWatch().TotalAsString()});
        GlobalLogger().Flush();
        GlobalStopWatch().Pop();
    }
    TOccTimingScope(const TOccTimingScope&) = delete;
    TOccTimingScope& operator=(const TOccTimingScope&) = delete;
    const std::string& Op() const { return FOp; }
    std::string Elapsed() { return GlobalStopWatch().ElapsedAsString(); }

private:
    std::string FClass;
    std::string FOp;
};
