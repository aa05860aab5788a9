// Colours and the shape and colour tools of an extended document.
#include <cstring>

#include "OcdDocTestSupport.h"
#include "ocd.Quantity.h"

namespace {
// Writes colours and shapes through one wrapper and reads them back through another. Both tools
// are reached from the document's main label and work on labels of that document, so what they set
// stays with the document and not with the tool's wrapper. The colour test needs a shape label
// first, then sets a colour on it and queries it by colour kind.
class OcdXCAF : public OcdDocFixture {};

TEST_F(OcdXCAF, ColourOfAName) {
    auto red = TQuantity_Color::Create(Quantity_NOC_RED);
    // The bridge keeps sRGB components, converted from the kernel's linear ones.
    EXPECT_NEAR(1.0, red->Red(), 1e-6);
    EXPECT_NEAR(0.0, red->Green(), 1e-6);
    EXPECT_NEAR(0.0, red->Blue(), 1e-6);
    EXPECT_EQ(Quantity_NOC_RED, red->Name_());
    EXPECT_STREQ("RED", TQuantity_Color::StringName(Quantity_NOC_RED));
    // The names the program uses cross in the bridge's numbering.
    EXPECT_EQ(16, static_cast<int>(Quantity_NOC_BEIGE));
    EXPECT_EQ(22, static_cast<int>(Quantity_NOC_BLUE1));
    EXPECT_EQ(412, static_cast<int>(Quantity_NOC_RED));
    EXPECT_EQ(Quantity_NOC_BLUE1, TQuantity_Color::Create(Quantity_NOC_BLUE1)->Name_());
}

TEST_F(OcdXCAF, ColourWithAlphaHasTwoCachedChildren) {
    auto red = TQuantity_Color::Create(Quantity_NOC_RED);
    auto rgba = TQuantity_ColorRGBA::Create(*red, 0.5f);
    TQuantity_Color& get = rgba->GetRGB();
    EXPECT_EQ(&get, &rgba->GetRGB());
    EXPECT_EQ(TOpenCascadeReference::hAssigned, get.State());
    // Each getter caches a wrapper of its own, so the two addresses differ while both point at the
    // one kernel colour inside rgba.
    TQuantity_Color& change = rgba->ChangeRGB();
    EXPECT_NE(&get, &change);
    EXPECT_EQ(get.CppPtr(), change.CppPtr());
    EXPECT_TRUE(get.IsEqual(*red));
    // 0.5 has an exact float form, so plain equality holds without a tolerance.
    EXPECT_EQ(0.5f, rgba->Alpha());
}

TEST_F(OcdXCAF, ShapeSetOnANewLabelIsFoundAgain) {
    auto main = Main();
    auto tools = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
    TXCAFDoc_ShapeTool& tool = tools->ShapeTool();
    auto label = tool.Create_NewShape();
    EXPECT_TRUE(label->Create_Father()->IsEqual(*TXCAFDoc_DocumentTool::Create_ShapesLabel(*main)));
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    tool.SetShape(*label, *box);
    EXPECT_TRUE(TXCAFDoc_ShapeTool::Create_GetShape(*label)->IsEqual(*box));
    EXPECT_TRUE(tool.Create_FindShape(*box, false)->IsEqual(*label));
    EXPECT_TRUE(TXCAFDoc_ShapeTool::IsShape(*label));
    // The document keeps the tool when its handle wrapper goes.
    tools.reset();
    auto again = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
    EXPECT_TRUE(again->ShapeTool().Create_FindShape(*box, false)->IsEqual(*label));
}

TEST_F(OcdXCAF, ColourSetOnALabelIsReadBack) {
    auto main = Main();
    auto shapes = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
    auto colors = TXCAFDoc_DocumentTool::ColorTool_Create(*main);
    TXCAFDoc_ColorTool& tool = colors->ColorTool();
    // The colour tool leads to the same kernel shape tool that the document gives, so labels made
    // by one can be used with the other.
    EXPECT_EQ(shapes->ShapeTool().CppPtr(), tool.ShapeTool().ShapeTool().CppPtr());
    auto label = shapes->ShapeTool().Create_NewShape();
    auto color = TQuantity_Color::Create();
    // A new label has no colour yet; this false result shows that the later true comes from
    // SetColor.
    EXPECT_FALSE(tool.GetColor(*label, XCAFDoc_ColorGen, *color));
    tool.SetColor(*label, *TQuantity_Color::Create(Quantity_NOC_BLUE1), XCAFDoc_ColorGen);
    ASSERT_TRUE(tool.GetColor(*label, XCAFDoc_ColorGen, *color));
    EXPECT_EQ(Quantity_NOC_BLUE1, color->Name_());
    EXPECT_TRUE(tool.IsSet(*label, XCAFDoc_ColorGen));
    // Colour kinds are kept apart: a general colour does not count as a surface colour.
    EXPECT_FALSE(tool.IsSet(*label, XCAFDoc_ColorSurf));
}
} // namespace
