// The six bridge libraries, opened once at start, and the binding of wrapper entries.
#include "ocd.kernel.h"

#include <memory>

#include "SysKernel.h"
#include "ocd.sys.h"

// Opens the bridge libraries into one process-wide list and looks up the addresses that wrapper
// entries call. OcdKernelInitialize fills the list; after that a TOcdBinder finds its library
// through GetInstance, asks Load for an export and leaves either an address or a missing-line text
// in the entry. OcdRaiseMissing raises that text later, when the unbound entry is called. The log
// of ocd.sys must exist before the start, because creating and opening the libraries write to it.
QV_RTTI_CLASS(ocd.kernel, TOpenCascadeSubDLL) {}

namespace {
struct TState {
    std::vector<std::unique_ptr<TOpenCascadeSubDLL>> SubDllList;
    std::unique_ptr<TStringList> FailedDllList;
};
TState G;

const char* const ClassNameText = "TOpenCascadeDLL";
} // namespace

void OcdKernelInitialize() {
    // A filled list means the start already ran; going on would append a second set of objects
    // behind the first.
    if (!G.SubDllList.empty()) {
        return;
    }
    G.FailedDllList = std::make_unique<TStringList>();
    const std::string s = Format("class constructor %s", {ClassNameText});
    TSys::LogAdd("%s: begin", {s});
    for (int i = 1; i <= TOpenCascadeDLL::LibraryCount; ++i) {
        // The object is added before it is opened and stays when Open fails, so library i sits at
        // index i - 1 either way: if library 3 fails, library 4 is still at index 3.
        G.SubDllList.push_back(std::make_unique<TOpenCascadeSubDLL>());
        const std::string file = TOpenCascadeDLL::LibraryFileName(i);
        TSys::LogAdd("%s: open=%s", {s, file});
        if (G.SubDllList.back()->Open(file)) {
            TSys::LogAdd("%s: success", {s});
        } else {
            G.FailedDllList->Add(file);
            TSys::LogAdd("%s: failed", {s});
        }
    }
    TSys::LogAdd("%s: end", {s});
}

void OcdKernelFinalize() {
    const std::string s = Format("class destructor %s", {ClassNameText});
    // The list is empty before the start and after a first finish, so both cases raise. The text
    // is logged first only while the log exists, since LogAdd would otherwise raise its own
    // exception in place of this one.
    if (G.SubDllList.empty()) {
        const std::string text =
            Format("%s: %s nicht angelegt oder schon freigegeben", {s, "SubDllList"});
        if (TSys::LogListExists()) {
            TSys::LogAdd(text);
        }
        throw eOpenCascadeDll(text);
    }
    // The libraries stay loaded until the process ends.
    G.SubDllList.clear();
    G.FailedDllList.reset();
}

// ---- TOpenCascadeSubDLL --------------------------------------------------------------------

TOpenCascadeSubDLL::TOpenCascadeSubDLL() {
    TSys::LogAdd("created\t%s", {StaticClass()->Name()});
}

TOpenCascadeSubDLL::~TOpenCascadeSubDLL() {
    // LogAdd raises when the log is gone, and an exception leaving a destructor would end the
    // process.
    if (TSys::LogListExists()) {
        TSys::LogAdd("destroyed\t%s", {StaticClass()->Name()});
    }
}

std::string TOpenCascadeSubDLL::ExportName(const std::string& className,
                                           const std::string& procName) {
    // "THandle_TopLoc_Datum3D" with "00_FreeHandle" gives "_Handle_TopLoc_Datum3D_00_FreeHandle".
    // An empty class name starts at 0, because substr(1) on an empty string throws.
    return Format("_%s_%s", {className.substr(className.empty() ? 0 : 1), procName});
}

void* TOpenCascadeSubDLL::Load(const std::string& className, const std::string& procName) {
    const std::string name = ExportName(className, procName);
    void* p = GetProc(name, false, 0);
    // Failed lookups are recorded too, with Found false, so the list shows everything that was
    // asked for.
    FRequests.push_back({className, name, p != nullptr});
    return p;
}

// ---- TOpenCascadeDLL -----------------------------------------------------------------------

std::string TOpenCascadeDLL::LibraryFileName(int i) {
    return Format("GeoBridge%d.so", {i});
}

TOpenCascadeSubDLL* TOpenCascadeDLL::GetInstance(int i) {
    QV_ASSERT_MSG(i >= 1 && i <= LibraryCount, Format("GetInstance(%d)", {i}));
    QV_ASSERT_MSG(static_cast<size_t>(i) <= G.SubDllList.size(), "SubDllList");
    // Covers the case that the assertions let the call go on; Lookup treats the null as a missing
    // export.
    if (i < 1 || static_cast<size_t>(i) > G.SubDllList.size()) {
        return nullptr;
    }
    return G.SubDllList[static_cast<size_t>(i - 1)].get();
}

// Before the start and after the finish this is a lasting empty list. Otherwise the reference
// points into G and ends with OcdKernelFinalize.
const TStringList& TOpenCascadeDLL::FailedDllList() {
    static const TStringList empty;
    return G.FailedDllList ? *G.FailedDllList : empty;
}

int TOpenCascadeDLL::LoadedCount() {
    int n = 0;
    for (const auto& dll : G.SubDllList) {
        n += dll->Loaded() ? 1 : 0;
    }
    return n;
}

int32_t TOpenCascadeDLL::TotalItemCount() {
    int32_t n = 0;
    for (const auto& dll : G.SubDllList) {
        n += dll->ItemCount();
    }
    return n;
}

// Sums over an empty list, so it gives 0 before the start, and AnyItemMissing is then false
// although nothing was bound.
int32_t TOpenCascadeDLL::TotalFailedCount() {
    int32_t n = 0;
    for (const auto& dll : G.SubDllList) {
        n += dll->FailedCount();
    }
    return n;
}

std::string TOpenCascadeDLL::StartReport() {
    return Format("Kernel bridges: %d of %d loaded, %d of %d entries missing",
                  {LoadedCount(), LibraryCount, TotalFailedCount(), TotalItemCount()});
}

// ---- entries and binders -------------------------------------------------------------------

void OcdRaiseMissing(const TOcdEntryBase& entry) {
    // An empty Missing here means that no binder ever handled the entry; a failed Lookup fills it.
    throw eOpenCascadeDll(entry.Missing.empty() ? Format("%s: nicht gebunden", {entry.Export})
                                                : entry.Missing);
}

void OcdRaiseNullObject(const TOcdEntryBase& entry, int argument) {
    throw eOpenCascadeSevere(
        Format("%s: Argument %d ohne Kernel-Objekt (Adresse 0)", {entry.Export, argument}));
}
void OcdRaiseEmptyHandle(const TOcdEntryBase& entry, int argument) {
    throw eOpenCascadeSevere(
        Format("%s: Argument %d ist ein leeres Handle", {entry.Export, argument}));
}

TOcdBinder::TOcdBinder(int library, const TRttiClass* cls)
    : TOcdBinder(library, TOpenCascadeCustomObject::BindingClassName(cls)) {}

// The library number is only stored here; it is first checked in GetInstance when an entry is
// bound.
TOcdBinder::TOcdBinder(int library, std::string bindingName)
    : FLibrary(library), FBindingName(std::move(bindingName)) {}

void* TOcdBinder::Lookup(TOcdEntryBase& entry, const std::string& member) {
    // Export is set before the lookup so that later errors can name the entry, and Missing is
    // cleared so that a successful new binding drops the old text.
    entry.Export = TOpenCascadeSubDLL::ExportName(FBindingName, member);
    entry.Missing.clear();
    TOpenCascadeSubDLL* dll = TOpenCascadeDLL::GetInstance(FLibrary);
    void* p = dll ? dll->Load(FBindingName, member) : nullptr;
    if (!p) {
        entry.Missing =
            Format("missing: %s.%s",
                   {FileBaseName(TOpenCascadeDLL::LibraryFileName(FLibrary)), entry.Export});
    }
    return p;
}
