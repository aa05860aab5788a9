// Composed catalogue parts built from local cylinders: the stepped adapter of the screw jacks.
#pragma once

#include <string>

#include "QvBase.h"

class TQvSBAdapter : public TQvDiverseMol {
    QV_CLASS(TQvSBAdapter, TQvDiverseMol)
public:
    TQvSBAdapter() = default;
    // A cylinder "E1" of diameter DA and height H labelled AName, a spigot "E2" of diameter DB
    // and height 5 on top; the next part stands at H.
    void Init(const std::string& AName, double DA, double DB, double H);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

void QvParts7Initialize();
void QvParts7Finalize();
