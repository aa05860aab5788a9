// Class registry: the sorted list of registered modules and the lookups through it.
#include "SysClassMgr.h"

#include "RtlStrings.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace {

// Keeps a sorted list of module names and finds a class by trying its short name behind each of
// them. Attribute lookups find the class first and then climb its parents. SysClassMgrInitialize
// must run before any other call, and the lock lets many readers share the list while a
// registration has it alone.
struct TUnits {
    std::shared_mutex Lock;
    std::vector<std::string> Names;
};
std::unique_ptr<TUnits> GUnits;

TUnits& Units() {
    QV_ASSERT_MSG(GUnits != nullptr, "SysClassMgr is not initialised");
    return *GUnits;
}

} // namespace

void TSysClassMgrBase::RegisterUnit(std::string_view name) {
    TUnits& u = Units();
    std::unique_lock lock(u.Lock);
    auto it = std::lower_bound(
        u.Names.begin(), u.Names.end(), name,
        [](const std::string& a, std::string_view b) { return CompareText(a, b) < 0; });
    // The lower bound is the only place an equal name can be. With Alpha and Gamma listed, "beta"
    // goes between them; a later "BETA" changes nothing.
    if (it == u.Names.end() || CompareText(*it, name) != 0) {
        u.Names.insert(it, std::string(name));
    }
}

std::vector<std::string> TSysClassMgrBase::RegisteredUnits() {
    TUnits& u = Units();
    std::shared_lock lock(u.Lock);
    return u.Names;
}

bool TSysClassMgrBase::TryGetClass(std::string_view className, const TRttiClass*& cls) {
    cls = nullptr;
    // Walks a copy, so the lock is not held during the type lookups. When two modules have the
    // class, the first in sorted order wins, not the first registered.
    for (const std::string& unit : RegisteredUnits()) {
        const TRttiType* type = FindRttiType(unit + "." + std::string(className));
        if (type && type->AsClass()) {
            cls = type->AsClass();
            return true;
        }
    }
    return false;
}

bool TSysClassMgrBase::TryGetAttributeOfClass(const TRttiClass* cls, TAttributeClass attrClass,
                                              const TCustomAttribute*& attr) {
    attr = nullptr;
    for (const TRttiClass* c = cls; c; c = c->ClassParent()) {
        if (TSysRtti::TryGetAttribute(c, attrClass, attr)) {
            return true;
        }
    }
    return false;
}

bool TSysClassMgrBase::TryGetAttribute(std::string_view className, TAttributeClass attrClass,
                                       const TCustomAttribute*& attr) {
    attr = nullptr;
    const TRttiClass* cls = nullptr;
    return TryGetClass(className, cls) && TryGetAttributeOfClass(cls, attrClass, attr);
}

bool TSysClassMgrBase::HasAttribute(std::string_view className, TAttributeClass attrClass) {
    // Needs no initial value, as TryGetAttribute sets it to null first.
    const TCustomAttribute* attr;
    return TryGetAttribute(className, attrClass, attr);
}

void SysClassMgrInitialize() {
    GUnits = std::make_unique<TUnits>();
}
void SysClassMgrFinalize() {
    GUnits.reset();
}
