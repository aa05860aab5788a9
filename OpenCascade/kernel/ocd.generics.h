// Typed lazy lists over kernel-side sequences, usable in range-for, and the release of a
// generic handle cell.
//
// A TOpenCascadeRefList<T> hands out items of the wrapper class T; each index keeps one item
// wrapper, re-pointed (borrowing) at every access. Nested lists of the wrapper classes
// ("TGeom_BezierCurve.TPoleList") derive from one instance and add only their own name.
//
//   for (Tgp_Pnt& p : curve.PoleList()) { ... }   // Count is asked anew at every step
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "ocd.kernel.h"

void OcdGenericsInitialize();
void OcdGenericsFinalize();

template <class T> class TOpenCascadeRefList : public TOpenCascadeRefListCustom {
    QV_CLASS(TOpenCascadeRefList<T>, TOpenCascadeRefListCustom)
public:
    TOpenCascadeRefList() = default;
    TOpenCascadeRefList(TOpenCascadeCustomObject* owner, TOnGetListCount onGetListCount,
                        TOnGetIndexedReference onGetIndexedReference)
        : TOpenCascadeRefListCustom(owner, T::StaticClass(), std::move(onGetListCount),
                                    std::move(onGetIndexedReference)) {}

    // Raises eOpenCascadeIndex outside 1..Count.
    T& GetItems(int32_t index) {
        return static_cast<T&>(*TOpenCascadeRefListCustom::GetItems(index));
    }
    T& operator[](int32_t index) { return GetItems(index); }
    bool TryGetItem(int32_t index, T*& res) {
        TOpenCascadeCustomObject* item = nullptr;
        const bool found = TOpenCascadeRefListCustom::TryGetItem(index, item);
        res = static_cast<T*>(item);
        return found;
    }
    T& First() { return GetItems(1); }
    T& Last() { return GetItems(Count()); }

    // Position 0 before the first item; MoveNext reads Count anew at every step.
    class TEnumerator {
    public:
        explicit TEnumerator(TOpenCascadeRefList& owner) : FOwner(&owner) {}
        bool MoveNext() {
            ++FCurr;
            if (FCurr <= FOwner->Count()) {
                return true;
            }
            --FCurr;
            return false;
        }
        T& Current() const { return FOwner->GetItems(FCurr); }

    private:
        TOpenCascadeRefList* FOwner;
        int32_t FCurr = 0;
    };
    std::unique_ptr<TEnumerator> GetEnumerator() { return std::make_unique<TEnumerator>(*this); }

    // Range-for over an enumerator.
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        explicit iterator(TOpenCascadeRefList& owner) : FEnum(owner), FMore(FEnum.MoveNext()) {}
        T& operator*() const { return FEnum.Current(); }
        iterator& operator++() {
            FMore = FEnum.MoveNext();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return !FMore; }

    private:
        TEnumerator FEnum;
        bool FMore;
    };
    iterator begin() { return iterator(*this); }
    std::default_sentinel_t end() { return {}; }
};

// "TOpenCascadeRefList<ocd.gp.Tgp_Pnt>"
template <class T> const ::TRttiClass* TOpenCascadeRefList<T>::StaticClass() {
    static const std::string name =
        "TOpenCascadeRefList<" + T::StaticClass()->QualifiedName() + ">";
    static const ::TRttiClass* const cls =
        ::TRttiClassBuilder<TOpenCascadeRefList<T>>::Make("ocd.generics", name.c_str());
    return cls;
}
template <class T>
void TOpenCascadeRefList<T>::RttiDescribe(::TRttiClassBuilder<TOpenCascadeRefList<T>>&) {}
