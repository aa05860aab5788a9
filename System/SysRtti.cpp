// Reflection registry: type descriptors, values, lookups by name and the structure dump.
#include "SysRtti.h"

#include "RtlClasses.h"
#include "RtlStrings.h"

#include <charconv>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

// Turns static C++ type descriptors into runtime services: it converts and prints values, reads
// and writes fields, calls methods by name, finds types by qualified name and dumps class
// structure. Descriptors are built on first use and entered into one locked, process-wide map;
// lookups return plain pointers to them. A value carries its descriptor, so printing starts at the
// value, goes to the descriptor's text method and recurses through elements or fields. Reads and
// writes go from a field's address function to the access functions of its storage type. The
// module start must run before its types can be found by name.
std::string FloatText(double v) {
    return SafeFormat("%g", {v});
}

// Shared state of the type lookups. The map holds plain pointers and owns nothing, so a registered
// descriptor must stay alive as long as lookups can happen. Lock guards the map alone, not the
// descriptors it points to.
struct TRegistry {
    std::shared_mutex Lock;
    std::map<std::string, const TRttiType*, TTextLess> Types;
};
TRegistry& Registry() {
    // Allocated once and deliberately not deleted by this code, so the map is still usable while
    // other static objects are being destroyed. The function-local static also makes the first
    // call thread-safe.
    static TRegistry* registry = new TRegistry();
    return *registry;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string result;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so an empty list gives an empty text
        // and a single part stands without a separator.
        if (i > 0) {
            result += separator;
        }
        result += parts[i];
    }
    return result;
}

[[noreturn]] void BadCast(const TValue& v, const char* wanted) {
    // An empty value has no descriptor to ask for a name, so it is tested before TypeInfo is
    // dereferenced.
    std::string have = v.IsEmpty() ? "(empty)" : v.TypeInfo()->Name();
    throw EInvalidCast("Ungültige Typumwandlung: " + have + " als " + wanted);
}

// Indexed by the numeric value of TTypeKind, so the order here must match the enumeration exactly.
// A kind added in the middle of one list and not the other shifts the names of those behind it.
const char* const KindNames[] = {
    "tkUnknown", "tkInteger",  "tkChar",    "tkEnumeration", "tkFloat",   "tkString",
    "tkSet",     "tkClass",    "tkMethod",  "tkWChar",       "tkLString", "tkWString",
    "tkVariant", "tkArray",    "tkRecord",  "tkInterface",   "tkInt64",   "tkDynArray",
    "tkUString", "tkClassRef", "tkPointer", "tkProcedure",
};

// Owned here, created by GlobalRtti and released by SysRttiFinalize. The type map is separate and
// is not affected by that release.
std::unique_ptr<TSysRtti> GRtti;

} // namespace

std::string TypeKindName(TTypeKind kind) {
    auto i = static_cast<size_t>(kind);
    // The bound check keeps a kind cast from an arbitrary number from reading past the table; 22
    // or more gives "tkUnknown".
    return i < std::size(KindNames) ? KindNames[i] : "tkUnknown";
}

// ---- TObject ---------------------------------------------------------------------------------

QV_RTTI_CLASS(System, TObject) {}

std::string TObject::GetClassName() const {
    // ClassType is virtual, so the name is that of the object's actual class, even when called
    // through a pointer to a base class.
    return ClassType()->Name();
}
std::string TObject::QualifiedClassName() const {
    return ClassType()->QualifiedName();
}
bool TObject::InheritsFrom(const TRttiClass* cls) const {
    return ClassType()->InheritsFrom(cls);
}
bool TObject::InheritsFromClassName(std::string_view name) const {
    // Compares bare names, without the unit, from the actual class upwards. Two classes of the
    // same name in different units therefore both match; InheritsFrom compares descriptors and
    // tells them apart.
    for (const TRttiClass* c = ClassType(); c; c = c->ClassParent()) {
        if (SameText(c->Name(), name)) {
            return true;
        }
    }
    return false;
}
std::string TObject::ClassAndParentsToString() const {
    return ClassAndParentsText(ClassType());
}

std::string ObjectClassName(const TObject* obj) {
    return obj ? obj->GetClassName() : "nil";
}
bool ObjectInheritsFromClassName(const TObject* obj, std::string_view name) {
    return obj && obj->InheritsFromClassName(name);
}
std::string ObjectClassAndParentsText(const TObject* obj) {
    return obj ? obj->ClassAndParentsToString() : "nil";
}
std::string ClassAndParentsText(const TRttiClass* cls) {
    if (!cls) {
        return "nil";
    }
    std::vector<std::string> names;
    // Starts with the class itself, so a TCustomAttribute gives "TCustomAttribute;TObject".
    for (const TRttiClass* c = cls; c; c = c->ClassParent()) {
        names.push_back(c->Name());
    }
    return Join(names, ";");
}

// The empty block means no fields, methods or attributes of its own. Building this descriptor
// first asks for the parent's, so TObject is described before it.
QV_RTTI_CLASS(System, TCustomAttribute) {}

std::string TCustomAttribute::ToString() const {
    return GetClassName();
}

// ---- TValue ----------------------------------------------------------------------------------

TValue TValue::FromOrdinal(const TRttiType* type, int64_t value) {
    // The number is stored unchecked against the type's range. Range checks happen on the way out,
    // in RttiCheckedOrdinal, when the value is converted to a C++ type.
    TValue v;
    v.FType = type;
    v.FData = value;
    return v;
}
TValue TValue::FromFloat(const TRttiType* type, double value) {
    TValue v;
    v.FType = type;
    v.FData = value;
    return v;
}
TValue TValue::FromString(const TRttiType* type, std::string value) {
    TValue v;
    v.FType = type;
    v.FData = std::move(value);
    return v;
}
TValue TValue::FromObject(const TRttiType* type, TObject* value) {
    TValue v;
    v.FType = type;
    // Stores the reference without taking ownership; the object must outlive the use of this
    // value.
    v.FData = value;
    return v;
}
TValue TValue::FromClass(const TRttiType* type, const TRttiClass* value) {
    TValue v;
    v.FType = type;
    v.FData = value;
    return v;
}

TTypeKind TValue::Kind() const {
    // An empty value has no type and reports tkUnknown instead of failing.
    return FType ? FType->TypeKind() : TTypeKind::tkUnknown;
}
int64_t TValue::AsOrdinal() const {
    // Looks at what is stored, not at the declared kind, so integers, enumerations and Booleans
    // all pass. A floating-point value is refused, not rounded.
    if (auto* p = std::get_if<int64_t>(&FData)) {
        return *p;
    }
    BadCast(*this, "Ordinal");
}
int TValue::AsInteger() const {
    int64_t v = AsOrdinal();
    // The check comes before the narrowing cast, which would otherwise change the number silently:
    // 3000000000 does not fit a 32-bit int and raises EInvalidCast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        BadCast(*this, "Integer");
    }
    return static_cast<int>(v);
}
bool TValue::AsBoolean() const {
    return AsOrdinal() != 0;
}
double TValue::AsExtended() const {
    if (auto* p = std::get_if<double>(&FData)) {
        return *p;
    }
    // Integers widen to floating point, so 3 becomes 3.0, but enumerations are refused. Boolean is
    // reflected as an enumeration and is refused with them. Large 64-bit integers can lose
    // precision here.
    if (auto* p = std::get_if<int64_t>(&FData); p && Kind() != TTypeKind::tkEnumeration) {
        return static_cast<double>(*p);
    }
    BadCast(*this, "Double");
}
const std::string& TValue::AsString() const {
    // Returns a reference into this value, so the text is valid only as long as the value lives
    // and is not assigned anew.
    if (auto* p = std::get_if<std::string>(&FData)) {
        return *p;
    }
    BadCast(*this, "string");
}
TObject* TValue::AsObject() const {
    if (auto* p = std::get_if<TObject*>(&FData)) {
        return *p;
    }
    // An empty value counts as no object, which lets it be assigned to a reference field as null.
    // A value that holds something else, such as a number, still raises EInvalidCast.
    if (IsEmpty()) {
        return nullptr;
    }
    BadCast(*this, "TObject");
}
const TRttiClass* TValue::AsClass() const {
    if (auto* p = std::get_if<const TRttiClass*>(&FData)) {
        return *p;
    }
    if (IsEmpty()) {
        return nullptr;
    }
    BadCast(*this, "TClass");
}
const void* TValue::GetReferenceToRawData() const {
    // The copy is held by a shared pointer, so copies of the value share the same data. The
    // returned address stays valid while at least one of them lives.
    if (auto* p = std::get_if<std::shared_ptr<void>>(&FData)) {
        return p->get();
    }
    return nullptr;
}
std::string TValue::ToString() const {
    // The descriptor decides the format through its virtual ValueText; this is the step by which
    // nested elements and fields print themselves.
    return FType ? FType->ValueText(*this) : "(empty)";
}

// ---- types -----------------------------------------------------------------------------------

TRttiType::TRttiType(std::string unitName, std::string name, TTypeKind kind, size_t size)
    : FUnitName(std::move(unitName)), FName(std::move(name)), FKind(kind), FSize(size) {}

std::string TRttiType::QualifiedName() const {
    // The result is the key used by the registry. Unit QvBase and name TFoo give "QvBase.TFoo";
    // without a unit there is no leading dot.
    return FUnitName.empty() ? FName : FUnitName + "." + FName;
}
bool TRttiType::IsOrdinal() const {
    switch (FKind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
        return true;
    default:
        return false;
    }
}
const TRttiClass* TRttiType::AsClass() const {
    // The kind is the only evidence for the downcast. A descriptor constructed with tkClass must
    // therefore really be a TRttiClass, or the cast yields an invalid pointer.
    return FKind == TTypeKind::tkClass ? static_cast<const TRttiClass*>(this) : nullptr;
}
const TRttiStructuredType* TRttiType::AsStructured() const {
    // Same reliance on the kind as in AsClass: tkClass and tkRecord are reserved for descendants
    // of TRttiStructuredType.
    return (FKind == TTypeKind::tkClass || FKind == TTypeKind::tkRecord)
               ? static_cast<const TRttiStructuredType*>(this)
               : nullptr;
}
std::string TRttiType::ValueText(const TValue& value) const {
    // Ordinals are tested first, by storage, so a number needs no kind of its own here.
    // Enumerations override this method to show names.
    if (value.IsOrdinal()) {
        return std::to_string(value.AsOrdinal());
    }
    if (FKind == TTypeKind::tkFloat) {
        return FloatText(value.AsExtended());
    }
    if (FKind == TTypeKind::tkUString || FKind == TTypeKind::tkString) {
        return value.AsString();
    }
    // Both conditions are needed: the data must be an owned copy, and the kind must promise a
    // TRttiDynArrayType before the cast. A list of 1 and 2 prints "[1; 2]"; an empty list prints
    // "[]".
    if (const void* data = value.GetReferenceToRawData(); data && FKind == TTypeKind::tkDynArray) {
        auto* list = static_cast<const TRttiDynArrayType*>(this);
        std::vector<std::string> parts;
        for (int i = 0; i < list->Count(data); ++i) {
            parts.push_back(list->GetElement(data, i).ToString());
        }
        return "[" + Join(parts, "; ") + "]";
    }
    // Fallback for values without a text form here: the type name in parentheses.
    return "(" + FName + ")";
}

TRttiOrdinalType::TRttiOrdinalType(std::string unitName, std::string name, TTypeKind kind,
                                   size_t size, int64_t minValue, int64_t maxValue)
    : TRttiType(std::move(unitName), std::move(name), kind, size), FMin(minValue), FMax(maxValue) {}

TRttiEnumerationType::TRttiEnumerationType(std::string unitName, std::string name,
                                           std::vector<std::string> names)
    : TRttiOrdinalType(std::move(unitName), std::move(name), TTypeKind::tkEnumeration, 1, 0,
                       static_cast<int64_t>(names.size()) - 1),
      FNames(std::move(names)) {}
int TRttiEnumerationType::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < FNames.size(); ++i) {
        // Returns the first match, so if two names differ only in case, the later one cannot be
        // reached by name.
        if (SameText(FNames[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
std::string TRttiEnumerationType::ValueText(const TValue& value) const {
    int64_t i = value.AsOrdinal();
    // A number outside the names is shown as digits instead of failing, so a dump can still
    // display an unexpected stored value.
    if (i >= 0 && i < static_cast<int64_t>(FNames.size())) {
        return FNames[static_cast<size_t>(i)];
    }
    return std::to_string(i);
}

TRttiArrayType::TRttiArrayType(std::string unitName, std::string name, const TRttiType* elementType,
                               int count, size_t elementSize, TRttiAccess elementAccess)
    : TRttiType(std::move(unitName), std::move(name), TTypeKind::tkArray, elementSize * count),
      FElementType(elementType), FCount(count), FElementSize(elementSize),
      FElementAccess(elementAccess) {}

TValue TRttiArrayType::GetElement(const void* array, int index) const {
    // The index is zero-based and ends before the element count.
    QV_ASSERT(index >= 0 && index < FCount);
    // Elements lie side by side, so the address is the start plus index times element size. With
    // 8-byte doubles, element 5 of the matrix starts at byte 40.
    return FElementAccess.Load(static_cast<const char*>(array) + FElementSize * index);
}
void TRttiArrayType::SetElement(void* array, int index, const TValue& value) const {
    QV_ASSERT(index >= 0 && index < FCount);
    // Tested before the call because Store is null for element types that cannot be assigned from
    // a value.
    if (!FElementAccess.Store) {
        throw EInvalidCast(Name() + ": Elemente sind nicht schreibbar");
    }
    FElementAccess.Store(static_cast<char*>(array) + FElementSize * index, value);
}
std::string TRttiArrayType::ValueText(const TValue& value) const {
    const void* data = value.GetReferenceToRawData();
    // No owned copy means there are no elements to walk, so the type name is shown instead.
    if (!data) {
        return "(" + Name() + ")";
    }
    std::vector<std::string> parts;
    for (int i = 0; i < FCount; ++i) {
        parts.push_back(GetElement(data, i).ToString());
    }
    return "[" + Join(parts, "; ") + "]";
}

TRttiDynArrayType::TRttiDynArrayType(std::string name, const TRttiType* elementType, size_t size,
                                     TOps ops)
    : TRttiType("", std::move(name), TTypeKind::tkDynArray, size), FElementType(elementType),
      FOps(ops) {}

TRttiClassRefType::TRttiClassRefType(const TRttiClass* metaclass)
    : TRttiType("", "TClass", TTypeKind::tkClassRef, sizeof(void*)), FMetaclass(metaclass) {}
std::string TRttiClassRefType::ValueText(const TValue& value) const {
    const TRttiClass* cls = value.AsClass();
    return cls ? cls->QualifiedName() : "nil";
}

TRttiField::TRttiField(const TRttiStructuredType* parent, std::string name, TRttiTypeGetter type,
                       std::function<void*(void*)> address, TRttiAccess access,
                       TAttributeList attributes)
    : FParent(parent), FName(std::move(name)), FType(type), FAddress(std::move(address)),
      FAccess(access), FAttributes(std::move(attributes)) {}

TValue TRttiField::GetValue(const TObject* obj) const {
    QV_ASSERT(obj != nullptr);
    // The address function takes a mutable pointer because reads and writes share it; Load only
    // reads through it. The cast goes through TObject* on purpose, since the address function of a
    // class field casts the void pointer back to TObject*.
    return FAccess.Load(FAddress(static_cast<void*>(const_cast<TObject*>(obj))));
}
TValue TRttiField::GetValue(const void* record) const {
    QV_ASSERT(record != nullptr);
    return FAccess.Load(FAddress(const_cast<void*>(record)));
}
void TRttiField::SetValue(TObject* obj, const TValue& value) const {
    // Passing the pointer as TObject* keeps the round trip through void* valid. The null and
    // writability checks are made in the overload called here.
    SetValue(static_cast<void*>(obj), value);
}
void TRttiField::SetValue(void* record, const TValue& value) const {
    QV_ASSERT(record != nullptr);
    // Fields holding owned objects have no Store, since a value merely refers to an object and
    // cannot hand over ownership.
    if (!FAccess.Store) {
        throw EInvalidCast(FName + ": Feld ist nicht schreibbar");
    }
    FAccess.Store(FAddress(record), value);
}
void* TRttiField::Address(TObject* obj) const {
    // The pointer must be non-null; unlike GetValue, nothing is asserted here.
    return FAddress(static_cast<void*>(obj));
}
void* TRttiField::Address(void* record) const {
    return FAddress(record);
}
std::string TRttiField::ToString() const {
    return FName + ": " + FieldType()->Name();
}

TRttiMethod::TRttiMethod(const TRttiClass* parent, std::string name,
                         std::vector<TRttiTypeGetter> params, TRttiTypeGetter result,
                         TInvoker invoker)
    : FParent(parent), FName(std::move(name)), FParams(std::move(params)), FResult(result),
      FInvoker(std::move(invoker)) {}

std::vector<const TRttiType*> TRttiMethod::GetParameters() const {
    std::vector<const TRttiType*> result;
    for (auto get : FParams) {
        // Parameter types are resolved now, not at registration, so a method may take a type whose
        // descriptor was not yet complete when the class was described.
        result.push_back(get());
    }
    return result;
}

TValue TRttiMethod::Invoke(TObject* obj, const std::vector<TValue>& args) const {
    // This check must precede the call: the invoker casts to the declaring class without checking
    // again. Instances of descendants are accepted, and a null object is reported as "nil".
    if (!obj || !obj->InheritsFrom(FParent)) {
        throw EInvalidCast(ObjectClassName(obj) + " ist nicht vom geforderten Typ " +
                           FParent->Name());
    }
    // The invoker indexes the arguments by parameter position, so a shorter list would be read
    // past its end. Argument kinds are checked later, as each one is converted.
    if (args.size() != FParams.size()) {
        throw EInvalidCast(FParent->Name() + "." + FName + ": " + std::to_string(FParams.size()) +
                           " Argumente erwartet, " + std::to_string(args.size()) + " erhalten");
    }
    return FInvoker(obj, args);
}
std::string TRttiMethod::ToString() const {
    std::vector<std::string> params;
    for (auto* p : GetParameters()) {
        params.push_back(p->Name());
    }
    std::string text = FName + "(" + Join(params, ", ") + ")";
    // A null getter marks a method without result, so a method taking an Integer prints
    // "Name(Integer)", with ": Boolean" added if it returns one.
    if (FResult) {
        text += ": " + FResult()->Name();
    }
    return text;
}

std::vector<const TRttiField*> TRttiStructuredType::GetFields() const {
    std::vector<const TRttiField*> result;
    // Walks from this type to its parents; records have no base type, so the loop runs once for
    // them. The list is built anew on each call, while the fields remain owned by their types.
    for (const TRttiStructuredType* t = this; t; t = t->BaseType()) {
        for (auto& f : t->FFields) {
            result.push_back(f.get());
        }
    }
    return result;
}
const TRttiField* TRttiStructuredType::GetField(std::string_view name) const {
    // Because own fields come first, a field redeclared in a descendant hides the inherited one of
    // the same name.
    for (auto* f : GetFields()) {
        if (SameText(f->Name(), name)) {
            return f;
        }
    }
    return nullptr;
}
std::string TRttiStructuredType::ValueText(const TValue& value) const {
    const void* data = value.GetReferenceToRawData();
    if (!data) {
        // Without record data, the base text, normally the type name in parentheses, is used.
        return TRttiType::ValueText(value);
    }
    std::vector<std::string> parts;
    for (auto* f : GetFields()) {
        // Recurses through the field's own type, so a record inside a record prints nested. A
        // two-component vector of 1 and 2 gives "(X: 1; Y: 2)".
        parts.push_back(f->Name() + ": " + f->GetValue(data).ToString());
    }
    return "(" + Join(parts, "; ") + ")";
}

TRttiRecordType::TRttiRecordType(std::string unitName, std::string name, size_t size,
                                 void (*copy)(void*, const void*))
    : TRttiStructuredType(std::move(unitName), std::move(name), TTypeKind::tkRecord, size),
      FCopy(copy) {}

TRttiClass::TRttiClass(std::string unitName, std::string name, size_t size,
                       const TRttiClass* parent, TObject* (*create)())
    : TRttiStructuredType(std::move(unitName), std::move(name), TTypeKind::tkClass, size),
      FParent(parent), FCreate(create) {}

bool TRttiClass::InheritsFrom(const TRttiClass* cls) const {
    // Compares descriptor addresses, which works because a class has one descriptor. A class
    // inherits from itself; null as the wanted class gives false, as the loop ends before
    // comparing it.
    for (const TRttiClass* c = this; c; c = c->FParent) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}
std::unique_ptr<TObject> TRttiClass::Create() const {
    // The caller owns the new object.
    return std::unique_ptr<TObject>(FCreate ? FCreate() : nullptr);
}
std::vector<const TRttiMethod*> TRttiClass::GetMethods() const {
    std::vector<const TRttiMethod*> result;
    for (const TRttiClass* c = this; c; c = c->FParent) {
        for (auto& m : c->FMethods) {
            result.push_back(m.get());
        }
    }
    return result;
}
const TRttiMethod* TRttiClass::GetMethod(std::string_view name) const {
    for (const TRttiClass* c = this; c; c = c->FParent) {
        for (auto& m : c->FMethods) {
            // The search stops at the first name match and ignores parameters, so overloads of one
            // name cannot be told apart here.
            if (SameText(m->Name(), name)) {
                return m.get();
            }
        }
    }
    return nullptr;
}
std::string TRttiClass::ValueText(const TValue& value) const {
    TObject* obj = value.AsObject();
    // Shows the actual class of the object, which may be a descendant of the field's declared
    // type.
    return obj ? "(" + obj->GetClassName() + ")" : "nil";
}

// ---- built-in types --------------------------------------------------------------------------

const TRttiOrdinalType* RttiIntegerType(const char* name, TTypeKind kind, size_t size,
                                        int64_t minValue, int64_t maxValue) {
    // Makes a new descriptor on every call and does not register it. Callers keep the result in a
    // static, since type checks elsewhere compare descriptor addresses.
    return new TRttiOrdinalType("", name, kind, size, minValue, maxValue);
}
int64_t RttiCheckedOrdinal(const TValue& value, const TRttiType* type) {
    int64_t v = value.AsOrdinal();
    // The cast is unchecked: the type must be an ordinal descriptor.
    auto* ord = static_cast<const TRttiOrdinalType*>(type);
    // Both limits are inclusive. For a Byte, 255 passes and 256 raises EInvalidCast instead of
    // being cut to 0.
    if (v < ord->MinValue() || v > ord->MaxValue()) {
        throw EInvalidCast(std::to_string(v) + " liegt außerhalb von " + type->Name());
    }
    return v;
}
const TRttiEnumerationType* RttiBooleanType() {
    // Modelled as an enumeration with False as 0 and True as 1, so Booleans print as names and a
    // checked conversion refuses 2.
    static const TRttiEnumerationType* t =
        new TRttiEnumerationType("", "Boolean", {"False", "True"});
    return t;
}
const TRttiFloatType* RttiFloatType(const char* name, size_t size) {
    return new TRttiFloatType("", name, TTypeKind::tkFloat, size);
}
const TRttiStringType* RttiStringType() {
    static const TRttiStringType* t =
        new TRttiStringType("", "string", TTypeKind::tkUString, sizeof(std::string));
    return t;
}
const TRttiClassRefType* RttiClassRefType() {
    static const TRttiClassRefType* t = new TRttiClassRefType(TObject::StaticClass());
    return t;
}

const TRttiEnumerationType* RttiEnumType(const TEnumInfo& info) {
    QV_ASSERT_MSG(info.Regular, info.TypeName + ": regular enumeration required");
    // Splits at the last dot, so "QvBase.TOuter.TKind" becomes unit "QvBase.TOuter" and name
    // "TKind". Joining them again gives the same qualified name; a name without a dot gets an
    // empty unit.
    size_t dot = info.TypeName.rfind('.');
    std::string unit = dot == std::string::npos ? std::string() : info.TypeName.substr(0, dot);
    std::string name = dot == std::string::npos ? info.TypeName : info.TypeName.substr(dot + 1);
    auto* t = new TRttiEnumerationType(unit, name, info.Names);
    RegisterRttiType(t);
    return t;
}
const TRttiArrayType* RttiMakeArrayType(const char* unitName, std::string name,
                                        const TRttiType* elementType, int count, size_t elementSize,
                                        TRttiAccess access) {
    auto* t =
        new TRttiArrayType(unitName, std::move(name), elementType, count, elementSize, access);
    // Anonymous array types pass an empty unit and stay out of the registry. The unit pointer
    // itself must not be null, as it is dereferenced.
    if (*unitName) {
        RegisterRttiType(t);
    }
    return t;
}

namespace {
template <int N> const TRttiRecordType* MakeVectorType(const char* name) {
    // Built field by field because the components sit in the array V and have no member pointers
    // of their own.
    auto* r = new TRttiRecordType("SysWin", name, sizeof(TDoubleArray<N>),
                                  &TRttiRecordTraits<TDoubleArray<N>>::Copy);
    TRttiStructBuilder<TDoubleArray<N>> b(*r);
    static const char* const axes[] = {"X", "Y", "Z", "W"};
    for (int i = 0; i < N; ++i) {
        b.RawField(
            axes[i], &RttiTypeOf<double>,
            [i](void* v) -> void* { return &static_cast<TDoubleArray<N>*>(v)->V[i]; },
            RttiAccessOf<double>());
    }
    RegisterRttiType(r);
    return r;
}
} // namespace

const TRttiType* RttiDoubleArrayType(int n) {
    // The first call, whatever its argument, builds and registers all four types; later calls just
    // select one.
    static const TRttiType* v2 = MakeVectorType<2>("TVector2D");
    static const TRttiType* v3 = MakeVectorType<3>("TVector3D");
    static const TRttiType* v4 = MakeVectorType<4>("TVector4D");
    static const TRttiType* m = RttiMakeArrayType("SysWin", "TMatrix", RttiTypeOf<double>(), 16,
                                                  sizeof(double), RttiAccessOf<double>());
    switch (n) {
    case 2:
        return v2;
    case 3:
        return v3;
    case 4:
        return v4;
    case 16:
        return m;
    default:
        QV_ASSERT_MSG(false, "no reflected TDoubleArray<" + std::to_string(n) + ">");
        return nullptr;
    }
}

// ---- registry --------------------------------------------------------------------------------

void RegisterRttiType(const TRttiType* type) {
    if (!type) {
        return;
    }
    auto& r = Registry();
    // Exclusive access for the insertion only. The descriptor is already built by the caller, so
    // building a type never happens under this lock.
    std::unique_lock lock(r.Lock);
    r.Types.emplace(type->QualifiedName(), type);
}
const TRttiType* FindRttiType(std::string_view qualifiedName) {
    auto& r = Registry();
    // A shared lock lets several threads search at once while keeping out a registration.
    std::shared_lock lock(r.Lock);
    auto it = r.Types.find(qualifiedName);
    return it == r.Types.end() ? nullptr : it->second;
}
std::vector<const TRttiType*> RegisteredRttiTypes() {
    auto& r = Registry();
    std::shared_lock lock(r.Lock);
    std::vector<const TRttiType*> result;
    // Copied under the lock, so the caller can walk the result freely. The order is that of the
    // map's name comparison; types registered later do not appear.
    for (auto& [name, type] : r.Types) {
        result.push_back(type);
    }
    return result;
}

// ---- TSysRtti --------------------------------------------------------------------------------

namespace {
const TCustomAttribute* FindAttribute(const TAttributeList& list, const TRttiClass* wanted) {
    for (auto& a : list) {
        // Matches descendants of the wanted class too; the first in declaration order wins. The
        // attribute stays owned by its list.
        if (a->InheritsFrom(wanted)) {
            return a.get();
        }
    }
    return nullptr;
}
} // namespace

bool TSysRtti::TryGetAttribute(const TRttiType* type, const TRttiClass* wanted,
                               const TCustomAttribute*& res) {
    // Cleared first, so the caller gets null whenever the result is false, including for types
    // that are neither class nor record.
    res = nullptr;
    if (const TRttiStructuredType* s = type ? type->AsStructured() : nullptr) {
        res = FindAttribute(s->GetAttributes(), wanted);
    }
    return res != nullptr;
}
bool TSysRtti::TryGetAttribute(const TObject* obj, const TRttiClass* wanted,
                               const TCustomAttribute*& res) {
    // Needed here because a null object skips the inner call that would clear the result.
    res = nullptr;
    return obj && TryGetAttribute(obj->ClassType(), wanted, res);
}
bool TSysRtti::TryGetAttribute(const TRttiField* field, const TRttiClass* wanted,
                               const TCustomAttribute*& res) {
    res = field ? FindAttribute(field->GetAttributes(), wanted) : nullptr;
    return res != nullptr;
}
bool TSysRtti::HasAttribute(const TRttiType* type, const TRttiClass* wanted) {
    const TCustomAttribute* res;
    return TryGetAttribute(type, wanted, res);
}
bool TSysRtti::HasAttribute(const TObject* obj, const TRttiClass* wanted) {
    const TCustomAttribute* res;
    return TryGetAttribute(obj, wanted, res);
}
bool TSysRtti::HasAttribute(const TRttiField* field, const TRttiClass* wanted) {
    const TCustomAttribute* res;
    return TryGetAttribute(field, wanted, res);
}

const TRttiMethod* TSysRtti::GetMethod(const TRttiClass* cls, std::string_view name) {
    return cls ? cls->GetMethod(name) : nullptr;
}
const TRttiMethod* TSysRtti::GetMethod(const TObject* obj, std::string_view name) {
    return obj ? obj->ClassType()->GetMethod(name) : nullptr;
}
const TRttiClass* TSysRtti::GetClass(std::string_view qualifiedName) {
    const TRttiType* t = FindRttiType(qualifiedName);
    if (!t) {
        return nullptr;
    }
    // Checked explicitly because AsClass would return null for a record or enumeration, which the
    // caller could not tell from an unknown name.
    if (t->TypeKind() != TTypeKind::tkClass) {
        throw EInvalidCast("Ungültige Typumwandlung: " + t->QualifiedName() + " ist keine Klasse");
    }
    return t->AsClass();
}
TValue TSysRtti::GetEnumValue(const TRttiType* type, std::string_view name) {
    QV_ASSERT(type && type->TypeKind() == TTypeKind::tkEnumeration);
    auto* e = static_cast<const TRttiEnumerationType*>(type);
    int i = e->IndexOf(name);
    if (i >= 0) {
        return TValue::FromOrdinal(type, i);
    }
    QV_ASSERT_MSG(false, "GetEnumValue(" + type->Name() + ", " + std::string(name) + ")");
    return TValue::From(-1);
}

void TSysRtti::DumpStructure(const TObject* obj, const std::string& fileName) {
    // Starting from an object shows field values and follows fields of class type; the overload
    // for a class has no instance and does neither.
    TSysRTTIDump dump(TSysRTTIDump::mAll, true);
    dump.Add(obj);
    dump.SaveToFile(fileName);
}
void TSysRtti::DumpStructure(const TRttiClass* cls, const std::string& fileName) {
    TSysRTTIDump dump(TSysRTTIDump::mAll, false);
    dump.Add(cls);
    dump.SaveToFile(fileName);
}

TSysRtti& GlobalRtti() {
    // A call after SysRttiFinalize creates a new object.
    if (!GRtti) {
        GRtti = std::make_unique<TSysRtti>();
    }
    return *GRtti;
}

// ---- TSysRTTIDump ----------------------------------------------------------------------------

namespace {
constexpr int DumpDepthLimit = 5;
}

void TSysRTTIDump::Add(const TObject* obj) {
    QV_ASSERT(obj != nullptr);
    AddType(obj->ClassType(), obj);
}
void TSysRTTIDump::Add(const TRttiClass* cls) {
    AddType(cls, nullptr);
}

void TSysRTTIDump::AddLine(const std::string& line) {
    FStrings.push_back(std::string(static_cast<size_t>(2 * FIndent), ' ') + line);
}

void TSysRTTIDump::AddType(const TRttiStructuredType* type, const void* instance) {
    // Only the outermost type writes a root line; nested types arrive with a larger indent.
    if (FIndent == 0) {
        FStrings.push_back("Root=" + type->Name());
    }
    // Puts the indent back on leaving the method, also when reading a value throws. Otherwise the
    // next Add would start at the wrong depth and lose its root line.
    struct TRestore {
        int& Indent;
        int Saved;
        ~TRestore() { Indent = Saved; }
    } restore{FIndent, FIndent};
    ++FIndent;

    for (auto& a : type->GetAttributes()) {
        AddLine("Attribute=" + a->ToString());
    }
    std::vector<const TRttiField*> fields;
    std::vector<const TRttiMethod*> methods;
    const TRttiClass* cls = type->AsClass();
    switch (FMode) {
    case mAll:
        fields = type->GetFields();
        if (cls) {
            methods = cls->GetMethods();
        }
        break;
    case mDeclared:
    case mDeclaredFields:
    case mXML:
        for (auto& f : type->GetDeclaredFields()) {
            fields.push_back(f.get());
        }
        // Records have no methods. The XML mode keeps just the declared methods whose name
        // contains "xml"; the fields-only mode keeps none.
        if (cls && FMode != mDeclaredFields) {
            for (auto& m : cls->GetDeclaredMethods()) {
                if (FMode == mDeclared || ContainsText(m->Name(), "xml")) {
                    methods.push_back(m.get());
                }
            }
        }
        break;
    }

    for (auto* f : fields) {
        std::string line = "Field=" + f->Name() + " Type=" + f->FieldType()->Name() +
                           " Kind=" + TypeKindName(f->FieldType()->TypeKind());
        if (instance) {
            // The overload matters: a class field's address function expects a pointer that came
            // from TObject*, a record field's expects the record itself.
            TValue v =
                cls ? f->GetValue(static_cast<const TObject*>(instance)) : f->GetValue(instance);
            line += " Value=" + v.ToString();
        }
        if (!f->GetAttributes().empty()) {
            std::vector<std::string> texts;
            for (auto& a : f->GetAttributes()) {
                texts.push_back(a->ToString());
            }
            line += " [" + Join(texts, ",") + "]";
        }
        AddLine(line);
        if (FDeep && FIndent < DumpDepthLimit) {
            // Follows the declared class without an instance, so nested lines show structure but
            // no values. Root fields are at indent 1 and descent stops at 5, which also ends the
            // recursion for a class that refers to itself.
            if (const TRttiClass* fc = f->FieldType()->AsClass()) {
                AddType(fc, nullptr);
            }
        } else {
            AddLine("DepthLimit=" + std::to_string(DumpDepthLimit));
        }
    }
    for (auto* m : methods) {
        AddLine("Method=" + m->ToString());
    }
}

std::string TSysRTTIDump::Text() const {
    std::string text;
    for (auto& line : FStrings) {
        text += line;
        text += '\n';
    }
    return text;
}

void TSysRTTIDump::SaveToFile(const std::string& fileName) const {
    try {
        SaveFileBytesAtomic(fileName, Text());
    } catch (const EStreamError&) {
        throw TSysRtti::eMinor("DumpStructure: " + fileName + " kann nicht geschrieben werden");
    }
}

// ---- module ----------------------------------------------------------------------------------

void SysRttiInitialize() {
    RegisterRttiTypes<TObject, TCustomAttribute>();
    // Asking for one size registers the three vectors and the matrix together, so they can be
    // found by name from here on.
    RttiDoubleArrayType(3);
    RttiBooleanType();
}
void SysRttiFinalize() {
    GRtti.reset();
}
