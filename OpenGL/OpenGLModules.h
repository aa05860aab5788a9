// The start and end sequence of the render kernel's modules (after the base framework's).
#pragma once

void InitializeOpenGLModules();
void FinalizeOpenGLModules();
bool OpenGLModulesInitialized();
