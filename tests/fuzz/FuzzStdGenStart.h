// The module start of the standard console generation fuzzers: the element fuzzers' start, the
// modules up to the generation, and an empty article table in the scratch folder.
#pragma once

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DbUtils.h"
#include "FuzzElementStart.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "SolidModules.h"
#include "StdGenModules.h"
#include "SysDatabase.h"

// True on the first call, when the modules were just started and the table is to be filled.
inline bool FuzzStartStdGen() {
    if (!FuzzStartElements()) {
        return false;
    }
    InitializeArticleModules();
    InitializeModelTypesModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeKitModules();
    InitializeModelModules();
    InitializeStdGenModules();
    GetSysDatabase().Open("", FuzzScratchFolder() + "/articles.sqlite", "");
    CreateArtikelTable();
    return true;
}
