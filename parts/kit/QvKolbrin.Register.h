// The class register of the positioning kit: every class of the module with its base, the
// base article number and profile of its class attribute, and whether the module's start-up
// names it. Classes whose behaviour is still to come are declared here as plain kit elements.
#pragma once

#include <string>
#include <vector>

#include "QvKolbrin.Crankplate.h"
#include "QvKolbrin.CrossAdaptor.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Fittings.h"
#include "QvKolbrin.Footplate.h"
#include "QvKolbrin.Plates.h"
#include "QvKolbrin.Shimblock.h"
#include "QvKolbrin.Shimwinkel.h"
#include "QvKolbrin.Stirnplatte.h"
#include "QvKolbrin.Verschraubung.h"
#include "QvKolbrin.VerstellXYZ.h"
#include "QvKolbrin.ZVerstell.h"
#include "QvKolbrin.h"
#include "QvOccElement.h"

// A kit class with nothing of its own but the constructors.
#define QV_KTRX_PLAIN_CLASS(Class, Parent)                                                         \
    class Class : public Parent {                                                                  \
        QV_CLASS(Class, Parent)                                                                    \
        QV_KTRX_CTORS(Class, Parent)                                                               \
    };
// A kit screw whose class attribute holds its designation.
#define QV_KTRX_SCREW_CLASS(Class, Parent)                                                         \
    class Class : public Parent {                                                                  \
        QV_CLASS(Class, Parent)                                                                    \
    public:                                                                                        \
        Class() : Parent(StaticClass()) {}                                                         \
                                                                                                   \
    protected:                                                                                     \
        explicit Class(const TRttiClass* Cls) : Parent(Cls) {}                                     \
    };

class TQvKTRX_AbsteckpinLinear : public TQvSchraube {
    QV_CLASS(TQvKTRX_AbsteckpinLinear, TQvSchraube)
public:
    TQvKTRX_AbsteckpinLinear() : TQvSchraube(StaticClass()) {}

protected:
    explicit TQvKTRX_AbsteckpinLinear(const TRttiClass* Cls) : TQvSchraube(Cls) {}
};

class TQvKTRX_DrehSchwenkCustom : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_DrehSchwenkCustom, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_DrehSchwenkCustom, TQvKTRXKinMolecule)
public:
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
};
#define QV_KTRX_DREHSCHWENK_PART(Inner, Parent)                                                    \
    class TQvKTRX_DrehSchwenkCustom::Inner : public Parent {                                       \
        QV_CLASS(TQvKTRX_DrehSchwenkCustom::Inner, Parent)                                         \
        QV_KTRX_CTORS(Inner, Parent)                                                               \
    };
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatz, TQvKTRX)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontal, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzStandard, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShim, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShimWinkel, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzShimK, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalPlus, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalMinus, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzHorizontalAuto, TSchwenkAufsatzHorizontal)
QV_KTRX_DREHSCHWENK_PART(TSchwenkAufsatzDreh, TSchwenkAufsatz)
QV_KTRX_DREHSCHWENK_PART(TDrehEinsatzSchwenk, TQvKTRX)
QV_KTRX_DREHSCHWENK_PART(TDrehEinsatzShim, TQvKTRX)
QV_KTRX_DREHSCHWENK_PART(TDrehBasis40D, TQvKTRXWithStdCaption)
QV_KTRX_DREHSCHWENK_PART(TDrehBasis25D, TQvKTRXWithStdCaption)
QV_KTRX_DREHSCHWENK_PART(TSchwenkBasis40D, TQvKTRXWithStdCaption)
QV_KTRX_DREHSCHWENK_PART(TSchwenkBasis25D, TQvKTRXWithStdCaption)
#undef QV_KTRX_DREHSCHWENK_PART

// The classes the register declares.
#define QV_KTRX_DECL_REG(Class, Parent) QV_KTRX_PLAIN_CLASS(Class, Parent)
#define QV_KTRX_DECL_SCREW(Class, Parent) QV_KTRX_SCREW_CLASS(Class, Parent)
#define QV_KTRX_DECL_OWN(Class, Parent)
#define KTRX(Class, Name, Base, Decl, ArtNr, Profil, Listed) QV_KTRX_DECL_##Decl(Class, Base)
#include "QvKolbrin.Register.def"
#undef KTRX

// One row of the register.
struct TKolbrinRegisterRow {
    const TRttiClass* Class;
    const TRttiClass* Base;
    // Null for a class without attribute of its own.
    const char* BaseArtNr;
    TQvProfile Profil;
    bool Listed;
};
const std::vector<TKolbrinRegisterRow>& KolbrinRegister();

// Registers every class of the register and its bases.
void RegisterKolbrinClasses();
