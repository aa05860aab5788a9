// Geometry interpreters: receivers of glx calls that turn them into world-coordinate point, line
// and face groups (indexed vector sets) and spheres instead of drawing them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernelTypes.h"
#include "SysIndexedVectors.h"
#include "SysVarRec.h"

// The list class doubles as the index into FVectors and FNormals, which have four elements each; a
// further value here needs larger arrays there.
QV_ENUM(TOpenInterpreterListClass, oicNone, oicPoints, oicLines, oicFaces)
QV_ENUM(TOpenInterpreterNormalHandling, oiAutoNormals, oiNormalsPerFace, oiNormalsPerVertex)

class TOpenInterpreterPrimitive : public TObject {
    QV_CLASS(TOpenInterpreterPrimitive, TObject)
};

// The values are fixed at construction. Centre and radius are already in world coordinates, so a
// reader of the list must not apply the model matrix to them again.
class TOpenInterpreterSphere : public TOpenInterpreterPrimitive {
    QV_CLASS(TOpenInterpreterSphere, TOpenInterpreterPrimitive)
public:
    TOpenInterpreterSphere(const TVector3D& _Center, double _Radius, std::int32_t _Slices)
        : FCenter(_Center), FRadius(_Radius), FSlices(_Slices) {}
    const TVector3D& Center() const { return FCenter; }
    double Radius() const { return FRadius; }
    std::int32_t Slices() const { return FSlices; }

private:
    TVector3D FCenter;
    double FRadius;
    std::int32_t FSlices;
};

using TOpenInterpreterPrimitiveList = std::vector<std::unique_ptr<TOpenInterpreterPrimitive>>;

class TOpenInterpreterMatrix : public TObject {
    QV_CLASS(TOpenInterpreterMatrix, TObject)
public:
    explicit TOpenInterpreterMatrix(const TMatrix& _TM) : TM(_TM) {}
    TMatrix TM;
};

// Common base of the interpreters. A derived class chooses through ListClassForMode which
// primitive modes it collects and into which list; for example, the light face interpreter answers
// oicNone for lines and the light edge interpreter answers oicNone for triangles. After the
// drawing calls, the results are read from the vector and normal lists and from PList.
class TOpenInterpreterKernel : public TObject {
    QV_CLASS(TOpenInterpreterKernel, TObject)
public:
    // The highest unsigned value, so range tests on the mode fail for it: Mode() <=
    // GLPrim::LineStrip is false while no primitive mode is set.
    static constexpr std::uint32_t NoMode = 0xFFFFFFFF;
    // Length of PArr, VArr and NArr alike, enough to hold the four corners of one quad. An index
    // passed to EmitVertex or Emit has to stay below it.
    static constexpr int WindowSize = 4;

    TOpenInterpreterKernel();
    ~TOpenInterpreterKernel() override;
    // Not copyable: FPList holds its primitives through unique_ptr, so each belongs to exactly one
    // interpreter.
    TOpenInterpreterKernel(const TOpenInterpreterKernel&) = delete;
    TOpenInterpreterKernel& operator=(const TOpenInterpreterKernel&) = delete;

    // ---- Overridable ----
    virtual TOpenInterpreterListClass ListClassForMode() = 0;
    // A glx call without a geometric meaning here, as a format text and its arguments.
    virtual void NotImplemented(const std::string& S, TVarRecs Args) = 0;
    virtual void glxComment(const std::string& S) = 0;
    // Kept whole: centre and radius in world coordinates.
    virtual void glxSphere(double Radius, std::int32_t Slices);
    virtual void glxSphereGrid(double Radius, std::int32_t Slices);
    virtual void glxTubeGrid(float BaseRadius, float TopRadius, float Height, std::int32_t Slices);
    virtual void glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) = 0;
    virtual void glxLineEnd() = 0;
    virtual void glxCallMacro(std::int32_t I) = 0;

    // ---- Primitives and the model matrix ----
    void glBegin(std::uint32_t _Mode);
    void glEnd();
    void glVertex(const TVector3D& V);
    void glVertex(double X, double Y, double Z) { glVertex(TVector3D{X, Y, Z}); }
    // Stores the normal as given, without the model matrix; WorldNormal supplies the
    // world-coordinate form. The value stays in force until the next glNormal call.
    void glNormal(const TVector3D& V) { FNormal = V; }
    void glNormal(double X, double Y, double Z) { FNormal = {X, Y, Z}; }
    void glPushMatrix();
    void glPopMatrix();
    // M applies before the current matrix, as in OpenGL.
    void glMultMatrix(const TMatrix& _TM);
    void glTranslate(const TVector3D& V);
    void glTranslate(double X, double Y, double Z) { glTranslate(TVector3D{X, Y, Z}); }
    void glScale(const TVector3D& V);
    void glScale(double X, double Y, double Z) { glScale(TVector3D{X, Y, Z}); }

    // ---- Shapes made of primitives ----
    void glxTube(float BaseRadius, float TopRadius, float Height, std::int32_t Slices);
    void glxTubeSequence(const std::string& _Seq);
    void glxTubeSequenceGrid(const std::string& _Seq);
    void glxCubicSphere(double Radius);
    void glxCubicSphereGrid(double _Radius);

    // ---- Results ----
    TOpenInterpreterNormalHandling NormalHandling() const { return FNormalHandling; }
    // The index list is divided into groups by negative indices, one group per face. With
    // oiNormalsPerFace, entry g of the FaceNormals index list belongs to group g here, so removing
    // or adding a group on one side only would shift the normals of all later faces.
    TSysIndexedVectors& FaceVectors() { return FVectors[oicFaces]; }
    TSysIndexedVectors& FaceNormals() { return FNormals[oicFaces]; }
    TSysIndexedVectors& LineVectors() { return FVectors[oicLines]; }
    TSysIndexedVectors& LineNormals() { return FNormals[oicLines]; }
    // The list keeps ownership, so the pointers in it are valid only as long as the interpreter
    // and its list are.
    const TOpenInterpreterPrimitiveList& PList() const { return FPList; }
    const TMatrix& TM() const { return FTM; }

protected:
    // For derived classes, which set it before any geometry arrives, as TOpenInterpreterFacesLight
    // does in its constructor. Changing it between primitives would mix two normal layouts in one
    // list.
    void SetNormalHandling(TOpenInterpreterNormalHandling Value) { FNormalHandling = Value; }
    // Lets ListClassForMode decide by the current primitive mode, which it does not receive as an
    // argument.
    std::uint32_t Mode() const { return FMode; }
    TSysIndexedVectors& Vectors(TOpenInterpreterListClass C) { return FVectors[C]; }
    TSysIndexedVectors& Normals(TOpenInterpreterListClass C) { return FNormals[C]; }

private:
    using TStep = void (TOpenInterpreterKernel::*)();

    void TubeSequence(const std::string& _Seq, bool Grid);
    // The current normal in world coordinates, unit length or zero.
    TVector3D WorldNormal() const;
    void EmitVertex(int I);
    void Emit(std::initializer_list<int> Order);
    void CloseIndexGroup();
    void DropVertices(int A, int N);
    int OrientationToNormal() const;
    // Emits the window entries in Order or reversed as the normal says, then closes the group.
    void Orient(std::initializer_list<int> Order, std::initializer_list<int> Reversed);

    // Does nothing, so that ProcessVertex and ProcessEnd can point to a callable step even when
    // there is no work to do.
    void StepNone() {}
    void StepPoints();
    void StepLines();
    void StepLineStrip();
    void EndLineStrip();
    void StepLineLoop();
    void EndLineLoop();
    void StepTriangles();
    void StepTriangleStrip();
    void StepTriangleFan();
    void StepQuads();
    void StepQuadStrip();
    void StepPolygon();
    void EndPolygon();

    std::uint32_t FMode = NoMode;
    TOpenInterpreterListClass FListClass = oicNone;
    // One vector list and one normal list per list class, indexed directly by the enum value,
    // including oicNone.
    TSysIndexedVectors FVectors[4];
    TSysIndexedVectors FNormals[4];
    TOpenInterpreterPrimitiveList FPList;
    std::vector<TOpenInterpreterMatrix> FMatrixStack;
    // Starts as the identity, so coordinates pass through unchanged until a matrix call alters it.
    TMatrix FTM = IdentityMatrix;
    // Zero stands for no normal given: it has no direction and cannot be brought to unit length.
    TVector3D FNormal{0, 0, 0};
    TOpenInterpreterNormalHandling FNormalHandling = oiAutoNormals;
    TVector3D PArr[WindowSize] = {};
    std::int32_t VArr[WindowSize] = {};
    std::int32_t NArr[WindowSize] = {};
    std::int32_t VIdx = 0;
    std::int32_t VAdd = 0;
    // The work per vertex and at the end of a primitive is held as member function pointers, so a
    // mode is chosen by assigning a pair of steps. Both start at StepNone and are never null at
    // construction.
    TStep ProcessVertex = &TOpenInterpreterKernel::StepNone;
    TStep ProcessEnd = &TOpenInterpreterKernel::StepNone;
};
