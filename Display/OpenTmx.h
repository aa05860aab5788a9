// Transformation sequences of geometry source files: the central dictionary "tmxdict.xml" for
// files in the resources folder and ".tmx" side files for all others.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "SysBase.h"
#include "SysMatrix4D.h"
#include "SysRtti.h"
#include "SysXML.h"

class TOpenTmxItem : public TObject {
    QV_CLASS(TOpenTmxItem, TObject)
public:
    QV_EXCEPTIONS(TOpenTmxItem);
    class TDict;

    TOpenTmxItem() = default;
    void Init(const std::string& _BaseArtNr, const std::string& _TMSeq);

    const std::string& BaseArtNr() const { return FBaseArtNr; }
    const std::string& TMSeq() const { return FTMSeq; }
    void SetTMSeq(const std::string& Value) { FTMSeq = Value; }
    TMatrix4D Matrix() const { return TMatrix4D(FTMSeq); }
    // Up to twelve leading digits sort by their numeric head; a key that starts with a letter
    // sorts before all of them.
    std::string NumSort() const;

    // The global dictionary from and to "tmxdict.xml" in the resources folder.
    static void TmxLoad();
    static void TmxSave();

    std::string FBaseArtNr; // upper case
    std::string FTMSeq;
};

class TOpenTmxItem::TDict {
public:
    QV_EXCEPTIONS(TOpenTmxItem.TDict);

    // True when the key existed; else a new item with an empty sequence is added.
    bool FindOrCreateItem(const std::string& Key, TOpenTmxItem*& Res);
    int Count() const { return static_cast<int>(FLocalDict.size()); }
    bool TryGetValue(const std::string& Key, TOpenTmxItem*& Res) const;
    // Adds or replaces under the item's key.
    void Add(std::unique_ptr<TOpenTmxItem> Item);
    void Clear() { FLocalDict.clear(); }

    void LoadFromXML(TSysXMLDocument& Doc);
    void SaveToXML(TSysXMLDocument& Doc) const;

    // The sequence stored for a library name; Res is empty when there is none.
    bool TryGetTmsViaLibName(const std::string& Name, std::string& Res) const;
    // Resources folder: the dictionary only; elsewhere the side file "<name>.tmx".
    bool TryGetTmsViaSourceFN(const std::string& FileName, std::string& Res) const;
    void SetTmsViaSourceFN(const std::string& FileName, const std::string& Value);

private:
    std::map<std::string, std::unique_ptr<TOpenTmxItem>> FLocalDict;
};

TOpenTmxItem::TDict& GetTmxDict();

// The first line of a side file (empty for an empty file); false when it cannot be read.
bool TryReadTmxSideFile(const std::string& SideFileName, std::string& Res);
// True when FileName lies inside the resources folder (without regard to case).
bool IsInResourcesFolder(const std::string& FileName);
// False for a name holding "/", "\", ":" or "..", which could lead out of a folder.
bool IsPlainFileName(const std::string& Name);
// Name (a plain file name that may not leave Folder: no "/", "\", ":" or "..") found in
// Folder without regard to case; an exact match wins. Empty when there is none.
std::string FindFileNoCase(const std::string& Folder, const std::string& Name);

void OpenTmxInitialize();
void OpenTmxFinalize();
