// Two instances on one design: the instance that has a design open holds a lock file named after
// the design's path, which tells another instance who it is; and a save asks first when the file
// changed on disk since this instance read or wrote it.
#pragma once

#include <cstdint>
#include <string>

class TDesignLock {
public:
    TDesignLock() = default;
    ~TDesignLock() { Release(); }
    TDesignLock(const TDesignLock&) = delete;
    TDesignLock& operator=(const TDesignLock&) = delete;

    // The design opened or saved under FileName: its lock taken when free (the previous one
    // given up) and its size and time remembered. False, with Holder naming the other instance,
    // when another process holds the lock.
    bool Take(const std::string& FileName, std::string& Holder);
    void Release();
    // Whether the file differs in size or time from what Take remembered.
    bool ChangedOnDisk() const;
    const std::string& FileName() const { return FFileName; }

    // The folder of the lock files; the program's lock folder unless set (tests).
    static std::string Folder;
    // The lock file of a design.
    static std::string LockFileName(const std::string& FileName);

private:
    std::string FFileName;
    int FHandle = -1;
    std::int64_t FSize = -1;
    std::int64_t FTime = 0;
};

// The window's answers: a warning when another instance has the design open, and before a
// save over a file changed on disk the question whether to save all the same.
std::string DesignOpenElsewhereText(const std::string& FileName, const std::string& Holder);
std::string DesignChangedOnDiskQuestion(const std::string& FileName);
