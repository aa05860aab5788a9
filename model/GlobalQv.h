// The program-wide builder model, from the builder host's construction to its destruction.
#pragma once

#include "ModelQv.h"

struct TGlobalQv {
    static void ClassInitialize();
    static void ClassFinalize();
    // Null outside the builder host's lifetime.
    static TModelQv* Model();
};
