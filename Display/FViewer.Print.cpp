// Printing and view bitmaps of the 3D viewer: pictures of the view, the view state a
// printout changes, the one-page printout of the current view and the four-view callback.
#include "FViewer.h"

#include <algorithm>

#include "SysKernel.h"
#include "SysProject.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

// Takes pictures of the view and passes them on as bitmaps, JPEG files or printouts. Each picture
// goes through the bitmap form of PrintView, which draws under the status dsPrinting and reads the
// panel back; the file form hands that bitmap to the shell. SetStandardView with a file name ends
// in PrintViewTwice, and so feeds both the one-page printout and the four-view callback. A
// printout saves the view state, prepares white paper, takes the picture, restores the state and
// only then calls the writer. Shell functions may be unset and are tested before use.
QV_RTTI_CLASS(FViewer, TViewBitmap) {}

TPixelPoint LogoSize(int SourceWidth, int SourceHeight) {
    // Integer division cuts the height off: 300 x 100 becomes 100 x 33. A source up to 100 pixels
    // wide keeps its size.
    if (SourceWidth > 100) {
        return {100, SourceHeight * 100 / SourceWidth};
    }
    return {SourceWidth, SourceHeight};
}

void TViewerForm::PrintView(TBitmap24& Bitmap) {
    if (FDrawStatus != dsIdle) {
        // Drawing again would break the running job: the picture is what the panel shows.
        if (!PrintViewCanceled) {
            ShowError(TranslateText("Anforderung unterbricht laufendes OpenGL-Refresh") + "\r" +
                      TranslateText("Druckauftrag wiederholen"));
            // Keeps the remaining pictures of the same job silent; PrepareForPrint clears the flag
            // for the next job.
            PrintViewCanceled = true;
        }
        FDrawKernel->glxGetBitmap(Bitmap);
        return;
    }
    // Under dsPrinting ContinueDrawing ignores queued jobs, so a click or refresh does not cut the
    // picture short.
    SetDrawStatus(dsPrinting);
    struct TIdle {
        TViewerForm& F;
        // Runs when DrawView raises too; with the status left at dsPrinting, Tick would start no
        // further job.
        ~TIdle() { F.SetDrawStatus(dsIdle); }
    } idle{*this};
    DrawView();
    FDrawKernel->glxGetBitmap(Bitmap);
}

void TViewerForm::PrintView(const std::string& FileName) {
    TBitmap24 bitmap;
    PrintView(bitmap);
    if (PrintShell.SaveJpeg) {
        PrintShell.SaveJpeg(bitmap, FileName);
    }
}

void TViewerForm::PrintViewTwice(const std::string& FileName) {
    if (PrintShell.Delay) {
        PrintShell.Delay(100);
    }
    // The first picture may miss what the pending messages bring; the second one stays.
    PrintView(FileName);
    PrintView(FileName);
}

void TViewerForm::GetViewAsBitmap(TSysTicket& Ticket) {
    auto* target = dynamic_cast<TViewBitmap*>(Ticket.Data());
    // Foreign or null ticket data raises before anything is drawn; the ticket is marked done only
    // once its bitmap is filled.
    if (target == nullptr) {
        const TObject* data = Ticket.Data();
        throw EInvalidCast(SafeFormat("%s: %s ist kein TViewBitmap",
                                      {Ticket.Command(), data ? data->ClassName() : "nil"}));
    }
    if (PrintShell.Delay) {
        PrintShell.Delay(100);
    }
    PrintView(target->Bitmap);
    PrintView(target->Bitmap);
    Ticket.Done(this);
}

void TViewerForm::GetViewAsBitmapBW(TSysTicket& Ticket) {
    const TEdgeDrawMode saved = GetEdgeMode();
    struct TRestore {
        TViewerForm& F;
        TEdgeDrawMode Mode;
        ~TRestore() {
            F.SetEdgeMode(Mode);
            // The panel last drew black and white edges, so it has to be drawn again in the
            // restored mode.
            F.RefreshView();
        }
    } restore{*this, saved};
    SetEdgeMode(ecBlackWhite);
    GetViewAsBitmap(Ticket);
}

void TViewerForm::SaveViewState() {
    // There is one slot only: a second save before the restore would overwrite the user's state
    // with the print settings.
    FSavedState.VM = FViewMatrix;
    FSavedState.Center = GetViewCenter();
    FUserAttributeList->SaveSettings();
    FSavedState.Gitter = FGitterAbstand;
    FSavedState.DrawEdges = GetEdgeMode();
    FSavedState.ParamsVisible = ParameterPanelVisible;
    if (PrintShell.SaveWindow) {
        PrintShell.SaveWindow();
    }
    ParameterPanelVisible = false;
}

void TViewerForm::RestoreViewState() {
    SetViewMatrix(FSavedState.VM);
    SetViewCenter(FSavedState.Center);
    FUserAttributeList->RestoreSettings();
    SetGitterAbstand(FSavedState.Gitter);
    SetEdgeMode(FSavedState.DrawEdges);
    ParameterPanelVisible = FSavedState.ParamsVisible;
    if (PrintShell.RestoreWindow) {
        PrintShell.RestoreWindow();
    }
    // Also releases the axis buttons, invalidates the grids and queues the redraw.
    SetStandardView(svmUnchanged);
}

void TViewerForm::PrepareForPrint(bool BlackWhite) {
    PrintViewCanceled = false;
    // This overwrites a user attribute, which is why SaveViewState has to come first.
    SetBackgroundColor(clWhite);
    if (BlackWhite) {
        SetEdgeMode(ecBlackWhite);
    }
}

bool TViewerForm::IsLandscape() const {
    const TDrawPanel* panel = FDrawKernel->Panel();
    return panel != nullptr && panel->ClientWidth() > panel->ClientHeight();
}

void TViewerForm::PrintCurrentView(int PaperSize, const std::string& PrintName) {
    // JPEG data in spite of the name: the PDF writer reads it back as such.
    const std::string file = AppTempFile("ScreenShot.bmp");
    const TSysPrintPageParams params(static_cast<std::uint16_t>(PaperSize), IsLandscape(),
                                     "ScreenShot", TranslateText("aktuelle Ansicht"));
    SaveViewState();
    {
        // A failing picture must not leave the window maximised on a white background.
        struct TRestore {
            TViewerForm& F;
            ~TRestore() { F.RestoreViewState(); }
        } restore{*this};
        PrepareForPrint(GetPrintBlackWhite(PrintName));
        SetStandardView(svmUnchanged, file);
    }
    // Stands outside the block so that the window and colours are already restored while the
    // writer runs.
    if (PrintShell.ExecuteSingleBitmap) {
        PrintShell.ExecuteSingleBitmap(params, file);
    }
}

void TViewerForm::BtnDruckA3Click(const void* Sender) {
    // True means the viewer is idle. During a drawing the click is stored and replayed by Tick,
    // which brings it back here.
    if (DeferClickWhileDrawing(Sender)) {
        PrintCurrentView(DMPAPER_A3, "Standard");
    }
}

void TViewerForm::BtnDruckA4Click(const void* Sender, bool Shift) {
    if (!DeferClickWhileDrawing(Sender)) {
        return;
    }
    if (Shift) {
        FDrawKernel->NextTimeOnDrawOnly();
    }
    PrintCurrentView(DMPAPER_A4, "Standard");
}

void TViewerForm::BtnJPEGClick() {
    if (!PrintShell.AskJpegFileName) {
        return;
    }
    std::string file = ChangeFileExt(GetMainProjectFileName(), ".jpg");
    if (PrintShell.AskJpegFileName(file)) {
        PrintView(file);
        BurnLogo();
    }
}

void TViewerForm::GetPrintBitmaps(const TSysPrintPageParams& Params, const std::string& FN,
                                  const std::string& FNX, const std::string& FNY,
                                  const std::string& FNZ) {
    // Plain page parameters give null here: title, grid spacing, objects and box are then left
    // out.
    const auto* p = dynamic_cast<const TGetPrintBitmapsParams*>(&Params);
    if (OnSetStatusFeld) {
        OnSetStatusFeld(2, TranslateText("Druckvorbereitung"));
        OnSetStatusFeld(3, p != nullptr ? p->Title() : Params.Caption());
    }
    FSpecialViewList.Clear();
    struct TEmpty {
        TStringList& List;
        // The objects are not owned, so the list must not keep them after a picture that raised.
        ~TEmpty() { List.Clear(); }
    } empty{FSpecialViewList};
    if (p != nullptr) {
        SetGitterAbstand(p->GitterAbstand);
        for (int i = 0; i < p->ViewObjects.Count(); ++i) {
            FSpecialViewList.AddObject(p->ViewObjects[i], p->ViewObjects.Objects(i));
        }
        SetCenter(p->CenterVector);
        // The direction is set before SetMaxVisibleSize, which measures the box as the current
        // view shows it.
        SetStandardView(p->DoPView ? svmP : svmUnchanged, FN);
        SetMaxVisibleSize(p->MinVector, p->MaxVector);
        // The fitted picture replaces the first one.
        SetStandardView(svmUnchanged, FN);
    } else {
        SetStandardView(BtnX || BtnY || BtnZ ? svmP : svmUnchanged, FN);
    }
    // The file names must not be empty, because SetStandardView would then queue a redraw instead
    // of taking a picture.
    SetStandardView(svmX, FNX);
    SetStandardView(svmY, FNY);
    SetStandardView(svmZ, FNZ);
    FSpecialViewList.Clear();
    ShowInfo("");
}

void TViewerForm::AssignLogo(const TBitmap24& Source) {
    const TPixelPoint size = LogoSize(Source.Width(), Source.Height());
    FLogo.SetSize(size.X, size.Y);
    for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x) {
            // Takes the nearest source pixel: for a 400 pixel wide source, x = 99 reads column
            // 396, so the index stays inside.
            FLogo.SetPixel(x, y,
                           Source.Pixel(x * Source.Width() / size.X, y * Source.Height() / size.Y));
        }
    }
}
