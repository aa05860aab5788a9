// VRML output of display geometry: an interpreter that collects what byte code draws and writes
// spheres, comments and macro calls directly, a library entry at the current detail level
// inside its visual placement and with black edges, and display-list records as shapes with
// shared points.
#pragma once

#include "OpenInterpret.h"
#include "SysVRMLWriter.h"

class TOpenBinaryLibEntry;
class TOpenBinaryObject;

class TOpenInterpreterVRML : public TOpenInterpreterKernel {
    QV_CLASS(TOpenInterpreterVRML, TOpenInterpreterKernel)
public:
    // The writer stays the caller's.
    explicit TOpenInterpreterVRML(TSysVRML& _VRML);

    TOpenInterpreterListClass ListClassForMode() override;
    void NotImplemented(const std::string& S, TVarRecs Args) override;
    void glxComment(const std::string& S) override { FVRML.Comment(S); }
    void glxSphere(double Radius, std::int32_t Slices) override;
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxCallMacro(std::int32_t I) override;

    // The collected faces (normals per vertex) and lines.
    void WriteCollected();

private:
    TSysVRML& FVRML;
};

// Caption: the object's private caption, or null for the entry's own.
void WriteLibEntryToVRML(TOpenBinaryLibEntry& Entry, TOpenBinaryObject* Caption, TSysVRML& W);
void WriteMacroToVRML(std::int32_t Number, TSysVRML& W);
// Byte code, convex faces, edges and lists of indexed sets; other records write nothing.
void WriteBinaryObjectToVRML(TOpenBinaryObject* Obj, TSysVRML& W);
