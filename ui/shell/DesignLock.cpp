// The lock file of an open design and the check of its file before a save.
#include "DesignLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Marks a design as open by holding an flock on a small file named after a hash of the design's
// canonical path, and keeps the design's size and time for a later comparison. Take gives up the
// previous design, records the new stamp and then tries the lock; Release undoes all of it. The
// stamp is recorded before the lock is tried, so ChangedOnDisk also works in an instance that did
// not get the lock. Take has to run again after each own save, otherwise that save counts as a
// foreign change.
std::string TDesignLock::Folder;

namespace {

// One name for every spelling of the same path.
std::string KeyOf(const std::string& FileName) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(FileName, ec);
    // weakly_canonical also resolves a path whose last parts do not exist yet; on an error the
    // spelling as given serves as the key.
    return ec ? FileName : p.string();
}

bool StatOf(const std::string& FileName, std::int64_t& Size, std::int64_t& Time) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) != 0) {
        Size = -1;
        Time = 0;
        return false;
    }
    Size = st.st_size;
    // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005, and two writes
    // within one second can still differ.
    Time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string ReadHolder(int Fd) {
    char buffer[256];
    const ssize_t n = ::pread(Fd, buffer, sizeof buffer - 1, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string TDesignLock::LockFileName(const std::string& FileName) {
    // FNV-1a: a short stable name for a path of any length
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : KeyOf(FileName)) {
        h = (h ^ c) * 1099511628211ull;
    }
    static const char* const Hex = "0123456789abcdef";
    std::string name = "design-";
    // Runs from the highest four bits down, so the name has 16 digits with leading zeros: a hash
    // of 0x1f ends in "1f" after fourteen zeros.
    for (int i = 15; i >= 0; --i) {
        name += Hex[(h >> (4 * i)) & 15];
    }
    return JoinPath(Folder.empty() ? TSysWinDirs::LockFolder() : Folder, name + ".lock");
}

bool TDesignLock::Take(const std::string& FileName, std::string& Holder) {
    Holder.clear();
    // The same design again, as after a save, keeps the held lock and refreshes only the stamp;
    // releasing it here would let another instance in between.
    if (FHandle >= 0 && KeyOf(FileName) == KeyOf(FFileName)) {
        FFileName = FileName;
        StatOf(FileName, FSize, FTime);
        return true;
    }
    Release();
    FFileName = FileName;
    StatOf(FileName, FSize, FTime);
    const std::string lock = LockFileName(FileName);
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the lock
    // beyond Release. O_TRUNC is left out because opening comes before locking and would wipe the
    // holder's text.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return true; // without a lock folder nobody can tell, and the save check still asks
    }
    int r;
    do {
        // LOCK_NB returns at once instead of waiting for the holder; only an interrupted call is
        // repeated. The kernel drops the lock when the process ends, so a lock file left by a
        // crash blocks nobody.
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        Holder = ReadHolder(fd);
        if (Holder.empty()) {
            Holder = TranslateText("einer anderen Instanz");
        }
        ::close(fd);
        return false;
    }
    const std::string me = TranslateFormat("Instanz %d (Prozess %d)",
                                           {AppInstanceNumber(), static_cast<int>(::getpid())});
    // Written only once the lock is held; a failure here costs the holder's name, not the lock.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, me.data(), me.size(), 0);
    }
    FHandle = fd;
    return true;
}

void TDesignLock::Release() {
    if (FHandle >= 0) {
        // emptied first, so that a reader between the two steps names nobody
        [[maybe_unused]] const int t = ::ftruncate(FHandle, 0);
        ::close(FHandle);
        FHandle = -1;
    }
    FFileName.clear();
    FSize = -1;
    FTime = 0;
}

bool TDesignLock::ChangedOnDisk() const {
    // A size of -1 means the file could not be read when Take ran, so there is nothing to compare
    // with.
    if (FFileName.empty() || FSize < 0) {
        return false;
    }
    std::int64_t size = -1, time = 0;
    StatOf(FFileName, size, time);
    // A file deleted meanwhile reads as size -1 and time 0 and therefore counts as changed.
    return size != FSize || time != FTime;
}

std::string DesignOpenElsewhereText(const std::string& FileName, const std::string& Holder) {
    return TranslateFormat("Die Datei \"%s\" ist bereits in %s geöffnet: was dort gespeichert "
                           "wird, überschreibt das hier Gespeicherte und umgekehrt.",
                           {FileName, Holder});
}

std::string DesignChangedOnDiskQuestion(const std::string& FileName) {
    return TranslateFormat("Die Datei \"%s\" wurde seit dem Öffnen geändert (von einer anderen "
                           "Instanz oder einem anderen Programm).\rTrotzdem speichern und diese "
                           "Änderungen überschreiben?",
                           {FileName});
}
