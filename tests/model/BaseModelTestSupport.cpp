// Projects made for the design model's tests.
#include "BaseModelTestSupport.h"

#include <filesystem>

#include "SysProject.h"
#include "SysZipWriter.h"

namespace fs = std::filesystem;

// Turns maps of file names and texts into project containers in a test's temporary folder and
// loads them as design models. LoadFiles has MakeProject write the files to a source folder and
// pack it, then asks the shared model list for the model; TearDown empties that list and the
// project manager again. The text helpers complete ini input, and SameFiles compares two such
// maps.
std::string MakeProject(const TTempFolder& Tmp, const std::string& Name,
                        const TProjectFiles& Files) {
    const std::string src = Tmp / (Name + ".src");
    for (const auto& [name, text] : Files) {
        fs::create_directories(fs::path(src + "/" + name).parent_path());
        WriteTextFile(src + "/" + name, text);
    }
    // With no files the loop makes no folder, so this gives the zip writer one to pack.
    fs::create_directories(src);
    const std::string qvx = Tmp / (Name + ".qvx");
    TSysZipWriter::SaveToFile(qvx, src);
    return qvx;
}

std::string MakeProjectFromData(const TTempFolder& Tmp, const std::string& Name,
                                const std::string& DataFolder) {
    return MakeProject(Tmp, Name, ReadFolder(TestDataDir() + "/" + DataFolder));
}

TProjectFiles ReadFolder(const std::string& Dir) {
    TProjectFiles files;
    for (const auto& e : fs::recursive_directory_iterator(Dir)) {
        if (e.is_regular_file()) {
            // The generic form has forward slashes on every platform, so the keys match names
            // written as "Ada-01/FaceCut.ini".
            files[fs::relative(e.path(), Dir).generic_string()] = ReadTextFile(e.path().string());
        }
    }
    return files;
}

std::string IniText(const std::string& Lines) {
    std::string res;
    for (char c : Lines) {
        // Lines must hold bare "\n": a "\r\n" already there would become "\r\r\n".
        res += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return res;
}

std::string WithDesignSections(const std::string& Lines) {
    std::string res = Lines;
    for (const char* section : {"[Rahmen]\n", "[Faces]\nN=0\n", "[Ada]\nSequence=\n"}) {
        // The header alone decides, "[Faces]" for "[Faces]\nN=0\n", so a section given with other
        // content stays as it is.
        const std::string head = std::string(section).substr(0, std::string(section).find('\n'));
        if (Lines.find(head) == std::string::npos) {
            res += section;
        }
    }
    return res;
}

namespace {
// Line ends and tabs made visible.
std::string Visible(const std::string& Text) {
    std::string res;
    for (char c : Text) {
        res += c == '\r' ? std::string("\\r") : c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    return res;
}
} // namespace

testing::AssertionResult SameFiles(const TProjectFiles& Expected, const TProjectFiles& Actual) {
    for (const auto& [name, text] : Expected) {
        auto it = Actual.find(name);
        if (it == Actual.end()) {
            return testing::AssertionFailure() << "missing " << name;
        }
        if (it->second != text) {
            size_t i = 0;
            while (i < text.size() && i < it->second.size() && text[i] == it->second[i]) {
                ++i;
            }
            // Shows up to 80 bytes before the difference: i = 200 gives bytes 120 to 279, i = 30
            // starts at 0. As from never exceeds i, it lies within both texts and substr cannot
            // throw.
            size_t from = i > 80 ? i - 80 : 0;
            return testing::AssertionFailure()
                   << name << " differs at byte " << i << "\nexpected: ..."
                   << Visible(text.substr(from, 160)) << "\nactual:   ..."
                   << Visible(it->second.substr(from, 160));
        }
    }
    for (const auto& [name, text] : Actual) {
        if (!Expected.count(name)) {
            return testing::AssertionFailure() << "unexpected file " << name;
        }
    }
    return testing::AssertionSuccess();
}

void TBaseModelTest::TearDown() {
    // These objects outlive the fixture, so anything left in them would reach the next test. The
    // current model is reset first, so that it names no entry of a list being cleared.
    SetCurrentBaseModel(nullptr);
    BaseModelList().Clear();
    GlobalProjectManager()->Clear();
}

TBaseModel* TBaseModelTest::Load(const std::string& MainIni, const TProjectFiles& More) {
    TProjectFiles files = More;
    // Set after the copy, so MainIni wins over an entry of that name in More.
    files["qvx-main.ini"] = MainIni;
    return LoadFiles(files);
}

TBaseModel* TBaseModelTest::LoadFiles(const TProjectFiles& Files) {
    TBaseModel* model = nullptr;
    // The counter gives each load of a test its own container, P1, P2 and so on.
    std::string qvx = MakeProject(Tmp, "P" + std::to_string(++ProjectCount), Files);
    return BaseModelList().TryLoad(qvx, model) ? model : nullptr;
}

TSysProjectManager::TItem* TBaseModelTest::NewProject(const std::string& Name) {
    TSysProjectManager::TItem* item = nullptr;
    EXPECT_TRUE(GlobalProjectManager()->Load(Tmp / (Name + ".qvx"), item));
    return item;
}

std::string TBaseModelTest::ShownText() const {
    std::string res;
    for (const auto& s : Hook.Shown) {
        res += (res.empty() ? "" : "|") + s.Text;
    }
    return res;
}
