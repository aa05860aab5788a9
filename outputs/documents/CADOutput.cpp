// The CAD output run: the element list in, the data file out, with its header, transform and
// library records, the name caches and the body groups.
#include "CADOutput.h"

#include <algorithm>
#include <filesystem>

#include "BaseModelObjects.h"
#include "QvUtils.h"
#include "SysIniFile.h"
#include "SysLanguageMgr.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {
// An element whose class name stands here is a connector whatever its article number. IsConnector
// compares the whole text with letter case, so an entry must match the spelling used in the
// element list.
const char* const ConnectorClasses[] = {
    "TQvSchraubeDeprecated",     "TQvSchraube",
    "TQvKTRX_Schraube",          "TQvKTRX_Fixierung1Dreh",
    "TQvKTRX_Fixierung2Dreh",    "TQvKTRX_Fixierung1Schwenk",
    "TQvKTRX_Fixierung2Schwenk", "TQvKTRX_UnterlegscheibeShim",
    "TQvKTRX_TSlotAnchor_40D",   "TQvKTRX_CenterPlate_40D",
    "TQvKTRX_TSlotNutShort_40D", "TQvKTRX_Fixierung3Schwenk",
    "TQvKTRX_TSlotAdjust_40D",   "TQv-Schraube",
};

std::string CadFirstWord(const std::string& S) {
    return FirstToken(S, 0);
}

// The names of the files in a folder; the file system's letter case does not count.
void AddFolderNames(const std::string& Dir, std::set<std::string, TTextLess>& Names) {
    // With the error code passed in, a folder that is missing or cannot be opened adds no names
    // instead of raising.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Dir, ec)) {
        Names.insert(e.path().filename().string());
    }
}

// Looks only at the direct children of Dir and returns the path as it is spelled on disk, so it
// also works where the file system tells upper from lower case. The result is empty when no such
// folder exists.
std::string SubFolderNoCase(const std::string& Dir, const std::string& Name) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Dir, ec)) {
        if (e.is_directory(ec) && SameText(e.path().filename().string(), Name)) {
            return e.path().string();
        }
    }
    return {};
}
} // namespace

std::vector<TCadAdaptation> CadAdaptationsOf(const TBaseModel& Model) {
    std::vector<TCadAdaptation> res;
    const TBaseModel::TAdaptationList& list = Model.Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseModel::TAdaptation& a = list.Items(i);
        TCadAdaptation c;
        c.Nr = a.RefId();
        c.Aktiv = a.Aktiv();
        c.FX = a.X;
        c.FY = a.Y;
        c.FZ = a.Z;
        c.Bez = a.Bez;
        c.DimAn = a.DimAn;
        c.DimSp = a.DimSp;
        c.Spiegeln = a.Spiegeln();
        // anOese excludes an adaptation by itself, while anHilf does so only when both Pass and
        // Abst are none. An anHilf with a spacer but no fitting piece therefore still takes part.
        c.CrossExcluded =
            a.Anlage == anOese || (a.Anlage == anHilf && a.Pass == psNone && a.Abst == abstNone);
        res.push_back(std::move(c));
    }
    return res;
}

// An empty path or a missing file gives a table of empty names, not an error.
TCadArticleTable TCadArticleTable::Load(const std::string& KitTablesFile) {
    TCadArticleTable t;
    if (KitTablesFile.empty() || !FileExists(KitTablesFile)) {
        return t;
    }
    TSysIniFile ini(KitTablesFile, TSysIniFile::iReadOnly);
    const char* s = "CadOutput";
    t.ProbeA = ini.ReadString(s, "ProbeA");
    t.ProbeB = ini.ReadString(s, "ProbeB");
    t.ProbeC = ini.ReadString(s, "ProbeC");
    std::string rest = ini.ReadString(s, "ConnectorExceptions");
    // Each pass takes the text before the next comma and carries on with the remainder. Blank
    // entries are dropped, so "A, ,B" gives the two exceptions A and B.
    while (!rest.empty()) {
        std::string r;
        const std::string a = Trim(NextToken(rest, r, ','));
        if (!a.empty()) {
            t.ConnectorExceptions.push_back(a);
        }
        rest = r;
    }
    t.AdapterPlate16 = ini.ReadString(s, "AdapterPlate16");
    t.AdapterPlate25 = ini.ReadString(s, "AdapterPlate25");
    t.AdapterPlate40 = ini.ReadString(s, "AdapterPlate40");
    return t;
}

TCADOutForm::TCADOutForm(TCadOutSetup Setup) : FSetup(std::move(Setup)) {}
// The destructor is defined here because the header only forward-declares TSysIniFile, and the
// unique_ptr member FQv needs the complete type to delete it.
TCADOutForm::~TCADOutForm() = default;

// The suffix "CT5" does not depend on the CAD system; only the file extension does. Project "P12"
// gives the folder "P12CT5", holding "P12.ct5" or "P12.ugs".
std::string TCADOutForm::OutputDir() const {
    return JoinPath(FSetup.BaseDir, FSetup.PrjFile + "CT5");
}

std::string TCADOutForm::OutputFile() const {
    return JoinPath(OutputDir(), FSetup.PrjFile + Extension());
}

void TCADOutForm::ReportStatus(const std::string& Fmt, TVarRecs Args) {
    FStatus.push_back(LanguageManagerKernel().Translate(Fmt, Args));
}

// ---- the run ----

void TCADOutForm::ReadAndWrite(bool VB) {
    FVB = VB;
    FWritten = false;
    // The Curr... members remember what was last written to the file so that repeated lines can be
    // left out. A new file starts without that state, so they must be reset with the name caches,
    // or its first elements would lack their lines. FStatus is not reset: messages from before the
    // run also reach the error file unless ClearStatus is called first.
    FLines.clear();
    FDefinitions.clear();
    FCounters.clear();
    FLibNames.clear();
    CurrNr.clear();
    CurrLay.clear();
    CurrGruppe.clear();
    CurrParent.clear();
    // "0" is the colour that needs no line, so elements with it can start the file without a
    // "Farbe=" record.
    CurrCol = "0";
    FGroupOpen = false;
    FGroupName.clear();
    FGroupTra.clear();
    // Releases the element list and closes the file on every way out, including when a write error
    // is thrown. In that case FWritten stays false and FinishRun is not reached.
    struct TEnd {
        TCADOutForm& F;
        ~TEnd() {
            F.FQv.reset();
            if (F.FOut.is_open()) {
                F.FOut.close();
            }
        }
    } end{*this};
    if (CheckLibrary()) {
        WriteFile();
        FWritten = true;
    }
    FinishRun();
    // Delivers the lines written since the last full batch.
    if (OnLineBatch) {
        OnLineBatch();
    }
}

// Fills FLibNames, which the later part look-ups rely on, and decides whether a run can take
// place. A failure leaves a status line, and ReadAndWrite then skips WriteFile. What counts as
// proof differs: one part file for NX, the name list for UNIX, and any one of six probe names for
// CATIA on this machine.
bool TCADOutForm::CheckLibrary() {
    const TCadArticleTable& a = FSetup.Articles;
    if (FSetup.CadSys == csUGNX2) {
        AddFolderNames(FSetup.NXLib, FLibNames);
        if (FLibNames.contains(a.ProbeA + ".prt")) {
            return true;
        }
        // The NX library is the maker's part files, which nothing here can make: the message
        // names the part file the user must put into the library folder.
        ReportStatus("Library nicht gefunden: %s", {JoinPath(FSetup.NXLib, a.ProbeA + ".prt")});
        return false;
    }
    // The names come from a text file, one per line, because the library itself is not read here.
    // The presence of the list is enough; no probe name is looked for in it.
    if (FSetup.Unix) {
        const std::string list = JoinPath(FSetup.ResDir, "pelmar.catpart.txt");
        if (!FileExists(list)) {
            ReportStatus("Library nicht gefunden: %s", {list});
            return false;
        }
        TStringList names;
        names.LoadFromFile(list);
        for (int i = 0; i < names.Count(); ++i) {
            FLibNames.insert(Trim(names[i]));
        }
        return true;
    }
    AddFolderNames(FSetup.CatiaLib, FLibNames);
    // Parts in this subfolder count for the later look-ups, although they do not prove the
    // library.
    const std::string sub = SubFolderNoCase(FSetup.CatiaLib, "SubStd");
    if (!sub.empty()) {
        AddFolderNames(sub, FLibNames);
    }
    const std::string probes[] = {a.ProbeA + ".CatProduct",  a.ProbeA + "_1.CatPart",
                                  a.ProbeA + "__P1.CatPart", a.ProbeA + ".CatPart",
                                  a.ProbeB + ".CatPart",     a.ProbeC + ".CatPart"};
    for (const std::string& p : probes) {
        std::error_code ec;
        // Only files in the library folder itself prove it.
        for (const auto& e : std::filesystem::directory_iterator(FSetup.CatiaLib, ec)) {
            if (SameText(e.path().filename().string(), p)) {
                return true;
            }
        }
    }
    ReportStatus("Library nicht gefunden: %s", {FSetup.CatiaLib});
    // The subfolder may have supplied names although no probe was found, so they are dropped
    // again.
    FLibNames.clear();
    return false;
}

// Writes elements in two passes. Most kinds go out while the list is read; "Solid" and "RB"
// elements are parked in the temporary ini file and follow after all the others.
void TCADOutForm::WriteFile() {
    const std::string qvFile = JoinPath(FSetup.TempDir, "Qv.txt");
    // Without "Qv.txt" an empty list stands in, so the code below needs no special case and no
    // elements are written.
    FQv = std::make_unique<TSysIniFile>();
    if (FileExists(qvFile)) {
        FQv = std::make_unique<TSysIniFile>(qvFile, TSysIniFile::iReadOnly);
    }
    TSysIniFile tmp(JoinPath(FSetup.TempDir, "CadOutTmp.ini"), TSysIniFile::iReadWrite);
    tmp.EraseSectionFamily("Qv");
    // N is the number the next deferred entry will get, not a count. It starts at 1 and must be
    // set before the first call of Defer.
    tmp.WriteInteger("Qv", "N", 1);
    ForceFolderPath(OutputDir());
    // Binary mode matters because WriteLine adds "\r\n" itself; text mode on Windows would turn
    // that into "\r\r\n".
    FOut.open(OutputFile(), std::ios::binary | std::ios::trunc);
    if (!FOut) {
        RaiseWriteError();
    }
    WriteLine("#Programmversion:  " + FSetup.Version);
    if (FSetup.CadSys == csCatiaV5) {
        WriteReferencePoints();
        // A count from the file never runs past the sections it holds.
        const int n = std::min(FQv->ReadInteger("Qv", "N"), FQv->SectionCount());
        for (int i = 1; i <= n; ++i) {
            CurrQvI = i;
            ReadElement(*FQv, i);
            if (E.Typ == "Solid" || E.Typ == "RB") {
                Defer(tmp);
            } else {
                WriteElement();
            }
        }
        WriteDeferred(tmp);
        // A group still open would never be placed.
        if (FGroupOpen) {
            CloseOpenGroup();
        }
    }
    // Buffered data may reach the disk only on closing, so the stream is checked once more
    // afterwards. Without this a full disk could go unnoticed.
    FOut.close();
    if (!FOut) {
        RaiseWriteError();
    }
    tmp.Save();
}

// The reason is taken from the last system error, so nothing that could change it should run
// between the failed operation and this call.
void TCADOutForm::RaiseWriteError() const {
    throw eMinor(SafeFormat("Datei \"%s\" kann nicht geschrieben werden: %s",
                            {OutputFile(), LastSystemErrorText()}));
}

// Removes the error file of an earlier run when there is nothing to report, so that old messages
// do not appear to belong to this run.
void TCADOutForm::FinishRun() {
    if (FStatus.empty()) {
        DeleteFileQuiet(ErrorFile());
        return;
    }
    std::string text;
    for (const std::string& s : FStatus) {
        text += s + "\n";
    }
    // The output folder may not exist yet, because WriteFile creates it and is skipped when the
    // library is missing.
    ForceFileFolderPath(ErrorFile());
    TrySaveTextToFile(ErrorFile(), text);
}

void TCADOutForm::WriteReferencePoints() {
    // E serves here only to carry the group name. Setting CurrGruppe along with it makes the first
    // element of another group write its own "Grp=" line.
    E.Gruppe = "RPS-Points";
    if (E.Gruppe != CurrGruppe) {
        WriteLine("Grp=RPS-Points");
        CurrGruppe = E.Gruppe;
    }
    for (const TCadAdaptation& a : FSetup.Adaptations) {
        if (!a.Aktiv) {
            continue;
        }
        auto comma = [](const std::string& s) { return StringReplace(s, ".", ","); };
        // Each coordinate appears twice: first with a decimal comma, whatever the Komma setting,
        // then as stored. For Nr 3 and FX "12.5" the line begins "RPSPt=12,5" and later holds
        // "Pos-3 X12.5".
        WriteLineFmt("RPSPt=%s %s %s Pos-%d X%s Y%s Z%s [%s]",
                     {comma(a.FX), comma(a.FY), comma(a.FZ), a.Nr, a.FX, a.FY, a.FZ, a.Bez});
    }
    WriteLine("EndPt");
}

// Fills E from section N, so N = 7 reads "Qv-0007". Values read through sep follow the Komma
// setting, while those read through rd keep their text. Missing keys get the default given beside
// them.
void TCADOutForm::ReadElement(TSysIniFile& Ini, int N) {
    const std::string s = SafeFormat("Qv-%0.4d", {N});
    auto rd = [&](const char* key, const char* def) { return Ini.ReadStringDef(s, key, def); };
    auto sep = [&](const char* key, const char* def) {
        const std::string v = rd(key, def);
        return FSetup.Komma ? StringReplace(v, ".", ",") : v;
    };
    // Starts from a fresh element so that nothing of the previous one, such as its outline list,
    // carries over.
    E = TElement();
    E.Section = s;
    E.Typ = rd("Typ", "");
    E.ArtNr = rd("ArtNr", "");
    E.Raster = sep("Raster", "25");
    E.NRaster = Ini.ReadIntegerDef(s, "NRaster", 2);
    E.Err = rd("Error", "");
    E.Laenge = sep("Laenge", "0");
    E.Breite = sep("Breite", "0");
    E.Hoehe = sep("Hoehe", "0");
    E.Dicke = sep("Dicke", "0");
    E.Durchm = sep("Durchm", "0");
    E.DA1 = sep("DA1", "0");
    E.DA2 = sep("DA2", "0");
    E.Delta = sep("Delta", "0");
    E.SbMin = sep("SbMin", "0");
    E.XTraSeq = sep("CTraSeq", "0");
    E.XTra = sep("CTra", "0");
    E.XTraA = sep("CTraA", "0");
    E.XTraH = sep("CTraH", "0");
    E.MTra = sep("MTra", "0");
    E.Farbe = rd("Farbe", "");
    E.Name = rd("Name", "");
    E.ClassNm = rd("Class", "");
    E.IText = rd("Text", "");
    E.X = sep("X", "0");
    E.Y = sep("Y", "0");
    E.Z = sep("Z", "0");
    E.BX = sep("BX", "0");
    E.BY = sep("BY", "0");
    E.NX = rd("NX", "");
    E.NY = rd("NY", "");
    // The points get decimal commas even when Komma is off, unlike the dimensions above.
    E.Points = StringReplace(rd("RevBody", ""), ".", ",");
    E.Layer = rd("Ebene", "160");
    E.Gruppe = rd("Group", "NotAssigned");
    E.Parent = rd("Parent", "");
    E.StepName = NormalizePathDelimiters(rd("FileName", ""));
    E.LocalRZ = sep("LocRZ", "0");
    const int outline = Ini.ReadIntegerDef(s, "Outline", 0);
    // Keys count from "Outline0". Reading stops at the first missing key, so a count that is too
    // high adds no empty entries.
    for (int i = 0; i < outline && Ini.EntryExists(s, "Outline" + std::to_string(i)); ++i) {
        std::string l = Ini.ReadString(s, "Outline" + std::to_string(i));
        E.KEListe.push_back(FSetup.Komma ? StringReplace(l, ".", ",") : l);
    }
    // A leading "N" marks a number the library look-up also takes.
    std::string nr;
    // The "N" is dropped for the check only; a valid number keeps it in E.ArtNr. Text that is no
    // article number becomes a size instead: if "40-60" is refused and Raster is "25", FLBH
    // becomes "40 60 25" and ArtNr is emptied.
    const std::string bare = E.ArtNr.starts_with("N") ? E.ArtNr.substr(1) : E.ArtNr;
    if (!TArtNrChecker::IsArtNr(bare, nr)) {
        // An empty text gives no size: the kinds then form theirs from the dimensions.
        if (!E.ArtNr.empty()) {
            E.FLBH = StringReplace(CadFirstWord(E.ArtNr) + " " + E.Raster, "-", " ");
        }
        E.ArtNr.clear();
    }
}

// The deferred entry keeps what its writer reads, so it does not take the last element's.
void TCADOutForm::Defer(TSysIniFile& Tmp) {
    // The entry takes the current N, and N is raised at the end. After two calls the sections
    // "Qv1" and "Qv2" exist and N is 3.
    const int k = Tmp.ReadInteger("Qv", "N");
    const std::string s = "Qv" + std::to_string(k);
    Tmp.WriteString(s, "Grp", E.Gruppe);
    Tmp.WriteString(s, "Typ", E.Typ);
    Tmp.WriteString(s, "Name", E.Name);
    Tmp.WriteString(s, "XTra", E.XTra);
    // A solid is built from its STEP file and a rib body from its points, so only the one that
    // applies is stored.
    Tmp.WriteString(s, E.Typ == "Solid" ? "StepName" : "Points",
                    E.Typ == "Solid" ? E.StepName : E.Points);
    Tmp.WriteString(s, "ArtNr", E.ArtNr);
    Tmp.WriteString(s, "Hoehe", E.Hoehe);
    Tmp.WriteString(s, "Laenge", E.Laenge);
    Tmp.WriteString(s, "Breite", E.Breite);
    Tmp.WriteString(s, "Durchm", E.Durchm);
    Tmp.WriteString(s, "Layer", E.Layer);
    Tmp.WriteString(s, "Farbe", E.Farbe);
    Tmp.WriteString(s, "Class", E.ClassNm);
    Tmp.WriteString(s, "Parent", E.Parent);
    Tmp.WriteString(s, "Section", E.Section);
    Tmp.WriteString(s, "XTraSeq", E.XTraSeq);
    Tmp.WriteInteger("Qv", "N", k + 1);
}

// Reads back what Defer stored, in the same order. E is rebuilt from these keys alone, so a
// further field needed by WriteSolid or WriteRibBody must be added both here and in Defer.
void TCADOutForm::WriteDeferred(TSysIniFile& Tmp) {
    const int n = Tmp.ReadInteger("Qv", "N");
    // N is one past the last entry, hence the strict comparison.
    for (int k = 1; k < n; ++k) {
        const std::string s = "Qv" + std::to_string(k);
        E = TElement();
        E.Typ = Tmp.ReadString(s, "Typ");
        E.Gruppe = Tmp.ReadString(s, "Grp");
        E.Name = Tmp.ReadString(s, "Name");
        E.XTra = Tmp.ReadString(s, "XTra");
        E.StepName = Tmp.ReadString(s, "StepName");
        E.Points = Tmp.ReadString(s, "Points");
        E.ArtNr = Tmp.ReadString(s, "ArtNr");
        E.Hoehe = Tmp.ReadString(s, "Hoehe");
        E.Laenge = Tmp.ReadString(s, "Laenge");
        E.Breite = Tmp.ReadString(s, "Breite");
        E.Durchm = Tmp.ReadString(s, "Durchm");
        E.Layer = Tmp.ReadString(s, "Layer");
        E.Farbe = Tmp.ReadString(s, "Farbe");
        E.ClassNm = Tmp.ReadString(s, "Class");
        E.Parent = Tmp.ReadString(s, "Parent");
        E.Section = Tmp.ReadString(s, "Section");
        E.XTraSeq = Tmp.ReadString(s, "XTraSeq");
        // From here on the number counts deferred entries, not elements of the list. If elements 3
        // and 7 were deferred they become 1 and 2, and only E.Section still names their original
        // sections.
        CurrQvI = k;
        if (E.Typ == "RB") {
            WriteRibBody();
        } else {
            WriteSolid();
        }
    }
}

// ---- records shared by the kinds ----

void TCADOutForm::WriteLine(const std::string& Line) {
    // The file receives Windows-1252 text, while FLines keeps the line as passed in for display.
    FOut << Utf8ToWin1252(Line) << "\r\n";
    if (!FOut) {
        RaiseWriteError();
    }
    FLines.push_back(Line);
    // With a batch of 500, a run of 1203 lines calls back at 500 and 1000, and the end of
    // ReadAndWrite covers the remaining 203.
    if (OnLineBatch && FLines.size() % LineBatch == 0) {
        OnLineBatch();
    }
}

void TCADOutForm::WriteLineFmt(const std::string& Fmt, TVarRecs Args) {
    WriteLine(SafeFormat(Fmt, Args));
}

// Ends a body group by writing its name and then its placement. The transform is taken from
// FGroupTra, so the members may be cleared only after both lines are out.
void TCADOutForm::CloseOpenGroup() {
    WriteLine("ArtNr=" + FGroupName);
    WriteTransform("CurrTra", false);
    FGroupOpen = false;
    FGroupName.clear();
    FGroupTra.clear();
}

// Writes the records that precede an element, leaving out layer, colour and group lines that
// repeat the current state. A group of another parent is closed first, since its closing lines
// must come before anything of the new element.
void TCADOutForm::WriteElementHeader() {
    if (FGroupOpen && E.Parent != CurrParent) {
        CloseOpenGroup();
    }
    if (E.Layer != CurrLay) {
        WriteLine("Layer=" + E.Layer);
        CurrLay = E.Layer;
    }
    // Colour "0" writes no line and leaves CurrCol alone, so the sequence 5, 0, 5 gives a single
    // "Farbe=5".
    if (E.Farbe != CurrCol && E.Farbe != "0") {
        WriteLine("Farbe=" + E.Farbe);
        CurrCol = E.Farbe;
    }
    WriteLineFmt("### [%s%d] Class=%s Name=\"%s\" ###", {"Qv", CurrQvI, E.ClassNm, E.Name});
    if (E.Gruppe != CurrGruppe) {
        WriteLine("Grp=" + E.Gruppe);
        CurrGruppe = E.Gruppe;
    }
    if (!E.Err.empty()) {
        WriteLine("#Error: " + E.Err);
    }
}

// Writes a comment line with the sequence and then the matrix itself. Alternative matters only for
// "Ctra", where it selects XTraA in place of XTra. Any label other than the three known ones
// writes nothing and discards the pending group transform.
void TCADOutForm::WriteTransform(const std::string& Label, bool Alternative) {
    auto write = [&](const std::string& label, const std::string& seq, const std::string& key,
                     const std::string& value) {
        WriteLineFmt("# %sSeq=\"%s\"", {label, seq});
        WriteLineFmt("%s=%s", {key, value});
    };
    if (Label == "Ctra") {
        if (Alternative) {
            write("DEA.XTra", E.XTraSeq, "Ctra", E.XTraA);
        } else {
            write("Ctra", E.XTraSeq, "Ctra", E.XTra);
        }
    } else if (Label == "XTraH") {
        write("XTraH", "", "Ztra", E.XTraH);
    } else if (Label == "CurrTra") {
        write("CurrTra", "", "Ctra", FGroupTra);
    } else {
        FGroupTra.clear();
    }
    // Set for every label, because WriteElementHeader compares it with the next element's parent
    // to decide whether an open group has ended.
    CurrParent = E.Parent;
}

// Repeats no "ArtNr=" line while the same part is placed several times in a row.
void TCADOutForm::SetReference(const std::string& Name) {
    if (Name != CurrNr) {
        WriteLine("ArtNr=" + Name);
        CurrNr = Name;
    }
}

// FLibNames ignores letter case, so ".CATPart" also finds a file ending in ".CatPart".
bool TCADOutForm::LibraryHas(const std::string& Candidate) const {
    return FLibNames.contains(Candidate + ".CATProduct") ||
           FLibNames.contains(Candidate + ".CATPart");
}

// Tries several spellings of the article number and returns the first one in the library. Part is
// set only on success. Text that is no article number fails silently, whereas a valid number
// without a library file also leaves a status line.
bool TCADOutForm::FindLibraryPart(const std::string& Article, std::string& Part) {
    std::string a = Article;
    if (!a.empty() && a[0] == 'N') {
        a.erase(0, 1);
    }
    std::string nr;
    if (!TArtNrChecker::IsArtNr(a, nr)) {
        return false;
    }
    // The black variant has its own suffix: "12345-E" becomes "12345-E1" and "12345" becomes
    // "12345-1". A number with any other suffix stays as it is.
    if (FSetup.Black) {
        if (!nr.empty() && nr.back() == 'E') {
            nr += "1";
        } else if (nr.find('-') == std::string::npos) {
            nr += "-1";
        }
    }
    const std::string base = nr.substr(0, nr.find('-'));
    // The order is the preference: the exact number first, then the bare one, then its variants.
    // For "12345-2" the candidates are 12345-2, 12345, 12345-E, 12345-E-E1 and 12345-1.
    for (const std::string& c : {nr, base, base + "-E", base + "-E-E1", base + "-1"}) {
        if (LibraryHas(c)) {
            Part = c;
            return true;
        }
    }
    ReportStatus("Library-Teil %s nicht gefunden", {nr});
    return false;
}

// Two names are the same definition when their first words match; the rest may differ. Entry then
// receives the full stored text. With Add an unknown name is recorded, but the result is still
// false, so the caller can tell that the definition is new.
bool TCADOutForm::IsKnownDefinition(const std::string& Name, bool Add, std::string* Entry) {
    const std::string w = CadFirstWord(Name);
    for (const std::string& d : FDefinitions) {
        if (CadFirstWord(d) == w) {
            if (Entry) {
                *Entry = d;
            }
            return true;
        }
    }
    if (Add) {
        FDefinitions.push_back(Name);
    }
    return false;
}

// Returns 0 for the first use of a name, then 2, 3 and so on; 1 never occurs.
int TCADOutForm::NextNameCount(const std::string& Name) {
    for (auto& c : FCounters) {
        if (c.first == Name) {
            return ++c.second;
        }
    }
    FCounters.emplace_back(Name, 1);
    return 0;
}

// Must run before WriteElementHeader, which sets CurrGruppe to the new group and so hides the
// change.
void TCADOutForm::ClearCountersOnGroupChange() {
    if (E.Gruppe != CurrGruppe) {
        FCounters.clear();
    }
}

bool TCADOutForm::IsConnector() const {
    for (const char* c : ConnectorClasses) {
        if (E.ClassNm == c) {
            return true;
        }
    }
    // Without a listed class the article number decides: five characters before the first dash,
    // starting with "1", and not among the exceptions. "10234-E" is tested as "10234". A number
    // with a leading "N" has six characters and does not qualify.
    const std::string base = E.ArtNr.substr(0, E.ArtNr.find('-'));
    if (base.size() != 5 || base[0] != '1') {
        return false;
    }
    const auto& ex = FSetup.Articles.ConnectorExceptions;
    return std::find(ex.begin(), ex.end(), base) == ex.end();
}

// ---- names of STEP copies and dimension texts ----

namespace {
// Takes the text between the first "Ada-" and the next path separator, and pads a single character
// with a zero. "P/Ada-3/Teil.stp" gives "03" and "P/Ada-12/Teil.stp" gives "12". A name that ends
// without a separator after "Ada-" is refused.
bool TryAdaNumberText(const std::string& FileName, std::string& N) {
    const size_t p = FileName.find("Ada-");
    if (p == std::string::npos) {
        return false;
    }
    const size_t e = FileName.find_first_of("\\/", p + 4);
    if (e == std::string::npos) {
        return false;
    }
    N = FileName.substr(p + 4, e - p - 4);
    if (N.size() == 1) {
        N = "0" + N;
    }
    return true;
}
} // namespace

// Only forms the target path; no file is copied. Typ "Kreuz" with adaptation folder "Ada-3" gives
// "Kreuz_Ada-03.stp" in the output folder. Dest is left untouched on failure.
bool TCADOutForm::TryGetStepName(const std::string& FileName, const std::string& Typ,
                                 std::string& Dest) {
    std::string n;
    if (!TryAdaNumberText(FileName, n)) {
        ReportStatus("#Error in %s: no \"Ada-xx\\\" substring in sourcefilename \"%s\"",
                     {"GetStepName", FileName});
        return false;
    }
    Dest = JoinPath(OutputDir(), SafeFormat("%s_Ada-%s%s", {Typ, n, ".stp"}));
    return true;
}

// The pointer refers into FSetup.Adaptations, so it must not be kept across a change of that list.
// It is null when no adaptation has the number.
const TCadAdaptation* TCADOutForm::FindAdaptation(int Nr) const {
    for (const TCadAdaptation& a : FSetup.Adaptations) {
        if (a.Nr == Nr) {
            return &a;
        }
    }
    return nullptr;
}

// Accepts null, so the result of FindAdaptation can be passed on directly. An unknown Name selects
// no dimensions and gives an empty text.
std::string TCADOutForm::GetDimsFromAda(const TCadAdaptation* Ada, const std::string& Name) const {
    if (!Ada) {
        return {};
    }
    std::vector<std::string> items;
    const std::string* src = &Ada->DimAn;
    if (Name == "Schwertstift") {
        items = {"DA", "DB", "L", "C"};
    } else if (Name == "Kreuz") {
        items = {"DA", "DB", "L", "C", "N"};
    } else if (Name == "Glocke") {
        items = {"DA", "DB", "L", "T"};
        // This kind takes its dimensions from DimSp; the others use DimAn.
        src = &Ada->DimSp;
    }
    std::string res;
    for (const std::string& i : items) {
        // Each item is the dimension's name followed by its value with a decimal comma. Looked-up
        // values 12.5, 8, 40 and 2 for "Schwertstift" give "DA12,5_DB8_L40_C2".
        AppendWithSeparator(res, "_", i + StringReplace(ScanString(i, *src), ".", ","));
    }
    return res;
}
