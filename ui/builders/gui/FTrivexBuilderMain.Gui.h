// The builder host with the widgets of its single windows: the builder log and the info
// window get their view factories at the host's start and are freed at its end, while the
// ticket controller and the widgets still exist; the comment dialog and the measuring window
// are windows here, wired to the host's controller.
#pragma once

#include <QPointer>

#include "FTrivexBuilderMain.h"

class QWidget;
class TMeasureFormGui;
class TQvCommentFormGui;

class TQvBuilderMFGui : public TQvBuilderMF {
public:
    TQvBuilderMFGui();
    ~TQvBuilderMFGui() override;
    TQvCommentFormGui* CommentWindow() const { return FCommentWindow; }
    TMeasureFormGui* MeasureWindowGui() const { return FMeasureWindow; }
    // The widgets the help window's drag-over reaches (the standard builder's window).
    QWidget* HelpDragRoot = nullptr;

private:
    QPointer<TQvCommentFormGui> FCommentWindow;
    TMeasureFormGui* FMeasureWindow = nullptr;
};
