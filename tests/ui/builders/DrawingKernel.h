// The trace kernel of the builder drawing tests, drawing as the real one does, and the
// sub-models of a multi-frame design that the tests hang below a model.
#pragma once

#include <memory>

#include "ModelQv.h"
#include "TraceDrawKernel.h"

namespace BuildersTest {

// Draws as the real kernel does: the owner-draw handler inside the pass.
class TDrawingKernel : public TTraceDrawKernel {
public:
    using TTraceDrawKernel::TTraceDrawKernel;
    void OnDraw() override {
        TTraceDrawKernel::OnDraw();
        if (OnOwnerDraw) {
            OnOwnerDraw();
        }
    }
};

// A sub-model of Owner on Base, owned by Owner's multi-frame list.
inline TModelQv& AddSubModel(TModelQv& Owner, TBaseModel& Base) {
    auto Item = std::make_unique<TModelQv::TSubModelItem>();
    Item->Model = std::make_unique<TModelQv>();
    TModelQv& Sub = *Item->Model;
    Sub.Initialize(nullptr, &Base, &Owner);
    Owner.MehrfachListe().push_back(std::move(Item));
    return Sub;
}

} // namespace BuildersTest
