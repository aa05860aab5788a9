// Fuzz harness of the CAD output's readers. The first byte chooses: the rest as the element
// list "Qv.txt" through a whole run (a fake library in the scratch folder), as a STEP text
// through the product rename (renaming twice changes nothing more), or as the pool of final
// article numbers drawn from (the lines not drawn stay as they were).
#include <fstream>

#include "CADOutput.h"
#include "FuzzSupport.h"
#include "SysKernel.h"

namespace {
TCadOutSetup Setup() {
    const std::string dir = FuzzScratchFolder();
    TCadOutSetup s;
    s.CatiaLib = JoinPath(dir, "lib");
    s.TempDir = JoinPath(dir, "temp");
    s.ResDir = JoinPath(dir, "res");
    s.BaseDir = JoinPath(dir, "out");
    s.PrjFile = "Fuzz_1";
    s.Version = "1.0";
    s.Articles.ProbeA = "104201";
    s.Articles.AdapterPlate25 = "90653";
    s.Adaptations = {{3, true, "1.5", "-2", "3", "A", "DA=10 DB=8 L=40 C=1", "DA=1"}};
    s.UserName = "fuzz";
    s.Today = [] { return std::string("1.1.2026"); };
    ForceFolderPath(s.CatiaLib + "/SubStd");
    ForceFolderPath(s.TempDir);
    ForceFolderPath(JoinPath(dir, "prj/Ada-3"));
    for (const char* f : {"104201.CATPart", "280110.catpart", "90653.CATProduct"}) {
        std::ofstream(JoinPath(s.CatiaLib, f)) << "x";
    }
    return s;
}

void RunList(std::string_view Text) {
    TCADOutForm form(Setup());
    FuzzWriteScratch("temp/Qv.txt", Text);
    form.ReadAndWrite(true);
}

void RenameStep(std::string_view Text) {
    const std::string once = RenameStepProduct(std::string(Text), "PS_Ada-03");
    if (RenameStepProduct(once, "PS_Ada-03") != once) {
        std::abort();
    }
}

void DrawFromPool(std::string_view Text) {
    TCadOutSetup s = Setup();
    s.FinalNumbers = true;
    s.PoolFile = FuzzWriteScratch("pool.csv", Text);
    const std::string step =
        FuzzWriteScratch("prj/Ada-3/S.stp", "#7 = PRODUCT('a','a','',(#8));\n");
    const size_t before = ParsePoolLines(DecodeText(Text, TTextEncoding::Utf8)).size();
    TCADOutForm form(s);
    std::string dest;
    form.TryPrepareStepName(step, "Schwertstift", dest);
    std::ifstream in(s.PoolFile, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (ParsePoolLines(DecodeText(after, TTextEncoding::Utf8)).size() != before) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    if (size == 0) {
        return 0;
    }
    const std::string_view rest = FuzzBytes(data + 1, size - 1);
    FuzzRun([&] {
        switch (data[0] % 3) {
        case 0:
            RunList(rest);
            break;
        case 1:
            RenameStep(rest);
            break;
        default:
            DrawFromPool(rest);
            break;
        }
    });
    return 0;
}
