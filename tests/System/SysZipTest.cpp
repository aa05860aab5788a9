// Tests of the zip reader and writer: safe extraction, the empty archive, folder packing.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "QvTestSupport.h"
#include "SysWin.Files.h"
#include "SysZipDir.h"
#include "SysZipWriter.h"

namespace {
// Writes an archive with the given entries as stored; Link marks an entry as a Unix link.
struct TCraftedEntry {
    // Name reaches libzip as it stands, so a test can store "..", a leading slash or backslashes.
    // For a link, Data is the path the link points to.
    std::string Name, Data;
    bool Link = false;
};

// The ASSERT macros need a void function, and a failure in here ends only this helper: the calling
// test goes on with whatever archive there is.
void WriteCraftedZip(const std::string& fileName, const std::vector<TCraftedEntry>& entries) {
    int err = 0;
    zip_t* z = zip_open(fileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.Data.data(), e.Data.size(), 0);
        zip_int64_t idx = zip_file_add(z, e.Name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0) << e.Name;
        if (e.Link) {
            // For Unix entries the upper 16 bits of the external attributes hold the file mode:
            // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000. Without it the entry would be a
            // plain file that contains a path.
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
        }
    }
    // Only zip_close writes the archive to disk, so a test can open the file once this has
    // succeeded.
    ASSERT_EQ(zip_close(z), 0);
}
} // namespace

TEST(TSysZip, EntryNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* Name;
        bool Safe;
        const char* Normalised;
    };
    // Backslashes count as separators and come out as slashes. A ".." part is refused even where
    // the path would stay inside, as "a\..\x" would end at "x"; dots within a longer part, as in
    // "a..b", are allowed.
    for (const Case& c :
         {Case{"a/b.txt", true, "a/b.txt"}, Case{"a\\b.txt", true, "a/b.txt"},
          Case{"../evil", false, ""}, Case{"a/../../x", false, ""}, Case{"a\\..\\x", false, ""},
          Case{"/abs", false, ""}, Case{"C:\\x", false, ""}, Case{"a..b/c", true, "a..b/c"}}) {
        std::string name;
        EXPECT_EQ(TrySafeZipEntryName(c.Name, name), c.Safe) << c.Name;
        if (c.Safe) {
            EXPECT_EQ(name, c.Normalised);
        }
    }
}

TEST(TSysZip, CraftedArchiveExtractsNothingOutsideItsFolder) {
    TTempFolder tmp;
    const std::string root = tmp / "work/root";
    for (const auto& bad : std::vector<TCraftedEntry>{{"../evil", "x"},
                                                      {"/abs", "x"},
                                                      {"link", "/etc/passwd", true},
                                                      {"sub\\..\\..\\evil2", "x"}}) {
        // The good entry comes first on purpose: if names were checked one by one while
        // extracting, good.txt would already be on disk when the bad entry is met.
        WriteCraftedZip(tmp / "bad.zip", {{"good.txt", "ok"}, bad});
        TSysZipReader reader;
        ASSERT_TRUE(reader.Open(tmp / "bad.zip")) << reader.LastError();
        try {
            reader.ExtractAllFiles(root);
            FAIL() << bad.Name;
        } catch (const eSysZipReader& e) {
            EXPECT_NE(std::string(e.what()).find("unsafe entry"), std::string::npos);
        }
        EXPECT_FALSE(FileExists(root + "/good.txt")) << bad.Name;
    }
    // Seen from work/root, both "../evil" and "sub\..\..\evil2" lead to the folder work, one level
    // up. These files would be there if a name had been followed.
    EXPECT_FALSE(FileExists(tmp / "work/evil"));
    EXPECT_FALSE(FileExists(tmp / "evil"));
    EXPECT_FALSE(FileExists(tmp / "work/evil2"));
}

// A name twice (names compare without regard to case) would give the later entry's bytes for
// the first one's: the archive is refused, and nothing is written.
TEST(TSysZip, AnArchiveWithANameTwiceIsRefused) {
    TTempFolder tmp;
    WriteCraftedZip(tmp / "twice.zip", {{"qvx-main.ini", "[a]"}, {"QVX-Main.ini", "[b]"}});
    TSysZipReader reader;
    ASSERT_TRUE(reader.Open(tmp / "twice.zip")) << reader.LastError();
    try {
        reader.ExtractAllFiles(tmp / "out");
        FAIL() << "extracted";
    } catch (const eSysZipReader& e) {
        // The message gives the second entry in its own spelling, which shows that the clash was
        // found at the later entry although the two names differ only in case.
        EXPECT_NE(std::string(e.what()).find("entry twice (QVX-Main.ini)"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(FileExists(tmp / "out/qvx-main.ini"));
}

TEST(TSysZip, EntriesThatExpandBeyondTheLimitAreRefusedBeforeExpanding) {
    TTempFolder tmp;
    struct Case {
        const char* Why;
        std::vector<TCraftedEntry> Entries;
    };
    // With a limit of 1000, the first case breaks it with one entry of 1001 bytes. In the second
    // each entry fits with 600 bytes, and only their sum of 1200 is too much.
    const Case Cases[] = {
        {"one entry too large", {{"good.txt", "ok"}, {"big.stp", std::string(1001, 'x')}}},
        {"together too large",
         {{"a.stp", std::string(600, 'x')}, {"b.stp", std::string(600, 'y')}}},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Why);
        // Each case gets a folder of its own that does not exist yet, so its absence afterwards
        // shows that the sizes were checked before even the target folder was made.
        const std::string root = tmp / c.Why;
        WriteCraftedZip(tmp / "big.zip", c.Entries);
        TSysZipReader reader;
        reader.MaxExpandedSize = 1000;
        ASSERT_TRUE(reader.Open(tmp / "big.zip")) << reader.LastError();
        try {
            reader.ExtractAllFiles(root);
            ADD_FAILURE() << "extracted";
        } catch (const eSysZipReader& e) {
            EXPECT_NE(std::string(e.what()).find("Datei zu groß"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(FolderExists(root)) << "nothing written";
    }
    WriteCraftedZip(tmp / "big.zip", Cases[0].Entries);
    TSysZipReader single;
    single.MaxExpandedSize = 1000;
    ASSERT_TRUE(single.Open(tmp / "big.zip"));
    // ExtractToFile reports the refusal by returning false and setting LastError, where
    // ExtractAllFiles throws.
    EXPECT_FALSE(single.ExtractToFile("big.stp", tmp / "one.stp")) << "a single entry too";
    EXPECT_NE(single.LastError().find("Datei zu groß"), std::string::npos) << single.LastError();
    WriteCraftedZip(tmp / "fits.zip", {{"a.stp", std::string(1000, 'x')}});
    TSysZipReader reader;
    reader.MaxExpandedSize = 1000;
    ASSERT_TRUE(reader.Open(tmp / "fits.zip"));
    reader.ExtractAllFiles(tmp / "fits");
    EXPECT_EQ(ReadTextFile(tmp / "fits/a.stp").size(), 1000u) << "the limit itself is allowed";
}

// The archive with every entry's headers set to claim Size bytes expanded.
void ClaimSizes(const std::string& fileName, uint32_t Size) {
    std::string data = ReadTextFile(fileName);
    // The expanded size stands 24 bytes into a central directory header and 22 bytes into a local
    // one. Both are patched, so that the two places agree on the false size.
    for (const auto& [sig, offset] : {std::pair<std::string, size_t>{"PK\x01\x02", 24},
                                      std::pair<std::string, size_t>{"PK\x03\x04", 22}}) {
        // This is a plain byte search, so it relies on the signatures not turning up inside packed
        // data. Each search resumes behind the 4 signature bytes just found.
        for (size_t at = data.find(sig); at != std::string::npos; at = data.find(sig, at + 4)) {
            for (int b = 0; b < 4; ++b) {
                // Zip numbers are little-endian: 1000 is 0x3E8 and is written as E8 03 00 00.
                data[at + offset + b] = static_cast<char>((Size >> (8 * b)) & 0xFF);
            }
        }
    }
    WriteTextFile(fileName, data);
}

TEST(TSysZip, WhatEntriesReallyExpandToCountsAgainstTheLimits) {
    TTempFolder tmp;
    struct Case {
        const char* Why;
        std::vector<TCraftedEntry> Entries;
        int64_t Limit;
    };
    const std::string half(400 << 10, 'a');
    const std::string twice(3 << 20, 'b');
    // Every entry claims 1000 bytes, so the claims add up to 4000 at most and pass any check of
    // the headers. Four times 409600 is 1638400, above the limit of 1048576, though each entry
    // alone is below it. The last case expands to 8 MiB under a limit of 64 MiB, so there it is
    // the packing ratio and not the size that must lead to the refusal.
    const Case cases[] = {
        {"four entries that understate, too much together",
         {{"1.stp", half}, {"2.stp", half}, {"3.stp", half}, {"4.stp", half}},
         1 << 20},
        {"one entry that understates beyond the limit", {{"big.stp", twice}}, 1 << 20},
        {"one entry that understates packed beyond 1 to 1000",
         {{"big.stp", std::string(8 << 20, 0)}},
         int64_t(64) << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string archive = tmp / "claims.zip";
        WriteCraftedZip(archive, c.Entries);
        ClaimSizes(archive, 1000);
        const std::string root = tmp / c.Why;
        TSysZipReader reader;
        reader.MaxExpandedSize = c.Limit;
        ASSERT_TRUE(reader.Open(archive)) << reader.LastError();
        // No FAIL is needed in the try block: if nothing is thrown, error stays empty and the
        // search for the message below fails.
        std::string error;
        try {
            reader.ExtractAllFiles(root);
        } catch (const eSysZipReader& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("Datei zu groß"), std::string::npos) << error;
        std::error_code ec;
        int64_t left = 0;
        // With the error code given, a root that was never created yields an empty walk instead of
        // an exception, and left stays 0.
        for (const auto& f : std::filesystem::recursive_directory_iterator(root, ec)) {
            left += f.is_regular_file() ? static_cast<int64_t>(f.file_size()) : 0;
        }
        EXPECT_EQ(left, 0) << "a refused archive leaves no file";
        TSysZipReader single;
        single.MaxExpandedSize = c.Limit;
        ASSERT_TRUE(single.Open(archive));
        TMemoryStream mem;
        const bool read = single.ExtractToStream(c.Entries.back().Name, mem);
        // With four entries the last one alone, 409600 bytes, is within the limit, so its result
        // is left open. The check is for the archives whose only entry is too much.
        if (c.Entries.size() == 1) {
            EXPECT_FALSE(read) << "a single entry too";
            EXPECT_LE(mem.Size(), c.Limit) << "nothing beyond the limit is held";
        }
    }
}

TEST(TSysZip, ASaveRemovesWhatKilledSavesOfTheSameFileLeft) {
    TTempFolder tmp;
    WriteTextFile(tmp / "w/qvx-main.ini", "[a]\r\n");
    const pid_t gone = fork();
    if (gone == 0) {
        // _exit ends the child at once, without running the exit handlers or flushing the output
        // buffers it inherited from the test program.
        _exit(0);
    }
    // Waiting also reaps the child. Until then it would remain as a zombie, and its id would still
    // count as an existing process.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    // The parent of the test process serves as a running process other than this one.
    const std::string alive = std::to_string(getppid());
    struct Case {
        std::string Name;
        bool Removed;
    };
    // A leftover is known by the saved file's full name, ".~", a process id, "-", a number and
    // ".zip.tmp", with or without a further ending. It goes only if that process is gone; a name
    // without an id, like the last one, is kept.
    const Case cases[] = {
        {"p.qvx.~" + dead + "-1.zip.tmp", true},
        {"p.qvx.~" + dead + "-2.zip.tmp.Xy12ab", true}, // libzip's own while it closed
        {"p.qvx.~" + alive + "-1.zip.tmp", false},      // a save that is still running
        {"q.qvx.~" + dead + "-1.zip.tmp", false},       // another design's
        {"p.qvx.~notes.txt", false},
        {"p.qvx.~-1.zip.tmp", false},
    };
    for (const Case& c : cases) {
        WriteTextFile(tmp / c.Name, std::string(1000, 'x'));
    }
    // Saving p.qvx is what clears the leftovers; no separate call is made for it.
    TSysZipWriter::SaveToFile(tmp / "p.qvx", tmp / "w");
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(tmp / c.Name), !c.Removed) << c.Name;
    }
    EXPECT_TRUE(TSysZipReader::IsZipFile(tmp / "p.qvx"));
}

TEST(TSysZip, PackAndReadBackAFolder) {
    TTempFolder tmp;
    WriteTextFile(tmp / "w/qvx-main.ini", "[a]\r\n\tk=1\r\n");
    WriteTextFile(tmp / "w/sub/part.stl", "solid");
    // An empty folder has no file whose path could bring it back, so it needs an entry of its own,
    // "empty/", which is checked below.
    ForceFolderPath(tmp / "w/empty");
    TSysZipWriter::SaveToFile(tmp / "p.qvx", tmp / "w");
    EXPECT_TRUE(TSysZipReader::IsZipFile(tmp / "p.qvx"));
    EXPECT_FALSE(FileExists(tmp / "p.zip")); // no temporary name that a user's file could have

    TSysZipReader reader;
    ASSERT_TRUE(reader.Open(tmp / "p.qvx"));
    std::unique_ptr<TStringList> files(reader.CreateFileList());
    // Sorting makes the comparison independent of the order in which the folder was packed.
    files->SetSorted(true);
    EXPECT_EQ(files->CommaText(), "qvx-main.ini,sub/part.stl");
    std::unique_ptr<TStringList> dirs(reader.CreateDirList());
    EXPECT_GE(dirs->IndexOf("empty/"), 0);
    reader.ExtractAllFiles(tmp / "out");
    EXPECT_EQ(ReadTextFile(tmp / "out/sub/part.stl"), "solid");
    EXPECT_TRUE(FolderExists(tmp / "out/empty"));

    TMemoryStream ms;
    // The old content shows that a failed extraction empties the stream, so a caller never takes
    // stale bytes for the entry's.
    ms.WriteString("stale");
    EXPECT_FALSE(reader.ExtractToStream("missing.txt", ms));
    EXPECT_EQ(ms.Size(), 0);
    EXPECT_EQ(reader.LastError(), "file not found (missing.txt)");
    WriteTextFile(tmp / "dest.txt", "old");
    // A miss also removes a file that was already at the target: dest.txt held "old" and is gone
    // afterwards. LastError carries the exception's class name here, but not after
    // ExtractToStream.
    EXPECT_FALSE(reader.ExtractToFile("missing.txt", tmp / "dest.txt"));
    EXPECT_FALSE(FileExists(tmp / "dest.txt"));
    EXPECT_EQ(reader.LastError(), "eSysZipReader: file not found (missing.txt)");
    // The lookup ignores case and takes backslashes for slashes, so this finds sub/part.stl.
    EXPECT_TRUE(reader.ExtractToFile("SUB\\part.stl", tmp / "dest.txt"));
    TDateTime dt = 0;
    EXPECT_TRUE(reader.ExtractDateTime("qvx-main.ini", dt));
    EXPECT_GT(dt, 0);
}

TEST(TSysZip, EnumeratorWalksTheItemsInArchiveOrder) {
    TTempFolder tmp;
    WriteTextFile(tmp / "w/a.txt", "12345");
    WriteTextFile(tmp / "w/sub/b.txt", "");
    TSysZipWriter::SaveToFile(tmp / "p.zip", tmp / "w");
    TSysZipReader reader;
    EXPECT_FALSE(reader.GetEnumerator().MoveNext()) << "closed reader";
    ASSERT_TRUE(reader.Open(tmp / "p.zip"));
    // A new enumerator stands before the first item; MoveNext must have returned true before
    // Current may be read.
    auto e = reader.GetEnumerator();
    EXPECT_THROW(e.Current(), EAssertionFailed) << "before the first MoveNext";

    std::unique_ptr<TStringList> all(reader.CreateFileAndDirList());
    std::vector<std::string> names;
    for (const TZipItem& item : reader.GetEnumerator()) {
        // names holds the items seen so far, so its size before the push is the position expected:
        // 0 for the first item, 1 for the second.
        EXPECT_EQ(item.Index, static_cast<int64_t>(names.size()));
        names.push_back(item.FileName);
        EXPECT_EQ(item.IsDirectory, item.FileName.back() == '/');
        if (item.FileName == "a.txt") {
            EXPECT_EQ(item.UncompressedSize, 5);
            EXPECT_GT(item.LastModified, 0);
        }
    }
    // An ASSERT, because the loop below indexes both lists with the same i and needs them equally
    // long.
    ASSERT_EQ(static_cast<int>(names.size()), all->Count());
    for (int i = 0; i < all->Count(); ++i) {
        EXPECT_EQ(names[i], all->Strings(i));
    }
    while (e.MoveNext()) {
    }
    EXPECT_FALSE(e.MoveNext()) << "stays at the end";
    reader.Close();
}

TEST(TSysZip, EmptyArchiveAndFailuresLeaveTheTargetAlone) {
    TTempFolder tmp;
    ForceFolderPath(tmp / "empty");
    TSysZipWriter::SaveToFile(tmp / "e.zip", tmp / "empty");
    // An archive without entries consists only of the end record of 22 bytes. Open accepts it, but
    // the reader's IsZipFile says false, so the two answers must not be taken for one another.
    EXPECT_EQ(FileSizeOrMinus(tmp / "e.zip"), 22);
    EXPECT_FALSE(TSysZipReader::IsZipFile(tmp / "e.zip"));
    TSysZipReader reader;
    EXPECT_TRUE(reader.Open(tmp / "e.zip"));
    WriteTextFile(tmp / "t.txt", "PK not really");
    EXPECT_FALSE(TSysZipReader::IsZipFile(tmp / "t.txt"));
    EXPECT_FALSE(TSysZipReader::IsZipFile(tmp / "missing"));
    EXPECT_FALSE(reader.Open(tmp / "t.txt"));
    // rfind from position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(reader.LastError().rfind("eSysZipReader: ", 0), 0u);

    WriteTextFile(tmp / "keep.qvx", "old");
    // The source folder does not exist. The save must fail before it replaces the target, which
    // still reads "old" afterwards.
    EXPECT_THROW(TSysZipWriter::SaveToFile(tmp / "keep.qvx", tmp / "nodir"), eSysZipWriter);
    EXPECT_EQ(ReadTextFile(tmp / "keep.qvx"), "old");

    // An archive that stands for its folder gives the entry of a missing file.
    WriteTextFile(tmp / "Parts/A.wrl", "#VRML");
    TSysZipWriter::SaveToFile(tmp / "Parts.zip", tmp / "Parts");
    std::filesystem::remove_all(tmp / "Parts");
    std::unique_ptr<TStream> stream;
    // Parts/A.wrl is no longer on disk, so it is looked up as A.wrl in Parts.zip beside it. The
    // result 2 means found in the archive, 0 found in neither place; the date function below
    // returns 2 in the same way.
    EXPECT_EQ(TryOpenFileOrZipEntry(tmp / "Parts/A.wrl", stream), 2);
    EXPECT_EQ(stream->ReadRest(), "#VRML");
    EXPECT_EQ(TryOpenFileOrZipEntry(tmp / "Parts/B.wrl", stream), 0);
    TDateTime dt;
    EXPECT_EQ(TryGetFileOrZipEntryDate(tmp / "Parts/A.wrl", dt), 2);
}

TEST(TSysZipDir, ArchiveUsedLikeAFolder) {
    TTempFolder tmp;
    const std::string file = tmp / "cache.zip";
    {
        // The block ends the object's life before the file is checked, since it is the destructor
        // that removes an empty archive in this mode.
        TSysZipDir dir(TSysZipDir::mReadWriteDeleteEmpty);
        dir.Open(file);
        EXPECT_EQ(FileSizeOrMinus(file), 22);
        // Unlike the reader's function of the same name, this one also accepts an archive without
        // entries.
        EXPECT_TRUE(TSysZipDir::IsZipFile(file));
        EXPECT_FALSE(TSysZipReader::IsZipFile(file)); // no entry to read
    }
    EXPECT_FALSE(FileExists(file)); // an empty archive goes with the object
    {
        TSysZipDir dir(TSysZipDir::mReadWrite);
        dir.Open(file);
    }
    EXPECT_EQ(FileSizeOrMinus(file), 22);

    TSysZipDir dir(TSysZipDir::mReadWriteDeleteEmpty);
    dir.Open(file);
    TMemoryStream first("one"), second("two");
    dir.AddFromStream("a\\b.txt", first);
    EXPECT_EQ(dir.State(), TSysZipDir::sWrite);
    // Both spellings name one entry, so the second add replaces the first: the text read back is
    // "two" and the list holds a single file.
    dir.AddFromStream("a/b.txt", second);
    EXPECT_TRUE(dir.FileExists("a\\b.txt"));
    EXPECT_TRUE(dir.FileExists("a/b.txt"));
    TMemoryStream out;
    dir.ExtractToStream("a/b.txt", out); // written, then reopened for reading
    EXPECT_EQ(dir.State(), TSysZipDir::sRead);
    EXPECT_EQ(out.DataString(), "two");
    std::unique_ptr<TStringList> files(dir.CreateFileList());
    EXPECT_EQ(files->CommaText(), "a/b.txt");

    // A missing entry throws eSysZipDirMinor; the Try form turns the same failure into false and
    // keeps its text in LastError.
    EXPECT_THROW(dir.ExtractToStream("none.txt", out), eSysZipDirMinor);
    EXPECT_FALSE(dir.TryExtractToFile("none.txt", tmp / "x"));
    EXPECT_EQ(dir.LastError(), "eSysZipDirMinor: no file \"none.txt\"");
    EXPECT_TRUE(dir.Delete("a/b.txt"));
    EXPECT_FALSE(dir.Delete("a/b.txt"));
    dir.Close();
    // The mode is the one that deletes empty archives, yet after Close the file is still there:
    // dir itself is still alive.
    EXPECT_EQ(FileSizeOrMinus(file), 22); // the last entry gone: an empty archive again

    // Three bytes begin like a zip signature but are too few for its four.
    WriteTextFile(tmp / "abc", "PK\x05");
    EXPECT_FALSE(TSysZipDir::IsZipFile(tmp / "abc"));
}

TEST(TSysZipDir, FastEntriesAndEntriesFromAFileReadBackAsWritten) {
    TTempFolder tmp;
    const std::string file = tmp / "cache.zip";
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "<Point Id=\"" + std::to_string(i) + "\" P=\"1.25;2.5;" + std::to_string(i % 97) +
                "\" />\r\n";
    }
    const std::string staged = tmp / "staged.xml";
    WriteTextFile(staged, text);
    {
        TSysZipDir dir(TSysZipDir::mReadWrite);
        dir.Open(file);
        TMemoryStream fast(text), old(text);
        dir.AddFromStream("fast.xml", fast, TSysZipDir::cFast);
        dir.AddFromStream("default.xml", old);
        // The file is read only at Flush, so it must exist until then and may be deleted right
        // after. A file already missing is refused at the call, as the next line shows, and leaves
        // no entry behind.
        dir.AddFromFileAtFlush("staged.xml", staged, TSysZipDir::cFast);
        EXPECT_THROW(dir.AddFromFileAtFlush("none.xml", tmp / "none.xml"), eSysZipDir);
        dir.Flush();
        ::unlink(staged.c_str());
        // The archive holds the text three times and is still smaller than one copy, so the fast
        // entries must be compressed too, not merely stored.
        EXPECT_LT(FileSizeOrMinus(file), static_cast<int64_t>(text.size())); // deflated
    }
    TSysZipDir dir(TSysZipDir::mReadOnly);
    dir.Open(file);
    for (const char* name : {"fast.xml", "default.xml", "staged.xml"}) {
        TMemoryStream out;
        dir.ExtractToStream(name, out);
        // Comparing inside EXPECT_TRUE prints only the entry's name on failure; EXPECT_EQ would
        // print both long texts.
        EXPECT_TRUE(out.DataString() == text) << name;
    }
    EXPECT_FALSE(dir.FileExists("none.xml"));
}

namespace {
TEST(TSysZipDir, ArchiveThatCannotBeOpenedStaysClosed) {
    TTempFolder tmp;
    // A folder where the archive should be: neither reading nor writing can open it.
    const std::string file = tmp / "cache.zip";
    std::filesystem::create_directory(file);
    TSysZipDir dir(TSysZipDir::mReadWriteDeleteEmpty);
    EXPECT_FALSE(dir.TryOpen(file));
    TMemoryStream data("one");
    // The second attempt shows that a failed one leaves nothing behind: the object is closed again
    // and behaves the same.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_ANY_THROW(dir.AddFromStream("a.txt", data)) << attempt;
        EXPECT_EQ(TSysZipDir::sClosed, dir.State()) << attempt;
        // On a closed archive FileExists throws instead of returning false, so "not open" cannot
        // be mistaken for "no such entry".
        EXPECT_THROW(dir.FileExists("a.txt"), eSysZipDir) << attempt;
        EXPECT_FALSE(dir.IsOpen()) << attempt;
    }
    // The delete-empty mode must not touch what stands at the path when the archive was never
    // opened.
    EXPECT_TRUE(std::filesystem::is_directory(file));
}
} // namespace
