// Coloured STEP files through the kernel's extended documents.
#include "TestStepCAF.h"

#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "ocd.BRepAlgoAPI.h"
#include "ocd.StepCAFControl.h"
#include "ocd.TCollection.h"
#include "occ.utils.maker.h"
#include "occ.writer.h"

// Writes sample STEP files with and without colours. A coloured object wraps one extended document
// with a single part label, to which the shape tool attaches the shape and the colour tool the
// colour; saving passes the whole document to a writer. The test builds two boxes, saves them
// plain and coloured, cuts one from the other and saves the result in the same variants. GetShape
// also checks that document and object still agree, so the cut works on verified shapes.
QV_RTTI_CLASS(TestStepCAF, TOccColoredObject) {}
QV_RTTI_CLASS(TestStepCAF, TTestStepCAF) {}

// ---- TOccColoredObject

TOccColoredObject::TOccColoredObject() {
    FHApp = TXCAFApp_Application::GetApplication_Create();
    {
        const auto format = TTCollection_ExtendedString::Create(std::string("MDTV-XCAF"), false);
        FHDoc = &FHApp->Application().NewDocument_Create(*format);
    }
    // The extended application sets a new document up for shapes and colours at once.
    QV_ASSERT(TXCAFDoc_DocumentTool::IsXCAFDocument(*FHDoc));
    QV_ASSERT(FHDoc->Document().IsValid());
    QV_ASSERT(!FHDoc->Document().IsEmpty());
    {
        // Both tools are taken from the main label, so they work on the same document.
        const auto main = FHDoc->Document().Create_Main();
        FHST = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
        FHCT = TXCAFDoc_DocumentTool::ColorTool_Create(*main);
    }
    // The one label of this object: SetShape and SetColor write to it, and GetShape compares
    // against it.
    FPartLabel = FHST->ShapeTool().Create_NewShape();
}

TOccColoredObject::~TOccColoredObject() {
    // A destructor passes nothing on: a document the kernel refuses to close is logged.
    try {
        // Closed while the application and the tools are still held; the references are dropped
        // only afterwards.
        FHApp->Application().Close(*FHDoc);
    } catch (const std::exception& e) {
        GlobalLogger().Warn("TOccColoredObject: closing the document", e);
    }
    FHDoc = nullptr;
    FShape.reset();
    FHApp.reset();
    FHST.reset();
    FHCT.reset();
    FPartLabel.reset();
}

std::unique_ptr<TOccColoredObject> TOccColoredObject::Create() {
    return std::make_unique<TOccColoredObject>();
}

std::unique_ptr<TOccColoredObject> TOccColoredObject::Create(const TOccObject& _Box,
                                                             TQuantity_NameOfColor _Color) {
    auto result = Create();
    result->SetShapeFrom(_Box);
    result->SetColor(_Color);
    return result;
}

void TOccColoredObject::SetShapeFrom(const TOccObject& _Obj) {
    QV_ASSERT(_Obj.Shape());
    SetShape(*_Obj.Shape());
    // Must follow SetShape, which clears FOccShape.
    FOccShape = _Obj.Shape();
}

void TOccColoredObject::SetShape(const TTopoDS_Shape& Value) {
    // A bare shape replaces the part object's: GetShape must not check against that one.
    FOccShape = nullptr;
    FShape.reset();
    FHST->ShapeTool().SetShape(*FPartLabel, Value);
    // GetShape returns this copy, so a pointer taken from it ends with the next SetShape or with
    // the object.
    FShape = Value.Create_Copy();
}

void TOccColoredObject::SetColor(TQuantity_NameOfColor _Color) {
    const auto color = TQuantity_Color::Create(_Color);
    // The general colour applies to the part as a whole, not just to its surfaces or its curves.
    FHCT->ColorTool().SetColor(*FPartLabel, *color, XCAFDoc_ColorGen);
}

// Looks the part up in both directions before returning the copy: the source shape must lead to
// the part label, and the label must hold a shape equal to the source and to the copy. After a
// plain SetShape there is no source, so just the copy is compared.
TTopoDS_Shape* TOccColoredObject::GetShape() const {
    if (FOccShape) {
        const auto found = FHST->ShapeTool().Create_FindShape(*FOccShape, false);
        QV_ASSERT(found->IsEqual(*FPartLabel));
    }
    const auto held = TXCAFDoc_ShapeTool::Create_GetShape(*FPartLabel);
    if (FOccShape) {
        QV_ASSERT(held->IsEqual(*FOccShape));
    }
    if (FShape) {
        QV_ASSERT(held->IsEqual(*FShape));
    }
    return FShape.get();
}

// Colours are the one extra switched on; names, layers, properties and the rest stay out of the
// file.
std::unique_ptr<TSTEPCAFControl_Writer> CreateColouredStepWriter() {
    auto writer = TSTEPCAFControl_Writer::Create();
    writer->SetColorMode(true);
    writer->SetNameMode(false);
    writer->SetLayerMode(false);
    writer->SetPropsMode(false);
    writer->SetSHUOMode(false);
    writer->SetDimTolMode(false);
    writer->SetMaterialMode(false);
    return writer;
}

bool TOccColoredObject::SaveToFile(const std::string& _FileName) {
    // Each save gets its own writer, so an object can be saved again after a change, as Exec does
    // with the cut.
    return CreateColouredStepWriter()->Perform(*FHDoc, _FileName);
}

// ---- TTestStepCAF

TTestStepCAF::TTestStepCAF() {
    const TSysProjectManager* manager = GlobalProjectManager();
    // Without a project or main item FRootDir keeps its initial value.
    if (manager && manager->MainItem()) {
        FRootDir = manager->MainItem()->FilePath();
    }
}

void TTestStepCAF::Exec(const std::string& _FileName) {
    // Just the folder of the given name is used; the sample files have fixed names and land there.
    const std::string folder = ExtractFilePath(_FileName);
    const auto file = [&](const char* name) { return CombinePath(folder, name); };
    // The writers' results are not looked at: the files are samples for reading elsewhere.
    std::unique_ptr<TOccObject> box1, box2;
    QV_ASSERT(TOccMaker::MakeBox({10, 10, 10}, {20, 30, 40}, box1));
    box1->SaveToFile(file("Box1.stp"));
    auto colored1 = TOccColoredObject::Create(*box1, Quantity_NOC_RED);
    colored1->SaveToFile(file("Box1.red.stp"));

    QV_ASSERT(TOccMaker::MakeBox({20, 20, 20}, {20, 30, 40}, box2));
    box2->SaveToFile(file("Box2.stp"));
    auto colored2 = TOccColoredObject::Create(*box2, Quantity_NOC_BLUE1);
    colored2->SaveToFile(file("Box2.blue.stp"));

    // The second shape is subtracted from the first, so this is box 1 without the part it shares
    // with box 2.
    auto cut = TBRepAlgoAPI_Cut::Create(*colored1->GetShape(), *colored2->GetShape());
    TStepWriter::Execute(file("Box3.stp"), cut->Shape());

    auto colored3 = TOccColoredObject::Create();
    // The cut yields a bare shape and no part object, hence SetShape instead of SetShapeFrom.
    colored3->SetShape(cut->Shape());
    // Has to be saved before SetColor, since both files come from the same document.
    colored3->SaveToFile(file("Box3.nocolor.stp"));
    colored3->SetColor(Quantity_NOC_BEIGE);
    colored3->SaveToFile(file("Box3.beige.stp"));

    // The cut and the documents are released here, ahead of the boxes they were made from, which
    // live until the return.
    cut.reset();
    colored1.reset();
    colored2.reset();
    colored3.reset();
}

void TTestStepCAF::Execute(const std::string& _FileName) {
    TTestStepCAF test;
    test.Exec(_FileName);
}
