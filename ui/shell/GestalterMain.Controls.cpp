/*
 * Builds the one table from which the main window gets its tool buttons and menu entries, and
 * answers questions about it. The rows are made on the first call of GestalterControls and kept
 * unchanged from then on; GestalterControlInfo searches them for a single entry.
 * IsGestalterToolButton and SystemMenuEntry leave the table aside and calculate with the enum's
 * values, so they depend on the order in which TGestalterControl lists its names. A new entry
 * therefore needs its place in the enum as well as a row here.
 */
#include "GestalterMain.Controls.h"

namespace {

using C = TGestalterControl;
// Entries that share a group number exclude one another, so the two numbers must differ: picking a
// system must not untick the choice for the CAD button.
constexpr int CadGroup = 1;
constexpr int SystemGroup = 2;

// A row names control, parent, caption, hint, tick flag, radio group and shortcut in that order,
// and whatever is left off at the end keeps its default. An entry with a shortcut but no tick
// therefore has to spell out the values between, as miNeu does with "", false, 0 before "Ctrl+N".
// A parent may itself be a menu entry: miDruckRahmen hangs under miDrucken, which hangs under
// tbDatei. Each parent's row stands before the rows of its children, so the menus can be built in
// one pass.
std::vector<TGestalterControlInfo> MakeControls() {
    return {
        {C::tbDatei, C::gcNone, "Datei"},
        {C::tbEdit, C::gcNone, "Bearbeiten"},
        {C::tbAusgabe, C::gcNone, "Ausgabe"},
        {C::tbInfo, C::gcNone, "Info"},
        {C::tbNewQVX, C::gcNone, "  Neu  "},
        {C::tbOeffnen, C::gcNone, "  Öffnen  "},
        {C::tbSpeichern, C::gcNone, "  Speichern  "},
        {C::tbPflicht, C::gcNone, "  Spezifikation  "},
        {C::tbKatalog, C::gcNone, "  Katalog  "},
        {C::tbHelp, C::gcNone, "  Hilfe  "},
        {C::tbSystem, C::gcNone, " System-Auswahl "},
        {C::tbRebuild, C::gcNone, "Start",
         "Neuberechnung starten (F9)\rmit Shift: auch Konsolen für nicht geänderte Adaptionen "
         "(Shift-F9)"},
        {C::tbStop, C::gcNone, "Stop"},
        {C::SignalPanel, C::gcNone, "", "Status-Ampel"},
        {C::tbUndo, C::gcNone, "  Undo  "},
        {C::tbRedo, C::gcNone, "  Redo  "},
        {C::tbStkl, C::gcNone, "  Stückliste  "},
        {C::tbOutCAD, C::gcNone, "  CAD-Ausgabe  "},
        {C::tbShift, C::gcNone, "Toolbox",
         "verschiebt den Inhalt der Toolbox nach oben bzw. unten"},

        {C::miNeu, C::tbDatei, "Neu", "", false, 0, "Ctrl+N"},
        {C::miStartmenu, C::tbDatei, "Startmenü"},
        {C::miOeffnen, C::tbDatei, "Öffnen", "", false, 0, "Ctrl+O"},
        {C::miSpeichern, C::tbDatei, "Speichern", "", false, 0, "Ctrl+S"},
        {C::miSpeichernUnter, C::tbDatei, "Speichern unter ..."},
        {C::miDrucken, C::tbDatei, "Drucken"},
        {C::miDruckKomplett, C::miDrucken, "Komplett"},
        {C::miDruckRahmen, C::miDrucken, "nur Rahmen"},
        {C::miDruckRPS, C::miDrucken, "nur RPS-Tabelle"},
        {C::miZusatzdateien, C::tbDatei, "Zusatzdateien"},
        {C::miImportAda, C::miZusatzdateien, "Import Adaptionen"},
        {C::miExportAda, C::miZusatzdateien, "Export Adaptionen"},
        {C::miQvxText, C::miZusatzdateien, "QVX-Text zeigen"},
        {C::miParameter, C::tbDatei, "Parameter ..."},
        {C::miEinstellungen, C::tbDatei, "Einstellungen"},
        {C::miVerzeichnisse, C::miEinstellungen, "Verzeichnisse"},
        {C::miSprache, C::miEinstellungen, "Sprache"},
        {C::miOnlyStnd, C::miEinstellungen, "nur Standard-/Katalogteile verwenden", "", true},
        {C::miVorgabewerte, C::miEinstellungen, "Vorgabewerte bei neuer Adaption", "", true},
        {C::miCatia5, C::miEinstellungen, "Catia V5 auf CAD-Button", "", true, CadGroup},
        {C::miUG18, C::miEinstellungen, "UG V18 auf CAD-Button", "", true, CadGroup},
        {C::miStartmenuAnzeigen, C::miEinstellungen, "Startmenü anzeigen", "", true},
        {C::miRPSHints, C::miEinstellungen, "Adaptions-Info anzeigen", "", true},
        {C::miAmpelblinken, C::miEinstellungen, "Ampel blinkend anzeigen", "", true},
        {C::miToolboxTransparent, C::miEinstellungen, "ToolBox transparent", "", true},
        {C::miToolboxDocked, C::miEinstellungen, "Toolbox angedockt", "", true},
        {C::miVRMLProtos, C::miEinstellungen, "VRML-Export mit Prototypen",
         "ist kompakter, wenn Elemente mehrfach verwendet werden. Wird aber z.B. von UG nicht "
         "unterstützt",
         true},
        {C::miBeenden, C::tbDatei, "Beenden"},

        {C::miUndo, C::tbEdit, "Wiederherstellen"},
        {C::miRedo, C::tbEdit, "Rückgängig wiederherstellen"},
        {C::miQuickBuild, C::tbEdit, "schnelle Neuberechnung starten",
         "nur die geänderten Adaptionen", false, 0, "F9"},
        {C::miFullBuild, C::tbEdit, "vollständige Neuberechnung starten",
         "alle nicht fixierten Adaptionen unter bevorzugun der bisherigen Bauweise", false, 0,
         "Shift+F9"},
        {C::miRahmenBearbeiten, C::tbEdit, "Rahmen bearbeiten"},
        {C::miInvalidNames, C::tbEdit, "Ungültige Dateinamen löschen"},

        {C::miStkl, C::tbAusgabe, "Stückliste"},
        {C::miCatiaV5, C::tbAusgabe, "CATIA V5"},
        {C::miUnigraphics, C::tbAusgabe, "Unigraphics NX"},
        {C::miVrmlExpanded, C::tbAusgabe, "VRML expandiert"},
        {C::miVrmlProto, C::tbAusgabe, "VRML mit Prototypen"},
        {C::miStlBinary, C::tbAusgabe, "STL binär"},
        {C::miStlText, C::tbAusgabe, "STL Text"},
        {C::miStepVolume, C::tbAusgabe, "Step Volumen"},
        {C::miStepLibrary, C::tbAusgabe, "Step Library"},
        {C::miIges, C::tbAusgabe, "IGES"},
        {C::miMehrfachFix, C::tbAusgabe, "Mehrfachrahmen fixieren"},
        {C::miCnc, C::tbAusgabe, "CNC-Programm"},

        {C::miProgInfo, C::tbInfo, "Programm-Info"},
        {C::miSysStdBase, C::tbSystem, "Standard-Basis", "", true, SystemGroup},
        {C::miSysXQJ, C::tbSystem, "XQJ-SW", "", true, SystemGroup},
        {C::miSysVJQ, C::tbSystem, "VJQ-SW", "", true, SystemGroup},
        {C::miSysCNC, C::tbSystem, "CNC-Tisch", "", true, SystemGroup},
        {C::miSysDEA, C::tbSystem, "DEA-Säulen", "", true, SystemGroup},
        {C::miSysRobot, C::tbSystem, "Roboter", "", true, SystemGroup},
        {C::miSysIndiBase, C::tbSystem, "Individual-Basis", "", true, SystemGroup},
        {C::miSysMultiFr, C::tbSystem, "Mehrfach-Basis", "", true, SystemGroup},
        {C::miSysExtFr, C::tbSystem, "Externe Basis", "", true, SystemGroup},
        {C::miHelpGeneral, C::tbHelp, "Allgemein"},
        {C::miCollisionCheck, C::tbRebuild, "Kollisionscheck (beta)"},
    };
}

} // namespace

const std::vector<TGestalterControlInfo>& GestalterControls() {
    // A function's static is built once, on the first call, so the references handed out here and
    // by GestalterControlInfo stay valid while the program runs.
    static const std::vector<TGestalterControlInfo> Controls = MakeControls();
    return Controls;
}

// Looks through the rows from the top and returns the first match. gcNone and tbMain are enum
// values without a row, so asking for them ends in the assertion.
const TGestalterControlInfo& GestalterControlInfo(TGestalterControl Control) {
    for (const TGestalterControlInfo& I : GestalterControls()) {
        if (I.Control == Control)
            return I;
    }
    QV_ASSERT_MSG(false, "GestalterControlInfo: unknown control");
    // The function must return a reference to something: should the assertion let the program go
    // on, the caller gets the first row, tbDatei.
    return GestalterControls().front();
}

// Tests the enum range from tbMain to tbShift, both included. SignalPanel lies inside it and
// counts as a tool button although its name has another prefix; gcNone lies before it. A new tool
// button has to go between these two ends.
bool IsGestalterToolButton(TGestalterControl Control) {
    return Control >= C::tbMain && Control <= C::tbShift;
}

TGestalterControl SystemMenuEntry(int SystemValue) {
    // Systems count from 1, and the nine entries from miSysStdBase to miSysExtFr must stay
    // together in the enum in the systems' order.
    QV_ASSERT_MSG(SystemValue >= 1 && SystemValue <= 9, "SystemMenuEntry: no such system");
    // System 1 gives miSysStdBase itself; system 4 gives the entry three places further on,
    // miSysCNC.
    return static_cast<TGestalterControl>(static_cast<int>(C::miSysStdBase) + SystemValue - 1);
}
