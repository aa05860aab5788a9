// The main window's tool buttons and menu entries as one table: the core keeps their states
// and handles their clicks, the Qt window builds its tool bar and menus from the table.
#pragma once

#include <string>
#include <vector>

#include "SysKernel.h"

QV_ENUM(TGestalterControl, gcNone,
        // tool bar
        tbMain, tbDatei, tbEdit, tbAusgabe, tbInfo, tbNewQVX, tbOeffnen, tbSpeichern, tbPflicht,
        tbKatalog, tbHelp, tbSystem, tbRebuild, tbStop, SignalPanel, tbUndo, tbRedo, tbStkl,
        tbOutCAD, tbShift,
        // file menu
        miNeu, miStartmenu, miOeffnen, miSpeichern, miSpeichernUnter, miDrucken, miDruckKomplett,
        miDruckRahmen, miDruckRPS, miZusatzdateien, miImportAda, miExportAda, miQvxText,
        miParameter, miEinstellungen, miVerzeichnisse, miSprache, miOnlyStnd, miVorgabewerte,
        miCatia5, miUG18, miStartmenuAnzeigen, miRPSHints, miAmpelblinken, miToolboxTransparent,
        miToolboxDocked, miVRMLProtos, miBeenden,
        // edit menu
        miUndo, miRedo, miQuickBuild, miFullBuild, miRahmenBearbeiten, miInvalidNames,
        // output menu
        miStkl, miCatiaV5, miUnigraphics, miVrmlExpanded, miVrmlProto, miStlBinary, miStlText,
        miStepVolume, miStepLibrary, miIges, miMehrfachFix, miCnc,
        // info, system, help and start menus
        miProgInfo, miSysStdBase, miSysXQJ, miSysVJQ, miSysCNC, miSysDEA, miSysRobot, miSysIndiBase,
        miSysMultiFr, miSysExtFr, miHelpGeneral, miCollisionCheck)

// Where an entry sits: on the tool bar, or in a menu under its parent entry (a tool button
// that opens a menu is its parent for the menu's top level).
struct TGestalterControlInfo {
    TGestalterControl Control;
    TGestalterControl Parent;
    const char* Caption;
    const char* Hint = "";
    // A tick entry ("Checkable") or one of a radio group (its group number, 0 for none).
    bool Checkable = false;
    int RadioGroup = 0;
    // Its shortcut as Qt reads it ("F9", "Shift+F9").
    const char* Shortcut = "";
};

// The tool bar in its order, then every menu entry in its menu's order.
const std::vector<TGestalterControlInfo>& GestalterControls();
const TGestalterControlInfo& GestalterControlInfo(TGestalterControl Control);
bool IsGestalterToolButton(TGestalterControl Control);

// The system menu's entries indexed by system.
TGestalterControl SystemMenuEntry(int SystemValue);
