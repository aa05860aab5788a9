// The root object class, the string list and the stream family that the framework builds on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RtlStrings.h"
#include "SysBase.h"
#include "SysRtti.Base.h" // TObject and QV_CLASS

// ---- errors ----------------------------------------------------------------------------------

class EListError : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EStringListError"; }
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EStreamError"; }
};

class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
    std::string ClassName() const override { return "EReadError"; }
};

class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
    std::string ClassName() const override { return "EWriteError"; }
};

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
    std::string ClassName() const override { return "EFOpenError"; }
};

class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
    std::string ClassName() const override { return "EFCreateError"; }
};

// ---- string list -----------------------------------------------------------------------------

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// A list of texts, each with an optional object. Sorted lists keep their order on Add and find
// by binary search; comparisons follow CaseSensitive (the program's fold otherwise).
class TStringList : public TObject {
    QV_CLASS(TStringList, TObject)
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    ~TStringList() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& s);
    TObject* Objects(int index) const;
    // Replaces the object of a line; an owned old object is freed.
    void SetObject(int index, TObject* obj);

    int Add(const std::string& s) { return AddObject(s, nullptr); }
    int AddObject(const std::string& s, TObject* obj);
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const std::string& s, TObject* obj);
    void Delete(int index);
    void Clear();
    // Takes the line's object out of ownership: the line stays with a null object.
    TObject* ExtractObject(int index);
    void Exchange(int a, int b);
    void Move(int from, int to);
    void AddStrings(const TStringList& other);
    // Copies lines, settings and objects; a list that owns its objects takes none of another's,
    // so no object is owned twice.
    void Assign(const TStringList& other);
    bool Equals(const TStringList& other) const;

    int IndexOf(std::string_view s) const;
    int IndexOfObject(const TObject* obj) const;
    // Binary search on a sorted list; Index is the match or the place to insert.
    bool Find(std::string_view s, int& index) const;

    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }
    int CompareStrings(std::string_view a, std::string_view b) const;

    // name=value lines
    char NameValueSeparator = '=';
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const std::string& value);
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;
    // An empty value deletes the line.
    void SetValues(std::string_view name, const std::string& value);

    // delimited text
    char Delimiter = ',';
    char QuoteChar = '"';
    bool StrictDelimiter = false;
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // Each line followed by LineBreak; setting splits at CR LF, CR or LF.
    std::string LineBreak = "\r\n";
    std::string Text() const;
    void SetText(std::string_view text);

    // Reads a file (a BOM decides its encoding, else UTF-8 when valid, else Windows-1252).
    virtual void LoadFromFile(const std::string& fileName);
    // The same with the encoding assumed for a file without BOM.
    void LoadFromFileEncoded(const std::string& fileName, TTextEncoding fallback);
    // Writes the text atomically in the encoding (UTF-8 without BOM by default).
    virtual void SaveToFile(const std::string& fileName,
                            TTextEncoding encoding = TTextEncoding::Utf8,
                            bool withBom = false) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    std::function<void(TStringList&)> OnChange;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    struct TItem {
        std::string S;
        TObject* Obj = nullptr;
    };

private:
    void CheckIndex(int index) const;
    void FreeObject(TObject* obj) const;
    void Changed();

    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    int FUpdateCount = 0;
};

// ---- streams ---------------------------------------------------------------------------------

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
    QV_CLASS(TStream, TObject)
public:
    // Returns the number of bytes really read or written.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    // Raise EReadError / EWriteError when fewer bytes move than asked.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source from its start.
    int64_t CopyFrom(TStream& source, int64_t count);
    // The bytes from the position to the end.
    std::string ReadRest();
    void WriteString(std::string_view bytes) { WriteBuffer(bytes.data(), bytes.size()); }
};

// Open modes of TFileStream; share modes are accepted and have no effect here.
enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// Reads and writes go through a buffer of its own, so that small reads and writes cost no
// system call each; the position is the stream's own and always exact. Pending writes reach the
// file before any read, a write elsewhere, a resize, Flush or the end of the stream (a write
// error there raises EWriteError; the destructor cannot report one, so callers that care call
// Flush).
class TFileStream : public TStream {
    QV_CLASS(TFileStream, TStream)
public:
    // fmCreate creates or truncates the file for reading and writing.
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The size as this stream sees it (its pending writes included), without a system call
    // after the first.
    int64_t Size() override;
    void SetSize(int64_t newSize) override;
    // Writes the pending data, then pushes the file's data to the disk.
    void Flush();
    const std::string& FileName() const { return FFileName; }
    // For calls that leave the descriptor's offset alone (fstat, fsync): the stream keeps track
    // of that offset itself.
    int Handle() const { return FHandle; }

    static constexpr int64_t BufferSize = 65536;

private:
    enum class TBuffered { bNone, bRead, bWrite };
    void WritePending();
    bool MoveHandleTo(int64_t offset);
    // At the file offset, whatever the descriptor's own offset.
    int64_t ReadAt(int64_t offset, char* buffer, int64_t count);
    int64_t WriteAt(int64_t offset, const char* buffer, int64_t count);
    void Grown(int64_t end);

    std::string FFileName;
    int FHandle = -1;
    bool FWritable = false; // a stream opened for reading refuses writes at once
    std::unique_ptr<char[]> FBuffer;
    TBuffered FBuffered = TBuffered::bNone;
    int64_t FBufferStart = 0;  // the file offset of the buffer's first byte
    int64_t FBufferLength = 0; // bytes read into the buffer, or waiting in it to be written
    int64_t FPosition = 0;
    int64_t FHandlePosition = 0; // the descriptor's offset, -1 when not known
    int64_t FSize = -1;          // -1 until asked
};

// Leaves the bytes a vector grows by as they are, for memory that is written before it is read.
template <class T> struct TUninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = TUninitialisedAllocator<U>; };
    TUninitialisedAllocator() = default;
    template <class U> TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

class TMemoryStream : public TStream {
    QV_CLASS(TMemoryStream, TStream)
public:
    using TBytes = std::vector<uint8_t, TUninitialisedAllocator<uint8_t>>;
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes) : FData(bytes.begin(), bytes.end()) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t newSize) override;
    // The same for bytes about to be written whole: what it grows by is not cleared first.
    void SetSizeForOverwrite(int64_t newSize);

    void Clear();
    uint8_t* Memory() { return FData.data(); }
    const TBytes& Data() const { return FData; }
    std::string DataString() const { return std::string(FData.begin(), FData.end()); }
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& target) const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

private:
    TBytes FData;
    int64_t FPosition = 0;
};

// ---- whole files -----------------------------------------------------------------------------

// Reads a whole file; raises EFOpenError when it cannot be opened.
std::string LoadFileBytes(const std::string& fileName);
bool TryLoadFileBytes(const std::string& fileName, std::string& bytes);
// What tells one version of a file from another without reading it: device, inode, size,
// modification and change times.
struct TFileStamp {
    uint64_t Dev = 0, Ino = 0;
    int64_t Size = 0, MSec = 0, MNSec = 0, CSec = 0, CNSec = 0;
    bool operator==(const TFileStamp&) const = default;
    // The stamp of a regular file; false for anything else.
    static bool Of(const std::string& fileName, TFileStamp& stamp);
    // A few seconds older than the system's calendar clock's NowSeconds: no change after a
    // reading can have left it as it was, whatever steps the file system keeps its times in.
    bool Settled(int64_t nowSeconds) const;
};
// Seconds of the system's calendar clock, which stamps files.
int64_t CalendarSeconds();

// Tells whether files hold given bytes, and remembers each file found to hold them with the
// stamp it had then (device, inode, size, modification and change times): while the file keeps
// that stamp and the same bytes are asked for, one look at the stamp answers. Only a stamp a
// few seconds older than the reading is kept, so that no change can follow within a step of
// the file system's clock and leave the stamp as it was.
class TFileBytesMemo {
public:
    // Seconds of the system's calendar clock, which stamps files; replaceable for tests.
    explicit TFileBytesMemo(std::function<int64_t()> nowSeconds = nullptr);
    bool Holds(const std::string& fileName, std::string_view bytes);

private:
    struct TSeen {
        std::string Bytes;
        TFileStamp Stamp;
    };
    std::function<int64_t()> FNowSeconds;
    std::unordered_map<std::string, TSeen> FSeen;
};
// Writes a whole file atomically: a temporary file beside the target is written, flushed and
// renamed over the target, so the old file stays intact on any failure. Raises EFCreateError
// or EWriteError.
void SaveFileBytesAtomic(const std::string& fileName, std::string_view bytes);
// The same without waiting for the disk: readers see the old or the new file whole, but after
// a crash of the system the file may be old, empty or gone. For diagnostics rewritten often,
// where the wait would cost more than the work that writes them.
void SaveFileBytesReplacing(const std::string& fileName, std::string_view bytes);
