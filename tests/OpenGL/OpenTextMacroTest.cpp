// The macro table and the stroke font.
#include <gtest/gtest.h>

#include "GlxTestSupport.h"
#include "OpenMacro.h"
#include "OpenText.h"
#include "SysObj.Chunk.h"

namespace {
// Checks the macro table, its trip through a stream, and the stroke font that draws text by
// calling glyph macros from such a table. The font tests compare the resulting GL calls as text
// lines, by position or by count, or the recorded bytes of a command sequence. Text width ties
// these together, since the mirrored drawing and the caption frame shift by it.
TEST(TMacroTable, NamesAndEmptyChunk) {
    TMacroTable t;
    EXPECT_EQ(t.Add(std::make_unique<TOpenBinaryDirect>()), 0);
    EXPECT_EQ(t.Add(std::make_unique<TOpenBinaryDirect>()), 1);
    EXPECT_EQ(t.GetMacros(0)->GetName(), "0");
    EXPECT_EQ(t.GetMacros(1)->GetName(), "1");
    EXPECT_THROW(t.GetMacros(2), TOpenBinaryList::eMinor);

    TMacroTable empty;
    TMemoryStream ms;
    empty.SaveToStream(ms);
    EXPECT_EQ(HexBytes(ms), "4D 61 63 72 06 00 00 00 11 00 00 00 00 00");
    // Saving leaves the stream at its end, so it is rewound before loading.
    ms.SetPosition(0);
    TMacroTable back;
    back.LoadFromStream(ms, 0, 0);
    EXPECT_EQ(back.Count(), 0);

    // The length is passed because the literal contains zero bytes; without it the string would
    // end after five characters. The changed tag must make loading fail.
    TMemoryStream other(std::string("Mack\x06\0\0\0", 8));
    EXPECT_THROW(back.LoadFromStream(other, 0, 0), EChunk);
}

TEST(TMacroTable, SavedMacrosLoadBack) {
    TMacroTable t;
    t.Add(RecordCalls([] { glxVertex3f(1, 2, 3); }));
    TMemoryStream ms;
    t.SaveToStream(ms);
    ms.SetPosition(0);
    TMacroTable back;
    back.LoadFromStream(ms, 0, 0);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(HexBytes(back.GetMacros(0)->Data()), "03 01 02 03");
}

using TStrokeFont = TGlxTest;

// The bytes C3 A4 are one UTF-8 character and must be measured as one.
TEST_F(TStrokeFont, Widths) {
    struct {
        const char* Text;
        double Width;
    } rows[] = {{"AI", 1.1},
                {"ai", 0.825},
                {"\xC3\xA4", 0.8} /* lower-case umlaut */,
                {"(", 0.3} /* no glyph: the blank's width */,
                {"W1!", 2.3},
                {"", 0}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(TextWidth(r.Text), r.Width) << r.Text;
    }
}

TEST_F(TStrokeFont, DictionaryHoldsGlyphMacros) {
    const TCharDict& d = CharDict();
    EXPECT_GE(d.DefaultCharIdx(), 0);
    EXPECT_EQ(GlyphMacroIndex(' '), d.DefaultCharIdx());
    EXPECT_EQ(GlyphMacroIndex('('), d.DefaultCharIdx());
    EXPECT_EQ(GlyphMacroIndex(228), GlyphMacroIndex(196)) << "ä draws as Ä";
    EXPECT_NE(GlyphMacroIndex('a'), GlyphMacroIndex('A'));
    EXPECT_EQ(MacroTable().GetMacros(GlyphMacroIndex('A'))->GetName(),
              std::to_string(GlyphMacroIndex('A')));
}

TEST_F(TStrokeFont, DrawsAsMacroCalls) {
    DrawStrokeText("IA", false);
    EXPECT_EQ(K.Lines.front(), "glPushMatrix()");
    EXPECT_EQ(K.Lines.back(), "glPopMatrix()");
    // Glyph advances are tenths of the width unit: 2 + 9 = 11 matches the width 1.1 of "AI".
    EXPECT_EQ(K.Count("glTranslatef(2,0,0)"), 1) << "the advance of I";
    EXPECT_EQ(K.Count("glTranslatef(9,0,0)"), 1) << "the advance of A";
    EXPECT_EQ(K.Count("glVertex3f"), 2 + 6);
    K.Clear();
    DrawStrokeText("AB", true);
    EXPECT_EQ(K.Lines[1], "glRotatef(180,0,1,0)");
    // The half turn about Y sends the text towards negative x; shifting by its whole width in the
    // turned frame brings it back to the range 0 to 1.7.
    EXPECT_EQ(K.Lines[2], "glTranslatef(-1.7,0,0)");
    EXPECT_EQ(K.Lines[3], "glNormal3f(0,0,-1)");

    EXPECT_EQ(RecordedHex([] {
                  glxSetText("A");
                  glxDrawText(false);
              }),
              "1B 74 01 41 1E 00")
        << "a recorded caption is drawn when played";
    TOpenBinaryDirect r;
    r.CompileBegin();
    // Stroke text cannot be drawn while a recording is open. CompileEnd still has to follow, so
    // that the recording does not stay open for later tests.
    EXPECT_THROW(DrawStrokeText("A", false), EAssertionFailed);
    r.CompileEnd();
}

TEST_F(TStrokeFont, CaptionFrameAlignsOnTheWidth) {
    glxSetText("AI");
    // Drops the earlier calls so that the line numbers below count from the push.
    K.Clear();
    glxPushTextParams(0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(K.Lines[5], "glTranslatef(-1.1,0,0)") << "half of 1.1 at scale 2";
    EXPECT_EQ(K.Lines[6], "glScalef(2,2,0)");
}
} // namespace
