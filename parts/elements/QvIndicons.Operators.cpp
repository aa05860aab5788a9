// Operators (connectors and destinators of the builders), reference and auxiliary points and
// free-style groups.
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvDrawBasics.h"
#include "QvIndicons.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"

// Implements the points at which builders join elements, together with helper points and
// free-style groups. Element connectors find their destinator among the parent's children by a
// reference number and draw a line to it. Frame destinators and connectors are flat squares one
// profile width wide, whose faces and edges come from the shared TQvFramePlate routines in three
// levels of detail. Classes are created through OnCreateByParam, and several write their
// parameters back in OnGetAdditionalICParams, so the keys of both must agree.
QV_RTTI_CLASS(QvIndicons, TQvOperator) {}
QV_RTTI_CLASS(QvIndicons, TQvConnector) {}
QV_RTTI_CLASS(QvIndicons, TQvDestinator) {}
QV_RTTI_CLASS(QvIndicons, TQvElementDestinator) {}
QV_RTTI_CLASS(QvIndicons, TQvElementConnector) {}
QV_RTTI_CLASS(QvIndicons, TQvFrameDestinator) {}
QV_RTTI_CLASS(QvIndicons, TQvFrameConnector) {}
QV_RTTI_CLASS(QvIndicons, TQvRefPunkt) {}
QV_RTTI_CLASS(QvIndicons, TQvHilfsPunkt) {}
QV_RTTI_CLASS(QvIndicons, TQvFreeStyleGroup) {}
QV_RTTI_CLASS(QvIndicons, TQvFreeStyleGroupAda) {}

void RegisterQvIndiconsOperators() {
    RegisterRttiTypes<TQvOperator, TQvConnector, TQvDestinator, TQvElementDestinator,
                      TQvElementConnector, TQvFrameDestinator, TQvFrameConnector, TQvRefPunkt,
                      TQvHilfsPunkt, TQvFreeStyleGroup, TQvFreeStyleGroupAda>();
}

// ---- TQvOperator ----

void TQvOperator::OperatorFlexKey(TQvProfile P, double Bottom, double Top, std::string& Key,
                                  std::string& IndiParams) {
    // Builds a key that profiles of the same shape share whatever their raster, while the true
    // raster goes into IndiParams. Profiles of the first range are replaced by their classic
    // counterpart if there is one, so raster and short name below come from that.
    std::string suffix;
    if (P >= apQvMin && P <= apQOBMax) {
        TQvProfile c = apNone;
        if (FindClassicProfile(c, P)) {
            P = c;
        }
        suffix = "-L-slice";
    } else if (P >= apKBMin && P <= apKBMax) {
        suffix = "-slice";
    }
    const std::string r = FloatToStrDec3(TQvProfileHelper::Rastermass(P));
    std::string key = TQvProfileHelper::ShortName(P);
    if (!r.empty()) {
        // The raster within the short name becomes 25, the base size that InitOperatorFlexData
        // passes on. The search resumes two characters on, behind the inserted "25"; otherwise a
        // raster of 5 would be found in it again without end.
        for (std::size_t p = key.find(r); p != std::string::npos; p = key.find(r, p + 2)) {
            key.replace(p, r.size(), "25");
        }
    }
    Key = key + suffix;
    IndiParams =
        SafeFormat("Raster=%s Bottom=%s Top=%s", {r, FloatToStrDec3(Bottom), FloatToStrDec3(Top)});
}

void TQvOperator::InitOperatorFlexData(double Bottom, double Top) {
    std::string key, params;
    // Reads Profil(), so the profile must have been set by then; the Init methods below call
    // TQvAndock::Init first.
    OperatorFlexKey(Profil(), Bottom, Top, key, params);
    InitFlexDataUni(key, key, SafeFormat("Kind=%s Base=%s Normalize=True", {"Std", "25"}), params);
}

void TQvOperator::MakePointsStandard(TOpenBinaryPoints& OB) {
    const double r = RasterMass();
    QV_ASSERT_MSG(r > 0, "TQvOperator.MakePointsStandard: raster not above 0");
    // With a raster of 0 the loops below would not end, so the method returns even if the
    // assertion lets it go on.
    if (!(r > 0)) {
        return;
    }
    // Points on the raster corners, both borders included: length and width 50 at raster 25 give 3
    // x 3 points. Multiplying the index avoids the rounding error that repeated adding would build
    // up.
    for (int i = 0; i * r <= Len(); ++i) {
        for (int j = 0; j * r <= Wid(); ++j) {
            OB.AddPoint(TVector3D{i * r, j * r, 0}, ZeroVector3D, true);
        }
    }
}

void TQvOperator::MakePointsAdditional(TOpenBinaryPoints& OB) {
    const double r = RasterMass();
    QV_ASSERT_MSG(r > 0, "TQvOperator.MakePointsAdditional: raster not above 0");
    if (!(r > 0)) {
        return;
    }
    // Points on the cell centres, which lie half a raster inside: length and width 50 at raster 25
    // give 12.5 and 37.5 each way, so 2 x 2 points.
    for (int i = 0; (i + 0.5) * r < Len(); ++i) {
        for (int j = 0; (j + 0.5) * r < Wid(); ++j) {
            OB.AddPoint(TVector3D{(i + 0.5) * r, (j + 0.5) * r, 0}, TVector3D{0, 0, 1}, true);
        }
    }
}

// ---- Element destinators and connectors ----

void TQvElementDestinator::Init(const std::string& Name, TQvProfile Profil, int Ref) {
    TQvAndock::Init(Name, Profil, alNone);
    FRef = Ref;
}

void TQvElementDestinator::OnCreateByParam() {
    // Without a REF parameter the number is -1, and a connector then finds this destinator by its
    // place among the parent's children.
    const int ref = RoundHalfAwayToInt(GetParamFloat("REF", -1));
    Init(TranslateText("Bezugspunkt") + " " + IntToStr(ref), apNone, ref);
}

void TQvElementDestinator::DoDraw() {
    glxSetBaseColor(GetColor(), 0);
    DrawCenteredPyramid(10);
}

void TQvElementConnector::Init(const std::string& Name, TQvProfile Profil, int Ref) {
    TQvAndock::Init(Name, Profil, alNone);
    SetStackRotate(TVector3D{180, 0, 0});
    SetStackPlus(ZeroVector3D);
    FRef = Ref;
    // The cached partner belongs to the former number, so it is dropped together with it.
    FRefElement = nullptr;
}

void TQvElementConnector::OnCreateByParam() {
    const int ref = RoundHalfAwayToInt(GetParamFloat("REF", -1));
    Init(TranslateText("Elementverknüpfer") + "->" + IntToStr(ref), apNone, ref);
}

std::string TQvElementConnector::OnGetAdditionalICParams() {
    // OnCreateByParam reads this REF back; the text reaches the data line through ValidateICData.
    return SafeFormat("REF%d", {FRef});
}

void TQvElementConnector::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvConnector::AssignFrom(Base, NewName);
    FRef = static_cast<const TQvElementConnector&>(Base).FRef;
    // The copy may get another parent, so it must look for its partner anew instead of taking over
    // the pointer.
    FRefElement = nullptr;
}

// Finds the destinator this connector points to and caches it. With FRef 2, a destinator numbered
// 2 matches at any place, and one without a number matches as the parent's child at index 2; the
// first match in child order wins. Null means no parent, no number or no match.
TQvElementDestinator* TQvElementConnector::GetRefElement() {
    auto* parent = dynamic_cast<TQvContainer*>(Parent());
    auto matches = [this](TQvElement* E, int I) {
        auto* d = dynamic_cast<TQvElementDestinator*>(E);
        return d && (d->Ref() == FRef || (d->Ref() < 0 && I == FRef));
    };
    // The cached partner may have been deleted since: it is trusted only while the parent
    // still holds it as a child, and the pointer is compared before it is read.
    if (FRefElement) {
        const int i = parent ? parent->IndexOf(FRefElement) : -1;
        // Tested again on each call, since the partner's number or its place among the children
        // may have changed.
        if (i >= 0 && matches(parent->GetElement(i), i)) {
            return FRefElement;
        }
        FRefElement = nullptr;
    }
    // A negative number means no reference. Without this exit, -1 would equal the number of every
    // destinator that has none.
    if (FRef < 0 || !parent) {
        return nullptr;
    }
    for (int i = 0; i < parent->Count(); ++i) {
        TQvElement* c = parent->GetElement(i);
        if (matches(c, i)) {
            FRefElement = static_cast<TQvElementDestinator*>(c);
            return FRefElement;
        }
    }
    return nullptr;
}

TVector3D TQvElementConnector::LineTarget() {
    if (TQvElementDestinator* d = GetRefElement()) {
        return d->Center();
    }
    // Without a partner the line goes to the temporary target, if one is set, and else back to the
    // own centre, where it has no length.
    return TempDestExists ? TempDest : Center();
}

void TQvElementConnector::DoDraw() {
    glxSetBaseColor(GetColor(), 0);
    DrawCenteredPyramid(10);
}

void TQvElementConnector::EndDraw() {
    TQvConnector::EndDraw();
    // The link joins the centres of two elements and is drawn after the base's EndDraw, apart from
    // the pyramid, which DoDraw places without a position of its own.
    const TVector3D a = Center();
    const TVector3D b = LineTarget();
    glxSetBaseColor(GetColor(), 0);
    glxPushPos(a);
    glxKugel(2);
    glxPopMatrix();
    glxBegin(GLPrim::Lines);
    glxVertex3(a);
    glxVertex3(b);
    glxEnd();
}

// ---- Frame plates ----

void TQvFramePlate::FacesLight(TQvElement& E, TOpenBinaryConvexFaces& OB) {
    OB.AddRhombe(ZeroVector3D, TVector3D{E.Len(), 0, 0}, TVector3D{0, E.Wid(), 0});
}

void TQvFramePlate::FacesNormal(TQvElement& E) {
    // A plate without area is left out. This method takes no FlexValid, so unlike the detailed
    // faces it also draws when flex data is valid.
    if (E.Len() == 0 || E.Wid() == 0) {
        return;
    }
    // The small lift sets the plate off from the plane z = 0, in which FacesLight and EdgesLight
    // lie. The push needs the glxPopMatrix at the end.
    glxPushZPlus(0.01);
    glxRechteck(0, 0, static_cast<float>(E.Len()), static_cast<float>(E.Wid()), 1);
    glxPopMatrix();
}

namespace {
// The raster cells of the plate; false when there are none.
bool RasterCells(TQvElement& E, int& N, int& M) {
    const double r = E.RasterMass();
    QV_ASSERT_MSG(r > 0, "frame plate: raster not above 0");
    if (!(r > 0)) {
        return false;
    }
    // Lengths are rounded to whole cells: 100 at raster 25 gives 4, while 10 gives 0 and thus no
    // plate.
    N = RoundHalfAwayToInt(E.Len() / r);
    M = RoundHalfAwayToInt(E.Wid() / r);
    return N != 0 && M != 0;
}
} // namespace

void TQvFramePlate::FacesDetailed(TQvElement& E, bool FlexValid) {
    int n = 0, m = 0;
    // Valid flex data takes the place of this drawing. It is tested first, so the raster is not
    // even asked for in that case.
    if (FlexValid || !RasterCells(E, n, m)) {
        return;
    }
    glxPushZPlus(0.01);
    // From here on one unit is one raster, which is why the plate is given in cells and 0.25 means
    // a quarter of the raster, 6.25 at raster 25.
    glxScale(static_cast<float>(E.RasterMass()));
    glxHolePlateBlind(n, m, 0.25);
    glxPopMatrix();
}

void TQvFramePlate::EdgesLight(TQvElement& E, TOpenBinaryEdges& OB) {
    const TVector3D p[4] = {ZeroVector3D, {E.Len(), 0, 0}, {E.Len(), E.Wid(), 0}, {0, E.Wid(), 0}};
    for (int i = 0; i < 4; ++i) {
        // The remainder leads the fourth edge back to the first corner.
        OB.AddEdge(p[i], p[(i + 1) % 4], true);
    }
}

void TQvFramePlate::EdgesNormal(TQvElement& E, bool FlexValid) {
    if (FlexValid || E.Len() == 0 || E.Wid() == 0) {
        return;
    }
    glxPushZPlus(0.01);
    glxRechteck(0, 0, static_cast<float>(E.Len()), static_cast<float>(E.Wid()), 0);
    glxPopMatrix();
}

void TQvFramePlate::EdgesDetailed(TQvElement& E, bool FlexValid) {
    int n = 0, m = 0;
    if (FlexValid || !RasterCells(E, n, m)) {
        return;
    }
    glxPushZPlus(0.01);
    glxScale(static_cast<float>(E.RasterMass()));
    glxHolePlateEdges(n, m, 0.25);
    glxPopMatrix();
}

// ---- Frame destinators and connectors ----

TQvFrameDestinator::TQvFrameDestinator() {
    SetTag(tgForceSaveForReload);
}

TQvFrameDestinator::TQvFrameDestinator(const std::string& Name, TQvProfile Profil, TQvAlign A) {
    Init(Name, Profil, A);
    SetTag(tgForceSaveForReload);
}

void TQvFrameDestinator::Init(const std::string& Name, TQvProfile Profil, TQvAlign A) {
    TQvAndock::Init(Name, Profil, A);
    const double w = Profilweite();
    // The volume is emptied first, so that a repeated Init replaces the square instead of adding
    // to it.
    ResetVolume();
    AddLocalBox(0, 0, 0, w, w, 0);
    ClrTag(tgUnsichtbar);
    KroepfA = alNone;
    InitOperatorFlexData(-0.5, 0);
    SetColorValue(QvColorDarkCyan);
}

void TQvFrameDestinator::OnCreateByParam() {
    // The parameter holds the opposite direction, so it is negated to get the destinator's own
    // alignment.
    Init("", GetParamProfil(), TQvAlignHelper::Negated(GetParamAlign("AR\"")));
}

void TQvFrameDestinator::MakeFrameDests(TQvDockList& List, TQvProfile Target) {
    TQvDestinator::MakeFrameDests();
    // Offers the destinator itself as a dock with its name, profile and alignment; the list takes
    // ownership of the dock, which refers back to this element.
    List.Add(std::make_unique<TQvDock>(Name(), Profil(), Align(), this, false, false));
}

void TQvFrameDestinator::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    TQvFramePlate::FacesLight(*this, OB);
}
void TQvFrameDestinator::MakeFacesNormal() {
    TQvFramePlate::FacesNormal(*this);
}
void TQvFrameDestinator::MakeFacesDetailed() {
    TQvFramePlate::FacesDetailed(*this, FlexData().IsValid());
}
void TQvFrameDestinator::MakeEdgesLight(TOpenBinaryEdges& OB) {
    TQvFramePlate::EdgesLight(*this, OB);
}
void TQvFrameDestinator::MakeEdgesNormal() {
    TQvFramePlate::EdgesNormal(*this, FlexData().IsValid());
}
void TQvFrameDestinator::MakeEdgesDetailed() {
    TQvFramePlate::EdgesDetailed(*this, FlexData().IsValid());
}

void TQvFrameConnector::Init(const std::string& Name, TQvProfile Profil) {
    TQvAndock::Init(Name, Profil, alNone);
    // The parameter hides the method, hence this->. A nameless connector, as OnCreateByParam makes
    // it, gets a name from its creation id.
    if (this->Name().empty()) {
        SetName("FC" + IntToStr(IdCreate()));
    }
    const double w = Profilweite();
    ResetVolume();
    AddLocalBox(0, 0, 0, w, w, 0);
    // Half a turn about X takes the square from y 0..w to -w..0; the shift by w brings it back to
    // 0..w, now facing the other way.
    SetStackRotate(TVector3D{180, 0, 0});
    SetStackPlus(TVector3D{0, w, 0});
    KroepfA = alNone;
    InitOperatorFlexData(-0.5, 0);
    SetColorValue(QvColorYellow);
}

void TQvFrameConnector::OnCreateByParam() {
    Init("", GetParamProfil());
}

void TQvFrameConnector::AfterLoadFromStrings(bool Flag) {
    // When Flag is false, the connector is hidden after loading.
    if (!Flag) {
        SetTag(tgUnsichtbar);
    }
}

std::string TQvFrameConnector::HalfRasterText() const {
    const double r = TQvProfileHelper::Rastermass(Profil());
    // Raster 25 gives "X-12.5 Y-12.5"; a raster that is not above 0 gives an empty text.
    const std::string h = FloatToStrDec3(-r / 2);
    return r > 0 ? "X" + h + " Y" + h : std::string();
}

bool TQvFrameConnector::HasHalfRasterOffset() const {
    // Compared as text, so the same offset in another spelling does not count. The test for empty
    // keeps a connector without raster from matching an element without offset.
    return !HalfRasterText().empty() && StackOffsSeq() == HalfRasterText();
}

bool TQvFrameConnector::HandHalfRasterOn(TQvElement& From, TQvElement& Above) const {
    // The offset is moved just when From carries exactly this text and Above has none, so no other
    // offset is overwritten. False means that both are unchanged.
    if (HalfRasterText().empty() || From.StackOffsSeq() != HalfRasterText() ||
        !Above.StackOffsSeq().empty()) {
        return false;
    }
    // Above must take the text before From is cleared.
    Above.SetStackOffsSeq(From.StackOffsSeq());
    From.SetStackOffsSeq("");
    return true;
}

void TQvFrameConnector::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvConnector::AssignFrom(Base, NewName);
    // The copy starts without a destination, as the link belongs to the original.
    FDest = nullptr;
}

void TQvFrameConnector::CloneDetail(TQvFrameConnector& Other) {
    AssignFrom(Other, Other.Name());
    SetParent(Other.Parent());
    SetMasterQv(Other.MasterQv());
}

void TQvFrameConnector::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    TQvFramePlate::FacesLight(*this, OB);
}
void TQvFrameConnector::MakeFacesNormal() {
    TQvFramePlate::FacesNormal(*this);
}
void TQvFrameConnector::MakeFacesDetailed() {
    TQvFramePlate::FacesDetailed(*this, FlexData().IsValid());
}
void TQvFrameConnector::MakeEdgesLight(TOpenBinaryEdges& OB) {
    TQvFramePlate::EdgesLight(*this, OB);
}
void TQvFrameConnector::MakeEdgesNormal() {
    TQvFramePlate::EdgesNormal(*this, FlexData().IsValid());
}
void TQvFrameConnector::MakeEdgesDetailed() {
    TQvFramePlate::EdgesDetailed(*this, FlexData().IsValid());
}

// ---- Reference and auxiliary points ----

TQvRefPunkt::~TQvRefPunkt() = default;

void TQvRefPunkt::OnCreateByParam() {
    Init("RefP");
}

void TQvRefPunkt::DoWrite(TSysIniFile& File) {
    TQvPunkt::DoWrite(File);
    // A point without a parent adds no Name entry of its own here.
    if (Parent()) {
        File.WriteString(QvWriteSection(*this), "Name", Parent()->TreeInfo());
    }
}

void TQvRefPunkt::CreateCutLines(double CutRadius) {
    FCutLines = std::make_unique<TOpenBinaryLines3D>();
    FCutLines->Finish();
}

void TQvRefPunkt::BeginDraw() {
    // The lines exist only after CreateCutLines. They are drawn before the base's BeginDraw, so
    // still in the frame the caller has set up.
    if (FCutLines) {
        glxSetWinColor(0xFF00FF);
        glxLineWidth(2);
        FCutLines->Draw();
    }
    TQvPunkt::BeginDraw();
}

void TQvHilfsPunkt::OnCreateByParam() {
    Init("Hilfspunkt");
    // The profile must be set before Profilweite is asked for. With QF, which is the default, the
    // point moves to the middle of the profile square: a width of 25 gives 12.5 in X and Y.
    InitProfil(GetParamProfil());
    if (GetParamBool("QF", true)) {
        const double w = Profilweite();
        SetStackPlus(TVector3D{w / 2, w / 2, 0});
    }
}

// ---- Free-style groups ----

void TQvFreeStyleGroup::Init(const std::string& Name, int GroupType, int GroupCount) {
    InitDummy(Name, apNone, 0, 0, 0);
    SetGroupType(static_cast<std::int16_t>(GroupType));
    SetGroupCount(GroupCount);
}

void TQvFreeStyleGroup::OnCreateByParam() {
    const std::string name = GetParamStr("Name=\"");
    Init(name, GetParamInt("FSGT=", 0), GetParamInt("FSGC=", 0));
}

void TQvFreeStyleGroup::Refresh() {
    // The group must carry a console line, since its state is written into that line.
    QV_ASSERT_MSG(dynamic_cast<TQvIndiconsElementData*>(DataObj()) != nullptr,
                  "TQvFreeStyleGroup: no console line");
    if (dynamic_cast<TQvIndiconsElementData*>(DataObj())) {
        TQvIndiconsElementData::ValidateICData(*this, 0);
    }
}

void TQvFreeStyleGroup::IncGroupCount() {
    SetGroupCount(GroupCount() + 1);
    // The count is set first, so that the refreshed line is written from the new state.
    Refresh();
}

void TQvFreeStyleGroup::DecGroupCount() {
    SetGroupCount(GroupCount() - 1);
    Refresh();
}

void TQvFreeStyleGroupAda::OnCreateByParam() {
    // The base runs first because its Init sets name and count; the calls below then replace both
    // with the values under this class's own keys, where the name has no opening quote.
    TQvFreeStyleGroup::OnCreateByParam();
    SetName(GetParamStr("Name="));
    SetGroupCount(GetParamInt("FSGC=", 0));
    MussAnRahmen = GetParamBool("MAR=", false);
    Streben = GetParamBool("STR=", false);
    NoYMerging = GetParamBool("NYM=", false);
    Stumpf = GetParamBool("STP=", false);
}

std::string TQvFreeStyleGroupAda::OnGetAdditionalICParams() {
    // These keys are the ones OnCreateByParam reads, so a change must be made in both. The
    // switches are written as 1 or 0.
    return SafeFormat("Name=%s FSGC=%d MAR=%d STR=%d NYM=%d STP=%d",
                      {Name(), GroupCount(), MussAnRahmen ? 1 : 0, Streben ? 1 : 0,
                       NoYMerging ? 1 : 0, Stumpf ? 1 : 0});
}
