// Whole XML files with the application header, objects persisted field by field through the
// reflection registry, and owning lists of such objects.
#include "SysXML.h"

#include <filesystem>

#include "RtlStrings.h"
#include "SysVersion.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

// Serves as a marker: IsExternalClass looks for this attribute on a list's item class, and its
// presence makes the list functions go through SetExternalItem and GetExternalItem instead of
// calling the item's own methods on the list document.
QV_RTTI_CLASS(SysXML, xmlExternalAttribute) {}

namespace {

// Owned here from SysXMLInitialize until SysXMLFinalize. Callers share this one instance through
// XmlDocumentManager, so its result, error text and revision describe the latest call and have to
// be read before the next one.
std::unique_ptr<TSysXmlDocumentManager> GManager;

// "<folder>/<name>.xml" and the external folder "<folder>/<name>" of a file name.
void XmlFileNames(const std::string& fileName, std::string& xmlFile, std::string& externalDir) {
    // The extension passed in is dropped, not checked: "data/list.cfg" and "data/list" both give
    // the folder "data/list" and the file "data/list.xml". An empty name would give ".xml", which
    // is why both callers test fileName itself for being empty.
    fs::path p(fileName);
    fs::path base = p.parent_path() / p.stem();
    externalDir = base.string();
    xmlFile = externalDir + ".xml";
}

// Turns a result code into an exception for the variants without Try. The message names the
// operation, root class, file and result; the detailed cause stays in FErrorText, which is not
// part of it.
[[noreturn]] void RaiseResult(const char* operation, const std::string& rootClass,
                              const std::string& fileName, TSysXmlDocumentManager::TResult result) {
    throw TSysXmlDocumentManager::eMinor(SafeFormat(
        "%s (%s.%s) = %s", {operation, rootClass, fileName, TValue::From(result).ToString()}));
}

} // namespace

// ---- document manager ------------------------------------------------------------------------

void TSysXmlDocumentManager::SetErrorText(const Exception& e) {
    // Keeps the class name in front of the message, so the kind of error is still visible after
    // the exception has been swallowed by a Try method.
    FErrorText = SafeFormat("%s: %s", {e.ClassName(), e.Message()});
}

// Writes the header group into whichever group is open, which is "Root" in TrySaveXMLDocument. The
// build number goes out as "Revision", the value that LoadApplicationRevisionFromXML reads back
// and the loader compares with MinRevision. The date is the file time of the program file, not the
// time of saving.
void TSysXmlDocumentManager::SaveApplicationInfoToXML(TSysXMLDocument& doc) {
    TFileVersionInfo& version = GetAppVersionInfo();
    doc.SetGroupItem("Application", [&](TSysXMLDocument& d) {
        d.SetItem("Group", AppGroup());
        d.SetItem("Name", AppName());
        d.SetItem("File", version.FileName());
        d.SetItem("Version", version.FileVersion3());
        d.SetItem("Revision", version.BuildNumber());
        d.SetItem("Date", DateTimeToISOText(FileDateTime(version.FileName())));
    });
}

// Expects the enclosing group to be open already and leaves the document at that same level. A
// header without a "Revision" item counts as revision 0.
int TSysXmlDocumentManager::LoadApplicationRevisionFromXML(TSysXMLDocument& doc) {
    doc.OpenGroup("Application");
    int revision = SysXmlRtti::GetIntegerItem(doc, "Revision", 0);
    doc.CloseGroup();
    return revision;
}

// Reports failures through FResult and the return value, in stages: no file, file not loadable,
// bad XML content, and errors raised while the data is taken over. The callback may have run
// partly before a failure, so its target can be half filled when this returns false.
bool TSysXmlDocumentManager::TryLoadXMLDocument(const std::string& rootClass,
                                                const std::string& fileName,
                                                const TSysXMLDocument::TGetItemsProc& loadFromXml) {
    FResult = resNone;
    std::string file, externalDir;
    XmlFileNames(fileName, file, externalDir);
    FXMLRevision = 0;
    TSysXMLDocFast doc(TSysXMLDocument::mResolveReferences, externalDir);
    std::error_code ec;
    // The error_code overload makes a path that cannot be queried count as no file instead of
    // throwing out of a Try method.
    if (fileName.empty() || !fs::is_regular_file(file, ec)) {
        FResult = resNoFileError;
        return false;
    }
    try {
        doc.LoadFromFile(file);
    } catch (const Exception& e) {
        FResult = resLoadFileError;
        SetErrorText(e);
        return false;
    }
    // A second try block keeps errors in the content apart from errors in loading the file. Groups
    // left open by an exception need no closing, because the document is local and goes away on
    // return.
    try {
        doc.OpenGroup("Root");
        // The reader moves forward only, so the header has to be read before the root class group,
        // in the order in which TrySaveXMLDocument writes them.
        FXMLRevision = LoadApplicationRevisionFromXML(doc);
        if (FXMLRevision < MinRevision) {
            // Thrown inside the try, so an outdated file ends as a failed result with this text,
            // before loadFromXml has touched any data.
            throw eMinor(SafeFormat("veraltete Revision %d < %d", {FXMLRevision, MinRevision}));
        }
        doc.GetGroupItem(rootClass, loadFromXml);
        doc.CloseGroup();
        FResult = resOk;
    } catch (const TSysXMLDocument::eMinor& e) {
        // The document's own error type is caught before the general one; in the other order bad
        // XML content would be reported as resLoadDataError.
        FResult = resLoadXmlError;
        SetErrorText(e);
    } catch (const Exception& e) {
        FResult = resLoadDataError;
        SetErrorText(e);
    }
    QV_ASSERT(FResult != resNone);
    return FResult == resOk;
}

void TSysXmlDocumentManager::LoadXMLDocument(const std::string& rootClass,
                                             const std::string& fileName,
                                             const TSysXMLDocument::TGetItemsProc& loadFromXml) {
    if (!TryLoadXMLDocument(rootClass, fileName, loadFromXml)) {
        RaiseResult("LoadXMLDocument", rootClass, fileName, FResult);
    }
}

// Works in three stages with their own results: building the text (resSaveXmlError for document
// errors, resSaveDataError for others), then writing the file (resSaveFileError). The target file
// is not touched until the whole text has been built.
bool TSysXmlDocumentManager::TrySaveXMLDocument(const std::string& rootClass,
                                                const std::string& fileName,
                                                const TSysXMLDocument::TSetItemsProc& saveToXml) {
    FResult = resNone;
    FErrorText.clear();
    if (fileName.empty()) {
        FResult = resSaveFileError;
        FErrorText = "TSysXmlDocumentManager.eMinor: no file name";
        return false;
    }
    std::string file, externalDir;
    XmlFileNames(fileName, file, externalDir);
    // written in memory and then put in place whole, so a failed save keeps the old file
    TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent, externalDir);
    TMemoryStream stream;
    try {
        doc.Connect(stream, TSysXMLDocument::wmIndent);
        doc.CreateGroup("Root");
        SaveApplicationInfoToXML(doc);
        doc.SetGroupItem(rootClass, saveToXml);
        doc.CloseGroup();
        // The document lets go of the stream before DataString is read below, so the writer is
        // finished with it when the bytes are taken.
        doc.Disconnect();
    } catch (const TSysXMLDocument::eMinor& e) {
        FResult = resSaveXmlError;
        SetErrorText(e);
        return false;
    } catch (const Exception& e) {
        FResult = resSaveDataError;
        SetErrorText(e);
        return false;
    }
    try {
        SaveFileBytesAtomic(file, stream.DataString());
    } catch (const Exception& e) {
        FResult = resSaveFileError;
        SetErrorText(e);
        return false;
    }
    FResult = resOk;
    return true;
}

void TSysXmlDocumentManager::SaveXMLDocument(const std::string& rootClass,
                                             const std::string& fileName,
                                             const TSysXMLDocument::TSetItemsProc& saveToXml) {
    if (!TrySaveXMLDocument(rootClass, fileName, saveToXml)) {
        RaiseResult("SaveXMLDocument", rootClass, fileName, FResult);
    }
}

// Usable between SysXMLInitialize and SysXMLFinalize; a reference kept beyond the latter points to
// a freed manager.
TSysXmlDocumentManager& XmlDocumentManager() {
    QV_ASSERT_MSG(GManager != nullptr, "SysXML is not initialised");
    return *GManager;
}

// ---- fields through the registry ---------------------------------------------------------------

namespace SysXmlRtti {

// The streaming writer takes no item after a child group: record fields, which are groups, are
// written (and so read) after the plain fields.
void ForEachFieldItemsFirst(const std::vector<const TRttiField*>& fields,
                            const std::function<void(const TRttiField*)>& action) {
    // Two passes over the same list keep the declared order within both kinds. Fields A (integer),
    // R (record), B (string) are visited as A, B, R. Saving and loading both go through here, so a
    // change of order has to hold for both.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* f : fields) {
            if ((f->FieldType()->TypeKind() == TTypeKind::tkRecord) == (pass == 1)) {
                action(f);
            }
        }
    }
}

namespace {
// Arrays with ordinal or float elements fit into a single item as a separated list. Other arrays
// fall through to the unsupported case in WriteRttiField and ReadRttiField.
bool IsNumericArray(const TRttiType* type) {
    if (type->TypeKind() != TTypeKind::tkArray) {
        return false;
    }
    auto* element = static_cast<const TRttiArrayType*>(type)->ElementType();
    return element->IsOrdinal() || element->TypeKind() == TTypeKind::tkFloat;
}
} // namespace

// Writes one field into the open group, as an item under the field's name or, for a record, as a
// child group. The format chosen for a kind has to match its branch in ReadRttiField.
void WriteRttiField(TSysXMLDocument& doc, const TRttiField* field, void* instance) {
    const std::string& name = field->Name();
    const TRttiType* type = field->FieldType();
    switch (type->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        doc.SetItem(name, std::to_string(field->GetValue(instance).AsInt64()));
        return;
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkUString:
        doc.SetItem(name, field->GetValue(instance).ToString());
        return;
    case TTypeKind::tkFloat:
        doc.SetItem(name, field->GetValue(instance).AsExtended());
        return;
    case TTypeKind::tkRecord:
        // The record lies inside the instance, so its address is passed on rather than a copy.
        // WriteRttiRecord comes back here for the record's own fields, which is how nested records
        // are handled.
        WriteRttiRecord(doc, name, type->AsStructured(), field->Address(instance));
        return;
    case TTypeKind::tkClassRef: {
        const TRttiClass* cls = field->GetValue(instance).AsClass();
        // A null class reference is stored as the word "nil", which ReadRttiField turns back into
        // null before it looks up any name.
        doc.SetItem(name, cls ? cls->QualifiedName() : std::string("nil"));
        return;
    }
    case TTypeKind::tkClass:
        return; // objects are written by their owners
    default:
        if (IsNumericArray(type)) {
            auto* array = static_cast<const TRttiArrayType*>(type);
            std::string text;
            // The elements are numbered straight through from 0 to TotalElementCount() - 1, and
            // ReadRttiField uses the same numbering. Three integers 1, 2, 3 are stored as "1;2;3".
            for (int i = 0; i < array->TotalElementCount(); ++i) {
                TValue v = array->GetElement(field->Address(instance), i);
                AppendWithSeparator(text, ";",
                                    v.Kind() == TTypeKind::tkFloat
                                        ? GeneralNumberText(v.AsExtended(), 15)
                                        : v.ToString());
            }
            doc.SetItem(name, text);
            return;
        }
        // An unsupported kind is a programming error here. Should the assertion return, the value
        // is still written as text, though ReadRttiField raises eSevere for such a field.
        QV_ASSERT_MSG(false,
                      "WriteRttiField: " + name + " of kind " + TypeKindName(type->TypeKind()));
        doc.SetItem(name, field->GetValue(instance).ToString());
    }
}

// Counterpart of WriteRttiField for one field of the open group. Text that does not fit the
// field's type is raised as TSysXMLDocument::eMinor, so TryLoadXMLDocument reports it as
// resLoadXmlError and not as a data error.
void ReadRttiField(TSysXMLDocument& doc, const TRttiField* field, void* instance) {
    const std::string& name = field->Name();
    const TRttiType* type = field->FieldType();
    switch (type->TypeKind()) {
    case TTypeKind::tkInteger: {
        int value = 0;
        doc.GetItem(name, value);
        try {
            // FromOrdinal or SetValue can refuse a number the field's type does not take. That
            // cast error is translated into a document error carrying the path and item name.
            field->SetValue(instance, TValue::FromOrdinal(type, value));
        } catch (const EInvalidCast&) {
            throw TSysXMLDocument::eMinor(
                SafeFormat("GetItemInteger: %s [%s] ungültig", {doc.CurrPath(), name}));
        }
        return;
    }
    case TTypeKind::tkInt64: {
        int64_t value = 0;
        // Read as text and parsed in 64 bits, because the integer branch above goes through an
        // int: 5000000000 is beyond its limit of 2147483647.
        if (!TryStrToInt64(doc.GetItemString(name), value)) {
            throw TSysXMLDocument::eMinor(
                SafeFormat("GetItemInteger: %s [%s] ungültig", {doc.CurrPath(), name}));
        }
        field->SetValue(instance, TValue::FromOrdinal(type, value));
        return;
    }
    case TTypeKind::tkEnumeration: {
        std::string text = doc.GetItemString(name);
        // Enumerations are stored by name, so reordering the values keeps old files readable,
        // while renaming one makes its old name fail here with a negative index.
        int index = static_cast<const TRttiEnumerationType*>(type)->IndexOf(text);
        if (index < 0) {
            throw TSysXMLDocument::eMinor(SafeFormat("%s [%s]: \"%s\" ist kein Wert von %s",
                                                     {doc.CurrPath(), name, text, type->Name()}));
        }
        field->SetValue(instance, TValue::FromOrdinal(type, index));
        return;
    }
    case TTypeKind::tkFloat: {
        double value = 0;
        doc.GetItem(name, value);
        field->SetValue(instance, TValue::FromFloat(type, value));
        return;
    }
    case TTypeKind::tkUString:
        field->SetValue(instance, TValue::FromString(type, doc.GetItemString(name)));
        return;
    case TTypeKind::tkRecord:
        ReadRttiRecord(doc, name, type->AsStructured(), field->Address(instance));
        return;
    case TTypeKind::tkClassRef: {
        std::string text = doc.GetItemString(name);
        const TRttiClass* cls = nullptr;
        if (text != "nil") {
            const TRttiType* found = FindRttiType(text);
            cls = found ? found->AsClass() : nullptr;
            if (!cls) {
                throw TSysXMLDocument::eMinor(
                    SafeFormat("%s [%s]: no class \"%s\"", {doc.CurrPath(), name, text}));
            }
        }
        field->SetValue(instance, TValue::FromClass(type, cls));
        return;
    }
    // Matches the writer, which stores nothing for object fields; the member keeps whatever the
    // object's construction gave it.
    case TTypeKind::tkClass:
        return;
    default:
        if (IsNumericArray(type)) {
            auto* array = static_cast<const TRttiArrayType*>(type);
            std::vector<std::string> parts;
            std::string rest = doc.GetItemString(name);
            for (int i = 0; i < array->TotalElementCount(); ++i) {
                // Takes one token per element and leaves the remainder in rest. With three
                // elements, "1;2;3" yields "1", "2", "3"; values beyond the array's size are left
                // unread.
                parts.push_back(NextToken(rest, rest, ';'));
            }
            for (int i = 0; i < array->TotalElementCount(); ++i) {
                const TRttiType* et = array->ElementType();
                TValue v;
                double d = 0;
                int64_t n = 0;
                // An empty or malformed token fails both conversions and ends in the error below.
                // The elements before it have already been stored in the instance by then.
                if (et->TypeKind() == TTypeKind::tkFloat && TryStrToFloatAuto(parts[i], d)) {
                    v = TValue::FromFloat(et, d);
                } else if (et->IsOrdinal() && TryStrToInt64(parts[i], n)) {
                    v = TValue::FromOrdinal(et, n);
                } else {
                    throw TSysXMLDocument::eMinor(
                        SafeFormat("%s [%s]: ungültiger Wert", {doc.CurrPath(), name}));
                }
                array->SetElement(field->Address(instance), i, v);
            }
            return;
        }
        throw eSevere(SafeFormat("FieldName=%s FieldType=%s", {name, type->Name()}));
    }
}

// Stores the record's qualified type name first, as the item "Record", so that ReadRttiRecord can
// refuse a group written for a different type before it sets a field.
void WriteRttiRecord(TSysXMLDocument& doc, const std::string& groupName,
                     const TRttiStructuredType* recordType, void* instance) {
    doc.SetGroupItem(groupName, [&](TSysXMLDocument& d) {
        d.SetItem("Record", recordType->QualifiedName());
        ForEachFieldItemsFirst(recordType->GetFields(),
                               [&](const TRttiField* f) { WriteRttiField(d, f, instance); });
    });
}

void ReadRttiRecord(TSysXMLDocument& doc, const std::string& groupName,
                    const TRttiStructuredType* recordType, void* instance) {
    doc.GetGroupItem(groupName, [&](TSysXMLDocument& d) {
        std::string record = d.GetItemString("Record");
        if (!SameText(record, recordType->QualifiedName())) {
            throw TSysXMLDocument::eMinor(SafeFormat(
                "%s: Record %s statt %s", {d.CurrPath(), record, recordType->QualifiedName()}));
        }
        ForEachFieldItemsFirst(recordType->GetFields(),
                               [&](const TRttiField* f) { ReadRttiField(d, f, instance); });
    });
}

int GetIntegerItem(TSysXMLDocument& doc, const std::string& itemName, int def) {
    int value = 0;
    doc.GetItem(itemName, value, def);
    return value;
}

} // namespace SysXmlRtti

// ---- objects ---------------------------------------------------------------------------------

void XmlObjectSave(TSysXMLDocument& doc, const std::string& name, const TObject& item) {
    doc.SetGroupItem(name, [&](TSysXMLDocument& d) {
        d.SetItem("Class", item.QualifiedClassName());
        // The registry functions take a non-const pointer; saving only reads through it. The
        // address is that of the TObject part, the same one XmlObjectTryLoad uses for reading.
        void* instance = static_cast<void*>(const_cast<TObject*>(&item));
        SysXmlRtti::ForEachFieldItemsFirst(item.ClassType()->GetFields(), [&](const TRttiField* f) {
            SysXmlRtti::WriteRttiField(d, f, instance);
        });
    });
}

// Returns false just when the group is absent. An unknown class or a bad field throws instead,
// with the group closed again so that the caller's document is back at its former level.
bool XmlObjectTryLoad(TSysXMLDocument& doc, const std::string& name, const TRttiClass* base,
                      std::unique_ptr<TObject>& item) {
    // Checked before a further level is entered, since a file decides how deep loading goes.
    doc.CheckNestingDepth();
    if (!doc.TryOpenGroup(name)) {
        return false;
    }
    try {
        std::string className = doc.GetItemString("Class");
        const TRttiType* type = FindRttiType(className);
        const TRttiClass* cls = type ? type->AsClass() : nullptr;
        // only registered classes of the expected kind are made from a name in a file
        if (!cls || !cls->InheritsFrom(base) || !cls->CanCreate()) {
            throw EXmlObjectClass(SafeFormat("no class \"%s\"", {className}));
        }
        // The caller's pointer owns the new object before its fields are read, so a field error
        // leaves a partly filled object in item.
        item = cls->Create();
        void* instance = static_cast<void*>(item.get());
        SysXmlRtti::ForEachFieldItemsFirst(cls->GetFields(), [&](const TRttiField* f) {
            SysXmlRtti::ReadRttiField(doc, f, instance);
        });
    } catch (...) {
        doc.CloseGroup();
        throw;
    }
    doc.CloseGroup();
    return true;
}

// Builds a one-line text such as X="1" Y="2" from the fields in declared order, without a
// document. Object fields are left out, as they are when saving.
std::string XmlObjectToString(const TObject& item) {
    std::string text;
    for (auto* f : item.ClassType()->GetFields()) {
        TTypeKind kind = f->FieldType()->TypeKind();
        if (kind == TTypeKind::tkClass) {
            continue;
        }
        AppendWithSeparator(text, " ", f->Name() + "=\"" + f->GetValue(&item).ToString() + "\"");
    }
    return text;
}

// ---- object lists ----------------------------------------------------------------------------

namespace {
// The item classes need no common interface: SaveToXml and LoadFromXml are found by name in the
// registry. A class lacking the method is a programming error and stops at the assertion, before
// any group is written or read.
const TRttiMethod* ListMethod(const TRttiClass* itemClass, const char* name) {
    const TRttiMethod* m = itemClass->GetMethod(name);
    QV_ASSERT_MSG(m != nullptr, itemClass->Name() + " has no method " + name);
    return m;
}
bool IsExternalClass(const TRttiClass* itemClass) {
    return TSysRtti::HasAttribute(itemClass, xmlExternalAttribute::StaticClass());
}
} // namespace

// Writes one group per item inside the list group, numbered from 0. The items stay owned by the
// caller, and the pointers must not be null, since they are used unchecked.
void XmlObjectListSave(TSysXMLDocument& doc, const TRttiClass* itemClass,
                       const std::vector<TObject*>& items, const std::string& listName,
                       const std::string& itemName) {
    const TRttiMethod* save = ListMethod(itemClass, "SaveToXml");
    bool external = IsExternalClass(itemClass);
    doc.SetGroupItem(listName, [&](TSysXMLDocument& d) {
        // The count, idx and Class items are not consulted by XmlObjectListLoad, which goes by the
        // groups it finds, so the order of the groups is what sets the order of the list.
        d.SetItem("count", static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            d.SetGroupItem(itemName, [&](TSysXMLDocument& g) {
                g.SetItem("idx", static_cast<int>(i));
                g.SetItem("Class", items[i]->GetClassName());
                if (external) {
                    g.SetExternalItem(items[i], save);
                } else {
                    // Invoke takes its arguments as registry values, so the document is passed as
                    // a TObject pointer; the loading side does the same.
                    save->Invoke(items[i], {TValue::From<TObject*>(&g)});
                }
            });
        }
    });
}

// Creates an itemClass object for each matching group, whatever its "Class" item says, so a list
// holds one class. The result is that of TryGetGroup, which lets a caller tell a list that was not
// there from an empty one.
bool XmlObjectListLoad(TSysXMLDocument& doc, const TRttiClass* itemClass,
                       const std::string& listName, const std::string& itemName,
                       const std::function<void(std::unique_ptr<TObject>)>& add) {
    const TRttiMethod* load = ListMethod(itemClass, "LoadFromXml");
    QV_ASSERT_MSG(itemClass->CanCreate(), itemClass->Name() + " has no default construction");
    bool external = IsExternalClass(itemClass);
    doc.CheckNestingDepth();
    return doc.TryGetGroup(listName, [&](TSysXMLDocument& d) {
        for (auto& e : d.Groups(itemName)) {
            std::unique_ptr<TObject> obj = itemClass->Create();
            if (external) {
                e.Doc().GetExternalItem(obj.get(), load);
            } else {
                load->Invoke(obj.get(), {TValue::From<TObject*>(&e.Doc())});
            }
            // Ownership passes to the caller after the item has loaded completely. If a later item
            // throws, that one is destroyed here, while those already added stay with the caller.
            add(std::move(obj));
        }
    });
}

// ---- plain files -----------------------------------------------------------------------------

void LoadXmlFile(const TSysXMLDocument::TGetItemsProc& loadAttr, const std::string& fileName) {
    TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
    doc.LoadFromFile(fileName);
    doc.GetGroupItem("Root", loadAttr);
}

// Like the manager's save, it builds the text in memory first, so an exception from saveAttr
// leaves an existing file as it was.
void SaveXmlFile(const TSysXMLDocument::TSetItemsProc& saveAttr, const std::string& fileName) {
    TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent);
    TMemoryStream stream;
    doc.Connect(stream, TSysXMLDocument::wmIndent);
    doc.SetGroupItem("Root", saveAttr);
    doc.Disconnect();
    SaveFileBytesAtomic(fileName, stream.DataString());
}

// Has to run before XmlDocumentManager is used. Calling it again replaces the manager, which
// invalidates references obtained earlier.
void SysXMLInitialize() {
    RegisterRttiTypes<TXmlCustomAttribute, xmlExternalAttribute, TSysXMLDocument, TSysXMLDocFast>();
    GManager = std::make_unique<TSysXmlDocumentManager>();
}
void SysXMLFinalize() {
    GManager.reset();
}
