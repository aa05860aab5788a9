// The lathe project of the tests.
#include "LatheTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "QvTestSupport.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

// The copy is recursive because the fixture has a folder "123" with files of its own.
void TLatheTest::SetUp() {
    FProjectDir = Folders.ProjectFolder();
    fs::copy(JoinPath(TestDataDir(), "lathe"), FProjectDir, fs::copy_options::recursive);
}

// The project folder is static and would still name this test's folder in the next test.
void TLatheTest::TearDown() {
    TFreeCadLatheModel::TProjectFiles::SetProjectFolder(std::string());
}

std::string TLatheTest::Dir(const std::string& Name) const {
    return Name.empty() ? FProjectDir : JoinPath(FProjectDir, Name);
}

std::string TLatheTest::PartDir(const std::string& Name) const {
    return Name.empty() ? Dir("123") : JoinPath(Dir("123"), Name);
}

// Counts messages, not matches: a text that holds Part twice adds 1.
int TLatheTest::ShownWith(const std::string& Part) const {
    int n = 0;
    for (const auto& s : Hook.Shown) {
        n += s.Text.find(Part) != std::string::npos ? 1 : 0;
    }
    return n;
}

void TLatheTest::InstallLatheData() const {
    const char* src = std::getenv("QV_SOURCE_DIR");
    // ASSERT_NE leaves the function on failure, so no path is built from a null pointer. It
    // compiles only because the function returns void.
    ASSERT_NE(src, nullptr);
    const std::string from = JoinPath(src, "outputs/exports/Resources/freecad");
    for (const std::string& to :
         {JoinPath(AppResDir(), "freecad"), JoinPath(AppDataDir(), "freecad")}) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

testing::AssertionResult NearPoint(const TVector3D& A, const TVector3D& B, double Tol) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated "<=" so that a NaN, for which every comparison is false, counts as
        // a difference.
        if (!(std::abs(A[i] - B[i]) <= Tol)) {
            return testing::AssertionFailure()
                   << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") != (" << B[0] << ", "
                   << B[1] << ", " << B[2] << ") within " << Tol;
        }
    }
    return testing::AssertionSuccess();
}
