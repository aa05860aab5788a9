// The builder message logs and the article-number checker.
#include "QvUtils.h"

#include "SysRtti.h"

// Collects builder messages in a list while recording is on, and takes article numbers apart into
// base, variant and sub number. Adding depends on the log being open and the suspension depth
// being exactly 0. The checker does all its parsing in the constructor, so its fields and error
// flag are final once it exists.
QV_RTTI_CLASS(QvUtils, TBuilderMessages) {}
QV_RTTI_CLASS(QvUtils, TArtNrChecker) {}

// ---- TBuilderMessages -------------------------------------------------------------------------

TBuilderMessages::TBuilderMessages() : FList(std::make_unique<TStringList>()) {}

void TBuilderMessages::Open() {
    FList->Clear();
    LogActive = true;
    // Opening also cancels a depth left over from an earlier run.
    FSuspended = 0;
}

void TBuilderMessages::Continue() {
    // The depth goes below 0 all the same: recording waits until it is back at 0.
    const int depth = FSuspended--;
    QV_ASSERT_MSG(depth > 0, "TBuilderMessages.Continue without Suspend");
}

int TBuilderMessages::Add(std::string_view Text) {
    if (!LogActive || FSuspended != 0) {
        return -1;
    }
    // The header waits for the first recorded message, so a section without messages leaves no
    // heading; it is cleared so that it appears once.
    if (!FSectionHeader.empty()) {
        FList->Add("--- " + FSectionHeader + " ---");
        FSectionHeader.clear();
    }
    return FList->Add(std::string(Text));
}

int TBuilderMessages::Add(std::string_view Fmt, TVarRecs Args) {
    return Add(SafeFormat(Fmt, Args));
}

// ---- TArtNrChecker ----------------------------------------------------------------------------

namespace {
// Decimal only: an article number is digits, never a hexadecimal or blank-padded text.
bool TryDecimal(std::string_view S, bool AllowSign, int& Value) {
    std::size_t i = 0;
    if (AllowSign && !S.empty() && (S[0] == '+' || S[0] == '-')) {
        i = 1;
    }
    // At most nine digits, so the largest value, 999999999, still fits an int.
    if (i == S.size() || S.size() - i > 9) {
        return false;
    }
    int v = 0;
    for (; i < S.size(); ++i) {
        if (S[i] < '0' || S[i] > '9') {
            return false;
        }
        v = v * 10 + (S[i] - '0');
    }
    Value = S[0] == '-' ? -v : v;
    return true;
}
} // namespace

TArtNrChecker::TArtNrChecker(std::string_view ArtNr) {
    std::string left, sub, base, variant, ext;
    SplitAtFirst(ArtNr, "_", left, sub);
    SplitAtFirst(left, "-", base, variant);
    // The copy is the source because base is also an output of the split.
    if (SplitAtFirst(std::string(base), "#", base, ext)) {
        XmlDictExtension = "#" + ext;
        ResArtNr = StringReplace(ArtNr, XmlDictExtension, "", false);
    } else {
        ResArtNr = ArtNr;
    }
    Err = !TryDecimal(base, false, BaseNr);
    if (Err && base.size() > 6) {
        // A base with a suffix counts through its first six digits, which are its number.
        Err = !TryDecimal(std::string_view(base).substr(0, 6), false, BaseNr);
        ResArtNr = ArtNr;
    }
    if (Err) {
        BaseNr = 0;
    }
    // A base number has five or six digits; the 0 set after a failed parse falls out here too.
    if (BaseNr < 10000 || BaseNr > 999999) {
        Err = true;
    }
    // For example 12345-E6 gives Group E and EloxId 6.
    if (!variant.empty() && variant[0] == 'E') {
        Group = "E";
        variant.erase(0, 1);
    }
    if (!variant.empty() && !TryDecimal(variant, true, EloxId)) {
        Err = true;
        EloxId = 0;
    }
    // Further underscores are skipped, then one P: 12345__P7 gives SubId 7.
    sub.erase(0, sub.find_first_not_of('_') == std::string::npos ? sub.size()
                                                                 : sub.find_first_not_of('_'));
    if (!sub.empty() && sub[0] == 'P') {
        sub.erase(0, 1);
    }
    if (!sub.empty() && !TryDecimal(sub, true, SubId)) {
        Err = true;
        SubId = 0;
    }
    if (Err) {
        ResArtNr.clear();
    }
}

bool TArtNrChecker::IsArtNr(std::string_view S, std::string& Res) {
    Res.clear();
    TArtNrChecker checker(S);
    Res = checker.ResArtNr;
    return !checker.Err;
}
