// Class attributes and the caption lookup by class name.
#include "QvAttributes.h"

#include "RtlStrings.h"

// Makes the attribute classes known to the class registry and answers caption queries by class
// name through it.
QV_RTTI_CLASS(QvAttributes, TInfoAttribute) {}
QV_RTTI_CLASS(QvAttributes, InfoAttribute) {}
QV_RTTI_CLASS(QvAttributes, TKTRXAttribute) {}
QV_RTTI_CLASS(QvAttributes, KTRXAttribute) {}

TKTRXAttribute::TKTRXAttribute(int BaseArtNr, TQvProfile Profil)
    : FBaseArtNr(IntToStr(BaseArtNr)), FProfil(Profil) {}

bool TryGetInfoAttributeByName(std::string_view ClassName, const TInfoAttribute*& Attr) {
    return TSysClassMgrBase::TryGetAttribute(ClassName, Attr);
}

bool TInfoAttribute::TryGetCaption(std::string_view ClassName, std::string& Caption) {
    const TInfoAttribute* attr = nullptr;
    // A lookup that succeeds with a null attribute counts as a failure too, and the caption is
    // then emptied, so no old text stays in the caller's string.
    const bool ok = TryGetInfoAttributeByName(ClassName, attr) && attr;
    Caption = ok ? attr->Caption() : std::string();
    return ok;
}

std::string TInfoAttribute::GetCaption(std::string_view ClassName) {
    std::string caption;
    // An annotated class with an empty caption returns that empty text, not its name.
    return TryGetCaption(ClassName, caption) ? caption : std::string(ClassName);
}

void QvAttributesInitialize() {
    RegisterRttiTypes<TInfoAttribute, InfoAttribute, TKTRXAttribute, KTRXAttribute>();
    TSysClassMgr<>::RegisterUnit("QvAttributes");
}

void QvAttributesFinalize() {}
