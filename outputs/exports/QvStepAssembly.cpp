// A STEP assembly through the kernel's extended documents: the groups as nested compounds,
// which the shape tool turns into assemblies and parts, and a name and a colour on every part.
#include "QvStepAssembly.h"

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "TestStepCAF.h"
#include "SysWin.Messages.h"
#include "ocd.BRep.h"
#include "ocd.Quantity.h"
#include "ocd.StepCAFControl.h"
#include "ocd.TCollection.h"
#include "ocd.TDataStd.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.TopoDS.h"
#include "ocd.XCAFApp.h"
#include "ocd.XCAFDoc.h"

QV_RTTI_CLASS(QvStepAssembly, TQvStepAssembly) {}

TQvStepAssembly::TQvStepAssembly() : FGroups{{-1, ""}} {}

TQvStepAssembly::~TQvStepAssembly() = default;

int TQvStepAssembly::AddAssembly(int Parent, const std::string& Name) {
    QV_ASSERT(Parent >= 0 && Parent < static_cast<int>(FGroups.size()));
    FGroups.push_back({Parent, Name});
    return static_cast<int>(FGroups.size()) - 1;
}

void TQvStepAssembly::AddPart(const TTopoDS_Shape& Shape, TColor Color, const std::string& Name,
                              int Group) {
    QV_ASSERT(Group >= 0 && Group < static_cast<int>(FGroups.size()));
    FParts.push_back({Shape.Create_Copy(), Color, Name, Group});
}

namespace {
// The kernel's extended document for the time of one write.
class TDocument {
public:
    TDocument() {
        FApp = TXCAFApp_Application::GetApplication_Create();
        const auto format = TTCollection_ExtendedString::Create(std::string("MDTV-XCAF"), false);
        FDoc = &FApp->Application().NewDocument_Create(*format);
        const auto main = FDoc->Document().Create_Main();
        Shapes = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
        Colors = TXCAFDoc_DocumentTool::ColorTool_Create(*main);
    }
    ~TDocument() {
        Shapes.reset();
        Colors.reset();
        // A destructor passes nothing on: a document the kernel refuses to close is logged.
        try {
            FApp->Application().Close(*FDoc);
        } catch (const std::exception& e) {
            GlobalLogger().Warn("TQvStepAssembly: closing the document", e);
        }
    }
    THandle_TDocStd_Document& Doc() { return *FDoc; }
    std::unique_ptr<THandle_XCAFDoc_ShapeTool> Shapes;
    std::unique_ptr<THandle_XCAFDoc_ColorTool> Colors;

private:
    std::unique_ptr<THandle_XCAFApp_Application> FApp;
    THandle_TDocStd_Document* FDoc = nullptr;
};
} // namespace

namespace {
// The label of a shape the shape tool holds; every shape added is found again.
std::unique_ptr<TTDF_Label> LabelOf(TDocument& Doc, const TTopoDS_Shape& Shape) {
    auto label = Doc.Shapes->ShapeTool().Create_FindShape(Shape, false);
    if (label->IsNull()) {
        throw TQvStepAssembly::eSevere("TQvStepAssembly: a shape without its label");
    }
    return label;
}

// The writer takes a label's name as the product's name.
void SetName(TTDF_Label& Label, const std::string& Name) {
    if (!Name.empty()) {
        TTDataStd_Name::Set__Create(Label, *TTCollection_ExtendedString::Create(Name, true));
    }
}
} // namespace

std::vector<std::unique_ptr<TTopoDS_Compound>> TQvStepAssembly::GroupCompounds() const {
    // Groups from the last to the first: a group's children come after it, so every child
    // is complete when its parent takes it.
    const auto builder = TBRep_Builder::Create();
    std::vector<std::unique_ptr<TTopoDS_Compound>> groups;
    std::vector<int> filled(FGroups.size(), 0);
    for (std::size_t i = 0; i < FGroups.size(); ++i) {
        groups.push_back(TTopoDS_Compound::Create());
        builder->MakeCompound(*groups.back());
    }
    for (const TPart& p : FParts) {
        builder->Add(*groups[static_cast<std::size_t>(p.Group)], *p.Shape);
        ++filled[static_cast<std::size_t>(p.Group)];
    }
    for (std::size_t i = FGroups.size(); i-- > 1;) {
        if (filled[i] > 0) {
            const auto parent = static_cast<std::size_t>(FGroups[i].Parent);
            builder->Add(*groups[parent], *groups[i]);
            ++filled[parent];
        } else {
            groups[i].reset();
        }
    }
    return groups;
}

void TQvStepAssembly::SaveToFile(const std::string& FileName) const {
    const auto groups = GroupCompounds();
    TDocument doc;
    doc.Shapes->ShapeTool().Create_AddShape(*groups[0], true, true);
    for (std::size_t i = 1; i < groups.size(); ++i) {
        if (groups[i] && !FGroups[i].Name.empty()) {
            SetName(*LabelOf(doc, *groups[i]), FGroups[i].Name);
        }
    }
    float r, g, b;
    for (const TPart& p : FParts) {
        ColorToRGBFloats(p.Color, r, g, b);
        const auto color = TQuantity_Color::Create(r, g, b, Quantity_TOC_RGB);
        // On the part, not on its placed instance: readers take a part's own name and colour.
        const auto part = LabelOf(doc, *p.Shape);
        doc.Colors->ColorTool().SetColor(*part, *color, XCAFDoc_ColorGen);
        SetName(*part, p.Name);
    }
    // The coloured object's writer leaves names out; an assembly's parts are told by theirs.
    const auto writer = CreateColouredStepWriter();
    writer->SetNameMode(true);
    if (!writer->Perform(doc.Doc(), FileName)) {
        throw eMinor(TranslateFormat("STEP-Datei \"%s\" nicht geschrieben", {FileName}));
    }
    const std::string text = LoadFileBytes(FileName);
    const std::string encoded = EncodeStepText(text);
    if (encoded != text) {
        SaveFileBytesAtomic(FileName, encoded);
    }
}

std::string TQvStepAssembly::EncodeStepText(std::string_view Text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(Text.size());
    // The group open: 0 none, 2 or 4 its digits per character.
    int open = 0;
    const auto close = [&] {
        if (open) {
            r += "\\X0\\";
            open = 0;
        }
    };
    for (std::size_t pos = 0; pos < Text.size();) {
        const char32_t cp = NextCodePoint(Text, pos);
        if (cp < 0x80) {
            close();
            r.push_back(static_cast<char>(cp));
            continue;
        }
        const int digits = cp > 0xFFFF ? 8 : 4;
        if (open != digits / 2) {
            close();
            r += digits == 8 ? "\\X4\\" : "\\X2\\";
            open = digits / 2;
        }
        for (int k = digits - 1; k >= 0; --k) {
            r.push_back(Hex[(cp >> (4 * k)) & 0xF]);
        }
    }
    close();
    return r;
}
