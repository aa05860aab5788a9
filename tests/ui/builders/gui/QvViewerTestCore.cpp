// The builder view the window tests show, in a unit of its own: the element model's names and
// the window's cannot meet in one unit.
#include "FQvViewer.h"
#include "QvViewerTestCore.h"

namespace {
class TGuiCore : public TQvViewerForm {
public:
    using TQvViewerForm::TQvViewerForm;

protected:
    void ApplyCurrTransformSeq() override {}
};
} // namespace

std::unique_ptr<TViewerForm> MakeTestQvViewer(std::unique_ptr<TDrawKernel> Kernel,
                                              TViewerForm::TTickCount TickCount,
                                              TJobScheduler& Scheduler) {
    return std::make_unique<TGuiCore>(std::move(Kernel), std::move(TickCount), Scheduler);
}
