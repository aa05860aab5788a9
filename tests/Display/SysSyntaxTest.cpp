// Tests of the syntax scanner: the end of the text, blanks, the symbol order, item texts,
// serial numbers, messages and the trace log.
#include <gtest/gtest.h>

#include "SysSyntax.h"

namespace {

// Names of letters and the symbols given; no numbers, strings or comments.
class TLetterScanner : public TSyntaxScannerStd {
public:
    TLetterScanner() : TSyntaxScannerStd([] { return std::make_unique<TSyntaxItem>(); }) {}
    // Items as "type:text" until the scanner raises; the message of the error ends the list.
    std::vector<std::string> Items(std::string_view Text) {
        SetText(Text);
        std::vector<std::string> r;
        for (int i = 0; i < 20; ++i) {
            try {
                TSyntaxItem& it = NextItem();
                r.push_back(TEnum<TSyntaxItemType>::Name(it.ItemType()) + ":" + it.StrValue());
            } catch (const ESyntaxError& e) {
                r.push_back(std::string("error:") + e.what());
                break;
            }
        }
        return r;
    }

protected:
    bool TryScanName() override {
        if (!std::isalpha(static_cast<unsigned char>(CurrChar()))) {
            return false;
        }
        TakeChar();
        ScanWhile("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
        return true;
    }
    bool TryScanNumber() override { return false; }
    bool TryScanString() override {
        if (CurrChar() != '"') {
            return false;
        }
        NextChar();
        ScanUntil("\"", false, true);
        return true;
    }
    bool TryScanComment() override { return false; }
};

} // namespace

namespace {
struct TEndCase {
    const char* Why;
    std::string Text;
    std::vector<std::string> Items;
};
} // namespace

TEST(SyntaxScanner, EndOfText) {
    const std::string eot = "error:!EndOfText erreicht";
    const TEndCase cases[] = {
        {"empty text raises at once", "", {eot}},
        {"last item at the very end", "ab", {"siName:ab", eot}},
        {"a blank after the last item gives one more empty item",
         "a ",
         {"siName:a", "siNone:", eot}},
        {"the same for a line break", "a\r\n", {"siName:a", "siNone:", eot}},
        {"NUL and tab act as blanks",
         std::string("a\0b\tc", 5),
         {"siName:a", "siName:b", "siName:c", eot}},
        {"an unknown character is one item", "a%b", {"siName:a", "siAny:%", "siName:b", eot}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TLetterScanner s;
        EXPECT_EQ(s.Items(c.Text), c.Items);
    }
}

TEST(SyntaxScanner, SymbolsMatchInInsertionOrder) {
    TLetterScanner shortFirst;
    shortFirst.AddSymbol(1, "#");
    shortFirst.AddSymbol(2, "#VRML");
    EXPECT_EQ(shortFirst.Items("#VRML")[0], "siSymbol:#");
    TLetterScanner longFirst;
    longFirst.AddSymbol(2, "#vrml");
    longFirst.AddSymbol(1, "#");
    // Letters match without regard to case; the item carries the table's text and id.
    longFirst.SetText("#VRML");
    TSyntaxItem& it = longFirst.NextItem();
    EXPECT_EQ(it.StrValue(), "#vrml");
    EXPECT_EQ(it.IntValue(), 2);
}

TEST(SyntaxScanner, NamesFromTheNameTableBecomeSymbols) {
    TLetterScanner s;
    s.AddName(7, "Transform");
    EXPECT_EQ(s.Items("TRANSFORM x"), (std::vector<std::string>{"siSymbol:Transform", "siName:x",
                                                                "error:!EndOfText erreicht"}));
}

TEST(SyntaxItem, ShortTextAndNumbers) {
    TSyntaxItem it;
    it.Init(0);
    const std::string fifty = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN";
    ASSERT_EQ(fifty.size(), 50u);
    it.SetStrValue(fifty);
    it.SetItemType(siString);
    EXPECT_EQ(it.Text(), "siString: abcdefghijklmnopqrst...456789ABCDEFGHIJKLMN");
    it.SetStrValue(std::string(43, 'x'));
    EXPECT_EQ(it.ShortStrValue(), std::string(43, 'x'));
    it.SetStrValue("-2.5e1");
    it.ValidateNumValues();
    EXPECT_EQ(it.NumValue(), -25);
    EXPECT_EQ(it.IntValue(), -25);
    it.SetStrValue("2.5");
    it.ValidateNumValues();
    EXPECT_EQ(it.IntValue(), 3); // halves away from zero
    it.SetStrValue("1e300");
    it.ValidateNumValues();
    EXPECT_EQ(it.IntValue(), 0); // beyond 32 bits: no whole value
    it.SetStrValue("tRuE");
    EXPECT_TRUE(it.BoolValue());
}

TEST(SyntaxItem, SerialNumbersOnlyOnceTheCounterRuns) {
    TSyntaxItem it;
    TSyntaxItem::SetIdCounter(0);
    it.Init(0);
    EXPECT_EQ(it.IdCreate(), 0);
    TSyntaxItem::SetIdCounter(1);
    it.Init(0);
    EXPECT_EQ(it.IdCreate(), 1);
    it.Init(0);
    EXPECT_EQ(it.IdCreate(), 2);
    TSyntaxItem::SetIdCounter(0);
}

TEST(SyntaxScanner, MessagesAndRaises) {
    TLetterScanner s;
    s.SetText("ab cd");
    s.NextItem();
    s.NextItem();
    s.LogWarning("w %d", {1});
    EXPECT_THROW(s.RaiseIgnore("i"), ESyntaxIgnore);
    EXPECT_THROW(s.RaiseWarning("v"), ESyntaxWarning);
    try {
        s.RaiseError("e %s", {"x"});
        FAIL();
    } catch (const ESyntaxError& e) {
        EXPECT_STREQ(e.what(), "e x");
    }
    ASSERT_EQ(s.Msg().size(), 4u);
    EXPECT_EQ(s.Msg()[0].Text, "Warning: w 1");
    EXPECT_EQ(s.Msg()[0].Pos, 3); // where the scan for the current item began (1-based)
    EXPECT_EQ(s.Msg()[3].Text, "Error: e x");
    EXPECT_THROW(s.RaiseErrorUnexpectedEOF(), ESyntaxError);
    s.SetText("x");
    EXPECT_TRUE(s.Msg().empty());
}

TEST(SyntaxScanner, TraceLogInterleavesSourceAndItems) {
    TLetterScanner s;
    TMemoryStream log;
    s.SetLog(&log);
    s.SetLogSource(true);
    s.SetText("ab cd\nef\n");
    s.NextItem();
    s.LogLine("item ab");
    s.NextItem();
    s.NextItem();
    s.ClrLog();
    // The source echo carries a comment prefix; after an item line the echo resumes in the
    // column where it was interrupted.
    EXPECT_EQ(log.DataString(), "\t\t// ab \r\nitem ab\r\n\t\t//    cd\n\t\t// ef\n");
    EXPECT_EQ(s.Log(), nullptr);
}
