// Fuzz harness of the console item texts: the one-line form read and written again gives the
// same fields, the readers of dimension strings take any text, and the check of a typed
// dimension string answers every text with a result and its marked or normalised text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GestalterUtils.IndiData.h"
#include "GestalterUtils.h"

namespace {
class TQuietEdit : public TDimensionEdit {
public:
    void SetColor(TColor) override {}
};

void CheckLine(const std::string& Text) {
    const TIndiData a(Text);
    const TIndiData b(a.Text());
    if (b.Text() != a.Text()) {
        FuzzFail("line", Exception("round trip changed: " + a.Text() + " / " + b.Text()));
    }
}

void CheckReaders(const std::string& Text) {
    for (const char* key : {"L", "H", "DA", "D", "R", "T", "x", ""}) {
        TIndiData::GetItem(key, Text);
        TIndiData::GetValue(key, Text);
    }
    for (int n = 0; n < 4; ++n) {
        TIndiData::GetDim(Text, n);
    }
    double m = 0, h = 0;
    TIndiData::TryGetMH(Text, m, h);
    for (TAnlage a : {anBmB, anBoB, anStop, anFlach, anAbst, anUnit}) {
        TIndiData::GetAnlageHoehe(a, Text);
        std::string dim = Text, par = "X1";
        bool r = false;
        TIndiData::AddLPlusAndRot(a, "5", dim, par, r);
    }
}

void CheckDimensions(const std::string& Text) {
    TQuietEdit edit;
    std::string res;
    const bool ok = CheckDimensionString(&edit, Text, "Fuzz", res);
    if (ok && res.empty()) {
        FuzzFail("dimensions", Exception("accepted without a result: " + Text));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartupQuiet();
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] { CheckLine(text); });
    FuzzRun([&] { CheckReaders(text); });
    FuzzRun([&] { CheckDimensions(text); });
    return 0;
}
