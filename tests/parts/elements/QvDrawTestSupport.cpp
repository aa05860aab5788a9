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
    // Comes last, so that the test starts with an empty log whatever the steps above have drawn.
    K.Clear();
}

void TQvDrawTest::TearDown() {
    // A test may leave a recording open; it is ended while the kernel is still active.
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
    // Copied before the log is cleared, so each call returns its own lines.
    std::vector<std::string> r = K.Lines;
    K.Clear();
    return r;
}

testing::AssertionResult ContainsTrace(const std::vector<std::string>& Whole,
                                       const std::vector<std::string>& Part) {
    // Adding on the left avoids a negative difference of unsigned sizes when Part is longer than
    // Whole.
    for (std::size_t i = 0; i + Part.size() <= Whole.size(); ++i) {
        if (std::equal(Part.begin(), Part.end(), Whole.begin() + static_cast<long>(i))) {
            return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << Part.size() << " lines not found in " << Whole.size();
}
