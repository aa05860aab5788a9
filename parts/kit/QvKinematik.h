// The kit's joints: a one-axis hinge, a ball adapter and a ball joint, an articulated arm, a
// two-head joint, a swivel plate and a turn/swivel head, each a chain of rigid sub-parts and the
// variators the solver and the user move.
#pragma once

#include <string>

#include "QvIndicons.h"

class TQvGelenk1D : public TQvKinMolecule {
    QV_CLASS(TQvGelenk1D, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // Forks N rasters long; V and the flags XM, XP, YM, YP, RZ come from the creation
    // parameters.
    void Init(const std::string& Name, TQvProfile Profil, int N);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKugelAdapter : public TQvDiverseMol {
    QV_CLASS(TQvKugelAdapter, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKugelGelenk : public TQvKinMolecule {
    QV_CLASS(TQvKugelGelenk, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    void Init(const std::string& Name);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvGelenkarm : public TQvKinMolecule {
    QV_CLASS(TQvGelenkarm, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    void Init(const std::string& Name, double B1, double B2, double D1, double D2, double D3,
              double L1, double L2, double L3, double L4);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvZAKG : public TQvKinMolecule {
    QV_CLASS(TQvZAKG, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    void Init();
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSchwenkplatte : public TQvDynMolecule {
    QV_CLASS(TQvSchwenkplatte, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    void Init(const std::string& Name, int Raster);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvDrehSchwenkkopf : public TQvKinMolecule {
    QV_CLASS(TQvDrehSchwenkkopf, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // V and the fixed stroke VH come from the creation parameters.
    void Init(const std::string& Name, TQvProfile Profil);
    using TQvElement::Init;
    TQvVariatorTranslate* Hub() const { return FHub; }
    TQvVariatorRotate* EigenRot() const { return FEigenRot; }
    TQvVariatorRotate* SchwenkRot() const { return FSchwenkRot; }
    TQvVariatorRotate* DrehRot() const { return FDrehRot; }
    TQvDummy* HoriRot() const { return FHoriRot; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    // Turns the head onto the nearest axis of its stack reference and centres the stroke.
    void OnBeforePreAdjustment() override;
    // A negative stroke is raised by up to two rasters of the post-adjustment's profile; only
    // inside a post-adjustment with a destination.
    void OnAfterPostAdjustment() override;

private:
    TQvVariatorTranslate* FHub = nullptr;
    TQvVariatorRotate* FEigenRot = nullptr;
    TQvVariatorRotate* FSchwenkRot = nullptr;
    TQvVariatorRotate* FDrehRot = nullptr;
    TQvDummy* FHoriRot = nullptr;
};

// The dimension set of an arm article: B1, B2, D1, D2, D3, L1, L2, L3, L4.
struct TQvGelenkarmDims {
    double B1, B2, D1, D2, D3, L1, L2, L3, L4;
};
TQvGelenkarmDims GelenkarmDimsOf(const std::string& ArtNr);

void QvKinematikInitialize();
void QvKinematikFinalize();
