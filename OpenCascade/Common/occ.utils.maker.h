// Part objects for simple primitives, named after their parameters.
#pragma once

#include <memory>
#include <string>

#include "SysWin.h"
#include "occ.classes.h"

class TOccMaker {
public:
    // The primitive makers set the thread's maker name before any check; degenerate
    // dimensions give false without asking the kernel. Kernel exceptions pass.
    static bool MakeBox(const TVector3D& P3, const TVector3D& D3, std::unique_ptr<TOccObject>& Res);
    // A face on the plane through P3 with normal D3 over XMin..XMax and YMin..YMax.
    static bool MakeRect(const TVector3D& P3, const TVector3D& D3, double XMin, double XMax,
                         double YMin, double YMax, std::unique_ptr<TOccObject>& Res);
    // Radius and height must both be dimensions.
    static bool MakeCylinder(const TVector3D& P3, const TVector3D& N3, double Radius, double Height,
                             std::unique_ptr<TOccObject>& Res);
    // The height and at least one radius must be dimensions.
    static bool MakeCone(const TVector3D& P3, const TVector3D& N3, double R1, double R2,
                         double Height, std::unique_ptr<TOccObject>& Res);
    static bool MakeSphere(const TVector3D& P3, const TVector3D& N3, double Radius,
                           std::unique_ptr<TOccObject>& Res);

    // Blanks standing on the origin, centred on the Z axis.
    static bool MakeCylinderCirc(double DD, double DZ, std::unique_ptr<TOccObject>& Res);
    static bool MakeCylinderQuad(double DD, double DZ, std::unique_ptr<TOccObject>& Res);
    static bool MakeCylinderRect(double DX, double DY, double DZ, std::unique_ptr<TOccObject>& Res);

    // The whole shape swept along Vec into an unnamed object.
    static bool MakePrism(const TOccObject& Shape, const TVector3D& Vec,
                          std::unique_ptr<TOccObject>& Res);
    // Every face swept on its own (each dumped to "prism-NN.stp" in the temporary folder);
    // Res holds the first prism.
    static bool Extrude(const TOccObject& Face, const TVector3D& Vec,
                        std::unique_ptr<TOccObject>& Res);
    static bool MakeThickSolid(const TOccObject& Solid, double Thickness,
                               std::unique_ptr<TOccObject>& Res);
    // The half-space bounded by the object's only shell, else its only face, on the side of
    // the point Vec.
    static bool MakeHalfSpace(const TOccObject& ShellOrFace, const TVector3D& Vec,
                              std::unique_ptr<TOccObject>& Res);
    // An empty compound named after the calling thread's last maker; always true.
    static bool MakeDummy(std::unique_ptr<TOccObject>& Res);

    // The calling thread's last maker name, set before any check.
    static const std::string& MakerName();
    // Values count as dimensions when above 1e-6.
    static bool IsPositiveDim(double Value) { return Value > 1e-6; }
    // "box dx%s dy%s dz%s" and its kin: up to three decimals, no trailing zeros.
    static std::string NameFmt(std::string_view Fmt, std::initializer_list<double> Values);
    // A diagnostic STEP copy; a file that cannot be written is logged, never raised.
    static void DumpStep(const std::string& FileName, const TTopoDS_Shape& Shape);
};
