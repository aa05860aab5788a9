// Helpers of the design windows' tests.
#include "ModelKernelTestSupport.h"

#include "OpenTmx.h"
#include "occ.classes.h"

testing::AssertionResult WriteBoxFaceFile(const std::string& FileName, const TVector3D& At,
                                          const TVector3D& Size) {
    auto box = OcdShapeKernel::Box(At[0], At[1], At[2], Size[0], Size[1], Size[2]);
    TOccObject o("writer");
    o.AssignShape(box.get());
    // The file name goes into the failure, so a test that asserts on the result shows which file
    // was refused.
    if (!o.SaveToFile(FileName)) {
        return testing::AssertionFailure() << "cannot write " << FileName;
    }
    return testing::AssertionSuccess();
}

void ModelKernelTest::SetUp() {
    OcdShapeTest::SetUp();
    if (IsSkipped()) {
        return;
    }
    HookScope = std::make_unique<TUiHookScope>(Hook);
    // The clock is set before the scheduler starts, so its jobs are timed by stepped time from the
    // beginning.
    TJobScheduler::SetClock(&Clock);
    JobScheduler().Initialize(5);
    JobScheduler().Execute();
    Solid = MakeSolid("pass");
}

void ModelKernelTest::TearDown() {
    // The solid goes while the scheduler still runs. The clock is a member of the fixture, so the
    // scheduler must let go of it before the fixture dies.
    Solid.reset();
    JobScheduler().Finalize();
    TJobScheduler::SetClock(nullptr);
    HookScope.reset();
    GetTmxDict().Clear();
}

void ModelKernelTest::Advance(int Msec) {
    // The clock moves first, so the single pass already sees the new time.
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
