// Element drawing: the draw entry with its visibility rules, the colours of selected, faulty
// and external elements, the marks drawn while a dialog picks on an element, the naming of the
// library entry and the compilation into a view file.
#include "QvBase.h"

#include <cctype>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenFlexData.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "QvDrawBasics.h"
#include "SysIniFile.h"
#include "SysWin.Scan.h"

// Draws an element and hands the same geometry to the library and the view file. Draw tests
// visibility and, for the classic and external modes, runs BeginDraw, BeforeKernelDrawing,
// ApplyDrawColor, the body and EndDraw in that order. While a dialog picks on the element, marks
// are drawn ahead of the body, and in a picking pass pick faces replace it. The view switches live
// in one static state shared by all callers, so changing one affects every element drawn
// afterwards. GetCompileToLibraryParams settles which elements share a library entry, and
// DoCompileToQvV writes calls to those entries.
TQvDrawState& QvDrawState() {
    static TQvDrawState State;
    return State;
}

namespace {
// Colours of the dialog marks.
const TBaseColor& FirstMarkColor() {
    return QvColorRed;
}
const TBaseColor& SecondMarkColor() {
    return QvColorRoyalBlue;
}
const TBaseColor& DefaultMarkColor() {
    return QvColorGreen;
}
const TBaseColor& PickFaceColor() {
    return QvColorLightBlue;
}

// Groups without a case of their own fall back to the default mark colour.
const TBaseColor& ColorOfGroup(TLocalPickItem::TColorGroup G) {
    switch (G) {
    case TLocalPickItem::cgBlue:
        return SecondMarkColor();
    case TLocalPickItem::cgYellow:
        return QvColorYellow;
    case TLocalPickItem::cgRed:
        return FirstMarkColor();
    case TLocalPickItem::cgGray:
        return QvColorGray;
    default:
        return DefaultMarkColor();
    }
}

// ColorDestroyed, ColorFaultySelected and ColorHighlight hold the same value, so these states
// cannot be told apart by colour alone.
constexpr TColor ColorDestroyed = 16711935;
constexpr TColor ColorFaultySelected = 16711935;
constexpr TColor ColorFaulty = 8388863;
constexpr TColor ColorExternalSelected = 9221330;
constexpr TColor ColorExternal = 11788021;
constexpr TColor ColorSelected = 33023;
constexpr TColor ColorHighlight = 16711935;

// A percentage of 0 counts as not set and gives the full size: 0 and 100 both scale 100, while 50
// scales 50.
double MarkerSize() {
    const int p = QvDrawState().PickMarkerSizePercent;
    return ViewScaledSize(p == 0 ? 100 : p);
}
} // namespace

// ---- The draw pass ----

void TQvElement::Draw() {
    // An element reached twice in one pass, for instance through two lists, is drawn once. The id
    // is brought up to date at the end even for a hidden element, so its visibility is not worked
    // out again either.
    if (DrawSeqId() == DrawSeqCounter()) {
        return;
    }
    QV_ASSERT_MSG(IsGlxDirectMode(), "TQvElement.Draw: the glx API is not in direct mode");
    const TQvDrawState& st = QvDrawState();
    bool visible;
    // This runs ahead of the visibility rules, so an element that turns out hidden has still been
    // compiled.
    if (!PrepareDraw()) {
        visible = false;
    } else if (Tagged(tgUnsichtbar) && !st.ShowInvisible) {
        // A hidden element shows up anyway when it has an error, so that the error can be found in
        // the view.
        visible = Tagged(tgHasError);
    } else {
        // Containers other than molecules pass whatever their show mode is.
        visible = Tagged(tgWriteExplode) || (IsContainer() && !Tagged(tgMolecule)) ||
                  GlobalShowModeVisible();
    }
    if (visible && PartialViewActive) {
        const TVector3D lo = MinVector();
        const TVector3D hi = MaxVector();
        for (int a = 0; a < 3 && visible; ++a) {
            // Boxes that merely touch the partial view still count as inside. With a view from 0
            // to 100 on an axis, an element from 100 to 150 is drawn and one from 101 to 150 is
            // dropped. One separated axis is enough to end the loop.
            visible = !(lo[a] > PartialViewMax[a] || hi[a] < PartialViewMin[a]);
        }
    }
    if (visible) {
        switch (DrawMode()) {
        case dmClassic:
            BeginDraw();
            // A false result skips only the colour and the body; EndDraw still has to run to close
            // what BeginDraw opened.
            if (BeforeKernelDrawing()) {
                ApplyDrawColor();
                DoDraw();
            }
            EndDraw();
            break;
        case dmLibrary:
            TOpenObject::Draw();
            break;
        case dmExternal:
            // SetExternalName stores the list before it switches to this mode, which is what keeps
            // this condition true.
            QV_ASSERT_MSG(FExternalDraw != nullptr, "TQvElement.Draw: no external draw list");
            BeginDraw();
            if (BeforeKernelDrawing()) {
                ApplyDrawColor();
                FExternalDraw->Draw();
            }
            EndDraw();
            break;
        default:
            break;
        }
    }
    UpdateDrawSeqId();
}

// Compiles on demand and returns whether there is anything to draw. The mode is read again at the
// end instead of reusing m, because compiling may have changed it.
bool TQvElement::PrepareDraw() {
    const TDrawMode m = DrawMode();
    if (m == dmUndefined || m == dmRedefine) {
        glxSetBaseColor(GetColor(), 0);
        CompileToLibrary();
    }
    return DrawMode() != dmNone;
}

// Mode 0 shows the normal elements, mode 1 only those switched to one of the two no-show values,
// and mode 2 both. The view file and the exports ask this too, so they follow the current view
// setting.
bool TQvElement::GlobalShowModeVisible() const {
    switch (QvDrawState().GlobalShowMode) {
    case 0:
        return FShowMode == smaShow;
    case 1:
        return FShowMode == smaNoShow || FShowMode == smaConnectedNoShow;
    case 2:
        return true;
    default:
        QV_ASSERT_MSG(false, "TQvElement.GlobalShowModeVisible: show mode outside 0..2");
        return true;
    }
}

void TQvElement::BeginDraw() {
    TOpenObjectOcc::BeginDraw();
    // Only the topmost selected element draws its stack vectors; otherwise a selected container
    // would show those of its children as well.
    if (QvDrawState().ShowStackPoints && IsDeveloperMode() && TopSelected()) {
        glxSetBaseColor(FirstMarkColor(), 0);
        DrawStackVector(FStackPlus);
        glxSetBaseColor(SecondMarkColor(), 0);
        DrawStackVector(FStackMinus);
    }
    // The tripod needs exactly the value 1 in FSelected, which is narrower than asking Selected().
    if (FSelected != 1) {
        return;
    }
    switch (QvDrawState().SelectionMarkMode) {
    case skkNormal:
        glxAxisTripod(100, 2);
        break;
    case skkStack:
        // The tripod stands in the world frame, drawn here inside the element's own.
        glxPushMatrix();
        glxMultMatrix(TMI());
        glxAxisTripodOfMatrix(FinallyStackTM(), 100);
        glxPopMatrix();
        break;
    default:
        break;
    }
}

// Draws the dialog marks and returns whether the element's body should follow. Without a dialog
// selection the body is drawn even in a picking pass.
bool TQvElement::BeforeKernelDrawing() {
    if (FSelectedFromDialog == sdNone) {
        return true;
    }
    const double r = MarkerSize();
    // Measuring offers points, corners and edges together, while the other dialog modes offer
    // points alone, from a list that is built at first use and kept.
    if (FSelectedFromDialog == sdMeasure) {
        DoDrawPoints(r);
        DoDrawCorners(r);
        DoDrawEdges(r);
    } else {
        if (!FSelectedPickPointList) {
            PrepareSelectedPickPointList();
        }
        DoDrawPoints(r);
    }
    // In a picking pass the faces stand in for the body, so that a hit yields a face index.
    if (QvDrawState().PickingPass) {
        DoDrawPickFaces();
        return false;
    }
    return true;
}

// The first matching state wins: destroyed, then faulty, external, selected, and last the
// inherited colour. A selected external element with a collision therefore gets
// ColorFaultySelected, not ColorExternalSelected.
TColor TQvElement::ApplyDrawColor() {
    const bool sel = Selected();
    TColor c = 0;
    bool fixed = true;
    if (Tagged(tgDestroyed) && QvDrawState().ShowDestroyed) {
        c = ColorDestroyed;
    } else if (Tagged(tgHasCollision) || Tagged(tgHasError)) {
        c = sel ? ColorFaultySelected : ColorFaulty;
    } else if (Tagged(tgExternal)) {
        c = sel ? ColorExternalSelected : ColorExternal;
    } else if (sel) {
        c = ColorSelected;
    } else {
        fixed = false;
    }
    if (fixed) {
        glxSetWinColor(c);
    } else {
        c = TOpenObjectOcc::ApplyDrawColor();
    }
    // The alpha is applied on top of whichever colour was chosen, so state colours turn
    // translucent too.
    if (AlphaValue() < 1) {
        CurrentDrawKernel()->glxSetAdditionalAlpha(static_cast<float>(AlphaValue()));
    }
    return c;
}

// Outlines the elements whose first tree parent is the highlighted one, using the light edges
// stored in the library entry. Without an entry or such edges nothing is drawn. The line width
// goes back to 1 for whatever is drawn next.
void TQvElement::AfterKernelDrawing() {
    const TQvElement* h = QvDrawState().HighlightedTreeElement;
    if (!h || FirstTreeParent() != h || !LibEntry()) {
        return;
    }
    if (TOpenBinaryObject* edges = LibEntry()->GetClasses(oblEdgesLight)) {
        glxSetStandardColor(ColorHighlight);
        glxLineWidth(2);
        edges->Draw();
        glxLineWidth(1);
    }
}

void TQvElement::DoDraw() {
    const std::string name = Tagged(tgDrawName) ? Name() : std::string();
    glxSetBaseColor(GetColor(), 0);
    for (const auto& v : VolumeList()) {
        const TQvVolumeItem::TLocalBox& b = v->LocalBox();
        DrawVolumeBox(b.HCX, b.HCY, b.HCZ, b.HDX, b.HDY, b.HDZ, name);
    }
}

void TQvElement::DoDrawToLibrary() {
    DoDraw();
}

void TQvElement::SetExternalDraw(std::unique_ptr<TOpenBinaryObject> Value) {
    FExternalDraw = std::move(Value);
}

// ---- Selection ----

void TQvElement::SetSelectedInt(std::int16_t Value, bool Recursive) {
    FSelected = Value;
}

// True for the root of a selected branch only: if a parent and its child are both selected, the
// parent answers true and the child false.
bool TQvElement::TopSelected() const {
    return Selected() && (!FParent || !FParent->Selected());
}

void TQvElement::SetSelectedFromDialog(TSelectedFromDialog Value) {
    // Setting the same mode again keeps the point list, and with it the indexes a dialog may
    // already have picked.
    if (Value == FSelectedFromDialog) {
        return;
    }
    FSelectedFromDialog = Value;
    // The list belongs to the old mode. It has to go before the strut modes build theirs, since
    // PrepareSelectedPickPointList asserts that none exists.
    FSelectedPickPointList.reset();
    if (Value == sdStrutUni1 || Value == sdStrutUni2) {
        PrepareSelectedPickPointList();
    }
    // A molecule passes the mode down, so its parts draw marks and can be picked themselves.
    if (IsContainer() && Tagged(tgMolecule)) {
        for (int i = 0; i < ChildCount(); ++i) {
            if (TQvElement* c = Child(i)) {
                c->SetSelectedFromDialog(Value);
            }
        }
    }
}

void TQvElement::PrepareSelectedPickPointList() {
    QV_ASSERT_MSG(!FSelectedPickPointList,
                  "TQvElement.PrepareSelectedPickPointList: the list exists");
    FSelectedPickPointList = CreatePoints(false);
}

bool TQvElement::DebugCheck(int Id1, int Id2, int Id3) const {
    return IdCreate() == Id1 || IdCreate() == Id2 || IdCreate() == Id3;
}

// ---- Dialog pick marks ----

void TQvElement::DrawDirectionMarker(const TVector3D& P, const TVector3D& D, double E, int Kind,
                                     int Idx) {
    const TVector3D tip = AddVector3D(P, D);
    // A zero direction, as corners pass it, leaves just the marker at P, with no tube of zero
    // length.
    if (VectorLength3D(D) > 1e-6) {
        DrawPickTube(P, tip, E / 4, Kind, Idx);
    }
    if (QvDrawState().PickingPass) {
        DrawPickSphere(tip, E, Kind, Idx);
    } else {
        DrawPickCubicSphere(tip, E, Kind, Idx);
    }
}

// Uses the kept list if there is one, otherwise a temporary one that lives for this call. The loop
// index goes out as the pick index, so the order of the list must stay the same between drawing
// and evaluating a pick.
void TQvElement::DoDrawPoints(double R) {
    std::unique_ptr<TLocalPickPoint::TList> own;
    TLocalPickPoint::TList* list = FSelectedPickPointList.get();
    if (!list) {
        own = CreatePoints(true);
        list = own.get();
    }
    // Targets are three times larger while picking, which makes them easier to hit: a radius of 2
    // becomes 6. DoDrawEdges keeps the same ratio with 1.5 against 0.5.
    const double e = QvDrawState().PickingPass ? 3 * R : R;
    for (int i = 0; i < list->Count(); ++i) {
        const TLocalPickPoint& p = (*list)[i];
        glxSetBaseColor(ColorOfGroup(p.ColorGroup()), 0);
        DrawDirectionMarker(p.P(), p.N(), e, ngPoint, i);
    }
}

void TQvElement::DoDrawCorners(double R) {
    auto list = CreateCorners();
    const double e = QvDrawState().PickingPass ? 3 * R : R;
    glxSetBaseColor(FirstMarkColor(), 0);
    for (int i = 0; i < list->Count(); ++i) {
        DrawDirectionMarker((*list)[i].P(), ZeroVector3D, e, ngCorner, i);
    }
}

void TQvElement::DoDrawEdges(double R) {
    auto list = CreateEdges();
    const double w = QvDrawState().PickingPass ? R * 1.5 : R * 0.5;
    glxSetBaseColor(SecondMarkColor(), 0);
    for (int i = 0; i < list->Count(); ++i) {
        DrawPickTube((*list)[i].P(), (*list)[i].Q(), w, ngEdge, i);
    }
}

void TQvElement::DoDrawPickFaces() {
    auto list = CreateFaces();
    glxSetBaseColor(PickFaceColor(), 0);
    for (int i = 0; i < list->Count(); ++i) {
        DrawPickPolygon((*list)[i].Arr(), ngFace, i);
    }
}

// ---- Library entry ----

bool TQvElement::IsPlausibleArtNr(const std::string& ArtNr) {
    // Reads the leading digits only and accepts 10000 to 9999999. "12345-A" passes as 12345, while
    // "1234" is too small and "A123" gives 0. The bound inside the loop stops long digit strings
    // before n can overflow.
    long long n = 0;
    for (char ch : ArtNr) {
        if (!std::isdigit(static_cast<unsigned char>(ch)) || n > 99999999) {
            break;
        }
        n = n * 10 + (ch - '0');
    }
    return n >= 10000 && n <= 9999999;
}

// The order of the cases matters. Names containing IdCreate give an element an entry of its own,
// while the cases that set the global library let elements with equal names share one. A subclass
// with number "12345" shares the entry "12345"; with "4711", which is below the plausible range,
// it goes by its flex key and parameters if it has them.
TOpenObject::TCompileToLibraryParams TQvElement::GetCompileToLibraryParams() {
    TCompileToLibraryParams p;
    if (!FWrlName.empty()) {
        p.Lib = GlobalOpenBinaryLibrary();
        p.LibEntryName = p.WrlName = FWrlName;
    } else if (ClassType() == TQvElement::StaticClass() && !CheckHasWrl(FBaseArtNr)) {
        p.LibEntryName = SafeFormat("!private-a-%d!", {IdCreate()});
    } else if (Tagged(tgPrivateLib)) {
        p.LibEntryName = SafeFormat("!userdefined-%d!", {IdCreate()});
        p.WrlName = FBaseArtNr;
    } else if (!IsPlausibleArtNr(FBaseArtNr) && (FlexData().IsPrepared() || FlexData().IsValid())) {
        // The entry's records hold what the flex part draws for these parameters: elements
        // share it only when they draw alike.
        p.Lib = GlobalOpenBinaryLibrary();
        p.WrlName = FlexData().FItem->KeyName();
        p.LibEntryName = p.WrlName + " " + FlexData().FParams;
    } else if (IsPlausibleArtNr(FBaseArtNr)) {
        p.Lib = GlobalOpenBinaryLibrary();
        p.LibEntryName = p.WrlName = FBaseArtNr;
    } else {
        p.LibEntryName = SafeFormat("!private-b-%d!", {IdCreate()});
    }
    return p;
}

void TQvElement::ResetLibEntry() {
    TOpenObjectOcc::ResetLibEntry();
    // A molecule's entry includes its parts, so it is outdated as soon as one of them changes. The
    // call climbs on through nested molecules and stops at the first parent that is none.
    if (FParent && FParent->Tagged(tgMolecule)) {
        FParent->ResetLibEntry();
    }
}

// ---- View file ----

void TQvElement::DoCompileToQvV(TSysIniFile* Info) {
    TOpenBinaryLibEntry* e = LibEntry();
    if (Tagged(tgUnsichtbar) || !e || !GlobalShowModeVisible()) {
        return;
    }
    // An entry without a call index is only marked as used. The element itself is written by a
    // call made after the entry has received its index.
    if (e->CallIndex() < 0) {
        e->SetInUse(true);
        return;
    }
    glxCommentFmt("id=%d class=%s name=%s artnr=%s", {IdCreate(), ClassName(), Name(), ArtNr()});
    // The same id goes into the section below, which links a picked object to its data.
    glxPushObjectName(0, IdCreate());
    glxPushMatrix();
    glxMultMatrix(TM());
    glxSetTextMirrored(IsMirrored());
    glxSetBaseColor(GetColor(), 0);
    glxCallLib(e->CallIndex());
    glxPopMatrix();
    glxPopObjectName();
    if (!Info) {
        return;
    }
    FSectionName = Info->CreateNextSection("Qv");
    // This is a reference to the member, so FSectionName may be cleared only after the last write.
    const std::string& s = FSectionName;
    Info->WriteInteger(s, "Id", IdCreate());
    Info->WriteString(s, "Class", ClassName());
    Info->WriteString(s, "Name", Name());
    Info->WriteString(s, "ArtNr", ArtNr());
    Info->WriteString(s, "Transform", TransformSeq());
    Info->WriteString(s, "VolInfo", VolInfo());
    Info->WriteVector3D(s, "Center", Center());
    FSectionName.clear();
}

// ---- Article-number captions ----

namespace {
void DrawCaptionIn(void (*Frame)(double, double), double FX, double FY, double X, double Y,
                   double A, std::uint8_t Align) {
    Frame(FX, FY);
    glxPushTextFrame(TVector3D{X, Y, 0}, ZeroVector3D, ZeroVector3D, A, Align);
    glxDrawText(false);
    // Two pops for two pushes: the first closes the text frame, the second the side frame. Each
    // Frame function must therefore leave exactly one matrix pushed.
    glxPopMatrix();
    glxPopMatrix();
}

// The four side frames of a box, with their offsets.
void FrameYMinus(double, double) {
    glxPushYMinus();
}
void FrameYPlus(double L, double B) {
    glxPushYPlus(L, B);
}
void FrameXMinus(double, double B) {
    glxPushXMinus(B);
}
void FrameXPlus(double L, double) {
    glxPushXPlus(L);
}
} // namespace

void TQvElement::DrawArtNrCaptions(double A, double C) {
    const TQvVolumeItem::TLocalBox& b = FirstVolumeItem().LocalBox();
    const double l = b.ExtentX();
    const double w = b.ExtentY();
    glxSetColorRelBlackWhite();
    glxSetText(FBaseArtNr);
    glxPushMatrix();
    // The side frames count from the box corner, not from the element's origin.
    glxTranslate3(b.Corner());
    DrawCaptionIn(FrameYMinus, l, w, C, A / 2, A, 0);
    DrawCaptionIn(FrameYPlus, l, w, C, A / 2, A, 0);
    // On the X sides the position is measured back from the far end. With w = 200 and C = 10 the
    // caption sits at 190, while on the Y sides it sits at 10.
    DrawCaptionIn(FrameXMinus, l, w, w - C, A / 2, A, 2);
    DrawCaptionIn(FrameXPlus, l, w, w - C, A / 2, A, 2);
    glxPopMatrix();
    glxClearText();
    glxSetColorRel(0);
}

void TQvElement::DrawArtNrCaptionsOnSides(double A, double C, const std::string& Options) {
    struct TSide {
        const char* Key;
        void (*Frame)(double, double);
        bool AlongX;
    };
    const TSide sides[4] = {{"XP=", FrameXPlus, false},
                            {"XM=", FrameXMinus, false},
                            {"YP=", FrameYPlus, true},
                            {"YM=", FrameYMinus, true}};
    // If Options names no side, all four get a caption; as soon as one is named, the others are
    // skipped.
    bool any = false;
    for (const TSide& s : sides) {
        any = any || !ScanString(s.Key, Options).empty();
    }
    const TQvVolumeItem::TLocalBox& b = FirstVolumeItem().LocalBox();
    const double l = b.ExtentX();
    const double w = b.ExtentY();
    glxSetColorRelBlackWhite();
    glxSetText(FBaseArtNr.empty() ? ClassName() : FBaseArtNr);
    glxPushMatrix();
    glxTranslate3(b.Corner());
    for (const TSide& s : sides) {
        if (any && ScanString(s.Key, Options).empty()) {
            continue;
        }
        // The value behind the key shifts the caption: with A = 40, "XP=5" puts it at 25 instead
        // of 20.
        const double offs = ScanFloat(s.Key, Options, 0);
        const double x = s.AlongX ? l / 2 + C : w / 2 - C;
        DrawCaptionIn(s.Frame, l, w, x, A / 2 + offs, A, 0);
    }
    glxPopMatrix();
    glxClearText();
    glxSetColorRel(0);
}
