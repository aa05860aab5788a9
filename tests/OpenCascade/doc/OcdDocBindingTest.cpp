// The document-framework wrappers bind every entry of their tables from the bridge libraries,
// by the export names of the family's rule: "_" + class name without its first letter + "_" +
// entry, the handle family's six entries under the handle class.
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "OcdDocTestSupport.h"
#include "SysKernel.h"
#include "ocd.kernel.h"

namespace {
struct TEntry {
    int Library;
    std::string Wrapper;
    std::string Export;
    bool operator<(const TEntry& o) const {
        return std::tie(Library, Wrapper, Export) < std::tie(o.Library, o.Wrapper, o.Export);
    }
};

// The accessor of a handle class is named after its kernel class without the package prefix;
// a reserved name carries a trailing "_" ("Reference_", "Name_").
std::string Accessor(const std::string& kernel) {
    const std::string name = kernel.substr(kernel.find('_') + 1);
    return name == "Reference" || name == "Name" ? name + "_" : name;
}

// The entries the table of a unit asks for and the exports it leaves without a method.
void ReadTable(const std::string& unit, std::set<TEntry>& bound, std::set<TEntry>& omitted) {
    const std::string path =
        std::string(std::getenv("QV_SOURCE_DIR")) + "/OpenCascade/doc/" + unit + ".wrap.tsv";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> c;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            c.push_back(cell);
        }
        ASSERT_EQ(8u, c.size()) << line;
        const std::string& wrapper = c[0];
        const std::string& member = c[3];
        const std::string& kind = c[5];
        const int lib = std::stoi(c[2]);
        if (kind == "hclass") {
            for (const std::string m : {"00_FreeHandle", "00_IsClass", "00_CreateAsClass",
                                        "00_CreateHandle", "00_IsNull"}) {
                bound.insert({lib, wrapper, TOpenCascadeSubDLL::ExportName(wrapper, m)});
            }
            bound.insert(
                {lib, wrapper, TOpenCascadeSubDLL::ExportName(wrapper, "00_" + Accessor(c[1]))});
        } else if (member != "-") {
            (kind == "omitted" ? omitted : bound)
                .insert({lib, wrapper, TOpenCascadeSubDLL::ExportName(wrapper, member)});
        }
    }
}

class OcdDocBinding : public OcdDocFixture {};

TEST_F(OcdDocBinding, EveryTableEntryResolvesAndNoOmittedMemberIsBound) {
    std::set<TEntry> bound, omitted;
    for (const char* unit :
         {"ocd.TDF", "ocd.Resource", "ocd.CDM", "ocd.CDF", "ocd.TDocStd", "ocd.XCAFApp",
          "ocd.Quantity", "ocd.XCAFDoc", "ocd.StepCAFControl", "ocd.TDataStd"}) {
        ReadTable(unit, bound, omitted);
    }
    // The names the family's rule gives, among them the mended release of document cells.
    for (const auto& [lib, wrapper, name] :
         std::vector<TEntry>{{4, "TTDF_Label", "_TDF_Label_20_FindAttribute_Create"},
                             {4, "THandle_TDF_Attribute", "_Handle_TDF_Attribute_00_IsNull"},
                             {5, "THandle_CDM_Document", "_Handle_CDM_Document_00_FreeHandle"},
                             {5, "THandle_CDM_Reference", "_Handle_CDM_Reference_00_Reference_"},
                             {6, "TQuantity_Color", "_Quantity_Color_37_Test"},
                             {5, "TCDM_Document", "_CDM_Document_33_Presentation"},
                             {6, "THandle_TDataStd_Name", "_Handle_TDataStd_Name_00_Name_"}}) {
        EXPECT_TRUE(bound.count({lib, wrapper, name})) << name;
    }
    EXPECT_TRUE(omitted.count({4, "TTDF_Label", "_TDF_Label_20_FindAttribute"}));

    std::set<TEntry> found, asked;
    for (int lib = 4; lib <= 6; ++lib) {
        for (const auto& r : TOpenCascadeDLL::GetInstance(lib)->Requests()) {
            asked.insert({lib, r.ClassName, r.Export});
            if (r.Found) {
                found.insert({lib, r.ClassName, r.Export});
            }
        }
    }
    for (const auto& e : bound) {
        EXPECT_TRUE(found.count(e))
            << "GeoBridge" << e.Library << " " << e.Wrapper << " " << e.Export;
    }
    // A member that fills a handle of the caller's is offered only as its _Create variant.
    for (const auto& e : omitted) {
        EXPECT_FALSE(asked.count(e)) << e.Export;
    }
}
} // namespace
