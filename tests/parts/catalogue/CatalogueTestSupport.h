// The checks of the catalogue part kinds: a part created by class name from its creation text,
// compared with a row of its box, docking points, pick corners and written section; a drawing
// fixture with the trace kernel and a configuration table of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QvBase.h"
#include "SolidsTestSupport.h"
#include "TestAppFolders.h"

// One part kind made from one creation text, and what it must be.
struct TPartCase {
    const char* Why;
    const char* Class;
    const char* Text;
    TVector3D Min, Max;
    TVector3D StackPlus, StackMinus;
    std::vector<TVector3D> Corners;
    // "Typ" first ("" when the kind writes none), then further keys of the section.
    std::vector<std::pair<std::string, std::string>> Keys;
};

// The part of that class from the text; an unknown class fails the test that asks.
std::unique_ptr<TQvElement> CreatePart(const std::string& Class, const std::string& Text);
// The local pick corners the element makes.
std::vector<TVector3D> PickCorners(TQvElement& E);
// The element's section as written into a project file, read back through an ini file.
std::string WrittenKey(TQvElement& E, const std::string& Key);
// Box, docking points and corners within 1e-6, the section's keys as given.
testing::AssertionResult IsPart(TQvElement& E, const TPartCase& C);
testing::AssertionResult NearVec(const TVector3D& A, const TVector3D& B, double Eps = 1e-6);

// The article rows of the tests: feet 240201 (24 x 4) and 240205 (39 x 8), the high crane eye
// 240211, the tuning blocks 222102, 224102, 225102, the adapter pair 280131, the ring pressure
// pieces 80451 (D/2) and 250105 (19), the small fork 715634, the shifted fork 886078 and the
// extensions 899452 (row 1) and 250113 (row 5).
extern const char* const TestKitTables;

class TCatalogueTest : public TSolidsDrawTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the resources' table by Text ("" removes it) and reads it again.
    void UseKitTables(const std::string& Text);
    TTestAppFolders Folders{"Qv-Tessaro-Catalogue"};
};

// The eight corners of a box in the element model's order.
std::vector<TVector3D> BoxCorners(double X0, double Y0, double Z0, double X1, double Y1, double Z1);
// Corner lists joined.
std::vector<TVector3D> operator+(std::vector<TVector3D> A, const std::vector<TVector3D>& B);

class TQvFlaeche;
class TQvKoerper;
// "Class Name" of each child of a container, joined by ", "; "<no container>" for a leaf.
std::string ChildList(TQvElement& E);
// Child I of a container as a plate body; a child of another class throws.
TQvKoerper& PlateBodyAt(TQvElement& E, int I);
// The bores, studs and texts of a face in plate coordinates: "bore x y r t closed|open",
// "stud x y r h", "text x y h <text>" (three decimals).
std::vector<std::string> FaceFeatures(TQvFlaeche* F);
// The element's global box within 1e-3.
testing::AssertionResult HasGlobalBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max);
