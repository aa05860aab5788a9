// Marks of runs and saves: what a run's end broke off is told once at the next start; what
// ends cleanly, or still runs, is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysRunMarks.h"

namespace {
namespace fs = std::filesystem;
using namespace SysRunMarks;

size_t MarkCount(const std::string& Folder) {
    std::error_code ec;
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(Folder, ec)) {
        n += e.path().extension() == ".mark";
    }
    return n;
}

// A mark left by a process that is gone: this process's id with another start is another run.
void LeaveMark(const std::string& Folder, const std::string& Name, const std::string& Kind,
               const std::string& Start) {
    fs::create_directories(Folder);
    SaveFileBytesAtomic(Folder + "/" + Name + ".mark", Kind + "\n" + std::to_string(::getpid()) +
                                                           " " + Start + "\n" + "Entwurf.qvx" +
                                                           "\n" + "28.12.2026 10:00:00\n");
}

TEST(SysRunMarks, WhatWasBrokenOffIsToldOnceAndWhatEndsOrRunsIsNot) {
    TTempFolder tmp;
    const std::string folder = tmp / "Laeufe";
    EXPECT_TRUE(TakeBrokenOff(folder).empty()) << "no folder yet";
    {
        TMark run(folder, false, "Fenster", "heute");
        TMark save(folder, true, "/a/Entwurf.qvx", "heute");
        EXPECT_EQ(MarkCount(folder), 2u);
        EXPECT_TRUE(TakeBrokenOff(folder).empty()) << "this run lives: nothing broken off";
        EXPECT_EQ(MarkCount(folder), 2u) << "its marks stay";
    }
    EXPECT_EQ(MarkCount(folder), 0u) << "a clean end removes its marks";

    const struct {
        const char* Kind;
        std::string Start;
        bool Told;
    } cases[] = {
        {"run", "1", true},  // the id of a run that is gone, taken by another process
        {"save", "1", true}, // a save of such a run
        {"run", ProcessStart(::getpid()), false}, // this run itself
        {"walk", "1", false},                     // no mark of the program's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + " " + c.Start);
        LeaveMark(folder, "m", c.Kind, c.Start);
        const std::vector<TBrokenOff> told = TakeBrokenOff(folder);
        ASSERT_EQ(told.size(), c.Told ? 1u : 0u);
        if (c.Told) {
            EXPECT_EQ(told[0].Save, std::string(c.Kind) == "save");
            EXPECT_EQ(told[0].Name, "Entwurf.qvx");
            EXPECT_EQ(told[0].When, "28.12.2026 10:00:00");
            EXPECT_TRUE(TakeBrokenOff(folder).empty()) << "told once";
        }
        fs::remove(folder + "/m.mark");
    }
    EXPECT_EQ(BrokenOffText({{true, "/a/E.qvx", "heute"}, {false, "Batch b.qvx", "gestern"}}),
              "Das Speichern von \"/a/E.qvx\" (begonnen heute) wurde nicht beendet; die Datei "
              "hat den Stand vor diesem Speichern.\rDer Programmlauf \"Batch b.qvx\" (begonnen "
              "gestern) wurde nicht ordnungsgemäß beendet.");
    EXPECT_EQ(BrokenOffText({}), "");
}

TEST(SysRunMarks, AFolderThatTakesNoFileLeavesTheRunUnmarked) {
    TTempFolder tmp;
    const std::string file = tmp / "Datei";
    SaveFileBytesAtomic(file, "x");
    TMark mark(file, false, "Fenster", "heute");
    TMark none("", false, "Fenster", "heute");
    EXPECT_TRUE(TakeBrokenOff(file).empty());
}
} // namespace
