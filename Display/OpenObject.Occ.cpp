// The displayable object with a kernel part object: reference names and the STEP file.

#include "OpenObject.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "occ.classes.h"
#include "occ.helper.h"

QV_RTTI_CLASS(OpenObject, TOpenObjectOcc) {}

// Makes a name usable as a file name: white space is dropped, and reserved characters and dots
// become underscores. "Part 1.5/A" gives "Part1_5_A". Different names can meet in one result.
std::string OccRefNameOf(const std::string& Name) {
    std::string res;
    res.reserve(Name.size());
    for (char c : Name) {
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            break;
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
        case '.':
            res += '_';
            break;
        default:
            res += c;
        }
    }
    return res;
}

TOpenObjectOcc::TOpenObjectOcc() = default;

TOpenObjectOcc::TOpenObjectOcc(const std::string& Name, bool Persistent)
    : TOpenObject(Name, Persistent) {}

TOpenObjectOcc::~TOpenObjectOcc() {
    FOccObject.reset();
}

// A reference name base that has been set wins and is used as it stands, without the replacement
// above.
std::string TOpenObjectOcc::GetRefName() const {
    return FRefNameBase.empty() ? OccRefNameOf(Name()) : FRefNameBase;
}

bool TOpenObjectOcc::GetOccValid() const {
    return FOccObject && !IsNullShape(FOccObject->Shape());
}

// Creates the kernel object on first use, so callers that only want to ask should use GetOccValid,
// which creates nothing.
TOccObject* TOpenObjectOcc::GetOccObject() {
    if (!FOccObject) {
        FOccObject = std::make_unique<TOccObject>(RefName(), false);
        FOccObject->SetOwner(this);
    }
    return FOccObject.get();
}

void TOpenObjectOcc::OccAssign(TOpenObjectOcc& Value) {
    if (&Value == this) {
        return;
    }
    GetOccObject()->Assign(Value.GetOccObject());
    // Assigning an empty shape counts as clearing, which lets SaveOcc delete the old file.
    FOccCleared = !GetOccValid();
}

void TOpenObjectOcc::OccInvalidate() {
    if (GetOccValid()) {
        FOccObject->Clear();
        FOccCleared = true;
        Invalidate();
    }
}

std::string TOpenObjectOcc::OccFileName(const std::string& FilePath) const {
    return JoinPath(FilePath, RefName() + ".stp");
}

void TOpenObjectOcc::LoadOcc(const std::string& FilePath) {
    const std::string fn = OccFileName(FilePath);
    // The file test comes first, so a missing file creates no kernel object.
    if (FileExists(fn) && GetOccObject()->LoadFromFile(fn)) {
        FOccCleared = false;
    }
}

// A valid shape is written, and a cleared one removes its file. An object that never had a shape
// leaves an existing file alone.
void TOpenObjectOcc::SaveOcc(const std::string& FilePath) {
    const std::string fn = OccFileName(FilePath);
    if (GetOccValid()) {
        FOccObject->SaveToFile(fn);
    } else if (FOccCleared) {
        DeleteFileQuiet(fn);
    }
}
