// The builder host with the widgets of its single windows: the builder log and the info
// window get their view factories at the host's start and are freed at its end, while the
// ticket controller and the widgets still exist.
#pragma once

#include "FTrivexBuilderMain.h"

class TQvBuilderMFGui : public TQvBuilderMF {
public:
    TQvBuilderMFGui();
    ~TQvBuilderMFGui() override;
};
