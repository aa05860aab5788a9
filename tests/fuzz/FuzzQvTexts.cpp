// Fuzz harness of the element texts read from files: article numbers, profile names and
// alignment texts. Each line of the input is one text.
#include "FuzzSupport.h"
#include "QvUtils.h"

namespace {
void CheckArticleNumber(std::string_view Text) {
    std::string res;
    const bool valid = TArtNrChecker::IsArtNr(Text, res);
    const TArtNrChecker checker(Text);
    if (valid == checker.Err || res != checker.ResArtNr || (!valid && !res.empty())) {
        FuzzFail("article number", Exception("IsArtNr and the checker disagree"));
    }
    // The stored number is an article number in its own right, with the same base.
    if (valid) {
        const TArtNrChecker again(res);
        if (again.Err || again.BaseNr != checker.BaseNr) {
            FuzzFail("article number", Exception("stored number not valid: " + res));
        }
    }
}

void CheckProfileName(std::string_view Text) {
    const TQvProfile p = StrToQvProfile(Text, apUnknown);
    // A profile found by its name is found again by the name it writes.
    if (p != apUnknown && StrToQvProfile(TQvProfileHelper::ToString(p), apUnknown) != p) {
        FuzzFail("profile", Exception("name does not read back: " + std::string(Text)));
    }
}

void CheckAlignText(std::string_view Text) {
    const TQvAlign a = StrToQvAlign(Text);
    if (StrToQvAlign(QvAlignToStr(a)) != a) {
        FuzzFail("alignment", Exception("text does not read back: " + std::string(Text)));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    std::string_view rest = FuzzBytes(data, size);
    FuzzRun([&] {
        while (true) {
            const std::size_t eol = rest.find('\n');
            const std::string_view line = rest.substr(0, eol);
            CheckArticleNumber(line);
            CheckProfileName(line);
            CheckAlignText(line);
            if (eol == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(eol + 1);
        }
    });
    return 0;
}
