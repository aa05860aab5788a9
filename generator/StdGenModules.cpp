// The module table of the standard console generation and the article lookup, in start order.
#include "StdGenModules.h"

#include <vector>

#include "ArtikelAbruf.h"
#include "IAComm.h"
#include "QvModelServices.h"
#include "RerovazoStandardGenerieren.h"
#include "SpannDruckUtils.h"
#include "SysModules.h"

namespace {
// The build writes an adaptation's standard list anew when it turns its clamp: with its clamp,
// whatever the adaptation table's box "Spanner aktiv" says (the batch has no table).
void StandardListInitialize() {
    TQvModelServices::SetStandardList([](TObject& AdaObj) {
        auto* a = dynamic_cast<TBaseModel::TAdaptation*>(&AdaObj);
        if (!a) {
            return false;
        }
        struct TClampsOn {
            bool Was = SpannerAktiv;
            TClampsOn() { SpannerAktiv = true; }
            ~TClampsOn() { SpannerAktiv = Was; }
        } on;
        return TRerovazoStandardGenerieren::Execute(*a);
    });
}
void StandardListFinalize() {
    TQvModelServices::SetStandardList(nullptr);
}

const std::vector<TModuleStep>& StdGenSteps() {
    static const std::vector<TModuleStep> steps = {
        {"ArtikelAbruf", ArtikelAbrufInitialize, ArtikelAbrufFinalize},
        {"SpannDruckUtils", SpannDruckUtilsInitialize, SpannDruckUtilsFinalize},
        {"StandardList", StandardListInitialize, StandardListFinalize},
    };
    return steps;
}
TModuleSequence& StdGenSequence() {
    static TModuleSequence seq(StdGenSteps().data(), static_cast<int>(StdGenSteps().size()));
    return seq;
}
} // namespace

void InitializeStdGenModules() {
    StdGenSequence().Initialize();
}
void FinalizeStdGenModules() {
    StdGenSequence().Finalize();
}
bool StdGenModulesInitialized() {
    return StdGenSequence().Initialized();
}
