// The pattern table of the bored cuboid lines and the frame destination grid built from a
// pattern.
#include <fstream>
#include <sstream>

#include "QvDocks.h"
#include "QvQuader.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWinDirs.h"

// Turns a profile and a length into a string with one character per raster cell, and turns such a
// string into a grid of places where other parts can dock. The strings come from one shared table
// object, which reads its CSV file at the first lookup; a state field keeps that load from running
// twice. Lookups that miss the table get a generated default string and are told so by the return
// value. The grid locks the '-' cells, then emits one dock for each square block of cells that
// passes its position check.
QV_RTTI_CLASS(QvQuader, TQvQuaderQv::TUkPattern) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderQv::TZukFrameDestGrid) {}

namespace {
std::unique_ptr<TQvQuaderQv::TUkPattern> Pattern;

// The name the log and the messages give the table.
const char* const PatternClassName = "TQvQuaderQv.TUkPattern";

// Lengths beyond this many digits would make patterns of millions of cells.
constexpr std::size_t MaxLengthDigits = 6;

// The six-digit limit also keeps the sum within an int. Empty or overlong text leaves N untouched,
// but a bad character leaves the digits read so far: "12a" returns false with N at 12.
bool TryWholeNumber(const std::string& S, int& N) {
    const std::string t = Trim(S);
    if (t.empty() || t.size() > MaxLengthDigits) {
        return false;
    }
    N = 0;
    for (char c : t) {
        if (c < '0' || c > '9') {
            return false;
        }
        N = N * 10 + (c - '0');
    }
    return true;
}

// Keeps empty fields, so "a;;b" gives three entries, and returns at least one entry even for an
// empty line. ReadCsvText relies on that when it reads cols[0] unchecked.
std::vector<std::string> SplitStrict(const std::string& Line, char C) {
    std::vector<std::string> r;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = Line.find(C, from);
        r.push_back(Line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            return r;
        }
        from = at + 1;
    }
}

bool IsYRX(TQvProfile P) {
    return P >= apYRXMin && P <= apYRXMax;
}

// A lookup leaves no current profile behind, also when it raises.
class TCurrentReset {
public:
    explicit TCurrentReset(std::function<void()> F) : FF(std::move(F)) {}
    ~TCurrentReset() { FF(); }

private:
    std::function<void()> FF;
};
} // namespace

// Usable only between QvQuaderPatternInitialize and QvQuaderPatternFinalize; outside that span the
// pointer is null and the assertion fires.
TQvQuaderQv::TUkPattern& UkPattern() {
    QV_ASSERT_MSG(Pattern != nullptr, "UkPattern: Unit QvQuader nicht gestartet");
    return *Pattern;
}

// ---- TUkPattern ----

std::string TQvQuaderQv::TUkPattern::DefaultPattern(TQvProfile Profil, int Count) {
    // Six cells give "bo--ot", or "b----t" for a YRX profile. The end marks are written last, so a
    // single cell ends up as "t".
    if (Count <= 0) {
        return {};
    }
    std::string p(Count, '-');
    if (!IsYRX(Profil) && Count >= 4) {
        p[1] = 'o';
        p[Count - 2] = 'o';
    }
    p[0] = 'b';
    p[Count - 1] = 't';
    return p;
}

// The key uses the length rounded to a whole number, so 99.6 and 100 find the same entry. Without
// a positive raster the cell count is 0, which leads to an empty pattern.
void TQvQuaderQv::TUkPattern::SetCurrent(TQvProfile Profil, double Length) {
    FCurrProfil = Profil;
    FCurrLen = Length;
    const double r = TQvProfileHelper::Rastermass(Profil);
    FCurrCount = r > 0 ? RoundHalfAwayToInt(Length / r) : 0;
    FCurrKey =
        SafeFormat("%s.%0.4d", {TQvProfileHelper::ShortName(Profil), RoundHalfAwayToInt(Length)});
}

// Going back to sCreated makes the next lookup read the CSV file again.
void TQvQuaderQv::TUkPattern::Reset() {
    FState = sCreated;
    FDict.clear();
    SetCurrent(apNone, 0);
}

// True means the table had the key. On false, Result still holds the default pattern, so a caller
// that wants table entries alone has to check the return value.
bool TQvQuaderQv::TUkPattern::TryGetPattern(TQvProfile Profil, double Length, std::string& Result) {
    Result.clear();
    if (FState == sCreated) {
        InitializeDictFromCsv();
    }
    // The guard clears the profile and the length but not FCurrKey and FCurrCount, which keep the
    // values of the last lookup.
    TCurrentReset reset([this] {
        FCurrProfil = apNone;
        FCurrLen = 0;
    });
    SetCurrent(Profil, Length);
    if (FState == sInitialized) {
        try {
            const auto it = FDict.find(FCurrKey);
            if (it != FDict.end()) {
                Result = it->second;
                return true;
            }
        } catch (const std::exception& x) {
            GlobalLogger().Error(SafeFormat("%s.%s", {PatternClassName, "FlexPattern"}), x);
        }
    }
    Result = DefaultPattern(Profil, FCurrCount);
    return false;
}

void TQvQuaderQv::TUkPattern::InitializeDictFromCsv() {
    if (FState != sCreated) {
        return;
    }
    // Set before reading, so a row that raises does not cause a second load: later lookups work
    // with the rows entered up to that point.
    FState = sInitialized;
    std::string res;
    const std::string file = TryGetAppResDir(res) ? JoinPath3(res, "flex", "QL-ZU.csv") : "";
    if (file.empty() || !FileExists(file)) {
        GlobalLogger().Error(SafeFormat("%s.%s: missing File", {PatternClassName, "InitFromCsv"}) +
                             " \"" + file + "\"");
        // With the file missing, lookups skip the table and return defaults until Reset is called.
        FState = sFinalized;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        ReadCsvText(text.str());
    } catch (const eMinor& x) {
        // The first lookup reports it too; the log keeps it where nobody asks.
        GlobalLogger().Error(SafeFormat("%s.%s", {PatternClassName, "InitFromCsv"}), x);
        throw;
    }
}

void TQvQuaderQv::TUkPattern::ReadCsvText(const std::string& Text) {
    TCurrentReset reset([this] {
        FCurrProfil = apNone;
        FCurrLen = 0;
    });
    // Text passed in directly counts as the load, so a later lookup does not read the file on top
    // of it and run into duplicate keys.
    if (FState == sCreated) {
        FState = sInitialized;
    }
    // AddRow derives the profile from the previous row, so the reading must start with none set.
    FCurrProfil = apNone;
    FCurrLen = 0;
    std::size_t from = 0;
    while (from < Text.size()) {
        std::size_t end = Text.find('\n', from);
        if (end == std::string::npos) {
            end = Text.size();
        }
        std::string line = Text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        from = end + 1;
        const std::vector<std::string> cols = SplitStrict(line, ';');
        int n = 0;
        // Headings and blank lines have no whole number in the first column and are skipped here.
        if (TryWholeNumber(cols[0], n)) {
            AddRow(cols);
        }
    }
}

void TQvQuaderQv::TUkPattern::AddRow(const std::vector<std::string>& Cols) {
    int n = 0;
    TryWholeNumber(Cols[0], n);
    // Rows do not name their profile; a falling length marks the start of the next one. Lengths
    // 100, 200, 100 put the third row under apZUK40T. An equal length stays with the same profile
    // and ends in the duplicate error below.
    if (FCurrProfil == apNone || FCurrLen > n) {
        switch (FCurrProfil) {
        case apNone:
            FCurrProfil = apZUK40D;
            break;
        case apZUK40D:
            FCurrProfil = apZUK40T;
            break;
        case apZUK40T:
            FCurrProfil = apYRX40D;
            break;
        default:
            throw eMinor(SafeFormat("%s: kein weiterer Profil vorgesehen",
                                    {TQvProfileHelper::ShortName(FCurrProfil)}));
        }
    }
    SetCurrent(FCurrProfil, n);
    std::string p(FCurrCount, '-');
    // Cell c comes from column c + 1, since column 0 holds the length. Missing columns leave '-',
    // surplus ones are ignored.
    for (int c = 0; c < FCurrCount && c + 1 < static_cast<int>(Cols.size()); ++c) {
        if (!Trim(Cols[c + 1]).empty()) {
            p[c] = 'o';
        }
    }
    if (!p.empty()) {
        p.front() = 'b';
        p.back() = 't';
    }
    if (!FDict.emplace(FCurrKey, p).second) {
        throw eMinor(SafeFormat("%s: Muster mehrfach definiert", {FCurrKey}));
    }
}

// ---- TZukFrameDestGrid ----

void TQvQuaderQv::TZukFrameDestGrid::Initialize() {
    const int rows = TQvProfileHelper::NRaster(FProfil);
    QV_ASSERT(rows == TQvProfileHelper::NRasterHeight(FProfil));
    const int cols = static_cast<int>(FPattern.size());
    TFrameDestGrid::Initialize(TQvProfileHelper::Rastermass(FProfil), 0, 0, 0, rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The end marks 'b' and 't' count as bores just like 'o'; '-' alone locks a cell.
            SetField(r, c, FPattern[c] == '-' ? kLock : kBore);
        }
    }
}

void TQvQuaderQv::TZukFrameDestGrid::MkFrameDests(TQvElement& Q, TQvDockList& SL, TQvProfile T,
                                                  TQvAlign A) {
    if (Q.Align() == alNone) {
        return;
    }
    QV_ASSERT(!(T >= apKBMin && T <= apKBMax));
    QV_ASSERT(OffsetX() == 0 && OffsetY() == 0 && OffsetZ() == 0);
    const TQvProfile p = TQvProfileHelper::Compatible(FProfil, T);
    const double r = TQvProfileHelper::Rastermass(p);
    QV_ASSERT(!(TQvProfileHelper::NRaster(p) == 1 && Q.NRaster() > 1));
    TQvDock master(Q.Name() + TQvDock::SideText(A), p, A, nullptr, false, false);
    master.SetMasterQv(&Q);
    // The master dock starts on the minus side, so the two plus sides need the shift to the far
    // face.
    if (A == alX) {
        master.Move(Q.Len(), alX);
    } else if (A == alY) {
        master.Move(Q.Wid(), alY);
    }
    const int size = Q.NRaster();
    const TQvAlign across = TQvAlignHelper::AxisIndex(A) == 0 ? alY : alX;
    const TMatrix tm = Q.TM();
    // Columns run along the length and rows across it. With 6 columns and a block size of 2, i
    // runs from 0 to 4; a block larger than the grid gives no docks.
    for (int i = 0; i <= ColCount() - size; ++i) {
        for (int j = 0; j <= RowCount() - size; ++j) {
            if (!CheckPos(i, j, size)) {
                continue;
            }
            std::unique_ptr<TQvElement> e = TQvElement::Clone(master, "");
            std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(e.release()));
            // Both moves are in the cuboid's own coordinates, so they must come before the
            // transform into its placement.
            d->Move(i * r, alZ);
            d->Move(j * r, across);
            d->Transform(tm);
            SL.Add(std::move(d));
        }
    }
}

void QvQuaderPatternInitialize() {
    RegisterRttiTypes<TQvQuaderQv::TUkPattern, TQvQuaderQv::TZukFrameDestGrid>();
    Pattern = std::make_unique<TQvQuaderQv::TUkPattern>();
}

void QvQuaderPatternFinalize() {
    Pattern.reset();
}
