// Option-text scanner: finds items such as L=100, Name="x" or Pos(1,2) in short option texts.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "SysKernel.h"

// A set of character codes 0..255 (Latin-1); a character above 255 is in no set.
class TScanCharSet {
public:
    TScanCharSet() = default;
    TScanCharSet(std::initializer_list<char32_t> Chars);
    // Adds the codes From..To.
    TScanCharSet& AddRange(char32_t From, char32_t To);
    bool Contains(char32_t C) const { return C < 256 && FBits.test(C); }
    bool Empty() const { return FBits.none(); }

private:
    std::bitset<256> FBits;
};

// The scanner's class operations; the class holds no state.
class TScan {
public:
    // The character sets of the shortcuts.
    static const TScanCharSet& TextChars();       // empty: the value runs up to white space
    static const TScanCharSet& FloatChars();      // sign, "." and digits
    static const TScanCharSet& IntegerChars();    // sign and digits
    static const TScanCharSet& DigitChars();      // digits only
    static const TScanCharSet& HexChars();        // "$", digits and "A".."F"
    static const TScanCharSet& BoolChars();       // up to ";" or white space
    static const TScanCharSet& SpecialNumChars(); // blank, "-" and digits

    // True when Item occurs in Source; Value is its value text (empty when absent).
    static bool TryScanString(const std::string& Item, const std::string& Source,
                              const TScanCharSet& CharSet, std::string& Value);
    // As TryScanString, also giving the value's 1-based byte position and byte length.
    static bool TryScanStringAt(const std::string& Item, const std::string& Source,
                                const TScanCharSet& CharSet, int& Start, int& Count,
                                std::string& Value);
    // The float value of Item (0 when absent or unreadable); true when Item occurs.
    static bool TryScanValue(const std::string& Item, const std::string& Source, double& Res);
    // The value in the special-number set without its blanks; true when it is not empty.
    static bool TryScanSpecialNumItem(const std::string& Item, const std::string& Source,
                                      std::string& Res);
    // 0 when Item1 is absent, 1 when only Item1 was read, 3 when Item2 follows Item1's value
    // directly (as in X10Y20).
    static int TryScanValuePair(const std::string& Item1, const std::string& Item2,
                                const std::string& Source, double& Res1, double& Res2);
    // The value of Item read as a name of T; false (and T's first value) when Item is absent
    // or the name is unknown.
    template <typename T>
    static bool TryScanEnum(const std::string& Source, const std::string& Item, T& Value);

    // The platform's text-to-Boolean rule: "True"/"False" in any case, or a number (true
    // when not 0).
    static bool TryTextToBool(const std::string& S, bool& Value);
};

std::string ScanString(const std::string& Item, const std::string& Source,
                       const std::string& Default = "");
bool TryScanString(const std::string& Item, const std::string& Source, std::string& Value);
// Item followed by its value (or Default) when that is not empty, else empty.
std::string ScanItemWithValue(const std::string& Item, const std::string& Source,
                              const std::string& Default = "");
double ScanFloat(const std::string& Item, const std::string& Source, double Default);
bool TryScanFloat(const std::string& Item, const std::string& Source, double& Res);
bool TryScanFloatDef(const std::string& Item, const std::string& Source, double& Res,
                     double Default);
bool TryScanIntDef(const std::string& Item, const std::string& Source, int& Res, int Default);
bool TryScanInt(const std::string& Item, const std::string& Source, int& Res);
bool ScanBool(const std::string& Item, const std::string& Source, bool Default);
bool TryScanBool(const std::string& Item, const std::string& Source, bool& Res);
int ScanHexInt(const std::string& Item, const std::string& Source, int Default);
std::uint32_t ScanCardinal(const std::string& Item, const std::string& Source,
                           std::uint32_t Default);
// A signed integer value (sign allowed), Default when absent, empty or not a number.
int ScanInteger(const std::string& Item, const std::string& Source, int Default);

template <typename T>
bool TScan::TryScanEnum(const std::string& Source, const std::string& Item, T& Value) {
    std::string text;
    if (!TryScanString(Item, Source, TextChars(), text)) {
        Value = TEnum<T>::First();
        return false;
    }
    return TEnum<T>::TryGetValue(text, Value);
}
