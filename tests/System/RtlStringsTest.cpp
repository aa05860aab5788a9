// Tests of the text encodings, the case-insensitive comparator and the integer texts.
#include <gtest/gtest.h>

#include "RtlStrings.h"

// Checks the text helpers that work on UTF-8 strings: conversion to and from Windows-1252 and
// UTF-16, decoding of file bytes, case-insensitive comparison and hashing, integer texts, and
// replacing and quoting. Comparison, search and hash rest on one folding rule that covers ASCII
// and Latin-1 and changes one character into one character. The tests share no state, and most run
// through a table whose failing row is printed.
TEST(RtlStrings, Win1252RoundTripAndReplacement) {
    // "Grüße €" in Windows-1252
    const std::string ansi = "Gr\xFC\xDF"
                             "e \x80";
    const std::string utf8 = "Grüße €";
    EXPECT_EQ(Win1252ToUtf8(ansi), utf8);
    EXPECT_EQ(Utf8ToWin1252(utf8), ansi);
    // U+4E2D does not exist in Windows-1252. Its three UTF-8 bytes become one question mark, so
    // replacement goes by character, not by byte.
    EXPECT_EQ(Utf8ToWin1252("a\u4E2Db"), "a?b");
}

TEST(RtlStrings, Utf16CountsSurrogatePairs) {
    const std::string s = "a€\U0001F600";
    // Units, not bytes or characters: 1 for "a", 1 for the euro sign and 2 for the emoji, which
    // needs a surrogate pair.
    EXPECT_EQ(Utf16Length(s), 4u);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
}

TEST(RtlStrings, DecodeHonoursBomAndFallsBack) {
    struct Case {
        std::string Bytes;
        TTextEncoding Fallback;
        std::string Text;
    };
    // A byte order mark outranks the fallback and is not part of the text. The UTF-16 rows give
    // their length because a zero byte would otherwise end the literal.
    const Case cases[] = {
        {"\xEF\xBB\xBF\xC3\xA4", TTextEncoding::Ansi, "ä"},
        {std::string("\xFF\xFE\xE4\x00", 4), TTextEncoding::Ansi, "ä"},
        {std::string("\xFE\xFF\x00\xE4", 4), TTextEncoding::Ansi, "ä"},
        {"\xE4", TTextEncoding::Ansi, "ä"},
        {"\xC3\xA4", TTextEncoding::Utf8, "ä"},
        {"\xE4x", TTextEncoding::Utf8, "äx"}, // not UTF-8: read as Windows-1252
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeText(c.Bytes, c.Fallback), c.Text) << c.Bytes;
    }
    EXPECT_EQ(EncodeText("ä", TTextEncoding::Utf16LE, true), std::string("\xFF\xFE\xE4\x00", 4));
}

TEST(RtlStrings, CompareTextFoldsAsciiAndLatin1Only) {
    // Folding never changes the number of characters, so ß does not equal SS.
    EXPECT_FALSE(SameText("Größe", "GRÖSSE"));
    EXPECT_TRUE(SameText("größe", "GRÖßE"));
    EXPECT_TRUE(SameText("Ärger", "äRGER"));
    EXPECT_FALSE(SameText("\u0100", "\u0101")); // beyond Latin-1: code points compared
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    // With "ab" equal so far, the shorter text comes first.
    EXPECT_LT(CompareText("ab", "AB0"), 0);
    // Folding decides here: by raw bytes "Z" (0x5A) would come before "a" (0x61).
    EXPECT_GT(CompareText("Zebra", "apfel"), 0);
    EXPECT_LT(CompareText("Zebra", "Ätsch"), 0); // Ä is U+00C4, after the ASCII letters
    EXPECT_TRUE(StartsText("sec", "Section"));
    EXPECT_TRUE(EndsText(".QVX", "a.qvx"));
    // Positions count from 0: the "t" of "section" is at index 3.
    EXPECT_EQ(PosText("TION", "section"), 3u);
    EXPECT_EQ(UpperCase("straße ä"), "STRAßE Ä");
    EXPECT_EQ(LowerCase("ÄÖÜ X"), "äöü x");
}

// Texts that SameText holds alike hash alike, also where bytes differ in length or are no UTF-8.
TEST(RtlStrings, FoldHashAgreesWithSameText) {
    const std::pair<const char*, const char*> same[] = {
        {"Wert12", "WERT12"},
        {"größe", "GRÖßE"},
        {"Ärger", "äRGER"},
        {"\xE4x", "Äx"}, // a lone Latin-1 byte reads as its code point
        {"", ""},
    };
    for (auto& [a, b] : same) {
        // Equal hashes are promised only for texts that SameText holds equal, so a row must meet
        // that condition first. A hash table keyed this way would lose entries if the two rules
        // drifted apart.
        ASSERT_TRUE(SameText(a, b)) << a;
        EXPECT_EQ(FoldHash(a), FoldHash(b)) << a;
    }
    // Unlike texts may share a hash in general; these pairs show that folding stops after Latin-1
    // and that the last character counts.
    EXPECT_NE(FoldHash("\u0100"), FoldHash("\u0101"));
    EXPECT_NE(FoldHash("Wert1"), FoldHash("Wert2"));
}

TEST(RtlStrings, IntegerTexts) {
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    };
    // Hexadecimal texts may fill all 32 bits, so $FFFFFFFF becomes -1, while a ninth significant
    // digit is refused. Decimal texts must fit a signed int: 2147483648 is one too many.
    const Case cases[] = {
        {"42", true, 42},         {" -17 ", true, -17},
        {"$FF", true, 255},       {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
        {"", false, 0},           {"1.5", false, 0},
        {"12a", false, 0},        {"$", false, 0},
        {"$1FFFFFFFF", false, 0},
    };
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    // The magnitude of this value does not fit int64_t, so negating first and then printing would
    // overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
}

TEST(RtlStrings, ReplaceAndQuote) {
    // The first flag asks for all occurrences, the second for ignoring case. Without the first,
    // only the leftmost match is replaced.
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", true, true), "a-b-c");
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", true, false), "aXb-c");
    EXPECT_EQ(StringReplace("aaa", "a", "b", false), "baa");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    // Reading ends at the closing quote and drops what follows; a doubled quote inside yields one.
    EXPECT_EQ(DequotedStr("'it''s' rest"), "it's");
}
