// Binding probe: loads the bridge libraries as the program does, runs the binders of the
// wrapper units linked into it and prints one line per entry asked for, then the totals.
#include <iostream>
#include <vector>

#include "OcdDocModules.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "SysModules.h"
#include "SysOcc.h"
#include "ocd.kernel.h"
#include "ocd.sys.h"

namespace {
// Module starts of the wrapper libraries whose binders are probed, in start order; each
// wrapper library adds its own here.
const std::vector<void (*)()> WrapperModuleStarts = {
    InitializeOcdWrapperModules, InitializeOcdGeomModules, InitializeOcdTopoModules,
    InitializeOcdDocModules};
const std::vector<void (*)()> WrapperModuleEnds = {FinalizeOcdWrapperModules,
                                                   FinalizeOcdGeomModules, FinalizeOcdTopoModules,
                                                   FinalizeOcdDocModules};
} // namespace

int main() {
    int rc = 1;
    InitializeSysModules();
    try {
        InitializeOcdModules();
        for (auto start : WrapperModuleStarts) {
            start();
        }
        for (int i = 0; i < TSysOCC::Errors().Count(); ++i) {
            std::cerr << TSysOCC::Errors()[i] << "\n";
        }
        for (int i = 0; i < TOpenCascadeDLL::FailedDllList().Count(); ++i) {
            std::cerr << "not loaded: " << TOpenCascadeDLL::FailedDllList()[i] << "\n";
        }
        for (int i = 1; i <= TOpenCascadeDLL::LibraryCount; ++i) {
            for (const auto& r : TOpenCascadeDLL::GetInstance(i)->Requests()) {
                std::cout << r.ClassName << "\t" << TOpenCascadeDLL::LibraryFileName(i) << "\t"
                          << r.Export << "\t" << (r.Found ? "ok" : "missing") << "\n";
            }
        }
        // Per binding name, in the order first asked for.
        std::vector<std::pair<std::string, std::pair<int, int>>> perClass;
        for (int i = 1; i <= TOpenCascadeDLL::LibraryCount; ++i) {
            for (const auto& r : TOpenCascadeDLL::GetInstance(i)->Requests()) {
                if (perClass.empty() || perClass.back().first != r.ClassName) {
                    perClass.push_back({r.ClassName, {0, 0}});
                }
                perClass.back().second.first += 1;
                perClass.back().second.second += r.Found ? 0 : 1;
            }
        }
        for (const auto& [name, counts] : perClass) {
            std::cout << "class=" << name << " requested=" << counts.first
                      << " failed=" << counts.second << "\n";
        }
        const int failed = TOpenCascadeDLL::TotalFailedCount();
        std::cout << "requested=" << TOpenCascadeDLL::TotalItemCount() << " failed=" << failed
                  << "\n";
        rc = failed == 0 && TOpenCascadeDLL::FailedDllList().Count() == 0 ? 0 : 1;
        for (auto it = WrapperModuleEnds.rbegin(); it != WrapperModuleEnds.rend(); ++it) {
            (*it)();
        }
    } catch (const Exception& e) {
        std::cerr << e.ClassName() << ": " << e.what() << "\n";
        rc = 1;
    }
    FinalizeOcdModules();
    FinalizeSysModules();
    return rc;
}
