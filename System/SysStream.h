// Stream helpers: fixed-width values, the compact tagged numbers and strings, line writing and
// the buffered UTF-8 text writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "RtlClasses.h"
#include "SysVarRec.h"
#include "SysWin.h"

// Holds the errors of the stream helpers: a short or malformed compact value.
struct TSysStream {
    QV_EXCEPTIONS(TSysStream);
};

// Fixed-width values. A stream that ends early gives zero bytes for the missing ones.
std::int32_t ReadInt32(TStream& s);
void WriteInt32(TStream& s, std::int32_t value);
std::uint16_t ReadWord(TStream& s);
void WriteWord(TStream& s, std::uint16_t value);
double ReadDouble(TStream& s);
void WriteDouble(TStream& s, double value);
float ReadSingle(TStream& s);
TVector2D ReadVector2D(TStream& s);
void WriteVector2D(TStream& s, const TVector2D& value);
void WriteByte(TStream& s, int value);

// Compact tagged numbers: small whole numbers in one byte, others in 2 to 9.
void WriteCompactSingle(TStream& s, float value);
// The single as it is, off the compact form's 1/1024 grid (five bytes); read by ReadCompactSingle.
void WriteExactSingle(TStream& s, float value);
void WriteCompactInt(TStream& s, std::int32_t value);
// A short stream or a tag that is no number raises TSysStream::eMinor.
float ReadCompactSingle(TStream& s);
std::int32_t ReadCompactInt(TStream& s);

// Compact strings: tag, length and UTF-8 bytes (older 8-bit forms are read too).
void WriteCompactString(TStream& s, const std::string& text);
std::string ReadCompactString(TStream& s);

std::unique_ptr<TFileStream> CreateFileStreamMode(const std::string& fileName, std::uint16_t mode);
// Creates or truncates the file; the share bits are the low 8 bits of Share.
std::unique_ptr<TFileStream> CreateFileStreamShared(const std::string& fileName,
                                                    std::uint32_t share);

// Text and CR LF at the stream's position.
void WriteLine(TStream& s, const std::string& text);
void WriteLineFmt(TStream& s, std::string_view fmt, TVarRecs args);

// In-memory text in the ANSI code page (Windows-1252); text goes in and comes out as UTF-8.
class TStringStream : public TMemoryStream {
    QV_CLASS(TStringStream, TMemoryStream)
public:
    TStringStream() = default;

    // Characters the code page lacks become "?".
    void WriteText(std::string_view text);
    // The text, then CR LF.
    void WriteLine(std::string_view text);
    // The whole content as UTF-8.
    std::string Text() const;
};

// Buffered UTF-8 text writer with CR LF line ends; writes a byte-order mark when it starts at
// the beginning of its stream.
class TFileStreamWriterUTF8 {
public:
    // Creates or truncates the file and owns its stream.
    explicit TFileStreamWriterUTF8(const std::string& fileName);
    // Writes at the stream's position; the caller keeps the stream.
    explicit TFileStreamWriterUTF8(TStream& stream);
    ~TFileStreamWriterUTF8();
    TFileStreamWriterUTF8(const TFileStreamWriterUTF8&) = delete;
    TFileStreamWriterUTF8& operator=(const TFileStreamWriterUTF8&) = delete;

    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    void WriteLine() { WriteLine(std::string_view()); }
    // The buffer to the stream, then a file stream's data to the disk.
    void Flush();
    // Bytes written so far, the buffered ones included.
    std::int64_t Size();

private:
    void FlushBuffer();

    std::unique_ptr<TFileStream> FOwnedStream;
    TStream& FStream;
    std::string FBuffer;
};
