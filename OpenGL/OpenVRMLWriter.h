// VRML output of display geometry: a library entry at the current detail level, inside its
// visual placement and with black edges, and display-list records as shapes with shared points.
#pragma once

#include "SysVRMLWriter.h"

class TOpenBinaryLibEntry;
class TOpenBinaryObject;

// Caption: the object's private caption, or null for the entry's own.
void WriteLibEntryToVRML(TOpenBinaryLibEntry& Entry, TOpenBinaryObject* Caption, TSysVRML& W);
// Convex faces, edges and lists of indexed sets; other records write nothing.
void WriteBinaryObjectToVRML(TOpenBinaryObject* Obj, TSysVRML& W);
