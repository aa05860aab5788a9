// Fuzz harness of the positioning-kit part kinds: each text, as a reloaded element line carries
// it, creates every class of the kit's register. Every text ends in a part that validates,
// writes its section and its line, clones and runs its second creation step, or in the
// element's minor error. Kinds drawn from kernel shapes are left out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "KitModules.h"
#include "QvKolbrin.Register.h"
#include "SolidModules.h"
#include "SysIniFile.h"

namespace {
void Start() {
    if (FuzzStartElements()) {
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
    }
}

void Exercise(TQvElement& E) {
    if (E.VolumeList().Count() < 1) {
        __builtin_trap();
    }
    (void)E.PositionInfo();
    (void)E.SaveToString();
    (void)E.GetAdditionalQvParams();
    TSysIniFile ini;
    int n = 0;
    E.WriteQVX(ini, n);
    auto c = TQvElement::Clone(E);
    if (c->ClassType() != E.ClassType() || c->ChildCount() != E.ChildCount()) {
        __builtin_trap();
    }
    E.AfterCreateByParam();
}

void CreateOne(const TRttiClass* Cls, const std::string& Text) {
    try {
        std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(Cls, Text);
        Exercise(*e);
    } catch (const TQvElement::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string text(FuzzBytes(Data, Size));
    for (const TKolbrinRegisterRow& r : KolbrinRegister()) {
        // Kernel-shape kinds need the kernel bridge, which this harness does not start.
        if (r.Class->CanCreate() && !r.Class->InheritsFrom(TQvOccElement::StaticClass())) {
            CreateOne(r.Class, text);
        }
    }
    return 0;
}
