// The exported STEP read back through the kernel.
#include "StepReadBack.h"

#include <cmath>
#include <map>
#include <sstream>

#include "GeoBridge5.h"
#include "OcdShapeKernel.h"
#include "RtlClasses.h"
#include "ocd.Quantity.h"
#include "ocd.StepCAFControl.h"
#include "RtlStrings.h"
#include "ocd.TCollection.h"
#include "ocd.TDataStd.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.XCAFApp.h"
#include "ocd.XCAFDoc.h"

// Turns an exported STEP file, or a part list in ini form, into plain records that tests can
// compare. Both STEP readers go through WithStepDocument, which loads the file into a kernel
// document, hands its main label to a callback and closes the document afterwards. ReadStepParts
// gathers a flat list of shapes with name, colour, solid count and volume, while ReadStepTree
// follows the assembly's components and keys its nodes by their position. PhysicalParts works
// without the kernel and takes volumes from the listed dimensions.
double TStepRead::Volume() const {
    double v = 0;
    for (const TStepPart& p : Parts) {
        v += p.Volume;
    }
    return v;
}

int TStepRead::Solids() const {
    int n = 0;
    for (const TStepPart& p : Parts) {
        n += p.Solids;
    }
    return n;
}

std::string TStepRead::Describe() const {
    std::string r = std::to_string(Assemblies) + " assemblies\n";
    for (const TStepPart& p : Parts) {
        r += "\"" + p.Name + "\": " + std::to_string(p.Solids) + " solids, volume " +
             std::to_string(p.Volume) + ", colour " +
             (p.HasColor ? std::to_string(p.Color) : std::string("none")) + "\n";
    }
    return r;
}

namespace {
// Maps a colour component of 0 to 1 onto 0 to 255, rounded to nearest: 0.5 gives 127.5 and so 128.
int Channel(double V) {
    return static_cast<int>(std::lround(V * 255));
}

// Gives the label's name attribute as UTF-8, or an empty string where it has none; AddNodes relies
// on the empty string to choose its fallback.
std::string NameOf(TTDF_Label& Label) {
    bool found = false;
    THandle_TDF_Attribute& attr = Label.FindAttribute_Create(TTDataStd_Name::GetID(), found);
    if (!found) {
        return "";
    }
    const auto name = THandle_TDataStd_Name::CreateAsClass(attr);
    return Utf16ToUtf8(name->Name_().Get().ToExtString());
}

// The file read into a document of extended data, handed to Use with its main label; false
// where the file cannot be read.
template <class F> bool WithStepDocument(const std::string& FileName, F Use) {
    auto reader = TSTEPCAFControl_Reader::Create();
    // Both modes have to be on before the transfer, otherwise colours and names would not reach
    // the document.
    reader->SetColorMode(true);
    reader->SetNameMode(true);
    // Leaves before a document is opened, so Use does not run and the caller's result keeps its
    // defaults.
    if (reader->ReadFile(FileName) != IFSelect_RetDone) {
        return false;
    }
    auto app = TXCAFApp_Application::GetApplication_Create();
    const auto format = TTCollection_ExtendedString::Create(std::string("MDTV-XCAF"), false);
    THandle_TDocStd_Document& doc = app->Application().NewDocument_Create(*format);
    // The reader's transfer into a document of the caller's is no member of the wrapper.
    TOcdEntry<STEPCAFControl_Reader_07_Transfer_fn> transfer;
    TOcdBinder(5, "TSTEPCAFControl_Reader").Bind(transfer, "07_Transfer");
    // Use runs whatever the transfer reports; the outcome reaches the caller only as the return
    // value.
    const bool read = transfer(*reader, doc) != 0;
    auto main = doc.Document().Create_Main();
    // The labels belong to the document, so Use must copy out what it needs before the Close
    // below.
    Use(*main);
    app->Application().Close(doc);
    return read;
}

// The components of an assembly label, each named by the part or assembly it places.
void AddNodes(const TTDF_Label& Assembly, std::vector<int>& Path, TStepTree& Res) {
    // Counts components only, while child tags start at 1 and may include other labels: with
    // components at tags 2 and 3, the indices are still 0 and 1.
    int index = 0;
    for (int tag = 1; tag <= Assembly.NbChildren(); ++tag) {
        auto c = Assembly.Create_FindChild(tag, false);
        if (c->IsNull() || !TXCAFDoc_ShapeTool::IsComponent(*c)) {
            continue;
        }
        auto placed = TTDF_Label::Create();
        const bool referred = TXCAFDoc_ShapeTool::GetReferredShape(*c, *placed);
        // Path is shared by the whole recursion, so each push is matched by the pop at the end of
        // the loop body.
        Path.push_back(index++);
        const std::string name = referred ? NameOf(*placed) : "";
        TStepNode& node = Res[Path];
        // The placed part's own name wins; the component's name serves only where that is empty.
        node.Name = name.empty() ? NameOf(*c) : name;
        if (referred && TXCAFDoc_ShapeTool::IsAssembly(*placed)) {
            AddNodes(*placed, Path, Res);
        } else if (referred && TXCAFDoc_ShapeTool::IsSimpleShape(*placed)) {
            node.Part = true;
            node.Volume = OcdShapeKernel::Volume(*TXCAFDoc_ShapeTool::Create_GetShape(*placed));
        }
        Path.pop_back();
    }
}
} // namespace

// An unreadable file, several free shapes or a single root that is no assembly leave the tree
// empty.
TStepTree ReadStepTree(const std::string& FileName) {
    TStepTree res;
    WithStepDocument(FileName, [&](TTDF_Label& Main) {
        auto shapes = TXCAFDoc_DocumentTool::Create_ShapesLabel(Main);
        std::vector<std::unique_ptr<TTDF_Label>> roots;
        for (int tag = 1; tag <= shapes->NbChildren(); ++tag) {
            auto label = shapes->Create_FindChild(tag, false);
            if (!label->IsNull() && TXCAFDoc_ShapeTool::IsFree(*label)) {
                roots.push_back(std::move(label));
            }
        }
        // one root assembly is the file's compound itself
        std::vector<int> path;
        // The root gets no node of its own, so its first component has the path {0} and that one's
        // second child {0, 1}.
        if (roots.size() == 1 && TXCAFDoc_ShapeTool::IsAssembly(*roots[0])) {
            AddNodes(*roots[0], path, res);
        }
    });
    return res;
}

TStepRead ReadStepParts(const std::string& FileName) {
    TStepRead res;
    res.Read = WithStepDocument(FileName, [&](TTDF_Label& Main) {
        auto colors = TXCAFDoc_DocumentTool::ColorTool_Create(Main);
        auto shapes = TXCAFDoc_DocumentTool::Create_ShapesLabel(Main);
        // Goes over the shape definitions, not their placements: a definition placed twice appears
        // once, with its volume counted once.
        for (int tag = 1; tag <= shapes->NbChildren(); ++tag) {
            auto label = shapes->Create_FindChild(tag, false);
            if (label->IsNull() || TXCAFDoc_ShapeTool::IsAssembly(*label)) {
                res.Assemblies += label->IsNull() ? 0 : 1;
                continue;
            }
            if (!TXCAFDoc_ShapeTool::IsSimpleShape(*label)) {
                continue;
            }
            TStepPart p;
            p.Name = NameOf(*label);
            const auto shape = TXCAFDoc_ShapeTool::Create_GetShape(*label);
            auto color = TQuantity_Color::Create();
            // The general colour is tried before the surface colour, each on the label first and
            // then on the shape; the first hit is kept.
            for (auto type : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf}) {
                if (!p.HasColor && (colors->ColorTool().GetColor(*label, type, *color) ||
                                    colors->ColorTool().GetColor(*shape, type, *color))) {
                    p.HasColor = true;
                    p.Color = RGBToColor(Channel(color->Red()), Channel(color->Green()),
                                         Channel(color->Blue()));
                }
            }
            p.Solids = OcdShapeKernel::Count(*shape, TopAbs_SOLID);
            p.Volume = OcdShapeKernel::Volume(*shape);
            res.Parts.push_back(p);
        }
    });
    return res;
}

// Allows a difference of 1 per channel for rounding on the way through the file: 200 against 201
// passes, 200 against 202 fails.
testing::AssertionResult NearColor(TColor Got, TColor Want) {
    int r1, g1, b1, r2, g2, b2;
    ColorToRGBInts(Got, r1, g1, b1);
    ColorToRGBInts(Want, r2, g2, b2);
    if (std::abs(r1 - r2) <= 1 && std::abs(g1 - g2) <= 1 && std::abs(b1 - b2) <= 1) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "colour " << r1 << "," << g1 << "," << b1 << ", expected "
                                       << r2 << "," << g2 << "," << b2;
}

std::vector<TBomPart> PhysicalParts(const std::filesystem::path& PartList) {
    std::vector<TBomPart> parts;
    std::map<std::string, std::string> row;
    // Ends the section collected in row. Without an LBH entry it yields no part; with one, Farbe
    // must hold a number, since std::stoi throws on an empty string.
    const auto close = [&] {
        const auto lbh = row.find("LBH");
        if (lbh != row.end()) {
            TBomPart p{row["Name"], std::stoi(row["Farbe"]),
                       row.contains("LayerIdx") ? std::stoi(row["LayerIdx"]) : 0, 1};
            std::stringstream dims(lbh->second);
            // Multiplies the dimensions into the volume: "600-40-40" gives 960000.
            for (std::string d; std::getline(dims, d, '-');) {
                p.Volume *= std::stod(d);
            }
            parts.push_back(p);
        }
        // Emptied so that an optional key such as LayerIdx does not carry over into the next part.
        row.clear();
    };
    // an ini file of the program's: Windows-1252, lines ending in CR LF
    std::stringstream in(DecodeText(LoadFileBytes(PartList)));
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        // A new header closes the section before it; at the first header row is normally still
        // empty and nothing is added.
        if (line.starts_with("[Qv-")) {
            close();
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            // Indentation before the key is dropped and the split is at the first equals sign, so
            // "  Name=A=B" stores "A=B" under "Name".
            const size_t start = line.find_first_not_of(" \t");
            row[line.substr(start, eq - start)] = line.substr(eq + 1);
        }
    }
    // No header follows the last section, so it is closed here.
    close();
    return parts;
}
