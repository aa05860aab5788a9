// The chamfer/fillet dialog's core: one fitting-piece step of command bcChamFill on the
// fitting-piece solid, its edge and face lists, the mode and values, the runs of the chamfer/
// fillet builder and the tickets of the 3D view. Its panel sits in the face-cut window's page
// "Runden/Fasen" while that page is active; the window side (FChamFill.Gui.h) only shows it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "OpenUtils.h"
#include "SysColors.h"
#include "occ.chamfill.h"

class TQvOccElement;
class TOccDrawContext;
class TSysTicket;
class TJobItem;

class TChamFillForm : public TObject {
    QV_CLASS(TChamFillForm, TObject)
public:
    QV_EXCEPTIONS(TChamFillForm);

    // The solid's colour codes: while the dialog is active, and while a result shows.
    static constexpr int SolidColorCode = 75;
    static constexpr int ResultColorCode = 5;
    // The background of an edge entry that bounds the chosen face.
    static constexpr TColor WheatColor = 11788021;
    static constexpr TColor OrangeColor = 42495;
    // How long a run shows its result without preview.
    static constexpr int ResultShowMSec = 3000;

    TChamFillForm();
    ~TChamFillForm() override;
    TChamFillForm(const TChamFillForm&) = delete;
    TChamFillForm& operator=(const TChamFillForm&) = delete;

    // WinControl is the page that takes the panel.
    void Initialze(TObject* WinControl, TQvOccElement* Solid, TPassBoolItem* PassBoolItem);
    bool TryFinalize(TObject* WinControl);

    // Where the panel sits: nullptr on the dialog itself.
    TObject* PanelHost() const { return FPanelHost; }
    // Called when the panel moves (the window side re-parents its widget).
    std::function<void(TObject* Host)> OnPlacePanel;
    // Called when the lists or the controls changed and must be shown anew.
    std::function<void()> OnChanged;
    // The context the edges are drawn through; the kernel's tube context unless a test sets one.
    std::function<std::unique_ptr<TOccDrawContext>(const TMatrix& TM)> CreateEdgeContext;

    // ---- Controls ----
    int EdgeCount() const;
    std::string EdgeText(int I) const;
    bool EdgeChecked(int I) const;
    // Wheat for an edge of the chosen face, else clWindow.
    TColor EdgeBackground(int I) const;
    int FaceCount() const;
    std::string FaceText(int I) const;
    const std::string& SolidName() const { return FSolidName; }
    // -1: no mode; 0: "Radius"; 1: "Fase".
    int Mode() const { return FMode; }
    const std::string& DefaultValue() const { return FDefaultValue; }
    const std::string& SecondValue() const { return FSecondValue; }
    bool Preview() const { return FPreview; }

    // ---- User actions ----
    void ClickMode(int Mode);
    void ChangeDefaultValue(const std::string& Text);
    void ChangeSecondValue(const std::string& Text);
    void ClickExec();
    void SetPreview(bool Value);
    void ClickSave();
    void ClickAbort();
    void ClickEdge(int I);
    void TickEdge(int I, bool Checked);
    void ClickFace(int I);

    // ---- Steps ----
    void WriteParams();
    void WriteConfig();
    // True when the step's text now differs from that of the last run.
    bool UpdateStep();
    bool RunStep();
    void ShowResult();
    void ShowSolid();

    void TicketHandler(TSysTicket* Ticket);

    TOccChamFill* ChamFill() const { return FChamfill.get(); }
    TQvOccElement* Solid() const { return FSolid; }
    TPassBoolItem* PassBoolItem() const { return FPassBoolItem; }
    TJobItem* FallbackJob() const { return FFallbackJob; }

private:
    void LoadStep();
    void Changed();
    void SendRefreshView();
    void SendClose();
    void SelectEdge(const TPickObjectResult& Pick);
    void DrawEdges();
    double ValueOfStep() const;

    std::unique_ptr<TOccChamFill> FChamfill;
    TQvOccElement* FSolid = nullptr;
    TBaseColor FSolidColor;
    TPassBoolItem* FPassBoolItem = nullptr;
    std::unique_ptr<TPassBoolItem> FSavedBoolItem;
    std::string FCurrBoolItemStr;

    TObject* FPanelHost = nullptr;
    std::string FSolidName;
    int FMode = -1;
    std::string FDefaultValue = "1";
    std::string FSecondValue;
    bool FPreview = false;
    TJobItem* FFallbackJob = nullptr;
    bool FListsCleared = false;
};

// The program's one dialog; exists between the design model's start and end.
TChamFillForm& ChamFillForm();
void FChamFillInitialize();
void FChamFillFinalize();
