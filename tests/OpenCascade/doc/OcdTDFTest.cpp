// Labels, attributes and their handles on a real extended document.
#include "OcdDocTestSupport.h"

namespace {
class OcdTDF : public OcdDocFixture {};

TEST_F(OcdTDF, LabelsOfTheTreeAndTheirValues) {
    EXPECT_TRUE(TTDF_Label::Create()->IsNull());
    auto main = Main();
    auto child = main->Create_FindChild(7, true);
    ASSERT_FALSE(child->IsNull());
    EXPECT_EQ(7, child->Tag());
    EXPECT_TRUE(child->Create_Father()->IsEqual(*main));
    EXPECT_TRUE(child->IsDescendant(*main));
    // A label wrapper is a value: freeing it leaves the tree and its attributes.
    auto shapes = TXCAFDoc_DocumentTool::Create_ShapesLabel(*main);
    const int children = main->NbChildren();
    child.reset();
    main->Create_Root().reset();
    EXPECT_FALSE(main->Create_FindChild(7, false)->IsNull());
    EXPECT_EQ(children, main->NbChildren());
    EXPECT_TRUE(shapes->IsAttribute(TXCAFDoc_ShapeTool::GetID()));
}

TEST_F(OcdTDF, FindAttributeGivesTheLabelsOneCachedHandle) {
    // The shapes label carries the shape tool, not the colour tool.
    auto shapes = TXCAFDoc_DocumentTool::Create_ShapesLabel(*Main());
    bool found = true;
    THandle_TDF_Attribute& missing =
        shapes->FindAttribute_Create(TXCAFDoc_ColorTool::GetID(), found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(missing.IsNull());
    // Both overloads and every call give the same child, showing the latest result.
    struct TCase {
        const char* Why;
        bool WithTransaction;
    };
    for (const TCase& c : {TCase{"by GUID", false}, TCase{"by GUID and transaction", true}}) {
        SCOPED_TRACE(c.Why);
        found = false;
        THandle_TDF_Attribute& tool =
            c.WithTransaction ? shapes->FindAttribute_Create(TXCAFDoc_ShapeTool::GetID(), 0, found)
                              : shapes->FindAttribute_Create(TXCAFDoc_ShapeTool::GetID(), found);
        EXPECT_EQ(&missing, &tool);
        EXPECT_TRUE(found);
        ASSERT_FALSE(tool.IsNull());
        EXPECT_TRUE(THandle_XCAFDoc_ShapeTool::IsClass(tool));
        EXPECT_EQ(TXCAFDoc_ShapeTool::GetID(), tool.Attribute().ID());
        EXPECT_TRUE(tool.Attribute().Create_Label_()->IsEqual(*shapes));
    }
    shapes->FindAttribute_Create(TXCAFDoc_ColorTool::GetID(), found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(missing.IsNull());
}

TEST_F(OcdTDF, HandleAccessorChildSurvivesASecondCall) {
    auto shapes = TXCAFDoc_DocumentTool::Create_ShapesLabel(*Main());
    bool found = false;
    THandle_TDF_Attribute& tool = shapes->FindAttribute_Create(TXCAFDoc_ShapeTool::GetID(), found);
    ASSERT_TRUE(found);
    TTDF_Attribute& first = tool.Attribute();
    // The accessor's own cached child is kept when the accessor points at the same object.
    THandle_TDF_Attribute& grandchild =
        first.FindAttribute_Create(TXCAFDoc_ShapeTool::GetID(), found);
    const uintptr_t cell = grandchild.CppPtr();
    TTDF_Attribute& second = tool.Attribute();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(cell, grandchild.CppPtr());
    EXPECT_TRUE(THandle_XCAFDoc_ShapeTool::IsClass(grandchild));
}

TEST_F(OcdTDF, DownCastsOfHandles) {
    auto tool = TXCAFDoc_DocumentTool::ShapeTool_Create(*Main());
    auto attribute = THandle_TDF_Attribute::Create(tool->ShapeTool());
    // Another class: no wrapper, and the handle given stays as it was.
    std::unique_ptr<THandle_XCAFDoc_ColorTool> color = THandle_XCAFDoc_ColorTool::Create(nullptr);
    EXPECT_FALSE(THandle_XCAFDoc_ColorTool::TryCreateAsClass(*tool, color));
    EXPECT_FALSE(color);
    std::unique_ptr<THandle_XCAFDoc_ShapeTool> shape;
    ASSERT_TRUE(THandle_XCAFDoc_ShapeTool::TryCreateAsClass(*attribute, shape));
    EXPECT_EQ(tool->ShapeTool().CppPtr(), shape->ShapeTool().CppPtr());
    // A nil wrapper makes an empty handle, and an empty handle casts to an empty handle.
    auto empty = THandle_TDF_Attribute::Create(nullptr);
    EXPECT_TRUE(empty->IsNull());
    EXPECT_FALSE(THandle_XCAFDoc_ShapeTool::IsClass(*empty));
    EXPECT_TRUE(THandle_XCAFDoc_ShapeTool::CreateAsClass(*empty)->IsNull());
}

TEST_F(OcdTDF, HandleKeepsAnAttributeWhoseOwningWrapperIsFreed) {
    auto owner = TXCAFDoc_ShapeTool::Create();
    ASSERT_EQ(TOpenCascadeReference::hOwned, owner->State());
    auto handle = THandle_TDF_Attribute::Create(*owner);
    EXPECT_EQ(TOpenCascadeReference::hAssigned, owner->State());
    const uintptr_t object = owner->CppPtr();
    owner.reset();
    ASSERT_EQ(object, handle->Attribute().CppPtr());
    EXPECT_EQ(TXCAFDoc_ShapeTool::GetID(), handle->Attribute().ID());
    EXPECT_TRUE(THandle_XCAFDoc_ShapeTool::IsClass(*handle));
    EXPECT_TRUE(handle->Attribute().Create_Label_()->IsNull());
}
} // namespace
