// Stream helpers: fixed-width values, the compact tagged numbers and strings, line writing and
// the buffered UTF-8 text writer.
#include "SysStream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "RtlStrings.h"
#include "SysRtti.h"

namespace {
// Clears the target first: missing bytes of a short stream read as zero.
template <class T> T ReadFixed(TStream& s) {
    T value;
    std::memset(&value, 0, sizeof(value));
    // The count returned is ignored, so a short read goes unreported here; ReadRaw is the variant
    // that raises. The bytes are the value's memory image, in the machine's own byte order.
    s.Read(&value, sizeof(value));
    return value;
}

template <class T> void WriteFixed(TStream& s, T value) {
    s.Write(&value, sizeof(value));
}

// Sends the tag and then the low payloadBytes bytes of the payload, lowest first, whatever the
// machine's order. The caller must choose a width that holds the payload: higher bytes are dropped
// silently.
void WriteTagged(TStream& s, std::uint8_t tag, std::uint32_t payload, int payloadBytes) {
    std::uint8_t bytes[5] = {
        tag, static_cast<std::uint8_t>(payload), static_cast<std::uint8_t>(payload >> 8),
        static_cast<std::uint8_t>(payload >> 16), static_cast<std::uint8_t>(payload >> 24)};
    s.WriteBuffer(bytes, 1 + payloadBytes);
}

// Unsigned payload of 1 to 4 bytes; a short stream raises.
std::uint32_t ReadPayload(TStream& s, int bytes) {
    // Zeroed so that widths below four leave the upper part of the result zero.
    std::uint8_t b[4] = {};
    if (s.Read(b, bytes) != bytes) {
        throw TSysStream::eMinor("ReadCompact: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    // The top byte is widened before the shift, because 128 or more shifted by 24 does not fit a
    // signed int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The strict counterpart of ReadFixed, for values that follow a tag: a missing byte raises instead
// of reading as zero.
template <class T> T ReadRaw(TStream& s) {
    T value;
    if (s.Read(&value, sizeof(value)) != static_cast<std::int64_t>(sizeof(value))) {
        throw TSysStream::eMinor("ReadCompact: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    return value;
}

// The tagged forms with a payload: the tag of the positive and of the negative value, the
// payload width, and the base added to a whole payload (fixed-point payloads are value * 1024).
struct TPayloadForm {
    // In each table row the two tags add up to 256.
    std::uint8_t Pos, Neg;
    int Bytes;
    bool Fixed;
    std::int32_t Base;
    // The largest magnitude a whole form holds, for the first row 101 + 256 - 1 = 356. The shift
    // is done in 64 bits because a four-byte width would overflow 32.
    std::int64_t Limit() const { return Base + (std::int64_t{1} << (8 * Bytes)) - 1; }
};
// The order matters: WriteWhole takes the first row that fits, and each whole row starts one above
// the limit of the row before (101 to 356, 357 to 612 and so on, up to 16909412). The whole forms
// must stay in front of the fixed-point ones, as the two counts below cut the table by position.
constexpr TPayloadForm kForms[] = {{123, 133, 1, false, 101},    {122, 134, 1, false, 357},
                                   {121, 135, 1, false, 613},    {120, 136, 1, false, 869},
                                   {119, 137, 2, false, 1125},   {118, 138, 2, false, 66661},
                                   {117, 139, 3, false, 132197}, {124, 132, 2, true, 0},
                                   {125, 131, 3, true, 0},       {116, 140, 4, true, 0}};
// The leading rows with a one-byte payload; they reach up to 1124.
constexpr int kOneByteForms = 4;
// All whole rows. A larger count would let WriteWhole store a plain number under a fixed-point
// tag.
constexpr int kWholeForms = 7;

// Writes N with the whole-number forms up to MaxForms; false when N is beyond them.
bool WriteWhole(TStream& s, std::int64_t n, int maxForms) {
    // Negated in 64 bits, so the smallest 32-bit integer has a magnitude too.
    std::int64_t m = n < 0 ? -n : n;
    if (m <= 100) {
        // The tag is the value itself as a signed byte: 5 is tag 5 and -5 is tag 251. This uses up
        // 0 to 100 and 156 to 255 and leaves 101 to 155 for the other forms.
        WriteTagged(s, static_cast<std::uint8_t>(static_cast<std::int8_t>(n)), 0, 0);
        return true;
    }
    for (int i = 0; i < maxForms; ++i) {
        const TPayloadForm& f = kForms[i];
        if (m <= f.Limit()) {
            // For -400 the first row ends at 356, so the second is taken: tag 134 and payload 400
            // - 357 = 43.
            WriteTagged(s, n < 0 ? f.Neg : f.Pos, static_cast<std::uint32_t>(m - f.Base), f.Bytes);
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

void WriteExactSingle(TStream& s, float value) {
    WriteTagged(s, 126, 0, 0);
    WriteFixed(s, value);
}

// Rounds the value to steps of 1/1024 and writes that number in a short form; what the steps
// cannot hold goes out as an exact single.
void WriteCompactSingle(TStream& s, float value) {
    // 2097151 * 1024 still fits a signed 32-bit integer; larger values could overflow the
    // conversion below, and NaN has no integer at all.
    if (std::isnan(value) || std::fabs(value) > 2097151.0f) {
        WriteExactSingle(s, value);
        return;
    }
    // Ties to even, as the current rounding mode does.
    auto a = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(value) * 1024.0));
    // 180 and 270 have tags of their own and take one byte instead of two. Their negatives use the
    // general forms.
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
    // A multiple of 1024 is a whole number. Only the one-byte rows are tried, so 2000 is beyond
    // them and goes on as 2048000 in fixed point under tag 125.
    if (d % 1024 == 0 && WriteWhole(s, a / 1024, kOneByteForms)) {
        return;
    }
    // 1.5 becomes 1536 and is written as 124, 0, 6; -1.5 differs only in the tag, 132.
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
    // Beyond 16909412 in either direction the integer follows tag 154 as four raw bytes.
    if (!WriteWhole(s, value, kWholeForms)) {
        WriteTagged(s, 154, 0, 0);
        WriteFixed(s, value);
    }
}

namespace {
// A double read from a stream as a single: beyond the single's range it is an infinity.
float DoubleToSingle(double value) {
    // Tested first because converting an out-of-range double to float is undefined. NaN fails the
    // comparison and passes through the cast as NaN.
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0 ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Decodes every number form for both public readers. The tag is handed out because ReadCompactInt
// treats tag 154 specially. The result is a single, so integers above 16777216 may arrive rounded
// to the nearest one it can hold.
float ReadCompactTagged(TStream& s, std::uint8_t& tag) {
    tag = static_cast<std::uint8_t>(ReadPayload(s, 1));
    if (tag <= 100) {
        return tag;
    }
    if (tag >= 156) {
        return static_cast<float>(tag - 256);
    }
    for (const TPayloadForm& f : kForms) {
        if (tag == f.Pos || tag == f.Neg) {
            const int sign = tag == f.Pos ? 1 : -1;
            const std::int64_t payload = ReadPayload(s, f.Bytes);
            if (f.Fixed) {
                // Three decimals undo the 1/1024 steps: 0.1 is written as 102, which is 0.0996
                // again, and rounds back to 0.1. Half a step is less than 0.0005, so values with
                // up to three decimals survive.
                return static_cast<float>(RoundToDecimals(sign * (payload / 1024.0), 3));
            }
            return static_cast<float>(sign * (f.Base + payload));
        }
    }
    // The tags outside the table. 102 (64-bit integer) and 130 (double) are accepted although the
    // writers above do not produce them.
    switch (tag) {
    case 101:
        return 180;
    case 155:
        return 270;
    case 154:
        return static_cast<float>(ReadRaw<std::int32_t>(s));
    case 102:
        return static_cast<float>(ReadRaw<std::int64_t>(s));
    case 126:
        return ReadRaw<float>(s);
    case 130:
        return DoubleToSingle(ReadRaw<double>(s));
    default:
        // The tag is already consumed, so one is subtracted to name its own position.
        throw TSysStream::eMinor("ReadCompactSingle: tag " + std::to_string(tag) +
                                 " is no number at pos." + std::to_string(s.Position() - 1));
    }
}
} // namespace

float ReadCompactSingle(TStream& s) {
    std::uint8_t tag;
    return ReadCompactTagged(s, tag);
}

// Accepts each number form, fixed-point and floating ones included, and rounds to the nearest
// integer, halves away from zero.
std::int32_t ReadCompactInt(TStream& s) {
    std::uint8_t tag;
    // Held as a double so that the comparisons with the 32-bit limits are exact.
    const double value = ReadCompactTagged(s, tag);
    // A 32-bit integer just below 2^31 comes back as the single 2^31: its nearest integer is
    // the largest one.
    if (tag == 154 && value == 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // Checked before rounding: NaN, infinities and huge values have no integer.
    if (!(value >= -2147483648.5 && value < 2147483647.5)) {
        // The condition is a negated range test because NaN fails both comparisons and would slip
        // past a plain "too small or too large".
        throw TSysStream::eMinor("ReadCompactInt: value out of range at pos." +
                                 std::to_string(s.Position()));
    }
    return static_cast<std::int32_t>(RoundHalfAway(value));
}

// The length counts bytes of UTF-8, not characters, and must fit two bytes.
void WriteCompactString(TStream& s, const std::string& text) {
    const size_t len = text.size();
    QV_ASSERT_MSG(len <= 65535, "WriteCompactString: text too long");
    if (len == 0) {
        WriteTagged(s, 128, 0, 0);
        return;
    }
    if (len < 256) {
        // Tags 116 and 140 also stand for numbers in kForms, so a reader must know from the file's
        // layout whether a string or a number comes next.
        WriteTagged(s, 116, static_cast<std::uint32_t>(len), 1);
    } else {
        // A text of 300 bytes starts with 140, 44, 1.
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
    // Checked before anything is allocated or read, so a damaged length gives this error with its
    // position.
    if (len > s.Size() - s.Position()) {
        throw TSysStream::eMinor("ReadCompactString: unexpected end of stream at pos." +
                                 std::to_string(s.Position()));
    }
    std::string bytes(len, '\0');
    s.ReadBuffer(bytes.data(), len);
    // Only tags 127 and 129 carry Windows-1252 bytes; the other two already hold UTF-8.
    return tag == 127 || tag == 129 ? Win1252ToUtf8(bytes) : bytes;
}

std::unique_ptr<TFileStream> CreateFileStreamMode(const std::string& fileName, std::uint16_t mode) {
    return std::make_unique<TFileStream>(fileName, mode);
}

std::unique_ptr<TFileStream> CreateFileStreamShared(const std::string& fileName,
                                                    std::uint32_t share) {
    // The mask keeps higher bits of share from altering the create mode.
    return std::make_unique<TFileStream>(fileName, fmCreate | (share & 0xFF));
}

void WriteLine(TStream& s, const std::string& text) {
    s.WriteString(text);
    s.WriteString("\r\n");
}

void WriteLineFmt(TStream& s, std::string_view fmt, TVarRecs args) {
    WriteLine(s, SafeFormat(fmt, args));
}

// ---- TStringStream --------------------------------------------------------------------------

QV_RTTI_CLASS(SysStream, TStringStream) {}

void TStringStream::WriteText(std::string_view text) {
    WriteString(Utf8ToWin1252(text));
}

void TStringStream::WriteLine(std::string_view text) {
    WriteText(text);
    // CR LF is the same in both encodings and needs no conversion.
    WriteString("\r\n");
}

std::string TStringStream::Text() const {
    return Win1252ToUtf8(DataString());
}

// ---- TFileStreamWriterUTF8 ------------------------------------------------------------------

namespace {
constexpr size_t kWriterBuffer = 4096;
}

// FStream refers to the stream FOwnedStream has just made, which works because FOwnedStream is
// declared first and so initialised first.
TFileStreamWriterUTF8::TFileStreamWriterUTF8(const std::string& fileName)
    : FOwnedStream(std::make_unique<TFileStream>(fileName, fmCreate)), FStream(*FOwnedStream) {
    FBuffer.reserve(kWriterBuffer);
    // The mark waits in the buffer like text, so a file without any text still gets it at the
    // first flush.
    FBuffer.append(Utf8Bom);
}

TFileStreamWriterUTF8::TFileStreamWriterUTF8(TStream& stream) : FStream(stream) {
    FBuffer.reserve(kWriterBuffer);
    // A stream already past its start is being continued, and a mark in the middle would become
    // part of the text.
    if (FStream.Position() == 0) {
        FBuffer.append(Utf8Bom);
    }
}

// Runs before the members go, so an owned stream is still open here. A borrowed stream must
// outlive the writer.
TFileStreamWriterUTF8::~TFileStreamWriterUTF8() {
    try {
        FlushBuffer();
    } catch (...) {
        // a destructor cannot report; callers that care call Flush first
    }
}

void TFileStreamWriterUTF8::Write(std::string_view text) {
    // Flushing first keeps the order, as a long text below bypasses the buffer. With 4000 bytes
    // waiting, a text of 200 sends the 4000 and then waits alone.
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
        // Cleared only after the write: if that throws, the text stays buffered and the next flush
        // tries it again.
        FBuffer.clear();
    }
}

void TFileStreamWriterUTF8::Flush() {
    FlushBuffer();
    // Other streams have no disk step here; for them the work ends with the buffer.
    if (auto* file = dynamic_cast<TFileStream*>(&FStream)) {
        file->Flush();
    }
}

// Counts from the stream's start, not the writer's: at stream position 100 with 20 bytes buffered
// it gives 120.
std::int64_t TFileStreamWriterUTF8::Size() {
    return FStream.Position() + static_cast<std::int64_t>(FBuffer.size());
}
