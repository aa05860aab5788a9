// The rotary and swivel units: a base screwed to the profile end, rotation variators, an insert
// and an attachment on top. Before the solver's pre-adjustment each unit works out its own turn
// and swivel angles, snaps them to its half-degree raster and places the index pins and
// fixations beside it in the console; the angle adjuster beside it takes the rest.
#pragma once

#include <string>

#include "QvIndicons.h"
#include "QvKolbrin.h"

class TQvKTRX_ShimXYZ;
class TQvKTRX_VerstellUVW;

class TQvKTRX_DrehSchwenkCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_DrehSchwenkCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_DrehSchwenkCustom, TQvKTRXKinMolecule)
public:
    QV_NESTED_ENUM(TQvKTRX_DrehSchwenkCustom, TCalcSeq, calcNone, calcSchwenkNormal,
                   calcSchwenkReverse, calcDone)
    class TSchwenkAufsatz;
    class TSchwenkAufsatzHorizontal;
    class TSchwenkAufsatzStandard;
    class TSchwenkAufsatzShim;
    class TSchwenkAufsatzShimWinkel;
    class TSchwenkAufsatzShimK;
    class TSchwenkAufsatzHorizontalPlus;
    class TSchwenkAufsatzHorizontalMinus;
    class TSchwenkAufsatzHorizontalAuto;
    class TSchwenkAufsatzDreh;
    class TDrehEinsatzSchwenk;
    class TDrehEinsatzShim;
    class TDrehBasis40D;
    class TDrehBasis25D;
    class TSchwenkBasis40D;
    class TSchwenkBasis25D;

    TSchwenkAufsatz* SchwenkAufsatz() const { return FSchwenkAufsatz; }
    TQvElement* SchwenkDummy() const { return FSchwenkDummy; }
    TQvVariatorRotate* SchwenkRot() const { return FSchwenkRot; }
    TQvVariatorRotate* DrehEinsatzRot() const { return FDrehEinsatzRot; }
    TQvKTRX* DrehEinsatz() const { return FDrehEinsatz; }
    TQvElement* DrehDummy() const { return FDrehDummy; }
    TQvVariatorRotate* DrehRot() const { return FDrehRot; }
    TQvKTRX* Basis() const { return FBasis; }
    TQvVariatorRotate* BasisRot() const { return FBasisRot; }
    TCalcSeq CalcSeq() const { return FCalcSeq; }
    double SchwenkDeltaDeg() const { return FSchwenkDeltaDeg; }
    double DrehDeltaDeg() const { return FDrehDeltaDeg; }
    // The turn as the base shows it, 0 to 89.5 degrees.
    double DrehRotVisuValue() const;
    double AttachmentHeight() const;

    // Whether a unit aligned to Dir stands upside down.
    static bool CheckRevert(const TVector3D& Dir);

    // The steps of the unit's own adjustment, in the order the units run them.
    void StartCalcSeq();
    void CalcSchwenkPins();
    void FinishSchwenk();
    // The turn snapped to half degrees: Index 0 to 719, Fine its position within 10 degrees.
    void SnapDrehRot(int& Index, int& Fine);
    void CalcDrehPins(double A, double S);
    // The part of the own rotation its index pin cannot take.
    double CalcEigenPin();
    void ApplyMountingBlockOffset();
    // 0 without a block of the right kind two steps down; +1 when the unit stands at right
    // angles to the console's reference point, else -1.
    int HorizontalSide() const;
    void CheckHorizontalAttachment();

protected:
    enum TKind { kDreh, kSchwenk, kDrehSchwenk };
    // Builds the unit's parts for Kind, with the attachment named by Aufsatz.
    void BuildStructure(TKind Kind, const std::string& Aufsatz);
    virtual TKind Kind() const { return kDreh; }
    // The element name, before translation.
    virtual const char* UnitName() const { return ""; }
    // The unit's own adjustment step: starts at calcNone and must end at calcDone.
    virtual void RunCalcSeq() {}
    // The unit's check after the solver.
    virtual void AfterCalcSeq() {}
    void AfterConstruction() override;
    void OnCreateByParam() override;
    void OnBeforePreAdjustment() override;
    void OnAfterPreAdjustment() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    TQvContainer* ParentContainer() const;
    TQvKTRX_VerstellUVW* AngleAdjuster() const;
    void ResetRotations();
    void SolveViaIndiconsAdjustment(TQvKTRX_VerstellUVW& U, double& Dreh, double& Schwenk,
                                    double& Eigen);
    TQvElement* BlockTwoStepsDown() const;
    bool HasHorizontalAttachment() const;
    TQvVariatorRotate* AddRotation(TQvVariatorRotate* V);
    TQvElement* AddPart(TQvElement* E);
    void ShiftSchwenkPivot(TQvElement& P);
    void AddScrewConnection(double Z25, double Z40);
    void RelinkFields();

    TSchwenkAufsatz* FSchwenkAufsatz = nullptr;
    TQvElement* FSchwenkDummy = nullptr;
    TQvVariatorRotate* FSchwenkRot = nullptr;
    TQvVariatorRotate* FDrehEinsatzRot = nullptr;
    TQvKTRX* FDrehEinsatz = nullptr;
    TQvElement* FDrehDummy = nullptr;
    TQvVariatorRotate* FDrehRot = nullptr;
    TQvKTRX* FBasis = nullptr;
    TQvVariatorRotate* FBasisRot = nullptr;
    TCalcSeq FCalcSeq = calcNone;
    double FSchwenkDeltaDeg = 0;
    double FDrehDeltaDeg = 0;
};

// The swivel attachments: a box centred in X and Y, the offset of the index pin's hole and the
// shim whose values the shim attachments show.
class TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz : public TQvKTRX {
    QV_CLASS(TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz, TQvKTRX)
    QV_KTRX_CTORS(TSchwenkAufsatz, TQvKTRX)
public:
    double PinOffs() const { return FPinOffs; }
    TQvKTRX_ShimXYZ* Shim() const { return FShim; }
    void SetShim(TQvKTRX_ShimXYZ* Value) { FShim = Value; }

    // The base article number.
    void MakeCaption() override;
    // The unit's swivel angle; the shim attachments add the values of the shim before the unit.
    void DrawFlexCaption() override;

protected:
    void AfterConstruction() override;

private:
    // The nearest shim before the unit in its console, or null.
    TQvKTRX_ShimXYZ* FindShim();

    double FPinOffs = 21;
    TQvKTRX_ShimXYZ* FShim = nullptr;
};

// Sub-parts whose box comes from the table of the unit; the class decides it.
#define QV_KTRX_DREHSCHWENK_PART(Inner, Parent)                                                    \
    class TQvKTRX_DrehSchwenkCustom::Inner : public Parent {                                       \
        QV_CLASS(TQvKTRX_DrehSchwenkCustom::Inner, Parent)                                         \
        QV_KTRX_CTORS(Inner, Parent)                                                               \
    protected:                                                                                     \
        void AfterConstruction() override;                                                         \
    };
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontal, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzStandard, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShim, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShimWinkel, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShimK, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalPlus, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalMinus, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalAuto, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzDreh, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TDrehEinsatzShim, TQvKTRX)
QV_KTRX_DREHSCHWENK_PART(TSchwenkBasis40D, TQvKTRXWithStdCaption)
QV_KTRX_DREHSCHWENK_PART(TSchwenkBasis25D, TQvKTRXWithStdCaption)
#undef QV_KTRX_DREHSCHWENK_PART
// The rotary-swivel units' insert shows its article number above its base.
class TQvKTRX_DrehSchwenkCustom::TDrehEinsatzSchwenk : public TQvKTRX {
    QV_CLASS(TQvKTRX_DrehSchwenkCustom::TDrehEinsatzSchwenk, TQvKTRX)
    QV_KTRX_CTORS(TDrehEinsatzSchwenk, TQvKTRX)
public:
    void MakeCaption() override;

protected:
    void AfterConstruction() override;
};
// The turn bases show the turn as the base reads it, three times around.
#define QV_KTRX_DREHBASIS(Inner)                                                                   \
    class TQvKTRX_DrehSchwenkCustom::Inner : public TQvKTRXWithStdCaption {                        \
        QV_CLASS(TQvKTRX_DrehSchwenkCustom::Inner, TQvKTRXWithStdCaption)                          \
        QV_KTRX_CTORS(Inner, TQvKTRXWithStdCaption)                                                \
    public:                                                                                        \
        void DrawFlexCaption() override;                                                           \
                                                                                                   \
    protected:                                                                                     \
        void AfterConstruction() override;                                                         \
    };
QV_KTRX_DREHBASIS(TDrehBasis40D)
QV_KTRX_DREHBASIS(TDrehBasis25D)
#undef QV_KTRX_DREHBASIS

// The five units; the leaves per profile come from the class register.
#define QV_KTRX_DREHSCHWENK_UNIT(Class, UnitKind, Name)                                            \
    class Class : public TQvKTRX_DrehSchwenkCustom {                                               \
        QV_CLASS(Class, TQvKTRX_DrehSchwenkCustom)                                                 \
        QV_KTRX_CTORS(Class, TQvKTRX_DrehSchwenkCustom)                                            \
    protected:                                                                                     \
        TKind Kind() const override { return UnitKind; }                                           \
        const char* UnitName() const override { return Name; }                                     \
        void AfterConstruction() override;                                                         \
        void RunCalcSeq() override;                                                                \
        void AfterCalcSeq() override;                                                              \
    };
QV_KTRX_DREHSCHWENK_UNIT(TQvKTRX_Dreh, kDreh, "KTRX Dreheinheit")
QV_KTRX_DREHSCHWENK_UNIT(TQvKTRX_Schwenk, kSchwenk, "KTRX Schwenkeinheit")
QV_KTRX_DREHSCHWENK_UNIT(TQvKTRX_SchwenkShimwinkel, kSchwenk, "KTRX Schwenkeinheit Shimwinkel")
QV_KTRX_DREHSCHWENK_UNIT(TQvKTRX_DrehSchwenk, kDrehSchwenk, "KTRX Drehschwenkeinheit")
QV_KTRX_DREHSCHWENK_UNIT(TQvKTRX_DrehSchwenkShimwinkel, kDrehSchwenk,
                         "KTRX Drehschwenkeinheit Shimwinkel")
#undef QV_KTRX_DREHSCHWENK_UNIT

// The rotary attachments: the part on top sits 5 above their base.
QV_KTRX_OWN_CLASS(TQvKTRX_DrehAufsatzShim, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_DrehAufsatzSpanner, TQvKTRX)
