// Library entries for the export tests: convex faces and recorded byte code in a chosen slot,
// and a private folder per test for the files read back by the kernel's readers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OpenLibrary.h"
#include "SysMath.h"

// An entry whose slot holds one convex face per point list.
std::unique_ptr<TOpenBinaryLibEntry>
ConvexFacesEntry(const std::vector<std::vector<TVector3D>>& Faces,
                 TOpenBinaryLibClasses Slot = oblFacesNormal);
// An entry whose slot holds the byte code that Calls record.
std::unique_ptr<TOpenBinaryLibEntry> ByteCodeEntry(const std::function<void()>& Calls,
                                                   TOpenBinaryLibClasses Slot = oblFacesNormal);
// glx calls of a unit square in the plane z = 0, as one quad.
void DrawUnitSquare();

// A fresh folder below the test's home, named after the running test.
std::filesystem::path TestFolder();
// The whole file as bytes.
std::string FileBytes(const std::filesystem::path& File);

// A stream on a disk that is full after Room bytes: the write that does not fit fails, as do
// all after it; Writes counts every write tried after the first failure.
class TFullDiskStream : public TMemoryStream {
public:
    explicit TFullDiskStream(int64_t Room) : FRoom(Room) {}
    int64_t Write(const void* Buffer, int64_t Count) override {
        if (FFull) {
            ++WritesAfterFailure;
            return 0;
        }
        if (Position() + Count > FRoom) {
            FFull = true;
            return 0;
        }
        return TMemoryStream::Write(Buffer, Count);
    }
    int WritesAfterFailure = 0;

private:
    int64_t FRoom;
    bool FFull = false;
};
