// Class attributes of part classes: the display caption, and the base article number and
// profile of the positioning-kit parts, found by class name through the class registry.
#pragma once

#include <string>
#include <string_view>

#include "QvUtils.h"
#include "SysClassMgr.h"

class TInfoAttribute : public TCustomAttribute {
    QV_CLASS(TInfoAttribute, TCustomAttribute)
public:
    TInfoAttribute() = default;
    explicit TInfoAttribute(std::string Caption) : FCaption(std::move(Caption)) {}
    const std::string& Caption() const { return FCaption; }

    // The caption of the named class or of its nearest annotated parent.
    static bool TryGetCaption(std::string_view ClassName, std::string& Caption);
    // That caption, or the class name itself.
    static std::string GetCaption(std::string_view ClassName);

private:
    std::string FCaption;
};

// The form classes are annotated with.
class InfoAttribute : public TInfoAttribute {
    QV_CLASS(InfoAttribute, TInfoAttribute)
public:
    using TInfoAttribute::TInfoAttribute;
};

class TKTRXAttribute : public TCustomAttribute {
    QV_CLASS(TKTRXAttribute, TCustomAttribute)
public:
    TKTRXAttribute() = default;
    TKTRXAttribute(std::string BaseArtNr, TQvProfile Profil)
        : FBaseArtNr(std::move(BaseArtNr)), FProfil(Profil) {}
    // An integer article number is kept as its decimal text.
    TKTRXAttribute(int BaseArtNr, TQvProfile Profil);
    const std::string& BaseArtNr() const { return FBaseArtNr; }
    TQvProfile Profil() const { return FProfil; }
    double Rastermass() const { return QvProfileRastermass(FProfil); }

private:
    std::string FBaseArtNr;
    TQvProfile FProfil = apNone;
};

class KTRXAttribute : public TKTRXAttribute {
    QV_CLASS(KTRXAttribute, TKTRXAttribute)
public:
    using TKTRXAttribute::TKTRXAttribute;
};

// The info attribute of the named class or of a parent; false and null when there is none.
bool TryGetInfoAttributeByName(std::string_view ClassName, const TInfoAttribute*& Attr);

void QvAttributesInitialize();
void QvAttributesFinalize();
