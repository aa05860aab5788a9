// Library entries and folders of the export tests.
#include "ExportsTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GlxTestSupport.h"
#include "OpenBinary.h"

// Every face begins with the same vector (0, 0, 1), whatever plane its points span; the points
// keep the order of the list.
std::unique_ptr<TOpenBinaryLibEntry>
ConvexFacesEntry(const std::vector<std::vector<TVector3D>>& Faces, TOpenBinaryLibClasses Slot) {
    auto faces = std::make_unique<TOpenBinaryConvexFaces>();
    for (const auto& f : Faces) {
        faces->BeginFace({0, 0, 1});
        for (const TVector3D& p : f) {
            faces->AddFacePoint(p);
        }
        faces->EndFace();
    }
    auto e = std::make_unique<TOpenBinaryLibEntry>("E");
    e->SetClasses(Slot, std::move(faces));
    return e;
}

std::unique_ptr<TOpenBinaryLibEntry> ByteCodeEntry(const std::function<void()>& Calls,
                                                   TOpenBinaryLibClasses Slot) {
    auto e = std::make_unique<TOpenBinaryLibEntry>("E");
    e->SetClasses(Slot, RecordCalls(Calls));
    return e;
}

void DrawUnitSquare() {
    glxBegin(GLPrim::Quads);
    glxNormal3f(0, 0, 1);
    // The corners run counter-clockwise seen from +z, which agrees with the normal above.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glxVertex3f(float(x), float(y), 0);
    }
    glxEnd();
}

// Works only while a test runs, since current_test_info() is null outside one.
std::filesystem::path TestFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const char* home = std::getenv("HOME"); // the test's own (tests/test-home.sh)
    std::filesystem::path dir = std::filesystem::path(home ? home : "/tmp") / "exports" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    // Clears what an earlier run left; a second call in the same test therefore also deletes the
    // files written since the first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps CR LF pairs as they are; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
