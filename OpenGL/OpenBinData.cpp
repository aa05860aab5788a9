// Value streams of display-list records.
#include "OpenBinData.h"
#include "SysRtti.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "SysStream.h"

QV_RTTI_CLASS(OpenBinData, TOpenBinData) {}
QV_RTTI_CLASS(OpenBinData, TOpenBinDataFixed) {}
QV_RTTI_CLASS(OpenBinData, TOpenBinDataFlex) {}

namespace {
constexpr std::int64_t CopyBlock = 1048576;

// Reads Count bytes from Source's position into Target's memory at its position, without a
// buffer between; the number really read. The length may come from a file: the memory grows at
// most one block ahead of the bytes that arrived, and a short read gives back what it took.
std::int64_t ReadBlocks(TMemoryStream& Target, TStream& Source, std::int64_t Count) {
    const std::int64_t at = Target.Position();
    const std::int64_t size = Target.Size();
    std::int64_t done = 0;
    while (done < Count) {
        const std::int64_t n = std::min(Count - done, CopyBlock);
        if (at + done + n > Target.Size()) {
            Target.SetSizeForOverwrite(at + done + n);
        }
        // Memory() is asked for anew in each round, since growing the stream may move its block. A
        // read shorter than asked ends the loop; a negative result counts as no bytes.
        const std::int64_t got = Source.Read(Target.Memory() + at + done, n);
        done += std::max<std::int64_t>(got, 0);
        if (got < n) {
            break;
        }
    }
    // Gives back room that was grown but not filled, never cutting below the old size: with size
    // and position 10, 100 bytes asked and 40 received, the size goes from 110 back to 50.
    if (Target.Size() > std::max(size, at + done)) {
        Target.SetSize(std::max(size, at + done));
    }
    Target.SetPosition(at + done);
    return done;
}
} // namespace

void TOpenBinData::Add(float V) {
    AddValue(V);
    ++FNAdd;
}

void TOpenBinData::Add(float X, float Y) {
    AddValue(X);
    AddValue(Y);
    ++FNAdd;
}

void TOpenBinData::Add(float X, float Y, float Z) {
    AddValue(X);
    AddValue(Y);
    AddValue(Z);
    ++FNAdd;
}

void TOpenBinData::Add(const TVector3D& V) {
    Add(static_cast<float>(V[0]), static_cast<float>(V[1]), static_cast<float>(V[2]));
}

void TOpenBinData::Add(const TVector2D& V) {
    Add(static_cast<float>(V[0]), static_cast<float>(V[1]));
}

void TOpenBinData::Add(TOpenBinData& O) {
    if (O.Size() == 0) {
        return;
    }
    FN += O.FN;
    FNAdd += O.FNAdd;
    O.SetPosition(0);
    if (ReadBlocks(*this, O, O.Size()) < O.Size()) {
        throw eMinor("StreamError");
    }
}

void TOpenBinData::Add(TStream& S, std::int64_t NBytes) {
    if (NBytes < 0) {
        NBytes = S.Size() - S.Position();
    }
    if (NBytes < 1) {
        return;
    }
    if (ReadBlocks(*this, S, NBytes) < NBytes) {
        throw eMinor("StreamError");
    }
    // Counted only after the whole block arrived. In the fixed form 10 bytes count as 2 values (10
    // / 4), in the compact form a block counts as 1.
    FN += BlockValues(NBytes);
    ++FNAdd;
}

void TOpenBinData::Add(const std::string& S) {
    WriteCompactString(*this, S);
    ++FN;
    ++FNAdd;
}

void TOpenBinData::Clear() {
    TMemoryStream::Clear();
    FN = 0;
    FNAdd = 0;
}

// ---- fixed ----

void TOpenBinDataFixed::AddString(const std::string&) {
    QV_ASSERT_MSG(false, "TOpenBinDataFixed.AddString");
}

float TOpenBinDataFixed::GetValue() {
    float v = 0;
    if (Read(&v, 4) != 4) {
        throw eMinor(SafeFormat("TOpenBinDataFixed.GetValue: Pos=%d Size=%d",
                                {static_cast<std::int64_t>(Position()), Size()}));
    }
    return v;
}

void TOpenBinDataFixed::Close() {
    SetSize(static_cast<std::int64_t>(FN) * 4);
}

void TOpenBinDataFixed::AddArr(float Value) {
    // Writes to slot FN, not at the current position, so index reads in between do no harm.
    SetArr(FN, Value);
    ++FN;
}

void TOpenBinDataFixed::AddInt(std::int32_t Value) {
    SetInt(FN, Value);
    ++FN;
}

float TOpenBinDataFixed::GetArr(std::int32_t I) {
    float v = 0;
    SetPosition(static_cast<std::int64_t>(I) * 4);
    Read(&v, 4);
    return v;
}

// Takes the 4 bytes as they are, without conversion, so a slot must be read with the type it was
// written with. The read also moves the stream position.
std::int32_t TOpenBinDataFixed::GetInt(std::int32_t I) {
    std::int32_t v = 0;
    SetPosition(static_cast<std::int64_t>(I) * 4);
    Read(&v, 4);
    return v;
}

void TOpenBinDataFixed::SetArr(std::int32_t I, float Value) {
    SetPosition(static_cast<std::int64_t>(I) * 4);
    WriteBuffer(&Value, 4);
}

void TOpenBinDataFixed::SetInt(std::int32_t I, std::int32_t Value) {
    SetPosition(static_cast<std::int64_t>(I) * 4);
    WriteBuffer(&Value, 4);
}

// Tuples trade places from both ends and a middle one stays: with NTupel 2 and three tuples, 1 2 3
// 4 5 6 becomes 5 6 3 4 1 2. Nothing happens if the stream holds fewer bytes than FNAdd tuples
// need, as the copying goes straight to memory.
void TOpenBinDataFixed::Swap(std::int32_t NTupel) {
    if (NTupel < 1 || FNAdd < 2) {
        return;
    }
    std::int64_t tupleBytes = static_cast<std::int64_t>(NTupel) * 4;
    if (tupleBytes * FNAdd > Size()) {
        return;
    }
    std::uint8_t* m = Memory();
    std::vector<std::uint8_t> tmp(static_cast<std::size_t>(tupleBytes));
    for (std::int64_t i = 0, j = FNAdd - 1; i < j; ++i, --j) {
        std::memcpy(tmp.data(), m + i * tupleBytes, tmp.size());
        std::memcpy(m + i * tupleBytes, m + j * tupleBytes, tmp.size());
        std::memcpy(m + j * tupleBytes, tmp.data(), tmp.size());
    }
}

// ---- flex ----

void TOpenBinDataFlex::AddValue(float Value) {
    ++FN;
    WriteCompactSingle(*this, Value);
}

void TOpenBinDataFlex::AddString(const std::string& S) {
    ++FN;
    WriteCompactString(*this, S);
}

float TOpenBinDataFlex::GetValue() {
    return ReadCompactSingle(*this);
}

std::string TOpenBinDataFlex::GetString() {
    return ReadCompactString(*this);
}
