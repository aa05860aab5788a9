// The program's exporter over a small built model: the STEP assembly read back through the
// kernel (a solid per part with the program's name and in its colours, the volumes of the parts'
// volume items, the workpiece's face file among them, hidden parts left out), and the failures it
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "BaseModelObjects.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "OcdShapeKernel.h"
#include "QvParts2.h"
#include "QvSchlitten.h"
#include "QvPartsLocal.h"
#include "QvFixtureExport.h"
#include "QvStepAssembly.h"
#include "QvOccElement.h"
#include "QvTestSupport.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "StepReadBack.h"
#include "SysSTL.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.utils.boolops.h"
#include "ocd.BRepExtrema.h"
#include "occ.utils.maker.h"
#include "occ.writer.h"

namespace fs = std::filesystem;

namespace {

class FixtureExport : public TOcdDocumentsTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        TGlobalQv::ClassInitialize();
        M = TGlobalQv::Model();
        M->Initialize(nullptr, &Base, nullptr);
        SetCurrentBaseModel(&Base);
    }
    void TearDown() override {
        SetCurrentBaseModel(nullptr);
        TGlobalQv::ClassFinalize();
    }
    static TQvElement* Box(TQvContainer& C, const std::string& Name, const TVector3D& At,
                           const TVector3D& Size, TColor Color) {
        auto e = std::make_unique<TQvElement>(Name, apQv25D, true);
        e->SetLWH(Size[0], Size[1], Size[2]);
        e->AddLocalBox(0, 0, 0, Size[0], Size[1], Size[2]);
        e->SetxxIndiColor(Color);
        e->Move(At);
        return C.Add(std::move(e));
    }
    // A plate 100 x 50 x 10 at z 200, written as STEP, as the design's face file.
    void AddWorkpiece(bool Enabled = true) {
        std::unique_ptr<TOccObject> plate;
        ASSERT_TRUE(TOccMaker::MakeBox({0, 0, 200}, {100, 50, 10}, plate));
        const std::string file = Tmp / "Platte.stp";
        TStepWriter::Execute(file, *plate->Shape());
        auto face = std::make_unique<TFaceProp>();
        face->Init(file, Tmp.Path());
        face->SetEnabled(Enabled);
        face->SetColor(RGBToColor(10, 200, 30));
        Base.FacePropList.Add(std::move(face));
    }
    // The part of that volume; the tests give every part another.
    const TStepPart* Part(const TStepRead& R, double Volume) {
        for (const TStepPart& p : R.Parts) {
            if (std::abs(p.Volume - Volume) < 1e-6 * Volume) {
                return &p;
            }
        }
        return nullptr;
    }
    TTempFolder Tmp;
    TBaseModel Base;
    TModelQv* M = nullptr;
    TQvFixtureExport Export;
};

} // namespace

TEST_F(FixtureExport, StepHasASolidPerPartWithItsNameAndColour) {
    TQvElement* a = Box(M->Rahmen(), "Rahmen A", {0, 0, 0}, {600, 40, 40}, RGBToColor(200, 0, 0));
    TQvElement* b = Box(M->Rahmen(), "Rahmen B", {0, 360, 0}, {600, 40, 50}, RGBToColor(0, 0, 200));
    // Two volume items of one part, overlapping by 10 mm: one solid of their union.
    TQvElement* c =
        Box(M->GetBuildGroup(4), "Säule", {100, 100, 40}, {20, 20, 100}, RGBToColor(9, 9, 9));
    c->AddNewVolumeItem()->AddLocalBox(0, 0, 90, 40, 40, 110);
    Box(M->GetBuildGroup(4), "Versteckt", {0, 0, 0}, {5, 5, 5}, 0)->SetTag(tgUnsichtbar);
    AddWorkpiece();
    AddWorkpiece(false);
    const std::string file = Tmp / "Vorrichtung.stp";
    Export.ExportStep(file, false);

    const std::string bytes = LoadFileBytes(file);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char C) { return C > 0; }))
        << "names beyond ASCII are escaped";
    const TStepRead r = ReadStepParts(file);
    ASSERT_TRUE(r.Read);
    ASSERT_EQ(r.Parts.size(), 4u) << "three parts and the enabled face file, no hidden part\n"
                                  << r.Describe();
    EXPECT_EQ(r.Solids(), 4);
    EXPECT_GE(r.Assemblies, 3) << "root, the containers and the workpiece's group";
    struct TRow {
        const char* Why;
        std::string Name;
        TColor Color;
        double Volume;
    };
    const TRow rows[] = {
        {"a frame rail", "Rahmen A", a->FaceWinColor(), 600 * 40 * 40},
        {"the other rail in its own colour", "Rahmen B", b->FaceWinColor(), 600 * 40 * 50},
        {"the union of two boxes, a name beyond ASCII", "Säule", c->FaceWinColor(),
         20 * 20 * 100 + 40 * 40 * 20 - 20 * 20 * 10},
        {"the workpiece's face file by its file name", "Platte.stp", RGBToColor(10, 200, 30),
         100 * 50 * 10},
    };
    EXPECT_NE(a->FaceWinColor(), b->FaceWinColor());
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        const TStepPart* p = Part(r, row.Volume);
        ASSERT_NE(p, nullptr) << row.Volume;
        EXPECT_EQ(p->Solids, 1);
        EXPECT_EQ(p->Name, row.Name);
        EXPECT_TRUE(p->HasColor);
        EXPECT_TRUE(NearColor(p->Color, row.Color));
    }
}

// An unnamed part is named by its class.
TEST_F(FixtureExport, CylinderItemsBecomeCylinders) {
    auto e = std::make_unique<TQvElement>("", apQv25D, true);
    e->AddNewVolumeItem()->InitCyl({0, 0, 0}, {0, 0, 30}, 5);
    TQvElement* bolt = M->GetBuildGroup(4).Add(std::move(e));
    bolt->Move(TVector3D{10, 20, 30});

    const std::string file = Tmp / "Bolzen.stp";
    Export.ExportStep(file, false);
    const TStepRead r = ReadStepParts(file);
    ASSERT_EQ(r.Parts.size(), 1u) << r.Describe();
    EXPECT_NEAR(r.Parts[0].Volume, std::numbers::pi * 25 * 30, 1e-6);
    EXPECT_EQ(r.Parts[0].Name, "TQvElement");
}

// A part placed by the console solver: its turn multiplied together from many, whose
// determinant is 1 + 4e-14. The kernel takes that for a scaling, which a part's location in the
// file must not carry.
TEST_F(FixtureExport, APartTurnedOffInTheLastDigitsIsWritten) {
    const double rows[3][3] = {{-0.55575830974022533, -0.8040987132314481, -0.21108756603413936},
                               {0.8226350204873687, -0.56856980492093045, 0},
                               {-0.12001801624125993, -0.17364802420911621, 0.9774671551851668}};
    TMatrix turn = IdentityMatrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            turn[i * 4 + j] = rows[i][j];
        }
    }
    Box(M->GetBuildGroup(4), "Bolzen", {0, 0, 0}, {20, 30, 40}, 0)->Transform(turn);

    const std::string file = Tmp / "Bolzen.stp";
    Export.ExportStep(file, false);
    const TStepRead r = ReadStepParts(file);
    ASSERT_EQ(r.Parts.size(), 1u) << r.Describe();
    EXPECT_NEAR(r.Parts[0].Volume, 20 * 30 * 40, 1e-6);
}

// Parts with a shape of their own are exported as it, not as their collision envelope: a
// screw's envelope stands on the side away from its thread, a pin's spans its collar's diameter
// over its whole length, and a kernel-shape element's is its box.
TEST_F(FixtureExport, TurnedPartsAndKernelShapesKeepTheirRealShape) {
    const double pi = std::numbers::pi;
    TQvContainer& g = M->GetBuildGroup(4);
    // Thread 8 x 20 below the seat, head 13.6 x 8 above it with a socket 6.4 x 4.
    TQvElement* screw = g.Add(TQvSchraube::CreateInit("ZS.M8x20"));
    screw->Move(TVector3D{100, 0, 50});
    // A stepped pin: collar 20 x 25, pin 10 x 20 above, a drawn 0.01 mm edge break at its
    // top, and a foot ring 8 / 6 x 6 below.
    auto pin = std::make_unique<TQvZylinder>();
    pin->Init("Bolzen", "M20H45;D9.98;H45.01;D10;H45;H25;D20;H0;D8;H-6;D6;H0;D0", 20, 45);
    TQvElement* bolt = g.Add(std::move(pin));
    bolt->Move(TVector3D{0, 100, 0});
    auto cone = std::make_unique<TQvOccCylinderCirc>();
    cone->Init("Kegel", "", false);
    cone->Initialize(20, 10, 30);
    cone->SetViewMode(TQvOccElement::vmWorkPiece);
    TQvElement* kegel = g.Add(std::move(cone));
    kegel->Move(TVector3D{0, 0, 200});

    const std::string file = Tmp / "Teile.stp";
    Export.ExportStep(file, false);
    const TStepRead r = ReadStepParts(file);
    ASSERT_EQ(r.Parts.size(), 3u) << r.Describe();
    struct TRow {
        const char* Why;
        std::string Name;
        double Volume;
    };
    const TRow rows[] = {
        {"the screw's thread, head and socket", screw->Name(),
         pi * (16 * 20 + 6.8 * 6.8 * 8 - 3.2 * 3.2 * 4)},
        {"the pin's collar, pin and foot ring", "Bolzen", pi * (100 * 25 + 25 * 20 + (16 - 9) * 6)},
        {"the cone of the kernel-shape element", "Kegel", pi * 30 / 3 * (100 + 50 + 25)},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        const auto it = std::find_if(r.Parts.begin(), r.Parts.end(),
                                     [&](const TStepPart& p) { return p.Name == row.Name; });
        ASSERT_NE(it, r.Parts.end()) << r.Describe();
        EXPECT_EQ(it->Solids, 1);
        EXPECT_NEAR(it->Volume, row.Volume, 2e-3 * row.Volume);
    }
    // The screw's thread points down from its seat at z 50.
    const auto solid = TQvFixtureExport::PartSolid(*screw);
    ASSERT_TRUE(solid);
    const TSysPointStatRec box = solid->GetTessBox();
    EXPECT_NEAR(box.MinVector()[2], 30, 1e-3);
    EXPECT_NEAR(box.MaxVector()[2], 58, 1e-3);
}

// A ball tip under an oblique face meets it with its ball alone; its volume item, the box
// around the tip, runs into the face. The exported solid is the drawn body: tilted and moved
// with the tip, its ball's top at the contact ball's place, nothing of it beyond the face.
TEST_F(FixtureExport, ABallTipIsItsBallOnItsShank) {
    TQvElement* e =
        M->GetBuildGroup(4).Add(TQvElement::CreateByParamOf<TQvKugelspitze>("K12 DA10 DB24 L50"));
    auto& tip = dynamic_cast<TQvKugelspitze&>(*e);
    tip.RY(20);
    tip.Move(100, 50, 400);
    const auto solid = TQvFixtureExport::PartSolid(tip);
    ASSERT_TRUE(solid);
    const TQvAnlageKugel ball = tip.AnlageKugel();
    const TVector3D axis = TransformDirection3D(UnitZ3D, tip.TM());
    const TVector3D top = AddVector3D(ball.Center, ScaleVector3D(axis, ball.Radius));
    const auto dist = TBRepExtrema_DistShapeShape::Create(*MakeVertex(top), *solid->Shape(),
                                                          TExtrema_ExtFlag::Extrema_ExtFlag_MIN,
                                                          TExtrema_ExtAlgo::Extrema_ExtAlgo_Grad);
    ASSERT_TRUE(dist->IsDone());
    EXPECT_LT(dist->Value(), 1e-6);

    // A thick plate whose face touches the ball 30 degrees off the tip's axis.
    const TVector3D n = TransformDirection3D(DirectionFromAnglesDeg(0, 30, 0), tip.TM());
    const TVector3D touch = AddVector3D(ball.Center, ScaleVector3D(n, ball.Radius));
    std::unique_ptr<TOccObject> plate;
    ASSERT_TRUE(TOccMaker::MakeCylinder(touch, n, 200, 50, plate));
    std::unique_ptr<TOccObject> common;
    ASSERT_TRUE(TOccBoolOps::Common(*solid, *plate, common));
    EXPECT_LT(OcdShapeKernel::Volume(*common->Shape()), 0.01);
    std::unique_ptr<TOccObject> box;
    ASSERT_TRUE(TOccMaker::MakeBox({-12, -12, 0}, {24, 24, 50}, box));
    box->Move(tip.TM());
    ASSERT_TRUE(TOccBoolOps::Common(*box, *plate, common));
    EXPECT_GT(OcdShapeKernel::Volume(*common->Shape()), 100) << "the envelope would collide";
}

// A face file the kernel cannot read stops the export with its name: a fixture without its
// workpiece would look complete.
TEST_F(FixtureExport, UnreadableWorkpieceIsReported) {
    Box(M->Rahmen(), "Rahmen", {0, 0, 0}, {10, 10, 10}, 0);
    auto face = std::make_unique<TFaceProp>();
    face->Init(Tmp / "fehlt.stp", Tmp.Path());
    face->SetEnabled(true);
    Base.FacePropList.Add(std::move(face));
    try {
        Export.ExportStep(Tmp / "x.stp", false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("fehlt.stp"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(Tmp / "x.stp"));
}

TEST_F(FixtureExport, AFileThatCannotBeWrittenRaisesNamingIt) {
    Box(M->Rahmen(), "Rahmen", {0, 0, 0}, {10, 10, 10}, 0);
    const std::string file = Tmp / "kein Ordner/x.stp";
    try {
        Export.ExportStep(file, false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    EXPECT_THROW(Export.SaveSTL(file, false), Exception);
}

TEST_F(FixtureExport, TheExportLibraryInstallsTheExporter) {
    EXPECT_NE(dynamic_cast<TQvFixtureExport*>(TQvViewExporter::Program()), nullptr);
}

// A local cylinder (a robot's segments and its locating pins are made of them) is exported as
// the tube it is drawn as, not as the square box of its volume item, whose corners would reach
// out of a round bore; a negative length stands below its origin.
TEST_F(FixtureExport, ALocalCylinderIsItsTube) {
    constexpr double pi = std::numbers::pi;
    struct TRow {
        const char* Why;
        double DA1, DI1, DA2, DI2, L;
        double Volume, ZMin, ZMax;
    };
    const TRow rows[] = {
        {"solid pin", 12.5, 0, 12.5, 0, 6.25, pi * 6.25 * 6.25 * 6.25, 0, 6.25},
        {"tube with bore", 40, 20, 40, 20, 10, pi * (400 - 100) * 10, 0, 10},
        {"cone below", 20, 0, 10, 0, -30, pi * 30 / 3 * (100 + 50 + 25), -30, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        TQvZylinderLocal c("Z1", row.DA1, row.DI1, row.DA2, row.DI2, row.L);
        const auto solid = TQvFixtureExport::PartSolid(c);
        ASSERT_TRUE(solid);
        EXPECT_NEAR(OcdShapeKernel::Volume(*solid->Shape()), row.Volume, 1e-6 * row.Volume);
        const TSysPointStatRec box = solid->GetTessBox();
        EXPECT_NEAR(box.MinVector()[2], row.ZMin, 1e-3);
        EXPECT_NEAR(box.MaxVector()[2], row.ZMax, 1e-3);
    }
}

namespace {
std::unique_ptr<TQvElement> Spring() {
    return TQvElement::CreateByParamOf<TQvNiederhalter>("N55152 LL60 BB6 HH20");
}

TSysPointStatRec StlBox(const std::string& File) {
    TSysPointStatRec r;
    TSysSTLReader reader([&](TSysSTLReader& R) {
        for (const TVector3D& p : {R.CurrFacet().A3(), R.CurrFacet().B3(), R.CurrFacet().C3()}) {
            r.Add(p);
        }
    });
    EXPECT_TRUE(reader.Execute(File));
    return r;
}
} // namespace

// A part is drawn where its solid stands: the box of the STL's triangles is the box of the STEP
// file's solids. The cross slide's halves are bodies of plates, T and U sections reaching into
// each other, whose solids are their prisms, the studs under them left out; the hold-down
// spring's arm ends below its block at the tip that docks on what it presses; the strap clamp
// lies about its axis from its nose.
TEST_F(FixtureExport, APartIsDrawnWhereItsSolidStands) {
    struct TRow {
        const char* Why;
        std::unique_ptr<TQvElement> (*Make)();
        double Volume, Studs;
    };
    // Per stage of 25 a T section and a U section 33.33 wide.
    const double b = 50 * 0.6666667, t = b * 7.5 + (b - 12.5) * 11.25, u = b * 6.25 + 12.5 * 11.25;
    const TRow rows[] = {
        {"the cross slide's four halves",
         []() -> std::unique_ptr<TQvElement> {
             return TQvElement::CreateByParamOf<TQvSchlittenK>(
                 "N212102 Profil=apQv25D L50 B50 H50 TYP=0");
         },
         2 * 50 * (t + u), 6.25},
        {"the hold-down spring", &Spring, 12 * 12 * 12 + 54 * (12 + 6) / 2 * 3, 0},
        {"the strap clamp",
         []() -> std::unique_ptr<TQvElement> {
             return TQvElement::CreateByParamOf<TQvPratze>("N250140 LL100 BB40 HH25 MM8");
         },
         100 * 40 * 25, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        M->GetBuildGroup(4).Clear();
        TQvElement* e = M->GetBuildGroup(4).Add(row.Make());
        e->RZ(-90);
        e->Move(TVector3D{262.5, -137.5, 460});
        const std::string step = Tmp / "Teil.stp", stl = Tmp / "Teil.stl";
        Export.ExportStep(step, false);
        Export.SaveSTL(stl, false);
        std::unique_ptr<TTopoDS_Shape> read;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(step, read)) << TCommonReader::LastError();
        EXPECT_NEAR(OcdShapeKernel::Volume(*read), row.Volume, 1e-3 * row.Volume);
        TOccObject solids;
        solids.AssignShape(*read);
        const TSysPointStatRec solid = solids.GetTessBox(), drawn = StlBox(stl);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(drawn.MinVector()[k], solid.MinVector()[k] - (k == 2 ? row.Studs : 0), 0.01)
                << "axis " << k;
            EXPECT_NEAR(drawn.MaxVector()[k], solid.MaxVector()[k], 0.01) << "axis " << k;
        }
    }
    // The spring's tip docks where it presses: its underside 8 mm below the block's foot.
    auto spring = Spring();
    const auto solid = TQvFixtureExport::PartSolid(*spring);
    ASSERT_TRUE(solid);
    const TSysPointStatRec box = solid->GetTessBox();
    EXPECT_NEAR(box.MinVector()[2], spring->StackPlus()[2], 1e-6);
    EXPECT_NEAR(box.MaxVector()[0], spring->StackPlus()[0], 1e-6);
}

TEST(StepText, CharactersBeyondAsciiAreEscaped) {
    struct TRow {
        const char* Why;
        std::string In, Out;
    };
    const TRow rows[] = {
        {"plain text stays", "#1=PRODUCT('Rahmen A');", "#1=PRODUCT('Rahmen A');"},
        {"one umlaut",
         "'\xC3\x9C"
         "berhang'",
         "'\\X2\\00DC\\X0\\berhang'"},
        {"a run in one group", "'Ma\xC3\x9F\xC3\xA4'", "'Ma\\X2\\00DF00E4\\X0\\'"},
        {"beyond 16 bits", "'\xF0\x9F\x94\xA7'", "'\\X4\\0001F527\\X0\\'"},
        {"a lone Latin-1 byte", "'\xB0'", "'\\X2\\00B0\\X0\\'"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        EXPECT_EQ(TQvStepAssembly::EncodeStepText(row.In), row.Out);
    }
}
