// The lathe project of the tests: the fixture "123.stp" with its folder copied beside a current
// project, messages answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FreeCadLatheModel.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

class TLatheTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The project's folder and the fixture's files in it.
    std::string Dir(const std::string& Name = std::string()) const;
    // The fixture's lathe folder "123/".
    std::string PartDir(const std::string& Name = std::string()) const;
    // Messages shown so far whose text holds Part.
    int ShownWith(const std::string& Part) const;
    // Copies the default lathe data of the resources into the application folders.
    void InstallLatheData() const;

    TTestAppFolders Folders{"QvLatheTest"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    std::string FProjectDir;
};

using TLatheModel = TFreeCadLatheModel;
using TLatheJob = TFreeCadLatheModel::TJob;

testing::AssertionResult NearPoint(const TVector3D& A, const TVector3D& B, double Tol);
