// The root object class, the string list and the stream family that the framework builds on.
#include "RtlClasses.h"
#include "SysRtti.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Moves bytes through read or write until all are done, the end is reached or an error occurs.
template <typename Op, typename Ptr> int64_t TransferAll(Op op, int fd, Ptr p, int64_t count) {
    // Counts what has been moved so far, because read and write may handle less than asked: for
    // count 10, a first call returning 4 leads to a second one for the other 6. The caller gets
    // the sum and compares it with count; a smaller sum means the end or an error, and errno then
    // tells about the error.
    int64_t done = 0;
    while (done < count) {
        ssize_t n = op(fd, p + done, static_cast<size_t>(count - done));
        // A signal that interrupts the call before a byte has moved is no failure, so the same
        // call is made again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

std::string ErrnoText(int code) {
    char buf[256];
    // This form of strerror_r returns the text's address, which need not be buf, so the result is
    // used rather than the buffer.
    return std::string(strerror_r(code, buf, sizeof buf));
}
} // namespace

// ---- string list -----------------------------------------------------------------------------

QV_RTTI_CLASS(Classes, TStringList) {}
QV_RTTI_CLASS(Classes, TStream) {}
QV_RTTI_CLASS(Classes, TFileStream) {}
QV_RTTI_CLASS(Classes, TMemoryStream) {}

// Starts with the default ownership flag and no handler: Assign copies lines and settings, but
// neither FOwnsObjects nor OnChange.
TStringList::TStringList(const TStringList& other) : TObject() {
    Assign(other);
}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

TStringList::~TStringList() {
    // The handler goes first, since Clear would otherwise call it with a list that is being
    // destroyed.
    OnChange = nullptr;
    Clear();
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    }
}

void TStringList::FreeObject(TObject* obj) const {
    if (FOwnsObjects) {
        delete obj;
    }
}

void TStringList::Changed() {
    // Inside an update block nothing is announced; EndUpdate makes up for it with one call for the
    // whole block.
    if (FUpdateCount == 0 && OnChange) {
        OnChange(*this);
    }
}

void TStringList::EndUpdate() {
    // Blocks may be nested, and just the outermost end announces the change. An end without a
    // matching begin is ignored, so the count stays at zero or above.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        Changed();
    }
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].S;
}

void TStringList::SetStrings(int index, const std::string& s) {
    // Replacing a line in place could break the order that Find relies on, so a sorted list
    // refuses it.
    if (FSorted) {
        throw EListError("Operation not allowed on sorted list");
    }
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].S = s;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Obj;
}

void TStringList::SetObject(int index, TObject* obj) {
    CheckIndex(index);
    TObject*& slot = FItems[static_cast<size_t>(index)].Obj;
    // Setting the same object again must not free it, or the slot would keep a dangling pointer.
    if (slot != obj) {
        FreeObject(slot);
        slot = obj;
    }
    Changed();
}

int TStringList::AddObject(const std::string& s, TObject* obj) {
    int index = Count();
    // An unsorted list appends at Count(). In a sorted one Find sets index to the insertion point,
    // whether or not it finds the line. An accepted duplicate therefore lands in front of its
    // equals.
    if (FSorted && Find(s, index)) {
        // A line that is not added takes no object: the caller keeps it.
        if (FDuplicates == TDuplicates::dupIgnore) {
            return index;
        }
        if (FDuplicates == TDuplicates::dupError) {
            throw EListError("String list does not allow duplicates");
        }
    }
    FItems.insert(FItems.begin() + index, TItem{s, obj});
    Changed();
    return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* obj) {
    if (FSorted) {
        throw EListError("Operation not allowed on sorted list");
    }
    // Count() itself is a valid position here, unlike in CheckIndex: it inserts behind the last
    // line.
    if (index < 0 || index > Count()) {
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    }
    FItems.insert(FItems.begin() + index, TItem{s, obj});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    TObject* obj = FItems[static_cast<size_t>(index)].Obj;
    // The entry leaves the list before its object is freed, so code run by the object's destructor
    // does not find it there any more.
    FItems.erase(FItems.begin() + index);
    FreeObject(obj);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) {
        return;
    }
    std::vector<TItem> items;
    // The items are moved out first, so destructors that look at the list see it empty instead of
    // meeting objects already freed.
    items.swap(FItems);
    for (auto& item : items) {
        FreeObject(item.Obj);
    }
    Changed();
}

// Hands the object to the caller, who must free it from now on if the list owned it. The line
// itself stays, with a null object, and no change is announced.
TObject* TStringList::ExtractObject(int index) {
    CheckIndex(index);
    TObject* obj = FItems[static_cast<size_t>(index)].Obj;
    FItems[static_cast<size_t>(index)].Obj = nullptr;
    return obj;
}

void TStringList::Exchange(int a, int b) {
    if (FSorted) {
        throw EListError("Operation not allowed on sorted list");
    }
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
    Changed();
}

void TStringList::Move(int from, int to) {
    if (from == to) {
        return;
    }
    if (FSorted) {
        throw EListError("Operation not allowed on sorted list");
    }
    CheckIndex(from);
    CheckIndex(to);
    // The index "to" is the place the item has at the end, counted after its removal. Moving 0 to
    // 2 in a, b, c first leaves b, c and then inserts at 2, giving b, c, a.
    TItem item = std::move(FItems[static_cast<size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    Changed();
}

void TStringList::AddStrings(const TStringList& other) {
    BeginUpdate();
    for (const auto& item : other.FItems) {
        // An owning list takes no objects from another list, as both might free them. The lines go
        // through AddObject, so sorting and the duplicate rule of this list apply.
        AddObject(item.S, FOwnsObjects ? nullptr : item.Obj);
    }
    EndUpdate();
}

// Makes this list a copy of the other's lines and settings within one update block, so a handler
// hears of it once. This list keeps its own ownership flag, which decides whether the object
// pointers are shared or left null.
void TStringList::Assign(const TStringList& other) {
    if (this == &other) {
        return;
    }
    BeginUpdate();
    Clear();
    NameValueSeparator = other.NameValueSeparator;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    StrictDelimiter = other.StrictDelimiter;
    LineBreak = other.LineBreak;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    // The lines are appended directly in the source's order, which already fits its sort setting
    // and case rule. The flag is taken over once they are in place.
    FSorted = false;
    for (const auto& item : other.FItems) {
        // An object owned by the source stays the source's; an owning copy gets none.
        FItems.push_back(TItem{item.S, FOwnsObjects ? nullptr : item.Obj});
    }
    FSorted = other.FSorted;
    EndUpdate();
}

// Compares the lines byte by byte, even when the list ignores case. Objects and settings play no
// part.
bool TStringList::Equals(const TStringList& other) const {
    if (Count() != other.Count()) {
        return false;
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].S != other.FItems[i].S) {
            return false;
        }
    }
    return true;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
    if (FSorted) {
        int index;
        // A sorted list is searched by halves, an unsorted one from the front. Both report the
        // first of several equal lines.
        return Find(s, index) ? index : -1;
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (CompareStrings(FItems[i].S, s) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares addresses, so nullptr finds the first line that has no object.
int TStringList::IndexOfObject(const TObject* obj) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Obj == obj) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Halves the range until lo is the first line not less than s, and sets index even on a miss,
// which AddObject uses as insertion point. In a, b, b, c the search for b tries 2, 1 and 0 and
// ends with index 1. The lines must be in the order of CompareStrings.
bool TStringList::Find(std::string_view s, int& index) const {
    // Lower bound, so that among equal lines the first is found.
    int lo = 0, hi = Count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (CompareStrings(FItems[static_cast<size_t>(mid)].S, s) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    index = lo;
    return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].S, s) == 0;
}

void TStringList::Sort() {
    // A stable sort keeps equal lines in their former order, for instance lines that differ just
    // in case when case is ignored.
    std::stable_sort(FItems.begin(), FItems.end(), [this](const TItem& a, const TItem& b) {
        return CompareStrings(a.S, b.S) < 0;
    });
    Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // The comparer sees indices into the list, so sort a permutation and apply it.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // The items stay where they are during the sort, so the indices given to the comparer remain
    // valid. For c, a, b the order becomes 1, 2, 0, and the loop below moves the items out in that
    // sequence.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) {
        sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
    }
    FItems.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value != FSorted) {
        if (value) {
            // The lines are put in order before the flag is set, because from then on Find and
            // AddObject search by halves. Switching sorting off leaves the lines as they are.
            Sort();
        }
        FSorted = value;
    }
}

void TStringList::SetCaseSensitive(bool value) {
    if (value != FCaseSensitive) {
        FCaseSensitive = value;
        if (FSorted) {
            // The case rule is part of the order, so a sorted list must be sorted anew before the
            // next search.
            Sort();
        }
    }
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    // The first separator divides the line: with '=' the line a=b=c has the name a and the value
    // b=c. A line without a separator has an empty name and an empty value.
    size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
    // Values passes on the -1 of a failed name search, which thus becomes an empty value and no
    // exception.
    if (index < 0) {
        return std::string();
    }
    const std::string& s = Strings(index);
    size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, const std::string& value) {
    // An empty value removes the line. A negative index with a value adds a new line with an empty
    // name.
    if (value.empty()) {
        if (index >= 0) {
            Delete(index);
        }
        return;
    }
    if (index < 0) {
        Add(std::string(1, NameValueSeparator) + value);
        return;
    }
    std::string name = Names(index);
    if (FSorted) {
        // A sorted list refuses SetStrings, so the line is taken out and added again at its new
        // place. The entry is erased directly because Delete would free an owned object, which
        // must move along to the new line.
        TObject* obj = FItems[static_cast<size_t>(index)].Obj;
        FItems.erase(FItems.begin() + index);
        AddObject(name + NameValueSeparator + value, obj);
    } else {
        SetStrings(index, name + NameValueSeparator + value);
    }
}

int TStringList::IndexOfName(std::string_view name) const {
    // Goes through the lines one after another even in a sorted list, since Find compares whole
    // lines and not names. Lines without a separator are passed over, and the first match wins.
    for (size_t i = 0; i < FItems.size(); ++i) {
        const std::string& s = FItems[i].S;
        size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    return ValueFromIndex(IndexOfName(name));
}

void TStringList::SetValues(std::string_view name, const std::string& value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) {
            Delete(index);
        }
    } else if (index < 0) {
        Add(std::string(name) + NameValueSeparator + value);
    } else {
        SetValueFromIndex(index, value);
    }
}

std::string TStringList::DelimitedText() const {
    // A single empty line is written as two quote characters; otherwise it would look the same as
    // an empty list.
    if (Count() == 1 && FItems[0].S.empty()) {
        return std::string(2, QuoteChar);
    }
    std::string out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const std::string& s = FItems[i].S;
        bool quote = false;
        for (char c : s) {
            // A line needs quotes when it holds the quote character, the delimiter or, unless
            // StrictDelimiter is set, a blank or control character, where SetDelimitedText would
            // split it.
            if (c == QuoteChar || c == Delimiter ||
                (!StrictDelimiter && static_cast<unsigned char>(c) <= ' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0) {
            out += Delimiter;
        }
        out += quote ? QuotedStr(s, QuoteChar) : s;
    }
    return out;
}

// Splits the text into lines and replaces the present ones. Without StrictDelimiter blanks
// separate as well and are dropped around items. With a comma and double quotes, the text x
// y,"a,b", gives four lines: x, y, a,b and an empty one for the trailing comma.
void TStringList::SetDelimitedText(std::string_view text) {
    auto isBlank = [&](size_t p) {
        return !StrictDelimiter && p < text.size() && static_cast<unsigned char>(text[p]) >= 1 &&
               static_cast<unsigned char>(text[p]) <= ' ';
    };
    BeginUpdate();
    Clear();
    size_t p = 0;
    while (isBlank(p)) {
        ++p;
    }
    while (p < text.size()) {
        std::string s;
        if (text[p] == QuoteChar) {
            ++p;
            while (p < text.size()) {
                if (text[p] == QuoteChar) {
                    // Two quote characters in a row within a quoted item stand for one and do not
                    // end it. A quoted item whose end is missing runs to the end of the text.
                    if (p + 1 < text.size() && text[p + 1] == QuoteChar) {
                        s += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            size_t start = p;
            while (p < text.size() && text[p] != Delimiter &&
                   (StrictDelimiter || static_cast<unsigned char>(text[p]) > ' ')) {
                ++p;
            }
            s.assign(text.substr(start, p - start));
        }
        Add(s);
        while (isBlank(p)) {
            ++p;
        }
        if (p < text.size() && text[p] == Delimiter) {
            // A delimiter as the last character announces one more item, which is empty. The outer
            // loop would stop before adding it.
            if (p + 1 == text.size()) {
                Add(std::string());
            }
            // Steps over one delimiter and the blanks behind it. A second delimiter is left for
            // the next round, so two in a row give an empty line between them.
            do {
                ++p;
            } while (isBlank(p));
        }
    }
    EndUpdate();
}

std::string TStringList::CommaText() const {
    // Works on a copy with the comma settings, as this method is const and must leave the list's
    // own settings alone. Objects are left out because the text does not need them.
    TStringList copy;
    copy.Delimiter = ',';
    copy.QuoteChar = '"';
    for (const auto& item : FItems) {
        copy.FItems.push_back(TItem{item.S, nullptr});
    }
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text) {
    // The list's own delimiter settings are put aside for the call to SetDelimitedText and
    // restored afterwards.
    char d = Delimiter, q = QuoteChar;
    bool strict = StrictDelimiter;
    Delimiter = ',';
    QuoteChar = '"';
    StrictDelimiter = false;
    SetDelimitedText(text);
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& item : FItems) {
        // The last line gets a line break too, so a list with one empty line gives a break and an
        // empty list gives no text.
        out += item.S;
        out += LineBreak;
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    BeginUpdate();
    Clear();
    size_t p = 0;
    while (p < text.size()) {
        size_t start = p;
        while (p < text.size() && text[p] != '\r' && text[p] != '\n') {
            ++p;
        }
        Add(std::string(text.substr(start, p - start)));
        // Takes CR, LF or CR LF as one line break. A break at the end of the text adds no empty
        // line: a, CR LF, b, LF gives the two lines a and b.
        if (p < text.size() && text[p] == '\r') {
            ++p;
        }
        if (p < text.size() && text[p] == '\n') {
            ++p;
        }
    }
    EndUpdate();
}

void TStringList::LoadFromFile(const std::string& fileName) {
    LoadFromFileEncoded(fileName, TTextEncoding::Utf8);
}

void TStringList::LoadFromFileEncoded(const std::string& fileName, TTextEncoding fallback) {
    // The file is read before SetText clears the list, so a file that cannot be opened leaves the
    // old lines in place.
    SetText(DecodeText(LoadFileBytes(fileName), fallback));
}

void TStringList::SaveToFile(const std::string& fileName, TTextEncoding encoding,
                             bool withBom) const {
    SaveFileBytesAtomic(fileName, EncodeText(Text(), encoding, withBom));
}

// ---- streams ---------------------------------------------------------------------------------

int64_t TStream::Size() {
    // Finds the size by seeking to the end and back. A stream whose Seek asks Size() for the end
    // must override this method, or the two would call each other without end.
    int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // All or an exception: bytes moved before the shortfall stay moved, and the position is not
    // put back.
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError("Stream read error");
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError("Stream write error");
    }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 means the whole source from its start, whatever its position. Any other count
    // copies from the present position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    int64_t done = 0;
    // The buffer holds at most 1 MiB and one byte; that extra byte keeps it from being empty when
    // there is nothing to copy. ReadBuffer and WriteBuffer throw on a shortfall, so a normal
    // return means the full count.
    std::vector<char> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)) + 1);
    while (done < count) {
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(buf.size()));
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        done += n;
    }
    return done;
}

std::string TStream::ReadRest() {
    std::string out;
    int64_t size = Size();
    int64_t pos = Position();
    // A size that is unknown or not beyond the position skips this step, and the loop below
    // gathers what there is. That also serves files that report size 0 and still deliver bytes.
    if (size > pos && pos >= 0) {
        // the expected bytes straight into the result, then whatever came since
        out.resize(static_cast<size_t>(size - pos));
        out.resize(static_cast<size_t>(std::max<int64_t>(Read(out.data(), size - pos), 0)));
    }
    char buf[65536];
    for (;;) {
        int64_t n = Read(buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : FFileName(fileName) {
    if ((mode & 0xFF00) == fmCreate) {
        // An existing file is emptied. The permissions 0666 are reduced by the process's umask,
        // and O_CLOEXEC keeps the descriptor from programs started later.
        FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) {
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + ErrnoText(errno));
        }
        FWritable = true;
        return;
    }
    int flags = O_CLOEXEC;
    // Just the two low bits choose the access, so share flags in mode have no effect on the call.
    switch (mode & 0x3) {
    case fmOpenWrite:
        flags |= O_WRONLY;
        FWritable = true;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        FWritable = true;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    FHandle = ::open(fileName.c_str(), flags);
    if (FHandle >= 0) {
        struct stat st;
        // The system opens a directory for reading without complaint, so it is turned away here.
        // EISDIR is set after the close, which could change errno, and ends up in the message
        // below.
        if (fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(FHandle);
            FHandle = -1;
            errno = EISDIR;
        }
    }
    if (FHandle < 0) {
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + ErrnoText(errno));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        try {
            WritePending();
        } catch (const EWriteError&) {
            // a destructor cannot report; callers that care call Flush first
        }
        ::close(FHandle);
    }
}

bool TFileStream::MoveHandleTo(int64_t offset) {
    // FHandlePosition mirrors the descriptor's offset, so sequential reads and writes need no
    // lseek. After a failed seek it is -1, which matches no valid offset and forces a new seek
    // next time.
    if (FHandlePosition != offset) {
        if (::lseek(FHandle, static_cast<off_t>(offset), SEEK_SET) < 0) {
            FHandlePosition = -1;
            return false;
        }
        FHandlePosition = offset;
    }
    return true;
}

int64_t TFileStream::ReadAt(int64_t offset, char* buffer, int64_t count) {
    if (!MoveHandleTo(offset)) {
        return 0;
    }
    int64_t n = TransferAll(::read, FHandle, buffer, count);
    FHandlePosition += n;
    if (n < count) {
        FSize = -1; // the end came earlier than expected: asked again when needed
    } else {
        // A full read may reach beyond the remembered size when the file has grown meanwhile; the
        // size follows.
        Grown(offset + n);
    }
    return n;
}

int64_t TFileStream::WriteAt(int64_t offset, const char* buffer, int64_t count) {
    if (!MoveHandleTo(offset)) {
        return 0;
    }
    int64_t n = TransferAll(::write, FHandle, buffer, count);
    FHandlePosition += n;
    Grown(offset + n);
    return n;
}

void TFileStream::Grown(int64_t end) {
    // A negative FSize means unknown and stays so, as the end of one transfer need not be the end
    // of the file.
    if (FSize >= 0 && end > FSize) {
        FSize = end;
    }
}

void TFileStream::WritePending() {
    if (FBuffered != TBuffered::bWrite) {
        return;
    }
    int64_t start = FBufferStart, length = FBufferLength;
    // The buffer counts as empty before the write is tried. After a failure neither the destructor
    // nor a later call writes the same bytes again; the exception is the one report of the loss.
    FBuffered = TBuffered::bNone;
    FBufferLength = 0;
    if (WriteAt(start, FBuffer.get(), length) != length) {
        throw EWriteError("Stream write error");
    }
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    if (FBuffered == TBuffered::bRead && FPosition >= FBufferStart &&
        count <= FBufferStart + FBufferLength - FPosition) {
        // the common case: all of it in the buffer
        std::memcpy(buffer, FBuffer.get() + (FPosition - FBufferStart), static_cast<size_t>(count));
        FPosition += count;
        return count;
    }
    // Waiting bytes must reach the file first, or the read below could return old contents. A read
    // buffer is not affected.
    WritePending();
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        if (FBuffered == TBuffered::bRead && FPosition >= FBufferStart &&
            FPosition < FBufferStart + FBufferLength) {
            // Uses up the buffered part, then goes round for the rest. With bytes 100 to 199
            // buffered and position 150, a read of 80 copies 50 here, refills from 200 and copies
            // the other 30.
            int64_t at = FPosition - FBufferStart;
            int64_t n = std::min(count - done, FBufferLength - at);
            std::memcpy(out + done, FBuffer.get() + at, static_cast<size_t>(n));
            done += n;
            FPosition += n;
            continue;
        }
        int64_t rest = count - done;
        if (rest >= BufferSize) {
            // large reads go straight to the caller
            int64_t n = ReadAt(FPosition, out + done, rest);
            done += n;
            FPosition += n;
            break;
        }
        if (!FBuffer) {
            FBuffer = std::make_unique_for_overwrite<char[]>(BufferSize);
        }
        // ReadAt overwrites the buffer, so its old range is given up first; a failed read must not
        // leave it marked as valid.
        FBuffered = TBuffered::bNone;
        int64_t n = ReadAt(FPosition, FBuffer.get(), BufferSize);
        if (n <= 0) {
            break;
        }
        FBuffered = TBuffered::bRead;
        FBufferStart = FPosition;
        FBufferLength = n;
    }
    return done;
}

// Gathers small writes in the buffer and sends large ones directly to the file. A returned count
// may therefore cover bytes still waiting, and their failure shows up as EWriteError from a later
// Read, Write, SetSize or Flush. A stream opened for reading returns 0, which WriteBuffer turns
// into an exception.
int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0 || !FWritable) {
        return 0;
    }
    const char* in = static_cast<const char*>(buffer);
    if (FBuffered == TBuffered::bRead) {
        FBuffered = TBuffered::bNone; // the bytes written would make it stale
        FBufferLength = 0;
    }
    if (FBuffered == TBuffered::bWrite &&
        (FPosition != FBufferStart + FBufferLength || FBufferLength + count > BufferSize)) {
        WritePending();
    }
    // Whatever was waiting has gone out above, since a count this large cannot fit behind it; the
    // order of writes is kept.
    if (count >= BufferSize) {
        int64_t n = WriteAt(FPosition, in, count);
        FPosition += n;
        return n;
    }
    if (!FBuffer) {
        FBuffer = std::make_unique_for_overwrite<char[]>(BufferSize);
    }
    if (FBuffered != TBuffered::bWrite) {
        FBuffered = TBuffered::bWrite;
        FBufferStart = FPosition;
        FBufferLength = 0;
    }
    std::memcpy(FBuffer.get() + FBufferLength, in, static_cast<size_t>(count));
    FBufferLength += count;
    FPosition += count;
    Grown(FPosition);
    return count;
}

int64_t TFileStream::Size() {
    if (FSize < 0) {
        struct stat st;
        if (::fstat(FHandle, &st) != 0) {
            return -1;
        }
        FSize = static_cast<int64_t>(st.st_size);
        // The system does not know of the waiting bytes yet, so the size is raised to their end if
        // they reach beyond the file.
        if (FBuffered == TBuffered::bWrite) {
            Grown(FBufferStart + FBufferLength);
        }
    }
    return FSize;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == TSeekOrigin::soCurrent) {
        return FPosition; // Position, asked all the time
    }
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? FPosition
                                                      : Size();
    // A target before the start, or an unknown size, returns -1 and leaves the position alone:
    // from position 10, offset -4 leads to 6, but -20 fails. A target beyond the end is accepted,
    // and the descriptor is moved later by MoveHandleTo.
    if (base < 0 || (offset < 0 && base + offset < 0)) {
        return -1;
    }
    FPosition = base + offset; // pending writes wait for the next step that needs them out
    return FPosition;
}

void TFileStream::SetSize(int64_t newSize) {
    // Waiting bytes go out before the cut; written later, they could lengthen the file again. The
    // buffer is then dropped, as it may hold bytes beyond the new end.
    WritePending();
    FBuffered = TBuffered::bNone;
    FBufferLength = 0;
    if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) {
        FSize = -1;
        throw EWriteError("Stream write error");
    }
    FSize = newSize;
    if (FPosition > newSize) {
        FPosition = newSize;
    }
}

void TFileStream::Flush() {
    // Two steps: the stream's buffer goes to the system, then fsync waits until the system has
    // passed it to the device.
    WritePending();
    if (::fsync(FHandle) != 0) {
        throw EWriteError("Stream write error");
    }
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    int64_t size = Size();
    // The position may lie beyond the end after a seek or a cut, and the difference below must not
    // become negative.
    if (count <= 0 || FPosition >= size) {
        return 0;
    }
    int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    // Grows just when the write reaches past the end. With size 4 and position 6, writing 2 bytes
    // fills bytes 4 and 5 with zeros and ends with size 8.
    if (FPosition + count > Size()) {
        // a gap after a seek past the end reads as zeros
        if (FPosition > Size()) {
            FData.resize(static_cast<size_t>(FPosition), 0);
        }
        FData.resize(static_cast<size_t>(FPosition + count));
    }
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? FPosition
                                                      : Size();
    int64_t pos = base + offset;
    // A target before the start becomes 0, unlike in TFileStream, which returns -1 and stays where
    // it was.
    FPosition = pos < 0 ? 0 : pos;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(newSize, 0)), 0);
    if (FPosition > Size()) {
        FPosition = Size();
    }
}

void TMemoryStream::SetSizeForOverwrite(int64_t newSize) {
    // Unlike SetSize, passes no fill value for added bytes; the caller is to write them before
    // reading them.
    FData.resize(static_cast<size_t>(std::max<int64_t>(newSize, 0)));
    if (FPosition > Size()) {
        FPosition = Size();
    }
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Takes the whole source whatever its position, and leaves the source at its end and this
    // stream at its start.
    source.SetPosition(0);
    int64_t size = source.Size();
    FData.resize(static_cast<size_t>(size), 0);
    source.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& target) const {
    // Writes the full contents at the target's present position, independent of this stream's own
    // position.
    target.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    // Loaded into a string first, so a file that cannot be opened leaves the old contents in
    // place.
    std::string bytes = LoadFileBytes(fileName);
    FData.assign(bytes.begin(), bytes.end());
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    SaveFileBytesAtomic(
        fileName, std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

// ---- whole files -----------------------------------------------------------------------------

std::string LoadFileBytes(const std::string& fileName) {
    TFileStream fs(fileName, fmOpenRead | fmShareDenyNone);
    return fs.ReadRest();
}

namespace {
// A stamp this much older than a reading cannot be left unchanged by a later change, even on
// file systems that keep times in steps of two seconds.
constexpr int64_t SettledStampSeconds = 3;

// The file's bytes and its stamp, straight from one descriptor, in one read where the size
// holds: a stream asks the system three times more for a small file, and callers ask for many
// of them.
bool LoadDescriptorBytes(const std::string& fileName, std::string& bytes, struct stat& st) {
    // Emptied at the start, so a false result leaves no bytes from an earlier call.
    bytes.clear();
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ssize_t n;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return false;
        }
        // One byte more than the size: a read that stops at the size has met the end.
        const size_t size = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
        bytes.resize(size + 1);
        do {
            // For a size of 100 this asks for 101 bytes. A result of 100 proves the end; 101 means
            // the file has grown, and fewer than 100 proves nothing, so both go on to the loop
            // below. A failed read is tried once more there and then reported.
            n = ::read(fd, bytes.data(), bytes.size());
        } while (n < 0 && errno == EINTR);
        bytes.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n >= 0 && static_cast<size_t>(n) == size) {
            ::close(fd);
            return true;
        }
    } else {
        // A zeroed mode is not that of a regular file, so TFileBytesMemo does not remember these
        // bytes.
        st = {}; // no stamp to keep
    }
    // whatever came since; a failed read is no file read, not a shorter one
    char buf[65536];
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return false;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
} // namespace

bool TryLoadFileBytes(const std::string& fileName, std::string& bytes) {
    struct stat st;
    return LoadDescriptorBytes(fileName, bytes, st);
}

namespace {
// Device and inode reveal a file replaced by rename, even with equal size and time. The change
// time also reveals a modification time that was set back by hand.
TFileStamp StampOf(const struct stat& st) {
    return TFileStamp{static_cast<uint64_t>(st.st_dev),
                      static_cast<uint64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_size),
                      st.st_mtim.tv_sec,
                      st.st_mtim.tv_nsec,
                      st.st_ctim.tv_sec,
                      st.st_ctim.tv_nsec};
}
} // namespace

bool TFileStamp::Of(const std::string& fileName, TFileStamp& stamp) {
    struct stat st;
    // Just regular files have a stamp here; for others, or a missing file, the result is false and
    // stamp keeps its old value.
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    stamp = StampOf(st);
    return true;
}

bool TFileStamp::Settled(int64_t nowSeconds) const {
    // Both times must be more than three seconds old: at second 100 a stamp of 96 passes and one
    // of 97 does not. A time in the future fails as well.
    const int64_t settled = nowSeconds - SettledStampSeconds;
    return MSec < settled && CSec < settled;
}

int64_t CalendarSeconds() {
    // The calendar clock is used because the result is compared with file times, which count from
    // the same epoch.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec);
}

TFileBytesMemo::TFileBytesMemo(std::function<int64_t()> nowSeconds)
    : FNowSeconds(std::move(nowSeconds)) {
    // A caller may supply its own clock; an empty function selects the system's.
    if (!FNowSeconds) {
        FNowSeconds = CalendarSeconds;
    }
}

// Tells whether the file holds exactly these bytes, and avoids reading it when they match the
// remembered ones and the stamp is unchanged. The comparison in memory comes first, so a stat is
// made just when it can settle the question.
bool TFileBytesMemo::Holds(const std::string& fileName, std::string_view bytes) {
    struct stat st;
    auto seen = FSeen.find(fileName);
    if (seen != FSeen.end() && seen->second.Bytes == bytes && ::stat(fileName.c_str(), &st) == 0 &&
        StampOf(st) == seen->second.Stamp) {
        return true;
    }
    // The time is taken before the file is read, so a slow read cannot make a fresh stamp look old
    // enough.
    const int64_t now = FNowSeconds();
    std::string held;
    const bool holds = LoadDescriptorBytes(fileName, held, st) && held == bytes;
    // Remembered just when the stamp is settled; a younger one could stay the same through another
    // change within the clock's step, and the next call would miss it.
    if (holds && StampOf(st).Settled(now) && S_ISREG(st.st_mode)) {
        FSeen.insert_or_assign(fileName, TSeen{std::move(held), StampOf(st)});
    } else if (seen != FSeen.end()) {
        // An entry that could not be confirmed is dropped. The iterator is still valid here, as
        // the insertion is in the other branch.
        FSeen.erase(seen);
    }
    return holds;
}

namespace {
void SaveFileBytesThroughTemporary(const std::string& fileName, std::string_view bytes,
                                   bool toDisk) {
    static std::atomic<unsigned> counter{0};
    // The temporary name carries the process id and a counter, so it never meets a user's file
    // or a parallel save.
    std::string temp = fileName + ".~" + IntToStr(getpid()) + "-" + IntToStr(++counter) + ".tmp";
    // The temporary file lies beside the target, because rename works within one file system.
    // O_EXCL makes the call fail if the name is taken, so no existing file is overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + ErrnoText(errno));
    }
    struct stat st;
    if (::stat(fileName.c_str(), &st) == 0) {
        // Keep the target's permissions for the replacement.
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    int err = 0;
    // A write that returns 0 sets no errno. Clearing it first lets the next lines tell that case
    // apart and report it as a full disk.
    errno = 0;
    if (TransferAll(::write, fd, bytes.data(), static_cast<int64_t>(bytes.size())) !=
        static_cast<int64_t>(bytes.size())) {
        err = errno != 0 ? errno : ENOSPC;
    }
    // The bytes must reach the device before the rename; otherwise a crash could leave the
    // target's name on a file with incomplete contents.
    if (err == 0 && toDisk && ::fsync(fd) != 0) {
        err = errno;
    }
    // Close can report a late write error, which counts as a failure too. The first error is kept,
    // since it names the cause.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
    }
    // Replaces the target in one step: a reader that opens the name gets the old or the new
    // contents, not a mixture. After an earlier error this is skipped and the old file stays.
    if (err == 0 && ::rename(temp.c_str(), fileName.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        // The message uses the saved code, as removing the temporary file may have changed errno.
        // It names the target, which the caller knows.
        throw EWriteError("Cannot write file \"" + fileName + "\". " + ErrnoText(err));
    }
}
} // namespace

// Waits for the device before the replacement, which costs time but keeps the old or the new
// contents through a crash.
void SaveFileBytesAtomic(const std::string& fileName, std::string_view bytes) {
    SaveFileBytesThroughTemporary(fileName, bytes, true);
}

// Replaces the file in one step as well, but without waiting for the device: quicker, and for
// contents that may be lost in a power failure.
void SaveFileBytesReplacing(const std::string& fileName, std::string_view bytes) {
    SaveFileBytesThroughTemporary(fileName, bytes, false);
}
