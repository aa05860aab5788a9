// General-purpose containers: owning string lists, object lists whose references travel as
// "$hex" text and are mapped back through a reference list, clone objects, and the option
// reader of the command line.
#pragma once

#include <memory>
#include <string>

#include "SysColors.h"
#include "SysKernel.h"
#include "SysRtti.h"
#include "SysWin.Tools.h"

// The string-list operations the program offers on its own lists.
class TSysStringlistOps : public TStringList {
    QV_CLASS(TSysStringlistOps, TStringList)
public:
    using TStringList::TStringList;
    void AssignDelimited(std::string_view s, char delimiter);
    void AssignDelimiter(char delimiter);
    void RemoveDuplicates();
    static TStringList* CreateDelimited(char delimiter);
    static TStringList* CreateDelimited(std::string_view s, char delimiter);
    void LoadFromFileRetry(const std::string& name);
    void LoadFromFileSilent(const std::string& name);
    std::string SaveToFileRetry(const std::string& name) const;
    std::string SaveToFileSilent(const std::string& name) const;
    int AddLine(int len);
    int AddLineDouble(int len);
    int AddWindow(const std::string& text, int len);
    void InsertLine(int index, int len);
    void Swap();
    void RemoveEmptyLines();
    void FreeAndNilObjects();
    void RemoveAllClassItems(const TRttiClass* cls);
    bool TryFindValue(std::string_view name, std::string& res) const;
    // True when the name is present; Res is its value as an integer (0 when it is none).
    bool TryFindValue(std::string_view name, int& res) const;
    std::string AssignedText() const;
    // Sorted find of the address text of Obj.
    bool FindObjectKey(const TObject* obj, int& index) const;
};

// Text of an object's address: upper-case hexadecimal digits without leading zeros.
std::string ObjectAddressText(const void* obj);

class TSysStringlist : public TSysStringlistOps {
    QV_CLASS(TSysStringlist, TSysStringlistOps)
public:
    // Owning, unsorted, duplicates ignored, case-insensitive.
    TSysStringlist();
    TSysStringlist(bool ownsObjects, bool sorted, TDuplicates duplicates, bool caseSensitive);
    int Id() const { return FId; }
    // The line's object; the line goes, the object stays alive.
    TObject* Extract(int index);
    int AddObj(TObject* obj);
    // Deletes every line holding Obj (an owned object is freed once).
    void DeleteObj(const TObject* obj);
    // Files go through the retrying routines.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName, TTextEncoding encoding = TTextEncoding::Utf8,
                    bool withBom = false) const override;

private:
    int FId;
};

// Objects filed under the address text of key objects; sorted and owning.
class TObjectStringlist : public TSysStringlist {
    QV_CLASS(TObjectStringlist, TSysStringlist)
public:
    TObjectStringlist();
    // Files Obj under Search; when Search has an entry already nothing happens and the caller
    // keeps Obj. Returns whether Obj was taken.
    bool Add(const TObject* search, TObject* obj);
    void Delete(const TObject* search);
    TObject* Find(const TObject* search) const;
    using TSysStringlist::Delete;
};

// Old references (as read from a file) mapped to the objects that now stand for them.
class TSysObjectRefList : public TSysStringlistOps {
    QV_CLASS(TSysObjectRefList, TSysStringlistOps)
public:
    TSysObjectRefList();
    // A nil Ref is ignored; a Ref filed already raises the list's duplicate error.
    void Add(uint64_t ref, TObject* obj);
    void Add(const TObject* ref, TObject* obj);
    TObject* Obj(uint64_t ref) const;
    TObject* Obj(const TObject* ref) const;
};

// A non-owning object list whose items travel as "$hex" references. Items read from text are
// placeholders (never the referenced objects) until UpdatePointers maps them.
class TSysObjectList : public TObjectList {
    QV_CLASS(TSysObjectList, TObjectList)
public:
    TSysObjectList();
    ~TSysObjectList() override;
    void AddUnique(TObject* obj);
    // The reference written for an item; the item's address unless overridden.
    virtual uint64_t ItemRef(const TObject* item) const;
    std::string Text() const;
    // Appends one item per "$hex" (or decimal) token; 0 gives a nil item.
    void SetText(std::string_view text);
    // Replaces every item by the object filed under its reference, nil when none.
    void UpdatePointers(const TSysObjectRefList& refList);
    // True when the item is a reference read from text and not mapped yet.
    bool IsPlaceholder(int index) const;

private:
    class TPlaceholder;
    std::vector<std::unique_ptr<TPlaceholder>> FPlaceholders;
};

// Named objects copied together with an owned data object and a set of object lists.
class TCloneObject : public TObject {
    QV_CLASS(TCloneObject, TObject)
public:
    TCloneObject() = default;
    explicit TCloneObject(const std::string& name) { Init(name); }
    ~TCloneObject() override;
    TCloneObject(const TCloneObject&) = delete;
    TCloneObject& operator=(const TCloneObject&) = delete;

    void Init(const std::string& name);
    // A new object of the class Cls made as a copy of Base (the virtual constructor).
    static std::unique_ptr<TCloneObject> Clone(const TRttiClass* cls, const TCloneObject& base,
                                               const std::string& newName);
    // A copy of this object of its own class.
    std::unique_ptr<TCloneObject> CloneSelf(const std::string& newName = "") const;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& value) { FName = value; }
    TCloneObject* DataObj() const { return FDataObj; }
    // Takes the data object over; only while none is set (an assertion fails otherwise).
    void SetDataObj(TCloneObject* value);
    // Makes sure entry I exists, a new list of class Cls when it was nil.
    TSysObjectList* xCreateObjectList(int index, const TRttiClass* cls);
    // Entry I; nil when there is none; EInvalidCast when it is no TSysObjectList.
    TSysObjectList* GetObjectList(int index) const;
    int ObjectListCount() const { return FObjectList ? FObjectList->Count() : 0; }

protected:
    // Copies Base's name, a deep copy of its data object and shallow copies of its lists;
    // descendants copy their own fields and call this.
    virtual void AssignFrom(const TCloneObject& base, const std::string& newName);

private:
    std::string FName;
    TCloneObject* FDataObj = nullptr;
    std::unique_ptr<TObjectList> FObjectList;
};

// A header followed by options "/Name", "/Name=Value" or "/Name:Value".
class TOptions : public TObject {
    QV_CLASS(TOptions, TObject)
public:
    TOptions() = default;
    explicit TOptions(std::string_view text) { SetText(text); }
    std::string Text() const;
    void SetText(std::string_view text);
    const std::string& Header() const { return FHeader; }

    std::string AsString(std::string_view name, const std::string& def = "") const;
    bool AsBoolean(std::string_view name, bool def) const;
    int AsInteger(std::string_view name, int def) const;
    double AsValue(std::string_view name, double def) const;

private:
    // The value of an option; false when the option is absent. An option matches only as a
    // whole name: "/Size" is not found in "/SizeX".
    bool GetValue(std::string_view name, std::string& value) const;

    std::string FQuote;
    std::string FHeader;
    std::string FText;
};

// A font's parts as its text form holds them ("Name" /Size=10 /Color=$0 /Style=BI), the form
// in which fonts are kept in settings and ini files.
struct TSysFontParams {
    std::string Name = "Arial";
    int Size = 10;
    TColor Color = 0;
    std::string Style; // letters B, I, U, S in this order
    // The name from the header, then colour, size (above 0) and style where the text has them.
    void SetText(const std::string& Text);
    std::string Text() const;
    bool HasStyle(char Letter) const { return Style.find(Letter) != std::string::npos; }
};

// The options of the command line (created on first use).
TOptions& AppOptions();

void SysObjInitialize();
void SysObjFinalize();
