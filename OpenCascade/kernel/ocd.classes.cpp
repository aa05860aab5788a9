// Wrapper base classes and their ownership of kernel objects.
#include "ocd.classes.h"

#include "SysLogger.h"

// Ties wrapper objects to kernel objects and decides who frees them. A reference holds the
// address, a state (nil, assigned or owned) and, only when owned, the procedure that frees the
// object. CreateInstance binds a wrapper, Finalize unbinds it and frees what it owns, and the
// destructor calls Finalize for owners. The list makes its item wrappers on demand and binds them
// without ownership on each access.
QV_RTTI_CLASS(ocd.classes, TOcdBindingNameAttribute) {}
QV_RTTI_CLASS(ocd.classes, TOpenCascadeCustomObject) {}
QV_RTTI_CLASS(ocd.classes, TOpenCascadeObject) {}
QV_RTTI_CLASS(ocd.classes, TOpenCascadeHandleObject) {}
QV_RTTI_CLASS(ocd.classes, TOpenCascadeRefListCustom) {}

void OcdClassesInitialize() {
    RegisterRttiTypes<TOcdBindingNameAttribute, TOpenCascadeCustomObject, TOpenCascadeObject,
                      TOpenCascadeHandleObject, TOpenCascadeRefListCustom>();
}

void OcdClassesFinalize() {}

// ---- TOpenCascadeReference -----------------------------------------------------------------

void TOpenCascadeReference::SetCppPtr(uintptr_t value) {
    QV_ASSERT_MSG(FState != hOwned, "TOpenCascadeReference.CppPtr: owned");
    // Repeats the asserted condition, so that an owned address is not overwritten, and its object
    // lost, even if execution goes on after the assertion.
    if (FState != hOwned) {
        Store(value, hAssigned, nullptr);
    }
}

void TOpenCascadeReference::Store(uintptr_t cppPtr, TState state, TOcdReleaseProc release) {
    FCppPtr = cppPtr;
    FState = state;
    FRelease = state == hOwned ? release : nullptr;
}

// Gives up ownership without freeing: the address stays readable, but freeing the object is now up
// to someone else.
void TOpenCascadeReference::Release() {
    QV_ASSERT_MSG(FState != hNil, "TOpenCascadeReference.Release: hNil");
    if (FState != hNil) {
        Store(FCppPtr, hAssigned, nullptr);
    }
}

// ---- TOpenCascadeCustomObject --------------------------------------------------------------

TOpenCascadeCustomObject::~TOpenCascadeCustomObject() {
    if (!FRef || FRef->State() != TOpenCascadeReference::hOwned) {
        return;
    }
    // An exception leaving a destructor would end the program, so a failed release is only logged.
    // The message prefers the class noted at binding, because the derived part of the object is
    // already gone here.
    try {
        Finalize();
    } catch (const std::exception& e) {
        try {
            GlobalLogger().Error(SafeFormat("%s: Kernel-Objekt beim Freigeben nicht freigegeben",
                                            {FBoundClass ? FBoundClass->Name() : ClassName()}),
                                 e);
        } catch (...) {
            // no log yet or any more: nothing else to tell it to
        }
    }
}

void TOpenCascadeCustomObject::CreateInstance(uintptr_t handle, bool ownsHandle) {
    const auto wanted =
        ownsHandle ? TOpenCascadeReference::hOwned : TOpenCascadeReference::hAssigned;
    if (FRef) {
        // Binding again to the same address with the same ownership must do nothing; going on
        // would free an owned object and then keep its dead address.
        if (FRef->CppPtr() == handle && FRef->State() == wanted) {
            return;
        }
        Finalize();
    } else {
        FRef = std::make_unique<TOpenCascadeReference>();
    }
    FBoundClass = ClassType();
    // The release procedure is fetched now, while the wrapper is complete, and kept in the
    // reference for the destructor's use.
    FRef->Store(handle, wanted, ownsHandle ? ReleaseProc() : nullptr);
    FCppPtr = handle;
    Initialize();
}

void TOpenCascadeCustomObject::ReleaseRefOwnerShip() {
    if (FRef && FRef->State() != TOpenCascadeReference::hNil) {
        FRef->Release();
    }
}

// Hands ownership from source to a new wrapper of refClass. Afterwards both hold the same address,
// the result as hOwned and source as hAssigned, so source must not be used once the result has
// freed the object.
std::unique_ptr<TOpenCascadeCustomObject>
TOpenCascadeCustomObject::CreateAndMoveReference(const TRttiClass* refClass,
                                                 TOpenCascadeCustomObject& source) {
    QV_ASSERT_MSG(source.State() == TOpenCascadeReference::hOwned,
                  "CreateAndMoveReference: source does not own");
    QV_ASSERT(refClass && refClass->InheritsFrom(TOpenCascadeCustomObject::StaticClass()));
    const uintptr_t address = source.CppPtr();
    std::unique_ptr<TObject> made = refClass->Create();
    auto* wrapper = dynamic_cast<TOpenCascadeCustomObject*>(made.get());
    QV_ASSERT_MSG(wrapper, "CreateAndMoveReference: " + refClass->Name() + " not creatable");
    if (!wrapper) {
        return nullptr;
    }
    // Until here made still deletes the object if the cast fails; from here on result is its
    // single owner.
    made.release();
    std::unique_ptr<TOpenCascadeCustomObject> result(wrapper);
    result->CreateInstance(address, true);
    source.FRef->Release();
    return result;
}

void TOpenCascadeCustomObject::Initialize() {
    if (State() == TOpenCascadeReference::hOwned) {
        OnInitialize();
    }
}

void TOpenCascadeCustomObject::Finalize() {
    if (!FRef) {
        return;
    }
    try {
        // Runs for borrowed objects too, and before the release, while the address is still bound.
        OnUnbind();
        if (FRef->State() == TOpenCascadeReference::hOwned) {
            OnFinalize();
        }
    } catch (...) {
        // The reference becomes nil on failure as well, so the destructor does not try to free the
        // object a second time.
        FRef->Store(0, TOpenCascadeReference::hNil, nullptr);
        FCppPtr = 0;
        throw;
    }
    FRef->Store(0, TOpenCascadeReference::hNil, nullptr);
    FCppPtr = 0;
}

void TOpenCascadeCustomObject::OnFinalize() {
    // Without a stored procedure this default cannot free anything; such a class has to do its own
    // release and not call this method.
    if (!FRef->FRelease) {
        throw eOpenCascadeSevere(SafeFormat("%s.OnFinalize darf nicht inherited aufrufen",
                                            {FBoundClass ? FBoundClass->Name() : ClassName()}));
    }
    // Nothing was made at address 0, so there is nothing to free.
    if (FRef->CppPtr() != 0) {
        FRef->FRelease(FRef->CppPtr());
    }
}

// The name given by the attribute wins; without one the class's own RTTI name is used.
std::string TOpenCascadeCustomObject::BindingClassName(const TRttiClass* cls) {
    QV_ASSERT(cls);
    for (const auto& attr : cls->GetAttributes()) {
        if (auto* named = dynamic_cast<const TOcdBindingNameAttribute*>(attr.get())) {
            return named->Name;
        }
    }
    return cls->Name();
}

// ---- TOpenCascadeRefListCustom -------------------------------------------------------------

TOpenCascadeRefListCustom::TOpenCascadeRefListCustom(TOpenCascadeCustomObject* owner,
                                                     TOpenCascadeObjectCustomClass itemClass,
                                                     TOnGetListCount onGetListCount,
                                                     TOnGetIndexedReference onGetIndexedReference)
    : FOwner(owner), FItemClass(itemClass), FOnGetListCount(std::move(onGetListCount)),
      FOnGetIndexedReference(std::move(onGetIndexedReference)) {}

int32_t TOpenCascadeRefListCustom::Count() const {
    return FOnGetListCount(FOwner ? FOwner->CppPtr() : 0);
}

// Indexes are 1-based as in the kernel: index 3 uses slot 2. Out of range gives false and a null
// res. The wrapper belongs to the list, and later calls with the same index return the same
// object.
bool TOpenCascadeRefListCustom::TryGetItem(int32_t index, TOpenCascadeCustomObject*& res) {
    res = nullptr;
    if (index < 1 || index > Count()) {
        return false;
    }
    const size_t pos = static_cast<size_t>(index - 1);
    if (pos < FList.size()) {
        res = FList[pos].get();
    }
    if (!res) {
        if (pos >= FList.size()) {
            if (FList.capacity() <= FList.size()) {
                const size_t cap = FList.capacity();
                // Starting empty, this asks for 16, 32, 48 and 64 slots, then 128, which keeps
                // reallocations few when items are read in sequence.
                FList.reserve(cap < 64 ? cap + 16 : cap + 64);
            }
            // Slots skipped by a jump to a higher index stay null until they are asked for.
            FList.resize(pos + 1);
        }
        QV_ASSERT(!FList[pos]);
        std::unique_ptr<TObject> made = FItemClass->Create();
        auto* item = dynamic_cast<TOpenCascadeCustomObject*>(made.get());
        QV_ASSERT_MSG(item, "TOpenCascadeRefListCustom: " + FItemClass->Name() + " not creatable");
        if (!item) {
            return false;
        }
        made.release();
        FList[pos].reset(item);
        res = item;
    }
    // The address is fetched anew on each access, as it may have changed since the last one; if it
    // has not, CreateInstance returns at once.
    res->CreateInstance(FOnGetIndexedReference(FOwner->CppPtr(), index), false);
    return true;
}

// The raising form of TryGetItem; the message names the valid range.
TOpenCascadeCustomObject* TOpenCascadeRefListCustom::GetItems(int32_t index) {
    TOpenCascadeCustomObject* res = nullptr;
    if (!TryGetItem(index, res)) {
        throw eOpenCascadeIndex(
            SafeFormat("%s: %s %d (%d..%d)", {ClassName(), "no item at index", index, 1, Count()}));
    }
    return res;
}
