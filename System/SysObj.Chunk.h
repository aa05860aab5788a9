// One chunk of a chunk-structured byte stream: four-character id, 32-bit size and a body.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "RtlClasses.h"

using TChunkId = std::array<std::uint8_t, 4>;

// The type is never stored: the reader states which type it expects.
enum TChunkType { ckHeader, ckComplete, ckZero };

// Chunk errors: a short or malformed stream, a wrong id, an overlong value.
class EChunk : public EMinorBase {
public:
    using EMinorBase::EMinorBase;
    std::string ClassName() const override { return "EChunk"; }
};

class TChunk : public TObject {
    QV_CLASS(TChunk, TObject)
public:
    // Ids shorter than four characters are padded with blanks; an empty id takes the id read.
    explicit TChunk(const std::string& id);

    void ConnectToStream(TStream& stream);
    // After writing, stores the body size in the size field.
    void DisconnectFromStream();

    // True when the expected id matched, false when the chunk took over the id read.
    bool LoadFromStream(TChunkType chunkType);
    void LoadDataFromStream(void* buffer, std::int32_t len);
    std::uint16_t LoadWordFromStream();
    std::int32_t LoadIntegerFromStream();
    void LoadFlexDataFromStream(void* buffer, std::uint16_t maxLen);
    // Reads both the whole-text form and the older form that kept only part of the text.
    std::string LoadStringFromStream();
    void LoadStreamFromStream(TStream& target);

    void SaveToStream();
    void SaveDataToStream(const void* buffer, std::int32_t len);
    void SaveWordToStream(std::uint16_t value);
    void SaveIntegerToStream(std::int32_t value);
    void SaveFlexDataToStream(const void* buffer, std::uint16_t len);
    // Writes the whole text (see SysObj.Chunk.cpp for the form).
    void SaveStringToStream(const std::string& text);
    void SaveStreamToStream(TStream& source);

    std::string Id() const;
    void SetId(const std::string& id);
    const TChunkId& RawId() const { return FId; }
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t value);
    const std::vector<std::uint8_t>& Data() const { return FData; }
    TChunkType Type() const { return FType; }

    std::uint16_t GetDataWord(std::int32_t index) const;
    std::int32_t GetDataInteger(std::int32_t index) const;
    void SetDataWord(std::int32_t index, std::uint16_t value);
    void SetDataInteger(std::int32_t index, std::int32_t value);

private:
    TStream& Stream() const;
    std::string IdText(const TChunkId& id) const;
    [[noreturn]] void RaiseEndOfStream() const;
    // Raises the end-of-stream error unless Count bytes remain.
    void CheckRemaining(std::int64_t count) const;
    void ReadExact(void* buffer, std::int64_t count);

    bool FIdInitialized = false;
    TChunkId FId{};
    TChunkType FType = ckHeader;
    std::int32_t FSize = 0;
    std::vector<std::uint8_t> FData;
    std::int64_t FSizePosition = 0;
    TStream* FStream = nullptr;
    bool FStreamWriting = false;
    bool FStreamReading = false;
};
