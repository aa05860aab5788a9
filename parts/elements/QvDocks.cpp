// Docking points, strut and stud docks, the point element and the dock lists.
#include "QvDocks.h"

#include "OpenBinGL.h"
#include "QvDrawBasics.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysRtti.h"

// Builds docks flat in XY, pointing along Z, turns them to their side and spreads them over the
// faces of a part. From then on Transform turns the stored direction together with the geometry,
// and SetWohin relies on that. FrameDestsAdd prepares one prototype and its ranges in the local
// frame of the source; CreateAllDocks clones it over the grid, carries each clone over by the
// source's TM and gives it to the list, which owns it. Masters are plain pointers that no dock
// frees.
QV_RTTI_CLASS(QvDocks, TQvDock) {}
QV_RTTI_CLASS(QvDocks, TQvAndock) {}
QV_RTTI_CLASS(QvDocks, TQvStrebDock) {}
QV_RTTI_CLASS(QvDocks, TQvQNoppen) {}
QV_RTTI_CLASS(QvDocks, TQvPunkt) {}

bool QvDockDisplaySwitch = false;

void QvDocksInitialize() {
    RegisterRttiTypes<TQvDock, TQvAndock, TQvStrebDock, TQvQNoppen, TQvPunkt>();
    TSysClassMgr<>::RegisterUnit("QvDocks");
}

void QvDocksFinalize() {}

// ---- TQvDock ----

void TQvDock::Init(const std::string& Name, TQvProfile Profil, TQvAlign A, TQvElement* Master,
                   bool Cubic, bool Rectangle) {
    const double r = TQvProfileHelper::Rastermass(Profil);
    const int n = TQvProfileHelper::NRaster(Profil);
    int nL = n, nW = n;
    if (Rectangle) {
        // A rectangular dock is one raster longer along one of its own axes before it is turned:
        // with n = 1 and r = 10, side X gives 10 by 20, side Y 20 by 10, and side Z stays square.
        const TQvAlign p = TQvAlignHelper::Positive(A);
        if (p == alX) {
            nW = n + 1;
        } else if (p == alY) {
            nL = n + 1;
        }
    }
    InitDummy(Name, Profil, nL * r, nW * r, Cubic ? nL * r : 0);
    FWohin = alZ;
    SetToAlignment(A, false);
    // Only a dock with a master is connected: cnStumpf on its own side, cnInnen on the negative
    // sides of the other two axes.
    if (Master) {
        FMasterQv = Master;
        Connect(*Master, A, cnStumpf);
        TQvAlign a1 = alNone, a2 = alNone;
        TQvAlignHelper::OtherAxes(A, a1, a2);
        Connect(*Master, TQvAlignHelper::Negated(a1), cnInnen);
        Connect(*Master, TQvAlignHelper::Negated(a2), cnInnen);
    }
}

std::unique_ptr<TQvDock> TQvDock::CreateXY(const std::string& Name, TQvProfile Profil,
                                           TQvElement* Master, double X, double Y) {
    auto d = std::make_unique<TQvDock>();
    d->InitDummy(Name, Profil, X, Y, 0);
    d->FWohin = alZ;
    d->FMasterQv = Master;
    d->SetColorValue(QvColorPink);
    return d;
}

// The copy points to the same master as its source; the master itself is not cloned. Base has to
// be a TQvDock, as the cast does not test it.
void TQvDock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDummy::AssignFrom(Base, NewName);
    const auto& s = static_cast<const TQvDock&>(Base);
    FWohin = s.FWohin;
    FMasterQv = s.FMasterQv;
}

void TQvDock::Transform(const TMatrix& M) {
    TQvDummy::Transform(M);
    const TVector3D d = TransformedDirection(TQvAlignHelper::UnitVector(FWohin), M);
    // Rounding in a rotation leaves values such as 6e-17 where 0 is meant, so the components are
    // snapped within 1e-6 before the vector is matched to an axis.
    const TVector3D r{SnapToUnit(d[0], 1e-6), SnapToUnit(d[1], 1e-6), SnapToUnit(d[2], 1e-6)};
    FWohin = VectorToQvAlign(r);
}

void TQvDock::Reset() {
    TQvDummy::Reset();
    FWohin = alZ;
}

// Goes by way of Z: the first switch undoes the present direction, the second turns Z to D. From
// alX to alY that is RY270, then RX270. D has to be one of the six sides, as alNone ends at alZ
// and trips the assertion.
void TQvDock::SetWohin(TQvAlign D) {
    const TVector3D c = Center();
    // The rotations turn about the origin, so the centre is moved there first and back afterwards;
    // otherwise the dock would swing away from its place.
    Move(NegateVector3D(c));
    switch (FWohin) {
    case alZMinus:
        RX180();
        break;
    case alYMinus:
        RX270();
        break;
    case alXMinus:
        RY90();
        break;
    case alX:
        RY270();
        break;
    case alY:
        RX90();
        break;
    default:
        break;
    }
    switch (D) {
    case alZMinus:
        RX180();
        break;
    case alYMinus:
        RX90();
        break;
    case alXMinus:
        RY270();
        break;
    case alX:
        RY90();
        break;
    case alY:
        RX270();
        break;
    default:
        break;
    }
    Move(c);
    QV_ASSERT_MSG(FWohin == D, "TQvDock.SetWohin: direction not reached");
}

// Visits each pair of positions from M1 to P1 along A1 and from M2 to P2 along A2, ends included:
// start 0, step 10 and end 30 give 0, 10, 20 and 30. An end below its start adds nothing.
void TQvDock::CreateAllDocks(TQvElement& Source, TQvDockList& List, const TQvDock& Master,
                             TQvAlign A1, double M1, double R1, double P1, TQvAlign A2, double M2,
                             double R2, double P2) {
    QV_ASSERT_MSG(R1 > 0 && R2 > 0, "TQvDock.CreateAllDocks: step not above 0");
    // Written as a negation so that a NaN step is turned away too.
    if (!(R1 > 0) || !(R2 > 0)) {
        return;
    }
    const TMatrix tm = Source.TM();
    // The steps are summed, as the frame destinations always were.
    for (double c = M1; c <= P1; c += R1) {
        for (double a = M2; a <= P2; a += R2) {
            std::unique_ptr<TQvElement> e = TQvElement::Clone(Master);
            std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(e.release()));
            // The moves count along the source's own axes, so they have to come before tm.
            d->Move(c, A1);
            d->Move(a, A2);
            d->Transform(tm);
            List.Add(std::move(d));
        }
    }
}

std::string TQvDock::SideText(TQvAlign A) {
    switch (A) {
    case alXMinus:
        return "X-";
    case alYMinus:
        return "Y-";
    case alZMinus:
        return "Z-";
    case alX:
        return "X+";
    case alY:
        return "Y+";
    case alZ:
        return "Z+";
    default:
        return {};
    }
}

void TQvDock::FrameDestsAdd(TQvElement& Source, TQvDockList& List, TQvProfile Target, TQvAlign A,
                            double EndOffset) {
    if (Source.Align() == alNone) {
        return;
    }
    const TQvProfile p = TQvProfileHelper::Compatible(Source.Profil(), Target);
    const double step =
        Source.Tagged(tgTemp1) ? TQvProfileHelper::Rastermass(p) : TQvProfileHelper::HoleRaster(p);
    const bool rect = TQvProfileHelper::NRaster(p) == 1 && Source.NRaster() > 1;
    // No master is passed here, because Init would then connect this local prototype to the
    // source. The pointer is set afterwards without a connection.
    TQvDock proto(Source.Name() + SideText(A), p, A, nullptr, false, rect);
    proto.SetMasterQv(&Source);
    switch (A) {
    case alX:
        proto.Move(Source.Len(), alX);
        break;
    case alY:
        proto.Move(Source.Wid(), alY);
        break;
    case alZ:
        proto.Move(Source.Hei(), alZ);
        break;
    default:
        break;
    }
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(A, a1, a2);
    // The last start lies one dock length before the end, so no dock overhangs. EndOffset is kept
    // free at both ends of Z only: height 100, offset 10, dock 20 and step 20 give 10, 30, 50 and
    // 70.
    auto range = [&](TQvAlign X, double& M, double& P) {
        const double len = proto.Length(X);
        switch (X) {
        case alX:
            M = 0;
            P = Source.Len() - len;
            break;
        case alY:
            M = 0;
            P = Source.Wid() - len;
            break;
        default:
            M = EndOffset;
            P = Source.Hei() - EndOffset - len;
            break;
        }
    };
    double m1 = 0, p1 = 0, m2 = 0, p2 = 0;
    range(a1, m1, p1);
    range(a2, m2, p2);
    QV_ASSERT_MSG(step > 0, "TQvDock.FrameDestsAdd: step not above 0");
    if (!(step > 0)) {
        return;
    }
    CreateAllDocks(Source, List, proto, a1, m1, step, p1, a2, m2, step, p2);
}

void TQvDock::DoDraw() {
    glxSetBaseColor(GetColor(), 0);
    // The box sticks out by 2 above and below, so a flat dock with Hei 0 is still drawn 4 thick.
    DrawVolumeBox(2, 2, -2, Len() - 2, Wid() - 2, Hei() + 2, "");
}

void TQvDock::MakeCaption() {
    TQvDummy::MakeCaption();
    glxPushZPlus(Hei());
    glxUseBlackWhiteColor();
    DrawLabelAt(0, 0, 0, IntToStr(IdCreate()), 10, 0, 0);
    glxPopMatrix();
}

// ---- TQvAndock ----

void TQvAndock::Init(const std::string& Name, TQvProfile Profil, TQvAlign A) {
    TQvDock::Init(Name, Profil, A, nullptr, true, false);
    KroepfA = alNone;
}

void TQvAndock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDock::AssignFrom(Base, NewName);
    const auto& s = static_cast<const TQvAndock&>(Base);
    KroepfA = s.KroepfA;
    KroepfL = s.KroepfL;
}

void TQvAndock::Transform(const TMatrix& M) {
    TQvDock::Transform(M);
    const TVector3D d = TransformedDirection(TQvAlignHelper::UnitVector(KroepfA), M);
    const TVector3D r{SnapToUnit(d[0], 1e-6), SnapToUnit(d[1], 1e-6), SnapToUnit(d[2], 1e-6)};
    KroepfA = VectorToQvAlign(r);
}

void TQvAndock::OnCreateByParam() {
    Init("", GetParamProfil(), TQvAlignHelper::Negated(GetParamAlign("AR\"")));
}

void TQvAndock::DoDraw() {
    if (!QvDockDisplaySwitch) {
        return;
    }
    glxSetBaseColor(GetColor(), 0);
    // Half the height of the cubic dock puts the tip at its centre.
    DrawMarkerPyramid(Len(), Wid(), Hei() / 2);
}

// ---- TQvStrebDock ----

TQvStrebDock::TQvStrebDock(const std::string& Name, TQvElement* Master) : FMaster(Master) {
    QV_ASSERT_MSG(Master != nullptr, "TQvStrebDock.Create: no master");
    InitDummy(Name, apNone, 0, 0, 0);
    ClrTag(tgUnsichtbar);
}

void TQvStrebDock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDummy::AssignFrom(Base, NewName);
    FMaster = static_cast<const TQvStrebDock&>(Base).FMaster;
}

double TQvStrebDock::BallDiameter() const {
    switch (FMaster ? TQvProfileHelper::BaseRasterIndex(FMaster->Profil()) : 0) {
    case 2:
        return 18.5;
    case 3:
        return 29.5;
    case 4:
        return 37;
    default:
        return 0;
    }
}

void TQvStrebDock::DoDraw() {
    glxSetBaseColor(GetColor(), 0);
    DrawBallStem(BallDiameter(), 25);
}

// ---- TQvPunkt ----

void TQvPunkt::Init(const std::string& Name) {
    TQvElement::Init(Name, apNone, true);
    SetTag(tgNoCollision);
    SetColorValue(QvColorPink);
    SetBoxLWH(0, 0, 0);
}

std::string TQvPunkt::CoordText() {
    const TVector3D v = VV();
    return "X" + FloatToStrSigned(v[0], 3) + " Y" + FloatToStrSigned(v[1], 3) + " Z" +
           FloatToStrSigned(v[2], 3);
}

void TQvPunkt::CompileToLibrary() {
    // DoDraw shows only this stored text, so it is renewed before the base class compiles.
    // TreeInfo and PartListInfo work the text out anew on each call instead.
    FCoordLabel = CoordText();
    TQvElement::CompileToLibrary();
}

void TQvPunkt::DoDraw() {
    // The parent's name is preferred; the point's own name steps in when there is no parent or the
    // parent has no name.
    std::string n = Parent() ? Parent()->Name() : std::string();
    if (n.empty()) {
        n = Name();
    }
    DrawPointMarker(SafeFormat("%s %s", {n, FCoordLabel}));
}

void TQvPunkt::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "Punkt");
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "X", FloatToStrDec3(XX()));
    File.WriteString(s, "Y", FloatToStrDec3(YY()));
    File.WriteString(s, "Z", FloatToStrDec3(ZZ()));
}

std::string TQvPunkt::TreeInfo() {
    return TQvElement::TreeInfo() + " " + CoordText();
}

std::string TQvPunkt::PartListInfo() {
    return TQvElement::PartListInfo() + " " + CoordText();
}

void TQvPunkt::MakePoints(TLocalPickPoint::TList& SL) {
    SL.CreatePickPoint(ZeroVector3D, TVector3D{0, 0, 1});
}
