// glx utilities: base colours (a colour-table entry with a brightness variator), their
// application without repeated colour calls, the faces and edges passes, small ready-made
// drawings, and matrix and text helpers of the viewer and the element model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "DrawKernelTypes.h"
#include "SysBase.h"
#include "SysColors.h"
#include "SysWin.h"

struct TBaseColor {
    QV_EXCEPTIONS(TBaseColor);

    std::uint8_t FIndex = 0;
    std::int8_t FVariator = 0;
    std::uint8_t FCatia = 0;
    TColor FWinColor = 0x1FFFFFFF;

    void Clear();
    void Assign(std::int32_t _Index, std::int32_t _Variator, std::int32_t _Catia);
    void AssignAbs(const TBaseColor& _Color, std::int32_t _Variator);
    void AssignRel(const TBaseColor& _Color, std::int32_t _Variator);
    TBaseColor BColor(std::int32_t _Percent) const;
    std::int32_t ToInt() const;
    void AssignFromInt(std::int32_t I);
    TColor GetWinColor() const;
    void ChangeRGB(TColor _WinColor) const;
    // The next colour-table entry; eMinor when the table has none left.
    static TBaseColor Add(TColor _WinColor, std::int32_t _CatiaIdx);
    void FromWinColor(TColor Value);
    bool IsAssigned() const { return FIndex != 0; }
    bool IsWinColor() const { return FIndex == 1; }
};

TBaseColor& StandardColor();
TBaseColor& DefaultElementColor();
TBaseColor& CurrentBaseColor();
std::int32_t& BaseColorCount();

void glxSetWinColor(TColor Color);
void glxSetStandardColor(TColor Color);
void glxSetBaseColor(const TBaseColor& Color, std::int32_t Variator);
void glxUseBlackColor();
void glxUseWhiteColor();
void glxUseBlackWhiteColor();
void glxUsePlainColor();
void BaseColorToWinColors(const TBaseColor& Color, TColor StandardWinColor, TColor& FaceColor,
                          TColor& GreyColor, TColor& TextColor);

bool glxBeginFacesPass(TFaceMode Value);
bool glxBeginEdgesPass();

void glxStarMarker(double Size);
void glxAxisCross(double LineWidth, double Size);
void glxSphereAt(const TVector3D& P, double Radius);
void glxTubeBetween(const TVector3D& A, const TVector3D& B, double Radius);
void glxArrow(const TVector3D& A, const TVector3D& B, double StartRadius, double ShaftRadius,
              double HeadRadius);
void glxAxisTripod(double Length, double Size);
void glxAxisTripodOfMatrix(const TMatrix& M, double Length);
void glxConnectorLine(const TVector3D& P1, const TVector3D& P2, const TBaseColor& Color,
                      double Radius);

bool IsMatrixMirrored(const TMatrix& M);
std::string DoublesToText(std::span<const double> Values);
std::string PosDirToTMSText(const TVector3D& P, const TVector3D& Dir);
TVector3D PointToLocal(const TVector3D& P, const TMatrix& M);
// M rebuilt from its scale and rotation (shear and perspective dropped) at a new position.
TMatrix MatrixWithTranslation(const TMatrix& M, double X, double Y, double Z);
// M's scale, then the rotation of a sequence text, then M's translation.
TMatrix MatrixWithRotationText(const TMatrix& M, std::string_view Rotation);
// Angles in degrees, applied about Z, then Y, then X.
TMatrix MatrixWithRotationAngles(const TMatrix& M, double AX, double AY, double AZ);
double ViewScaledSize(std::int32_t Percent);

// Module start: the colour table cleared, the standard and default element colours.
void OpenUtilsInitialize();
void OpenUtilsFinalize();
