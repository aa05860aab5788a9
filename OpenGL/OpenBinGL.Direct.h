// Byte-code records: recorded glx calls kept as data, replayed in the current glx mode and
// dumped as text.
#pragma once

#include "OpenBinary.h"

class TOpenBinaryDirect : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryDirect, TOpenBinaryObject)
public:
    QV_EXCEPTIONS(TOpenBinaryDirect);

    explicit TOpenBinaryDirect(std::int32_t Size = 0);

    void CompileBegin();
    void CompileEnd();
    // The player. Byte code that cannot be played (an unknown or reserved opcode, a value cut
    // short, a call the current state refuses) raises eMinor; what was drawn stays drawn.
    void Execute();
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;
    void Dump(TStringList& SL) { DoSaveToStrings(SL, 0); }
};

// Macros calling macros deeper than this are refused (byte code may call itself).
constexpr int MaxMacroDepth = 32;
