// The bill of materials' grid: sorting, special pairs, merging of equal lines, the total and
// the English texts.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "DbUtils.h"
#include "RtlStrings.h"
#include "Stueckliste.h"
#include "SysLanguageMgr.h"
#include "SysWin.Messages.h"

namespace {

// Splits a summary line at its semicolons after dropping one trailing blank. The result has at
// least eight entries, missing ones empty, so callers may read f[1] to f[7] without checking the
// size.
std::vector<std::string> Fields(const std::string& Line) {
    std::string l = Line;
    if (!l.empty() && l.back() == ' ') {
        l.pop_back();
    }
    std::vector<std::string> f;
    size_t from = 0;
    while (true) {
        const size_t p = l.find(';', from);
        f.push_back(l.substr(from, p == std::string::npos ? std::string::npos : p - from));
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    f.resize(std::max<size_t>(f.size(), 8));
    return f;
}

std::string FirstWordOf(const std::string& S) {
    const std::string t = TrimLeft(S);
    return t.substr(0, t.find(' '));
}

int IntOrZero(const std::string& S) {
    int v = 0;
    return TryStrToInt(Trim(S), v) ? v : 0;
}

std::string Pad(const std::string& S, int N) {
    return PadLeftChar(S, N, U' ');
}

} // namespace

// Keeps the titles in Rows[0] and leaves one blank row behind them. StklFill counts on that title
// row, because it uses row 0 as its sign for "no match".
void TStklForm::StklClear() {
    FSummarySL.clear();
    TStklRow titles = Rows.empty() ? TStklRow{} : Rows[0];
    Rows.assign(2, TStklRow{});
    Rows[0] = titles;
}

// Moves a partner directly behind a line whose description begins with one of four words. A taken
// line is neither written again nor searched for a partner of its own, so the list keeps its
// length and forms pairs, not chains.
void TStklForm::ReorderSpecialPairs() {
    std::vector<std::string> in = FSummarySL;
    std::vector<bool> taken(in.size(), false);
    std::vector<std::string> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        out.push_back(in[i]);
        const std::vector<std::string> f = Fields(in[i]);
        const std::string w = FirstWordOf(f[2]);
        if (w != "Schwertstift" && w != "Glocke" && w != "Kreuz" && w != "RB") {
            continue;
        }
        for (size_t j = i + 1; j < in.size(); ++j) {
            if (taken[j]) {
                continue;
            }
            const std::vector<std::string> g = Fields(in[j]);
            // The partner is the first later line with the same dimensions that is either a
            // "Sonder" article or begins with the same word. "Sonder-5" counts as "Sonder", for
            // only the part before the dash is compared.
            if ((g[1].substr(0, g[1].find('-')) == "Sonder" || FirstWordOf(g[2]) == w) &&
                g[4] == f[4]) {
                taken[j] = true;
                out.push_back(in[j]);
                break;
            }
        }
    }
    FSummarySL = std::move(out);
}

void TStklForm::StklFill() {
    // Step runs once per line, so the steps add up to 5; an empty list must not divide by zero.
    BarStep = FSummarySL.empty() ? 1.0 : 5.0 / static_cast<double>(FSummarySL.size());
    // The sort ignores case and has to precede the pairing, which it would otherwise tear apart.
    std::stable_sort(
        FSummarySL.begin(), FSummarySL.end(),
        [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    ReorderSpecialPairs();
    // Rows by (article, description, dimensions), and "Sonder" rows by (first word,
    // dimensions): the first row of each key, as a scan from the top would find it.
    std::map<std::tuple<std::string, std::string, std::string>, size_t> exact;
    std::map<std::pair<std::string, std::string>, size_t> sonder;
    const std::string coupling1 = TranslateText("Kupplung einfach");
    const std::string coupling2 = TranslateText("Kupplung mit Noppen einfach");
    bool eFlag = false;
    std::int64_t total = 0;
    for (const std::string& line : FSummarySL) {
        std::vector<std::string> f = Fields(line);
        std::string& art = f[1];
        const std::string& bez = f[2];
        std::string& dims = f[4];
        std::string& weight = f[5];
        if (art.find('E') != std::string::npos) {
            eFlag = true;
        }
        // The flag stays set from the first article with an 'E', so couplings on earlier lines
        // keep their number. "12-3" becomes "12-E", or "12-E1" with FBlack. This happens before
        // the lookup, since the article is part of the key.
        if (eFlag && (SameText(bez, coupling1) || SameText(bez, coupling2))) {
            art = art.substr(0, art.find('-')) + "-E" + (FBlack ? "1" : "");
        }
        if (!dims.empty() && dims[0] == 'x') {
            dims.clear();
        }
        if (!weight.empty() && weight[0] == '0') {
            weight.clear();
        }
        size_t row = 0;
        if (auto it = exact.find({art, bez, dims}); it != exact.end()) {
            row = it->second;
        }
        // A "Sonder" row also takes in lines with another article if first word and dimensions
        // agree. When both maps hit, the upper row wins.
        if (auto it = sonder.find({FirstWordOf(bez), dims}); it != sonder.end()) {
            row = row == 0 ? it->second : std::min(row, it->second);
        }
        if (row == 0) {
            ++PosNr;
            Rows.emplace_back();
            PosStr = Pad(IntToStr(PosNr), 3);
            // Taken only after emplace_back, which may move the rows. Starting from PosNr 0 and
            // the two rows of StklClear, the first line fills Rows[1] and the appended row stays
            // blank at the end.
            TStklRow& r = Rows[PosNr];
            r = TStklRow{};
            r[0] = PosStr;
            r[1] = "  1";
            r[2] = art;
            r[3] = bez;
            r[4] = f[3];
            r[5] = dims;
            r[8] = f[7];
            if (weight > std::string(6, ' ')) {
                r[6] = Pad(weight, 5);
                total += IntOrZero(weight);
            }
            exact.emplace(std::make_tuple(art, bez, dims), PosNr);
            if (StartsText("Sonder", art)) {
                sonder.emplace(std::make_pair(FirstWordOf(bez), dims), PosNr);
            }
        } else {
            TStklRow& r = Rows[row];
            r[1] = Pad(IntToStr(IntOrZero(r[1]) + 1), 3);
            int w = 0;
            // A weight is added to the row and to the total together, which keeps the total equal
            // to the sum of the weight column.
            if (r[6] > std::string(6, ' ') && TryStrToInt(Trim(weight), w)) {
                r[6] = Pad(IntToStr(IntOrZero(r[6]) + w), 7);
                total += w;
            }
        }
        Step();
    }
    // One spelling for a name the catalogue writes in capitals in some rows and in mixed case
    // in others ("QUADER LIGHT", "Quader Light"): the mixed-case one.
    std::map<std::string, std::string> spelling;
    for (size_t i = 1; i < Rows.size(); ++i) {
        const std::string& name = Rows[i][3];
        std::string& chosen = spelling[UpperCase(name)];
        if (chosen.empty() || (chosen == UpperCase(chosen) && name != UpperCase(name))) {
            chosen = name;
        }
    }
    for (size_t i = 1; i < Rows.size(); ++i) {
        Rows[i][3] = spelling[UpperCase(Rows[i][3])];
    }
    for (size_t i = 1; i < Rows.size(); ++i) {
        // Sizes named by letter ("K=12 DA=10") keep their spaces, which part them.
        if (Rows[i][5].find('(') == std::string::npos &&
            Rows[i][5].find('=') == std::string::npos) {
            Rows[i][5].erase(std::remove(Rows[i][5].begin(), Rows[i][5].end(), ' '),
                             Rows[i][5].end());
        }
    }
    Rows.resize(Rows.size() + 2);
    Rows.back()[5] = TranslateText("Gesamt-Gewicht kg:");
    // Weights are whole thousandths of a kilogram, rounded here to hundredths: 12345 gives 1235
    // and then "12.35", 1050 gives 105 and "1.05". The sign is handled apart because -50 divided
    // by 100 would lose it.
    const std::int64_t centi = std::llround(static_cast<double>(total) / 10.0);
    const std::int64_t mag = centi < 0 ? -centi : centi;
    const std::string frac = IntToStr(mag % 100);
    const std::string kg =
        (centi < 0 ? "-" : "") + IntToStr(mag / 100) + "." + (frac.size() < 2 ? "0" + frac : frac);
    Rows.back()[6] = Pad(kg, 7);
    Rows.resize(Rows.size() + 1);
    if (CurrentLanguage() == lmEnglish) {
        EnglishTexts();
    }
}

void TStklForm::EnglishTexts() {
    for (size_t i = 1; i < Rows.size(); ++i) {
        TStklRow& r = Rows[i];
        TSysQuery* ds = nullptr;
        if (!r[2].empty() && FindArticle(r[2], ds)) {
            r[3] = ds->FieldByName("EBezeichnung").AsString();
            r[5] = ds->FieldByName("EDims").AsString();
        } else {
            r[3] = TranslateText(r[3]);
            r[5] = TranslateText(r[5]);
        }
        // Closed only after the fields have been read, so that the next row starts with a closed
        // query.
        if (ArticleQuery().Active()) {
            ArticleQuery().Close();
        }
    }
}
