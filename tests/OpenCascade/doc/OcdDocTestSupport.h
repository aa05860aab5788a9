// Test fixture of the document-framework wrappers: a new extended document of the kernel's
// extended application for every test, closed at its end, over the real bridge libraries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OcdShapeKernel.h"
#include "ocd.TCollection.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.XCAFApp.h"
#include "ocd.XCAFDoc.h"

class OcdDocFixture : public OcdShapeTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The storage format of extended documents.
    static std::unique_ptr<TTCollection_ExtendedString>
    Format(const std::string& name = "MDTV-XCAF");

    // The application object of the fixture's own handle; its cached document is Doc.
    TXCAFApp_Application& App() { return FApp->Application(); }
    THandle_TDocStd_Document& Doc() { return *FDoc; }
    // A new wrapper of the document's main label.
    std::unique_ptr<TTDF_Label> Main() { return FDoc->Document().Create_Main(); }

private:
    std::unique_ptr<THandle_XCAFApp_Application> FApp;
    THandle_TDocStd_Document* FDoc = nullptr;
};
