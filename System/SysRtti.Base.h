// Root class of the framework and the declaration macro of reflected classes; the registry
// behind them is SysRtti.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

class TObject;
class TRttiType;
class TRttiClass;
template <class C> class TRttiClassBuilder;

// Declares, inside a class body, what a reflected class needs: its descriptor, the virtual
// class query and the description hook that the unit's QV_RTTI_CLASS block defines.
#define QV_CLASS(Class, Parent)                                                                    \
public:                                                                                            \
    using inherited = Parent;                                                                      \
    static const ::TRttiClass* StaticClass();                                                      \
    const ::TRttiClass* ClassType() const override {                                               \
        return StaticClass();                                                                      \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    friend class ::TRttiClassBuilder<Class>;                                                       \
    static void RttiDescribe(::TRttiClassBuilder<Class>& c);                                       \
    template <class X = Class> static constexpr bool RttiCreatable() {                             \
        return !std::is_abstract_v<X> && requires {                                                \
            new X();                                                                               \
        };                                                                                         \
    }                                                                                              \
    template <class X = Class> static ::TObject* RttiNew() {                                       \
        if constexpr (std::is_abstract_v<X> || !requires { new X(); }) {                           \
            return nullptr;                                                                        \
        } else {                                                                                   \
            return new X();                                                                        \
        }                                                                                          \
    }                                                                                              \
                                                                                                   \
public:

// Types are looked up when first asked for, so that a class may hold fields of its own type.
using TRttiTypeGetter = const TRttiType* (*)();

// Root of every reflected class; carries the class-name operations of all framework classes.
class TObject {
public:
    virtual ~TObject() = default;
    static const TRttiClass* StaticClass();
    virtual const TRttiClass* ClassType() const { return StaticClass(); }

    std::string GetClassName() const;
    std::string ClassName() const { return GetClassName(); }
    std::string QualifiedClassName() const;
    bool InheritsFrom(const TRttiClass* cls) const;
    bool InheritsFromClassName(std::string_view name) const;
    std::string ClassAndParentsToString() const;

private:
    friend class TRttiClassBuilder<TObject>;
    static void RttiDescribe(TRttiClassBuilder<TObject>& c);
    template <class X = TObject> static constexpr bool RttiCreatable() { return true; }
    template <class X = TObject> static TObject* RttiNew() { return new X(); }
};

// The class-name operations as module functions ("nil" for no object).
std::string ObjectClassName(const TObject* obj);
bool ObjectInheritsFromClassName(const TObject* obj, std::string_view name);
// The class and its parents from the class itself up to the root, joined by ";".
std::string ObjectClassAndParentsText(const TObject* obj);
std::string ClassAndParentsText(const TRttiClass* cls);
