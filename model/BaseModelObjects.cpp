// The base model and its design file: version rules, frame, machine and line sections, robot
// data files, the model list and the current design.
#include "BaseModelObjects.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>

#include "BaseModelObjects.Read.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysUiHook.h"
#include "SysVersion.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"
#include "SysWinDirs.h"

using BaseModelObjects::cNone;

QV_RTTI_CLASS(BaseModelObjects, TBaseModel) {}
QV_RTTI_NESTED_CLASS(BaseModelObjects, TBaseModel::TMultiFrameItem, "TBaseModel.TMultiFrameItem") {}

namespace {
// WriteFrame and Measure both write into this section, so the order of their calls in WriteAll
// matters.
const char* const FrameSection = "Rahmen";
const char* const DefsSection = "Allgemein";
const char* const DeaSection = "DIZUrir";
// Upper limit of N in ReadDea, whose keys therefore run from S1 to S9 at most.
constexpr int DeaColumnTypes = 9;
const char* const CNCSection = "CNC";
const char* const UnreadableText = "Datei konnte nicht gelesen werden oder ist fehlerhaft!";
// The oldest revision still read.
const int OldestRevision = 5187;
// Revisions up to this one keep their adaptations in the "RPS" form.
const int LastRPSRevision = 10570;

// A plain pointer without ownership. The destructor of TBaseModel clears it when the model it
// points to goes, so CurrentBaseModel gives null afterwards and not a dead address.
TBaseModel* GCurrentBaseModel = nullptr;
// Owns the list from BaseModelObjectsInitialize to BaseModelObjectsFinalize and is null outside
// that span, which BaseModelList asserts.
std::unique_ptr<TBaseModelList> GBaseModelList;

int BuildNumber() {
    return GetAppVersionInfo().BuildNumber();
}

// All bytes are or-ed together, so one test of the top bit covers the whole text: the bytes C3 and
// A9 give EB, which is not below 80 hex. An empty text counts as ASCII.
bool IsAscii(std::string_view Text) {
    unsigned char bits = 0;
    for (char c : Text) {
        bits |= static_cast<unsigned char>(c);
    }
    return bits < 0x80;
}

// Each line translated on its own, then joined with carriage returns.
std::string TranslatedLines(std::initializer_list<const char*> Lines) {
    std::string res;
    bool first = true;
    for (const char* line : Lines) {
        // The separator goes in front of each line but the first, so the joined text never ends
        // with a carriage return of its own.
        res += (first ? "" : "\r") + TranslateText(line);
        first = false;
    }
    return res;
}

// Splits off the text before the first tab; the rest is what follows that tab.
std::string NextTabField(std::string& Rest) {
    auto tab = Rest.find('\t');
    // Without a tab the position is npos and substr takes the whole text; the next line then
    // empties Rest, so further calls give empty fields. "80\t10" gives "80" and leaves "10".
    std::string field = Rest.substr(0, tab);
    Rest = tab == std::string::npos ? std::string() : Rest.substr(tab + 1);
    return field;
}

// A count read from the file may not promise more items than the file can hold.
void CheckCount(int N, int Available) {
    // Runs before the loops that trust the count. A count equal to Available passes. The
    // eUnreadable thrown here ends in ReadAll, which shows it and gives the design up.
    if (N < 0 || N > Available) {
        throw TBaseModel::eUnreadable(SafeFormat("count %d, %d possible", {N, Available}));
    }
}

// Counts the lines of the whole section, keys other than the numbered ones too, so as a limit for
// N it is generous and not exact.
int EntryCount(TSysIniFile& Ini, const std::string& Section) {
    TStringList lines;
    Ini.ReadSectionValues(Section, lines);
    return lines.Count();
}

// Ties a frame direction to its rotation sequence. GP applies when the frame type is frGP, Other
// to the remaining types.
struct TDirSeq {
    TFrameDir Dir;
    const char* GP;
    const char* Other;
};
// SetFrameDir searches this table by direction and SetTMSeq by text, so within one column the
// texts must differ. Across the columns they may repeat: "RX90" stands for frdY with frGP and for
// frdZ with another frame type.
const TDirSeq DirSeqs[] = {
    {frdY, "RX90", ""},
    {frdX, "RX90 RZ90", "RZ90"},
    {frdZ, "", "RX90"},
};
} // namespace

namespace {
// A short name for this file's own checks. Being noreturn, it relies on RefuseValue throwing each
// time.
[[noreturn]] void Refuse(const std::string& Section, const std::string& Key,
                         const std::string& Value, const char* Why) {
    BaseModelObjects::RefuseValue(Section, Key, Value, Why);
}
} // namespace

// Def comes back when TryReadEntry finds no entry. An entry that is there but names no profile is
// refused and not replaced by Def. The parse ignores blanks around the text, while the refusal
// reports the text as it was read.
TProfil BaseModelObjects::ReadProfil(TSysIniFile& Ini, const std::string& Section,
                                     const std::string& Key, TProfil Def) {
    std::string text;
    TProfil p = Def;
    if (TryReadEntry(Ini, Section, Key, text) && !TryStrToProfil(Trim(text), p)) {
        Refuse(Section, Key, text, "no profile");
    }
    return p;
}

// Hands back the text exactly as read, not a number formatted anew, so the user's own notation is
// kept. CheckMeasure throws before the return if it is no measure.
std::string BaseModelObjects::ReadMeasureText(TSysIniFile& Ini, const std::string& Section,
                                              const std::string& Key) {
    std::string text = Ini.ReadString(Section, Key);
    CheckMeasure(Section, Key, text);
    return text;
}

// Text that does not parse gives 0 just as an empty one does, so the result cannot tell the two
// apart. Where that matters, CheckMeasure has to run first.
double BaseModelObjects::MeasureTextValue(std::string_view Text) {
    double v = 0;
    return TryMeasureText(Text, v) ? v : 0;
}

// Text of blanks and tabs alone passes as "none entered". The parsed number itself is dropped;
// only whether it parses counts.
void BaseModelObjects::CheckMeasure(const std::string& Section, const std::string& Key,
                                    const std::string& Value) {
    double v;
    if (Value.find_first_not_of(" \t") != std::string::npos && !TryMeasureText(Value, v)) {
        Refuse(Section, Key, Value, "no measure within 100000 mm");
    }
}

// Goes through the blank-separated words, strips leading letters and one "=", then tries the rest
// as a number. In "DA12 L=50" the first word loses "DA" and gives 12, the second loses "L" and "="
// and gives 50. Words without a number pass, since other checks do not belong here.
void BaseModelObjects::CheckMeasureWords(const std::string& Section, const std::string& Key,
                                         const std::string& Value) {
    size_t at = 0;
    while (at < Value.size()) {
        // The last word has no blank after it; min turns npos into the length of the text. The
        // step to end + 1 then lies past the size and ends the loop. Two blanks in a row give an
        // empty word, which passes.
        const size_t end = std::min(Value.find(' ', at), Value.size());
        std::string_view word = std::string_view(Value).substr(at, end - at);
        at = end + 1;
        size_t letters = 0;
        while (letters < word.size() &&
               std::isalpha(static_cast<unsigned char>(word[letters])) != 0) {
            ++letters;
        }
        // "DAnan", "Linf": an item whose number is none
        const std::string tail = LowerCase(word.substr(0, letters));
        // The letters are cut off before the number is parsed, so from_chars would never see the
        // "nan" in "DAnan". Comparing the end of the letter run catches it, in either case because
        // the run was put in lower case.
        for (std::string_view none : {"nan", "inf", "infinity"}) {
            if (tail.size() >= none.size() &&
                std::string_view(tail).substr(tail.size() - none.size()) == none) {
                Refuse(Section, Key, Value, "no finite measure");
            }
        }
        // Only the digits, a sign or an "=" can be left in front now, as the letter run is gone.
        word.remove_prefix(letters);
        if (!word.empty() && word[0] == '=') {
            word.remove_prefix(1);
        }
        // article numbers share the form, so only what is no finite number is refused here
        double v = 0;
        // from_chars reads as far as the number goes, so "12x" counts as 12 and passes, and a word
        // without a number gives invalid_argument and passes too. "L=1e999" is refused as out of
        // range; "L=nan" parses without an error once the "=" is gone and is refused by the test
        // for a finite value.
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v))) {
            Refuse(Section, Key, Value, "no finite measure");
        }
    }
}

// ---- helpers of the enumerations ----

bool TBauartHelper::TryParse(std::string_view Text, TBauart& Res) {
    return TEnum<TBauart>::TryGetValue(Text, Res, frUndefined);
}

// A range test, so the four single sides must stay next to each other in the enumeration, with
// sm_LeftPlus first and sm_RightPlus last.
bool TFrameSideModeHelper::IsSingleSide(TFrameSideMode M) {
    return M >= sm_LeftPlus && M <= sm_RightPlus;
}
// A mode of two sides answers yes for both of them: sm_LeftPlus_RightPlus is true here and in
// HasRightPlus. A new mode has to be entered in each of these tests that it touches.
bool TFrameSideModeHelper::HasLeftPlus(TFrameSideMode M) {
    return M == sm_LeftPlus || M == sm_LeftPlus_RightPlus || M == sm_LeftPlus_LeftMinus;
}
bool TFrameSideModeHelper::HasLeftMinus(TFrameSideMode M) {
    return M == sm_LeftMinus || M == sm_LeftPlus_LeftMinus || M == sm_RightMinus_LeftMinus;
}
bool TFrameSideModeHelper::HasRightMinus(TFrameSideMode M) {
    return M == sm_RightMinus || M == sm_RightMinus_RightPlus || M == sm_RightMinus_LeftMinus;
}
bool TFrameSideModeHelper::HasRightPlus(TFrameSideMode M) {
    return M == sm_RightPlus || M == sm_LeftPlus_RightPlus || M == sm_RightMinus_RightPlus;
}

std::string TFrameSideModeHelper::ToSideText(TFrameSideMode M) {
    // Indexed by M - 1, so the order must be that of the enumeration: value 1 is "L+", value 8 is
    // "R- L-". sm_Undefined has no entry and is handled apart below.
    static const char* const Texts[] = {"L+", "L-", "R-", "R+", "L+ R+", "L+ L-", "R- R+", "R- L-"};
    return M == sm_Undefined ? ToString(M) : std::string(Texts[M - 1]);
}

TFrameSideMode TFrameSideModeHelper::FromSideText(std::string_view Text) {
    std::string t = UpperCase(Text);
    auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
    // The first side is L+ or else R-, the second R+ or else L-. "R- L-" sets sm_RightMinus here
    // and becomes sm_RightMinus_LeftMinus below; "L-" alone stays undefined here and becomes
    // sm_LeftMinus. Text that names no side gives sm_Undefined.
    TFrameSideMode m = has("L+") ? sm_LeftPlus : has("R-") ? sm_RightMinus : sm_Undefined;
    if (has("R+")) {
        m = m == sm_LeftPlus     ? sm_LeftPlus_RightPlus
            : m == sm_RightMinus ? sm_RightMinus_RightPlus
                                 : sm_RightPlus;
    } else if (has("L-")) {
        m = m == sm_LeftPlus     ? sm_LeftPlus_LeftMinus
            : m == sm_RightMinus ? sm_RightMinus_LeftMinus
                                 : sm_LeftMinus;
    }
    return m;
}

double TGPRasterHelper::Raster(TGPRaster R) {
    // Indexed directly by the enumeration value, so the eight numbers must keep its order. The
    // values 0 and 3 both give 25.
    static const double Values[] = {25, 16, 20, 25, 40, 50, 100, 200};
    return Values[R];
}

// ---- general ratios ----

void TBaseModel::TDefs::Read(TSysIniFile& Ini) {
    using BaseModelObjects::ReadInt;
    const char* s = DefsSection;
    // Must be read before the three lines below, which take it as their default. With
    // QuaderSprossen=60 and no QuaderSprossenX in the file, the X ratio becomes 60 as well.
    VerhQuaderSprossen = ReadInt(Ini, s, "QuaderSprossen", VerhQuaderSprossen);
    VerhQuaderSprossenX = ReadInt(Ini, s, "QuaderSprossenX", VerhQuaderSprossen);
    VerhQuaderSprossenY = ReadInt(Ini, s, "QuaderSprossenY", VerhQuaderSprossen);
    VerhQuaderSprossenZ = ReadInt(Ini, s, "QuaderSprossenZ", VerhQuaderSprossen);
    VerhFussRahmen = ReadInt(Ini, s, "FussRahmen%", VerhFussRahmen);
    LLRahmenMittigkeit = ReadInt(Ini, s, "LL-Rahmen-Mittigkeit", LLRahmenMittigkeit);
    VerhXStrebe = ReadInt(Ini, s, "StrebXF", VerhXStrebe);
    VerhYStrebe = ReadInt(Ini, s, "StrebYF", VerhYStrebe);
    VerhZStrebe = ReadInt(Ini, s, "StrebZF", VerhZStrebe);
    // These four fall back to 0 when the key is missing, while the ratios around them keep the
    // value they already had.
    VerhPassstueckhoehe16 = ReadInt(Ini, s, "Passstueckhoehe%16", 0);
    VerhPassstueckhoehe25 = ReadInt(Ini, s, "Passstueckhoehe%25", 0);
    VerhPassstueckhoehe40 = ReadInt(Ini, s, "Passstueckhoehe%40", 0);
    VerhPassstueckhoehe50 = ReadInt(Ini, s, "Passstueckhoehe%50", 0);
    QuaderMerge = ReadInt(Ini, s, "Quader-Merge", QuaderMerge);
    DoppelrahmenAbstand = ReadInt(Ini, s, "Doppelrahmenabstand", DoppelrahmenAbstand);
}

// Writes the same keys that Read looks for; a new ratio needs a line in both. The X, Y and Z
// ratios are written out each time, so Read's fallback to the common ratio serves only files that
// lack them.
void TBaseModel::TDefs::Write(TSysIniFile& Ini) const {
    const char* s = DefsSection;
    Ini.EraseSection(s);
    Ini.WriteInteger(s, "QuaderSprossen", VerhQuaderSprossen);
    Ini.WriteInteger(s, "QuaderSprossenX", VerhQuaderSprossenX);
    Ini.WriteInteger(s, "QuaderSprossenY", VerhQuaderSprossenY);
    Ini.WriteInteger(s, "QuaderSprossenZ", VerhQuaderSprossenZ);
    Ini.WriteInteger(s, "FussRahmen%", VerhFussRahmen);
    Ini.WriteInteger(s, "LL-Rahmen-Mittigkeit", LLRahmenMittigkeit);
    Ini.WriteInteger(s, "StrebXF", VerhXStrebe);
    Ini.WriteInteger(s, "StrebYF", VerhYStrebe);
    Ini.WriteInteger(s, "StrebZF", VerhZStrebe);
    Ini.WriteInteger(s, "Passstueckhoehe%16", VerhPassstueckhoehe16);
    Ini.WriteInteger(s, "Passstueckhoehe%25", VerhPassstueckhoehe25);
    Ini.WriteInteger(s, "Passstueckhoehe%40", VerhPassstueckhoehe40);
    Ini.WriteInteger(s, "Passstueckhoehe%50", VerhPassstueckhoehe50);
    Ini.WriteInteger(s, "Quader-Merge", QuaderMerge);
    Ini.WriteInteger(s, "Doppelrahmenabstand", DoppelrahmenAbstand);
}

// ---- base model ----

TBaseModel::TBaseModel()
    : FAdaptations(std::make_unique<TAdaptationList>(this)),
      FFreeStyleAda(std::make_unique<TAdaptation>(0, nullptr, nullptr)) {
    // Goes through SetFrameDir, so direction and sequence agree from the start, also for a new
    // design that reads nothing.
    InitializeDefaultValues();
}

TBaseModel::~TBaseModel() {
    // Another model may be the current one while this one is destroyed; only the model's own entry
    // is cleared.
    if (GCurrentBaseModel == this) {
        GCurrentBaseModel = nullptr;
    }
}

void TBaseModel::InitializeDefaultValues() {
    // The frame type comes first because SetFrameDir picks the column of DirSeqs by it.
    FFrame = frI;
    SetFrameDir(frdY);
}

// The sequence depends on the frame type too, so it is derived again: with frdX a change to frGP
// turns "RZ90" into "RX90 RZ90". With frdUndefined no row matches and a sequence of its own stays
// as it is.
void TBaseModel::SetFrame(TBauart Value) {
    FFrame = Value;
    SetFrameDir(FFrameDir);
}

void TBaseModel::SetFrameDir(TFrameDir Value) {
    FFrameDir = Value;
    for (const auto& r : DirSeqs) {
        if (r.Dir == Value) {
            // Set only on a match. A direction without a row in DirSeqs leaves the previous
            // sequence standing.
            FTMSeq = FFrame == frGP ? r.GP : r.Other;
        }
    }
}

// The way back from SetFrameDir: the text is kept whatever it says, and the direction follows from
// it. A sequence that is in no row leaves frdUndefined. The column depends on FFrame, so the frame
// type must be set before this call.
void TBaseModel::SetTMSeq(const std::string& Value) {
    FTMSeq = Trim(Value);
    FFrameDir = frdUndefined;
    for (const auto& r : DirSeqs) {
        if (SameText(FTMSeq, FFrame == frGP ? r.GP : r.Other)) {
            FFrameDir = r.Dir;
        }
    }
}

void TBaseModel::SetIsLoading(bool Value) {
    FIsLoading = Value;
    GlobalLogger().Info(Value ? "%s.%s: begin" : "%s.%s: end", {ClassName(), "Loading"});
}

int TBaseModel::FrameRectangleOption() const {
    return ScanInteger("FR", Options, 0);
}

void TBaseModel::Initialize(TSysProjectManager::TItem* Item) {
    QV_ASSERT(Item != nullptr);
    // An empty document is a new design only in a new project. Other files that give none
    // (empty, blank or comment lines only, text, other bytes, an archive without its design
    // file or with an empty one) are no design.
    const bool asDesign = Item->Kind() == TSysProjectManager::kNew;
    TSysIniFile ini(Item->WorkName(), TSysIniFile::iReadWrite);
    // Item and folder are set before ReadAll because ReadFaces asks the item for its folder. They
    // stay set if the reading throws; TryLoad then drops the whole model.
    FProjectItem = Item;
    FProjectDir = Item->FileDir();
    QvModel = nullptr;
    // ReadAll accepts an empty document without a word, so the kind of the item has to be tested
    // here, ahead of it.
    if (ini.Empty() && !asDesign) {
        ShowError(TranslateText(UnreadableText) + "\r" + Item->FileName());
        throw eMinor(SafeFormat("%s: no design", {Item->FileName()}));
    }
    if (!ReadAll(ini)) {
        // No message here: ReadAll has shown the reason, or the user has declined to load the
        // file. The eMinor makes TryLoad log it without a second box.
        throw eMinor(SafeFormat("ReadAll (%s) failed", {Item->WorkName()}));
    }
}

void TBaseModel::ReadVersionInfo(TSysIniFile& Ini, std::string& Version, int& Revision) {
    // The section "VersionInfo" wins over "Release", the other place a version may stand.
    // CheckVersion takes a revision of 0 as a file that cannot be read.
    Version = Ini.SectionExists("VersionInfo") ? Ini.ReadString("VersionInfo", "FileVersionId")
                                               : Ini.ReadString("Release", "Version");
    Revision = TFileVersionInfo::StringToRevisionId(Version);
}

void TBaseModel::WriteVersionInfo(TSysIniFile& Ini) {
    // Both places are cleared, so a file that had its version in "Release" holds just one version
    // after saving.
    Ini.EraseSection("Release");
    Ini.EraseSection("VersionInfo");
    Ini.WriteString("VersionInfo", "FileVersionId", GetAppVersionInfo().FileVersion(-1));
}

namespace {
// Whether the version text's numbers before the revision ("2.1.0" of "2.1.0.40") stand above
// the program's: a newer program that counts its revisions anew.
bool IsOfANewerRelease(const std::string& Version) {
    // older files give the revision alone
    if (std::count(Version.begin(), Version.end(), '.') != 3) {
        return false;
    }
    std::istringstream file(Version), own(GetAppVersionInfo().FileVersion(-1));
    std::string a, b;
    for (int i = 0; i < 3 && std::getline(file, a, '.') && std::getline(own, b, '.'); ++i) {
        int x, y;
        if (!TryStrToInt(a, x) || !TryStrToInt(b, y) || x != y) {
            // Reached by a part that is no number as well as by a difference, hence the second
            // parse: x and y are compared only if both were read.
            return TryStrToInt(a, x) && TryStrToInt(b, y) && x > y;
        }
    }
    return false;
}
} // namespace

// Gives false only after a message or a question to the user, so the caller need not report
// anything more.
bool TBaseModel::CheckVersion(const std::string& FileName) {
    if (FRevisionId == 0) {
        ShowError(TranslateText(UnreadableText));
        return false;
    }
    // A newer release may count its revisions from the start again, so a low revision then neither
    // makes the file outdated nor lets it pass without the question below.
    const bool newerRelease = IsOfANewerRelease(FVersionStr);
    if (FRevisionId < OldestRevision && !newerRelease) {
        ShowError(SafeFormat(
            TranslatedLines({"Datei \"%s\"", "ist stark veraltet. Datenstand %s wird von dieser",
                             "Programmversion %s nicht mehr unterstützt."}),
            {FileName, FVersionStr, GetAppVersionInfo().FileVersion(-1)}));
        return false;
    }
    if (FRevisionId > BuildNumber() || newerRelease) {
        std::string text = TranslatedLines(
            {"Die Datei \"%s\"", "wurde mit der neueren Programmversion %s erstellt.",
             "Wenn die Datei trotzdem geladen wird, kann das zu fehlerhaften Darstellungen, ",
             "Fehlermeldungen oder Veränderungen beim Neuaufbau mit \"Start\" führen.", "",
             "Wollen Sie die Datei trotzdem laden?"});
        // Only IDNO stops the loading; any other answer goes on.
        return AskYesNo(SafeFormat(text, {FileName, FVersionStr})) != IDNO;
    }
    return true;
}

// An empty document gives true and leaves the model's defaults, which is how a new design starts.
// False means that the user has been told or has declined.
bool TBaseModel::ReadAll(TSysIniFile& Ini) {
    GlobalLogger().Info("%s.%s.begin: FileName=%s", {ClassName(), "ReadAll", Ini.FileName()});
    if (Ini.Empty()) {
        return true;
    }
    // Must come first: CheckVersion judges these two values, and ReadDesign chooses the form of
    // the adaptations by them.
    ReadVersionInfo(Ini, FVersionStr, FRevisionId);
    BaseModelObjects::ReadMaxTextLength();
    if (!CheckVersion(Ini.FileName())) {
        return false;
    }
    try {
        ReadDesign(Ini);
    } catch (const eUnreadable& e) {
        // Only refused values end here; other exceptions go on through Initialize to TryLoad. The
        // fields read before the refusal keep their new values, so the model is not fit for use
        // after false.
        GlobalLogger().Add(e);
        // the value that refused the design, so that it can be mended
        ShowError(TranslateText(UnreadableText) + "\r" + e.what());
        return false;
    }
    GlobalLogger().Info("%s.%s.end: FileName=%s", {ClassName(), "ReadAll", Ini.FileName()});
    return true;
}

void TBaseModel::ReadDesign(TSysIniFile& Ini) {
    BaseModelObjects::CheckSectionNames(Ini);
    // Every design written in the "Ada" form holds its frame, its faces and its list of
    // adaptations, empty ones too; the older form is read with its defaults as before.
    const bool adaForm = FRevisionId > LastRPSRevision || IsOfANewerRelease(FVersionStr);
    for (const char* section : {FrameSection, "Faces", "Ada"}) {
        if (adaForm && !Ini.SectionExists(section)) {
            throw eUnreadable(SafeFormat("[%s]: section missing", {section}));
        }
    }
    Defs.Read(Ini);
    ReadFrame(Ini);
    ReadFaces(Ini);
    ReadDea(Ini);
    ReadCNC(Ini);
    Measure.ReadFromIniFile(Ini, FrameSection, 0);
    BaseModelObjects::ReadCheckedSectionList(Ini, "Dazizadov", IndibaseSL);
    BaseModelObjects::ReadCheckedSectionList(Ini, "Mehrfach", MultiFrSL);
    if (adaForm) {
        // The adaptations come last and are handed this model, whose frame, faces and measures are
        // filled by then.
        FAdaptations->ReadFromIniFile(Ini, this);
    } else {
        FAdaptations->ReadFromIniFileLegacy(Ini);
    }
}

void TBaseModel::WriteAll(TSysIniFile& Ini) {
    WriteVersionInfo(Ini);
    Defs.Write(Ini);
    // Has to come before Measure.WriteToIniFile: it erases the section "Rahmen", where the
    // measures are written too. In the reverse order the measures would be gone from the file.
    WriteFrame(Ini);
    Ini.EraseSection("EXT");
    // Has a section of its own, so WriteFrame does not cover it, although ReadFrame is what reads
    // it back.
    Ini.WriteString("EXT", "ExtRahmen", ExtRahmenName);
    TStringList faces;
    FacePropList.SaveToStrings(faces);
    Ini.WriteStringList("Faces", faces);
    WriteDea(Ini);
    WriteCNC(Ini);
    Measure.WriteToIniFile(Ini, FrameSection, 0);
    Ini.WriteStringList("Dazizadov", IndibaseSL);
    Ini.WriteStringList("Mehrfach", MultiFrSL);
    FAdaptations->WriteToIniFile(Ini);
}

void TBaseModel::WriteAllToFile(const std::string& FileName) {
    BaseModelObjects::WriteIniFile(FileName, [this](TSysIniFile& Ini) { WriteAll(Ini); });
}

void BaseModelObjects::WriteIniFile(const std::string& FileName,
                                    const std::function<void(TSysIniFile&)>& Write) {
    // Asked before anything is written: a file that was not there is saved in any case, even if
    // Write adds nothing, while an existing one is saved only if its text changes.
    const bool existed = FileExists(FileName);
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    std::string before, after;
    // The state before Write, text and number of lines, is what the result is compared with below.
    const size_t lines = ini.SaveToText(before);
    Write(ini);
    // A loaded document holds no line break inside a line, so each of its line feeds ends a
    // line; a text equal to its own, of as many lines, then holds none inside a line either,
    // and so the same lines.
    if (!existed || ini.SaveToText(after) != lines || after != before) {
        ini.SaveToFile(FileName);
    }
}

bool BaseModelObjects::OwnIniFileUnchanged(const std::string& FileName,
                                           const std::function<void(TSysIniFile&)>& Write,
                                           TFileBytesMemo& Files) {
    // Text that is equal to the file's after a parse and the writes over it gives no save in
    // WriteIniFile either; anything else (other owners' lines, another layout) is left to it.
    TSysIniFile alone;
    // Writes into a blank document, so the text holds nothing but what Write itself produces. A
    // file with additional sections therefore never compares equal, even if its own part is
    // unchanged.
    Write(alone);
    std::string text;
    alone.SaveToText(text);
    // ASCII is its own Windows-1252 form.
    return Files.Holds(FileName, IsAscii(text) ? text : EncodeText(text, TTextEncoding::Ansi));
}

void TBaseModel::ReadFrame(TSysIniFile& Ini) {
    using namespace BaseModelObjects;
    const char* s = FrameSection;
    std::string older = Ini.ReadString(s, "Rahmen");
    // The older entry holds frame type and sides in one value and takes precedence over the two
    // separate keys. WriteFrame erases the section and writes only the separate keys, so the older
    // entry is gone after the next save.
    if (!older.empty()) {
        TBauart b;
        if (!TBauartHelper::TryParse(FirstToken(older, '\0'), b)) {
            RefuseValue(s, "Rahmen", older, "no frame type");
        }
        // Taken over only after the parse has succeeded; a refused text leaves FFrame as it was.
        FFrame = b;
        SideMode = TFrameSideModeHelper::FromSideText(TokenRest(older, '\0'));
    } else {
        FFrame = ReadEnum(Ini, s, "Frame", frUndefined);
        SideMode = ReadEnum(Ini, s, "SideMode", sm_Undefined);
    }
    System = ReadEnum(Ini, s, "System", sysStdBase);
    Profile = ReadProfil(Ini, s, "Profil", pfQv25D);
    GPGrid = ReadEnum(Ini, s, "GPRaster", gpr25);
    GPSystem = ReadEnum(Ini, s, "GPTyp", gpsQvGrid);
    FootPlateType = ReadEnum(Ini, s, "FootPlate", fplStd);
    AdaMainAlign = ReadEnum(Ini, s, "FRA", amaY);
    // Needs FFrame from above, as the frame type selects the sequence that goes with the
    // direction.
    SetFrameDir(ReadEnum(Ini, s, "FRD", frdY));
    CalcMode = ReadEnum(Ini, s, "CalcMode", cNone);
    LengthMode = ReadEnum(Ini, s, "LenMode", lgStandard);
    ConnType = ReadEnum(Ini, s, "VBMode", vbAuflager);
    KolbrinConnType = ReadEnum(Ini, s, "KolbrinVBMode", kbvbPlatte);
    Rungs = ReadEnum(Ini, s, "SprMode", spNone);
    MultiFrType = ReadEnum(Ini, s, "MFMode", mfGestuft);
    Len = ReadLength(Ini, s, "L", Len);
    Wid = ReadLength(Ini, s, "B", Wid);
    Hei = ReadLength(Ini, s, "H", Hei);
    // The position and the minimum sizes start from 0 when the key is missing, unlike the lengths
    // above, which keep the model's value.
    XPos = ReadMeasure(Ini, s, "X", 0);
    YPos = ReadMeasure(Ini, s, "Y", 0);
    ZPos = ReadMeasure(Ini, s, "Z", 0);
    LMin = ReadInt(Ini, s, "XMin", 0);
    WMin = ReadInt(Ini, s, "YMin", 0);
    HMin = ReadInt(Ini, s, "ZMin", 0);
    // Comes after SetFrameDir and has the last word: the stored sequence replaces the one derived
    // from FRD, and the direction follows from it. FRD frdX with the sequence "RX90" ends as frdZ
    // for a frame other than frGP.
    SetTMSeq(ReadCheckedText(Ini, s, "TransformSeq"));
    OrgPosAda = ReadBool(Ini, s, "MirroredOrgPos", true);
    BasisTop = ReadBool(Ini, s, "Oben", BasisTop);
    BasisBottom = ReadBool(Ini, s, "Unten", BasisBottom);
    BasisFront = ReadBool(Ini, s, "Vorn", BasisFront);
    BasisBack = ReadBool(Ini, s, "Hinten", BasisBack);
    TrplOnlyVert = ReadBool(Ini, s, "ZDreifach", TrplOnlyVert);
    FeetToRungs = ReadBool(Ini, s, "SprossenFuesse", FeetToRungs);
    DblFrame = ReadBool(Ini, s, "Doppel", DblFrame);
    Options = ReadCheckedText(Ini, s, "Options");
    Black = ReadBool(Ini, s, "Schwarz", true);
    ExtRahmenName = ReadCheckedText(Ini, "EXT", "ExtRahmen");
    ReadCheckedList(Ini, s, "AddOns", AddOnList);
}

void TBaseModel::WriteFrame(TSysIniFile& Ini) const {
    const char* s = FrameSection;
    // Removes entries that are no longer written, and those of Measure too, which WriteAll puts
    // back later.
    Ini.EraseSection(s);
    Ini.WriteEnum(s, "Frame", FFrame);
    Ini.WriteEnum(s, "SideMode", SideMode);
    Ini.WriteEnum(s, "System", System);
    Ini.WriteEnum(s, "CalcMode", CalcMode);
    Ini.WriteString(s, "Profil", TProfilHelper::ToString(Profile));
    Ini.WriteEnum(s, "LenMode", LengthMode);
    Ini.WriteEnum(s, "VBMode", ConnType);
    Ini.WriteEnum(s, "KolbrinVBMode", KolbrinConnType);
    Ini.WriteEnum(s, "GPTyp", GPSystem);
    Ini.WriteEnum(s, "GPRaster", GPGrid);
    Ini.WriteEnum(s, "FootPlate", FootPlateType);
    Ini.WriteEnum(s, "FRA", AdaMainAlign);
    Ini.WriteEnum(s, "FRD", FFrameDir);
    Ini.WriteEnum(s, "SprMode", Rungs);
    Ini.WriteEnum(s, "MFMode", MultiFrType);
    // Written beside the direction because a sequence that matches no row of DirSeqs could not be
    // recovered from frdUndefined.
    Ini.WriteString(s, "TransformSeq", FTMSeq);
    Ini.WriteBool(s, "MirroredOrgPos", OrgPosAda);
    Ini.WriteInteger(s, "L", Len);
    Ini.WriteInteger(s, "B", Wid);
    Ini.WriteInteger(s, "H", Hei);
    Ini.WriteValue(s, "X", XPos);
    Ini.WriteValue(s, "Y", YPos);
    Ini.WriteValue(s, "Z", ZPos);
    Ini.WriteInteger(s, "XMin", LMin);
    Ini.WriteInteger(s, "YMin", WMin);
    Ini.WriteInteger(s, "ZMin", HMin);
    Ini.WriteBool(s, "Oben", BasisTop);
    Ini.WriteBool(s, "Unten", BasisBottom);
    Ini.WriteBool(s, "Vorn", BasisFront);
    Ini.WriteBool(s, "Hinten", BasisBack);
    Ini.WriteBool(s, "ZDreifach", TrplOnlyVert);
    Ini.WriteBool(s, "SprossenFuesse", FeetToRungs);
    Ini.WriteBool(s, "Doppel", DblFrame);
    Ini.WriteString(s, "Options", Options);
    Ini.WriteBool(s, "Schwarz", Black);
    Ini.WriteStringList(s, "AddOns", AddOnList);
}

void TBaseModel::ReadFaces(TSysIniFile& Ini) {
    TStringList lines;
    BaseModelObjects::ReadCheckedSectionList(Ini, "Faces", lines);
    // The folder comes from the project item, and without an item it is passed as an empty text.
    FacePropList.LoadFromStrings(lines, FProjectItem ? FProjectItem->FileDir() : std::string());
}

namespace {
// A machine line's cell as the toolbox's grid holds it.
std::string ReadMachineCell(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                            DesignValues::TMachineCell Cell) {
    std::string text = BaseModelObjects::ReadCheckedText(Ini, Section, Key);
    // The check answers with the reason as text, and an empty reason means that the cell is
    // accepted. The reason goes into the refusal as it stands.
    const std::string fault = DesignValues::MachineCellFault(Cell, text);
    if (!fault.empty()) {
        BaseModelObjects::RefuseValue(Section, Key, text, fault);
    }
    return text;
}
} // namespace

void TBaseModel::ReadDea(TSysIniFile& Ini) {
    const char* s = DeaSection;
    int n = BaseModelObjects::ReadInt(Ini, s, "N", 0);
    // A first limit from the file itself: with five entries in the section an N of 6 is refused.
    // The fixed limit below then holds for a section with many lines.
    CheckCount(n, EntryCount(Ini, s));
    // the toolbox's grid and the builder hold one count per column type
    if (n > DeaColumnTypes) {
        BaseModelObjects::RefuseValue(s, "N", IntToStr(n), "more than the nine column types");
    }
    for (int i = 1; i <= n; ++i) {
        const std::string key = "S" + IntToStr(i);
        // A missing key still adds a "0", so that entry S3 stays at index 2 and the counts do not
        // slip to another column. The lines are appended, so DeaSL is expected to be empty at this
        // point.
        DeaSL.Add(Ini.EntryExists(s, key)
                      ? ReadMachineCell(Ini, s, key, DesignValues::TMachineCell::Count)
                      : std::string("0"));
    }
    DeaX = BaseModelObjects::ReadBool(Ini, s, "DEAX", DeaX);
    DeaGridPos = BaseModelObjects::ReadBool(Ini, s, "Gerastert", DeaGridPos);
    std::string adapter;
    if (BaseModelObjects::TryReadEntry(Ini, s, "Adapter", adapter)) {
        // the names only as they are written, case and all
        const int i = TEnum<TDeaAdapterTyp>::Index(adapter);
        if (i < 0 || adapter != TEnum<TDeaAdapterTyp>::Name(i)) {
            BaseModelObjects::RefuseValue(s, "Adapter", adapter, "no value of its kind");
        }
        DeaType = TEnum<TDeaAdapterTyp>::Cast(i);
    }
}

void TBaseModel::WriteDea(TSysIniFile& Ini) const {
    const char* s = DeaSection;
    Ini.EraseSectionFamily(s);
    Ini.WriteInteger(s, "N", DeaSL.Count());
    for (int i = 0; i < DeaSL.Count(); ++i) {
        // The keys count from 1, the list from 0, as in ReadDea.
        Ini.WriteString(s, "S" + IntToStr(i + 1), DeaSL[i]);
    }
    Ini.WriteBool(s, "DEAX", DeaX);
    Ini.WriteBool(s, "Gerastert", DeaGridPos);
    Ini.WriteEnum(s, "Adapter", DeaType);
}

void TBaseModel::ReadCNC(TSysIniFile& Ini) {
    CNCGridPos = BaseModelObjects::ReadBool(Ini, CNCSection, "Gerastert", false);
    CNCMinimizeHeight = BaseModelObjects::ReadBool(Ini, CNCSection, "MinHeight", true);
    int n = BaseModelObjects::ReadInt(Ini, CNCSection, "N", 0);
    // Each item has a section of its own, so there cannot be more items than the file has
    // sections: with 12 sections an N of 13 is refused.
    CheckCount(n, Ini.SectionCount());
    for (int i = 0; i < n; ++i) {
        ReadCNCItem(Ini, i, -1);
    }
}

void TBaseModel::WriteCNC(TSysIniFile& Ini) const {
    // The items stand in numbered sections, CNC1, CNC2 and so on, and a list that has become
    // shorter writes fewer of them, so the old ones are cleared first.
    Ini.EraseSectionFamily(CNCSection);
    Ini.WriteBool(CNCSection, "Gerastert", CNCGridPos);
    Ini.WriteBool(CNCSection, "MinHeight", CNCMinimizeHeight);
    int counter = 0;
    for (int i = 0; i < CNCSL.Count(); ++i) {
        WriteCNCItem(Ini, i, counter, -1);
    }
    // Written after the loop because WriteCNCItem does the counting. ReadCNC expects just as many
    // sections, numbered from 1 without a gap.
    Ini.WriteInteger(CNCSection, "N", counter);
}

void TBaseModel::ReadCNCItem(TSysIniFile& Ini, int Index, int Target) {
    // A negative Target takes the section from the index, so index 0 reads "CNC1"; a Target of 5
    // reads "CNC5" whatever the index is.
    std::string s = CNCSection + IntToStr(Target < 0 ? Index + 1 : Target);
    using DesignValues::TMachineCell;
    // Builds one line of five cells parted by tabs: size, X, Y, Z, cable. WriteCNCItem takes it
    // apart in the same order, so a change of the order has to be made in both.
    std::string line = ReadMachineCell(Ini, s, "S", TMachineCell::Size);
    for (const char* key : {"X", "Y", "Z"}) {
        line += "\t" + ReadMachineCell(Ini, s, key, TMachineCell::Position);
    }
    line += "\t" + ReadMachineCell(Ini, s, "K", TMachineCell::Cable);
    // An index inside the list replaces that line; any other index appends at the end, and the
    // line may then stand at another index than the one given. While ReadCNC fills an empty list,
    // each item is appended.
    if (Index >= 0 && Index < CNCSL.Count()) {
        CNCSL.SetStrings(Index, line);
    } else {
        CNCSL.Add(line);
    }
}

void TBaseModel::WriteCNCItem(TSysIniFile& Ini, int Index, int& Counter, int Target) const {
    std::string s = CNCSection + IntToStr(Target < 0 ? Index + 1 : Target);
    // Index must lie within the list; it is not checked here. The cells are cut off a copy, so the
    // list itself stays as it is.
    std::string rest = CNCSL[Index];
    // Cells the line lacks are written empty: "80\t10" gives S=80 and X=10, with Y and Z empty.
    for (const char* key : {"S", "X", "Y", "Z"}) {
        Ini.WriteString(s, key, NextTabField(rest));
    }
    Ini.WriteString(s, "K", FirstToken(rest, '\0'));
    ++Counter;
}

// A line is a mark, a tab and a file name: "#" in front means marked, anything else not. Both
// results are reset first, so they are defined even when the index is out of range and the answer
// is false.
bool TBaseModel::MultiFrGetData(int I, bool& Marked, std::string& FileName) const {
    Marked = false;
    FileName.clear();
    if (I < 0 || I >= MultiFrSL.Count()) {
        return false;
    }
    std::string rest = MultiFrSL[I];
    // A line without a tab goes wholly into the mark and leaves the file name empty. The lines
    // MultiFrSetData fills in are such lines: true, unmarked, no name.
    Marked = NextTabField(rest) == "#";
    FileName = rest;
    return true;
}

void TBaseModel::MultiFrSetData(int I, bool Marked, const std::string& FileName) {
    std::string line = std::string(Marked ? "#" : "@") + "\t" + FileName;
    while (MultiFrSL.Count() < I) {
        MultiFrSL.Add("");
    }
    if (I == MultiFrSL.Count()) {
        MultiFrSL.Add(line);
    } else {
        MultiFrSL.SetStrings(I, line);
    }
}

void TBaseModel::UpdateFileNames(const std::string& NewFolder) {
    // The folder the names have referred to so far. They are expanded from it, not from NewFolder,
    // so that they go on naming the same files after the move.
    std::string base = FProjectDir;
    for (int i = 0; i < MultiFrSL.Count(); ++i) {
        bool marked;
        std::string name;
        // Lines without a name are left alone; expanding an empty name would make the folder
        // itself into an entry.
        if (MultiFrGetData(i, marked, name) && !name.empty()) {
            MultiFrSetData(i, marked, ExpandPathFrom(StringReplace(name, "\\", "/"), base));
        }
    }
    FacePropList.UpdateFileNames(NewFolder);
    // Changed last, after the names have been tied to the old folder.
    FProjectDir = NewFolder;
}

// Gives the path in the project's own "Robot" folder, never the one among the resources. On the
// way it may copy or delete the file there, as ExternalDataMode says, so the call is more than a
// lookup.
std::string TBaseModel::ExpandExternalDataFileName(const std::string& LocalName,
                                                   bool RaiseIfMissing) {
    std::string local = StringReplace(LocalName, "\\", "/");
    // The copies and the deletion stay inside the two "Robot" folders.
    bool hasDrive = local.size() >= 2 && local[1] == ':';
    // Any ".." refuses the name, even inside a file name. The drive test stands beside
    // IsAbsolutePath for names such as "C:part", which have a drive but no root.
    if (local.empty() || local.find("..") != std::string::npos || IsAbsolutePath(local) ||
        hasDrive) {
        throw eMinor(SafeFormat("no model or resource file \"%s\"", {LocalName}));
    }
    QV_ASSERT_MSG(ExternalDataMode != edNone, "TBaseModel.ExpandExternalDataFileName");
    auto* item = GlobalProjectManager() ? GlobalProjectManager()->CurrItem() : nullptr;
    if (!item) {
        throw eMinor(SafeFormat("no model or resource file \"%s\"", {LocalName}));
    }
    std::string model = CombinePath3(item->WorkDir(), "Robot", local);
    std::string resource = CombinePath3(AppResDir(), "System/Robot", local);
    bool hasResource = FileExists(resource);
    switch (ExternalDataMode) {
    case edPreferModel:
        // The project's file wins; the resource is copied only where the project has none.
        if (!FileExists(model) && hasResource) {
            CopyFileToTarget(resource, model, true);
        }
        break;
    case edPreferResource:
        // The resource is copied even if the project has a file of that name. Without a resource
        // the project's file stays in use.
        if (hasResource) {
            CopyFileToTarget(resource, model, true);
        }
        break;
    case edResourceOnly:
        if (hasResource) {
            CopyFileToTarget(resource, model, true);
        } else {
            // Without a resource the project's copy must go as well, or the call would hand out a
            // file that this mode rules out.
            DeleteFileQuiet(model);
        }
        break;
    default:
        break;
    }
    // Tested after the copying, so it covers a missing source and a copy that did not arrive.
    // Without RaiseIfMissing the returned path may name no file.
    if (RaiseIfMissing && !FileExists(model)) {
        throw eMinor(SafeFormat("no model or resource file \"%s\"", {LocalName}));
    }
    return model;
}

// ---- model list and current design ----

bool TBaseModelList::TryLoad(const std::string& ProjectFileName, TBaseModel*& Res) {
    // Null on each way out that fails, so the caller never sees an old pointer.
    Res = nullptr;
    // Held here until the load has succeeded; a model read halfway is freed on the returns below
    // and never enters the list.
    auto model = std::make_unique<TBaseModel>();
    try {
        auto* pm = GlobalProjectManager();
        TSysProjectManager::TItem* item = nullptr;
        if (!pm || !pm->Load(ProjectFileName, item)) {
            // Takes the same way as a refusal in Initialize: it is logged below, without a message
            // box from here.
            throw TBaseModel::eMinor(
                SafeFormat("TProjectManager.Instance.Load (%s)", {ProjectFileName}));
        }
        model->Initialize(item);
    } catch (const TBaseModel::eMinor& e) {
        // the step that refused the file showed why
        GlobalLogger().Add("TBaseModelList.TryLoad", e);
        return false;
    } catch (const std::exception& e) {
        // Other exceptions have not been shown to the user yet, so this branch does it, unlike the
        // one for eMinor above.
        GlobalLogger().Add("TBaseModelList.TryLoad", e);
        ShowError(TranslateText(UnreadableText) + "\r" + e.what());
        return false;
    }
    // Taken before the move, which empties the local pointer. The list owns the model from then
    // on, and Res only points to it. The current model is not changed; that is left to
    // SetCurrentBaseModel.
    Res = model.get();
    FItems.push_back(std::move(model));
    return true;
}

TBaseModelList& BaseModelList() {
    QV_ASSERT_MSG(GBaseModelList != nullptr, "BaseModelObjects is not initialised");
    return *GBaseModelList;
}

TBaseModel* CurrentBaseModel() {
    return GCurrentBaseModel;
}

bool HasCurrentBaseModel() {
    return GCurrentBaseModel != nullptr;
}

// Takes no ownership; null means that there is no current design.
void SetCurrentBaseModel(TBaseModel* Model) {
    GCurrentBaseModel = Model;
}

void BaseModelObjectsInitialize() {
    // Has to run before the first call of BaseModelList. A second call would replace the list and
    // destroy the models in it.
    GBaseModelList = std::make_unique<TBaseModelList>();
}

void BaseModelObjectsFinalize() {
    // Cleared before the list destroys its models, so no current design is reported while they go.
    GCurrentBaseModel = nullptr;
    GBaseModelList.reset();
}
