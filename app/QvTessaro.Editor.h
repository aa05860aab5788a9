// The adaptation editor, the console editor and the individual-base editor of the program on the
// toolbox's pages "Adaption" and "Indiv. Basis": the main window reaches them as its console
// editor companion, and they reach the main window, the toolbox, the adaptation table and the
// builders through the editor's host.
#pragma once

#include <memory>

#include <QPointer>

class QWidget;
class TChamFillForm;
class TFaceCutForm;
class TFaceCutFormGui;
class TGestalterConsoleEditor;
class TIndibaseForm;
class TKonBasePanel;
class TKonsolenMultiForm;
class TMainWindowParts;
class TRerovazoForm;
class TRerovazoPanel;
class TUndoManagerGui;

// The individual-console builder's show boxes (0 frame, 1 consoles, 2 adaptations) and its
// view; apart, as the builder's names clash with the editor's.
bool IndividualBuilderShows(TMainWindowParts& Main, int Which);
void SetIndividualBuilderShows(TMainWindowParts& Main, int Which, bool Value);
void RefreshIndividualBuilder(TMainWindowParts& Main);

class TProgramEditor {
public:
    TProgramEditor();
    ~TProgramEditor();
    TProgramEditor(const TProgramEditor&) = delete;
    TProgramEditor& operator=(const TProgramEditor&) = delete;

    // For the main window's companions; it lives as long as this editor.
    TGestalterConsoleEditor* Companion() const;
    // Puts the panels on the toolbox's pages and links the host to the main window; the main
    // window must be freed before it.
    void Attach(TMainWindowParts& Main);

    TKonsolenMultiForm& Form() { return *FForm; }
    TRerovazoForm& ConsoleEditor() { return *FRerovazo; }
    // Null before Attach, or when the page that took it freed it.
    TKonBasePanel* Panel() const;
    TRerovazoPanel* ConsolePanel() const;
    TIndibaseForm* IndibasePanel() const;

private:
    class THost;
    class TCompanion;
    std::unique_ptr<THost> FHost;
    std::unique_ptr<TRerovazoForm> FRerovazo;
    std::unique_ptr<TKonsolenMultiForm> FForm;
    std::unique_ptr<TCompanion> FCompanion;
    // The face-cut window of the adaptation's fitting piece.
    std::unique_ptr<TChamFillForm> FChamFill;
    std::unique_ptr<TFaceCutForm> FFaceCut;
    std::unique_ptr<TFaceCutFormGui> FFaceCutWindow;
    // Owned by the toolbox's pages once placed.
    QPointer<TKonBasePanel> FPanel;
    QPointer<TRerovazoPanel> FConsolePanel;
    QPointer<TIndibaseForm> FIndibase;
    QMetaObject::Connection FMainGone;
    // The field undo of the adaptation editor, on the toolbox window; the main window's two
    // Bearbeiten entries and the view's arrows are its buttons.
    class TUndoEntry;
    void AttachUndo(TMainWindowParts& Main);
    QPointer<TUndoManagerGui> FUndo;
    std::unique_ptr<TUndoEntry> FUndoEntry, FRedoEntry;
    const void* FUndoAdaptation = nullptr;
};
