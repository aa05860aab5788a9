// Shared part of the workpiece harnesses: any bytes as a workpiece face file, smart-loaded as a
// face load does it (the kernel's reader, the transfer, the tessellation, cache and lock). No
// input may end in an assertion or a crash, and the lock tells the load's outcome: a load that
// succeeded leaves none, a failed read of the kernel's leaves it.
#pragma once

#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "OcdModules.h"
#include "OpenGLModules.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWinDirs.h"
#include "OcdGeomModules.h"
#include "occ.classes.h"
#include "occ.reader.h"
#include "occ.utils.maker.h"
#include "OcdTopoModules.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_FUZZ_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_FUZZ_LEAK_CHECKED 1
#endif
#endif
#if defined(QV_FUZZ_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
using TFuzzLeakCheckOff = __lsan::ScopedDisabler;
#else
struct TFuzzLeakCheckOff {};
#endif

inline void FuzzWorkpieceStart() {
    [[maybe_unused]] static const bool Started = [] {
        FuzzStartupQuiet();
        // as in the program: a load's sewing and its cache of isolated faces stage their files
        // in the application's temporary folder
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Fuzz", "", 0);
        InitializeOpenGLModules();
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
        // The kernel's exchange set-up (the readers' and the STEP writer's settings, made once
        // and kept for the process in a form the leak check cannot follow) is made here with
        // the leak check off, so that it is not taken for the first input's leak.
        [[maybe_unused]] TFuzzLeakCheckOff off;
        TStepReader step;
        TIgesReader iges;
        std::unique_ptr<TOccObject> box;
        if (!TOccMaker::MakeBox({0, 0, 0}, {1, 1, 1}, box) ||
            !box->SaveToFile(FuzzScratchFolder() + "/setup.stp")) {
            __builtin_trap();
        }
        return true;
    }();
}

inline void FuzzWorkpieceLoad(const std::string& Name, std::string_view Bytes) {
    FuzzWorkpieceStart();
    const std::string file = FuzzWriteScratch(Name, Bytes);
    const std::string lock = ChangeFileExt(file, ".failed");
    for (const char* ext : {".failed", ".occdata", ".ini"}) {
        DeleteFileQuiet(ChangeFileExt(file, ext));
    }
    bool loaded = false;
    FuzzRun([&] {
        TOccObject obj("fuzz");
        loaded = obj.SmartLoad(file, TOccObject::slForPlainTessOnly, TOccObject::tmSmart,
                               TOccObject::GetDefaultTessScale(file)) != TOccObject::slFail;
    });
    // A mesh the program reads itself may be refused before the kernel's reader is tried.
    const bool mesh = Name.ends_with(".stl");
    if (FileExists(lock) ? loaded : !loaded && !mesh) {
        __builtin_trap();
    }
}
