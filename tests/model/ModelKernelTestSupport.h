// Helpers of the design windows' tests: a record of the tickets sent, and a fitting-piece
// solid on a 100 mm box.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FaceFileTestSupport.h"
#include "OcdShapeKernel.h"
#include "QvOccElement.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysUiHook.h"

// Records every ticket while it lives; Answer decides which it marks done.
class TTicketRecorder : public TObject {
public:
    struct TSeen {
        std::string Command, Params;
        TObject* Sender;
        TObject* Data;
    };
    TTicketRecorder() { TicketController().RegisterTicketHandler(this, &TTicketRecorder::Handle); }
    ~TTicketRecorder() override {
        TicketController().UnregisterTicketHandler(this, &TTicketRecorder::Handle);
    }
    void Handle(TSysTicket* T) {
        Seen.push_back({T->Command(), T->Params(), T->Sender(), T->Data()});
        if (OnTicket) {
            OnTicket(T);
        }
    }
    // The commands seen, joined by "|", "Params" in brackets when not empty.
    std::string Commands(const std::string& Prefix = "") const {
        std::string s;
        for (const TSeen& t : Seen) {
            if (t.Command.rfind(Prefix, 0) == 0) {
                s += (s.empty() ? "" : "|") + t.Command +
                     (t.Params.empty() ? "" : "(" + t.Params + ")");
            }
        }
        return s;
    }
    int Count(const std::string& Command) const {
        int n = 0;
        for (const TSeen& t : Seen) {
            n += t.Command == Command ? 1 : 0;
        }
        return n;
    }
    std::function<void(TSysTicket*)> OnTicket;
    std::vector<TSeen> Seen;
};

// A clock for the job scheduler that moves only when told.
class TStepJobClock : public TJobClock {
public:
    TJobTimeStamp Now() override { return T; }
    TJobTimeStamp T = 1000000;
};

// Base of the windows' tests: kernel shapes, a recording UI hook, a fitting-piece solid
// showing a 100 mm box as its temporary solid, and a job scheduler on a stepped clock.
class ModelKernelTest : public OcdShapeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the scheduler's jobs after Msec of the stepped clock.
    void Advance(int Msec);
    std::unique_ptr<TQvOccCylinderRect> MakeSolid(const std::string& Name);

    TRecordingUiHook Hook;
    std::unique_ptr<TUiHookScope> HookScope;
    TStepJobClock Clock;
    std::unique_ptr<TQvOccCylinderRect> Solid;
};
