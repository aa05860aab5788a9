/*
 * Builds the cube at a frame node, turns it, adds its insert and screw to the parent container,
 * offers docks on its faces and draws it with its caption. Init has to run before the rest, since
 * it sets the size and box that turning, drawing and captions measure. The rotation to apply comes
 * from the stored situation, while the insert and screw follow a rotation text given by the
 * caller. Insert sizes come from a table here, their article numbers from the kit's ini file.
 */
#include "QvBlockverbinder.h"

#include <cmath>
#include <functional>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvDrawBasics.h"
#include "QvZylinder.h"
#include "SysTMS.h"
#include "SysIniFile.h"
#include "SysKernel.h"

QV_RTTI_CLASS(QvBlockverbinder, TQvBlockverbinder) {}
QV_RTTI_CLASS(QvBlockverbinder, TQvBlockverbinder::TGewindeeinsatz) {}

namespace {
TBaseColor BlockColor;
// Bevel and name size of a connector on the 25 mm raster; other rasters scale them.
constexpr double BlockChamfer = 2;
constexpr double BlockLabelSize = 5;

struct TInsertRow {
    TQvProfile Profil;
    double DX, DZ;
};
// DX and DZ are half sizes, which Init doubles: the apQv25D row gives a box of 22 x 22 x 10.
// Profil has to be a classic profile, because Init looks rows up by the result of ClassicOf.
const TInsertRow InsertRows[] = {
    {apQv25D, 11, 5},     {apQv25T, 25, 10}, {apQv40D, 30, 7.5},
    {apQv40T, 52.5, 7.5}, {apQv50D, 40, 10}, {apQv50T, 64, 10},
};

TQvProfile ClassicOf(TQvProfile P) {
    // The lookup writes into a copy, so a profile without a classic counterpart comes back
    // unchanged.
    TQvProfile c = P;
    return FindClassicProfile(c, P) ? c : P;
}

// The kit's article number of the insert of a classic profile; "unknown" without one.
std::string InsertArtNr(TQvProfile P) {
    const std::string file = KitTablesFileName();
    if (file.empty()) {
        return "unknown";
    }
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    const std::string nr = ini.ReadString("ThreadedInserts", TQvProfileHelper::ToString(P));
    return nr.empty() ? "unknown" : nr;
}

// Quarter turns about X. The range tests rely on the enum listing each X turn together with its Z
// variants in one unbroken run; a value inserted between them changes the result.
int XTurns(TBlockRotation R) {
    if (R >= brRX90 && R <= brRX90RZ270) {
        return 1;
    }
    if (R >= brRX180 && R <= brRX180RZ270) {
        return 2;
    }
    if (R >= brRX270 && R <= brRX270RZ270) {
        return 3;
    }
    return 0;
}

// Quarter turns about Z: the rotations are listed with their Z turn cycling 0, 90, 180, 270.
int ZTurns(TBlockRotation R) {
    if (R >= brRZ90 && R <= brRZ270) {
        return R - brNone;
    }
    // With four Z variants to each X turn, the distance from brRX90 modulo 4 is the Z turn: the
    // third entry of a run, at distance 2, gives 2, that is 180 degrees.
    if (R >= brRX90) {
        return (R - brRX90) % 4;
    }
    return 0;
}
} // namespace

void TQvBlockverbinder::Init(const std::string& Name, TQvProfile Profil) {
    TQvElement::Init(Name, Profil, true);
    SetColorValue(BlockColor);
    // The cube reaches from 0 to w on each axis, so its origin is a corner and not the centre.
    // That is why turning it needs the correction in AssignBlockRotation.
    const double w = TQvProfileHelper::Profilweite(Profil);
    SetLWH(w, w, w);
    AddLocalBox(0, 0, 0, w, w, w);
}

void TQvBlockverbinder::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvBlockverbinder*>(&Base)) {
        FSituation = src->FSituation;
    }
}

void TQvBlockverbinder::AssignBlockRotation() {
    // The centre has to be read before the reset, which discards the old placement. Starting from
    // a reset transform also keeps repeated calls from adding up their turns.
    const TVector3D c = Center();
    BasicReset();
    const TBlockRotation r = FSituation.BlockRotation;
    // Values from brRY90 on take a single Y turn and no X turn; a Z turn may follow in either
    // case.
    if (r >= brRY90) {
        RY(90);
    } else if (const int x = XTurns(r)) {
        RX(90.0 * x);
    }
    if (const int z = ZTurns(r)) {
        RZ(90.0 * z);
    }
    // The turns may have carried the centre away, so the difference is moved back: a centre wanted
    // at 25, 25, 25 but now at -25, 25, 25 gives a move of 50, 0, 0.
    const TVector3D now = Center();
    Move(c[0] - now[0], c[1] - now[1], c[2] - now[2]);
}

void TQvBlockverbinder::AddGewindeeinsatz(const std::string& Rotation) {
    auto* parent = dynamic_cast<TQvContainer*>(Parent());
    QV_ASSERT_MSG(parent != nullptr, "TQvBlockverbinder.AddGewindeeinsatz: no container");
    if (!parent) {
        return;
    }
    const double r = TQvProfileHelper::Rastermass(ClassicOf(Profil()));
    const TVector3D c = Center();
    const TMatrix turn = TTransformSeq(Rotation).TM();
    // The part is lowered before it is turned, so the turn also swings the offset round, and the
    // move to the centre comes last. With a raster of 25 the insert sits 50 and the screw 21.875
    // from the centre.
    auto place = [&](TQvElement& E, double Below) {
        E.Move(0, 0, -Below);
        E.Transform(turn);
        E.Move(c[0], c[1], c[2]);
    };
    auto insert = std::make_unique<TGewindeeinsatz>();
    insert->Init(Profil());
    place(*insert, 2 * r);
    parent->Add(std::move(insert));
    std::unique_ptr<TQvSchraube> screw = TQvSchraube::CreateInit("ZS.M16x50");
    place(*screw, 0.875 * r);
    parent->Add(std::move(screw));
}

void TQvBlockverbinder::MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) {
    for (TQvAlign a : {alX, alXMinus, alY, alYMinus, alZ, alZMinus}) {
        TQvDock::FrameDestsAdd(*this, List, SollProfil, a, 0);
    }
}

void TQvBlockverbinder::DoDraw() {
    // The sizes are given for a raster of 25: a raster of 50 doubles them to a bevel of 4 and a
    // label of 10.
    const double scale = RasterMass() / 25;
    glxSetBaseColor(GetColor(), 0);
    DrawChamferedBlock(Len(), Wid(), Hei(), BlockChamfer * scale);
    DrawLabelAt(0, 0, Hei(), Name(), BlockLabelSize * scale, 0, 0);
}

void TQvBlockverbinder::MakeCaption() {
    const double r = RasterMass();
    QV_ASSERT_MSG(r > 0, "TQvBlockverbinder.MakeCaption: no raster");
    const double nl = std::round(Len() / r);
    const double nw = std::round(Wid() / r);
    const double nh = std::round(Hei() / r);
    // Leaves before any matrix or text is set, so there is nothing to undo.
    if (nl == 0 || nw == 0 || nh == 0) {
        return;
    }
    const std::function<void()> faces[] = {
        [&] { glxPushZPlus(nh); }, [&] { glxPushZMinus(nh); }, [&] { glxPushXMinus(nh); },
        [&] { glxPushXPlus(nw); }, [] { glxPushYMinus(); },    [&] { glxPushYPlus(nw, nh); },
    };
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxSetText(ArtNrOrDimStr());
    // From here on one unit is one raster, which is why the faces take the rounded raster counts
    // and not lengths.
    glxScale(static_cast<float>(r));
    for (const auto& face : faces) {
        face();
        glxPushTextParams(0.042, 0.042, 0, 0, 0, 0, 0, 0, 0, 0.07, 0);
        glxDrawText(false);
        // Two pops for each face, one for the push of the face and one for that of the text
        // parameters, so the next face starts from the scaled matrix again.
        glxPopMatrix();
        glxPopMatrix();
    }
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

void TQvBlockverbinder::DoWrite(TSysIniFile& File) {
    TQvElement::DoWrite(File);
    const std::string section = QvWriteSection(*this);
    File.WriteString(section, "Typ", "B" + TEnum<TBlockClass>::ShortName(FSituation.BlockClass));
    File.WriteString(section, "ArtNr", ArtNr());
}

void TQvBlockverbinder::TGewindeeinsatz::Init(TQvProfile Profil) {
    const TQvProfile p = ClassicOf(Profil);
    // A size without a table row keeps these values and gets a box of 20 x 20 x 20.
    double dx = 10, dz = 10;
    std::string nr = "unknown";
    for (const TInsertRow& row : InsertRows) {
        if (row.Profil == p) {
            dx = row.DX;
            dz = row.DZ;
            nr = InsertArtNr(p);
        }
    }
    TQvElement::Init("Gewindeeinsatz", p, true);
    SetLWH(2 * dx, 2 * dx, 2 * dz);
    // The box is centred on the origin, so the distance used in AddGewindeeinsatz counts to the
    // middle of the insert.
    AddLocalBox(-dx, -dx, -dz, dx, dx, dz);
    SetBaseArtNr(nr);
}

void QvBlockverbinderInitialize() {
    RegisterRttiTypes<TQvBlockverbinder, TQvBlockverbinder::TGewindeeinsatz>();
    // Init of a connector copies this colour, so this has to run before the first connector is
    // made.
    BlockColor = TBaseColor::Add(32896, 75);
    TSysClassMgr<>::RegisterUnit("QvBlockverbinder");
}

void QvBlockverbinderFinalize() {}
