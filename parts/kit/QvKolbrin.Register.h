// The class register of the positioning kit: every class of the module with its base, the
// base article number and profile of its class attribute, and whether the module's start-up
// names it. Classes whose behaviour is still to come are declared here as plain kit elements.
#pragma once

#include <string>
#include <vector>

#include "QvKolbrin.Crankplate.h"
#include "QvKolbrin.CrossAdaptor.h"
#include "QvKolbrin.DrehSchwenk.h"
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
