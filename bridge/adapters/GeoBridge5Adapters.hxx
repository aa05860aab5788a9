// Stand-ins for kernel members that the installed kernel declares differently from what the
// GeoBridge5 exports promise; the table names them in its adapter column.
#pragma once

#include <Standard_NotImplemented.hxx>

#include <Adaptor3d_Curve.hxx>
#include <CDM_MetaData.hxx>
#include <CDM_MetaDataLookUpTable.hxx>
#include <Interface_Static.hxx>
#include <Resource_FormatType.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TDocStd_Document.hxx>

// Members that newer kernels removed without a replacement.
template <class... A> [[noreturn]] void QvRemoved(const char* theMember, A&&...) {
    throw Standard_NotImplemented(theMember);
}
inline Standard_ExtString QvNoPresentation(CDM_Document&) {
    QvRemoved("CDM_Document::Presentation");
}
inline Handle(CDM_Document) QvNoFindFromPresentation(const TCollection_ExtendedString&) {
    QvRemoved("CDM_Document::FindFromPresentation");
}
inline Standard_Boolean QvNoFindPresentation(const TCollection_ExtendedString&) {
    QvRemoved("CDM_Document::FindPresentation");
}
inline Standard_Boolean QvNoComputeDeviation(const Adaptor3d_Curve&, const Adaptor3d_Curve&,
                                             Standard_Boolean, Standard_Real&, Standard_Integer) {
    QvRemoved("ShapeAnalysis_Edge::ComputeDeviation");
}

// Newer kernels keep the storage format version on the document framework's document.
inline const TDocStd_Document& QvFrameworkDocument(const CDM_Document& theDoc,
                                                   const char* theMember) {
    const TDocStd_Document* doc = dynamic_cast<const TDocStd_Document*>(&theDoc);
    if (doc == nullptr) {
        throw Standard_NotImplemented(theMember);
    }
    return *doc;
}
inline Standard_Integer QvStorageFormatVersion(const CDM_Document& theDoc) {
    return QvFrameworkDocument(theDoc, "CDM_Document::StorageFormatVersion").StorageFormatVersion();
}
inline void QvChangeStorageFormatVersion(CDM_Document& theDoc, Standard_Integer theVersion) {
    const_cast<TDocStd_Document&>(
        QvFrameworkDocument(theDoc, "CDM_Document::ChangeStorageFormatVersion"))
        .ChangeStorageFormatVersion(static_cast<TDocStd_FormatVersion>(theVersion));
}

// Older kernels looked meta-data up in one table of the process; newer ones take the table.
inline CDM_MetaDataLookUpTable& QvMetaDataTable() {
    static CDM_MetaDataLookUpTable table;
    return table;
}
template <class... A> Handle(CDM_MetaData) QvLookUpMetaData(A&&... theArgs) {
    return CDM_MetaData::LookUp(QvMetaDataTable(), std::forward<A>(theArgs)...);
}

// Newer kernels keep the code page of a STEP file's names on its loaded model, which takes it
// from the setting "read.step.codepage" when it is made.
inline Handle(StepData_StepModel) QvLoadedStepModel(const STEPCAFControl_Reader& theReader) {
    return const_cast<STEPCAFControl_Reader&>(theReader).ChangeReader().StepModel();
}
inline Resource_FormatType QvSourceCodePage(const STEPCAFControl_Reader& theReader) {
    Handle(StepData_StepModel) model = QvLoadedStepModel(theReader);
    if (!model.IsNull()) {
        return model->SourceCodePage();
    }
    return static_cast<Resource_FormatType>(Interface_Static::IVal("read.step.codepage"));
}
inline void QvSetSourceCodePage(STEPCAFControl_Reader& theReader, Resource_FormatType theCode) {
    Handle(StepData_StepModel) model = QvLoadedStepModel(theReader);
    if (!model.IsNull()) {
        model->SetSourceCodePage(theCode);
    } else {
        Interface_Static::SetIVal("read.step.codepage", theCode);
    }
}

// For _Create variants of members that work on the object in their handle parameter: with no
// object to work on, the kernel is not called, the result is false and the cell stays empty.
template <class... A> Standard_Boolean QvNothingToWorkOn(A&&...) {
    return Standard_False;
}

// ---- Readers that a bad file cannot end the program through ----
// The program's own exports (_QvReadGuard_*): the reader runs with the kernel's signal handlers,
// so that a fault inside it (a null entity behind a damaged reference) becomes the kernel's
// failure at the nearest guard, the reader's own guards around each entity included. The
// handlers that were there before come back after the call.
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message_ProgressIndicator.hxx>
#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Reader.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <cfenv>
#include <csignal>

// A fault inside a reader jumps from the signal handler back to the guard over the kernel's
// frames, whose references to what was read are never released: that memory cannot be freed.
// Under the leak check the guarded calls' allocations are therefore not tracked (stack traces
// of the kernel's frames stop inside its allocator, so no suppression can name them); a failed
// read stays a failure with its exit code.
#if defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_LEAK_CHECKED 1
#endif
#endif
#if defined(QV_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
using QvLeakCheckOff = __lsan::ScopedDisabler;
#else
struct QvLeakCheckOff {};
#endif

// theFailure (a QvReadFailure) takes the text of each failure; theProgress (a QvReadProgress)
// the phase (1 read, 2 transfer), the work done and its total.
using QvReadFailure = void (*)(void* theContext, const char* theText);
using QvReadProgress = void (*)(void* theContext, int32_t thePhase, double theDone,
                                double theTotal);

class QvSignalScope {
public:
    QvSignalScope() {
        fegetenv(&myEnv);
        for (int aSig = 1; aSig < NSIG; ++aSig) {
            myKept[aSig] = sigaction(aSig, nullptr, &myOld[aSig]) == 0;
        }
        OSD::SetSignal(OSD_SignalMode_Set, Standard_False);
        // Only the faults: an interrupt or a termination during a read keeps its own handling.
        for (int aSig = 1; aSig < NSIG; ++aSig) {
            if (myKept[aSig] && !IsFault(aSig)) {
                sigaction(aSig, &myOld[aSig], nullptr);
            }
        }
        // A reader that recurses too deep faults on its exhausted stack: the handler runs on a
        // stack of its own, so that it can jump back to the guard.
        static thread_local char aStack[1 << 16];
        stack_t anAlt{};
        anAlt.ss_sp = aStack;
        anAlt.ss_size = sizeof aStack;
        myHasStack = sigaltstack(&anAlt, &myOldStack) == 0;
        struct sigaction aSegv;
        if (myHasStack && sigaction(SIGSEGV, nullptr, &aSegv) == 0) {
            aSegv.sa_flags |= SA_ONSTACK;
            sigaction(SIGSEGV, &aSegv, nullptr);
        }
    }
    ~QvSignalScope() {
        if (myHasStack) {
            sigaltstack(&myOldStack, nullptr);
        }
        for (int aSig = 1; aSig < NSIG; ++aSig) {
            if (myKept[aSig]) {
                sigaction(aSig, &myOld[aSig], nullptr);
            }
        }
        fesetenv(&myEnv);
    }
    QvSignalScope(const QvSignalScope&) = delete;
    QvSignalScope& operator=(const QvSignalScope&) = delete;

private:
    static bool IsFault(int theSig) {
        return theSig == SIGSEGV || theSig == SIGBUS || theSig == SIGFPE || theSig == SIGILL;
    }
    struct sigaction myOld[NSIG];
    bool myKept[NSIG] = {};
    stack_t myOldStack{};
    bool myHasStack = false;
    fenv_t myEnv;
};

inline void QvReportFailure(void* theFailure, void* theContext, const char* theText) {
    if (theFailure != nullptr) {
        reinterpret_cast<QvReadFailure>(theFailure)(theContext, theText ? theText : "");
    }
}

// Runs theCall under the signal handlers; a failure that reaches here is reported and false.
template <class F> bool QvGuarded(F&& theCall, void* theFailure, void* theContext) {
    [[maybe_unused]] QvLeakCheckOff aNoLeakCheck;
    QvSignalScope aScope;
    try {
        OCC_CATCH_SIGNALS
        theCall();
        return true;
    } catch (const Standard_Failure& theError) {
        QvReportFailure(theFailure, theContext, theError.GetMessageString());
    }
    return false;
}

inline int32_t QvGuardedReadFile(void* theReader, const char* theFileName, void* theProgress,
                                 void* theFailure, void* theContext) {
    XSControl_Reader& aReader = *static_cast<XSControl_Reader*>(theReader);
    IFSelect_ReturnStatus aStatus = IFSelect_RetFail;
    if (!QvGuarded([&] { aStatus = aReader.ReadFile(theFileName); }, theFailure, theContext)) {
        return static_cast<int32_t>(IFSelect_RetFail);
    }
    const Handle(Interface_InterfaceModel) aModel = aReader.Model();
    if (theProgress != nullptr && !aModel.IsNull()) {
        const double aCount = aModel->NbEntities();
        reinterpret_cast<QvReadProgress>(theProgress)(theContext, 1, aCount, aCount);
    }
    return static_cast<int32_t>(aStatus);
}

// Hands the transfer's progress to the program, at most a hundred steps.
class QvTransferProgress : public Message_ProgressIndicator {
public:
    QvTransferProgress(void* theProgress, void* theContext)
        : mySink(reinterpret_cast<QvReadProgress>(theProgress)), myContext(theContext) {}

protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean theForce) override {
        const int aStep = static_cast<int>(GetPosition() * 100.0);
        if (mySink != nullptr && (aStep != myShown || theForce)) {
            myShown = aStep;
            mySink(myContext, 2, aStep, 100);
        }
    }

private:
    QvReadProgress mySink;
    void* myContext;
    int myShown = -1;
};

// The number of roots transferred, or -1 when the transfer broke off; each entity that failed
// to transfer is reported (a face left out of the shape is no whole workpiece).
inline int32_t QvGuardedTransferRoots(void* theReader, void* theProgress, void* theFailure,
                                      void* theContext) {
    XSControl_Reader& aReader = *static_cast<XSControl_Reader*>(theReader);
    Standard_Integer aRoots = 0;
    Handle(QvTransferProgress) anIndicator = new QvTransferProgress(theProgress, theContext);
    if (!QvGuarded([&] { aRoots = aReader.TransferRoots(anIndicator->Start()); }, theFailure,
                   theContext)) {
        return -1;
    }
    const Handle(Transfer_TransientProcess) aProcess =
        aReader.WS()->TransferReader()->TransientProcess();
    if (!aProcess.IsNull()) {
        Interface_CheckIterator aChecks = aProcess->CheckList(Standard_False);
        for (aChecks.Start(); aChecks.More(); aChecks.Next()) {
            const Handle(Interface_Check)& aCheck = aChecks.Value();
            for (Standard_Integer i = 1; i <= aCheck->NbFails(); ++i) {
                QvReportFailure(theFailure, theContext, aCheck->CFail(i));
            }
        }
    }
    return aRoots;
}

// The kernel's own shape files, as the program caches them beside a part: one handed over
// with a design folder is outside input as the part itself is.
inline uint8_t QvGuardedReadBrep(void* theShape, const char* theFileName, void* theFailure,
                                 void* theContext) {
    TopoDS_Shape& aShape = *static_cast<TopoDS_Shape*>(theShape);
    BRep_Builder aBuilder;
    bool isRead = false;
    if (!QvGuarded([&] { isRead = BRepTools::Read(aShape, theFileName, aBuilder); }, theFailure,
                   theContext)) {
        return 0;
    }
    return isRead ? 1 : 0;
}

inline uint8_t QvGuardedReadStl(void* theReader, void* theShape, const char* theFileName,
                                void* theFailure, void* theContext) {
    StlAPI_Reader& aReader = *static_cast<StlAPI_Reader*>(theReader);
    TopoDS_Shape& aShape = *static_cast<TopoDS_Shape*>(theShape);
    bool isRead = false;
    if (!QvGuarded([&] { isRead = aReader.Read(aShape, theFileName); }, theFailure, theContext)) {
        return 0;
    }
    return isRead ? 1 : 0;
}
