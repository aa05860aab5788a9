// The frame builders of the machine-base systems (lever plates, CNC sliders, measuring-machine
// columns, robots, external frames). Each receives the frame size and the model; until a
// system's builder lands it adds nothing, so the rest of the build runs on an empty frame.
#pragma once

#include <string>

#include "ModelQv.h"

class TQvDock;
class TQvDockList;

void MkRahmenVjk(double X, double Y, double Z, TModelQv& Model);
void MkRahmenCnc(double X, double Y, double Z, TModelQv& Model);
void MkRahmenDea(double X, double Y, double Z, TModelQv& Model);

class TRahmenRobot {
public:
    TRahmenRobot() = delete;
    static void MkRahmen(double X, double Y, double Z, TModelQv& Model);
};

// FileName is absolute.
void ReadExternalFrame(const std::string& FileName, double X, double Y, double Z, TModelQv& Model);

// The dock whose centre is nearest to P, the first of equally near ones; null for no docks.
TQvDock* NearestDock(TQvDockList& Docks, const TVector3D& P);
