// Crank plates: a plate screwed onto the profile below whose top lies one or two raster steps
// beside it, straight or diagonal, as a molecule of the plate and its screw connection; the
// large plates of the 25 and 40 rasters and the mini plates on a 10 mm step.
#pragma once

#include <string>

#include "QvKolbrin.h"

// The large plates: the family's sub type (X, 2X, XY, 2XY) gives step and form.
QV_KTRX_OWN_CLASS(TQvKTRX_CrankplateBase, TQvKTRXWithStdCaption)

// The mini plates: the class name's sub type after "Mini" or "MiniSzs" (X, 2X, 3X, XY, 2XY,
// 3XY) gives step and form.
class TQvKTRX_CrankplateMiniBase : public TQvKTRX {
    QV_CLASS(TQvKTRX_CrankplateMiniBase, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_CrankplateMiniBase, TQvKTRX)
protected:
    void AfterConstruction() override;
    void DoWrite(TSysIniFile& File) override;
    void MakeCaption() override;
};

class TQvKTRX_Crankplate : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_Crankplate, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_Crankplate, TQvKTRXKinMolecule)
public:
    const std::string& SubType() const { return FSubType; }
    double LocalRZValue() const { return FLocalRZ; }
    bool NextIsQv() const { return FNextIsQv; }
    void InitStructure(const std::string& Name, TQvProfile Profil, const std::string& SubType,
                       double LocalRZ, bool NextIsQv);

protected:
    void OnCreateByParam() override;
    void OnAfterCreateByParam() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    TQvElement* CreatePlate();
    TQvElement* CreateConnection(bool NextIsQv);

private:
    std::string FSubType;
    double FLocalRZ = 0;
    bool FNextIsQv = false;
};

class TQvKTRX_CrankplateMiniCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_CrankplateMiniCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_CrankplateMiniCustom, TQvKTRXKinMolecule)
public:
    const std::string& SubType() const { return FSubType; }
    double LocalRZValue() const { return FLocalRZ; }
    void InitStructure(const std::string& Name, TQvProfile Profil, const std::string& SubType,
                       double LocalRZ);

protected:
    void OnCreateByParam() override;
    void OnAfterCreateByParam() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    TQvElement* CreatePlate();
    TQvElement* CreateConnection();

private:
    std::string FSubType;
    double FLocalRZ = 0;
};
