// Closed planar outlines (rectangles, slots, stars, rhombs) that part kinds extrude into solids.
#pragma once

#include <memory>
#include <string>

#include "ocd.BRepBuilderAPI.h"
#include "ocd.TopoDS.h"

// A straight edge from (X1, Y1, Z) to (X2, Y2, Z), added to the builder.
void AddLine(TBRepBuilderAPI_MakeWire& Builder, double X1, double Y1, double X2, double Y2,
             double Z);
// A counter-clockwise arc of the circle about (Xc, Yc, Z) from Alpha1 to Alpha2 (radians).
void AddArc(TBRepBuilderAPI_MakeWire& Builder, double Xc, double Yc, double Radius, double Alpha1,
            double Alpha2, double Z);

// |Value| for the upper-case codes "C" and "R", else 0.
double CornerSize(char Code, double Value);

std::unique_ptr<TTopoDS_Wire> RectangleProfile(double W, double H);
// Codes hold the corners top-left, bottom-left, bottom-right, top-right: "R" rounds, "C" chamfers.
std::unique_ptr<TTopoDS_Wire> RectangleProfileWithCorners(double W, double H, double R1, double R2,
                                                          double R3, double R4,
                                                          const std::string& Codes);
std::unique_ptr<TTopoDS_Wire> ArcProfile(double Xc, double Yc, double R, double A1, double A2);
std::unique_ptr<TTopoDS_Wire> CircleProfile(double Xc, double Yc, double R);
std::unique_ptr<TTopoDS_Wire> StarProfile(double D, double C, int N);
std::unique_ptr<TTopoDS_Wire> SlotProfile(double L, double B);
std::unique_ptr<TTopoDS_Wire> RhombProfile(double D, double C, double E, double G, double Z = 0.0);
