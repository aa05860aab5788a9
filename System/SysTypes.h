// Drawing vocabulary of 3D objects: draw modes, detail levels and per-object visual settings.
#pragma once

#include <string>

#include "SysColors.h"
#include "SysKernel.h"

QV_ENUM(TDrawClass, dcLight, dcNormal, dcDetailed)
QV_ENUM(TEdgeDrawMode, ecOff, ecOn, ecBlackWhite)
QV_ENUM(TFaceDrawMode, dmoNone, dmoParent, dmoStandard, dmoMesh, dmoSoftOutline, dmoHardOutline,
        dmoSoftOutlinedFace, dmoHardOutlinedFace, dmoMeshedFace)
QV_ENUM(TTopoViewMode, vTopoOff, vTopoPoints, vTopoFace, vTopoFaceAndPoints, vTopoLines,
        vTopoFaceAndLines)

// One object's drawing choices.
class TSysVisuSettings {
public:
    QV_NESTED_ENUM(TSysVisuSettings, TAttributeColorsMode, acmNone, acmSelectAndGray,
                   acmSelectAndPreselect)

    // A colour with its name and float channels, kept consistent by Set.
    struct TColorEx {
        // Empty until the first Set, which is how Set tells an unresolved colour from one it may
        // skip.
        std::string FName;
        // Change it through Set only. Writing it directly leaves the name and channels stale, and
        // a later Set with the same colour returns early without repairing them.
        TColor FC = clNone;
        float FR = 0, FG = 0, FB = 0;
        TColorEx() = default;
        explicit TColorEx(TColor C) { Set(C); }
        void Set(TColor C);
    };

    // Derives all three colours from Color through SetColor; the other settings keep the defaults
    // given at the fields.
    TSysVisuSettings(const std::string& Name, TColor Color);

    const std::string& Name() const { return FName; }
    TFaceDrawMode FaceDrawMode() const { return FFaceDrawMode; }
    // Leaves the edge mode as it is, so the two modes can differ from the pairing that
    // SetEdgeDrawMode makes.
    void SetFaceDrawMode(TFaceDrawMode Value) { FFaceDrawMode = Value; }
    TColor FaceColor() const { return FFaceColorIntern.FC; }
    // Changes the face alone; unlike SetColor, it does not recompute the mesh colour or reset the
    // edges.
    void SetFaceColor(TColor Value) { FFaceColorIntern.Set(Value); }
    const TColorEx& FaceColorIntern() const { return FFaceColorIntern; }
    // Reports the face colour only, so it also follows SetFaceColor, and later changes to mesh or
    // edge colour do not show here.
    TColor Color() const { return FaceColor(); }
    // Face colour, blue edges and the inverted colour for the mesh.
    void SetColor(TColor Value);
    float FaceOpacity() const { return FFaceOpacity; }
    // Stored as given, with no clamping or range check; the same holds for the shading and width
    // setters.
    void SetFaceOpacity(float Value) { FFaceOpacity = Value; }
    float FaceColorShading() const { return FFaceColorShading; }
    void SetFaceColorShading(float Value) { FFaceColorShading = Value; }
    TTopoViewMode TopoViewMode() const { return FTopoViewMode; }
    void SetTopoViewMode(TTopoViewMode Value) { FTopoViewMode = Value; }
    TColor MeshColor() const { return FMeshColorIntern.FC; }
    void SetMeshColor(TColor Value) { FMeshColorIntern.Set(Value); }
    const TColorEx& MeshColorIntern() const { return FMeshColorIntern; }
    int MeshWidth() const { return FMeshWidth; }
    void SetMeshWidth(int Value) { FMeshWidth = Value; }
    bool EdgeDrawModeAssigned() const { return FEdgeDrawModeAssigned; }
    TEdgeDrawMode EdgeDrawMode() const { return FEdgeDrawMode; }
    // Also picks the face draw mode that goes with the edge mode.
    void SetEdgeDrawMode(TEdgeDrawMode Value);
    TColor EdgeColor() const { return FEdgeColorIntern.FC; }
    void SetEdgeColor(TColor Value) { FEdgeColorIntern.Set(Value); }
    const TColorEx& EdgeColorIntern() const { return FEdgeColorIntern; }
    int EdgeWidth() const { return FEdgeWidth; }
    void SetEdgeWidth(int Value) { FEdgeWidth = Value; }
    float TubeWidth() const { return FTubeWidth; }
    void SetTubeWidth(float Value) { FTubeWidth = Value; }
    float SphereWidth() const { return FSphereWidth; }
    void SetSphereWidth(float Value) { FSphereWidth = Value; }
    TDrawClass DrawClass() const { return FDrawClass; }
    void SetDrawClass(TDrawClass Value) { FDrawClass = Value; }
    TAttributeColorsMode AttributeColorMode() const { return FAttributeColorMode; }
    void SetAttributeColorMode(TAttributeColorsMode Value) { FAttributeColorMode = Value; }

private:
    std::string FName;
    // Matches the default ecOff: SetEdgeDrawMode(ecOff) would pick this same mode.
    TFaceDrawMode FFaceDrawMode = dmoStandard;
    // Starts unresolved, with an empty name, until the constructor's SetColor fills it; the mesh
    // colour does too.
    TColorEx FFaceColorIntern;
    float FFaceOpacity = 0;
    float FFaceColorShading = 0;
    TTopoViewMode FTopoViewMode = vTopoOff;
    TColorEx FMeshColorIntern;
    int FMeshWidth = 1;
    // Separates a chosen ecOff from the default ecOff. The first SetEdgeDrawMode call sets it,
    // whatever the value, and nothing in the class clears it.
    bool FEdgeDrawModeAssigned = false;
    TEdgeDrawMode FEdgeDrawMode = ecOff;
    // Resolved through Set at construction, so its name and channels are filled before the
    // constructor body runs.
    TColorEx FEdgeColorIntern{clBlue};
    int FEdgeWidth = 2;
    float FTubeWidth = 1;
    float FSphereWidth = 1;
    TDrawClass FDrawClass = dcDetailed;
    TAttributeColorsMode FAttributeColorMode = acmSelectAndGray;
};

// The fixed colours of the kernel face drawing.
const TSysVisuSettings::TColorEx& ColorExRed();
// Like the other fixed colours, refers to one shared object that is the same on each call, so
// callers may keep the reference instead of copying.
const TSysVisuSettings::TColorEx& ColorExBlue();
const TSysVisuSettings::TColorEx& ColorExBeige();
const TSysVisuSettings::TColorEx& ColorExYellow();
const TSysVisuSettings::TColorEx& ColorExGray();
