// Entries of a design for its workpiece face files: which file, whether it is used, its colour,
// and their one-line text form in the design file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysColors.h"
#include "SysKernel.h"

namespace FaceDataObjects {
// The check box state of an entry (the viewer's check state is a different unit's).
QV_ENUM(TCheckState, cbUnchecked, cbChecked, cbGrayed)
} // namespace FaceDataObjects

class TFaceProp : public TObject {
    QV_CLASS(TFaceProp, TObject)
public:
    QV_EXCEPTIONS(TFaceProp);
    using TCheckState = FaceDataObjects::TCheckState;

    // The source name relative to RootName, enabled, the default colour. A name holding a
    // double quote is refused: the entry text could not carry it.
    void Init(const std::string& AFileName, const std::string& RootName);
    // The source name is the bare file name.
    void Init(const std::string& AFileName);
    std::string DataToStr() const;
    // An item that is not as DataToStr writes it (Enabled a Boolean, Color a whole number) is
    // refused (DesignValues::eUnreadable naming the item); an absent one takes its default.
    void StrToData(const std::string& Text);
    void UpdateFileName(const std::string& RootPath);
    // The design saved into RootPath: a file of its folder moves along, another one stays.
    void Rebase(const std::string& RootPath);

    const std::string& SourceName() const { return FSourceName; }
    const std::string& FileName() const { return FFileName; }
    // The folder of the design that names the file (empty for a bare name).
    const std::string& DesignFolder() const { return FDesignFolder; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    std::string ShortName() const;
    // The name a list shows: the source name, or the whole file name where the source name
    // climbs out of the design's folder (a design not yet saved lies in a folder of its own).
    std::string DisplayName() const;
    bool IsStepFile() const;
    std::string Hint() const;
    TCheckState CheckState() const;

private:
    std::string FSourceName;
    std::string FFileName;
    std::string FDesignFolder;
    bool FEnabled = false;
    TColor FColor = 0;
};

// Owns its entries.
class TFacePropList : public TObject {
    QV_CLASS(TFacePropList, TObject)
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TFaceProp& Items(int I) const;
    TFaceProp& Add(std::unique_ptr<TFaceProp> Item);
    void Delete(int I);
    void Clear() { FItems.clear(); }

    // The names the lists show (DisplayName), one a line.
    std::unique_ptr<TStringList> CreateSL() const;
    // Entries without a source name are dropped; a line StrToData refuses is refused as line i
    // of the section.
    void LoadFromStrings(const TStringList& Lines, const std::string& RootPath,
                         const std::string& Section = "Faces");
    void SaveToStrings(TStringList& Lines) const;
    // The design was saved into RootPath (Rebase of every entry).
    void UpdateFileNames(const std::string& RootPath);

private:
    std::vector<std::unique_ptr<TFaceProp>> FItems;
};
