// The adjusting parts of the positioning kit: the linear compensation by shim sheets (one per
// axis, as thick as the offset it takes up), its calculation-only variant, the computed angle
// deviation, the shim sheets and the display element of their common base.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QvIndicons.h"
#include "QvKolbrin.h"

class TQvKTRX_VerstellBase : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_VerstellBase, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_VerstellBase, TQvKTRXKinMolecule)
public:
    class TVisu;
    TVisu* Visu() const { return FVisu; }

protected:
    void AfterConstruction() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // A clone's display element calls back into the clone.
    virtual void BindVisu() {}
    // The display element "Visu", stacked last.
    TVisu* AddVisu();

    TVisu* FVisu = nullptr;
};

// Draws nothing by itself: its owner's handlers draw the body and the caption.
class TQvKTRX_VerstellBase::TVisu : public TQvElement {
    QV_CLASS(TQvKTRX_VerstellBase::TVisu, TQvElement)
public:
    using TNotifyEvent = std::function<void(TObject* Sender)>;

    TVisu();
    TVisu(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    // A rotational body in the tube-sequence syntax.
    const std::string& Def() const { return FDef; }
    const TNotifyEvent& OnDoDraw() const { return FOnDoDraw; }
    void SetOnDoDraw(TNotifyEvent V) { FOnDoDraw = std::move(V); }
    const TNotifyEvent& OnDrawFlexCaption() const { return FOnDrawFlexCaption; }
    void SetOnDrawFlexCaption(TNotifyEvent V) { FOnDrawFlexCaption = std::move(V); }
    void DoDraw() override;
    void DrawFlexCaption() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    std::string FDef;
    TNotifyEvent FOnDoDraw;
    TNotifyEvent FOnDrawFlexCaption;
};

// Five locked rotations and the read-out of the angle left between the part and the console's
// reference point. The orthogonality compensation takes the first X, Y and Z turns after the two
// leading dummies, so their order is fixed.
class TQvKTRX_VerstellUVW : public TQvKTRX_VerstellBase {
    QV_CLASS(TQvKTRX_VerstellUVW, TQvKTRX_VerstellBase)
    QV_KTRX_CTORS(TQvKTRX_VerstellUVW, TQvKTRX_VerstellBase)
public:
    TQvVariator* EigenDummyRZ() const { return FEigenDummyRZ; }
    TQvVariator* EigenDummyRY() const { return FEigenDummyRY; }
    TQvVariator* EigenRX() const { return FEigenRX; }
    TQvVariator* LatRY() const { return FLatRY; }
    TQvVariator* LongRZ() const { return FLongRZ; }
    // Between the display element and the first reference point beside the part, in degrees:
    // the X axes while LatRY is 0, else the Z axes.
    double AngleDeg() const;
    void InitStructure(const std::string& Name);

protected:
    void AfterConstruction() override;
    void BindVisu() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    void DrawAngleCaption();
    TQvVariator* FEigenDummyRZ = nullptr;
    TQvVariator* FEigenDummyRY = nullptr;
    TQvVariator* FEigenRX = nullptr;
    TQvVariator* FLatRY = nullptr;
    TQvVariator* FLongRZ = nullptr;
};

// A shim sheet: drawn from the flexible part of its article, as thick as its variator's value.
class TQvKTRX_ShimCustom : public TQvKTRX {
    QV_CLASS(TQvKTRX_ShimCustom, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_ShimCustom, TQvKTRX)
public:
    void Init(TQvVariator* Variator, bool HasScrew, double ScrewOffset);
    using TQvElement::Init;
    TQvVariator* Variator() const { return FVariator; }
    bool HasScrew() const { return FHasScrew; }
    double ScrewOffset() const { return FScrewOffset; }
    // The owner's clone finds the sheet's variator again.
    void RebindVariator(TQvVariator* V) { FVariator = V; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // The sheet's construction: no profile, its name and size.
    void InitSheet(const std::string& Name, double L, double W, double H);

private:
    TQvVariator* FVariator = nullptr;
    bool FHasScrew = false;
    double FScrewOffset = 0;
};

QV_KTRX_OWN_CLASS(TQvKTRX_ShimSide, TQvKTRX_ShimCustom)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimDummy, TQvKTRX_ShimSide)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimHori, TQvKTRX_ShimCustom)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimBase, TQvKTRX_ShimCustom)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimKombi, TQvKTRX_ShimCustom)

// The linear compensation: three translations, each followed by the sheet that shows it.
class TQvKTRXVerstellXYZ : public TQvKTRX_VerstellBase {
    QV_CLASS(TQvKTRXVerstellXYZ, TQvKTRX_VerstellBase)
    QV_KTRX_CTORS(TQvKTRXVerstellXYZ, TQvKTRX_VerstellBase)
public:
    enum TShimKind { skBare = 0, skScrewed = 1, skClamped = 2 };

    TQvVariator* VX() const { return FVX; }
    TQvVariator* VY() const { return FVY; }
    TQvVariator* VZ() const { return FVZ; }
    TQvElement* ShimX() const { return FShimX; }
    TQvElement* ShimY() const { return FShimY; }
    TQvElement* ShimZ() const { return FShimZ; }
    double ExcenterX() const { return FExcenterX; }
    double ExcenterY() const { return FExcenterY; }
    double RotDegZ() const { return FRotDegZ; }
    double DShimWall() const { return FDShimWall; }
    double ShimBaseRotDeg() const { return FShimBaseRotDeg; }
    double LimitShim() const { return FLimitShim; }
    void SetLimitShim(double V) { FLimitShim = V; }
    void SetExcenter(double X, double Y, double RotDegZ);
    void SetDShimWall(double V) { FDShimWall = V; }
    void SetShimBaseRotDeg(double V) { FShimBaseRotDeg = V; }

    void InitStructureXYZ();
    void InitStructureZ(const std::string& TMS);
    void InitStructureStdHA_Plus();
    void InitStructureStdHA_Minus();
    void InitStructureCalc();

    // The clamp's two screw offsets for a wall distance; false outside the clamp's table.
    static bool TryClampScrewOffsets(double DShimWall, double& A, double& C);

protected:
    TQvKTRX_ShimCustom* AddShim(const TRttiClass* ShimClass, TQvVariator* Variator,
                                const TBaseColor& Colour, TShimKind Kind, const std::string& TMS);
    void AddScrewPair(TQvContainer& Molecule, double Y, double WasherY, const std::string& TMS);
    void AddClamp(TQvContainer& Molecule);
    void UpdateShim(TQvVariator& Variator, TQvElement& Shim, double Sign);
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // A wall distance from a line that the clamp's table lacks is the line's fault, logged.
    bool FDShimWallFromParam = false;

private:
    struct TVariant {
        const char* Name;
        const TRttiClass* XClass;
        TShimKind XKind;
        const TRttiClass* YClass;
        TShimKind YKind;
        double YX, YZ;
        const TRttiClass* ZClass;
        TShimKind ZKind;
        std::string ZPlacement;
        std::string Entry, Exit;
    };
    void InitStructure(const TVariant& V);
    void AddVariator(TQvVariator* V, TQvVariator*& Field);
    void BindShims();

    TQvVariator* FVX = nullptr;
    TQvVariator* FVY = nullptr;
    TQvVariator* FVZ = nullptr;
    TQvElement* FShimX = nullptr;
    TQvElement* FShimY = nullptr;
    TQvElement* FShimZ = nullptr;
    double FExcenterX = 0;
    double FExcenterY = 0;
    double FRotDegZ = 0;
    double FDShimWall = 0;
    double FShimBaseRotDeg = 0;
    double FLimitShim = 0;
};

// The part placed in a console; "Par=" chooses the structure by the shim direction type.
class TQvKTRX_ShimXYZ : public TQvKTRXVerstellXYZ {
    QV_CLASS(TQvKTRX_ShimXYZ, TQvKTRXVerstellXYZ)
    QV_KTRX_CTORS(TQvKTRX_ShimXYZ, TQvKTRXVerstellXYZ)
protected:
    void AfterConstruction() override;
    void OnCreateByParam() override;
};

// Three free translations without sheets and the read-out of their values.
class TQvKTRX_DummyXYZ : public TQvKTRXVerstellXYZ {
    QV_CLASS(TQvKTRX_DummyXYZ, TQvKTRXVerstellXYZ)
    QV_KTRX_CTORS(TQvKTRX_DummyXYZ, TQvKTRXVerstellXYZ)
protected:
    void OnCreateByParam() override;
    void BindVisu() override;

private:
    void DrawValueCaption();
};

// The range of the compensation's variators: 1.5 widths of the 40 mm kit profile, whatever the
// part's own profile.
double KolbrinShimLimit();
// A caption at the -Y face of the element being drawn, in the colour reduced to black or white.
void DrawYMinusCaption(const std::string& Text, const TVector3D& Offset, double Size = 2.5,
                       std::uint8_t Align = 0);
// The shim's X, Y and Z values as "%s mm", one below the other around Centre on a top face.
void DrawShimValueCaptions(const TQvKTRX_ShimXYZ& Shim, const TVector3D& Centre, double Size,
                           std::string (*Number)(double));
