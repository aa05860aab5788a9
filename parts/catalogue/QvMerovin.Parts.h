// The building blocks the parts of the clamp-connection line share: toothed rings, plate
// bodies with their open bores and engravings, and the stacking components.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "QvKoerper.h"
#include "QvPartsLocal.h"

namespace MerovinParts {
// The usual plate thickness of a size.
inline double Ts(double RM) {
    return RM / 2 - 0.05 * RM;
}
// A toothed ring: outer D, inner D/2, 0.05·RM long.
std::unique_ptr<TQvZylinderLocal> Ring(const std::string& Name, double D, double RM);
// A plate body "K..." of the outline, extruded by T.
std::unique_ptr<TQvKoerper> Body(const std::string& Name, std::initializer_list<TVector2D> Outline,
                                 double T);
// The octagon of one raster with its corners cut by RM/4.
std::unique_ptr<TQvKoerper> Octagon(const std::string& Name, double RM, double T);
// An open bore; Closed gives it a bottom.
void Bore(TQvFlaeche* F, double X, double Y, double R, double T, bool Closed = false);
// The open raster bore of radius and depth RM/4.
void RasterBore(TQvFlaeche* F, double X, double Y, double RM);
// The same raster bore on the bottom and the cover.
void RasterBores(TQvKoerper& B, double X, double Y, double RM);
void Engrave(TQvFlaeche* F, const std::string& Name, double X, double Y, double H, double Rot = 0);
// One component of the stacking vectors and the stack rotation (0 X, 1 Y, 2 Z).
void StackPlusAxis(TQvElement& E, int Axis, double V);
void StackMinusAxis(TQvElement& E, int Axis, double V);
void StackRotateAxis(TQvElement& E, int Axis, double Deg);
// The sub-part's re-initialisation: cleared, named, no profile, persistent, its nominal size.
void InitPart(TQvContainer& C, const std::string& Name, double L, double W, double H);
// The first body moved so that its first ring sits at the origin.
void PlaceFirstBody(TQvElement& B, double RM);
} // namespace MerovinParts
