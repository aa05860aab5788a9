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
#include "OcdGeomModules.h"
#include "occ.classes.h"
#include "OcdTopoModules.h"

inline void FuzzWorkpieceStart() {
    [[maybe_unused]] static const bool Started = [] {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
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
