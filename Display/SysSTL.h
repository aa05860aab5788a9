// STL triangle meshes: ASCII and binary reading, binary writing and the ".bin.stl" cache that
// spares later loads the slow text parse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "RtlClasses.h"
#include "SysStream.h"
#include "SysWin.h"

// One facet exactly as a binary STL record holds it.
class TSysSTLFacet {
public:
    // Normal x, y, z; corner A x, y, z; corner B; corner C.
    float FArr[12] = {};
    // The record's attribute byte count, carried through unchanged.
    std::uint16_t FAttrCount = 0;

    // The index is the position of the vector's first float in FArr.
    TVector3D GetVector(int Index) const;
    void SetVector(int Index, const TVector3D& Value);
    TVector3D N3() const { return GetVector(0); }
    TVector3D A3() const { return GetVector(3); }
    TVector3D B3() const { return GetVector(6); }
    TVector3D C3() const { return GetVector(9); }
    void SetN3(const TVector3D& V) { SetVector(0, V); }
    void SetA3(const TVector3D& V) { SetVector(3, V); }
    void SetB3(const TVector3D& V) { SetVector(6, V); }
    void SetC3(const TVector3D& V) { SetVector(9, V); }

    // The 50 bytes of a binary record.
    void LoadFromBytes(const void* Record);
    // True only when all 50 bytes were there.
    bool LoadFromBinaryStream(TStream& Stream);
    void SaveToBinaryStream(TStream& Stream) const;
    // One "facet normal ... endfacet" group; false at the first word that does not fit.
    bool LoadFromTextStream(TStream& Stream);
    // The seven text lines of the facet, each ended by CR LF.
    void SaveToAnsiStream(TStringStream& Stream) const;

    // Byte scanning of ASCII STL; no state besides the stream position.
    // End of stream gives NUL; every byte below 32 comes back as a blank.
    static char ScanChar(TStream& Stream);
    // The next blank-separated word; empty at the end.
    static std::string ScanWord(TStream& Stream);
    // A word of number characters only; another character makes it false (consumed). A word
    // that does not convert gives 0 and true.
    static bool ScanValue(TStream& Stream, float& Value);
    // Words up to Symbol (ignoring case) are appended to Skipped; the stream stops before the
    // blanks in front of Symbol. False, and the stream back at the start, when none follows.
    static bool SkipTo(TStream& Stream, const std::string& Symbol, std::string& Skipped);
    // The next word when it is Symbol (ignoring case); else the stream stays.
    static bool ScanSymbol(TStream& Stream, const std::string& Symbol);
};

// Reads the facets of an STL file, ASCII or binary as the content decides, and hands each to
// OnReadTriangle. Bad content is reported by the result and the log; a file that cannot be
// opened raises the stream's own exception.
class TSysSTLReader {
public:
    using TNotifyEvent = std::function<void(TSysSTLReader& Sender)>;

    explicit TSysSTLReader(TNotifyEvent _OnReadTriangle);

    bool Execute(TStream& Stream);
    bool Execute(const std::string& FileName);
    // Through the ".bin.stl" cache beside the file (written on the first load of a text file).
    bool ExecuteSmart(const std::string& FileName);

    // Hands the current facet over; the next facet read goes into a new one.
    void ExtractCurrFacet(std::unique_ptr<TSysSTLFacet>& Facet);

    const TNotifyEvent& OnReadTriangle() const { return FOnReadTriangle; }
    TSysSTLFacet& CurrFacet();
    const std::string& Header() const { return FHeader; }
    std::int32_t Count() const { return FCount; }
    std::int32_t ErrorCount() const { return FErrorCount; }

    // "part.stl" gives "part.bin.stl".
    static std::string CacheFileName(const std::string& FileName);
    // A count beyond this would make 50 n overflow 32 bits.
    static constexpr std::int32_t kMaxBinaryCount = 42949672;

private:
    friend class TSysSTLTextToBinConverter;
    bool ReadText(TStream& Stream);
    bool ReadBinary(TStream& Stream);
    // Converts an ASCII text, writes the cache where it can and reads the converted facets.
    bool ReadThroughNewCache(TStream& Text, const std::string& CacheName);
    // N binary records one after the other, each handed to OnReadTriangle.
    void ReadFacets(const std::uint8_t* Records, std::int32_t N);
    void Reset();

    std::string FHeader;
    std::int32_t FCount = 0;
    std::int32_t FErrorCount = 0;
    TNotifyEvent FOnReadTriangle;
    std::unique_ptr<TSysSTLFacet> FCurrFacet;
};

// Writes facets to a file: Initialize, any number of Add, Finalize.
class TSysSTLWriter {
public:
    virtual ~TSysSTLWriter() = default;
    void Initialize(const std::string& _FileName);
    void Add(const TSysSTLFacet& Facet);
    void Finalize();
    const std::string& FileName() const { return FFileName; }
    std::uint32_t Count() const { return FCount; }

protected:
    virtual void DoInitialize() = 0;
    virtual void DoAdd(const TSysSTLFacet& Facet) = 0;
    virtual void DoFinalize() = 0;

    std::string FFileName;
    std::uint32_t FCount = 0;
};

// Binary STL built in memory; the file appears, atomically, only at Finalize.
class TSysSTLBinWriter : public TSysSTLWriter {
public:
    // The header text, NUL-padded to 80 bytes.
    static constexpr const char* kHeaderText = "TSysSTLBinWriter";
    // The finished file's bytes (after Finalize, or for a caller that stores them itself).
    TMemoryStream& Stream() { return FStream; }
    // Completes the count in the memory stream without writing a file.
    void FinalizeInMemory();

protected:
    void DoInitialize() override;
    void DoAdd(const TSysSTLFacet& Facet) override;
    void DoFinalize() override;

private:
    TMemoryStream FStream;
    std::int32_t FCountPosition = 0;
};

// Turns an ASCII STL text into binary STL. The destination is written only when the text
// was read successfully.
class TSysSTLTextToBinConverter {
public:
    TSysSTLTextToBinConverter();
    bool Execute(TStream& Source, const std::string& FNDest);
    bool Execute(const std::string& FNSource, const std::string& FNDest);
    // Converts into memory only; the result holds the binary STL bytes.
    bool ExecuteInMemory(TStream& Source);
    TSysSTLBinWriter& Writer() { return FWriter; }

private:
    void HandleTriangle(TSysSTLReader& Sender);
    TSysSTLReader FReader;
    TSysSTLBinWriter FWriter;
};
