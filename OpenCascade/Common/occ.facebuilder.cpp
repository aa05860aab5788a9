// The face cut from the workpiece faces, and a fitting-piece blank shaped by it.
#include "occ.facebuilder.h"

#include <cmath>

#include "SysGeom3D.h"
#include "SysWin.Files.h"
#include "occ.helper.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "occ.utils.tn.h"

// Cuts a piece out of a shape around a position, and shapes a blank with such a piece. The first
// builder makes a cylinder or sphere and keeps its common part with the one given shape. The
// second trims a face cut to the surroundings of its workpiece and subtracts it: a shell is first
// swept to a prism, a solid is used as it is. In both, Initialize supplies input before Execute
// runs, and the result lands in FRes.
QV_RTTI_CLASS(occ.facebuilder, TOccFaceBuilder1) {}
QV_RTTI_CLASS(occ.facebuilder, TOccFaceBuilder2) {}

namespace {
int SolidCount(const TOccObject& Obj) {
    return IsNullShape(Obj.Shape()) ? 0 : EnumerateSolids(*Obj.Shape()).Count();
}

int ShellCount(const TOccObject& Obj) {
    return IsNullShape(Obj.Shape()) ? 0 : EnumerateShells(*Obj.Shape()).Count();
}

// Row Row (0-based) of a placement as a vector.
TVector3D MatrixRow(const TMatrix& TM, int Row) {
    // A row has four numbers, the last left out here: row 2, the z axis, reads 8, 9 and 10, and
    // row 3, the position, reads 12, 13 and 14.
    return {TM[Row * 4], TM[Row * 4 + 1], TM[Row * 4 + 2]};
}

// Takes the object a maker or Boolean operation made into Target.
void TakeShape(TOccObject& Target, const std::unique_ptr<TOccObject>& Made) {
    Target.AssignShape(Made ? Made->Shape() : nullptr);
}
} // namespace

// ---- TOccFaceBuilder1 ----

TOccFaceBuilder1::TOccFaceBuilder1(const TVector3D& Pos, const TVector3D& Dir, double Diameter)
    : FPos(Pos), FDir(Dir), FDiameter(Diameter),
      FWorkPiece(std::make_unique<TOccObject>("fbWorkPiece")),
      FRes(std::make_unique<TOccObject>("fbRes")) {}

TOccFaceBuilder1::~TOccFaceBuilder1() = default;

void TOccFaceBuilder1::Initialize(const std::vector<TOccObject*>& ShapeList) {
    // Holds only pointers, so the objects must live until Execute is done.
    FShapeList = ShapeList;
}

void TOccFaceBuilder1::Execute() {
    MakeWorkPiece();
    if (FShapeList.empty()) {
        throw eMinor(SafeFormat("%s: no shape", {"Execute"}));
    }
    if (FShapeList.size() > 1) {
        throw eMinor(SafeFormat("%s: multishape (n=%d) not yet supported",
                                {"Execute", static_cast<int>(FShapeList.size())}));
    }
    AddCommonShape(*FShapeList.front());
}

void TOccFaceBuilder1::MakeWorkPiece() {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(FDiameter > 1e-6)) {
        throw eMinor(SafeFormat("%s: Diameter=0", {"MakeWorkPiece"}));
    }
    const double r = FDiameter / 2;
    std::unique_ptr<TOccObject> body;
    // A zero direction gives no axis for a cylinder, so a sphere is used.
    if (std::fabs(FDir[0]) <= 1e-6 && std::fabs(FDir[1]) <= 1e-6 && std::fabs(FDir[2]) <= 1e-6) {
        if (!TOccMaker::MakeSphere(FPos, {0, 0, 1}, r, body)) {
            throw eMinor(SafeFormat("%s: MakeSphere=False", {"MakeWorkPiece"}));
        }
    } else {
        // Centred on the position when the direction has unit length.
        const TVector3D base = SubtractVector3D(FPos, ScaleVector3D(FDir, r));
        // For FDiameter 10 and a unit FDir the axis starts 5 before FPos and is 10 long.
        if (!TOccMaker::MakeCylinder(base, FDir, r, FDiameter, body)) {
            throw eMinor(SafeFormat("%s: MakeCylinder=False", {"MakeWorkPiece"}));
        }
    }
    TakeShape(*FWorkPiece, body);
}

void TOccFaceBuilder1::AddCommonShape(const TOccObject& Shape) {
    std::unique_ptr<TOccObject> common;
    if (!TOccBoolOps::Common(*FWorkPiece, Shape, common)) {
        throw eMinor(
            SafeFormat("%s: error=\"%s\"", {"AddCommonShape", TOccBoolOps::ResultAsString()}));
    }
    TakeShape(*FRes, common);
}

// ---- TOccFaceBuilder2 ----

TOccFaceBuilder2::TOccFaceBuilder2()
    : FFaceCut(std::make_unique<TOccObject>("fbFaceCut")),
      FWorkPiece(std::make_unique<TOccObject>("fbWorkPiece")),
      FCommon(std::make_unique<TOccObject>("fbCommon")),
      FRes(std::make_unique<TOccObject>("fbRes")) {}

TOccFaceBuilder2::~TOccFaceBuilder2() = default;

TOccFaceBuilder2::TCommonKind TOccFaceBuilder2::KindOf(const TOccObject& Obj) {
    // Solids come first because a solid also contains shells and would otherwise count as ckShell.
    if (SolidCount(Obj) > 0) {
        return ckSolid;
    }
    return ShellCount(Obj) > 0 ? ckShell : ckNone;
}

void TOccFaceBuilder2::Initialize(const TOccObject& Common, const TOccObject& WorkPiece) {
    FFaceCut->Assign(&Common);
    FWorkPiece->Assign(&WorkPiece);
    // Refuses a second Initialize once a kind has been found.
    QV_ASSERT(FFaceCutKind == ckNone);
    FFaceCutKind = KindOf(*FFaceCut);
}

void TOccFaceBuilder2::Execute() {
    PrepareCommon();
    // With ckNone neither cut runs and FRes stays as it was.
    if (FCommonKind == ckShell) {
        CutByPrism();
    } else if (FCommonKind == ckSolid) {
        CutBySolid();
    }
}

void TOccFaceBuilder2::PrepareCommon() {
    FCommonKind = ckNone;
    const TSysPointStatRec box = FWorkPiece->GetTessBox();
    const TStatRec* axes[3] = {&box.FXStat, &box.FYStat, &box.FZStat};
    TVector3D corner, extent;
    for (int i = 0; i < 3; ++i) {
        // Leaves a margin of 10 on each side: an axis from 0 to 50 gives corner -10 and extent 70,
        // so the box ends at 60. A flat workpiece still gets a box 20 thick.
        corner[i] = axes[i]->FMin - 10;
        extent[i] = axes[i]->FMax - axes[i]->FMin + 20;
    }
    std::unique_ptr<TOccObject> clip, common;
    if (!TOccMaker::MakeBox(corner, extent, clip)) {
        throw eMinor(SafeFormat("mkBox: Result=%s", {"False"}));
    }
    if (!TOccBoolOps::Common(*FFaceCut, *clip, common)) {
        throw eMinor(SafeFormat("opCommon: %s", {TOccBoolOps::ResultAsString()}));
    }
    TakeShape(*FCommon, common);
    // Determined anew, since trimming may leave nothing or another kind of shape.
    FCommonKind = KindOf(*FCommon);
}

void TOccFaceBuilder2::CutByPrism() {
    // Normalized so that the sweep is 100 long even if the placement scales; it goes to the
    // positive z side only.
    const TVector3D z = Normalized3D(MatrixRow(FWorkPiece->GetTM(), 2));
    std::unique_ptr<TOccObject> prism, cut;
    if (!TOccMaker::MakePrism(*FCommon, ScaleVector3D(z, 100), prism)) {
        throw eMinor(SafeFormat("mkPrism: %s", {TOccBoolOps::ResultAsString()}));
    }
    if (!TOccBoolOps::Cut(*FWorkPiece, *prism, cut)) {
        throw eMinor(SafeFormat("opCut: %s", {TOccBoolOps::ResultAsString()}));
    }
    TakeShape(*FRes, cut);
}

void TOccFaceBuilder2::CutBySolid() {
    std::unique_ptr<TOccObject> cut;
    if (!TOccBoolOps::Cut(*FWorkPiece, *FCommon, cut) || !cut || SolidCount(*cut) == 0) {
        // Nothing shaped: callers take Res only when the kind says so.
        FCommonKind = ckNone;
        return;
    }
    if (SolidCount(*cut) == 1) {
        TakeShape(*FRes, cut);
        return;
    }
    const TMatrix tm = cut->GetTM();
    // When the cut falls into several solids, the one nearest to this view is kept: it starts at
    // the cut's own origin and looks along its z axis.
    const TVertex3D view{MatrixRow(tm, 3), Normalized3D(MatrixRow(tm, 2))};
    std::unique_ptr<TOccObject> nearest;
    QV_ASSERT(TOccUtilsTN::CreateNearestSolid(*cut, view, nearest));
    // Also leaves the chosen solid in a temporary STEP file; FRes is filled from memory, not from
    // that file.
    nearest->SaveToFile(AppTempFileFmt("%s_c2_%s_nearest.stp", {GetClassName(), "SolidCut"}, true));
    TakeShape(*FRes, nearest);
}
