// Ball adapters: blocks carrying contact balls on rods at 45 degrees, the single adapters and
// the double adapter that fits its two balls to two sheet parts beside it.
#pragma once

#include <string>
#include <vector>

#include "QvBase.h"

class TQvBlech;

class TQvKugelPyramide : public TQvMolecule {
    QV_CLASS(TQvKugelPyramide, TQvMolecule)
public:
    TQvKugelPyramide() = default;
    // D the ball diameter, A the first ball's offset along the face, H the height of the
    // chamfers, L the ball centre's offset from the face along each axis, NK 1 or 2 balls.
    TQvKugelPyramide(const std::string& AName, double D, double A, double H, double L, double RM,
                     int NK);
};

class TQvEinfachKugelAda : public TQvMolecule {
    QV_CLASS(TQvEinfachKugelAda, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvMolecule::Init;
    std::string PartListInfo() override;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "DIV"); }
};

class TQvEinfachKugelAdaPyra : public TQvMolecule {
    QV_CLASS(TQvEinfachKugelAdaPyra, TQvMolecule)
public:
    void Init(const std::string& AName, double D, double P, double RM);
    using TQvMolecule::Init;
    std::string PartListInfo() override;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "DIV"); }
};

class TQvDoppelKugelAda : public TQvMolecule {
    QV_CLASS(TQvDoppelKugelAda, TQvMolecule)
public:
    // Where the balls lie after a fit, and whether the fit was solved.
    struct TFit {
        TVector3D C1, C2, Contact1, Contact2;
        bool Solved = false;
    };

    void Init(const std::string& AName, double D, double A, double RM);
    using TQvMolecule::Init;

    double FD = 0, FA = 0;
    int FB1 = -1, FB2 = -1;
    int FK1 = -2, FK2 = -2;

    TQvKugelPyramide* KP() const;
    TVector3D Kugel1M();
    TVector3D Kugel2M();
    double Kugel1R() const { return FD / 2; }
    double Kugel2R() const { return FD / 2; }
    // Centre X, Y, Z and radius.
    std::vector<double> AnlageKugelUnten();
    std::vector<double> AnlageKugelOben();
    // The distance of the better assignment of the two sheets to the balls; the largest double
    // when either index names no sheet.
    double InitBleche(int Bi1, int Bi2);
    bool PlateAdjust();
    // The fit of the balls to sheet S1 for the first and S2 for the second ball; a sheet normal
    // perpendicular to the fit's plane asserts unless Quiet.
    TFit FitTo(TQvBlech& S1, TQvBlech& S2, bool Quiet = false);
    std::string PartListInfo() override;
    std::string StatusInfo() override { return PartListInfo(); }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "DKA"); }
    TMatrix GetDynamicStackOffs() override;

private:
    TQvBlech* SheetAt(int Index) const;
    TVector3D BallCentre(int& Index, int Nth);
};

void QvKugelAdapterInitialize();
void QvKugelAdapterFinalize();
