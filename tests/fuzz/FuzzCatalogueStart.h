// The module start of the catalogue fuzzers: the element fuzzers' start, then the article
// database's (the cuboids ask whether it is connected), the solids' and the catalogue's.
#pragma once

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "SolidModules.h"

// True on the first call, when the modules were just started.
inline bool FuzzStartCatalogue() {
    if (!FuzzStartElements()) {
        return false;
    }
    InitializeArticleModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    return true;
}
