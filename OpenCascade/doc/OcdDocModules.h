// The module steps of the document-framework wrappers; they bind their entries, so they start
// after the shape wrappers, whose shapes, messengers and STEP translators they take.
#pragma once

void InitializeOcdDocModules();
void FinalizeOcdDocModules();
