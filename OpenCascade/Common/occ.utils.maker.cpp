// Part objects for simple primitives, named after their parameters.
#include "occ.utils.maker.h"

#include <vector>

#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.gp.h"
#include "occ.helper.h"
#include "occ.tools.topobuilder.h"
#include "occ.writer.h"

namespace {
// Builds primitives, sweeps, thick solids and half-spaces with the kernel's makers and wraps each
// shape in a new named object. The usual path clears Res, records the name for the thread, rejects
// unusable input, runs the kernel maker and ends in TakeResult. Because the name is recorded
// before the checks, MakeDummy can still label an empty object after a failed attempt. MakePrism,
// Extrude and MakeHalfSpace leave the recorded name alone.
thread_local std::string GMakerName;

// The common end of the makers: a new object named Name with the maker's shape. The
// primitives are built on demand, so they need their Build before asking IsDone.
bool TakeResult(TBRepBuilderAPI_MakeShape& Maker, const std::string& Name,
                std::unique_ptr<TOccObject>& Res) {
    // Asking an unfinished maker for its shape raises in the kernel. Res stays null here, as the
    // callers have cleared it.
    if (!Maker.IsDone()) {
        return false;
    }
    Res = std::make_unique<TOccObject>(Name, false);
    Res->AssignShape(Maker.Shape());
    return true;
}
} // namespace

// The reference follows the thread's next maker call and ends with the thread; copy the string to
// keep it.
const std::string& TOccMaker::MakerName() {
    return GMakerName;
}

std::string TOccMaker::NameFmt(std::string_view Fmt, std::initializer_list<double> Values) {
    std::vector<TVarRec> args;
    for (double v : Values) {
        // Numbers become text first, so Fmt needs %s for each value: "cyl r%s h%s" with 5 and 12.5
        // gives "cyl r5 h12.5".
        args.emplace_back(FloatToStrDec3(v));
    }
    return SafeFormat(Fmt, TVarRecs(args));
}

void TOccMaker::DumpStep(const std::string& FileName, const TTopoDS_Shape& Shape) {
    // The dump only helps reading logs: a name the writer refuses must not undo the result.
    try {
        TStepWriter::Execute(FileName, Shape);
    } catch (const std::exception& e) {
        GlobalLogger().Warn("TOccMaker.DumpStep: " + FileName, e);
    }
}

bool TOccMaker::MakeBox(const TVector3D& P3, const TVector3D& D3,
                        std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    // The position is not part of the name, so equal boxes at different places are named alike.
    GMakerName = NameFmt("box dx%s dy%s dz%s", {D3[0], D3[1], D3[2]});
    if (!IsPositiveDim(D3[0]) || !IsPositiveDim(D3[1]) || !IsPositiveDim(D3[2])) {
        return false;
    }
    auto box = TBRepPrimAPI_MakeBox::Create(*PntFromVector(P3), D3[0], D3[1], D3[2]);
    box->Build();
    return TakeResult(*box, GMakerName, Res);
}

bool TOccMaker::MakeRect(const TVector3D& P3, const TVector3D& D3, double XMin, double XMax,
                         double YMin, double YMax, std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = NameFmt("rect xmin%s xmax%s ymin%s ymax%s", {XMin, XMax, YMin, YMax});
    // The extents are tested, not the limits, so -5 to 5 passes as 10 while exchanged limits are
    // refused. The normal needs a length because no direction can be made from a zero vector.
    if (!IsPositiveDim(XMax - XMin) || !IsPositiveDim(YMax - YMin) ||
        !IsPositiveDim(VectorLength3D(D3))) {
        return false;
    }
    // Only the normal is given, so the kernel picks the plane's X axis; how the rectangle is
    // turned about D3 follows from that choice.
    auto plane = Tgp_Pln::Create(*PntFromVector(P3), *DirFromVector(D3));
    auto face = TBRepBuilderAPI_MakeFace::Create(*plane, XMin, XMax, YMin, YMax);
    return TakeResult(*face, GMakerName, Res);
}

bool TOccMaker::MakeCylinder(const TVector3D& P3, const TVector3D& N3, double Radius, double Height,
                             std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = NameFmt("cyl r%s h%s", {Radius, Height});
    // The kernel raises on a zero radius or height even when the other is positive.
    if (!IsPositiveDim(Radius) || !IsPositiveDim(Height)) {
        return false;
    }
    auto cyl = TBRepPrimAPI_MakeCylinder::Create(*Ax2FromVectors(P3, N3), Radius, Height);
    cyl->Build();
    return TakeResult(*cyl, GMakerName, Res);
}

bool TOccMaker::MakeCone(const TVector3D& P3, const TVector3D& N3, double R1, double R2,
                         double Height, std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = NameFmt("con r1%s r2%s h%s", {R1, R2, Height});
    // One radius may be zero (a tip), the height may not; the kernel raises on any other
    // radius that is no dimension.
    const auto radiusOk = [](double R) { return R == 0 || IsPositiveDim(R); };
    if (!IsPositiveDim(Height) || !radiusOk(R1) || !radiusOk(R2) ||
        (!IsPositiveDim(R1) && !IsPositiveDim(R2))) {
        return false;
    }
    auto cone = TBRepPrimAPI_MakeCone::Create(*Ax2FromVectors(P3, N3), R1, R2, Height);
    cone->Build();
    return TakeResult(*cone, GMakerName, Res);
}

bool TOccMaker::MakeSphere(const TVector3D& P3, const TVector3D& N3, double Radius,
                           std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = NameFmt("sph r%s", {Radius});
    if (!IsPositiveDim(Radius)) {
        return false;
    }
    auto sphere = TBRepPrimAPI_MakeSphere::Create(*Ax2FromVectors(P3, N3), Radius);
    sphere->Build();
    return TakeResult(*sphere, GMakerName, Res);
}

bool TOccMaker::MakeCylinderCirc(double DD, double DZ, std::unique_ptr<TOccObject>& Res) {
    // DD is a diameter, and the recorded name carries the radius: DD 10 and DZ 4 give "cyl r5 h4".
    return MakeCylinder(ZeroVector3D, {0, 0, 1}, DD / 2, DZ, Res);
}

bool TOccMaker::MakeCylinderQuad(double DD, double DZ, std::unique_ptr<TOccObject>& Res) {
    return MakeCylinderRect(DD, DD, DZ, Res);
}

bool TOccMaker::MakeCylinderRect(double DX, double DY, double DZ,
                                 std::unique_ptr<TOccObject>& Res) {
    // Half the size is taken off in X and Y only: 10 by 6 starts at (-5, -3, 0), which centres the
    // box on the axis and stands it on Z = 0.
    return MakeBox({-DX / 2, -DY / 2, 0}, {DX, DY, DZ}, Res);
}

bool TOccMaker::MakePrism(const TOccObject& Shape, const TVector3D& Vec,
                          std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    if (IsNullShape(Shape.Shape())) {
        return false;
    }
    // The first flag makes the kernel copy the source, so the prism shares no topology with it.
    // Extrude passes false there and sweeps the face itself.
    auto prism = TBRepPrimAPI_MakePrism::Create(*Shape.Shape(), *VecFromVector(Vec), true, true);
    return TakeResult(*prism, "", Res);
}

bool TOccMaker::Extrude(const TOccObject& Face, const TVector3D& Vec,
                        std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    if (IsNullShape(Face.Shape())) {
        return false;
    }
    const auto vec = VecFromVector(Vec);
    std::unique_ptr<TTopoDS_Shape> first;
    int k = 0;
    for (TTopoDS_Face& face : EnumerateFaces(*Face.Shape())) {
        // Counted before the result is checked, so the dump number is the face's position: if the
        // second of three faces fails, prism-01 and prism-03 are written.
        ++k;
        auto prism = TBRepPrimAPI_MakePrism::Create(face, *vec, false, true);
        if (!prism->IsDone()) {
            continue;
        }
        DumpStep(AppTempFileFmt("prism-%.2d.stp", {k}, true), prism->Shape());
        // The first prism that succeeds is kept, which need not be that of the first face. It is
        // copied because the maker ends with this pass, and the loop goes on for the dumps of the
        // other faces.
        if (!first) {
            first = prism->Shape().Create_Copy();
        }
    }
    if (!first) {
        return false;
    }
    Res = std::make_unique<TOccObject>(NameFmt("prism dx%s dy%s dz%s", {Vec[0], Vec[1], Vec[2]}),
                                       false);
    Res->AssignShape(*first);
    return true;
}

bool TOccMaker::MakeThickSolid(const TOccObject& Solid, double Thickness,
                               std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    GMakerName = SafeFormat("thicksolid from %s", {Solid.GetName()});
    if (IsNullShape(Solid.Shape())) {
        return false;
    }
    auto thick = TBRepOffsetAPI_MakeThickSolid::Create();
    thick->MakeThickSolidBySimple(*Solid.Shape(), Thickness);
    thick->Build();
    if (!TakeResult(*thick, GMakerName, Res)) {
        return false;
    }
    // Dumped only after Res holds the shape, so a failed write is logged and the result stands.
    DumpStep(AppTempFileFmt("%s.stp", {GMakerName}, true), *Res->Shape());
    return true;
}

bool TOccMaker::MakeHalfSpace(const TOccObject& ShellOrFace, const TVector3D& Vec,
                              std::unique_ptr<TOccObject>& Res) {
    Res.reset();
    if (IsNullShape(ShellOrFace.Shape())) {
        return false;
    }
    const TTopoDS_Shape& shape = *ShellOrFace.Shape();
    const auto refPnt = PntFromVector(Vec);
    std::unique_ptr<TBRepPrimAPI_MakeHalfSpace> half;
    // Shells are counted before faces because a shell's faces would be counted as well: a box has
    // one shell and six faces and is bounded by the shell. Only a shape without any shell gets to
    // the face count.
    if (const int shells = EnumerateShells(shape).Count(); shells > 1) {
        GlobalLogger().Error("%s.%s: nur eine shell erlaubt (%d)",
                             {"TOccMaker", "MakeHalfSpace", shells});
        return false;
    } else if (shells == 1) {
        auto e = EnumerateShells(shape).GetEnumerator();
        // The enumerator starts before the first element, so it has to be moved once before
        // Current is read.
        e->MoveNext();
        half = TBRepPrimAPI_MakeHalfSpace::Create(e->Current(), *refPnt);
    } else if (const int faces = EnumerateFaces(shape).Count(); faces == 1) {
        auto e = EnumerateFaces(shape).GetEnumerator();
        e->MoveNext();
        half = TBRepPrimAPI_MakeHalfSpace::Create(e->Current(), *refPnt);
    } else {
        // No shell and no face bounds nothing either.
        GlobalLogger().Error("%s.%s: nur eine face erlaubt (%d)",
                             {"TOccMaker", "MakeHalfSpace", faces});
        return false;
    }
    return TakeResult(*half, NameFmt("halfspace x%s y%s z%s", {Vec[0], Vec[1], Vec[2]}), Res);
}

bool TOccMaker::MakeDummy(std::unique_ptr<TOccObject>& Res) {
    // After a cylinder refused for radius 0 and height 5 the name is "dummy for cyl r0 h5". If no
    // maker has yet set a name on this thread, nothing follows "dummy for ".
    Res = std::make_unique<TOccObject>(SafeFormat("dummy for %s", {GMakerName}), false);
    Res->AssignShape(*TOccCompoundBuilder::CreateEmpty());
    return true;
}
