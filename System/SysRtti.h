// Reflection registry: qualified class names, creation by name, parents, attributes, fields,
// methods and enumeration names, filled by registration macros at module start.
//
// A reflected class derives from TObject, names itself in its body and describes its fields
// and methods in its unit:
//
//   class TFoo : public TBar {
//       QV_CLASS(TFoo, TBar)
//   public:
//       int FCount = 0;
//       std::string GetExternalName();
//   };
//
//   QV_RTTI_CLASS(QvBase, TFoo) {   // module name, class name (inside the class's namespace)
//       QV_CLASS_ATTRIBUTE(xmlExternalAttribute());
//       QV_FIELD(FCount);
//       QV_METHOD(GetExternalName);
//   }
//
// and the unit's module start calls RegisterRttiTypes<TFoo, ...>() so that the classes can be
// found by their qualified names ("QvBase.TFoo").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"
#include "SysRtti.Base.h"
#include "SysWin.h"

class TRttiStructuredType;
class TValue;

// The kinds of reflected types, in the order their names are shown.
enum class TTypeKind : uint8_t {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure,
};
std::string TypeKindName(TTypeKind kind);

// Raised when a value or a type is used as what it is not.
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EInvalidCast"; }
};

// Base of the attributes attached to classes and fields.
class TCustomAttribute : public TObject {
    QV_CLASS(TCustomAttribute, TObject)
public:
    // The attribute's text in dumps.
    virtual std::string ToString() const;
};
using TAttributeList = std::vector<std::shared_ptr<const TCustomAttribute>>;

// ---- values ----------------------------------------------------------------------------------

// A value of a reflected type. Ordinals (integers, characters, enumerations, Booleans) are
// held as 64-bit integers, records and arrays as an owned copy.
class TValue {
public:
    TValue() = default;
    static TValue FromOrdinal(const TRttiType* type, int64_t value);
    static TValue FromFloat(const TRttiType* type, double value);
    static TValue FromString(const TRttiType* type, std::string value);
    static TValue FromObject(const TRttiType* type, TObject* value);
    static TValue FromClass(const TRttiType* type, const TRttiClass* value);
    // An owned copy of a record, array or list.
    template <class T> static TValue FromCopy(const TRttiType* type, const T& value) {
        TValue v;
        v.FType = type;
        v.FData = std::shared_ptr<void>(std::make_shared<T>(value));
        return v;
    }

    template <class T> static TValue From(const T& value);
    template <class T> T AsType() const;

    bool IsEmpty() const { return FType == nullptr; }
    const TRttiType* TypeInfo() const { return FType; }
    TTypeKind Kind() const;

    bool IsOrdinal() const { return std::holds_alternative<int64_t>(FData); }
    int64_t AsOrdinal() const;
    int AsInteger() const;
    int64_t AsInt64() const { return AsOrdinal(); }
    bool AsBoolean() const;
    double AsExtended() const;
    const std::string& AsString() const;
    TObject* AsObject() const;
    const TRttiClass* AsClass() const;
    // The stored record or array; null for other values.
    const void* GetReferenceToRawData() const;

    // The value's text: numbers, names of enumerations, texts, "(TClass)" for objects.
    std::string ToString() const;

private:
    const TRttiType* FType = nullptr;
    std::variant<std::monostate, int64_t, double, std::string, TObject*, const TRttiClass*,
                 std::shared_ptr<void>>
        FData;
};

// ---- types -----------------------------------------------------------------------------------

class TRttiType {
public:
    TRttiType(std::string unitName, std::string name, TTypeKind kind, size_t size);
    virtual ~TRttiType() = default;
    TRttiType(const TRttiType&) = delete;
    TRttiType& operator=(const TRttiType&) = delete;

    const std::string& Name() const { return FName; }
    const std::string& UnitName() const { return FUnitName; }
    // "Unit.Name", or the name alone for the built-in types.
    std::string QualifiedName() const;
    TTypeKind TypeKind() const { return FKind; }
    size_t TypeSize() const { return FSize; }
    bool IsOrdinal() const;

    const TRttiClass* AsClass() const;
    const TRttiStructuredType* AsStructured() const;

    // Text of a value of this type.
    virtual std::string ValueText(const TValue& value) const;

private:
    std::string FUnitName;
    std::string FName;
    TTypeKind FKind;
    size_t FSize;
};

class TRttiOrdinalType : public TRttiType {
public:
    TRttiOrdinalType(std::string unitName, std::string name, TTypeKind kind, size_t size,
                     int64_t minValue, int64_t maxValue);
    int64_t MinValue() const { return FMin; }
    int64_t MaxValue() const { return FMax; }

private:
    int64_t FMin, FMax;
};

class TRttiEnumerationType : public TRttiOrdinalType {
public:
    TRttiEnumerationType(std::string unitName, std::string name, std::vector<std::string> names);
    const std::vector<std::string>& Names() const { return FNames; }
    // Ordinal of the name compared without regard to case; -1 when there is none.
    int IndexOf(std::string_view name) const;
    std::string ValueText(const TValue& value) const override;

private:
    std::vector<std::string> FNames;
};

class TRttiFloatType : public TRttiType {
public:
    using TRttiType::TRttiType;
};

class TRttiStringType : public TRttiType {
public:
    using TRttiType::TRttiType;
};

// Reads and writes a value of one storage type at an address.
struct TRttiAccess {
    TValue (*Load)(const void* address) = nullptr;
    // Null for storage that cannot be assigned from a value (owned objects).
    void (*Store)(void* address, const TValue& value) = nullptr;
};

// Static arrays: Count elements of ElementType, side by side.
class TRttiArrayType : public TRttiType {
public:
    TRttiArrayType(std::string unitName, std::string name, const TRttiType* elementType, int count,
                   size_t elementSize, TRttiAccess elementAccess);
    const TRttiType* ElementType() const { return FElementType; }
    int TotalElementCount() const { return FCount; }
    TValue GetElement(const void* array, int index) const;
    void SetElement(void* array, int index, const TValue& value) const;
    std::string ValueText(const TValue& value) const override;

private:
    const TRttiType* FElementType;
    int FCount;
    size_t FElementSize;
    TRttiAccess FElementAccess;
};

// Lists held by value (std::vector of values, owned objects or references).
class TRttiDynArrayType : public TRttiType {
public:
    struct TOps {
        int (*Count)(const void* list);
        TValue (*Get)(const void* list, int index);
    };
    TRttiDynArrayType(std::string name, const TRttiType* elementType, size_t size, TOps ops);
    const TRttiType* ElementType() const { return FElementType; }
    int Count(const void* list) const { return FOps.Count(list); }
    TValue GetElement(const void* list, int index) const { return FOps.Get(list, index); }

private:
    const TRttiType* FElementType;
    TOps FOps;
};

// References to classes (the class of an object, not an object).
class TRttiClassRefType : public TRttiType {
public:
    explicit TRttiClassRefType(const TRttiClass* metaclass);
    const TRttiClass* MetaclassType() const { return FMetaclass; }
    std::string ValueText(const TValue& value) const override;

private:
    const TRttiClass* FMetaclass;
};

class TRttiField {
public:
    TRttiField(const TRttiStructuredType* parent, std::string name, TRttiTypeGetter type,
               std::function<void*(void*)> address, TRttiAccess access, TAttributeList attributes);
    const std::string& Name() const { return FName; }
    const TRttiType* FieldType() const { return FType(); }
    const TRttiStructuredType* Parent() const { return FParent; }
    const TAttributeList& GetAttributes() const { return FAttributes; }

    // The field of an object, or of a record at Record.
    TValue GetValue(const TObject* obj) const;
    TValue GetValue(const void* record) const;
    void SetValue(TObject* obj, const TValue& value) const;
    void SetValue(void* record, const TValue& value) const;
    bool IsWritable() const { return FAccess.Store != nullptr; }
    // Where the field sits in an object or a record (records and arrays are walked in place).
    void* Address(TObject* obj) const;
    void* Address(void* record) const;

    // "Name: TypeName"
    std::string ToString() const;

private:
    const TRttiStructuredType* FParent;
    std::string FName;
    TRttiTypeGetter FType;
    std::function<void*(void*)> FAddress;
    TRttiAccess FAccess;
    TAttributeList FAttributes;
};

class TRttiMethod {
public:
    using TInvoker = std::function<TValue(TObject*, const std::vector<TValue>&)>;
    TRttiMethod(const TRttiClass* parent, std::string name, std::vector<TRttiTypeGetter> params,
                TRttiTypeGetter result, TInvoker invoker);
    const std::string& Name() const { return FName; }
    const TRttiClass* Parent() const { return FParent; }
    std::vector<const TRttiType*> GetParameters() const;
    // Null for a method without result.
    const TRttiType* ReturnType() const { return FResult ? FResult() : nullptr; }
    // Calls the method on Obj, which must be an instance of the declaring class. The argument
    // count and kinds must fit (EInvalidCast otherwise).
    TValue Invoke(TObject* obj, const std::vector<TValue>& args) const;
    // "Name(ParamType, ...)" and ": ResultType" for methods with a result.
    std::string ToString() const;

private:
    const TRttiClass* FParent;
    std::string FName;
    std::vector<TRttiTypeGetter> FParams;
    TRttiTypeGetter FResult;
    TInvoker FInvoker;
};

// Records and classes: fields in declaration order and attributes.
class TRttiStructuredType : public TRttiType {
public:
    using TRttiType::TRttiType;
    const TAttributeList& GetAttributes() const { return FAttributes; }
    // The fields the type declares itself.
    const std::vector<std::unique_ptr<TRttiField>>& GetDeclaredFields() const { return FFields; }
    // Declared fields first, then those of each parent in turn.
    std::vector<const TRttiField*> GetFields() const;
    const TRttiField* GetField(std::string_view name) const;
    virtual const TRttiStructuredType* BaseType() const { return nullptr; }
    std::string ValueText(const TValue& value) const override;

private:
    template <class C> friend class TRttiStructBuilder;
    TAttributeList FAttributes;
    std::vector<std::unique_ptr<TRttiField>> FFields;
};

class TRttiRecordType : public TRttiStructuredType {
public:
    TRttiRecordType(std::string unitName, std::string name, size_t size,
                    void (*copy)(void* dest, const void* source));
    void CopyData(void* dest, const void* source) const { FCopy(dest, source); }

private:
    void (*FCopy)(void* dest, const void* source);
};

class TRttiClass : public TRttiStructuredType {
public:
    TRttiClass(std::string unitName, std::string name, size_t size, const TRttiClass* parent,
               TObject* (*create)());
    const TRttiClass* ClassParent() const { return FParent; }
    const TRttiStructuredType* BaseType() const override { return FParent; }
    bool InheritsFrom(const TRttiClass* cls) const;
    // A new instance by default construction; null for classes that have none.
    std::unique_ptr<TObject> Create() const;
    bool CanCreate() const { return FCreate != nullptr; }

    const std::vector<std::unique_ptr<TRttiMethod>>& GetDeclaredMethods() const { return FMethods; }
    // Declared methods first, then those of each parent in turn.
    std::vector<const TRttiMethod*> GetMethods() const;
    // The first method of that name without regard to case, own methods before inherited.
    const TRttiMethod* GetMethod(std::string_view name) const;
    std::string ValueText(const TValue& value) const override;

private:
    template <class C> friend class TRttiClassBuilder;
    const TRttiClass* FParent;
    TObject* (*FCreate)();
    std::vector<std::unique_ptr<TRttiMethod>> FMethods;
};

// ---- the registry ------------------------------------------------------------------------------

// Adds a type under its qualified name (a name registered twice keeps the first type).
void RegisterRttiType(const TRttiType* type);
// The type of that qualified name (without regard to case), null when none.
const TRttiType* FindRttiType(std::string_view qualifiedName);
std::vector<const TRttiType*> RegisteredRttiTypes();

// ---- types of C++ storage
// ------------------------------------------------------------------------

// How a C++ type is reflected: Type(), and ToValue/FromValue where it can be read or written.
template <class T> struct TRttiTypeOf;

template <class T> const TRttiType* RttiTypeOf() {
    return TRttiTypeOf<std::remove_cvref_t<T>>::Type();
}

template <class T> TRttiAccess RttiAccessOf() {
    TRttiAccess access;
    access.Load = [](const void* a) -> TValue {
        return TRttiTypeOf<T>::ToValue(*static_cast<const T*>(a));
    };
    if constexpr (requires(const TValue& v) { TRttiTypeOf<T>::FromValue(v); }) {
        access.Store = [](void* a, const TValue& v) {
            *static_cast<T*>(a) = TRttiTypeOf<T>::FromValue(v);
        };
    }
    return access;
}

const TRttiOrdinalType* RttiIntegerType(const char* name, TTypeKind kind, size_t size,
                                        int64_t minValue, int64_t maxValue);
// Checks that an ordinal value fits the type (EInvalidCast otherwise).
int64_t RttiCheckedOrdinal(const TValue& value, const TRttiType* type);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct TRttiTypeOf<T> {
    static const TRttiType* Type() {
        static const TRttiOrdinalType* t =
            RttiIntegerType(Name(), sizeof(T) == 8 ? TTypeKind::tkInt64 : TTypeKind::tkInteger,
                            sizeof(T), static_cast<int64_t>(std::numeric_limits<T>::min()),
                            sizeof(T) == 8 && std::is_unsigned_v<T>
                                ? std::numeric_limits<int64_t>::max()
                                : static_cast<int64_t>(std::numeric_limits<T>::max()));
        return t;
    }
    static const char* Name() {
        if constexpr (sizeof(T) == 1) {
            return std::is_signed_v<T> ? "ShortInt" : "Byte";
        } else if constexpr (sizeof(T) == 2) {
            return std::is_signed_v<T> ? "SmallInt" : "Word";
        } else if constexpr (sizeof(T) == 4) {
            return std::is_signed_v<T> ? "Integer" : "Cardinal";
        } else {
            return std::is_signed_v<T> ? "Int64" : "UInt64";
        }
    }
    static TValue ToValue(const T& v) {
        return TValue::FromOrdinal(Type(), static_cast<int64_t>(v));
    }
    static T FromValue(const TValue& v) { return static_cast<T>(RttiCheckedOrdinal(v, Type())); }
};

const TRttiEnumerationType* RttiBooleanType();
template <> struct TRttiTypeOf<bool> {
    static const TRttiType* Type() { return RttiBooleanType(); }
    static TValue ToValue(bool v) { return TValue::FromOrdinal(Type(), v ? 1 : 0); }
    static bool FromValue(const TValue& v) { return RttiCheckedOrdinal(v, Type()) != 0; }
};

const TRttiFloatType* RttiFloatType(const char* name, size_t size);
template <class T>
requires std::is_floating_point_v<T>
struct TRttiTypeOf<T> {
    static const TRttiType* Type() {
        static const TRttiFloatType* t =
            RttiFloatType(sizeof(T) == 4 ? "Single" : "Double", sizeof(T));
        return t;
    }
    static TValue ToValue(const T& v) { return TValue::FromFloat(Type(), static_cast<double>(v)); }
    static T FromValue(const TValue& v) { return static_cast<T>(v.AsExtended()); }
};

const TRttiStringType* RttiStringType();
template <> struct TRttiTypeOf<std::string> {
    static const TRttiType* Type() { return RttiStringType(); }
    static TValue ToValue(const std::string& v) { return TValue::FromString(Type(), v); }
    static std::string FromValue(const TValue& v) { return v.AsString(); }
};

// Enumerations are reflected through their QV_ENUM / QV_NESTED_ENUM declaration (SysKernel),
// the same names that TEnum<T> uses.
const TRttiEnumerationType* RttiEnumType(const TEnumInfo& info);

template <class E>
requires(std::is_enum_v<E>&& requires(E* p) { QvEnumInfo(p); }) struct TRttiTypeOf<E> {
    static const TRttiType* Type() {
        static const TRttiEnumerationType* t = RttiEnumType(QvEnumInfo(static_cast<E*>(nullptr)));
        return t;
    }
    static TValue ToValue(const E& v) {
        return TValue::FromOrdinal(Type(), static_cast<int64_t>(v));
    }
    static E FromValue(const TValue& v) { return static_cast<E>(RttiCheckedOrdinal(v, Type())); }
};

// Object references and owned objects: the field's type is the class.
template <class T>
requires std::is_base_of_v<TObject, T>
struct TRttiTypeOf<T*> {
    static const TRttiType* Type() { return T::StaticClass(); }
    static TValue ToValue(T* v) { return TValue::FromObject(Type(), v); }
    static T* FromValue(const TValue& v) {
        TObject* obj = v.AsObject();
        if (obj && !obj->InheritsFrom(T::StaticClass())) {
            throw EInvalidCast(obj->GetClassName() + " ist nicht vom geforderten Typ " +
                               T::StaticClass()->Name());
        }
        return static_cast<T*>(obj);
    }
};
template <class T>
requires std::is_base_of_v<TObject, T>
struct TRttiTypeOf<std::unique_ptr<T>> {
    static const TRttiType* Type() { return T::StaticClass(); }
    static TValue ToValue(const std::unique_ptr<T>& v) {
        return TValue::FromObject(Type(), v.get());
    }
};

const TRttiClassRefType* RttiClassRefType();
template <> struct TRttiTypeOf<const TRttiClass*> {
    static const TRttiType* Type() { return RttiClassRefType(); }
    static TValue ToValue(const TRttiClass* v) { return TValue::FromClass(Type(), v); }
    static const TRttiClass* FromValue(const TValue& v) { return v.AsClass(); }
};

const TRttiArrayType* RttiMakeArrayType(const char* unitName, std::string name,
                                        const TRttiType* elementType, int count, size_t elementSize,
                                        TRttiAccess access);
template <class T, size_t N> struct TRttiStaticArrayTraits {
    static const TRttiType* Type() {
        static const TRttiArrayType* t = RttiMakeArrayType(
            "", "array[0.." + std::to_string(N - 1) + "] of " + RttiTypeOf<T>()->Name(),
            RttiTypeOf<T>(), static_cast<int>(N), sizeof(T), RttiAccessOf<T>());
        return t;
    }
};
template <class T, size_t N> struct TRttiTypeOf<T[N]> : TRttiStaticArrayTraits<T, N> {
    static TValue ToValue(const T (&v)[N]) {
        std::array<T, N> copy;
        std::copy(v, v + N, copy.begin());
        return TValue::FromCopy(TRttiTypeOf::Type(), copy);
    }
};
template <class T, size_t N> struct TRttiTypeOf<std::array<T, N>> : TRttiStaticArrayTraits<T, N> {
    static TValue ToValue(const std::array<T, N>& v) {
        return TValue::FromCopy(TRttiTypeOf::Type(), v);
    }
    static std::array<T, N> FromValue(const TValue& v) {
        std::array<T, N> result;
        const void* data = v.GetReferenceToRawData();
        if (!data || v.TypeInfo() != TRttiTypeOf::Type()) {
            throw EInvalidCast("array expected");
        }
        for (size_t i = 0; i < N; ++i) {
            result[i] = static_cast<const T*>(data)[i];
        }
        return result;
    }
};

// Vectors are records with the fields X, Y, Z (and W); the matrix is an array of 16 doubles.
const TRttiType* RttiDoubleArrayType(int n);
template <int N> struct TRttiTypeOf<TDoubleArray<N>> {
    static const TRttiType* Type() { return RttiDoubleArrayType(N); }
    static TValue ToValue(const TDoubleArray<N>& v) { return TValue::FromCopy(Type(), v); }
    static TDoubleArray<N> FromValue(const TValue& v) {
        if (v.TypeInfo() != Type()) {
            throw EInvalidCast(Type()->Name() + " expected");
        }
        return *static_cast<const TDoubleArray<N>*>(v.GetReferenceToRawData());
    }
};

template <class T> struct TRttiTypeOf<std::vector<T>> {
    static const TRttiType* Type() {
        static const TRttiDynArrayType t(
            "array of " + RttiTypeOf<T>()->Name(), RttiTypeOf<T>(), sizeof(std::vector<T>),
            {[](const void* l) {
                 return static_cast<int>(static_cast<const std::vector<T>*>(l)->size());
             },
             [](const void* l, int i) {
                 return TRttiTypeOf<T>::ToValue((*static_cast<const std::vector<T>*>(l))[i]);
             }});
        return &t;
    }
    static TValue ToValue(const std::vector<T>& v) { return TValue::FromCopy(Type(), v); }
};

// Registers classes, records and enumerations so that they can be found by name; a unit's
// module start calls it with every type that files name.
template <class... T> void RegisterRttiTypes() {
    auto one = []<class X>() {
        if constexpr (std::is_base_of_v<TObject, X>) {
            RegisterRttiType(X::StaticClass());
        } else {
            RegisterRttiType(RttiTypeOf<X>());
        }
    };
    (one.template operator()<T>(), ...);
}

// ---- registration ----------------------------------------------------------------------------

// Collects fields and attributes of a record or class while it is described.
template <class C> class TRttiStructBuilder {
public:
    using Class = C;
    explicit TRttiStructBuilder(TRttiStructuredType& type) : FType(type) {}

    template <class A> void Attribute(A&& attr) {
        FType.FAttributes.push_back(std::make_shared<std::decay_t<A>>(std::forward<A>(attr)));
    }
    template <class S, class... A> void Field(const char* name, S C::*member, A&&... attrs) {
        TAttributeList list;
        (list.push_back(std::make_shared<std::decay_t<A>>(std::forward<A>(attrs))), ...);
        std::function<void*(void*)> address;
        if constexpr (std::is_base_of_v<TObject, C>) {
            address = [member](void* inst) -> void* {
                return &(static_cast<C*>(static_cast<TObject*>(inst))->*member);
            };
        } else {
            address = [member](void* inst) -> void* { return &(static_cast<C*>(inst)->*member); };
        }
        RawField(name, &RttiTypeOf<S>, std::move(address), RttiAccessOf<S>(), std::move(list));
    }
    // A field reached through an address function of its own.
    void RawField(const char* name, TRttiTypeGetter type, std::function<void*(void*)> address,
                  TRttiAccess access, TAttributeList attributes = {}) {
        FType.FFields.push_back(std::make_unique<TRttiField>(&FType, name, type, std::move(address),
                                                             access, std::move(attributes)));
    }

protected:
    TRttiStructuredType& FType;
};

template <class T> struct TRttiArg {
    static std::remove_cvref_t<T> Get(const TValue& v) {
        return TRttiTypeOf<std::remove_cvref_t<T>>::FromValue(v);
    }
};

template <class C> class TRttiClassBuilder : public TRttiStructBuilder<C> {
public:
    explicit TRttiClassBuilder(TRttiClass& cls) : TRttiStructBuilder<C>(cls), FClass(cls) {}

    template <class M> void Method(const char* name, M method) { AddMethod(name, method); }

    static const TRttiClass* Make(const char* unitName, const char* name) {
        const TRttiClass* parent = nullptr;
        if constexpr (!std::is_same_v<C, TObject>) {
            parent = C::inherited::StaticClass();
        }
        TObject* (*create)() = nullptr;
        if constexpr (C::template RttiCreatable<C>()) {
            create = &C::template RttiNew<C>;
        }
        auto* cls = new TRttiClass(unitName, name, sizeof(C), parent, create);
        TRttiClassBuilder builder(*cls);
        C::RttiDescribe(builder);
        RegisterRttiType(cls);
        return cls;
    }

private:
    template <class R, class... P> void AddMethod(const char* name, R (C::*method)(P...)) {
        AddInvoker<R, P...>(name, [method](C* self, auto&&... args) {
            return (self->*method)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class R, class... P> void AddMethod(const char* name, R (C::*method)(P...) const) {
        AddInvoker<R, P...>(name, [method](C* self, auto&&... args) {
            return (self->*method)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class R, class... P, class F> void AddInvoker(const char* name, F call) {
        TRttiTypeGetter result = nullptr;
        if constexpr (!std::is_void_v<R>) {
            result = &RttiTypeOf<R>;
        }
        TRttiMethod::TInvoker invoker = [call](TObject* obj,
                                               const std::vector<TValue>& args) -> TValue {
            return InvokeWith<R, P...>(call, static_cast<C*>(obj), args,
                                       std::index_sequence_for<P...>{});
        };
        FClass.FMethods.push_back(std::make_unique<TRttiMethod>(
            &FClass, name, std::vector<TRttiTypeGetter>{&RttiTypeOf<P>...}, result,
            std::move(invoker)));
    }
    template <class R, class... P, class F, size_t... I>
    static TValue InvokeWith(F& call, C* self, const std::vector<TValue>& args,
                             std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            call(self, TRttiArg<P>::Get(args[I])...);
            return TValue();
        } else {
            return TRttiTypeOf<std::remove_cvref_t<R>>::ToValue(
                call(self, TRttiArg<P>::Get(args[I])...));
        }
    }

    TRttiClass& FClass;
};

// Defines the descriptor of a class declared with QV_CLASS; the block that follows describes it.
#define QV_RTTI_CLASS(Unit, Class)                                                                 \
    const ::TRttiClass* Class::StaticClass() {                                                     \
        static const ::TRttiClass* const cls = ::TRttiClassBuilder<Class>::Make(#Unit, #Class);    \
        return cls;                                                                                \
    }                                                                                              \
    void Class::RttiDescribe([[maybe_unused]] ::TRttiClassBuilder<Class>& c)

// The same for a class nested in another; Name is the dotted name ("TOuter.TInner").
#define QV_RTTI_NESTED_CLASS(Unit, Class, Name)                                                    \
    const ::TRttiClass* Class::StaticClass() {                                                     \
        static const ::TRttiClass* const cls = ::TRttiClassBuilder<Class>::Make(#Unit, Name);      \
        return cls;                                                                                \
    }                                                                                              \
    void Class::RttiDescribe([[maybe_unused]] ::TRttiClassBuilder<Class>& c)

// Records: QV_RTTI_RECORD_DECLARE (TRec) in the header at global scope, QV_RTTI_RECORD (Unit,
// TRec) { QV_FIELD (...); } in the unit.
template <class R> struct TRttiRecordTraits {
    static TValue ToValue(const R& v) { return TValue::FromCopy(TRttiTypeOf<R>::Type(), v); }
    static R FromValue(const TValue& v) {
        if (v.TypeInfo() != TRttiTypeOf<R>::Type()) {
            throw EInvalidCast(TRttiTypeOf<R>::Type()->Name() + " expected");
        }
        return *static_cast<const R*>(v.GetReferenceToRawData());
    }
    static void Copy(void* dest, const void* source) {
        *static_cast<R*>(dest) = *static_cast<const R*>(source);
    }
};
#define QV_RTTI_RECORD_DECLARE(Record)                                                             \
    template <> struct TRttiTypeOf<Record> : TRttiRecordTraits<Record> {                           \
        static const TRttiType* Type();                                                            \
        static void Describe(TRttiStructBuilder<Record>& c);                                       \
    };
#define QV_RTTI_RECORD(Unit, Record)                                                               \
    const TRttiType* TRttiTypeOf<Record>::Type() {                                                 \
        static const TRttiRecordType* const t = [] {                                               \
            auto* r = new TRttiRecordType(#Unit, #Record, sizeof(Record), &Copy);                  \
            TRttiStructBuilder<Record> b(*r);                                                      \
            Describe(b);                                                                           \
            RegisterRttiType(r);                                                                   \
            return r;                                                                              \
        }();                                                                                       \
        return t;                                                                                  \
    }                                                                                              \
    void TRttiTypeOf<Record>::Describe([[maybe_unused]] TRttiStructBuilder<Record>& c)

#define QV_FIELD(Name, ...)                                                                        \
    c.Field(#Name, &std::remove_reference_t<decltype(c)>::Class::Name __VA_OPT__(, ) __VA_ARGS__)
#define QV_METHOD(Name) c.Method(#Name, &std::remove_reference_t<decltype(c)>::Class::Name)
#define QV_CLASS_ATTRIBUTE(Attr) c.Attribute(Attr)

template <class T> TValue TValue::From(const T& value) {
    return TRttiTypeOf<std::remove_cvref_t<T>>::ToValue(value);
}
template <class T> T TValue::AsType() const {
    return TRttiTypeOf<std::remove_cvref_t<T>>::FromValue(*this);
}

// ---- lookups and dumps -------------------------------------------------------------------------

// The program's one entry into the reflection registry.
class TSysRtti {
public:
    QV_EXCEPTIONS(TSysRtti);
    using CCustomAttribute = const TRttiClass*;

    virtual ~TSysRtti() = default;

    // The first own attribute (not the parents') that is a Wanted or a descendant.
    static bool TryGetAttribute(const TRttiType* type, const TRttiClass* wanted,
                                const TCustomAttribute*& res);
    static bool TryGetAttribute(const TObject* obj, const TRttiClass* wanted,
                                const TCustomAttribute*& res);
    static bool TryGetAttribute(const TRttiField* field, const TRttiClass* wanted,
                                const TCustomAttribute*& res);
    template <class A, class X> static bool TryGetAttribute(const X* x, const A*& res) {
        const TCustomAttribute* found = nullptr;
        bool ok = TryGetAttribute(x, A::StaticClass(), found);
        res = static_cast<const A*>(found);
        return ok;
    }
    static bool HasAttribute(const TRttiType* type, const TRttiClass* wanted);
    static bool HasAttribute(const TObject* obj, const TRttiClass* wanted);
    static bool HasAttribute(const TRttiField* field, const TRttiClass* wanted);

    static const TRttiMethod* GetMethod(const TRttiClass* cls, std::string_view name);
    static const TRttiMethod* GetMethod(const TObject* obj, std::string_view name);
    // The class of that qualified name; null when there is no such type; EInvalidCast when the
    // type is no class.
    static const TRttiClass* GetClass(std::string_view qualifiedName);
    // The enumeration value named Name without regard to case; a missing name fails an
    // assertion and gives the integer -1 when the program goes on.
    static TValue GetEnumValue(const TRttiType* type, std::string_view name);

    static void DumpStructure(const TObject* obj, const std::string& fileName);
    static void DumpStructure(const TRttiClass* cls, const std::string& fileName);
};

// The process-wide lookup object, made on first use.
TSysRtti& GlobalRtti();

// A readable text of a class's reflected structure, for developers.
class TSysRTTIDump : public TSysRtti {
public:
    enum class TMode { mAll, mDeclared, mDeclaredFields, mXML };
    using enum TMode;

    TSysRTTIDump(TMode mode, bool deep) : FMode(mode), FDeep(deep) {}
    void Add(const TObject* obj);
    void Add(const TRttiClass* cls);
    const std::vector<std::string>& Strings() const { return FStrings; }
    // The lines joined by line feeds, each line ended.
    std::string Text() const;
    void SaveToFile(const std::string& fileName) const;

private:
    void AddType(const TRttiStructuredType* type, const void* instance);
    void AddLine(const std::string& line);

    std::vector<std::string> FStrings;
    int FIndent = 0;
    TMode FMode;
    bool FDeep;
};

void SysRttiInitialize();
void SysRttiFinalize();
