// Fuzz harness of the strut file: the input is "StrutParams.xml". The manager keeps what it could
// read and is loaded; what it keeps is written and read back to the same sets; every universal
// set with a kind builds its strut, possibly one marked as faulty, never an assertion.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CatalogueModules.h"
#include "FuzzElementStart.h"
#include "QvStruts.h"
#include "SolidModules.h"
#include "SysKernel.h"
#include "SysXML.h"

namespace {
void Start() {
    if (FuzzStartElements()) {
        InitializeSolidModules();
        InitializeCatalogueModules();
    }
}

template <class TDict> bool SameSets(const TDict& A, const TDict& B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (const auto& [name, p] : A) {
        const auto it = B.find(name);
        if (it == B.end() || XmlObjectToString(*p) != XmlObjectToString(*it->second)) {
            return false;
        }
    }
    return true;
}

void BuildStruts(TQvStrutManager& M) {
    for (auto& [name, p] : M.UniParams()) {
        if (p->FKind == TQvStrutUniBase::sukNone) {
            continue;
        }
        try {
            std::unique_ptr<TQvStrutUniBase> s = TQvStrutFactory::CreateStrut(*p);
            if (s->ChildCount() == 0 && !s->Tagged(tgHasError)) {
                __builtin_trap();
            }
        } catch (const TQvElement::eMinor&) {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string file = FuzzWriteScratch("StrutParams.xml", FuzzBytes(Data, Size));
    const std::string saved = JoinPath(FuzzScratchFolder(), "saved.xml");
    FuzzRun([&] {
        TQvStrutManager m;
        m.LoadFromFile(file);
        if (m.ParamsState() != sInitialized || !m.SaveToFile(saved)) {
            __builtin_trap();
        }
        TQvStrutManager again;
        again.LoadFromFile(saved);
        if (XmlDocumentManager().Result() != TSysXmlDocumentManager::resOk ||
            !SameSets(m.StdParams(), again.StdParams()) ||
            !SameSets(m.UniParams(), again.UniParams())) {
            __builtin_trap();
        }
        BuildStruts(m);
    });
    return 0;
}
