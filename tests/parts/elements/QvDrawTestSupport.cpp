// The drawing fixture of the element tests.
#include "QvDrawTestSupport.h"

#include "OpenLibrary.h"

void TQvDrawTest::SetUp() {
    GlxResetState();
    CurrentBaseColor().Clear();
    TOpenBinaryLibraryList::Initialize();
    QvDrawState() = TQvDrawState();
    TDrawKernel::ActivateKernel(&K);
    K.SetDetails(dcNormal);
    K.SetDrawEdges(ecOff);
    K.SetDrawNames(false);
    K.Clear();
}

void TQvDrawTest::TearDown() {
    if (IsGlxRecording()) {
        GlxEndRecording();
    }
    TDrawKernel::DeactivateKernel();
    TOpenBinaryLibraryList::Finalize();
    GlxResetState();
    QvDrawState() = TQvDrawState();
}

std::vector<std::string> TQvDrawTest::Traced(const std::function<void()>& Calls) {
    K.Clear();
    Calls();
    std::vector<std::string> r = K.Lines;
    K.Clear();
    return r;
}
