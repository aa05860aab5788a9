// A STEP file of ours read by the peer program's command-line interpreter: the same solids,
// volume and bounds as the shape we wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

#include "OcdExchangeTestSupport.h"
#include "QvTestSupport.h"
#include "SysExecute.h"

namespace {
const char* const PeerProgram = "freecadcmd";

// The program's path on PATH, or empty.
std::string FindOnPath(const std::string& program) {
    // An unset PATH is treated as an empty list, so the loop does not run and the result is empty.
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH means the current folder. With "/usr/bin::/bin" the candidates
        // are in /usr/bin, then in ".", then in /bin, and the first executable one wins.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// A Python string literal of a path.
std::string PyText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Backslash and quote would end or change the literal, so each gets a backslash in front:
        // a"b becomes "a\"b". Other bytes are copied as they are.
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

class OcdExchangePeer : public OcdExchangeFixture {};

TEST_F(OcdExchangePeer, PeerReadsOurDrilledPlateAlike) {
    const std::string peer = FindOnPath(PeerProgram);
    // Checked first, so that a machine without the peer skips the test before any file is written.
    if (peer.empty()) {
        GTEST_SKIP() << PeerProgram << " is not installed (Debian package freecad)";
    }
    TTempFolder dir;
    const std::string step = dir / "plate.step";
    const std::string out = dir / "peer.txt";
    auto plate = DrilledPlate();
    auto writer = TSTEPControl_Writer::Create();
    ASSERT_EQ(TIFSelect_ReturnStatus::IFSelect_RetDone,
              writer->Transfer(*plate, TSTEPControl_StepModelType::STEPControl_AsIs, true));
    ASSERT_EQ(TIFSelect_ReturnStatus::IFSelect_RetDone, writer->Write_(step));

    const std::string script = dir / "peer.py";
    // The script writes eight values in one line, separated by spaces: the solid count, the
    // volume, the three minima and the three maxima. The extraction below reads them in this same
    // order, so both must change together. Using repr keeps the full precision of the numbers.
    WriteTextFile(script, "import Part\n"
                          "s = Part.read(" +
                              PyText(step) +
                              ")\n"
                              "b = s.BoundBox\n"
                              "v = [len(s.Solids), s.Volume, b.XMin, b.YMin, b.ZMin, b.XMax, "
                              "b.YMax, b.ZMax]\n"
                              "open(" +
                              PyText(out) + ", 'w').write(' '.join(repr(x) for x in v))\n");
    TSysExecute run;
    // Without waiting, the result file could be read before the peer has written it.
    run.SetWaitUntilTerminated(true);
    ASSERT_TRUE(run.Execute(std::vector<std::string>{peer, script}))
        << PeerProgram << " ended with " << run.ExitCode();

    std::istringstream peerText(ReadTextFile(out));
    // Python writes a decimal point, so the stream must not follow a global locale that expects a
    // comma.
    peerText.imbue(std::locale::classic());
    int solids = -1;
    double volume = 0;
    TBounds box;
    peerText >> solids >> volume >> box.Min[0] >> box.Min[1] >> box.Min[2] >> box.Max[0] >>
        box.Max[1] >> box.Max[2];
    // Reaching the end of the text after the last number does not count as failure, while a
    // missing or malformed value does.
    ASSERT_FALSE(peerText.fail()) << "peer output: " << ReadTextFile(out);

    const TShapeFacts ours = Facts(*plate);
    const TBounds ourBox = VertexBounds(*plate);
    EXPECT_EQ(ours.Solids, solids);
    // The volume tolerance is relative to our value, while the bounds are compared with a fixed
    // 1e-3 per axis.
    EXPECT_NEAR(ours.Volume, volume, 1e-6 * ours.Volume);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ourBox.Min[i], box.Min[i], 1e-3) << "axis " << i;
        EXPECT_NEAR(ourBox.Max[i], box.Max[i], 1e-3) << "axis " << i;
    }
    // Ties our own shape to its known length of 100, so that two equally wrong shapes cannot pass.
    EXPECT_NEAR(100.0, ourBox.Max[0] - ourBox.Min[0], 1e-9);
}
} // namespace
