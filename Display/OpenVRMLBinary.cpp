/*
 * Turns a VRML source, a plain file or a zip entry, into indexed face and line sets and keeps them
 * in a binary cache, so that a later run can skip the parse. Execute first asks for the source's
 * date and tries the cache, which counts only if its magic, build number and stored date fit.
 * Otherwise it deletes the cache, decodes the text, repairs it in memory where requested, parses
 * it and writes a new cache. Results are appended to the two lists, and a failed cache load or
 * parse cuts them back to their earlier lengths.
 */
#include "OpenVRMLBinary.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "OpenBinIndexedItems.h"
#include "OpenVRMLReader.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysVersion.h"
#include "SysWin.Files.h"
#include "SysZipReader.h"

namespace {

constexpr const char* kBinaryClass = "TOpenVRMLBinary";

// The cache carries the source's date as its own, to the second.
void SetFileDate(const std::string& Name, TDateTime Date) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time alone; only the modification time is set. A cache is not judged by
    // this file date but by the date in its header, which TryLoadCache compares.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(DateTimeToUnix(Date, true));
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, Name.c_str(), times, 0);
}

// The lists back to the given lengths.
void Truncate(TOpenBinaryList& List, int Count) {
    while (List.Count() > Count) {
        List.Delete(List.Count() - 1);
    }
}

template <class T> bool AllOfClass(TOpenBinaryList& List, int From) {
    // Items before From were in the list earlier and are not checked; an empty range passes, so a
    // scene without lines is still a good cache.
    for (int i = From; i < List.Count(); ++i) {
        if (!dynamic_cast<T*>(List.GetItems(i))) {
            return false;
        }
    }
    return true;
}

bool IsNumberChar(char C) {
    return (C >= '0' && C <= '9') || C == '.';
}

} // namespace

TOpenVRMLBinary::TOpenVRMLBinary()
    : FFaceList(new TOpenBinaryList(false)), FLineList(new TOpenBinaryList(false)) {}

TOpenVRMLBinary::~TOpenVRMLBinary() {
    // With the flag cleared the lists belong to someone else and outlive this object.
    if (FOwnsFaceAndLineList) {
        delete FFaceList;
        delete FLineList;
    }
}

std::string TOpenVRMLBinary::CacheFileName(const std::string& Source, const std::string& Folder) {
    // "/a/part.wrl" gives "/a/part.wrlbin", or "/c/part.wrlbin" when Folder is "/c".
    return JoinPath(Folder.empty() ? ExtractFileDir(Source) : Folder,
                    ChangeFileExt(ExtractFileName(Source), ".wrlbin"));
}

bool TOpenVRMLBinary::Execute() {
    static constexpr const char* kOp = "Execute";
    const std::string cacheName = CacheFileName(FFileName, FDestDirName);
    TDateTime sourceDate = 0;
    if (TryGetFileOrZipEntryDate(FFileName, sourceDate) == 0) {
        GlobalLogger().Error("%s.%s: \"%s\" nicht gefunden", {kBinaryClass, kOp, FFileName});
        // A cache whose source is gone has nothing left to be compared with, so it goes too.
        DeleteFileQuiet(cacheName);
        return false;
    }
    if (ReadCache(cacheName, sourceDate)) {
        return true;
    }
    // Removed before the parse, so that a source that fails to convert leaves no outdated cache
    // behind.
    DeleteFileQuiet(cacheName);
    std::unique_ptr<TStream> source;
    const int origin = TryOpenFileOrZipEntry(FFileName, source);
    if (origin == 0) {
        GlobalLogger().Error("%s.%s: \"%s\" nicht lesbar", {kBinaryClass, kOp, FFileName});
        return false;
    }
    std::string text;
    try {
        source->SetPosition(0);
        text = DecodeText(source->ReadRest(), TTextEncoding::Ansi);
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s: \"%s\"", {kBinaryClass, kOp, FFileName}), e);
        return false;
    }
    source.reset();
    // Repaired in memory: the user's file stays as it is, and so does its date.
    if (origin == 1 &&
        (FFixSource.Contains(fsRemoveBackground) || FFixSource.Contains(fsFixScaleToMillimeter))) {
        TStringList lines;
        lines.SetText(text);
        bool changed = FFixSource.Contains(fsRemoveBackground) && RemoveBackground(lines);
        // The scale repair stands to the left of the "or" so that it also runs when the background
        // was already removed; the other way round it would be skipped.
        changed =
            (FFixSource.Contains(fsFixScaleToMillimeter) && FixScaleToMillimeter(lines)) || changed;
        if (changed) {
            GlobalLogger().Info("%s.%s: \"%s\" repariert", {kBinaryClass, kOp, FFileName});
            text = lines.Text();
        }
    }
    const int faces = FFaceList->Count(), lines = FLineList->Count();
    bool ok = false;
    try {
        TOpenVRMLReader reader;
        ok = reader.Execute(text, *FFaceList, *FLineList);
    } catch (...) {
        // The lists are restored and the exception goes on to the caller, unlike a parse that
        // merely reports failure, which is logged and returns false.
        Truncate(*FFaceList, faces);
        Truncate(*FLineList, lines);
        throw;
    }
    if (!ok) {
        GlobalLogger().Error("%s.%s: \"%s\" nicht konvertiert", {kBinaryClass, kOp, FFileName});
        Truncate(*FFaceList, faces);
        Truncate(*FLineList, lines);
        return false;
    }
    WriteCache(cacheName, sourceDate);
    return true;
}

bool TOpenVRMLBinary::ReadCache(const std::string& CacheName, TDateTime SourceDate) {
    if (!FileExists(CacheName)) {
        return false;
    }
    try {
        TFileStream fs(CacheName, fmOpenRead | fmShareDenyNone);
        TMemoryStream ms;
        ms.LoadFromStream(fs);
        ms.SetPosition(0);
        return TryLoadCache(ms, SourceDate, *FFaceList, *FLineList);
    } catch (const std::exception& e) {
        // A read error counts as a cache miss: Execute then goes on to parse the source.
        GlobalLogger().Warn(SafeFormat("%s.%s: \"%s\"", {kBinaryClass, "ReadCache", CacheName}), e);
        return false;
    }
}

bool TOpenVRMLBinary::TryLoadCache(TStream& S, TDateTime SourceDate, TOpenBinaryList& Faces,
                                   TOpenBinaryList& Lines) {
    const int faces = Faces.Count(), lines = Lines.Count();
    try {
        char header[kHeaderSize];
        if (S.Read(header, kHeaderSize) != kHeaderSize ||
            std::memcmp(header, kMagic, sizeof(kMagic)) != 0) {
            return false;
        }
        std::int32_t build;
        double date;
        // The build number stands at offset 8, four reserved bytes follow, and the date is at 16.
        // CacheBytes writes the same layout, so both must change together.
        std::memcpy(&build, header + 8, 4);
        std::memcpy(&date, header + 16, 8);
        // The date is compared exactly, as the header keeps the full double; a source replaced by
        // an older file therefore invalidates the cache just as a newer one does.
        if (build < kMinBuild || build > kMaxBuild || date != SourceDate) {
            return false;
        }
        // Faces come before lines, in the order in which CacheBytes saves them; nothing in the
        // header tells the two lists apart.
        Faces.LoadFromStream(S, 0, 0);
        Lines.LoadFromStream(S, 0, 0);
        if (AllOfClass<TOpenBinaryIndexedFaceSet3D>(Faces, faces) &&
            AllOfClass<TOpenBinaryIndexedLineSet3D>(Lines, lines)) {
            return true;
        }
    } catch (const std::exception&) {
    }
    // Records of a damaged cache would stand in front of the parsed ones.
    Truncate(Faces, faces);
    Truncate(Lines, lines);
    return false;
}

std::string TOpenVRMLBinary::CacheBytes(TOpenBinaryList& Faces, TOpenBinaryList& Lines,
                                        TDateTime SourceDate, std::int32_t Build) {
    TMemoryStream ms;
    ms.WriteBuffer(kMagic, sizeof(kMagic));
    const std::int32_t reserved = 0;
    const double date = SourceDate;
    ms.WriteBuffer(&Build, 4);
    ms.WriteBuffer(&reserved, 4);
    ms.WriteBuffer(&date, 8);
    Faces.SaveToStream(ms);
    Lines.SaveToStream(ms);
    return ms.DataString();
}

// A cache that cannot be written only costs the next load a parse.
void TOpenVRMLBinary::WriteCache(const std::string& CacheName, TDateTime SourceDate) {
    try {
        ForceFileFolder(CacheName);
        SaveFileBytesAtomic(CacheName, CacheBytes(*FFaceList, *FLineList, SourceDate,
                                                  GetAppVersionInfo().BuildNumber()));
        // Has to follow the save, which gives the file the current time.
        SetFileDate(CacheName, SourceDate);
    } catch (const std::exception& e) {
        GlobalLogger().Warn(
            SafeFormat("%s.%s: \"%s\" nicht geschrieben", {kBinaryClass, "WriteCache", CacheName}),
            e);
    }
}

// Removes the first Background node only, and only if a line starts with that word. For
// "Background {", "skyColor 0 0 1", "}" three lines go.
bool TOpenVRMLBinary::RemoveBackground(TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        if (!StartsText("Background", Lines[i])) {
            continue;
        }
        // A node closed on its own line takes no further lines with it.
        const bool closed = Lines[i].find('}') != std::string::npos;
        Lines.Delete(i);
        while (!closed && i < Lines.Count()) {
            const bool last = Lines[i].find('}') != std::string::npos;
            // Deleting moves the next line to index i, so i must not advance. The first closing
            // brace ends the node; without one, everything to the end of the text is removed.
            Lines.Delete(i);
            if (last) {
                break;
            }
        }
        return true;
    }
    return false;
}

bool TOpenVRMLBinary::FixScaleToMillimeter(TStringList& Lines) {
    int i = 0;
    while (i < Lines.Count() && !StartsText("Transform", Lines[i])) {
        ++i;
    }
    // The search starts on the Transform line itself, as the scale may stand there. The first line
    // with "scale" decides: if it holds no factor to replace, later ones are not tried.
    for (; i < Lines.Count(); ++i) {
        if (ContainsText(Lines[i], "scale")) {
            const std::string fixed = ReplaceMilliScale(Lines[i]);
            if (fixed == Lines[i]) {
                return false;
            }
            Lines.SetStrings(i, fixed);
            return true;
        }
    }
    return false;
}

// Replaces each free-standing 0.001 by 1, so "scale 0.001 0.001 0.001" becomes "scale 1 1 1".
// Longer numbers that merely contain these digits, such as 10.001, 0.0015 or 0.001e2, stay as they
// are.
std::string TOpenVRMLBinary::ReplaceMilliScale(const std::string& Line) {
    static constexpr std::string_view kMilli = "0.001";
    std::string out;
    std::size_t from = 0;
    for (std::size_t p = Line.find(kMilli); p != std::string::npos; p = Line.find(kMilli, p + 1)) {
        const std::size_t end = p + kMilli.size();
        const bool whole = (p == 0 || !IsNumberChar(Line[p - 1])) &&
                           (end == Line.size() ||
                            (!IsNumberChar(Line[end]) && Line[end] != 'e' && Line[end] != 'E'));
        if (whole) {
            // Copies what lies between the last replacement and this one. A rejected match leaves
            // from where it is, so its text is carried along by the next copy or by the one after
            // the loop.
            out.append(Line, from, p - from);
            out += '1';
            from = end;
        }
    }
    out.append(Line, from, std::string::npos);
    return out;
}
