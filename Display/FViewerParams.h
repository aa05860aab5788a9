// The viewer's parameter panel, toolbar and context menu without their widgets: the settings
// controls as a table, the colour panels, page choices, and what the controls do when clicked.
// The window shell (FViewer.Form.Gui.h) builds its widgets from these tables and shows the
// states gathered here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FViewer.h"

// One control of the page "3D-Graphik-Einstellungen".
struct TGraphicParamControl {
    enum TKind : std::uint8_t { gcTrackBar, gcSpinEdit, gcDropDown, gcCheckBox };
    const char* Name;
    TKind Kind;
    const char* Caption;
    const char* Hint;
    int Min, Max, Step;
    // Exactly one of the two is set.
    int TViewerGraphicParams::*IntField;
    bool TViewerGraphicParams::*BoolField;
    // False: a change only saves the settings; the other viewers keep theirs until they load.
    bool RefreshAll;
    std::vector<const char*> Items;
};

// In the page's order.
const std::vector<TGraphicParamControl>& GraphicParamControls();
const TGraphicParamControl& GraphicParamControl(const std::string& Name);
int GraphicParamValue(const TViewerGraphicParams& P, const TGraphicParamControl& C);
// A change made by the user: stores Value and saves the settings; with RefreshAll also loads
// them into every other viewer and redraws all.
void GraphicParamChanged(TViewerForm& V, const TGraphicParamControl& C, int Value);

// The items of "Ansicht einstellen", in the order of the styles.
const std::vector<const char*>& MouseModeItems();
// The user chose another navigation style.
void MouseModeChanged(TViewerForm& V, int Index);
// "Logging" clicked: the settings follow it everywhere.
void ShowLogChanged(TViewerForm& V, bool On);

// One colour panel of the page "Farben".
struct TUserColorPanel {
    const char* Name;
    const char* Caption;
    TUserAttributeList::TName Attr;
    bool Visible;
};
const std::vector<TUserColorPanel>& UserColorPanels();

// Edits Color in a dialog placed at (X, Y); true when confirmed.
using TColorDialogFunc = std::function<bool(TColor& Color, int X, int Y)>;
using TFontDialogFunc = std::function<bool(std::string& FontText, int X, int Y)>;
// A colour panel or font button of attribute UA clicked: a confirmed dialog stores the value
// and saves and refreshes every viewer; a cancelled one changes and saves nothing.
bool UserColorClick(TViewerForm& V, TUserAttributeList::TName UA, int X, int Y,
                    const TColorDialogFunc& Dialog);
bool UserFontClick(TViewerForm& V, TUserAttributeList::TName UA, int X, int Y,
                   const TFontDialogFunc& Dialog);

// The page named Name without regard to case (the last one when several are), else -1.
int FindParameterPage(const std::vector<std::string>& Names, const std::string& Name);
// The pages that a module viewer's page control gives to the viewer (those with tag 0), in
// the order they are moved: from the last to the first.
std::vector<int> ParameterPagesToMove(const std::vector<int>& Tags);

// The check marks of the context menu.
struct TViewerMenuState {
    bool FixedViewCenter;
    int ShowMode;
    bool Grid;
    // "100", "200", "500", "Aus".
    bool Grid100, Grid200, Grid500, NoGrid;
    bool Parameter;
};
TViewerMenuState ViewerMenuState(const TViewerForm& V);

// The toolbar's buttons and check box as they stand.
struct TViewerToolbarState {
    bool BtnP, BtnX, BtnY, BtnZ, BtnPM;
    std::string BtnPMCaption;
    // Tag of the edge button that is down, -1 for none.
    int EdgeButton;
    bool Undo, Redo;
    TCheckState Detail;
};
TViewerToolbarState ViewerToolbarState(const TViewerForm& V);
