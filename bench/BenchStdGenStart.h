// The module start of the benchmarks of the standard console generation and the article lookup:
// the framework, then every library up to the generator, in the program's order.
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
#include "StdGenModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"

inline void BenchStartStdGenModules() {
    InitializeSysModules();
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
    InitializeOpenGLModules();
    InitializeDisplayModules();
    InitializeArticleModules();
    InitializeModelTypesModules();
    InitializeElementModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeKitModules();
    InitializeModelModules();
    InitializeStdGenModules();
}
