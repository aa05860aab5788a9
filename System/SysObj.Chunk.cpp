// One chunk of a chunk-structured byte stream: four-character id, 32-bit size and a body.
#include "SysObj.Chunk.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "RtlStrings.h"
#include "SysRtti.h"

// Reads and writes one chunk at a time on a stream that the caller connects and keeps. Reading
// checks or takes over the id, then either loads the body into FData or leaves the stream at the
// body's start for the typed Load calls. Writing puts out id, size and any body held in FData,
// after which the typed Save calls append more. FSizePosition remembers where the size field lies,
// so that disconnecting can fill in the final size. Connect, then load or save, then disconnect is
// the order the calls need.
QV_RTTI_CLASS(SysObj, TChunk) {}

// Sizes, words and integers are copied between memory and stream without swapping bytes, which
// matches the format on a little-endian machine alone.
static_assert(std::endian::native == std::endian::little, "chunk streams are little-endian");

namespace {
constexpr std::int64_t kCopyPiece = 1024 * 1024;

// Marks the whole-text string form. The older form stored the text's UTF-16 length N in the
// word and then only N bytes (half the text); a word of FFFF there would mean a text of 65535
// units, which the older writer never produced in practice.
constexpr std::uint16_t kWholeTextMark = 0xFFFF;

// Takes the low byte of each of the first four code points; missing ones stay blank. "AB" gives
// the bytes 41 42 20 20 in hex, and a longer text is cut after its fourth character.
TChunkId MakeId(const std::string& id) {
    TChunkId result{' ', ' ', ' ', ' '};
    size_t pos = 0;
    for (int i = 0; i < 4 && pos < id.size(); ++i) {
        result[i] = static_cast<std::uint8_t>(NextCodePoint(id, pos) & 0xFF);
    }
    return result;
}
} // namespace

TChunk::TChunk(const std::string& id) : FIdInitialized(!id.empty()), FId(MakeId(id)) {}

TStream& TChunk::Stream() const {
    QV_ASSERT_MSG(FStream != nullptr, "TChunk: no stream");
    return *FStream;
}

// Unlike Id, this keeps the padding blanks, so the message about a wrong id shows all four
// characters.
std::string TChunk::IdText(const TChunkId& id) const {
    std::string text;
    for (std::uint8_t c : id) {
        AppendUtf8(text, c);
    }
    return text;
}

std::string TChunk::Id() const {
    size_t first = 0, last = 4;
    // Both the plain blank and the no-break blank (A0) count as padding. Only the ends are
    // trimmed, a blank between two letters stays, and an id of blanks alone gives empty text.
    auto blank = [](std::uint8_t c) { return c == 0x20 || c == 0xA0; };
    while (first < last && blank(FId[first])) {
        ++first;
    }
    while (last > first && blank(FId[last - 1])) {
        --last;
    }
    std::string text;
    for (size_t i = first; i < last; ++i) {
        AppendUtf8(text, FId[i]);
    }
    return text;
}

void TChunk::SetId(const std::string& id) {
    FId = MakeId(id);
}

// Clears both direction flags, which stay set after a disconnect. Without this the busy check in
// SaveToStream would stop a chunk from being written a second time.
void TChunk::ConnectToStream(TStream& stream) {
    FStream = &stream;
    FStreamReading = false;
    FStreamWriting = false;
}

void TChunk::DisconnectFromStream() {
    if (FStream && FStreamWriting && FType != ckZero) {
        std::int64_t end = FStream->Position();
        // The 4 is the size field itself. With the field at position 4 and the stream now at 18,
        // the body has 18 - 4 - 4 = 10 bytes. The stream must therefore stand at the end of the
        // body when the chunk is disconnected.
        std::int64_t size = end - FSizePosition - 4;
        QV_ASSERT(size >= 0 && size <= INT32_MAX);
        auto value = static_cast<std::int32_t>(size);
        FStream->SetPosition(FSizePosition);
        FStream->WriteBuffer(&value, 4);
        // Back to the end of the body, so the next chunk is written behind this one and not over
        // it.
        FStream->SetPosition(end);
    }
    FStream = nullptr;
}

void TChunk::RaiseEndOfStream() const {
    throw EChunk(Id() + ": unexp.end of stream at pos." + std::to_string(Stream().Position()));
}

void TChunk::CheckRemaining(std::int64_t count) const {
    TStream& s = Stream();
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow. A negative count, such as a damaged size field, is refused as well.
    if (count < 0 || count > s.Size() - s.Position()) {
        RaiseEndOfStream();
    }
}

void TChunk::ReadExact(void* buffer, std::int64_t count) {
    CheckRemaining(count);
    // The count test lets an empty body pass without a read, when the buffer may be null.
    if (count > 0 && Stream().Read(buffer, count) != count) {
        RaiseEndOfStream();
    }
}

bool TChunk::LoadFromStream(TChunkType chunkType) {
    TStream& s = Stream();
    FType = chunkType;
    const std::int64_t p0 = s.Position();
    TChunkId read{};
    ReadExact(read.data(), 4);
    bool matched = false;
    if (FIdInitialized) {
        if (read != FId) {
            // Back to the start of the id, so the caller can catch the error and try the same
            // place with another chunk.
            s.SetPosition(p0);
            throw EChunk("wrong Id \"" + IdText(read) + "\" - should be \"" + IdText(FId) + "\"");
        }
        matched = true;
    } else {
        FId = read;
        FIdInitialized = true;
    }
    FSizePosition = s.Position();
    // A zero chunk consists of its id alone; the four bytes after it already belong to whatever
    // follows.
    if (chunkType == ckZero) {
        FSize = 0;
        return matched;
    }
    ReadExact(&FSize, 4);
    // The body must be there before anything is allocated for it.
    CheckRemaining(FSize);
    // For a header chunk the stream now stands at the first body byte, and the flag opens the way
    // for the typed Load calls. A complete chunk has its body in FData instead, and those calls
    // stay barred.
    if (chunkType == ckHeader) {
        FStreamReading = true;
    } else {
        FData.assign(static_cast<size_t>(FSize), 0);
        ReadExact(FData.data(), FSize);
    }
    return matched;
}

void TChunk::LoadDataFromStream(void* buffer, std::int32_t len) {
    QV_ASSERT_MSG(FStreamReading, "TChunk.LoadDataFromStream: not reading");
    if (len > 0) {
        ReadExact(buffer, len);
    }
}

std::uint16_t TChunk::LoadWordFromStream() {
    std::uint16_t value = 0;
    LoadDataFromStream(&value, 2);
    return value;
}

std::int32_t TChunk::LoadIntegerFromStream() {
    std::int32_t value = 0;
    LoadDataFromStream(&value, 4);
    return value;
}

void TChunk::LoadFlexDataFromStream(void* buffer, std::uint16_t maxLen) {
    // The whole buffer is cleared first, so a short value leaves a defined rest: 3 stored bytes in
    // a buffer of 8 are followed by 5 zeros.
    std::memset(buffer, 0, maxLen);
    std::uint16_t len = LoadWordFromStream();
    if (len > maxLen) {
        throw EChunk(Id() + ": Buffer overflow (" + std::to_string(len) + ">" +
                     std::to_string(maxLen) + ") at pos." + std::to_string(Stream().Position()));
    }
    LoadDataFromStream(buffer, len);
}

std::string TChunk::LoadStringFromStream() {
    std::uint16_t word = LoadWordFromStream();
    if (word == kWholeTextMark) {
        std::int32_t len = LoadIntegerFromStream();
        // Checked before the string is allocated, so a damaged length neither asks for a huge
        // block nor turns negative into a large size.
        CheckRemaining(len);
        std::string text(static_cast<size_t>(len), '\0');
        LoadDataFromStream(text.data(), len);
        return text;
    }
    if (word == 0) {
        return std::string();
    }
    // The older form: the first N bytes of the UTF-16LE text. What follows them was never
    // stored, so the text ends with the last unit those bytes give.
    CheckRemaining(word);
    std::vector<std::uint8_t> bytes(word);
    LoadDataFromStream(bytes.data(), word);
    std::u16string units;
    // The stored count was in units but that many bytes were written, so "Test" with N = 4 left 54
    // 00 65 00 and reads as "Te". An odd N ends in half a unit, whose missing high byte is taken
    // as 0: "abc" left 61 00 62 and reads as "ab".
    for (size_t i = 0; i < bytes.size(); i += 2) {
        std::uint16_t low = bytes[i];
        std::uint16_t high = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        units.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    return Utf16ToUtf8(units);
}

void TChunk::LoadStreamFromStream(TStream& target) {
    QV_ASSERT_MSG(FStreamReading, "TChunk.LoadStreamFromStream: not reading");
    std::int32_t len = LoadIntegerFromStream();
    if (len <= 0) {
        return;
    }
    // The full length is checked before the target is emptied, so a short stream raises the error
    // while the target still has its old content.
    CheckRemaining(len);
    target.SetSize(0);
    target.SetPosition(0);
    // Copies through one buffer of at most kCopyPiece bytes, so a large embedded stream is not
    // held in memory a second time.
    std::vector<std::uint8_t> piece(static_cast<size_t>(std::min<std::int64_t>(len, kCopyPiece)));
    for (std::int64_t done = 0; done < len;) {
        std::int64_t n = std::min<std::int64_t>(len - done, kCopyPiece);
        ReadExact(piece.data(), n);
        target.WriteBuffer(piece.data(), n);
        done += n;
    }
    target.SetPosition(0);
}

void TChunk::SaveToStream() {
    QV_ASSERT_MSG(!FStreamReading && !FStreamWriting, "TChunk.SaveToStream: busy");
    TStream& s = Stream();
    FStreamWriting = true;
    s.WriteBuffer(FId.data(), 4);
    if (FType == ckZero) {
        return;
    }
    FSizePosition = s.Position();
    // For a chunk extended by Save calls this value is provisional; DisconnectFromStream
    // overwrites it with the real body size.
    s.WriteBuffer(&FSize, 4);
    if (FSize > 0) {
        s.WriteBuffer(FData.data(), FSize);
    }
}

void TChunk::SaveDataToStream(const void* buffer, std::int32_t len) {
    QV_ASSERT_MSG(FStreamWriting, "TChunk.SaveDataToStream: not writing");
    if (len > 0) {
        Stream().WriteBuffer(buffer, len);
    }
}

void TChunk::SaveWordToStream(std::uint16_t value) {
    SaveDataToStream(&value, 2);
}

void TChunk::SaveIntegerToStream(std::int32_t value) {
    SaveDataToStream(&value, 4);
}

// The length word goes first, and LoadFlexDataFromStream reads it back. A length of 0 writes the
// word alone.
void TChunk::SaveFlexDataToStream(const void* buffer, std::uint16_t len) {
    SaveWordToStream(len);
    SaveDataToStream(buffer, len);
}

// Empty text: word 0, as before. Otherwise the mark FFFF, the integer byte count and the
// UTF-8 bytes, so that no part of the text is lost.
void TChunk::SaveStringToStream(const std::string& text) {
    if (text.empty()) {
        SaveWordToStream(0);
        return;
    }
    QV_ASSERT(text.size() <= INT32_MAX);
    // A text of two UTF-8 bytes thus takes eight: two for the mark, four for the count, two for
    // the text.
    SaveWordToStream(kWholeTextMark);
    SaveIntegerToStream(static_cast<std::int32_t>(text.size()));
    SaveDataToStream(text.data(), static_cast<std::int32_t>(text.size()));
}

void TChunk::SaveStreamToStream(TStream& source) {
    QV_ASSERT_MSG(FStreamWriting, "TChunk.SaveStreamToStream: not writing");
    // The source is written from its beginning wherever it stood, to match the length taken from
    // its full size.
    source.SetPosition(0);
    std::int64_t size = source.Size();
    QV_ASSERT(size <= INT32_MAX);
    SaveIntegerToStream(static_cast<std::int32_t>(size));
    if (size > 0) {
        Stream().CopyFrom(source, size);
    }
}

// Starts a new body of zero bytes and drops the old one; the chunk becomes a complete one, to be
// filled with the SetData methods.
void TChunk::SetSize(std::int32_t value) {
    QV_ASSERT_MSG(FType != ckZero, "TChunk.SetSize: zero chunk");
    QV_ASSERT(value >= 0);
    FSize = value;
    FData.assign(static_cast<size_t>(value), 0);
    FType = ckComplete;
}

std::uint16_t TChunk::GetDataWord(std::int32_t index) const {
    // The index counts bytes, not words: in a body of 6 bytes the last valid index for a word is
    // 4.
    QV_ASSERT(index >= 0 && index + 2 <= FSize);
    std::uint16_t value;
    // Copied bytewise because the index may be odd, and reading through a cast pointer would need
    // an aligned address.
    std::memcpy(&value, FData.data() + index, 2);
    return value;
}

std::int32_t TChunk::GetDataInteger(std::int32_t index) const {
    QV_ASSERT(index >= 0 && index + 4 <= FSize);
    std::int32_t value;
    std::memcpy(&value, FData.data() + index, 4);
    return value;
}

void TChunk::SetDataWord(std::int32_t index, std::uint16_t value) {
    QV_ASSERT(index >= 0 && index + 2 <= FSize);
    std::memcpy(FData.data() + index, &value, 2);
}

void TChunk::SetDataInteger(std::int32_t index, std::int32_t value) {
    QV_ASSERT(index >= 0 && index + 4 <= FSize);
    std::memcpy(FData.data() + index, &value, 4);
}
