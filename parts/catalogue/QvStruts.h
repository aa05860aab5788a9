// The struts that brace one frame member against another: the standard strut (a 4 : 3 : 5
// diagonal tube) and the angle bracket, both sized by one integer.
#pragma once

#include <memory>
#include <string>

#include "QvBase.h"

class TQvCylindricBase;

class TQvStrutBase : public TQvMolecule {
    QV_CLASS(TQvStrutBase, TQvMolecule)
public:
    TQvStrutBase();
    void Init(const std::string& AName, TQvProfile Profil, int ASize);
    using TQvElement::Init;
    int Size() const { return FSize; }

protected:
    // The parts, the box and the article of the kind; runs once per build.
    virtual void CreateParts() = 0;
    void Build();
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnAfterCreateByParam() override;
    std::string OnGetAdditionalQvParams() override;

    int FSize = 1;
};

class TQvStrutStd : public TQvStrutBase {
    QV_CLASS(TQvStrutStd, TQvStrutBase)
public:
    TQvStrutStd() = default;
    // The standard strut's article for Size 1 to 8 on the raster of Profil, followed by Ext;
    // empty where the kit has none.
    static std::string GetBaseArtNr(int ASize, TQvProfile Profil, const std::string& Ext);
    void MakeCaption() override;

protected:
    void CreateParts() override;
};

class TQvAngleBracket : public TQvStrutBase {
    QV_CLASS(TQvAngleBracket, TQvStrutBase)
public:
    TQvAngleBracket() = default;
    void MakeCaption() override;

protected:
    void CreateParts() override;
};

// A turned part from Height1 (diameter Diam1) to Height2 (diameter Diam2) along Z.
std::unique_ptr<TQvCylindricBase> CreateTurnedPart(const std::string& Name, double Diam1,
                                                   double Diam2, double Height1, double Height2);
std::unique_ptr<TQvCylindricBase> CreateCylinderPart(const std::string& Name, double Diam,
                                                     double Height);

void QvStrutsInitialize();
void QvStrutsFinalize();
