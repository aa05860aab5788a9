// The kit's adjustable parts: slide halves, single and cross slides, the stroke element, the
// screw jack whose extension pieces follow its stroke, and the raster blocks with a sideways
// offset and a turn.
#pragma once

#include <string>

#include "QvIndicons.h"
#include "QvKoerper.h"

// A slide half: a body extruded from one outline plate.
class TQvSchlitten : public TQvKoerper {
    QV_CLASS(TQvSchlitten, TQvKoerper)
public:
    using TQvKoerper::TQvKoerper;
};

// The lower half with studs underneath.
class TQvSchlittenUnten : public TQvSchlitten {
    QV_CLASS(TQvSchlittenUnten, TQvSchlitten)
public:
    using TQvSchlitten::TQvSchlitten;
};

// The upper half with bores on top.
class TQvSchlittenOben : public TQvSchlitten {
    QV_CLASS(TQvSchlittenOben, TQvSchlitten)
public:
    using TQvSchlitten::TQvSchlitten;
};

// The end offset of the Typ 1 slides by raster: 2, 4, 5 for 25, 40, 50, else 0.
double SchlittenEndOffset(double RM);

class TQvSchlittenCustom : public TQvKinMolecule {
    QV_CLASS(TQvSchlittenCustom, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
};

class TQvSchlittenE : public TQvSchlittenCustom {
    QV_CLASS(TQvSchlittenE, TQvSchlittenCustom)
public:
    using TQvSchlittenCustom::TQvSchlittenCustom;
    void Init(const std::string& AName, TQvProfile Profil, double RM, double L, double B, double H,
              int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSchlittenK : public TQvSchlittenCustom {
    QV_CLASS(TQvSchlittenK, TQvSchlittenCustom)
public:
    using TQvSchlittenCustom::TQvSchlittenCustom;
    // H is the height of one stage.
    void Init(const std::string& AName, TQvProfile Profil, double RM, double L, double B, double H,
              int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSchlittenKOben : public TQvMolecule {
    QV_CLASS(TQvSchlittenKOben, TQvMolecule)
public:
    using TQvMolecule::TQvMolecule;
};
class TQvSchlittenKMitte : public TQvMolecule {
    QV_CLASS(TQvSchlittenKMitte, TQvMolecule)
public:
    using TQvMolecule::TQvMolecule;
};
class TQvSchlittenKUnten : public TQvMolecule {
    QV_CLASS(TQvSchlittenKUnten, TQvMolecule)
public:
    using TQvMolecule::TQvMolecule;
};

class TQvHubelement : public TQvKinMolecule {
    QV_CLASS(TQvHubelement, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // The stroke runs from 0 to Top - Hei; "VH" of the creation parameters fixes it.
    void Init(const std::string& Name, TQvProfile Profil, double Len, double Wid, double Hei,
              double Top);
    using TQvElement::Init;
    TQvVariatorTranslate* Hub() const { return FHub; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void OnBeforePreAdjustment() override;
    void OnAfterPreAdjustment() override;
    void OnBeforePostAdjustment() override;
    void OnAfterPostAdjustment() override;

private:
    TQvVariatorTranslate* FHub = nullptr;
};

class TQvKinSchraubbock : public TQvKinMolecule {
    QV_CLASS(TQvKinSchraubbock, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // HMin above 0 and not above HMax (assertions).
    void Init(const std::string& GroupArtNr, double HMin, double HMax, double D, double B);
    using TQvElement::Init;
    // The jack's own travel, beyond which extension pieces are put under it.
    double HMax() const { return FHMax; }
    TQvElement* Top() const { return FTop; }
    TQvVariatorTranslateZ* TransZ() const { return FTransZ; }
    TQvMoleculeWriteExplode* BaseGroup() const { return FBaseGroup; }
    TQvElement* BaseItem() const { return FBaseItem; }
    // The extension pieces for the current height offset, under the lower part.
    void RebuildExtensions();

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void OnBeforePreAdjustment() override;
    void OnAfterPreAdjustment() override;
    void OnBeforePostAdjustment() override;
    void OnAfterPostAdjustment() override;

private:
    void SetChangeHandler(bool On);
    double FHMax = 0;
    TQvElement* FTop = nullptr;
    TQvVariatorTranslateZ* FTransZ = nullptr;
    TQvMoleculeWriteExplode* FBaseGroup = nullptr;
    TQvElement* FBaseItem = nullptr;
};

// A raster cuboid B x L x H with a sideways offset and a turn.
class TQvQ1D : public TQvDynMolecule {
    QV_CLASS(TQvQ1D, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    void Init(const std::string& AName, double RM, double L, double B, double H);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvQ1DV : public TQvDynMolecule {
    QV_CLASS(TQvQ1DV, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    void Init(const std::string& AName, double RM, double L, double B, double H);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

// A small base plate with X and Y offsets.
class TQvGP2D : public TQvDynMolecule {
    QV_CLASS(TQvGP2D, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    void Init(const std::string& AName, double RM, double L, double B, double H);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvGP2DV : public TQvDynMolecule {
    QV_CLASS(TQvGP2DV, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    void Init(const std::string& AName, double RM, double L, double B, double H);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

void QvSchlittenInitialize();
void QvSchlittenFinalize();
