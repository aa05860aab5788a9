// The program-wide builder model.
#include "GlobalQv.h"

namespace {
std::unique_ptr<TModelQv>& Global() {
    static std::unique_ptr<TModelQv> m;
    return m;
}
} // namespace

void TGlobalQv::ClassInitialize() {
    // The new model is complete before the assignment destroys one left by an earlier call;
    // nothing is shared.
    Global() = std::make_unique<TModelQv>();
}

void TGlobalQv::ClassFinalize() {
    Global().reset();
}

TModelQv* TGlobalQv::Model() {
    return Global().get();
}
