// Writes the mesh pieces of the kit cuboids' flex parts ("Flex/<stem>-<L|M>-<piece>.stl") at
// build time: each piece is the cuboid's own raster-cell drawing one or three cells high, on the
// 25 mm raster every raster scales from, for the cross-sections the article catalogue lists.
// Usage: qv_flex_pieces <catalogue.csv> <folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "SysModules.h"

namespace {
constexpr double kRaster = 25;

struct TCells {
    int NX = 0;
    int NY = 0;
};

// The cross-section of each profile variant from the raster-25 rows of the light cuboids
// ("102c.." with c 1 S, 2 D, 3 T, 4 F, 5 R): the width across is the second size, the height
// the first, in raster cells.
std::map<char, TCells> CrossSections(const std::string& Catalogue) {
    static const char Variants[] = "SDTFR";
    std::map<char, TCells> res;
    std::ifstream in(Catalogue, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string item; std::getline(ss, item, ';');) {
            f.push_back(item);
        }
        if (f.size() < 11 || f[0].size() != 6 || f[0].compare(0, 3, "102") != 0 || f[3] != "25") {
            continue;
        }
        const int c = f[0][3] - '1';
        if (c < 0 || c > 4 || res.count(Variants[c])) {
            continue;
        }
        const int h = std::atoi(f[5].c_str()), w = std::atoi(f[9].c_str());
        if (h > 0 && w > 0) {
            res[Variants[c]] = {static_cast<int>(w / kRaster), static_cast<int>(h / kRaster)};
        }
    }
    return res;
}

// The faces the cuboid's cell drawing gives, as triangles of an ASCII STL file.
bool WritePiece(const std::filesystem::path& File, bool Massive, TCells C, int NZ) {
    TOpenBinaryConvexFaces faces;
    faces.CompileBegin();
    glxPushMatrix();
    glxScale3f(static_cast<float>(kRaster), static_cast<float>(kRaster),
               static_cast<float>(kRaster));
    if (Massive) {
        glxQuaderMassivFacesDetailed(C.NX, C.NY, NZ);
    } else {
        glxQuaderLightFacesDetailed(C.NX, C.NY, NZ);
    }
    glxPopMatrix();
    faces.CompileEnd();
    std::ofstream out(File.string() + ".tmp", std::ios::binary);
    out << "solid " << File.stem().string() << "\n";
    TVector3D n;
    std::vector<TVector3D> fan;
    int count = 0;
    for (faces.FirstFan(), faces.ReadFan(n, fan); !fan.empty(); faces.ReadFan(n, fan)) {
        for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
            const TVector3D& a = fan[0];
            const TVector3D& b = fan[i];
            const TVector3D& c = fan[i + 1];
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
            double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len < 1e-9) {
                continue;
            }
            nx /= len, ny /= len, nz /= len;
            char buf[512];
            std::snprintf(buf, sizeof buf,
                          "facet normal %.6f %.6f %.6f\n outer loop\n  vertex %.4f %.4f %.4f\n"
                          "  vertex %.4f %.4f %.4f\n  vertex %.4f %.4f %.4f\n endloop\nendfacet\n",
                          nx, ny, nz, a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
            out << buf;
            ++count;
        }
    }
    out << "endsolid " << File.stem().string() << "\n";
    out.close();
    if (!out || count == 0) {
        return false;
    }
    std::filesystem::rename(File.string() + ".tmp", File);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qv_flex_pieces <catalogue.csv> <folder>\n";
        return 2;
    }
    const std::map<char, TCells> sections = CrossSections(argv[1]);
    if (sections.size() != 5) {
        std::cerr << "qv_flex_pieces: the catalogue lists " << sections.size()
                  << " of the five cross-sections\n";
        return 1;
    }
    InitializeSysModules();
    InitializeOpenGLModules();
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    // The pieces of the column kinds: Stack5 of the classic line, Stack3 of the QEM line.
    struct TPiece {
        const char* Suffix;
        int NZ;
    };
    const std::vector<TPiece> stack5 = {{"bottom", 1}, {"midbot", 1}, {"mid", 1},  {"midtop", 1},
                                        {"top", 1},    {"one", 1},    {"three", 3}};
    const std::vector<TPiece> stack3 = {{"bottom", 1}, {"mid", 1}, {"top", 1}, {"one", 1}};
    int written = 0;
    for (const auto& [variant, cells] : sections) {
        for (const bool massive : {false, true}) {
            const std::string kind = massive ? "M" : "L";
            for (const auto& [line, pieces] : {std::pair{std::string("Qv25"), stack5},
                                               std::pair{std::string("QEM25"), stack3}}) {
                for (const TPiece& p : pieces) {
                    const std::string name = line + variant + "-" + kind + "-" + p.Suffix + ".stl";
                    if (!WritePiece(dir / name, massive, cells, p.NZ)) {
                        std::cerr << "qv_flex_pieces: " << name << " not written\n";
                        return 1;
                    }
                    ++written;
                }
            }
        }
    }
    FinalizeOpenGLModules();
    FinalizeSysModules();
    std::cout << "qv_flex_pieces: " << written << " pieces in " << dir.string() << "\n";
    return 0;
}
