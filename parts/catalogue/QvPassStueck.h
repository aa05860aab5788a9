// The fitting piece: the individually machined top of a console, a chain from the contact
// point down to the foot of variators, offset steps and kernel-shaped blocks (face, socket,
// base) that the fitting-piece creator cuts into the finished solid.
#pragma once

#include <string>

#include "QvIndicons.h"
#include "QvOccElement.h"

class TQvCustomPassstueck : public TQvDynMolecule {
    QV_CLASS(TQvCustomPassstueck, TQvDynMolecule)
public:
    TQvCustomPassstueck();
    // A bare piece without chain, as the solver's tests place one.
    TQvCustomPassstueck(const std::string& Name, TQvProfile Profil) : TQvDynMolecule(Name, Profil) {
        SetTag(tgNoColorId);
    }

    // The chain from the creation parameters: HMaxDefault the default of "HMax", D the lift of
    // the base, KPZMin the least "KPZ".
    void BuildStack(double HMaxDefault, double D, double KPZMin);
    // No chain: the parameters of an inner standard piece and its nominal size.
    void InitStd(double Len, double Wid, double Hei, double HMin, double Offs);
    // True shows the rough blocks and hides the solid, false the reverse.
    void SetDraftVisu(bool Value);
    // The solid's sizes from its kernel shape.
    void ValidateDims();
    // The solid made for a console the piece no longer stands on is shown from its own shape,
    // not where it stood, and gives up the size it had: its box would lengthen the piece's chain
    // by its height. Stacked again, the piece stands as before its solid was made.
    void ForgetSolidSize();
    // Grams: the volume of the piece's solid (the blank the build cuts until the piece is
    // machined, then the machined piece) times the density of the blanks' alloy; 0 while the
    // solid has no shape.
    double SolidWeight();
    virtual bool IsShim() const { return false; }

    TQvElement* Top() const { return FTop; }
    TQvVariatorRotate* RotX() const { return FRotX; }
    TQvVariatorRotate* RotY() const { return FRotY; }
    TQvVariatorRotate* RotZ() const { return FRotZ; }
    TQvVariatorTranslate* TransX() const { return FTransX; }
    TQvVariatorTranslate* TransY() const { return FTransY; }
    TQvVariatorTranslate* TransZ() const { return FTransZ; }
    TQvOccElement* Flex() const { return FFlex; }
    TQvVariatorRotate* FlexRot() const { return FFlexRot; }
    TQvOccElement* Mid() const { return FMid; }
    TQvVariatorRotate* BaseRot() const { return FBaseRot; }
    TQvOccElement* Base() const { return FBase; }
    TQvOccElement* Solid() const { return FSolid; }
    TQvElement* Local() const { return FLocal; }
    TQvVariatorRotate* FrameDestRot() const { return FFrameDestRot; }
    TQvElement* Bottom() const { return FBottom; }
    double FrameDestDX() const { return FFrameDestDX; }
    double FrameDestDY() const { return FFrameDestDY; }
    double FrameDestDZ() const { return FFrameDestDZ; }
    // The offset of the frame destination from the connector, in raster units of the piece's own
    // axes ("FDX", "FDY", "FDZ").
    void SetFrameDestOffset(double DX, double DY, double DZ) {
        FFrameDestDX = DX;
        FFrameDestDY = DY;
        FFrameDestDZ = DZ;
    }

    TMatrix QvxToCatiaTM() override;
    // A width above the length is refused.
    void ChangeDimension(TValueItems& Dim, int I, double Value) override;
    void AfterStackRebuild() override { ResetLibEntry(); }

protected:
    // Mirrored in place: x to L - x.
    TMatrix GetMirrorTM() const override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
    // The solver may turn the piece only before, and shift it only after its adjustment.
    void OnBeforePreAdjustment() override;
    void OnAfterPreAdjustment() override;
    void OnBeforePostAdjustment() override;
    void OnAfterPostAdjustment() override;

private:
    struct TSizes;
    void ReadSizes(TSizes& S, double HMaxDefault, double D, double KPZMin) const;
    void AddChain(const TSizes& S);
    TQvElement* AddOffset(const TVector3D& V);
    template <class T>
    T* AddVariator(const std::string& Name, double Min, double Max, double Default, double Step);
    TQvOccElement* AddBlock(const std::string& Name, const TVector3D& Size,
                            const std::string& ArtNr, const TBaseColor& Color);
    void LockRotations(bool Locked);
    void LockTranslations(bool Locked);

    TQvElement* FTop = nullptr;
    TQvVariatorRotate *FRotX = nullptr, *FRotY = nullptr, *FRotZ = nullptr;
    TQvVariatorTranslate *FTransX = nullptr, *FTransY = nullptr, *FTransZ = nullptr;
    TQvOccElement* FFlex = nullptr;
    TQvVariatorRotate* FFlexRot = nullptr;
    TQvOccElement* FMid = nullptr;
    TQvVariatorRotate* FBaseRot = nullptr;
    TQvOccElement* FBase = nullptr;
    TQvOccElement* FSolid = nullptr;
    TQvElement* FLocal = nullptr;
    TQvVariatorRotate* FFrameDestRot = nullptr;
    TQvElement* FBottom = nullptr;
    double FFrameDestDX = 0, FFrameDestDY = 0, FFrameDestDZ = 0;
};

class TQvPassstueckStd : public TQvCustomPassstueck {
    QV_CLASS(TQvPassstueckStd, TQvCustomPassstueck)
protected:
    void OnCreateByParam() override;
};

// The upper part of a shim block: its base lifted by the raster's shim height (25, 40 or 50;
// another raster is an assertion).
class TQvPassstueckShim : public TQvCustomPassstueck {
    QV_CLASS(TQvPassstueckShim, TQvCustomPassstueck)
public:
    bool IsShim() const override { return true; }

protected:
    void OnCreateByParam() override;
};

void QvPassStueckInitialize();
void QvPassStueckFinalize();
