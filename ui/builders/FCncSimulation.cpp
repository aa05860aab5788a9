// The CNC window's program model (see FCncSimulation.h).
#include "FCncSimulation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysDraw2D.h"
#include "SysGeom2D.h"
#include "SysHelper.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

// Reads a table and its bases from an ini-style element file, keeps an editable list of base
// moves, simulates them and writes CNC text from them. InitStructure fills FDrawList, which owns
// the table and bases; the rows, FProgRef, FProgDest and the current pointers only refer into it.
// Edits pass through ProgInsert or ProgDelete, which discard the generated text, and ProgExecute
// replays rows to place the bases and set each move's start. CNCProgGenerate replays everything
// first, because its way back uses those starts. Saving writes the rows and the generated text as
// two files in the project's folder.
QV_RTTI_CLASS(FCncSimulation, TCncSimulationForm) {}

namespace {
// A function-local static is built on first call, so it does not depend on the initialisation
// order of other globals.
std::unique_ptr<TCncSimulationForm>& Single() {
    static std::unique_ptr<TCncSimulationForm> S;
    return S;
}

// By the number of objects already drawn, the table counting.
constexpr TColor BaseColors[7] = {16711680, 32768, 255, 16711935, 8421376, 65280, 8388736};

// Points closer than this are the same point.
constexpr double SamePoint = 1e-8;

TVector2D XY(const TVector3D& V) {
    return {V[0], V[1]};
}

std::string Vector3Text(const TVector3D& V) {
    return FloatToStrPlain(V[0], 3) + " " + FloatToStrPlain(V[1], 3) + " " +
           FloatToStrPlain(V[2], 3);
}

// The number behind a token's letter; 0 when it is none.
double TokenNumber(const std::string& Token) {
    // Token must not be empty, since substr(1) would throw; ProgLoad checks that before calling.
    return StrToFloatDotNoExpDef(std::string_view(Token).substr(1), 0);
}

// Splits at blanks only. Runs of blanks yield no empty tokens: "L2  X10" gives "L2" and "X10".
std::vector<std::string> Tokens(const std::string& Line) {
    std::vector<std::string> T;
    std::string Cur;
    for (char C : Line) {
        if (C == ' ') {
            if (!Cur.empty())
                T.push_back(Cur);
            Cur.clear();
        } else {
            Cur += C;
        }
    }
    if (!Cur.empty())
        T.push_back(Cur);
    return T;
}

// A base whose destination lies on its home has nowhere to go; CNCProgGenerate leaves its moves
// out of blocks 300 and 400.
bool HasDest(const TCncBase2D& B) {
    return Distance2D(B.DestV(), B.HomeV()) >= SamePoint;
}
} // namespace

// Prefers the padded name when the file has it. The short name is returned unchecked, so the
// caller may get a section that does not exist.
std::string CncElementSection(TSysIniFile& Ini, int I) {
    const std::string Padded = SafeFormat("Qv-%0.4d", {I});
    if (Ini.SectionExists(Padded))
        return Padded;
    return "Qv" + IntToStr(I);
}

// Starts with no rows, the position on row 1 and the generated text marked invalid.
TCncSimulationForm::TCncSimulationForm() {
    ProgClear();
    CNCProgClear();
}

TCncSimulationForm::~TCncSimulationForm() = default;

TCncSimulationForm& TCncSimulationForm::Instance() {
    if (!Single())
        Single() = std::make_unique<TCncSimulationForm>();
    return *Single();
}

// References obtained from Instance end here; a later Instance call makes a new, empty window
// model.
void TCncSimulationForm::FreeInstance() {
    Single().reset();
}

// The modal result of either path is dropped here; a caller that needs it sets the names and calls
// DoBatch or DoDialog itself.
void TCncSimulationForm::ExecuteCncSimulation(const std::string& ProjectFileName,
                                              const std::string& SourceFileName, bool Batch) {
    SetFileNames(ProjectFileName, SourceFileName);
    if (Batch)
        DoBatch();
    else
        DoDialog();
}

// Repeats until a structure loads or the user cancels. Any exception from InitStructure, such as a
// base with an invalid side, leads to the open dialog again.
int TCncSimulationForm::DoDialog() {
    if (FSourceFileName.empty())
        FSourceFileName = (fs::path(AppTempDir()) / "*.txt").string();
    for (;;) {
        try {
            InitStructure();
            break;
        } catch (const std::exception&) {
            // The dialog works on a copy, so cancelling leaves FSourceFileName as it was.
            std::string FN = FSourceFileName;
            if (!OnOpenDialog || !OnOpenDialog(FN))
                return mrCancel;
            FSourceFileName = FN;
        }
    }
    return OnShowModal ? OnShowModal() : mrOk;
}

// Asks for no other file: a failed read or a failed save both end as mrCancel.
int TCncSimulationForm::DoBatch() {
    try {
        InitStructure();
        return ProgSave() ? mrOk : mrCancel;
    } catch (const std::exception&) {
        return mrCancel;
    }
}

// ---- Structure ----

void TCncSimulationForm::Clip(const TVector2D& P) {
    // The first point sets both corners, later ones widen them. Points (0,0), (5,-2) give min
    // (0,-2) and max (5,0). Resetting FClipPoints to 0 is therefore enough to start a new extent.
    for (int K = 0; K < 2; ++K) {
        FClipMin[K] = FClipPoints ? std::min(FClipMin[K], P[K]) : P[K];
        FClipMax[K] = FClipPoints ? std::max(FClipMax[K], P[K]) : P[K];
    }
    ++FClipPoints;
}

// The file check comes before any clearing, so a missing file leaves the former structure in
// place. A throw later on leaves the lists partly filled until the next call clears them.
void TCncSimulationForm::InitStructure() {
    // A missing file is not made: it is the wrong file, as an unreadable one.
    if (!FileExists(FSourceFileName))
        throw eMinor(SafeFormat("%s.%s: Datei \"%s\" nicht gefunden",
                                {ClassName(), std::string("InitStructure"), FSourceFileName}));
    TSysIniFile Ini(FSourceFileName, TSysIniFile::iReadOnly);
    FClipPoints = 0;
    // These pointers, the rows and both base lists refer to objects owned by FDrawList, so they
    // are dropped before it is cleared.
    FCurrBase = nullptr;
    FCurrTable = nullptr;
    ProgClear();
    FProgRef.clear();
    FProgDest.clear();
    FDrawList.clear();
    FInfo.clear();
    // More elements than sections cannot exist.
    const int N = std::clamp(Ini.ReadInteger("Qv", "N"), 0, Ini.SectionCount());
    std::vector<std::string> Sections;
    for (int I = 1; I <= N; ++I)
        Sections.push_back(CncElementSection(Ini, I));
    // The table is read before any base, wherever it stands in the file: ReadBase needs FCurrTable
    // for the reference point, and the table takes the first place in FDrawList. Further tables
    // are ignored.
    for (const std::string& S : Sections) {
        if (Ini.ReadString(S, "Class") == "TCncGrundplatte") {
            ReadTable(Ini, S);
            break;
        }
    }
    for (const std::string& S : Sections) {
        if (Ini.ReadString(S, "Class") == "TCncBasis")
            ReadBase(Ini, S);
    }
    // Comes last because the program's lines select bases by their place in FProgDest.
    ProgLoad();
}

void TCncSimulationForm::ReadTable(TSysIniFile& Ini, const std::string& S) {
    auto T = std::make_unique<TCncTable2D>(Ini.ReadValue(S, "Laenge"), Ini.ReadValue(S, "Breite"));
    for (const TVector2D& P : {T->A(), T->B(), T->C(), T->D()})
        Clip(P);
    FInfo.push_back(Ini.ReadString(S, "Name"));
    FInfo.push_back("L=" + FloatToIntText(T->Len()));
    FInfo.push_back("B=" + FloatToIntText(T->Wid()));
    FInfo.push_back("");
    // Taken before the move below empties T; FDrawList owns the table from then on.
    FCurrTable = T.get();
    FDrawList.push_back(std::move(T));
}

void TCncSimulationForm::ReadBase(TSysIniFile& Ini, const std::string& S) {
    const std::string Name = Ini.ReadString(S, "Name");
    const int Side = Ini.ReadInteger(S, "Side");
    // Checked before anything is added, so a rejected base leaves no entry in the lists.
    if (Side < sideYMinus || Side > sideXMinus)
        throw eMinor(SafeFormat("%s.%s: Basis \"%s\" mit ungültiger Seite %d",
                                {ClassName(), std::string("InitStructure"), Name, Side}));
    const TVector3D Home = Ini.ReadVector3D(S, "Home"), Size = Ini.ReadVector3D(S, "Size"),
                    Line = Ini.ReadVector3D(S, "Line"), Dest = Ini.ReadVector3D(S, "Dest");
    const double Corr = Ini.ReadValue(S, "Corr");
    auto B = std::make_unique<TCncBase2D>(Name, XY(Home), XY(Size), XY(Line), XY(Dest), Corr,
                                          Dest[2], Side);
    // The index is the count before this base is added. With a table the first base gets entry 1,
    // and the seventh wraps to entry 0.
    B->SetColor(BaseColors[FDrawList.size() % 7]);
    for (const TVector2D& P : {B->A(), B->B(), B->C(), B->D()})
        Clip(P);
    // Without a table the reference point is the origin.
    const TVector2D Ref = FCurrTable ? FCurrTable->TileUp(B->Side(), Size[0]) : TVector2D{0, 0};
    B->SetRefV(Ref);
    B->SetPosV(B->HomeV());
    FProgRef.push_back(B.get());
    // The distance leads the key and the name follows, so SortDest orders by distance text first
    // and by name among equal distances.
    FProgDest.push_back(
        {FloatToSortText(Distance2D(B->HomeV(), B->DestV()), 5, 3) + "@" + Name, B.get()});
    FInfo.push_back(Name);
    FInfo.push_back("Side=" + IntToStr(Side));
    FInfo.push_back("Home=" + Vector3Text(Home));
    FInfo.push_back("Size=" + Vector3Text(Size));
    FInfo.push_back("Line=" + Vector3Text(Line));
    FInfo.push_back("Dest=" + Vector3Text(Dest));
    FInfo.push_back("Corr=" + FloatToStrDec3(Corr));
    FInfo.push_back("");
    FDrawList.push_back(std::move(B));
}

// ---- Program ----

void TCncSimulationForm::SetProgChanged(bool Value) {
    FProgChanged = Value;
    if (Value)
        CNCProgClear();
}

void TCncSimulationForm::CNCProgClear() {
    FCncProg = {"<invalid>"};
    FCncProgValid = false;
}

void TCncSimulationForm::ProgClear() {
    FRows.clear();
    FProgPosition = 1;
}

// Inserts before the grid row FProgPosition and moves the position behind the new row. With 3 rows
// and position 4 ("end"), At is 3, the move is appended and the position becomes 5, again "end".
// The bases are not moved; that is left to the caller.
void TCncSimulationForm::ProgInsert(std::unique_ptr<TCncMove2D> Cmd) {
    const int At = std::clamp(FProgPosition, 1, RowCount() - 1) - 1;
    // Braced initialisers run left to right, so Info is read before Cmd is moved away.
    FRows.insert(FRows.begin() + At, TRow{Cmd->Info(), std::move(Cmd)});
    FProgPosition = At + 2;
    SetProgChanged(true);
}

// The full run sets the start of every move, including those behind the position; the second run
// puts the bases back to where the position shows them.
void TCncSimulationForm::Resimulate() {
    ProgExecute(RowCount());
    ProgExecute(FProgPosition);
}

void TCncSimulationForm::ProgDelete(int Row) {
    // Rejects the header (0) and the "end" row, whose number is one above the row count.
    if (Row < 1 || Row > static_cast<int>(FRows.size()))
        return;
    FRows.erase(FRows.begin() + (Row - 1));
    ProgExecute(RowCount());
    // Keeps the position at "end" at most: deleting one of 3 rows at position 4 leaves it at 3.
    if (FProgPosition > RowCount() - 1)
        FProgPosition = RowCount() - 1;
    ProgExecute(FProgPosition);
    SetProgChanged(true);
}

void TCncSimulationForm::SetProgPosition(int Value) {
    if (Value == FProgPosition)
        return;
    FProgPosition = Value;
    ProgExecute(FProgPosition);
}

// Replays the rows before PP from the home positions; row PP itself is not run. PP = 1 shows all
// bases at home, RowCount() runs every row. The loop also stops at the last row, so a larger PP
// does no harm.
void TCncSimulationForm::ProgExecute(int PP) {
    for (TCncBase2D* B : FProgRef)
        B->SetPosV(B->HomeV());
    for (int R = 1; R < PP && R <= static_cast<int>(FRows.size()); ++R) {
        TCncMove2D* M = FRows[R - 1].Move.get();
        if (!M || !M->Base())
            continue;
        // A move starts where the earlier moves left its base, so starts stored at insertion are
        // replaced here.
        M->SetHomeV(M->Base()->PosV());
        M->Base()->SetPosV(M->DestV());
    }
    Repaint();
}

void TCncSimulationForm::InsertMoveToNext(TCncBase2D& Base) {
    ProgInsert(std::make_unique<TCncMove2D>(&Base, Base.PosV(), Base.NextV()));
}

// Next is set first because InsertMoveToNext reads it. The position then follows to the
// destination, so a further move of this base starts there.
void TCncSimulationForm::AddMoveToDest(TCncBase2D& Base) {
    Base.SetNextV(Base.DestV());
    InsertMoveToNext(Base);
    Base.SetPosV(Base.NextV());
    Base.SetNextV(Base.PosV());
}

void TCncSimulationForm::SortDest() {
    std::stable_sort(
        FProgDest.begin(), FProgDest.end(),
        [](const TDestItem& A, const TDestItem& B) { return CompareText(A.Key, B.Key) < 0; });
}

// One move per base in file order. ProgClear puts the position on row 1 and each insert advances
// it, so the rows keep the loop's order.
void TCncSimulationForm::ProgStandard1() {
    ProgClear();
    for (TCncBase2D* B : FProgRef)
        AddMoveToDest(*B);
}

// Largest sort key first; ProgStandard3 runs the same sorted list forwards.
void TCncSimulationForm::ProgStandard2() {
    ProgClear();
    SortDest();
    for (auto It = FProgDest.rbegin(); It != FProgDest.rend(); ++It)
        AddMoveToDest(*It->Base);
}

void TCncSimulationForm::ProgStandard3() {
    ProgClear();
    SortDest();
    for (const TDestItem& D : FProgDest)
        AddMoveToDest(*D.Base);
}

std::string TCncSimulationForm::CncFileName(const std::string& Name) const {
    // Without a project there is no folder: never one in the working directory.
    if (FProjectFileName.empty())
        return {};
    // The project's extension is replaced: "Part.abc" gives the folder "Part.cnc". A failure to
    // create it is not raised here.
    const fs::path Folder = fs::path(FProjectFileName).replace_extension(".cnc");
    std::error_code Ec;
    fs::create_directories(Folder, Ec);
    return (Folder / Name).string();
}

void TCncSimulationForm::ProgLoad() {
    ProgClear();
    const std::string FN = CncFileName("CncSource.txt");
    TStringList SL;
    bool ReadFailed = false;
    if (!FN.empty() && FileExists(FN)) {
        try {
            SL.LoadFromFile(FN);
        } catch (const std::exception& E) {
            // An empty program saved over it would lose the source.
            ShowErrorWithException(
                TranslateFormat("CNC-Programm \"%s\" kann nicht gelesen werden", {FN}), E);
            ReadFailed = true;
        }
    }
    // Each line names a base and a target: "L2 X10.5 Y3" sends FProgDest[1] to (10.5, 3). HOME
    // wins over DEST, and either wins over X and Y; a missing coordinate counts as 0.
    for (int I = 0; I < SL.Count(); ++I) {
        bool ToHome = false, ToDest = false;
        int N = 0;
        double X = 0, Y = 0;
        for (const std::string& T : Tokens(UpperCase(SL[I]))) {
            if (T == "HOME")
                ToHome = true;
            else if (T == "DEST")
                ToDest = true;
            else if (!T.empty() && T[0] == 'L') {
                const double V = TokenNumber(T);
                // The bound keeps the conversion to int defined; a number beyond it becomes 0 and
                // the line is skipped below.
                N = std::abs(V) < 1e9 ? static_cast<int>(RoundHalfAway(V)) : 0;
            } else if (!T.empty() && T[0] == 'X')
                X = TokenNumber(T);
            else if (!T.empty() && T[0] == 'Y')
                Y = TokenNumber(T);
        }
        if (N < 1 || N > static_cast<int>(FProgDest.size()))
            continue;
        TCncBase2D& B = *FProgDest[static_cast<std::size_t>(N - 1)].Base;
        B.SetNextV(ToHome ? B.HomeV() : ToDest ? B.DestV() : TVector2D{X, Y});
        InsertMoveToNext(B);
    }
    // The inserts above marked the program as changed; freshly loaded rows are not, unless reading
    // failed. The generated text needs its own clearing, as SetProgChanged(false) does not do it.
    SetProgChanged(ReadFailed);
    CNCProgClear();
    if (OnShowProgramPage)
        OnShowProgramPage();
}

void TCncSimulationForm::WriteTextFile(const std::string& FileName,
                                       const std::vector<std::string>& Lines) {
    // CncFileName returns an empty name when there is no project.
    if (FileName.empty())
        throw eMinor(TranslateText("kein Projekt für das CNC-Programm"));
    TStringList SL;
    for (const std::string& L : Lines)
        SL.Add(L);
    SL.SaveToFile(FileName);
}

bool TCncSimulationForm::ProgSave() {
    // FN follows the file being worked on, so the message names the right one.
    std::string FN = CncFileName("CncProg.txt");
    try {
        CNCProgValidate();
        FN = CncFileName("CncSource.txt");
        std::vector<std::string> Lines;
        for (const TRow& R : FRows)
            Lines.push_back(R.Text);
        WriteTextFile(FN, Lines);
    } catch (const std::exception& E) {
        ShowErrorWithException(
            TranslateFormat("CNC-Programm \"%s\" kann nicht gespeichert werden", {FN}), E);
        // Set directly: SetProgChanged(true) would also discard the generated text.
        FProgChanged = true;
        return false;
    }
    FProgChanged = false;
    return true;
}

void TCncSimulationForm::CNCProgGenerate() {
    // Every move's start follows from the moves before it.
    Resimulate();
    std::vector<std::string> L;
    const auto Block = [&L](int N, const std::string& Title) {
        L.push_back("N" + IntToStr(N) + "  (" + Title + ")");
    };
    const auto Done = [&L](bool Blank) {
        L.push_back("M2");
        if (Blank)
            L.push_back("");
    };
    const auto Add = [&L](const std::string& S) {
        if (!S.empty())
            L.push_back(S);
    };
    Block(100, "Referenzfahrt");
    for (TCncBase2D* B : FProgRef)
        Add(B->RefCommand());
    L.push_back("");
    Block(200, "Home = Messposition unten/unkorrigiert");
    for (auto It = FProgRef.rbegin(); It != FProgRef.rend(); ++It) {
        Add((*It)->CorrectionOff());
        Add((*It)->MoveCommand((*It)->HomeV(), 0, ""));
    }
    Done(true);
    struct TMeasure {
        int N;
        const char* Title;
        bool Corrected;
        double Z;
    };
    const TMeasure Measures[] = {{210, "Messposition unten/korrigiert", true, 0},
                                 {250, "Messposition oben/unkorrigiert", false, 100},
                                 {260, "Messposition oben/korrigiert", true, 100}};
    for (const TMeasure& M : Measures) {
        Block(M.N, M.Title);
        for (TCncBase2D* B : FProgRef) {
            Add(M.Corrected ? B->CorrectionOn(true, M.Z) : B->CorrectionOff());
            Add(B->MoveCommand(B->HomeV(), M.Z, ""));
        }
        Done(true);
    }
    // The same list serves both ways: block 300 runs it forwards, block 400 backwards, so bases
    // return in the opposite order.
    std::vector<TCncMove2D*> Moves;
    for (const TRow& R : FRows)
        if (R.Move && R.Move->Base() && HasDest(*R.Move->Base()))
            Moves.push_back(R.Move.get());
    const auto EndsAtDest = [](const TCncMove2D& M) {
        return Distance2D(M.DestV(), M.Base()->DestV()) < SamePoint;
    };
    Block(300, "Zielpositionen anfahren");
    for (TCncMove2D* M : Moves) {
        TCncBase2D& B = *M->Base();
        if (EndsAtDest(*M)) {
            // Correction is switched on just before the final approach and off again in block 400
            // before leaving the destination.
            Add(B.CorrectionOn(false, 0));
            Add(B.MoveCommand(B.DestV(), B.Hub(), "Final"));
        } else {
            Add(B.MoveCommand(M->DestV(), 0, ""));
        }
    }
    Done(true);
    Block(400, "zurück in Homeposition");
    for (auto It = Moves.rbegin(); It != Moves.rend(); ++It) {
        TCncMove2D& M = **It;
        TCncBase2D& B = *M.Base();
        if (EndsAtDest(M))
            Add(B.CorrectionOff());
        // Going back, each move's start is the target. Moves home to P and P to destination return
        // as P, then home, and only the last is labelled "Home".
        const bool FromHome = Distance2D(M.HomeV(), B.HomeV()) < SamePoint;
        Add(B.MoveCommand(M.HomeV(), 0, FromHome ? "Home" : ""));
    }
    Done(false);
    FCncProg = L;
    FCncProgValid = true;
    WriteTextFile(CncFileName("CncProg.txt"), FCncProg);
}

// ---- The picture ----

void TCncSimulationForm::Repaint() {
    if (OnRepaint)
        OnRepaint();
}

void TCncSimulationForm::Paint(TDrawStructure& DS) {
    DS.ReScale();
    for (const auto& O : FDrawList)
        O->Draw(DS);
}

bool TCncSimulationForm::MouseDown(const TVector2D& P, std::string* HitClass) {
    if (OnShowProgramPage)
        OnShowProgramPage();
    FPBeginDrag = P;
    FPEndDrag = P;
    if (FCurrBase)
        FCurrBase->SetCncDrawMode(0);
    FCurrBase = nullptr;
    if (HitClass)
        *HitClass = "<none>";
    // Searches backwards, so the object drawn last, on top, is hit first. The first hit ends the
    // search; a table hit reports its class but starts no drag.
    for (auto It = FDrawList.rbegin(); It != FDrawList.rend(); ++It) {
        if (!(*It)->Inside(P, -1e-8))
            continue;
        if (HitClass)
            *HitClass = (*It)->ClassName();
        if (auto* B = dynamic_cast<TCncBase2D*>(It->get())) {
            FCurrBase = B;
            B->SetCncDrawMode(1);
            return true;
        }
        return false;
    }
    return false;
}

bool TCncSimulationForm::DragOver(const TVector2D& P) {
    if (!FCurrBase || !FCurrTable || !FCurrTable->Inside(P, -1e-8))
        return false;
    FPEndDrag = P;
    // Adds the pointer's travel to the base's position, so the grab point does not matter: grabbed
    // at (10,10), now at (25,12), a base at (100,0) goes to (115,2).
    FCurrBase->SetNextV(AddVector2D(FCurrBase->PosV(), SubtractVector2D(FPEndDrag, FPBeginDrag)));
    FCurrBase->SetCncDrawMode(1);
    return true;
}

bool TCncSimulationForm::Drop(const TVector2D& P) {
    // DragOver is run once more so that the target comes from the drop point itself; a drop
    // outside the table inserts nothing.
    if (!DragOver(P))
        return false;
    InsertMoveToNext(*FCurrBase);
    // The insert moved the position behind the new row, so this replay shows the base at its new
    // place.
    Resimulate();
    return true;
}

void TCncSimulationForm::EndHighlight() {
    if (FCurrBase)
        FCurrBase->SetCncDrawMode(0);
}

void TCncSimulationForm::DoubleClick() {
    if (!FCurrBase)
        return;
    AddMoveToDest(*FCurrBase);
    Repaint();
}

// ---- Closing ----

bool TCncSimulationForm::CloseQuery() {
    FClosingUnsaved = false;
    if (!FProgChanged)
        return true;
    switch (AskYesNoAbortFmt("CNC-Programm geändert - speichern ?", {})) {
    case IDYES:
        // A failed save returns false and keeps the window open.
        return ProgSave();
    case IDNO:
        FClosingUnsaved = true;
        return true;
    default:
        return false;
    }
}

void TCncSimulationForm::FormHide() {
    if (FClosingUnsaved) {
        // Answered on closing: the changes go without a second question.
        FClosingUnsaved = false;
        // Reloading drops the edits and marks the generated text invalid, so the step at the end
        // writes it anew from the stored source.
        ProgLoad();
    } else if (FProgChanged) {
        if (AskYesNoFmt("CNC-Programm geändert - speichern ?", {}) == IDYES)
            ProgSave();
        else
            ProgLoad();
    }
    if (!FCncProgValid) {
        try {
            CNCProgGenerate();
        } catch (const std::exception& E) {
            ShowErrorWithException(TranslateFormat("CNC-Programm \"%s\" kann nicht gespeichert "
                                                   "werden",
                                                   {CncFileName("CncProg.txt")}),
                                   E);
        }
    }
}
