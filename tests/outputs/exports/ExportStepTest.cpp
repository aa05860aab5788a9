// Tests of the STEP export through FreeCAD: the script of a small model, the library and
// stacker dictionaries, the settings' messages, and runs of a fake and of the real freecadcmd.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ExportStep.h"
#include "QvQuader.h"
#include "QvTestSupport.h"
#include "QvZylinder.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"

namespace fs = std::filesystem;

namespace {

// Element ids as letters, so that texts do not depend on the order the tests create elements.
class TIdNames {
public:
    void Add(const TQvElement& E, const std::string& Letter) { FNames[E.IdCreate()] = Letter; }
    // Replaces only numbers of four or more digits that follow "id-", "id_" or "Id=". With 1234
    // registered as "G", "id_1234_Aufbau" becomes "id_G_Aufbau". An id that was not added keeps
    // its digits, so it shows up in a failed comparison.
    std::string Apply(const std::string& S) const {
        static const std::regex id(R"((id-|id_|Id=)(\d{4,}))");
        std::string r;
        auto last = S.cbegin();
        for (std::sregex_iterator it(S.begin(), S.end(), id), end; it != end; ++it) {
            r.append(last, (*it)[0].first);
            // stoi drops leading zeros, so an id padded to "0012" still finds the key 12.
            const auto n = FNames.find(std::stoi((*it)[2].str()));
            r += (*it)[1].str() + (n == FNames.end() ? (*it)[2].str() : n->second);
            // last marks the end of the previous match. The text between two matches is copied
            // unchanged, and the rest after the final match is appended at the return.
            last = (*it)[0].second;
        }
        return r.append(last, S.cend());
    }

private:
    std::map<int, std::string> FNames;
};

// Copies the list into a vector, which gtest can compare and print as a whole.
std::vector<std::string> Lines(const TStringList& L) {
    std::vector<std::string> r;
    for (int i = 0; i < L.Count(); ++i) {
        r.push_back(L[i]);
    }
    return r;
}

// The lines from the first that contains From up to (without) the first after it that
// contains To.
std::vector<std::string> Between(const std::vector<std::string>& L, const std::string& From,
                                 const std::string& To) {
    std::vector<std::string> r;
    bool in = false;
    for (const std::string& l : L) {
        // The else keeps the starting line from being tested against To, so a line that contains
        // both texts opens the range and does not close it. If From never occurs the result is
        // empty; if To never follows, the range runs to the last line.
        if (!in && l.find(From) != std::string::npos) {
            in = true;
        } else if (in && l.find(To) != std::string::npos) {
            break;
        }
        if (in) {
            r.push_back(l);
        }
    }
    return r;
}

// Counts lines, not occurrences: a line that contains Part twice adds 1.
int CountOf(const std::vector<std::string>& L, const std::string& Part) {
    int n = 0;
    for (const std::string& l : L) {
        n += l.find(Part) != std::string::npos ? 1 : 0;
    }
    return n;
}

void CopyTree(const std::string& From, const std::string& To) {
    fs::create_directories(To);
    fs::copy(From, To, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Common ground of the export tests: registry mode, copied resources, a library with the one part
// 4711, and recorders for log and messages. Most tests build a model, let Script turn it into
// lines and compare a section of them. TearDown undoes the global settings, so that one test does
// not steer the next.
class StepExport : public testing::Test {
protected:
    void SetUp() override {
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        const char* srcDir = std::getenv("QV_SOURCE_DIR");
        // A fatal assertion, because building a std::string from a null pointer is undefined
        // behaviour.
        ASSERT_NE(srcDir, nullptr);
        const std::string src = srcDir;
        CopyTree(src + "/outputs/exports/Resources/step-export",
                 JoinPath(AppResDir(), "step-export"));
        CopyTree(src + "/parts/solids/Resources/freecad", JoinPath(AppResDir(), "freecad"));
        Lib = Folders.Tmp / "Bibliothek-Müller"; // file names keep their umlauts
        fs::create_directories(Lib);
        // A bare header line is enough, as the tests of this file compare script text and do not
        // load the part's geometry.
        WriteTextFile(JoinPath(Lib, "4711.stp"), "ISO-10303-21;\n");
        // Each entry starts with the category's name, such as "lcWarn ", so a test can look for
        // category and text in one search.
        Ex.SetOnLog([this](TLogCategory C, const std::string& T) {
            Log.push_back(TEnum<TLogCategory>::Name(C) + " " + T);
        });
    }
    void TearDown() override {
        QvGlobalUtilsFreeCadFinalize(); // forgets the StepProg set here
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    int FMode = 0;

    // With all three sizes 0 the element has no shape to export, and the script shows a small
    // sphere in its place.
    std::unique_ptr<TQvElement> Part(const std::string& Name, double L, double W, double H) {
        return TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, L, W, H);
    }
    // A model of one build-up group and an adaptation container without adaptations.
    std::vector<std::string> Script(TQvElement& BuildUp) {
        TExportStep::TModel m;
        m.DesignFileName = "/designs/Vorrichtung.qvx";
        m.BuildUp = &BuildUp;
        m.AdaptationContainer = &Adaptations;
        Ex.Init({m}, "/projects/Projekt-1.qvp");
        Ex.InitLibrary(Lib);
        Ex.Execute();
        return Lines(Ex.Script().Lines());
    }

    // Folders stands first, and a derived class may use Folders.Tmp in its own initialisers
    // because base members are built earlier.
    TTestAppFolders Folders{"QvExportStep"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    TExportStep Ex;
    TQvGroup Adaptations{"Adaptionen", apNone};
    TIdNames Ids;
    std::string Lib;
    std::vector<std::string> Log;
};

TEST_F(StepExport, LibraryPartUsedThreeTimesIsImportedOnceAndLinked) {
    TQvGroup g("Aufbau", apNone);
    // Three elements with the same article number: the first has to import the file, the other two
    // may only link to it.
    for (const char* n : {"A", "B", "C"}) {
        TQvElement* e = g.Add(Part(n, 10, 10, 10));
        e->SetBaseArtNr("4711");
        Ids.Add(*e, n);
    }
    Ids.Add(g, "G");
    const auto s = Script(g);
    const std::string f = ToForwardSlashes(JoinPath(Lib, "4711.stp"));
    const std::vector<std::string> first = {
        "print (\"ItemId=A Mode=bmLib ClassName='TQvElement' Name='A' ArtNr='4711' TM=''\")",
        "#####   ItemId=A Mode=bmLib ClassName=\"TQvElement\" Name=\"A\" ArtNr=\"4711\" TM=\"\"",
        // Comments spell umlauts out; the literal keeps the file's name.
        "#####   Import      LibFN=\"" + std::regex_replace(f, std::regex("ü"), "ue") + "\"",
        "fstep=fcu.import_to_doc (\"" + f + "\", fdoc)",
        "flinklist_append (fstep, id=0)",
        "fcu.set_colors (fstep, (0.000, 0.500, 0.250), \"id-A-A\")",
        "fparent=fdoc.getObject(\"id_G_Aufbau\")",
    };
    std::vector<std::string> got;
    // Between stops before "fparent=", so that line is fetched separately below and closes the
    // expected block.
    for (const std::string& l : Between(s, "print (\"ItemId=", "fparent=")) {
        got.push_back(Ids.Apply(l));
    }
    got.push_back(Ids.Apply(Between(s, "fparent=", "fgroup=").front()));
    EXPECT_EQ(got, first);
    EXPECT_EQ(CountOf(s, "fcu.import_to_doc"), 1);
    // Both links refer to entry 0 of flinklist, the one the import appended. Their labels count
    // from .001, leaving the imported part itself without a number.
    EXPECT_EQ(CountOf(s, "fstep.setLink (flinklist[0])"), 2);
    EXPECT_EQ(CountOf(s, "fstep.Label=\"Link-4711.001\""), 1);
    EXPECT_EQ(CountOf(s, "fstep.Label=\"Link-4711.002\""), 1);
}

TEST_F(StepExport, LibraryKeyIgnoresFolderExtensionAndCase) {
    TExportStep::TLibItem::TDict d;
    TExportStep::TLibItem* a = nullptr;
    TExportStep::TLibItem* b = nullptr;
    // FindOrCreate returns false when it makes a new entry and true when it finds one; either way
    // the pointer is set to the entry.
    EXPECT_FALSE(d.FindOrCreate("/lib/Part-7.STP", a));
    EXPECT_TRUE(d.FindOrCreate("/other/part-7.step", b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Name, "Part-7") << "the first spelling";
    // The first call creates the entry without counting a use, so one repetition gives 1.
    EXPECT_EQ(a->UseCount, 1);
    EXPECT_FALSE(d.FindOrCreate("x/Other.stp", b));
    // RefId counts the entries from 0 in the order they are made, so the second distinct name gets
    // 1.
    EXPECT_EQ(b->RefId, 1);
}

// One of each build mode, hidden parts and a name that Python must not read as code.
class StepExportModes : public StepExport {
protected:
    // Builds the model and its script once for each test; the tests then only look at sections of
    // S. The letters have to be registered before Apply runs over the lines.
    void SetUp() override {
        StepExport::SetUp();
        Ids.Add(G, "G");
        auto* q1 = G.Add(std::make_unique<TQvQuaderQv>());
        // Q1 and Q2 are made with the same values, so they share one library file: the first
        // creates it and the second becomes a link. Only Q2 is moved, which makes its placement
        // recognisable.
        static_cast<TQvQuaderQv*>(q1)->InitQuader("Q1", apQv25D, 100, qcmVarLength);
        auto* q2 = G.Add(std::make_unique<TQvQuaderQv>());
        static_cast<TQvQuaderQv*>(q2)->InitQuader("Q2", apQv25D, 100, qcmVarLength);
        q2->Move(0, 0, 50);
        auto cyl = std::make_unique<TQvCylindricBase>();
        // The step from H0 to H0.001 is deliberately tiny, to show that such a segment is dropped
        // from the sketch.
        cyl->Init("Bolzen", "R10H0;R10H0.001;R10H20;R5H20;R5H30", 20, 30);
        auto* c = G.Add(std::move(cyl));
        auto* vol = G.Add(Part("Volumen", 10, 20, 30));
        // This box has height 0 and joins the 10 x 20 x 30 box of the element, so the list holds
        // two items of which one is visible.
        vol->AddNewVolumeItem()->AddLocalBox(0, 0, 0, 5, 5, 0);
        auto* unknown = G.Add(Part("Nichts", 0, 0, 0));
        auto* hidden = G.Add(Part("Versteckt", 10, 10, 10));
        // Hiding is tried with two tags: tgUnsichtbar here, and tgNoWrite on the only child of the
        // next group.
        hidden->SetTag(tgUnsichtbar);
        auto hiddenOnly = std::make_unique<TQvGroup>("NurVersteckt", apNone);
        hiddenOnly->Add(Part("Auch versteckt", 1, 1, 1))->SetTag(tgNoWrite);
        G.Add(std::move(hiddenOnly));
        // The name holds a quote, a backslash, an umlaut and a line break followed by a Python
        // call, the characters that could break out of a string literal or a comment.
        auto* odd = G.Add(Part("Teil \"x\"\\ä\nprint(1)", 0, 0, 0));
        for (auto [e, n] : {std::pair<TQvElement*, const char*>{q1, "Q1"},
                            {q2, "Q2"},
                            {c, "C"},
                            {vol, "V"},
                            {unknown, "U"},
                            {hidden, "H"},
                            {odd, "O"}}) {
            Ids.Add(*e, n);
        }
        for (const std::string& l : Script(G)) {
            S.push_back(Ids.Apply(l));
        }
    }
    TQvGroup G{"Aufbau", apNone};
    std::vector<std::string> S;
};

TEST_F(StepExportModes, CuboidIsMadeByTheStackerThenLinked) {
    // The file lies in the export's LocalLibDir, not in the library folder, because the script
    // itself creates it.
    const std::string f = ToForwardSlashes(JoinPath(Ex.LocalLibDir(), "Qv25D-L-004.stp"));
    const std::vector<std::string> first = {
        "#####   Stacker     LibFN=\"" + f + "\"",
        "fstep=gen.stacker (\"Qv25D-L-004\", \"" + f + "\")",
        "flinklist_append (fstep, id=0)",
        "ImportGui.export ([fstep], u\"" + f + "\")",
    };
    // The stacker's result is appended to flinklist and also exported to the .stp file. Id 0 is
    // the entry that the link in the second block refers to.
    EXPECT_EQ(Between(S, "#####   Stacker", "fcu.set_colors"), first);
    const std::vector<std::string> second = {
        "#####   Link        LibFN=\"" + f + "\"",
        "fstep=fdoc.addObject(\"App::Link\",\"Link\")",
        "fstep.setLink (flinklist[0])",
        "fstep.Label=\"Link-Qv25D-L-004.001\"",
    };
    EXPECT_EQ(Between(S, "#####   Link", "fcu.set_colors"), second);
    EXPECT_EQ(CountOf(S, "fpart.Placement = App.Placement(App.Vector(0,0,50),"), 1);
}

// The sketch is half of the cross-section, with the radius as x and the height as y. It is closed
// along the axis and turned by 360 degrees. Each constraint joins the end (2) of one line to the
// start (1) of the next, so "0,2,1,1" also closes the gap of 0.001 left by the dropped segment.
TEST_F(StepExportModes, TurnedPartBecomesARevolutionBody) {
    const std::vector<std::string> expected = {
        "#####   Cylinder      Classname=TQvCylindricBase "
        "Def=\"R10H0;R10H0.001;R10H20;R5H20;R5H30\"",
        "body = fdoc.addObject(\"PartDesign::Body\",\"Body\")",
        "sc = body.newObject(\"Sketcher::SketchObject\",\"Sketch\")",
        "sc.Support = (fdoc.getObject(\"XZ_Plane\"),[\"\"])",
        "sc.MapMode = \"FlatFace\"",
        "fdoc.recompute()",
        "sc.addGeometry (Part.LineSegment (App.Vector (0, 0, 0), App.Vector (10, 0, 0)), False)",
        // The segment of 0.001 is left out; the constraints number only written segments.
        "sc.addGeometry (Part.LineSegment (App.Vector (10, 0.001, 0), App.Vector (10, 20, 0)), "
        "False)",
        "sc.addConstraint(Sketcher.Constraint(\"Coincident\",0,2,1,1))",
        "sc.addGeometry (Part.LineSegment (App.Vector (10, 20, 0), App.Vector (5, 20, 0)), False)",
        "sc.addConstraint(Sketcher.Constraint(\"Coincident\",1,2,2,1))",
        "sc.addGeometry (Part.LineSegment (App.Vector (5, 20, 0), App.Vector (5, 30, 0)), False)",
        "sc.addConstraint(Sketcher.Constraint(\"Coincident\",2,2,3,1))",
        "sc.addGeometry (Part.LineSegment (App.Vector (5, 30, 0), App.Vector (0, 30, 0)), False)",
        "sc.addConstraint(Sketcher.Constraint(\"Coincident\",3,2,4,1))",
        "sc.addGeometry (Part.LineSegment (App.Vector (0, 30, 0), App.Vector (0, 0, 0)), False)",
        "sc.addConstraint(Sketcher.Constraint(\"Coincident\",4,2,5,1))",
        "rv = body.newObject(\"PartDesign::Revolution\",\"Revolution\")",
        "rv.Profile = sc",
        "rv.ReferenceAxis = (sc,[\"V_Axis\"])",
        "rv.Angle = 360.0",
        "rv.Reversed = 1",
        "sc.Visibility = False",
        "fdoc.recompute()",
        "fstep = body",
        "fstep.Label = \"id-C-Cyl\"",
    };
    EXPECT_EQ(Between(S, "#####   Cylinder", "fcu.set_colors"), expected);
}

// The box with W=0 leaves only a comment with Zero=True and no Part::Box. That is why the count at
// the top is 2 and the visible count at the end is 1.
TEST_F(StepExportModes, VolumeElementWritesItsBoxesButNotTheZeroOne) {
    const std::vector<std::string> expected = {
        "# id-V-Volumen VolumeList.Count=2",
        "fstep=fdoc.addObject(\"App::Part\",\"id-V-Volume-Volumen\")",
        "fstep.Label = \"id-V-Volume-Volumen\"",
        "# VItem LocalBox=\"X=0 Y=0 Z=0 U=10 V=20 W=30\" TM=\"\" Zero=False",
        "vobj=fdoc.addObject(\"Part::Box\",\"id_V_00_Volume_Box_Volumen\")",
        "vobj.Label = \"id-V.00-Volume-Box Volumen\"",
        "vobj.Length = \"10 mm\"",
        "vobj.Width = \"20 mm\"",
        "vobj.Height = \"30 mm\"",
        "# Diff1=",
        "# Diff2=",
        "# n=0 RX=0 RY=0 RZ=0",
        "fstep.addObject(vobj)",
        "# VItem LocalBox=\"X=0 Y=0 Z=0 U=5 V=5 W=0\" TM=\"\" Zero=True",
        "# id-V-Volumen VolumeList.VisibleCount=1",
    };
    EXPECT_EQ(Between(S, "# id-V-Volumen VolumeList.Count", "fcu.set_colors"), expected);
    // Log holds the real ids, not the letters, so the number is formatted here. Child(3) is the
    // fourth element added in SetUp, after Q1, Q2 and the bolt.
    EXPECT_EQ(
        CountOf(Log, "lcWarn bm=bmVolume Id=" + SafeFormat("%0.4d", {G.Child(3)->IdCreate()}) +
                         " ArtNr= Class=TQvElement Name=Volumen Lib="),
        1)
        << "a volume stand-in is a warning of the log";
}

TEST_F(StepExportModes, UnknownElementBecomesASmallSphere) {
    const std::vector<std::string> expected = {
        "fstep = fdoc.addObject(\"Part::Sphere\",\"id-U-Unknown\")",
        "fstep.Radius = \"0.1 mm\"",
        "fstep.Label = \"id-U-Unknown\"",
        "fcu.set_colors (fstep, (0.000, 0.500, 0.250), \"id-U-Nichts\")",
        "fparent=fdoc.getObject(\"id_G_Aufbau\")",
        "",
        "fgroup=fdoc.addObject(\"App::DocumentObjectGroup\",\"id-U Nichts\")",
        "fparent.addObject(fgroup)",
        "",
        "fpart=fdoc.addObject(\"App::Part\",\"id-U-Part\")",
        "fpart.Label = \"id-U-Part\"",
        "fpart.Placement = App.Placement(App.Vector(0,0,0),App.Rotation(App.Vector(0,0,1),0))",
        "fgroup.addObject(fpart)",
        "",
        "fpart.addObject(fstep)",
        "fdoc.recompute()",
    };
    // The element with the odd name has no size either, so the search text includes "id-U" to pick
    // the right sphere.
    EXPECT_EQ(Between(S, "fstep = fdoc.addObject(\"Part::Sphere\",\"id-U", "Gui.Send"), expected);
}

TEST_F(StepExportModes, HiddenElementsAndEmptyContainersWriteNothing) {
    EXPECT_EQ(CountOf(S, "Versteckt"), 0);
    EXPECT_EQ(CountOf(S, "NurVersteckt"), 0) << "a container of hidden parts only";
    // The model does pass the Adaptations container, but it has no children and so gets no group.
    EXPECT_EQ(CountOf(S, "Adaptionen"), 0) << "no adaptations";
    // One entry for the single model; the test with several models expects one more for each
    // further top-level group.
    EXPECT_EQ(CountOf(S, "fexportlist.append(tmp)"), 1);
    EXPECT_EQ(S.front(), "# -*- coding: utf-8 -*-") << "header.py first";
    // The document is named after the project file without its folder and extension:
    // "/projects/Projekt-1.qvp" gives "Projekt-1".
    EXPECT_NE(std::find(S.begin(), S.end(),
                        "fdoc = gen.create_document (\"" + ToForwardSlashes(AppRootDir()) +
                            "\", \"Projekt-1\")"),
              S.end());
}

// Quotes, backslashes and line breaks of a name stay inside their string literals; umlauts
// become their two-letter forms.
TEST_F(StepExportModes, NamesGoIntoTheScriptAsStringLiterals) {
    // The doubled escapes are C++ spelling. In the script the quote and the backslash are each
    // preceded by a backslash, and the line break is the two characters \n.
    EXPECT_NE(std::find(S.begin(), S.end(),
                        "fgroup=fdoc.addObject(\"App::DocumentObjectGroup\",\"id-O Teil "
                        "\\\"x\\\"\\\\ae\\nprint(1)\")"),
              S.end());
    EXPECT_NE(std::find(S.begin(), S.end(),
                        "#####   ItemId=O Mode=bmNone ClassName=\"TQvElement\" Name=\"Teil "
                        "\"x\"\\ae print(1)\" ArtNr=\"\" TM=\"\""),
              S.end())
        << "a comment keeps to one line";
    // The name goes into the print line, the ##### comment, the set_colors call and the creation
    // of the group, which makes four lines.
    EXPECT_EQ(CountOf(S, "print(1)"), 4) << "never on a line of its own";
    for (const std::string& l : S) {
        // A raw line break in the name would end the literal early and leave this rest as a line
        // of its own.
        EXPECT_NE(l, "print(1)\")");
    }
    // PythonStringLiteral escapes but keeps the umlaut, so the "ae" in the element names comes
    // from a separate step. File names need it this way, or the script would name a different
    // file.
    EXPECT_EQ(PythonStringLiteral("a\"b\\c\nä"), "\"a\\\"b\\\\c\\nä\"");
}

// Several models: a top-level group per design file; the adaptations' group under the root.
TEST_F(StepExport, EveryModelGetsAGroupOfItsDesignFile) {
    TQvGroup b1("Aufbau", apNone), b2("Aufbau", apNone);
    b1.Add(Part("A", 1, 1, 1));
    b2.Add(Part("B", 1, 1, 1));
    TQvGroup ada("Ada", apNone);
    ada.Add(Part("C", 1, 1, 1));
    // The values follow the order of TModel's fields: design file, build-up group, adaptation
    // container, list of adaptations. The second model has neither container nor adaptations, so
    // the container pointer may be null.
    TExportStep::TModel m1{"/d/Haupt.qvx", &b1, &Adaptations, {&ada}};
    TExportStep::TModel m2{"/d/Unter.qvx", &b2, nullptr, {}};
    Ex.Init({m1, m2}, "/p/Projekt.qvp");
    // Execute runs without InitLibrary here, which works because no part in these models has an
    // article number.
    Ex.Execute();
    const auto s = Lines(Ex.Script().Lines());
    EXPECT_EQ(CountOf(s, "fexportlist.append(tmp)"), 3) << "Haupt, Unter and the adaptations";
    EXPECT_EQ(CountOf(s, "tmp.Label=\"Haupt\""), 1);
    EXPECT_EQ(CountOf(s, "tmp.Label=\"Unter\""), 1);
    // The build-up group is created below the root object "Haupt", named after the design file,
    // not directly in the document.
    EXPECT_EQ(CountOf(s, "tmp=fdoc.getObject(\"Haupt\").newObject("), 1) << "the build-up group";
    EXPECT_EQ(CountOf(s, "tmp.Label=\"id-" + SafeFormat("%0.4d", {Adaptations.IdCreate()}) +
                             "-Adaptionen\""),
              1);
}

TEST_F(StepExport, StackerItemImportsItsThreePieces) {
    TExportStep::TStackerItem::TDict d;
    TExportStep::TStackerItem* item = nullptr;
    EXPECT_FALSE(d.FindOrCreate("QL-40", item));
    TExportStep::TStackerItem* again = nullptr;
    // The lookup ignores case, and the item keeps the spelling "QL-40" of the first call, as the
    // file names below show.
    EXPECT_TRUE(d.FindOrCreate("ql-40", again));
    EXPECT_EQ(item, again);
    TFreeCadScript script;
    item->InitScript(script);
    const std::string res = ToForwardSlashes(JoinPath(AppResDir(), "freecad"));
    const std::vector<std::string> expected = {
        "QL_40_Bot=fcu.import_to_doc (\"" + res + "/QL-40-Bottom.step\", fdoc)",
        "QL_40_Mid=fcu.import_to_doc (\"" + res + "/QL-40-Mid.step\", fdoc)",
        "QL_40_Top=fcu.import_to_doc (\"" + res + "/QL-40-Top.step\", fdoc)",
    };
    EXPECT_EQ(Lines(script.Lines()), expected);
    EXPECT_EQ(item->VarMid, "QL_40_Mid");
}

TEST_F(StepExport, LibrarySettingAndMissingLibrary) {
    // The inner catch checks the message and throws again, since EXPECT_THROW sees only the type
    // and needs the exception to leave the block.
    EXPECT_THROW(
        {
            try {
                Ex.InitLibrary("/nowhere/lib");
            } catch (const TExportStep::eMinor& e) {
                EXPECT_STREQ(e.what(), "missing Library=\"/nowhere/lib\"");
                throw;
            }
        },
        TExportStep::eMinor);
    // An empty argument makes InitLibrary use this setting. With both empty it does not throw,
    // unlike for a named folder that is missing.
    AppSettings().WriteString("Path", "StepData", "");
    Ex.InitLibrary("");
    EXPECT_EQ(Ex.LibDir(), "") << "an empty setting leaves the export without library";
}

// Runs of the export against the fake FreeCAD, which the element's name steers.
class StepExportRun : public StepExport {
protected:
    // Builds a group with one element of no size, whose name reaches the fake program through the
    // script. The group is local and the model points to it, so script and export both finish
    // before it goes out of scope.
    bool Run(const std::string& Name) {
        auto e = Part(Name, 0, 0, 0);
        TQvGroup g("Aufbau", apNone);
        g.Add(std::move(e));
        Script(g);
        return Ex.SaveToFile(Target);
    }
    std::string Shown() const {
        std::string r;
        for (const auto& s : Hook.Shown) {
            r += s.Text + "|";
        }
        return r;
    }
    // A base name without extension; the export puts its .py, .sh and .step files beside each
    // other under it.
    std::string Target = Folders.Tmp / "out";
};

TEST_F(StepExportRun, MissingProgramIsReportedAndNothingStarts) {
    const std::string second = "\rBitte unter Datei|Einstellungen|Pfade eintragen oder korrigieren";
    SetStepProg("");
    EXPECT_FALSE(Run("A"));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "Es fehlt der Eintrag auf ein installiertes FreeCAD-Programm" + second);
    EXPECT_TRUE(FileExists(Target + ".py")) << "the script is saved first";
    // The .sh file holds the command line, so its absence shows that the export stopped before
    // preparing a start.
    EXPECT_FALSE(FileExists(Target + ".sh"));
    SetStepProg("/nowhere/freecadcmd");
    EXPECT_FALSE(Run("A"));
    // The hook goes on collecting over both runs, so the second message is found at index 1.
    ASSERT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(Hook.Shown[1].Text,
              "Das FreeCAD-Programm\r\"/nowhere/freecadcmd\"\rkonnte nicht gefunden werden" +
                  second);
}

TEST_F(StepExportRun, FakeFreeCadWritesTheStepFile) {
    SetStepProg(QV_FAKE_FREECAD_STEP);
    ASSERT_TRUE(Run("A")) << Shown();
    EXPECT_EQ(ReadTextFile(Target + ".step").rfind("ISO-10303-21;", 0), 0u);
    const std::string script = Target + ".py";
    // Each module folder needs its own -P in front of it, and the script comes last. The fake
    // writes its arguments one per line into a file beside the script, where the order can be
    // compared.
    const std::vector<std::string> args = {"-P", Ex.PythonModuleDir1(), "-P", Ex.PythonModuleDir2(),
                                           script};
    std::string expectedArgs;
    for (const std::string& a : args) {
        expectedArgs += a + "\n";
    }
    EXPECT_EQ(ReadTextFile(script + ".args"), expectedArgs);
    EXPECT_EQ(LoadFileBytes(script).substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with mark";
    const std::string sh = ReadTextFile(Target + ".sh");
    // The shell file has every checked argument in single quotes, so that folders with blanks stay
    // one argument.
    EXPECT_NE(sh.find("'-P' '" + Ex.PythonModuleDir1() + "'"), std::string::npos) << sh;
    EXPECT_NE(sh.find("'" + script + "'"), std::string::npos) << sh;
    // Only the notice of the start is shown; an error would have added a second message.
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text.rfind("FreeCAD wird jetzt gestartet und erstellt die Zieldatei\r" +
                                           Target + ".step\rDas dauert",
                                       0),
              0u)
        << Hook.Shown[0].Text;
    EXPECT_TRUE(FileExists(JoinPath(Ex.PythonModuleDir1(), "header.py")));
    EXPECT_TRUE(FileExists(JoinPath(Ex.PythonModuleDir1(), "gen.py")));
    EXPECT_TRUE(FileExists(JoinPath(Ex.PythonModuleDir2(), "fcu.py")));
}

// A failure of FreeCAD is shown with its reason; an old STEP file never passes for a new one.
class StepExportFailure : public StepExportRun,
                          public testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(StepExportFailure, IsReportedWithItsReason) {
    SetStepProg(QV_FAKE_FREECAD_STEP);
    // Plants a result from an earlier run. If it were still there afterwards, a failed export
    // could be taken for a successful one.
    WriteTextFile(Target + ".step", "old");
    EXPECT_FALSE(Run(GetParam().first));
    // Index 0 is the notice of the start and index 1 the failure.
    ASSERT_EQ(Hook.Shown.size(), 2u);
    const std::string& m = Hook.Shown[1].Text;
    EXPECT_EQ(m.rfind("Beim Exportieren ist der Fehler\r", 0), 0u) << m;
    EXPECT_NE(m.find(GetParam().second), std::string::npos) << m;
    // The carriage return and the 11 letters of the word make the 12 characters compared at the
    // end.
    EXPECT_EQ(m.substr(m.size() - 12), "\raufgetreten");
    EXPECT_FALSE(FileExists(Target + ".step"));
}

// Each pair holds the element name that steers the fake and a text its failure message has to
// contain. The lambda names index 0 "Raises" and any other "NoFile"; gtest needs unique names, so
// a third pair needs a name of its own.
INSTANTIATE_TEST_SUITE_P(
    Fake, StepExportFailure,
    testing::Values(std::pair{"fake:raise", "Exception while processing file: "},
                    std::pair{"fake:nofile", "nicht erstellt"}),
    [](const auto& Info) { return Info.index == 0 ? std::string("Raises") : "NoFile"; });

// A clock that moves by each pause of the wait.
class TPausedClock : public TFreeCadClock {
public:
    std::chrono::steady_clock::time_point Now() override { return T; }
    // Time advances only here, without sleeping, so a limit of 1 s is reached once the steps add
    // up to it.
    void Pause(std::chrono::milliseconds Step) override { T += Step; }
    std::chrono::steady_clock::time_point T{};
};

TEST_F(StepExportRun, HangingFreeCadIsEndedAtTheTimeLimit) {
    SetStepProg(QV_FAKE_FREECAD_STEP);
    // The limit is given in seconds, as the "in 1 s" of the message below shows.
    AppSettings().WriteInteger(TExportStep::kTimeoutSection, TExportStep::kTimeoutKey, 1);
    TPausedClock clock;
    // Ex receives only a pointer, so the clock has to outlive the run.
    Ex.SetClock(&clock);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run("fake:hang"));
    // Measured with the real clock, not the paused one: it shows that the hanging process is ended
    // and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(Hook.Shown.size(), 2u);
    EXPECT_NE(Hook.Shown[1].Text.find("in 1 s"), std::string::npos) << Hook.Shown[1].Text;
}

} // namespace
