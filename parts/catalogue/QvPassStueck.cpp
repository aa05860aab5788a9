// Fitting pieces.
#include "QvPassStueck.h"

#include "SysClassMgr.h"

QV_RTTI_CLASS(QvPassStueck, TQvCustomPassstueck) {}

void QvPassStueckInitialize() {
    RegisterRttiTypes<TQvCustomPassstueck>();
    TSysClassMgr<>::RegisterUnit("QvPassStueck");
}

void QvPassStueckFinalize() {}
