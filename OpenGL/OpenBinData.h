// Value streams of display-list records: fixed 4-byte values addressed by index, or compact
// variable-length values with embedded texts (the byte code).
#pragma once

#include <cstdint>
#include <string>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysWin.h"

class TOpenBinData : public TMemoryStream {
    QV_CLASS(TOpenBinData, TMemoryStream)
public:
    QV_EXCEPTIONS(TOpenBinData);

    std::int32_t N() const { return FN; }
    std::int32_t NAdd() const { return FNAdd; }

    virtual void AddValue(float Value) = 0;
    virtual void AddString(const std::string& S) = 0;
    // Past the end: eMinor (the data may come from a file).
    virtual float GetValue() = 0;
    virtual void Close() = 0;

    void Add(float V);
    void Add(float X, float Y);
    void Add(float X, float Y, float Z);
    void Add(const TVector3D& V);
    void Add(const TVector2D& V);
    // All of O's bytes at the position; O's counts are added.
    void Add(TOpenBinData& O);
    // NBytes of S (negative: the rest of S) at the position, counted as one block.
    void Add(TStream& S, std::int64_t NBytes);
    void Add(const std::string& S);
    void Add(const char* S) { Add(std::string(S)); }

    void Reset() { SetPosition(0); }
    void Clear();
    std::int64_t NBytes() { return Size(); }
    std::int64_t Remaining() { return Size() - Position(); }

protected:
    // How many values a copied block of NBytes counts as.
    virtual std::int32_t BlockValues(std::int64_t NBytes) const = 0;
    std::int32_t FN = 0;
    std::int32_t FNAdd = 0;
};

class TOpenBinDataFixed : public TOpenBinData {
    QV_CLASS(TOpenBinDataFixed, TOpenBinData)
public:
    void AddValue(float Value) override { AddArr(Value); }
    void AddString(const std::string& S) override;
    float GetValue() override;
    void Close() override;

    void AddArr(float Value);
    void AddInt(std::int32_t Value);
    // Index reads stay below N; beyond the stream they give 0.
    float GetArr(std::int32_t I);
    std::int32_t GetInt(std::int32_t I);
    void SetArr(std::int32_t I, float Value);
    void SetInt(std::int32_t I, std::int32_t Value);
    // The value count that the bytes hold, whatever N says.
    std::int32_t ValueCount() { return static_cast<std::int32_t>(Size() / 4); }
    // Reverses the order of the NAdd tuples of NTupel values.
    void Swap(std::int32_t NTupel);

protected:
    // A loaded payload counts its 4-byte values, so indexed readers see all of them.
    std::int32_t BlockValues(std::int64_t NBytes) const override {
        return static_cast<std::int32_t>(NBytes / 4);
    }
};

class TOpenBinDataFlex : public TOpenBinData {
    QV_CLASS(TOpenBinDataFlex, TOpenBinData)
public:
    void AddValue(float Value) override;
    void AddString(const std::string& S) override;
    // A short or malformed value raises TSysStream::eMinor.
    float GetValue() override;
    void Close() override {}
    std::string GetString();

protected:
    std::int32_t BlockValues(std::int64_t) const override { return 1; }
};
