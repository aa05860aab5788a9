// STEP copies of special parts, the shared pool of final article numbers, the mirror pairs of
// fitting pieces, and the solid and rib-body records.
#include <sys/file.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include "CADOutput.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {
// Always returns at least one field, and a closing semicolon adds an empty one: "a;b;" gives "a",
// "b" and "".
std::vector<std::string> SplitFields(const std::string& S) {
    std::vector<std::string> f;
    size_t p = 0;
    while (true) {
        const size_t e = S.find(';', p);
        f.push_back(S.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (e == std::string::npos) {
            break;
        }
        p = e + 1;
    }
    return f;
}

// A file that cannot be opened gives an empty text, the same as an empty file, so callers test for
// existence where the difference matters to them.
std::string ReadFileBytes(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a temporary file beside the target and renames it over the target. Readers therefore see
// either the old or the new content, never a half-written file.
bool WriteFileBytesAtomic(const std::string& Name, const std::string& Bytes) {
    const std::string tmp = Name + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << Bytes;
        out.flush();
        // Checked after the flush, so that a full disk is noticed here and a truncated file cannot
        // replace the good one.
        if (!out) {
            DeleteFileQuiet(tmp);
            return false;
        }
    }
    return std::rename(tmp.c_str(), Name.c_str()) == 0;
}

// Holds the lock file beside the pool for the whole read, change and write.
class TPoolLock {
public:
    explicit TPoolLock(const std::string& Pool) {
        // The lock sits on a separate file because the pool itself is replaced by a rename, which
        // would leave a lock on the old file. O_CLOEXEC keeps programs started meanwhile from
        // inheriting the descriptor and holding the lock on.
        FFd = ::open((Pool + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Waits until another holder lets go; only a real error leads to the exception.
        if (FFd < 0 || ::flock(FFd, LOCK_EX) != 0) {
            throw TCadPool::eMinor(SafeFormat("Pooldatei \"%s\" kann nicht gesperrt werden: %s",
                                              {Pool, LastSystemErrorText()}));
        }
    }
    ~TPoolLock() {
        ::flock(FFd, LOCK_UN);
        ::close(FFd);
    }
    // A copy would unlock and close the same descriptor a second time.
    TPoolLock(const TPoolLock&) = delete;
    TPoolLock& operator=(const TPoolLock&) = delete;

private:
    int FFd = -1;
};

std::string TwoDigits(int N) {
    // 7 becomes "07"; negative numbers and those from 10 on stay as they are, so -1 gives "-1",
    // which matches no adaptation.
    return N < 10 && N >= 0 ? "0" + std::to_string(N) : std::to_string(N);
}

// The adaptation number in a STEP file name or a group name ("Ada-01a Bolzen Bohrung"): the
// digits after "Ada-", so that a folder "Ada-3" is found as well as "Ada-03".
int AdaNumberIn(const std::string& FileName) {
    const size_t p = FileName.find("Ada-");
    if (p == std::string::npos) {
        return 0;
    }
    size_t e = p + 4;
    // Reads three digits at most and stops at the first other character: "Ada-01a" gives 1. A name
    // without "Ada-" or without digits behind it gives 0.
    while (e < FileName.size() && e < p + 7 && FileName[e] >= '0' && FileName[e] <= '9') {
        ++e;
    }
    return StrToIntDef(FileName.substr(p + 4, e - p - 4), 0);
}

double DotNumber(const std::string& S) {
    return StrToFloatDotDef(S, false, 0);
}
} // namespace

// ---- pool lines ----

void TPoolLine::SetField(int I, const std::string& V) {
    // There is no range check; the index must lie within the fields, and ParsePoolLines guarantees
    // 0 to 6.
    Fields[static_cast<size_t>(I)] = V;
    Changed = true;
}

std::string TPoolLine::JoinFields() const {
    std::string s;
    // Semicolons stand only between fields, which makes this the reverse of SplitFields.
    for (size_t i = 0; i < Fields.size(); ++i) {
        s += (i ? ";" : "") + Fields[i];
    }
    return s;
}

// Blank lines inside the text stay as entries, so an index into the result is the position of the
// line in the file. The mirror pairs store such an index.
std::vector<TPoolLine> ParsePoolLines(const std::string& Text) {
    std::vector<TPoolLine> res;
    size_t p = 0;
    while (p < Text.size()) {
        size_t e = Text.find('\n', p);
        std::string l = Text.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? Text.size() : e + 1;
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        TPoolLine line;
        // Keeps the line as read, while the fields below are trimmed; FirstFreeLine still tests
        // this raw text.
        line.Raw = l;
        for (const std::string& f : SplitFields(l)) {
            line.Fields.push_back(Trim(f));
        }
        // Short lines are filled up to seven fields, so that fields 0 to 6 can be read and set
        // without asking for the count.
        line.Fields.resize(std::max<size_t>(line.Fields.size(), 7));
        res.push_back(std::move(line));
    }
    return res;
}

// Accepts 1 to 12 digits followed by letters, 16 characters at most: "4711" and "4711R" pass,
// while "R12", "12/3" and an empty text do not.
bool IsPlainArticleNumber(const std::string& S) {
    size_t i = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
        ++i;
    }
    if (i == 0 || i > 12) {
        return false;
    }
    while (i < S.size() && ((S[i] >= 'A' && S[i] <= 'Z') || (S[i] >= 'a' && S[i] <= 'z'))) {
        ++i;
    }
    return i == S.size() && S.size() <= 16;
}

// Runs Change on freshly read lines and writes the whole pool back. The lock object lives until
// the return, so reading, changing and writing form one step for other instances.
bool TCadPool::Update(const std::string& FileName,
                      const std::function<bool(std::vector<TPoolLine>&)>& Change) {
    TPoolLock lock(FileName);
    // Read again under the lock: another instance may have drawn a number meanwhile.
    std::vector<TPoolLine> lines =
        ParsePoolLines(DecodeText(ReadFileBytes(FileName), TTextEncoding::Utf8));
    // False leaves the file untouched, even if lines were altered. What Change did to variables of
    // its caller stays, which is how a number already known gets out without a write.
    if (!Change(lines)) {
        return false;
    }
    std::string text;
    for (const TPoolLine& l : lines) {
        // The pool is stored in Windows-1252 with CRLF line ends, whatever ends were read.
        text += Utf8ToWin1252(l.Text()) + "\r\n";
    }
    if (!WriteFileBytesAtomic(FileName, text)) {
        throw eMinor(SafeFormat("Pooldatei \"%s\" kann nicht geschrieben werden: %s",
                                {FileName, LastSystemErrorText()}));
    }
    return true;
}

// ---- STEP copies ----

std::string RenameStepProduct(const std::string& Text, const std::string& Name) {
    // One CRLF anywhere decides the line ends of the whole result.
    const bool crlf = Text.find("\r\n") != std::string::npos;
    // An apostrophe inside a STEP string is written twice, so "a'b" becomes "a''b".
    const std::string q = StringReplace(Utf8ToWin1252(Name), "'", "''");
    std::string out;
    out.reserve(Text.size() + 64);
    size_t p = 0;
    bool dropping = false;
    while (p < Text.size()) {
        const size_t e = Text.find('\n', p);
        std::string l = Text.substr(p, e == std::string::npos ? std::string::npos : e - p);
        const bool lastHasEnd = e != std::string::npos;
        p = e == std::string::npos ? Text.size() : e + 1;
        // A carriage return belongs to the line end only before a line feed; one at the very
        // end of the file is text and stays.
        if (lastHasEnd && !l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        const std::string eol = lastHasEnd ? (crlf ? "\r\n" : "\n") : "";
        if (dropping) {
            // The rest of the entity ends with the line that closes it.
            dropping = TrimRight(l).empty() || TrimRight(l).back() != ';';
            continue;
        }
        // Only a product numbered #7 is renamed; a text without such an entity keeps its lines.
        if (PosText("#7 = PRODUCT(", l) != std::string::npos) {
            const std::string t = TrimRight(l);
            // The entity may run over several lines. The replacement is complete in itself, so the
            // old lines are dropped up to and including the one that ends with a semicolon.
            dropping = t.empty() || t.back() != ';';
            out += "#7 = PRODUCT('" + q + "', '" + q + "', '', (#8));" + eol;
            continue;
        }
        out += l + eol;
    }
    return out;
}

// Finds the target path for Source, from the pool when final numbers are on, and writes the file
// there with its product renamed to the target's base name. On false the callers write no StepName
// record.
bool TCADOutForm::TryPrepareStepName(const std::string& Source, const std::string& Typ,
                                     std::string& Dest) {
    if (!FileExists(Source)) {
        ReportStatus("#Error in %s: could find sourcefile \"%s\"", {"TryPrepareStepName", Source});
        return false;
    }
    if (!TryGetStepName(Source, Typ, Dest)) {
        return false;
    }
    const int n = AdaNumberIn(Source);
    if (FSetup.FinalNumbers && PoolExists()) {
        // Fitting pieces take the path that lets mirror partners share a number. If it fails, Dest
        // is empty and the method ends in false; a special part without a number keeps the path
        // from TryGetStepName.
        if (FirstToken(Typ, 0) == "PS") {
            Dest = FittingPiecePath(Dest, Typ, n);
        } else {
            const std::string d = SpecialPartPath(Dest, Typ, n);
            if (!d.empty()) {
                Dest = d;
            }
        }
    }
    bool copied = false;
    if (!Dest.empty()) {
        try {
            // An exception while creating the folder or copying counts as a failed copy and is
            // reported below in the same way.
            ForceFileFolderPath(Dest);
            copied = CopyFileToTarget(Source, Dest, false);
        } catch (const Exception&) {
            copied = false;
        }
    }
    if (!copied) {
        ReportStatus("#Error in %s: could not copy file \"%s\" to \"%s\"",
                     {"TryPrepareStepName", Source, Dest});
        ReportStatus("#Error is \"%s\":", {LastSystemErrorText()});
    }
    // A failed copy alone does not end the method: if the target exists already, its content is
    // replaced from Source below.
    if (Dest.empty() || !FileExists(Dest)) {
        ReportStatus("#Error in %s: could not find destfile \"%s\"", {"TryPrepareStepName", Dest});
        return false;
    }
    // Reads Source again instead of the copy, so the renaming starts from the original text even
    // when an older target was left in place.
    const std::string text = RenameStepProduct(ReadFileBytes(Source), FileBaseName(Dest));
    if (!WriteFileBytesAtomic(Dest, text)) {
        ReportStatus("#Error in %s: could not copy file \"%s\" to \"%s\"",
                     {"TryPrepareStepName", Source, Dest});
        return false;
    }
    return true;
}

// ---- the pool ----

bool TCADOutForm::PoolExists() {
    if (FileExists(FSetup.PoolFile)) {
        return true;
    }
    if (FSetup.OnPoolMissing) {
        // The callers ask for FinalNumbers first, so the message about a missing pool appears only
        // when final numbers are wanted.
        FSetup.OnPoolMissing(SafeFormat("Keine Pooldatei \"%s\" vorhanden!", {FSetup.PoolFile}));
    }
    return false;
}

// Returns the index of the first line that can be drawn, or -1 after a message. The index holds
// only for the lines of the current update.
int TCADOutForm::FirstFreeLine(std::vector<TPoolLine>& Lines) {
    for (size_t i = 0; i < Lines.size(); ++i) {
        const TPoolLine& l = Lines[i];
        const size_t semi = l.Raw.find(';');
        // Passes over lines without a semicolon and lines with nothing but empty fields behind the
        // number. Being free takes PoolFreeMark, not emptiness.
        if (semi == std::string::npos || CompareStr(l.Raw.substr(semi + 1), ";;;;;") <= 0) {
            continue;
        }
        if (l.Field(1) != PoolFreeMark) {
            continue;
        }
        // Numbers become file names.
        if (!IsPlainArticleNumber(l.Field(0))) {
            ReportStatus("Ungültige Nummer \"%s\" in der Pooldatei übergangen", {l.Field(0)});
            continue;
        }
        return static_cast<int>(i);
    }
    ReportStatus("keine freie Nummer gefunden!", {});
    return -1;
}

void TCADOutForm::FillPoolLine(TPoolLine& L, const std::string& Dest,
                               const std::string& Description) {
    std::string before = FSetup.PrjFile, after;
    SplitAtLast(FSetup.PrjFile, "_", before, after);
    // The folder replaces PoolFreeMark, which takes the line out of FirstFreeLine. DrawPoolNumber
    // and ReleasePool find the line again by the same folder text.
    L.SetField(1, ExtractFilePath(Dest));
    L.SetField(2, Description);
    L.SetField(3, FileBaseName(Dest));
    L.SetField(4, before);
    L.SetField(5, after);
    // User and date are appended to what the field already holds.
    L.SetField(6, L.Field(6) + "  " + FSetup.UserName + " " +
                      (FSetup.Today ? FSetup.Today() : std::string()));
}

// Returns the number already held by the same folder and description, with Known set, or takes the
// first free line. The result is empty when no line is free.
std::string TCADOutForm::DrawPoolNumber(const std::string& Dest, const std::string& Description,
                                        bool& Known) {
    Known = false;
    std::string number;
    TCadPool::Update(FSetup.PoolFile, [&](std::vector<TPoolLine>& lines) {
        for (const TPoolLine& l : lines) {
            if (l.Field(1) == ExtractFilePath(Dest) && l.Field(2) == Description &&
                IsPlainArticleNumber(l.Field(0))) {
                Known = true;
                number = l.Field(0);
                // The number is already in the pool, so nothing needs writing.
                return false;
            }
        }
        const int f = FirstFreeLine(lines);
        if (f < 0) {
            return false;
        }
        FillPoolLine(lines[static_cast<size_t>(f)], Dest, Description);
        number = lines[static_cast<size_t>(f)].Field(0);
        return true;
    });
    return number;
}

std::string TCADOutForm::SpecialPartPath(const std::string& Dest, const std::string& Typ,
                                         int AdaNr) {
    bool known = false;
    const std::string number =
        DrawPoolNumber(Dest, Typ + "-" + GetDimsFromAda(FindAdaptation(AdaNr), Typ), known);
    return number.empty() ? std::string() : JoinPath(OutputDir(), number + BlackSuffix() + ".stp");
}

// Draws one number for a fitting piece and its mirror partner, the piece on the R side getting an
// "R" behind it. The cross list carries the number from the first piece to the second.
std::string TCADOutForm::FittingPiecePath(const std::string& Dest, const std::string& Typ,
                                          int AdaNr) {
    const std::string nn = TwoDigits(AdaNr);
    std::string number;
    TCadPool::Update(FSetup.PoolFile, [&](std::vector<TPoolLine>& lines) {
        const int f = FirstFreeLine(lines);
        auto c =
            std::find_if(FRPSCrosslinkList.begin(), FRPSCrosslinkList.end(),
                         [&](const std::string& s) { return s.starts_with("Ada-" + nn + ";"); });
        // A piece that BuildCrossList left out has no entry, so it gets no number and the result
        // is an empty path.
        if (f < 0 || c == FRPSCrosslinkList.end()) {
            return false;
        }
        const std::vector<std::string> fields = SplitFields(*c);
        // Counts from 1. Fields 1 to 6 come from BuildCrossList, 7 is the partner tag such as
        // "R2", and 8 is the drawn number with its pool line, such as "N4711/5". Beyond the end it
        // gives an empty text.
        auto field = [&](size_t i) { return i <= fields.size() ? fields[i - 1] : std::string(); };
        const std::string side = field(5) == "R" ? "R" : "";
        TPoolLine& free = lines[static_cast<size_t>(f)];
        if (field(8).starts_with("N")) {
            // The mirror partner drew the number already.
            std::string num, idx;
            SplitAtFirst(field(8).substr(1), "/", num, idx);
            const int i = StrToIntDef(idx, -1);
            // The pool was read anew since the partner drew its number, so the stored index is
            // checked against the present lines before use.
            if (i < 0 || i >= static_cast<int>(lines.size()) || !IsPlainArticleNumber(num)) {
                return false;
            }
            TPoolLine& l = lines[static_cast<size_t>(i)];
            // The partner's line is kept and only its description grows, so one pool line names
            // both pieces.
            l.SetField(2, l.Field(2) + SafeFormat(" %s%s", {Typ, nn}));
            number = num + side;
            return true;
        }
        const std::string plain = free.Field(0);
        const std::string tag = field(7);
        // A letter and one or two digits; the tag has no leading zero, hence TwoDigits for the
        // search in the list.
        if ((tag.size() == 2 || tag.size() == 3) && (tag[0] == 'R' || tag[0] == 'L')) {
            const std::string partner = "Ada-" + TwoDigits(StrToIntDef(tag.substr(1), -1)) + ";";
            for (std::string& s : FRPSCrosslinkList) {
                if (s.starts_with(partner)) {
                    s += SafeFormat("N%s/%d;", {plain, f});
                }
            }
        } else {
            *c += SafeFormat("nul;N%s/%d;", {plain, f});
        }
        FillPoolLine(free, Dest, SafeFormat("%s%s ", {Typ, nn}));
        number = plain + side;
        return true;
    });
    return number.empty() ? std::string() : JoinPath(OutputDir(), number + BlackSuffix() + ".stp");
}

void TCADOutForm::ReleasePool() {
    if (!FSetup.FinalNumbers || !PoolExists()) {
        return;
    }
    // The closing delimiter is needed to match field 1, which FillPoolLine takes from
    // ExtractFilePath.
    const std::string folder = IncludeTrailingPathDelimiter(OutputDir());
    // Ask outside the lock, then free under it the lines that still belong to this design.
    std::set<std::string> release;
    for (const TPoolLine& l :
         ParsePoolLines(DecodeText(ReadFileBytes(FSetup.PoolFile), TTextEncoding::Utf8))) {
        if (l.Field(1) == folder &&
            UiHook().AskYesNo("Eintrag in Pooldatei schon vorhanden! Löschen?", l.Field(0))) {
            release.insert(l.Field(0));
        }
    }
    if (release.empty()) {
        return;
    }
    TCadPool::Update(FSetup.PoolFile, [&](std::vector<TPoolLine>& lines) {
        bool changed = false;
        for (TPoolLine& l : lines) {
            // The folder is tested again because another instance may have changed the pool while
            // the questions were open.
            if (l.Field(1) == folder && release.contains(l.Field(0))) {
                // The mark makes the line available to FirstFreeLine again; the number in field 0
                // stays and the remaining fields are emptied.
                l.SetField(1, PoolFreeMark);
                for (int i = 2; i <= 6; ++i) {
                    l.SetField(i, "");
                }
                changed = true;
            }
        }
        return changed;
    });
}

// ---- mirror pairs ----

void TCADOutForm::BuildCrossList() {
    FRPSCrosslinkList.clear();
    for (const TCadAdaptation& a : FSetup.Adaptations) {
        if (!a.Aktiv || a.CrossExcluded) {
            continue;
        }
        const double y = DotNumber(a.FY);
        // The sign of Y gives the side, with values within a millionth of zero counted as the
        // middle: -250 is "L", 250 is "R" and 0 is "N".
        const char* side = y < -1e-6 ? "L" : y > 1e-6 ? "R" : "N";
        // A typical entry is "Ada-03;100;-250;0;L;True;". The closing semicolon matters, because
        // MirrorCheck and FittingPiecePath append further fields directly behind it.
        FRPSCrosslinkList.push_back(
            SafeFormat("Ada-%s;%s;%s;%s;%s;%s;",
                       {TwoDigits(a.Nr), a.FX, a.FY, a.FZ, side, BoolToText(a.Spiegeln)}));
    }
    // Two-digit numbers let the text order follow the numeric order up to 99.
    std::sort(FRPSCrosslinkList.begin(), FRPSCrosslinkList.end(),
              [](const std::string& x, const std::string& y) { return CompareText(x, y) < 0; });
}

// Rebuilds the cross list and, if Pair is set, tags entries that mirror each other in Y. It has to
// run before the fitting pieces draw numbers, and running it again drops the numbers noted in the
// list.
void TCADOutForm::MirrorCheck(bool Pair) {
    BuildCrossList();
    if (!Pair) {
        return;
    }
    std::vector<std::vector<std::string>> f;
    // Split after the sorting, so index i means the same entry in both lists. The tags go only
    // into the original, and the comparisons keep seeing the untagged fields.
    for (const std::string& s : FRPSCrosslinkList) {
        f.push_back(SplitFields(s));
    }
    auto nr = [&](size_t i) { return StrToIntDef(f[i][0].substr(4), 0); };
    for (size_t i = 0; i < f.size(); ++i) {
        for (size_t j = i + 1; j < f.size(); ++j) {
            const double yi = DotNumber(f[i][2]), yj = DotNumber(f[j][2]);
            // Two entries match when X, Z and the absolute value of Y agree within 0.001, for
            // example 100, -250, 0 and 100, 250, 0. Pieces in the middle have no partner.
            if (std::fabs(yi) < 1e-6 || f[i][5] != "True" || std::fabs(yj) < 1e-6 ||
                std::fabs(std::fabs(yi) - std::fabs(yj)) >= 0.001 ||
                std::fabs(DotNumber(f[i][1]) - DotNumber(f[j][1])) >= 0.001 ||
                std::fabs(DotNumber(f[i][3]) - DotNumber(f[j][3])) >= 0.001) {
                continue;
            }
            // The letter names the partner's side and the digits its number: if Ada-01 lies at
            // negative Y and Ada-02 is its partner, they get "R2;" and "L1;".
            if (yi < -1e-6) {
                FRPSCrosslinkList[i] += SafeFormat("R%d;", {nr(j)});
                FRPSCrosslinkList[j] += SafeFormat("L%d;", {nr(i)});
            } else if (yj < -1e-6) {
                FRPSCrosslinkList[i] += SafeFormat("L%d;", {nr(j)});
                FRPSCrosslinkList[j] += SafeFormat("R%d;", {nr(i)});
            }
        }
    }
}

// ---- solids and rib bodies of the deferred pass ----

void TCADOutForm::WriteSolid() {
    const std::string& m = E.Name;
    WriteElementHeader();
    std::string P;
    if (E.StepName.empty() || !TryPrepareStepName(E.StepName, m, P)) {
        return;
    }
    const int n = AdaNumberIn(E.StepName);
    const TCadAdaptation* ada = FindAdaptation(n);
    // Only reported; the record is still written, and the sizes can come from the element itself
    // below.
    if (!ada) {
        ReportStatus("Ada-%d nicht gefunden!", {n});
    }
    std::string d = GetDimsFromAda(ada, m);
    if (d.empty()) {
        // Used when the adaptation yields no dimensions: length and width give "_L100_B50", and a
        // length of "0" gives the diameter, "_D20.5" becoming "_D20,5".
        d = E.Laenge != "0" ? "_L" + E.Laenge + "_B" + E.Breite : "_D" + E.Durchm;
        d = StringReplace(d, ".", ",");
    }
    const std::string k = SafeFormat("%s_%s %s", {m, d, P});
    std::string earlier;
    std::string p = LastToken(k, 0);
    // For a known solid the path comes from the earlier entry, so ArtNr below names the file
    // already announced and the StepName line is not repeated.
    if (IsKnownDefinition(k, true, &earlier)) {
        p = LastToken(earlier, 0);
    } else {
        WriteLine(
            SafeFormat("StepName=%s|M=42CrMo4 %s_H%s", {p, d, StringReplace(E.Hoehe, ".", ",")}));
    }
    WriteLine("ArtNr=" + FileBaseName(p));
    WriteTransform("Ctra", false);
}

// False when final numbers are off, the pool is missing or no number is free; WriteRibBody then
// falls back to a name made from the dimensions. Both results are reset first, so they are defined
// on each return.
bool TCADOutForm::TryFinalRibNumber(const std::string& P, const std::string& RibName, bool& Known,
                                    std::string& Number) {
    Known = false;
    Number.clear();
    if (!FSetup.FinalNumbers || !PoolExists()) {
        return false;
    }
    Number = DrawPoolNumber(P, RibName, Known);
    return !Number.empty();
}

void TCADOutForm::WriteRibBody() {
    // A group that does not begin with "Ada-" gives 0, and the method ends with a message before
    // anything is written.
    const int n = E.Gruppe.starts_with("Ada-") ? AdaNumberIn(E.Gruppe) : 0;
    const TCadAdaptation* ada = n > 0 ? FindAdaptation(n) : nullptr;
    if (!ada) {
        ReportStatus("Ada-%d nicht gefunden!", {n});
        return;
    }
    std::string d;
    for (const char* i : {"DA", "DB", "L"}) {
        // Values 20, 30.5 and 100 give "DA20_DB30,5_L100", with commas in place of decimal points.
        AppendWithSeparator(d, "_", i + StringReplace(ScanString(i, ada->DimAn), ".", ","));
    }
    const std::string ribName = "RB-" + d;
    // No file is written to this path here; it supplies the folder and base name for the pool
    // line.
    const std::string P =
        JoinPath(OutputDir(), SafeFormat("%s_Ada-%s%s", {ribName, TwoDigits(n), ".stp"}));
    WriteElementHeader();
    bool known = false;
    std::string number;
    if (TryFinalRibNumber(P, ribName, known, number)) {
        number += BlackSuffix();
        // A known number is only referenced. A new one is defined with its body first, and its
        // name and transform are kept for the group.
        if (known) {
            WriteLine("ArtNr=" + number);
        } else {
            WriteLine("DCreate=" + number);
            WriteLine("BCreate");
            WriteLine("RB=" + E.Points);
            WriteLine("ArtNr=" + number);
            FGroupName = number;
            FGroupTra = E.XTra;
        }
        WriteTransform("Ctra", false);
        return;
    }
    std::string name = ribName;
    IsKnownDefinition(SafeFormat("%s_%s %s", {E.Name, d, ribName}), true);
    const int count = NextNameCount(ribName);
    if (count > 0) {
        name += "-N" + std::to_string(count);
    }
    // As with cylinders, a new or empty parent starts a definition. Otherwise only a body is added
    // to the open group, without an ArtNr line of its own.
    if (E.Parent != CurrParent || E.Parent.empty()) {
        FGroupOpen = false;
        WriteLine("DCreate=" + name);
        WriteLine("BCreate");
        WriteLine("RB=" + E.Points);
        WriteLine("ArtNr=" + name);
        FGroupName = name;
        FGroupTra = E.XTra;
    } else {
        FGroupOpen = true;
        WriteLine("BCreate");
        WriteLine("RB=" + E.Points);
    }
    WriteTransform("Ctra", false);
}
