// Shim angles: brackets that carry a shim block beside a column, each a body (the article's STEP
// model when the resources hold one, else a screw web and a contact column) and its screws.
#pragma once

#include <string>

#include "QvKolbrin.h"
#include "QvOccElement.h"

class TQvKTRX_ShimwinkelCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_ShimwinkelCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_ShimwinkelCustom, TQvKTRXKinMolecule)
public:
    QV_NESTED_ENUM(TQvKTRX_ShimwinkelCustom, TKind, kNone, kStandard, kExcenter)
    class TBasePart;
    class TBaseVolume;
    class TBaseObject;

    TKind Kind() const { return FKind; }
    double OffsetX() const { return FOffsetX; }
    double OffsetZ() const { return FOffsetZ; }
    TQvElement* Base() const { return FBase; }
    // The article's STEP model below the resources ("stp/<article>.stp", any case); empty when
    // there is none.
    static std::string FindResStep(const std::string& ArtNr);
    void BuildParts(bool NextIsQv);

protected:
    void AfterConstruction() override;
    void OnCreateByParam() override;
    void OnAfterCreateByParam() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    TQvElement* CreateBasePart();
    TQvElement* CreateScrewGroup(bool NextIsQv);

private:
    TKind FKind = kNone;
    double FOffsetX = 0;
    double FOffsetZ = 0;
    double FSocketWidth = 0;
    double FSocketHeight = 0;
    TQvElement* FBase = nullptr;
};

class TQvKTRX_ShimwinkelCustom::TBasePart : public TQvMolecule {
    QV_CLASS(TQvKTRX_ShimwinkelCustom::TBasePart, TQvMolecule)
public:
    using TQvMolecule::TQvMolecule;

protected:
    // The molecule's reading, with an unknown profile as the line's fault.
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvKTRX_ShimwinkelCustom::TBaseVolume : public TQvKTRXMolecule {
    QV_CLASS(TQvKTRX_ShimwinkelCustom::TBaseVolume, TQvKTRXMolecule)
    QV_KTRX_CTORS(TBaseVolume, TQvKTRXMolecule)
public:
    // The screw web of length L and cross-section SW x SH, and the contact column H high.
    void InitStructure(double L, double H, double SW, double SH);
};

class TQvKTRX_ShimwinkelCustom::TBaseObject : public TQvOccStep {
    QV_CLASS(TQvKTRX_ShimwinkelCustom::TBaseObject, TQvOccStep)
};
