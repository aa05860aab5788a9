// The CNC simulation window without its widgets: the table and bases read from the builder's
// element file, the program rows with their insert, delete and simulation, the templates, the
// generated CNC program and the two files in the project's CNC folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cnc2D.h"
#include "SysKernel.h"

class TDrawStructure;
class TSysIniFile;

class TCncSimulationForm : public TObject {
    QV_CLASS(TCncSimulationForm, TObject)
public:
    QV_EXCEPTIONS(TCncSimulationForm);
    // Modal results.
    enum { mrNone = 0, mrOk = 1, mrCancel = 2 };
    // A base with its sort key: the home-destination distance and the name.
    struct TDestItem {
        std::string Key;
        TCncBase2D* Base = nullptr;
    };
    // One program row between the header and "end".
    struct TRow {
        std::string Text;
        std::unique_ptr<TCncMove2D> Move;
    };

    TCncSimulationForm();
    ~TCncSimulationForm() override;
    TCncSimulationForm(const TCncSimulationForm&) = delete;
    TCncSimulationForm& operator=(const TCncSimulationForm&) = delete;

    // The one window, made on first use and kept.
    static TCncSimulationForm& Instance();
    static void FreeInstance();
    // Sets both file names and runs the batch or the dialog.
    void ExecuteCncSimulation(const std::string& ProjectFileName, const std::string& SourceFileName,
                              bool Batch);
    int DoDialog();
    int DoBatch();

    // ---- Structure ----
    // Raises eMinor for a missing or unreadable element file; nothing is created.
    void InitStructure();
    const std::string& ProjectFileName() const { return FProjectFileName; }
    const std::string& SourceFileName() const { return FSourceFileName; }
    void SetFileNames(const std::string& Project, const std::string& Source) {
        FProjectFileName = Project;
        FSourceFileName = Source;
    }
    TCncTable2D* CurrTable() const { return FCurrTable; }
    TCncBase2D* CurrBase() const { return FCurrBase; }
    const std::vector<TCncBase2D*>& ProgRef() const { return FProgRef; }
    const std::vector<TDestItem>& ProgDest() const { return FProgDest; }
    // The table first ("GP"), then the bases.
    const std::vector<std::unique_ptr<TCnc>>& DrawList() const { return FDrawList; }
    const std::vector<std::string>& Info() const { return FInfo; }
    // The extent of what was read.
    const TVector2D& ClipMin() const { return FClipMin; }
    const TVector2D& ClipMax() const { return FClipMax; }
    bool HasClip() const { return FClipPoints > 0; }

    // ---- Program ----
    // Grid rows: 0 the header, 1..Rows the moves, Rows + 1 "end".
    int RowCount() const { return static_cast<int>(FRows.size()) + 2; }
    const std::vector<TRow>& Rows() const { return FRows; }
    int ProgPosition() const { return FProgPosition; }
    void SetProgPosition(int Value);
    bool ProgChanged() const { return FProgChanged; }
    void SetProgChanged(bool Value);
    bool CncProgValid() const { return FCncProgValid; }
    const std::vector<std::string>& CncProg() const { return FCncProg; }

    void ProgClear();
    void ProgInsert(std::unique_ptr<TCncMove2D> Cmd);
    // Row is the grid's current row; the "end" row stays.
    void ProgDelete(int Row);
    void ProgExecute(int PP);
    void ProgLoad();
    // False when a file could not be written (shown); the program stays changed.
    bool ProgSave();
    void ProgStandard1();
    void ProgStandard2();
    void ProgStandard3();
    void AddMoveToDest(TCncBase2D& Base);
    void InsertMoveToNext(TCncBase2D& Base);
    void CNCProgGenerate();
    void CNCProgValidate() {
        if (!FCncProgValid)
            CNCProgGenerate();
    }
    void CNCProgClear();
    // Name inside the project's ".cnc" folder, which is created.
    std::string CncFileName(const std::string& Name) const;

    // ---- The picture ----
    void Paint(TDrawStructure& DS);
    // Mouse down at a world point: true when a base was hit and a drag may start; HitClass
    // gets the hit object's class name or "<none>".
    bool MouseDown(const TVector2D& P, std::string* HitClass = nullptr);
    bool DragOver(const TVector2D& P);
    bool Drop(const TVector2D& P);
    void EndHighlight();
    void DoubleClick();

    // ---- Closing ----
    // False keeps the window open.
    bool CloseQuery();
    void FormHide();

    // ---- What the shell provides ----
    std::function<void()> OnRepaint;
    // The page "Programm" is to be shown.
    std::function<void()> OnShowProgramPage;
    // The open dialog on a file name; false when cancelled.
    std::function<bool(std::string& FileName)> OnOpenDialog;
    // Shows the window modally and returns its result.
    std::function<int()> OnShowModal;

private:
    void ReadTable(TSysIniFile& Ini, const std::string& Section);
    void ReadBase(TSysIniFile& Ini, const std::string& Section);
    void Clip(const TVector2D& P);
    void Repaint();
    void SortDest();
    // The start points of all moves, then the picture up to the program position.
    void Resimulate();
    void WriteTextFile(const std::string& FileName, const std::vector<std::string>& Lines);

    std::vector<TCncBase2D*> FProgRef;
    std::vector<TDestItem> FProgDest;
    std::string FProjectFileName;
    std::string FSourceFileName;
    std::vector<std::unique_ptr<TCnc>> FDrawList;
    std::vector<std::string> FInfo;
    TCncBase2D* FCurrBase = nullptr;
    TCncTable2D* FCurrTable = nullptr;
    TVector2D FPBeginDrag{0, 0};
    TVector2D FPEndDrag{0, 0};
    int FProgPosition = 1;
    bool FProgChanged = false;
    bool FCncProgValid = false;
    std::vector<TRow> FRows;
    std::vector<std::string> FCncProg;
    TVector2D FClipMin{0, 0};
    TVector2D FClipMax{0, 0};
    int FClipPoints = 0;
    // The close question was answered with No: the hide asks nothing more.
    bool FClosingUnsaved = false;
};

// The element section I of the part list: "Qv-0001" as every writer writes it, or "Qv1".
std::string CncElementSection(TSysIniFile& Ini, int I);
