// Fuzz harness of the chunk streams and the compact numbers and strings. The first byte gives
// the length of a script of read steps that follows it; the rest is the stream the steps read.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "FuzzSupport.h"
#include "SysObj.Chunk.h"
#include "SysStream.h"

namespace {
// What a written integer must read back as: its nearest single, within the integer range.
void CheckCompactIntRoundTrip(std::int32_t v) {
    TMemoryStream s;
    WriteCompactInt(s, v);
    s.SetPosition(0);
    // A single holds 24 significant bits, so large integers lose their low digits: 16777217 is
    // expected back as 16777216.
    const double single = static_cast<float>(v);
    // Integers near the upper limit round up to 2147483648, which no longer fits; converting that
    // would be undefined, so the maximum is expected instead. The lower limit is exact as a single
    // and needs no such case.
    const std::int32_t expected = single >= 2147483648.0 ? std::numeric_limits<std::int32_t>::max()
                                                         : static_cast<std::int32_t>(single);
    if (ReadCompactInt(s) != expected) {
        std::abort();
    }
}

void CheckCompactSingleRoundTrip(float v) {
    TMemoryStream s;
    WriteCompactSingle(s, v);
    s.SetPosition(0);
    const float back = ReadCompactSingle(s);
    // The comparison of v with itself leaves out NaN, and the bound leaves out infinities and
    // numbers beyond 2097151. Those are still written and read, but their result is not compared.
    // Within the bound, 1.0 may come back as 1.001 but not as 1.002.
    if (v == v && std::fabs(v) <= 2097151.0f && std::fabs(back - v) > 0.0015f) {
        std::abort();
    }
}

// Runs one script byte, with its remainder by 14 as the operation. The header belongs to the
// caller and lasts across steps: operation 0 replaces it, and 3 to 8 read on through it. The high
// bits serve as arguments, so 14 and 140 both make a header, the first with an empty name and the
// second, with bit 0x80 set, with "Lib#".
void Step(std::uint8_t op, TStream& s, std::unique_ptr<TChunk>& header) {
    std::uint8_t buffer[64];
    switch (op % 14) {
    case 0:
        header = std::make_unique<TChunk>(op & 0x80 ? "Lib#" : "");
        header->ConnectToStream(s);
        header->LoadFromStream(ckHeader);
        break;
    case 1: {
        TChunk c("");
        c.ConnectToStream(s);
        c.LoadFromStream(ckComplete);
        c.Id();
        // Six bytes are the least for which both reads stay inside the data: the integer at offset
        // 2 covers bytes 2 to 5, and the word starts at 4.
        if (c.Size() >= 6) {
            c.GetDataWord(c.Size() - 2);
            c.GetDataInteger(2);
        }
        break;
    }
    case 2: {
        TChunk c("Macr");
        c.ConnectToStream(s);
        c.LoadFromStream(ckZero);
        break;
    }
    case 9:
        ReadCompactSingle(s);
        break;
    case 10:
        ReadCompactInt(s);
        break;
    case 11:
        ReadCompactString(s);
        break;
    case 12:
        ReadInt32(s);
        ReadDouble(s);
        ReadVector2D(s);
        break;
    case 13:
        ReadWord(s);
        ReadSingle(s);
        break;
    default:
        // A script may ask for chunk data before any header was made; such a step does nothing.
        if (!header) {
            return;
        }
        switch (op % 14) {
        case 3:
            header->LoadWordFromStream();
            break;
        case 4:
            header->LoadIntegerFromStream();
            break;
        case 5:
            header->LoadFlexDataFromStream(buffer, 11);
            break;
        case 6:
            header->LoadStringFromStream();
            break;
        case 7: {
            TMemoryStream target;
            header->LoadStreamFromStream(target);
            break;
        }
        default:
            // Operation 8 ends up here. The upper four bits give a length of 0 to 15, well within
            // the buffer of 64.
            header->LoadDataFromStream(buffer, op >> 4);
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    if (size == 0) {
        return 0;
    }
    // The script has at most 31 steps and is cut to the bytes present: with 5 bytes of which the
    // first is 40, the 8 steps asked for become 4 and the stream is empty. The early return for
    // empty input keeps size - 1 from wrapping around.
    const size_t scriptLength = std::min<size_t>(data[0] % 32, size - 1);
    const std::uint8_t* script = data + 1;
    std::string_view rest = FuzzBytes(data + 1 + scriptLength, size - 1 - scriptLength);
    FuzzRun([&] {
        TMemoryStream s(rest);
        std::unique_ptr<TChunk> header;
        for (size_t i = 0; i < scriptLength; ++i) {
            // The steps share one stream, so each goes on where the last one stopped reading.
            Step(script[i], s, header);
        }
    });
    // The writers' forms read back.
    for (size_t i = 0; i + 4 <= rest.size() && i < 64; i += 4) {
        // The same four bytes are tried as an integer and as a single, for at most 16 groups; a
        // shorter remainder is left out. Copying them avoids a misaligned read.
        std::int32_t v;
        float f;
        std::memcpy(&v, rest.data() + i, 4);
        std::memcpy(&f, rest.data() + i, 4);
        FuzzRun([&] {
            CheckCompactIntRoundTrip(v);
            CheckCompactSingleRoundTrip(f);
        });
    }
    FuzzRun([&] {
        TMemoryStream s;
        // The text is cut to 65535 bytes before writing, and the comparison below must use the
        // same cut, or longer inputs would fail without cause.
        WriteCompactString(s, std::string(rest.substr(0, 65535)));
        s.SetPosition(0);
        if (ReadCompactString(s) != rest.substr(0, 65535)) {
            std::abort();
        }
    });
    return 0;
}
