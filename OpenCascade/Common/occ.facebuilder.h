// The face cut of an adaptation: cut out of the workpiece faces by a tool body around the
// adaptation point (TOccFaceBuilder1), and a fitting-piece blank shaped by it
// (TOccFaceBuilder2).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "occ.classes.h"

class TOccFaceBuilder1 : public TObject {
    QV_CLASS(TOccFaceBuilder1, TObject)
public:
    QV_EXCEPTIONS(TOccFaceBuilder1);

    // A zero Dir asks for a sphere, any other for a cylinder along it.
    TOccFaceBuilder1(const TVector3D& Pos, const TVector3D& Dir, double Diameter);
    ~TOccFaceBuilder1() override;
    // The shapes are kept by reference.
    void Initialize(const std::vector<TOccObject*>& ShapeList);
    void Execute();
    TOccObject& WorkPiece() const { return *FWorkPiece; }
    TOccObject& Res() const { return *FRes; }

private:
    void MakeWorkPiece();
    void AddCommonShape(const TOccObject& Shape);

    TVector3D FPos;
    TVector3D FDir;
    double FDiameter;
    std::unique_ptr<TOccObject> FWorkPiece;
    std::vector<TOccObject*> FShapeList;
    std::unique_ptr<TOccObject> FRes;
};

class TOccFaceBuilder2 : public TObject {
    QV_CLASS(TOccFaceBuilder2, TObject)
public:
    QV_EXCEPTIONS(TOccFaceBuilder2);
    QV_NESTED_ENUM(TOccFaceBuilder2, TCommonKind, ckNone, ckShell, ckSolid)

    TOccFaceBuilder2();
    ~TOccFaceBuilder2() override;
    // Once per builder: copies of the face cut and of the blank.
    void Initialize(const TOccObject& Common, const TOccObject& WorkPiece);
    // ckNone afterwards: nothing was shaped and Res is to be left alone.
    void Execute();
    TCommonKind FaceCutKind() const { return FFaceCutKind; }
    TCommonKind CommonKind() const { return FCommonKind; }
    TOccObject& FaceCut() const { return *FFaceCut; }
    TOccObject& WorkPiece() const { return *FWorkPiece; }
    TOccObject& Common() const { return *FCommon; }
    TOccObject& Res() const { return *FRes; }

    static TCommonKind KindOf(const TOccObject& Obj);

private:
    void PrepareCommon();
    void CutByPrism();
    void CutBySolid();

    std::unique_ptr<TOccObject> FFaceCut;
    TCommonKind FFaceCutKind = ckNone;
    std::unique_ptr<TOccObject> FWorkPiece;
    std::unique_ptr<TOccObject> FCommon;
    TCommonKind FCommonKind = ckNone;
    std::unique_ptr<TOccObject> FRes;
};
