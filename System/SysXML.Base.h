// XML documents as trees of named groups holding named text items: the abstract document with
// its value forms, references, external sub-documents and the reflection dump.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysRtti.h"
#include "SysVarRec.h"
#include "SysWin.h"

// How a class or field takes part in XML persistence.
class TXmlCustomAttribute : public TCustomAttribute {
    QV_CLASS(TXmlCustomAttribute, TCustomAttribute)
public:
    QV_NESTED_ENUM(TXmlCustomAttribute, TKind, xmlItem, xmlYes, xmlNo, xmlRef, xmlInfo, xmlExt)

    TXmlCustomAttribute() = default;
    explicit TXmlCustomAttribute(std::string name) : FName(std::move(name)) {}
    TKind Kind() const { return FKind; }
    const std::string& Name() const { return FName; }
    // The class name without the word "Attribute" ("xmlExternal").
    std::string ToString() const override;

protected:
    TKind FKind = xmlItem;
    std::string FName;
};

class TSysXMLDocument : public TObject {
    QV_CLASS(TSysXMLDocument, TObject)
public:
    QV_EXCEPTIONS(TSysXMLDocument);

    QV_NESTED_ENUM(TSysXMLDocument, TMode, mReadWrite, mReadOnly, mResolveReferences,
                   mResolveReferencesEx, mWriteString, mWriteLines, mWriteIndent)
    QV_NESTED_ENUM(TSysXMLDocument, TWriteMode, wmNone, wmString, wmLines, wmIndent)

    using TGetItemsProc = std::function<void(TSysXMLDocument& doc)>;
    using TSetItemsProc = std::function<void(TSysXMLDocument& doc)>;
    // Identities written for objects, mapped to the objects loaded for them.
    using TRefHashtable = std::unordered_map<uint64_t, TObject*>;

    class TEnumerator;
    class TEnumFactory;

    TSysXMLDocument(TMode mode, std::string externalPath = {}, TRefHashtable* refs = nullptr);
    // A document of Doc's kind, mode, external folder and reference table.
    explicit TSysXMLDocument(const TSysXMLDocument& doc);
    ~TSysXMLDocument() override;
    TSysXMLDocument& operator=(const TSysXMLDocument&) = delete;

    TMode Mode() const { return FMode; }
    TWriteMode WriteMode() const { return FWriteMode; }
    TStream* OwnerStream() const { return FOwnerStream; }
    const std::string& ExternalPath() const { return FExternalPath; }
    bool ExternalGroupsEnabled() const { return !FExternalPath.empty(); }
    TRefHashtable* RefHashtable() const { return FRefHashtable; }
    int Level() const { return static_cast<int>(FGroupStack.size()); }
    // The levels open here and in the documents this one was read from (external
    // sub-documents).
    int NestingDepth() const { return FOuterLevels + Level(); }
    // Readers that descend by themselves (objects holding lists of objects, external
    // sub-documents) stop there with eMinor, before a crafted file exhausts the stack.
    static constexpr int MaxNestingDepth = 256;
    void CheckNestingDepth() const;
    std::string CurrName() const;
    std::string CurrPath() const;
    bool IsReadOnly() const;
    bool IsWriteOnly() const;
    bool DoResolveRefs() const;
    bool Empty() { return GetEmpty(); }
    // A new empty document of the same class, sharing mode, external folder and references.
    virtual std::unique_ptr<TSysXMLDocument> CreateSubDocument() const = 0;

    // ---- groups ----
    void CreateGroup(const std::string& groupName);
    bool TryOpenGroup(const std::string& groupName);
    void OpenGroup(const std::string& groupName);
    // The same with the name made by SafeFormat.
    void CreateGroup(std::string_view fmt, TVarRecs args);
    bool TryOpenGroup(std::string_view fmt, TVarRecs args);
    void OpenGroup(std::string_view fmt, TVarRecs args);
    void CloseGroup();
    void PushLevel();
    void PopLevel();

    void SetGroupItem(const std::string& groupName);
    void SetGroupItem(const std::string& groupName, const std::string& itemName,
                      const std::string& value);
    void SetGroupItem(const std::string& groupName, const std::string& itemName, double value);
    void SetGroupItem(const std::string& groupName, const std::string& itemName,
                      std::string_view fmt, TVarRecs args);
    void SetGroupItem(const std::string& groupName, const TSetItemsProc& saveAttr);
    void GetGroupItem(const std::string& groupName, const TGetItemsProc& loadAttr);
    bool TryGetGroup(const std::string& groupName, const TGetItemsProc& loadAttr);
    bool TryGetGroupItem(const std::string& groupName, const std::string& itemName,
                         std::string& res);
    bool TryGetGroupItem(const std::string& groupName, const std::string& itemName, double& res);
    void GetGroupItem(const std::string& groupName, const std::string& itemName, std::string& res,
                      const std::string& def);
    void GetGroupItem(const std::string& groupName, const std::string& itemName, std::string& res);
    std::string GetGroupItemString(const std::string& groupName, const std::string& itemName);
    std::string GetGroupItemString(const std::string& groupName, const std::string& itemName,
                                   const std::string& def);
    bool TrySkipGroupItem(const std::string& groupName);
    void SkipGroupItem(const std::string& groupName);

    // An enumerator over the sibling groups named GroupName, owned by the caller:
    //   for (auto e = doc.GroupEnumerator("Item"); e->MoveNext();) { ... }
    std::unique_ptr<TEnumerator> GroupEnumerator(const std::string& groupName);
    // A range over the sibling groups named GroupName; the group is open in the loop body:
    //   for (auto& item : doc.Groups("Item")) { item.Doc().GetItem(...); }
    class TGroupRange;
    TGroupRange Groups(const std::string& groupName);
    // A factory of such enumerators; its Count and Empty walk (and so consume) the groups.
    virtual std::unique_ptr<TEnumFactory> GetGroupsIntern(const std::string& groupName) = 0;

    // ---- items ----
    void SetItem(const std::string& itemName, const std::string& value);
    void SetItem(const std::string& itemName, const char* value);
    void SetItem(const std::string& itemName, std::string_view fmt, TVarRecs args);
    void SetItem(const std::string& itemName, int value);
    void SetItem(const std::string& itemName, bool value);
    void SetItem(const std::string& itemName, double value);
    void SetItem(const std::string& itemName, const TVector3D& value);
    // An object's identity ("$" and 16 hexadecimal digits) or "nil".
    void SetItem(const std::string& itemName, const TObject* value);
    void SetItemDateTime(const std::string& itemName, TDateTime value);
    void SetItemPointer(const std::string& itemName, const void* value);

    bool TryGetItem(const std::string& itemName, std::string& res);
    bool TryGetItem(const std::string& itemName, int& res);
    bool TryGetItem(const std::string& itemName, bool& res);
    bool TryGetItem(const std::string& itemName, double& res);
    bool TryGetItem(const std::string& itemName, TVector3D& res);
    // The object loaded for the stored identity (through the reference table only).
    bool TryGetItem(const std::string& itemName, TObject*& res);
    bool TryGetItemDateTime(const std::string& itemName, TDateTime& res);
    bool TryGetItemPointer(const std::string& itemName, void*& res);
    // The stored identity of an object or pointer item (0 for "nil" and when missing).
    bool TryGetItemIdentity(const std::string& itemName, uint64_t& res);

    template <class T> void GetItem(const std::string& itemName, T& res, const T& def) {
        if (!TryGetItem(itemName, res)) {
            res = def;
        }
    }
    void GetItem(const std::string& itemName, std::string& res);
    void GetItem(const std::string& itemName, int& res);
    void GetItem(const std::string& itemName, bool& res);
    void GetItem(const std::string& itemName, double& res);
    void GetItem(const std::string& itemName, TVector3D& res);
    void GetItem(const std::string& itemName, TObject*& res);
    void GetItemDateTime(const std::string& itemName, TDateTime& res);
    void GetItemPointer(const std::string& itemName, void*& res);
    std::string GetItemString(const std::string& itemName);
    std::string GetItemString(const std::string& itemName, const std::string& def);

    // Enumerations by name.
    template <class T> void SetEnumItem(const std::string& itemName, T value) {
        SetItem(itemName, TValue::From(value).ToString());
    }
    template <class T> bool TryGetEnumItem(const std::string& itemName, T& res) {
        res = static_cast<T>(0);
        std::string text;
        if (!TryGetItem(itemName, text)) {
            return false;
        }
        auto* type = static_cast<const TRttiEnumerationType*>(RttiTypeOf<T>());
        int i = type->IndexOf(text);
        if (i < 0) {
            return false;
        }
        res = static_cast<T>(i);
        return true;
    }
    template <class T> void GetEnumItem(const std::string& itemName, T& res, T def) {
        if (!TryGetEnumItem(itemName, res)) {
            res = def;
        }
    }

    // ---- references ----
    void RegisterReference(uint64_t source, TObject* dest);
    // The object registered for the identity; nil for 0. An identity nobody registered gives
    // nil in mResolveReferencesEx and raises in mResolveReferences; documents that keep no
    // table give nil.
    TObject* ResolveReference(uint64_t source) const;
    TObject* ResolveReference(uint64_t source, const TRttiClass* cls) const;

    // ---- external sub-documents ----
    void SetExternalItem(const std::string& fileName, const TSetItemsProc& saveAttr);
    void SetExternalGroup(const std::string& groupName, const std::string& fileName,
                          const TSetItemsProc& saveAttr);
    // The same with the file name made by SafeFormat.
    void SetExternalItem(std::string_view fileFmt, TVarRecs args, const TSetItemsProc& saveAttr);
    void SetExternalGroup(const std::string& groupName, std::string_view fileFmt, TVarRecs args,
                          const TSetItemsProc& saveAttr);
    void SetExternalDoc(const std::string& fileName, const TSetItemsProc& saveAttr);
    // Item's data through one of its reflected methods that takes the document.
    void SetExternalItem(TObject* item, const TRttiMethod* saveAttr);
    void SetExternalDoc(TObject* item, const TRttiMethod* saveAttr);
    void GetExternalItem(const TGetItemsProc& loadAttr);
    void GetExternalItem(TObject* item, const TRttiMethod* loadAttr);
    bool TryGetExternalItem(const TGetItemsProc& loadAttr);
    void GetExternalGroup(const std::string& groupName, const TGetItemsProc& loadAttr);
    bool TryGetExternalGroup(const std::string& groupName, const TGetItemsProc& loadAttr);
    // Deletes the sub-documents whose names start with Prefix (an empty prefix deletes none).
    void ClearExternals(const std::string& prefix);

    // ---- output and input ----
    void Connect(TStream& stream, TWriteMode writeMode);
    void Disconnect();
    // The file is replaced only once the whole text is there.
    void SaveToFile(const std::string& fileName);
    void SaveToStream();
    // The text without the byte-order mark that starts a file.
    void SaveToStrings(TStringList& list);
    void SaveToString(std::string& text);
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    void LoadFromStrings(const TStringList& list);
    void LoadFromString(const std::string& text);

    // ---- reflection dump ----
    static bool TryGetAttribute(const TObject* obj, const TXmlCustomAttribute*& res);
    void SaveRtti(const std::string& fieldName, const TObject* obj,
                  const TXmlCustomAttribute* attr);
    void SaveByRtti(const std::string& fieldName, const TObject* obj);
    // Reads nothing back: checks the XML attributes of Obj's declared fields.
    void LoadRtti(const std::string& fieldName, const TObject* obj,
                  const TXmlCustomAttribute* attr);
    // True when Obj's class carries an XML attribute and so went through LoadRtti.
    bool TryLoadByRtti(const std::string& fieldName, const TObject* obj);

    // Item and group names derived from field names.
    static std::string GetXmlFieldName(std::string_view fieldName);
    static std::string GetXmlListItemName(std::string_view fieldName);

    class TEnumerator {
    public:
        TEnumerator(std::unique_ptr<TEnumFactory> factory, TSysXMLDocument& doc,
                    std::string groupName)
            : FFactory(std::move(factory)), FDoc(&doc), FGroupName(std::move(groupName)) {}
        virtual ~TEnumerator() = default;
        bool MoveNext() { return DoMoveNext(); }
        int Idx() const { return FIdx; }
        TSysXMLDocument& Doc() const { return *FDoc; }
        bool HasFactory() const { return FFactory != nullptr; }

    protected:
        virtual bool DoMoveNext() = 0;
        std::unique_ptr<TEnumFactory> FFactory;
        TSysXMLDocument* FDoc;
        std::string FGroupName;
        int FIdx = 0;
    };

    class TEnumFactory {
    public:
        TEnumFactory(TSysXMLDocument& doc, std::string groupName)
            : FDoc(&doc), FGroupName(std::move(groupName)) {}
        virtual ~TEnumFactory() = default;
        // Walks (and so consumes) the groups.
        int Count();
        bool Empty();
        TSysXMLDocument& Doc() const { return *FDoc; }
        const std::string& GroupName() const { return FGroupName; }
        virtual std::unique_ptr<TEnumerator> GetEnumerator() = 0;

    protected:
        TSysXMLDocument* FDoc;
        std::string FGroupName;
    };

    class TGroupRange {
    public:
        struct iterator {
            TEnumerator* E;
            bool Valid;
            TEnumerator& operator*() const { return *E; }
            iterator& operator++() {
                Valid = E->MoveNext();
                return *this;
            }
            bool operator!=(const iterator& other) const { return Valid != other.Valid; }
        };
        explicit TGroupRange(std::unique_ptr<TEnumerator> e) : FEnum(std::move(e)) {}
        iterator begin() { return {FEnum.get(), FEnum->MoveNext()}; }
        iterator end() { return {FEnum.get(), false}; }

    private:
        std::unique_ptr<TEnumerator> FEnum;
    };

protected:
    virtual bool GetEmpty() = 0;
    virtual void DoConnect() = 0;
    virtual void DoDisconnect() = 0;
    virtual void DoCreateGroup(const std::string& name) = 0;
    virtual bool DoTryOpenGroup(const std::string& name) = 0;
    virtual void DoCloseGroup() = 0;
    virtual bool HasOpenGroup() = 0;
    virtual void DoSetItem(const std::string& name, const std::string& value) = 0;
    virtual bool DoTryGetItem(const std::string& name, std::string& value) = 0;
    virtual void DoSave() = 0;
    virtual void DoLoad(TStream& stream) = 0;
    // The whole input at once; a document that keeps the bytes takes them over.
    virtual void DoLoadBytes(std::string bytes);
    virtual std::unique_ptr<TEnumerator> DoGroupEnumerator(std::unique_ptr<TEnumFactory> factory,
                                                           const std::string& groupName) = 0;

private:
    void SaveBound(TStream& stream, TWriteMode writeMode);
    [[noreturn]] void RaiseMissingItem(const char* operation, const std::string& itemName);
    void RunAndCloseGroup(const TSetItemsProc& proc);
    template <class T>
    bool TryReadGroupItem(const std::string& groupName, const std::string& itemName, T& res);
    template <class T>
    void GetItemOrRaise(const char* operation, const std::string& itemName, T& res);
    [[noreturn]] void RaiseMissingGroupItem(const char* operation, const std::string& groupName,
                                            const std::string& itemName);
    std::string ExternalFileName(const std::string& name) const;
    void WriteSubDocument(const std::string& name, const TSetItemsProc& saveAttr);
    void SaveObjectFields(const std::string& fieldName, const TObject* obj, int depth);
    void SaveValue(const std::string& name, const TValue& value, int depth);

    TMode FMode;
    TStream* FOwnerStream = nullptr;
    TWriteMode FWriteMode = wmNone;
    std::vector<std::string> FGroupStack;
    std::vector<int> FLevelStack;
    std::unique_ptr<TRefHashtable> FOwnRefHashtable;
    TRefHashtable* FRefHashtable = nullptr;
    std::string FExternalPath;
    int FOuterLevels = 0;
};
