// Tests of the STL reader and writer: binary layout checks, the ASCII grammar, the facet text
// and the ".bin.stl" cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include "QvTestSupport.h"
#include "SysLogger.h"
#include "SysSTL.h"

namespace fs = std::filesystem;

namespace {

// Records what the reader logs while it lives.
class TLogLines {
public:
    // The handler keeps a pointer to this object, so the object must stay where it was built while
    // it records.
    TLogLines() {
        GlobalLogger().SetOnAddItem([this](const TLogItem& Item) { Lines.push_back(Item.Msg()); });
    }
    // Leaves the logger without a handler instead of restoring a former one, so two of these
    // objects must not overlap in time.
    ~TLogLines() { GlobalLogger().SetOnAddItem(nullptr); }
    // Compares whole lines. HasSubstring is for messages in which the tests know just a part.
    bool Has(const std::string& Line) const {
        return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
    }
    bool HasSubstring(const std::string& Part) const {
        return std::any_of(Lines.begin(), Lines.end(),
                           [&](const std::string& L) { return L.find(Part) != std::string::npos; });
    }
    std::vector<std::string> Lines;
};

// Copies the number in the machine's own byte order, which on little-endian machines is the order
// of binary STL.
std::string Int32Bytes(std::int32_t V) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &V, 4);
    return s;
}

// Writes one 50-byte record with twelve consecutive values: normal from Base, A from Base + 3, B
// from Base + 6, C from Base + 9. With Base 100 corner A is (103, 104, 105), so a corner tells
// which facet it came from.
std::string FacetBytes(float Base) {
    TSysSTLFacet f;
    for (int i = 0; i < 12; ++i) {
        f.FArr[i] = Base + static_cast<float>(i);
    }
    f.FAttrCount = 7;
    TMemoryStream ms;
    f.SaveToBinaryStream(ms);
    return ms.DataString();
}

// A binary STL: a header of \x01 bytes (never text), the count and the facets.
std::string BinarySTL(std::int32_t Count, int Facets) {
    // Count goes into the file as given and need not match Facets, which lets the tests build
    // files with a wrong count.
    std::string s(80, '\x01');
    s += Int32Bytes(Count);
    for (int i = 0; i < Facets; ++i) {
        s += FacetBytes(static_cast<float>(i * 100));
    }
    return s;
}

// Reads Bytes and collects the corners A of the facets delivered.
struct TReadResult {
    bool Ok = false;
    std::vector<TVector3D> Corners;
    std::string Header;
    // The reader's own count, kept apart from Corners so that a test can compare it with the
    // number of callbacks.
    int Count = 0;
    int Errors = 0;
};

// Reads straight from memory with Execute, so no file and no cache take part. The values are
// copied out after the run because the reader ends with this function.
TReadResult ReadBytes(const std::string& Bytes) {
    TReadResult r;
    TSysSTLReader reader([&](TSysSTLReader& S) { r.Corners.push_back(S.CurrFacet().A3()); });
    TMemoryStream ms(Bytes);
    r.Ok = reader.Execute(ms);
    r.Header = reader.Header();
    r.Count = reader.Count();
    r.Errors = reader.ErrorCount();
    return r;
}

// Corner A is (1, 2, 3), the value the grammar test expects of the facets it gets.
const char* kFacetText = "facet normal 0 0 1\n outer loop\n  vertex 1 2 3\n  vertex 4 5 6\n"
                         "  vertex 7 8 9\n endloop\nendfacet\n";

std::string TextSTL(int Facets) {
    std::string s = "solid part\n";
    for (int i = 0; i < Facets; ++i) {
        s += kFacetText;
    }
    return s + "endsolid part\n";
}

} // namespace

namespace {
// An empty Error means that the log is not checked for that case.
struct TBinaryCase {
    const char* Why;
    std::string Bytes;
    bool Ok;
    int Count;
    const char* Error; // logged error, empty when none
};
} // namespace

TEST(STLBinary, SizesAndCountsAreChecked) {
    // One facet makes 80 + 4 + 50 = 134 bytes, so dropping the last one leaves 133.
    std::string cut = BinarySTL(1, 1);
    cut.pop_back();
    // A file must have exactly 84 + 50 * count bytes. For 42949672 facets that is 2147483684,
    // above the largest signed 32-bit value 2147483647, so the count itself is rejected before a
    // length is compared.
    const TBinaryCase cases[] = {
        {"count 0 in 84 bytes", BinarySTL(0, 0), true, 0, ""},
        {"two facets", BinarySTL(2, 2), true, 2, ""},
        {"one byte too many", BinarySTL(1, 1) + "x", false, 0,
         "Dateil\u00e4nge 134 erwartet, 135 gefunden"},
        {"one byte short", cut, false, 0, "Dateil\u00e4nge 134 erwartet, 133 gefunden"},
        {"count at the 32-bit limit", BinarySTL(42949672, 0), false, 0,
         "Anzahl Dreiecke erwartet, 42949672 gefunden"},
        {"negative count", BinarySTL(-1, 0), false, 0, "Anzahl Dreiecke erwartet, -1 gefunden"},
        {"header cut short", std::string(79, '\x01'), false, 0,
         "79 Zeichen Header gelesen, 80 erwartet"},
        {"count cut short", std::string(82, '\x01'), false, 0,
         "Anzahl Dreiecke erwartet, Dateiende gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Created anew for each case, so a message from an earlier case cannot satisfy this one.
        TLogLines log;
        TReadResult r = ReadBytes(c.Bytes);
        EXPECT_EQ(r.Ok, c.Ok);
        EXPECT_EQ(static_cast<int>(r.Corners.size()), c.Count);
        // A rejected file must leave the count at 0, even if its header names another number.
        EXPECT_EQ(r.Count, c.Count);
        if (*c.Error) {
            EXPECT_TRUE(log.Has(c.Error)) << c.Error;
        }
    }
}

TEST(STLBinary, FacetFieldsAndHeader) {
    std::string bytes = BinarySTL(1, 1);
    // Five bytes replace five, so the count and the facets keep their places in the file.
    bytes.replace(0, 5, "Kopf\xe4");
    TSysSTLFacet got;
    // The facet is copied, so it can be examined after the reader has gone on.
    TSysSTLReader reader([&](TSysSTLReader& S) { got = S.CurrFacet(); });
    TMemoryStream ms(bytes);
    ASSERT_TRUE(reader.Execute(ms));
    // The facet was built with Base 0, so its values are simply their own positions, 0 to 11.
    EXPECT_EQ(got.N3(), (TVector3D{0, 1, 2}));
    EXPECT_EQ(got.A3(), (TVector3D{3, 4, 5}));
    EXPECT_EQ(got.C3(), (TVector3D{9, 10, 11}));
    EXPECT_EQ(got.FAttrCount, 7);
    // 80 header bytes in the system code page, the rest of the header kept.
    EXPECT_EQ(reader.Header().substr(0, 6), "Kopf\u00e4");
    // The header has 80 bytes in the file, but the one umlaut takes two bytes in UTF-8, which
    // makes 81.
    EXPECT_EQ(reader.Header().size(), 81u);
}

TEST(STLBinary, StreamsOtherThanMemoryReadAlike) {
    TTempFolder tmp;
    WriteTextFile(tmp / "b.stl", BinarySTL(3, 3));
    // The header promises three facets and the file ends after the second, at byte 184.
    WriteTextFile(tmp / "short.stl", BinarySTL(3, 3).substr(0, 84 + 2 * 50));
    std::vector<TVector3D> corners;
    TSysSTLReader reader([&](TSysSTLReader& S) { corners.push_back(S.CurrFacet().A3()); });
    TFileStream fs(tmp / "b.stl", fmOpenRead);
    ASSERT_TRUE(reader.Execute(fs));
    ASSERT_EQ(corners.size(), 3u);
    // The third facet has Base 200, so its corner A begins with 203.
    EXPECT_EQ(corners[2], (TVector3D{203, 204, 205}));
    TFileStream cut(tmp / "short.stl", fmOpenRead);
    EXPECT_FALSE(reader.Execute(cut));
    // More facets than a block of reading holds: the blocks join without gap or overlap.
    WriteTextFile(tmp / "many.stl", BinarySTL(5000, 5000));
    // The same callback has already filled the list during the earlier reads, so it must be
    // emptied before counting.
    corners.clear();
    TFileStream many(tmp / "many.stl", fmOpenRead);
    ASSERT_TRUE(reader.Execute(many));
    ASSERT_EQ(corners.size(), 5000u);
    // The indices lie at both ends and on either side of 2048 and 4096, where a gap or overlap
    // would shift the values. Facet 2048 must begin with 204803. These numbers are small enough to
    // be exact in single precision.
    for (int i : {0, 2047, 2048, 4095, 4096, 4999}) {
        EXPECT_EQ(corners[static_cast<std::size_t>(i)][0], i * 100 + 3) << i;
    }
}

TEST(STLBinary, ExtractedFacetsStayWithTheCaller) {
    std::vector<std::unique_ptr<TSysSTLFacet>> kept;
    TSysSTLReader reader([&](TSysSTLReader& S) {
        // An empty pointer is appended first and then filled by the reader. The vector may move
        // its pointers as it grows, but the facets stay at their addresses.
        kept.emplace_back();
        S.ExtractCurrFacet(kept.back());
    });
    TMemoryStream ms(BinarySTL(2, 2));
    ASSERT_TRUE(reader.Execute(ms));
    ASSERT_EQ(kept.size(), 2u);
    // Two different objects show that the reader does not hand out one facet twice.
    EXPECT_NE(kept[0].get(), kept[1].get());
    EXPECT_EQ(kept[1]->A3()[0], 103);
}

TEST(STLBinaryWriter, GoldenBytes) {
    TTempFolder tmp;
    TSysSTLFacet f;
    f.SetN3({0, 0, 1});
    f.SetA3({1.5, -2, 0});
    f.SetB3({1, 0, 0});
    f.SetC3({0, 1, 0});
    TSysSTLBinWriter w;
    w.Initialize(tmp / "out.stl");
    w.Add(f);
    w.Add(f);
    EXPECT_FALSE(fs::exists(tmp / "out.stl")); // the file appears only when finished
    w.Finalize();
    // The writer's name has 16 characters and is padded with 64 NUL bytes to the 80 of the header.
    // The count follows.
    std::string expected = "TSysSTLBinWriter" + std::string(64, '\0') + Int32Bytes(2);
    const float arr[12] = {0, 0, 1, 1.5f, -2, 0, 1, 0, 0, 0, 1, 0};
    // Twelve singles in the order normal, A, B, C take 48 bytes, and two zero attribute bytes
    // complete the 50 of a record.
    std::string rec(reinterpret_cast<const char*>(arr), 48);
    rec += std::string(2, '\0');
    expected += rec + rec;
    EXPECT_EQ(ReadTextFile(tmp / "out.stl"), expected);
}

namespace {
// Ok and Errors are independent: a file can be read successfully although some of its facets were
// dropped as faulty.
struct TTextCase {
    const char* Why;
    std::string Text;
    bool Ok;
    int Count;
    int Errors;
};
} // namespace

TEST(STLText, Grammar) {
    // Four facets, of which the second has a misspelt keyword and the third a bad number. The good
    // ones around them show that the reader finds its way back to the next facet, so 2 are counted
    // and 2 are errors.
    std::string twoBad = "solid\n" + std::string(kFacetText) +
                         "facet normal 0 0 1 outer loop vertx 1 2 3 vertex 4 5 6 vertex 7 8 9 "
                         "endloop endfacet\n" +
                         "facet normal 0 0 1 outer loop vertex 1.5x 2 3 vertex 4 5 6 vertex 7 "
                         "8 9 endloop endfacet\n" +
                         kFacetText + "endsolid\n";
    const TTextCase cases[] = {
        {"plain", TextSTL(3), true, 3, 0},
        {"upper-case keywords",
         "SOLID X\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 1 2 3\nVERTEX 4 5 6\nVERTEX 7 8 9\n"
         "ENDLOOP\nENDFACET\nENDSOLID X\n",
         true, 1, 0},
        {"misspelt keyword and a bad value cost only their facets", twoBad, true, 2, 2},
        {"no facet", "solid x\nendsolid x\n", false, 0, 0},
        {"endsolid missing", "solid x\n" + std::string(kFacetText), false, 1, 0},
        {"tabs, CR LF and exponents",
         "solid\r\n\tfacet normal 0.000000e+000 0 1.0E+000\r\n\touter loop\r\n\tvertex 1e0 2 3"
         "\r\n\tvertex 4 5 6\r\n\tvertex 7 8 9\r\n\tendloop\r\n\tendfacet\r\nendsolid\r\n",
         true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TReadResult r = ReadBytes(c.Text);
        EXPECT_EQ(r.Ok, c.Ok);
        EXPECT_EQ(r.Count, c.Count);
        EXPECT_EQ(r.Errors, c.Errors);
        EXPECT_EQ(static_cast<int>(r.Corners.size()), c.Count);
        // A corner other than (1, 2, 3) would mean that values of a dropped facet had slipped into
        // a delivered one.
        for (const auto& a : r.Corners) {
            EXPECT_EQ(a, (TVector3D{1, 2, 3}));
        }
    }
}

TEST(STLText, HeaderWordsAndValueRules) {
    // The words between "solid" and the first facet form the header, across the line end, with
    // runs of blanks reduced to one.
    TReadResult r =
        ReadBytes("solid  my   part\r\n  made today\n" + std::string(kFacetText) + "endsolid\n");
    EXPECT_EQ(r.Header, "my part made today");
    // A word of number characters that does not convert reads as 0, without an error.
    TMemoryStream ms(" e -2.5E1 -1e300 1,5");
    // Starts at -1 so that the 0 from the lone "e" is seen to be written. The calls then move
    // through the same stream, one word at a time.
    float v = -1;
    EXPECT_TRUE(TSysSTLFacet::ScanValue(ms, v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(TSysSTLFacet::ScanValue(ms, v));
    EXPECT_EQ(v, -25);
    EXPECT_TRUE(TSysSTLFacet::ScanValue(ms, v)); // beyond the single range
    EXPECT_EQ(v, -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(TSysSTLFacet::ScanValue(ms, v)); // "," is no number character here
}

TEST(STLText, MostlyNonTextBytesAreTakenAsBinary) {
    // Less than 90 % text characters in the first 1024 bytes: read as binary, size rejected.
    std::string text =
        "solid " + std::string(200, '\xe4') + "\n" + std::string(kFacetText) + "endsolid\n";
    TLogLines log;
    // The text has 310 bytes and 200 of them are the byte E4, so at most 110, about 35 %, count as
    // text.
    TReadResult r = ReadBytes(text);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(log.HasSubstring("erwartet"));
    // Reading must end at the size check, without a message about triangles read.
    EXPECT_FALSE(log.HasSubstring("Dreiecke gelesen"));
}

TEST(STLText, SkipToAndScanSymbolPutTheStreamBack) {
    TMemoryStream ms("a b  FACET c");
    std::string skipped;
    ASSERT_TRUE(TSysSTLFacet::SkipTo(ms, "facet", skipped));
    EXPECT_EQ(skipped, "a b");
    // The b is at offset 2, the blanks at 3 and 4, FACET at 5. Position 4 therefore leaves one
    // blank in front, which ScanSymbol skips later.
    EXPECT_EQ(ms.Position(), 4); // before the blanks in front of the symbol
    // The next word is FACET, so the scan for "c" fails and must not consume anything.
    EXPECT_FALSE(TSysSTLFacet::ScanSymbol(ms, "c"));
    EXPECT_EQ(ms.Position(), 4);
    EXPECT_TRUE(TSysSTLFacet::ScanSymbol(ms, "facet"));
    skipped.clear();
    const int64_t at = ms.Position();
    // FACET has been consumed and no second one follows. The search runs in vain and must return
    // to where it began, so the caller can try something else.
    EXPECT_FALSE(TSysSTLFacet::SkipTo(ms, "facet", skipped));
    EXPECT_EQ(ms.Position(), at);
    // Control bytes and NUL bytes inside the text are blanks; the end gives NUL.
    TMemoryStream ctl(std::string("a\0\tb", 4));
    // The string is built with its length of 4, otherwise it would end at the NUL. The NUL and the
    // tab together separate the two words.
    EXPECT_EQ(TSysSTLFacet::ScanWord(ctl), "a");
    EXPECT_EQ(TSysSTLFacet::ScanWord(ctl), "b");
    EXPECT_EQ(TSysSTLFacet::ScanChar(ctl), '\0');
}

TEST(STLText, FacetTextOutput) {
    TSysSTLFacet f;
    // Numbers have at most six decimals without trailing zeros, so 0.1234567 is rounded to
    // 0.123457 and 1.5 stays short.
    f.SetN3({1.5, -2, 0.1234567});
    // The tiny negative value rounds to zero and the second is a negative zero. Both must appear
    // as "0", never as "-0".
    f.SetA3({-0.0000001, -0.0, 10});
    f.SetB3({0, 0, 0});
    f.SetC3({100000, 0.5, -1});
    TStringStream ss;
    f.SaveToAnsiStream(ss);
    EXPECT_EQ(ss.DataString(), "facet normal 1.5 -2 0.123457\r\n"
                               "  outer loop\r\n"
                               "    vertex 0 0 10\r\n"
                               "    vertex 0 0 0\r\n"
                               "    vertex 100000 0.5 -1\r\n"
                               "  endloop\r\n"
                               "endfacet\r\n");
    // The text reads back as the same facet.
    std::string text = "solid\r\n" + ss.DataString() + "endsolid\r\n";
    TSysSTLFacet back;
    TSysSTLReader reader([&](TSysSTLReader& S) { back = S.CurrFacet(); });
    TMemoryStream ms(text);
    ASSERT_TRUE(reader.Execute(ms));
    // Corner C is compared because 100000, 0.5 and -1 survive the text form exactly, whereas the
    // normal was rounded.
    EXPECT_EQ(back.C3(), f.C3());
}

// ---- the cache -------------------------------------------------------------------------------

class STLCache : public ::testing::Test {
protected:
    // The counterpart of ReadBytes for files: ExecuteSmart takes a name and decides between the
    // source and its cache.
    TReadResult Smart(const std::string& Name) {
        TReadResult r;
        TSysSTLReader reader([&](TSysSTLReader& S) { r.Corners.push_back(S.CurrFacet().A3()); });
        r.Ok = reader.ExecuteSmart(Name);
        r.Count = reader.Count();
        r.Header = reader.Header();
        return r;
    }
    // Sets the file time explicitly, so a test does not depend on how quickly two files were
    // written one after the other.
    static void SetAge(const std::string& Name, int SecondsAgo) {
        fs::last_write_time(Name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(SecondsAgo));
    }
    // GoogleTest builds a new fixture for each test, so the caches of different tests never meet
    // in one folder.
    TTempFolder Tmp;
};

TEST_F(STLCache, FirstTextLoadWritesTheCache) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, TextSTL(3));
    TReadResult r = Smart(src);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 3);
    // The header is that of the binary writer and not "part", so even the first load delivers its
    // facets from the converted form.
    EXPECT_EQ(r.Header, "TSysSTLBinWriter" + std::string(64, '\0'));
    const std::string cache = ReadTextFile(Tmp / "part.bin.stl");
    // Three records after the 84 leading bytes make 234.
    ASSERT_EQ(cache.size(), 84u + 3 * 50);
    EXPECT_EQ(cache.substr(0, 80), "TSysSTLBinWriter" + std::string(64, '\0'));
    EXPECT_EQ(cache.substr(80, 4), Int32Bytes(3));
}

TEST_F(STLCache, ACurrentCacheIsReadInsteadOfTheSource) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, TextSTL(3));
    // The cache deliberately holds one facet and the source three, so the count reveals which file
    // was read.
    WriteTextFile(Tmp / "part.bin.stl", BinarySTL(1, 1));
    // Dating the source ten seconds back makes the cache the newer of the two.
    SetAge(src, 10);
    TLogLines log;
    TReadResult r = Smart(src);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 1);
    EXPECT_FALSE(log.HasSubstring("\u00d6ffnen \"" + src + "\""));
}

TEST_F(STLCache, ACacheOlderThanItsSourceIsRebuilt) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, TextSTL(3));
    WriteTextFile(Tmp / "part.bin.stl", BinarySTL(1, 1));
    // Here the cache is the older file, so its single facet must not be delivered.
    SetAge(Tmp / "part.bin.stl", 10);
    TReadResult r = Smart(src);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 3);
    // The 134 bytes of the old cache must have given way to the 234 of the new one.
    EXPECT_EQ(ReadTextFile(Tmp / "part.bin.stl").size(), 84u + 3 * 50);
}

TEST_F(STLCache, AFailedTextReadLeavesNoCache) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, "solid x\n" + std::string(kFacetText)); // no endsolid
    TLogLines log;
    // The one facet before the missing end is readable, but the load fails as a whole. A cache
    // kept from it would pass for a complete model at the next load.
    EXPECT_FALSE(Smart(src).Ok);
    EXPECT_FALSE(fs::exists(Tmp / "part.bin.stl"));
    EXPECT_TRUE(log.HasSubstring("STL-Binary konnte nicht geladen werden"));
    // The converter's own file form keeps to the same rule.
    TSysSTLTextToBinConverter conv;
    EXPECT_FALSE(conv.Execute(src, Tmp / "other.bin.stl"));
    EXPECT_FALSE(fs::exists(Tmp / "other.bin.stl"));
}

TEST_F(STLCache, ACacheThatCannotBeWrittenIsLeftOut) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, TextSTL(2));
    // Something in the cache's way that no write can replace (also for root, who may write
    // into read-only folders).
    fs::create_directory(Tmp / "part.bin.stl");
    TLogLines log;
    TReadResult r = Smart(src);
    ASSERT_TRUE(r.Ok);
    // The facets must arrive even though there is no cache to read them from.
    EXPECT_EQ(r.Count, 2);
    EXPECT_TRUE(log.HasSubstring("nicht geschrieben"));
    EXPECT_TRUE(fs::is_directory(Tmp / "part.bin.stl"));
}

TEST_F(STLCache, BinarySourcesAreReadDirectly) {
    const std::string src = Tmp / "part.stl";
    WriteTextFile(src, BinarySTL(2, 2));
    TReadResult r = Smart(src);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 2);
    EXPECT_FALSE(fs::exists(Tmp / "part.bin.stl"));
    // A missing source raises an exception, unlike a faulty one, for which the load returns false.
    EXPECT_THROW(Smart(Tmp / "missing.stl"), EStreamError);
}
