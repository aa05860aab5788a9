// Coloured STEP objects and the sample routine, read back through the extended documents'
// STEP reader and colour tool.
#include <sys/stat.h>

#include <optional>

#include "GeoBridge5.h"
#include "OcdDocTestSupport.h"
#include "QvTestSupport.h"
#include "TestStepCAF.h"
#include "occ.utils.maker.h"
#include "ocd.StepCAFControl.h"

namespace {
// Objects are checked in memory through their own document, saved files through Read, so a colour
// counts there only if it really reached the STEP file.
class TestStepCAF : public OcdDocFixture {
protected:
    // Holds plain values only, so a result stays usable after Read has closed the document it came
    // from.
    struct TRead {
        std::optional<TQuantity_NameOfColor> Color; // the general, surface or curve colour
        double Volume = 0;
    };

    // The file through the reader into a new extended document. The reader's transfer into a
    // document of the caller's is no member of the wrapper, so its export is called by name.
    TRead Read(const std::string& file) {
        TRead res;
        auto reader = TSTEPCAFControl_Reader::Create();
        // Colour mode has to be on before the transfer, which otherwise brings over the shapes
        // without their colours.
        reader->SetColorMode(true);
        EXPECT_EQ(IFSelect_RetDone, reader->ReadFile(file)) << file;
        auto app = TXCAFApp_Application::GetApplication_Create();
        THandle_TDocStd_Document& doc = app->Application().NewDocument_Create(*Format());
        TOcdEntry<STEPCAFControl_Reader_07_Transfer_fn> transfer;
        // The export is looked up in bridge library 5 under the reader's class name; the call then
        // passes the reader itself as first argument, as a member function would.
        TOcdBinder(5, "TSTEPCAFControl_Reader").Bind(transfer, "07_Transfer");
        EXPECT_NE(0, transfer(*reader, doc)) << file;
        auto main = doc.Document().Create_Main();
        auto colors = TXCAFDoc_DocumentTool::ColorTool_Create(*main);
        // Takes the first child of the shapes label, and false keeps FindChild from creating a
        // missing one. Further shapes in the file would go unnoticed.
        auto part = TXCAFDoc_DocumentTool::Create_ShapesLabel(*main)->Create_FindChild(1, false);
        auto color = TQuantity_Color::Create();
        // The first kind that yields a colour wins, so a general colour hides a surface or curve
        // colour. With none of the three, Color stays empty.
        for (auto type : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv}) {
            if (!res.Color && colors->ColorTool().GetColor(*part, type, *color)) {
                res.Color = color->Name_();
            }
        }
        res.Volume = OcdShapeKernel::Volume(*TXCAFDoc_ShapeTool::Create_GetShape(*part));
        // Closed last, since the labels, colours and shape read above all belong to this document.
        app->Application().Close(doc);
        return res;
    }

    // EXPECT_TRUE is used because gtest's ASSERT macros return without a value and so do not
    // compile in a function with a result.
    std::unique_ptr<TOccObject> Box(const TVector3D& corner) {
        std::unique_ptr<TOccObject> box;
        EXPECT_TRUE(TOccMaker::MakeBox(corner, {20, 30, 40}, box));
        return box;
    }
};

TEST_F(TestStepCAF, ColouredObjectsKeepDocumentsOfTheirOwn) {
    auto box1 = Box({10, 10, 10});
    auto box2 = Box({20, 20, 20});
    auto red = TOccColoredObject::Create(*box1, Quantity_NOC_RED);
    auto blue = TOccColoredObject::Create(*box2, Quantity_NOC_BLUE1);
    // The underlying document pointers are compared, as two distinct wrappers alone would not
    // prove two documents.
    EXPECT_NE(red->Document().Document().CppPtr(), blue->Document().Document().CppPtr());
    struct TCase {
        const char* Why;
        TOccColoredObject& Object;
        TOccObject& Box;
        TQuantity_NameOfColor Color;
    };
    // The cases hold references, so the boxes and coloured objects must stay alive through the
    // loop.
    for (const TCase& c : {TCase{"red", *red, *box1, Quantity_NOC_RED},
                           TCase{"blue", *blue, *box2, Quantity_NOC_BLUE1}}) {
        SCOPED_TRACE(c.Why);
        EXPECT_TRUE(TXCAFDoc_DocumentTool::IsXCAFDocument(c.Object.Document()));
        ASSERT_TRUE(c.Object.GetShape());
        // IsEqual also demands the same location and orientation, so a moved or rebuilt box of
        // equal size would fail here.
        EXPECT_TRUE(c.Object.GetShape()->IsEqual(*c.Box.Shape()));
        auto colors =
            TXCAFDoc_DocumentTool::ColorTool_Create(*c.Object.Document().Document().Create_Main());
        auto color = TQuantity_Color::Create();
        ASSERT_TRUE(colors->ColorTool().GetColor(c.Object.PartLabel(), XCAFDoc_ColorGen, *color));
        EXPECT_EQ(c.Color, color->Name_());
    }
}

TEST_F(TestStepCAF, PartLabelThatLostItsShapeFailsTheCheck) {
    auto box = Box({0, 0, 0});
    auto object = TOccColoredObject::Create(*box, Quantity_NOC_RED);
    auto other = OcdShapeKernel::Box(0, 0, 0, 1, 2, 3);
    auto tools =
        TXCAFDoc_DocumentTool::ShapeTool_Create(*object->Document().Document().Create_Main());
    // Changes the label directly through the shape tool, bypassing the object, so GetShape finds a
    // shape there that is not its part's and raises the assertion.
    tools->ShapeTool().SetShape(object->PartLabel(), *other);
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { object->GetShape(); }));
}

TEST_F(TestStepCAF, BareShapeReplacesThePartObjects) {
    auto box = Box({0, 0, 0});
    auto object = TOccColoredObject::Create(*box, Quantity_NOC_RED);
    auto other = OcdShapeKernel::Box(0, 0, 0, 1, 2, 3);
    // Unlike a change made on the label alone, replacing the shape through the object keeps
    // GetShape working; the new volume is 1 * 2 * 3 = 6.
    object->SetShape(*other);
    TTopoDS_Shape* shape = nullptr;
    ASSERT_NO_THROW(shape = object->GetShape());
    EXPECT_TRUE(shape->IsEqual(*other));
    EXPECT_NEAR(6.0, OcdShapeKernel::Volume(*shape), 1e-9);
}

TEST_F(TestStepCAF, SaveReportsAFailedWriteByItsResult) {
    TTempFolder tmp;
    // The box is a temporary that is gone after this statement, so both saves below work without
    // it.
    auto object = TOccColoredObject::Create(*Box({0, 0, 0}), Quantity_NOC_RED);
    EXPECT_TRUE(object->SaveToFile(tmp / "red.stp"));
    // A missing folder must give false; an exception would fail the test as well.
    EXPECT_FALSE(object->SaveToFile(tmp / "no-such-folder/red.stp"));
}

TEST_F(TestStepCAF, ExecuteWritesTheSamplesBesideTheGivenFile) {
    TTempFolder tmp;
    // The given name only selects the folder: the samples appear beside it and Cut.stp itself is
    // not written, as the last check confirms.
    TTestStepCAF::Execute(tmp / "Cut.stp");
    struct TCase {
        const char* File;
        std::optional<TQuantity_NameOfColor> Color;
        double Volume;
    };
    // In the order of writing; the plain files come from the part objects' own writer.
    const TCase cases[] = {
        {"Box1.stp", std::nullopt, 24000},
        {"Box1.red.stp", Quantity_NOC_RED, 24000},
        {"Box2.stp", std::nullopt, 24000},
        {"Box2.blue.stp", Quantity_NOC_BLUE1, 24000},
        {"Box3.stp", std::nullopt, 18000},
        {"Box3.nocolor.stp", std::nullopt, 18000},
        {"Box3.beige.stp", Quantity_NOC_BEIGE, 18000},
    };
    // Starts at zero so that the first file passes the order check.
    struct timespec previous {};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        struct stat st {};
        ASSERT_EQ(0, stat((tmp / c.File).c_str(), &st));
        // Seconds and nanoseconds are joined into one integer, so 2 s and 5 ns become 2000000005.
        // Equal times are allowed, because files written in quick succession can share a
        // timestamp.
        EXPECT_LE(previous.tv_sec * 1000000000LL + previous.tv_nsec,
                  st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
        previous = st.st_mtim;
        const TRead read = Read(tmp / c.File);
        // An empty optional equals only another empty one, so the plain and nocolor files fail if
        // any of the three colour kinds is found.
        EXPECT_EQ(c.Color, read.Color);
        EXPECT_NEAR(c.Volume, read.Volume, 1e-6);
    }
    struct stat st {};
    EXPECT_NE(0, stat((tmp / "Cut.stp").c_str(), &st));
}

TEST_F(TestStepCAF, ReaderGivesOneDocumentHandleForBothFileNames) {
    TTempFolder tmp;
    auto object = TOccColoredObject::Create(*Box({0, 0, 0}), Quantity_NOC_RED);
    ASSERT_TRUE(object->SaveToFile(tmp / "red.stp"));
    auto reader = TSTEPCAFControl_Reader::Create();
    // Starts as true so that the false expected below must have been written by the call.
    bool done = true;
    THandle_TDocStd_Document& first = reader->Perform_Create(tmp / "red.stp", done);
    // The bridge has no document to transfer into: an empty handle, and false.
    EXPECT_FALSE(done);
    EXPECT_TRUE(first.IsNull());
    const auto name = TTCollection_AsciiString::Create(tmp / "red.stp");
    THandle_TDocStd_Document& second = reader->Perform_Create(*name, done);
    // Compares addresses: both overloads return the very same handle object, so a later call
    // reuses what an earlier reference points to.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TOpenCascadeReference::hOwned, second.State());
}

TEST_F(TestStepCAF, RoutineKnowsNoProjectFolderWithoutAProject) {
    EXPECT_EQ("", TTestStepCAF().RootDir());
}
} // namespace
