// What the main window's core works with but does not own. The companions are the windows of
// other units: one interface per companion (each in its header, a wide one split by concern),
// set at construction; where one is not set the main window runs with its headless stand-in
// (its commands disabled), tests set recording ones. The view is what the core asks of the Qt
// window, the dialogs port gives file names; the window implements both, tests script them.
#pragma once

#include "GestalterAdaTable.h"
#include "GestalterBuilders.h"
#include "GestalterConsoleEditor.h"
#include "GestalterDialogs.h"
#include "GestalterMain.Projects.h"
#include "GestalterProjects.h"
#include "GestalterToolbox.h"
#include "GestalterView.h"
#include "GestalterWindow.h"

class TQvBuilderMF;

// What stands in for a companion that is not set (the batch, tests of other concerns): the
// interface itself where its defaults are right for a missing window, else the absent one below.
template <class T> struct TAbsentCompanion { using Type = T; };
template <class T> T& OrEmpty(T* Companion) {
    static typename TAbsentCompanion<T>::Type Empty;
    return Companion ? *Companion : Empty;
}

template <> struct TAbsentCompanion<TGestalterToolbox> { using Type = THeadlessToolbox; };
template <> struct TAbsentCompanion<TGestalterConsoleEditor> {
    using Type = THeadlessConsoleEditor;
};
template <> struct TAbsentCompanion<TGestalterAdaptationTable> { using Type = THeadlessAdaTable; };
template <> struct TAbsentCompanion<TGestalterBuilders> { using Type = TNoBuilders; };
template <> struct TAbsentCompanion<TProfileAssiCompanion> { using Type = TNoProfileAssi; };
template <> struct TAbsentCompanion<TSpecSheetCompanion> { using Type = TNoSpecSheet; };
template <> struct TAbsentCompanion<TParamWindowCompanion> { using Type = TNoParamWindow; };
template <> struct TAbsentCompanion<TInfoWindowCompanion> { using Type = TNoInfoWindow; };
// The value input's templates are the program's, with a window or without.
template <> struct TAbsentCompanion<TValueInputCompanion> { using Type = TValueInputTemplates; };
template <> struct TAbsentCompanion<TOutputWindowsCompanion> { using Type = TNoOutputWindows; };

// The companion windows, each null until it is set.
struct TGestalterCompanions {
    // Projects.
    TProfileAssiCompanion* ProfileAssi = nullptr;
    TSpecSheetCompanion* SpecSheet = nullptr;
    TParamWindowCompanion* ParamWindow = nullptr;
    TValueInputCompanion* ValueInput = nullptr;
    TOutputWindowsCompanion* OutputWindows = nullptr;
    TInfoWindowCompanion* InfoWindow = nullptr;
    // Tickets and builder docking.
    TQvBuilderMF* BuilderHost = nullptr;
    TGestalterProjects* Projects = nullptr;
    TGestalterToolbox* Toolbox = nullptr;
    TGestalterConsoleEditor* ConsoleEditor = nullptr;
    TGestalterAdaptationTable* AdaptationTable = nullptr;
    TGestalterBuilders* Builders = nullptr;

    // The windows of the commands.
    TGestalterWindow* StartMenu = nullptr;
    TGestalterWindow* ParameterWindow = nullptr;
    TGestalterWindow* CommandLineModes = nullptr;
    TGestalterWindow* RequirementsSheet = nullptr;
    TGestalterWindow* BillOfMaterials = nullptr;
    TGestalterWindow* CadOutput = nullptr;
    TGestalterWindow* CncOutput = nullptr;
    TGestalterWindow* Folders = nullptr;
    TGestalterWindow* LanguageChange = nullptr;
    TGestalterWindow* LanguageManager = nullptr;
    TGestalterWindow* ProgramInfo = nullptr;
    TGestalterWindow* AdaptationImport = nullptr;
    TGestalterWindow* AdaptationExport = nullptr;
};
