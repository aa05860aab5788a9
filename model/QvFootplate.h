// Classic foot plates, which adapt a console's raster to the bore raster of a base plate, each
// described by a raster file "wrl/<visual name>.ini" of the resources folder, and the fitting
// screws that pin them.
#pragma once

#include <string>

#include "QvBase.h"
#include "QvDocks.h"
#include "QvFrameDestGrid.h"
#include "QvZylinder.h"

class TQvFootplateClassic : public TQvElement {
    QV_CLASS(TQvFootplateClassic, TQvElement)
public:
    QV_EXCEPTIONS(TQvFootplateClassic);
    TQvFootplateClassic() = default;
    TQvFootplateClassic(const std::string& Name, TQvProfile Profil)
        : TQvElement(Name, Profil, true) {}

    // Reads the raster file of the visual name (the base article number when there is none);
    // a missing file, a name that could leave the folder and a profile of another raster than
    // the grid's raise eMinor naming the file. The plate keeps its profile.
    void InitStructure();
    // The docks of profile SollProfil (or the profile that may stand for it) that the grid
    // offers, placed with the plate.
    void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;

    // The raster file of a visual name; empty for a name that could leave the folder.
    static std::string RasterFileName(const std::string& WrlName);

    double RasterSource() const { return FRasterSource; }
    double RasterDest() const { return FGrid.Raster(); }
    const TFrameDestGrid& Grid() const { return FGrid; }
    TVector3D MinVec() const { return TVector3D{FMinX, FMinY, FMinZ}; }
    TVector3D MaxVec() const { return TVector3D{FMaxX, FMaxY, FMaxZ}; }
    const std::string& FittingScrewA() const { return FFittingScrew[0]; }
    const std::string& FittingScrewB() const { return FFittingScrew[1]; }
    const std::string& FittingScrewC() const { return FFittingScrew[2]; }
    const std::string& FittingScrewD() const { return FFittingScrew[3]; }
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;

private:
    void ReadRasterFile(const std::string& FileName);

    double FRasterSource = 0;
    double FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0, FMinZ = 0, FMaxZ = 0;
    TFrameDestGrid FGrid;
    std::string FFittingScrew[4];
};

class TQvFittingScrew : public TQvCylindricBase {
    QV_CLASS(TQvFittingScrew, TQvCylindricBase)
public:
    void Init(const std::string& Name, double Diam, double Height);
    using TQvCylindricBase::Init;
    // The turned-profile definition of a screw of that diameter and height.
    static std::string Definition(double Diam, double Height);

protected:
    void OnCreateByParam() override;
};

void QvFootplateInitialize();
void QvFootplateFinalize();
