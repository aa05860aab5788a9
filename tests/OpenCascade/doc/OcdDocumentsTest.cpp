// Standard documents made by the extended application, their labels, the application's
// cached document handles and the release of the cells that hold documents.
#include "OcdDocTestSupport.h"

namespace {
class OcdDocuments : public OcdDocFixture {};

TEST_F(OcdDocuments, ExtendedDocumentIsReadyAtOnce) {
    EXPECT_TRUE(TXCAFDoc_DocumentTool::IsXCAFDocument(Doc()));
    EXPECT_TRUE(Doc().Document().IsValid());
    EXPECT_FALSE(Doc().Document().IsEmpty());
    EXPECT_TRUE(Doc().Document().Create_StorageFormat()->IsEqual(*Format()));
    // Every main label wrapper is a label of its own; freeing one changes nothing.
    auto main1 = Main();
    auto main2 = Main();
    EXPECT_TRUE(main1->IsEqual(*main2));
    main1.reset();
    EXPECT_FALSE(main2->IsNull());
    EXPECT_FALSE(Doc().Document().IsEmpty());
    // The document found through a label is the one that gave it.
    auto found = TTDocStd_Document::Get_Create(*main2);
    EXPECT_EQ(TOpenCascadeReference::hOwned, found->State());
    EXPECT_EQ(Doc().Document().CppPtr(), found->Document().CppPtr());
}

TEST_F(OcdDocuments, NewDocumentRepointsTheApplicationsOneHandle) {
    auto app = TXCAFApp_Application::GetApplication_Create();
    TTDocStd_Application& object = app->Application();
    const int before = object.NbDocuments();
    THandle_TDocStd_Document& first = object.NewDocument_Create(*Format());
    const uintptr_t firstDoc = first.Document().CppPtr();
    // A handle of its own on the first document, to close it afterwards.
    auto keep = TTDocStd_Document::Get_Create(*first.Document().Create_Main());
    THandle_TDocStd_Document& second = object.NewDocument_Create(*Format());
    EXPECT_EQ(&first, &second);
    EXPECT_NE(firstDoc, second.Document().CppPtr());
    // The first one stays open in the application.
    EXPECT_EQ(before + 2, object.NbDocuments());
    EXPECT_EQ(firstDoc, keep->Document().CppPtr());
    EXPECT_TRUE(keep->Document().IsValid());
    object.Close(*keep);
    object.Close(second);
    EXPECT_EQ(before, object.NbDocuments());
}

TEST_F(OcdDocuments, ApplicationAccessorsKeepTheirChildren) {
    auto app = TXCAFApp_Application::GetApplication_Create();
    TXCAFApp_Application& first = app->Application();
    THandle_TDocStd_Document& doc = first.NewDocument_Create(*Format());
    TXCAFApp_Application& second = app->Application();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(doc.Document().IsValid());
    EXPECT_EQ(&doc, &second.NewDocument_Create(*Format()));
    second.Close(doc);
    // The document's view of its own handle on its application, and that handle's child.
    TCDM_Document& view = Doc().Document();
    THandle_CDM_Application& owner = view.Application();
    TCDM_Application& ownerObject = owner.Application();
    EXPECT_EQ(&owner, &view.Application());
    EXPECT_EQ(&ownerObject, &owner.Application());
    EXPECT_EQ(App().CppPtr(), ownerObject.CppPtr());
    EXPECT_EQ(TOpenCascadeReference::hAssigned, owner.State());
}

TEST_F(OcdDocuments, DocumentWrapperFreesItsCachedChildrenOnly) {
    {
        TTDocStd_Document view;
        view.CreateInstance(Doc().Document().CppPtr(), false);
        EXPECT_FALSE(view.Application().IsNull());
        bool same = false;
        THandle_CDM_Document& alternative = view.GetAlternativeDocument_Create(*Format(), same);
        // The kernel answers with the document itself for its own format.
        EXPECT_TRUE(same);
        EXPECT_EQ(view.CppPtr(), alternative.Document().CppPtr());
        EXPECT_EQ(TOpenCascadeReference::hOwned, alternative.State());
    }
    // The document's own handle on its application stays.
    EXPECT_FALSE(Doc().Document().Application().IsNull());
    EXPECT_TRUE(Doc().Document().IsValid());
}

TEST_F(OcdDocuments, FreeHandleOfNullReturnsAtOnce) {
    EXPECT_NO_THROW(THandle_CDM_Document::FreeHandle(0));
    EXPECT_NO_THROW(TCDM_Document::FreeHandle(0));
    EXPECT_NO_THROW(THandle_TDocStd_Document::FreeHandle(0));
}

TEST_F(OcdDocuments, MembersTheKernelLacksRaise) {
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { Doc().Document().Presentation(); }));
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { TQuantity_Color::Test(); }));
}

// Every cell on a document goes back: a document made, found through its labels (also as a
// handle of the base class), asked for its alternative and closed is freed with the
// application's next document.
TEST_F(OcdDocuments, ClosedDocumentsAreFreed) {
    auto app = TXCAFApp_Application::GetApplication_Create();
    const auto churn = [&] {
        for (int i = 0; i < 40; ++i) {
            THandle_TDocStd_Document& doc = app->Application().NewDocument_Create(*Format());
            auto main = doc.Document().Create_Main();
            auto found = TTDocStd_Document::Get_Create(*main);
            bool same = false;
            found->Document().GetAlternativeDocument_Create(*Format(), same);
            auto base = THandle_CDM_Document::CreateAsClass(*found);
            auto tool = TXCAFDoc_DocumentTool::ShapeTool_Create(*main);
            bool attr = false;
            main->FindAttribute_Create(TXCAFDoc_DocumentTool::GetID(), attr);
            app->Application().Close(*found);
        }
    };
    churn();
    const long long before = HeapInUse();
    churn();
    const long long after = HeapInUse();
    if (before >= 0) {
        EXPECT_LT(after - before, 16 * 1024) << "closed documents stay alive";
    }
}
} // namespace
