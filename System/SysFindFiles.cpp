// Finding files and folders by wildcard mask, walked with an enumerator or collected at once.
#include "SysFindFiles.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// Finds folder entries by matching their names against a wildcard mask. A finder splits its mask
// into folder and name pattern, reads the whole folder on the first step, and then hands out the
// matching entries one at a time through its enumerator. The collecting functions build on that
// walk and call themselves for subfolders, so the files of a folder come before those of the
// folders below it. Matching goes code point by code point, and a star is resolved by trying the
// rest of the mask at successive positions.
bool MatchFrom(std::string_view name, size_t n, std::string_view mask, size_t m) {
    while (m < mask.size()) {
        if (mask[m] == '*') {
            while (m < mask.size() && mask[m] == '*') {
                ++m;
            }
            if (m == mask.size()) {
                return true;
            }
            // The star takes nothing at first, then one byte more each round. For "*.txt" and
            // "a.txt" the rest ".txt" fails at position 0 and fits at position 1.
            for (size_t k = n; k <= name.size(); ++k) {
                if (MatchFrom(name, k, mask, m)) {
                    return true;
                }
            }
            return false;
        }
        // Mask is left but the name is used up; a question mark needs a character too.
        if (n >= name.size()) {
            return false;
        }
        size_t n2 = n, m2 = m;
        char32_t a = NextCodePoint(name, n2);
        char32_t b = NextCodePoint(mask, m2);
        if (b != '?' && FoldCase(a) != FoldCase(b)) {
            return false;
        }
        n = n2;
        m = m2;
    }
    // The mask must cover the whole name: "ab" does not match the mask "a".
    return n == name.size();
}

// Entries of a folder in a stable order (folder listings come in no order of their own).
std::vector<TSearchRec> ReadFolder(const std::string& dir) {
    std::vector<TSearchRec> out;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    // A folder that cannot be opened looks like an empty one; no error is raised.
    if (!d) {
        return out;
    }
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = JoinPath(dir, name);
        struct stat ls, st;
        // An entry may vanish between the listing and this call; it is then left out.
        if (::lstat(path.c_str(), &ls) != 0) {
            continue;
        }
        TSearchRec rec;
        rec.Name = name;
        rec.Link = S_ISLNK(ls.st_mode);
        // A link is described by its target, so a link to a folder counts as a folder. When the
        // target cannot be read, the link's own data is used.
        const struct stat& s = (rec.Link && ::stat(path.c_str(), &st) == 0) ? st : ls;
        rec.Directory = S_ISDIR(s.st_mode);
        rec.ReadOnly = (s.st_mode & S_IWUSR) == 0;
        rec.Size = static_cast<int64_t>(s.st_size);
        rec.Time = UnixNsToDateTime(s.st_mtim.tv_sec, s.st_mtim.tv_nsec, true);
        out.push_back(std::move(rec));
    }
    ::closedir(d);
    // CompareStr decides between names that CompareText calls equal, which keeps the order the
    // same on each run.
    std::sort(out.begin(), out.end(), [](const TSearchRec& a, const TSearchRec& b) {
        int c = CompareText(a.Name, b.Name);
        return c != 0 ? c < 0 : CompareStr(a.Name, b.Name) < 0;
    });
    return out;
}
} // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Taken literally, this mask would demand a dot and miss names such as "Makefile".
    if (mask == "*.*") {
        mask = "*";
    }
    return MatchFrom(name, 0, mask, 0);
}

TSysFindFiles::TSysFindFiles(const std::string& searchMask, TAcceptCallback acceptCallback)
    : FAcceptCallback(std::move(acceptCallback)) {
    std::string mask = NormalizePathDelimiters(searchMask);
    FSearchPath = ExtractFilePath(mask);
    FSearchFor = ExtractFileName(mask);
}

TSysFindFiles::TEnumerator TSysFindFiles::GetEnumerator(std::unique_ptr<TSysFindFiles> finder) {
    if (finder->FInitialized) {
        throw Exception("cannot be used reentrant");
    }
    return TEnumerator(std::move(finder));
}

// The item points to the finder's own record, which the next MoveNext overwrites; copy what must
// last longer. Before the first MoveNext the item is empty.
TSysFindFiles::TItem TSysFindFiles::TEnumerator::Current() const {
    if (!FParent->FInitialized) {
        return TItem{};
    }
    return TItem{FParent->FSearchPath + FParent->SearchRec.Name, &FParent->SearchRec};
}

// The folder is read once, on the first call, so entries created later in the walk are not seen.
// The mask is tested before the callback, which therefore sees matching names only.
bool TSysFindFiles::FindNextAccepted() {
    if (!FInitialized) {
        FEntries = ReadFolder(ExcludeTrailingPathDelimiter(FSearchPath));
        FNext = 0;
        FInitialized = true;
    }
    while (FNext < FEntries.size()) {
        const TSearchRec& rec = FEntries[FNext++];
        if (!MatchesMask(rec.Name, FSearchFor)) {
            continue;
        }
        if (FAcceptCallback && !FAcceptCallback(rec)) {
            continue;
        }
        // Current reads this copy, so it changes only when an entry is accepted.
        SearchRec = rec;
        return true;
    }
    return false;
}

void TSysFindFiles::CloseSearch() {
    FEntries.clear();
    FInitialized = false;
}

std::string TSysFindFiles::MakeFilter(const std::string& dir, const std::string& mask) {
    std::string pattern;
    if (mask.empty()) {
        pattern = "*";
    } else if (mask.find_first_of("?*") != std::string::npos) {
        pattern = mask;
    } else {
        pattern = "*" + mask + "*";
    }
    return IncludeTrailingPathDelimiter(dir) + pattern;
}

// Walks the folder twice, first for files that match the mask and then for subfolders.
void TSysFindFiles::CollectFiles(const std::string& dir, const std::string& mask, bool recursive,
                                 bool firstOnly, TStringList& list) {
    for (const TItem& item :
         GetEnumerator(std::make_unique<TSysFindFiles>(MakeFilter(dir, mask)))) {
        if (item.IsDirectory()) {
            continue;
        }
        list.Add(item.FileName);
        if (firstOnly && !list.Empty()) {
            return;
        }
    }
    if (!recursive) {
        return;
    }
    // The empty mask lists every entry, because folder names need not match the file mask to be
    // entered.
    for (const TItem& item : GetEnumerator(std::make_unique<TSysFindFiles>(MakeFilter(dir, "")))) {
        // Linked folders are not entered, so a link loop cannot run the walk forever.
        if (item.IsDirectory() && !item.SearchRec->Link) {
            CollectFiles(item.FileName, mask, recursive, firstOnly, list);
            // Ends the outer levels as well once a deeper one has found a file. This relies on the
            // list being empty at the start, as TryFindFirst passes it.
            if (firstOnly && !list.Empty()) {
                return;
            }
        }
    }
}

bool TSysFindFiles::TryFindFirst(const std::string& rootDir, const std::string& fileMask,
                                 bool recursive, std::string& res) {
    TStringList list;
    CollectFiles(rootDir, fileMask, recursive, true, list);
    res = list.Empty() ? std::string() : list[0];
    return !list.Empty();
}

bool TSysFindFiles::TryFindAll(const std::string& rootDir, const std::string& fileMask,
                               bool recursive, TStringList& res) {
    CollectFiles(rootDir, fileMask, recursive, false, res);
    return !res.Empty();
}
