// What the main window's core asks of the Qt window: one abstract interface per concern (its
// header beside this one); a new call goes into its concern's interface and, where a run
// without a window answers it, that concern's headless part (GestalterHeadless.h).
#pragma once

#include "GestalterView.Lamp.h"
#include "GestalterView.Menus.h"
#include "GestalterView.Modified.h"
#include "GestalterView.Place.h"
#include "GestalterView.Texts.h"

class TGestalterView : public TViewTexts,
                       public TViewMenus,
                       public TViewModified,
                       public TViewPlace,
                       public TViewLamp {};
