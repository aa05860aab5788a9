// The mesh file readers of the kernel tool layer's tessellations: STL and VRML files read by
// the display library's readers, installed while the display modules run.
#pragma once

void OpenMeshFilesInitialize();
void OpenMeshFilesFinalize();
