// Built results saved into the build file and restored from it (and from the older sections
// of the design file), and elements exchanged between designs.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>

#include "CncParts.h"
#include "ModelQv.h"
#include "QvSpannDruck.h"
#include "QvStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysObj.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// Results files come from outside: sections nested deeper than this are refused.
constexpr int MaxDepth = 64;

// Set while a TReloadScope lives and null otherwise. As a static inside a function it exists from
// the first call, and handing it out by reference lets the scope set and clear it.
TSysObjectRefList*& ReloadRefList() {
    static TSysObjectRefList* list = nullptr;
    return list;
}

// The reference list of one reload, unset again on every way out, with the log of its end.
class TReloadScope {
public:
    // The list is a member, so the shared pointer refers into this object, which is why it can't
    // be copied. A second scope inside the first would take over the pointer and then clear it for
    // both, hence the assertion.
    TReloadScope(const std::string& Owner, const std::string& File) : FOwner(Owner), FFile(File) {
        QV_ASSERT_MSG(ReloadRefList() == nullptr, "TModelQv.Reload: Referenzliste gesetzt");
        ReloadRefList() = &FList;
    }
    // Runs when a reload ends by an exception too. The pointer is cleared before FList is
    // destroyed, so ReloadReferences never hands out a dead list.
    ~TReloadScope() {
        ReloadRefList() = nullptr;
        GlobalLogger().Info("%s.%s.end: FileName=%s", {FOwner, "Reload", FFile});
        GlobalLogger().Flush();
    }
    TReloadScope(const TReloadScope&) = delete;
    TReloadScope& operator=(const TReloadScope&) = delete;

private:
    TSysObjectRefList FList;
    std::string FOwner, FFile;
};

// The name under which an element's children have their section. Saving and restoring both take it
// from the stored line, so the section names built on each side agree.
std::string Field5(const std::string& Line) {
    return TQvBuilderElementData(Line).PropertyName();
}

// A molecule that is neither a group nor tagged tgWriteExplode is saved as its one line, without a
// section for its parts. WriteContainer and MatchChildren both ask here, so sections are looked
// for by the same rule by which they are written.
bool WritesChildren(const TQvElement& E) {
    return E.IsContainer() &&
           (E.Tagged(tgGroup) || E.Tagged(tgWriteExplode) || !E.Tagged(tgMolecule));
}

// Opened binary because the line ends are written out as "\r\n"; in text mode Windows would turn
// each into "\r\r\n".
void SaveLines(const std::string& Name, const TStringList& L) {
    std::ofstream out(JoinPath(AppTempDir(), Name), std::ios::binary);
    for (int i = 0; i < L.Count(); ++i) {
        out << L[i] << "\r\n";
    }
}

// The consoles as the last search left them, one family per model as "Collection-" holds the
// built ones, and the stamp of the built results they go with.
const std::string SearchedPrefix = "Searched-";
const std::string SearchedStampSection = "Searched";

// "Collection-" and 1 give "Collection-1". Callers add the "-" before a container's name
// themselves, which also keeps model 1 apart from model 10.
std::string ModelPrefix(const std::string& Family, std::size_t N) {
    return Family + IntToStr(static_cast<int>(N));
}

// FNV-1a: a stamp of the text, not a guard against forgery.
void Stamp(std::uint64_t& H, const std::string& S) {
    for (unsigned char c : S) {
        H = (H ^ c) * 1099511628211ULL;
    }
    // The line end goes into the stamp as well, so that "ab", "c" and "a", "bc" give different
    // stamps.
    H = (H ^ '\n') * 1099511628211ULL;
}
} // namespace

// Null outside a reload.
TSysObjectRefList* TModelQv::ReloadReferences() {
    return ReloadRefList();
}

// ---- reading list sections ----

void TModelQv::ReadListSection(TSysIniFile& Ini, const std::string& Section, TStringList& L,
                               const std::string& FileName) {
    // Cleared first, so a missing section gives an empty list and not what the caller had in it.
    // WriteContainer relies on this, as it writes no section for a container without lines.
    L.Clear();
    if (!Ini.SectionExists(Section)) {
        return;
    }
    const int n = Ini.ReadIntegerDef(Section, "N", 0);
    TStringList keys;
    Ini.ReadSectionValues(Section, keys);
    // The key "N" is itself among the values read, hence the 1 taken off. With N=3 and the keys 0,
    // 1 and 2, Count is 4 and 3 > 3 lets it pass; N=4 is refused before a line is read. Lines
    // beyond N are ignored.
    if (n < 0 || n > keys.Count() - 1) {
        throw eMinor(SafeFormat("%s: Abschnitt \"%s\" nennt %d Zeilen und hat %d (\"%s\")",
                                {ClassName(), Section, n, keys.Count() - 1, FileName}));
    }
    for (int i = 0; i < n; ++i) {
        // An empty line would become a placeholder that is saved as an element of its own.
        std::string line = TrimBlanks(Ini.ReadString(Section, IntToStr(i)));
        if (line.empty()) {
            throw eMinor(SafeFormat("%s: Abschnitt \"%s\" hat keine Zeile %d (\"%s\")",
                                    {ClassName(), Section, i, FileName}));
        }
        L.Add(std::move(line));
    }
}

// ---- SaveForReload ----

void TModelQv::SaveForReload() {
    std::string file;
    CheckUseBuildFile(file, true);
    TSysIniFile ini(file, TSysIniFile::iReadWrite);
    TBaseModel::WriteVersionInfo(ini);
    // The old sections go first: a container that is now empty writes none, and its former section
    // would otherwise come back at the next reload.
    ini.EraseSectionFamily("Aufbau|");
    ini.EraseSectionFamily("Collection");
    TStringList collection;
    TStringList changeLog;
    const std::vector<TModelQv*> models = StoredModels();
    for (std::size_t n = 0; n < models.size(); ++n) {
        // Each model writes its own containers, but all go into this one file, kept apart by the
        // model's number in the prefix. Reload numbers them by the same StoredModels order.
        TModelQv& m = *models[n];
        collection.Add(FileBaseName(m.OrigFileName()));
        const std::string prefix = ModelPrefix("Collection-", n) + "-";
        for (TQvContainer* c : m.ReloadContainers()) {
            m.WriteContainer(ini, prefix + c->RefName(), *c, false, changeLog);
        }
    }
    // Must follow the loop above, since the stamp is computed from the "Collection-" sections as
    // they now stand in ini.
    SaveSearchedResults(ini, models);
    ini.EraseSectionFamily("KBV");
    ini.EraseSectionFamily("_KBP");
    KBParamsDict().SaveToIniFile(ini, "KBP");
    ini.WriteStringList("Collection", collection);
    const std::string log = JoinPath(AppTempDir(), "CreatedBy.ChangeLog.txt");
    if (changeLog.Count() > 0) {
        SaveLines("CreatedBy.ChangeLog.txt", changeLog);
    } else if (FileExists(log)) {
        // Without changes in this save, a log left by an earlier one would be misleading, so it is
        // removed.
        std::remove(log.c_str());
    }
    ini.Save();
}

// The first save after a build stores its search's results, with the stamp of the built ones
// just written; a later save (after an edit of the results) leaves them as they are, and the
// stamp then tells that they no longer go with the built results.
void TModelQv::SaveSearchedResults(TSysIniFile& Ini, const std::vector<TModelQv*>& Models) {
    // All models or none: the stamp covers every model, so with one model lacking fresh results
    // the stored sections and their stamp stay untouched.
    if (!std::all_of(Models.begin(), Models.end(),
                     [](const TModelQv* M) { return M->FSearchedResults != nullptr; })) {
        return;
    }
    Ini.EraseSectionFamily(SearchedStampSection);
    std::string stamp;
    for (std::size_t n = 0; n < Models.size(); ++n) {
        TSysIniFile& searched = *Models[n]->FSearchedResults;
        const std::unique_ptr<TStringList> sections(searched.CreateSectionlist());
        // KeepSearchedResults names the sections by the container alone. The model's number is put
        // in front here: for the second model, a section "X" becomes "Searched-1-X".
        for (int i = 0; i < sections->Count(); ++i) {
            Ini.WriteSection(ModelPrefix(SearchedPrefix, n) + "-" + (*sections)[i],
                             searched.ReadSection((*sections)[i]));
        }
        // One part per model, joined by commas, as in "12:<hex>,7:<hex>". ReloadSearchedResults
        // builds the same text and compares it whole, so the form must change in both places
        // together.
        stamp +=
            (n > 0 ? "," : "") + Models[n]->ResultsStamp(Ini, ModelPrefix("Collection-", n) + "-");
    }
    Ini.WriteString(SearchedStampSection, "Results", stamp);
    // Dropping the results is what makes the next save return early above, until a new search
    // fills them again.
    for (TModelQv* m : Models) {
        m->FSearchedResults.reset();
    }
}

// Takes a snapshot in memory only; it reaches the build file with the next SaveForReload. It
// covers the containers that a reload of the fixed results reads back.
void TModelQv::KeepSearchedResults() {
    FSearchedBoxes = PartBoxes();
    FSearchedResults = std::make_unique<TSysIniFile>();
    TStringList changeLog;
    // written as a full build writes them, whichever are kept by this one
    FWritingSearched = true;
    for (TQvContainer* c : KeptReloadContainers()) {
        WriteContainer(*FSearchedResults, c->RefName(), *c, false, changeLog);
    }
    FWritingSearched = false;
}

// Gives the number of sections and a hash over their names and lines. The model's prefix is cut
// from the names before hashing, and equal results give equal stamps whatever order the sections
// have in the file.
std::string TModelQv::ResultsStamp(TSysIniFile& Ini, const std::string& Prefix) const {
    std::vector<std::string> names;
    const std::unique_ptr<TStringList> sections(Ini.CreateSectionlist());
    for (TQvContainer* c : KeptReloadContainers()) {
        const std::string name = Prefix + c->RefName();
        for (int i = 0; i < sections->Count(); ++i) {
            const std::string& s = (*sections)[i];
            // The container's own section or one nested below it. The "|" is required so that a
            // container whose name merely begins with this one's is not taken in.
            if (s == name || s.rfind(name + "|", 0) == 0) {
                names.push_back(s);
            }
        }
    }
    // Sorted because the hash depends on order, while the order of sections in the file carries no
    // meaning.
    std::sort(names.begin(), names.end());
    std::uint64_t h = 14695981039346656037ULL;
    TStringList lines;
    for (const std::string& s : names) {
        Stamp(h, s.substr(Prefix.size()));
        Ini.ReadSectionValues(s, lines);
        for (int i = 0; i < lines.Count(); ++i) {
            Stamp(h, lines[i]);
        }
    }
    return SafeFormat("%d:%s", {static_cast<int>(names.size()), IntToHex(h, 16)});
}

// Returns true only if the searched results were put back. Without a build file, with an active
// fixed adaptation, or with a stamp that no longer matches the built results, the model is left as
// it is.
bool TModelQv::ReloadSearchedResults() {
    std::string file;
    if (!CheckUseBuildFile(file, false)) {
        return false;
    }
    bool designerFixed = false;
    ForEachAdaptation([&](TBaseModel::TAdaptation& a) {
        designerFixed = designerFixed || (a.Fixed() && a.Aktiv());
    });
    // A console the designer fixed is kept as the build left it, merged with its neighbours.
    if (designerFixed) {
        return false;
    }
    bool current = false;
    {
        // The block closes this file before ReloadResults opens it again.
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        const std::vector<TModelQv*> models = StoredModels();
        std::string stamp;
        for (std::size_t n = 0; n < models.size(); ++n) {
            stamp += (n > 0 ? "," : "") +
                     models[n]->ResultsStamp(ini, ModelPrefix("Collection-", n) + "-");
        }
        current = ini.SectionExists(SearchedStampSection) &&
                  ini.ReadString(SearchedStampSection, "Results") == stamp;
    }
    if (current) {
        // Read as rmFixed, so only the kept containers are replaced, but with every adaptation let
        // through, fixed or not.
        ReloadResults(rmFixed, true, true);
    }
    return current;
}

// This model comes first with number 0, then the others in list order. The position becomes part
// of the section names, so saving and reloading must both go through here. An entry without a
// model takes no number.
std::vector<TModelQv*> TModelQv::StoredModels() {
    std::vector<TModelQv*> models{this};
    for (const auto& item : FMehrfachListe) {
        if (item && item->Model) {
            models.push_back(item->Model.get());
        }
    }
    return models;
}

// The containers that a reload in mode rmFixed replaces. The searched results and the stamp go by
// the same list, so a container added here is saved, stamped and restored alike, and build files
// written before then no longer match their stamp if it has sections there.
std::vector<TQvContainer*> TModelQv::KeptReloadContainers() const {
    std::vector<TQvContainer*> cs{&Fussplatten(), &Konsolen(), &Extern()};
    for (int i = 0; i < Adaptionen().Count(); ++i) {
        cs.push_back(&GetAdaGroup(i));
    }
    return cs;
}

// Everything a save writes and a full reload reads back: the eight build groups, the external
// parts and the adaptation groups.
std::vector<TQvContainer*> TModelQv::ReloadContainers() const {
    std::vector<TQvContainer*> r;
    for (int i = 0; i < 8; ++i) {
        r.push_back(&GetBuildGroup(i));
    }
    r.push_back(&Extern());
    for (int i = 0; i < Adaptionen().Count(); ++i) {
        r.push_back(&GetAdaGroup(i));
    }
    return r;
}

// The stored console lines of an unfixed adaptation with its configuration's overrides; a
// count that disagrees with the children is logged with its two lists, and the children are
// saved as they are.
std::vector<std::string> TModelQv::ConsoleLinesOf(TQvAdaptation& A) {
    // The result is either one line per child, by index, or empty. WriteContainer takes an empty
    // result as nothing to merge.
    std::vector<std::string> lines;
    for (int i = 0; i < A.Indicons().Count(); ++i) {
        lines.push_back(A.Indicons()[i]);
    }
    if (static_cast<int>(lines.size()) != A.Count()) {
        TStringList sl, tl;
        for (int i = 0; i < A.Count(); ++i) {
            sl.Add(A[i] ? A[i]->Info() : std::string());
        }
        tl.Assign(A.Indicons());
        SaveLines("sl.txt", sl);
        SaveLines("tl.txt", tl);
        GlobalLogger().Error(
            "%s.%s: %s hat %d Kinder und %d Konsolzeilen",
            {ClassName(), "SaveForReload", A.Name(), A.Count(), static_cast<int>(lines.size())});
        return {};
    }
    if (A.AdaObj() && FileExists(A.AdaObj()->ConfigFileName())) {
        TSysIniFile::Read(A.AdaObj()->ConfigFileName(), [&](TSysIniFile& Cfg) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string s = SafeFormat("Indicons-%.2d", {static_cast<int>(i)});
                if (!Cfg.EntryExists(s, "BaseArtNr")) {
                    continue;
                }
                TQvElementData d(lines[i]);
                d.SetField(0, Cfg.ReadString(s, "BaseArtNr"));
                if (Cfg.EntryExists(s, "Dims")) {
                    d.SetField(3, "|" + Cfg.ReadString(s, "Dims"));
                }
                lines[i] = d.Text();
            }
        });
    }
    return lines;
}

// Writes one line per child and recurses into those whose children are stored too, under
// "Section|name". Fixed is handed down, so everything below a fixed adaptation is written as
// fixed.
void TModelQv::WriteContainer(TSysIniFile& Ini, const std::string& Section, TQvContainer& C,
                              bool Fixed, TStringList& ChangeLog) {
    std::vector<std::string> console;
    if (auto* a = dynamic_cast<TQvAdaptation*>(&C)) {
        const TBaseModel::TAdaptation* ada = a->AdaObj();
        // While the searched results are written, an adaptation that is fixed only by TempFixed
        // counts as unfixed and gets its console lines merged like the others.
        if (ada && ada->Fixed() && !(FWritingSearched && ada->TempFixed)) {
            Fixed = true;
        } else {
            console = ConsoleLinesOf(*a);
        }
    }
    TStringList lines;
    std::size_t next = 0;
    for (int i = 0; i < C.Count(); ++i) {
        TQvElement* child = C.GetElement(i);
        if (!child) {
            continue;
        }
        std::unique_ptr<TQvBuilderElementData> d = ElementToBuilderData(*child, false);
        // Must come before the children left out below: an invisible child still uses up its
        // console line. Otherwise the next child would be merged with the line of the one before
        // it.
        if (next < console.size()) {
            d->MergeBaseData(console[next++]);
        }
        // Dummies and invisible elements are not stored unless they carry tgForceSaveForReload.
        if (!child->Tagged(tgForceSaveForReload) &&
            (child->Tagged(tgUnsichtbar) || dynamic_cast<TQvDummy*>(child))) {
            continue;
        }
        const std::string current = d->Text();
        std::string line = current;
        // An element that has changed since its creation is stored by the data it was created
        // from. A fixed one is stored so even if unchanged, with the position it was created at;
        // an unfixed one takes its present transformation and field 11, and the difference goes
        // into the change log.
        if (!child->CreatedBy().empty() && (Fixed || child->CreatedBy() != current)) {
            TQvBuilderElementData created(child->CreatedBy());
            if (!Fixed) {
                created.SetTMS(d->TMS());
                created.SetField(11, d->GetField(11));
                ChangeLog.Add(SafeFormat("IdCreate=%d IdQvx=%d Class=\"%s\" Name=\"%s\" "
                                         "PropName=\"%s\"",
                                         {child->IdCreate(), child->IdQVX(), child->ClassName(),
                                          child->Name(), d->PropertyName()}));
                ChangeLog.Add(child->CreatedBy());
                ChangeLog.Add(current);
                ChangeLog.Add("");
            }
            created.SubstRefIdx(*d);
            line = created.Text();
        }
        lines.Add(line);
        if (WritesChildren(*child)) {
            // Taken from the line as written, not from the child, since RestoreContainer has only
            // that line to find the section by. An empty name would lead to the section
            // "Section|", shared by all such groups.
            const std::string f5 = Field5(line);
            QV_ASSERT_MSG(!f5.empty(), "TModelQv.SaveForReload: Gruppe ohne Abschnittsnamen");
            WriteContainer(Ini, Section + "|" + f5, static_cast<TQvContainer&>(*child), Fixed,
                           ChangeLog);
        }
    }
    if (lines.Count() > 0) {
        Ini.WriteStringList(Section, lines);
    }
}

// ---- Reload ----

void TModelQv::Reload(TReloadMode Mode) {
    // The searched results can only stand in for the built ones in mode rmFixed; a full reload
    // reads what was built.
    ReloadResults(Mode, Mode == rmFixed && FRestoreSearched, false);
}

// Searched chooses the family of sections to read, EveryAdaptation lets unfixed adaptations
// through in mode rmFixed. Results of revision 0 are refused with an error; those older than
// FirstCurrentResultsRevision are read after a warning.
void TModelQv::ReloadResults(TReloadMode Mode, bool Searched, bool EveryAdaptation) {
    if (Mode == rmNone) {
        return;
    }
    QV_ASSERT(FBaseModel != nullptr);
    const int rev = FBaseModel->RevisionId();
    if (rev == 0) {
        ShowError(TranslateText(
            "Das Modell konnte wegen einer ungültigen Dateisignatur nicht geladen werden"));
        return;
    }
    if (rev < FirstCurrentResultsRevision) {
        ShowWarning(SafeFormat(
            TranslateText("Achtung: dieses Modell wurde mit der stark veralteten Version %s "
                          "erstellt.") +
                "\r" +
                TranslateText("Die letzten Berechnungsergebnisse werden nur sehr eingeschränkt "
                              "dargestellt,") +
                "\r" +
                TranslateText("die Modellparameter haben sich geändert oder werden verändert "
                              "interpretiert.") +
                "\r\r" +
                TranslateText("Es wird empfohlen, das Modell mit einer Programmversion vor rev. "
                              "8624") +
                "\r" +
                TranslateText("zu bearbeiten ODER vor der Neuberechnung Position für Position zu "
                              "überarbeiten,") +
                "\r" + TranslateText("um brauchbare Ergebnisse zu erhalten !"),
            {FBaseModel->VersionStr()}));
    }
    std::string file;
    const bool buildFile = CheckUseBuildFile(file, false);
    // Declared before ini, so it is destroyed after it: the end is logged once the file is closed,
    // and the reference list outlasts the whole restoring.
    TReloadScope scope(ClassName(), file);
    GlobalLogger().Info("%s.%s.begin: FileName=%s", {ClassName(), "Reload", file});
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    std::string version;
    int fileRev = 0;
    TBaseModel::ReadVersionInfo(ini, version, fileRev);
    TStringList legacy;
    ReadListSection(ini, "Aufbau|", legacy, file);
    // Files of models before revision 8709 have their transformations read in the older form; the
    // flag goes with every line turned into an element.
    TReloadContext ctx{ini, file, Mode, buildFile, rev < 8709, EveryAdaptation, {}};
    TBaseModel::TAdaptationList& list = FBaseModel->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        // With EveryAdaptation all names are listed, so PassesFilter and LaidPartKept hold nothing
        // back for want of a fixed adaptation.
        if (list.Items(i).Fixed() || EveryAdaptation) {
            ctx.FixedSections.push_back(list.Items(i).SectionName());
        }
    }
    const std::vector<TModelQv*> models = StoredModels();
    for (std::size_t i = 0; i < models.size(); ++i) {
        std::string prefix = ModelPrefix(Searched ? SearchedPrefix : "Collection-", i);
        if (!buildFile) {
            // Older sections are named by number as far as the "Aufbau|" list goes and by file
            // name after that. With two lines listed, models 0 and 1 read "Aufbau|0" and
            // "Aufbau|1", and a third one "Aufbau|" and its file's base name. Searched has no
            // effect here.
            prefix = static_cast<int>(i) < legacy.Count()
                         ? "Aufbau|" + IntToStr(static_cast<int>(i))
                         : "Aufbau|" + FileBaseName(models[i]->OrigFileName());
        }
        models[i]->RestoreModel(ctx, prefix, *this);
    }
    // Groups whose content was filtered out are left empty by the restoring. They are removed only
    // after all models are done.
    if (Mode == rmFixed) {
        for (TModelQv* m : models) {
            m->Konsolen().DeleteEmptyNonPersistentGroups();
            m->Adaptionen().DeleteEmptyNonPersistentGroups();
        }
    }
}

// Mode and kind of file decide what is read: rmAll restores everything from either kind, rmFixed
// only the kept containers and only from a build file. With rmFixed and no build file nothing is
// touched here. Main is the model whose base model holds the adaptation records for all of them.
void TModelQv::RestoreModel(TReloadContext& Ctx, const std::string& Prefix, TModelQv& Main) {
    if (Ctx.Mode == rmAll && Ctx.BuildFile) {
        for (TQvContainer* c : ReloadContainers()) {
            RestoreContainer(Ctx, Prefix + "-" + c->RefName(), *c, Main, 0);
        }
        // Only after the loop, when every container of this model has its elements back.
        ResolveAdaReferences(Konsolen());
        ResolveAdaReferences(Verbinder());
    } else if (Ctx.Mode == rmAll) {
        const std::pair<const char*, TQvContainer*> legacy[] = {
            {"|Rahmen", &Rahmen()},         {"|Fuesse", &Fuesse()},
            {"|Konsolen", &Konsolen()},     {"|StrebenStd", &StrebenStd()},
            {"|StrebenUni", &StrebenUni()}, {"|Verbinder", &Verbinder()}};
        for (const auto& [name, c] : legacy) {
            RestoreContainer(Ctx, Prefix + name, *c, Main, 0);
        }
        RestoreLegacyAdaptations(Ctx, Prefix + "|Adaptionen");
    } else if (Ctx.BuildFile) {
        for (TQvContainer* c : KeptReloadContainers()) {
            RestoreContainer(Ctx, Prefix + "-" + c->RefName(), *c, Main, 0);
        }
    }
    if (Ctx.Mode == rmAll) {
        // Needs the frame's elements in place, so it follows the restoring in both branches.
        WireCncParts();
        KBParamsDict().LoadFromIniFile(Ctx.Ini, "KBP");
        ResolveStrutParamsUni();
    }
}

// Says whether a section may be read in mode rmFixed. Sections outside any adaptation pass, as do
// assembly plates; one below an adaptation passes if it contains "|" and a listed name, so
// "Ada-01" lets "...|Ada-01a" through.
bool TModelQv::PassesFilter(const TReloadContext& Ctx, const std::string& Section) {
    if (Ctx.Mode == rmAll || Section.find("-assembly-plate") != std::string::npos ||
        Section.find("|Ada-") == std::string::npos) {
        return true;
    }
    for (const std::string& f : Ctx.FixedSections) {
        if (Section.find("|" + f) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A part laid for one adaptation ("KSA1-1-Ada-01a", its cuboid "...-Q") comes back with that
// adaptation's console, one laid for several (a carrier plate, a slide's spacer) while any
// console stays: the base lays again what the consoles searched anew stand on, and kept, the
// old parts would stand where it lays the new ones.
bool TModelQv::LaidPartKept(const TReloadContext& Ctx, const std::string& Name) {
    // Anchored at the end of the name. "KSA1-1-Ada-01a-Q" yields "Ada-01": the position letter and
    // the "-Q" are left out of the group, because FixedSections holds names without them. A name
    // that doesn't match belongs to several adaptations.
    static const std::regex forOne(R"(-(Ada-[0-9]+)[a-z]?(-Q)?$)");
    std::smatch m;
    if (!std::regex_search(Name, m, forOne)) {
        return !Ctx.FixedSections.empty();
    }
    return std::find(Ctx.FixedSections.begin(), Ctx.FixedSections.end(), m[1].str()) !=
           Ctx.FixedSections.end();
}

// Shared by all three restoring methods, each passing Depth + 1 down. Level 64 is still read, 65
// throws; without the limit a deeply nested file could exhaust the stack.
void TModelQv::CheckDepth(const TReloadContext& Ctx, const std::string& Section, int Depth) {
    if (Depth > MaxDepth) {
        throw eMinor(SafeFormat("%s: Abschnitt \"%s\" tiefer als %d Ebenen (\"%s\")",
                                {ClassName(), Section, MaxDepth, Ctx.FileName}));
    }
}

void TModelQv::RestoreContainer(TReloadContext& Ctx, const std::string& Section, TQvContainer& C,
                                TModelQv& Main, int Depth) {
    CheckDepth(Ctx, Section, Depth);
    // Emptied before the filter is asked, so a container that doesn't pass ends up empty and
    // doesn't keep its former elements.
    C.Clear();
    if (!PassesFilter(Ctx, Section)) {
        return;
    }
    // The parts a machine base lays among the consoles (blocks, spacers, carrier plates)
    const bool laid = Ctx.Mode == rmFixed && Depth == 0 && &C == &Konsolen();
    TStringList lines;
    ReadListSection(Ctx.Ini, Section, lines, Ctx.FileName);
    for (int i = 0; i < lines.Count(); ++i) {
        std::unique_ptr<TQvElement> e = StringToQvElement(lines[i], Ctx.LegacyTMS);
        const std::string sub = Section + "|" + Field5(lines[i]);
        // Only loose parts are dropped here. Groups and adaptations go on, as their own sections
        // decide what comes back.
        if (laid && !e->Tagged(tgGroup) && !dynamic_cast<TQvAdaptation*>(e.get()) &&
            !LaidPartKept(Ctx, e->Name())) {
            continue;
        }
        // Asked before the group tag, so an adaptation that is also tagged as a group is still
        // restored with its console and record.
        if (auto* a = dynamic_cast<TQvAdaptation*>(e.get())) {
            RestoreAdaptation(Ctx, sub, *a, Main, Depth + 1);
        } else if (e->Tagged(tgGroup)) {
            auto* g = dynamic_cast<TQvContainer*>(e.get());
            if (!g) {
                throw eMinor(SafeFormat("%s: Gruppe %s ist kein Container (\"%s\")",
                                        {ClassName(), e->Name(), Ctx.FileName}));
            }
            RestoreContainer(Ctx, sub, *g, Main, Depth + 1);
        }
        C.Add(std::move(e));
    }
}

void TModelQv::RestoreAdaptation(TReloadContext& Ctx, const std::string& Section, TQvAdaptation& A,
                                 TModelQv& Main, int Depth) {
    CheckDepth(Ctx, Section, Depth);
    // The record is found by the number in the name, and in Main's base model. An adaptation
    // without a record stays in its group, but empty.
    A.SetRefIdFromName();
    TBaseModel::TAdaptation* rec =
        Main.BaseModel() ? Main.BaseModel()->Adaptations().GetByRefId(A.RefId()) : nullptr;
    if (!rec) {
        return;
    }
    // Linked to its record before the return below: an adaptation not restored still comes back as
    // an empty place that knows its record, ready for a new search.
    A.InitAdaObj(rec, false, sm_Undefined);
    if (Ctx.Mode == rmFixed && !Ctx.EveryAdaptation && !(rec->Fixed() && rec->Aktiv())) {
        return;
    }
    QV_ASSERT_MSG(A.Indicons().Empty(), "TModelQv.Reload: Adaption mit Konsolzeilen");
    // Set before the first Add, so that adding the stored children one by one doesn't restack a
    // console that already has its final positions.
    A.SetStackRebuildDisabled(true);
    TStringList lines;
    ReadListSection(Ctx.Ini, Section, lines, Ctx.FileName);
    for (int i = 0; i < lines.Count(); ++i) {
        std::unique_ptr<TQvElement> e;
        try {
            e = StringToQvElement(lines[i], Ctx.LegacyTMS);
        } catch (const Exception&) {
            e = StringToQvElement(lines[i], Ctx.LegacyTMS);
        }
        TQvElement* added = A.Add(std::move(e));
        // A stack container comes with children of its own, so the stored records are matched to
        // these and not added as new elements.
        if (auto* s = dynamic_cast<TQvStackContainer*>(added)) {
            MatchChildren(Ctx, Section + "|" + Field5(lines[i]), *s, Depth + 1);
        }
    }
    // One line per stored child, the agreement ConsoleLinesOf checks when the adaptation is saved
    // again.
    A.Indicons().Assign(lines);
    A.InitializeAfterLoadFromStringList();
    if (FileExists(rec->ConfigFileName())) {
        TSysIniFile::Read(rec->ConfigFileName(), [&](TSysIniFile& Cfg) {
            A.SetVariatorSettings(Cfg.ReadString("Main", "VariatorSettings"));
            ChangeClampSheets(A, Cfg);
        });
    }
}

namespace {
// Created at first use, so it can be set at any time during start-up. Until then it is empty, and
// ChangeClampSheets does nothing.
TModelQv::TClampSheetLookup& ClampSheetLookup() {
    static TModelQv::TClampSheetLookup lookup;
    return lookup;
}
} // namespace

void TModelQv::SetClampSheetLookup(TClampSheetLookup Lookup) {
    ClampSheetLookup() = std::move(Lookup);
}

void TModelQv::ChangeClampSheets(TQvAdaptation& A, TSysIniFile& Cfg) {
    if (!ClampSheetLookup()) {
        return;
    }
    // The child's index names its entry in the configuration, as in ConsoleLinesOf. Children that
    // aren't clamp sheets, and sheets without an article number or unknown to the lookup, stay as
    // they are.
    for (int i = 0; i < A.ChildCount(); ++i) {
        auto* sheet = dynamic_cast<TQvSpannerblech*>(A.Child(i));
        const std::string art =
            sheet ? Cfg.ReadString(SafeFormat("Indicons-%.2d", {i}), "BaseArtNr") : std::string();
        TClampSheetItem item;
        if (!art.empty() && ClampSheetLookup()(art, item)) {
            sheet->ChangeItem(item.ArtNr, item.L, item.B, item.H);
        }
    }
}

// Links the restored CNC parts of the frame with one another. Without a base plate nothing is
// linked, not even cables; with several, every base gets the first. Cables get their bushings
// before the bases look for their cable.
void TModelQv::WireCncParts() {
    TQvList<TCncGrundplatte> plates;
    plates.AddFrom(Rahmen(), true);
    if (plates.empty()) {
        return;
    }
    TQvList<TCncKabel> cables;
    cables.AddFrom(Rahmen(), true);
    for (TCncKabel* k : cables) {
        // The cable finds its bushings by the base name before its "-"; a results file may
        // name it otherwise.
        if (k->Name().find('-') == std::string::npos) {
            GlobalLogger().Error("%s.Reload: CNC-Kabel \"%s\" ohne Basisnamen",
                                 {ClassName(), k->Name()});
            continue;
        }
        k->SetBuchsen();
    }
    TQvList<TCncBasis> bases;
    bases.AddFrom(Rahmen(), true);
    for (TCncBasis* b : bases) {
        b->SetGrundplatte(plates.front());
        b->SetKabel();
    }
}

namespace {
void ApplyRecord(TQvElement& E, const TQvBuilderElementData& D) {
    // Reset first, so that the stored transformation counts from the start position and isn't
    // added to the one the element was made with.
    E.Reset();
    if (!D.TMS().empty()) {
        E.Transform(std::string_view(D.TMS()));
    }
    E.SetSectionName(D.PropertyName());
    if (!TrimBlanks(D.AdditionalParams()).empty()) {
        E.ExecuteAdditionalQvParams(D.AdditionalParams());
    }
    E.AssignTags(D.GetTags());
    if (dynamic_cast<TQvMoleculeWriteExplode*>(&E)) {
        // Set after AssignTags, so that a record without this tag can't leave it off:
        // MatchChildren asks WritesChildren next, and without the tag the element's parts would
        // keep their default state.
        E.SetTag(tgWriteExplode);
    }
}
} // namespace

// Applies stored records to children that already exist. Exact matches come first, then the best
// match for those left over, then the levels below. A child without a record keeps its state, and
// a record without a child is dropped.
void TModelQv::MatchChildren(TReloadContext& Ctx, const std::string& Section, TQvContainer& C,
                             int Depth) {
    CheckDepth(Ctx, Section, Depth);
    TStringList lines;
    ReadListSection(Ctx.Ini, Section, lines, Ctx.FileName);
    TQvBuilderElementData::TObjectList records;
    records.LoadFrom(lines);
    // Takes the record out of the list, so that no second child can be given the same one, and
    // hands over ownership, which keeps it alive while it is applied.
    auto take = [&records](TQvBuilderElementData* R) {
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (it->get() == R) {
                std::unique_ptr<TQvBuilderElementData> r = std::move(*it);
                records.erase(it);
                return r;
            }
        }
        return std::unique_ptr<TQvBuilderElementData>();
    };
    std::vector<std::pair<TQvElement*, std::string>> applied;
    std::vector<TQvElement*> waiting;
    for (int i = 0; i < C.Count(); ++i) {
        TQvElement* child = C.GetElement(i);
        TQvBuilderElementData* r = nullptr;
        if (!child) {
            continue;
        }
        if (records.TryFindFirst(*child, r)) {
            std::unique_ptr<TQvBuilderElementData> rec = take(r);
            if (dynamic_cast<TQvQuaderQv*>(child)) {
                std::unique_ptr<TQvElement> n = StringToQvElement(rec->Text(), Ctx.LegacyTMS);
                // The new cuboid takes the old one's index, so the loop goes on with the right
                // child. The old pointer is dead from here on, which is why this branch adds
                // nothing to applied.
                C.Delete(i);
                C.Insert(i, n.release());
            } else {
                ApplyRecord(*child, *rec);
                applied.emplace_back(child, rec->PropertyName());
            }
        } else if (!dynamic_cast<TQvDummy*>(child)) {
            // Kept for the second pass: a best match made now could take the record that a later
            // child matches exactly.
            waiting.push_back(child);
        }
    }
    for (TQvElement* child : waiting) {
        TQvBuilderElementData* r = nullptr;
        if (records.TryFindBest(*child, r)) {
            std::unique_ptr<TQvBuilderElementData> rec = take(r);
            ApplyRecord(*child, *rec);
            applied.emplace_back(child, rec->PropertyName());
        }
    }
    // Goes by the record's name rather than the child's, since the sections below were named after
    // the stored lines.
    for (const auto& [child, f5] : applied) {
        if (WritesChildren(*child)) {
            MatchChildren(Ctx, Section + "|" + f5, static_cast<TQvContainer&>(*child), Depth + 1);
        }
    }
}

void TModelQv::RestoreLegacyAdaptations(TReloadContext& Ctx, const std::string& Prefix) {
    for (int g = 0; g < Adaptionen().Count(); ++g) {
        TQvAdaptationGroup& grp = GetAdaGroup(g);
        // Read for every group. A free-style group gets nothing but this move.
        grp.SetFrameMove(Ctx.Ini.ReadVector3D(Prefix + "|" + grp.Name(), "FrameMove"));
        if (grp.GTyp() != gtFreeStyle) {
            for (int i = 0; i < grp.Count(); ++i) {
                auto* a = dynamic_cast<TQvAdaptation*>(grp.GetElement(i));
                if (!a) {
                    continue;
                }
                std::string s = Prefix + "|" + a->Name();
                if (!Ctx.Ini.SectionExists(s)) {
                    // Older section name, made of the number and the last character of the name:
                    // "Ada-07b" with RefId 7 is looked up as "Pos.7b". If that is missing too, the
                    // list is empty and the adaptation is cleared.
                    s = Prefix + "|Pos." + IntToStr(a->RefId()) +
                        (a->Name().empty() ? std::string()
                                           : a->Name().substr(a->Name().size() - 1));
                }
                TStringList lines;
                ReadListSection(Ctx.Ini, s, lines, Ctx.FileName);
                a->Clear();
                if (lines.Count() > 0) {
                    FillContainerFromStrings(*a, lines, icLoaded);
                }
                a->InitializeAfterLoadFromStringList();
                a->StackRebuild();
            }
        }
        // Moved last, when the group's adaptations have their children.
        grp.Move(grp.FrameMove());
    }
}

// ---- Exchange files ----

namespace {
// "Collection-0-model-assembly-external": export and import must use the same name, or an
// exchanged file would read as empty.
std::string ExchangeSection() {
    return SafeFormat("%s-%d-model-assembly-external", {std::string("Collection"), 0});
}
} // namespace

void TModelQv::ExportItems(const std::string& FileName, TQvElement::TShowMode Mode) {
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    TStringList lines;
    // Goes through all containers but writes only the elements shown in the given mode.
    ForEachElementDo(TGetQvContainerSet::All(), TQvElement::StaticClass(), [&](TQvElement& E) {
        if (E.ShowMode() != Mode) {
            return;
        }
        // Both tags are set just while the line is made, so that the element arrives marked in the
        // other design. They are put back as they were, as the element stays in this one.
        const bool ext = E.Tagged(tgExternal), noWrite = E.Tagged(tgNoWrite);
        E.SetTag(tgExternal);
        E.SetTag(tgNoWrite);
        lines.Add(ElementToBuilderData(E, true)->Text());
        E.SetTag(tgExternal, ext);
        E.SetTag(tgNoWrite, noWrite);
    });
    ini.WriteStringList(ExchangeSection(), lines);
    ini.Save();
}

void TModelQv::ImportItems(const std::string& FileName) {
    TStringList lines;
    {
        TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
        ReadListSection(ini, ExchangeSection(), lines, FileName);
    }
    // Filled while still owned here: if a line throws, Extern() hasn't been changed. The group is
    // named by the file's path relative to this design, which tells where its parts came from.
    auto g =
        std::make_unique<TQvGroup>(ExtractRelativePathTo(FileName, OrigFilePath()), apNone, true);
    g->SetTag(tgExternal);
    for (int i = 0; i < lines.Count(); ++i) {
        g->Add(StringToQvElement(lines[i], false));
    }
    Extern().Add(std::move(g));
    // Saved at once, so the imported parts are in the build file for the next reload.
    SaveForReload();
}
