// A STEP file of the exports read back through the kernel's reader of extended documents: every
// part (a label that holds a shape, no assembly) with its name, colour, solids and volume; and the
// test base that starts the kernel's wrappers for it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    std::string Name;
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

// The nodes of a STEP file's tree: each assembly and part by the indices of the components down
// to it, the root assembly's components first, as the kernel's compound of the file nests them;
// a part with its volume, by which the two trees are held to each other.
struct TStepNode {
    std::string Name;
    bool Part = false;
    double Volume = 0;
};
using TStepTree = std::map<std::vector<int>, TStepNode>;
TStepTree ReadStepTree(const std::string& FileName);

// A colour read back against the one written: channels pass through the kernel's
// floating-point colours, one step either way.
testing::AssertionResult NearColor(TColor Got, TColor Want);

// A physical part of the part list "Qv.txt": a row with dimensions (reference points have
// none), its volume the product of the dimensions.
struct TBomPart {
    std::string Name;
    int Farbe = 0, Layer = 0;
    double Volume = 0;
};
std::vector<TBomPart> PhysicalParts(const std::filesystem::path& PartList);
