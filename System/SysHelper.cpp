// String-list helpers.
#include "SysHelper.h"

#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysWin.h"

// Adds, inserts, removes and looks up lines of a TStringList, and builds exception texts and file
// streams. The functions keep no state; the line builders end in the list's Add or Insert, and the
// Add forms pass on the index it returns.
int AddFmt(TStringList& list, std::string_view fmt, TVarRecs args) {
    return list.Add(SafeFormat(fmt, args));
}

void InsertFmt(TStringList& list, int index, std::string_view fmt, TVarRecs args) {
    list.Insert(index, SafeFormat(fmt, args));
}

int AddEmpty(TStringList& list) {
    return list.Add(std::string());
}

int AddChars(TStringList& list, char ch, int count) {
    // A negative count gives an empty line; converted to the string's unsigned length it would be
    // huge.
    return list.Add(std::string(count > 0 ? count : 0, ch));
}

int AddDashLine(TStringList& list, int count) {
    return AddChars(list, '-', count);
}

int AddEqualsLine(TStringList& list, int count) {
    return AddChars(list, '=', count);
}

void InsertDashLine(TStringList& list, int index, int count) {
    list.Insert(index, std::string(count > 0 ? count : 0, '-'));
}

int AddBanner(TStringList& list, const std::string& title, int width) {
    // Widths count characters as the line is shown, not bytes of the UTF-8 text.
    const int len = static_cast<int>(Utf16Length(title));
    // The 8 are the two dash groups with their spaces. Title "Start" at width 20 gets 7 spaces of
    // padding (20 - 5 - 8); at width 10 the banner grows to 13 and gets none.
    width = std::max(width, len + 8);
    AddDashLine(list, width);
    list.Add("--- " + title + std::string(width - len - 8, ' ') + " ---");
    return AddDashLine(list, width);
}

const std::string& LastString(const TStringList& list) {
    return list.Strings(list.Count() - 1);
}

void FreeObjects(TStringList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        delete list.ExtractObject(i);
    }
}

void DeleteObjectsOfClass(TStringList& list, const TRttiClass* cls) {
    list.BeginUpdate();
    // Runs backwards, since deleting a line moves the later ones down and a forward loop would
    // skip the next one.
    for (int i = list.Count() - 1; i >= 0; --i) {
        TObject* obj = list.Objects(i);
        if (obj && obj->InheritsFrom(cls)) {
            list.Delete(i);
        }
    }
    list.EndUpdate();
}

void DeleteBlankLines(TStringList& list) {
    list.BeginUpdate();
    for (int i = list.Count() - 1; i >= 0; --i) {
        // Lines of nothing but white space count as blank too.
        if (Trim(list[i]).empty()) {
            list.Delete(i);
        }
    }
    list.EndUpdate();
}

void Reverse(TStringList& list) {
    const int n = list.Count();
    for (int i = 0; i < n / 2; ++i) {
        list.Exchange(i, n - 1 - i);
    }
}

bool TryGetValue(const TStringList& list, std::string_view name, std::string& value) {
    const int i = list.IndexOfName(name);
    if (i < 0) {
        // A miss also empties value; only the result tells a missing name from one with an empty
        // value.
        value.clear();
        return false;
    }
    value = list.ValueFromIndex(i);
    return true;
}

bool HasName(const TStringList& list, std::string_view name) {
    std::string v;
    return TryGetValue(list, name, v);
}

std::string StringListText(const TStringList* list) {
    return list ? list->Text() : std::string();
}

std::string ExceptionToText(const std::exception& e) {
    return SafeFormat("%s=\"%s\"", {ExceptionClassName(e), std::string(e.what())});
}

std::unique_ptr<TFileStream> FileStreamCreateMode(const std::string& fileName, std::uint16_t mode) {
    return std::make_unique<TFileStream>(fileName, mode);
}

std::unique_ptr<TFileStream> FileStreamCreateShared(const std::string& fileName, unsigned share) {
    // Just the low byte of share is joined, so higher bits cannot change the create mode: 0x140
    // adds 0x40.
    return std::make_unique<TFileStream>(fileName, fmCreate | (share & 0xFF));
}
