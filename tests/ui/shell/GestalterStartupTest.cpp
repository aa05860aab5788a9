// The start-up checks with injected bridge results and library probes, a recording UI hook
// and files in a temporary folder.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "FLanguageManager.h"
#include "GestalterStartup.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysVersion.h"

namespace fs = std::filesystem;

namespace {

// The messages the start shows, answered by the recording hook.
class StartupTest : public ::testing::Test {
protected:
    // A folder of its own for each test, since the fixture is built anew every time.
    TTempFolder Tmp;
    TRecordingUiHook Hook;
    // Declared after Hook because it takes the hook by reference. Members are destroyed in
    // reverse, so the scope ends while the hook still exists.
    TUiHookScope Scope{Hook};

    // Reduces the recorded messages to their texts, in the order shown, so they compare directly
    // with a list of strings.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : Hook.Shown) {
            texts.push_back(s.Text);
        }
        return texts;
    }
};

// Runs a check that must stop the start; the text it stopped with, or why it did not.
template <class F> testing::AssertionResult Stops(F Check, std::string& Text) {
    // Only eStopped counts as a stop. Any other exception leaves this helper and is reported by
    // the test framework, so a wrong exception type cannot pass as a stop.
    try {
        Check();
    } catch (const TGestalterStartup::eStopped& e) {
        // Set before the exit code is examined, so the text is available even when the result is a
        // failure.
        Text = e.what();
        if (TGestalterStartup::eStopped::ExitCode != 1) {
            return testing::AssertionFailure() << "exit code " << e.ExitCode;
        }
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the start went on";
}

// The cases follow the order of precedence. The first state has folder errors, an unloaded library
// and missing entries at once, yet only the folder message is expected; each later case drops the
// leading failure so the next one surfaces.
TEST_F(StartupTest, BridgeCheckStopsAtTheFirstFailureWithItsLog) {
    using TState = TGestalterStartup::TBridgeState;
    // The same lines go into each state, including the one where everything is bound, so a missing
    // log file there is due to the success and not to an empty log.
    const std::vector<std::string> log = {"GeoBridge1.so loaded", "missing _K_00_FreeHandle"};
    struct TCase {
        const char* Why;
        TState State;
        std::string Message; // empty: the start goes on
    } cases[] = {
        {"folder errors come first, whatever else failed",
         {{"Verzeichnis \"ocd-dll\" fehlt", "zweite Zeile"}, {"GeoBridge3.so"}, 10, 2, log},
         "OpenCascade-Bibliothek fehlt oder ist unvollständig\rNeuinstallierung erforderlich "
         "!\r\rVerzeichnis \"ocd-dll\" fehlt\rzweite Zeile"},
        {"libraries that did not load, joined",
         {{}, {"GeoBridge3.so", "GeoBridge5.so"}, 10, 2, log},
         "GeoBridge-API ist unvollständig\rGeoBridge3.so,GeoBridge5.so konnte(n) nicht geladen "
         "werden,\reventuell fehlt eine implizit erforderliche DLL.\rNeuinstallierung "
         "erforderlich !"},
        {"all loaded, entries missing",
         {{}, {}, 1234, 2, log},
         "GeoBridge-API ist unvollständig\r1234 dll-Einträge insgesamt, davon fehlen "
         "2\rNeuinstallierung erforderlich !"},
        {"everything bound", {{}, {}, 1234, 0, log}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The hook collects over the whole test, so the messages of the previous case must go
        // before the next one is compared.
        Hook.Shown.clear();
        const std::string file = TGestalterStartup::BridgeLogFileName(Tmp.Path());
        // The cases share one file name. Without the removal a log left by a failing case would
        // spoil the last case, which expects no file.
        fs::remove(file);
        std::string text;
        // Wrapped in a lambda so that the call can run either under EXPECT_NO_THROW or inside
        // Stops.
        auto check = [&] { TGestalterStartup::CheckBridge(c.State, file); };
        if (c.Message.empty()) {
            EXPECT_NO_THROW(check());
            EXPECT_TRUE(Hook.Shown.empty());
            EXPECT_FALSE(fs::exists(file)) << "the bridge log is written only for a failure";
            continue;
        }
        // An ASSERT, because the text and the log below mean nothing if the check went through.
        ASSERT_TRUE(Stops(check, text));
        EXPECT_EQ(text, c.Message);
        // The message shown to the user and the text carried by the exception must be the same,
        // and it must be shown exactly once.
        EXPECT_EQ(Shown(), std::vector<std::string>{c.Message});
        ASSERT_TRUE(fs::exists(file));
        // Each log entry becomes a line of its own, the last one ended by a newline too.
        EXPECT_EQ(ReadTextFile(file), "GeoBridge1.so loaded\nmissing _K_00_FreeHandle\n");
    }
    EXPECT_EQ(fs::path(TGestalterStartup::BridgeLogFileName(Tmp.Path())).filename(),
              "ocd.sys.log.txt");
}

// Part one uses an injected probe to fix which library is reported and when the probing ends. Part
// two runs the real probe against the libraries of this machine, so it needs them installed.
TEST_F(StartupTest, RuntimeProbeNamesTheLibraryAndItsPackage) {
    std::vector<std::string> probed;
    auto missingSecond = [&](const std::string& name) {
        probed.push_back(name);
        // The name is pushed first, so the size is 1 at the first call (1 < 2, present) and 2 at
        // the second (missing).
        return probed.size() < 2;
    };
    std::string text;
    ASSERT_TRUE(Stops([&] { TGestalterStartup::CheckRuntimeDlls(missingSecond, ""); }, text));
    const auto libraries = TGestalterStartup::RuntimeLibraries();
    // Exactly two probes show that the check ends at the first missing library. The assertion also
    // guards the access to probed[1] below.
    ASSERT_EQ(probed.size(), 2u);
    // Libraries must be probed in the order of the list.
    EXPECT_EQ(probed, std::vector<std::string>(libraries.begin(), libraries.begin() + 2));
    EXPECT_EQ(text, "Die Datei \"" + probed[1] +
                        "\" konnte nicht geladen werden.\rBitte lassen Sie sich von Ihrer "
                        "IT-Abteilung eine aktuelle Version des\r" +
                        TGestalterStartup::RuntimePackageName() + "\rz.B. aus \"\" installieren!");
    EXPECT_EQ(Shown().size(), 1u);

    // the real probe: the kernel the bridges link is on this machine, a made-up name is not
    for (const std::string& name : libraries) {
        EXPECT_TRUE(TGestalterStartup::ProbeLibrary(name)) << name;
    }
    // The counterpart of the loop above: a probe that answered true for everything would pass
    // there but fail here.
    EXPECT_FALSE(TGestalterStartup::ProbeLibrary("libTKNoSuchKernel.so.7"));
    EXPECT_NO_THROW(TGestalterStartup::CheckRuntimeDlls(TGestalterStartup::ProbeLibrary, ""));
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // rest of the package name is left open. Several tests below use the same form.
    EXPECT_EQ(TGestalterStartup::RuntimePackageName().rfind("libocct-foundation", 0), 0u);
}

TEST_F(StartupTest, FloatingPointExceptionsEndMasked) {
    // A glibc extension that makes these two conditions trap. It gives the masking something to
    // undo; otherwise the test would pass on the usual defaults without the call doing anything.
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    EXPECT_FALSE(TGestalterStartup::AllFloatingPointExceptionsMasked());
    TGestalterStartup::MaskFloatingPointExceptions();
    EXPECT_TRUE(TGestalterStartup::AllFloatingPointExceptionsMasked());
    // volatile keeps the compiler from working out the division in advance. It has to happen at
    // run time, where a trap still enabled would end the whole test process with SIGFPE instead of
    // failing one expectation.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero)); // no trap
}

// The function deletes files, so the table is mostly made of folders it must refuse. Only a folder
// strictly below the root may be emptied.
TEST_F(StartupTest, TempFolderIsEmptiedOnlyBelowTheProgramsRoot) {
    const std::string root = Tmp / "cache/Halvor";
    struct TCase {
        const char* Why;
        std::string Dir;
        bool Emptied;
    } cases[] = {
        {"the instance folder below the root", root + "/Qv-Tessaro-2", true},
        {"a trailing delimiter changes nothing", root + "/Qv-Tessaro/", true},
        {"the root itself", root, false},
        {"a relative folder", "Halvor/Qv-Tessaro", false},
        {"empty", "", false},
        {"a sibling whose name begins like the root", root + "2/Qv-Tessaro", false},
        {"climbing out of the root", root + "/../Other", false},
        {"outside", Tmp / "home", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string probe = Tmp / "probe.txt";
        // An empty or relative folder gives no place below it to write to, so an unrelated file in
        // the temporary folder is watched instead. The emptiness test comes first and keeps the
        // index from reading an empty string.
        const std::string target = c.Dir.empty() || c.Dir[0] != '/' ? probe : c.Dir + "/x/f.txt";
        WriteTextFile(target, "data");
        // Two refusals need more than a comparison of beginnings. The sibling root +
        // "2/Qv-Tessaro" starts with the root's text but lies beside it, and root + "/../Other"
        // starts with the root and a delimiter but resolves to a folder next to it.
        EXPECT_EQ(TGestalterStartup::EmptyTempFolder(c.Dir, root), c.Emptied);
        // Checks the disk as well as the answer: a refusal must leave the file in place, and a
        // success must really have removed it.
        EXPECT_EQ(fs::exists(target), !c.Emptied);
        if (c.Emptied) {
            EXPECT_TRUE(fs::is_directory(c.Dir)) << "the folder itself stays";
        }
    }
}

TEST_F(StartupTest, InternalModeSwitchIsASettingAndNeverLogged) {
    // The settings live in an ini file in the temporary folder, so the test neither reads nor
    // changes the user's own.
    TSysRegistry settings("\\Software\\Halvor\\Qv-Tessaro", rkIniFile, Tmp / "Registry.ini");
    // Read before anything is written, which yields the default. The value written next replaces
    // it altogether.
    const std::string builtIn = TGestalterStartup::InternalModeSwitch(settings);
    EXPECT_EQ(builtIn, "ZofkaWerkmodusGruenq");
    settings.WriteString("Gestalter", "InternalModeSwitch", "Hausmodus");
    const std::string own = TGestalterStartup::InternalModeSwitch(settings);
    EXPECT_EQ(own, "Hausmodus");

    // The switch is set between two other letters on purpose: it has to be found and masked inside
    // a longer word, not only as a parameter standing alone.
    const std::string params = "\"/tmp/a b.qvx\" /RemoteV5 xHausmodusx";
    EXPECT_TRUE(TGestalterStartup::HasInternalModeSwitch(params, own));
    EXPECT_FALSE(TGestalterStartup::HasInternalModeSwitch(params, builtIn));
    // An empty switch must be handled apart, since a plain substring search finds an empty string
    // in any text.
    EXPECT_FALSE(TGestalterStartup::HasInternalModeSwitch(params, ""));
    EXPECT_EQ(TGestalterStartup::MaskedParams(params, own), "\"/tmp/a b.qvx\" /RemoteV5 x***x");
    // Each occurrence becomes three asterisks whatever its length. "aa" holds two, giving six, so
    // the mask does not reveal how long the switch is.
    EXPECT_EQ(TGestalterStartup::MaskedParams("aa aa", "a"), "****** ******");
    // With nothing to mask the parameters come back unchanged.
    EXPECT_EQ(TGestalterStartup::MaskedParams(params, ""), params);

    // the header keeps its order and shows the parameters masked
    TSysLogger logger;
    TLogHeader header =
        StartupLogHeader("2.1.05 rev.3215", TGestalterStartup::MaskedParams(params, own));
    const std::string file = Tmp / "log/run.log.txt";
    StartLogFile(logger, file, header);
    const std::string text = ReadTextFile(file);
    // Searches the whole file, not just the Params line, so the switch may not slip in through
    // another entry.
    EXPECT_EQ(text.find("Hausmodus"), std::string::npos);
    std::vector<size_t> at;
    for (const char* key : {"LogFileName=", "Executable=", "Version=\"2.1.05 rev.3215\"",
                            "Params=\"/tmp/a b.qvx\" /RemoteV5 x***x", "RunMode=", "AppGroup=",
                            "AppBinDir=", "AppResDir=", "AppDataDir=", "AppTempDir=", "AppUserDir=",
                            "AppRootDir=", "AppSettingsName=", "AppVolumeId="}) {
        // Collects where each key first appears. Ascending positions then prove the order of the
        // header, so a new key belongs in this list at its place in the file.
        at.push_back(text.find(key));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
}

// The installed data of a start: resources, data folder and settings of their own.
class InstallFilesTest : public StartupTest {
protected:
    // Declared before Update, which is built from Settings, Version, Res and Data. Tmp comes from
    // the base class and therefore exists already.
    TSysRegistry Settings{"\\Software\\Halvor\\Qv-Tessaro", rkIniFile, Tmp / "Registry.ini"};
    // The last part of the file version, 3215, is the number the tests expect under
    // Install/Revision after a complete refresh.
    TFileVersionInfo Version{"x", {{"FileVersion", "2.1.5.3215"}}};
    std::string Res = Tmp / "res";
    std::string Data = Tmp / "data";
    TInstallUpdate Update{Settings, Version, Res, Data};
    std::string Log = Tmp / "log.txt";

    // Sets up a first start: two resource files, one of them in a subfolder, a dictionary holding
    // just its header row, and a leftover file in the data folder that the resources do not
    // contain.
    void SetUp() override {
        WriteTextFile(Res + "/Qv-Tessaro.csv", "\"State\";\"Native\";\"Deutsch\";\"English\"\r\n");
        WriteTextFile(Res + "/System/a.txt", "a");
        WriteTextFile(Res + "/System/MF/b.txt", "b");
        WriteTextFile(Data + "/System/Freestyle0.dat", "old");
        GlobalLogger().SetFileName(Log);
    }
    // The dictionary name is global to the process. Resetting it keeps later tests from pointing
    // into a temporary folder that is gone.
    void TearDown() override { SetDictionaryFileName(""); }
};

TEST_F(InstallFilesTest, ARefreshInstallsAndHandsTheDictionaryOn) {
    EXPECT_TRUE(TGestalterStartup::UpdateInstallFiles(Update, "Qv-Tessaro", Data));
    EXPECT_TRUE(fs::exists(Data + "/System/a.txt"));
    EXPECT_TRUE(fs::exists(Data + "/System/MF/b.txt"));
    // The leftover is not among the resources, so the refresh has to remove it as well as copy.
    EXPECT_FALSE(fs::exists(Data + "/System/Freestyle0.dat"));
    EXPECT_EQ(Settings.ReadInteger("Install", "Revision", 0), 3215);
    EXPECT_EQ(DictionaryFileName(), Data + "/Qv-Tessaro.csv");
    EXPECT_TRUE(Hook.Shown.empty());

    // the same build copies nothing and still wants the dictionary
    fs::remove(Data + "/System/a.txt");
    // Both files are removed while Revision still says 3215. Since the build is unchanged nothing
    // is copied again, so a.txt stays away, and the missing dictionary stops the start.
    fs::remove(Data + "/Qv-Tessaro.csv");
    std::string text;
    ASSERT_TRUE(
        Stops([&] { TGestalterStartup::UpdateInstallFiles(Update, "Qv-Tessaro", Data); }, text));
    EXPECT_FALSE(fs::exists(Data + "/System/a.txt"));
    EXPECT_EQ(text, "missing file \"" + Data + "/Qv-Tessaro.csv\"\rreinstallation required");
    EXPECT_EQ(Shown(), std::vector<std::string>{text});
}

// Unlike a missing dictionary, a failed copy only warns and returns false. The start goes on, and
// the next one tries again.
TEST_F(InstallFilesTest, AnIncompleteRefreshWarnsOnceAndIsRepeated) {
    // A file cannot be copied over a folder of the same name, which makes this one copy fail
    // without touching permissions.
    fs::create_directories(Data + "/System/a.txt"); // a folder in the file's place
    EXPECT_FALSE(TGestalterStartup::UpdateInstallFiles(Update, "Qv-Tessaro", Data));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text.rfind("Die installierten Daten konnten nicht vollständig "
                                       "erneuert werden:\r",
                                       0),
              0u);
    EXPECT_NE(Hook.Shown[0].Text.find("System/a.txt"), std::string::npos);
    // The revision is stored only after a complete refresh. Were it written here, the next start
    // would take the data for current and never repair them.
    EXPECT_FALSE(Settings.ValueExists("Install", "Revision"));
    // Brings pending log lines to disk before the file is read.
    GlobalLogger().Flush();
    EXPECT_NE(ReadTextFile(Log).find("UpdateInstallFiles: "), std::string::npos);
    // what could be done was done: the dictionary is there and handed on
    EXPECT_EQ(DictionaryFileName(), Data + "/Qv-Tessaro.csv");

    // Removes the obstacle; the folder is empty, so fs::remove can delete it. The same Update
    // object then completes the refresh that failed before.
    fs::remove(Data + "/System/a.txt");
    Hook.Shown.clear();
    EXPECT_TRUE(TGestalterStartup::UpdateInstallFiles(Update, "Qv-Tessaro", Data));
    EXPECT_TRUE(Hook.Shown.empty());
    EXPECT_EQ(Settings.ReadInteger("Install", "Revision", 0), 3215);
}

// Two kinds of damage: a file without content, and one with a data row but no header row naming
// the languages.
TEST_F(InstallFilesTest, ADamagedDictionaryStopsTheStartNamingIt) {
    for (const std::string& text : {std::string(), std::string("1;\"Hallo\";\"Hallo\"\r\n")}) {
        SCOPED_TRACE(text);
        WriteTextFile(Res + "/Qv-Tessaro.csv", text);
        // Makes the build count as new, so the changed resource is copied into the data folder.
        // With the revision in place the copy would be skipped and the check would see the older
        // file.
        Settings.DeleteKey("Install", "Revision");
        std::string stopped;
        ASSERT_TRUE(Stops(
            [&] { TGestalterStartup::UpdateInstallFiles(Update, "Qv-Tessaro", Data); }, stopped));
        EXPECT_EQ(stopped.rfind("damaged file \"" + Data + "/Qv-Tessaro.csv\"", 0), 0u) << stopped;
        EXPECT_NE(stopped.find("reinstallation required"), std::string::npos);
    }
}

// The article numbers by role: a start without them would build part lists that lack them.
TEST_F(StartupTest, AMissingOrDamagedKitTableStopsTheStartNamingIt) {
    // Reads the table from the source tree, so the test fails if that file loses a section the
    // start requires. QV_SOURCE_DIR must be set, since a std::string cannot be built from the null
    // pointer getenv returns otherwise.
    const std::string shipped = ReadTextFile(std::string(std::getenv("QV_SOURCE_DIR")) +
                                             "/articles/Resources/kit-tables.ini");
    const std::string res = Tmp / "res";
    const std::string kit = res + "/kit-tables.ini";
    // Keeps everything before [ScrewArticles], writes that header with no entries, and continues
    // at [KitCuboidPrefixes]. Anything between the two headers is dropped. The expected stop shows
    // that a section without entries counts as missing.
    const std::string screwsOut = shipped.substr(0, shipped.find("[ScrewArticles]")) +
                                  "[ScrewArticles]\r\n" +
                                  shipped.substr(shipped.find("[KitCuboidPrefixes]"));
    struct Case {
        const char* Why;
        std::string Text; // none: no file
        std::string Stop; // empty: the start goes on
    };
    const Case cases[] = {
        {"the shipped file", shipped, ""},
        {"no file", "", "missing file \"" + kit + "\"\rreinstallation required"},
        {"an empty file", "\n",
         "damaged file \"" + kit + "\" (ohne [ScrewArticles], [KitCuboidPrefixes]"},
        {"cut off before its last section", shipped.substr(0, shipped.find("[ProfileExchange]")),
         "damaged file \"" + kit + "\" (ohne [ProfileExchange])"},
        {"the screws' section empty", screwsOut,
         "damaged file \"" + kit + "\" (ohne [ScrewArticles])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // Starts each case with a fresh folder, so that "no file" does not find the table written
        // by the case before it.
        fs::remove_all(res);
        fs::create_directories(res);
        // The case is picked by its label. If the label is reworded here or in the table alone, an
        // empty file is written and the expected "missing file" no longer fits.
        if (std::string(c.Why) != "no file") {
            WriteTextFile(kit, c.Text);
        }
        std::string stopped;
        if (c.Stop.empty()) {
            EXPECT_NO_THROW(TGestalterStartup::CheckResources(res));
            continue;
        }
        ASSERT_TRUE(Stops([&] { TGestalterStartup::CheckResources(res); }, stopped));
        // Compares only the beginning, because the entry for the empty file lists just the first
        // sections of a longer message.
        EXPECT_EQ(stopped.rfind(c.Stop, 0), 0u) << stopped;
    }
}

TEST(ShippedDictionary, HasItsLanguageHeaderAndTranslatesTheStartMessages) {
    TLanguageDictionary dict;
    dict.Initialize(std::string(std::getenv("QV_SOURCE_DIR")) + "/app/Resources/Qv-Tessaro.csv",
                    false);
    EXPECT_EQ(dict.GetLanguageNames(1), "Deutsch");
    EXPECT_EQ(dict.GetLanguageNames(2), "English");
    dict.SetLanguage(lmEnglish);
    // The lookup key is the German text with its placeholders, before any number is filled in. It
    // must match the dictionary exactly, including the \r breaks, so a reworded start message
    // needs a matching change in the dictionary.
    EXPECT_EQ(dict.Translate("GeoBridge-API ist unvollständig\r%d dll-Einträge insgesamt, davon "
                             "fehlen %d\rNeuinstallierung erforderlich !"),
              "Geometry bridge API incomplete\r%d library entries in total, %d of them "
              "missing\rReinstallation required!");
    // The three %s stand for the file, the package and the source. The translation has to keep
    // their number and order, because they are filled by position.
    EXPECT_EQ(dict.Translate("Die Datei \"%s\" konnte nicht geladen werden.\rBitte lassen Sie "
                             "sich von Ihrer IT-Abteilung eine aktuelle Version des\r%s\rz.B. "
                             "aus \"%s\" installieren!"),
              "The file \"%s\" could not be loaded.\rPlease ask your IT department to install a "
              "current version of\r%s\re.g. from \"%s\"!");
}

// Uses three of the known form names, registered in the opposite of their creation order, so the
// result can only come from the fixed order and not from the order of the Add calls.
TEST(StartupForms, AreMadeInTheStartOrderAndFreedInReverse) {
    const auto& order = TGestalterStartup::FormCreationOrder();
    EXPECT_EQ(order.front(), "TGestalterMF");
    // A guard against accidental changes: adding or removing a form means adjusting this number.
    EXPECT_EQ(order.size(), 31u);
    std::vector<std::string> events;
    TStartupForms forms;
    for (const char* name : {"TPVLF", "TPathForm", "TGestalterMF"}) {
        // The name is captured by value since the loop variable ends with each round; events is
        // captured by reference so that all callbacks write to the same list.
        forms.Add(name, {[&events, name] { events.push_back(std::string("+") + name); },
                         [&events, name] { events.push_back(std::string("-") + name); }});
    }
    // A name already registered and a name outside the creation order are both refused with
    // eSevere, and neither leaves a trace in the result below.
    EXPECT_THROW(forms.Add("TPathForm", {}), TStartupForms::eSevere);
    EXPECT_THROW(forms.Add("TNoSuchForm", {}), TStartupForms::eSevere);
    EXPECT_EQ(forms.CreateAll(), (std::vector<std::string>{"TGestalterMF", "TPathForm", "TPVLF"}));
    forms.FreeAll();
    EXPECT_EQ(events, (std::vector<std::string>{"+TGestalterMF", "+TPathForm", "+TPVLF", "-TPVLF",
                                                "-TPathForm", "-TGestalterMF"}));

    // a start that fails while making a form still frees those made before it
    events.clear();
    {
        // Lives in a block of its own because the destructor does the cleaning up: FreeAll is not
        // called here, so the events are compared after the closing brace.
        TStartupForms failing;
        failing.Add("TGestalterMF",
                    {[&] { events.push_back("+main"); }, [&] { events.push_back("-main"); }});
        // Created after the main form, and its creation throws. The form was never made, so its
        // empty release function must not be needed; only "-main" is expected.
        failing.Add("TPVLF", {[] { throw TGestalterStartup::eMinor("no view"); }, {}});
        EXPECT_THROW(failing.CreateAll(), TGestalterStartup::eMinor);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"+main", "-main"}));
}

} // namespace
