// The class register of the positioning kit: the classes' descriptors with their attributes,
// the registration and the start-up list, all read from the register's table.
#include "QvKolbrin.Register.h"

namespace {
// A null article number makes the descriptor macro below leave out the class attribute.
constexpr const char* NOATTR = nullptr;

// The captions the element model shows for some families.
const char* KolbrinCaption(std::string_view Name) {
    // Names are compared whole, so a class derived from one of these gets no caption unless it has
    // its own entry; null then means that no info attribute is attached.
    static const std::pair<std::string_view, const char*> captions[] = {
        {"TQvKTRX_StirnquaderZVerstell", "Stirnquader"},
        {"TQvKTRX_Dreh", "Dreheinheit"},
        {"TQvKTRX_Schwenk", "Schwenkeinheit"},
        {"TQvKTRX_SchwenkShimwinkel", "Schwenkeinheit ShimWinkel"},
        {"TQvKTRX_DrehSchwenk", "Drehschwenkeinheit"},
        {"TQvKTRX_DrehSchwenkShimwinkel", "DrehSchwenkShimwinkel"},
        {"TQvKTRX_DrehAufsatzShim", "Drehaufsatz"},
        {"TQvKTRX_DrehAufsatzSpanner", "Drehaufsatz"},
    };
    for (const auto& [name, caption] : captions) {
        if (name == Name) {
            return caption;
        }
    }
    return nullptr;
}
} // namespace

// These four bases get their descriptors by hand, without attributes, which is why
// RegisterKolbrinClasses also has to name them itself.
QV_RTTI_CLASS(QvKolbrin, TQvKTRX) {}
QV_RTTI_CLASS(QvKolbrin, TQvKTRXWithStdCaption) {}
QV_RTTI_CLASS(QvKolbrin, TQvKTRXMolecule) {}
QV_RTTI_CLASS(QvKolbrin, TQvKTRXKinMolecule) {}

// Expands once per table row into a class descriptor. The same table is included again below with
// another KTRX to fill the rows, so the seven parameters must agree in all expansions and each one
// ends with #undef.
#define KTRX(Class, Name, Base, Decl, ArtNr, Profil, Listed)                                       \
    QV_RTTI_NESTED_CLASS(QvKolbrin, Class, Name) {                                                 \
        if (const char* art = ArtNr) {                                                             \
            QV_CLASS_ATTRIBUTE(TKTRXAttribute(std::string(art), Profil));                          \
        }                                                                                          \
        if (const char* caption = KolbrinCaption(Name)) {                                          \
            QV_CLASS_ATTRIBUTE(TInfoAttribute(caption));                                           \
        }                                                                                          \
    }
#include "QvKolbrin.Register.def"
#undef KTRX

void TQvKTRX_ShimwinkelCustom::TBasePart::OnCreateByParam() {
    // The text is checked before the base class works with the line, so the error can quote the
    // profile exactly as it was written.
    const std::string text = GetParamStr("Profil=");
    if (StrToQvProfile(text, apUnknown) == apUnknown) {
        throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    }
    TQvMolecule::OnCreateByParam();
}

const std::vector<TKolbrinRegisterRow>& KolbrinRegister() {
    // Built on the first call and kept for the whole run, so references to it stay valid; the rows
    // keep the order of the table.
    static const std::vector<TKolbrinRegisterRow> rows = {
#define KTRX(Class, Name, Base, Decl, ArtNr, Profil, Listed)                                       \
    {Class::StaticClass(), Base::StaticClass(), ArtNr, Profil, Listed != 0},
#include "QvKolbrin.Register.def"
#undef KTRX
    };
    return rows;
}

const std::vector<const TRttiClass*>& KolbrinStartupClasses() {
    static const std::vector<const TRttiClass*> list = [] {
        std::vector<const TRttiClass*> res;
        // Filters the register once, keeping its order; a row with Listed false is missing here
        // but is still registered.
        for (const TKolbrinRegisterRow& r : KolbrinRegister()) {
            if (r.Listed) {
                res.push_back(r.Class);
            }
        }
        return res;
    }();
    return list;
}

void RegisterKolbrinClasses() {
    // The hand-described bases go in before the classes of the table, whatever their Listed value.
    RegisterRttiTypes<TQvKTRX, TQvKTRXWithStdCaption, TQvKTRXMolecule, TQvKTRXKinMolecule>();
    for (const TKolbrinRegisterRow& r : KolbrinRegister()) {
        RegisterRttiType(r.Class);
    }
}
