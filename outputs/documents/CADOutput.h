// The CAD output: the data file from which the CAD side builds the fixture out of library parts
// and generated parts, the STEP copies of special parts with their final article numbers, and
// the window's state without its widgets.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysVarRec.h"

class TSysIniFile;
class TBaseModel;

QV_ENUM(TCadSys, csCatiaV5, csUGNX2)

// What the run needs of one adaptation of the design.
struct TCadAdaptation {
    int Nr = 0;
    bool Aktiv = true;
    std::string FX, FY, FZ, Bez;
    std::string DimAn, DimSp;
    bool Spiegeln = false;
    // Eyelets and plain helper rests without fitting piece or spacer take no part in the pairs.
    bool CrossExcluded = false;
};
std::vector<TCadAdaptation> CadAdaptationsOf(const TBaseModel& Model);

// The kit's articles the output needs by role (section "CadOutput" of the kit tables).
struct TCadArticleTable {
    std::string ProbeA, ProbeB, ProbeC;
    std::vector<std::string> ConnectorExceptions;
    std::string AdapterPlate16, AdapterPlate25, AdapterPlate40;
    static TCadArticleTable Load(const std::string& KitTablesFile);
};

// The inputs of a run apart from the element list.
struct TCadOutSetup {
    TCadSys CadSys = csCatiaV5;
    bool Unix = false;     // CATIA V5 platform "UNIX" in place of "Windows "
    bool Komma = true;     // decimal separator choice
    std::string CatiaLib;  // CATIA V5 library folder (this machine's path)
    std::string NXLib;     // NX library folder
    std::string SystemDir; // UNIX system folder
    std::string ResDir;    // resources folder, holding the UNIX name list
    std::string TempDir;   // holds "Qv.txt" and "CadOutTmp.ini"
    std::string BaseDir;   // output base folder
    std::string PrjFile;   // project base name
    std::string Version;   // full program version
    bool Black = false;
    std::vector<TCadAdaptation> Adaptations;
    TCadArticleTable Articles;
    // Final article numbers of special parts: in-house mode and the window's box.
    bool FinalNumbers = false;
    std::string PoolFile;
    std::string UserName;
    std::function<std::string()> Today; // the date text of the pool history
    // The warning of a missing pool for the main window's status bar.
    std::function<void(const std::string&)> OnPoolMissing;
};

// One line of the pool file of final article numbers.
struct TPoolLine {
    std::string Raw;                 // the line as read, written back unless changed
    std::vector<std::string> Fields; // seven fields, trimmed
    bool Changed = false;
    const std::string& Field(int I) const { return Fields[static_cast<size_t>(I)]; }
    void SetField(int I, const std::string& V);
    std::string Text() const { return Changed ? JoinFields() : Raw; }
    std::string JoinFields() const;
};
inline constexpr const char* PoolFreeMark = "reserviert für Qv-Tessaro";
std::vector<TPoolLine> ParsePoolLines(const std::string& Text);
// A final number that can become a file name: digits with an optional letter suffix.
bool IsPlainArticleNumber(const std::string& S);

// The shared pool file: every change reads it under a lock file beside it, and writes it back
// atomically before the lock is let go. Change returns whether it changed the lines.
class TCadPool {
public:
    QV_EXCEPTIONS(TCadPool);
    static bool Update(const std::string& FileName,
                       const std::function<bool(std::vector<TPoolLine>&)>& Change);
};

// Replaces the product name of a STEP text (the entity "#7 = PRODUCT(") by Name.
std::string RenameStepProduct(const std::string& Text, const std::string& Name);

class TCADOutForm {
public:
    QV_EXCEPTIONS(TCADOutForm);

    // One element of the element list, as the run reads it.
    struct TElement {
        std::string Section, Typ, ArtNr, Raster, Err, Laenge, Breite, Hoehe, Dicke, Durchm, DA1,
            DA2, Delta, SbMin, XTraSeq, XTra, XTraA, XTraH, MTra, Farbe, Name, ClassNm, IText, X, Y,
            Z, BX, BY, NX, NY, Points, Layer, Gruppe, Parent, StepName, LocalRZ, FLBH;
        int NRaster = 2;
        std::vector<std::string> KEListe;
    };

    explicit TCADOutForm(TCadOutSetup Setup = {});
    ~TCADOutForm();
    TCADOutForm(const TCADOutForm&) = delete;
    TCADOutForm& operator=(const TCADOutForm&) = delete;

    TCadOutSetup& Setup() { return FSetup; }
    // One output run; VB writes the connectors. Raises the file-system error when the output
    // file cannot be written.
    void ReadAndWrite(bool VB);
    // Whether the last run wrote its output file (a missing library writes none).
    bool Written() const { return FWritten; }

    // The folder and files of the run.
    std::string OutputDir() const;
    std::string OutputFile() const;
    std::string ErrorFile() const { return OutputFile() + ".errors.txt"; }
    std::string Extension() const { return FSetup.CadSys == csUGNX2 ? ".ugs" : ".ct5"; }

    // The copy of a part's STEP file in the output folder, "<Typ>_Ada-<nn>.stp"; false (and a
    // status line) when the file name names no adaptation folder.
    bool TryGetStepName(const std::string& FileName, const std::string& Typ, std::string& Dest);
    std::string GetDimsFromAda(const TCadAdaptation* Ada, const std::string& Name) const;
    const TCadAdaptation* FindAdaptation(int Nr) const;
    // Copies the STEP file into the output folder under its output name (a final number when
    // those are active) and renames its product; false with status lines when that fails.
    bool TryPrepareStepName(const std::string& Source, const std::string& Typ, std::string& Dest);

    // The adaptations that take part in the mirror pairs, and the pairing itself.
    void BuildCrossList();
    void MirrorCheck(bool Pair);
    std::vector<std::string>& CrossList() { return FRPSCrosslinkList; }
    // Asks for every pool line of this design's output folder whether to free it.
    void ReleasePool();

    // The written lines and the status list of the last run.
    const std::vector<std::string>& Lines() const { return FLines; }
    const std::vector<std::string>& Status() const { return FStatus; }
    void ClearStatus() { FStatus.clear(); }
    void ReportStatus(const std::string& Fmt, TVarRecs Args);
    // Called after every batch of written lines and at the end of a run, so that a window
    // shows them without repainting once per line.
    std::function<void()> OnLineBatch;
    static constexpr size_t LineBatch = 500;

private:
    friend struct TCadRecords;
    struct TDeferred;

    bool CheckLibrary();
    void WriteFile();
    void WriteReferencePoints();
    void ReadElement(TSysIniFile& Ini, int N);
    void WriteDeferred(TSysIniFile& Tmp);
    void Defer(TSysIniFile& Tmp);
    void FinishRun();
    [[noreturn]] void RaiseWriteError() const;

    void WriteLine(const std::string& Line);
    void WriteLineFmt(const std::string& Fmt, TVarRecs Args);
    void WriteElementHeader();
    void CloseOpenGroup();
    void WriteTransform(const std::string& Label, bool Alternative);
    void SetReference(const std::string& Name);
    bool FindLibraryPart(const std::string& Article, std::string& Part);
    bool LibraryHas(const std::string& Candidate) const;
    bool IsKnownDefinition(const std::string& Name, bool Add, std::string* Entry = nullptr);
    int NextNameCount(const std::string& Name);
    void ClearCountersOnGroupChange();
    bool IsConnector() const;

    void WriteElement();
    void WriteLibraryPart(const std::string& Part, bool Adapter);
    void WriteBlockKind();
    void WriteBlock(const std::string& Kind);
    void WritePrismBlock();
    void WriteOutline(bool Prism);
    void WriteBlockWithPoint();
    void WriteFittingBlock();
    void WriteCuboid();
    void WriteProfileBar();
    void WriteAngleProfile(const std::string& Side);
    void WriteBasePlate();
    void WriteSwGrid();
    void WriteAngleCuboid();
    void WriteCylinder();
    void WriteBall();
    void WriteBlockCoupling();
    void WriteUnit();
    void WriteRib();
    void WriteFinishedPart();
    void WritePoint();
    void WriteAdapterPlate();
    void WriteOtherKind();
    std::string ElementText() const;

    void WriteSolid();
    void WriteRibBody();
    std::string DrawPoolNumber(const std::string& Dest, const std::string& Description,
                               bool& Known);
    std::string SpecialPartPath(const std::string& Dest, const std::string& Typ, int AdaNr);
    std::string FittingPiecePath(const std::string& Dest, const std::string& Typ, int AdaNr);
    bool TryFinalRibNumber(const std::string& P, const std::string& RibName, bool& Known,
                           std::string& Number);
    void FillPoolLine(TPoolLine& L, const std::string& Dest, const std::string& Description);
    std::string BlackSuffix() const { return FSetup.Black ? "-1" : ""; }
    bool PoolExists();
    int FirstFreeLine(std::vector<TPoolLine>& Lines);

    TCadOutSetup FSetup;
    bool FVB = false;
    bool FWritten = false;
    TElement E;
    std::string CurrNr, CurrCol = "0", CurrLay, CurrGruppe, CurrParent;
    int CurrQvI = 0;
    bool FGroupOpen = false;
    std::string FGroupName, FGroupTra;
    std::vector<std::string> FDefinitions;
    std::vector<std::pair<std::string, int>> FCounters;
    std::set<std::string, TTextLess> FLibNames; // library file names, letter case folded
    std::unique_ptr<TSysIniFile> FQv;
    std::ofstream FOut;
    std::vector<std::string> FLines;
    std::vector<std::string> FStatus;
    std::vector<std::string> FRPSCrosslinkList;
};
