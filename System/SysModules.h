// The explicit start and end sequence of the framework's modules.
#pragma once

// One module's initialisation and finalisation step.
struct TModuleStep {
    const char* Name;
    void (*Initialize)();
    void (*Finalize)();
};

// Runs the initialisation steps of the base framework in dependency order; a second call
// does nothing. Finalisation runs the finalisation steps of the initialised modules in
// reverse order.
void InitializeSysModules();
void FinalizeSysModules();
bool SysModulesInitialized();

// Runs a table of steps in order (used by every library for its own modules). When a step
// raises, the steps already run are finalised in reverse order before the error passes on.
class TModuleSequence {
public:
    TModuleSequence(const TModuleStep* steps, int count) : FSteps(steps), FCount(count) {}
    void Initialize();
    void Finalize();
    bool Initialized() const { return FDone > 0 || (FCount == 0 && FStarted); }

private:
    const TModuleStep* FSteps;
    int FCount;
    int FDone = 0;
    bool FStarted = false;
};
