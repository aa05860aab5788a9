// Fuzz harness of the creation-parameter texts of the kit's part kinds: the first byte picks a
// class registered under one of the kit's modules, the rest is its parameter text; a part made
// so rebuilds its stack and writes its text. Every text ends in a part or in the element's minor
// error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "KitModules.h"
#include "QvBase.h"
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
    if (FuzzStartElements()) {
        // Flexible parts look into the resource folder: it lies in the scratch folder.
        const std::string root = FuzzScratchFolder();
        setenv("XDG_DATA_DIRS", JoinPath(root, "share").c_str(), 1);
        ForceFolderPath(JoinPath3(JoinPath(root, "share"), "Halvor", "Qv-Fuzz"));
        TSysWinDirs::SetBinDir(root);
        TSysWinDirs::Init("Halvor", "Qv-Fuzz", "", 0);
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
        classes = KitClasses();
    }
    return classes;
}

void CreateOne(const TRttiClass* Cls, const std::string& Text) {
    try {
        std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(Cls, Text);
        e->AfterCreateByParam();
        if (auto* t = dynamic_cast<TQvTreeContainer*>(e.get())) {
            t->StackRebuild();
        }
        (void)e->SaveToString();
        TSysIniFile ini;
        int n = 0;
        e->WriteQVX(ini, n);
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
