// Fuzz harness of the creation-parameter texts of the kit's part kinds: the first byte picks a
// class registered under one of the kit's modules, the rest is its parameter text, as a reloaded
// element line carries it. A part made so validates, rebuilds its stack, writes its section and
// its line, clones and runs its second creation step; every text ends in such a part or in the
// element's minor error. Kinds drawn from kernel shapes are left out (no kernel bridge here).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CatalogueModules.h"
#include "FuzzKitStart.h"
#include "KitModules.h"
#include "QvBase.h"
#include "QvOccElement.h"
#include "SolidModules.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {
// The modules of the kit library whose classes are created from parameter texts; later units
// of the library join by their module name.
const char* const KitUnits[] = {"QvKinematik", "QvSchlitten", "QvKinRobot",
                                "CncParts",    "DeaParts",    "QvKolbrin"};

std::vector<const TRttiClass*> KitClasses() {
    std::vector<const TRttiClass*> r;
    for (const TRttiType* t : RegisteredRttiTypes()) {
        const TRttiClass* c = t->AsClass();
        if (c && c->CanCreate() && c->InheritsFrom(TQvElement::StaticClass()) &&
            !c->InheritsFrom(TQvOccElement::StaticClass()) &&
            std::find(std::begin(KitUnits), std::end(KitUnits), t->UnitName()) !=
                std::end(KitUnits)) {
            r.push_back(c);
        }
    }
    std::sort(r.begin(), r.end(),
              [](const TRttiClass* a, const TRttiClass* b) { return a->Name() < b->Name(); });
    return r;
}

const std::vector<const TRttiClass*>& Start() {
    static std::vector<const TRttiClass*> classes;
    if (FuzzStartKit()) {
        classes = KitClasses();
    }
    return classes;
}

void CreateOne(const TRttiClass* Cls, const std::string& Text) {
    try {
        std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(Cls, Text);
        if (e->VolumeList().Count() < 1) {
            __builtin_trap();
        }
        e->AfterCreateByParam();
        if (auto* t = dynamic_cast<TQvTreeContainer*>(e.get())) {
            t->StackRebuild();
        }
        (void)e->PositionInfo();
        (void)e->SaveToString();
        (void)e->GetAdditionalQvParams();
        TSysIniFile ini;
        int n = 0;
        e->WriteQVX(ini, n);
        auto c = TQvElement::Clone(*e);
        if (c->ClassType() != e->ClassType() || c->ChildCount() != e->ChildCount()) {
            __builtin_trap();
        }
    } catch (const TQvElement::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::vector<const TRttiClass*>& classes = Start();
    if (Size < 1 || classes.empty()) {
        return 0;
    }
    const TRttiClass* cls = classes[Data[0] % classes.size()];
    CreateOne(cls, std::string(FuzzBytes(Data + 1, Size - 1)));
    return 0;
}
