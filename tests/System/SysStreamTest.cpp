// Tests of the chunk streams, the compact encodings and the UTF-8 text writer, byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "QvTestSupport.h"
#include "SysObj.Chunk.h"
#include "SysStream.h"

namespace {
// Renders bytes as two-digit hex with blanks between. The loop variable must be unsigned: as a
// signed char, 0xC3 would be negative and the shift would index in front of the digit table.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

template <class Fn> std::string Written(Fn write) {
    TMemoryStream s;
    write(s);
    return Hex(s.DataString());
}
} // namespace

// The body is written after SaveToStream, so its length is known only at the end, and the size is
// checked after DisconnectFromStream. It is 4 here: two bytes for the word and two raw bytes. The
// eight header bytes, id and size, are not counted.
TEST(Chunk, HeaderChunkGetsTheSizeOfItsBody) {
    TMemoryStream s;
    TChunk chunk("Lib#");
    chunk.ConnectToStream(s);
    chunk.SaveToStream();
    chunk.SaveWordToStream(2);
    chunk.SaveDataToStream("x\0", 2);
    chunk.DisconnectFromStream();
    EXPECT_EQ(Hex(s.DataString()), "4C 69 62 23 04 00 00 00 02 00 78 00");
}

TEST(Chunk, ShortIdIsBlankPadded) {
    TMemoryStream s;
    TChunk chunk("ab");
    chunk.ConnectToStream(s);
    chunk.SaveToStream();
    chunk.DisconnectFromStream();
    EXPECT_EQ(Hex(s.DataString()), "61 62 20 20 00 00 00 00");
    EXPECT_EQ(chunk.Id(), "ab");
}

// The chunk starts at position 1, behind a stray x, so the check after the error can tell a return
// to the start of the chunk from a return to the start of the stream.
TEST(Chunk, WrongIdRaisesAndLeavesThePosition) {
    TMemoryStream s(Bytes({'x', 'L', 'i', 'b', '#', 0, 0, 0, 0}));
    s.SetPosition(1);
    TChunk chunk("Macr");
    chunk.ConnectToStream(s);
    try {
        chunk.LoadFromStream(ckHeader);
        FAIL() << "no error";
    } catch (const EChunk& e) {
        EXPECT_STREQ(e.what(), "wrong Id \"Lib#\" - should be \"Macr\"");
    }
    EXPECT_EQ(s.Position(), 1);
    TChunk any("");
    any.ConnectToStream(s);
    EXPECT_FALSE(any.LoadFromStream(ckZero));
    EXPECT_EQ(any.Id(), "Lib#");
    EXPECT_EQ(s.Position(), 5) << "a zero chunk reads the id only";
}

// The size 0F counts 15 body bytes: 2 for the mark, 4 for the count, 7 for the text and 2 for the
// zero word of the empty text. The count is in bytes, not characters: ö and ß take two each.
TEST(Chunk, StringsKeepTheWholeTextAndOldFilesStillRead) {
    TMemoryStream s;
    TChunk out("Lib#");
    out.ConnectToStream(s);
    out.SaveToStream();
    out.SaveStringToStream("Größe");
    out.SaveStringToStream("");
    out.DisconnectFromStream();
    // mark FFFF, byte count 7, the UTF-8 bytes; the empty text is word 0 as before
    EXPECT_EQ(Hex(s.DataString()),
              "4C 69 62 23 0F 00 00 00 FF FF 07 00 00 00 47 72 C3 B6 C3 9F 65 00 00");
    s.SetPosition(0);
    TChunk in("Lib#");
    in.ConnectToStream(s);
    EXPECT_TRUE(in.LoadFromStream(ckHeader));
    EXPECT_EQ(in.LoadStringFromStream(), "Größe");
    EXPECT_EQ(in.LoadStringFromStream(), "");

    // the older form kept N bytes of the UTF-16 text: "xy" stored as 02 00 78 00, and an odd
    // count keeps the low byte of the next character
    TMemoryStream old(Bytes({'L', 'i', 'b', '#', 9, 0, 0, 0, 2, 0, 'x', 0, 3, 0, 'a', 0, 'b'}));
    TChunk legacy("Lib#");
    legacy.ConnectToStream(old);
    legacy.LoadFromStream(ckHeader);
    EXPECT_EQ(legacy.LoadStringFromStream(), "x");
    EXPECT_EQ(legacy.LoadStringFromStream(), "ab");
}

TEST(Chunk, ShortOrMalformedStreamsRaiseBeforeAllocating) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TChunkType Type;
        std::string Message;
    };
    // Each message gives the position where the failing read began: 0 for the id, 4 for the size,
    // 8 for the body. The body sizes are 2147483647 and, as a signed number, -1; both have to be
    // compared with what is left before memory is requested.
    const TCase cases[] = {
        {"short id", Bytes({'M', 'a'}), ckHeader, "Macr: unexp.end of stream at pos.0"},
        {"short size", Bytes({'M', 'a', 'c', 'r', 1}), ckHeader,
         "Macr: unexp.end of stream at pos.4"},
        {"huge body", Bytes({'M', 'a', 'c', 'r', 0xFF, 0xFF, 0xFF, 0x7F, 1}), ckComplete,
         "Macr: unexp.end of stream at pos.8"},
        {"negative size", Bytes({'M', 'a', 'c', 'r', 0xFF, 0xFF, 0xFF, 0xFF}), ckComplete,
         "Macr: unexp.end of stream at pos.8"},
    };
    for (const TCase& c : cases) {
        TMemoryStream s(c.Bytes);
        TChunk chunk("Macr");
        chunk.ConnectToStream(s);
        try {
            chunk.LoadFromStream(c.Type);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EChunk& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
            EXPECT_EQ(e.ClassName(), "EChunk");
        }
    }
    // a string, a stream and raw data longer than what is left
    TMemoryStream s(Bytes({'M', 'a', 'c', 'r', 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    TChunk chunk("Macr");
    chunk.ConnectToStream(s);
    chunk.LoadFromStream(ckHeader);
    EXPECT_THROW(chunk.LoadStringFromStream(), EChunk);
    s.SetPosition(10);
    // Position 10 lies behind the string mark, so the same four bytes now serve as a stream length
    // of 2147483647. The target holds text beforehand to show that a failed load leaves it
    // untouched.
    TMemoryStream target(std::string("keep"));
    EXPECT_THROW(chunk.LoadStreamFromStream(target), EChunk);
    EXPECT_EQ(target.DataString(), "keep");
}

TEST(Chunk, FlexDataOverflowZeroesTheBuffer) {
    TMemoryStream s(
        Bytes({'L', 'i', 'b', '#', 14, 0, 0, 0, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    TChunk chunk("Lib#");
    chunk.ConnectToStream(s);
    chunk.LoadFromStream(ckHeader);
    unsigned char buffer[11];
    // Filled with EE so that the zeros checked below can only come from the failed call. The
    // stored count is 12 for 11 bytes of room, and position 10 lies just behind it: 8 header bytes
    // and the 2 of the count.
    std::memset(buffer, 0xEE, sizeof buffer);
    try {
        chunk.LoadFlexDataFromStream(buffer, 11);
        FAIL() << "no error";
    } catch (const EChunk& e) {
        EXPECT_EQ(e.Message(), "Lib#: Buffer overflow (12>11) at pos.10");
    }
    for (unsigned char b : buffer) {
        EXPECT_EQ(b, 0);
    }
}

// The inner chunk shares the stream and is closed before the outer one goes on, so its 14 bytes (8
// header, 6 data) belong to the outer body. The payload adds 4 length bytes and 3 of text. That
// makes 29 in the stream and 21 as the outer size, which leaves out the outer header.
TEST(Chunk, CompleteChunkAndNestedStreamRoundTrip) {
    TMemoryStream s;
    TChunk outer("Macr");
    outer.ConnectToStream(s);
    outer.SaveToStream();
    TChunk inner("Data");
    inner.SetSize(6);
    inner.SetDataWord(0, 0x1234);
    inner.SetDataInteger(2, -5);
    inner.ConnectToStream(s);
    inner.SaveToStream();
    inner.DisconnectFromStream();
    TMemoryStream payload(std::string("abc"));
    outer.SaveStreamToStream(payload);
    outer.DisconnectFromStream();
    EXPECT_EQ(s.Size(), 8 + 14 + 7);

    s.SetPosition(0);
    TChunk readOuter("Macr");
    readOuter.ConnectToStream(s);
    readOuter.LoadFromStream(ckHeader);
    EXPECT_EQ(readOuter.Size(), 21);
    TChunk readInner("Data");
    readInner.ConnectToStream(s);
    readInner.LoadFromStream(ckComplete);
    EXPECT_EQ(readInner.GetDataWord(0), 0x1234);
    EXPECT_EQ(readInner.GetDataInteger(2), -5);
    TMemoryStream back;
    readOuter.LoadStreamFromStream(back);
    EXPECT_EQ(back.DataString(), "abc");
    EXPECT_EQ(back.Position(), 0);
}

TEST(CompactNumbers, EncodingsByteForByte) {
    struct TIntCase {
        std::int32_t Value;
        const char* Hex;
    };
    // The values lie on both sides of the length changes: 100 takes one byte and 101 two, 1124 two
    // and 1125 three. 180 has a one-byte form, -180 does not. 16909413 is 0x01020465, written low
    // byte first behind 9A.
    const TIntCase ints[] = {{0, "00"},
                             {-1, "FF"},
                             {100, "64"},
                             {180, "65"},
                             {270, "9B"},
                             {101, "7B 00"},
                             {-356, "85 FF"},
                             {1124, "78 FF"},
                             {1125, "77 00 00"},
                             {-180, "85 4F"},
                             {16909413, "9A 65 04 02 01"}};
    for (const TIntCase& c : ints) {
        EXPECT_EQ(Written([&](TStream& s) { WriteCompactInt(s, c.Value); }), c.Hex) << c.Value;
    }
    struct TSingleCase {
        float Value;
        const char* Hex;
    };
    // 0.5 is kept as 0x0200, 512 parts of 1024, and 1125 as 0x119400, which is 1125 * 1024. The
    // whole number 180 shares its code with the integer form. For 3e6 the bytes behind 7E are the
    // float itself, 0x4A371B00, low byte first.
    const TSingleCase singles[] = {
        {0.5f, "7C 00 02"}, {-0.5f, "84 00 02"}, {1125.0f, "7D 00 94 11"},
        {180.0f, "65"},     {-7.0f, "F9"},       {3e6f, "7E 00 1B 37 4A"}};
    for (const TSingleCase& c : singles) {
        EXPECT_EQ(Written([&](TStream& s) { WriteCompactSingle(s, c.Value); }), c.Hex) << c.Value;
    }
}

TEST(CompactNumbers, ReadBack) {
    const std::int32_t ints[] = {0,      -100,   355,      -612,      868,      66660,
                                 -66661, 132196, 16909412, -16909413, 16777216, INT32_MIN + 1};
    for (std::int32_t v : ints) {
        TMemoryStream s;
        WriteCompactInt(s, v);
        s.SetPosition(0);
        // The expected value goes through float because integers beyond 2^24 can lose their last
        // bit: -16909413 comes back as -16909412. INT32_MIN + 1 rounds to INT32_MIN, which still
        // fits; INT32_MAX would round up to 2147483648, and the cast back would be undefined.
        EXPECT_EQ(ReadCompactInt(s), static_cast<std::int32_t>(static_cast<float>(v))) << v;
    }
    TMemoryStream s;
    WriteCompactSingle(s, 0.1f);
    EXPECT_EQ(Hex(s.DataString()), "7C 66 00") << "stored as 102/1024";
    WriteCompactSingle(s, -12345.678f);
    s.SetPosition(0);
    // 102/1024 is 0.099609375, yet exactly 0.1f is expected, so the reader has to do more than
    // divide.
    EXPECT_EQ(ReadCompactSingle(s), 0.1f);
    EXPECT_EQ(ReadCompactSingle(s), -12345.678f);
}

TEST(CompactNumbers, ShortOrForeignInputRaisesMinor) {
    // The lead bytes 123, 125 and 154 call for one, three and four more bytes, and fewer follow;
    // 110 is refused as a lead byte.
    const std::string inputs[] = {"", Bytes({123}), Bytes({125, 1, 2}), Bytes({154, 1}),
                                  Bytes({110})};
    for (const std::string& in : inputs) {
        TMemoryStream s(in);
        EXPECT_THROW(ReadCompactSingle(s), TSysStream::eMinor) << Hex(in);
    }
    const std::string strings[] = {"", Bytes({116, 5, 'a'}), Bytes({140, 1}), Bytes({7})};
    for (const std::string& in : strings) {
        TMemoryStream s(in);
        EXPECT_THROW(ReadCompactString(s), TSysStream::eMinor) << Hex(in);
    }
}

TEST(CompactStrings, EncodingsAndOldEightBitForm) {
    EXPECT_EQ(Written([](TStream& s) { WriteCompactString(s, ""); }), "80");
    EXPECT_EQ(Written([](TStream& s) { WriteCompactString(s, "ä"); }), "74 02 C3 A4");
    std::string longText(300, 'z');
    TMemoryStream s;
    WriteCompactString(s, longText);
    EXPECT_EQ(Hex(s.DataString().substr(0, 3)), "8C 2C 01");
    // An entry in the old form, appended by hand: lead 127, length 2, then bytes of code page
    // 1252. E4 80 is not valid UTF-8, so the reader must choose the decoding by the lead byte.
    s.WriteString(Bytes({127, 2, 0xE4, 0x80}));
    s.SetPosition(0);
    EXPECT_EQ(ReadCompactString(s), longText);
    EXPECT_EQ(ReadCompactString(s), "ä€");
}

TEST(FixedWidth, ShortStreamReadsZeros) {
    TMemoryStream s(Bytes({1, 2}));
    // The two missing high bytes count as zero, which gives 0x0201 instead of an error. The vector
    // is then written at position 2, the end, where the read below finds it.
    EXPECT_EQ(ReadInt32(s), 0x0201);
    WriteVector2D(s, TVector2D{{1.5, -2}});
    s.SetPosition(2);
    EXPECT_EQ(ReadVector2D(s), (TVector2D{{1.5, -2}}));
}

TEST(FileStreamWriterUTF8, WritesTheMarkOnlyAtTheStart) {
    TTempFolder dir;
    {
        TFileStreamWriterUTF8 w(dir / "a.txt");
        w.Write("x");
        EXPECT_EQ(w.Size(), 4);
    }
    EXPECT_EQ(Hex(ReadTextFile(dir / "a.txt")), "EF BB BF 78");
    TMemoryStream s(std::string("ab"));
    // Placed behind existing text, the writer must not put a mark in the middle of it.
    s.SetPosition(2);
    {
        TFileStreamWriterUTF8 w(s);
        w.WriteLine("ü");
        w.Flush();
    }
    EXPECT_EQ(Hex(s.DataString()), "61 62 C3 BC 0D 0A");
}

TEST(StringStream, AnsiTextWithCrLf) {
    TStringStream s;
    s.WriteLine("Größe");
    s.WriteText("€ ☺");
    // The literal is split after DF because a hex escape takes in each hex digit that follows, and
    // the e is one.
    EXPECT_EQ(s.DataString(), "Gr\xF6\xDF"
                              "e\r\n\x80 ?"); // a character 1252 lacks becomes ?
    EXPECT_EQ(s.Text(), "Größe\r\n€ ?");
}
