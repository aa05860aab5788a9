// The trace kernel of the builder drawing tests, drawing as the real one does.
#pragma once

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

} // namespace BuildersTest
