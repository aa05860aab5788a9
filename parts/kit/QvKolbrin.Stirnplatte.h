// Face plates: a plate body that closes a profile end and carries a clamp, pin, shim block or
// shim angle, and the screw connection that fastens it. The kinds differ in thickness, in the
// point the part on top stands on, in the screws and in the shim-value captions.
#pragma once

#include <string>

#include "QvKolbrin.Verschraubung.h"
#include "QvKolbrin.h"

class TQvKTRX_ShimXYZ;

class TQvKTRXStirnplatteCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRXStirnplatteCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRXStirnplatteCustom, TQvKTRXKinMolecule)
public:
    class TBase;
    using TKind = TQvKTRX_Stirnplattenverschraubung::TKind;

    TKind Kind() const { return FKind; }
    double OffsetZ() const { return FOffsetZ; }
    TBase* Base() const { return FBase; }
    // The shim adjuster standing directly before the plate in its container, if any.
    TQvKTRX_ShimXYZ* TryFindShim();
    // The shim plates show the values of the shim before them.
    virtual void OnDrawFlexCaption();

protected:
    // Builds body and screws for the kind the class (or a parent class) names.
    void AfterConstruction() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    virtual TBase* CreateBase();
    // The shim values around (L/2 + A, W/2 + C) of the body.
    void DrawShimValues(double A, double C);

private:
    void InitPlate(TKind Kind, double OffsetZ);
    TKind FKind = TQvKTRX_Stirnplattenverschraubung::kAussen;
    double FOffsetZ = 0;
    TBase* FBase = nullptr;
    TQvKTRX_ShimXYZ* FShim = nullptr;
};

class TQvKTRXStirnplatteCustom::TBase : public TQvKTRX {
    QV_CLASS(TQvKTRXStirnplatteCustom::TBase, TQvKTRX)
    QV_KTRX_CTORS(TBase, TQvKTRX)
public:
    void DrawFlexCaption() override;

protected:
    void MakeCaption() override;
};

// The plate for a shim angle: the part on top stands at (Shift, Shift).
class TQvKTRX_StirnplatteShimwinkel : public TQvKTRXStirnplatteCustom {
    QV_CLASS(TQvKTRX_StirnplatteShimwinkel, TQvKTRXStirnplatteCustom)
    QV_KTRX_CTORS(TQvKTRX_StirnplatteShimwinkel, TQvKTRXStirnplatteCustom)
public:
    double Shift() const { return FShift; }
    void SetShift(double V) { FShift = V; }

protected:
    void AfterConstruction() override;

private:
    double FShift = 0;
};

// The connection plate of a reference ball, its screws and slot nuts, and a dummy that carries
// the stack on to the profile's centre.
class TQvKTRX_RefBallPlate : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_RefBallPlate, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_RefBallPlate, TQvKTRXKinMolecule)
public:
    void InitStructure();

protected:
    void AfterConstruction() override;
};
