// The cable-crossing optimisation of the CNC bases.
#include "FCncOptimierung.h"

#include <algorithm>

#include "RtlStrings.h"
#include "SysGeom2D.h"
#include "SysRtti.h"
#include "SysWin.h"

QV_RTTI_CLASS(FCncOptimierung, TCncOptiForm) {}

namespace {
// Proper crossings only: touching at an end point is not crossing.
constexpr double kCrossMargin = 1e-8;

// A whole decimal number; hexadecimal and anything else read as 0.
int IdField(std::string& Rest) {
    // NextToken cuts the field off the front of Rest, so successive calls read the fields from
    // left to right.
    const std::string t = NextToken(Rest, Rest, '\t');
    const std::size_t from = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // An empty field or a lone sign has no digits and gives 0; "-12" passes as -12.
    if (from == t.size() || !std::all_of(t.begin() + static_cast<std::ptrdiff_t>(from), t.end(),
                                         [](char C) { return C >= '0' && C <= '9'; })) {
        return 0;
    }
    return StrToIntDef(t, 0);
}

double CoordField(std::string& Rest) {
    return StrToFloatDotDef(NextToken(Rest, Rest, '\t'), false, 0);
}
} // namespace

bool TCncOptiForm::CablesCross(const TCncOptCable2D& A, const TCncOptCable2D& B) {
    TVector2D x;
    return SegmentsIntersect2D(A.HomeV(), A.DestV(), B.HomeV(), B.DestV(), x, kCrossMargin, false);
}

// A line holds home, destination and fixed id, then x and y of the home and of the destination,
// separated by tabs. Cable i belongs to line i, which SwapHomes relies on.
void TCncOptiForm::InitStructure() {
    FCArr.clear();
    const int n = FCNCList ? FCNCList->Count() : 0;
    FCArr.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string rest = FCNCList->Strings(i);
        const int home = IdField(rest);
        const int dest = IdField(rest);
        const int fix = IdField(rest);
        const double hx = CoordField(rest), hy = CoordField(rest);
        const double dx = CoordField(rest), dy = CoordField(rest);
        FCArr.push_back(std::make_unique<TCncOptCable2D>(home, dest, fix, TVector2D{hx, hy},
                                                         TVector2D{dx, dy}));
    }
    FNCross = CountCrossings();
}

int TCncOptiForm::CountCrossings() const {
    int n = 0;
    for (std::size_t i = 0; i < FCArr.size(); ++i) {
        // Starting at i + 1 counts each pair once and no cable with itself.
        for (std::size_t j = i + 1; j < FCArr.size(); ++j) {
            n += CablesCross(*FCArr[i], *FCArr[j]) ? 1 : 0;
        }
    }
    return n;
}

int TCncOptiForm::CrossingsOf(std::size_t I, std::size_t Without) const {
    int n = 0;
    for (std::size_t k = 0; k < FCArr.size(); ++k) {
        // The caller adds the pair I, J itself, as it would otherwise be counted from both sides.
        if (k != I && k != Without && CablesCross(*FCArr[I], *FCArr[k])) {
            ++n;
        }
    }
    return n;
}

// The exchange is its own inverse: a second call with the same indices restores cables and list
// objects.
void TCncOptiForm::SwapHomes(std::size_t I, std::size_t J) {
    TCncOptCable2D& a = *FCArr[I];
    TCncOptCable2D& b = *FCArr[J];
    const int ida = a.HomeId();
    // A copy, since HomeV returns a reference into the cable that SetHome is about to overwrite.
    const TVector2D ha = a.HomeV();
    a.SetHome(b.HomeId(), b.HomeV());
    b.SetHome(ida, ha);
    const int li = static_cast<int>(I), lj = static_cast<int>(J);
    TObject* oi = FCNCList->Objects(li);
    const bool owns = FCNCList->OwnsObjects();
    // Between the two SetObject calls one object stands in both lines and the other in none, so
    // the list must not own them meanwhile. The former setting is put back afterwards.
    FCNCList->SetOwnsObjects(false);
    FCNCList->SetObject(li, FCNCList->Objects(lj));
    FCNCList->SetObject(lj, oi);
    FCNCList->SetOwnsObjects(owns);
}

// Only cables I and J change in a trial exchange, so the count after it is the count before
// with their pairs taken again: a trial costs a pass over the cables, not over all pairs.
bool TCncOptiForm::FindBestSwap(std::size_t& BestI, std::size_t& BestJ) {
    int best = FNCross;
    bool chosen = false;
    for (std::size_t i = 0; i < FCArr.size(); ++i) {
        for (std::size_t j = i + 1; j < FCArr.size(); ++j) {
            // Only pairs that cross now and whose fixed ids are both 0 are tried.
            if (FCArr[i]->FixId() != 0 || FCArr[j]->FixId() != 0 ||
                !CablesCross(*FCArr[i], *FCArr[j])) {
                continue;
            }
            // The 1 is the pair itself, which is known to cross here.
            const int before = CrossingsOf(i, j) + CrossingsOf(j, i) + 1;
            SwapHomes(i, j);
            const int after =
                CrossingsOf(i, j) + CrossingsOf(j, i) + (CablesCross(*FCArr[i], *FCArr[j]) ? 1 : 0);
            // With 7 crossings in all, 4 of them before and 2 after the exchange, the new total is
            // 7 - 4 + 2 = 5.
            const int c = FNCross - before + after;
            // Strictly less: of equal exchanges the first stays, and one that gains nothing is not
            // taken.
            if (c < best) {
                best = c;
                BestI = i;
                BestJ = j;
                chosen = true;
            }
            // Takes the trial back, so that the next pair starts from the same state.
            SwapHomes(i, j);
        }
    }
    if (chosen) {
        // The count already stands for the exchanged state; the caller must carry out the exchange
        // with BestI and BestJ.
        FNCross = best;
    }
    return chosen;
}

void TCncOptiForm::DoStep() {
    if (FNCross <= 0) {
        return;
    }
    std::size_t i = 0, j = 0;
    if (FindBestSwap(i, j)) {
        SwapHomes(i, j);
    } else {
        // The sign marks the end and keeps the remaining number: 3 crossings that cannot be
        // lowered become -3.
        FNCross = -FNCross;
    }
}

void ExecCncOptimierung(TStringList& List) {
    TCncOptiForm opt;
    opt.SetCNCList(&List);
    opt.InitStructure();
    // Ends for certain, as each step either lowers the count or makes it negative.
    while (opt.NCross() > 0) {
        opt.DoStep();
    }
}
