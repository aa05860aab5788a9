// Table-driven tokenizer for text formats: names, numbers, strings, comments, symbols and
// keywords, with a trace log that interleaves the source and the items found.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysKernel.h"
#include "SysVarRec.h"

QV_ENUM(TSyntaxItemType, siNone, siName, siNumeric, siInteger, siSymbol, siString, siComment, siAny)

class ESyntaxError : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "ESyntaxError"; }
};

class ESyntaxWarning : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "ESyntaxWarning"; }
};

class ESyntaxIgnore : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "ESyntaxIgnore"; }
};

// One item (token). The text buffer is reused from item to item.
class TSyntaxItem {
public:
    virtual ~TSyntaxItem() = default;

    // Takes a serial number, sets the position and empties the item.
    void Init(std::int32_t Pos);
    void InitStrValue(char C);
    void AddStrValue(char C);
    void SetStrValue(std::string_view Text);
    // NumValue from the text ("." as decimal point), IntValue rounded from it.
    void ValidateNumValues();
    // The text, or its first 20 characters, "..." and its last 20 when it has 44 or more.
    std::string ShortStrValue() const;
    // Type name, ": " and ShortStrValue.
    virtual std::string Text() const;

    std::int32_t IdCreate() const { return FIdCreate; }
    const std::string& StrValue() const { return FStrValue; }
    double NumValue() const { return FNumValue; }
    void SetNumValue(double V) { FNumValue = V; }
    std::int32_t Pos() const { return FPos; }
    TSyntaxItemType ItemType() const { return FItemType; }
    virtual void SetItemType(TSyntaxItemType Value) { FItemType = Value; }
    std::int32_t IntValue() const { return FIntValue; }
    virtual void SetIntValue(std::int32_t Value) { FIntValue = Value; }
    bool BoolValue() const;

    // The serial counter: items get numbers only once it is above 0.
    static void SetIdCounter(std::int32_t Value);

private:
    std::int32_t FIdCreate = 0;
    std::string FStrValue;
    double FNumValue = 0;
    std::int32_t FPos = 0;
    TSyntaxItemType FItemType = siNone;
    std::int32_t FIntValue = 0;
};

using TSyntaxItemClass = std::function<std::unique_ptr<TSyntaxItem>()>;

// A warning or error with the text position of the item it concerns.
struct TSyntaxMessage {
    std::string Text;
    std::int32_t Pos;
};

class TSyntaxScannerBase {
public:
    explicit TSyntaxScannerBase(TSyntaxItemClass ItemClass);
    virtual ~TSyntaxScannerBase() = default;
    TSyntaxScannerBase(const TSyntaxScannerBase&) = delete;
    TSyntaxScannerBase& operator=(const TSyntaxScannerBase&) = delete;

    // Starts a text: messages cleared, the first character read.
    void SetText(std::string_view Text);
    const std::string& Text() const { return FText; }
    std::int32_t TextLen() const { return FTextLen; }
    std::int32_t TextPos() const { return FP; }
    bool EndOfText() const { return FEndOfText; }

    virtual TSyntaxItem& CurrItem() = 0;
    virtual TSyntaxItem& NextItem() = 0;

    // Insertion order decides: a longer symbol must come before its prefixes.
    void AddSymbol(std::int32_t Id, const std::string& Text);
    void AddName(std::int32_t Id, const std::string& Text);

    // The log stream stays the caller's.
    void SetLog(TStream* Log) { FLog = Log; }
    void ClrLog();
    TStream* Log() const { return FLog; }
    bool LogSource() const { return FLogSource; }
    void SetLogSource(bool Value) { FLogSource = Value; }
    std::int32_t LogLevel() const { return FLogLevel; }
    std::int32_t LogInc() const { return FLogInc; }
    void SetLogInc(std::int32_t Value);

    void LogLine(std::string_view Line);
    void LogWarning(const std::string& Text);
    void LogWarning(std::string_view Fmt, TVarRecs Args);
    [[noreturn]] void RaiseError(const std::string& Text);
    [[noreturn]] void RaiseError(std::string_view Fmt, TVarRecs Args);
    [[noreturn]] void RaiseWarning(const std::string& Text);
    [[noreturn]] void RaiseWarning(std::string_view Fmt, TVarRecs Args);
    [[noreturn]] void RaiseIgnore(const std::string& Text);
    [[noreturn]] void RaiseIgnore(std::string_view Fmt, TVarRecs Args);
    [[noreturn]] void RaiseErrorUnexpectedEOF();

    const std::vector<TSyntaxMessage>& Msg() const { return FMsg; }

protected:
    virtual bool TryScanName() = 0;
    virtual bool TryScanNumber() = 0;
    virtual bool TryScanString() = 0;
    virtual bool TryScanComment() = 0;
    virtual void DoResetText() = 0;

    // Classifies the next item into Item (the standard scanner's NextItem).
    void ScanItem(TSyntaxItem& Item);

    char CurrChar() const { return FCC; }
    void NextChar();
    char GetChar();
    // The character Offset places after the current one; NUL beyond the end.
    char PeekChar(std::int32_t Offset) const;
    void TakeChar();
    // Characters of Set (up to a line break) taken, or only skipped.
    void ScanWhile(std::string_view Set, bool SkipOnly);
    // Up to Terminator on the current line (true when found); without one up to the line end.
    bool ScanUntil(std::string_view Terminator, bool SkipOnly, bool ConsumeTerminator);
    // The text at the current character (ASCII letters ignoring case).
    bool Match(std::string_view Text, bool Consume);
    bool NewLine() const { return FNewLine; }
    bool FirstItemOnLine() const { return FFirstItemOnLine; }
    TSyntaxItem& Item() { return *FScanItem; }

    TSyntaxItemClass FItemClass;

private:
    struct TEntry {
        std::string Text;
        std::int32_t Id;
    };
    void Echo(char C);
    void WriteLog(std::string_view Bytes);
    void FlushLog();
    void AddMsg(const std::string& Text);

    std::string FText;
    std::int32_t FTextLen = 0;
    std::int32_t FP = 0;
    char FCC = '\0';
    bool FEndOfText = true;
    bool FNewLine = false;
    bool FFirstItemOnLine = false;
    TSyntaxItem* FScanItem = nullptr;
    std::vector<TEntry> FSymTable;
    std::vector<TEntry> FNameTable;
    std::vector<TSyntaxMessage> FMsg;

    TStream* FLog = nullptr;
    std::string FLogBuffer;
    bool FLogSource = false;
    bool FLogExtern = false;
    std::int32_t FLogPosition = 0;
    std::int32_t FLogSavedPosition = 0;
    std::int32_t FLogLevel = 0;
    std::int32_t FLogInc = 0;
};

// The scanner with one item object that every NextItem reuses: an item is valid only until
// the next call.
class TSyntaxScannerStd : public TSyntaxScannerBase {
public:
    explicit TSyntaxScannerStd(TSyntaxItemClass ItemClass);
    TSyntaxItem& CurrItem() override { return *FCI; }
    TSyntaxItem& NextItem() override;

protected:
    void DoResetText() override {}

private:
    std::unique_ptr<TSyntaxItem> FCI;
};
