// A bridge library for tests: a few exports of a made-up class, failures of three kinds,
// and (built with QV_FAKE_LACKING) one export left out.
#include <stdint.h>

#include <stdexcept>

#define QV_FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Stand-ins for the kernel's failure classes: only their names matter.
class Standard_Failure {
public:
    virtual ~Standard_Failure() = default;
};
class Standard_DomainError : public Standard_Failure {};

struct TPlain {
    int Code;
};

QV_FAKE_EXPORT void _TestShape_00_FreeHandle(void* self) {
    delete static_cast<int32_t*>(self);
}
QV_FAKE_EXPORT void* _TestShape_01_CreateHandle(int32_t theValue) {
    return new int32_t(theValue);
}
QV_FAKE_EXPORT int32_t _TestShape_02_Value(const void* self) {
    return *static_cast<const int32_t*>(self);
}
#ifndef QV_FAKE_LACKING
QV_FAKE_EXPORT void _TestShape_03_Gone(void* self) {}
#endif
QV_FAKE_EXPORT void _TestShape_04_ThrowStd(const void* self) {
    throw std::runtime_error("boom");
}
QV_FAKE_EXPORT void _TestShape_05_ThrowPlain(const void* self) {
    throw TPlain{5};
}
QV_FAKE_EXPORT void _TestShape_06_ThrowFailure(const void* self) {
    throw Standard_DomainError();
}
QV_FAKE_EXPORT int32_t _TestShape_07_Add(const void* self, const void* theOther) {
    return *static_cast<const int32_t*>(self) + *static_cast<const int32_t*>(theOther);
}
QV_FAKE_EXPORT void* _Standard_GUID_00_Copy(const void* self) {
    return nullptr;
}
