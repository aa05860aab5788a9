// A CAD output run in a temporary folder: a fake library, the element list written from
// key tables, and the output file read back.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CADOutput.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"

using TCadKeys = std::vector<std::pair<std::string, std::string>>;

class TCadOutRig {
public:
    TCadOutRig() {
        ForceFolderPath(Tmp / "lib/substd");
        ForceFolderPath(Tmp / "temp");
        ForceFolderPath(Tmp / "res");
        // Probe and parts in mixed letter case, one in the sub-folder.
        for (const char* f : {"lib/104201.catpart", "lib/280110.CATPart", "lib/13030.CatPart",
                              "lib/90653.CATProduct", "lib/substd/22222-E.catpart"}) {
            std::ofstream(Tmp / f) << "x";
        }
        TCadOutSetup& s = Form.Setup();
        s.CatiaLib = Tmp / "lib";
        s.NXLib = Tmp / "lib";
        s.ResDir = Tmp / "res";
        s.TempDir = Tmp / "temp";
        s.BaseDir = Tmp / "out";
        s.PrjFile = "Halter_A7";
        s.Version = "3.1.4.159";
        s.Articles = TCadArticleTable::Load(std::string(std::getenv("QV_SOURCE_DIR")) +
                                            "/articles/Resources/kit-tables.ini");
        s.UserName = "pruefer";
        s.Today = [] { return std::string("16.12.2026"); };
    }

    // Writes "Qv.txt" with one section per element.
    void WriteList(const std::vector<TCadKeys>& Elements) {
        TSysIniFile ini(Tmp / "temp/Qv.txt", TSysIniFile::iReadWrite);
        ini.EraseSectionFamily("Qv");
        ini.WriteInteger("Qv", "N", static_cast<int>(Elements.size()));
        for (size_t i = 0; i < Elements.size(); ++i) {
            const std::string s =
                "Qv-" + std::string(4 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1);
            for (const auto& kv : Elements[i]) {
                ini.WriteString(s, kv.first, kv.second);
            }
        }
        ini.Save();
    }

    std::string OutputBytes() const {
        std::ifstream in(Form.OutputFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lines of the run after the reference-point block.
    std::vector<std::string> ElementLines() const {
        std::vector<std::string> res;
        bool after = false;
        for (const std::string& l : Form.Lines()) {
            if (after) {
                res.push_back(l);
            }
            after = after || l == "EndPt";
        }
        return res;
    }

    TTempFolder Tmp;
    TCADOutForm Form;
};

// Each of Want appears in Lines in this order (others may lie between).
inline testing::AssertionResult HasInOrder(const std::vector<std::string>& Lines,
                                           const std::vector<std::string>& Want) {
    size_t i = 0;
    for (const std::string& l : Lines) {
        if (i < Want.size() && l == Want[i]) {
            ++i;
        }
    }
    if (i == Want.size()) {
        return testing::AssertionSuccess();
    }
    std::string all;
    for (const std::string& l : Lines) {
        all += "  " + l + "\n";
    }
    return testing::AssertionFailure() << "missing \"" << Want[i] << "\" (in order) in:\n" << all;
}
