// Fuzz harness of the transformation-sequence texts: parse, print, matrix, optimise, normalise
// and decompose.
#include "FuzzSupport.h"
#include "SysTMS.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string_view text = FuzzBytes(data, size);
    FuzzRun([&] {
        // A text refused here ends the run before the steps below. Their results are dropped, as
        // only errors matter.
        TTransformSeq seq(text);
        seq.Text();
        seq.ReverseText();
        const TMatrix m = seq.TM();
        MatrixToTMSText(m);
        MatrixToAnglesAndOffset(m);
        // Parses the printer's own output; the copy takes the changes of Optimize and Normalize,
        // so seq stays as parsed.
        TTransformSeq copy(seq.Text());
        copy.Optimize();
        copy.Text();
        copy.Normalize();
        copy.Text();
        TTransformSeq reverse;
        reverse.SetReverseText(text);
        reverse.SetTM(m);
        reverse.Text();
        TMSTextToMatrix(text);
    });
    return 0;
}
