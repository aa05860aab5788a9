// Whole XML files with the application header, objects persisted field by field through the
// reflection registry, and owning lists of such objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysXML.Fast.h"

// A class carrying it keeps each instance's data in an external sub-document when an object
// list saves it.
class xmlExternalAttribute : public TXmlCustomAttribute {
    QV_CLASS(xmlExternalAttribute, TXmlCustomAttribute)
public:
    xmlExternalAttribute() { FKind = xmlExt; }
};

// Loads and saves a complete file for one root object: group "Root", the "Application" header,
// then the root class's group.
class TSysXmlDocumentManager {
public:
    QV_EXCEPTIONS(TSysXmlDocumentManager);

    QV_NESTED_ENUM(TSysXmlDocumentManager, TResult, resNone, resOk, resNoFileError,
                   resLoadFileError, resLoadXmlError, resLoadDataError, resSaveFileError,
                   resSaveXmlError, resSaveDataError)
    // Files of older revisions are refused.
    static constexpr int MinRevision = 3200;

    // Both read and write "<folder>/<name>.xml" of FileName, whatever its extension; the
    // external sub-documents go into "<folder>/<name>".
    bool TryLoadXMLDocument(const std::string& rootClass, const std::string& fileName,
                            const TSysXMLDocument::TGetItemsProc& loadFromXml);
    void LoadXMLDocument(const std::string& rootClass, const std::string& fileName,
                         const TSysXMLDocument::TGetItemsProc& loadFromXml);
    bool TrySaveXMLDocument(const std::string& rootClass, const std::string& fileName,
                            const TSysXMLDocument::TSetItemsProc& saveToXml);
    void SaveXMLDocument(const std::string& rootClass, const std::string& fileName,
                         const TSysXMLDocument::TSetItemsProc& saveToXml);

    static void SaveApplicationInfoToXML(TSysXMLDocument& doc);
    static int LoadApplicationRevisionFromXML(TSysXMLDocument& doc);

    int XMLRevision() const { return FXMLRevision; }
    TResult Result() const { return FResult; }
    const std::string& ErrorText() const { return FErrorText; }

private:
    void SetErrorText(const Exception& e);

    int FXMLRevision = 0;
    TResult FResult = resNone;
    std::string FErrorText;
};

TSysXmlDocumentManager& XmlDocumentManager();

// One field or record through the reflection registry. Instance is the object (as TObject*) or
// the record the field belongs to.
namespace SysXmlRtti {
class eSevere : public ::ESevereBase {
public:
    using ::ESevereBase::ESevereBase;
    std::string ClassName() const override { return "SysXmlRtti.eSevere"; }
};
void WriteRttiField(TSysXMLDocument& doc, const TRttiField* field, void* instance);
void ReadRttiField(TSysXMLDocument& doc, const TRttiField* field, void* instance);
void WriteRttiRecord(TSysXMLDocument& doc, const std::string& groupName,
                     const TRttiStructuredType* recordType, void* instance);
void ReadRttiRecord(TSysXMLDocument& doc, const std::string& groupName,
                    const TRttiStructuredType* recordType, void* instance);
int GetIntegerItem(TSysXMLDocument& doc, const std::string& itemName, int def);
// Plain fields first, then record fields (groups), each in the given order.
void ForEachFieldItemsFirst(const std::vector<const TRttiField*>& fields,
                            const std::function<void(const TRttiField*)>& action);
} // namespace SysXmlRtti

// The untyped halves of the object persistence below.
class EXmlObjectClass : public ::EMinorBase {
public:
    using ::EMinorBase::EMinorBase;
};
void XmlObjectSave(TSysXMLDocument& doc, const std::string& name, const TObject& item);
// Reads group Name into a new object of the class the file names, which must be registered and
// be Base or descend from it (EXmlObjectClass otherwise). False when the group is not next.
bool XmlObjectTryLoad(TSysXMLDocument& doc, const std::string& name, const TRttiClass* base,
                      std::unique_ptr<TObject>& item);
std::string XmlObjectToString(const TObject& item);

// Objects of a class hierarchy saved and loaded field by field, with their class name.
template <class T> class TSysXmlObject {
public:
    class eMinor : public ::EMinorBase {
    public:
        using ::EMinorBase::EMinorBase;
        std::string ClassName() const override {
            return "TSysXmlObject<" + T::StaticClass()->QualifiedName() + ">.eMinor";
        }
    };

    static void SaveToXML(TSysXMLDocument& doc, const std::string& name, const T& item) {
        XmlObjectSave(doc, name, item);
    }
    static bool TryLoadFromXML(TSysXMLDocument& doc, const std::string& name,
                               std::unique_ptr<T>& item) {
        std::unique_ptr<TObject> obj;
        try {
            bool ok = XmlObjectTryLoad(doc, name, T::StaticClass(), obj);
            item.reset(static_cast<T*>(obj.release()));
            return ok;
        } catch (const EXmlObjectClass& e) {
            throw eMinor(e.Message());
        } catch (...) {
            item.reset(static_cast<T*>(obj.release()));
            throw;
        }
    }
    static void LoadFromXML(TSysXMLDocument& doc, const std::string& name,
                            std::unique_ptr<T>& item) {
        if (!TryLoadFromXML(doc, name, item)) {
            throw Exception(
                SafeFormat("LoadFromXML failed (ClassName=%s Name=%s)",
                           {"TSysXmlObject<" + T::StaticClass()->QualifiedName() + ">", name}));
        }
    }
    static std::string ToString(const T& item) { return XmlObjectToString(item); }
};

// The untyped halves of the object list below.
void XmlObjectListSave(TSysXMLDocument& doc, const TRttiClass* itemClass,
                       const std::vector<TObject*>& items, const std::string& listName,
                       const std::string& itemName);
// Calls Add for every loaded object; false when the list group is not next.
bool XmlObjectListLoad(TSysXMLDocument& doc, const TRttiClass* itemClass,
                       const std::string& listName, const std::string& itemName,
                       const std::function<void(std::unique_ptr<TObject>)>& add);

// An owning list of T whose items save and load themselves through their reflected methods
// "SaveToXml" and "LoadFromXml" (each taking the document).
template <class T> class TSysXMLObjectList : public std::vector<std::unique_ptr<T>> {
public:
    void SaveToXML(TSysXMLDocument& doc, const std::string& listName,
                   const std::string& itemName) const {
        std::vector<TObject*> items;
        for (auto& item : *this) {
            items.push_back(item.get());
        }
        XmlObjectListSave(doc, T::StaticClass(), items, listName, itemName);
    }
    void SaveToXML(TSysXMLDocument& doc, const std::string& shortName) const {
        SaveToXML(doc, shortName + "List", shortName + "Item");
    }
    void SaveToXML(TSysXMLDocument& doc) const { SaveToXML(doc, "List", "Item"); }

    void LoadFromXML(TSysXMLDocument& doc, const std::string& listName,
                     const std::string& itemName) {
        std::vector<std::unique_ptr<T>> loaded;
        if (XmlObjectListLoad(doc, T::StaticClass(), listName, itemName,
                              [&](std::unique_ptr<TObject> obj) {
                                  loaded.emplace_back(static_cast<T*>(obj.release()));
                              })) {
            this->swap(loaded);
        }
    }
    void LoadFromXML(TSysXMLDocument& doc, const std::string& shortName) {
        LoadFromXML(doc, shortName + "List", shortName + "Item");
    }
    void LoadFromXML(TSysXMLDocument& doc) { LoadFromXML(doc, "List", "Item"); }
};

// A file whose top group is "Root", without the application header.
void LoadXmlFile(const TSysXMLDocument::TGetItemsProc& loadAttr, const std::string& fileName);
void SaveXmlFile(const TSysXMLDocument::TSetItemsProc& saveAttr, const std::string& fileName);

void SysXMLInitialize();
void SysXMLFinalize();
