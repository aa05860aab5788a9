// The positioning strip under the lower clamp of a cross adaptor: the element the clamp reaches
// offers strip variants, and the one that overlaps pin and clamp best is taken.
#include "KBCreator.h"

#include "SysClassMgr.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

namespace {
// The quoted value of Key; the "=" keeps Var1 from matching Var10.
bool Variant(const std::string& Text, const std::string& Key, std::string& Seq) {
    return TryScanString(Key + "=", Text, Seq);
}

// One pair of keys: the better of both, or the one present.
bool ChoosePair(const std::string& Text, const char* K1, const char* K2,
                const std::function<double(const std::string&)>& Value, std::string& Chosen,
                bool& Any) {
    std::string s1, s2;
    const bool h1 = Variant(Text, K1, s1), h2 = Variant(Text, K2, s2);
    if (h1 && h2) {
        // A tie stays with K1, because only a strictly larger v2 wins: values 4 and 4 take s1, 4
        // and 7 take s2.
        const double v1 = Value(s1), v2 = Value(s2);
        Chosen = v2 > v1 ? s2 : s1;
        Any = true;
        return std::max(v1, v2) > 0;
    }
    if (!h1 && !h2) {
        return false;
    }
    const std::string& s = h1 ? s1 : s2;
    const double v = Value(s);
    // A lone variant without a positive value is recorded only while nothing has been chosen yet;
    // a positive one replaces whatever an earlier pair left.
    if (v > 0 || !Any) {
        Chosen = s;
        Any = true;
    }
    return v > 0;
}
} // namespace

// The checks go from text to name to class, so the message names the first thing that is lacking.
// ChooseLowerStrip relies on the last one: it casts the created object to the strip class without
// testing it again.
const TRttiClass* TKBCreator::ReadStripClass(const std::string& Owner, const std::string& Text) {
    if (Text.empty()) {
        throw eMinor(SafeFormat("%s.OnGetKolbrinSetStripParams not defined", {Owner}));
    }
    std::string name;
    if (!TryScanString("Class=", Text, name) || name.empty()) {
        throw eMinor(SafeFormat("%s: \"Class\" not found in \"%s\"", {Owner, Text}));
    }
    const TRttiClass* cls = nullptr;
    if (!TSysClassMgr<TQvKTRX>::TryGetClass(name, cls) || !cls->CanCreate()) {
        throw eMinor(SafeFormat("%s: \"%s\" is not defined", {Owner, name}));
    }
    if (!cls->InheritsFrom(TQvKTRX_Absteckleiste::StaticClass())) {
        throw eMinor(SafeFormat("%s: \"%s\" is not \"%s\"",
                                {Owner, name, TQvKTRX_Absteckleiste::StaticClass()->Name()}));
    }
    return cls;
}

// Mode 1 looks at the inner and outer pairs, any other mode at the numbered list. Chosen can be
// filled although the result is false, namely when variants exist but none has a value above 0.
bool TKBCreator::ChooseStripVariant(const std::string& Text,
                                    const std::function<double(const std::string&)>& Value,
                                    std::string& Chosen) {
    Chosen.clear();
    bool any = false;
    if (ScanCardinal("Mode=", Text, 0) == 1) {
        // The outer pair is evaluated only when the inner pair yields nothing above 0.
        return ChoosePair(Text, "Inner1", "Inner2", Value, Chosen, any) ||
               ChoosePair(Text, "Outer1", "Outer2", Value, Chosen, any);
    }
    double best = 0;
    std::string seq;
    // The first missing number ends the list, so with Var1 and Var3 only Var1 is seen. The first
    // variant is taken whatever its value: -5, -2, 3 ends with the third and true, -5, -2 with the
    // second and false.
    for (int n = 1; Variant(Text, SafeFormat("Var%d", {n}), seq); ++n) {
        const double v = Value(seq);
        if (!any || v > best) {
            best = v;
            Chosen = seq;
            any = true;
        }
    }
    return any && best > 0;
}

// Finds what lies under the clamp by lowering the clamp itself for the time of the search. The
// console's own list is searched first, then FBaseRef; without a hit the strip stays as it is.
void TKBCreator::TAdaItem::CheckLowerStrip() {
    if (!FLowerPin || !FLowerClamp || !FLowerStrip) {
        return;
    }
    // The clamp's own pinning is not what carries the strip.
    const TQvContainer* own = FLowerClamp->ParentContainer();
    // Clamp height plus strip height, and 1 more to reach into the element below: 30 and 8 give a
    // move of 39.
    const double d = FLowerClamp->Hei() + FLowerStrip->Hei() + 1;
    FLowerClamp->LocalMove(0, 0, -d);
    TQvElement* hit = nullptr;
    for (int i = 0; i < FKList->Count() && !hit; ++i) {
        TQvElement* e = FKList->GetElement(i);
        if (e != own && FLowerClamp->FirstCollision(e, hit)) {
            break;
        }
        hit = nullptr;
    }
    if (!hit && FBaseRef) {
        FLowerClamp->FirstCollision(FBaseRef, hit);
    }
    // The clamp must be back in place before ChooseLowerStrip measures the strip's overlap with
    // it.
    FLowerClamp->LocalMove(0, 0, d);
    if (hit) {
        ChooseLowerStrip(*hit);
    }
}

// The pin comes first: an overlap of 12 with the pin and 30 with the clamp gives 30, but -4 at the
// pin gives -4 whatever the clamp says. Each call leaves the tried variant on the strip.
double TKBCreator::TAdaItem::StripVariantValue(const std::string& Seq, TQvElement& E,
                                               TQvAlign Axis) {
    FLowerStrip->Reset(Seq);
    FLowerStrip->Transform(E.TM());
    const double a = FLowerStrip->InnerDistance(*FLowerPin, Axis);
    return a > 0 ? FLowerStrip->InnerDistance(*FLowerClamp, Axis) : a;
}

void TKBCreator::TAdaItem::ChooseLowerStrip(TQvElement& E) {
    QV_ASSERT(FLowerPin && FLowerClamp && FLowerStrip);
    if (!FLowerPin || !FLowerClamp || !FLowerStrip) {
        return;
    }
    // Taken before the strip is exchanged, and kept for all trials, as each of them resets and
    // transforms the strip.
    const TQvAlign axis = TQvAlignHelper::FromTransformedAxis(alX, FLowerStrip->TM());
    const std::string owner = E.ClassName();
    TStringList sl;
    const std::string file = JoinPath(
        AppTempDir(), SafeFormat("%s_KolbrinSetStripParams.txt", {SafeFileNamePart(owner)}));
    std::string chosen;
    try {
        E.GetKolbrinSetStripParams(*FLowerPin, sl);
        const std::string text = sl.Text();
        const TRttiClass* cls = ReadStripClass(owner, text);
        std::unique_ptr<TQvElement> strip(static_cast<TQvElement*>(cls->Create().release()));
        // The old strip's matrix has to be read before that strip is deleted from its group.
        strip->Reset(FLowerStrip->TM());
        TQvContainer* group = FLowerStrip->ParentContainer();
        QV_ASSERT(group);
        const int idx = group->IndexOf(FLowerStrip);
        group->Delete(idx);
        FLowerStrip = static_cast<TQvKTRX_Absteckleiste*>(strip.get());
        group->Insert(idx, strip.release());
        const auto value = [&](const std::string& Seq) { return StripVariantValue(Seq, E, axis); };
        if (!ChooseStripVariant(text, value, chosen)) {
            throw eMinor(SafeFormat("%s: no overlapping variant found in \"%s\"", {owner, text}));
        }
    } catch (const Exception& e) {
        // The parameters and the message go into one file in the temporary directory. The error
        // tag lands on the new strip if the exchange was already done, otherwise on the old one.
        sl.Add(e.Message());
        sl.SaveToFile(file);
        FLowerStrip->SetTag(tgHasError);
        FCustomAda->SetError("Absteckleiste: %s", {e.Message()});
    }
    // Needed after success too, since the trials leave the last variant on the strip and not the
    // chosen one.
    FLowerStrip->Reset(chosen);
    FLowerStrip->Transform(E.TM());
}
