// The display settings of the workpiece faces (draw mode, transparency, colour shading, face
// alignment, Y mirroring), kept in a section of the settings store and copied into the visual
// settings every face file is drawn with. The state of the docked controls is held here so
// that the widgets only mirror it.
#pragma once

#include <array>
#include <string>

#include "SysRtti.Base.h"
#include "SysTypes.h"

class TSysRegistry;

QV_ENUM(TBasicsViewMode, vBasicsOff, vBasicsOn)

class TFaceVisuSettingsForm : public TObject {
    QV_CLASS(TFaceVisuSettingsForm, TObject)
public:
    // The draw-mode buttons in the order of their row.
    QV_NESTED_ENUM(TFaceVisuSettingsForm, TDrawButton, bFaceLinShad, bFaceShad, bFaceLin,
                   bFaceTriangShad, bFaceTriang, bFaceHardLinShad, bFaceNon)
    static constexpr int TranspaTags[5] = {0, 25, 50, 75, 90};
    static constexpr int ColShadeTags[5] = {0, 25, 50, 75, 100};
    static constexpr int TrackMin = 0;
    static constexpr int TrackMax = 100;

    // Uses Store for the values; the caller keeps it.
    explicit TFaceVisuSettingsForm(TSysRegistry& Store);

    const std::string& Section() const { return FSection; }
    TFaceDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TFaceDrawMode Value);
    double Opacity() const { return FOpacity; }
    void SetOpacity(double Value);
    double ColorShading() const { return FColorShading; }
    void SetColorShading(double Value);
    int FaceAlign() const { return FFaceAlign; }
    void SetFaceAlign(int Value);
    TTopoViewMode TopoViewMode() const { return FTopoViewMode; }
    void SetTopoViewMode(TTopoViewMode Value);
    TBasicsViewMode BasicsViewMode() const { return FBasicsViewMode; }
    void SetBasicsViewMode(TBasicsViewMode Value);
    bool YMirror() const { return FYMirror; }
    void SetYMirror(bool Value);
    int OpacityLevel() const;
    int ColorShadingLevel() const;

    // Control state.
    TDrawButton PressedDrawButton() const { return FDrawButton; }
    // -1: no button of the row down.
    int PressedTranspaButton() const { return FTranspaButton; }
    int PressedColShadeButton() const { return FColShadeButton; }
    int TransparencyPosition() const { return FTransparencyPosition; }
    int ColoredShadesPosition() const { return FColoredShadesPosition; }

    void Connect(const std::string& Section);
    // Saves the values; the shell moves its panels back.
    void Disconnect();
    void LoadFromRegistry(const std::string& Section);
    void SaveToRegistry(const std::string& Section);
    // Copies the values into the face files' settings and announces "cmd.DataChanged".
    void OnParamsChanged();

    // User actions.
    void FaceDrawModeChanged(TDrawButton Pressed);
    void TranspaClick(int Index);
    void TransparencyChange(int Position);
    void ColShadeClick(int Index);
    void ColoredShadesChange(int Position);
    // The three radio buttons: 1 positive, 0 automatic, -1 negative.
    void FaceAlignClick(int Checked);
    void MirrorClick(bool Checked);

private:
    static int ToPosition(double X);
    static int Level(int Position);
    void ShowTranspaLevel();

    TSysRegistry& FStore;
    std::string FSection;
    TFaceDrawMode FDrawMode = dmoStandard;
    double FColorShading = 0;
    double FOpacity = 1;
    TTopoViewMode FTopoViewMode = vTopoOff;
    TBasicsViewMode FBasicsViewMode = vBasicsOff;
    int FFaceAlign = 0;
    bool FYMirror = false;

    TDrawButton FDrawButton = bFaceShad;
    int FTranspaButton = 0;
    int FColShadeButton = -1;
    int FTransparencyPosition = 0;
    int FColoredShadesPosition = 0;
};
