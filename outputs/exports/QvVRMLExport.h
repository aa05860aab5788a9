// The VRML export of the builder view: the fixture as one VRML 2.0 scene, either
// self-contained with a PROTO per library entry and face file, or as the draw list alone.
#pragma once

#include <vector>

#include "FaceDataObjects.h"
#include "RtlClasses.h"
#include "SysTypes.h"

class TDrawKernel;
class TQvListe;

// A workpiece face file of the face window's list, with the draw mode of its visual settings.
struct TQvVRMLFaceFile {
    TFaceProp* Prop = nullptr;
    TFaceDrawMode DrawMode = dmoStandard;
};

// Head, prolog lines, library of PROTOs, macros, background and draw list; a nil list writes
// nothing. The kernel gives the background colours.
void SaveViewToVRMLProto(TDrawKernel& Kernel, const TStringList& SL, TQvListe* List,
                         TStream& Stream, const std::vector<TQvVRMLFaceFile>& FaceFiles = {});
// The draw list alone, every element's geometry in place; a nil list writes nothing.
void SaveViewToVRMLDirect(TDrawKernel& Kernel, TQvListe* List, TStream& Stream);

void QvVRMLExportInitialize();
void QvVRMLExportFinalize();
