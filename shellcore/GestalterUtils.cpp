// Shell utilities: ticket senders, article tests, dimension strings, shown project, images.
#include "GestalterUtils.h"

#include <algorithm>
#include <memory>
#include <set>

#include "DbUtils.h"
#include "QvAttributes.h"
#include "QvBase.h"
#include "QvZylinder.h"
#include "RtlStrings.h"
#include "SysClassMgr.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// The receiver reads "Key=\"value\"" items: a double quote inside a value would end it early.
std::string QuoteSafe(const std::string& Value) {
    std::string s = Value;
    std::replace(s.begin(), s.end(), '"', '\'');
    return s;
}

// Wraps the command in a string ticket and sends it. With MustBeDone an unhandled command fails
// the assertion; without it the command is silently dropped. Some callers pass the address of a
// local as Data, so a receiver must not keep that pointer after the send.
void SendString(const std::string& Cmd, const std::string& Params, TObject* Data, bool MustBeDone) {
    const bool done =
        TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Cmd, Params, Data));
    QV_ASSERT_MSG(done || !MustBeDone, Cmd + " not handled");
}

// Not owned here. Whoever sets it must replace or clear it before the item is freed, because the
// file name and folder getters dereference it.
TSysProjectManager::TItem* GShownProjectItem = nullptr;
std::function<void()> GMarkProjectModified;
// Cache of the groups read from the kit tables; null means not read yet.
std::unique_ptr<TArticleGroups> GArticleGroups;
// Not owned; while it is set it wins over the cache.
const TArticleGroups* GArticleGroupsOverride = nullptr;
// Empty until GetImagesFile has found the folder once.
std::string GImagesFolder;
// The pictures found missing, each logged once: a list paints its rows again and again.
std::set<std::string> GMissingImages;
TStatusCaptions GStatusCaptions;

// Takes off one capital N only: "N12345" gives "12345", "NN1" gives "N1".
std::string WithoutLeadingN(const std::string& Text) {
    return !Text.empty() && Text[0] == 'N' ? Text.substr(1) : Text;
}

// An empty text matches nothing, even if the list held an empty entry.
bool Contains(const std::vector<std::string>& List, const std::string& Text) {
    return !Text.empty() && std::find(List.begin(), List.end(), Text) != List.end();
}

// Both ends belong to a range, and a range whose Low is above its High matches nothing. Callers
// turn a text that is no number into 0, so a range that covers 0 would match such texts too.
bool InRanges(const std::vector<TArticleGroups::TRange>& Ranges, int Value) {
    return std::any_of(Ranges.begin(), Ranges.end(),
                       [Value](const auto& R) { return Value >= R.Low && Value <= R.High; });
}

int GroupNumber(const std::string& Text, const std::string& Key) {
    int v = 0;
    if (!TryStrToInt(Trim(Text), v)) {
        throw TArticleGroups::eMinor(
            SafeFormat("ArticleGroups: %s=\"%s\" ist keine Zahl", {Key, Text}));
    }
    return v;
}

std::vector<std::string> GroupItems(const std::string& Value) {
    std::vector<std::string> items;
    std::string rest = Value;
    // The rest is tested before each token is taken, so an empty value gives no items and blanks
    // after the last comma add none.
    while (!Trim(rest).empty()) {
        items.push_back(Trim(NextToken(rest, rest, ',')));
    }
    return items;
}

std::vector<std::string> NumberList(const std::string& Value, const std::string& Key) {
    std::vector<std::string> list;
    for (const std::string& item : GroupItems(Value)) {
        // Each number is parsed and written back, so the list holds the plain form: "007" is
        // stored as "7". The article tests compare whole texts and depend on that form.
        list.push_back(IntToStr(GroupNumber(item, Key)));
    }
    return list;
}

// "Low-High" items, separated by ",".
std::vector<TArticleGroups::TRange> RangeList(const std::string& Value, const std::string& Key) {
    std::vector<TArticleGroups::TRange> ranges;
    for (const std::string& item : GroupItems(Value)) {
        std::string lo, hi;
        // An item without "-" is a range of one number: "5" gives Low 5 and High 5.
        if (!SplitAtFirstTrim(item, "-", lo, hi)) {
            hi = lo;
        }
        ranges.push_back({GroupNumber(lo, Key), GroupNumber(hi, Key)});
    }
    return ranges;
}

// "Low-High/Step": every Step-th number from Low, both ends included.
std::vector<std::string> SteppedRange(const std::string& Value, const std::string& Key) {
    std::vector<std::string> list;
    // An empty value must leave here, as it would give no range below and raise the error meant
    // for malformed ones.
    if (Trim(Value).empty()) {
        return list;
    }
    std::string range, step;
    // The step is split off first because RangeList accepts only numbers around the "-". Without
    // "/" each number of the range is taken.
    if (!SplitAtFirstTrim(Value, "/", range, step)) {
        step = "1";
    }
    const auto ranges = RangeList(range, Key);
    const int by = GroupNumber(step, Key);
    // Just one range is accepted. A step of zero or less would keep the loop below from ending,
    // and the width limit bounds the size of the list.
    if (ranges.size() != 1 || by <= 0 || ranges[0].High - ranges[0].Low > 100000) {
        throw TArticleGroups::eMinor(SafeFormat("ArticleGroups: %s=\"%s\"", {Key, Value}));
    }
    // "10-20/5" gives 10, 15 and 20. High is in the list only if a step lands on it: "10-19/5"
    // gives 10 and 15. A Low above High gives an empty list without an error.
    for (int v = ranges[0].Low; v <= ranges[0].High; v += by) {
        list.push_back(IntToStr(v));
    }
    return list;
}

// Step 1 of the check: a blank stays only when a non-blank character follows it.
std::string CollapseBlanks(const std::string& Text) {
    // Of a run of blanks only the last one is kept, and blanks at the end go altogether: "  DA10
    // L5 " becomes " DA10 L5". A text of blanks only becomes empty, which CheckDimensionString
    // relies on.
    std::string s;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != ' ' || (i + 1 < Text.size() && Text[i + 1] != ' ')) {
            s += Text[i];
        }
    }
    return s;
}

bool IsValueChar(char C) {
    return C == '+' || C == '-' || C == '.' || (C >= '0' && C <= '9');
}

// The character scan of a dimension string: letter codes of at most MaxLetters capitals, each
// followed by its value. Faults are marked with "?" in the returned text.
std::string MarkDimensionString(const std::string& Text, int MaxLetters, bool& Error) {
    // A small state machine. n counts the capitals of the current code, the two flags tell whether
    // a letter or a value came last, and inQuote switches the checks off between double quotes.
    // Error is only ever set here, not cleared, so the caller must pass it in as false. Other
    // characters outside quotes are left out of the marked text.
    std::string marked;
    int n = 0;
    bool afterValue = false, afterLetter = false, inQuote = false;
    auto letterState = [&] {
        afterLetter = true;
        afterValue = false;
    };
    auto valueState = [&] {
        afterValue = true;
        afterLetter = false;
    };
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c >= 'A' && c <= 'Z') {
            if (inQuote) {
                marked += c;
            } else if (n < MaxLetters) {
                marked += c;
                ++n;
                letterState();
            } else if (n == MaxLetters) {
                // One capital too many: with MaxLetters 2 the B in "DAB5" becomes "?B". The state
                // then acts as if a value had ended, so a following blank is accepted as a
                // separator, while the 5 has no code in front of it and is marked as well:
                // "DA?B?5".
                marked += std::string("?") + c;
                n = 0;
                valueState();
                Error = true;
            } else if (afterValue) {
                // Reached when a capital follows a value without a blank, as the L in "DA10L5".
                // The missing blank is put into the marked text to show where it belongs.
                marked += std::string(" ") + c;
                n = 0;
                letterState();
                Error = true;
            }
        } else if (IsValueChar(c)) {
            if (inQuote) {
                marked += c;
            } else if (n != 0) {
                marked += c;
                // 99 stands for "value begun". It is neither below nor equal to MaxLetters, so a
                // capital that comes next lands in the missing-blank branch. This holds as long as
                // MaxLetters is below 99.
                n = 99;
            } else {
                // A value without a letter code. Setting n to 1 keeps the following digits from
                // being marked again: "L5 10" gives "L5 ?10", not "L5 ?1?0".
                marked += std::string("?") + c;
                n = 1;
                Error = true;
            }
            valueState();
        } else if (c == ' ') {
            if (inQuote) {
                marked += c;
            } else if (afterValue) {
                // The regular separator: the pair is complete and the count starts again for the
                // next code.
                marked += c;
                n = 0;
                afterValue = afterLetter = false;
            } else if (afterLetter &&
                       std::none_of(Text.begin() + static_cast<long>(i), Text.end(), IsValueChar)) {
                // No value character is left in the rest, so the code just read can't get one. For
                // "L10 DA H" the text becomes "L10 DA? H"; the caller then marks the H at the end
                // and sets the error.
                marked += "? ";
                n = 0;
                afterValue = afterLetter = false;
            } else {
                // A blank between a code and a later value. It is left out and n stays above 0, so
                // the value joins its code: "DA 10" is marked as "DA10" and counts as faulty.
                n = 1;
                letterState();
                Error = true;
            }
        } else if (c == '"') {
            marked += c;
            inQuote = !inQuote;
        } else if (inQuote) {
            marked += c;
        }
    }
    return marked;
}
} // namespace

std::string CheckJobName(TCheckJob Job) {
    return TEnum<TCheckJob>::Name(Job);
}

std::string StatusName(TStatus Status) {
    return TEnum<TStatus>::Name(Status);
}

// ---- ticket senders ----

void TGestalterUtils::AddToInfo(const std::string& Section, const std::string& InfoStr) {
    SendString(
        "cmd.AddToInfo",
        SafeFormat("Section=\"%s\" InfoStr=\"%s\"", {QuoteSafe(Section), QuoteSafe(InfoStr)}),
        nullptr, true);
}

// Text goes out unchanged as the ticket's parameters, without QuoteSafe, so the caller must bring
// it into the form the receiver reads.
void TGestalterUtils::ExecPreviewer(TObject* Preview, const std::string& Text) {
    SendString("cmd.ExecPreviewer", Text, Preview, false);
}

void TGestalterUtils::LoadICBuilder(TAdaptation* Ada, bool TryEdit, bool NoCheck) {
    const TICLoadMode mode = TryEdit ? iclEdit : iclNormal;
    SendString(
        "cmd.ExecICLoadAda",
        SafeFormat("Mode=%s NoCheck=%s", {TICLoadModeHelper::ToString(mode), BoolToText(NoCheck)}),
        Ada, false);
}

// Uses the same command as LoadICBuilder; the receiver can tell the two apart only by Mode.
void TGestalterUtils::UnloadICBuilder() {
    SendString("cmd.ExecICLoadAda", SafeFormat("Mode=%s", {TICLoadModeHelper::ToString(iclUnload)}),
               nullptr, false);
}

void TGestalterUtils::ExecICBuilder(TICBuilderCommand IBCmd, TStringList* IBText, int IBParam,
                                    bool NoCheck) {
    TSysTicket::SendAndFree(std::make_unique<TICBuilderTicket>(
        IBCmd, SafeFormat("Idx=%d NoCheck=%s", {IBParam, BoolToText(NoCheck)}), IBText));
}

void TGestalterUtils::ExecICBuilder(TICBuilderCommand IBCmd, const TIndiData* IBData) {
    // The list lives on the stack and is gone when this method returns, so the receiver has to
    // take what it needs during the send.
    TStringList lines;
    lines.Add(TIndiData::TextOf(IBData));
    ExecICBuilder(IBCmd, &lines, -1, false);
}

void TGestalterUtils::ExecFSBuilder(TFSBuilderCommand FBCmd, TStringList* FBText, int FBParam) {
    SendString(
        "cmd.ExecFSBuilder",
        SafeFormat("FBCmd=%s FBParam=%d", {TFSBuilderCommandHelper::ToString(FBCmd), FBParam}),
        FBText, false);
}

void TGestalterUtils::ActivateAdaptation(TAdaptation* Ada, bool Delayed) {
    SendString("cmd.ActivateAdaptation", SafeFormat("Delayed=%s", {BoolToText(Delayed)}), Ada,
               false);
}

void TGestalterUtils::RefreshTV(TAdaptation* Ada, int SelIdx) {
    SendString("cmd.RefreshTV", SafeFormat("SelIdx=%d", {SelIdx}), Ada, false);
}

void TGestalterUtils::RefreshView() {
    SendString("cmd.RefreshView", "", nullptr, false);
}

QV_RTTI_CLASS(GestalterUtils, TPrepareExportResult) {}

bool TGestalterUtils::PrepareExport(bool CalcVB) {
    // The handler writes its answer into this local object while the send runs. Written starts as
    // true, so a handler must set it to false to report a failure.
    TPrepareExportResult Result;
    SendString("cmd.PrepareExport", SafeFormat("CalcVB=%s", {BoolToText(CalcVB)}), &Result, true);
    return Result.Written;
}

void TGestalterUtils::SetSignal(TStatus Status, const std::string& Section,
                                const std::string& Message) {
    TSysTicket::SendAndFree(std::make_unique<TSysEnumTicket<TStatus>>(
        Status,
        SafeFormat("Section=\"%s\" Message=\"%s\"", {QuoteSafe(Section), QuoteSafe(Message)}),
        nullptr));
}

std::vector<TConsoleTreeNode> TGestalterUtils::ConsoleTreeNodes(const TAdaptation* Ada) {
    std::vector<TConsoleTreeNode> nodes;
    if (!Ada) {
        return nodes;
    }
    // Each line adds exactly one node, so a node's index equals its line's index and ParentIndex
    // can be used as a node index. Skipping a line would break this. A third line naming itself,
    // index 2, finds only two nodes and goes to the top.
    for (int i = 0; i < Ada->IndiSL.Count(); ++i) {
        const TIndiData item(Ada->IndiSL[i]);
        // A line whose parent is no earlier node goes to the top.
        const int parent =
            item.ParentIndex() >= 0 && item.ParentIndex() < static_cast<int>(nodes.size())
                ? item.ParentIndex()
                : -1;
        nodes.push_back({item.TreeInfo(), parent, item.ImageIndex()});
    }
    return nodes;
}

void TGestalterUtils::SetWindowXYToMainFormButtonPanel(int Left, int Top, int Width, int Height,
                                                       int ClientWidth, int ClientHeight) {
    // The side borders are taken as equally wide, and all the remaining height is put above the
    // client area. With Left 100, Width 816 and ClientWidth 800 the x is 108; with Top 50, Height
    // 639 and ClientHeight 600 the y is 89.
    TMainFormParams::SetWindowXY(Left + (Width - ClientWidth) / 2, Top + Height - ClientHeight);
}

// ---- shown project, modified mark ----

void SetShownProjectItem(TSysProjectManager::TItem* Item) {
    GShownProjectItem = Item;
}

TSysProjectManager::TItem* GetShownProjectItem() {
    return GShownProjectItem;
}

std::string GetShownProjectFileName() {
    return GShownProjectItem ? GShownProjectItem->FileName() : std::string();
}

std::string GetShownProjectFolder() {
    return GShownProjectItem ? GShownProjectItem->FilePath() : std::string();
}

TSysProjectManager::TItem* GetCurrentProjectItem() {
    return CurrentProjectItem();
}

std::string GetCurrentProjectFileName() {
    TSysProjectManager::TItem* item = CurrentProjectItem();
    return item ? item->FileName() : std::string();
}

void MarkProjectModified() {
    // Without an installed handler, as before start-up or after GestalterUtilsFinalize, the call
    // does nothing.
    if (GMarkProjectModified) {
        GMarkProjectModified();
    }
}

void SetMarkProjectModifiedHandler(std::function<void()> Handler) {
    GMarkProjectModified = std::move(Handler);
}

// ---- article numbers ----

std::string ExtractArticleNumber(const std::string& Text) {
    std::string token = FirstToken(Text, 0);
    // The N is added if absent, so that the positions tested below are the same for "12345" and
    // "N12345". An empty text becomes "N" and fails on its length.
    if (token.empty() || token[0] != 'N') {
        token = "N" + token;
    }
    const size_t len = token.size();
    if (len < 6 || len > 8) {
        return {};
    }
    auto digit = [&token](size_t I) { return token[I] >= '0' && token[I] <= '9'; };
    // After the N comes one of these digits, then four digits. A seven-character token needs one
    // more digit, an eight-character one an L or R at the end. So "N12345", "N123456" and
    // "123456L" pass, while "N62345" and "N1234567" do not. The result comes without the N.
    if (std::string_view("1234589").find(token[1]) == std::string_view::npos) {
        return {};
    }
    for (size_t i = 2; i < 6; ++i) {
        if (!digit(i)) {
            return {};
        }
    }
    // The seventh character of an eight-character number is not examined.
    if ((len == 7 && !digit(6)) || (len == 8 && token[7] != 'L' && token[7] != 'R')) {
        return {};
    }
    return token.substr(1);
}

bool IsArticleNumber(const std::string& Text) {
    return !ExtractArticleNumber(Text).empty();
}

bool IsOneOfTexts(const std::string& Text, const char* T1, const char* T2, const char* T3) {
    if (Text.empty()) {
        return false;
    }
    // Null entries are skipped, which is how the defaulted T2 and T3 stay out of the comparison.
    for (const char* t : {T1, T2, T3}) {
        if (t && Text == t) {
            return true;
        }
    }
    return false;
}

// Compares the whole text with the numbers expanded from the range. A leading N is not taken off
// here, unlike in the console template and cuttable unit tests.
bool IsPressurePieceV1RangeArticle(const std::string& Text) {
    return Contains(ArticleGroups().PressurePieceV1Range, Text);
}

bool IsPressurePieceV1Article(const std::string& Text) {
    return IsPressurePieceV1RangeArticle(Text) ||
           Contains(ArticleGroups().PressurePieceV1Extra, Text);
}

bool IsPressurePieceV5Article(const std::string& Text) {
    return Contains(ArticleGroups().PressurePieceV5, Text);
}

bool IsPressurePieceV7Article(const std::string& Text) {
    return Contains(ArticleGroups().PressurePieceV7, Text);
}

// The search is case-sensitive and looks for capitals, so the description has to come in upper
// case.
bool IsBallRestDescription(const std::string& Description) {
    return Description.find("M.KUGEL") != std::string::npos ||
           Description.find("KUGEL") != std::string::npos ||
           Description.find(UpperText("Aufsatz m.neigb.Auflage")) != std::string::npos;
}

bool IsM8x1ContactArticle(const std::string& Text) {
    // A text that is no plain number, one with a leading N included, counts as 0 and matches only
    // if a group contains 0.
    const int v = StrToIntDef(Text, 0);
    const TArticleGroups& g = ArticleGroups();
    return InRanges(g.M8x1ContactRanges, v) ||
           std::find(g.M8x1ContactExtra.begin(), g.M8x1ContactExtra.end(), v) !=
               g.M8x1ContactExtra.end();
}

bool HasDA8Token(const std::string& Text) {
    return Text.find(TranslateText("DA8")) != std::string::npos;
}

bool IsConsoleTemplateRangeArticle(const std::string& Text) {
    return InRanges(ArticleGroups().ConsoleTemplateRanges, StrToIntDef(WithoutLeadingN(Text), 0));
}

bool HasConsoleTemplate(const std::string& Text) {
    const std::string t = WithoutLeadingN(Text);
    const TArticleGroups& g = ArticleGroups();
    // The range test gets the original Text because it takes off the N itself; given t, it would
    // strip a second one.
    return Contains(g.ConsoleTemplateFixed, t) || Contains(g.ConsoleTemplateExtra, t) ||
           IsConsoleTemplateRangeArticle(Text);
}

bool IsCuttableUnitArticle(const std::string& Text) {
    const std::string t = WithoutLeadingN(Text);
    const TArticleGroups& g = ArticleGroups();
    return Contains(g.CuttableUnitFixed, t) || InRanges(g.CuttableUnitRange, StrToIntDef(t, 0));
}

// Looks the article up in the database. True only for the two standard bolt names; Size is 0
// whenever the result is false, also without a connection or after an exception.
bool TryGetStandardBoltPinSize(const std::string& Text, int& Size) {
    Size = 0;
    const std::string nr = ExtractArticleNumber(Text);
    if (nr.empty() || !GetSysDatabase().Connected()) {
        return false;
    }
    TSysQuery* ds = nullptr;
    bool res = false;
    try {
        if (FindArticle(nr, ds)) {
            const std::string bez = ds->FieldByName("DBezeichnung").AsString();
            if (bez == "Bolzen Standard" || bez == "Rhombusbolzen Standard") {
                res = true;
                // The field's decimal commas become points before the scan. A "Bolzen Standard"
                // with a D of 17 or more gets 12; a smaller one, and each "Rhombusbolzen
                // Standard", gets 10.
                const std::string dims = DecimalCommaToPoint(ds->FieldByName("DDims").AsString());
                Size = bez == "Bolzen Standard" && ScanFloat("D", dims, 0) >= 17 ? 12 : 10;
            }
        }
    } catch (const Exception&) {
        // res may already be true when reading the dimensions throws, so both outputs are put
        // back.
        res = false;
        Size = 0;
    }
    // Done after success, a miss and an exception alike, so that the shared query doesn't stay
    // open. ds must not be read after this.
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    return res;
}

// Starts from empty groups, since M8x1ContactExtra is appended to and a second load would
// otherwise double it. The key goes along with each value only to be named in the error text.
void TArticleGroups::LoadFromFile(const std::string& FileName) {
    *this = TArticleGroups();
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    auto value = [&ini](const char* Key) { return ini.ReadString("ArticleGroups", Key); };
    PressurePieceV1Range = SteppedRange(value("PressurePieceV1Range"), "PressurePieceV1Range");
    PressurePieceV1Extra = NumberList(value("PressurePieceV1Extra"), "PressurePieceV1Extra");
    PressurePieceV5 = NumberList(value("PressurePieceV5"), "PressurePieceV5");
    PressurePieceV7 = NumberList(value("PressurePieceV7"), "PressurePieceV7");
    M8x1ContactRanges = RangeList(value("M8x1ContactRanges"), "M8x1ContactRanges");
    for (const std::string& v : NumberList(value("M8x1ContactExtra"), "M8x1ContactExtra")) {
        // NumberList has already refused whatever is not a number, so the default 0 is not used.
        M8x1ContactExtra.push_back(StrToIntDef(v, 0));
    }
    ConsoleTemplateRanges = RangeList(value("ConsoleTemplateRanges"), "ConsoleTemplateRanges");
    ConsoleTemplateFixed = NumberList(value("ConsoleTemplateFixed"), "ConsoleTemplateFixed");
    ConsoleTemplateExtra = NumberList(value("ConsoleTemplateExtra"), "ConsoleTemplateExtra");
    CuttableUnitFixed = NumberList(value("CuttableUnitFixed"), "CuttableUnitFixed");
    CuttableUnitRange = RangeList(value("CuttableUnitRange"), "CuttableUnitRange");
}

const TArticleGroups& ArticleGroups() {
    // The override is asked first, so while one is set the kit tables are not read.
    if (GArticleGroupsOverride) {
        return *GArticleGroupsOverride;
    }
    if (!GArticleGroups) {
        GArticleGroups = std::make_unique<TArticleGroups>();
        const std::string file = KitTablesFileName();
        // Without a kit tables file the groups stay empty and the article group tests answer
        // false. That state is kept until SetArticleGroups drops the cache.
        if (!file.empty()) {
            GArticleGroups->LoadFromFile(file);
        }
    }
    return *GArticleGroups;
}

void SetArticleGroups(const TArticleGroups* Groups) {
    // Only the pointer is kept, so Groups must outlive its use here. Dropping the cache also
    // invalidates references that ArticleGroups handed out from it earlier.
    GArticleGroupsOverride = Groups;
    GArticleGroups.reset();
}

// ---- dimension strings ----

std::string GetAnlageParamLetters(TAnlage Anlage) {
    // Each code is followed by one blank, the last one too, because ZeroFillParamLetters puts its
    // zero in front of the blank: "D " becomes "D0 ". Kinds without parameters give a single
    // blank.
    switch (Anlage) {
    case anBmB:
    case anBoB:
        return "DA DB L H F W M T ";
    case anPkt:
        return "K DA DB L ";
    case anLin:
    case anFlach:
        return "L B H D ";
    case anStop:
        return "DA L ";
    case anAbst:
        return "LA B H LB D R ";
    case anOese:
    case anRolle:
        return "D ";
    case anRefk:
        return "D L ";
    case anSchild:
        return "L B H T\" ";
    case anFugrion:
        return "D H ";
    case anGewst:
        return "DB L ";
    case anUnit:
        return "L B H ";
    case anRhomb:
        return "DA DB L C H E G F W M T ";
    case anCross:
        return "DA DB L C H N F W M T ";
    case anDopKu:
        return "K A ";
    default:
        return " ";
    }
}

std::string GetSpannParamLetters(TSpann Spann) {
    using namespace AdaptationObjects;
    switch (Spann) {
    case clKnieh:
        return "LA LB LC B H M ";
    case clNiedf:
        return "L B H ";
    case clSchrb:
    case clSauger:
        return "DA DB L ";
    case clPratz:
        return "L B H M ";
    case clHaken:
        return "DA L ";
    case clKlemmh:
        return "D L ";
    default:
        return " ";
    }
}

std::string ZeroFillParamLetters(const std::string& Letters) {
    return StringReplace(Letters, " ", "0 ");
}

// Normalises first, then lets through the special cases (blank text, the single character Ch, an
// article number) and only then scans letter codes and values. Returns true with the normalised
// text in Res, or false with the marked one.
bool CheckDimensionString(TDimensionEdit* Edit, const std::string& Text, const std::string& Caption,
                          std::string& Res, int MaxLetters, char Ch) {
    std::string text = CollapseBlanks(Text);
    // Takes back the red of an earlier check before any of the early returns.
    if (Edit) {
        Edit->SetColor(clWindow);
    }
    Res.clear();
    // An empty text sorts below a single blank and is valid; it is returned as " ", the same text
    // the letter templates give for kinds without parameters.
    if (CompareStr(text, " ") <= 0) {
        Res = " ";
        return true;
    }
    TrimLeftBlanks(text);
    TrimRightBlanks(text);
    if (Ch != 0 && text == std::string(1, Ch)) {
        Res = text;
        return true;
    }
    std::string suffix, marked;
    // A text starting with a digit, "-" or "." is refused before the article test, so an article
    // number passes only with its N. "12345" fails and leaves Res empty, as nothing has been
    // marked yet.
    bool error = !text.empty() && IsValueChar(text[0]) && text[0] != '+';
    if (!error) {
        // Taken out because its capitals would be read as a letter code, and put back at the end
        // of the result: "DA10 PEX" is scanned as "DA10 " and returned as "DA10 PEX". Only the
        // first occurrence is removed.
        if (const size_t p = text.find("PEX"); p != std::string::npos) {
            suffix = "PEX";
            text.erase(p, 3);
        }
        if (IsArticleNumber(text)) {
            Res = text + suffix;
            return true;
        }
        // A text without a digit, "-" or "." can't hold a value; it fails without a scan, so Res
        // holds no marks. A "+" alone doesn't count.
        error = std::none_of(text.begin(), text.end(),
                             [](char C) { return C == '-' || C == '.' || (C >= '0' && C <= '9'); });
    }
    if (!error) {
        marked = MarkDimensionString(text, MaxLetters, error);
        // The scan can't see that a code at the very end lacks its value, so this is tested here:
        // "L10 DA" becomes "L10 DA?".
        if (!marked.empty() && marked.back() >= 'A' && marked.back() <= 'Z') {
            marked += "?";
            error = true;
        }
        if (!error) {
            // On success the typed text is returned, not the scan's copy, which may lack
            // characters.
            Res = text + suffix;
            return true;
        }
    }
    Res = marked + suffix;
    if (Edit) {
        Edit->SetColor(clRed);
    } else {
        ShowErrorFmt("Parameter für %s%s waren/sind fehlerhaft!", {"", Caption});
    }
    return false;
}

// Replaces each comma, so a text that also uses commas as separators loses them.
std::string DecimalCommaToPoint(const std::string& S) {
    std::string s = S;
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::string DecimalPointToComma(const std::string& S) {
    std::string s = S;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

bool HasSubString(const std::string& Sub, const std::string& S) {
    return S.find(Sub) != std::string::npos;
}

bool TryGetKTRXAttributeOfClass(const TRttiClass* Cls, const TKTRXAttribute*& Attr) {
    // Cleared first, so that Attr is null on each path that returns false.
    Attr = nullptr;
    const TCustomAttribute* found = nullptr;
    if (!Cls ||
        !TSysClassMgrBase::TryGetAttributeOfClass(Cls, TKTRXAttribute::StaticClass(), found)) {
        return false;
    }
    Attr = static_cast<const TKTRXAttribute*>(found);
    return true;
}

bool TryGetKTRXAttribute(const TQvElement* Element, const TKTRXAttribute*& Attr) {
    Attr = nullptr;
    return Element && TryGetKTRXAttributeOfClass(Element->ClassType(), Attr);
}

// ---- images, captions ----

std::string GetImagesFile(const std::string& Name) {
    // The folder is looked for once and then remembered; a missing folder fails the assertion.
    // Whether the file itself exists is not tested.
    if (GImagesFolder.empty()) {
        const std::string folder = JoinPath(AppResDir(), "images");
        QV_ASSERT_MSG(FolderExists(folder), "images folder missing: " + folder);
        GImagesFolder = folder;
    }
    return JoinPath(GImagesFolder, StringReplace(Name, "\\", "/"));
}

std::string GetImagesFileFmt(std::string_view Fmt, TVarRecs Args) {
    return GetImagesFile(SafeFormat(Fmt, Args));
}

bool TryGetImagesFile(const std::string& Name, std::string& Path) {
    // Built anew instead of calling GetImagesFile, whose assertion on a missing folder would be a
    // fault during painting.
    const std::string folder = JoinPath(AppResDir(), "images");
    const std::string file = StringReplace(Name, "\\", "/");
    Path = JoinPath(folder, file);
    if (FileExists(Path)) {
        return true;
    }
    // Asked for while painting: a missing picture is an empty place, never a fault.
    Path = JoinPath(folder, "nn" + ExtractFileExt(file));
    if (!FileExists(Path)) {
        Path.clear();
    }
    // insert reports true only for a new name, which limits the warning to one per picture. The
    // name is stored with its slashes unified, so both spellings of a path count as one.
    if (GMissingImages.insert(file).second) {
        GlobalLogger().Warn("TryGetImagesFile: %s missing in %s", {file, folder});
    }
    return false;
}

bool TryGetImagesFileFmt(std::string_view Fmt, TVarRecs Args, std::string& Path) {
    return TryGetImagesFile(SafeFormat(Fmt, Args), Path);
}

// The texts are translated once, at this call, and then kept. StatusCaptions returns empty strings
// until it has run and after GestalterUtilsFinalize.
void InitStatusCaptions() {
    GStatusCaptions.RPS = TranslateText("RPS");
    GStatusCaptions.Optionen = TranslateText("STATUS OPTIONEN");
    GStatusCaptions.Flaechen = TranslateText("STATUS FLÄCHEN");
    GStatusCaptions.Adaptionen = TranslateText("STATUS ADAPTIONEN");
    GStatusCaptions.BerechnungRahmen = TranslateText("BERECHNUNG RAHMEN");
    GStatusCaptions.BerechnungLage = TranslateText("BERECHNUNG LAGE");
    GStatusCaptions.BerechnungAdaptionen = TranslateText("BERECHNUNG ADAPTIONEN");
    GStatusCaptions.BerechnungBuilder = TranslateText("BERECHNUNG BUILDER");
    GStatusCaptions.Develop = "DEVELOP";
}

const TStatusCaptions& StatusCaptions() {
    return GStatusCaptions;
}

void GestalterUtilsInitialize() {}

void GestalterUtilsFinalize() {
    GStatusCaptions = TStatusCaptions();
    GImagesFolder.clear();
    GMissingImages.clear();
    GShownProjectItem = nullptr;
    // Releases the handler together with whatever it captured, so a late MarkProjectModified
    // doesn't reach windows that are gone.
    GMarkProjectModified = nullptr;
    // Clears the override and the cache in one step; the override's object stays with its owner.
    SetArticleGroups(nullptr);
}
