/*
 * Holds the face display settings and keeps each value in step with its track position and pressed
 * button. Values come from the registry, from setters or from user events; the user events finish
 * with OnParamsChanged, which copies draw mode, opacity and shading to the global settings and
 * sends a ticket. Connect loads a section and announces the result once, and Disconnect saves to
 * that same section. Most setters stay silent, so a caller that needs a redraw must announce the
 * change itself.
 */
#include "FFaceVisuSettings.h"

#include <algorithm>
#include <cmath>

#include "FaceData.h"
#include "RtlStrings.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysWin.h"

QV_RTTI_CLASS(FFaceVisuSettings, TFaceVisuSettingsForm) {}

TFaceVisuSettingsForm::TFaceVisuSettingsForm(TSysRegistry& Store) : FStore(Store) {}

int TFaceVisuSettingsForm::ToPosition(double X) {
    // Scales a fraction to the track's width and clamps it before narrowing to int, so an
    // excessive stored value ends at the track's end.
    const auto p = RoundHalfAway(X * (TrackMax - TrackMin));
    return static_cast<int>(std::clamp<std::int64_t>(p, TrackMin, TrackMax));
}

int TFaceVisuSettingsForm::Level(int Position) {
    // Rounds to the nearest quarter: position 12 gives 0.48 and level 0, 13 gives 0.52 and level
    // 1, 60 gives level 2.
    return static_cast<int>(RoundHalfAway(Position / 100.0 * 4));
}

int TFaceVisuSettingsForm::OpacityLevel() const {
    return Level(FTransparencyPosition);
}

int TFaceVisuSettingsForm::ColorShadingLevel() const {
    return Level(FColoredShadesPosition);
}

// The reverse of FaceDrawModeChanged, without a ticket. A mode that has no button of its own is
// kept in FDrawMode while bFaceNon shows as pressed.
void TFaceVisuSettingsForm::SetDrawMode(TFaceDrawMode Value) {
    switch (Value) {
    case dmoStandard:
        FDrawButton = bFaceShad;
        break;
    case dmoMesh:
        FDrawButton = bFaceTriang;
        break;
    case dmoSoftOutline:
        FDrawButton = bFaceLin;
        break;
    case dmoSoftOutlinedFace:
        FDrawButton = bFaceLinShad;
        break;
    case dmoHardOutlinedFace:
        FDrawButton = bFaceHardLinShad;
        break;
    case dmoMeshedFace:
        FDrawButton = bFaceTriangShad;
        break;
    default:
        FDrawButton = bFaceNon;
        break;
    }
    FDrawMode = Value;
}

// The row shows the button of the current transparency, the one whose tag is nearest.
void TFaceVisuSettingsForm::ShowTranspaLevel() {
    const double transparency = (1 - FOpacity) * 100;
    int best = 0;
    for (int i = 1; i < 5; ++i) {
        // The strict comparison lets the lower index win when two tags are equally near.
        if (std::abs(TranspaTags[i] - transparency) < std::abs(TranspaTags[best] - transparency)) {
            best = i;
        }
    }
    FTranspaButton = best;
}

void TFaceVisuSettingsForm::SetOpacity(double Value) {
    FOpacity = Value;
    // The track position grows with opacity, whereas the button row compares transparency: opacity
    // 0.75 is matched against 25.
    FTransparencyPosition = ToPosition(Value);
    ShowTranspaLevel();
}

void TFaceVisuSettingsForm::SetColorShading(double Value) {
    FColorShading = Value;
    FColoredShadesPosition = ToPosition(Value);
    const int level = ColorShadingLevel();
    FColShadeButton = level >= 0 && level <= 4 ? level : -1;
}

void TFaceVisuSettingsForm::SetFaceAlign(int Value) {
    // Callers must check the range beforehand, as LoadFromRegistry does.
    QV_ASSERT(Value >= -1 && Value <= 1);
    FFaceAlign = Value;
}

void TFaceVisuSettingsForm::SetTopoViewMode(TTopoViewMode Value) {
    FTopoViewMode = Value;
    // Unlike the neighbouring setters, this one announces the change at once.
    OnParamsChanged();
}

void TFaceVisuSettingsForm::SetBasicsViewMode(TBasicsViewMode Value) {
    FBasicsViewMode = Value;
}

void TFaceVisuSettingsForm::SetYMirror(bool Value) {
    FYMirror = Value;
}

void TFaceVisuSettingsForm::Connect(const std::string& Section) {
    // Remembered for Disconnect. With an empty section nothing is loaded, but the current settings
    // are still announced.
    FSection = Section;
    LoadFromRegistry(Section);
    OnParamsChanged();
}

void TFaceVisuSettingsForm::Disconnect() {
    SaveToRegistry(FSection);
}

void TFaceVisuSettingsForm::LoadFromRegistry(const std::string& Section) {
    if (Section.empty()) {
        return;
    }
    TFaceDrawMode mode = dmoStandard;
    const std::string name = FStore.ReadString(Section, "DrawMode", "dmoStandard");
    // SaveToRegistry writes the mode's name; text that is no known name is tried as an ordinal.
    if (!TEnum<TFaceDrawMode>::TryGetValue(name, mode, dmoStandard)) {
        int ord = 0;
        if (TryStrToInt(name, ord)) {
            mode = TEnum<TFaceDrawMode>::Cast(ord, dmoStandard);
        }
    }
    SetDrawMode(mode);
    // One bad stored value must not keep the window from connecting.
    const int align = FStore.ReadInteger(Section, "FaceAlign", 0);
    SetFaceAlign(align >= -1 && align <= 1 ? align : 0);
    // Stored as whole percent: 40 becomes 0.4, and a missing entry gives full opacity.
    SetOpacity(FStore.ReadInteger(Section, "Opacity", 100) / 100.0);
    SetColorShading(FStore.ReadInteger(Section, "ColorShading", 25) / 100.0);
    // Assigned directly, because SetTopoViewMode would send a ticket before the mirror and basics
    // settings are read.
    FTopoViewMode =
        TEnum<TTopoViewMode>::Cast(FStore.ReadInteger(Section, "TopoViewMode", 0), vTopoOff);
    SetYMirror(FStore.ReadBool(Section, "YMirror", false));
    SetBasicsViewMode(
        TEnum<TBasicsViewMode>::Cast(FStore.ReadInteger(Section, "BasicsShow", 0), vBasicsOff));
}

void TFaceVisuSettingsForm::SaveToRegistry(const std::string& Section) {
    if (Section.empty()) {
        return;
    }
    FStore.WriteString(Section, "DrawMode", TEnum<TFaceDrawMode>::Name(FDrawMode));
    FStore.WriteInteger(Section, "FaceAlign", FFaceAlign);
    // Rounding matters here: 0.29 * 100 lies just below 29 in binary, and a bare cast would store
    // 28.
    FStore.WriteInteger(Section, "Opacity", static_cast<int>(RoundHalfAway(FOpacity * 100)));
    FStore.WriteInteger(Section, "ColorShading",
                        static_cast<int>(RoundHalfAway(FColorShading * 100)));
    FStore.WriteInteger(Section, "TopoViewMode", TEnum<TTopoViewMode>::Ord(FTopoViewMode));
    FStore.WriteBool(Section, "YMirror", FYMirror);
    FStore.WriteInteger(Section, "BasicsShow", TEnum<TBasicsViewMode>::Ord(FBasicsViewMode));
}

void TFaceVisuSettingsForm::OnParamsChanged() {
    TSysVisuSettings& vs = GlobalFaceVisuSettings();
    // The global settings are filled before the ticket goes out, so receivers already find the new
    // values there. Alignment, mirroring and the two view modes are not copied and have to be read
    // from this form.
    vs.SetFaceDrawMode(FDrawMode);
    vs.SetFaceOpacity(static_cast<float>(FOpacity));
    vs.SetFaceColorShading(static_cast<float>(FColorShading));
    // The ticket carries objects only; the receivers read the settings from this form.
    TSysStringTicket ticket(this, "cmd.DataChanged", "", this);
    ticket.Send();
}

void TFaceVisuSettingsForm::FaceDrawModeChanged(TDrawButton Pressed) {
    // Choosing a draw mode releases the transparency button but leaves the opacity as it is;
    // ShowTranspaLevel selects a button again at the next opacity change.
    FTranspaButton = -1;
    FDrawButton = Pressed;
    switch (Pressed) {
    case bFaceLin:
        FDrawMode = dmoSoftOutline;
        break;
    case bFaceTriang:
        FDrawMode = dmoMesh;
        break;
    case bFaceShad:
        FDrawMode = dmoStandard;
        break;
    case bFaceLinShad:
        FDrawMode = dmoSoftOutlinedFace;
        break;
    case bFaceHardLinShad:
        FDrawMode = dmoHardOutlinedFace;
        break;
    case bFaceTriangShad:
        FDrawMode = dmoMeshedFace;
        break;
    default:
        FDrawMode = dmoNone;
        break;
    }
    OnParamsChanged();
}

void TFaceVisuSettingsForm::TranspaClick(int Index) {
    // Tags are transparency in percent, so a tag of 25 means opacity 0.75. Index is used unchecked
    // and must be 0 to 4.
    SetOpacity(1 - TranspaTags[Index] / 100.0);
    OnParamsChanged();
}

void TFaceVisuSettingsForm::TransparencyChange(int Position) {
    FOpacity = static_cast<double>(Position) / (TrackMax - TrackMin);
    // Stores the user's position itself instead of going through SetOpacity, which would derive it
    // again from the fraction.
    FTransparencyPosition = Position;
    ShowTranspaLevel();
    OnParamsChanged();
}

void TFaceVisuSettingsForm::ColShadeClick(int Index) {
    SetColorShading(ColShadeTags[Index] / 100.0);
    OnParamsChanged();
}

void TFaceVisuSettingsForm::ColoredShadesChange(int Position) {
    FColorShading = static_cast<double>(Position) / (TrackMax - TrackMin);
    FColoredShadesPosition = Position;
    // Caps the level at the last button, where SetColorShading would choose -1 for a level above
    // 4.
    FColShadeButton = std::min(ColorShadingLevel(), 4);
    OnParamsChanged();
}

void TFaceVisuSettingsForm::FaceAlignClick(int Checked) {
    // Anything outside -1 to 1 counts as 0, which keeps the range that SetFaceAlign asserts.
    FFaceAlign = Checked >= -1 && Checked <= 1 ? Checked : 0;
    OnParamsChanged();
}

void TFaceVisuSettingsForm::MirrorClick(bool Checked) {
    // TFaceDataForm reads this flag at each draw, so the ticket is enough to announce it.
    FYMirror = Checked;
    OnParamsChanged();
}
