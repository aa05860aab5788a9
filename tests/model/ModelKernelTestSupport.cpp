// Helpers of the design windows' tests.
#include "ModelKernelTestSupport.h"

#include "OpenTmx.h"

void ModelKernelTest::SetUp() {
    OcdShapeTest::SetUp();
    if (IsSkipped()) {
        return;
    }
    HookScope = std::make_unique<TUiHookScope>(Hook);
    TJobScheduler::SetClock(&Clock);
    JobScheduler().Initialize(5);
    JobScheduler().Execute();
    Solid = MakeSolid("pass");
}

void ModelKernelTest::TearDown() {
    Solid.reset();
    JobScheduler().Finalize();
    TJobScheduler::SetClock(nullptr);
    HookScope.reset();
    GetTmxDict().Clear();
}

void ModelKernelTest::Advance(int Msec) {
    Clock.T += Msec;
    JobScheduler().ExecutePass("ModelKernelTest");
}

std::unique_ptr<TQvOccCylinderRect> ModelKernelTest::MakeSolid(const std::string& Name) {
    auto e = std::make_unique<TQvOccCylinderRect>();
    e->Init(Name, "", false);
    e->Initialize(100, 100, 100);
    e->TempSolid().AssignShape(*OcdShapeKernel::Box(0, 0, 0, 100, 100, 100));
    e->SetViewMode(TQvOccElement::vmTempSolid);
    return e;
}
