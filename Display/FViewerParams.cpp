// The viewer's form controls without widgets.
#include "FViewerParams.h"

#include "RtlStrings.h"

namespace {

using P = TViewerGraphicParams;
using C = TGraphicParamControl;

} // namespace

// Each row ties a control to one setting through a member pointer: IntField for the track bars,
// spin edits and the drop-down, BoolField for the check boxes, with nullptr in the other.
// GraphicParamValue and GraphicParamChanged read and write through that pointer, so neither has to
// know a control by name. The order of the rows is the order on the page.
const std::vector<TGraphicParamControl>& GraphicParamControls() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the rows.
    static const std::vector<C> controls = {
        {"tbLightAmbient",
         C::gcTrackBar,
         "Ambient",
         "",
         0,
         100,
         10,
         &P::LightAmbient,
         nullptr,
         true,
         {}},
        {"tbLightDiffuse",
         C::gcTrackBar,
         "Diffus",
         "",
         0,
         100,
         10,
         &P::LightDiffuse,
         nullptr,
         true,
         {}},
        {"tbLightOpaque",
         C::gcTrackBar,
         "Deckung",
         "",
         0,
         100,
         10,
         &P::LightOpaque,
         nullptr,
         true,
         {}},
        {"edRefreshLimitMSec",
         C::gcSpinEdit,
         "Refresh-Limit (ms)",
         "",
         50,
         2000,
         50,
         &P::RefreshLimitMSec,
         nullptr,
         true,
         {}},
        {"edCircleResolution",
         C::gcSpinEdit,
         "Kreisauflösung",
         "",
         0,
         100,
         5,
         &P::CircleResolution,
         nullptr,
         true,
         {}},
        {"edBWEdgeWidth",
         C::gcSpinEdit,
         "Stärke s/w-Kanten",
         "",
         1,
         5,
         1,
         &P::BWEdgeWidth,
         nullptr,
         true,
         {}},
        {"edShadeEdgeIntensity",
         C::gcSpinEdit,
         "Intensität Schattenkante",
         "",
         1,
         9,
         1,
         &P::ShadeEdgeIntensity,
         nullptr,
         true,
         {}},
        {"edDoubleBuffer",
         C::gcDropDown,
         "DoubleBuffer",
         "",
         0,
         2,
         1,
         &P::DoubleBufferMode,
         nullptr,
         true,
         {"aus", "durch Treiber gesteuert", "durch Applikation gesteuert"}},
        {"cbDrawLightOnMove",
         C::gcCheckBox,
         "schneller Zeichnen bei Ansichtsänderungen",
         "",
         0,
         1,
         1,
         nullptr,
         &P::DrawLightOnMove,
         true,
         {}},
        {"cbPickOnMove",
         C::gcCheckBox,
         "Vorselektieren beim Bewegen der Maus",
         "",
         0,
         1,
         1,
         nullptr,
         &P::PickOnMove,
         true,
         {}},
        {"cbDrawTriads",
         C::gcCheckBox,
         "Koordinatenkreuze",
         "zeichnet die globalen und lokalen Koordinatenkreuze",
         0,
         1,
         1,
         nullptr,
         &P::DrawTriads,
         true,
         {}},
        {"cbSharedViewerTM",
         C::gcCheckBox,
         "globale Ansichts-TM",
         "Die Ansichts-TM wird zwischen den verschiedenen 3D-Fenstern synchronisiert",
         0,
         1,
         1,
         nullptr,
         &P::SharedViewerTM,
         false,
         {}},
        {"cbMultithreading",
         C::gcCheckBox,
         "Multithreading verwenden",
         "",
         0,
         1,
         1,
         nullptr,
         &P::Multithreading,
         false,
         {}},
    };
    return controls;
}

// Compares the text exactly, with case, and returns a reference into the static table.
const TGraphicParamControl& GraphicParamControl(const std::string& Name) {
    for (const C& c : GraphicParamControls()) {
        if (Name == c.Name) {
            return c;
        }
    }
    // A name that is not in the table is a programming error. The return below only gives the
    // function a valid reference to end on.
    QV_ASSERT_MSG(false, "unknown graphic control " + Name);
    return GraphicParamControls().front();
}

int GraphicParamValue(const TViewerGraphicParams& Params, const TGraphicParamControl& Control) {
    // The pointer that is set decides: an integer setting is returned as it is (for edDoubleBuffer
    // the item index 0 to 2), a check box as 0 or 1.
    return Control.IntField ? Params.*Control.IntField : (Params.*Control.BoolField ? 1 : 0);
}

// Value is stored without a check against Min and Max, so the caller has to keep it in the
// control's range. For a check box everything but 0 means on.
void GraphicParamChanged(TViewerForm& V, const TGraphicParamControl& Control, int Value) {
    if (Control.IntField) {
        V.Params().*Control.IntField = Value;
    } else {
        V.Params().*Control.BoolField = Value != 0;
    }
    // The field is already changed here, so the saved settings include the new value.
    // cbSharedViewerTM and cbMultithreading are the rows that take the branch without a refresh.
    if (Control.RefreshAll) {
        V.SaveAndRefreshAll();
    } else {
        V.SaveGlobalViewParams();
    }
}

const std::vector<const char*>& MouseModeItems() {
    static const std::vector<const char*> items = {"Standard/FreeCad", "Catia V4", "Catia V5"};
    return items;
}

void MouseModeChanged(TViewerForm& V, int Index) {
    // Index is both the stored mode and the position in MouseModeItems, so 1 stands for "Catia
    // V4". Reordering the items would change the meaning of saved settings.
    V.Params().MouseMode = Index;
    V.CreateViewChange(Index);
    V.SaveAndRefreshAll();
}

void ShowLogChanged(TViewerForm& V, bool On) {
    V.Params().ShowLog = On;
    V.SaveAndRefreshAll();
}

const std::vector<TUserColorPanel>& UserColorPanels() {
    using U = TUserAttributeList;
    // The invisible pnDummy row holds place 1, so that the number in each other panel's name
    // equals its index here: pnFarbe2 is at 2, pnFarbe7 at 7.
    static const std::vector<TUserColorPanel> panels = {
        {"pnFarbe0", "Ansicht normal", U::uaPrim, true},
        {"pnDummy", "", U::uaLabel, false},
        {"pnFarbe2", "\"no show\"", U::uaNoShow, true},
        {"pnFarbe3", "Anmerkungen", U::uaComments, true},
        {"pnFarbe4", "Individual-Adaptionen", U::uaSec1, true},
        {"pnFarbe5", "Rahmen-Einstellung", U::uaSec2, true},
        {"pnFarbe6", "Free-Style", U::uaSec3, true},
        {"pnFarbe7", "Katalog-Vorschau", U::uaSec4, true},
    };
    return panels;
}

bool UserColorClick(TViewerForm& V, TUserAttributeList::TName UA, int X, int Y,
                    const TColorDialogFunc& Dialog) {
    // The dialog edits this copy. The attribute is written only after a confirmation, so a
    // cancelled dialog has nothing to undo.
    TColor c = V.GetUserColor(UA);
    if (!Dialog(c, X, Y)) {
        return false;
    }
    V.UserAttributes().GetAttr(UA).SetColor(c);
    V.SaveAndRefreshAll();
    return true;
}

bool UserFontClick(TViewerForm& V, TUserAttributeList::TName UA, int X, int Y,
                   const TFontDialogFunc& Dialog) {
    // Works like UserColorClick, with the font held as text and read straight from the attribute.
    std::string font = V.UserAttributes().GetAttr(UA).Font();
    if (!Dialog(font, X, Y)) {
        return false;
    }
    V.UserAttributes().GetAttr(UA).SetFont(font);
    V.SaveAndRefreshAll();
    return true;
}

int FindParameterPage(const std::vector<std::string>& Names, const std::string& Name) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(Names.size()); ++i) {
        if (SameText(Names[i], Name)) {
            // No early exit, so a later match replaces an earlier one: searching "b" in A, b, B
            // gives 2.
            found = i;
        }
    }
    return found;
}

std::vector<int> ParameterPagesToMove(const std::vector<int>& Tags) {
    std::vector<int> res;
    // Taking a page out shifts the pages behind it. Going from the back keeps the indices still to
    // come valid: tags 0, 5, 0 give 2, then 0.
    for (int i = static_cast<int>(Tags.size()) - 1; i >= 0; --i) {
        if (Tags[i] == 0) {
            res.push_back(i);
        }
    }
    return res;
}

TViewerMenuState ViewerMenuState(const TViewerForm& V) {
    const double g = V.GitterAbstand();
    // The values are matched to the fields of TViewerMenuState by position, so both orders must
    // change together. A grid of 250 sets Grid but none of the three sizes.
    return {V.FixedViewCenter, V.ShowMode(), g > 0,  g == 100,
            g == 200,          g == 500,     g == 0, V.ParameterPanelVisible};
}

TViewerToolbarState ViewerToolbarState(const TViewerForm& V) {
    // Filled by position as well, in the field order of TViewerToolbarState.
    return {V.BtnP,         V.BtnX,       V.BtnY,        V.BtnZ,        V.BtnPM,
            V.BtnPMCaption, V.EdgeButton, V.UndoEnabled, V.RedoEnabled, V.Detail};
}

// ---- TViewerForm ----

void TViewerForm::SetParameterPanelVisible(bool Visible) {
    // Sets the flag alone; ViewerMenuState reads it for the check mark.
    ParameterPanelVisible = Visible;
}

void TViewerForm::EdgeButtonClick(int Tag) {
    // The button's tag is cast without a check, so it has to be the number of a TEdgeDrawMode
    // value.
    SetEdgeMode(static_cast<TEdgeDrawMode>(Tag));
    RefreshView();
}
