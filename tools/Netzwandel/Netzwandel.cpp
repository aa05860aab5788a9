// The mesh converter the builder's STL export starts: an expanded VRML scene in, binary or
// ASCII STL out, the scene's metres as the millimetres of the program's STL files; the
// primitive solids come as their faces. Exit code 0 on success; 1 for a usage error, 2 when the
// scene cannot be read, 3 when the STL file cannot be written, 4 when the scene holds no facet.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysModules.h"
#include "SysSTL.h"
#include "RtlClasses.h"
#include "SysStream.h"
#include "SysVRMLReader.h"
#include "SysWin.Files.h"

namespace {

constexpr int ExitUsage = 1, ExitRead = 2, ExitWrite = 3, ExitEmpty = 4;

struct TArgs {
    std::string Input, OutputBase;
    bool Ascii = false;
};

// <input.wrl> -c stl [-ascii] -o <output base>
bool ParseArgs(const std::vector<std::string>& A, TArgs& R) {
    bool HasFormat = false, HasOut = false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        if (A[I] == "-c" && I + 1 < A.size()) {
            if (A[++I] != "stl")
                return false;
            HasFormat = true;
        } else if (A[I] == "-o" && I + 1 < A.size()) {
            R.OutputBase = A[++I];
            HasOut = true;
        } else if (A[I] == "-ascii") {
            R.Ascii = true;
        } else if (!A[I].empty() && A[I][0] != '-' && R.Input.empty()) {
            R.Input = A[I];
        } else {
            return false;
        }
    }
    return HasFormat && HasOut && !R.Input.empty() && !R.OutputBase.empty();
}

// VRML measures in metres, the program's STL files in millimetres.
constexpr double MillimetresPerMetre = 1000;

// The triangles of every face set, placed by the set's transformation.
bool ReadFacets(const std::string& FileName, std::vector<TSysSTLFacet>& Facets) {
    if (!FileExists(FileName))
        return false;
    const std::string Text = LoadFileBytes(FileName);
    TVRMLSyntaxScanner Scanner;
    Scanner.OnIndexedFaceSet = [&](TVRMLIndexedFaceSet& F) {
        const auto Point = [&](std::int32_t I) {
            return ScaleVector3D(F.TM().Transform(F.FPoints.at(static_cast<std::size_t>(I))),
                                 MillimetresPerMetre);
        };
        std::vector<std::int32_t> Fan;
        const auto Flush = [&] {
            for (std::size_t K = 2; K < Fan.size(); ++K) {
                TSysSTLFacet Facet;
                const TVector3D A = Point(Fan[0]), B = Point(Fan[K - 1]), C = Point(Fan[K]);
                Facet.SetA3(A);
                Facet.SetB3(B);
                Facet.SetC3(C);
                Facet.SetN3(NormalizedCross3D(SubtractVector3D(B, A), SubtractVector3D(C, A)));
                Facets.push_back(Facet);
            }
            Fan.clear();
        };
        for (std::int32_t I : F.FTriaFans) {
            if (I < 0) {
                Flush();
            } else if (static_cast<std::size_t>(I) < F.FPoints.size()) {
                Fan.push_back(I);
            }
        }
        Flush();
    };
    Scanner.ReadRootShapes = true;
    Scanner.SetText(Text);
    return Scanner.Execute();
}

bool WriteFacets(const std::string& FileName, const std::vector<TSysSTLFacet>& Facets, bool Ascii) {
    if (!Ascii) {
        TSysSTLBinWriter W;
        W.Initialize(FileName);
        for (const TSysSTLFacet& F : Facets)
            W.Add(F);
        W.Finalize();
        return true;
    }
    TStringStream S;
    S.WriteLine("solid Netzwandel");
    for (const TSysSTLFacet& F : Facets)
        F.SaveToAnsiStream(S);
    S.WriteLine("endsolid Netzwandel");
    S.SaveToFile(FileName);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> A(argv + 1, argv + argc);
    TArgs Args;
    if (!ParseArgs(A, Args)) {
        std::fputs("Netzwandel <Eingabe.wrl> -c stl [-ascii] -o <Ausgabe>\n", stderr);
        return ExitUsage;
    }
    InitializeSysModules();
    GlobalLogger().SetEnabled(false);
    std::vector<TSysSTLFacet> Facets;
    try {
        if (!ReadFacets(Args.Input, Facets)) {
            std::fprintf(stderr, "Netzwandel: %s nicht lesbar\n", Args.Input.c_str());
            return ExitRead;
        }
    } catch (const std::exception& E) {
        std::fprintf(stderr, "Netzwandel: %s\n", E.what());
        return ExitRead;
    }
    // An empty STL would pass for a converted scene.
    if (Facets.empty()) {
        std::fprintf(stderr, "Netzwandel: %s enthält keine Flächen\n", Args.Input.c_str());
        return ExitEmpty;
    }
    try {
        WriteFacets(Args.OutputBase + ".stl", Facets, Args.Ascii);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "Netzwandel: %s\n", E.what());
        return ExitWrite;
    }
    return 0;
}
