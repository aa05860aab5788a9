// Coloured STEP files through the kernel's extended documents: one shape with one colour in a
// document of its own, and the developer routine that writes plain and coloured samples.
#pragma once

#include <memory>
#include <string>

#include "SysBase.h"
#include "occ.classes.h"
#include "ocd.Quantity.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.TopoDS.h"
#include "ocd.XCAFApp.h"
#include "ocd.XCAFDoc.h"

class TSTEPCAFControl_Writer;

// A writer of coloured STEP files: colours on, the other attributes off.
std::unique_ptr<TSTEPCAFControl_Writer> CreateColouredStepWriter();

class TOccColoredObject : public TObject {
    QV_CLASS(TOccColoredObject, TObject)
public:
    // A document of its own in the kernel's extended application, with an empty part label.
    TOccColoredObject();
    // Closes the document.
    ~TOccColoredObject() override;
    TOccColoredObject(const TOccColoredObject&) = delete;
    TOccColoredObject& operator=(const TOccColoredObject&) = delete;

    static std::unique_ptr<TOccColoredObject> Create();
    // The part object's shape in the given colour; the part object must outlive the result.
    static std::unique_ptr<TOccColoredObject> Create(const TOccObject& _Box,
                                                     TQuantity_NameOfColor _Color);

    // The part object's shape, remembered (borrowed) for the checks of GetShape.
    void SetShapeFrom(const TOccObject& _Obj);
    // Puts Value on the part label and keeps a copy of it; the part object is forgotten.
    void SetShape(const TTopoDS_Shape& Value);
    void SetColor(TQuantity_NameOfColor _Color);
    // The object's copy (null before the first SetShape), valid until the next SetShape; asserts
    // that the document still holds it on the part label.
    TTopoDS_Shape* GetShape() const;
    // The document as STEP with its colours; false when the kernel could not transfer or write.
    bool SaveToFile(const std::string& _FileName);

    // The object's document, the application's cached handle.
    THandle_TDocStd_Document& Document() const { return *FHDoc; }
    const TTDF_Label& PartLabel() const { return *FPartLabel; }

private:
    const TTopoDS_Shape* FOccShape = nullptr;
    std::unique_ptr<TTopoDS_Shape> FShape;
    std::unique_ptr<THandle_XCAFApp_Application> FHApp;
    THandle_TDocStd_Document* FHDoc = nullptr;
    std::unique_ptr<THandle_XCAFDoc_ShapeTool> FHST;
    std::unique_ptr<THandle_XCAFDoc_ColorTool> FHCT;
    std::unique_ptr<TTDF_Label> FPartLabel;
};

// Writes Box1.stp, Box1.red.stp, Box2.stp, Box2.blue.stp, Box3.stp (box 1 cut by box 2),
// Box3.nocolor.stp and Box3.beige.stp, in this order, into the folder of a given file.
class TTestStepCAF : public TObject {
    QV_CLASS(TTestStepCAF, TObject)
public:
    // Remembers the folder of the project's main file (empty without one).
    TTestStepCAF();

    void Exec(const std::string& _FileName);
    static void Execute(const std::string& _FileName);

    const std::string& RootDir() const { return FRootDir; }

private:
    std::string FRootDir;
};
