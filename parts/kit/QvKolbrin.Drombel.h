// The quick clamp (upper part, lower part with the frame destination, hinge) and the mounting
// blocks (a block body turned about Y, an X offset dummy and four screws).
#pragma once

#include "QvDocks.h"
#include "QvKolbrin.h"

class TQvKTRX_DrombelOben : public TQvKTRX {
    QV_CLASS(TQvKTRX_DrombelOben, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_DrombelOben, TQvKTRX)
public:
    // The upper part's height for a raster size.
    static double GetHei(double R);

protected:
    void AfterConstruction() override;
};

class TQvKTRX_DrombelUnten : public TQvKTRX {
    QV_CLASS(TQvKTRX_DrombelUnten, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_DrombelUnten, TQvKTRX)
public:
    // Height and article by the profile line; a profile outside the table keeps both.
    void InitStructure();
    // One frame destination on the top face, in world coordinates.
    void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;
    double cHei = 0;

protected:
    void AfterConstruction() override;
    void OnAfterCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
};

QV_KTRX_OWN_CLASS(TQvKTRX_DrombelGelenk, TQvKTRX)

class TQvKTRX_AufnahmeblockCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_AufnahmeblockCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_AufnahmeblockCustom, TQvKTRXKinMolecule)
public:
    class TMBS;
    class TStdHA;
    double TurnDeg() const { return FTurnDeg; }
    // The X component of the stack-plus of child 1, the "DummyBlock".
    double XOffs() const;
    void SetXOffs(double Value);

protected:
    // The body (named), turned by -T about Y and lowered by Z, then the offset dummy.
    void BuildBlock(std::unique_ptr<TQvElement> Body, double Z, double T);
    void AddScrews();
    double FTurnDeg = 0;
};

// The block bodies, frozen after construction.
class TQvKTRX_AufnahmeblockCustom::TMBS : public TQvKTRXMolecule {
    QV_CLASS(TQvKTRX_AufnahmeblockCustom::TMBS, TQvKTRXMolecule)
    QV_KTRX_CTORS(TMBS, TQvKTRXMolecule)
protected:
    void AfterConstruction() override;
};
class TQvKTRX_AufnahmeblockCustom::TStdHA : public TQvKTRXMolecule {
    QV_CLASS(TQvKTRX_AufnahmeblockCustom::TStdHA, TQvKTRXMolecule)
    QV_KTRX_CTORS(TStdHA, TQvKTRXMolecule)
protected:
    void AfterConstruction() override;
};
QV_KTRX_OWN_CLASS(TQvKTRX_AufnahmeblockMBS, TQvKTRX_AufnahmeblockCustom)
QV_KTRX_OWN_CLASS(TQvKTRX_AufnahmeblockStdHA, TQvKTRX_AufnahmeblockCustom)
