// The positioning-kit part bases, the class-name suffix rules and the factory.
#include "QvKolbrin.h"

#include <algorithm>

#include "QvKolbrin.Register.h"
#include "SysWin.Messages.h"

// ---- Suffix rules ----

std::string TQvKTRX::GetProfileExtensionFrom(std::string_view ClassName) {
    // Signed arithmetic keeps a name shorter than three characters negative instead of wrapping to
    // a huge index. "TQvX_40D" has 8 characters, so n is 5, index 4 holds the "_" and the result
    // is "40D". A bare "25D" gives n = 0 and leaves before index -1 could be read.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(ClassName.size()) - 3;
    if (n <= 0 || ClassName[static_cast<std::size_t>(n - 1)] != '_') {
        return {};
    }
    return std::string(ClassName.substr(static_cast<std::size_t>(n)));
}

TQvProfile TQvKTRX::ProfileFromExtension(std::string_view Extension) {
    if (Extension == "25D") {
        return apKB25D;
    }
    if (Extension == "25T") {
        return apKB25T;
    }
    if (Extension == "40D") {
        return apKB40D;
    }
    if (Extension == "40T") {
        return apKB40T;
    }
    return apNone;
}

TQvProfile TQvKTRX::ExtractProfileFromClassName(std::string_view ClassName) {
    return ProfileFromExtension(GetProfileExtensionFrom(ClassName));
}

bool TQvKTRX::TryExtractProfileAndLen(std::string_view ClassName, TQvProfile& Profile,
                                      double& Len) {
    // Both outputs are reset first, so a name without a suffix leaves apNone and 0 rather than the
    // caller's old values.
    Profile = apNone;
    Len = 0;
    const std::string ext = GetProfileExtensionFrom(ClassName);
    if (ext.empty()) {
        return false;
    }
    Profile = ProfileFromExtension(ext);
    // The digits directly before the "_", read from right to left.
    double weight = 1;
    // The "_" stands at size - 4, so size - 5 is the last digit. "X120_40D" starts at index 3 and
    // adds 0 * 1, 2 * 10 and 1 * 100, then stops at the "X" with Len = 120.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(ClassName.size()) - 5; i >= 0; --i) {
        const char c = ClassName[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            break;
        }
        Len += weight * (c - '0');
        weight *= 10;
    }
    // The result speaks for the number only: a three-character ending that is no kit profile still
    // gives true with apNone, and a missing number gives false with Profile already set.
    return Len > 0;
}

const TKTRXAttribute* TQvKTRX::AttributeOf(const TQvElement& Element) {
    const TCustomAttribute* attr = nullptr;
    if (!TSysClassMgrBase::TryGetAttributeOfClass(Element.ClassType(),
                                                  TKTRXAttribute::StaticClass(), attr)) {
        return nullptr;
    }
    // The cast rests on the class passed to the lookup: only a TKTRXAttribute is asked for.
    return static_cast<const TKTRXAttribute*>(attr);
}

bool TQvKTRX::TryInitProfileAndBaseArtNrFromAttribute(TQvElement& Element) {
    const TKTRXAttribute* attr = AttributeOf(Element);
    if (Element.Profil() == apNone) {
        TQvProfile p = attr ? attr->Profil() : apNone;
        if (p == apNone) {
            p = ExtractProfileFromClassName(Element.ClassName());
        }
        // This also runs with apNone, when neither the attribute nor the suffix names a profile.
        Element.InitProfil(p);
    }
    if (attr && Element.BaseArtNr().empty()) {
        Element.SetBaseArtNr(attr->BaseArtNr());
    }
    return attr != nullptr;
}

namespace {
// The class's name for an element that has none.
void NameAfterClass(TQvElement& E) {
    if (E.Name().empty()) {
        E.SetName(E.ClassName());
    }
}

// "Profil=" of a kit molecule's line: an unknown name is the line's fault, not a broken rule; a
// line without one keeps the profile the construction chose.
void TakeParamProfile(TQvElement& E) {
    const std::string text = E.GetParamStr("Profil=");
    if (text.empty()) {
        return;
    }
    // apUnknown serves as the fallback value so that a name that cannot be read stays distinct
    // from apNone, the mark of a profile not yet set.
    const TQvProfile p = StrToQvProfile(text, apUnknown);
    if (p == apUnknown) {
        throw TQvElement::eMinor(
            SafeFormat("%s: unbekanntes Profil \"%s\"", {E.ClassName(), text}));
    }
    E.InitProfil(p);
}
} // namespace

// ---- Bases ----

void TQvKTRX::AfterConstruction() {
    SetTag(tgNoCollision);
    SetTag(tgNoVerbinder);
    // A part read from a parameter line passes here twice, once from its constructor and once from
    // OnCreateByParam. The profile, article number and name steps fill only what is still empty,
    // so the second pass keeps what the line has set.
    TryInitProfileAndBaseArtNrFromAttribute(*this);
    NameAfterClass(*this);
}

void TQvKTRX::OnCreateByParam() {
    TQvElement::OnCreateByParam();
    AfterConstruction();
}

void TQvKTRXWithStdCaption::MakeCaption() {
    TQvKTRX::MakeCaption();
    // The first size is capped by half the part's height, so that flat parts get a smaller one:
    // with a raster of 40, a height of 10 gives min(5, 4) = 4 and a height of 6 gives 3; the
    // second value is 14 in both cases.
    const double r = RasterMass();
    DrawArtNrCaptions(std::min(Hei() * 0.5, r * 0.1), 0.35 * r);
}

void TQvKTRXMolecule::AfterConstruction() {
    TQvKTRX::TryInitProfileAndBaseArtNrFromAttribute(*this);
    NameAfterClass(*this);
}

void TQvKTRXMolecule::OnCreateByParam() {
    // Unlike TQvKTRX::OnCreateByParam, this calls neither the reader of the base nor
    // AfterConstruction again.
    SetTag(tgMolecule);
    TakeParamProfile(*this);
}

void TQvKTRXMolecule::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    Clear();
    TQvMolecule::AssignFrom(Base, NewName);
}

void TQvKTRXKinMolecule::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    // A subclass that holds pointers to its children has to set them anew after this call, because
    // the constructor's children are gone.
    Clear();
    TQvKinMolecule::AssignFrom(Base, NewName);
}

void TQvKTRXKinMolecule::AfterConstruction() {
    // No name is filled in here, in contrast to TQvKTRXMolecule: an unnamed kinematic molecule
    // stays unnamed.
    TQvKTRX::TryInitProfileAndBaseArtNrFromAttribute(*this);
}

void TQvKTRXKinMolecule::OnCreateByParam() {
    SetTag(tgMolecule);
    TakeParamProfile(*this);
}

TQvElement* TQvKTRXKinMolecule::AddSchraube(TQvSchraube::TKind Kind, double Diam, double Len,
                                            const std::string& TMS) {
    // The unique_ptr frees the screw should Init or the placement text throw; release then hands
    // it to the molecule.
    auto s = std::make_unique<TQvSchraube>();
    s->Init(Kind, Diam, Len);
    s->SetStackOffsSeq(TMS);
    return AddRef(s.release(), 0);
}

void TQvKTRXKinMolecule::AddTerminator(int Idx) {
    AddRef(new TQvDummy("", apNone, 0, 0, 0), Idx);
}

// ---- Factory ----

std::unique_ptr<TQvElement> TQvKTRXFactory::CreateBy(const std::string& ClassName,
                                                     TQvProfile Profile) {
    const std::string name = SafeFormat("%s_%s", {ClassName, TQvProfileHelper::SizeText(Profile)});
    const TRttiClass* cls = nullptr;
    // A class that is registered but cannot be created takes the same way out as an unknown name.
    if (!TSysClassMgr<TQvElement>::TryGetClass(name, cls) || !cls->CanCreate()) {
        QV_ASSERT_MSG(false, SafeFormat("%s.RegisterRTTI fehlt", {name}));
        return nullptr;
    }
    // The construction has run (tags, attribute or suffix profile, name); the given profile
    // wins over the one it chose.
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(cls->Create().release()));
    e->InitProfil(Profile);
    return e;
}

void TQvKTRXFactory::NotOfType(const TQvElement& E, const TRttiClass* T) {
    QV_ASSERT_MSG(false, SafeFormat("%s ist nicht vom Typ %s", {E.ClassName(), T->Name()}));
}

// ---- Unit ----

void QvKolbrinInitialize() {
    // Has to run before TQvKTRXFactory::CreateBy is used, which finds the leaves by their
    // registered names.
    RegisterKolbrinClasses();
    TSysClassMgrBase::RegisterUnit("QvKolbrin");
}

void QvKolbrinFinalize() {}
