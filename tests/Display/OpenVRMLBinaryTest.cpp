// Tests of the ".wrlbin" cache of VRML files: its header, when it is used and when rebuilt
// (build numbers, source dates, damage), sources inside "<folder>.zip", and the repairs, which
// change the text read but never the user's file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "OpenBinIndexedItems.h"
#include "OpenVRMLBinary.h"
#include "QvTestSupport.h"
#include "VrmlTestScene.h"
#include "SysVersion.h"
#include "SysWin.Files.h"
#include "SysZipReader.h"
#include "SysZipWriter.h"

namespace fs = std::filesystem;

namespace {

// X tells the tests which text was parsed, because VrmlTriangleScene puts its Size argument there.
// A load that yields no records leaves -1.
struct TResult {
    bool Ok = false;
    int Faces = 0;
    // x of the second point of the first face set; -1 without one.
    double X = -1;
};

// Each call builds a fresh converter, so nothing but the files on disk carries over from one load
// to the next. An empty DestDir puts the cache beside the source.
TResult Load(const std::string& FileName, const std::string& DestDir = "",
             TOpenVRMLBinary::TFixSourceSet Fix = {}) {
    TOpenVRMLBinary b;
    b.SetFileName(FileName);
    b.SetDestDirName(DestDir);
    b.SetFixSource(Fix);
    TResult r;
    r.Ok = b.Execute();
    r.Faces = b.FaceList()->Count();
    if (r.Faces > 0) {
        auto* f = dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(b.FaceList()->GetItems(0));
        // -2 marks a first record that is not a face set or has fewer than two points, which keeps
        // it apart from the -1 of an empty list.
        r.X = f && f->VectorCount() > 1 ? f->GetVector(1)[0] : -2;
    }
    return r;
}

// New content under the old modification time: only a parse can see it.
void ReplaceKeepingDate(const std::string& Path, const std::string& Content) {
    // The time must be read before the write, which would otherwise replace it with the current
    // one.
    const auto t = fs::last_write_time(Path);
    WriteTextFile(Path, Content);
    fs::last_write_time(Path, t);
}

// The date is the 8-byte double at offset 16, so a file shorter than 24 bytes gives 0. memcpy
// avoids an unaligned read from the string's buffer.
double StoredDate(const std::string& Cache) {
    double date = 0;
    const std::string bytes = ReadTextFile(Cache);
    if (bytes.size() >= 24) {
        std::memcpy(&date, bytes.data() + 16, 8);
    }
    return date;
}

// Overwrites bytes in place and keeps the file's length. A failed ASSERT_LE returns from this
// helper only; the calling test is marked as failed but runs on.
void Patch(const std::string& Path, std::size_t Offset, const void* Bytes, std::size_t N) {
    std::string s = ReadTextFile(Path);
    ASSERT_LE(Offset + N, s.size());
    std::memcpy(s.data() + Offset, Bytes, N);
    WriteTextFile(Path, s);
}

// Dir has to stay the first member: members are initialised in declaration order, and both paths
// are built from it.
class OpenVRMLBinary : public ::testing::Test {
protected:
    TTempFolder Dir;
    std::string Source = Dir / "part.wrl";
    std::string Cache = Dir / "part.wrlbin";
};

} // namespace

TEST_F(OpenVRMLBinary, CacheHeaderAndReuse) {
    WriteTextFile(Source, VrmlTriangleScene(1));
    TResult first = Load(Source);
    ASSERT_TRUE(first.Ok);
    EXPECT_EQ(first.X, 1);
    const std::string bytes = ReadTextFile(Cache);
    ASSERT_GT(bytes.size(), 30u);
    // The explicit length of 8 keeps the closing NUL, which belongs to the magic: seven characters
    // plus one zero byte.
    EXPECT_EQ(bytes.substr(0, 8), std::string(".wrlbin\0", 8));
    std::int32_t build, reserved;
    std::memcpy(&build, bytes.data() + 8, 4);
    std::memcpy(&reserved, bytes.data() + 12, 4);
    const double date = StoredDate(Cache);
    EXPECT_EQ(build, GetAppVersionInfo().BuildNumber());
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(date, FileDateTime(Source));
    // The records start right after the 24 header bytes. The casts matter because plain char may
    // be signed, and codes above 127 would then compare as negative.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[24]), ob5ByteHeaderList);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[25]), obIndexedFaceSet);
    // Dates count in days, so the factor 86400 turns the difference into seconds. The limit lets
    // the file time be off by about one second.
    EXPECT_EQ(std::abs(FileDateTime(Cache) - date) * 86400 < 1.01, true)
        << "the cache carries the source's date";

    // Date and build number still match while the text now says 7, so an X of 1 can only come from
    // the cache.
    ReplaceKeepingDate(Source, VrmlTriangleScene(7));
    TResult second = Load(Source);
    EXPECT_TRUE(second.Ok);
    EXPECT_EQ(second.Faces, 1);
    EXPECT_EQ(second.X, 1) << "a current cache never opens the source";
}

TEST_F(OpenVRMLBinary, BuildNumbersOfOtherPrograms) {
    // The builds sit on both sides of each limit: 11753 is refused and 11754 used, 999999 used and
    // 1000000 refused. The -1 covers negative numbers.
    struct TCase {
        std::int32_t Build;
        bool Used;
    } cases[] = {{11753, false}, {11754, true}, {999999, true}, {1000000, false}, {-1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Build);
        // the last case's cache may carry this source's date: written in the same clock tick
        fs::remove(Cache);
        WriteTextFile(Source, VrmlTriangleScene(1));
        ASSERT_TRUE(Load(Source).Ok);
        // Only the four bytes of the build number at offset 8 change; date and records stay valid,
        // so the build alone decides between 1 and 7.
        Patch(Cache, 8, &c.Build, 4);
        ReplaceKeepingDate(Source, VrmlTriangleScene(7));
        TResult r = Load(Source);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Faces, 1);
        EXPECT_EQ(r.X, c.Used ? 1 : 7);
    }
}

TEST_F(OpenVRMLBinary, TouchedSourceRebuildsTheCache) {
    WriteTextFile(Source, VrmlTriangleScene(1));
    ASSERT_TRUE(Load(Source).Ok);
    WriteTextFile(Source, VrmlTriangleScene(7));
    // Both writes may fall into the same clock tick. Ten extra seconds make the source's date
    // differ from the stored one for certain.
    fs::last_write_time(Source, fs::last_write_time(Source) + std::chrono::seconds(10));
    TResult r = Load(Source);
    EXPECT_EQ(r.X, 7);
    EXPECT_EQ(StoredDate(Cache), FileDateTime(Source));
}

// Each damage is applied to a freshly written, valid cache. The source then changes under its old
// date, so an X of 7 proves that the damage itself forced the parse.
TEST_F(OpenVRMLBinary, DamagedCachesAreRebuiltWithoutLeftovers) {
    struct TCase {
        const char* Why;
        std::function<void()> Damage;
    } cases[] = {
        {"cut after the header", [&] { WriteTextFile(Cache, ReadTextFile(Cache).substr(0, 30)); }},
        {"cut inside the line list",
         [&] {
             // Header and face records remain whole here, so the fault shows only after the faces.
             // Keeping those already read would give two faces instead of one.
             const std::string s = ReadTextFile(Cache);
             WriteTextFile(Cache, s.substr(0, s.size() - 3));
         }},
        {"foreign magic", [&] { Patch(Cache, 1, "WRL", 3); }},
        {"record length beyond the file",
         [&] {
             // The length follows the two code bytes at 24 and 25. The value is 15 below the
             // largest 32-bit integer, so adding a larger offset to it in 32 bits would overflow.
             const std::int32_t huge = 0x7FFFFFF0;
             Patch(Cache, 26, &huge, 4);
         }},
        {"a line record among the faces",
         [&] {
             TOpenBinaryList faces(false), lines(false);
             auto l = std::make_unique<TOpenBinaryIndexedLineSet3D>();
             l->OpenWrite(clRed);
             l->CloseWrite();
             faces.Add(std::move(l));
             // Date and build are the current ones, which leaves the wrong kind of record as the
             // only reason to refuse this cache.
             WriteTextFile(Cache, TOpenVRMLBinary::CacheBytes(faces, lines, FileDateTime(Source),
                                                              GetAppVersionInfo().BuildNumber()));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        WriteTextFile(Source, VrmlTriangleScene(1));
        ASSERT_TRUE(Load(Source).Ok);
        c.Damage();
        ReplaceKeepingDate(Source, VrmlTriangleScene(7));
        TResult r = Load(Source);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Faces, 1) << "records of the damaged cache are dropped";
        EXPECT_EQ(r.X, 7);
        EXPECT_EQ(Load(Source).X, 7) << "the rebuilt cache is used";
    }
}

TEST_F(OpenVRMLBinary, SourceOnlyInTheFolderArchive) {
    WriteTextFile(Dir / "parts/p.wrl", VrmlTriangleScene(3));
    TSysZipWriter::SaveToFile(Dir / "parts.zip", Dir / "parts");
    // With the loose file gone, the entry in parts.zip is the only source left for the same path.
    fs::remove(Dir / "parts/p.wrl");
    const std::string cacheDir = Dir / "cache";
    TResult r = Load(Dir / "parts/p.wrl", cacheDir);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.X, 3);
    ASSERT_TRUE(FileExists(cacheDir + "/p.wrlbin"));
    TDateTime entryDate;
    // The result 2 stands for a date found in the archive; the cache must store this entry's date.
    ASSERT_EQ(TryGetFileOrZipEntryDate(Dir / "parts/p.wrl", entryDate), 2);
    EXPECT_EQ(StoredDate(cacheDir + "/p.wrlbin"), entryDate);
    EXPECT_EQ(Load(Dir / "parts/p.wrl", cacheDir).X, 3);
}

TEST_F(OpenVRMLBinary, FailuresLeaveNothingBehind) {
    // A missing source takes its cache along.
    WriteTextFile(Source, VrmlTriangleScene(1));
    ASSERT_TRUE(Load(Source).Ok);
    fs::remove(Source);
    EXPECT_FALSE(Load(Source).Ok);
    EXPECT_FALSE(FileExists(Cache));

    // Content the conversion refuses: no records, no cache.
    WriteTextFile(Source,
                  "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { point [ "
                  "0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 0 1 9 -1 ] } } ] }");
    // Index 9 points past the three points 0 to 2. The first triangle is valid, so a count of 0
    // shows that a refused file yields no partial result.
    TResult r = Load(Source);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Faces, 0);
    EXPECT_FALSE(FileExists(Cache));

    // A cache folder that cannot be made: the records all the same.
    WriteTextFile(Source, VrmlTriangleScene(1));
    // A plain file takes the place of the parent folder, so "blocked/sub" cannot be created. The
    // load still succeeds, only without a cache.
    WriteTextFile(Dir / "blocked", "a file where the folder should be");
    TResult blocked = Load(Source, Dir / "blocked/sub");
    EXPECT_TRUE(blocked.Ok);
    EXPECT_EQ(blocked.X, 1);
}

TEST_F(OpenVRMLBinary, RepairsChangeTheTextReadNotTheFile) {
    const std::string text =
        "#VRML V2.0 utf8\r\n"
        "Background {\r\n"
        "  skyColor [ 0 0 1 ]\r\n"
        "  }\r\n"
        "Transform {\r\n"
        "  scale 0.001 0.001 0.001\r\n"
        "  children [ Shape { geometry IndexedFaceSet { coord Coordinate { "
        "point [ 0 0 0, 1000 0 0, 0 1000 0 ] } coordIndex [ 0 1 2 -1 ] } } ]\r\n"
        "}\r\n";
    WriteTextFile(Source, text);
    const auto date = fs::last_write_time(Source);
    TResult plain = Load(Source);
    EXPECT_EQ(plain.X, 1);
    // Without a cache the next load has to read the text again, which is where the repairs act.
    fs::remove(Cache);
    TResult fixed =
        Load(Source, "",
             {TOpenVRMLBinary::fsRemoveBackground, TOpenVRMLBinary::fsFixScaleToMillimeter,
              TOpenVRMLBinary::fsBackupOriginalFile});
    EXPECT_TRUE(fixed.Ok);
    // Unrepaired, 1000 times the scale 0.001 gave 1. With the scale replaced by 1 the point keeps
    // its 1000.
    EXPECT_EQ(fixed.X, 1000);
    EXPECT_EQ(ReadTextFile(Source), text) << "the user's file byte for byte";
    EXPECT_EQ(fs::last_write_time(Source), date);
    // The set includes fsBackupOriginalFile, yet no copy appears beside the source.
    EXPECT_FALSE(FileExists(Dir / "part.org.wrl"));
    EXPECT_EQ(StoredDate(Cache), FileDateTime(Source));
}

// A null After means that nothing is removed: the call returns false and the text must equal
// Before.
TEST(OpenVRMLBinaryRepairs, RemoveBackground) {
    struct TCase {
        const char* Why;
        const char* Before;
        const char* After;
    } cases[] = {
        {"the node up to the line that closes it",
         "A\nBackground {\n skyColor [ 0 0 1 ]\n  }\nB\n}\n", "A\nB\n}\n"},
        {"without regard to case", "bACKGROUND {\n}\nB\n", "B\n"},
        {"a node closed on its own line goes alone", "Background { skyColor 0 0 1 }\nB\n}\n",
         "B\n}\n"},
        {"only at the start of a line", "  Background {\n}\n", nullptr},
        {"only the first node", "Background {\n}\nBackground {\n}\n", "Background {\n}\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TStringList sl;
        sl.LineBreak = "\n";
        sl.SetText(c.Before);
        EXPECT_EQ(TOpenVRMLBinary::RemoveBackground(sl), c.After != nullptr);
        EXPECT_EQ(sl.Text(), c.After ? c.After : c.Before);
    }
}

// 0.0015, 10.001 and 0.001e2 all contain the characters 0.001 but are other numbers, so they stay.
// A sign or a trailing comma is kept around the new 1.
TEST(OpenVRMLBinaryRepairs, FixScaleReplacesWholeNumbersOnly) {
    struct TCase {
        const char* Before;
        const char* After;
    } cases[] = {
        {"scale 0.001 0.001 0.001", "scale 1 1 1"},
        {"scale 0.0015 10.001 0.001", "scale 0.0015 10.001 1"},
        {"scale -0.001 0.001e2 +0.001,", "scale -1 0.001e2 +1,"},
        {"0.001", "1"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TOpenVRMLBinary::ReplaceMilliScale(c.Before), c.After) << c.Before;
    }
    // From the first Transform line on, only the first line with a scale.
    TStringList sl;
    sl.LineBreak = "\n";
    sl.SetText("scale 0.001\nTRANSFORM {\nchildren\n Scale 0.001 0.001 0.001\nscale 0.001\n");
    // The scale above TRANSFORM is passed over, and the last one stays because the search ends at
    // the first scale line found. Keywords match in either case.
    EXPECT_TRUE(TOpenVRMLBinary::FixScaleToMillimeter(sl));
    EXPECT_EQ(sl.Text(), "scale 0.001\nTRANSFORM {\nchildren\n Scale 1 1 1\nscale 0.001\n");
    // The Transform line itself counts. Its "scale 2 2 2" ends the search, so the 0.001 below is
    // not reached.
    sl.SetText("Transform { scale 2 2 2\nscale 0.001\n");
    EXPECT_FALSE(TOpenVRMLBinary::FixScaleToMillimeter(sl)) << "the first scale line had none";
}
