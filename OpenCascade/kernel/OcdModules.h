// The start and end sequence of the kernel bridge core: start-up log, kernel descriptor,
// environment check, exception translation, wrapper classes, the bridge libraries.
#pragma once

// Runs after the framework's modules and the run-mode decision (the folder search depends
// on it); the binders of wrapper units run after it. A second call does nothing.
void InitializeOcdModules();
void FinalizeOcdModules();
bool OcdModulesInitialized();

// The wrapper units of the bridge core (strings, GUIDs, arrays, basic maths): they bind their
// entries, so they run after InitializeOcdModules and end before FinalizeOcdModules.
void InitializeOcdWrapperModules();
void FinalizeOcdWrapperModules();
