// One article of a prepared article list, its sort order and the list that is filled, closed
// and then searched.
#include "QvQueryEntry.h"

#include <algorithm>

#include "QvUtils.h"
#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysVarRec.h"
#include "SysWin.h"

// Builds and reads the fixed-width article keys and keeps the entries made from them in sorted
// order. A list goes once through Open, any number of Add calls and Close, each step asserting the
// state before it. Since the sizes are right-aligned, comparing the keys as text also orders them
// by number.
QV_RTTI_CLASS(QvQueryEntry, TQEntry) {}
QV_RTTI_CLASS(QvQueryEntry, TQEntryComparer) {}
QV_RTTI_CLASS(QvQueryEntry, TQList) {}

namespace {
std::int32_t KeyNumber(const std::string& Key, size_t From) {
    const std::string text = Trim(Key.substr(From, 6));
    int value = 0;
    if (!TryStrToInt(text, value)) {
        throw EConvertError(SafeFormat("'%s' ist kein gültiger Integerwert", {text}));
    }
    return value;
}
} // namespace

std::string TQEntry::MakeKey(double L, double B, double H, char SubTyp, const std::string& ArtNr) {
    // no blank before the letter: it is read back at position 21
    const std::string fmt = SafeFormat("%%%ds %%%ds %%%ds%%s%%s", {6, 6, 6});
    // The format is now "%6s %6s %6s%s%s", so the size fields start at offsets 0, 7 and 14 and the
    // letter stands at offset 20.
    return SafeFormat(
        fmt, {DoubleToText(L), DoubleToText(B), DoubleToText(H), std::string(1, SubTyp), ArtNr});
}

void TQEntry::Initialize(const std::string& Key) {
    FKey = Key;
    // Three fields of six, two blanks and the letter make 21 characters; the article number may be
    // empty.
    if (Key.size() < 21) {
        throw EConvertError(SafeFormat("Schlüssel '%s' zu kurz", {Key}));
    }
    FL0 = KeyNumber(Key, 0);
    FB0 = KeyNumber(Key, 7);
    FH0 = KeyNumber(Key, 14);
    FSubTyp = Key[20];
    FArtNr = Key.substr(20);
}

int TQEntryComparer::Compare(const TQEntry& A, const TQEntry& B) const {
    return CompareText(A.FKey, B.FKey);
}

void TQList::Open() {
    QV_ASSERT_MSG(FState == stNone, "TQList.Open");
    FState = stOpen;
}

void TQList::Add(const std::string& Key) {
    QV_ASSERT_MSG(FState == stOpen, "TQList.Add");
    auto e = std::make_unique<TQEntry>();
    e->Initialize(Key);
    // Reached only when the key could be read, so a bad key adds no entry.
    FItems.push_back(std::move(e));
}

void TQList::Close() {
    QV_ASSERT_MSG(FState == stOpen, "TQList.Close");
    FState = stClosed;
    // Entries with equal keys stay in the order in which they were added.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const std::unique_ptr<TQEntry>& A, const std::unique_ptr<TQEntry>& B) {
                         return FComp.Compare(*A, *B) < 0;
                     });
}

void QvQueryEntryInitialize() {
    RegisterRttiTypes<TQEntry, TQEntryComparer, TQList>();
}
