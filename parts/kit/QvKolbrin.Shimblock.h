// Shim blocks of the positioning kit (a 20 x 20 column per top fitting), the blocks built from
// sub-parts (prism rest, dial-gauge block, block with a bush for a retractable pin), the clamp
// of a base shim sheet and the dial gauge. None of them has a profile.
#pragma once

#include <string>

#include "QvKolbrin.h"

// A profile on a part that has none: the line's minor error when read from one, else a broken
// rule.
void KolbrinCheckNoProfile(const TQvElement& E);

QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock10x10, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock10x20, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock10x10Center, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock10x20Center, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockD10, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20GruBo25, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20SZS, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20MiniCrank, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockStdBolzen10, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockStdBolzen12, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20M3, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20MBS, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20MBSlang, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20Retract, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20BallRetract, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockM8x1, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockDatumM5, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20MC_Sub, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Shimblock20x20MCB_Sub, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_ShimblockClamp, TQvKTRX)

// The shim-block molecules read their parameters in the second creation step.
#define QV_KTRX_SHIM_MOLECULE(Class)                                                               \
    class Class : public TQvKTRXKinMolecule {                                                      \
        QV_CLASS(Class, TQvKTRXKinMolecule)                                                        \
        QV_KTRX_CTORS(Class, TQvKTRXKinMolecule)                                                   \
    public:                                                                                        \
        void InitStructure(const std::string& SubType);                                            \
                                                                                                   \
    protected:                                                                                     \
        void AfterConstruction() override;                                                         \
        void OnCreateByParam() override;                                                           \
        void OnAfterCreateByParam() override;                                                      \
    };
QV_KTRX_SHIM_MOLECULE(TQvKTRX_Shimblock20x20MC)
QV_KTRX_SHIM_MOLECULE(TQvKTRX_Shimblock20x20ZB)
#undef QV_KTRX_SHIM_MOLECULE

class TQvKTRX_Shimblock20x20Prism : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_Shimblock20x20Prism, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_Shimblock20x20Prism, TQvKTRXKinMolecule)
public:
    // The prism base turned by LocalRZ between two dummies that turn it there and back.
    void InitStructure(const std::string& Name, const std::string& SubType, double LocalRZ);

protected:
    void AfterConstruction() override;
    void OnCreateByParam() override;
    void OnAfterCreateByParam() override;
};

class TQvKTRX_MeasureClock : public TQvKTRXMolecule {
    QV_CLASS(TQvKTRX_MeasureClock, TQvKTRXMolecule)
    QV_KTRX_CTORS(TQvKTRX_MeasureClock, TQvKTRXMolecule)
public:
    void InitStructure();

protected:
    void AfterConstruction() override;
};
