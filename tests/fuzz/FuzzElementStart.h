// The module start of the element fuzzers: render kernel, display objects and element model,
// once per process and quietly.
#pragma once

#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "OpenGLModules.h"

// True on the first call, when the modules were just started.
inline bool FuzzStartElements() {
    static bool started = false;
    if (started) {
        return false;
    }
    FuzzStartupQuiet();
    InitializeOpenGLModules();
    InitializeDisplayModules();
    InitializeElementModules();
    started = true;
    return true;
}
