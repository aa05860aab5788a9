// Fuzz harness of the catalogue part kinds: each text, as a reloaded element line carries it,
// creates every registered kind of the catalogue. Every text ends in a part that validates,
// makes its corners and points, writes its section and its line and clones, or in the element's
// minor error; an assertion from a read value is a finding. The clone has as many children as
// the part and writes as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CatalogueModules.h"
#include "FuzzCatalogueStart.h"
#include "QvBase.h"
#include "QvCatalogueConfig.h"
#include "SolidModules.h"
#include "SysIniFile.h"

namespace {
void Start() {
    if (FuzzStartCatalogue()) {
        // A few article rows, so that the kinds sized by article are built too.
        QvCatalogueConfig().LoadFromFile(
            FuzzWriteScratch("kit-tables.ini", "[Fuss]\n240205=39 8\n[Kranoese]\n240211=80\n"
                                               "[RingDruck]\n80451=D2\n250105=19\n"
                                               "[GabelKlein]\n715634=1\n[KnieVerl]\n"
                                               "899452=1\n250113=5\n[QAdapter]\n"
                                               "apSW100Qv40=280131\n"
                                               "[HakenFlacharm]\n92395=1\n"));
    }
}

void Exercise(TQvElement& E) {
    if (E.VolumeList().Count() < 1) {
        __builtin_trap();
    }
    (void)E.PositionInfo();
    (void)E.StatusInfo();
    (void)E.SaveToString();
    (void)E.DBDimensionen();
    (void)E.CreateCorners();
    (void)E.CreatePoints(true);
    TSysIniFile ini;
    int n = 0;
    E.WriteQVX(ini, n);
    auto c = TQvElement::Clone(E);
    if (c->ClassType() != E.ClassType() || c->ChildCount() != E.ChildCount()) {
        __builtin_trap();
    }
    TSysIniFile again;
    n = 0;
    c->WriteQVX(again, n);
}

void CreateOne(const TRttiClass* Cls, const std::string& Text) {
    try {
        std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(Cls, Text);
        // The clamping chain builds itself in this step.
        e->AfterCreateByParam();
        Exercise(*e);
    } catch (const TQvElement::eMinor&) {
    } catch (const EAssertionFailed& x) {
        FuzzFail("assertion", x);
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string text(FuzzBytes(Data, Size));
    for (const TRttiClass* cls : CatalogueKinds()) {
        CreateOne(cls, text);
    }
    return 0;
}
