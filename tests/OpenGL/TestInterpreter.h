// An interpreter for tests: every overridable call logged (the not-implemented reports with
// their formatted text), points, lines and faces in their own sets, readable as text.
#pragma once

#include <string>
#include <vector>

#include "OpenInterpret.h"

class TTestInterpreter : public TOpenInterpreterKernel {
public:
    std::vector<std::string> Log;

    TOpenInterpreterListClass ListClassForMode() override;
    void NotImplemented(const std::string& S, TVarRecs Args) override;
    void glxComment(const std::string& S) override;
    void glxSphere(double Radius, std::int32_t Slices) override;
    void glxSphereGrid(double Radius, std::int32_t Slices) override;
    void glxTubeGrid(float BaseRadius, float TopRadius, float Height, std::int32_t Slices) override;
    void glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) override;
    void glxLineEnd() override;
    void glxCallMacro(std::int32_t I) override;

    using TOpenInterpreterKernel::Normals;
    using TOpenInterpreterKernel::SetNormalHandling;
    using TOpenInterpreterKernel::Vectors;

    // "0 0 0, 1 0 0 | 2 0 0": the index list of a set, each point as its stored text and each
    // group end as "|".
    std::string Groups(TOpenInterpreterListClass C) { return GroupsText(Vectors(C)); }
    static std::string GroupsText(TSysIndexedVectors& V);
    // The log lines joined by newlines.
    std::string LogText() const;
    // Log, spheres and the non-empty sets on one line each ("F: ...", "L: ...", "P: ...").
    std::string Summary();
};
