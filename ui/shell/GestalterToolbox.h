// The toolbox beside the builder as the main window's core works with it: one interface per
// concern (its header beside this one), each abstract, so that a window that forgets a call does
// not compile; a new call goes into its concern's interface and that concern's headless part.
#pragma once

#include "GestalterToolbox.Buttons.h"
#include "GestalterToolbox.Design.h"
#include "GestalterToolbox.Docking.h"
#include "GestalterToolbox.Pages.h"
#include "GestalterToolbox.Report.h"
#include "GestalterToolbox.Tree.h"

class TGestalterToolbox : public TToolboxPages,
                          public TToolboxDesign,
                          public TToolboxButtons,
                          public TToolboxDocking,
                          public TToolboxProjectTree,
                          public TToolboxReport {};

// A run without the toolbox window (the batch's information list, tests of other concerns):
// nothing is shown, so nothing is to be done; questions get the answer of an empty toolbox.
class THeadlessToolbox
    : public THeadlessToolboxPages<
          THeadlessToolboxDesign<THeadlessToolboxButtons<THeadlessToolboxDocking<
              THeadlessToolboxProjectTree<THeadlessToolboxReport<TGestalterToolbox>>>>>> {};
