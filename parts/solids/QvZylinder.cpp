// Cylinders, tubes, cones, turned parts and screws.
#include "QvZylinder.h"

#include <algorithm>
#include <cmath>

#include "OpenBinary.h"
#include "QvAttributes.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysTubeSeq.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

// Turns a profile text into a body of revolution: the base class stores the text with a matching
// box and volume item, and drawing, point sampling and file output read the contour from it later.
// Screws add a step in front. A designation or parameter text is split into kind, diameter and
// length, and a rebuild derives from these the name, the dictionary key, the article number and
// the profile text. The article numbers come from a dictionary shared by the whole unit, which the
// unit's start fills from the kit's role table. A screw built before that start gets an empty
// article number, because the lookup happens during the rebuild.
QV_RTTI_CLASS(QvZylinder, TQvCylindricBase) {}
QV_RTTI_CLASS(QvZylinder, TQvZylinderCustom) {}
QV_RTTI_CLASS(QvZylinder, TQvZylinder) {}
QV_RTTI_CLASS(QvZylinder, TQvZylinderGlobal) {}
QV_RTTI_CLASS(QvZylinder, TQvSchraube) {}

namespace {
std::unique_ptr<TQvSchraube::TDict> Dict;

// Counts nested starts of the unit: the first one loads the dictionary and the matching last
// finalize releases it.
int ZylinderUnitCount = 0;
} // namespace

// ---- TQvCylindricBase ----

void TQvCylindricBase::Init(const std::string& Name, const std::string& Def, double Diam1,
                            double Diam2, double Height1, double Height2) {
    const double r = std::max(Diam1 / 2, Diam2 / 2);
    // The volume item's own reset keeps a cylinder once set; a body initialised again (a
    // screw read from its parameters, then from its designation) starts from a fresh item.
    if (FirstVolumeItem().LocalCylinder().FQuality != TQvVolumeItem::TLocalCylinder::qNone) {
        // The new item has to follow the clearing at once, because the code below asks for the
        // first volume item again.
        VolumeList().Clear();
        VolumeList().AddNewItem(this, IdCreate());
    }
    InitFlexDim(Name, apNone, TVector3D{-r, -r, Height1}, TVector3D{r, r, Height2});
    FDef = Def;
    // The element's box item has no kind of its own until a cylinder or cone is set.
    const TQvVolumeItem::TKind k = FirstVolumeItem().Kind();
    const bool plainBox = k == TQvVolumeItem::kBox || k == TQvVolumeItem::kNone;
    // A body with no height keeps its box, since a cone needs an axis. The absolute value lets
    // Height2 lie below Height1; the axis then points down.
    if (std::abs(Height2 - Height1) > 1e-6 && plainBox) {
        // The second vector is the axis, not the end point: heights 5 and 20 give a start at z = 5
        // and an axis of (0, 0, 15). Equal diameters make this cone a cylinder.
        FirstVolumeItem().InitCone(TVector3D{0, 0, Height1}, TVector3D{0, 0, Height2 - Height1},
                                   Diam1 / 2, Diam2 / 2);
    }
}

void TQvCylindricBase::DoDraw() {
    DrawTurnedProfile(FDef);
}

void TQvCylindricBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    // A source of another class hands over only the element part, and the own profile text stays
    // as it was.
    if (const auto* src = dynamic_cast<const TQvCylindricBase*>(&Base)) {
        FDef = src->FDef;
    }
}

// ---- TQvZylinderCustom ----

std::string TQvZylinderCustom::GetTubeSequence() const {
    // The text is parsed anew on each call, so the result follows FDef without a cached contour to
    // keep in step.
    TSysTubeSeqParams p;
    p.Init(FDef);
    std::string s;
    for (const TVector2D& v : p.Points()) {
        AppendWithSeparator(s, " ",
                            SafeFormat("%s %s", {FloatToStrDec3(v[0]), FloatToStrDec3(v[1])}));
    }
    return s;
}

void TQvZylinderCustom::MakePointsStandard(TOpenBinaryPoints& OB) {
    TSysTubeSeqParams p;
    p.Init(FDef);
    for (const TVector2D& v : p.Points()) {
        // Each profile point becomes a ring of eight points 45 degrees apart. A point with radius
        // 10 at height 5 gives (0, 10, 5) for j = 2, before the element's matrix is applied. A
        // point on the axis yields the same position eight times.
        for (int j = 0; j < 8; ++j) {
            const double phi = j * 2 * M_PI / 8;
            const TVector3D q{v[0] * std::cos(phi), v[0] * std::sin(phi), v[1]};
            OB.AddPoint(TransformPoint3D(q, TM()), ZeroVector3D, true);
        }
    }
}

void TQvZylinderCustom::MakePointsAdditional(TOpenBinaryPoints& OB) {
    TQvElement::MakePointsAdditional(OB);
}

// ---- TQvZylinder ----

TMatrix TQvZylinder::QvxToCatiaTM() {
    return TMSTextToMatrix("RY270");
}

void TQvZylinder::DoWrite(TSysIniFile& File) {
    TQvElement::DoWrite(File);
    const std::string s = QvWriteSection(*this);
    WriteTyp(File, "RB");
    File.WriteString(s, "RevBody", GetTubeSequence());
    File.WriteString(s, "ArtNr", Name());
    // Both diameters are written from the same extent, so a difference between the two ends can be
    // read only from RevBody.
    File.WriteString(s, "DA1", FloatToStrDec3(Len()));
    File.WriteString(s, "DA2", FloatToStrDec3(Len()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(Hei()));
}

// ---- TQvZylinderGlobal ----

void TQvZylinderGlobal::Init(double AD1, double ID1, double AD2, double ID2, double L) {
    const double d = std::max(AD1, AD2);
    // The contour runs from the bottom bore outwards, up the outside and back in at the top.
    // Diameters 20 outside and 10 inside with length 50 give "M20D10;D20;H50D20;D10".
    std::string def = SafeFormat("M%sD%s;D%s;H%sD%s;D%s",
                                 {FloatToStrDec3(d), FloatToStrDec3(ID1), FloatToStrDec3(AD1),
                                  FloatToStrDec3(L), FloatToStrDec3(AD2), FloatToStrDec3(ID2)});
    // A bore at either end needs the contour closed along the inside, here with ";H0D10" back to
    // the starting point. Without a bore the text already ends on the axis.
    if (ID1 > 0 || ID2 > 0) {
        def += ";H0D" + FloatToStrDec3(ID1);
    }
    // Both ends are passed as the larger diameter, so box and volume item are those of a straight
    // cylinder, while a taper exists only in the profile text.
    TQvCylindricBase::Init("", def, d, L);
}

void TQvZylinderGlobal::DoWrite(TSysIniFile& File) {
    TQvElement::DoWrite(File);
    WriteTyp(File, "DIV");
}

// ---- TQvSchraube ----

namespace {
using TKind = TQvSchraube::TKind;

struct TKindInfo {
    const char* Short;
    const char* Caption;
    const char* Norm;
};
// Indexed by the value of TKind, so the rows must keep the order of the enum: kSenkkopf7991 is 4
// and finds "SK7991". The norm text "Qv" also decides in Rebuild how name and key are composed.
const TKindInfo KindInfos[] = {
    {"NN", "", ""},
    {"ZS", "Zylinderschraube", "DIN 912"},
    {"FK", "Flachkopf-Zylinderschraube", "DIN 7984"},
    {"PS", "Pass-Zylinderschraube", "entspr. DIN 7984"},
    {"SK7991", "Senkkopfschraube", "DIN 7991"},
    {"GS913", "Gewindestift", "DIN 913"},
    {"GS914", "Gewindestift", "DIN 914"},
    {"GS915", "Gewindestift", "DIN 915"},
    {"SK933", "Sechskantschraube", "DIN 933"},
    {"DistB", "Distanzbolzen", "-"},
    {"US", "Unterlegscheibe", "DIN 125"},
    {"ABMB", "Absteckbuchse mit Bund", "Qv"},
    {"ABOB", "Absteckbuchse ohne Bund", "Qv"},
};

const TKindInfo& KindInfoOf(TKind K) {
    const int k = static_cast<int>(K);
    // A value outside the enum falls back to row 0, "NN" with empty texts. The upper bound names
    // the last enumerator and has to move when a kind is appended.
    return KindInfos[k >= 0 && k <= static_cast<int>(TQvSchraube::kAbsteckbuchseOhneBund) ? k : 0];
}

// The prefixes in the order a designation is tried.
const std::pair<const char*, TKind> Prefixes[] = {
    {"SK7991.", TQvSchraube::kSenkkopf7991},       {"ZS.", TQvSchraube::kZylinder912},
    {"FK.", TQvSchraube::kFlachkopf7984},          {"PS.", TQvSchraube::kPass7984},
    {"GS913.", TQvSchraube::kGewindestift913},     {"GS914.", TQvSchraube::kGewindestift914},
    {"GS915.", TQvSchraube::kGewindestift915},     {"SK933.", TQvSchraube::kSechskant933},
    {"DistB.", TQvSchraube::kDistanzbolzen},       {"US.", TQvSchraube::kUnterlegscheibe},
    {"ABMB.", TQvSchraube::kAbsteckbuchseMitBund}, {"ABOB.", TQvSchraube::kAbsteckbuchseOhneBund},
};

// Designations and parameters come from files and callers' texts: a size that cannot be
// read is logged and replaced, never asserted on.
void Warn(const std::string& Dims, const std::string& What) {
    GlobalLogger().Warn(SafeFormat("TQvSchraube: \"%s\": %s", {Dims, What}));
}

// The hexagon of standoffs and hexagon screws, known for M4 and M5.
double HexagonSize(TKind K, double D) {
    // Rounding makes the comparisons with 4 and 5 exact, so 4.3 counts as M4.
    const double r = std::round(D);
    if (r == 4) {
        return 7;
    }
    if (r == 5) {
        return 8;
    }
    const double s = K == TQvSchraube::kSechskant933 ? 8 : 0;
    Warn(SafeFormat("%s.M%s", {KindInfoOf(K).Short, FloatToStrDec3(D)}),
         SafeFormat("Schlüsselweite unbekannt, %s angenommen", {FloatToStrDec3(s)}));
    return s;
}

// Only these keys are read from the kit table. Each must be spelled exactly as Rebuild composes
// it, with numbers as FloatToStrDec3 writes them, or the screw finds no article number.
const char* const DictKeys[] = {
    "ZS.M2.5x6",    "ZS.M4x12",     "ZS.M4x16",    "ZS.M4x20",   "ZS.M4x30",   "ZS.M5x20",
    "ZS.M5x25",     "ZS.M6x10",     "ZS.M6x12",    "ZS.M6x16",   "ZS.M6x20",   "ZS.M8x15",
    "ZS.M8x20",     "ZS.M10x25",    "ZS.M16x50",   "FK.M5x6",    "FK.M5x8",    "FK.M5x12",
    "FK.M5x16",     "FK.M5x20",     "FK.M5x25",    "FK.M8x10",   "FK.M8x12",   "FK.M8x20",
    "FK.M8x25",     "PS.M5x16",     "PS.M5x20",    "PS.M5x25",   "PS.M8x20",   "PS.M8x25",
    "SK7991.M6x16", "SK7991.M8x20", "GS913.M8x8",  "GS914.M5x5", "GS915.M4x6", "GS915.M5x8",
    "GS915.M6x8",   "SK933.M4x12",  "DistB.M4x30", "CS.M5x30",   "US.M6x1.5",  "ABMB.Qv40",
    "ABMB.Qv25",    "ABOB.Qv40",    "ABOB.Qv25",   "NN.M4x16",   "NN.M15x5.5", "NN.M6x20",
    "NN.M6x15",     "NN.M6x12",
};
} // namespace

const std::vector<std::string>& TQvSchraube::TDict::Keys() {
    static const std::vector<std::string> keys(std::begin(DictKeys), std::end(DictKeys));
    return keys;
}

void TQvSchraube::TDict::LoadFromKitTables(const std::string& FileName) {
    // Cleared before the file check, so a missing file leaves an empty dictionary and not the
    // entries of an earlier load.
    clear();
    if (FileName.empty() || !FileExists(FileName)) {
        return;
    }
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    for (const std::string& k : Keys()) {
        const std::string v = Trim(ini.ReadString("ScrewArticles", k));
        // A key with a blank value is left out like a missing one.
        if (!v.empty()) {
            emplace(k, v);
        }
    }
}

TQvSchraube::TDict& ScrewDict() {
    static TQvSchraube::TDict empty;
    // The fallback is emptied on each call, because callers get a reference they can write to and
    // such entries must not show up in the next call.
    return Dict ? *Dict : (empty.clear(), empty);
}

std::string KitTablesFileName() {
    std::string res;
    if (!TryGetAppResDir(res)) {
        return {};
    }
    const std::string f = JoinPath(res, "kit-tables.ini");
    return FileExists(f) ? f : std::string();
}

std::string TQvSchraube::ShortName(TKind K) {
    return KindInfoOf(K).Short;
}

std::string TQvSchraube::KindCaption(TKind K) {
    return KindInfoOf(K).Caption;
}

std::string TQvSchraube::Norm(TKind K) {
    return KindInfoOf(K).Norm;
}

// Heights count from the head's seat or the top face at 0, with the shaft on the negative side. A
// kZylinder912 with D = 8 and L = 20 gives "M8H-20;D8;H0;D13.6;H8;D6.4;H4;D0": shaft up to 0, head
// of diameter 13.6 up to 8, and a recess of 6.4 down to 4.
std::string TQvSchraube::Profile(TKind K, double D, double L) {
    auto f = [](double V) { return FloatToStrDec3(V); };
    const std::string d = f(D), l = f(L);
    switch (K) {
    case kZylinder912:
        return SafeFormat("M%sH%s;D%s;H0;D%s;H%s;D%s;H%s;D0",
                          {d, f(-L), d, f(1.7 * D), d, f(0.8 * D), f(0.5 * D)});
    case kFlachkopf7984:
        return SafeFormat("M%sH%s;D%s;H0;D%s;H%s;D%s;H%s;D0",
                          {d, f(-L), d, f(1.7 * D), f(0.7 * D), f(0.75 * D), f(0.2 * D)});
    case kPass7984:
        // The additional points cut a ring groove 0.5 deep into the head's top. For D = 8 it runs
        // from diameter 12.6 at height 5.6 through 11.6 at 5.1 to 10.6 at 5.6.
        return SafeFormat("M%sH%s;D%s;H0;D%s;H%s;D%s;D%sH%s;D%sH%s;D%s;H%s;D0",
                          {d, f(-L), d, f(1.7 * D), f(0.7 * D), f(1.7 * D - 1), f(1.7 * D - 2),
                           f(0.7 * D - 0.5), f(1.7 * D - 3), f(0.7 * D), f(0.75 * D), f(0.2 * D)});
    case kSenkkopf7991:
        // The head lies below 0 and the shaft of length L starts under it, so the tip is at -(L +
        // D). D = 8 and L = 20 put the tip at -28, the cone's start at -8 and its rim of diameter
        // 16 at 0.
        return SafeFormat("M%sH%s;D%s;H%s;D%sH0;D%s;H%s;D0",
                          {d, f(-(L + D)), d, f(-D), f(2 * D), f(0.785 * D), f(-0.375 * D)});
    case kGewindestift913:
        return SafeFormat("M%sH%s;D%s;H0;D%s;H%s;D0", {d, f(-L), d, f(0.5 * D), f(-0.5 * D)});
    case kGewindestift914:
        // The tip is a blunted cone: D = 5 and L = 5 widen it from diameter 1.5 at -5 to 5 at
        // -3.5.
        return SafeFormat("M%sH%s;D%s;D%sH%s;H0;D%s;H%s;D0",
                          {d, f(-L), f(0.3 * D), d, f(0.3 * D - L), f(0.5 * D), f(-0.5 * D)});
    case kGewindestift915:
        // The tip is a pin: D = 5 and L = 8 give diameter 3.5 from -8 up to -5.5, where the full
        // diameter begins.
        return SafeFormat("M%sH%s;D%s;H%s;D%s;H0;D%s;H%s;D0",
                          {d, f(-L), f(0.7 * D), f(0.5 * D - L), d, f(0.5 * D), f(-0.8 * D)});
    case kSechskant933:
        // The width of the hexagon serves as a diameter, because a turned profile can only show a
        // round head.
        return SafeFormat("M%sH%s;D%s;H0;D%s;H%s;D0",
                          {d, f(-L), d, f(HexagonSize(K, D)), f(0.7 * D)});
    case kDistanzbolzen:
        // A stud 8 long sits below 0 and a bore 8 deep opens at the top: D = 4 and L = 30 give a
        // body of diameter 7 up to 30 with the bore down to 22.
        return SafeFormat("M%sH-8;H0;D%s;H%s;D%s;H%s;D0",
                          {d, f(HexagonSize(K, D)), l, d, f(L - 8)});
    case kUnterlegscheibe:
        // Washer and bushings have fixed profiles that ignore D and L, so "ABMB.Qv40" and
        // "ABMB.Qv25" differ in name and key but not in shape.
        return "M6D6.4;D12;H1.5;D6.4;H0";
    case kAbsteckbuchseMitBund:
        return "M20D22;D20H1;H9;D14;H-9;D20;H-1;H0D22";
    case kAbsteckbuchseOhneBund:
        return "M20D20;D20H1;H9;D14;H-9;D20;H-1;H0D20";
    default:
        return SafeFormat("M%sH%s;D%s;H0;D0", {d, f(-L), d});
    }
}

TQvSchraube::TQvSchraube(const TRttiClass* Cls) {
    AfterConstruction(Cls);
}

// Takes the class as a parameter because, while this constructor runs, the object's dynamic type
// is still TQvSchraube and a subclass's attributes would be missed. Cls must not be null.
void TQvSchraube::AfterConstruction(const TRttiClass* Cls) {
    SetTag(tgNoCollision);
    const TCustomAttribute* attr = nullptr;
    if (BaseArtNr().empty() &&
        TSysClassMgrBase::TryGetAttributeOfClass(Cls, TKTRXAttribute::StaticClass(), attr) &&
        attr) {
        SetBaseArtNr(static_cast<const TKTRXAttribute*>(attr)->BaseArtNr());
    }
    // An attribute text such as "ZS.M8x20" is a designation, not an article number. Init reads it,
    // and Rebuild then replaces it with the number from the dictionary, or with an empty one.
    if (FKind == kNone && UpperCase(BaseArtNr()).find(".M") != std::string::npos) {
        Init(BaseArtNr());
    }
    // Reached without a name only when no designation was initialised, since Rebuild sets one.
    if (Name().empty()) {
        SetName(Cls->Name());
    }
    SetTag(tgNoVerbinder);
    SetColorValue(QvColorYellow);
}

std::unique_ptr<TQvSchraube> TQvSchraube::CreateInit(const std::string& Dims) {
    auto s = std::make_unique<TQvSchraube>();
    s->Init(Dims);
    return s;
}

void TQvSchraube::Init(TKind Kind, double ThreadDiam, double ThreadLen) {
    FKind = Kind;
    FThreadDiam = ThreadDiam;
    FThreadLen = ThreadLen;
    // Name, key, article number and profile all depend on these three values, so a change to one
    // of them has to go through Rebuild.
    Rebuild();
}

// "ZS.M8x20" loses its prefix, then "M" yields 8 and "x" yields 20. Without a known prefix the
// kind stays kNone and the size is still read, so "M8x20" becomes a plain bolt with the key
// "NN.M8x20". Blanks and control characters are dropped first, so "ZS. M8 x 20" reads the same.
void TQvSchraube::Init(const std::string& Dims) {
    std::string text;
    for (char c : Dims) {
        if (static_cast<unsigned char>(c) > 32) {
            text += c;
        }
    }
    TKind kind = kNone;
    std::string size = text;
    for (const auto& [prefix, k] : Prefixes) {
        std::string rest;
        if (TryScanString(prefix, text, rest)) {
            kind = k;
            size = rest;
            break;
        }
    }
    double d = 0, l = 0;
    if (TryScanFloat("M", size, d)) {
        if (!TryScanFloat("x", size, l)) {
            l = 20;
            Warn(Dims, "ohne \"x\", Länge 20 angenommen");
        }
    } else if (TryScanFloat("Qv", size, d)) {
        // These designations carry a single number, which serves as both diameter and length.
        l = d;
    } else {
        // The length stays 0 here, so the base class sets no cone for this body.
        d = 8;
        Warn(Dims, "ohne \"M\" und \"Qv\", Durchmesser 8 angenommen");
    }
    Init(kind, d, l);
}

void TQvSchraube::Rebuild() {
    const TKindInfo& info = KindInfoOf(FKind);
    const std::string d = FloatToStrDec3(FThreadDiam), l = FloatToStrDec3(FThreadLen);
    std::string name;
    // Kinds of the norm "Qv" are identified by one number, as in "ABMB.Qv40"; the others need
    // diameter and length, as in "ZS.M8x20".
    if (std::string(info.Norm) != "Qv") {
        name = SafeFormat("%s %s M%sx%s", {info.Caption, info.Norm, d, l});
        FKey = SafeFormat("%s.M%sx%s", {info.Short, d, l});
    } else {
        name = SafeFormat("%s %s%s", {info.Caption, info.Norm, d});
        FKey = SafeFormat("%s.%s%s", {info.Short, info.Norm, d});
    }
    const auto& dict = ScrewDict();
    // Looked up with find, because indexing would add an empty entry to the shared dictionary.
    const auto it = dict.find(FKey);
    const std::string artNr = it == dict.end() ? std::string() : it->second;
    TQvCylindricBase::Init(name, Profile(FKind, FThreadDiam, FThreadLen), FThreadDiam, FThreadLen);
    // Set even when empty, so that a screw initialised again does not keep the number of its
    // former size.
    SetBaseArtNr(artNr);
    SetStackPlus(ZeroVector3D);
    SetColorValue(QvColorYellow);
}

std::string TQvSchraube::DBDimensionen() const {
    // Uses the "M...x..." form for bushings too, so the text can differ from Key(): "ABMB.M40x40"
    // against "ABMB.Qv40". Init reads both as the same kind and sizes.
    return SafeFormat("%s.M%sx%s", {KindInfoOf(FKind).Short, FloatToStrDec3(FThreadDiam),
                                    FloatToStrDec3(FThreadLen)});
}

void TQvSchraube::DoWrite(TSysIniFile& File) {
    // Writes only the type entry with the name and, unlike the cylinders, does not call the
    // element's own DoWrite.
    WriteTyp(File, Name());
}

void TQvSchraube::OnCreateByParam() {
    TQvElement::OnCreateByParam();
    double v = 0;
    // Without a "V" value the screw comes from "Typ=" and "Par=": "ZS" and "M8x20" are joined to
    // "ZS.M8x20". "Par=" alone must hold the whole designation, and with neither the screw stays
    // as constructed.
    if (!TryScanFloat("V", CParam(), v)) {
        std::string s = GetParamStr("Par=");
        const std::string t = GetParamStr("Typ=");
        if (!t.empty()) {
            s = SafeFormat("%s.%s", {t, s});
        }
        if (!s.empty()) {
            Init(s);
        }
        return;
    }
    // Checked as a number first: a value out of range never reaches the cast.
    const bool known =
        v >= 0 && v <= static_cast<int>(kAbsteckbuchseOhneBund) && v == std::floor(v);
    // V = 1 selects kZylinder912, while 4.5 or 99 gives kNone.
    const TKind kind = known ? static_cast<TKind>(static_cast<int>(v)) : kNone;
    Warn(CParam(), "veralteter Parameter \"V\"");
    Init(kind, GetParamFloat("D", 0), GetParamFloat("H", 0));
}

void TQvSchraube::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvCylindricBase::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvSchraube*>(&Base)) {
        // The derived key is copied and not looked up again; the profile text has already come
        // over with the base class.
        FKind = src->FKind;
        FThreadDiam = src->FThreadDiam;
        FThreadLen = src->FThreadLen;
        FKey = src->FKey;
    }
}

// ---- Unit ----

void QvZylinderInitialize() {
    if (ZylinderUnitCount++ > 0) {
        return;
    }
    RegisterRttiTypes<TQvCylindricBase, TQvZylinderCustom, TQvZylinder, TQvZylinderGlobal,
                      TQvSchraube>();
    Dict = std::make_unique<TQvSchraube::TDict>();
    Dict->LoadFromKitTables(KitTablesFileName());
    TSysClassMgr<>::RegisterUnit("QvZylinder");
}

void QvZylinderFinalize() {
    // A finalize without a matching start is ignored, which keeps the counter from going negative
    // and the next start working.
    if (ZylinderUnitCount == 0 || --ZylinderUnitCount > 0) {
        return;
    }
    Dict.reset();
}
