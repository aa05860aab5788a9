// STEP export through FreeCAD.
#include "ExportStep.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "QvOccElement.h"
#include "QvQuader.h"
#include "QvVolume.h"
#include "Pathes.h"
#include "QvZylinder.h"
#include "RtlStrings.h"
#include "SysExecute.h"
#include "SysMatrix4D.h"
#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysTMS.h"
#include "SysTubeSeq.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

// Walks the elements of one or more models and appends Python lines to a script, then has FreeCAD
// run that script to write a STEP file. Init and InitLibrary set the folders, Execute fills the
// script, and SaveToFile adds the export line, stores the script and starts the program, so they
// are called in that order. For an exported item a build mode is chosen, the mode's lines leave
// the geometry in the Python variable fstep, and the tail lines hang fstep into the group tree.
// Repeated library files are imported once and linked afterwards through a dictionary of reference
// numbers.
QV_RTTI_CLASS(ExportStep, TExportStep) {}
QV_RTTI_NESTED_CLASS(ExportStep, TExportStep::TLibItem, "TExportStep.TLibItem") {}
QV_RTTI_NESTED_CLASS(ExportStep, TExportStep::TStackerItem, "TExportStep.TStackerItem") {}

namespace {
std::atomic<int> GInitCount{0};

std::string Lit(std::string_view S) {
    return PythonStringLiteral(S);
}

// A text inside a comment line: line breaks and other control characters would end the comment
// and let the rest run as code.
std::string CommentText(const std::string& S) {
    std::string r = S;
    for (char& c : r) {
        // The cast matters where char is signed: the bytes of a UTF-8 umlaut, such as 0xC3 0xBC,
        // would be negative there, count as less than 0x20 and be blanked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return r;
}

std::string SwapQuotes(std::string S) {
    for (char& c : S) {
        if (c == '"') {
            c = '\'';
        }
    }
    return S;
}

std::string Dec3(double V) {
    return FloatToStrDec3(V);
}

std::string BaseName(const std::string& FileName) {
    // Backslashes are turned first so that a Windows path loses its folders too: C:\lib\Pin.stp
    // gives Pin.
    return ChangeFileExt(ExtractFileName(ToForwardSlashes(FileName)), "");
}

bool IsFile(const std::string& Path) {
    std::error_code ec;
    // The error_code overload keeps an unreadable path from throwing; such a path simply counts as
    // no file.
    return !Path.empty() && fs::is_regular_file(Path, ec);
}

std::string ShellQuoted(const std::string& S) {
    std::string r = "'";
    for (char c : S) {
        // Nothing can be escaped inside single quotes in a shell, so a quote closes the string,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return r + "'";
}

std::string FindOnPath(const std::string& Program) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "";
    // The list is cut at the colons. The bound includes list.size() so that the last entry is
    // handled like the others: for "a:b" the entries start at 0 and 2, and the next start, 4, ends
    // the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        const std::string candidate = JoinPath(dir, Program);
        // An empty entry, which a shell would read as the current folder, is passed over, and a
        // file without execute permission does not stop the search.
        if (!dir.empty() && IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

// A line that names a file: added as it stands, since the script's line adder would spell the
// umlauts of a folder name out and name another file.
void AddPathLine(TFreeCadScript& Script, const std::string& Line) {
    Script.Lines().Add(Line);
}

const char* const kSecondLine = "Bitte unter Datei|Einstellungen|Pfade eintragen oder korrigieren";
} // namespace

// ---- dictionaries ----

bool TExportStep::TLibItem::TDict::FindOrCreate(const std::string& FileName, TLibItem*& Item) {
    const std::string name = BaseName(FileName);
    // The key has neither folder nor extension, so two files of the same name in different folders
    // share one item. Passing the name through both case conversions makes the lookup independent
    // of case.
    const std::string key = LowerCase(UpperCase(name));
    auto it = FItems.find(key);
    if (it != FItems.end()) {
        Item = it->second.get();
        ++Item->UseCount;
        return true;
    }
    auto item = std::make_unique<TLibItem>();
    item->Name = name;
    // Taken before the item is inserted, so the numbers run 0, 1, 2 without gaps. The script
    // stores and finds the imported object under this number.
    item->RefId = Count();
    Item = item.get();
    // The map owns the item through a unique_ptr, so the pointer given out stays valid when
    // further items are added.
    FItems.emplace(key, std::move(item));
    return false;
}

bool TExportStep::TStackerItem::TDict::FindOrCreate(const std::string& Name, TStackerItem*& Item) {
    const std::string key = LowerCase(UpperCase(Name));
    auto it = FItems.find(key);
    if (it != FItems.end()) {
        Item = it->second.get();
        return true;
    }
    auto item = std::make_unique<TStackerItem>();
    item->Name = Name;
    Item = item.get();
    FItems.emplace(key, std::move(item));
    return false;
}

// For a Name of S50 the first round makes a Python identifier from "S50-Bot" and imports
// S50-Bottom.step from the freecad resources. The identifiers are kept in VarBot, VarMid and
// VarTop, so that later lines can refer to the imported pieces.
void TExportStep::TStackerItem::InitScript(TFreeCadScript& Script) {
    const std::pair<const char*, const char*> pieces[] = {
        {"Bot", "Bottom"}, {"Mid", "Mid"}, {"Top", "Top"}};
    std::string* vars[] = {&VarBot, &VarMid, &VarTop};
    for (int i = 0; i < 3; ++i) {
        const std::string v = MakePythonIdentifier(Name + "-" + pieces[i].first);
        const std::string f = ToForwardSlashes(
            AppResFile(JoinPath("freecad", Name + "-" + pieces[i].second + ".step")));
        AddPathLine(Script, v + "=fcu.import_to_doc (" + Lit(f) + ", fdoc)");
        *vars[i] = v;
    }
}

// ---- TExportStep ----

TExportStep::TExportStep()
    : FScript(std::make_unique<TFreeCadScript>("Export")),
      FRoot(std::make_unique<TFreeCadNode>("Root", nullptr)) {}

TExportStep::~TExportStep() = default;

// A set callback replaces the global logger; a message never goes to both.
void TExportStep::Log(TLogCategory Cat, const std::string& Text) {
    if (FOnLog) {
        FOnLog(Cat, Text);
    } else {
        GlobalLogger().Add(Cat, Text);
    }
}

void TExportStep::Init(std::vector<TModel> Models, const std::string& ProjectFileName) {
    FModels = std::move(Models);
    FProjectName = BaseName(ProjectFileName);
    const std::string exportDir = JoinPath(AppDataDir(), "step-export");
    FPythonModuleDir1 = JoinPath(exportDir, "scripts");
    FPythonModuleDir2 = JoinPath(JoinPath(AppDataDir(), "freecad"), "scripts");
    FSourceDir = JoinPath(exportDir, "source");
    FItemDir = JoinPath(exportDir, "item");
    FLocalLibDir = JoinPath(exportDir, "lib");
    std::string resDir;
    if (TryGetAppResDir(resDir)) {
        // The second module folder is filled here too: the script imports from it whether or
        // not a FreeCAD job has run before.
        for (const char* tree : {"step-export", "freecad"}) {
            if (FolderExists(JoinPath(resDir, tree))) {
                ForceFolderPath(JoinPath(AppDataDir(), tree));
                CopyFolderFiles(JoinPath(resDir, tree), JoinPath(AppDataDir(), tree), 2);
            }
        }
    }
    // The folders for items and generated cuboids are created even when no resource folder was
    // found, because the script later writes cuboid files into the local library.
    ForceFolderPath(FItemDir);
    ForceFolderPath(FLocalLibDir);
}

void TExportStep::InitLibrary(const std::string& LibDir) {
    std::string dir = LibDir.empty() ? AppSettings().ReadString("Path", "StepData",
                                                                PathFieldOf("eStepData").Default())
                                     : LibDir;
    // An empty folder is accepted and means an export without a library, for which ChooseBuildMode
    // only knows volumes and the placeholder. The throw comes before the assignment, so a wrong
    // folder leaves the previous FLibDir in place.
    if (!dir.empty() && !FolderExists(dir)) {
        throw eMinor(SafeFormat("missing Library=\"%s\"", {dir}));
    }
    FLibDir = dir;
}

// A single model goes straight below the root; several models get one group each, named after the
// design file, which keeps their parts apart. Without models only header and footer are written.
// The lines are appended to the existing script, so a second call would add a second document to
// it.
void TExportStep::Execute() {
    AddHeader();
    if (FModels.size() == 1) {
        ExportModel(*FRoot, FModels.front());
    } else {
        for (const TModel& m : FModels) {
            auto group = AddGroup(BaseName(m.DesignFileName), *FRoot);
            ExportModel(*group, m);
        }
    }
    AddFooter();
}

void TExportStep::AddScriptFile(const std::string& FileName) {
    TStringList lines;
    lines.LoadFromFile(FileName);
    for (int i = 0; i < lines.Count(); ++i) {
        FScript->Add(lines[i]);
    }
}

void TExportStep::AddHeader() {
    // The lines added later use gen, fcu, flinklist and fexportlist without defining them, so the
    // header text has to stand before them.
    AddScriptFile(JoinPath(FPythonModuleDir1, "header.py"));
    AddPathLine(*FScript, "fdoc = gen.create_document (" + Lit(ToForwardSlashes(AppRootDir())) +
                              ", " + Lit(FProjectName) + ")");
}

// Recomputes the document and prints what was collected, which ends up in the log of the run. The
// line that writes the STEP file is not part of the footer; SaveToFile adds it once the file name
// is known.
void TExportStep::AddFooter() {
    FScript->Add("fdoc.recompute(None,True,True)");
    FScript->Add();
    AddIndexedListDump("flinklist");
    AddListDump("fexportlist");
}

void TExportStep::AddListDump(const std::string& L) {
    FScript->Add("# %s.begin", {L});
    FScript->Add("print(\"---\", \"Name=%s\", \"Len=\"+str(len(%s)), \"---\")", {L, L});
    FScript->Add("for part in %s:", {L});
    FScript->Add("   print(\"Name=\", part.Name, \" type=\", type(part))");
    FScript->Add("print(\"------\")");
    FScript->Add("# %s.end", {L});
}

// Differs from AddListDump in that the loop yields the reference numbers and each part is looked
// up by its number.
void TExportStep::AddIndexedListDump(const std::string& L) {
    FScript->Add("# %s.begin", {L});
    FScript->Add("print(\"---\", \"Name=%s\", \"Len=\"+str(len(%s)), \"---\")", {L, L});
    FScript->Add("for idx in %s:", {L});
    FScript->Add("   part = %s[idx]", {L});
    FScript->Add("   print(\"Idx={} Name={} type={}\".format (idx, part.Name, type(part)))");
    FScript->Add("print(\"------\")");
    FScript->Add("# %s.end", {L});
}

// Returns the node of the new group to the caller, who owns it and must keep it while children are
// added. The node's name becomes the object's internal name, by which later lines find the group
// with getObject; the caption is only the visible label.
std::unique_ptr<TFreeCadNode> TExportStep::AddGroup(const std::string& Caption,
                                                    TFreeCadNode& Parent) {
    auto node = std::make_unique<TFreeCadNode>(Caption, &Parent);
    // Only groups directly below the root enter fexportlist, the list handed to the export. Deeper
    // groups are created inside their parent and reach the file through it, so listing them as
    // well would name them twice.
    if (Parent.IsRoot()) {
        FScript->Add("tmp=fdoc.addObject(\"App::DocumentObjectGroup\"," + Lit(node->Name()) + ")");
        FScript->Add("fexportlist.append(tmp)");
    } else {
        FScript->Add("tmp=fdoc.getObject(" + Lit(Parent.Name()) +
                     ").newObject(\"App::DocumentObjectGroup\"," + Lit(node->Name()) + ")");
    }
    FScript->Add("tmp.Label=" + Lit(Caption));
    return node;
}

std::string TExportStep::ElementIdName(TQvElement& E) {
    // A name made of blanks is trimmed to nothing and so falls back to the class name as well.
    const std::string name = Trim(E.Name());
    return SafeFormat("id-%.4d-%s", {E.IdCreate(), name.empty() ? E.ClassName() : name});
}

// The order of the tests decides. The hidden and no-write tags win over everything, and the
// molecule test stands before the container test so that a molecule is exported as one item. With
// tgWriteExplode it is treated by IsContainer instead, and its parts become items of their own.
TExportStep::TExportKind TExportStep::ElementExportKind(TQvElement& E) {
    if (E.Tagged(tgUnsichtbar) || E.Tagged(tgNoWrite)) {
        return TExportKind::ekSkip;
    }
    if (E.Tagged(tgMolecule) && !E.Tagged(tgWriteExplode)) {
        return TExportKind::ekMolecule;
    }
    return E.IsContainer() ? TExportKind::ekContainer : TExportKind::ekItem;
}

// Looks down the tree until the first item or molecule is found. A container alone does not count,
// so a chain of nested empty containers gives false. The tags of C itself are not examined; that
// is up to the caller.
bool TExportStep::HasExportableElement(TQvElement& C) {
    for (int i = 0; i < C.ChildCount(); ++i) {
        TQvElement* c = C.Child(i);
        if (!c) {
            continue;
        }
        const TExportKind k = ElementExportKind(*c);
        if (k == TExportKind::ekItem || k == TExportKind::ekMolecule ||
            (k == TExportKind::ekContainer && HasExportableElement(*c))) {
            return true;
        }
    }
    return false;
}

void TExportStep::ExportModel(TFreeCadNode& Node, const TModel& Model) {
    if (Model.BuildUp) {
        ExportContainer(Node, *Model.BuildUp);
    }
    // Both parts are needed: the group takes its name from the container, and its content from the
    // list. A model with only one of them gets no adaptation group.
    if (Model.Adaptations.empty() || !Model.AdaptationContainer) {
        return;
    }
    auto group = AddGroup(ElementIdName(*Model.AdaptationContainer), *FRoot);
    for (TQvElement* a : Model.Adaptations) {
        ExportContainer(*group, *a);
    }
}

void TExportStep::ExportContainer(TFreeCadNode& Node, TQvElement& C) {
    // Asked before anything is written, so that containers without exportable content leave no
    // empty groups in the STEP tree.
    if (!HasExportableElement(C)) {
        return;
    }
    const std::string g = SafeFormat("GroupId=%0.4d ClassName=\"%s\" Name=\"%s\"",
                                     {C.IdCreate(), C.ClassName(), C.Name()});
    FScript->Add();
    FScript->Add("# " + CommentText(g));
    // The same text goes into a comment for readers of the script and into a print for the log,
    // where it shows how far the run came. Each use needs its own treatment: CommentText keeps it
    // on one line, Lit makes it a Python string.
    FScript->Add("print (" + Lit(SwapQuotes(g)) + ")");
    auto group = AddGroup(ElementIdName(C), Node);
    for (int i = 0; i < C.ChildCount(); ++i) {
        TQvElement* c = C.Child(i);
        if (!c) {
            continue;
        }
        switch (ElementExportKind(*c)) {
        case TExportKind::ekItem:
        case TExportKind::ekMolecule:
            ExportItemIntern(*group, *c);
            break;
        case TExportKind::ekContainer:
            ExportContainer(*group, *c);
            break;
        case TExportKind::ekSkip:
            break;
        }
    }
}

bool TExportStep::HasVolume(TQvElement& E) {
    for (const auto& v : E.VolumeList()) {
        const TQvVolumeItem::TLocalBox& b = v->LocalBox();
        // The product of the three extents is compared, so one flat side is enough to fail: 10 x
        // 10 x 0 gives 0 and no volume, while 0.1 x 0.1 x 0.1 gives 0.001 and passes. abs covers
        // extents with a negative sign.
        if (std::abs(b.ExtentX() * b.ExtentY() * b.ExtentZ()) > 1e-6) {
            return true;
        }
    }
    return false;
}

// The result holds borrowed pointers into the elements' volume lists; use them before those lists
// change.
std::vector<TQvVolumeItem*> TExportStep::CollectVolumeItems(TQvElement& E) {
    std::vector<TQvVolumeItem*> r;
    if (!dynamic_cast<TQvMolecule*>(&E)) {
        E.MakeValid(); // places the volumes at the element
        for (const auto& v : E.VolumeList()) {
            r.push_back(v.get());
        }
        return r;
    }
    // A std::function rather than auto, because the lambda calls itself for containers nested in
    // the molecule.
    std::function<void(TQvElement&)> walk = [&](TQvElement& C) {
        for (int i = 0; i < C.ChildCount(); ++i) {
            TQvElement* c = C.Child(i);
            if (!c) {
                continue;
            }
            if (c->IsContainer()) {
                walk(*c);
            } else {
                c->MakeValid();
                for (const auto& v : c->VolumeList()) {
                    r.push_back(v.get());
                }
            }
        }
    };
    walk(E);
    return r;
}

// Decides how an element is built and which file belongs to it. The candidates are tried from the
// most specific to the most general: a solid file of an OCC element, then the element's type, then
// a library file by number. F stays empty when no file is involved, and CuboidName is set only for
// cuboids.
TExportStep::TBuildMode TExportStep::ChooseBuildMode(TQvElement& E, std::string& F,
                                                     std::string& CuboidName) const {
    F.clear();
    // Without a library folder the type tests and file lookups are skipped altogether; even
    // cylinders and cuboids are then built from their volumes.
    if (FLibDir.empty()) {
        return HasVolume(E) ? bmVolume : bmNone;
    }
    TBuildMode mode = bmNone;
    if (auto* occ = dynamic_cast<TQvOccElement*>(&E)) {
        const std::string solid = occ->GetFN(TQvOccElement::fnSolid);
        if (IsFile(solid)) {
            F = solid;
            mode = bmPartsOcc;
        }
    }
    if (F.empty()) {
        if (dynamic_cast<TQvCylindricBase*>(&E)) {
            mode = bmPartsCyl;
        } else if (auto* q = dynamic_cast<TQvQuaderQv*>(&E)) {
            const double raster = q->RasterMass();
            // The height is counted in raster steps, rounded to the nearest: 300 at a raster of 50
            // gives 6 and a name ending in "-006". A raster of zero or less gives 0 rather than a
            // division by zero.
            const int n = raster > 0 ? static_cast<int>(std::lround(q->Hei() / raster)) : 0;
            CuboidName =
                SafeFormat("%s-%s-%0.3d", {TQvProfileHelper::ShortName(q->Profil()),
                                           dynamic_cast<TQvQuaderMassiv*>(q) ? "M" : "L", n});
            F = JoinPath(FLocalLibDir, CuboidName + ".stp");
            // F is set in both cases. An existing file is imported; a missing one is the place
            // where the script stores the cuboid it generates, so a later export finds it here and
            // gets bmLib.
            mode = IsFile(F) ? bmLib : bmStacker;
        } else if (HasVolume(E)) {
            mode = bmVolume;
        }
    }
    // Reached with an empty F by cylinders, volumes and undecided elements, never by cuboids. A
    // matching library file therefore replaces the mode chosen above. The first hit wins, so the
    // full article number goes before the base number and the model name.
    if (F.empty()) {
        for (const std::string& name : {E.ArtNr(), E.BaseArtNr(), E.WrlName()}) {
            const std::string file = JoinPath(FLibDir, name + ".stp");
            if (!name.empty() && IsFile(file)) {
                F = file;
                mode = bmLib;
                break;
            }
        }
    }
    return mode;
}

void TExportStep::ExportItemIntern(TFreeCadNode& Node, TQvElement& E) {
    // The show mode is tested only here and not in ElementExportKind, so a group can be written
    // although all of its items are left out.
    if (E.Tagged(tgUnsichtbar) || !E.GlobalShowModeVisible()) {
        return;
    }
    std::string f, cuboid;
    const TBuildMode mode = ChooseBuildMode(E, f, cuboid);
    const std::string modeName = TEnum<TBuildMode>::Name(mode);
    const std::string t = SafeFormat(
        "ItemId=%0.4d Mode=%s ClassName=\"%s\" Name=\"%s\" ArtNr=\"%s\" TM=\"%s\"",
        {E.IdCreate(), modeName, E.ClassName(), E.Name(), E.ArtNr(), MatrixToTMSText(E.TM())});
    FScript->Add();
    // Printed ahead of the geometry lines, so when the script stops with an error, the last ItemId
    // in the log names the element it was working on.
    FScript->Add("print (" + Lit(SwapQuotes(t)) + ")");
    FScript->Add("#####   " + CommentText(t));
    // A library file is placed by CatiaTM, all other geometry by the element's own TM. The
    // placement is applied later to the part that encloses the geometry, not to the geometry
    // itself.
    const FreeCadPlacement p = FreeCadPlacement::FromMatrix(mode == bmLib ? E.CatiaTM() : E.TM());
    AddModeLines(mode, E, f, cuboid);
    AddTail(Node, E, p);
    // Elements approximated by volumes stand out as warnings and turned bodies as hints, so the
    // log shows where no ready part was used.
    const TLogCategory cat = mode == bmVolume ? lcWarn : mode == bmPartsCyl ? lcHint : lcInfo;
    Log(cat, SafeFormat("bm=%s Id=%0.4d ArtNr=%s Class=%s Name=%s Lib=%s",
                        {modeName, E.IdCreate(), E.BaseArtNr(), E.ClassName(), E.Name(), f}));
}

// Every mode ends with the finished object in the Python variable fstep; AddTail relies on that. A
// new mode has to keep to it, or the tail would attach the object of the previous item.
void TExportStep::AddModeLines(TBuildMode Mode, TQvElement& E, const std::string& F,
                               const std::string& CuboidName) {
    const int id = E.IdCreate();
    switch (Mode) {
    case bmVolume:
        AddVolumeLines(E);
        return;
    case bmStacker:
    case bmLib: {
        // Checks what ChooseBuildMode promised: for bmLib the file exists, for bmStacker it has a
        // name but does not exist yet. FLibDict would otherwise hand out a number for a file that
        // cannot be imported.
        QV_ASSERT_MSG(!F.empty() && IsFile(F) == (Mode == bmLib),
                      SafeFormat("TExportStep: library file \"%s\" for %s", {F, id}));
        TLibItem* item = nullptr;
        // The first use of a file imports or generates the object and registers it under RefId;
        // further uses only add a link to it. With Pin.stp used twice as the first file, the
        // second use reads flinklist[0] and is labelled "Link-Pin.001".
        if (FLibDict.FindOrCreate(F, item)) {
            FScript->Add("#####   Link        LibFN=\"%s\"", {CommentText(F)});
            FScript->Add("fstep=fdoc.addObject(\"App::Link\",\"Link\")");
            FScript->Add("fstep.setLink (flinklist[%d])", {item->RefId});
            FScript->Add("fstep.Label=" +
                         Lit(SafeFormat("Link-%s.%0.3d", {item->Name, item->UseCount})));
        } else if (Mode == bmStacker) {
            FScript->Add("#####   Stacker     LibFN=\"%s\"", {CommentText(F)});
            AddPathLine(*FScript, "fstep=gen.stacker (" + Lit(CuboidName) + ", " +
                                      Lit(ToForwardSlashes(F)) + ")");
            FScript->Add("flinklist_append (fstep, id=%d)", {item->RefId});
            // Stores the generated cuboid in the local library, which spares the next export from
            // building it again.
            AddPathLine(*FScript, "ImportGui.export ([fstep], u" + Lit(ToForwardSlashes(F)) + ")");
        } else {
            FScript->Add("#####   Import      LibFN=\"%s\"", {CommentText(F)});
            AddPathLine(*FScript,
                        "fstep=fcu.import_to_doc (" + Lit(ToForwardSlashes(F)) + ", fdoc)");
            FScript->Add("flinklist_append (fstep, id=%d)", {item->RefId});
        }
        return;
    }
    // These files belong to one element, so they are imported directly, without the dictionary and
    // its links.
    case bmPartsOcc:
        FScript->Add("#####   OccElement  TempFN=\"%s\"", {CommentText(F)});
        AddPathLine(*FScript, "fstep=fcu.import_to_doc (" + Lit(ToForwardSlashes(F)) + ", fdoc)");
        FScript->Add("fstep.Label = " +
                     Lit(SafeFormat("id-%0.4d-Lib %s", {id, ExtractFileName(F)})));
        return;
    case bmPartsCyl: {
        // The static cast holds because ChooseBuildMode gives bmPartsCyl only after a successful
        // dynamic_cast to this class.
        const std::string def = static_cast<TQvCylindricBase&>(E).Def();
        FScript->Add("#####   Cylinder      Classname=%s Def=\"%s\"",
                     {E.ClassName(), CommentText(def)});
        AddRevolutionBody(def);
        FScript->Add("fstep = body");
        FScript->Add("fstep.Label = " + Lit(SafeFormat("id-%0.4d-Cyl", {id})));
        return;
    }
    case bmNone: {
        const std::string u = SafeFormat("id-%0.4d-Unknown", {id});
        // A tiny sphere stands in for an element without geometry. The tail lines still have an
        // fstep to attach, and the element keeps its place in the tree.
        FScript->Add("fstep = fdoc.addObject(\"Part::Sphere\"," + Lit(u) + ")");
        FScript->Add("fstep.Radius = \"0.1 mm\"");
        FScript->Add("fstep.Label = " + Lit(u));
        return;
    }
    }
}

void TExportStep::AddVolumeLines(TQvElement& E) {
    const int id = E.IdCreate();
    std::string s = SafeFormat("id-%0.4d", {id});
    if (!E.Name().empty()) {
        s += "-" + E.Name();
    }
    if (!E.ArtNr().empty()) {
        s += "-" + E.ArtNr();
    }
    const std::vector<TQvVolumeItem*> volumes = CollectVolumeItems(E);
    const std::string v = SafeFormat("id-%0.4d-Volume-%s", {id, E.Name()});
    FScript->Add("# %s VolumeList.Count=%d", {CommentText(s), static_cast<int>(volumes.size())});
    FScript->Add("fstep=fdoc.addObject(\"App::Part\"," + Lit(v) + ")");
    FScript->Add("fstep.Label = " + Lit(v));
    int written = 0;
    for (TQvVolumeItem* item : volumes) {
        // The label is formatted from the parts, never from a format made of the name.
        const std::string label =
            SafeFormat("id-%0.4d.%0.2d-Volume-", {id, written}) + "%s " + E.Name();
        if (ExportVolumeItem(*item, label, E.TM())) {
            ++written;
        }
    }
    FScript->Add("# %s VolumeList.VisibleCount=%d", {CommentText(s), written});
}

bool TExportStep::ExportVolumeItem(const TQvVolumeItem& V, const std::string& Label,
                                   const TMatrix& Frame) {
    // AddTail gives the enclosing part the element's own placement, so the volume needs its matrix
    // relative to Frame. With the absolute matrix the element's position would count twice.
    const TMatrix r = TMatrix4D(Frame).LocalTM(V.TM()).FTM;
    auto labelOf = [&](const char* Kind) {
        std::string l = Label;
        // Only the first "%s" is replaced. The text in front of it is made of fixed words and
        // numbers, so it is the intended one even if the element's name contains "%s" as well. A
        // label without it must not be passed in.
        l.replace(l.find("%s"), 2, Kind);
        return l;
    };
    const auto placeIn = [&](const TVector3D& Pos, const TVector3D& Dir) {
        TStringList comments;
        const FreeCadPlacement p = FreeCadPlacement::FromPosDir(r, Pos, Dir, 0, &comments);
        for (int i = 0; i < comments.Count(); ++i) {
            FScript->Add(comments[i]);
        }
        // An unset placement writes no line and leaves vobj at the origin of the part; vobj is
        // added to the part either way.
        if (p.IsSet()) {
            FScript->Add(PlacementLine("vobj", p));
        }
        FScript->Add("fstep.addObject(vobj)");
    };
    switch (V.Kind()) {
    case TQvVolumeItem::kNone:
        // A box set without a kind is a box, as for the collision tests.
        if (!V.LocalBox().FInitialized) {
            return false;
        }
        [[fallthrough]];
    case TQvVolumeItem::kBox:
    case TQvVolumeItem::kBoxWithCylApprox: {
        const std::string l = labelOf("Box");
        const TQvVolumeItem::TLocalBox& b = V.LocalBox();
        const bool zero = std::abs(b.ExtentX() * b.ExtentY() * b.ExtentZ()) <= 1e-6;
        FScript->Add("# VItem LocalBox=\"%s\" TM=\"%s\" Zero=%s",
                     {b.DefStr(), MatrixToTMSText(V.TM()), zero ? "True" : "False"});
        // Uses the same limit as HasVolume. The comment line above stays in the script and shows
        // why the count of visible volumes is smaller than the list.
        if (zero) {
            return false;
        }
        // The internal name is reduced to a Python identifier, while the label keeps the full
        // text.
        FScript->Add("vobj=fdoc.addObject(\"Part::Box\"," + Lit(MakePythonIdentifier(l)) + ")");
        FScript->Add("vobj.Label = " + Lit(l));
        FScript->Add("vobj.Length = \"%s mm\"", {Dec3(b.ExtentX())});
        FScript->Add("vobj.Width = \"%s mm\"", {Dec3(b.ExtentY())});
        FScript->Add("vobj.Height = \"%s mm\"", {Dec3(b.ExtentZ())});
        // A FreeCAD box grows from its corner along the positive axes, so the corner and the
        // upward direction are enough to place it.
        placeIn(b.Corner(), TVector3D{0, 0, 1});
        return true;
    }
    case TQvVolumeItem::kConeWithCylApprox:
    case TQvVolumeItem::kCylFit: {
        const std::string l = labelOf("Cyl");
        const TQvVolumeItem::TLocalCylinder& c = V.LocalCylinder();
        FScript->Add("# VItem LocalCylinder=\"%s\" TM=\"%s\"",
                     {c.DefStr(), MatrixToTMSText(V.TM())});
        const std::string ident = Lit(MakePythonIdentifier(l));
        // Radii that agree within 1e-6 make a plain cylinder, since Open CASCADE does not build a
        // cone with equal radii.
        if (std::abs(c.FRadius1 - c.FRadius2) < 1e-6) {
            FScript->Add("vobj=fdoc.addObject(\"Part::Cylinder\"," + ident + ")");
            FScript->Add("vobj.Radius = \"%s mm\"", {Dec3(c.FRadius1)});
        } else {
            FScript->Add("vobj=fdoc.addObject(\"Part::Cone\"," + ident + ")");
            FScript->Add("vobj.Radius1 = \"%s mm\"", {Dec3(c.FRadius1)});
            FScript->Add("vobj.Radius2 = \"%s mm\"", {Dec3(c.FRadius2)});
        }
        // FD3 serves twice: its length is the height, and its direction is the axis along which
        // the body is placed from FP3.
        FScript->Add("vobj.Height = \"%s mm\"", {Dec3(VectorLength3D(c.FD3))});
        FScript->Add("vobj.Label = " + Lit(l));
        placeIn(c.FP3, c.FD3);
        return true;
    }
    }
    // Other kinds write nothing and report false, so the caller gives the label number to the next
    // volume.
    return false;
}

// Draws the outline as a sketch on the XZ plane and turns it by 360 degrees around the sketch's
// vertical axis. The first coordinate of a point is therefore the radius and the second the
// height.
void TExportStep::AddRevolutionBody(const std::string& Def) {
    FScript->Add("body = fdoc.addObject(\"PartDesign::Body\",\"Body\")");
    FScript->Add("sc = body.newObject(\"Sketcher::SketchObject\",\"Sketch\")");
    FScript->Add("sc.Support = (fdoc.getObject(\"XZ_Plane\"),[\"\"])");
    FScript->Add("sc.MapMode = \"FlatFace\"");
    FScript->Add("fdoc.recompute()");
    TSysTubeSeqParams seq;
    seq.Init(Def);
    // The outline closed over the axis: from the axis at the first height to the axis at the
    // last one.
    std::vector<TVector2D> pts;
    // For the points (10, 0) and (10, 50) the list becomes (0, 0), (10, 0), (10, 50), (0, 50). An
    // empty definition leaves the list empty, and the body gets a sketch without lines.
    if (!seq.Points().empty()) {
        pts.push_back({0, seq.Points().front()[1]});
        pts.insert(pts.end(), seq.Points().begin(), seq.Points().end());
        pts.push_back({0, seq.Points().back()[1]});
    }
    const std::size_t n = pts.size();
    int segments = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TVector2D& a = pts[i];
        // The modulo leads from the last point back to the first, which draws the closing line
        // along the axis.
        const TVector2D& b = pts[(i + 1) % n];
        // Lines shorter than 0.005 are dropped, among them the zero-length one that arises when
        // the outline already starts or ends on the axis.
        if (std::hypot(b[0] - a[0], b[1] - a[1]) < 0.005) {
            continue;
        }
        FScript->Add("sc.addGeometry (Part.LineSegment (App.Vector (%s, %s, 0), App.Vector (%s, "
                     "%s, 0)), False)",
                     {Dec3(a[0]), Dec3(a[1]), Dec3(b[0]), Dec3(b[1])});
        if (segments > 0) {
            // Ties the end (2) of the previous line to the start (1) of this one; for the second
            // line that reads 0,2,1,1. segments counts only the lines written, because the sketch
            // numbers its geometry the same way and the loop index would be off after a dropped
            // line.
            FScript->Add("sc.addConstraint(Sketcher.Constraint(\"Coincident\",%d,2,%d,1))",
                         {segments - 1, segments});
        }
        ++segments;
    }
    FScript->Add("rv = body.newObject(\"PartDesign::Revolution\",\"Revolution\")");
    FScript->Add("rv.Profile = sc");
    FScript->Add("rv.ReferenceAxis = (sc,[\"V_Axis\"])");
    FScript->Add("rv.Angle = 360.0");
    FScript->Add("rv.Reversed = 1");
    FScript->Add("sc.Visibility = False");
    FScript->Add("fdoc.recompute()");
}

void TExportStep::AddPlacement(const std::string& Obj, const FreeCadPlacement& P) {
    FScript->Add(PlacementLine(Obj, P));
}

// Builds the nesting group, part, geometry below the group of Node: fparent holds fgroup, fgroup
// holds fpart, fpart holds fstep. It needs the fstep of AddModeLines and a group already created
// under Node's name.
void TExportStep::AddTail(TFreeCadNode& Node, TQvElement& E, const FreeCadPlacement& P) {
    const int id = E.IdCreate();
    FScript->Add("fcu.set_colors (fstep, " + ColorTuple(E.FaceWinColor()) + ", " +
                 Lit(ElementIdName(E)) + ")");
    FScript->Add("fparent=fdoc.getObject(" + Lit(Node.Name()) + ")");
    FScript->Add();
    FScript->Add("fgroup=fdoc.addObject(\"App::DocumentObjectGroup\"," +
                 Lit(SafeFormat("id-%0.4d %s", {id, E.TreeInfo()})) + ")");
    FScript->Add("fparent.addObject(fgroup)");
    FScript->Add();
    const std::string part = Lit(SafeFormat("id-%0.4d-Part", {id}));
    FScript->Add("fpart=fdoc.addObject(\"App::Part\"," + part + ")");
    FScript->Add("fpart.Label = " + part);
    AddPlacement("fpart", P);
    FScript->Add("fgroup.addObject(fpart)");
    FScript->Add();
    // The extra turn RZ goes on the geometry inside the part, so it takes effect before the part's
    // own placement. Without such a turn fstep keeps the placement it came with.
    if (std::abs(P.RZ) > 1e-6) {
        FreeCadPlacement z;
        z.Angle = P.RZ;
        AddPlacement("fstep", z);
    }
    FScript->Add("fpart.addObject(fstep)");
    FScript->Add("fdoc.recompute()");
    FScript->Add("Gui.SendMsgToActiveView(\"ViewFit\")");
}

// ---- running FreeCAD ----

std::vector<std::string> TExportStep::StartArguments(const std::string& Program,
                                                     const std::string& ScriptName) const {
    // Each -P adds a folder to the Python search path, from which the script imports its modules.
    // The program must stay first, since RunFreeCad names Args.front() in its error message.
    return {Program, "-P", FPythonModuleDir1, "-P", FPythonModuleDir2, ScriptName};
}

std::string TExportStep::FindProgram() {
    std::string prog = StepProg();
    if (prog.empty()) {
        ShowError(TranslateText("Es fehlt der Eintrag auf ein installiertes FreeCAD-Programm") +
                  "\r" + TranslateText(kSecondLine));
        return std::string();
    }
    // A Windows program stored by an older installation names nothing here.
    const std::string wanted = IsWindowsPath(prog) ? std::string(kFreeCadCmd) : prog;
    // A bare name is searched on PATH, a name with a slash is taken as it stands. A failed search
    // gives an empty text, which the file test below rejects along with wrong paths.
    std::string found = wanted.find('/') == std::string::npos ? FindOnPath(wanted) : wanted;
    if (!IsFile(found)) {
        ShowError(TranslateFormat("Das FreeCAD-Programm\r\"%s\"\rkonnte nicht gefunden werden",
                                  {wanted}) +
                  "\r" + TranslateText(kSecondLine));
        return std::string();
    }
    return found;
}

// All files share the base name of FileName: for plate.step these are plate.py, plate.sh and
// plate.log beside it. Each call appends its own export line to the script, so Execute has to be
// finished before.
bool TExportStep::SaveToFile(const std::string& FileName) {
    const std::string stepName = ChangeFileExt(FileName, ".step");
    const std::string scriptName = ChangeFileExt(FileName, ".py");
    FScript->Add();
    AddPathLine(*FScript,
                "ImportGui.export (fexportlist,u" + Lit(ToForwardSlashes(stepName)) + ")");
    // Saved before the program is looked for, so the script is available even when FreeCAD is not
    // found.
    FScript->Lines().SaveToFile(scriptName, TTextEncoding::Utf8, true);
    const std::string prog = FindProgram();
    if (prog.empty()) {
        return false;
    }
    const std::vector<std::string> args = StartArguments(prog, scriptName);
    // The shell file holds the same command for a start by hand; the run below passes the
    // arguments directly and does not use it.
    std::string sh = "#!/bin/sh\nexec";
    for (const std::string& a : args) {
        sh += " " + ShellQuoted(a);
    }
    SaveFileBytesAtomic(ChangeFileExt(FileName, ".sh"), sh + "\n");
    // Shown before the start, because RunFreeCad does not return until the program has ended or
    // its time is up.
    ShowInfo(
        TranslateFormat("FreeCAD wird jetzt gestartet und erstellt die Zieldatei\r%s", {stepName}) +
        "\r" + TranslateText("Das dauert möglicherweise etwas länger.") + "\r" +
        TranslateText("Bitte solange das Modell NICHT ändern oder verlassen.") + "\r" +
        TranslateText("FreeCAD muss abschließend manuell geschlossen werden."));
    const std::string reason = RunFreeCad(args, stepName, ChangeFileExt(FileName, ".log"));
    if (reason.empty()) {
        Log(lcInfo, SafeFormat("TExportStep: \"%s\" written", {stepName}));
        return true;
    }
    Log(lcError, SafeFormat("TExportStep: %s", {reason}));
    ShowErrorFmt("Beim Exportieren ist der Fehler\r%s\raufgetreten", {reason});
    return false;
}

std::string TExportStep::RunFreeCad(const std::vector<std::string>& Args,
                                    const std::string& StepName, const std::string& OutputName) {
    // An old file must not pass for the new one.
    std::error_code ec;
    fs::remove(StepName, ec);
    TFreeCadClock steady;
    TFreeCadClock& clock = FClock ? *FClock : steady;
    // A setting of zero or below still leaves one second.
    const int seconds = std::max(
        1, AppSettings().ReadInteger(kTimeoutSection, kTimeoutKey, kDefaultTimeoutSeconds));
    const auto due = clock.Now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    TSysExecute exec;
    exec.SetWorkDir(ExtractFilePath(StepName));
    exec.SetOutputFile(OutputName);
    exec.SetOnWaitProc([&](const TProcessInformation&, bool& Terminate) {
        // Called repeatedly while the program runs. The flag records that the end was forced here,
        // which the exit code alone would not tell; the pause keeps the wait from using a full
        // processor.
        if (clock.Now() >= due) {
            timedOut = true;
            Terminate = true;
            return;
        }
        clock.Pause(std::chrono::milliseconds(50));
    });
    const bool ok = exec.Execute(Args);
    std::string output;
    // A missing or unreadable output file is no failure by itself; the text stays empty and the
    // checks below decide.
    TryLoadFileBytes(OutputName, output);
    // Tested before the exit state, since a terminated program would otherwise be reported with a
    // meaningless exit code.
    if (timedOut) {
        return SafeFormat("FreeCAD hat die Zieldatei nicht in %d s erstellt und wurde beendet",
                          {seconds});
    }
    if (!ok) {
        return SafeFormat("FreeCAD \"%s\" endete mit dem Code %d",
                          {Args.front(), static_cast<int>(exec.ExitCode())});
    }
    // A script error does not have to show in the exit code, so the output is searched for
    // FreeCAD's message. The reason returned is the rest of that line, or of the text when no line
    // break follows.
    const std::size_t p = output.find(kExceptionLine);
    if (p != std::string::npos) {
        const std::size_t e = output.find('\n', p);
        return Trim(output.substr(p, e == std::string::npos ? std::string::npos : e - p));
    }
    std::error_code sizeEc;
    // The last check looks at the result itself: an empty file counts as not written. Since the
    // old file was removed before the start, a file found here normally comes from this run.
    if (!IsFile(StepName) || fs::file_size(StepName, sizeEc) == 0) {
        return SafeFormat("FreeCAD hat die Zieldatei \"%s\" nicht erstellt", {StepName});
    }
    return std::string();
}

void ExportStepInitialize() {
    ++GInitCount;
}
void ExportStepFinalize() {
    ++GInitCount;
}
int ExportStepInitCount() {
    return GInitCount;
}
