// Wrapper base classes: how program objects own or borrow kernel objects, the lazy list of
// borrowed item wrappers, and the exceptions of the kernel layer.
//
// Ownership model. A wrapper (TOpenCascadeCustomObject) holds one TOpenCascadeReference: the
// kernel object's address and a state
//   hNil       no kernel object;
//   hAssigned  borrowed: somebody else frees the object;
//   hOwned     owned: the wrapper frees it when the binding ends (rebinding with another
//              address or state, Finalize, destruction).
// A C++ destructor cannot reach the derived class, so the function that frees an owned object
// is taken from the class when the object is bound (ReleaseProc, normally the class's
// "00_FreeHandle" entry) and kept with the binding. Cached children are members of the
// derived class and are therefore destroyed before the base frees the owner's object; when a
// binding ends otherwise, OnUnbind unbinds them first. A release that fails during destruction
// is logged, never thrown.
//
// A wrapper class over the kernel class K (entries and binder: ocd.kernel.h; the wrapper units
// generate theirs from a wrapper table, see bridge/gen/wrapgen.py):
//
//   class TK : public TOpenCascadeObject {  // TOpenCascadeHandleObject for handle cells
//       QV_CLASS(TK, TOpenCascadeObject)
//   public:
//       TK() = default;                                   // unbound, CppPtr 0
//       static std::unique_ptr<TK> Create(double x) {     // a new owning wrapper
//           auto r = std::make_unique<TK>();
//           r->CreateInstance(E.Create01(x), true);
//           return r;
//       }
//       double Value() const { return E.Value02(*this); }
//       static void FreeHandle(uintptr_t p) { E.FreeHandle(p); }
//   protected:
//       TOcdReleaseProc ReleaseProc() const override { return &FreeHandle; }
//   };
//
// A member returning a new kernel object gives a new owning wrapper to the caller; one
// returning a reference into the owner re-points a cached child (CreateInstance borrowing)
// that lives as a member of the owner. Ownership moves only through ReleaseRefOwnerShip and
// CreateAndMoveReference, never by rebinding the same address as borrowed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"
#include "SysRtti.h"

void OcdClassesInitialize();
void OcdClassesFinalize();

// Errors of the bridge library set.
class eOpenCascadeDll : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOpenCascadeDll"; }
};
// An index outside a list view.
class eOpenCascadeIndex : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOpenCascadeIndex"; }
};
// A broken wrapper contract.
class eOpenCascadeSevere : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOpenCascadeSevere"; }
};

// Frees one kernel object of a class (its "00_FreeHandle" entry).
using TOcdReleaseProc = void (*)(uintptr_t cppPtr);

class TOpenCascadeCustomObject;

// The binding record of one wrapper.
class TOpenCascadeReference {
public:
    QV_NESTED_ENUM(TOpenCascadeReference, TState, hNil, hAssigned, hOwned)

    TState State() const { return FState; }
    uintptr_t CppPtr() const { return FCppPtr; }
    // Refused while owned; otherwise the address is stored as borrowed.
    void SetCppPtr(uintptr_t value);
    bool Assigned() const { return FState != hNil; }

private:
    friend class TOpenCascadeCustomObject;
    void Store(uintptr_t cppPtr, TState state, TOcdReleaseProc release);
    // Owned or borrowed becomes borrowed.
    void Release();

    TState FState = hNil;
    uintptr_t FCppPtr = 0;
    TOcdReleaseProc FRelease = nullptr;
};

// Names the binding name of a wrapper class whose exports are not named after the class
// (the collection wrappers); see BindingClassName.
class TOcdBindingNameAttribute : public TCustomAttribute {
    QV_CLASS(TOcdBindingNameAttribute, TCustomAttribute)
public:
    TOcdBindingNameAttribute() = default;
    explicit TOcdBindingNameAttribute(std::string name) : Name(std::move(name)) {}
    std::string ToString() const override { return Name; }
    std::string Name;
};

// Base of every kernel wrapper. Classes are reflected (QV_CLASS), so a class chosen at run
// time is a `const TRttiClass*` and its Create() is the unbound constructor.
class TOpenCascadeCustomObject : public TObject {
    QV_CLASS(TOpenCascadeCustomObject, TObject)
public:
    TOpenCascadeCustomObject() = default; // unbound; bound later with CreateInstance
    ~TOpenCascadeCustomObject() override;
    TOpenCascadeCustomObject(const TOpenCascadeCustomObject&) = delete;
    TOpenCascadeCustomObject& operator=(const TOpenCascadeCustomObject&) = delete;

    // Binds the wrapper to a kernel address, owning or borrowing. Binding the same address
    // in the same state does nothing; any other binding ends the old one first (an owned
    // object is freed). A null address is bound all the same (the state is then not hNil).
    void CreateInstance(uintptr_t handle, bool ownsHandle);
    template <class P>
    requires std::is_pointer_v<P>
    void CreateInstance(P handle, bool ownsHandle) {
        CreateInstance(reinterpret_cast<uintptr_t>(handle), ownsHandle);
    }
    // Owned becomes borrowed at the same address; nothing happens otherwise.
    void ReleaseRefOwnerShip();
    // Moves the ownership of Source's kernel object to a new wrapper of RefClass; Source
    // stays bound to it, borrowing. Source must own its object.
    static std::unique_ptr<TOpenCascadeCustomObject>
    CreateAndMoveReference(const TRttiClass* refClass, TOpenCascadeCustomObject& source);
    template <class T>
    static std::unique_ptr<T> CreateAndMoveReference(TOpenCascadeCustomObject& source) {
        return std::unique_ptr<T>(
            static_cast<T*>(CreateAndMoveReference(T::StaticClass(), source).release()));
    }
    // Ends the binding; an owned object is freed. The binding is reset also when freeing
    // raises, and the error passes on.
    void Finalize();

    uintptr_t CppPtr() const { return FCppPtr; }
    // Null until the first binding.
    const TOpenCascadeReference* Ref() const { return FRef.get(); }
    TOpenCascadeReference::TState State() const {
        return FRef ? FRef->State() : TOpenCascadeReference::hNil;
    }

    virtual void DumpValues(TObject* sender) {}
    virtual void DumpReferences(TObject* sender) {}
    void DumpBasics(TObject* sender) {}

    // The name that a class's export names are built from: its own class name, or the
    // name of its TOcdBindingNameAttribute.
    static std::string BindingClassName(const TRttiClass* cls);

protected:
    // Called after an owning binding was made.
    virtual void OnInitialize() {}
    // Called whenever a binding ends (freed, re-pointed or finalised): cached children that
    // borrow parts of the old kernel object unbind here, so that a stale child fails the
    // address check instead of reading freed memory.
    virtual void OnUnbind() {}
    // The function that frees an owned object of this class; null in the abstract bases,
    // whose owning instances raise when their binding ends.
    virtual TOcdReleaseProc ReleaseProc() const { return nullptr; }

private:
    void Initialize();
    // Frees the owned object through the function recorded at binding.
    void OnFinalize();

    std::unique_ptr<TOpenCascadeReference> FRef;
    // FRef's address, kept beside it: every kernel call reads it.
    uintptr_t FCppPtr = 0;
    // The class at binding time, for messages during destruction.
    const TRttiClass* FBoundClass = nullptr;
};

using TOpenCascadeObjectCustomClass = const TRttiClass*;

// Base of the wrappers of kernel value and transient objects.
class TOpenCascadeObject : public TOpenCascadeCustomObject {
    QV_CLASS(TOpenCascadeObject, TOpenCascadeCustomObject)
public:
    TOpenCascadeObject() = default;
};

// Base of the wrappers of kernel handle cells. A wrapper of this class itself holds a cell of
// the kernel's base transient class; every cell has the same layout, so one family's release
// frees any of them (bound and defined in ocd.generics).
class TOpenCascadeHandleObject : public TOpenCascadeCustomObject {
    QV_CLASS(TOpenCascadeHandleObject, TOpenCascadeCustomObject)
public:
    TOpenCascadeHandleObject() = default;
    static void FreeHandle(uintptr_t _CppPtr);

protected:
    TOcdReleaseProc ReleaseProc() const override { return &FreeHandle; }
};

// A 1-based view on a list inside another wrapper's kernel object. Items borrow and are
// made once per index, then only re-pointed at the current element.
class TOpenCascadeRefListCustom : public TObject {
    QV_CLASS(TOpenCascadeRefListCustom, TObject)
public:
    using TOnGetListCount = std::function<int32_t(uintptr_t owner)>;
    using TOnGetIndexedReference = std::function<uintptr_t(uintptr_t owner, int32_t index)>;

    TOpenCascadeRefListCustom() = default;
    TOpenCascadeRefListCustom(TOpenCascadeCustomObject* owner,
                              TOpenCascadeObjectCustomClass itemClass,
                              TOnGetListCount onGetListCount,
                              TOnGetIndexedReference onGetIndexedReference);

    // Asked of the kernel at every read.
    int32_t Count() const;
    bool Empty() const { return Count() == 0; }
    bool TryGetItem(int32_t index, TOpenCascadeCustomObject*& res);
    // Raises eOpenCascadeIndex outside 1..Count.
    TOpenCascadeCustomObject* GetItems(int32_t index);
    TOpenCascadeCustomObject* First() { return GetItems(1); }
    TOpenCascadeCustomObject* Last() { return GetItems(Count()); }
    TOpenCascadeCustomObject* operator[](int32_t index) { return GetItems(index); }
    // The cache's own size (positions made so far) and capacity.
    size_t CachedCount() const { return FList.size(); }
    size_t CachedCapacity() const { return FList.capacity(); }

private:
    TOpenCascadeCustomObject* FOwner = nullptr;
    TOpenCascadeObjectCustomClass FItemClass = nullptr;
    TOnGetListCount FOnGetListCount;
    TOnGetIndexedReference FOnGetIndexedReference;
    std::vector<std::unique_ptr<TOpenCascadeCustomObject>> FList;
};
