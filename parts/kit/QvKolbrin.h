// The positioning-kit part bases: plain parts, parts with the standard article-number caption,
// molecules and kinematic molecules; their binding to a kit profile through the class-name
// suffix and the class attribute, and the factory that creates a family member for a profile.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "QvAttributes.h"
#include "QvBase.h"
#include "QvIndicons.h"
#include "QvZylinder.h"
#include "SysClassMgr.h"
#include "SysVarRec.h"

// Constructor tag of the kit classes. A subclass passes it on to its base, so that only the
// public constructor of the class actually made runs the construction chain (AfterConstruction)
// once the object is complete; that chain sees the leaf's class, attribute and suffix profile.
struct TKTRXStep {};

// The constructors every kit class declares: the two public ones run AfterConstruction, the
// tagged one serves subclasses.
#define QV_KTRX_PUBLIC_CTORS(Class)                                                                \
public:                                                                                            \
    Class() : Class(TKTRXStep{}) {                                                                 \
        AfterConstruction();                                                                       \
    }                                                                                              \
    Class(const std::string& Name, TQvProfile Profil, bool Persistent = true)                      \
        : Class(TKTRXStep{}, Name, Profil, Persistent) {                                           \
        AfterConstruction();                                                                       \
    }
#define QV_KTRX_CTORS(Class, Parent)                                                               \
    QV_KTRX_PUBLIC_CTORS(Class)                                                                    \
    explicit Class(TKTRXStep S, const std::string& Name = {}, TQvProfile Profil = apNone,          \
                   bool Persistent = true)                                                         \
        : Parent(S, Name, Profil, Persistent) {}
// The tagged constructor of a base on an element class of the element model.
#define QV_KTRX_BASE_CTORS(Class, Parent)                                                          \
    QV_KTRX_PUBLIC_CTORS(Class)                                                                    \
    explicit Class(TKTRXStep, const std::string& Name = {}, TQvProfile Profil = apNone,            \
                   bool Persistent = true)                                                         \
        : Parent(Name, Profil, Persistent) {}

// A kit class whose construction step is its own (defined in its unit).
#define QV_KTRX_OWN_CLASS(Class, Parent)                                                           \
    class Class : public Parent {                                                                  \
        QV_CLASS(Class, Parent)                                                                    \
        QV_KTRX_CTORS(Class, Parent)                                                               \
    protected:                                                                                     \
        void AfterConstruction() override;                                                         \
    };

class TQvKTRX : public TQvElement {
    QV_CLASS(TQvKTRX, TQvElement)
    QV_KTRX_BASE_CTORS(TQvKTRX, TQvElement)
public:
    QV_EXCEPTIONS(TQvKTRX);

    // The three characters after a "_" fourth from the end; empty otherwise.
    static std::string GetProfileExtensionFrom(std::string_view ClassName);
    // "25D", "25T", "40D", "40T" (exact) to the kit profiles; anything else apNone.
    static TQvProfile ProfileFromExtension(std::string_view Extension);
    static TQvProfile ExtractProfileFromClassName(std::string_view ClassName);
    // The suffix profile and the number written directly before the "_"; true when it is > 0.
    static bool TryExtractProfileAndLen(std::string_view ClassName, TQvProfile& Profile,
                                        double& Len);
    bool TryExtractProfileAndLen(TQvProfile& Profile, double& Len) const {
        return TryExtractProfileAndLen(ClassName(), Profile, Len);
    }
    // A profile set before is kept, an attribute profile wins over the suffix; the attribute's
    // article number fills an empty one. True when the class carries an attribute.
    static bool TryInitProfileAndBaseArtNrFromAttribute(TQvElement& Element);
    // The kit attribute of the element's class or of a parent; null when none carries one.
    static const TKTRXAttribute* AttributeOf(const TQvElement& Element);

    std::string ProfileExtension() const { return GetProfileExtensionFrom(ClassName()); }
    static void RegisterRtti() {}

protected:
    virtual void AfterConstruction();
    // The base reader runs first; then the construction again, so that the name, box and
    // colour of the part kind win over the line's keys.
    void OnCreateByParam() override;
};

class TQvKTRXWithStdCaption : public TQvKTRX {
    QV_CLASS(TQvKTRXWithStdCaption, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRXWithStdCaption, TQvKTRX)

protected:
    void MakeCaption() override;
};

class TQvKTRXMolecule : public TQvMolecule {
    QV_CLASS(TQvKTRXMolecule, TQvMolecule)
    QV_KTRX_BASE_CTORS(TQvKTRXMolecule, TQvMolecule)
public:
    std::string ProfileExtension() const { return TQvKTRX::GetProfileExtensionFrom(ClassName()); }
    static void RegisterRtti() {}

protected:
    virtual void AfterConstruction();
    // Keeps the children, name and box the construction built; takes a "Profil=" of the line.
    void OnCreateByParam() override;
    // The clone's construction built children already: the source's replace them.
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
};

class TQvKTRXKinMolecule : public TQvKinMolecule {
    QV_CLASS(TQvKTRXKinMolecule, TQvKinMolecule)
    QV_KTRX_BASE_CTORS(TQvKTRXKinMolecule, TQvKinMolecule)
public:
    // A screw stacked on the first child, placed by the transformation text TMS.
    TQvElement* AddSchraube(TQvSchraube::TKind Kind, double Diam, double Len,
                            const std::string& TMS);
    TQvElement* AddSchraube(TQvSchraube::TKind Kind, double Diam, double Len, std::string_view Fmt,
                            TVarRecs Args) {
        return AddSchraube(Kind, Diam, Len, SafeFormat(Fmt, Args));
    }
    // An invisible end of the stack on the child Idx (negative from the end).
    void AddTerminator(int Idx);
    static void RegisterRtti() {}

protected:
    virtual void AfterConstruction();
    void OnCreateByParam() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
};

// The kit screw, creatable by name.
class TQvKTRX_Schraube : public TQvSchraube {
    QV_CLASS(TQvKTRX_Schraube, TQvSchraube)
public:
    TQvKTRX_Schraube() : TQvSchraube(StaticClass()) {}
    static void RegisterRtti() {}

protected:
    explicit TQvKTRX_Schraube(const TRttiClass* Cls) : TQvSchraube(Cls) {}
};

// Creates family members for a profile; never instantiated.
class TQvKTRXFactory {
public:
    TQvKTRXFactory() = delete;
    // ClassName "_" and the profile's suffix, looked up among the registered element classes;
    // null (after the assertion) when that leaf is not registered.
    static std::unique_ptr<TQvElement> CreateBy(const std::string& ClassName, TQvProfile Profile);
    static std::unique_ptr<TQvElement> CreateBy(std::string_view ClassNameFormat, TVarRecs Args,
                                                TQvProfile Profile) {
        return CreateBy(SafeFormat(ClassNameFormat, Args), Profile);
    }
    // The family member of T (T's class name, then Infix) for the profile.
    template <class T> static std::unique_ptr<T> CreateBy(TQvProfile Profile) {
        return CreateBy<T>(std::string(), Profile);
    }
    template <class T>
    static std::unique_ptr<T> CreateBy(const std::string& Infix, TQvProfile Profile) {
        std::unique_ptr<TQvElement> e =
            CreateBy(SafeFormat("%s%s", {T::StaticClass()->Name(), Infix}), Profile);
        if (!e) {
            return nullptr;
        }
        if (!e->InheritsFrom(T::StaticClass())) {
            NotOfType(*e, T::StaticClass());
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(e.release()));
    }
    template <class T>
    static std::unique_ptr<T> CreateBy(std::string_view InfixFormat, TVarRecs Args,
                                       TQvProfile Profile) {
        return CreateBy<T>(SafeFormat(InfixFormat, Args), Profile);
    }

private:
    static void NotOfType(const TQvElement& E, const TRttiClass* T);
};

// The classes the module's start-up names, in the register's order.
const std::vector<const TRttiClass*>& KolbrinStartupClasses();

void QvKolbrinInitialize();
void QvKolbrinFinalize();
