// STL triangle meshes: ASCII and binary reading, binary writing and the ".bin.stl" cache.
#include "SysSTL.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "SysKernel.h"
#include "SysLogger.h"

// Moves triangles between STL data and a caller's handler one facet at a time, and turns ASCII
// text into binary. The reader fills one reusable facet, calls the handler and then raises its
// count. The binary writer gathers records in memory behind a header and a count that is completed
// last, so Initialize comes first, then Add, then a finalizing call. The converter joins the two
// by feeding its reader's facets to its writer. ExecuteSmart uses it to keep a binary copy beside
// a text source, and reads that copy while it is not older than the source.
static_assert(sizeof(float) == 4 && std::endian::native == std::endian::little,
              "binary STL records are copied as they lie in memory");

namespace {

constexpr int kHeaderSize = 80;
constexpr int kFacetSize = 50;
constexpr const char* kSmart = "ExecuteSmart";
// Facets read at once from a stream that is not in memory: about 100 KB, more than a file
// stream buffers (so the bytes come straight into the block) and little enough to stay cached.
constexpr std::int32_t kBlockFacets = 2048;

// ScanChar turns every byte below 32 into a blank, so the blank and the NUL are the only
// separators to test for.
bool IsBlankOrEnd(char C) {
    return C == ' ' || C == '\0';
}

// Modification time of a regular file; false when there is none.
bool TryFileTime(const std::string& Name, std::filesystem::file_time_type& Time) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Name, ec)) {
        return false;
    }
    Time = std::filesystem::last_write_time(Name, ec);
    return !ec;
}

// The cache can stand in for its source: it exists and is not older than the source (a
// source that has gone leaves the cache in charge).
bool IsCacheCurrent(const std::string& Source, const std::string& Cache) {
    std::filesystem::file_time_type cacheTime, sourceTime;
    if (!TryFileTime(Cache, cacheTime)) {
        return false;
    }
    // Equal times count as current: a source and a cache both of 10:00 give true, a source of
    // 10:01 gives false.
    return !TryFileTime(Source, sourceTime) || cacheTime >= sourceTime;
}

} // namespace

// ---- facet -----------------------------------------------------------------------------------

TVector3D TSysSTLFacet::GetVector(int Index) const {
    // Index + 2 must stay within the 12 floats, so 9 (corner C, floats 9 to 11) is the highest
    // index allowed.
    return {FArr[Index], FArr[Index + 1], FArr[Index + 2]};
}

void TSysSTLFacet::SetVector(int Index, const TVector3D& Value) {
    for (int i = 0; i < 3; ++i) {
        FArr[Index + i] = DoubleToSingle(Value[i]);
    }
}

// Records lie 50 bytes apart, so their floats need not be aligned; memcpy copes with that. The 48
// bytes of floats and the 2 of the attribute are copied apart because the struct itself is padded
// beyond 50 bytes.
void TSysSTLFacet::LoadFromBytes(const void* Record) {
    const char* p = static_cast<const char*>(Record);
    std::memcpy(FArr, p, sizeof(FArr));
    std::memcpy(&FAttrCount, p + sizeof(FArr), sizeof(FAttrCount));
}

bool TSysSTLFacet::LoadFromBinaryStream(TStream& Stream) {
    char rec[kFacetSize];
    if (Stream.Read(rec, kFacetSize) != kFacetSize) {
        return false;
    }
    LoadFromBytes(rec);
    return true;
}

void TSysSTLFacet::SaveToBinaryStream(TStream& Stream) const {
    Stream.WriteBuffer(FArr, sizeof(FArr));
    Stream.WriteBuffer(&FAttrCount, sizeof(FAttrCount));
}

// The chain runs strictly left to right and stops at the first misfit, leaving the stream there
// and FArr partly overwritten; ReadText searches on from that place. ScanValue does not refuse the
// end of the stream, but the keyword that must follow the numbers then fails.
bool TSysSTLFacet::LoadFromTextStream(TStream& Stream) {
    auto values = [&](int Index) {
        return ScanValue(Stream, FArr[Index]) && ScanValue(Stream, FArr[Index + 1]) &&
               ScanValue(Stream, FArr[Index + 2]);
    };
    auto vertex = [&](int Index) { return ScanSymbol(Stream, "vertex") && values(Index); };
    return ScanSymbol(Stream, "facet") && ScanSymbol(Stream, "normal") && values(0) &&
           ScanSymbol(Stream, "outer") && ScanSymbol(Stream, "loop") && vertex(3) && vertex(6) &&
           vertex(9) && ScanSymbol(Stream, "endloop") && ScanSymbol(Stream, "endfacet");
}

void TSysSTLFacet::SaveToAnsiStream(TStringStream& Stream) const {
    // An infinite or undefined value has no fixed-point text: it is written as 0.
    auto v = [&](int I) {
        const double d = FArr[I];
        return FloatToStrTrimmed(std::isfinite(d) ? d : 0.0, 6);
    };
    WriteLineFmt(Stream, "facet normal %s %s %s", {v(0), v(1), v(2)});
    Stream.WriteLine("  outer loop");
    for (int i = 3; i < 12; i += 3) {
        WriteLineFmt(Stream, "    vertex %s %s %s", {v(i), v(i + 1), v(i + 2)});
    }
    Stream.WriteLine("  endloop");
    Stream.WriteLine("endfacet");
}

// A zero byte inside the text also becomes a blank, so NUL means the end of the stream and nothing
// else. Tabs and line ends count as blanks in the same way.
char TSysSTLFacet::ScanChar(TStream& Stream) {
    unsigned char c = 0;
    int64_t n = Stream.Read(&c, 1);
    if (n == 0) {
        return '\0';
    }
    if (n != 1) {
        throw Exception("illegal typesize");
    }
    return c < 32 ? ' ' : static_cast<char>(c);
}

// The one blank that ends the word is consumed with it: from "outer loop" the first call gives
// "outer" and leaves the stream at the "l".
std::string TSysSTLFacet::ScanWord(TStream& Stream) {
    char c = ScanChar(Stream);
    while (c == ' ') {
        c = ScanChar(Stream);
    }
    std::string word;
    while (!IsBlankOrEnd(c)) {
        word += c;
        c = ScanChar(Stream);
    }
    return word;
}

// Value is cleared first, so a refused word leaves 0 behind. "1.5e-3" passes the character test;
// "nan" fails at its first letter.
bool TSysSTLFacet::ScanValue(TStream& Stream, float& Value) {
    Value = 0;
    char c = ScanChar(Stream);
    while (c == ' ') {
        c = ScanChar(Stream);
    }
    std::string text;
    while (!IsBlankOrEnd(c)) {
        if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e')) {
            return false;
        }
        text += c;
        c = ScanChar(Stream);
    }
    Value = DoubleToSingle(StrToFloatAutoDef(text, 0));
    return true;
}

// Whole words are compared, so "endfacet" does not stop a search for "facet". With "my part facet"
// ahead, Skipped gains "my part" and the next word read is "facet". Words passed over stay in
// Skipped even when the search fails.
bool TSysSTLFacet::SkipTo(TStream& Stream, const std::string& Symbol, std::string& Skipped) {
    const int64_t start = Stream.Position();
    for (;;) {
        const int64_t before = Stream.Position();
        std::string word = ScanWord(Stream);
        if (word.empty()) {
            Stream.SetPosition(start);
            return false;
        }
        if (SameText(word, Symbol)) {
            Stream.SetPosition(before);
            return true;
        }
        if (!Skipped.empty()) {
            Skipped += ' ';
        }
        Skipped += word;
    }
}

bool TSysSTLFacet::ScanSymbol(TStream& Stream, const std::string& Symbol) {
    const int64_t before = Stream.Position();
    if (SameText(ScanWord(Stream), Symbol)) {
        return true;
    }
    Stream.SetPosition(before);
    return false;
}

// ---- reader ----------------------------------------------------------------------------------

TSysSTLReader::TSysSTLReader(TNotifyEvent _OnReadTriangle)
    : FOnReadTriangle(std::move(_OnReadTriangle)) {}

// Creates the facet on demand, so the reference is valid even after ExtractCurrFacet took the last
// one. Otherwise the same object is filled again for the next facet: a handler that wants to keep
// one must extract or copy it.
TSysSTLFacet& TSysSTLReader::CurrFacet() {
    if (!FCurrFacet) {
        FCurrFacet = std::make_unique<TSysSTLFacet>();
    }
    return *FCurrFacet;
}

void TSysSTLReader::ExtractCurrFacet(std::unique_ptr<TSysSTLFacet>& Facet) {
    CurrFacet();
    Facet = std::move(FCurrFacet);
}

std::string TSysSTLReader::CacheFileName(const std::string& FileName) {
    return ChangeFileExt(FileName, ".bin.stl");
}

void TSysSTLReader::Reset() {
    FHeader.clear();
    FCount = 0;
    FErrorCount = 0;
}

// The content test looks from the start of the stream; the caller's position is then restored,
// because ReadText and ReadBinary both begin at the current position.
bool TSysSTLReader::Execute(TStream& Stream) {
    GlobalLogger().Info("%s.%s: Size=%d byte", {"TSysSTLReader", "Execute", Stream.Size()});
    const int64_t pos = Stream.Position();
    Stream.SetPosition(0);
    const bool text = IsTextStream(Stream);
    Stream.SetPosition(pos);
    if (text) {
        if (!ReadText(Stream)) {
            return false;
        }
        GlobalLogger().Info("%s.%s: STL-Text erfolgreich gelesen", {"TSysSTLReader", "Execute"});
        return true;
    }
    if (!ReadBinary(Stream)) {
        return false;
    }
    GlobalLogger().Info("%s.%s: STL-Binary erfolgreich gelesen", {"TSysSTLReader", "Execute"});
    return true;
}

bool TSysSTLReader::Execute(const std::string& FileName) {
    GlobalLogger().Info("%s.%s: File=\"%s\"", {"TSysSTLReader", "Execute", FileName});
    TMemoryStream ms;
    ms.LoadFromFile(FileName);
    return Execute(ms);
}

bool TSysSTLReader::ReadBinary(TStream& Stream) {
    Reset();
    char header[kHeaderSize];
    const int64_t got = Stream.Read(header, kHeaderSize);
    if (got < kHeaderSize) {
        GlobalLogger().Error("%d Zeichen Header gelesen, %d erwartet", {got, kHeaderSize});
        return false;
    }
    FHeader = Win1252ToUtf8(std::string_view(header, kHeaderSize));
    std::int32_t n = 0;
    if (Stream.Read(&n, sizeof(n)) != static_cast<int64_t>(sizeof(n))) {
        GlobalLogger().Error("Anzahl Dreiecke erwartet, Dateiende gefunden");
        return false;
    }
    // n is signed, so a stored count with its top bit set shows up as negative and is refused
    // here.
    if (n < 0 || n >= kMaxBinaryCount) {
        GlobalLogger().Error("Anzahl Dreiecke erwartet, %d gefunden", {n});
        return false;
    }
    // Read from 0, the position is now 84, so 12 facets require exactly 84 + 600 = 684 bytes. A
    // longer stream is refused like a shorter one, before any facet reaches the handler.
    const int64_t expected = Stream.Position() + static_cast<int64_t>(kFacetSize) * n;
    const int64_t actual = Stream.Size();
    if (actual != expected) {
        GlobalLogger().Error("Dateil\u00e4nge %d erwartet, %d gefunden", {expected, actual});
        return false;
    }
    // The size is checked: a stream in memory is walked where it lies, any other in blocks of
    // facets, without a read call per facet.
    if (auto* ms = dynamic_cast<TMemoryStream*>(&Stream)) {
        ReadFacets(ms->Memory() + ms->Position(), n);
        ms->SetPosition(expected);
        return true;
    }
    // 5000 facets are read as blocks of 2048, 2048 and 904; for 5 facets the block takes only 250
    // bytes.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(n, kBlockFacets)) *
                                    kFacetSize);
    for (std::int32_t done = 0; done < n;) {
        const std::int32_t k = std::min(n - done, kBlockFacets);
        const int64_t at = Stream.Position();
        const int64_t got =
            std::max<int64_t>(Stream.Read(block.data(), int64_t{k} * kFacetSize), 0);
        // Complete facets of a short read are still handed on. If 51230 of 102400 bytes arrive,
        // 1024 facets are delivered and the error names the position 51200 bytes into the block.
        const auto whole = static_cast<std::int32_t>(got / kFacetSize);
        ReadFacets(block.data(), whole);
        if (whole < k) {
            GlobalLogger().Error("illg. facet at position %x", {at + int64_t{whole} * kFacetSize});
            return false;
        }
        done += k;
    }
    return true;
}

void TSysSTLReader::ReadFacets(const std::uint8_t* Records, std::int32_t N) {
    for (std::int32_t i = 0; i < N; ++i, Records += kFacetSize) {
        // The handler may have taken the previous facet.
        CurrFacet().LoadFromBytes(Records);
        // The handler runs before FCount rises, so inside it Count() is the zero-based index of
        // the facet at hand.
        FOnReadTriangle(*this);
        ++FCount;
    }
}

// True needs "solid" first, at least one "facet", and "endsolid" as the next word where the facets
// stop. Facets handed on before a failure are not taken back, so the caller must heed the result.
bool TSysSTLReader::ReadText(TStream& Stream) {
    Reset();
    bool result = false;
    if (!TSysSTLFacet::ScanSymbol(Stream, "solid")) {
        GlobalLogger().Error("\"%s\" fehlt an Position %x", {"solid", Stream.Position()});
    } else {
        std::string header;
        const bool any = TSysSTLFacet::SkipTo(Stream, "facet", header);
        FHeader = Win1252ToUtf8(header);
        if (any) {
            std::string skipped;
            do {
                const int64_t at = Stream.Position();
                // A malformed group is counted and passed over. SkipTo stopped right before
                // "facet", so each attempt consumes at least that word and the loop moves forward.
                if (CurrFacet().LoadFromTextStream(Stream)) {
                    FOnReadTriangle(*this);
                    ++FCount;
                } else {
                    GlobalLogger().Info("illg. facet at position %x", {at});
                    ++FErrorCount;
                }
                skipped.clear();
            } while (TSysSTLFacet::SkipTo(Stream, "facet", skipped));
            // The failed SkipTo has put the stream back to where the last attempt left it, so
            // nothing may stand between there and "endsolid".
            result = TSysSTLFacet::ScanSymbol(Stream, "endsolid");
            if (!result) {
                GlobalLogger().Error("\"%s\" fehlt an Position %x",
                                     {"endsolid", Stream.Position()});
            }
        }
    }
    GlobalLogger().Info("%d Dreiecke gelesen", {FCount});
    GlobalLogger().Info("%d Fehler gefunden", {FErrorCount});
    return result;
}

// A current cache is read as binary without testing its content. Otherwise the source itself is
// opened: text goes through the conversion, anything else is read directly and gets no cache.
bool TSysSTLReader::ExecuteSmart(const std::string& FileName) {
    GlobalLogger().Info("%s.%s: \"%s\"", {"TSysSTLReader", kSmart, FileName});
    const std::string cacheName = CacheFileName(FileName);
    const bool cached = IsCacheCurrent(FileName, cacheName);
    const std::string& name = cached ? cacheName : FileName;
    GlobalLogger().Info("%s.%s: \u00d6ffnen \"%s\"", {"TSysSTLReader", kSmart, name});
    // Binary facets are read through the file stream's buffer: no copy of the whole file.
    TFileStream fs(name, fmOpenRead | fmShareDenyNone);
    bool ok;
    if (!cached && IsTextStream(fs)) {
        ok = ReadThroughNewCache(fs, cacheName);
    } else {
        GlobalLogger().Info("%s.%s: Laden STL-Binary", {"TSysSTLReader", kSmart});
        ok = ReadBinary(fs);
    }
    if (ok) {
        GlobalLogger().Info("%s.%s: STL-Binary erfolgreich geladen", {"TSysSTLReader", kSmart});
    } else {
        GlobalLogger().Error("%s.%s: STL-Binary konnte nicht geladen werden",
                             {"TSysSTLReader", kSmart});
    }
    return ok;
}

// The converter has a reader of its own, so this reader's handler sees nothing until the whole
// text has been converted; Header and Count then describe the converted bytes. A text that fails
// returns before a cache is written or a facet handed on.
bool TSysSTLReader::ReadThroughNewCache(TStream& Text, const std::string& CacheName) {
    GlobalLogger().Info("STL-Text nach STL-Bin konvertieren");
    // The text is scanned byte by byte: from memory, not through a file's read calls.
    TMemoryStream text;
    text.LoadFromStream(Text);
    TSysSTLTextToBinConverter converter;
    if (!converter.ExecuteInMemory(text)) {
        return false;
    }
    TMemoryStream& bin = converter.Writer().Stream();
    try {
        bin.SaveToFile(CacheName);
        GlobalLogger().Info("%s.%s: \u00d6ffnen \"%s\"", {"TSysSTLReader", kSmart, CacheName});
    } catch (const EStreamError& e) {
        // A folder that cannot be written (installed resources) keeps no cache; the converted
        // facets are read all the same.
        GlobalLogger().Warn(SafeFormat("%s.%s: Cache \"%s\" nicht geschrieben",
                                       {"TSysSTLReader", kSmart, CacheName}),
                            e);
    }
    GlobalLogger().Info("%s.%s: Laden STL-Binary", {"TSysSTLReader", kSmart});
    // ReadBinary starts at the current position, and the writer left that at the end of its data.
    bin.SetPosition(0);
    return ReadBinary(bin);
}

// ---- writers ---------------------------------------------------------------------------------

void TSysSTLWriter::Initialize(const std::string& _FileName) {
    FFileName = _FileName;
    FCount = 0;
    DoInitialize();
}

void TSysSTLWriter::Add(const TSysSTLFacet& Facet) {
    DoAdd(Facet);
    ++FCount;
}

void TSysSTLWriter::Finalize() {
    DoFinalize();
}

// Clearing the stream lets one writer serve several files in turn. The 16 characters of header
// text leave 64 zero bytes; the count follows at offset 80, as 0 for now, and the facets start at
// 84.
void TSysSTLBinWriter::DoInitialize() {
    char header[kHeaderSize] = {};
    const std::string text = Utf8ToWin1252(kHeaderText);
    std::memcpy(header, text.data(), std::min<std::size_t>(text.size(), kHeaderSize));
    FStream.Clear();
    FStream.WriteBuffer(header, kHeaderSize);
    FCountPosition = static_cast<std::int32_t>(FStream.Position());
    WriteInt32(FStream, static_cast<std::int32_t>(FCount));
}

void TSysSTLBinWriter::DoAdd(const TSysSTLFacet& Facet) {
    Facet.SaveToBinaryStream(FStream);
}

// Overwrites only the four count bytes and returns to the end, so a later Add still appends and
// another call merely refreshes the count.
void TSysSTLBinWriter::FinalizeInMemory() {
    const int64_t end = FStream.Position();
    FStream.SetPosition(FCountPosition);
    WriteInt32(FStream, static_cast<std::int32_t>(FCount));
    FStream.SetPosition(end);
}

void TSysSTLBinWriter::DoFinalize() {
    // The count has to be completed before saving, or the file would state 0 facets.
    FinalizeInMemory();
    FStream.SaveToFile(FFileName);
}

// ---- converter -------------------------------------------------------------------------------

TSysSTLTextToBinConverter::TSysSTLTextToBinConverter()
    : FReader([this](TSysSTLReader& Sender) { HandleTriangle(Sender); }) {}

// Runs once per facet during FReader.Execute. Add writes the values out at once, so the facet
// stays with the reader and is reused.
void TSysSTLTextToBinConverter::HandleTriangle(TSysSTLReader& Sender) {
    QV_ASSERT(&Sender == &FReader);
    FWriter.Add(Sender.CurrFacet());
}

// The count is completed even after a failed read, so it matches the facets held; only the result
// tells whether they are the whole text.
bool TSysSTLTextToBinConverter::ExecuteInMemory(TStream& Source) {
    FWriter.Initialize(std::string());
    const bool ok = FReader.Execute(Source);
    FWriter.FinalizeInMemory();
    return ok;
}

// A text that failed to read leaves no destination: a half cache would be taken for the whole
// part by every later load.
bool TSysSTLTextToBinConverter::Execute(TStream& Source, const std::string& FNDest) {
    FWriter.Initialize(FNDest);
    // Up to here FNDest is only remembered, so this early return leaves the destination untouched.
    if (!FReader.Execute(Source)) {
        return false;
    }
    FWriter.Finalize();
    return true;
}

bool TSysSTLTextToBinConverter::Execute(const std::string& FNSource, const std::string& FNDest) {
    FWriter.Initialize(FNDest);
    if (!FReader.Execute(FNSource)) {
        return false;
    }
    FWriter.Finalize();
    return true;
}
