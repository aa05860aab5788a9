// Reduced-detail interpreters: the faces or the lines of what they receive written into a
// convex-face or an edge record.
#pragma once

#include "OpenInterpret.h"

class TOpenBinaryConvexFaces;
class TOpenBinaryEdges;

// Drops spheres, comments, line styles and the calls reported as not implemented.
class TOpenInterpreterLight : public TOpenInterpreterKernel {
    QV_CLASS(TOpenInterpreterLight, TOpenInterpreterKernel)
public:
    void NotImplemented(const std::string&, TVarRecs) override {}
    void glxComment(const std::string&) override {}
    void glxSphere(double, std::int32_t) override {}
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxCallMacro(std::int32_t) override {}
    // Writes the result into the record; once, when the interpretation is over.
    virtual void WriteResult() = 0;
};

class TOpenInterpreterFacesLight : public TOpenInterpreterLight {
    QV_CLASS(TOpenInterpreterFacesLight, TOpenInterpreterLight)
public:
    explicit TOpenInterpreterFacesLight(TOpenBinaryConvexFaces* _OBF);
    TOpenInterpreterListClass ListClassForMode() override;
    void WriteResult() override { WriteFaces(); }
    void WriteFaces();

private:
    TOpenBinaryConvexFaces* FOBF; // not owned
};

class TOpenInterpreterEdgesLight : public TOpenInterpreterLight {
    QV_CLASS(TOpenInterpreterEdgesLight, TOpenInterpreterLight)
public:
    explicit TOpenInterpreterEdgesLight(TOpenBinaryEdges* _OBE) : FOBE(_OBE) {}
    TOpenInterpreterListClass ListClassForMode() override;
    void WriteResult() override { WriteEdges(); }
    void WriteEdges();

private:
    TOpenBinaryEdges* FOBE; // not owned
};
