// Property records, their option items, their design-file sections and the profile modifier.
#include "QvProperties.h"

#include <cmath>

#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

QV_RTTI_CLASS(QvProperties, TQvProperties) {}
QV_RTTI_CLASS(QvProperties, TQvPropList) {}

namespace {
// Shared by reading and writing so that both use the same section: 3 gives "PR3".
std::string SectionOf(int N) {
    return "PR" + IntToStr(N);
}

// Only the plus has to be added, as a negative number brings its own sign; zero stays unsigned.
std::string Signed3(double V) {
    return (V > 0 ? "+" : "") + FloatToStrDec3(V);
}

// std::round takes halves away from zero: 130 becomes 90, 135 becomes 180 and -45 becomes -90.
double RoundTo90(double Deg) {
    return std::round(Deg / 90) * 90;
}

// The line a profile belongs to, by its first and last ordinal; false outside the five lines.
bool ShapeLineOf(TQvProfile P, bool (*&Find)(TQvProfile&, double, int, int)) {
    // The bounds are exclusive: the Min and Max ordinals only delimit a line and are not profiles
    // of it. Find is left unchanged when no line matches.
    if (P > apQvMin && P < apQvMax) {
        Find = TryClassicProfile;
    } else if (P > apQEMMin && P < apQEMMax) {
        Find = TryQEMProfile;
    } else if (P > apZUKMin && P < apZUKMax) {
        Find = TryZUKProfile;
    } else if (P > apYRXMin && P < apYRXMax) {
        Find = TryYRXProfile;
    } else if (P > apQOBMin && P < apQOBMax) {
        Find = TryQOBProfile;
    } else {
        return false;
    }
    return true;
}

// Size of a shape in grid cells. Turned variants share the size of the unturned one, because
// ApplyProfileModifier does the turning separately. Any other value gives 0 by 0, which its caller
// reads as no shape wanted.
void ShapeCells(TQvProperties::TProfileShape S, int& W, int& H) {
    using P = TQvProperties;
    switch (S) {
    case P::psSingle:
        W = 1, H = 1;
        break;
    case P::psFlat:
    case P::psFlat90:
    case P::psFlat180:
    case P::psFlat270:
        W = 2, H = 1;
        break;
    case P::psDouble:
        W = 2, H = 2;
        break;
    case P::psRectangle:
    case P::psRectangle90:
    case P::psRectangle180:
    case P::psRectangle270:
        W = 3, H = 2;
        break;
    case P::psTriple:
        W = 3, H = 3;
        break;
    default:
        W = 0, H = 0;
    }
}
} // namespace

TQvProperties::TQvProperties(const std::string& Name) : FName(Name) {}

// Counterpart of Write, with the same keys. A missing key takes its default, so an absent section
// yields an inactive record with an empty name rather than an error.
std::unique_ptr<TQvProperties> TQvProperties::CreateFromQVXFile(TSysIniFile& QVXFile, int N) {
    const std::string s = SectionOf(N);
    auto p = std::make_unique<TQvProperties>(QVXFile.ReadStringDef(s, "Name", ""));
    p->FEbene = QVXFile.ReadIntegerDef(s, "Ebene", 0);
    p->FAktiv = QVXFile.ReadBoolDef(s, "Aktiv", false);
    p->FDX = QVXFile.ReadValueDef(s, "DX", 0);
    p->FDY = QVXFile.ReadValueDef(s, "DY", 0);
    p->FDZ = QVXFile.ReadValueDef(s, "DZ", 0);
    p->FOptionen = QVXFile.ReadStringDef(s, "Optionen", "");
    p->FProfileOverride = QVXFile.ReadEnum(s, "Profile", poDefault);
    p->FProfileShape = QVXFile.ReadEnum(s, "ProfileShape", psDefault);
    return p;
}

void TQvProperties::SetProfileOverride(int Ord) {
    FProfileOverride = TEnum<TProfileOverride>::Cast(Ord);
}

void TQvProperties::SetProfileShape(int Ord) {
    FProfileShape = TEnum<TProfileShape>::Cast(Ord);
}

// Splits the option "L" at the first plus: "120+5" gives Fix 120 and Add 5, "120" only Fix, "+5"
// only Add. A side that does not parse does not spoil the other; the result is false when neither
// does.
bool TQvProperties::TryGetLenParams(TLenParams& Res) const {
    Res = TLenParams();
    std::string v;
    if (!TryScanString("L", FOptionen, v)) {
        return false;
    }
    const std::size_t plus = v.find('+');
    const std::string fix = v.substr(0, plus);
    const std::string add = plus == std::string::npos ? std::string() : v.substr(plus + 1);
    bool any = false;
    double x = 0;
    if (!fix.empty() && TryParseNumber(fix, true, false, x)) {
        Res.Fix = x;
        any = true;
    }
    if (!add.empty() && TryParseNumber(add, true, false, x)) {
        Res.Add = x;
        any = true;
    }
    return any;
}

bool TQvProperties::TryGetDrombelParams(TDrombelParams& Res) const {
    Res = TDrombelParams();
    double offs = 0;
    // CPL decides whether there are parameters at all; RZ and HI alone give false and leave Res
    // reset.
    if (!TryScanFloat("CPL", FOptionen, offs)) {
        return false;
    }
    Res.Offs = offs;
    double rz = 0;
    if (TryScanFloat("RZ", FOptionen, rz)) {
        Res.RZ = RoundTo90(rz);
    }
    bool hinge = false;
    // The hinge needs the option to be present and true, so "HI" switched off counts the same as
    // no "HI".
    Res.Hinge = TryScanBool("HI", FOptionen, hinge) && hinge;
    return true;
}

std::string TQvProperties::TMS() const {
    // The angle is taken from the options as written, not rounded to quarter turns as in
    // TryGetDrombelParams.
    return SafeFormat("RZ%s X%s Y%s Z%s",
                      {FloatToStrDec3(ScanFloat("RZ", FOptionen, 0)), FloatToStrDec3(FDX),
                       FloatToStrDec3(FDY), FloatToStrDec3(FDZ)});
}

// Builds the text from the name, an inactive mark, the options and the offsets. Parts that say
// nothing are left out, so an active record without options or offsets shows just its name.
std::string TQvProperties::Info(bool Long) const {
    std::string r = FName;
    if (!FAktiv) {
        r += " " + (Long ? TranslateText("nicht aktiv") : std::string("n.a."));
    }
    if (!FOptionen.empty()) {
        r += " " + FOptionen;
    }
    const double d[3] = {FDX, FDY, FDZ};
    const char* axis[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        if (d[i] != 0) {
            r += " " + SafeFormat("%s%s", {axis[i], Signed3(d[i])});
        }
    }
    return r;
}

void TQvProperties::Write(TSysIniFile& QVXFile, int& N) const {
    // Incremented before use, so N always equals the number of the section last written; a caller
    // starting at 0 gets "PR1".
    ++N;
    const std::string s = SectionOf(N);
    QVXFile.WriteString(s, "Name", FName);
    QVXFile.WriteInteger(s, "Ebene", FEbene);
    QVXFile.WriteBool(s, "Aktiv", FAktiv);
    QVXFile.WriteString(s, "DX", FloatToStrDec3(FDX));
    QVXFile.WriteString(s, "DY", FloatToStrDec3(FDY));
    QVXFile.WriteString(s, "DZ", FloatToStrDec3(FDZ));
    QVXFile.WriteString(s, "Optionen", FOptionen);
    QVXFile.WriteEnum(s, "Profile", FProfileOverride);
    QVXFile.WriteEnum(s, "ProfileShape", FProfileShape);
}

// Works on a copy of the profile in two steps, first the line and then the shape, and touches the
// element only afterwards. FAktiv is not consulted, so whether an inactive record applies is for
// the caller to decide.
void TQvProperties::ApplyProfileModifier(TQvElement& Element) const {
    TQvProfile p = Element.Profil();
    bool (*find)(TQvProfile&, TQvProfile) = nullptr;
    switch (FProfileOverride) {
    case poClassic:
        find = FindClassicProfile;
        break;
    case poQEM:
        find = FindQEMProfile;
        break;
    case poZUK:
        find = FindZUKProfile;
        break;
    case poYRX:
        find = FindYRXProfile;
        break;
    case poQOB:
        find = FindQOBProfile;
        break;
    default:
        break;
    }
    TQvProfile q = apNone;
    // A failed search keeps the current profile instead of clearing it.
    if (find && find(q, p) && q != apNone) {
        p = q;
    }
    int w = 0, h = 0;
    ShapeCells(FProfileShape, w, h);
    bool (*inLine)(TQvProfile&, double, int, int) = nullptr;
    // Uses p after the override, so the shape is sought in the new line. With poQEM and psDouble,
    // p first becomes the QEM profile found; if that lies within the QEM bounds, TryQEMProfile
    // then looks for 2 by 2 cells at the same Rastermass.
    if (w > 0 && ShapeLineOf(p, inLine)) {
        q = apNone;
        if (inLine(q, TQvProfileHelper::Rastermass(p), w, h) && q != apNone) {
            p = q;
        }
    }
    // An unchanged profile skips both calls, so the element keeps its library entry.
    if (p != Element.Profil()) {
        Element.InitProfil(p);
        Element.ResetLibEntry();
    }
    // The turn depends on the shape setting alone and happens even when no matching profile was
    // found.
    switch (FProfileShape) {
    case psFlat90:
    case psRectangle90:
        Element.LocalRZ90();
        break;
    case psFlat180:
    case psRectangle180:
        Element.LocalRZ180();
        break;
    case psFlat270:
    case psRectangle270:
        Element.LocalRZ270();
        break;
    default:
        break;
    }
}

// ---- TQvPropList ----

TQvProperties& TQvPropList::Add(std::unique_ptr<TQvProperties> P) {
    TQvProperties* existing = nullptr;
    // Names are the keys of the list and must stay unique. P must not be null, and a rejected
    // record is destroyed with the parameter.
    if (TryFind(P->Name(), existing)) {
        throw eMinor(SafeFormat("TQvPropList.Add: \"%s\" ist schon vorhanden", {P->Name()}));
    }
    FItems.push_back(std::move(P));
    // Stays valid while the list grows, since the items are held through pointers; it ends when
    // Remove erases the record.
    return *FItems.back();
}

bool TQvPropList::Remove(const std::string& Name) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->Name() == Name) {
            // Destroys the record, so pointers to it from TryFind or CreateSL must no longer be
            // used. The iterator is invalid from here on, hence the immediate return.
            FItems.erase(it);
            return true;
        }
    }
    return false;
}

// Exact, case-sensitive comparison in insertion order. Res is null after a miss, so no earlier
// value survives in it.
bool TQvPropList::TryFind(const std::string& Name, TQvProperties*& Res) const {
    for (const auto& p : FItems) {
        if (p->Name() == Name) {
            Res = p.get();
            return true;
        }
    }
    Res = nullptr;
    return false;
}

// The return value says whether the record existed before; Res is set either way. The duplicate
// check in Add cannot strike here, as the search has just failed.
bool TQvPropList::TryFindOrCreate(const std::string& Name, TQvProperties*& Res) {
    if (TryFind(Name, Res)) {
        return true;
    }
    Res = &Add(std::make_unique<TQvProperties>(Name));
    return false;
}

std::unique_ptr<TStringList> TQvPropList::CreateSL() const {
    // The records stay owned by FItems; the list only borrows them and must not be used after they
    // are removed.
    auto sl = std::make_unique<TStringList>(false);
    for (const auto& p : FItems) {
        sl->AddObject(p->Name(), p.get());
    }
    return sl;
}

// N runs on from the caller's value, so the sections follow one another without gaps in list
// order.
void TQvPropList::Write(TSysIniFile& QVXFile, int& N) const {
    for (const auto& p : FItems) {
        p->Write(QVXFile, N);
    }
}

void QvPropertiesInitialize() {
    RegisterRttiTypes<TQvProperties, TQvPropList>();
}

void QvPropertiesFinalize() {}
