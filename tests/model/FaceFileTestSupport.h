// Workpiece face files for the tests of the face windows, apart from the element headers so
// that tests of the viewer's windows can use them too.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SysGeom3D.h"

// A face file of one box written with the kernel's writer; a failure when it could not be
// written.
testing::AssertionResult WriteBoxFaceFile(const std::string& FileName, const TVector3D& At,
                                          const TVector3D& Size);
