// The descriptor of the kernel build the program was made for; its values name the
// versioned kernel folders.
#pragma once

#include <cstdint>
#include <string>

#include "SysKernel.h"

void OccKernelInitialize();
void OccKernelFinalize();

class TOccKernel {
public:
    TOccKernel() = delete;
    QV_NESTED_ENUM(TOccKernel, TCompiler, cmpNone, cmpBDS, cmpVC9, cmpVC10, cmpVC14, cmpVC141,
                   cmpGCC12)
    QV_NESTED_ENUM(TOccKernel, TPlatform, pfmNone, pfmWin32, pfmWin64)

    static int32_t Version;
    static TCompiler Compiler;
    static std::string CompilerName;
    static TPlatform Platform;
};
