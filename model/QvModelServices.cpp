// The installed services of the upper libraries and their defaults.
#include "QvModelServices.h"

#include "DbUtils.h"
#include "RtlClasses.h"
#include "SysDatabase.h"
#include "SysWin.h"

namespace {
// Each slot is a std::function that is empty until a service is installed. An empty slot tests
// false, which is how the methods below choose between the installed service and their default.
struct TServices {
    TQvModelServices::TCreateQv CreateQv;
    TQvModelServices::TFindArtBez FindArtBez;
    TQvModelServices::TSpannDruck SpannDruck;
    TQvModelServices::TUpdateRefDir UpdateRefDir;
    TQvModelServices::TStandardList StandardList;
};
// The function-local static is built on the first call, so a setter that runs during another
// unit's static initialisation already finds it constructed.
TServices& Services() {
    static TServices s;
    return s;
}

// Empty parts are skipped so that they leave no doubled blank: "", "A=1" and "B=2" give "A=1 B=2".
std::string Join(std::initializer_list<std::string> Parts) {
    std::string r;
    for (const std::string& p : Parts) {
        if (p.empty()) {
            continue;
        }
        if (!r.empty()) {
            r += ' ';
        }
        r += p;
    }
    return r;
}
} // namespace

std::unique_ptr<TQvElement> TQvModelServices::CreateQv(const std::string& ArtNr,
                                                       const std::string& Bez,
                                                       const std::string& Dim, TQvProfile Profil,
                                                       const std::string& Params,
                                                       const std::string& XmlName) {
    // An installed lookup takes over completely. Its result goes back as it is, and the fallback
    // below is not tried after it.
    if (Services().CreateQv) {
        return Services().CreateQv(ArtNr, Bez, Dim, Profil, Params, XmlName);
    }
    // Only the text after the first bar of Dim counts as parameters: "10x20|L=5" contributes
    // "L=5", and a Dim without a bar contributes nothing.
    const std::size_t bar = Dim.find('|');
    const std::string p =
        Join({Params, bar == std::string::npos ? std::string() : Dim.substr(bar + 1),
              "Profil=" + TQvProfileHelper::ToString(Profil)});
    // rfind with position 0 is a prefix test, so a "TQv" further inside the description does not
    // match.
    if (!Bez.empty() && Bez.rfind("TQv", 0) == 0) {
        if (auto e = TQvElement::CreateByClassName(Bez, p)) {
            // The number passed in only fills a gap; an element that already has a base article
            // number keeps it.
            if (e->BaseArtNr().empty() && !ArtNr.empty()) {
                e->SetBaseArtNr(ArtNr);
            }
            // The second creation step builds what the line's keys describe (sizes, sub-parts).
            e->AfterCreateByParam();
            return e;
        }
    }
    // Reached when the description lacks the prefix and also when no element came back for the
    // class name.
    throw eMinor(SafeFormat("TQvModelServices.CreateQv: keine Artikelabfrage für \"%s\" \"%s\"",
                            {ArtNr, Bez}));
}

std::string TQvModelServices::FindArtBez(const std::string& ArtNr) {
    if (Services().FindArtBez) {
        return Services().FindArtBez(ArtNr);
    }
    // The article table itself, the number a bound parameter; nothing without a database.
    if (ArtNr.empty() || !GetSysDatabase().Connected()) {
        return {};
    }
    // ArticleTextFields supplies field names, not texts; desc is then the key into the record
    // found.
    std::string desc, dims;
    ArticleTextFields(lmNative, desc, dims);
    TSysQuery* ds = nullptr;
    std::string res;
    if (FindArticle(ArtNr, ds)) {
        res = ds->FieldByName(desc).AsString();
    }
    // The text is already copied into res here, and the close runs after a miss as well.
    ArticleQuery().Close();
    return res;
}

void TQvModelServices::SpannDruck(TQvContainer& Console, TQvCustomAdaptation& Ada) {
    if (Services().SpannDruck) {
        Services().SpannDruck(Console, Ada);
    }
}

void TQvModelServices::UpdateRefDir(TObject& AdaObj, TStringList& Lines) {
    if (Services().UpdateRefDir) {
        Services().UpdateRefDir(AdaObj, Lines);
    }
}

bool TQvModelServices::StandardList(TObject& AdaObj) {
    // The first operand guards the call, since calling an empty std::function throws
    // std::bad_function_call.
    return Services().StandardList && Services().StandardList(AdaObj);
}

void TQvModelServices::SetCreateQv(TCreateQv Fn) {
    Services().CreateQv = std::move(Fn);
}
void TQvModelServices::SetFindArtBez(TFindArtBez Fn) {
    Services().FindArtBez = std::move(Fn);
}
void TQvModelServices::SetSpannDruck(TSpannDruck Fn) {
    Services().SpannDruck = std::move(Fn);
}
void TQvModelServices::SetUpdateRefDir(TUpdateRefDir Fn) {
    Services().UpdateRefDir = std::move(Fn);
}
void TQvModelServices::SetStandardList(TStandardList Fn) {
    Services().StandardList = std::move(Fn);
}
void TQvModelServices::Reset() {
    // Assigning a fresh struct empties all slots at once and destroys the installed callables with
    // whatever they captured.
    Services() = TServices();
}
