// A STEP file of the exports read back through the kernel's reader of extended documents: every
// part (a label that holds a shape, no assembly) with its colour, solids and volume; and the
// test base that starts the kernel's wrappers for it.
#pragma once

#include <string>
#include <vector>

#include "OcdDocModules.h"
#include "OcdShapeKernel.h"
#include "SysColors.h"

// The kernel's shape and document wrappers started around a test suite.
class TOcdDocumentsTest : public OcdShapeTest {
protected:
    static void SetUpTestSuite() {
        OcdShapeTest::SetUpTestSuite();
        InitializeOcdDocModules();
    }
    static void TearDownTestSuite() {
        FinalizeOcdDocModules();
        OcdShapeTest::TearDownTestSuite();
    }
};

struct TStepPart {
    bool HasColor = false;
    TColor Color = 0;
    int Solids = 0;
    double Volume = 0;
};

struct TStepRead {
    bool Read = false;
    int Assemblies = 0;
    std::vector<TStepPart> Parts;
    double Volume() const;
    int Solids() const;
    // One line a part, for the messages of failed checks.
    std::string Describe() const;
};

TStepRead ReadStepParts(const std::string& FileName);

// A physical part of the part list "Qv.txt": a row with dimensions (reference points have
// none), its volume the product of the dimensions.
struct TBomPart {
    std::string Name, Farbe;
    double Volume = 0;
};
std::vector<TBomPart> PhysicalParts(const std::string& PartList);
