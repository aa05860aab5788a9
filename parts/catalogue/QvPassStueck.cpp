// Fitting pieces.
#include "QvPassStueck.h"

QV_RTTI_CLASS(QvPassStueck, TQvCustomPassstueck) {}
