// A loaded shared library with export lookup by name, counters of what was asked for and
// missed, and log lines in the bridge start-up log.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "SysRtti.h"

class TOcdDLL : public TObject {
    QV_CLASS(TOcdDLL, TObject)
public:
    TOcdDLL() = default;
    // The library stays loaded: code of it may still be referenced.
    ~TOcdDLL() override = default;
    TOcdDLL(const TOcdDLL&) = delete;
    TOcdDLL& operator=(const TOcdDLL&) = delete;

    // Loads the library (by absolute path, see ResolveLibrary) and runs Loadings; false when
    // it is already loaded or cannot be loaded. The counters start again at 0.
    bool Open(const std::string& fn);
    // Forgets the library (it stays mapped) and runs Loadings again, which then binds nothing.
    void Close();
    // The export's address, or null; every call counts as asked for, every miss as failed.
    void* GetProc(const std::string& key, bool decorated = false, int parameterBytes = 0);

    bool Loaded() const { return FHandle != nullptr; }
    const std::string& FileName() const { return FFileName; }
    int32_t ItemCount() const { return FItemCount; }
    int32_t FailedCount() const { return FFailedCount; }
    // Entry name to export name; empty unless a caller fills it.
    std::map<std::string, std::string>& Aliases() { return FDict; }

    // The file that Open loads for FN: FN itself when it names a folder, else FN in the
    // first folder of the library search list that holds it; "" when none does.
    static std::string ResolveLibrary(const std::string& fn);

    // The dlopen flag for a kernel library: RTLD_DEEPBIND where it is safe, else 0. Such a
    // library and those it brings look up their symbols among themselves before the
    // program's; from the program's end every kernel symbol passed all the window libraries
    // first, and binding the kernel took a third of the start.
    static int OwnSymbolsFirst();

protected:
    // Binds a subclass's entries; runs inside Open and Close.
    virtual void Loadings() {}

private:
    std::map<std::string, std::string> FDict;
    void* FHandle = nullptr;
    std::string FFileName;
    int32_t FFailedCount = 0;
    int32_t FItemCount = 0;
};
