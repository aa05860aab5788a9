// Fuzz harness of what the user hands the adaptation editor as text: the clipboard pasted into
// the direction vector, typed clamp texts under the plate rule, contact texts under the hook-bolt
// rule, and typed keys. A pasted vector holds number characters only, the axis direction is
// one of the six or none, and a filtered key is one the field accepts.
#include <cstddef>
#include <cstdint>

#include "../ui/builders/BuildersTestSupport.h"
#include "FuzzSupport.h"
#include "KonsolenMulti.h"
#include "QvGlobalUtils.h"
#include "SysUiHook.Input.h"

namespace {
bool NumberChar(char C) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return u == '+' || u == ',' || u == '-' || u == '.' || u == 'E' || (u >= '0' && u <= '9');
}

void Fail(const char* Kind, const std::string& Text) {
    FuzzFail(Kind, Exception(Text));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartupQuiet();
    static THeadlessKonsolenMultiHost host;
    static std::unique_ptr<TJobScheduler> jobs = BuildersTest::ManualScheduler();
    static TKonsolenMultiForm form(host, *jobs);
    static TFixedUiInput input;
    static TUiInputScope scope(input);
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] {
        input.Clipboard = text;
        form.NegUVW("meU");
        for (const char* c : {"meU", "meV", "meW"}) {
            for (char ch : form.Ctrl(c).Text) {
                if (!NumberChar(ch)) {
                    Fail("paste", std::string(c) + " holds " + form.Ctrl(c).Text);
                }
            }
        }
        const int dir = form.Ctrl("cbDirOrg").ItemIndex;
        if (dir != -1 && (dir < dirXP || dir > dirZM)) {
            Fail("direction", std::to_string(dir));
        }
        SetKonDimSpInsert(Size % 2 ? "12345" : "");
        form.UserSetText("meDimSp", text);
        form.UserSetText("meDimAn", text);
        for (unsigned char ch : text) {
            const char32_t k = form.KeyPress("meDimAn", ch);
            if (k != 0 && k >= 'a' && k <= 'z') {
                Fail("key", "lower-case letter passed");
            }
            if (form.KeyPress("meX", ch) == ',') {
                Fail("key", "decimal comma passed");
            }
        }
    });
    return 0;
}
