// Tests of the kernel environment check: the folder search over fixture trees (starts in a
// child process), the thread-building-blocks check, and the start-up log helpers.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cerrno>

#include "OcdTestSupport.h"
#include "SysOcc.h"
#include "ocd.sys.h"

namespace {
// Checks how the program finds its bridge and kernel folders, and what it reports if they are
// incomplete. The folder tests build a tree of links, start the environment in a child process and
// read back a report of named values, so that loaded libraries and search paths do not leak into
// later tests. The remaining tests call the check and log helpers in this process; their error and
// log lists are shared, so they are framed by initialise or finalise calls.
const std::string Versioned = "OpenCascade/760/gcc12/win64/bin/Release";
// Built from Versioned, which must therefore be defined above it.
const std::string NotFound =
    "Verzeichnis \"ocd-dll\" oder \"" + Versioned + "\" fehlt oder unvollständig (GeoBridge1.so)";
} // namespace

TEST(OcdEnvironment, AnEmptyBridgeFolderIsAcceptedWithoutLookingInside) {
    TOcdTree tree;
    ForceFolderPath(tree.Bin + "/ocd-dll");
    TChildReport r = StartInChild(tree.Bin);
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_TRUE(r.Values("error").empty());
    EXPECT_EQ(r.Value("bridge"), tree.Bin + "/ocd-dll");
    EXPECT_EQ(r.Values("path").back(), tree.Bin + "/ocd-dll");
    // None of the six bridges can be loaded from an empty folder, yet this is no environment
    // error: that the folder exists is enough, and load failures are listed separately.
    EXPECT_EQ(r.Values("failed").size(), 6u);
}

// A developer's tree: the program two levels below a versioned bridge folder, and one level
// below a versioned folder that lacks the marker library.
struct TVersionedTree : TOcdTree {
    explicit TVersionedTree(bool dev) : TOcdTree("a/b/bin", dev) {
        LinkBridges(Root / ("a/" + Versioned), "full", {1, 2, 3, 4, 5, 6});
        // This folder is nearer to the program but has only bridge 2. The search must pass over it
        // for lack of GeoBridge1 and go on to the complete one under a.
        LinkBridges(Root / ("a/b/" + Versioned), "full", {2});
    }
};

TEST(OcdEnvironment, AVersionedFolderAboveIsFoundInADevelopmentRunOnly) {
    TVersionedTree dev(true);
    TChildReport r = StartInChild(dev.Bin);
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_TRUE(r.Values("error").empty());
    EXPECT_EQ(r.Value("bridge"), dev.Root / ("a/" + Versioned));
    EXPECT_EQ(r.Values("path").back(), dev.Root / ("a/" + Versioned));
    EXPECT_TRUE(r.Values("failed").empty());

    // The same tree without the development mark: the search does not climb, so the complete
    // folder goes unused and the error names both places.
    TVersionedTree standalone(false);
    r = StartInChild(standalone.Bin);
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_EQ(r.Values("error"), std::vector<std::string>{NotFound});
    EXPECT_EQ(r.Value("bridge"), "");
    EXPECT_EQ(r.Values("path").size(), 1u) << "the search list is unchanged";
    EXPECT_EQ(r.Values("failed").size(), 6u);
}

TEST(OcdEnvironment, APrivateKernelFolderIsPreloadedForTheWholeProcess) {
    TOcdTree tree;
    tree.LinkBridges(tree.Bin + "/ocd-dll", "full", {1, 2, 3, 4, 5, 6});
    ForceFolderPath(tree.Bin + "/occ-dll");
    const std::string toolkit = tree.Bin + "/occ-dll/libTKBin.so.7";
    ASSERT_EQ(symlink((FakeBridgeDir("kernel") + "/libTKBin.so.7").c_str(), toolkit.c_str()), 0);
    // The callback runs in the child, where the kernel folder was loaded, and adds its findings to
    // the report.
    TChildReport r = StartInChild(tree.Bin, [&](TChildReport& r) {
        // RTLD_NOLOAD only returns a handle if the library is already in the process, so the
        // question does not itself load it.
        void* global = dlopen(toolkit.c_str(), RTLD_NOW | RTLD_NOLOAD);
        r.Add("preloaded", global ? "yes" : "no");
        // RTLD_DEFAULT searches the global scope; a library loaded with RTLD_LOCAL would be
        // reported as hidden.
        r.Add("symbol", dlsym(RTLD_DEFAULT, "QvFakeKernelMarker") ? "global" : "hidden");
    });
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_TRUE(r.Values("error").empty());
    EXPECT_EQ(r.Value("kernel"), tree.Bin + "/occ-dll");
    EXPECT_EQ(r.Value("preloaded"), "yes");
    EXPECT_EQ(r.Value("symbol"), "global");
}

TEST(OcdEnvironment, WithoutAPrivateKernelFolderTheSystemKernelIsUsedSilently) {
    TOcdTree tree;
    tree.LinkBridges(tree.Bin + "/ocd-dll", "full", {1, 2, 3, 4, 5, 6});
    TChildReport r = StartInChild(tree.Bin);
    EXPECT_TRUE(r.Values("error").empty());
    EXPECT_EQ(r.Value("kernel"), "");
}

TEST(OcdEnvironment, ARequiredLibraryIsLookedForBesideTheProgramAndBySystemName) {
    // The error list must start empty, because the counts below are absolute.
    SysOccFinalize();
    EXPECT_TRUE(TSysOCC::CheckLibrary("dll/libtbb.so.12")) << "installed with the kernel";
    EXPECT_FALSE(TSysOCC::HasErrors());
    EXPECT_FALSE(TSysOCC::CheckLibrary("dll/libqv-none.so.1"));
    // CheckFile tells whether the file exists, not whether that is acceptable: an absent forbidden
    // file gives false and no error, a present one gives true and an error.
    EXPECT_FALSE(TSysOCC::CheckFile("qv-forbidden.txt", TSysOCC::TFileKind::Forbidden));
    const std::string program = TSysOCC::ProgramFolder();
    ASSERT_EQ(TSysOCC::Errors().Count(), 1);
    EXPECT_EQ(TSysOCC::Errors()[0],
              "Datei \"dll/libqv-none.so.1\" im Verzeichnis \"" + program + "\" fehlt");
    WriteTextFile(JoinPath(program, "qv-forbidden.txt"), "");
    EXPECT_TRUE(TSysOCC::CheckFile("qv-forbidden.txt", TSysOCC::TFileKind::Forbidden));
    // Removed before the assertions, so that a failing one does not leave the file beside the
    // program.
    std::remove(JoinPath(program, "qv-forbidden.txt").c_str());
    ASSERT_EQ(TSysOCC::Errors().Count(), 2);
    EXPECT_EQ(TSysOCC::Errors()[1],
              "Datei \"qv-forbidden.txt\" im Verzeichnis \"" + program + "\" nicht erlaubt");
    SysOccFinalize();
}

TEST(OcdEnvironment, ErrorTextsAndEnvironmentStringsHaveFallbacks) {
    EXPECT_EQ(TSys::GetErrorText(123456), "Error=123456");
    EXPECT_EQ(TSys::GetErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(TSys::EnvStr("QV_NO_SUCH_VARIABLE"), "%QV_NO_SUCH_VARIABLE%");
    TSys::SetEnvironmentVariable("QV_OCD_TEST", "wert");
    EXPECT_EQ(TSys::EnvStr("QV_OCD_TEST"), "wert");
    std::string s;
    TSys::AddToString(s, ", ", "a");
    // The separator is put only before text that follows other text: "a" is added bare, then ",
    // 2".
    TSys::AddToString(s, ", ", "%d", {2});
    EXPECT_EQ(s, "a, 2");
    // A value that does not fit the format raises here, whereas the log function replaces the line
    // by a marker and goes on.
    EXPECT_THROW(TSys::AddToString(s, ", ", "%d", {"x"}), EConvertError);
}

TEST(OcdEnvironment, ALogFormatThatDoesNotFitLogsTheBareFormat) {
    OcdSysInitialize();
    TSys::LogAdd("open\t\"%s\"", {"x.so"});
    TSys::LogAdd("%d items", {"many"});
    ASSERT_EQ(TSys::LogList().Count(), 2);
    EXPECT_EQ(TSys::LogList()[0], "open\t\"x.so\"");
    EXPECT_EQ(TSys::LogList()[1], "***LogAddFormatError*** \"%d items\"");
    OcdSysFinalize();
}
