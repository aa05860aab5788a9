// The fixture of the structure-creator tests: a builder model whose frame values a test sets
// by hand, its design, application folders and a recording UI hook, with helpers that place
// cuboids by their lower corner and check where elements lie.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BaseModelObjects.h"
#include "ModelQv.h"
#include "QvQuader.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

class TCreatorModel : public TModelQv {
public:
    void SetFrameValues(TQvProfile Basis, double Profilweite, double Raster, int NRaster = 0) {
        FBasisprofil = Basis;
        FQuaderProfilweite = Profilweite;
        FRastermassRahmen = Raster;
        FRahmenNRaster = NRaster;
    }
    void SetPlattenprofil(TQvProfile P) { FPlattenprofil = P; }
    void SetSizing(const TVector3D& MinSize, double RasterKonsolen) {
        FMinSize = MinSize;
        FRastermassKonsolen = RasterKonsolen;
    }
    void SetRahmenCalcDimPos() { FRahmenCalc = BaseModelObjects::cDimPos; }
};

class CreatorTest : public testing::Test {
protected:
    // The cuboids ask the article database, which the kernel tests' start leaves out.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // A cuboid of the main line along Axis with its lower corner at Lo, added to C.
    static TQvQuader& Cuboid(TQvContainer& C, const std::string& Name, double Length, TQvAlign Axis,
                             const TVector3D& Lo, TQvProfile Profil = apQv25D);
    // A plain box element from Lo to Hi.
    static TQvElement& Block(TQvContainer& C, const std::string& Name, const TVector3D& Lo,
                             const TVector3D& Hi);
    // The kit's tables, which hold the connectors' and inserts' article numbers.
    static void CopyKitTables();

    TTestAppFolders Folders{"Qv-Tessaro-Creators"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    TBaseModel Base;
    TCreatorModel M;
};

// E's extent along A is Lo..Hi (within 1e-6).
testing::AssertionResult Spans(TQvElement& E, TQvAlign A, double Lo, double Hi);
// The names of the children of C in order, joined by " ".
std::string Names(const TQvContainer& C);
// The first child of C named Name, or null.
TQvElement* Named(const TQvContainer& C, const std::string& Name);
// A and B agree within 1e-6 in every coordinate.
bool Near(const TVector3D& A, const TVector3D& B);
// E's position is P (within 1e-6).
testing::AssertionResult At(TQvElement* E, const TVector3D& P);

// Builder logs 1 and 2 opened for a test; Log gives the lines added since the last call.
class TOpenBuilderLogs {
public:
    TOpenBuilderLogs();
    ~TOpenBuilderLogs();
    std::string Log(int Which = 1);

private:
    int FStart[2] = {0, 0};
};
