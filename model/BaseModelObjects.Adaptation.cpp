// The adaptation records of a design and their list: sections "Ada-%.2d", the older "RPS"
// forms, templates, options, status and the derived properties.
#include <cmath>
#include <string>

#include "BaseModelObjects.Read.h"
#include "BaseModelObjects.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysVersion.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"
#include "SysWin.h"

using TAdaptation = TBaseModel::TAdaptation;
using TAdaptationList = TBaseModel::TAdaptationList;
using BaseModelObjects::ReadBool;
using BaseModelObjects::ReadCheckedList;
using BaseModelObjects::ReadCheckedText;
using BaseModelObjects::ReadEnum;
using BaseModelObjects::ReadInt;
using BaseModelObjects::ReadMeasureText;
using BaseModelObjects::ReadProfil;

QV_RTTI_NESTED_CLASS(BaseModelObjects, TBaseModel::TAdaptation, "TBaseModel.TAdaptation") {}
QV_RTTI_NESTED_CLASS(BaseModelObjects, TBaseModel::TAdaptationList, "TBaseModel.TAdaptationList") {}

namespace {
const char* const TempSection = "Temp";

// Inclusive tolerance of a millionth, the same step as the six decimals kept for U, V and W, so a
// direction component read back from its text is judged consistently.
bool NearZero(double V) {
    return std::fabs(V) <= 1e-6;
}

// A measure kept as text, read as the design file's reader reads it, 0 otherwise.
double ValOf(const std::string& Text) {
    return BaseModelObjects::MeasureTextValue(Text);
}

// A negative zero compares equal to 0 and is replaced by plain 0.0 here. The mirroring and tilt
// code negate values that may be 0, and the text must not become "-0".
std::string TextOf(double Value, int Decimals) {
    return FloatToStrTrimmed(Value == 0 ? 0.0 : Value, Decimals);
}

// "Ada-%.2d", built directly for the ids a design holds: each adaptation names its section
// and its folder, and a design holds hundreds.
std::string FormatId(int Id) {
    // A negative id cannot take the quick path: -1 would be less than 10 and come out as
    // "Ada-0-1". The quick path gives "Ada-07" for 7, "Ada-12" for 12 and "Ada-123" for 123.
    if (Id < 0) {
        return SafeFormat("Ada-%.2d", {Id});
    }
    std::string s = Id < 10 ? "Ada-0" : "Ada-";
    s += std::to_string(Id);
    return s;
}

// The folder of a section's files beside the design file.
std::string AdaFolderOf(TSysIniFile& Ini, int Id) {
    return CombinePath(ExtractFileDir(Ini.FileName()), FormatId(Id));
}
} // namespace

// ---- adaptation ----

TAdaptation::TAdaptation(int ARefId, TAdaptationList* AOwner, TBaseModel* ABaseModel)
    : FRefId(ARefId), FOwner(AOwner), FBaseModel(ABaseModel) {}

// The ticket goes out while the members are still intact, so a receiver can still read the
// adaptation. An exception leaving a destructor would end the program, so it is logged here
// instead.
TAdaptation::~TAdaptation() {
    try {
        TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.BeforeDestruction", this));
    } catch (const std::exception& e) {
        GlobalLogger().Add("TAdaptation.Destroy", e);
    }
}

std::string TAdaptation::SectionNameOf(int Id) {
    return FormatId(Id);
}

// Copies by writing this adaptation into a memory document and reading it back with all keys, so a
// field missing from WriteToIniFile or the readers is lost in the copy too. Without KeepId the id
// comes from the owner list; an adaptation without an owner keeps its own. The copy points to the
// same owner but is not entered in its list: the caller does that.
std::unique_ptr<TAdaptation> TAdaptation::CreateCopy(bool KeepId) const {
    int id = KeepId || !FOwner ? FRefId : FOwner->NextItemId();
    auto copy = std::make_unique<TAdaptation>(id, FOwner, FBaseModel);
    TSysIniFile ini;
    WriteToIniFile(ini, TempSection);
    copy->ReadFromIniFile(ini, TempSection, true);
    // The dimensioning reads its pictures beside a design file, which a memory document has
    // not: its lines go over directly.
    copy->Measure.Description = Measure.Description;
    copy->Measure.SetViewsSL(*Measure.GetViewsSL());
    copy->Measure.SetItemsSL(*Measure.GetItemsSL());
    // The face-cut data travels through a temporary file named after the copy's id. A file left
    // under that name is removed first so that only this adaptation's data is read back.
    std::string faceCut = AppTempFileFmt("FaceCut-%.2d.ini", {id}, true);
    DeleteFileQuiet(faceCut);
    FaceCutData.WriteToIniFile(faceCut);
    copy->FaceCutData.ReadFromIniFile(faceCut);
    DeleteFileQuiet(faceCut);
    return copy;
}

// With ReadAllKeys false the section is a template: state flags are set to a fresh, active,
// unfixed adaptation instead of being read, and the position fields are filled only where they are
// still empty. Anlage is taken from the section in both cases.
void TAdaptation::ReadPlacement(TSysIniFile& Ini, const std::string& Section, bool ReadAllKeys) {
    if (ReadAllKeys) {
        FRevisionId = ReadInt(Ini, Section, "RevisionId", 0);
        FAktiv = ReadBool(Ini, Section, "Active", false);
        // Active has to be read before this line, as a section without a Visible key takes its
        // value.
        FVisible = ReadBool(Ini, Section, "Visible", FAktiv);
        FFixed = ReadBool(Ini, Section, "Fixed", false);
        FStatus = ReadEnum(Ini, Section, "Status", astNone);
    } else {
        FRevisionId = 0;
        FAktiv = true;
        FVisible = true;
        FFixed = false;
        FStatus = astNone;
    }
    Anlage = ReadEnum(Ini, Section, "Anlage", anUndefined);
    // A template keeps the position and direction already entered.
    if (ReadAllKeys || Bez.empty()) {
        Bez = ReadCheckedText(Ini, Section, "Bemerkung");
    }
    if (ReadAllKeys || Dir == dirUndefined) {
        Dir = ReadEnum(Ini, Section, "Richtung", dirUndefined);
    }
    // Each coordinate is decided on its own: with X entered and Y empty, a template supplies Y and
    // leaves X alone.
    for (auto [key, field] :
         {std::pair{"X", &X}, {"Y", &Y}, {"Z", &Z}, {"U", &U}, {"V", &V}, {"W", &W}}) {
        if (ReadAllKeys || field->empty()) {
            *field = ReadMeasureText(Ini, Section, key);
        }
    }
}

// Unlike the placement, these fields are overwritten in every case, also by a template. A missing
// key gives the default named in its call, not the value held before.
void TAdaptation::ReadParts(TSysIniFile& Ini, const std::string& Section) {
    const std::string& s = Section;
    DimAn = ReadCheckedText(Ini, s, "DimAn");
    BaseModelObjects::CheckMeasureWords(s, "DimAn", DimAn);
    Spanner = ReadEnum(Ini, s, "Spanner", AdaptationObjects::clUndefined);
    DimSp = ReadCheckedText(Ini, s, "DimSp");
    BaseModelObjects::CheckMeasureWords(s, "DimSp", DimSp);
    KPF1 = ReadProfil(Ini, s, "QRProfil1", pfUndefined);
    KPF2 = ReadProfil(Ini, s, "QRProfil2", pfUndefined);
    KPF3 = ReadProfil(Ini, s, "QRProfil3", pfUndefined);
    KPF4 = ReadProfil(Ini, s, "QRProfil4", pfUndefined);
    SonderLG = ReadBool(Ini, s, "SonderLG", false);
    KanR = ReadBool(Ini, s, "KanR", false);
    VBStumpf = ReadBool(Ini, s, "VBStumpf", false);
    YNotMerge = ReadBool(Ini, s, "YNotMerge", false);
    IsRovedid = ReadBool(Ini, s, "IsRovedid", false);
    FMirrored = ReadBool(Ini, s, "Mirrored", true);
    OnlyAda = ReadBool(Ini, s, "OnlyAda", false);
    ForceOrthoBallPt = ReadBool(Ini, s, "ForceOrthoBallPt", true);
    ParentAda = ReadInt(Ini, s, "ParentAda/Group", 0);
    Offset = ReadMeasureText(Ini, s, "Offset");
    // TraSeq wins over Options when it holds text. The result goes through SetOptions because that
    // also derives the two build variants.
    std::string options = ReadCheckedText(Ini, s, "TraSeq");
    SetOptions(options.empty() ? ReadCheckedText(Ini, s, "Options") : options);
    VerstellXY = ReadEnum(Ini, s, "VerstXY", TEnum<TVerstellXY>::First());
    Abstecker = ReadEnum(Ini, s, "Abstecker", TEnum<TAbstecker>::First());
    VerstellZ = ReadEnum(Ini, s, "VerstZ", TEnum<TVerstellZ>::First());
    DrehSchwenk = ReadEnum(Ini, s, "VerstR", TEnum<TDrehSchwenk>::First());
    CP = ReadEnum(Ini, s, "QuickCpl", TEnum<TCPL>::First());
    KPX = ReadInt(Ini, s, "KPX", 0);
    KPY = ReadInt(Ini, s, "KPY", 0);
    KPZ = ReadInt(Ini, s, "KPZ", 0);
    // The key KQOptions is preferred whenever it exists, even if its text is empty; writing uses
    // QFParams only.
    QFParams = ReadCheckedText(Ini, s, Ini.EntryExists(s, "KQOptions") ? "KQOptions" : "QFParams");
    CrankLen = ReadInt(Ini, s, "CrankLen", 0);
    CrankAng = ReadInt(Ini, s, "CrankAng", 0);
    StirnAdapterTyp = ReadEnum(Ini, s, "StirnAdapterIdx", staCenter);
    StirnAdapterAng = ReadInt(Ini, s, "StirnAdapterAng", 0);
    RotSpanner = ReadInt(Ini, s, "RotSp", 0);
    VerstellZParams = ReadCheckedText(Ini, s, "VerstellZParams");
    DrehSchwenkParams = ReadCheckedText(Ini, s, "DrehSchwenkParams");
    RotAnlage = ReadInt(Ini, s, "RotAnlage", 0);
    RotVerstellXY = ReadInt(Ini, s, "RotVerstell", 0);
    RotDrombel = ReadInt(Ini, s, "RotDrombel", 0);
    KroepfDrombel = ReadInt(Ini, s, "KroepfDrombel", 0);
    Pass = ReadEnum(Ini, s, "Passstueck", psUndefined);
    Abst = ReadEnum(Ini, s, "Abstimmblock", abstUndefined);
    SpConn = ReadEnum(Ini, s, "SpannerConn", cnUndefined);
    // Catches a stored undefined value as well as a missing key, so after reading the connection
    // is never undefined.
    if (SpConn == cnUndefined) {
        SpConn = cnStnd;
    }
    FDirCorrMode = ReadEnum(Ini, s, "DirCorrMode", dcRefDir);
    FixBuild.SetAsString(ReadCheckedText(Ini, s, "Fix"));
    ReadCheckedList(Ini, s, "StndKons", StndSL);
    ReadCheckedList(Ini, s, "ReroVazo", IndiSL);
}

// The order matters: ReadPlacement sets the revision and ReadParts sets DimSp, and
// ConvertClampVariant needs both. The measure data is left out for a document without a file name,
// which is why CreateCopy hands it over itself.
void TAdaptation::ReadFromIniFile(TSysIniFile& Ini, const std::string& Section, bool ReadAllKeys) {
    ReadPlacement(Ini, Section, ReadAllKeys);
    ReadParts(Ini, Section);
    if (!Ini.FileName().empty()) {
        Measure.ReadFromIniFile(Ini, Section, FRefId);
    }
    ConvertClampVariant();
    // Set only after the conversion, which still needs the revision of the data. From here on the
    // fields are in the current form, and the next write records this build number with them.
    FRevisionId = GetAppVersionInfo().BuildNumber();
}

// Data before revision 12267 numbered the clamp variants differently.
void TAdaptation::ConvertClampVariant() {
    int n;
    TClampV v;
    // Leaves DimSp alone when the data is new enough, when it holds no number after "V", or when
    // the older number has no counterpart.
    if (FRevisionId >= 12267 || !TryScanInt("V", DimSp, n) ||
        !TClampVHelper::FromOlderNumber(n, v)) {
        return;
    }
    std::string old = "V" + IntToStr(n);
    std::string now = UpperCase(TClampVHelper::ToString(v));
    std::string res;
    // The search runs on an upper-case copy, so "v2" is found as well as "V2", while the text
    // between the hits is taken from DimSp with its own spelling. This relies on both strings
    // having the same positions.
    std::string upper = UpperCase(DimSp);
    size_t pos = 0;
    // Each round copies the text before the hit, appends the new name and moves pos past the old
    // one. Replaced text goes to res and is not searched again, so a number is not converted
    // twice.
    for (size_t hit; (hit = upper.find(old, pos)) != std::string::npos; pos = hit + old.size()) {
        res += DimSp.substr(pos, hit - pos) + now;
    }
    DimSp = res + DimSp.substr(pos);
}

// The counterpart of ReadPlacement and ReadParts: a new field needs its key here and there, or it
// is lost on saving and in CreateCopy. The id is not written here; the list adds it to the
// section.
void TAdaptation::WriteToIniFile(TSysIniFile& Ini, const std::string& Section) const {
    const std::string& s = Section;
    Ini.WriteInteger(s, "RevisionId", FRevisionId);
    Ini.WriteBool(s, "Active", FAktiv);
    Ini.WriteBool(s, "Visible", FVisible);
    Ini.WriteBool(s, "Fixed", FFixed);
    Ini.WriteEnum(s, "Status", FStatus);
    Ini.WriteEnum(s, "Anlage", Anlage);
    Ini.WriteEnum(s, "Richtung", Dir);
    for (auto [key, field] :
         {std::pair{"X", &X}, {"Y", &Y}, {"Z", &Z}, {"U", &U}, {"V", &V}, {"W", &W}}) {
        Ini.WriteString(s, key, *field);
    }
    Ini.WriteString(s, "DimAn", DimAn);
    Ini.WriteEnum(s, "Spanner", Spanner);
    Ini.WriteString(s, "DimSp", DimSp);
    Ini.WriteString(s, "QRProfil1", TProfilHelper::ToString(KPF1));
    Ini.WriteString(s, "QRProfil2", TProfilHelper::ToString(KPF2));
    Ini.WriteString(s, "QRProfil3", TProfilHelper::ToString(KPF3));
    Ini.WriteString(s, "QRProfil4", TProfilHelper::ToString(KPF4));
    Ini.WriteBool(s, "SonderLG", SonderLG);
    Ini.WriteBool(s, "KanR", KanR);
    Ini.WriteBool(s, "VBStumpf", VBStumpf);
    Ini.WriteBool(s, "YNotMerge", YNotMerge);
    Ini.WriteBool(s, "IsRovedid", IsRovedid);
    Ini.WriteBool(s, "Mirrored", FMirrored);
    Ini.WriteBool(s, "OnlyAda", OnlyAda);
    Ini.WriteBool(s, "ForceOrthoBallPt", ForceOrthoBallPt);
    Ini.WriteInteger(s, "ParentAda/Group", ParentAda);
    // A semicolon becomes a space, so the note "A;B" reads back as "A B", also in a copy.
    Ini.WriteString(s, "Bemerkung", StringReplace(Bez, ";", " "));
    Ini.WriteString(s, "Offset", Offset);
    Ini.WriteString(s, "Options", FOptions);
    Ini.WriteEnum(s, "VerstXY", VerstellXY);
    Ini.WriteEnum(s, "Abstecker", Abstecker);
    Ini.WriteEnum(s, "VerstZ", VerstellZ);
    Ini.WriteEnum(s, "VerstR", DrehSchwenk);
    Ini.WriteEnum(s, "QuickCpl", CP);
    Ini.WriteInteger(s, "KPX", KPX);
    Ini.WriteInteger(s, "KPY", KPY);
    Ini.WriteInteger(s, "KPZ", KPZ);
    Ini.WriteString(s, "QFParams", QFParams);
    Ini.WriteInteger(s, "CrankLen", CrankLen);
    Ini.WriteInteger(s, "CrankAng", CrankAng);
    Ini.WriteEnum(s, "StirnAdapterIdx", StirnAdapterTyp);
    Ini.WriteInteger(s, "StirnAdapterAng", StirnAdapterAng);
    Ini.WriteInteger(s, "RotSp", RotSpanner);
    Ini.WriteString(s, "VerstellZParams", VerstellZParams);
    Ini.WriteString(s, "DrehSchwenkParams", DrehSchwenkParams);
    Ini.WriteInteger(s, "RotAnlage", RotAnlage);
    Ini.WriteInteger(s, "RotVerstell", RotVerstellXY);
    Ini.WriteInteger(s, "RotDrombel", RotDrombel);
    Ini.WriteInteger(s, "KroepfDrombel", KroepfDrombel);
    Ini.WriteEnum(s, "Passstueck", Pass);
    Ini.WriteEnum(s, "Abstimmblock", Abst);
    Ini.WriteEnum(s, "SpannerConn", SpConn);
    Ini.WriteEnum(s, "DirCorrMode", FDirCorrMode);
    // The two build variants are written, but ReadParts does not read them back: SetOptions
    // derives them again from the option text.
    Ini.WriteEnum(s, "BuildVariant1", FBuildVariant1);
    Ini.WriteEnum(s, "BuildVariant2", FBuildVariant2);
    Ini.WriteString(s, "Fix", FixBuild.AsString());
    Ini.WriteStringList(s, "StndKons", StndSL);
    Ini.WriteStringList(s, "ReroVazo", IndiSL);
    Measure.WriteToIniFile(Ini, s, FRefId);
}

// Looks for the first adaptation under its three section names in turn: "Ada-01", then "RPS-01",
// then "RPS1". It reads with ReadAllKeys false, so entered positions stay.
void TAdaptation::ReadTemplateFrom(TSysIniFile& Ini) {
    std::string s = SafeFormat("Ada-%.2d", {1});
    if (!Ini.SectionExists(s)) {
        s = SafeFormat("RPS-%.2d", {1});
    }
    if (!Ini.SectionExists(s)) {
        s = SafeFormat("RPS%d", {1});
    }
    ReadFromIniFile(Ini, s, false);
}

void TAdaptation::ReadTemplateFrom(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    ReadTemplateFrom(ini);
}

// A template always holds its adaptation as "Ada-01", whatever the id of this one, because that is
// the name ReadTemplateFrom looks for first. The older RPS sections are dropped.
void TAdaptation::WriteTemplateTo(TSysIniFile& Ini) const {
    Ini.EraseSectionFamily("RPS");
    WriteToIniFile(Ini, SafeFormat("Ada-%.2d", {1}));
}

void TAdaptation::WriteTemplateTo(const std::string& FileName) const {
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    WriteTemplateTo(ini);
    ini.Save();
}

// Joins the short name of Anlage, the profile system and its raster with hyphens. It needs a
// defined base profile, as BaseProfile asserts one.
std::string TAdaptation::DefaultTemplateName() const {
    return SafeFormat("%s-%s-%d",
                      {TAnlageHelper::ShortName(Anlage), SysKTRX() ? "Kolbrin" : "Classic",
                       static_cast<int>(TProfilHelper::GetRaster(BaseProfile()))});
}

std::string TAdaptation::SavedTemplateName() const {
    return SafeFormat("%.2d-%s", {FRefId, TAnlageHelper::ShortName(Anlage)});
}

// Maps Anlage to its builder number by table. Values 2 to 19 give the value less 2, so 5 gives 3;
// 20 steps out of the row with 23, and 21 and 22 go on with 18 and 19. The static_assert stops the
// build when anPass moves, since the table must then be changed with the enumeration.
int TAdaptation::BuilderIndex() const {
    static const int Index[] = {-1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                10, 11, 12, 13, 14, 15, 16, 17, 23, 18, 19};
    static_assert(sizeof(Index) / sizeof(Index[0]) == anPass + 1);
    QV_ASSERT_MSG(Anlage != anUndefined, "TAdaptation.BuilderIndex");
    return Index[Anlage];
}

std::string TAdaptation::RefTransDirSeq() const {
    std::string res;
    double offset = ValOf(Offset);
    if (!NearZero(offset)) {
        AppendIfNotEmpty(res, " ", "Z" + FloatToStrDec3(offset));
    }
    AppendIfNotEmpty(res, " ", Trim(FOptions));
    if (FDirCorrMode == dcUndefined) {
        return res;
    }
    TVector3D v{UVal(), VVal(), WVal()};
    double azimuth, tilt;
    // Only dcRefDir uses the exact vector U, V, W. When no angles can be found for it, the code
    // falls through to the turn of the main direction below.
    if (FDirCorrMode == dcRefDir && DirToAnglesDeg(v, azimuth, tilt)) {
        AppendIfNotEmpty(res, " ", "RY" + TextOf(-tilt, 6) + " RZ" + TextOf(azimuth, 6));
        return res;
    }
    // Indexed by the value of Dir, so the entries must follow the order of TDir. An empty entry
    // adds no turn.
    static const char* const ByDir[] = {"", "RY90", "RX270", "", "RY270", "RX90", "RX180"};
    AppendIfNotEmpty(res, " ", ByDir[Dir]);
    return res;
}

// The first value that is not 0 wins, in the order X, Y, Z; its sign picks the direction and its
// amount the length. KPX 0, KPY -40 and KPZ 10 give dirYM and 40, and KPZ is not looked at. With
// all three 0 the results are reset and false is returned.
bool TAdaptation::TryGetKP(TDir& D, int& Length) const {
    static const TDir Plus[] = {dirXP, dirYP, dirZP};
    static const TDir Minus[] = {dirXM, dirYM, dirZM};
    const int values[] = {KPX, KPY, KPZ};
    for (int i = 0; i < 3; ++i) {
        if (values[i] != 0) {
            D = values[i] > 0 ? Plus[i] : Minus[i];
            Length = std::abs(values[i]);
            return true;
        }
    }
    D = dirUndefined;
    Length = 0;
    return false;
}

bool TAdaptation::HasKP() const {
    TDir d;
    int l;
    return TryGetKP(d, l);
}

// Keeps the option text and the two variants derived from it in step, so FOptions must not be
// assigned without this method.
void TAdaptation::SetOptions(const std::string& Value) {
    FOptions = Value;
    int vr = 0;
    // VR with 1 to 3 picks one of three grid variants, which must be consecutive in the
    // enumeration: "VR2" gives bvKolbrinGrid1 + 1. Another number, such as "VR5", is treated as if
    // VR were not there, and VZ decides.
    if (TryScanIntDef("VR", Value, vr, 1) && vr >= 1 && vr <= 3) {
        FBuildVariant1 = TEnum<TBuildVariant1>::Cast(bvKolbrinGrid1 + vr - 1);
    } else {
        FBuildVariant1 = ScanBool("VZ", Value, false) ? bvStandardZ : bvStandard;
    }
    std::string upper = UpperCase(Value);
    auto has = [&](const char* s) { return upper.find(s) != std::string::npos; };
    // The order of the tests matters: "VLL" also contains "VL", so the longer word has to be tried
    // first. The words are found anywhere in the text and in either case.
    FBuildVariant2 = has("VI")      ? bvI
                     : has("VLL")   ? bvLL
                     : has("VL")    ? bvL
                     : has("VNULL") ? bvNull
                                    : bvAll;
}

// Not stored like the other two variants but scanned from the option text at each call.
bool TAdaptation::BuildVariant3() const {
    return ScanBool("VS", FOptions, false);
}

void TAdaptation::SendRefreshView() {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.RefreshView", this));
}

// Sends the refresh ticket only when the status really changes. Other values than astOk do replace
// an error, which is how TryDeactivate clears one with astReady.
void TAdaptation::SetStatus(TAdaStatus Value) {
    if (Value == FStatus ||
        (Value == astOk && (FStatus == astErrorInternal || FStatus == astErrorExternal))) {
        return; // an error is not overwritten by a success
    }
    FStatus = Value;
    SendRefreshView();
}

// Sets both flags without looking at the fixed state and without a ticket; TryActivate and
// TryDeactivate are the checked ways.
void TAdaptation::SetAktiv(bool Value) {
    FAktiv = Value;
    FVisible = Value;
}

void TAdaptation::SetFixed(bool Value) {
    FFixed = Value;
    if (!Value) {
        FVisible = true;
    }
}

// Only a finished adaptation can be fixed, whether it ended well or with an error. Returns false
// with nothing changed otherwise, as the other Try methods here do.
bool TAdaptation::TryFix() {
    if (Fixed() ||
        (FStatus != astOk && FStatus != astErrorInternal && FStatus != astErrorExternal)) {
        return false;
    }
    FFixed = true;
    return true;
}

// Unfixing also makes the adaptation visible: TryShow refuses one that is not fixed, so one hidden
// before could not be brought back by it.
bool TAdaptation::TryUnfix() {
    if (!Fixed()) {
        return false;
    }
    FFixed = false;
    FVisible = true;
    return true;
}

bool TAdaptation::TryActivate() {
    if (Fixed() || FAktiv) {
        return false;
    }
    FAktiv = true;
    FVisible = true;
    return true;
}

// The status falls back to astReady, so an earlier result or error does not outlast the
// deactivation. SetStatus then sends the refresh if the status was another one.
bool TAdaptation::TryDeactivate() {
    if (Fixed() || !FAktiv) {
        return false;
    }
    FAktiv = false;
    FVisible = false;
    SetStatus(astReady);
    return true;
}

// Hiding and showing are meant for fixed adaptations only; for the others the visible flag is
// changed along with activating and deactivating.
bool TAdaptation::TryHide() {
    if (!Fixed() || !FVisible) {
        return false;
    }
    FVisible = false;
    return true;
}

bool TAdaptation::TryShow() {
    if (!Fixed() || FVisible) {
        return false;
    }
    FVisible = true;
    return true;
}

// Flips the signs of Y and V, a reflection at the plane Y = 0, and leaves Dir to YMirror. The
// values pass through their texts and are rounded there: Y "12.34567" becomes "-12.346", and an
// empty Y becomes "0".
void TAdaptation::YShift() {
    QV_ASSERT_MSG(FDirCorrMode == dcRefDir || FDirCorrMode == dcRefOrtho ||
                      FDirCorrMode == dcPlateDirRefOrtho,
                  "TAdaptation.YShift");
    SetYVal(-YVal());
    SetVVal(-VVal());
}

// The full reflection: besides the numbers, the main direction is swapped between dirYP and dirYM.
// The other directions do not change under it.
void TAdaptation::YMirror() {
    YShift();
    if (Dir == dirYP) {
        Dir = dirYM;
    } else if (Dir == dirYM) {
        Dir = dirYP;
    }
}

// The six measures are stored as text and converted at each call; text that is no measure counts
// as 0. Whether a field was filled in at all can be seen only from the text.
double TAdaptation::XVal() const {
    return ValOf(X);
}
double TAdaptation::YVal() const {
    return ValOf(Y);
}
double TAdaptation::ZVal() const {
    return ValOf(Z);
}
double TAdaptation::UVal() const {
    return ValOf(U);
}
double TAdaptation::VVal() const {
    return ValOf(V);
}
double TAdaptation::WVal() const {
    return ValOf(W);
}
// Positions are stored with three decimals, the direction components below with six, as a unit
// vector needs the finer step.
void TAdaptation::SetXVal(double Value) {
    X = TextOf(Value, 3);
}
void TAdaptation::SetYVal(double Value) {
    Y = TextOf(Value, 3);
}
void TAdaptation::SetZVal(double Value) {
    Z = TextOf(Value, 3);
}
void TAdaptation::SetUVal(double Value) {
    U = TextOf(Value, 6);
}
void TAdaptation::SetVVal(double Value) {
    V = TextOf(Value, 6);
}
void TAdaptation::SetWVal(double Value) {
    W = TextOf(Value, 6);
}

TBaseModel::TQFMode TAdaptation::HasQF() const {
    return Trim(QFParams).empty() ? qfNone : qfPrim;
}

bool TAdaptation::HasMeasureInfo() const {
    return Measure.MeasureItems().Count() > 0 || Measure.ViewItems().Count() > 0;
}

// Adds the three tests as 0 or 1: exactly one zero component means the direction lies in a
// coordinate plane without following an axis, as (0.6, 0.8, 0) does.
bool TAdaptation::RefHasOneAngleDir() const {
    return NearZero(UVal()) + NearZero(VVal()) + NearZero(WVal()) == 1;
}

// Two zero components mean a direction along an axis, such as (0, 0, 1). Three are accepted too,
// so a direction not entered, (0, 0, 0), also counts as orthogonal.
bool TAdaptation::RefIsOrtho() const {
    return NearZero(UVal()) + NearZero(VVal()) + NearZero(WVal()) >= 2;
}

// Without a base model the result is pfUndefined. Stepping from the triple to the double profile
// by subtracting 1 relies on the two being neighbours in the enumeration.
TProfil TAdaptation::FrameProfile() const {
    TProfil p = FBaseModel ? FBaseModel->Profile : pfUndefined;
    if (p != pfUndefined && TProfilHelper::NRaster(p) == 3) {
        p = TEnum<TProfil>::Cast(p - 1); // a triple profile counts as its double one
    }
    return p;
}

// The last defined of the four profiles wins, not the first: with KPF1 and KPF3 set the result is
// KPF3. The frame profile serves when all four are undefined, and if that is undefined too the
// assertion fails.
TProfil TAdaptation::BaseProfile() const {
    TProfil p = FrameProfile();
    for (TProfil k : {KPF1, KPF2, KPF3, KPF4}) {
        if (k != pfUndefined) {
            p = k;
        }
    }
    QV_ASSERT_MSG(p != pfUndefined, "TAdaptation.BaseProfile");
    return p;
}

bool TAdaptation::SysKTRX() const {
    return TProfilHelper::IsKB(BaseProfile());
}

// Finds the variant by its name, "v" and the number scanned from DimSp, so the enumerators must
// keep names of that form. No number or an unknown one gives vNone.
TClampV TAdaptation::SpannerVariante() const {
    int n;
    if (!TryScanInt("V", DimSp, n)) {
        return vNone;
    }
    return TEnum<TClampV>::Value("v" + IntToStr(n), vNone);
}

std::string TAdaptation::LocalDir() const {
    auto* item = FBaseModel ? FBaseModel->ProjectItem() : nullptr;
    return item ? CombinePath(item->WorkDir(), SectionName()) : std::string();
}

std::string TAdaptation::ConfigFileName() const {
    return CombinePath(LocalDir(), "Config.ini");
}

// The position in the model's list, counting from 0. An adaptation that is not in that list, such
// as a copy not yet inserted, fails the assertion.
int TAdaptation::OwnerIdx() const {
    int i = FBaseModel ? FBaseModel->Adaptations().IndexOf(this) : -1;
    QV_ASSERT_MSG(i >= 0, "TAdaptation.OwnerIdx");
    return i;
}

// Counts the active adaptations before this one, leaving out those with OnlyAda; its own state
// plays no part. After one active and one OnlyAda entry the result is 1. It needs a base model.
int TAdaptation::OwnerActiveIdx() const {
    int n = 0;
    auto& list = FBaseModel->Adaptations();
    for (int i = 0; i < list.Count() && &list.Items(i) != this; ++i) {
        n += list.Items(i).Aktiv() && !list.Items(i).OnlyAda;
    }
    return n;
}

// ---- adaptation list ----

TAdaptationList::TAdaptationList(TBaseModel* ABaseModel) : FBaseModel(ABaseModel) {}

TAdaptationList::~TAdaptationList() {
    Clear();
}

TAdaptation& TAdaptationList::Items(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<size_t>(I)];
}

int TAdaptationList::IndexOf(const TAdaptation* A) const {
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<size_t>(i)] == A) {
            return i;
        }
    }
    return -1;
}

// The list owns its adaptations only when it has a base model; without one it merely forgets the
// pointers.
void TAdaptationList::Clear() {
    std::vector<TAdaptation*> items;
    // Emptied before the deletes, because each destructor sends a ticket: a receiver that looks at
    // the list then finds it empty instead of holding deleted entries.
    items.swap(FItems);
    if (FBaseModel) {
        for (TAdaptation* a : items) {
            delete a;
        }
    }
}

TAdaptation* TAdaptationList::GetByRefId(int Id) const {
    for (TAdaptation* a : FItems) {
        if (a->RefId() == Id) {
            return a;
        }
    }
    return nullptr;
}

// One more than the highest id, so gaps are not filled: 1, 2, 5 gives 6, and an empty list gives
// 1. Once 5 is removed the next id is 3.
int TAdaptationList::NextItemId() const {
    int id = 0;
    for (TAdaptation* a : FItems) {
        id = std::max(id, a->RefId());
    }
    return id + 1;
}

// Passes over fixed adaptations and those whose Anlage is still undefined, even when they are
// active.
TAdaptation* TAdaptationList::FirstActive() const {
    for (TAdaptation* a : FItems) {
        if (a->Aktiv() && !a->Fixed() && a->Anlage != anUndefined) {
            return a;
        }
    }
    return nullptr;
}

std::string TAdaptationList::Caption() const {
    if (FItems.empty()) {
        return TranslateText("keine Adaptionen");
    }
    std::string ids;
    for (TAdaptation* a : FItems) {
        ids += (ids.empty() ? "" : ",") + IntToStr(a->RefId());
    }
    return TranslateFormat(FItems.size() == 1 ? "Adaption %s" : "Adaptionen %s", {ids});
}

void TAdaptationList::Add(TAdaptation* A) {
    FItems.push_back(A);
}

void TAdaptationList::Insert(int Index, TAdaptation* A) {
    QV_ASSERT(Index >= 0 && Index <= Count());
    FItems.insert(FItems.begin() + Index, A);
}

TAdaptation& TAdaptationList::CreateNew() {
    return InsertNew(Count());
}

// The pointer is released only after Insert has succeeded, so a failed assertion or allocation
// that throws still frees the new adaptation.
TAdaptation& TAdaptationList::InsertNew(int Index) {
    auto a = std::make_unique<TAdaptation>(NextItemId(), this, FBaseModel);
    Insert(Index, a.get());
    return *a.release();
}

// CreateCopy takes the new id and the owner from the list of Src, so Src should be an entry of
// this list for the id to be free here.
TAdaptation& TAdaptationList::InsertCopy(int Index, const TAdaptation& Src) {
    auto a = Src.CreateCopy(false);
    Insert(Index, a.get());
    return *a.release();
}

// Takes the entry out without deleting it; the caller is responsible for it from then on.
TAdaptation* TAdaptationList::Extract(int Index) {
    QV_ASSERT(Index >= 0 && Index < Count());
    TAdaptation* a = FItems[static_cast<size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    return a;
}

// The entry leaves the list before its destructor sends the ticket, as in Clear, and is deleted
// only when the list owns it.
void TAdaptationList::Delete(int Index) {
    TAdaptation* a = Extract(Index);
    if (FBaseModel) {
        delete a;
    }
}

TAdaptation& TAdaptationList::AddRead(int Id, TBaseModel* ABaseModel) {
    // Ids name sections and folders: a second one would write over the first.
    if (GetByRefId(Id)) {
        throw TBaseModel::eUnreadable(SafeFormat("Ada %d twice", {Id}));
    }
    auto a = std::make_unique<TAdaptation>(Id, this, ABaseModel);
    Add(a.get());
    return *a.release();
}

// Appends to the list without clearing it, so an id already present makes AddRead throw. When a
// later section fails, the adaptations read before it remain in the list.
void TAdaptationList::ReadFromIniFile(TSysIniFile& Ini, TBaseModel* ABaseModel) {
    TIntegerSequence numbers;
    if (Ini.EntryExists("Ada", "Sequence")) {
        try {
            numbers.SetAsString(Ini.ReadString("Ada", "Sequence"));
        } catch (const TIntegerSequence::eMinor& e) {
            throw TBaseModel::eUnreadable(e.what());
        }
    } else {
        // Without a sequence the sections are numbered 1 to N, so N = 3 asks for Ada-01 to Ada-03.
        // N cannot exceed the number of sections, which keeps a damaged count from filling the
        // sequence with a huge range.
        int n = ReadInt(Ini, "Ada", "N", 0);
        if (n < 0 || n > Ini.SectionCount()) {
            throw TBaseModel::eUnreadable(SafeFormat("Ada N=%d", {n}));
        }
        for (int i = 1; i <= n; ++i) {
            numbers.push_back(i);
        }
    }
    for (int n : numbers) {
        std::string s = FormatId(n);
        if (!Ini.SectionExists(s)) {
            // the list names an adaptation the file does not hold
            throw TBaseModel::eUnreadable(SafeFormat("[%s]: section missing", {s}));
        }
        // The key Id may differ from the section number n, which is only its default. The face-cut
        // folder below follows the id, not n.
        TAdaptation& a = AddRead(ReadInt(Ini, s, "Id", n), ABaseModel);
        a.ReadFromIniFile(Ini, s, true);
        // A missing face-cut file reads as the empty data a new adaptation has.
        if (!Ini.FileName().empty()) {
            a.FaceCutData.ReadFromIniFile(CombinePath(AdaFolderOf(Ini, a.RefId()), "FaceCut.ini"));
        }
    }
}

// More lenient than the current form: a number without a section under either name is skipped
// instead of refused. The face-cut data lies in the design file itself here, not in a folder.
void TAdaptationList::ReadFromIniFileLegacy(TSysIniFile& Ini) {
    int n = ReadInt(Ini, "RPS", "N", 0);
    if (n < 0 || n > Ini.SectionCount()) {
        throw TBaseModel::eUnreadable(SafeFormat("RPS N=%d", {n}));
    }
    for (int i = 1; i <= n; ++i) {
        std::string s = SafeFormat("RPS-%.2d", {i});
        if (!Ini.SectionExists(s)) {
            s = SafeFormat("RPS%d", {i});
        }
        if (!Ini.SectionExists(s)) {
            continue;
        }
        TAdaptation& a = AddRead(ReadInt(Ini, s, "Id", i), FBaseModel);
        a.ReadFromIniFile(Ini, s, true);
        a.FaceCutData.ReadFromIniFileLegacy(Ini, s);
    }
}

// Both families are erased first, so a deleted adaptation does not stay behind as a section and a
// design read in the older form is saved in the current one only.
void TAdaptationList::WriteToIniFile(TSysIniFile& Ini) const {
    Ini.EraseSectionFamily("RPS");
    Ini.EraseSectionFamily("Ada");
    TIntegerSequence ids;
    for (TAdaptation* a : FItems) {
        std::string s = a->SectionName();
        Ini.WriteInteger(s, "Id", a->RefId());
        a->WriteToIniFile(Ini, s);
        ids.push_back(a->RefId());
        if (Ini.FileName().empty()) {
            continue; // a document in memory has no folder for the face-cut files
        }
        std::string dir = AdaFolderOf(Ini, a->RefId());
        // Most adaptations are unchanged when a design is saved: their face-cut files are
        // saved only when their text differs. A file read lies in a folder; only a save needs
        // the folder looked at.
        const std::string file = CombinePath(dir, "FaceCut.ini");
        // The same function produces the text for the comparison and for the save, so the two
        // cannot drift apart. Its parameter Ini is the face-cut file and hides the design file of
        // that name.
        auto write = [a](TSysIniFile& Ini) { a->FaceCutData.WriteToIniFile(Ini); };
        if (BaseModelObjects::OwnIniFileUnchanged(file, write, FFaceCutFiles)) {
            continue;
        }
        // A plain file bearing the folder's name would block it, so the save stops with a message
        // naming the path before anything is written there.
        if (FileExists(dir) && !FolderExists(dir)) {
            throw TBaseModel::eMinor(SafeFormat("cannot create folder \"%s\"", {dir}));
        }
        BaseModelObjects::WriteIniFile(file, write);
    }
    // Written in list order, which need not be the order of the ids: the reader follows this
    // sequence and so restores the order of the list.
    Ini.WriteString("Ada", "Sequence", ids.AsString());
}
