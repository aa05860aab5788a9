// The module start of the structure-creator benchmarks: the framework, then every library up
// to the design model, in the program's order.
#pragma once

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"

inline void BenchStartCreatorModules() {
    InitializeSysModules();
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
    InitializeOpenGLModules();
    InitializeDisplayModules();
    InitializeModelTypesModules();
    InitializeElementModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeArticleModules();
    InitializeKitModules();
    InitializeModelModules();
}
