// Table-driven tokenizer for text formats.
#include "SysSyntax.h"

#include <atomic>
#include <limits>

#include "RtlStrings.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {

// Cuts a text into typed items and can write a trace log that mixes the source with reported
// lines. SetText loads the text and reads the first character; from then on FCC is the current
// character, FP the index just after it, and NextChar moves both. ScanItem skips blanks, offers
// the character to the derived class's comment, name, number and string rules, and then tries the
// symbol table. Those rules fill the item FScanItem points to. Echo logs characters as they are
// read and LogLine breaks in with whole lines; both share one buffer and one column counter.
std::atomic<std::int32_t> GItemIdCounter{0};

bool IsLineEnd(char C) {
    return C == '\0' || C == '\n' || C == '\r';
}

bool IsAsciiLetter(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

char LowerAscii(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool AboveBlank(char C) {
    return static_cast<unsigned char>(C) > ' ';
}

// Byte offsets of the first N and the last N code points of a UTF-8 text.
std::size_t Utf8PrefixBytes(std::string_view S, std::size_t N) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < S.size() && n < N; ++n) {
        ++i;
        // Bytes of the form 10xxxxxx continue a code point and go with the byte before them. For
        // the bytes 61 C3 A9 62 and N = 2 the walk stops at offset 3, so C3 A9 stays together.
        while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

std::size_t Utf8Length(std::string_view S) {
    std::size_t n = 0;
    for (char c : S) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return n;
}

} // namespace

// ---- item ------------------------------------------------------------------------------------

void TSyntaxItem::SetIdCounter(std::int32_t Value) {
    GItemIdCounter = Value;
}

void TSyntaxItem::Init(std::int32_t Pos) {
    std::int32_t id = GItemIdCounter.load();
    // With the counter at 0 or below the item keeps the number it had. The counter stays at the
    // largest 32-bit value instead of overflowing, so items from there on share that number.
    if (id > 0) {
        FIdCreate = id;
        GItemIdCounter = id == std::numeric_limits<std::int32_t>::max() ? id : id + 1;
    }
    // The fields are written directly, without the virtual setters, so a derived class that
    // follows them learns of the reset only when ScanItem calls SetItemType(siNone).
    FPos = Pos;
    FIntValue = 0;
    FNumValue = 0;
    FStrValue.clear();
    FItemType = siNone;
}

void TSyntaxItem::InitStrValue(char C) {
    FStrValue.assign(1, C);
}

void TSyntaxItem::AddStrValue(char C) {
    FStrValue.push_back(C);
}

void TSyntaxItem::SetStrValue(std::string_view Text) {
    FStrValue.assign(Text);
}

void TSyntaxItem::ValidateNumValues() {
    FNumValue = StrToFloatDotDef(FStrValue, true, 0);
    // Whole values beyond 32 bits keep their double only; they never compare equal.
    const double lim = 2147483647.0;
    std::int32_t iv = 0;
    // A cast from outside this range would be undefined, so IntValue stays 0 there: 3000000000
    // keeps its double, gets IntValue 0 and is reported as siNumeric.
    if (FNumValue >= -lim && FNumValue <= lim) {
        iv = static_cast<std::int32_t>(RoundHalfAway(FNumValue));
    }
    SetIntValue(iv);
}

std::string TSyntaxItem::ShortStrValue() const {
    const std::size_t len = Utf8Length(FStrValue);
    // The short form has 20 + 3 + 20 = 43 characters, so from 44 on it is shorter than the text
    // itself. Lengths count code points, not bytes.
    if (len < 44) {
        return FStrValue;
    }
    std::string_view s(FStrValue);
    return std::string(s.substr(0, Utf8PrefixBytes(s, 20))) + "..." +
           std::string(s.substr(Utf8PrefixBytes(s, len - 20)));
}

std::string TSyntaxItem::Text() const {
    return TEnum<TSyntaxItemType>::Name(FItemType) + ": " + ShortStrValue();
}

bool TSyntaxItem::BoolValue() const {
    return SameText(StrValue(), "True");
}

// ---- scanner ---------------------------------------------------------------------------------

TSyntaxScannerBase::TSyntaxScannerBase(TSyntaxItemClass ItemClass)
    : FItemClass(std::move(ItemClass)) {}

void TSyntaxScannerBase::SetText(std::string_view Text) {
    FText.clear();
    FTextLen = 0;
    FP = 0;
    FNewLine = false;
    FMsg.clear();
    DoResetText();
    // Positions are 32-bit; a longer text is cut rather than wrapped.
    const std::size_t maxLen = std::numeric_limits<std::int32_t>::max();
    FText.assign(Text.substr(0, std::min(Text.size(), maxLen)));
    FTextLen = static_cast<std::int32_t>(FText.size());
    FNewLine = true;
    // NextChar clears FNewLine when it leaves a visible character, so one left over from the
    // previous text has to go first; otherwise the first item would not count as first on its
    // line.
    FCC = '\0';
    NextChar();
}

void TSyntaxScannerBase::AddSymbol(std::int32_t Id, const std::string& Text) {
    FSymTable.push_back({Text, Id});
}

void TSyntaxScannerBase::AddName(std::int32_t Id, const std::string& Text) {
    FNameTable.push_back({Text, Id});
}

// FEndOfText turns true only when a read finds nothing left, not when the last character becomes
// current. FNewLine lasts through leading blanks and the first visible character, and drops once
// that one is left.
void TSyntaxScannerBase::NextChar() {
    FEndOfText = FP >= FTextLen;
    if (AboveBlank(FCC)) {
        FNewLine = false;
    }
    if (FEndOfText) {
        FCC = '\0';
    } else {
        char c = FText[FP++];
        // A NUL inside the text is read as a blank, because '\0' in FCC stands for the end of the
        // text.
        if (c == '\0') {
            c = ' ';
        }
        Echo(c);
        FCC = c;
    }
    if (IsLineEnd(FCC)) {
        FNewLine = true;
        FLogPosition = 0;
    } else if (static_cast<unsigned char>(FCC) < ' ') {
        FCC = ' ';
    }
}

char TSyntaxScannerBase::GetChar() {
    char c = FCC;
    NextChar();
    return c;
}

char TSyntaxScannerBase::PeekChar(std::int32_t Offset) const {
    if (Offset == 0) {
        return FCC;
    }
    if (FEndOfText || Offset < 0) {
        return '\0';
    }
    // The current character is FText[FP - 1].
    const std::int64_t at = static_cast<std::int64_t>(FP) - 1 + Offset;
    if (at >= FTextLen) {
        return '\0';
    }
    char c = FText[static_cast<std::size_t>(at)];
    // The same replacement as in NextChar, so looking ahead shows a character as it will be once
    // it is current.
    return (c != '\n' && c != '\r' && static_cast<unsigned char>(c) < ' ') ? ' ' : c;
}

void TSyntaxScannerBase::TakeChar() {
    FScanItem->AddStrValue(FCC);
    NextChar();
}

void TSyntaxScannerBase::ScanWhile(std::string_view Set, bool SkipOnly) {
    while (!IsLineEnd(FCC) && Set.find(FCC) != std::string_view::npos) {
        if (SkipOnly) {
            NextChar();
        } else {
            TakeChar();
        }
    }
}

// The terminator is tested before the line end, so it may stand at the current character. When it
// is missing, the scan stops at the line end, returns false and leaves what it took in the item.
bool TSyntaxScannerBase::ScanUntil(std::string_view Terminator, bool SkipOnly,
                                   bool ConsumeTerminator) {
    auto step = [&] {
        if (SkipOnly) {
            NextChar();
        } else {
            TakeChar();
        }
    };
    if (Terminator.empty()) {
        while (!IsLineEnd(FCC)) {
            step();
        }
        return true;
    }
    for (;;) {
        if (Match(Terminator, ConsumeTerminator)) {
            return true;
        }
        if (IsLineEnd(FCC)) {
            return false;
        }
        step();
    }
}

// Compares through PeekChar and moves only after the whole text has matched, so a failed attempt
// consumes nothing and the next table entry starts from the same character.
bool TSyntaxScannerBase::Match(std::string_view Text, bool Consume) {
    if (Text.empty() || FEndOfText) {
        return false;
    }
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = PeekChar(static_cast<std::int32_t>(i));
        if (c == '\0' && (i > 0 || FEndOfText)) {
            return false;
        }
        const bool same = IsAsciiLetter(c) ? LowerAscii(c) == LowerAscii(Text[i]) : c == Text[i];
        if (!same) {
            return false;
        }
    }
    if (Consume) {
        for (std::size_t i = 0; i < Text.size(); ++i) {
            NextChar();
        }
    }
    return true;
}

void TSyntaxScannerBase::ScanItem(TSyntaxItem& Item) {
    FScanItem = &Item;
    Item.SetItemType(siNone);
    // Blanks after the last item give one siNone item without an error; a call that starts at the
    // end throws.
    if (FEndOfText) {
        const std::string text = TranslateText("!EndOfText erreicht");
        LogLine(text);
        throw ESyntaxError(text);
    }
    while (!FEndOfText && !AboveBlank(FCC)) {
        NextChar();
    }
    if (FEndOfText) {
        return;
    }
    // Kept for the rules below: FNewLine itself drops as soon as they read past the first
    // character.
    FFirstItemOnLine = FNewLine;
    if (TryScanComment()) {
        Item.SetItemType(siComment);
    } else if (TryScanName()) {
        Item.SetItemType(siName);
        for (const TEntry& e : FNameTable) {
            if (SameText(e.Text, Item.StrValue())) {
                Item.SetStrValue(e.Text);
                Item.SetIntValue(e.Id);
                Item.SetItemType(siSymbol);
                break;
            }
        }
    } else if (TryScanNumber()) {
        // 7.0 rounds to 7 and becomes siInteger; 2.5 rounds to 3, differs from it and stays
        // siNumeric.
        Item.SetItemType(Item.NumValue() == Item.IntValue() ? siInteger : siNumeric);
    } else if (TryScanString()) {
        Item.SetItemType(siString);
    } else {
        bool found = false;
        for (const TEntry& e : FSymTable) {
            if (Match(e.Text, true)) {
                Item.SetStrValue(e.Text);
                Item.SetIntValue(e.Id);
                Item.SetItemType(siSymbol);
                found = true;
                break;
            }
        }
        // Taking the unmatched character as an item of its own keeps the scan moving.
        if (!found) {
            Item.InitStrValue(FCC);
            NextChar();
            Item.SetItemType(siAny);
        }
    }
    FFirstItemOnLine = false;
}

// ---- log -------------------------------------------------------------------------------------

void TSyntaxScannerBase::SetLogInc(std::int32_t Value) {
    QV_ASSERT(Value >= 0);
    FLogInc = Value;
}

// The flush comes first, since FlushLog without a stream just drops the buffer.
void TSyntaxScannerBase::ClrLog() {
    FlushLog();
    FLog = nullptr;
}

void TSyntaxScannerBase::WriteLog(std::string_view Bytes) {
    FLogBuffer.append(Bytes);
}

// The program's text is UTF-8; the trace file holds the system code page.
void TSyntaxScannerBase::FlushLog() {
    if (FLog && !FLogBuffer.empty()) {
        FLog->WriteString(Utf8ToWin1252(FLogBuffer));
    }
    FLogBuffer.clear();
}

// Writes the source behind "//" in the log. If LogLine broke in after 5 characters, the next one
// follows 5 blanks, so the source goes on in the column where it stopped.
void TSyntaxScannerBase::Echo(char C) {
    if (!FLog || !FLogSource) {
        return;
    }
    if (C == '\n' || C == '\r') {
        WriteLog(std::string_view(&C, 1));
        FLogExtern = false;
        // Flushing right after a line break keeps a multi-byte character from being split between
        // two conversions.
        if (FLogBuffer.size() > 4096) {
            FlushLog();
        }
        return;
    }
    if (FLogExtern) {
        WriteLog("\t\t// ");
        WriteLog(std::string(static_cast<std::size_t>(FLogSavedPosition), ' '));
        FLogPosition = FLogSavedPosition;
        FLogExtern = false;
    } else if (FLogPosition == 0) {
        WriteLog("\t\t// ");
    }
    WriteLog(std::string_view(&C, 1));
    ++FLogPosition;
}

void TSyntaxScannerBase::LogLine(std::string_view Line) {
    if (!FLog) {
        return;
    }
    // Only the first of several lines in a row ends the source line and saves its column; the
    // later ones leave both alone.
    if (!FLogExtern) {
        if (FLogPosition > 0) {
            WriteLog("\r\n");
        }
        FLogSavedPosition = FLogPosition;
        FLogExtern = true;
    }
    WriteLog(std::string(static_cast<std::size_t>(FLogInc) * FLogLevel, ' '));
    WriteLog(Line);
    WriteLog("\r\n");
    FlushLog();
}

// Before the first item there is no FScanItem, so the reading position is used instead.
void TSyntaxScannerBase::AddMsg(const std::string& Text) {
    FMsg.push_back({Text, FScanItem ? FScanItem->Pos() : FP});
}

void TSyntaxScannerBase::LogWarning(const std::string& Text) {
    const bool saved = FLogSource;
    FLogSource = true;
    LogLine("//!! Warning: " + Text);
    AddMsg("Warning: " + Text);
    FLogSource = saved;
}

void TSyntaxScannerBase::LogWarning(std::string_view Fmt, TVarRecs Args) {
    LogWarning(SafeFormat(Fmt, Args));
}

// FLogSource stays on after an error, unlike in LogWarning, so source read later is echoed if a
// log is set. The exception carries the text without the "Error: " prefix.
void TSyntaxScannerBase::RaiseError(const std::string& Text) {
    FLogSource = true;
    LogLine("//!! Error: " + Text);
    AddMsg("Error: " + Text);
    throw ESyntaxError(Text);
}

void TSyntaxScannerBase::RaiseError(std::string_view Fmt, TVarRecs Args) {
    RaiseError(SafeFormat(Fmt, Args));
}

void TSyntaxScannerBase::RaiseWarning(const std::string& Text) {
    LogWarning(Text);
    throw ESyntaxWarning(Text);
}

void TSyntaxScannerBase::RaiseWarning(std::string_view Fmt, TVarRecs Args) {
    RaiseWarning(SafeFormat(Fmt, Args));
}

// Records the same warning as RaiseWarning; only the exception type tells a caller the two apart.
void TSyntaxScannerBase::RaiseIgnore(const std::string& Text) {
    LogWarning(Text);
    throw ESyntaxIgnore(Text);
}

void TSyntaxScannerBase::RaiseIgnore(std::string_view Fmt, TVarRecs Args) {
    RaiseIgnore(SafeFormat(Fmt, Args));
}

void TSyntaxScannerBase::RaiseErrorUnexpectedEOF() {
    RaiseError(std::string("unerwartetes EOF"));
}

// ---- standard scanner ------------------------------------------------------------------------

TSyntaxScannerStd::TSyntaxScannerStd(TSyntaxItemClass ItemClass)
    : TSyntaxScannerBase(std::move(ItemClass)), FCI(FItemClass()) {}

// The position is taken before ScanItem skips blanks, so it marks where the scan began, not the
// item's first visible character.
TSyntaxItem& TSyntaxScannerStd::NextItem() {
    FCI->Init(TextPos());
    ScanItem(*FCI);
    return *FCI;
}
