// The fixture of the builder-model element tests: an article lookup of the test's own that
// records its calls, the tickets sent, a recording UI hook and application folders.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QvBase.h"
#include "QvTestSupport.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"

class TBuilderTest : public testing::Test {
protected:
    struct TLookup {
        std::string ArtNr, Bez, Dim, Profil, Params, XmlName;
    };
    void SetUp() override;
    void TearDown() override;
    void HandleTicket(TSysTicket* T);
    // The lines of Level or more logged while the test ran.
    std::vector<std::string> LoggedErrors() const { return Errors; }

    std::vector<TLookup> Lookups;
    // Builder-log tickets as "lcError text", string tickets as their command.
    std::vector<std::string> Tickets;
    std::vector<std::string> Errors;
    TTestAppFolders Folders{"Qv-Tessaro-Builder"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};

private:
    struct THandlerObject : TObject {
        TBuilderTest* Owner = nullptr;
        void Handle(TSysTicket* T) { Owner->HandleTicket(T); }
    } FHandler;
};

// The description "997" makes a reference point, "fail" raises, "TQv..." names the class; any
// other article becomes a plain 10 mm element.
std::unique_ptr<TQvElement> TestCreateQv(const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string& XmlName);

// A trace kernel made current for the drawing tests, the glx state fresh before and after.
class TBuilderTraceKernel {
public:
    TBuilderTraceKernel();
    ~TBuilderTraceKernel();
    TBuilderTraceKernel(const TBuilderTraceKernel&) = delete;
    TBuilderTraceKernel& operator=(const TBuilderTraceKernel&) = delete;
    // The kernel's log of Calls drawn directly.
    std::vector<std::string> Traced(const std::function<void()>& Calls);
    TTraceDrawKernel K;
};
