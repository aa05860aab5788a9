// Writes the resource STEP templates of the fitting piece's standard cut objects ("stp/<kind>.stp")
// through the kernel: bores, threaded holes, nubs and pockets as plain solids. Each shape
// reaches the same depth above and below its placement plane, so that it meets the piece on
// whichever side of the plane the piece lies; nubs added to the piece overlap it likewise.
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum TKind { kBore, kCounterbore, kBlock };

// Sizes in millimetres. Bore: diameter D, depth T on each side of the plane. Counterbore: the
// bore and a wider step of diameter D2, depth T2. Block: L x B, depth T on each side. X, Y: the
// centre in the plane.
struct TTemplate {
    const char* Name;
    TKind Kind;
    double D, T, D2, T2, X, Y;
};

// Bores for pins and bolts take the pin's diameter; threaded holes the core diameter of their
// thread; nub bores and nubs sit half a raster off the origin as the raster positions count.
const TTemplate Templates[] = {
    {"psbKombi20", kBore, 20, 5, 0, 0, 0, 0},
    {"psbKombi25", kBore, 25, 5, 0, 0, 0, 0},
    {"psbKombiAlt", kBore, 16, 5, 0, 0, 0, 0},
    {"psbGruBo25", kBore, 10, 15, 0, 0, 0, 0},
    {"psbGrubo40", kBore, 12, 20, 0, 0, 0, 0},
    {"psbGrubo50", kBore, 16, 25, 0, 0, 0, 0},
    {"psbD6S", kCounterbore, 6, 12, 10, 2, 0, 0},
    {"psbD8S", kCounterbore, 8, 14, 13, 2, 0, 0},
    {"psbD10S", kCounterbore, 10, 16, 16, 2, 0, 0},
    {"psbD12S", kCounterbore, 12, 18, 19, 2, 0, 0},
    {"psbM4", kBore, 3.3, 8, 0, 0, 0, 0},
    {"psbM5", kBore, 4.2, 10, 0, 0, 0, 0},
    {"psbM6", kBore, 5, 12, 0, 0, 0, 0},
    {"psbM8", kBore, 6.8, 16, 0, 0, 0, 0},
    {"psbM8x1", kBore, 7, 16, 0, 0, 0, 0},
    {"psbM10", kBore, 8.5, 20, 0, 0, 0, 0},
    {"psbM12", kBore, 10.2, 24, 0, 0, 0, 0},
    {"psbMBS", kBore, 14.5, 24, 0, 0, 0, 0},
    {"psbHookCl", kBore, 12, 30, 0, 0, 0, 0},
    {"psbBuboA", kBore, 12, 20, 0, 0, 0, 0},
    {"psbBuboB", kBore, 16, 20, 0, 0, 0, 0},
    {"psbBuboC", kBore, 20, 20, 0, 0, 0, 0},
    {"psbNub25", kBore, 10, 4, 0, 0, 0, 0},
    {"psbNub40", kBore, 12, 5, 0, 0, 0, 0},
    {"psbNub50", kBore, 16, 6, 0, 0, 0, 0},
    {"psbNub25M6", kBore, 5, 12, 0, 0, 0, 0},
    {"psbNub40M10", kBore, 8.5, 20, 0, 0, 0, 0},
    {"psbNub50M12", kBore, 10.2, 24, 0, 0, 0, 0},
    {"psbNub25D6", kCounterbore, 6.6, 30, 11, 6, 12.5, 12.5},
    {"psbNub40D10", kCounterbore, 11, 40, 18, 10, 20, 20},
    {"psbNub50D12", kCounterbore, 13.5, 50, 20, 12, 25, 25},
    {"psbSb25Ut", kCounterbore, 6.6, 30, 11, 6, 0, 0},
    {"psbSb40Ut", kCounterbore, 11, 40, 18, 10, 0, 0},
    {"psbSb50Ut", kCounterbore, 13.5, 50, 20, 12, 0, 0},
    {"psbSpannerA", kBlock, 40, 10, 25, 0, 0, 0},
    {"psbSpannerB", kBlock, 60, 10, 30, 0, 0, 0},
    {"psbSpannerblech5R", kBlock, 50, 5, 30, 0, 0, 0},
    {"psbSpannerblech6R", kBlock, 60, 6, 30, 0, 0, 0},
    {"psbSpannerblech5L", kBlock, 50, 5, 30, 0, 0, 0},
    {"psbSpannerblech6L", kBlock, 60, 6, 30, 0, 0, 0},
    {"psbSHAB_gross", kBlock, 40, 15, 40, 0, 0, 0},
    {"psbSHAB_klein", kBlock, 30, 12, 30, 0, 0, 0},
    {"psbSHAB_grossR", kBlock, 40, 15, 40, 0, 0, 0},
    {"psbSHAB_kleinR", kBlock, 30, 12, 30, 0, 0, 0},
};

TopoDS_Shape Cylinder(double D, double T, double X, double Y) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(X, Y, -T), gp::DZ()), D / 2, 2 * T).Shape();
}

// For blocks D is the length, D2 the width.
TopoDS_Shape Make(const TTemplate& t) {
    switch (t.Kind) {
    case kBore:
        return Cylinder(t.D, t.T, t.X, t.Y);
    case kCounterbore: {
        BRepAlgoAPI_Fuse fuse(Cylinder(t.D, t.T, t.X, t.Y), Cylinder(t.D2, t.T2, t.X, t.Y));
        return fuse.Shape();
    }
    case kBlock:
        return BRepPrimAPI_MakeBox(gp_Pnt(t.X - t.D / 2, t.Y - t.D2 / 2, -t.T), t.D, t.D2, 2 * t.T)
            .Shape();
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Interface_Static::SetCVal("write.step.unit", "MM");
    for (const TTemplate& t : Templates) {
        const std::string file = (folder / (std::string(t.Name) + ".stp")).string();
        const std::string part = file + ".part";
        STEPControl_Writer writer;
        if (writer.Transfer(Make(t), STEPControl_AsIs) != IFSelect_RetDone ||
            writer.Write(part.c_str()) != IFSelect_RetDone) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::filesystem::rename(part, file);
    }
    std::printf("%zu templates in %s\n", std::size(Templates), folder.string().c_str());
    return 0;
}
