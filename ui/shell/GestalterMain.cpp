// The main window's life; each concern lives in a GestalterMain.<Concern>.cpp of its own.
#include "GestalterMain.h"

TGestalterMF::TGestalterMF() = default;

TGestalterMF::~TGestalterMF() = default;
