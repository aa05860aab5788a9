// The descriptor of the kernel build the program was made for.
#include "occ.kernel.h"

int32_t TOccKernel::Version = 0;
TOccKernel::TCompiler TOccKernel::Compiler = TOccKernel::cmpNone;
std::string TOccKernel::CompilerName;
TOccKernel::TPlatform TOccKernel::Platform = TOccKernel::pfmNone;

void OccKernelInitialize() {
    // The Debian kernel packages (7.6) built with the system compiler.
    TOccKernel::Version = 760;
    TOccKernel::Compiler = TEnum<TOccKernel::TCompiler>::Value("cmpgcc12");
    TOccKernel::CompilerName = "gcc12";
    TOccKernel::Platform = TEnum<TOccKernel::TPlatform>::Value("pfmwin64");
}

void OccKernelFinalize() {
    TOccKernel::CompilerName.clear();
}
