/*
 * Writes the elements of a container into an ini file and works out which of them touch.
 * WritePartList writes the elements first, then collects them for WriteConnections, which drops
 * the unsuitable ones and compares the rest pair by pair. LaterNeighbours narrows the pairs by
 * extents, RelationCode turns the position of two elements into a letter, and ThirdMember may
 * extend a pair to a triple. Connections refer to elements by IdQVX, so elements whose number is 0
 * cannot appear in them. The running count is passed by reference and numbers the sections.
 */
#include "QvPartList.h"

#include <algorithm>

#include "IAComm.h"
#include "QvBase.h"
#include "QvPassStueck.h"
#include "QvUtils.h"
#include "SysIniFile.h"
#include "SysWin.h"

namespace {

bool TakesPart(TQvElement& E) {
    if (E.Tagged(tgNoVerbinder) || E.ShowMode() != TQvElement::smaShow || E.IdQVX() == 0) {
        return false;
    }
    // Containers are left out because their parts are examined singly; a TQvCustomPassstueck is
    // the exception and takes part as one piece.
    return !E.IsContainer() || dynamic_cast<TQvCustomPassstueck*>(&E) != nullptr;
}

TQvElement& BasePart(TQvElement& E) {
    auto* p = dynamic_cast<TQvCustomPassstueck*>(&E);
    return p && p->Base() ? *p->Base() : E;
}

void WriteConnection(TSysIniFile& Ini, int& Count, const std::string& Code,
                     const std::vector<TQvElement*>& Members) {
    // Counted up before use, so a Count of 0 gives section "VB1" first. Members are numbered from
    // 1 too: a pair fills E1 and E2, a triple also E3.
    ++Count;
    const std::string section = "VB" + IntToStr(Count);
    Ini.WriteString(section, "Typ", Code);
    for (std::size_t k = 0; k < Members.size(); ++k) {
        const std::string n = IntToStr(static_cast<int>(k) + 1);
        Ini.WriteInteger(section, "E" + n, Members[k]->IdQVX());
        Ini.WriteString(section, "Info" + n,
                        SafeFormat("%s %s", {Members[k]->ClassName(), Members[k]->TreeInfo()}));
    }
}

// An element's extents on the three axes, joined with its base part's.
struct TExtent {
    double Min[3], Max[3];
};

// Far beyond the search's tolerance: elements apart by more on one axis have no relation.
constexpr double NearMargin = 1.0;

// The union is needed because WriteConnections measures a pair once against the base part and once
// against the element itself; a narrower extent could drop a pair too early. An element from 0 to
// 10 with a base from 8 to 30 counts as 0 to 30.
TExtent ExtentOf(TQvElement& E) {
    TExtent x;
    TQvElement& b = BasePart(E);
    const TQvAlign axes[3] = {alX, alY, alZ};
    for (int k = 0; k < 3; ++k) {
        x.Min[k] = std::min(E.NMinus(axes[k]), b.NMinus(axes[k]));
        x.Max[k] = std::max(E.NPlus(axes[k]), b.NPlus(axes[k]));
    }
    return x;
}

bool Near(const TExtent& A, const TExtent& B) {
    for (int k = 0; k < 3; ++k) {
        // The differences are gaps, negative where the extents overlap. With one element ending at
        // 10, another starting at 11 is still near, one starting at 11.5 is not.
        if (A.Min[k] - B.Max[k] > NearMargin || B.Min[k] - A.Max[k] > NearMargin) {
            return false;
        }
    }
    return true;
}

// For every position the later positions near it, ascending: the pairs the search examines
// are these, found by a sweep along X instead of over all pairs.
std::vector<std::vector<std::size_t>> LaterNeighbours(const std::vector<TQvElement*>& L) {
    std::vector<TExtent> ext;
    ext.reserve(L.size());
    for (TQvElement* e : L) {
        ext.push_back(ExtentOf(*e));
    }
    // Holds list positions sorted by lower X bound. The list and ext keep their order, so
    // positions stay valid as indexes into both.
    std::vector<std::size_t> order(L.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ext[a].Min[0] < ext[b].Min[0]; });
    std::vector<std::vector<std::size_t>> r(L.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        const std::size_t i = order[p];
        // Starts ascend along the sweep, so the first one beyond the end plus the margin ends the
        // search: for an element from 0 to 10, nothing starting after 11 can be near.
        for (std::size_t q = p + 1;
             q < order.size() && ext[order[q]].Min[0] <= ext[i].Max[0] + NearMargin; ++q) {
            const std::size_t j = order[q];
            if (Near(ext[i], ext[j])) {
                // The sweep meets a pair in X order, but it is filed under the smaller list
                // position: 7 and 3 become entry 7 in r[3].
                r[std::min(i, j)].push_back(std::max(i, j));
            }
        }
    }
    for (auto& n : r) {
        // Restores list order after the sweep. The numbering of the connections and the choice of
        // the first fitting third member depend on it.
        std::sort(n.begin(), n.end());
    }
    return r;
}

// The first element after J near A that joins A and B as a third member; null without one.
TQvElement* ThirdMember(const std::vector<TQvElement*>& L, const std::vector<std::size_t>& NearA,
                        std::size_t J, TQvElement& A, TQvElement& B) {
    for (std::size_t k : NearA) {
        // Keeps the members of a triple in ascending list order, so that it is not reached again
        // from another pair of its members.
        if (k <= J) {
            continue;
        }
        TQvElement& c = *L[k];
        // The candidate must relate to both A and B, edge contact included, and must itself give
        // "S" towards at least one of them.
        if (!RelationCode(A, c, true).empty() && !RelationCode(B, c, true).empty() &&
            (RelationCode(c, A, true) == "S" || RelationCode(c, B, true) == "S")) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

// The letter is seen from X and can change when the arguments are swapped. Take X along alX,
// touching Y along alY on the X axis only and overlapping it on the other two: X gives "S", while
// Y gives "M", or "E" if it has a cover overlap along its own axis.
std::string RelationCode(TQvElement& X, TQvElement& Y, bool AllowX) {
    const TQvAlign mx = TQvAlignHelper::Positive(X.Align());
    const TQvAlign my = TQvAlignHelper::Positive(Y.Align());
    std::string code = "M";
    int touching = 0, overlapping = 0;
    for (TQvAlign axis : {alX, alY, alZ}) {
        switch (X.Orientation(Y, axis)) {
        case orLeftbound:
        case orRightBound:
            ++touching;
            if (axis == mx) {
                code = "S";
            } else if (mx == my) {
                code = "P";
            }
            break;
        case orLeftOverlapCover:
        case orRightOverlapCover:
            ++overlapping;
            if (axis == mx) {
                code = "E";
            }
            break;
        // A gap on an axis counts for neither sum, so the totals cannot reach three and the result
        // is empty.
        case orLeft:
        case orRight:
        case orNone:
            break;
        // Every other orientation is an overlap that leaves the letter unchanged.
        default:
            ++overlapping;
            break;
        }
    }
    if (touching == 1 && overlapping == 2) {
        return code;
    }
    if (touching == 2 && overlapping == 1 && AllowX) {
        return "X";
    }
    return "";
}

void WriteConnections(std::vector<TQvElement*>& Elements, TSysIniFile& IniFile, int& Count) {
    // Named so that it lives to the end of the function and covers all RelationCode calls below; a
    // temporary would be gone at once.
    const TEpsOrientationScope eps(0.1);
    // Must precede the neighbour search, whose results are positions in the filtered list. The
    // caller's vector is changed.
    std::erase_if(Elements, [](TQvElement* E) { return !E || !TakesPart(*E); });
    const std::vector<std::vector<std::size_t>> near = LaterNeighbours(Elements);
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        for (std::size_t j : near[i]) {
            TQvElement& a = *Elements[i];
            TQvElement& b = *Elements[j];
            const std::string r1 = RelationCode(a, BasePart(b), false);
            if (r1.empty()) {
                continue;
            }
            const std::string r2 = RelationCode(b, a, false);
            if (r1 == "S" || r2 == "S") {
                // A triple replaces the pair. Its first two letters are computed anew with "X"
                // allowed and without the base part; the closing "S" matches what ThirdMember
                // demands of the third element.
                if (TQvElement* c = ThirdMember(Elements, near[i], j, a, b)) {
                    WriteConnection(IniFile, Count,
                                    RelationCode(a, b, true) + RelationCode(b, a, true) + "S",
                                    {&a, &b, c});
                    continue;
                }
            }
            WriteConnection(IniFile, Count, r1 + r2, {&a, &b});
        }
    }
}

void WritePartList(TQvContainer& Container, const std::string& FileName, bool CalcVB) {
    int n = 0;
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    ini.EraseSectionFamily("Qv");
    Container.WriteQVX(ini, n);
    ini.WriteInteger("Qv", "N", n);
    ini.WriteInteger("Qv", "Precision", 8);
    ini.WriteString("Qv", "App", AppInfoText);
    // Erased even when no connections are wanted, so that none from an earlier element list remain
    // beside the new one.
    ini.EraseSectionFamily("VB");
    if (!CalcVB) {
        return;
    }
    std::vector<TQvElement*> elements;
    Container.ForEachElementDo([&](TQvElement& E) { elements.push_back(&E); }, true);
    int count = 0;
    WriteConnections(elements, ini, count);
    ini.WriteInteger("VB", "N", count);
}
