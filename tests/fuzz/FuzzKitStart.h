// The module start of the kit fuzzers: the element fuzzers' start, application folders in the
// scratch folder, then the solids', the catalogue parts' and the kit's modules.
#pragma once

#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "KitModules.h"
#include "SolidModules.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

// True on the first call, when the modules were just started.
inline bool FuzzStartKit() {
    if (!FuzzStartElements()) {
        return false;
    }
    // Flexible parts look into the resource folder: it lies in the scratch folder.
    const std::string root = FuzzScratchFolder();
    setenv("XDG_DATA_DIRS", JoinPath(root, "share").c_str(), 1);
    ForceFolderPath(JoinPath3(JoinPath(root, "share"), "Halvor", "Qv-Fuzz"));
    TSysWinDirs::SetBinDir(root);
    TSysWinDirs::Init("Halvor", "Qv-Fuzz", "", 0);
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeKitModules();
    return true;
}
