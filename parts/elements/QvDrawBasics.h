// Stateless drawing routines of the elements: cones, spheres, pyramids, faces and boxes with the
// kit's hole raster, the chamfered block, labels, markers and pick bodies, all issued through
// the glx API so that they draw, record or feed an interpreter alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysGeom3D.h"
#include "SysColors.h"
#include "SysWin.h"

// The colour argument of DrawLabelPlaced that keeps the current colour.
constexpr TColor QvKeepColor = 0x1FFFFFFF;

// ---- Frames ----
void RotateXD(double Angle);
void RotateZD(double Angle);
void MoveX(double D);
void MoveY(double D);
void MoveZ(double D);

// ---- Solids and markers ----
void DrawConeD(double BottomD, double TopD, double H);
void DrawSphereD(double D);
void DrawPyramid(double A, double B, double H);
void DrawMarkerPyramid(double A, double B, double H);
void DrawCenteredPyramid(double X);
void DrawPointMarker(const std::string& Text);
void DrawStackVector(const TVector3D& V);
void DrawAxisStarAt(double X, double Y, double Z);
void DrawBallStem(double D, double L);
void DrawRasterFace(double W, double D, double R, bool OneSided);
void DrawRasterBores(double W, double D, double Depth, double R);
void DrawFaceLabel(double W, double D, double R, const std::string& Text);
void DrawRasterBox(double L, double B, double H, double R, const std::string& Text);
void DrawRasterPlate(double L, double B, double H, double R, const std::string& Text);
void DrawLabelledBox(double L, double B, double H, double X, double Y, double Z,
                     const std::string& Text);
void DrawVolumeBox(double X0, double Y0, double Z0, double X1, double Y1, double Z1,
                   const std::string& Text);
void DrawChamferedBlock(double L, double B, double H, double K);

// ---- Labels ----
void DrawLabelAt(double X, double Y, double Z, const std::string& Text, double Size, double AZ,
                 std::uint8_t Mirror);
void DrawLabelPlaced(double X, double Y, double Z, double AX, double AY, double AZ, double OX,
                     double OY, double OZ, const std::string& Text, double Size, TColor Color);

// ---- Pick bodies (under the group pick name of Group and Id) ----
void DrawPickSphere(const TVector3D& P, double Radius, std::int32_t Group, std::int32_t Id);
void DrawPickCubicSphere(const TVector3D& P, double Radius, std::int32_t Group, std::int32_t Id);
void DrawPickTube(const TVector3D& P1, const TVector3D& P2, double Radius, std::int32_t Group,
                  std::int32_t Id);
void DrawPickPolygon(const std::vector<TVector3D>& Points, std::int32_t Group, std::int32_t Id);

// Recording or interpreting with names on: solids leave the record to the labels.
bool IsNamesOnlySkip();
