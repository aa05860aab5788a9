// Pin solids built with the geometry kernel from dimension strings ("DA12 DB12 L30 H5 C8"),
// the outline faces they extrude, the feet below pins, and the primitives of fitting pieces.
// Every solid stands on the XY plane and grows along +Z; a foot lies below Z 0.
#pragma once

#include <memory>
#include <string>

#include "AdaptationObjects.h"
#include "QvGlobalUtils.h"
#include "SysBase.h"
#include "SysWin.h"
#include "occ.classes.h"

class TQvSchraube;
class TQvZylinderCustom;
class TStringList;
class TTopoDS_Wire;

class TQvPartUtils {
public:
    TQvPartUtils() = delete;
    QV_EXCEPTIONS(TQvPartUtils);
};

using POccObject = std::unique_ptr<TOccObject>;

// A key followed directly by its number ("DB12"); the whole item must be that, so "D" never
// reads the "DA" item.
bool TryDimValue(const std::string& Dims, const std::string& Key, double& V);
// U, V with W (or H) as a unit vector; +Z without U and V.
TVector3D ParseDirection(const std::string& Dims);
[[noreturn]] void RaiseInvalidDirection(const std::string& Letters, const TVector3D& V);

POccObject MakeCircleFace(double D);
POccObject MakeRectFace(double L, double B, bool Centred);
POccObject MakeRoundedRectFace(double L, double B, double CR1, double CR2, double CR3, double CR4,
                               const std::string& Codes, bool Centred);
POccObject MakeOvalFace(double L, double B);
POccObject MakeRhombFace(double D, double C, double E, double G);
std::unique_ptr<TTopoDS_Wire> MakeRhombWire(double D, double C, double E, double G, double Z);
POccObject MakeCrossFace(double D, double C, int N);

// The kernel refuses a cone of equal radii: that is a cylinder.
bool MakeConeOrCylinder(const TVector3D& P, const TVector3D& N, double R1, double R2, double H,
                        POccObject& Res);

double ChamferLength(double F, double W);
bool MakeChamferRing(double D, double Z, double F, double H, POccObject& Res);

bool MakeRhombPin(const std::string& Dims, POccObject& Res);
bool MakeLoftedRhombPin(const std::string& Dims, POccObject& Res);
bool MakeCrossPin(const std::string& Dims, POccObject& Res);
bool MakeClampBell(const std::string& Dims, POccObject& Res);
bool MakePinFoot(double D, double PinLength, TBolzenZapfen K, const std::string& BaseArtNr,
                 POccObject& Res);

int GruBoSystemSize(TBolzenZapfen K);
int GruBoPinDiameter(TBolzenZapfen K);
int EvenPinDiameter(double V);
void GetPullPinTipDims(TBolzenZapfen K, double D, double& DTop, double& DBottom, double& L);

bool CreatePinScrew(double D, TBolzenZapfen K, std::unique_ptr<TQvSchraube>& Res);
std::unique_ptr<TQvSchraube> CreateStdScrew(int M, double L, bool TurnOver);

// The cylinder's tube sequence with heights reduced by X and its mirror, then the extra lines.
void AddTubeSequenceOutline(TStringList& List, const TQvZylinderCustom* Cylinder, double X,
                            TStringList* Extra);

// The solids of the fitting-piece primitives; their exceptions carry the kernel-shape
// element's class name, as the element turns eMinor into its placeholder.
class TQvOccPrimitiveShapes {
public:
    TQvOccPrimitiveShapes() = delete;
    QV_EXCEPTIONS_NAMED("TQvOccElement");
    static POccObject CreatePrimitive(TPassStdBoolObj BoolObj, const std::string& Params);
};
