// Printing and view bitmaps of the 3D viewer: the types its print operations take and what
// they need of the window system. The operations themselves are members of TViewerForm.
#pragma once

#include <functional>
#include <string>

#include "DrawKernelTypes.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysPrintPage.h"
#include "SysTypes.h"

// The ticket data of "cmd.GetViewAsBitmap" and "cmd.GetViewAsBitmapBW": the viewer puts its
// picture here.
class TViewBitmap : public TObject {
    QV_CLASS(TViewBitmap, TObject)
public:
    TBitmap24 Bitmap;
};

// Page parameters of a module viewer's four-view printout.
class TGetPrintBitmapsParams : public TSysPrintPageParams {
public:
    TGetPrintBitmapsParams(bool Landscape, const std::string& Title, bool PView)
        : TSysPrintPageParams(0, Landscape, Title, Title), DoPView(PView) {}

    // Names with objects: what to draw instead of the whole model (not owned).
    TStringList ViewObjects;
    TVector3D MinVector{};
    TVector3D CenterVector{};
    TVector3D MaxVector{};
    double GitterAbstand = 0;
    bool DoPView = false;
};

// What a printout needs of the window system. The headless defaults keep no window, write no
// files and do not wait; the Qt shell installs its own.
struct TViewerPrintShell {
    // Writes the picture as a JPEG file; raises when it cannot.
    std::function<void(const TBitmap24& Bitmap, const std::string& FileName)> SaveJpeg;
    // A one-page PDF of the JPEG file FileName.
    std::function<bool(const TSysPrintPageParams& Params, const std::string& FileName)>
        ExecuteSingleBitmap;
    // Remembers the window's state and rectangle and the right panel, then maximises the
    // window and hides the panel; Restore puts all of it back.
    std::function<void()> SaveWindow;
    std::function<void()> RestoreWindow;
    // Lets Ms milliseconds of messages run before a picture is taken.
    std::function<void(int Ms)> Delay;
    // The save dialog of the JPEG button: FileName is proposed and, on confirmation, chosen.
    std::function<bool(std::string& FileName)> AskJpegFileName;
};

// The view state a printout changes; the viewer restores it afterwards.
struct TViewerSavedState {
    TMatrix VM = IdentityMatrix;
    TVector3D Center{};
    double Gitter = 0;
    TEdgeDrawMode DrawEdges = ecOff;
    bool ParamsVisible = false;
};

// The logo's size for a source picture: at most 100 pixels wide, the height in proportion.
TPixelPoint LogoSize(int SourceWidth, int SourceHeight);
