// The console editor and the individual-adaptation and individual-base windows as the main
// window's core works with them: one abstract interface per concern (its header beside this
// one); a new call goes into its concern's interface and that concern's headless part.
#pragma once

#include "GestalterConsoleEditor.CommandLine.h"
#include "GestalterConsoleEditor.Editing.h"
#include "GestalterConsoleEditor.Individual.h"

class TGestalterConsoleEditor : public TConsoleEditorEditing,
                                public TConsoleEditorCommandLine,
                                public TIndividualAdaptationWindow,
                                public TIndividualBaseWindow {};

// A run without the console editor: nothing is edited, so nothing is pending or to be shown.
class THeadlessConsoleEditor
    : public THeadlessConsoleEditorEditing<
          THeadlessConsoleEditorCommandLine<THeadlessIndividualAdaptationWindow<
              THeadlessIndividualBaseWindow<TGestalterConsoleEditor>>>> {};
