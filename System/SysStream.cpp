// Stream helpers: fixed-width values, the compact tagged numbers and strings, line writing and
// the buffered UTF-8 text writer.
#include "SysStream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "RtlStrings.h"

namespace {
// Clears the target first: missing bytes of a short stream read as zero.
template <class T> T ReadFixed(TStream& s) {
    T value;
    std::memset(&value, 0, sizeof(value));
    s.Read(&value, sizeof(value));
    return value;
}

template <class T> void WriteFixed(TStream& s, T value) {
    s.Write(&value, sizeof(value));
}

void WriteTagged(TStream& s, std::uint8_t tag, std::uint32_t payload, int payloadBytes) {
    std::uint8_t bytes[5] = {
        tag, static_cast<std::uint8_t>(payload), static_cast<std::uint8_t>(payload >> 8),
        static_cast<std::uint8_t>(payload >> 16), static_cast<std::uint8_t>(payload >> 24)};
    s.WriteBuffer(bytes, 1 + payloadBytes);
}

// Unsigned payload of 1 to 4 bytes; a short stream raises.
std::uint32_t ReadPayload(TStream& s, int bytes) {
    std::uint8_t b[4] = {};
    if (s.Read(b, bytes) != bytes) {
        throw TSysStream::eMinor("ReadCompact: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

template <class T> T ReadRaw(TStream& s) {
    T value;
    if (s.Read(&value, sizeof(value)) != static_cast<std::int64_t>(sizeof(value))) {
        throw TSysStream::eMinor("ReadCompact: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    return value;
}

// The whole-number ranges with a one-byte payload: tag for positive, tag for negative, base.
struct TByteRange {
    std::uint8_t Pos, Neg;
    std::int32_t Base;
};
constexpr TByteRange kByteRanges[] = {
    {123, 133, 101}, {122, 134, 357}, {121, 135, 613}, {120, 136, 869}};

// Writes |n| <= 1124 (n not 180 or 270); false when n does not fit these forms.
bool WriteSmallWhole(TStream& s, std::int64_t n) {
    std::int64_t m = n < 0 ? -n : n;
    if (m <= 100) {
        WriteTagged(s, static_cast<std::uint8_t>(static_cast<std::int8_t>(n)), 0, 0);
        return true;
    }
    for (const TByteRange& r : kByteRanges) {
        if (m <= r.Base + 255) {
            WriteTagged(s, n < 0 ? r.Neg : r.Pos, static_cast<std::uint32_t>(m - r.Base), 1);
            return true;
        }
    }
    return false;
}
} // namespace

std::int32_t ReadInt32(TStream& s) {
    return ReadFixed<std::int32_t>(s);
}
void WriteInt32(TStream& s, std::int32_t value) {
    WriteFixed(s, value);
}
std::uint16_t ReadWord(TStream& s) {
    return ReadFixed<std::uint16_t>(s);
}
void WriteWord(TStream& s, std::uint16_t value) {
    WriteFixed(s, value);
}
double ReadDouble(TStream& s) {
    return ReadFixed<double>(s);
}
void WriteDouble(TStream& s, double value) {
    WriteFixed(s, value);
}
float ReadSingle(TStream& s) {
    return ReadFixed<float>(s);
}
TVector2D ReadVector2D(TStream& s) {
    return ReadFixed<TVector2D>(s);
}
void WriteVector2D(TStream& s, const TVector2D& value) {
    WriteFixed(s, value);
}
void WriteByte(TStream& s, int value) {
    WriteFixed(s, static_cast<std::uint8_t>(value));
}

void WriteCompactSingle(TStream& s, float value) {
    if (std::isnan(value) || std::fabs(value) > 2097151.0f) {
        WriteTagged(s, 126, 0, 0);
        WriteFixed(s, value);
        return;
    }
    // Ties to even, as the current rounding mode does.
    auto a = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(value) * 1024.0));
    if (a == 180 * 1024) {
        WriteTagged(s, 101, 0, 0);
        return;
    }
    if (a == 270 * 1024) {
        WriteTagged(s, 155, 0, 0);
        return;
    }
    const bool negative = a < 0;
    const std::uint32_t d = negative ? -static_cast<std::uint32_t>(a) : a;
    if (d % 1024 == 0 && WriteSmallWhole(s, a / 1024)) {
        return;
    }
    if (d <= 65534) {
        WriteTagged(s, negative ? 132 : 124, d, 2);
    } else if (d <= 16777214) {
        WriteTagged(s, negative ? 131 : 125, d, 3);
    } else {
        WriteTagged(s, negative ? 140 : 116, d, 4);
    }
}

void WriteCompactInt(TStream& s, std::int32_t value) {
    if (value == 180) {
        WriteTagged(s, 101, 0, 0);
        return;
    }
    if (value == 270) {
        WriteTagged(s, 155, 0, 0);
        return;
    }
    if (WriteSmallWhole(s, value)) {
        return;
    }
    // 64 bits, so that the magnitude of the smallest integer fits.
    const std::int64_t m = value < 0 ? -static_cast<std::int64_t>(value) : value;
    const bool negative = value < 0;
    if (m <= 66660) {
        WriteTagged(s, negative ? 137 : 119, static_cast<std::uint32_t>(m - 1125), 2);
    } else if (m <= 132196) {
        WriteTagged(s, negative ? 138 : 118, static_cast<std::uint32_t>(m - 66661), 2);
    } else if (m <= 16909412) {
        WriteTagged(s, negative ? 139 : 117, static_cast<std::uint32_t>(m - 132197), 3);
    } else {
        WriteTagged(s, 154, 0, 0);
        WriteFixed(s, value);
    }
}

float ReadCompactSingle(TStream& s) {
    const std::uint8_t tag = static_cast<std::uint8_t>(ReadPayload(s, 1));
    if (tag <= 100) {
        return tag;
    }
    if (tag >= 156) {
        return static_cast<float>(tag - 256);
    }
    auto whole = [&](int sign, std::int32_t base, int bytes) {
        return static_cast<float>(sign * (base + static_cast<std::int64_t>(ReadPayload(s, bytes))));
    };
    auto fixed = [&](int sign, int bytes) {
        double magnitude = ReadPayload(s, bytes) / 1024.0;
        return static_cast<float>(RoundToDecimals(sign * magnitude, 3));
    };
    switch (tag) {
    case 101:
        return 180;
    case 155:
        return 270;
    case 123:
    case 133:
        return whole(tag == 123 ? 1 : -1, 101, 1);
    case 122:
    case 134:
        return whole(tag == 122 ? 1 : -1, 357, 1);
    case 121:
    case 135:
        return whole(tag == 121 ? 1 : -1, 613, 1);
    case 120:
    case 136:
        return whole(tag == 120 ? 1 : -1, 869, 1);
    case 119:
    case 137:
        return whole(tag == 119 ? 1 : -1, 1125, 2);
    case 118:
    case 138:
        return whole(tag == 118 ? 1 : -1, 66661, 2);
    case 117:
    case 139:
        return whole(tag == 117 ? 1 : -1, 132197, 3);
    case 124:
    case 132:
        return fixed(tag == 124 ? 1 : -1, 2);
    case 125:
    case 131:
        return fixed(tag == 125 ? 1 : -1, 3);
    case 116:
    case 140:
        return fixed(tag == 116 ? 1 : -1, 4);
    case 154:
        return static_cast<float>(ReadRaw<std::int32_t>(s));
    case 102:
        return static_cast<float>(ReadRaw<std::int64_t>(s));
    case 126:
        return ReadRaw<float>(s);
    case 130:
        return static_cast<float>(ReadRaw<double>(s));
    default:
        throw TSysStream::eMinor("ReadCompactSingle: tag " + std::to_string(tag) +
                                 " is no number at pos." + std::to_string(s.Position() - 1));
    }
}

std::int32_t ReadCompactInt(TStream& s) {
    std::int64_t value = RoundHalfAway(ReadCompactSingle(s));
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw TSysStream::eMinor("ReadCompactInt: value out of range at pos." +
                                 std::to_string(s.Position()));
    }
    return static_cast<std::int32_t>(value);
}

void WriteCompactString(TStream& s, const std::string& text) {
    const size_t len = text.size();
    QV_ASSERT_MSG(len <= 65535, "WriteCompactString: text too long");
    if (len == 0) {
        WriteTagged(s, 128, 0, 0);
        return;
    }
    if (len < 256) {
        WriteTagged(s, 116, static_cast<std::uint32_t>(len), 1);
    } else {
        WriteTagged(s, 140, static_cast<std::uint32_t>(len), 2);
    }
    s.WriteBuffer(text.data(), static_cast<std::int64_t>(len));
}

std::string ReadCompactString(TStream& s) {
    const std::uint8_t tag = static_cast<std::uint8_t>(ReadPayload(s, 1));
    int lengthBytes;
    switch (tag) {
    case 128:
        return std::string();
    case 116:
    case 127:
        lengthBytes = 1;
        break;
    case 140:
    case 129:
        lengthBytes = 2;
        break;
    default:
        throw TSysStream::eMinor("ReadCompactString: tag " + std::to_string(tag) +
                                 " is no string at pos." + std::to_string(s.Position() - 1));
    }
    const std::uint32_t len = ReadPayload(s, lengthBytes);
    if (len > s.Size() - s.Position()) {
        throw TSysStream::eMinor("ReadCompactString: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    std::string bytes(len, '\0');
    s.ReadBuffer(bytes.data(), len);
    return tag == 127 || tag == 129 ? Win1252ToUtf8(bytes) : bytes;
}

std::unique_ptr<TFileStream> CreateFileStreamMode(const std::string& fileName, std::uint16_t mode) {
    return std::make_unique<TFileStream>(fileName, mode);
}

std::unique_ptr<TFileStream> CreateFileStreamShared(const std::string& fileName,
                                                    std::uint32_t share) {
    return std::make_unique<TFileStream>(fileName, fmCreate | (share & 0xFF));
}

void WriteLine(TStream& s, const std::string& text) {
    s.WriteString(text);
    s.WriteString("\r\n");
}

void WriteLineFmt(TStream& s, std::string_view fmt, TVarRecs args) {
    WriteLine(s, SafeFormat(fmt, args));
}

// ---- TFileStreamWriterUTF8 ------------------------------------------------------------------

namespace {
constexpr size_t kWriterBuffer = 4096;
}

TFileStreamWriterUTF8::TFileStreamWriterUTF8(const std::string& fileName)
    : FOwnedStream(std::make_unique<TFileStream>(fileName, fmCreate)), FStream(*FOwnedStream) {
    FBuffer.reserve(kWriterBuffer);
    FBuffer.append(Utf8Bom);
}

TFileStreamWriterUTF8::TFileStreamWriterUTF8(TStream& stream) : FStream(stream) {
    FBuffer.reserve(kWriterBuffer);
    if (FStream.Position() == 0) {
        FBuffer.append(Utf8Bom);
    }
}

TFileStreamWriterUTF8::~TFileStreamWriterUTF8() {
    try {
        FlushBuffer();
    } catch (...) {
        // a destructor cannot report; callers that care call Flush first
    }
}

void TFileStreamWriterUTF8::Write(std::string_view text) {
    if (FBuffer.size() + text.size() > kWriterBuffer) {
        FlushBuffer();
    }
    if (text.size() >= kWriterBuffer) {
        FStream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
        return;
    }
    FBuffer.append(text);
}

void TFileStreamWriterUTF8::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void TFileStreamWriterUTF8::FlushBuffer() {
    if (!FBuffer.empty()) {
        FStream.WriteBuffer(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
        FBuffer.clear();
    }
}

void TFileStreamWriterUTF8::Flush() {
    FlushBuffer();
    if (auto* file = dynamic_cast<TFileStream*>(&FStream)) {
        file->Flush();
    }
}

std::int64_t TFileStreamWriterUTF8::Size() {
    return FStream.Position() + static_cast<std::int64_t>(FBuffer.size());
}
