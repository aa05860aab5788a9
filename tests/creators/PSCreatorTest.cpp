// The fitting-piece creator on real kernel solids: the base solid, the step list with its modes,
// stop step and raster expansion, templates and user files, chamfer and face cut, the failures
// and what the run leaves in the piece and in "Config.ini".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BaseModelObjects.h"
#include "KonsolenVarianten.h"
#include "OcdShapeKernel.h"
#include "OpenTmx.h"
#include "QvIndicons.h"
#include "PSCreator.h"
#include "QvPassStueck.h"
#include "SysIniFile.h"
#include "SysProject.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"
#include "occ.chamfill.h"
#include "occ.classes.h"
#include "occ.utils.maker.h"

namespace {
using C = TPSCreator;

// Without a shape the result is -1, a value no real solid can have, so tests can tell an empty
// result from a small one.
double Volume(const TOccObject& O) {
    return O.Shape() ? OcdShapeKernel::Volume(*O.Shape()) : -1;
}

// Each test starts with a fresh project, one adaptation holding the step lists and a tree with a
// single fitting piece. Tests fill the lists with Step, execute through Run and compare volumes
// with a plain run, so a step's effect shows as a difference in mm³.
class PSCreator : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        Folders.ProjectFolder();
        Model.Initialize(GlobalProjectManager()->CurrItem());
        Ada = &Model.Adaptations().CreateNew();
        ForceFolderPath(Ada->LocalDir());
        auto e = TQvElement::CreateByClassName("TQvPassstueckStd", "Profil=apQv25S");
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use Piece
        // without checking it.
        ASSERT_TRUE(e);
        Piece = dynamic_cast<TQvCustomPassstueck*>(TC.Add(std::move(e)));
        ASSERT_TRUE(Piece);
    }
    // A step of the standard or the individual list.
    TPassBoolItem& Step(bool Indi, TPassBoolCmd Cmd, TPassStdBoolObj Obj, const std::string& Params,
                        bool Enabled = true) {
        // The reference is to the item inside the list, not to a copy. Tests rely on this when
        // they change Config later or name the item as the stop step.
        TPassBoolItem& it =
            Indi ? Ada->FaceCutData.PassBoolIndiList.Add() : Ada->FaceCutData.PassBoolStdList.Add();
        it.Cmd = Cmd;
        it.BoolObj = Obj;
        it.Params = Params;
        it.Enabled = Enabled;
        return it;
    }
    // A 10 mm cube far below the piece, so that every fuse adds its 1000 mm³.
    static void WriteTemplate(const std::string& Kind) {
        std::unique_ptr<TOccObject> box;
        ASSERT_TRUE(TOccMaker::MakeBox({0, 0, -500}, {10, 10, 10}, box));
        ForceFolderPath(TTestAppFolders::Res("stp"));
        ASSERT_TRUE(box->SaveToFile(TTestAppFolders::Res("stp/" + Kind + ".stp")));
    }
    // Every call builds a new creator, because one that has run refuses a second Initialize. It
    // stays in Creator so that tests can ask for its status and result afterwards. Expect is the
    // return value wanted from Execute, and the volume is returned even when the run fails.
    double Run(C::TMode Mode, bool Expect = true) {
        Creator = std::make_unique<C>(Mode);
        Creator->Initialize(Ada, &TC);
        EXPECT_EQ(Creator->State(), sInitialized);
        EXPECT_EQ(Expect, Creator->Execute()) << ShownText();
        return Volume(Creator->ResObj());
    }
    // Several messages are joined with a bar. Line breaks inside a message stay as \r, which is
    // why the searched texts below contain it.
    std::string ShownText() const {
        std::string res;
        for (const auto& s : Hook.Shown) {
            res += (res.empty() ? "" : "|") + s.Text;
        }
        return res;
    }

    TTestAppFolders Folders{"Qv-Tessaro-Creators"};
    TRecordingUiHook Hook;
    // The scope refers to Hook and therefore must be declared after it: members are built in this
    // order and destroyed in reverse.
    TUiHookScope HookScope{Hook};
    TBaseModel Model;
    TBaseModel::TAdaptation* Ada = nullptr;
    TQvTreeContainer TC{"tc", apNone};
    TQvCustomPassstueck* Piece = nullptr;
    // Declared last and so destroyed first, while the tree given to Initialize still exists.
    std::unique_ptr<C> Creator;
};

// A piece searched again on another console, its solid made for the one it stood on: that
// solid's box lengthened the piece's chain by the solid's height, and its foot stood lower than
// its variators said. With the solid's size forgotten it stacks as before the solid was made.
TEST_F(PSCreator, APieceWhoseSolidIsForgottenStacksAsBeforeItsSolidWasMade) {
    TC.StackRebuild();
    // The foot before any solid exists is the reference for both later comparisons.
    const TVector3D foot = Piece->Bottom()->PositionVector();
    Run(C::mPlain);
    ASSERT_TRUE(Piece->Solid()->TrySetViewMode(TQvOccElement::vmTempSolid));
    Piece->ValidateDims();
    ASSERT_GT(Piece->Solid()->Hei(), 1);
    TC.StackRebuild();
    EXPECT_GT(Distance3D(Piece->Bottom()->PositionVector(), foot), 1) << "the solid's size counts";
    Piece->ForgetSolidSize();
    TC.StackRebuild();
    EXPECT_LT(Distance3D(Piece->Bottom()->PositionVector(), foot), 1e-6);
    // Only the size is forgotten. The solid itself stays in the piece and keeps its view mode,
    // while its height reads 0 again.
    EXPECT_EQ(Piece->Solid()->ViewMode(), TQvOccElement::vmTempSolid);
    EXPECT_NEAR(Piece->Solid()->Hei(), 0, 1e-9);
}

// Until it is machined a piece hides its blocks and its solid has no size: the console search
// tests it by the box of the solid it will be, its face block cut at the plane of its top.
// Tilted about two axes the top leaves a corner of the block standing above the rest.
TEST_F(PSCreator, TheMachinedBoxIsTheBoxOfTheSolidTheCreatorMakes) {
    const struct {
        double RX, RY, Lift;
    } tops[] = {{0, 0, 0}, {12, -8, 0}, {-20, 6, -10}, {5, 25, 12}};
    for (const auto& t : tops) {
        // From the second round on, the piece still holds the solid of the round before. Its size
        // must be forgotten before the restack, or it would lengthen the chain and shift the
        // positions the box is computed from.
        Piece->ForgetSolidSize();
        Piece->SetDraftVisu(false);
        Piece->RotX()->SetValue(t.RX);
        Piece->RotY()->SetValue(t.RY);
        Piece->TransZ()->SetValue(t.Lift);
        TC.StackRebuild();
        // The box has to be taken before Run, since it is the forecast for a solid that does not
        // exist yet.
        const TQvVolumeItem::TLocalBox box = TKResList::MachinedBox(*Piece);
        ASSERT_TRUE(box.FInitialized);
        EXPECT_NEAR(box.HCZ, 0, 1e-6) << "the base's foot";
        Run(C::mPlain);
        ASSERT_TRUE(Piece->Solid()->TrySetViewMode(TQvOccElement::vmTempSolid));
        Piece->ValidateDims();
        // the creator makes the solid in the frame of the base
        const TQvVolumeItem::TLocalBox& made = Piece->Solid()->FirstVolumeItem().LocalBox();
        const double got[6] = {made.HCX, made.HCY, made.HCZ, made.HDX, made.HDY, made.HDZ};
        const double want[6] = {box.HCX, box.HCY, box.HCZ, box.HDX, box.HDY, box.HDZ};
        // The index in the message tells which value differs: 0 to 2 are the HC values for X, Y
        // and Z, 3 to 5 the HD values.
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(got[k], want[k], 0.01) << t.RX << " " << t.RY << " " << t.Lift << " " << k;
        }
    }
}

TEST_F(PSCreator, PlainGivesTheBaseSolidIntoThePiece) {
    Step(false, bcSubBot, psbCube, "L10 B10 H10");
    const double v = Run(C::mPlain);
    EXPECT_GT(v, 0);
    // The list holds a step, yet a plain run ends with fcsDevelop and not with the fcsOk of a full
    // run.
    EXPECT_EQ(Creator->FaceCutStatus(), fcsDevelop);
    EXPECT_TRUE(Creator->ResObjValid());
    EXPECT_TRUE(Piece->Base()->Tagged(tgUnsichtbar));
    EXPECT_TRUE(Piece->Flex()->Tagged(tgUnsichtbar));
    EXPECT_FALSE(Piece->Solid()->Tagged(tgUnsichtbar));
    EXPECT_EQ(Piece->Solid()->ViewMode(), TQvOccElement::vmTempSolid);
    // The solid handed to the piece has the volume of the creator's own result.
    EXPECT_NEAR(Volume(Piece->Solid()->TempSolid()), v, 1e-6);
    // The run leaves its mode by name in the section called after the class.
    TSysIniFile ini(Ada->ConfigFileName(), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadString("TPSCreator", "Mode"), "mPlain");
}

TEST_F(PSCreator, StepsByModeEnabledAndStop) {
    const double plain = Run(C::mPlain);
    WriteTemplate("psbNub25");
    Step(false, bcAddBot, psbNub25, "", false); // a standard step runs even when disabled
    // Offsets count in raster steps of 25 mm, so 3 means 75 mm and the 10 mm cubes never touch.
    // The standard step and the three enabled individual ones add 4 x 1000 = 4000 mm³.
    Step(true, bcAddBot, psbNub25, "3 0");
    Step(true, bcAddBot, psbNub25, "6 0", false); // skipped
    Step(true, bcAddBot, psbNub25, "0 3");
    TPassBoolItem& fourth = Step(true, bcAddBot, psbNub25, "3 3");
    EXPECT_NEAR(Run(C::mAll) - plain, 4000, 1e-3);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsOk);
    // All steps here are nubs, so leaving nubs out gives the plain volume again.
    EXPECT_NEAR(Run(C::mAllButNubs), plain, 1e-3);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsDevelop);
    EXPECT_NEAR(Run(C::mPlainAndAnlage), plain, 1e-3);

    // The stop step is the third enabled individual one (index 3 in its list).
    Creator = std::make_unique<C>(C::mAll);
    Creator->Initialize(Ada, &TC);
    // The stop step is known by its address and is itself no longer run. The cubes at 0 0, 3 0 and
    // 0 3 remain, which makes 3000 mm³.
    Creator->SetStopBeforeItem(&fourth);
    EXPECT_TRUE(Creator->Execute());
    EXPECT_NEAR(Volume(Creator->ResObj()) - plain, 3000, 1e-3);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsOk) << "the break keeps the status";
    EXPECT_NEAR(Volume(Piece->Solid()->TempSolid()) - plain, 3000, 1e-3) << "still finished";
}

TEST_F(PSCreator, RasterExpansionAndOffsets) {
    const double plain = Run(C::mPlain);
    WriteTemplate("psbNub25");
    struct TCase {
        const char* Params;
        double Added;
    };
    // FDM alone repeats the nub at four places, and a following L or Q leaves two of them. The
    // last case shows that lower case is accepted too.
    for (const TCase& c : {TCase{"FDM", 4000}, TCase{"FDM L", 2000}, TCase{"fdm Q", 2000}}) {
        // Without clearing, the cubes of the previous case would be counted again, as plain was
        // measured once before the loop.
        Ada->FaceCutData.PassBoolStdList.Clear();
        Step(false, bcAddBot, psbNub25, c.Params);
        EXPECT_NEAR(Run(C::mAll) - plain, c.Added, 1e-3) << c.Params;
    }
    // Two steps at the same raster place overlap: one cube's volume only.
    Ada->FaceCutData.PassBoolStdList.Clear();
    Step(false, bcAddBot, psbNub25, "2 -1");
    // Offsets are rounded to whole raster steps: 2.4 becomes 2 and -0.6 becomes -1, the place of
    // the step before.
    Step(false, bcAddBot, psbNub25, "2.4 -0.6");
    EXPECT_NEAR(Run(C::mAll) - plain, 1000, 1e-3);
}

TEST_F(PSCreator, DebugShowsTheToolAlone) {
    Step(true, bcSubTop, psbCyl, "DA10 H5");
    const double v = Run(C::mDebug);
    // The expected volume is that of the cylinder itself, radius 5 and height 5, about 392.7 mm³.
    // The piece contributes nothing.
    EXPECT_NEAR(v, 3.14159265358979 * 25 * 5, 1e-2);
}

TEST_F(PSCreator, ExecuteSingleCmdOnTheCurrentResult) {
    WriteTemplate("psbNub25");
    const double plain = Run(C::mPlain);
    // The step is added after the run, so the creator's result does not contain it yet.
    TPassBoolItem& it = Step(true, bcAddBot, psbNub25, "");
    // A single command changes the creator's result only. The solid in the piece remains the one
    // from the last Execute.
    Creator->ExecuteSingleCmd(it);
    EXPECT_NEAR(Volume(Creator->ResObj()) - plain, 1000, 1e-3);
    EXPECT_NEAR(Volume(Piece->Solid()->TempSolid()), plain, 1e-3) << "not finished again";
    struct TCase {
        TPassStdBoolObj Obj;
        const char* Params;
        const char* Message;
    };
    // The first case names a chamfer but no usable dimension, the second an object that is neither
    // chamfer nor fillet and so yields the mode cfNone.
    for (const TCase& c :
         {TCase{psbChamfer, "X3", "ExecuteChamFill: Maßangabe fehlt in Params=\"X3\""},
          TCase{psbCube, "R3", "ExecuteChamFill: unzulässiger Modus \"cfNone\""}}) {
        TPassBoolItem& bad = Step(true, bcChamFill, c.Obj, c.Params);
        // The exception is caught by hand because its text matters: the step's caption is put
        // before the message. Reaching the line after the call counts as a failure.
        try {
            Creator->ExecuteSingleCmd(bad);
            ADD_FAILURE() << c.Params;
        } catch (const C::eBreak& e) {
            EXPECT_EQ(e.Message(), bad.Caption() + ": " + c.Message);
        }
    }
    // A creator can be initialized only once.
    EXPECT_THROW(Creator->Initialize(Ada, &TC), EAssertionFailed);
}

TEST_F(PSCreator, ChamferAndFaceCut) {
    const double plain = Run(C::mPlain);
    Step(true, bcCutFace, psbNone, "");
    TPassBoolItem& cham = Step(true, bcChamFill, psbChamfer, "R1");
    {
        // The edge ids come from the solid itself, so they are read from the plain result. The
        // helper lives only in this block and is gone before the next Run replaces the creator
        // whose result it was given.
        TOccChamFill cf;
        cf.Initialize(nullptr, Creator->ResObj(), Creator->ResObj().GetTM());
        ASSERT_GT(cf.EdgeList().Count(), 0);
        // The step's Config chooses the edge by its id, while R1 in Params gives the size.
        cham.Config = "Id=" + cf.EdgeList().Items(0)->Id() + " Enabled=True";
    }
    const double v = Run(C::mAll);
    EXPECT_LT(v, plain) << "the chamfer takes material";
    // The chamfer must remove something but less than 1000 mm³, which catches a result that has
    // lost a large part of the piece.
    EXPECT_GT(v, plain - 1000);
    // A missing face cut file is only a warning: the chamfer after it in the list was still made,
    // as the smaller volume shows.
    EXPECT_EQ(Creator->FaceCutStatus(), fcsWarning) << "no FaceCut.stp";
    EXPECT_TRUE(Creator->SolidFaceCutDone());

    // Index 1 is the chamfer, behind the face cut. X1 is no dimension for it, so the step breaks
    // off; Execute still succeeds with the plain volume and nothing is shown to the user.
    Ada->FaceCutData.PassBoolIndiList.Items(1).Params = "X1";
    EXPECT_NEAR(Run(C::mAll), plain, 1e-3) << "the failing step ends the list";
    EXPECT_EQ(Hook.Shown.size(), 0u) << ShownText();
}

TEST_F(PSCreator, MissingTemplatesAndRefusedUserFiles) {
    Step(true, bcAddBot, psbNub40, "");
    // Unlike a break in a chamfer step, a missing template makes Execute itself return false.
    Run(C::mAll, false);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsError);
    EXPECT_NE(ShownText().find("Template psbNub40 in Datei\r\""), std::string::npos) << ShownText();
    EXPECT_NE(ShownText().find("\rnicht vorhanden"), std::string::npos);
    // The hook collects messages over all runs, so they are cleared before each new expectation.
    Hook.Shown.clear();
    ForceFolderPath(TTestAppFolders::Res("stp"));
    // The file now exists but holds no STEP data, which must lead to the other message. The
    // temporary stream closes it at the end of the statement.
    std::ofstream(TTestAppFolders::Res("stp/psbNub40.stp")) << "no step" << std::flush;
    Run(C::mAll, false);
    EXPECT_NE(ShownText().find("\rvorhanden, kann aber nicht geladen werden"), std::string::npos)
        << ShownText();

    // A user file is taken from "STEP" by its plain name only.
    std::unique_ptr<TOccObject> box;
    ASSERT_TRUE(TOccMaker::MakeBox({0, 0, -500}, {10, 10, 10}, box));
    ASSERT_TRUE(box->SaveToFile(AppUserFileFmt("STEP/%s", {"own.stp"}, true)));
    // This file really exists one folder above STEP. The refusal of ../outside.stp below therefore
    // comes from the form of the name and not from an absent file.
    ASSERT_TRUE(box->SaveToFile(AppUserFileFmt("%s", {"outside.stp"}, true)));
    const double plain = Run(C::mPlain);
    // The last name is refused as well, although own.stp lies in that folder: a name with a path
    // part is reported as not present.
    for (const char* name : {"../outside.stp", "/etc/passwd", "C:outside.stp", "STEP/own.stp"}) {
        Ada->FaceCutData.PassBoolIndiList.Clear();
        Step(true, bcAddBot, psbFile, name);
        Hook.Shown.clear();
        Run(C::mAll, false);
        EXPECT_NE(ShownText().find("nicht vorhanden"), std::string::npos) << name;
    }
    Ada->FaceCutData.PassBoolIndiList.Clear();
    // The file name ends at the first blank, and the word after it does not disturb the step.
    Step(true, bcAddBot, psbFile, "own.stp extra");
    EXPECT_NEAR(Run(C::mAll) - plain, 1000, 1e-3);
}

// Every object kind that the creator takes from a resource template finds the one the build
// wrote, loads it and cuts or adds it without a message.
TEST_F(PSCreator, TheBuildsTemplatesServeEveryTemplateKind) {
    namespace fs = std::filesystem;
    ForceFolderPath(TTestAppFolders::Res("stp"));
    // The creator looks for templates in the resource folder of the test, so the build's files are
    // copied there under their own names.
    for (const auto& f : fs::directory_iterator(QV_BUILD_STEP_TEMPLATES)) {
        fs::copy_file(f.path(), TTestAppFolders::Res("stp/" + f.path().filename().string()),
                      fs::copy_options::overwrite_existing);
    }
    const double plain = Run(C::mPlain);
    // The loop runs over the enum's order, so a kind inserted between these two bounds is tested
    // without a change here and needs a template from the build.
    for (int o = psbKombi20; o < psbAnlageItem_Begin; ++o) {
        const auto obj = static_cast<TPassStdBoolObj>(o);
        const std::string name = TEnum<TPassStdBoolObj>::Name(obj);
        // The enum also holds range markers, which stand for no object and have no template.
        if (name.ends_with("_Begin") || name.ends_with("_End")) {
            continue;
        }
        SCOPED_TRACE(name);
        for (TPassBoolCmd cmd : {bcSubTop, bcAddBot}) {
            Ada->FaceCutData.PassBoolIndiList.Clear();
            Step(true, cmd, obj, "");
            Hook.Shown.clear();
            const double v = Run(C::mAll);
            EXPECT_TRUE(Hook.Shown.empty()) << ShownText();
            EXPECT_GT(v, 0);
            // A template may miss the solid or lie wholly inside it, so an unchanged volume is
            // allowed. The small tolerance absorbs rounding in the kernel.
            if (cmd == bcSubTop) {
                EXPECT_LE(v, plain + 1e-6);
            } else {
                EXPECT_GE(v, plain - 1e-6);
            }
        }
    }
}

TEST_F(PSCreator, AFailingBaseSolidFailsTheRun) {
    // A flexible part without size gives no solid to trim.
    Piece->Flex()->InitLWH("", apNone, 0, 0, 0);
    Run(C::mAll, false);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsError);
    EXPECT_NE(Piece->Solid()->ViewMode(), TQvOccElement::vmTempSolid) << "the piece is untouched";
    // The text shown names the method that failed, then the exception class with its message.
    EXPECT_NE(ShownText().find("TPSCreator.ExecuteStandard: TPSCreator.eMinor="), std::string::npos)
        << ShownText();
}

TEST_F(PSCreator, HorizontalFusesTheSocket) {
    // Clearing the tree drops the fixture's piece, so Piece must point to the new one before Run
    // or any check uses it.
    TC.Clear();
    auto e = TQvElement::CreateByClassName("TQvPassstueckStd", "Profil=apQv25S B50 HXP30");
    Piece = dynamic_cast<TQvCustomPassstueck*>(TC.Add(std::move(e)));
    // Both are needed: the cast must succeed, and this piece must have a middle part, whose hiding
    // is checked below.
    ASSERT_TRUE(Piece && Piece->Mid());
    EXPECT_GT(Run(C::mPlain), 0);
    EXPECT_TRUE(Piece->Mid()->Tagged(tgUnsichtbar));
    EXPECT_EQ(Creator->FaceCutStatus(), fcsDevelop);
}

TEST_F(PSCreator, TemplateOffsetFollowsItsDictionaryTurn) {
    WriteTemplate("psbNub25");
    auto item = std::make_unique<TOpenTmxItem>();
    item->Init("psbNub25", "RZ90");
    // The dictionary is shared by the whole program. It is emptied again before the checks, so
    // that the turn does not reach later tests.
    GetTmxDict().Add(std::move(item));
    // Debug mode leaves the tool alone as the result, so the lower corner of its box shows
    // directly where the template was put.
    auto minOf = [&](const char* Params) {
        Ada->FaceCutData.PassBoolIndiList.Clear();
        Step(true, bcAddTop, psbNub25, Params);
        Run(C::mDebug);
        return Creator->ResObj().GetTessBox().MinVector();
    };
    const TVector3D at0 = minOf("0 0");
    const TVector3D at = minOf("2 -1");
    GetTmxDict().Clear();
    // 2 x 25 = 50 on X and -1 x 25 = -25 on Y. Had the offset been turned by 90 degrees too, the
    // shift would be 25 and 50.
    EXPECT_NEAR(at[0] - at0[0], 50, 1e-3) << "(2r, -r) after the turn, not turned with it";
    EXPECT_NEAR(at[1] - at0[1], -25, 1e-3);
    // The cube covers 0 to 10 on X and Y. Turned by 90 degrees about Z it covers -10 to 0 on X.
    EXPECT_NEAR(at0[0], -10, 1e-3) << "the turn applied";
}

TEST_F(PSCreator, FaceCutFromTheAdaptationsFile) {
    std::unique_ptr<TOccObject> box;
    ASSERT_TRUE(TOccMaker::MakeBox({-1000, -1000, -1000}, {2000, 2000, 2000}, box));
    // With this file in the adaptation's own folder the same step ends with fcsOk instead of the
    // warning.
    ASSERT_TRUE(box->SaveToFile(CombinePath(Ada->LocalDir(), "FaceCut.stp")));
    Step(true, bcCutFace, psbNone, "");
    Run(C::mAll);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsOk);
    EXPECT_TRUE(Creator->SolidFaceCutDone());
    EXPECT_TRUE(Creator->ResObjValid());
}

TEST_F(PSCreator, ReferencePlacements) {
    const TMatrix moved = TranslationMatrixXYZ(10, 20, 30);
    // With only the piece in the tree, the clamp and rest placements fall back to the top's, and
    // those of the clamp sheet and the bottom are the identity.
    C plain(C::mAll);
    plain.Initialize(Ada, &TC);
    EXPECT_EQ(plain.SP(), nullptr);
    EXPECT_EQ(plain.TMSpanner(), plain.TMTop()) << "no clamp";
    EXPECT_EQ(plain.TMAnlage(), plain.TMTop()) << "no rest element";
    EXPECT_TRUE(plain.TMSpannerBlech().IsIdentity());
    EXPECT_TRUE(plain.TMBot().IsIdentity());

    auto* clamp = TC.Add(
        TQvElement::CreateByClassName("TQvSpannerBase", "N1 Bez=Spanner Par=\"L40 H10 B20\""));
    auto* sheet = TC.Add(TQvElement::CreateByClassName("TQvSpannerblech", "N4711 LL5 BB150 HH40"));
    ASSERT_TRUE(clamp && sheet);
    clamp->SetTM(moved);
    sheet->SetTM(TranslationMatrixXYZ(1, 2, 3));
    auto rest = std::make_unique<TQvOccStep>();
    rest->Init("rest", "", false);
    rest->SetTM(TranslationMatrixXYZ(0, 0, 7));
    auto* restEl = TC.Add(std::move(rest));
    auto turn = std::make_unique<TQvEigenrotation>();
    auto* turnEl = TC.Add(std::move(turn));
    // The piece rests on the self-rotation, which rests on the rest element. The creator follows
    // these references and finds both, while no reference is set here for the clamp or its sheet.
    turnEl->SetStackRef(restEl);
    Piece->SetStackRef(turnEl);
    // The expected frames are read once the references are set. The clamp and its sheet are
    // measured in the frame of Local; the rest element, the top and the frame's destination in
    // that of the base.
    const TMatrix4D local(Piece->Local()->TM()), base(Piece->Base()->TM());
    C c(C::mAll);
    c.Initialize(Ada, &TC);
    EXPECT_EQ(c.SP(), clamp);
    EXPECT_EQ(c.SPB(), sheet);
    EXPECT_EQ(c.AE(), restEl);
    EXPECT_EQ(c.ER(), turnEl);
    EXPECT_EQ(c.TMSpanner(), TMatrix4D::CreateLocalTM(local, TMatrix4D(moved)));
    EXPECT_EQ(c.TMSpannerBlech(),
              TMatrix4D::CreateLocalTM(local, TMatrix4D(TranslationMatrixXYZ(1, 2, 3))));
    EXPECT_EQ(c.TMAnlage(), TMatrix4D::CreateLocalTM(base, TMatrix4D(restEl->TM())));
    EXPECT_EQ(c.TMTop(), c.TMAnlage()) << "the top is the self-rotation's reference";
    EXPECT_EQ(c.TMFrameDest(), TMatrix4D::CreateLocalTM(base, TMatrix4D(Piece->Bottom()->TM())));
    // The reference is taken back before the tree with both elements is torn down.
    Piece->SetStackRef(nullptr);
}

TEST_F(PSCreator, RestItemsTakeTheRestElement) {
    const double plain = Run(C::mPlain);
    Step(true, bcAddTop, psbFlaLin, "");
    // a dimension text of another kind leaves no rest element: said once, as a fault of the
    // design that ends the list, not as a broken invariant
    Run(C::mAll, true);
    // The run counts as successful although the step failed, and exactly one message may appear.
    ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
    EXPECT_NE(ShownText().find("Op=bFuse CurrItem.BoolObj=psbFlaLin"), std::string::npos)
        << ShownText();
    EXPECT_NE(ShownText().find("kein Anlagekörper für psbFlaLin"), std::string::npos);
    EXPECT_EQ(ShownText().find("EAssertionFailed"), std::string::npos);
    Hook.Shown.clear();

    auto rest = std::make_unique<TQvOccStep>();
    rest->Init("rest", "", false);
    // The rest element is a block of 10 x 10 x 10 placed 500 below, clear of the piece, so fusing
    // it adds exactly its 1000 mm³.
    rest->InitLWH("", apNone, 10, 10, 10);
    rest->SetTM(TranslationMatrixXYZ(0, 0, -500));
    auto* restEl = dynamic_cast<TQvOccStep*>(TC.Add(std::move(rest)));
    // Here the piece rests directly on the rest element, without a self-rotation between them.
    Piece->SetStackRef(restEl);
    Step(true, bcAddBot, psbCyl, "DA10 H5"); // skipped beside the rest item
    // Only the rest item's step runs in this mode. The cylinder would have added its own volume of
    // about 393 mm³.
    EXPECT_NEAR(Run(C::mPlainAndAnlage) - plain, 1000, 1e-3);
    EXPECT_TRUE(restEl->Tagged(tgUnsichtbar));
    EXPECT_EQ(Creator->FaceCutStatus(), fcsDevelop);
    Piece->SetStackRef(nullptr);
}

TEST_F(PSCreator, RasterExpansionOnlyForNubsAtTheBottom) {
    Step(true, bcAddBot, psbCyl, "FDM");
    // A cylinder is no nub, so expanding it over the raster breaks an assertion. That fails the
    // run, unlike the missing rest element above.
    Run(C::mAll, false);
    EXPECT_NE(ShownText().find("EAssertionFailed"), std::string::npos);
    EXPECT_EQ(Creator->FaceCutStatus(), fcsError);
    Ada->FaceCutData.PassBoolIndiList.Clear();
    Step(true, bcAddTop, psbNone, "");
    // The -1 comes from Volume and means no shape; the tolerance 0 asks for exactly that value.
    // The run itself still succeeds.
    EXPECT_NEAR(Run(C::mDebug, true), -1, 0) << "a step without tool empties the preview";
}

TEST_F(PSCreator, SetDraftVisuShowsTheBlocks) {
    Run(C::mPlain);
    EXPECT_FALSE(Piece->Solid()->Tagged(tgUnsichtbar));
    // The call needs only the tree and no creator. It hides the solid that the run had made
    // visible.
    C::SetDraftVisu(TC);
    EXPECT_TRUE(Piece->Solid()->Tagged(tgUnsichtbar));
}

TEST_F(PSCreator, AnAdaptationOutsideAProjectWritesNoConfig) {
    TBaseModel::TAdaptation loose(5, nullptr, nullptr);
    Ada = &loose;
    // The path is relative to the working directory. A file left there earlier would make the last
    // check fail for the wrong reason.
    std::filesystem::remove("Config.ini");
    EXPECT_GT(Run(C::mPlain), 0);
    EXPECT_FALSE(std::filesystem::exists("Config.ini"));
}

TEST_F(PSCreator, WithoutFittingPieceStaysCreated) {
    TQvTreeContainer empty("e", apNone);
    C c(C::mAll);
    c.Initialize(Ada, &empty);
    // Initialize does not throw without a piece; the state simply never reaches sInitialized, and
    // there is no valid result.
    EXPECT_EQ(c.State(), sCreated);
    EXPECT_FALSE(c.ResObjValid());
    EXPECT_EQ(C::ModeFromName("mDebug", C::mAll), C::mDebug);
    // A name that is no mode gives the fallback passed as second argument.
    EXPECT_EQ(C::ModeFromName("mNone", C::mAll), C::mAll);
    EXPECT_EQ(c.GetClassName(), "TPSCreator");
    EXPECT_TRUE(c.InheritsFromClassName("TObject"));
    EXPECT_EQ(c.ClassAndParentsToString(), "TPSCreator;TObject");
}
} // namespace
