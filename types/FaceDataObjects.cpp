// Workpiece face entries and their text form.
#include "FaceDataObjects.h"

#include "DesignValues.h"
#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

QV_RTTI_CLASS(FaceDataObjects, TFaceProp) {}
QV_RTTI_CLASS(FaceDataObjects, TFacePropList) {}

namespace {
constexpr TColor DefaultColor = 0xA08000;
constexpr TColor ColorWhenAbsent = 0xFFFFFF;

// The entry's text quotes the name and knows no escape: a name holding a double quote would
// come back cut at it, so it is refused where it enters.
void RefuseQuote(const char* Where, const std::string& Name) {
    if (Name.find('"') != std::string::npos) {
        throw TFaceProp::eMinor(
            SafeFormat("%s: Dateiname mit Anführungszeichen \"%s\"", {Where, Name}));
    }
}
} // namespace

void TFaceProp::Init(const std::string& AFileName, const std::string& RootName) {
    QV_ASSERT_MSG(!RootName.empty(), "TFaceProp.Init: root folder");
    RefuseQuote("TFaceProp.Init", AFileName);
    FFileName = AFileName;
    FDesignFolder = RootName;
    // The root is a folder whether or not it ends in a delimiter.
    FSourceName =
        ExtractRelativePathTo(AFileName, RootName.back() == '/' ? RootName : RootName + "/");
    FEnabled = true;
    FColor = DefaultColor;
}

void TFaceProp::Init(const std::string& AFileName) {
    Init(AFileName, ExtractFilePath(AFileName));
    // the file's own folder is no design's
    FDesignFolder.clear();
}

std::string TFaceProp::DataToStr() const {
    return SafeFormat("Source=\"%s\";Enabled=%d;Color=%d",
                      {FSourceName, FEnabled ? 1 : 0, static_cast<int>(FColor)});
}

void TFaceProp::StrToData(const std::string& Text) {
    int start = 0, count = 0;
    std::string source;
    std::string rest = Text;
    if (TScan::TryScanStringAt("Source", Text, TScan::TextChars(), start, count, source)) {
        // The other items are looked for beside the name, so that a folder called "Color"
        // is not taken for one.
        rest.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
    }
    RefuseQuote("TFaceProp.StrToData", source);
    FSourceName = StringReplace(source, "\\", "/");
    // Each item as written (the line's own default when it is absent) or the line is refused.
    std::string value;
    FEnabled = true;
    if (TScan::TryScanString("Enabled", rest, TScan::BoolChars(), value) &&
        !DesignValues::TryBoolText(value, FEnabled)) {
        throw DesignValues::eUnreadable("Enabled=" + value + ": neither True nor False");
    }
    int color = static_cast<int>(ColorWhenAbsent);
    if (TScan::TryScanString("Color", rest, TScan::BoolChars(), value) &&
        !DesignValues::TryIntText(value, color)) {
        throw DesignValues::eUnreadable("Color=" + value + ": no colour number");
    }
    FColor = static_cast<TColor>(color);
}

void TFaceProp::UpdateFileName(const std::string& RootPath) {
    FFileName = ExpandPathFrom(FSourceName, RootPath);
    FDesignFolder = RootPath;
}

// A file inside the design's folder moves with the design; one outside it stays where it is and
// is named from the new folder.
void TFaceProp::Rebase(const std::string& RootPath) {
    if (RootPath.empty() || FSourceName.empty()) {
        return;
    }
    FDesignFolder = RootPath;
    if (FSourceName.front() == '/') {
        return;
    }
    if (FSourceName.rfind("../", 0) != 0 || FFileName.empty()) {
        UpdateFileName(RootPath);
        return;
    }
    FSourceName =
        ExtractRelativePathTo(FFileName, RootPath.back() == '/' ? RootPath : RootPath + "/");
}

std::string TFaceProp::ShortName() const {
    return ExtractFileName(FSourceName);
}

std::string TFaceProp::DisplayName() const {
    return FSourceName.rfind("../", 0) == 0 && !FFileName.empty() ? FFileName : FSourceName;
}

bool TFaceProp::IsStepFile() const {
    const std::string ext = ExtractFileExt(FFileName);
    return SameText(ext, ".stp") || SameText(ext, ".step");
}

std::string TFaceProp::Hint() const {
    if (FileExists(FFileName)) {
        return SafeFormat("%s %s", {FFileName, FileDateText(FFileName, "")});
    }
    return TranslateFormat("Datei \"%s\" nicht vorhanden!", {FFileName});
}

TFaceProp::TCheckState TFaceProp::CheckState() const {
    if (!FEnabled) {
        return FaceDataObjects::cbUnchecked;
    }
    return FileExists(FFileName) ? FaceDataObjects::cbChecked : FaceDataObjects::cbGrayed;
}

TFaceProp& TFacePropList::Items(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<size_t>(I)];
}

TFaceProp& TFacePropList::Add(std::unique_ptr<TFaceProp> Item) {
    QV_ASSERT(Item != nullptr);
    FItems.push_back(std::move(Item));
    return *FItems.back();
}

void TFacePropList::Delete(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    FItems.erase(FItems.begin() + I);
}

std::unique_ptr<TStringList> TFacePropList::CreateSL() const {
    auto sl = std::make_unique<TStringList>();
    for (const auto& item : FItems) {
        sl->Add(item->DisplayName());
    }
    return sl;
}

void TFacePropList::LoadFromStrings(const TStringList& Lines, const std::string& RootPath,
                                    const std::string& Section) {
    Clear();
    for (int i = 0; i < Lines.Count(); ++i) {
        auto item = std::make_unique<TFaceProp>();
        try {
            item->StrToData(Lines[i]);
        } catch (const DesignValues::eUnreadable& e) {
            DesignValues::RefuseValue(Section, IntToStr(i), Lines[i], e.what());
        }
        if (!item->SourceName().empty()) {
            item->UpdateFileName(RootPath);
            Add(std::move(item));
        }
    }
}

void TFacePropList::SaveToStrings(TStringList& Lines) const {
    Lines.Clear();
    for (const auto& item : FItems) {
        Lines.Add(item->DataToStr());
    }
}

void TFacePropList::UpdateFileNames(const std::string& RootPath) {
    for (const auto& item : FItems) {
        item->Rebase(RootPath);
    }
}
