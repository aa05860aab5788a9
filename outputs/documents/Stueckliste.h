// The bill of materials of a built fixture: the build run over the element list file, the
// connector parts, and the grid with merging and totals. The window lives in gui/.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SysIniFile.h"
#include "SysKernel.h"

QV_ENUM(TVBMode, vbmNone, vbmSchraub, vbmSchnell, vbmOnly)

// The kit's article numbers the bill of materials needs by role.
struct TStklArticleTable {
    std::vector<std::string> SmallPartExceptions;
    std::string BlackKeep1, BlackKeep2, BlackFrom, BlackTo, MainMountPrefix;
    std::string Screw16, Screw25Small, Screw25, Screw40Small, Screw40, Screw50Small, Screw50;
    std::string Pf25, Pf40, Pf50, BlackNoSuffix;
    bool Loaded = false;
    // Reads section "[StklArticleTable]"; missing entries stay empty.
    void LoadFromFile(const std::string& FileName);
};

// The compact record of one element for the connector step.
struct TElRec {
    int Id = 0;
    int Grid = 25;
    int NGrid = 2;
    std::string Typ;
    std::string Vbp;
    double Len = 0, Wid = 0, Hei = 0, Dia = 0, Thk = 0;
};

// A deferred connector of three elements.
struct TDListeEntry {
    int Idx = 0, En1 = 0, En2 = 0, En3 = 0;
};

std::string SizeKey(const std::string& Dims);
// The diameter a turned part's section gives across where it names no length: "Durchm", else
// "DA1".
std::string DiameterAcross(TSysIniFile& File, const std::string& Section);
std::string NormalizeDims(const std::string& Dims);
std::string EstimateWeight(const std::string& Typ, const std::string& Raster,
                           const std::string& Dims);
// The allowance text of a fitting piece (last field of its summary line).
std::string FittingPieceText(const std::string& Raster, const std::string& Dims, bool Black);

constexpr int StklColumns = 9;
using TStklRow = std::array<std::string, StklColumns>;

class TStklForm {
public:
    TStklForm();
    virtual ~TStklForm() = default;

    // ---- what the run reads; the defaults are the program's ----
    std::string ElementListFile; // empty: "Qv.txt" of the temporary folder
    std::string InHouseListFile; // the in-house article-number list
    TStklArticleTable ArticleTable;
    bool InHouse = false; // taken from the program's in-house flag by the reset
    bool ProjectShown = true;

    void StklReset();
    void StklBuild(TVBMode Mode, bool Black);
    void StklClear();
    void StklFill();
    virtual void AddSummaryLine();

    // The printout: 60 lines a page, the caption heading each, the visible columns aligned.
    std::vector<std::vector<std::string>> PrintPages(const std::string& Caption) const;

    // ---- the in-house workbook ----
    std::string WorkbookTemplate =
        "/X/Bibliothek/Vorlagen/TZ+STL_DE/Gesamtstueckliste_makro_v2_0_erweitert.xlsx";
    std::string MainProjectFile; // the project manager's main file
    int AdaCount = 0;            // adaptations of the current base model
    bool Black = false;          // black flag for the structure rows
    // Copies the template over FileName and fills "GSTL" (header, positions) and "STL"
    // (header, structure list); false after the error message.
    bool SaveWorkbook(const std::string& FileName);

    // ---- files ----
    // The grid as CSV text: a version line, then each row's columns (all nine with Shift, else
    // position, quantity, description, dimensions and article number), each ended by ";".
    std::string CsvText(bool Shift, const std::string& Version) const;
    // Writes CsvText as Windows-1252 into the name with extension ".csv".
    bool SaveCsv(const std::string& FileName, bool Shift, const std::string& Version);
    // True when the file does not exist or the user allows to overwrite it.
    static bool ConfirmOverwrite(const std::string& FileName);
    // The name's file type decides (Ctrl: CSV whatever it is): ".xlsx" a workbook, the in-house
    // template's where there is one, else the grid's own; any other CSV under ".csv". An
    // existing file is asked for first. The file written; empty when none was.
    std::string SaveAs(const std::string& FileName, bool Ctrl, bool Shift,
                       const std::string& Version);
    // The grid in one worksheet, its columns as the CSV has them, under a version line.
    bool SaveGridWorkbook(const std::string& FileName, bool Shift,
                          const std::string& Version) const;
    // The structure list of the element list file ("GrpList.txt" beside it): lines
    // "group;article;name;dimensions" grouped by group; empty with two lines or fewer, or
    // unless Keep. Lookup holds "article|name|dimensions" lines of the spreadsheet.
    std::vector<std::string> StklStruktur(TVBMode Mode, const std::vector<std::string>* Lookup,
                                          bool Keep, bool Black);

    // ---- state ----
    std::vector<std::string> FSummarySL;
    std::vector<TStklRow> Rows; // row 0: the titles
    std::string StatusText;
    int Progress = 0;
    bool ModeButtonsEnabled = true;
    std::string Caption;
    std::string FFBez = "DBezeichnung", FFDim = "DDims";
    int PosNr = 0;
    std::string PosStr;
    std::vector<int> KListe;
    std::vector<TDListeEntry> DListe;
    bool FirstPf = true;
    double BarPos = 0, BarStep = 0;
    std::string QvName;
    bool DEA = false;
    std::string LDEA;

protected:
    // Shows the progress (the window repaints its bar).
    virtual void SetProgress(int Value) { Progress = Value; }
    void Step();

private:
    // The working values of the element or part being listed.
    struct TWork {
        std::string Typ, ArtNr, ArtShown, Bez, Raster, Dims, Weight, Group = "99", PassText;
        std::string WeightTyp; // weighed as this kind instead of Typ
        std::string
            SolidWeight; // grams from the part's own solid (a fitting piece's, a machined rest's)
        bool Pf = false;
    };
    TWork W;
    TVBMode FMode = vbmNone;
    bool FBlack = false;
    std::unique_ptr<TSysIniFile> InF;
    std::vector<std::string> FInHouseLines;
    bool FInHouseRead = false;
    bool FLowerDims = true; // NormalizeDims applies to the element being read

    bool ReadElement(int N);
    void CompleteElement();
    bool SpecialPart(const std::string& Sect, std::string& Dims, const std::string& L,
                     const std::string& B, const std::string& H, const std::string& Diam);
    const std::vector<std::string>& InHouseLines();

    void ConnectorStep();
    void AddConnectorParts(const std::string& Typ, TVBMode Mode, int E1, int E2);
    TElRec ReadElRec(int Id);
    void ApplyCode(std::string Code, const TElRec& A, const TElRec& B, const std::string& Typ,
                   int Grid1);
    bool FindPartArticle(const std::string& Code, const TElRec& A, const std::string& Bez,
                         const std::string& Dims);
    bool LimitPerElement(const TElRec& A);
    void AddPfScrews();
    bool ChoosePair(const TDListeEntry& E, int& First, int& Second) const;

    void ReorderSpecialPairs();
    void EnglishTexts();
};
