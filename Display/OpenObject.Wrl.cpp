// User visuals: VRML models found by library name that replace the normal and detailed faces and
// edges of a library entry.
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "OpenTmx.h"
#include "OpenVRMLBinary.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWinDirs.h"

namespace {
// Name in the sub-folder Sub of Base, both found without regard to case; empty when missing.
std::string FindInSubFolder(const std::string& Base, const char* Sub, const std::string& Name) {
    // A missing sub-folder ends the search here, so the name is not looked up under an empty
    // folder path.
    const std::string dir = FindFileNoCase(Base, Sub);
    return dir.empty() ? std::string() : FindFileNoCase(dir, Name);
}

// Without an installed resources folder there are no resource files.
std::string FindInResources(const char* Sub, const std::string& Name) {
    std::string res;
    return TryGetAppResDir(res) ? FindInSubFolder(res, Sub, Name) : std::string();
}

// The empty name is caught first, as it would otherwise search for a file called just ".wrl".
std::string FindResourceWrl(const std::string& Name) {
    return Name.empty() ? std::string() : FindInResources("wrl", Name + ".wrl");
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
} // namespace

// Reduces a library name to the one its model file carries: upper case, with the digits after the
// first dash removed. "abc-12x3" gives "ABC-X". If only digits follow, the dash goes too, so
// "m8-20" gives "M8". Digits before the dash stay.
std::string TOpenObject::WrlPureName(const std::string& LibName) {
    std::string res = UpperCase(LibName);
    const std::size_t dash = res.find('-');
    if (dash == std::string::npos) {
        return res;
    }
    std::string tail;
    for (std::size_t i = dash + 1; i < res.size(); ++i) {
        if (!IsDigit(res[i])) {
            tail += res[i];
        }
    }
    return tail.empty() ? res.substr(0, dash) : res.substr(0, dash + 1) + tail;
}

// Searches the resources first, then the project and user folders, and last the resources again
// with the name cut at '#'. "BOX#7" thus tries BOX#7.wrl everywhere before BOX.wrl. ResLibName
// keeps the uncut name, and ResFileName is empty when the result is resNone.
TOpenObject::THasWrlResult TOpenObject::CheckHasWrl(const std::string& LibName,
                                                    std::string& ResLibName,
                                                    std::string& ResFileName) {
    ResLibName = WrlPureName(LibName);
    ResFileName.clear();
    // Library names come from project files and the article database.
    if (ResLibName.empty() || !IsPlainFileName(ResLibName)) {
        return resNone;
    }
    ResFileName = FindResourceWrl(ResLibName);
    if (!ResFileName.empty()) {
        return resResourceDir;
    }
    if (TryFindUserDefinedWrl(ResLibName, ResFileName)) {
        return resOtherDir;
    }
    const std::size_t hash = ResLibName.find('#');
    if (hash != std::string::npos) {
        ResFileName = FindResourceWrl(ResLibName.substr(0, hash));
        if (!ResFileName.empty()) {
            return resResourceDir;
        }
    }
    return resNone;
}

bool TOpenObject::CheckHasWrl(const std::string& LibName) {
    std::string name, file;
    return CheckHasWrl(LibName, name, file) != resNone;
}

// The folder of the current project goes before the user's "wrl" folder, so a project can override
// a user model. The name is checked here as well because the method can be called without
// CheckHasWrl.
bool TOpenObject::TryFindUserDefinedWrl(const std::string& LibEntryName, std::string& ResFileName) {
    ResFileName.clear();
    if (!IsPlainFileName(LibEntryName)) {
        return false;
    }
    const std::string name = LibEntryName + ".wrl";
    const TSysProjectManager* pm = GlobalProjectManager();
    if (pm && pm->CurrItem() && !pm->CurrItem()->FileDir().empty()) {
        ResFileName = FindFileNoCase(pm->CurrItem()->FileDir(), name);
    }
    if (ResFileName.empty()) {
        ResFileName = FindInSubFolder(AppUserDir(), "wrl", name);
    }
    return !ResFileName.empty();
}

// Looks in the resources only and takes the name as given; the caller must already have reduced
// it.
bool TOpenObject::CheckHasStp(const std::string& PureLibName) {
    return IsPlainFileName(PureLibName) && !FindInResources("stp", PureLibName + ".stp").empty();
}

// The temporary object has no library entry, which is allowed because the check-only call returns
// before an entry is needed.
bool TOpenObject::TryReadWrl(const std::string& ArtNr) {
    TOpenObject o(ArtNr, false);
    return o.TryLoadWrlIntoLibEntry(ArtNr, true, true);
}

// Converts the model and puts its faces and edges into the entry's slots. False means that the
// slots are untouched, because they are written only after a successful conversion.
bool TOpenObject::TryLoadWrlIntoLibEntry(const std::string& WrlName, bool IncludeNormal,
                                         bool CheckOnly) {
    if (FIgnoreWrl) {
        return false;
    }
    std::string libName, fileName;
    const THasWrlResult where = CheckHasWrl(WrlName, libName, fileName);
    if (where == resNone) {
        return false;
    }
    TOpenVRMLBinary conv;
    conv.SetFileName(fileName);
    conv.SetDestDirName(JoinPath(AppDataDir(), "wrl"));
    conv.SetFixSource(
        {TOpenVRMLBinary::fsRemoveBackground, TOpenVRMLBinary::fsFixScaleToMillimeter});
    TMatrix4D m;
    bool ok = false;
    try {
        std::string tms;
        // A resource model has its placement text looked up by the library name as passed in, any
        // other model by its file name. With no text found, m keeps its initial value.
        if (where == resResourceDir ? GetTmxDict().TryGetTmsViaLibName(WrlName, tms)
                                    : GetTmxDict().TryGetTmsViaSourceFN(fileName, tms)) {
            m = TMatrix4D(tms);
        }
        ok = conv.Execute();
    } catch (const EAssertionFailed&) {
        // Failed assertions must reach the caller, so this handler has to stand before the general
        // one.
        throw;
    } catch (const Exception& e) {
        // A broken visual or sequence leaves the part as its Make methods drew it.
        GlobalLogger().Error(SafeFormat("TOpenObject.TryLoadWrlIntoLibEntry \"%s\"", {fileName}),
                             e);
    }
    // A check has still read and converted the whole file, so true means the model is usable, not
    // merely present.
    if (!ok || CheckOnly) {
        return ok;
    }
    QV_ASSERT_MSG(FLibEntry != nullptr, "TOpenObject.TryLoadWrlIntoLibEntry: no entry");
    TOpenBinaryLibEntry& e = *FLibEntry;
    // The converter gives up its lists before the unique pointers take them; otherwise both would
    // delete them.
    conv.SetOwnsFaceAndLineList(false);
    std::unique_ptr<TOpenBinaryObject> faces(conv.FaceList());
    std::unique_ptr<TOpenBinaryObject> lines(conv.LineList());
    // The raw pointers are kept because the moves below empty the unique pointers.
    TOpenBinaryObject* f = faces.get();
    TOpenBinaryObject* l = lines.get();
    if (IncludeNormal) {
        e.NormalTM() = m;
        e.SetClasses(oblFacesNormal, std::move(faces));
        e.SetClasses(oblEdgesNormal, std::move(lines));
    }
    e.DetailTM() = m;
    // Still set only if the normal slots did not take the lists. In that case the detailed slots
    // become the owners; otherwise they refer to the same objects through the raw pointers.
    if (faces) {
        e.SetClasses(oblFacesDetailed, std::move(faces));
        e.SetClasses(oblEdgesDetailed, std::move(lines));
    } else {
        e.SetClasses(oblFacesDetailed, f);
        e.SetClasses(oblEdgesDetailed, l);
    }
    return true;
}
