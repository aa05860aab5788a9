// Tests of the logger: log lines, batching, error file, worker threads and locked files.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysLogger.h"

namespace {

namespace fs = std::filesystem;

// Checks the logger by reading back the files it writes into a temporary folder. Entries first
// wait in memory and are written in batches: when 1000 wait and another one comes, on an error, on
// Flush() or when an active phase ends. SetFileName() records an entry of its own, which the
// expected line counts include. Worker threads may record entries, but only the main thread writes
// them to the files. The helpers at the top split a written line into its fields.
TStringList FileLines(const std::string& FileName) {
    TStringList lines;
    if (fs::exists(FileName)) {
        lines.SetText(ReadTextFile(FileName));
    }
    return lines;
}

// Field Index of a log line; the message (field 4) runs to the end, as it may hold ";".
std::string FieldOf(const std::string& Line, int Index) {
    size_t pos = 0;
    // Each step moves behind the next ";". The line must hold enough of them: a failed find gives
    // npos, and npos + 1 wraps to 0, the start of the line.
    for (int i = 0; i < Index; ++i) {
        pos = Line.find(';', pos) + 1;
    }
    return Index == 4 ? Line.substr(pos) : Line.substr(pos, Line.find(';', pos) - pos);
}

std::string MessageOf(const std::string& Line) {
    return FieldOf(Line, 4);
}

class LoggerTest : public ::testing::Test {
protected:
    TTempFolder Dir;
    std::string Log = Dir / "logs/run.log.txt";
    // The category goes between the base name and the last extension.
    std::string ErrorLog = Dir / "logs/run.log-lcError.txt";
};

TEST(TLogItem, LineHoldsAllFieldsAndEscapesLineBreaks) {
    // The line break is written as the visible characters \r\n, so one entry stays one line and
    // the text after it cannot pass for a second entry. The semicolons may stay, as the message is
    // the last field.
    TLogItem item(7, lcWarn, EncodeDateTime(2024, 5, 17, 9, 41, 3, 45), 1234,
                  "Key=1;Next=2\r\n8;2024-01-01 00:00:00.000;lcError;1;forged");
    EXPECT_EQ(item.AsString(), "7;2024-05-17 09:41:03.045;lcWarn;1234;Key=1;Next=2\\r\\n8;"
                               "2024-01-01 00:00:00.000;lcError;1;forged");
}

TEST_F(LoggerTest, ThousandEntriesWaitAndTheNextOneWrites) {
    TSysLogger logger;
    logger.SetFileName(Log); // records entry 1
    // Together with the entry from SetFileName this makes exactly 1000, which is not yet enough to
    // write.
    for (int i = 2; i <= 1000; ++i) {
        logger.Add(lcInfo, "entry");
    }
    EXPECT_FALSE(fs::exists(Log));
    EXPECT_EQ(logger.PendingCount(), 1000u);
    logger.Add(lcHint, "the 1001st");
    ASSERT_TRUE(fs::exists(Log));
    TStringList lines = FileLines(Log);
    ASSERT_EQ(lines.Count(), 1001);
    EXPECT_EQ(MessageOf(lines[0]), "LogFileName=\"" + Log + "\"");
    EXPECT_EQ(lines[1000].substr(0, 5), "1001;");
    EXPECT_EQ(MessageOf(lines[1000]), "the 1001st");
    // The entry that triggers the write goes out with the batch.
    EXPECT_EQ(logger.PendingCount(), 0u);
    EXPECT_FALSE(fs::exists(ErrorLog));
}

TEST_F(LoggerTest, ErrorEntryIsInBothFilesWhenTheCallReturns) {
    TSysLogger logger;
    // Recorded before there is a file; it waits and becomes the first line.
    logger.Add("before the file name");
    logger.SetFileName(Log);
    logger.Add(lcWarn, "warned");
    // No Flush() follows: the error itself has both files written before the call returns.
    logger.Error("broken %s", {"part"});
    TStringList all = FileLines(Log);
    // The early entry, the file name, the warning and the error.
    ASSERT_EQ(all.Count(), 4);
    EXPECT_EQ(MessageOf(all[0]), "before the file name");
    EXPECT_EQ(MessageOf(all[3]), "broken part");
    TStringList errors = FileLines(ErrorLog);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors[0], all[3]);
    EXPECT_NE(errors[0].find(";lcError;"), std::string::npos);
    // the next batch is appended
    logger.Add("later");
    logger.Flush();
    EXPECT_EQ(FileLines(Log).Count(), 5);
}

TEST_F(LoggerTest, LinesAreWrittenInUtf8) {
    TSysLogger logger;
    logger.SetFileName(Log);
    logger.Add(lcInfo, "Adaption zugefügt: Größe ½");
    logger.Flush();
    TStringList lines = FileLines(Log);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(MessageOf(lines[1]), "Adaption zugefügt: Größe ½");
}

TEST_F(LoggerTest, NoneEntriesAreNotRecordedAndTakeNoNumber) {
    TSysLogger logger;
    logger.Add(lcInfo, "a");
    logger.Add(lcNone, "b");
    logger.Add(lcInfo, "c");
    EXPECT_EQ(logger.PendingCount(), 2u);
    ASSERT_TRUE(logger.Last());
    // Entry "b" used up no number, so "c" directly follows "a".
    EXPECT_EQ(logger.Last()->Id(), 2);
    EXPECT_EQ(logger.Last()->Msg(), "c");
}

TEST_F(LoggerTest, WorkerEntriesAreWrittenByTheFlushingThread) {
    TSysLogger logger;
    logger.SetFileName(Log);
    // Writes the file name entry now, so that the worker's entries start at index 1.
    logger.Flush();
    const std::int32_t mainId = static_cast<std::int32_t>(gettid());
    std::atomic<std::int32_t> workerId{0};
    std::atomic<int> notified{0};
    // Also called for entries of other threads and without waiting for a flush: both worker
    // entries are counted before the main thread adds anything.
    logger.SetOnAddItem([&](const TLogItem& Item) {
        if (Item.ThreadId() != mainId) {
            ++notified;
        }
    });
    std::thread worker([&] {
        workerId = static_cast<std::int32_t>(gettid());
        logger.Add("from the worker");
        logger.Error("worker failed");
        // Has no effect on the files when called from a worker.
        logger.Flush();
    });
    worker.join();
    // the worker's error asked for a flush, but only the GUI thread writes
    EXPECT_EQ(FileLines(Log).Count(), 1);
    EXPECT_FALSE(fs::exists(ErrorLog));
    EXPECT_EQ(notified, 2);
    logger.Add("main again"); // the pending request makes this entry flush
    TStringList lines = FileLines(Log);
    // The file name, the worker's two entries in their order, and the new one.
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(MessageOf(lines[1]), "from the worker");
    EXPECT_EQ(FieldOf(lines[1], 3), std::to_string(workerId));
    EXPECT_NE(workerId, mainId);
    EXPECT_EQ(FileLines(ErrorLog).Count(), 1);
}

TEST_F(LoggerTest, ConcurrentWorkersAndFlushesLoseNoEntry) {
    TSysLogger logger;
    logger.SetFileName(Log);
    std::atomic<long> seen{0};
    // Each message is one character long, so the sum of lengths equals the number of entries. Set
    // after SetFileName, whose entry is therefore not counted.
    logger.SetOnAddItem(
        [&](const TLogItem& Item) { seen += static_cast<long>(Item.Msg().size()); });
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                logger.Add(lcInfo, "w");
            }
        });
    }
    // active phases come and go on the GUI thread while the workers record
    for (int i = 0; i < 50; ++i) {
        // Pushing true keeps the logger active throughout, so no worker entry is dropped, and the
        // pop below flushes once more.
        logger.PushActive(true);
        logger.Flush();
        std::this_thread::yield();
        logger.PopActive();
    }
    for (auto& w : workers) {
        w.join();
    }
    // Only after all workers have joined can this flush catch their last entries.
    logger.Flush();
    EXPECT_EQ(FileLines(Log).Count(), 1 + 4 * 500);
    EXPECT_EQ(seen, 4 * 500);
}

TEST_F(LoggerTest, LockedLogFileMovesToTheNextNumberedName) {
    TSysLogger logger;
    logger.SetFileName(Log);
    logger.Flush();
    int fd = ::open(Log.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the opened file, not to the process, so this second descriptor shuts out
    // the logger although both are in the same process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    logger.Add("while locked");
    logger.Flush();
    ::close(fd);
    // The lock is gone, but the logger stays with the numbered file, so both later entries are
    // found there.
    logger.Add("after the lock");
    logger.Flush();
    const std::string moved = Dir / "logs/run.log-1.txt";
    EXPECT_EQ(FileLines(Log).Count(), 1);
    TStringList lines = FileLines(moved);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(MessageOf(lines[1]), "after the lock");
    // The error file's name still comes from the original name, without the number.
    EXPECT_EQ(logger.TargetFileName(lcError), Dir / "logs/run.log-lcError.txt");
}

TEST_F(LoggerTest, ActivePhases) {
    TSysLogger logger;
    logger.SetFileName(Log);
    logger.PushActive(false);
    logger.Add("hidden");
    // Inactive means that errors are dropped too, not only plain entries.
    logger.Error("hidden too");
    logger.PushActive(true);
    logger.Add("shown in an active phase");
    logger.PopActive(); // a popped true value flushes
    // The file name entry and the one from the active phase.
    EXPECT_EQ(FileLines(Log).Count(), 2);
    logger.PopActive();
    logger.PopActive(); // empty stack: nothing
    logger.SetActive(false);
    EXPECT_TRUE(logger.Active());
    logger.Add("visible");
    logger.Flush();
    TStringList lines = FileLines(Log);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(MessageOf(lines[2]), "visible");
    // formatting is skipped while inactive, so a bad format raises only when active
    logger.PushActive(false);
    EXPECT_NO_THROW(logger.Add("%d", {"text"}));
    logger.PopActive();
    EXPECT_ANY_THROW(logger.Add("%d", {"text"}));
}

TEST_F(LoggerTest, ExceptionAndEventTexts) {
    // AddEvent needs just these two methods of a sender, so a local type will do.
    struct TSender {
        std::string ClassName() const { return "TButton"; }
        std::string Name() const { return "btnOk"; }
    } sender;
    TSysLogger logger;
    const TSysLogger::eMinor e("kaputt");
    logger.Add(e);
    logger.Add("Laden", e);
    logger.Warn("Speichern", e);
    // Returns the text it has logged, so a caller can use it further.
    EXPECT_EQ(logger.Error("Datei %s", {"a.txt"}, e), "Datei a.txt: TSysLogger.eMinor=kaputt");
    logger.AddEvent("Click", &sender);
    // The type has to be given, as it cannot be deduced from nullptr.
    logger.AddEvent<TSender>("Click", nullptr);
    logger.Push("Suche");
    logger.Pop();
    std::vector<std::string> msgs;
    // Set last, so its entry closes the list. The warning and the error above had no file to go to
    // and waited with the others.
    logger.SetFileName(Log);
    logger.Flush();
    TStringList lines = FileLines(Log);
    for (const auto& line : lines) {
        msgs.push_back(MessageOf(line.S));
    }
    EXPECT_EQ(msgs, (std::vector<std::string>{
                        "TSysLogger.eMinor=\"kaputt\"", "Laden TSysLogger.eMinor=\"kaputt\"",
                        "Speichern: TSysLogger.eMinor=kaputt",
                        "Datei a.txt: TSysLogger.eMinor=kaputt", "Click Sender=TButton.btnOk",
                        "Click Sender=nil", "begin Suche", "end", "LogFileName=\"" + Log + "\""}));
}

TEST(LogFile, StartupNameHasAFolderPerDay) {
    // The name stops at the minute: 09:41:30 gives "09-41".
    const std::string name =
        StartupLogFileName("/data/AppData", EncodeDateTime(2024, 5, 17, 9, 41, 30, 0));
    EXPECT_EQ(name, "/data/AppData/log 2024-05-17/09-41.log.txt");
    TSysLogger logger;
    TTempFolder dir;
    TLogHeader header;
    header.RunMode = "rmPortable";
    header.AppGroup = "Halvor";
    header.AppName = "Qv-Tessaro";
    header.AppVolumeId = 77;
    StartLogFile(logger, dir / "log.txt", header);
    // Read without a Flush(), so StartLogFile must have written its header lines before it
    // returns.
    TStringList lines = FileLines(dir / "log.txt");
    ASSERT_EQ(lines.Count(), 14);
    EXPECT_EQ(MessageOf(lines[4]), "RunMode=rmPortable");
    EXPECT_EQ(MessageOf(lines[5]), "AppGroup=\"Halvor\" AppName=\"Qv-Tessaro\"");
    EXPECT_EQ(MessageOf(lines[13]), "AppVolumeId=77");
}

} // namespace
