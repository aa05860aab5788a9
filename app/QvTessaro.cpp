// The program's main block: module start, the start-up steps, module end.
#include <iostream>

#include "QvVersion.h"
#include "SysModules.h"

int main(int argc, char** argv) {
    InitializeSysModules();
    std::cout << "Qv-Tessaro " << QV_VERSION_TEXT << " (" << QV_GIT_HASH << ")\n";
    FinalizeSysModules();
    return 0;
}
