// Shape files through the kernel's exchange wrappers: STEP, IGES and STL by extension.
#pragma once

#include <memory>
#include <string>

#include "ocd.TopoDS.h"

namespace OccShapeFiles {
// ".stp", ".step", ".igs", ".iges", ".stl" (any case); null when the file cannot be read.
std::unique_ptr<TTopoDS_Shape> TryRead(const std::string& FileName);
// True when the writer reported done.
bool WriteStep(const TTopoDS_Shape& Shape, const std::string& FileName);
bool WriteStl(const TTopoDS_Shape& Shape, const std::string& FileName);
} // namespace OccShapeFiles
