// Class registry: short class names stored in files turned back into classes of the
// registered modules, and attribute lookups up the parent chain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SysRtti.h"

// The registry without restriction; TSysClassMgr<T> restricts lookups to descendants of T.
class TSysClassMgrBase {
public:
    using TAttributeClass = const TRttiClass*;

    // Adds a module name (one already there, in any case, is ignored).
    static void RegisterUnit(std::string_view name);
    // The registered module names, sorted without regard to case.
    static std::vector<std::string> RegisteredUnits();

    // Tries "Module.ClassName" for each registered module in the list's order.
    static bool TryGetClass(std::string_view className, const TRttiClass*& cls);
    // The first class from the named one up to the root whose own attributes hold an instance
    // of AttrClass or of a descendant.
    static bool TryGetAttribute(std::string_view className, TAttributeClass attrClass,
                                const TCustomAttribute*& attr);
    static bool HasAttribute(std::string_view className, TAttributeClass attrClass);
    template <class A> static bool TryGetAttribute(std::string_view className, const A*& attr) {
        const TCustomAttribute* found = nullptr;
        bool ok = TryGetAttribute(className, A::StaticClass(), found);
        attr = static_cast<const A*>(found);
        return ok;
    }
    // The same search starting from a class.
    static bool TryGetAttributeOfClass(const TRttiClass* cls, TAttributeClass attrClass,
                                       const TCustomAttribute*& attr);
};

template <class T = TObject> class TSysClassMgr : public TSysClassMgrBase {
public:
    // As the unrestricted lookup, true only when the class is T or descends from it; a class
    // of another kind is still handed back in Cls.
    static bool TryGetClass(std::string_view className, const TRttiClass*& cls) {
        return TSysClassMgrBase::TryGetClass(className, cls) && cls->InheritsFrom(T::StaticClass());
    }
    // A new instance of the named class; null when the name is unknown, of another kind or
    // has no default construction.
    static std::unique_ptr<T> TryCreate(std::string_view className) {
        const TRttiClass* cls = nullptr;
        if (!TryGetClass(className, cls)) {
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(cls->Create().release()));
    }
};

void SysClassMgrInitialize();
void SysClassMgrFinalize();
