// The program's ini document: named sections of lines held in memory, typed reads and writes,
// and the text form (sorted sections, tab-indented lines, CR LF, Windows-1252 on disk).
#include "SysIniFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

// Keeps an ini document in memory as sections sorted by name without regard to case, each holding
// its "name=value" lines in order. Loading parses text into that list. Typed reads and writes go
// through a few string routines that pick the section, cached as the current one, and find the
// line by scan or hash index. Writes alter memory and set FChanged; saving turns the sections back
// into text, and the destructor saves a changed document that has a file name. Erased sections are
// set aside so that writing the same lines again can reuse them and their index.
QV_RTTI_CLASS(SysIniFile, TSysIniFile) {}

namespace {
// The name part of an entry line, or false for a line without "=".
bool LineName(const std::string& line, std::string_view& name) {
    // Blanks before the "=" stay in the name: "a =1" names "a ". The view points into the line and
    // lasts only as long as the line is unchanged.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return false;
    }
    name = std::string_view(line).substr(0, eq);
    return true;
}

// Trim without a copy.
std::string_view TrimmedEnds(std::string_view s) {
    size_t i = 0, n = s.size();
    // The cast matters where char is signed: bytes from 0x80 up would turn negative, count as
    // blanks and be cut off.
    while (i < n && static_cast<unsigned char>(s[i]) <= ' ') {
        ++i;
    }
    while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') {
        --n;
    }
    return s.substr(i, n - i);
}

// Readers ask for thousands of entries, mostly with names and values that hold no blank at
// either end (the lines of a file, tab-indented, go to TrimmedEnds directly).
inline std::string_view TrimmedView(std::string_view s) {
    if (s.empty() || (static_cast<unsigned char>(s.front()) > ' ' &&
                      static_cast<unsigned char>(s.back()) > ' ')) {
        return s;
    }
    return TrimmedEnds(s);
}

// A line as the document holds it: blanks (with no-break spaces) trimmed at both ends, then
// control characters at the start.
std::string ParsedLine(const std::string& raw) {
    // The written form (a tab, then ASCII up to the end) needs no look at code points.
    if (!raw.empty()) {
        // A space in front or a byte beyond ASCII at either end may come with a no-break space, so
        // such lines take the slow way below. "\tWidth=10" passes here and becomes "Width=10".
        unsigned char first = static_cast<unsigned char>(raw[0]);
        unsigned char last = static_cast<unsigned char>(raw.back());
        if (first != ' ' && first < 0x80 && last > ' ' && last < 0x80) {
            return std::string(TrimmedEnds(raw));
        }
    }
    return TrimLeft(TrimBlanks(raw));
}

// The lines are taken exactly as the list holds them, neither trimmed nor filtered as Parse does.
std::vector<std::string> LinesOf(const TStringList& list) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        out.push_back(item.S);
    }
    return out;
}

// IntToStr of a count's index appended, without a text of its own.
void AppendDecimal(std::string& s, int i) {
    // The longest int, "-2147483648", needs eleven characters. to_chars writes no terminating
    // zero, so the end pointer gives the length.
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof(digits), i).ptr;
    s.append(digits, end);
}

// Runs of blanks and control characters separate the tokens, and no token is empty: "1  2 " gives
// "1" and "2", a blank text gives an empty list.
std::vector<std::string> SplitWhite(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') {
            ++i;
        }
        size_t start = i;
        while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ') {
            ++i;
        }
        if (i > start) {
            out.emplace_back(s.substr(start, i - start));
        }
    }
    return out;
}
} // namespace

// ---- section lines ----------------------------------------------------------------------------

namespace {
// Sections up to this size are searched line by line: cheaper than hashing their names.
constexpr size_t LinearLines = 8;

// The fold goes to upper case, so "_" (95) sorts after the letters (65 to 90). CompareName,
// LineNamed and NameHash must share this fold, or the index and the sorted lists would disagree
// with the comparison.
inline unsigned char FoldByte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// CompareText with ASCII taken in place and equal runs of eight ASCII bytes skipped; from the
// first byte beyond ASCII on, CompareText itself decides.
int CompareName(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    // memcpy reads the eight bytes without any demand on alignment. A block that differs or holds
    // a byte beyond ASCII is not decided here; the byte loop goes through it again from its start.
    for (uint64_t x, y; i + 8 <= n; i += 8) {
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y || (x & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    for (; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) >= 0x80) {
            return CompareText(a.substr(i), b.substr(i));
        }
        if (ca == cb) {
            continue;
        }
        ca = FoldByte(ca);
        cb = FoldByte(cb);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // One name is the beginning of the other here, and the shorter one comes first: "Tool" before
    // "Tool1".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool SameName(std::string_view a, std::string_view b) {
    return a == b || CompareName(a, b) == 0;
}

// FoldHash, computed in place for ASCII names.
uint64_t NameHash(std::string_view s) {
    // Start value and multiplier are those of 64-bit FNV-1a. Names that SameName takes as equal
    // must hash equally, hence the fold. At the first byte beyond ASCII the partial result is
    // dropped and FoldHash starts over with the whole name.
    uint64_t h = 14695981039346656037ull;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            return FoldHash(s);
        }
        h = (h ^ FoldByte(c)) * 1099511628211ull;
    }
    return h;
}

// The general rule: the line's name up to its first "=" compared without regard to case.
bool LineNamedAsNames(const std::string& line, std::string_view entry) {
    std::string_view name;
    return LineName(line, name) && SameName(name, entry);
}

// As long as both sides are ASCII the bytes decide it in one pass: an "=" in the line ends
// its name, and names of different lengths differ. Equal runs of eight ASCII bytes without an
// "=" pass at once.
inline bool LineNamed(const std::string& line, std::string_view entry) {
    // Line "Width=10" matches entry "width": five bytes agree after folding and line[5] is "=".
    // Entry "Wid" fails because line[3] is "t". An ASCII entry that itself holds "=" matches no
    // line, since the first "=" reached in the line ends the comparison.
    const size_t n = entry.size();
    const size_t k = std::min(n, line.size());
    size_t i = 0;
    for (uint64_t x, y; i + 8 <= k; i += 8) {
        std::memcpy(&x, line.data() + i, 8);
        std::memcpy(&y, entry.data() + i, 8);
        // Subtracting 1 from a zero byte sets its top bit, which the test below looks for. A
        // neighbouring byte flagged by the borrow does no harm: the block merely goes to the byte
        // loop, which decides alone.
        const uint64_t eq = x ^ 0x3D3D3D3D3D3D3D3Dull; // a zero byte where x holds "="
        if (x != y || ((x | ((eq - 0x0101010101010101ull) & ~eq)) & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    for (; i < k; ++i) {
        unsigned char a = static_cast<unsigned char>(line[i]);
        unsigned char b = static_cast<unsigned char>(entry[i]);
        if ((a | b) >= 0x80) {
            return LineNamedAsNames(line, entry);
        }
        if (a == '=' || (a != b && FoldByte(a) != FoldByte(b))) {
            return false;
        }
    }
    // A line shorter than the entry holds no "=".
    return k == n && line.size() > n && line[n] == '=';
}

// The first empty slot from where the probe of a hash with this low half starts.
size_t FreeSlot(const std::vector<uint64_t>& slots, uint32_t start) {
    // The table size is a power of two, so the mask replaces a modulo. The loop ends because the
    // table is kept at most half full.
    const size_t mask = slots.size() - 1;
    size_t k = start & mask;
    while (slots[k] != 0) {
        k = (k + 1) & mask;
    }
    return k;
}
} // namespace

namespace {
// Where a section of that name stands or would stand in a list sorted by name.
template <typename TList> auto NameBound(TList& sections, std::string_view name) {
    // FSections and FErased are both kept in this order. An insertion at any other place than the
    // one returned would make later binary searches miss sections.
    return std::lower_bound(
        sections.begin(), sections.end(), name,
        [](const auto& s, std::string_view n) { return CompareName(s->Name, n) < 0; });
}
} // namespace

void TSysIniFile::TSection::BuildIndex() {
    Settle();
    FIndexed = true;
    FRepeated = false;
    FUsed = 0;
    if (Lines.size() <= LinearLines) {
        FSlots.clear();
        return;
    }
    size_t size = 16;
    while (size < Lines.size() * 2) {
        size <<= 1;
    }
    FSlots.assign(size, 0);
    for (size_t i = 0; i < Lines.size(); ++i) {
        Enter(i);
    }
}

// The slot of the entry, or the empty slot where it would go.
size_t TSysIniFile::TSection::Probe(std::string_view name, uint64_t hash) const {
    // The low half of the hash serves twice: its lowest bits choose the first slot, and all 32 are
    // stored as a tag. Slots with another tag are passed without touching their line. FSlots must
    // not be empty, or the mask would be meaningless.
    uint32_t tag = static_cast<uint32_t>(hash);
    size_t mask = FSlots.size() - 1;
    for (size_t k = static_cast<size_t>(hash) & mask;; k = (k + 1) & mask) {
        uint64_t slot = FSlots[k];
        if (slot == 0 || (static_cast<uint32_t>(slot >> 32) == tag &&
                          LineNamed(LineAt((slot & 0xFFFFFFFFull) - 1), name))) {
            return k;
        }
    }
}

// Enters the line unless an earlier line names the same entry.
void TSysIniFile::TSection::Enter(size_t index) {
    std::string_view name;
    // A line without "=" stays in the section and is written out again, but no lookup finds it.
    if (!LineName(Lines[index], name)) {
        return;
    }
    uint64_t hash = NameHash(name);
    uint64_t& slot = FSlots[Probe(name, hash)];
    if (slot == 0) {
        slot = (hash << 32) | (index + 1);
        ++FUsed;
    } else {
        // The earlier line stays the one that is found, as in the search line by line. The flag
        // switches off the shortcuts that rely on each name standing only once.
        FRepeated = true;
    }
}

void TSysIniFile::TSection::Grow() {
    // Each slot carries the part of the hash that chooses its place, so the table doubles without
    // reading a line. The names entered are all different, so an empty slot is enough and nothing
    // is compared.
    std::vector<uint64_t> old(FSlots.size() * 2, 0);
    old.swap(FSlots);
    for (uint64_t slot : old) {
        if (slot != 0) {
            FSlots[FreeSlot(FSlots, static_cast<uint32_t>(slot >> 32))] = slot;
        }
    }
}

// Inlined into the readers' lookup.
inline int TSysIniFile::TSection::ScanLines(std::string_view entry) const {
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (LineNamed(Lines[i], entry)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives the line number or -1. After a miss in the index, hash and empty report where the entry
// would go; in a small section both stay as the caller set them, which Put relies on.
inline int TSysIniFile::TSection::Lookup(std::string_view entry, uint64_t& hash, size_t& empty) {
    if (!FIndexed) {
        BuildIndex();
    }
    size_t found;
    if (FSlots.empty()) {
        const int i = ScanLines(entry);
        if (i < 0) {
            return -1;
        }
        found = static_cast<size_t>(i);
    } else if (!FRepeated && FNext < Lines.size() && LineNamed(Lines[FNext], entry)) {
        // Without repeated names the line found is the entry's only one.
        found = FNext;
    } else {
        hash = NameHash(entry);
        size_t k = Probe(entry, hash);
        uint64_t slot = FSlots[k];
        if (slot == 0) {
            empty = k;
            return -1;
        }
        found = static_cast<size_t>((slot & 0xFFFFFFFFull) - 1);
    }
    // Entries read in the order of their lines then need neither hash nor probe. After changes
    // FNext may point past the end or to another entry; the shortcut checks both range and name
    // before using it.
    FNext = found + 1;
    return static_cast<int>(found);
}

int TSysIniFile::TSection::Find(std::string_view entry) {
    // While kept lines are waiting, the index describes them and not Lines, so the ordinary lookup
    // would give wrong numbers.
    if (!FKept.empty()) {
        return FindKept(entry);
    }
    uint64_t hash;
    size_t empty;
    return Lookup(entry, hash, empty);
}

void TSysIniFile::TSection::Add(std::string line) {
    Settle();
    Lines.push_back(std::move(line));
    if (!FIndexed) {
        return;
    }
    // A small section has no table to enter the line in. The ninth line makes BuildIndex create
    // it, with the new line included.
    if (FSlots.empty()) {
        if (Lines.size() > LinearLines) {
            BuildIndex();
        }
        return;
    }
    // Testing before the entry keeps the table at most half full: with 32 slots and 16 used, 17 *
    // 2 = 34 exceeds 32, and it doubles to 64.
    if ((FUsed + 1) * 2 > FSlots.size()) {
        Grow();
    }
    Enter(Lines.size() - 1);
}

// An entry that is found keeps its position and gets the new line; otherwise the line goes to the
// end. The line must begin with the entry and "=", because the slot is filled from the entry's
// hash and not from the line.
void TSysIniFile::TSection::Put(std::string_view entry, std::string line) {
    Settle();
    uint64_t hash = 0;
    size_t empty = std::string::npos;
    int i = Lookup(entry, hash, empty);
    if (i >= 0) {
        Replace(static_cast<size_t>(i), std::move(line));
        return;
    }
    // An entry holding "=" names its line by the part before; only the others take the slot
    // their lookup ended on, without a second hash and probe.
    if (empty == std::string::npos || entry.find('=') != std::string_view::npos) {
        Add(std::move(line));
        return;
    }
    // An empty line filled after: a third caller of push_back would keep the compiler from
    // inlining it into Parse.
    Lines.emplace_back().swap(line);
    if ((FUsed + 1) * 2 > FSlots.size()) {
        // Growing moves the slots, so the one the lookup ended on is void and a free one is sought
        // again from the same hash.
        Grow();
        empty = FreeSlot(FSlots, static_cast<uint32_t>(hash));
    }
    // The line is already appended, so Lines.size() is its number plus one, the form Enter stores.
    FSlots[empty] = (hash << 32) | Lines.size();
    ++FUsed;
}

// The index is not touched, so the new line must name the same entry as the old one. Put
// guarantees this by replacing only the line its lookup found.
void TSysIniFile::TSection::Replace(size_t index, std::string line) {
    Settle();
    Lines[index] = std::move(line);
}

// The lines behind move up by one, and a later line of the same name may now be the first. The
// whole index is therefore dropped, and the next lookup builds it anew.
void TSysIniFile::TSection::Erase(size_t index) {
    Settle();
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(index));
    FSlots.clear();
    FIndexed = false;
}

void TSysIniFile::TSection::Assign(std::vector<std::string> lines) {
    Settle();
    Lines = std::move(lines);
    FSlots.clear();
    FIndexed = false;
}

// Prepares an erased section for being written again: the old lines go to FKept, still described
// by the index, and Lines starts empty. PutKept moves a line back when the next write equals the
// next kept line. With "N=2", "0=a" and "1=b" kept, writing these three in the same order restores
// the section without new strings or hashes.
void TSysIniFile::TSection::Revive() {
    Settle();
    FNext = 0;
    if (!FIndexed || Lines.empty()) {
        // nothing worth keeping without an index
        Lines.clear();
        FSlots.clear();
        FIndexed = false;
        return;
    }
    FKept = std::move(Lines);
    Lines = std::vector<std::string>();
    Lines.reserve(FKept.size());
}

void TSysIniFile::TSection::DropKept() {
    // Kept lines are let go of once all are taken over; the index still has entries of those
    // not taken.
    FSlots.clear();
    FIndexed = false;
    std::vector<std::string>().swap(FKept);
}

int TSysIniFile::TSection::FindKept(std::string_view entry) const {
    if (FSlots.empty()) {
        return ScanLines(entry);
    }
    // The index names each entry's first kept line; a later one is not written yet.
    uint64_t slot = FSlots[Probe(entry, NameHash(entry))];
    size_t first = static_cast<size_t>(slot & 0xFFFFFFFFull);
    return slot != 0 && first <= Lines.size() ? static_cast<int>(first - 1) : -1;
}

// Takes over the next kept line if it is byte for byte the entry, "=" and the value. Only the line
// at position Lines.size() qualifies, since the index stays right only while Lines repeats FKept
// from its start. On false nothing has changed, and WriteLine goes on to Put.
bool TSysIniFile::TSection::PutKept(std::string_view entry, std::string_view value) {
    const size_t k = Lines.size();
    if (k >= FKept.size()) {
        return false;
    }
    const std::string& old = FKept[k];
    const size_t n = entry.size();
    // The size is compared first: it keeps old[n] and both memcmp ranges within the line. An entry
    // holding "=" is refused because its line would be named by the part before.
    if (old.size() != n + 1 + value.size() || old[n] != '=' ||
        std::memcmp(old.data(), entry.data(), n) != 0 ||
        std::memcmp(old.data() + n + 1, value.data(), value.size()) != 0 ||
        entry.find('=') != std::string_view::npos) {
        return false;
    }
    // The line names the entry; an earlier line naming it too would be written over by Put.
    // Where the index knows no name twice, this line is the entry's only one.
    if ((FSlots.empty() || FRepeated) && FindKept(entry) >= 0) {
        return false;
    }
    Lines.push_back(std::move(FKept[k]));
    if (Lines.size() == FKept.size()) {
        // all taken over: the index describes the lines as they are
        std::vector<std::string>().swap(FKept);
    }
    return true;
}

// ---- creation and files ----------------------------------------------------------------------

TSysIniFile::TSysIniFile() = default;

// A missing file is no error: read-only mode leaves the document empty, read-write mode creates
// folder and file. A file that exists but cannot be opened throws, or it would pass for an empty
// document. An empty name gives a document in memory only, which Save skips.
TSysIniFile::TSysIniFile(const std::string& name, TMode mode) : FFilename(name), FMode(mode) {
    if (FFilename.empty()) {
        return;
    }
    // Opening the file tells whether it is there; a look-up before would cost as much again.
    try {
        LoadFromFile(FFilename);
        return;
    } catch (const EFOpenError&) {
        if (FileExists(FFilename)) {
            throw;
        }
    }
    if (FMode == iReadWrite) {
        ForceFileFolder(FFilename);
        TryCreateFile(FFilename);
    }
}

TSysIniFile::~TSysIniFile() {
    // More exceptions under way than FUncaught counts means that unwinding destroys the object.
    // Its changes may be incomplete and are dropped.
    if (std::uncaught_exceptions() > FUncaught) {
        return;
    }
    try {
        Save();
    } catch (const std::exception& e) {
        // Nothing may escape a destructor; the loss is at least recorded.
        GlobalLogger().Error("TSysIniFile: " + FFilename, e);
    }
}

void TSysIniFile::Read(const std::string& fileName, const TExec& exec) {
    TSysIniFile ini(fileName, iReadOnly);
    exec(ini);
}

void TSysIniFile::Write(const std::string& fileName, const TExec& exec) {
    TSysIniFile ini(fileName, iReadWrite);
    exec(ini);
    // Saving here lets a failure reach the caller, where the destructor would only log it. After
    // success FChanged is clear and the destructor writes nothing more.
    ini.Save();
}

std::unique_ptr<TSysIniFile> TSysIniFile::CreateAppIniFile(TMode mode) {
    return std::make_unique<TSysIniFile>(AppSettingsName(), mode);
}

void TSysIniFile::Save() {
    if (FFilename.empty() || !FChanged) {
        return;
    }
    QV_ASSERT_MSG(WriteAllowed(), "TSysIniFile.Save: " + FFilename);
    SaveToFile(FFilename);
}

void TSysIniFile::SaveToFile(const std::string& fileName) {
    TStringList list;
    BuildText(list);
    // An empty result counts as a failed write. The throw leaves FChanged set, so the changes
    // still count as unsaved, and the erased sections are let go only after success.
    if (SaveToFileRetry(list, fileName, TTextEncoding::Ansi).empty()) {
        throw eMinor("TSysIniFile.SaveToFile: \"" + fileName + "\" nicht gespeichert");
    }
    FChanged = false;
    FErased.clear();
}

void TSysIniFile::SaveToStream(TStream& stream) {
    TStringList list;
    BuildText(list);
    stream.WriteString(EncodeText(list.Text(), TTextEncoding::Ansi));
    // The document counts as saved from here on, so Save leaves its own file alone until the next
    // change.
    FChanged = false;
}

void TSysIniFile::SaveToStrings(TStringList& list) {
    list.BeginUpdate();
    BuildText(list);
    list.EndUpdate();
    FChanged = false;
}

// The first pass counts the exact size, the second fills it through a bare pointer, so both must
// agree to the byte. Section "A" with the line "x=1" and tabs on needs 1 + 4 bytes for the header
// and 1 + 3 + 2 for the line, 11 in all, and the result is 2 lines.
size_t TSysIniFile::SaveToText(std::string& text) {
    // A string list's Text: every line followed by CR LF.
    const size_t tab = FTabFormated ? 1 : 0;
    size_t size = 0, lines = 0;
    for (const auto& section : FSections) {
        if (!section->Lines.empty()) {
            size += section->Name.size() + 4;
            for (const auto& line : section->Lines) {
                size += tab + line.size() + 2;
            }
            lines += 1 + section->Lines.size();
        }
    }
    text.resize(size);
    char* p = text.data();
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    for (const auto& section : FSections) {
        if (section->Lines.empty()) {
            continue;
        }
        *p++ = '[';
        put(section->Name);
        put("]\r\n");
        for (const auto& line : section->Lines) {
            if (tab) {
                *p++ = '\t';
            }
            put(line);
            *p++ = '\r';
            *p++ = '\n';
        }
    }
    FChanged = false;
    return lines;
}

void TSysIniFile::LoadFromFile(const std::string& fileName) {
    TStringList list;
    LoadFromFileRetry(list, fileName, TTextEncoding::Ansi);
    LoadFromStrings(list);
}

void TSysIniFile::LoadFromStream(TStream& stream) {
    TStringList list;
    list.SetText(DecodeText(stream.ReadRest(), TTextEncoding::Ansi));
    LoadFromStrings(list);
}

void TSysIniFile::LoadFromStrings(const TStringList& list) {
    // Clear also resets FChanged and Parse does not set it, so a freshly loaded document counts as
    // unchanged.
    Clear(true);
    Parse(list);
}

void TSysIniFile::AddNewSectionsFromStrings(const TStringList& list) {
    DropCache();
    size_t before = FSections.size();
    Parse(list);
    // Parse leaves existing sections as they are, so a change can only be an added section, and
    // comparing the counts is enough.
    if (FSections.size() != before) {
        FChanged = true;
    }
}

void TSysIniFile::Clear(bool validAfterClear) {
    DropCache();
    FSections.clear();
    FErased.clear();
    // With false, FChanged keeps its value, and changes made before the clearing still count as
    // unsaved.
    if (validAfterClear) {
        FChanged = false;
    }
}

// The caller owns the list. FChanged stays as it is, unlike in SaveToStrings.
TStringList* TSysIniFile::CreateStringlist() const {
    auto* list = new TStringList();
    BuildText(*list);
    return list;
}

// Alternates between seeking a header and filling the section it opened; empty lines are dropped.
// A header needs its "[" in the first column. An indented one ends the section but opens none, so
// the lines after it are skipped up to the next header.
void TSysIniFile::Parse(const TStringList& lines) {
    std::vector<std::string>* target = nullptr; // null while a header is sought
    std::vector<std::string> discard;
    TSection* filling = nullptr; // indexed once its lines are in, while they are fresh in cache
    bool inSection = false;
    for (const auto& item : lines) {
        const std::string& raw = item.S;
        if (inSection) {
            std::string t = ParsedLine(raw);
            if (t.empty()) {
                continue;
            }
            if (t[0] != '[') {
                target->push_back(std::move(t));
                continue;
            }
            inSection = false; // the line is examined again as a header
        }
        if (raw.empty() || raw[0] != '[') {
            continue;
        }
        size_t close = raw.find(']');
        // "[Tool] x" has its "]" at position 5 and gives four characters from position 1, "Tool".
        // Without a "]" the rest of the line is the name.
        std::string name =
            raw.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        TSection* existing = FindSection(name);
        // The lines went in through target, past Add, so the index is built once the next header
        // shows that the section is complete.
        if (filling) {
            filling->BuildIndex();
            filling = nullptr;
        }
        if (existing || name.empty()) {
            // The first occurrence of a section wins; later lines of it are dropped.
            discard.clear();
            target = &discard;
        } else {
            auto section = std::make_unique<TSection>();
            section->Name = name;
            // The list holds pointers to the sections, so filling and target stay valid when
            // insertions move its elements.
            filling = FSections.insert(NameBound(FSections, name), std::move(section))->get();
            target = &filling->Lines;
        }
        inSection = true;
    }
    if (filling) {
        filling->BuildIndex();
    }
}

void TSysIniFile::BuildText(TStringList& list) const {
    list.Clear();
    for (const auto& section : FSections) {
        // An empty section is left out. SelectSection may have created it merely for a read, and
        // it leaves no trace in the text.
        if (section->Lines.empty()) {
            continue;
        }
        list.Add("[" + section->Name + "]");
        for (const auto& line : section->Lines) {
            list.Add(FTabFormated ? "\t" + line : line);
        }
    }
}

// ---- sections --------------------------------------------------------------------------------

TSysIniFile::TSection* TSysIniFile::FindSection(std::string_view name) const {
    // Readers ask for one section many times in a row.
    if (FCurrSection && SameName(FCurrSection->Name, name)) {
        return FCurrSection;
    }
    auto pos = NameBound(FSections, name);
    // The bound is only the place where the name would stand; the section there may be a different
    // one, hence the comparison.
    return pos != FSections.end() && SameName((*pos)->Name, name) ? pos->get() : nullptr;
}

// Makes a section the current one; the name must come trimmed. In read-write mode a missing
// section is created, even for a read and without setting FChanged, and one set aside by an
// earlier erase is revived first. In read-only mode the result is null, and the next call searches
// again because the cache answers only with a section.
TSysIniFile::TSection* TSysIniFile::SelectSection(std::string_view name) {
    if (FCurrSection && SameName(FCurrSectionName, name)) {
        return FCurrSection;
    }
    if (name.empty()) {
        return nullptr;
    }
    TSection* found = FindSection(name);
    if (!found && FMode == iReadWrite) {
        std::unique_ptr<TSection> section;
        auto erased = NameBound(FErased, name);
        if (erased != FErased.end() && SameName((*erased)->Name, name)) {
            section = std::move(*erased);
            FErased.erase(erased);
            // The two names can differ in case only, so the caller's spelling may replace the old
            // one without disturbing the sorted order.
            if (section->Name != name) {
                section->Name = std::string(name);
            }
            section->Revive();
        } else {
            section = std::make_unique<TSection>();
            section->Name = std::string(name);
        }
        found = FSections.insert(NameBound(FSections, name), std::move(section))->get();
    }
    FCurrSection = found;
    FCurrSectionName = std::string(name);
    return found;
}

// FCurrSection is a bare pointer. Unless it is reset before sections are removed, lookups would go
// on answering with one that is no longer in the list.
void TSysIniFile::DropCache() {
    FCurrSection = nullptr;
    FCurrSectionName.clear();
}

// FindSection creates nothing, so asking leaves the document alone, unlike a read through
// SelectSection in read-write mode.
bool TSysIniFile::SectionExists(std::string_view section) const {
    return FindSection(TrimmedView(section)) != nullptr;
}

bool TSysIniFile::EntryExists(std::string_view section, std::string_view entry) {
    TSection* s = FindSection(TrimmedView(section));
    return s && s->Find(TrimmedView(entry)) >= 0;
}

// The result tells whether the section exists, not whether an entry was deleted. Of several lines
// with this name only the first goes, and the next one is found from then on.
bool TSysIniFile::DeleteEntry(std::string_view section, std::string_view entry) {
    TSection* s = FindSection(TrimmedView(section));
    if (!s) {
        return false;
    }
    int i = s->Find(TrimmedView(entry));
    if (i >= 0) {
        s->Erase(static_cast<size_t>(i));
        FChanged = true;
    }
    return true;
}

void TSysIniFile::EraseSection(std::string_view section) {
    DropCache();
    TSection* s = FindSection(TrimmedView(section));
    if (!s) {
        return;
    }
    auto pos = std::find_if(FSections.begin(), FSections.end(),
                            [s](const std::unique_ptr<TSection>& p) { return p.get() == s; });
    // The move leaves a null pointer in FSections, so its place must be erased before the next
    // search compares names there.
    KeepErased(std::move(*pos));
    FSections.erase(pos);
    FChanged = true;
}

void TSysIniFile::KeepErased(std::unique_ptr<TSection> section) {
    auto pos = NameBound(FErased, section->Name);
    if (pos != FErased.end() && SameName((*pos)->Name, section->Name)) {
        *pos = std::move(section); // one kept per name is enough
    } else {
        FErased.insert(pos, std::move(section));
    }
}

// Names with a common prefix stand side by side in the sorted list, so the family is one run:
// "Tool" takes "Tool", "TOOL1" and "Toolbar" and ends before "Top".
void TSysIniFile::EraseSectionFamily(std::string_view prefix) {
    DropCache();
    auto pos = std::lower_bound(FSections.begin(), FSections.end(), prefix,
                                [](const std::unique_ptr<TSection>& s, std::string_view n) {
                                    return CompareText(s->Name, n) < 0;
                                });
    auto end = pos;
    while (end != FSections.end() && StartsText(prefix, (*end)->Name)) {
        ++end;
    }
    if (end != pos) {
        for (auto it = pos; it != end; ++it) {
            KeepErased(std::move(*it));
        }
        FSections.erase(pos, end);
        FChanged = true;
    }
}

// The caller owns the list. It names empty sections too, even though they are not written to the
// file.
TStringList* TSysIniFile::CreateSectionlist() const {
    auto* list = new TStringList();
    for (const auto& s : FSections) {
        list->Add(s->Name);
    }
    return list;
}

std::string TSysIniFile::ReadSection(std::string_view section) {
    TSection* s = SelectSection(TrimBlanks(section));
    std::string out;
    if (s) {
        for (const auto& line : s->Lines) {
            out += line + "\r\n";
        }
    }
    return out;
}

void TSysIniFile::WriteSection(std::string_view section, std::string_view text) {
    TStringList list;
    list.SetText(text);
    WriteSectionValues(section, list);
}

void TSysIniFile::ReadSectionValues(std::string_view section, TStringList& strings) {
    TSection* s = SelectSection(TrimBlanks(section));
    strings.BeginUpdate();
    strings.Clear();
    if (s) {
        for (const auto& line : s->Lines) {
            strings.Add(line);
        }
    }
    strings.EndUpdate();
}

void TSysIniFile::WriteSectionValues(std::string_view section, const TStringList& strings) {
    QV_ASSERT_MSG(WriteAllowed(), "TSysIniFile.WriteSectionValues: " + FFilename);
    TSection* s = SelectSection(TrimBlanks(section));
    QV_ASSERT_MSG(s != nullptr, "TSysIniFile.WriteSectionValues: " + FFilename);
    if (s) {
        // All former lines of the section are replaced, not merged.
        s->Assign(LinesOf(strings));
        FChanged = true;
    }
}

void TSysIniFile::LoadSectionFromStrings(std::string_view section, const TStringList& list) {
    TSection* s = SelectSection(section);
    if (s) {
        s->Assign(LinesOf(list));
        FChanged = true;
    }
}

void TSysIniFile::SaveSectionToStrings(std::string_view section, TStringList& list) {
    ReadSectionValues(section, list);
}

// The counter is raised and stored first, so repeated calls give different names: with N=2 in
// "Tool" it stores 3 and returns "Tool3". The new section itself is not created here.
std::string TSysIniFile::CreateNextSection(std::string_view section) {
    int n = ReadInteger(section, "N") + 1;
    WriteInteger(section, "N", n);
    return std::string(section) + IntToStr(n);
}

// ---- strings ---------------------------------------------------------------------------------

bool TSysIniFile::TryReadRaw(std::string_view section, std::string_view entry,
                             std::string_view& value) {
    // Section and entry must come trimmed. The value is a view into the stored line, to be used
    // before the section is written again. The first "=" divides the line, so "a=b=c" gives "b=c"
    // for "a".
    TSection* s = SelectSection(section);
    if (!s) {
        return false;
    }
    int i = s->Find(entry);
    if (i < 0) {
        return false;
    }
    const std::string& line = s->Lines[static_cast<size_t>(i)];
    value = TrimmedView(std::string_view(line).substr(line.find('=') + 1));
    return true;
}

bool TSysIniFile::ReadView(std::string_view section, std::string_view entry,
                           std::string_view& value) {
    std::string_view sec = TrimmedView(section), ent = TrimmedView(entry);
    if (TryReadRaw(sec, ent, value)) {
        return true;
    }
    // The entry is created empty because the typed default is not known here. The result stays
    // false, so the caller still returns its default.
    if (FCreateMissingEntries) {
        WriteString(sec, ent, "");
    }
    return false;
}

std::string TSysIniFile::ReadTrimmed(std::string_view section, std::string_view entry,
                                     const std::string& def, bool& found) {
    std::string_view sec = TrimmedView(section), ent = TrimmedView(entry);
    std::string_view value;
    // In read-write mode this call has already created a missing named section, so FindSection
    // below finds it and the default comes back trimmed.
    found = TryReadRaw(sec, ent, value);
    if (found) {
        return std::string(value);
    }
    // Without the section the default comes back as given, without the entry trimmed.
    std::string result = FindSection(sec) ? Trim(def) : def;
    if (FCreateMissingEntries) {
        WriteString(sec, ent, result);
    }
    return result;
}

std::string TSysIniFile::ReadString(std::string_view section, std::string_view entry) {
    bool found;
    return ReadTrimmed(section, entry, "", found);
}

void TSysIniFile::ReadString(std::string_view section, std::string_view entry, std::string& value,
                             const std::string& def) {
    bool found;
    value = ReadTrimmed(section, entry, def, found);
}

std::string TSysIniFile::ReadStringDef(std::string_view section, std::string_view entry,
                                       const std::string& def) {
    bool found;
    // Trimmed once more, since a default can come back as given when the section is missing.
    return Trim(ReadTrimmed(section, entry, def, found));
}

void TSysIniFile::CheckWrite(std::string_view section) const {
    QV_ASSERT_MSG(WriteAllowed(), "TSysIniFile: schreibgeschützt (" + FFilename + ")");
    QV_ASSERT_MSG(!section.empty(), "Leere Sektion nicht erlaubt (" + FFilename + ")");
}

void TSysIniFile::WriteLine(std::string_view section, std::string_view entry,
                            std::string_view value) {
    std::string_view sec = TrimmedView(section), ent = TrimmedView(entry);
    CheckWrite(sec);
    TSection* s = SelectSection(sec);
    if (!s) {
        return;
    }
    // Tried before a new line is built, so rewriting an erased section with equal lines reuses
    // them. FChanged is set by each write, even one that stores the value already there.
    if (s->PutKept(ent, value)) {
        FChanged = true;
        return;
    }
    // The string starts out as nothing but "=", so the separator is in place once both parts are
    // copied around it: "A" and "1" turn "===" into "A=1".
    std::string line(ent.size() + 1 + value.size(), '=');
    std::copy(ent.begin(), ent.end(), line.begin());
    std::copy(value.begin(), value.end(),
              line.begin() + static_cast<std::ptrdiff_t>(ent.size() + 1));
    s->Put(ent, std::move(line));
    FChanged = true;
}

void TSysIniFile::WriteString(std::string_view section, std::string_view entry,
                              std::string_view value) {
    QV_ASSERT_MSG(!TrimmedView(entry).empty(),
                  "Leerer Eintrag nicht erlaubt [" + Trim(section) + "] (" + FFilename + ")");
    WriteLine(section, entry, TrimmedView(value));
}

void TSysIniFile::WriteNonEmptyString(std::string_view section, std::string_view entry,
                                      std::string_view value) {
    if (!TrimmedView(value).empty()) {
        WriteString(section, entry, value);
    }
}

void TSysIniFile::WriteQuotedString(std::string_view section, std::string_view entry,
                                    std::string_view value) {
    // The blanks are cut before quoting. The quotes become part of the stored value, and
    // ReadString returns them with it.
    WriteLine(section, entry, QuotedStr(Trim(value), '\''));
}

// ---- typed entries ---------------------------------------------------------------------------

bool TSysIniFile::ReadBoolDef(std::string_view section, std::string_view entry, bool def) {
    std::string_view v;
    if (!ReadView(section, entry, v)) {
        return def;
    }
    // The written forms first: neither is a number.
    if (v == "True") {
        return true;
    }
    if (v == "False") {
        return false;
    }
    int64_t n;
    if (TryStrToInt64(v, n)) {
        // Only 0 and 1 count as truth values; "2" gives the default.
        return n == 0 ? false : (n == 1 ? true : def);
    }
    if (SameText(v, "True")) {
        return true;
    }
    if (SameText(v, "False")) {
        return false;
    }
    return def;
}

void TSysIniFile::WriteBool(std::string_view section, std::string_view entry, bool value) {
    WriteLine(section, entry, value ? "True" : "False");
}

bool TSysIniFile::ReadWriteBool(std::string_view section, std::string_view entry, bool def) {
    // A missing or empty entry counts as unset and gets the default written. One with unreadable
    // text stays as it is and merely reads as the default.
    if (ReadString(section, entry).empty()) {
        WriteBool(section, entry, def);
        return def;
    }
    return ReadBoolDef(section, entry, def);
}

int TSysIniFile::ReadIntegerDef(std::string_view section, std::string_view entry, int def) {
    std::string_view v;
    int n;
    return ReadView(section, entry, v) && TryStrToInt(v, n) ? n : def;
}

void TSysIniFile::WriteInteger(std::string_view section, std::string_view entry, int value,
                               bool hex) {
    // The cast gives a negative number its 32-bit pattern in the hex form: -1 becomes "$FFFFFFFF".
    WriteLine(section, entry, hex ? "$" + IntToHex(static_cast<uint32_t>(value)) : IntToStr(value));
}

uint32_t TSysIniFile::ReadCardinalDef(std::string_view section, std::string_view entry,
                                      uint32_t def) {
    std::string_view v;
    int64_t n;
    // Reading 64 bits admits values above 2147483647. The cast keeps the low 32 bits, so "-1"
    // gives 4294967295.
    return ReadView(section, entry, v) && TryStrToInt64(v, n) ? static_cast<uint32_t>(n) : def;
}

void TSysIniFile::WriteCardinal(std::string_view section, std::string_view entry, uint32_t value,
                                bool hex) {
    WriteLine(section, entry, hex ? "$" + IntToHex(value) : IntToStr(value));
}

int64_t TSysIniFile::ReadInt64Def(std::string_view section, std::string_view entry, int64_t def) {
    std::string_view v;
    int64_t n;
    return ReadView(section, entry, v) && TryStrToInt64(v, n) ? n : def;
}

void TSysIniFile::WriteInt64(std::string_view section, std::string_view entry, int64_t value,
                             bool hex) {
    WriteLine(section, entry, hex ? "$" + IntToHex(static_cast<uint64_t>(value)) : IntToStr(value));
}

double TSysIniFile::ReadValueDef(std::string_view section, std::string_view entry, double def) {
    std::string_view v;
    return ReadView(section, entry, v) ? StrToFloatAuto(v, def) : def;
}

void TSysIniFile::WriteValue(std::string_view section, std::string_view entry, double value) {
    WriteLine(section, entry, FloatToStrAligned(value, 0, 3));
}

TDateTime TSysIniFile::ReadDateTimeDef(std::string_view section, std::string_view entry,
                                       TDateTime def) {
    std::string_view v;
    return ReadView(section, entry, v) ? StrToFloatDotNoExpDef(v, def) : def;
}

void TSysIniFile::WriteDateTime(std::string_view section, std::string_view entry, TDateTime value) {
    // The date is stored as the number behind TDateTime, while WriteDateStr and WriteTimeStr store
    // readable text for one half each.
    WriteLine(section, entry, FloatToStrAligned(value, 0, 8));
}

TDateTime TSysIniFile::ReadDateStrDef(std::string_view section, std::string_view entry,
                                      TDateTime def) {
    bool found;
    std::string v = ReadTrimmed(section, entry, "", found);
    TDateTime d;
    return found && TryStrToDate(v, d) ? d : def;
}

void TSysIniFile::WriteDateStr(std::string_view section, std::string_view entry, TDateTime value) {
    WriteLine(section, entry, DateToStr(value));
}

TDateTime TSysIniFile::ReadTimeStrDef(std::string_view section, std::string_view entry,
                                      TDateTime def) {
    bool found;
    std::string v = ReadTrimmed(section, entry, "", found);
    TDateTime t;
    return found && TryStrToTime(v, t) ? t : def;
}

void TSysIniFile::WriteTimeStr(std::string_view section, std::string_view entry, TDateTime value) {
    WriteLine(section, entry, TimeToStr(value));
}

// Overwrites only as many elements as the text has tokens, so callers put their defaults into the
// array first: "5 7" over (1, 2, 3) gives (5, 7, 3). Further tokens are ignored, and a missing or
// empty entry changes nothing.
template <size_t N>
void TSysIniFile::ReadNumbers(std::string_view section, std::string_view entry, double (&out)[N]) {
    std::string_view v;
    if (!ReadView(section, entry, v)) {
        return;
    }
    std::vector<std::string> tokens = SplitWhite(v);
    for (size_t i = 0; i < N && i < tokens.size(); ++i) {
        out[i] = StrToFloatDotDef(tokens[i], false, 0);
    }
}

void TSysIniFile::WriteNumbers(std::string_view section, std::string_view entry, const double* v,
                               size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += FloatToStrAligned(v[i], 0, 3);
    }
    WriteLine(section, entry, text);
}

TVector2D TSysIniFile::ReadVector2DDef(std::string_view section, std::string_view entry,
                                       const TVector2D& def) {
    TVector2D r = def;
    ReadNumbers(section, entry, r.V);
    return r;
}

void TSysIniFile::WriteVector2D(std::string_view section, std::string_view entry,
                                const TVector2D& value) {
    WriteNumbers(section, entry, value.V, 2);
}

TVector3D TSysIniFile::ReadVector3DDef(std::string_view section, std::string_view entry,
                                       const TVector3D& def) {
    TVector3D r = def;
    ReadNumbers(section, entry, r.V);
    return r;
}

void TSysIniFile::WriteVector3D(std::string_view section, std::string_view entry,
                                const TVector3D& value) {
    WriteNumbers(section, entry, value.V, 3);
}

TVertex3D TSysIniFile::ReadVertex3DDef(std::string_view section, std::string_view entry,
                                       const TVertex3D& def) {
    // The order, P and then N, must match WriteVertex3D. A text of three numbers replaces P and
    // leaves N at its default.
    double v[6] = {def.P[0], def.P[1], def.P[2], def.N[0], def.N[1], def.N[2]};
    ReadNumbers(section, entry, v);
    return TVertex3D{TVector3D{v[0], v[1], v[2]}, TVector3D{v[3], v[4], v[5]}};
}

void TSysIniFile::WriteVertex3D(std::string_view section, std::string_view entry,
                                const TVertex3D& value) {
    double v[6] = {value.P[0], value.P[1], value.P[2], value.N[0], value.N[1], value.N[2]};
    WriteNumbers(section, entry, v, 6);
}

TVector4D TSysIniFile::ReadVector4D(std::string_view section, std::string_view entry,
                                    const TVector4D& def) {
    std::string v = ReadString(section, entry);
    // The text is converted as a whole, so the default is not mixed in element by element as with
    // the smaller vectors; it stands only for a missing or empty entry.
    return v.empty() ? def : Vector4DFromText(v);
}

void TSysIniFile::WriteVector4D(std::string_view section, std::string_view entry,
                                const TVector4D& value) {
    // The zero vector is stored as an empty entry, which ReadVector4D answers with its def, so the
    // reader's default decides what comes back.
    if (value == TVector4D{0, 0, 0, 0}) {
        WriteLine(section, entry, "");
    } else {
        WriteNumbers(section, entry, value.V, 4);
    }
}

TMatrix TSysIniFile::ReadMatrix(std::string_view section, std::string_view entry,
                                const TMatrix& def) {
    // Stored column by column: element k of the text is element (k % 4) * 4 + k / 4.
    double ordered[16];
    // The mapping swaps rows and columns: k = 1 takes element 4, k = 4 element 1 and k = 7 element
    // 13. The default goes through it as well, so a text with fewer than 16 numbers is completed
    // with the matching elements.
    for (int k = 0; k < 16; ++k) {
        ordered[k] = def[static_cast<size_t>((k % 4) * 4 + k / 4)];
    }
    ReadNumbers(section, entry, ordered);
    TMatrix m;
    for (int k = 0; k < 16; ++k) {
        m[static_cast<size_t>((k % 4) * 4 + k / 4)] = ordered[k];
    }
    return m;
}

void TSysIniFile::WriteMatrix(std::string_view section, std::string_view entry,
                              const TMatrix& value) {
    // The identity is stored as an empty entry. ReadMatrix finds no numbers there and returns its
    // def, so the identity comes back when the reader passes it as the default.
    if (value == IdentityMatrix) {
        WriteLine(section, entry, "");
        return;
    }
    double ordered[16];
    for (int k = 0; k < 16; ++k) {
        ordered[k] = value[static_cast<size_t>((k % 4) * 4 + k / 4)];
    }
    WriteNumbers(section, entry, ordered, 16);
}

// ---- lists -----------------------------------------------------------------------------------

int TSysIniFile::ItemCount(std::string_view section, std::string_view entry) {
    // A count read from the file is held to what the section can hold, so that a damaged
    // count cannot make a reader loop or allocate without end.
    int n = ReadInteger(section, entry);
    TSection* s = FindSection(TrimmedView(section));
    int lines = s ? static_cast<int>(s->Lines.size()) : 0;
    // A stored count of 1000 in a section of 4 lines gives 4, and a negative one gives 0. The
    // count's own line is included in the limit.
    return std::clamp(n, 0, lines);
}

void TSysIniFile::WriteStringList(std::string_view section, std::string_view entry,
                                  const TStringList& value) {
    std::string e = Trim(entry);
    // The count stands under the entry itself and the items under the entry with a number added:
    // two items for "Tool" fill "Tool", "Tool0" and "Tool1".
    WriteInteger(section, e, value.Count());
    // One key text for all items, its number written over in place.
    std::string key = e;
    for (int i = 0; i < value.Count(); ++i) {
        key.resize(e.size());
        AppendDecimal(key, i);
        WriteString(section, key, value[i]);
    }
    // Removes what is left of a longer earlier list, up to the first missing number: writing three
    // items over five deletes numbers 3 and 4 and stops at 5.
    for (int i = value.Count();; ++i) {
        key.resize(e.size());
        AppendDecimal(key, i);
        if (!EntryExists(section, key)) {
            break;
        }
        DeleteEntry(section, key);
    }
}

void TSysIniFile::ReadStringList(std::string_view section, std::string_view entry,
                                 TStringList& value) {
    std::string e = Trim(entry);
    value.BeginUpdate();
    value.Clear();
    int n = ItemCount(section, e);
    // One key text for all items, its number written over in place.
    std::string key = e;
    for (int i = 0; i < n; ++i) {
        key.resize(e.size());
        AppendDecimal(key, i);
        // A missing number adds an empty string, so the list has as many items as the count says
        // and later ones keep their index.
        value.Add(ReadString(section, key));
    }
    value.EndUpdate();
}

// Follows the entries that are present and not the stored count, so an unbroken run of numbers is
// removed completely even if the count is wrong.
void TSysIniFile::DeleteStringList(std::string_view section, std::string_view entry) {
    std::string e = Trim(entry);
    DeleteEntry(section, e);
    for (int i = 0; EntryExists(section, e + IntToStr(i)); ++i) {
        DeleteEntry(section, e + IntToStr(i));
    }
}

void TSysIniFile::WriteStringList(std::string_view section, const TStringList& value) {
    // Erasing drops surplus items along with any other entry of the section. The next write
    // revives it, and as long as the new lines equal the old ones in order, they are taken over as
    // they are.
    EraseSection(section);
    WriteInteger(section, "N", value.Count());
    std::string key;
    for (int i = 0; i < value.Count(); ++i) {
        key.clear();
        AppendDecimal(key, i);
        WriteString(section, key, value[i]);
    }
}

void TSysIniFile::ReadStringList(std::string_view section, TStringList& value) {
    value.BeginUpdate();
    value.Clear();
    int n = ItemCount(section, "N");
    std::string key;
    for (int i = 0; i < n; ++i) {
        key.clear();
        AppendDecimal(key, i);
        value.Add(ReadString(section, key));
    }
    value.EndUpdate();
}

void TSysIniFile::WriteVector3DArray(std::string_view section, const std::vector<TVector3D>& arr) {
    // The array has the section to itself: other entries in it are lost as well.
    EraseSection(section);
    WriteInteger(section, "N", static_cast<int>(arr.size()));
    for (size_t i = 0; i < arr.size(); ++i) {
        WriteVector3D(section, IntToStr(static_cast<int64_t>(i)), arr[i]);
    }
}

void TSysIniFile::ReadVector3DArray(std::string_view section, std::vector<TVector3D>& arr) {
    int n = ItemCount(section, "N");
    // The count is already limited by the section's lines, which bounds this allocation too.
    arr.assign(static_cast<size_t>(n), TVector3D{0, 0, 0});
    for (int i = 0; i < n; ++i) {
        arr[static_cast<size_t>(i)] = ReadVector3D(section, IntToStr(i));
    }
}

void TSysIniFile::WriteVector3DArray(std::string_view section, std::string_view entry,
                                     const std::vector<TVector3D>& arr) {
    std::string e = Trim(entry);
    // Entries of a longer earlier array stay in the section; the count keeps ReadVector3DArray
    // from reading them.
    WriteInteger(section, e, static_cast<int>(arr.size()));
    for (size_t i = 0; i < arr.size(); ++i) {
        WriteVector3D(section, e + IntToStr(static_cast<int64_t>(i)), arr[i]);
    }
}

void TSysIniFile::ReadVector3DArray(std::string_view section, std::string_view entry,
                                    std::vector<TVector3D>& arr) {
    std::string e = Trim(entry);
    int n = ItemCount(section, e);
    arr.assign(static_cast<size_t>(n), TVector3D{0, 0, 0});
    for (int i = 0; i < n; ++i) {
        arr[static_cast<size_t>(i)] = ReadVector3D(section, e + IntToStr(i));
    }
}
