// Fuzz harness of the XML document model over the streaming document: typed items, group
// enumeration, the application header, and objects and object lists read through reflection.
#include <vector>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "SysXML.h"

namespace {
QV_ENUM(TFuzzGrade, fgLow, fgMid, fgHigh)

// One field of every kind the reflection reader knows.
class TFuzzItem : public TObject {
    QV_CLASS(TFuzzItem, TObject)
public:
    int FCount = 0;
    int64_t FBig = 0;
    std::string FName;
    TFuzzGrade FGrade = fgLow;
    double FScale = 0;
    TVector3D FPos{};
    const TRttiClass* FRef = nullptr;
    bool FOn = false;
    TFuzzItem* FLink = nullptr;
};
QV_RTTI_CLASS(FuzzXml, TFuzzItem) {
    QV_FIELD(FCount);
    QV_FIELD(FBig);
    QV_FIELD(FName);
    QV_FIELD(FGrade);
    QV_FIELD(FScale);
    QV_FIELD(FPos);
    QV_FIELD(FRef);
    QV_FIELD(FOn);
    QV_FIELD(FLink);
}

// A list item that reads itself.
class TFuzzPart : public TObject {
    QV_CLASS(TFuzzPart, TObject)
public:
    int FId = 0;
    std::string FLabel;
    void SaveToXml(TSysXMLDocument* doc) { doc->SetItem("Id", FId); }
    void LoadFromXml(TSysXMLDocument* doc) {
        doc->GetItem("Id", FId, 0);
        doc->GetItem("Label", FLabel, std::string());
    }
};
QV_RTTI_CLASS(FuzzXml, TFuzzPart) {
    QV_METHOD(SaveToXml);
    QV_METHOD(LoadFromXml);
}

// Asks the open group for each name as every type in turn, whatever the value looks like, so
// conversions also meet text meant for another type. The values are not used.
void ReadItems(TSysXMLDocument& doc, const std::vector<std::string>& attributes) {
    for (const std::string& a : attributes) {
        std::string s;
        int i = 0;
        bool b = false;
        double d = 0;
        TVector3D v{};
        TDateTime t = 0;
        void* p = nullptr;
        uint64_t id = 0;
        doc.TryGetItem(a, s);
        doc.TryGetItem(a, i);
        doc.TryGetItem(a, b);
        doc.TryGetItem(a, d);
        doc.TryGetItem(a, v);
        doc.TryGetItemDateTime(a, t);
        doc.TryGetItemPointer(a, p);
        doc.TryGetItemIdentity(a, id);
        // Caught here, so that one unresolved reference does not end the whole walk.
        try {
            TObject* o = nullptr;
            doc.TryGetItem(a, o);
        } catch (const TSysXMLDocument::eMinor&) { // an identity nobody registered
        }
        TFuzzGrade g;
        doc.TryGetEnumItem(a, g);
    }
}

// Groups looks for the next group that opens, Group reads it in one of several ways, and Inner
// goes down a level. The document and both name lists are held by reference and must outlive the
// walk.
struct TWalk {
    TSysXMLDocument& Doc;
    const std::vector<std::string>& Elements;
    const std::vector<std::string>& Attributes;
    // Shared by all levels of one walk, so it bounds the total work and not just that of one
    // group.
    int Budget = 2000;

    // Each round starts again at the first name and stops at the first that opens, since a name
    // may occur repeatedly. The loop ends when a whole round opens nothing or the budget is spent.
    void Groups(int depth) {
        bool opened = true;
        while (opened && --Budget > 0) {
            opened = false;
            for (size_t k = 0; k < Elements.size() && !opened; ++k) {
                // The way depends on position and depth: the first name is read by way 0 at depth
                // 0 but by way 1 at depth 1, so one name meets different readers on different
                // levels. Ways 3 and 4 both take the default branch.
                opened = Group(Elements[k], depth, (k + depth) % 5);
            }
        }
    }

    bool Group(const std::string& name, int depth, size_t way) {
        switch (way) {
        case 0: {
            std::unique_ptr<TObject> item;
            try {
                return XmlObjectTryLoad(Doc, name, TFuzzItem::StaticClass(), item);
            } catch (const Exception& e) {
                // An assertion must reach FuzzRun to be reported; other errors here count as a
                // refused group, and the walk goes on behind it.
                if (dynamic_cast<const EAssertionFailed*>(&e)) {
                    throw;
                }
                return true; // the group was read up to its error and closed
            }
        }
        case 1: {
            bool any = false;
            for (auto e = Doc.GroupEnumerator(name); e->MoveNext() && Budget-- > 0;) {
                ReadItems(Doc, Attributes);
                Inner(depth);
                any = true;
            }
            return any;
        }
        case 2: {
            TSysXMLObjectList<TFuzzPart> list;
            // Elements.back() needs a list that is not empty, which the harness ensures before the
            // walk.
            list.LoadFromXML(Doc, name, Elements.back());
            // An empty list does not tell whether the group was there, so the skip decides that
            // and moves past it.
            return !list.empty() || Doc.TrySkipGroupItem(name);
        }
        default:
            if (!Doc.TryOpenGroup(name)) {
                return false;
            }
            ReadItems(Doc, Attributes);
            Inner(depth);
            Doc.CloseGroup();
            return true;
        }
    }

    void Inner(int depth) {
        // Bounds the recursion, and with it the stack, on deeply nested input.
        if (depth < 32) {
            Groups(depth + 1);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    static const bool registered = [] {
        RegisterRttiTypes<TFuzzItem, TFuzzPart, TFuzzGrade>();
        return true;
    }();
    (void)registered;
    std::vector<std::string> elements, attributes;
    CollectNames(FuzzBytes(data, size), elements, attributes);
    // Gives the walk at least one name to try when the bytes show none.
    if (elements.empty()) {
        elements.push_back("Root");
    }
    FuzzRun([&] {
        TSysXMLDocFast doc(TSysXMLDocument::mResolveReferences);
        doc.LoadFromString(std::string(FuzzBytes(data, size)));
        if (doc.TryOpenGroup("Root")) {
            try {
                TSysXmlDocumentManager::LoadApplicationRevisionFromXML(doc);
            } catch (const TSysXMLDocument::eMinor&) {
                doc.CloseGroup();
                return;
            }
            // Starting at 1 inside "Root" and at 0 without it shifts the choice of way, so the
            // same names are read differently in the two cases.
            TWalk{doc, elements, attributes}.Groups(1);
            doc.CloseGroup();
        } else {
            TWalk{doc, elements, attributes}.Groups(0);
        }
    });
    return 0;
}
