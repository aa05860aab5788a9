// VRML 2.0 text output: a stack of open groups closed with matching brackets and indented by
// depth, transforms and matrices, PROTOs, coloured shapes and index sets with shared points.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysColors.h"
#include "SysKernel.h"
#include "SysVarRec.h"
#include "SysWin.h"

class TSysIndexedVectors;

QV_ENUM(TVRMLGroup, vrmlNone, vrmlChildren, vrmlTransform, vrmlShape, vrmlTransformMatrix,
        vrmlTransformStep, vrmlTransformList, vrmlProtoTrans, vrmlProtoGeom, vrmlUnknown)

class EVRML : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EVRML"; }
};

class TSysVRMLStackEntry {
public:
    // An empty text takes the group's default; unbalanced brackets raise EVRML.
    TSysVRMLStackEntry(TVRMLGroup _Group, const std::string& _OpenSymbol, std::int32_t _LineNumber);

    TVRMLGroup Group() const { return FGroup; }
    const std::string& OpenSymbol() const { return FOpenSymbol; }
    const std::string& CloseSymbol() const { return FCloseSymbol; }
    std::int32_t LineNumber() const { return FLineNumber; }
    // The first word of the opening text.
    std::string Name() const;

private:
    TVRMLGroup FGroup;
    std::string FOpenSymbol;
    std::string FCloseSymbol;
    std::int32_t FLineNumber;
};

class TSysVRMLStackEntryList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TSysVRMLStackEntry& GetItems(int I) const { return *FItems.at(static_cast<std::size_t>(I)); }
    void Add(std::unique_ptr<TSysVRMLStackEntry> E) { FItems.push_back(std::move(E)); }
    // The last entry, handed to the caller; EVRML when none is open.
    std::unique_ptr<TSysVRMLStackEntry> Pop();
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TSysVRMLStackEntry>> FItems;
};

class TSysVRML {
public:
    // The stream stays the caller's.
    TSysVRML(TStream& _Stream, bool _UsePrototyping);
    // Groups still open are noted in the text and the log; raising is Finish's business.
    ~TSysVRML();
    TSysVRML(const TSysVRML&) = delete;
    TSysVRML& operator=(const TSysVRML&) = delete;

    // Ends the text; EVRML (after a comment saying so) when groups are still open.
    void Finish();

    // ---- Basic output ----
    void Write(std::string_view Text);
    void Write(std::string_view Fmt, TVarRecs Args);
    void Writeln();
    void Writeln(std::string_view Text);
    void Writeln(std::string_view Fmt, TVarRecs Args);
    // Ends the line when more than MaxChars characters are on it.
    bool Newln(std::int32_t MaxChars);
    void Comment(std::string_view Text);
    void Comment(std::string_view Fmt, TVarRecs Args);
    void Comment(char C, std::int32_t Count);
    void CommentBlock(const std::string& Text, std::int32_t LineWidth);
    void WriteStrings(const TStringList& SL);
    void WriteFromFile(const std::string& FileName, bool Header);
    void WriteHeader();

    // ---- Groups ----
    void OpenGroup(TVRMLGroup Group, const std::string& Expression);
    void OpenGroup(const std::string& Expression) { OpenGroup(vrmlUnknown, Expression); }
    void OpenGroup(std::string_view Fmt, TVarRecs Args);
    void OpenGroup(TVRMLGroup Group, std::string_view Fmt, TVarRecs Args);
    void CloseGroup();
    TVRMLGroup CurrGroup() const;
    int OpenGroupCount() const { return FStack.Count(); }

    // ---- Fields and primitives ----
    void Scale(double X, double Y, double Z, bool Check = false);
    void Scale(const TVector3D& V, bool Check = false) { Scale(V[0], V[1], V[2], Check); }
    void Translation(double X, double Y, double Z, bool Check = false);
    void Translation(const TVector3D& V, bool Check = false) {
        Translation(V[0], V[1], V[2], Check);
    }
    void Rotation(const TVector3D& Axis, double AngleRad, bool Check = false);
    void ScaleOrientation(const TVector3D& Axis, double AngleDeg, bool Check = false);
    void Sphere(double Radius);
    void Cuboid(double Length, double Width, double Height);

    // ---- Transformation matrices ----
    void OpenTransformMatrix(const TMatrix& TM);
    void CloseTransformMatrix();

    // ---- PROTO ----
    static std::string ProtoName(const std::string& Name);
    void OpenProto(const std::string& Name);
    void CloseProto() { CloseGroup(); }
    void CallProto(const std::string& Name, TObject* Obj);

    // ---- Coloured shapes ----
    void AddColoredPrimitive(const std::string& Definition);
    void AddColoredPrimitive(std::string_view Fmt, TVarRecs Args);
    void OpenColoredShapeGroup(const std::string& NodeName);

    // ---- Index sets with shared points (one at a time) ----
    void OpenCoords(const std::string& NodeName);
    void AddCoords(const std::vector<TVector3D>& Arr);
    void CloseCoords();

    // ---- Indexed sets of the interpreters ----
    void Coords(bool Faces, const TSysIndexedVectors& Vectors, const TSysIndexedVectors* Normals,
                bool NormalsPerVertex);

    // ---- State ----
    static std::string VectorText(const TVector3D& V);
    static std::string VectorText(double X, double Y, double Z);
    static std::string ColorText(TColor C);
    bool UsePrototyping() const { return FUsePrototyping; }
    void SetUsePrototyping(bool Value) { FUsePrototyping = Value; }
    std::int32_t LineNumber() const { return FLineNumber; }
    std::int32_t MaxCharsOnLine() const { return FMaxCharsOnLine; }
    void SetMaxCharsOnLine(std::int32_t Value) { FMaxCharsOnLine = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // PROTO names called with an object, sorted, each once.
    const std::map<std::string, TObject*>& ProtoList() const { return FProtoList; }
    // Macro numbers referenced, as decimal texts, sorted, each once.
    const std::set<std::string>& UsedMacros() const { return FUsedMacros; }
    void AddUsedMacro(std::int32_t Number);

private:
    // Ends the current line when it holds something.
    void EndLine();
    void RequireGroup(TVRMLGroup Group, bool Check) const;
    std::string ShapeHead(const std::string& Geometry) const;

    TStream& FStream;
    bool FUsePrototyping;
    std::int32_t FP = 0;
    TSysVRMLStackEntryList FStack;
    std::int32_t FLineNumber = 1;
    std::int32_t FMaxCharsOnLine = 0;
    TColor FColor = clBlack;
    std::map<std::string, TObject*> FProtoList;
    bool FIndexSetBusy = false;
    std::map<std::string, std::int32_t> FPointIndex;
    std::vector<std::string> FPointList;
    std::set<std::string> FUsedMacros;
    bool FFinished = false;
};

// Writes the text that Fn produces into FileName, atomically: the old file stays until the
// new one is complete. Errors of Fn pass on and leave no file behind.
void SaveVRMLToFile(const std::string& FileName, bool UsePrototyping,
                    const std::function<void(TSysVRML&)>& Fn);
