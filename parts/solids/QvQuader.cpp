// Cuboids of the profile system: creation from a profile and a length, the article search,
// the flex display part, drawing from raster cells, raster docks and the project section.
#include "QvQuader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "OpenBinGL.h"
#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvObj.h"
#include "QvQueryList.h"
#include "RtlStrings.h"
#include "SysCoordSystem3D.h"
#include "SysDatabase.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

// Builds cuboids from a profile, a length and a creation mode, and derives drawing, docks, pick
// points and file output from the resulting box. The factory picks a class by profile range;
// InitQuader then sizes the box on the raster, lets the article search settle the subtype and
// perhaps the length, and prepares the flex parameters from both. Cuboids share one article list
// and, per thread, a memo of flex texts, while each bored cuboid builds its destination grid on
// first use. The pattern table must be initialized before cuboids of the pattern profiles are
// made.
QV_RTTI_CLASS(QvQuader, TQvQRElement) {}
QV_RTTI_CLASS(QvQuader, TQvQuader) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderQv) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderMassiv) {}
QV_RTTI_CLASS(QvQuader, TQvQuaderLight) {}

namespace {
bool InRange(TQvProfile P, TQvProfile First, TQvProfile Last) {
    return P >= First && P <= Last;
}

// Shared by the cuboids and reached through With, whose callback has to call Prepare for the
// profile before it searches.
TSharedArticleLists<TArtQuaderQv> ArticleList;

const TQvAlign SixSides[] = {alX, alXMinus, alY, alYMinus, alZ, alZMinus};
} // namespace

// ---- TQvQRElement ----

void TQvQRElement::Init(const std::string& Name, TQvProfile Profil) {
    TQvElement::Init(Name, Profil, true);
    SetTag(tgFlexBaseColor);
}

// Both directions of an axis count as the same, so alXMinus matches a cuboid aligned to alX. A
// cuboid without alignment has no own axis.
bool TQvQRElement::OnOwnAxis(TQvAlign A) {
    const TQvAlign own = Align();
    return own != alNone && TQvAlignHelper::Positive(A) == TQvAlignHelper::Positive(own);
}

double TQvQRElement::Extent(TQvAlign A) const {
    switch (TQvAlignHelper::AxisIndex(A)) {
    case 0:
        return Len();
    case 1:
        return Wid();
    default:
        return Hei();
    }
}

// Along the own axis the range is drawn in by the base grid at both ends, here and in RNPlus. With
// limits 0 and 200 and a base grid of 20 it runs from 20 to 180.
double TQvQRElement::RNMinus(TQvAlign A) {
    return NMinus(A) + (OnOwnAxis(A) ? TQvProfileHelper::BaseGrid(Profil()) : 0);
}

double TQvQRElement::RNPlus(TQvAlign A) {
    return NPlus(A) - (OnOwnAxis(A) ? TQvProfileHelper::BaseGrid(Profil()) : 0);
}

// Along the own axis positions follow the hole spacing, across it the cell raster.
double TQvQRElement::RRastermass(TQvAlign A) {
    return OnOwnAxis(A) ? TQvProfileHelper::HoleRaster(Profil()) : RasterMass();
}

// Gives the middle snapped to a hole step rather than the exact centre. From 20 to 180 with a
// spacing of 40 there are 4 steps and the result is 100; from 20 to 140 there are 3, the integer
// division takes 1 of them, and the result is 60, not 80.
double TQvQRElement::NMitte(TQvAlign A) {
    if (!OnOwnAxis(A)) {
        return TQvElement::NMitte(A);
    }
    const double m = RNMinus(A);
    const double p = RNPlus(A);
    const double hole = RRastermass(A);
    const std::int64_t n = hole > 0 ? RoundHalfAway((p - m) / hole) : 0;
    // Covers a missing hole raster as well as a range that rounds to no step, and avoids the
    // division by zero below.
    if (n == 0) {
        return p;
    }
    const double f = static_cast<double>(n / 2) / static_cast<double>(n);
    return (1 - f) * m + f * p;
}

void TQvQRElement::Connect(TQvElement& E, TQvAlign A, TConnect Mode) {
    TQvElement::Connect(E, A, Mode);
    if (Mode != cnProfil && Mode != cnInnen) {
        return;
    }
    // The base class has already placed the cuboid; this shifts it by one base grid, backwards
    // along A for cnProfil and forwards for cnInnen. At most one shift is made, and this cuboid's
    // own grid takes precedence over that of E.
    const double sign = Mode == cnProfil ? -1 : 1;
    const auto sameAxis = [A](TQvElement& X) {
        const TQvAlign own = X.Align();
        return own != alNone && TQvAlignHelper::AxisIndex(own) == TQvAlignHelper::AxisIndex(A);
    };
    const double b1 = TQvProfileHelper::BaseGrid(Profil());
    const double b2 = TQvProfileHelper::BaseGrid(E.Profil());
    if (b1 != 0 && sameAxis(*this)) {
        Move(sign * b1, A);
    } else if (b2 != 0 && sameAxis(E)) {
        Move(sign * b2, A);
    }
}

// There is no general answer at this level, so a derived class has to override this, as
// TQvQuaderQv does.
void TQvQRElement::MakeFrameDests(TQvDockList&, TQvProfile) {
    QV_ASSERT_MSG(false, "TQvQRElement.MakeFrameDests: abstrakt");
}

// Puts one dock at the centre of each raster cell of face S. A face of 80 by 120 with a raster of
// 40 gets 2 x 3 docks, at 20 and 60 one way and at 20, 60 and 100 the other.
void TQvQRElement::MakeStrebdocksOf(TObjectListX& List, TQvAlign S) {
    const double r = RasterMass();
    QV_ASSERT(r > 0);
    const TQvAlign a1 = TQvAlignHelper::NextAxis(TQvAlignHelper::Positive(S));
    const TQvAlign a2 = TQvAlignHelper::NextAxis(a1);
    TQvStrebDock master(Name() + TQvDock::SideText(S), this);
    master.SetToAlignment(S, false);
    // The minus faces lie in the origin planes; the plus faces are one extent further out.
    if (TQvAlignHelper::IsPositive(S)) {
        master.Move(Extent(S), S);
    }
    const std::int64_t n1 = RoundHalfAway(Extent(a1) / r);
    const std::int64_t n2 = RoundHalfAway(Extent(a2) / r);
    const TMatrix tm = TM();
    for (std::int64_t i = 0; i < n1; ++i) {
        for (std::int64_t j = 0; j < n2; ++j) {
            std::unique_ptr<TQvElement> d = TQvElement::Clone(master);
            d->Move(r / 2 + i * r, a1);
            d->Move(r / 2 + j * r, a2);
            // Applied last, because the moves before it are in local coordinates. The list then
            // takes over the released pointer.
            d->Transform(tm);
            List.push_back(d.release());
        }
    }
}

void TQvQRElement::MakeStrebdocks(TObjectListX& List) {
    for (TQvAlign s : SixSides) {
        MakeStrebdocksOf(List, s);
    }
}

// Adds the centre of each of the six faces as matrix text. The cuboid's own placement is not
// applied, so the points stay local, unlike the docks of MakeStrebdocksOf.
void TQvQRElement::MakeECPoints(TStringList& SL) {
    for (TQvAlign s : SixSides) {
        const TQvAlign a1 = TQvAlignHelper::NextAxis(TQvAlignHelper::Positive(s));
        const TQvAlign a2 = TQvAlignHelper::NextAxis(a1);
        TQvDestinator d;
        d.Init(Name() + TQvDock::SideText(s), apNone, s);
        if (TQvAlignHelper::IsPositive(s)) {
            d.Move(Extent(s), s);
        }
        d.Move(Extent(a1) / 2, a1);
        d.Move(Extent(a2) / 2, a2);
        SL.Add(MatrixToTMSText(d.TM()));
    }
}

void TQvQRElement::DoMakeValid() {
    QV_ASSERT(!Valid());
    TQvQElement::DoMakeValid();
    TQvVolumeItem& v = FirstVolumeItem();
    if (v.Kind() == TQvVolumeItem::kBox) {
        // The box stands on z = 0 with its corner at the origin, which is why the centre lies at
        // half the length and width. The minimum of 0.1 keeps a box without height from collapsing
        // to a plane.
        v.InitBox(TVector3D{Len() / 2, Wid() / 2, 0}, TVector3D{0, 0, std::max(Hei(), 0.1)},
                  Len() / 2, Wid() / 2);
    }
}

// ---- TQvQuader ----

TQvQuader::TClass TQvQuader::GetQuaderClassFromProfile(TQvProfile Profil) {
    if (InRange(Profil, apQvMin, apQOBMax)) {
        return TQvQuaderQv::StaticClass();
    }
    if (InRange(Profil, apKBMin, apKBMax)) {
        return TQvQuaderKTRX::StaticClass();
    }
    if (InRange(Profil, apSWMin, apSWMax)) {
        return TQvQuaderUniversal::StaticClass();
    }
    // A profile outside the three ranges raises here, before an object is created.
    throw eSevere(
        SafeFormat(TranslateText("%s: Profil %s nicht umgesetzt"),
                   {std::string("GetQuaderClassFromProfile"), TQvProfileHelper::ToString(Profil)}));
}

std::unique_ptr<TQvQuader> TQvQuader::CreateQuader(TClass Cls, const std::string& Name,
                                                   TQvProfile Profil, double Length, TQvAlign A,
                                                   TQvQCreateMode Mode) {
    // The unchecked cast below depends on this test.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()));
    std::unique_ptr<TQvQuader> q(static_cast<TQvQuader*>(Cls->Create().release()));
    q->InitQuader(Name, Profil, Length, Mode);
    q->SetToAlignment(A, true);
    return q;
}

std::unique_ptr<TQvQuader> TQvQuader::CreateQuaderFromProfile(const std::string& Name,
                                                              TQvProfile Profil, double Length,
                                                              TQvAlign A, TQvQCreateMode Mode) {
    return CreateQuader(GetQuaderClassFromProfile(Profil), Name, Profil, Length, A, Mode);
}

// The length is the extent along z. The variable mode keeps the requested length, rounded up to
// the raster, instead of jumping to that of a listed article.
void TQvQuader::SetLength(double NewLength) {
    // InitQuader sets a number only when the search finds something, so an old one would otherwise
    // outlive the change of length.
    SetBaseArtNr("");
    const TMatrix tm = TM();
    InitQuader(Name(), Profil(), NewLength, qcmVarLength);
    // From the kept placement, not on top of it: a cuboid InitQuader leaves alone keeps its own.
    Reset(tm);
}

// Read from the box of the first volume item in the order X, Y, Z, not sorted like the LBH entry
// of DoWrite.
std::string TQvQuader::DBDimensionen() const {
    const TQvVolumeItem::TLocalBox& b = FirstVolumeItem().LocalBox();
    return SafeFormat("%sx%sx%s", {FloatToStrDec3(b.ExtentX()), FloatToStrDec3(b.ExtentY()),
                                   FloatToStrDec3(b.ExtentZ())});
}

// ---- TQvQuaderQv ----

TQvQuaderQv::TQvQuaderQv() = default;
TQvQuaderQv::~TQvQuaderQv() = default;

// Order matters here: the search settles the subtype and the final length, the box needs that
// length, and the flex data and the density read the box and the subtype.
void TQvQuaderQv::InitQuader(const std::string& Name, TQvProfile Profil, double Length,
                             TQvQCreateMode Mode) {
    Init(Name, Profil);
    // A new length has another pattern: the grid is looked for again.
    FZukFrameDestGrid.reset();
    FZukFrameDestGridState = sCreated;
    const double r = TQvProfileHelper::Rastermass(Profil);
    const double l0 = r * TQvProfileHelper::NRaster(Profil);
    const double w0 = r * TQvProfileHelper::NRasterHeight(Profil);
    // Lengths are rounded up to the raster: 100 on a raster of 40 becomes 120. Without a raster
    // the length is taken as given.
    double h0 = r > 0 ? CeilToGrid(Length, r) : Length;
    const bool massivMode = Mode == qcmMassiv || Mode == qcmVarMassiv;
    const std::string letter =
        massivMode ? "M" : (Mode == qcmLight || Mode == qcmVarLight ? "L" : "");
    std::string art;
    double newL = h0;
    bool found = false;
    const bool connected = ArticleList.With(0, [&](TArtQuaderQv& List) {
        List.Prepare(Profil);
        found = List.Search1(h0, letter, art, newL);
    });
    // Without the article list the box is still built from the raster alone, and only the massive
    // modes set a subtype; otherwise the previous one stays.
    if (connected) {
        if (found && !art.empty()) {
            // The first character of the found text is a code for the subtype and is cut off
            // afterwards; what follows is the article number.
            switch (art[0]) {
            case 'E':
            case 'F':
                FSubType = stLightFlat;
                break;
            case 'M':
                FSubType = stMassiv;
                break;
            case 'Q':
            case 'R':
                FSubType = stPlatte;
                break;
            default:
                FSubType = stLight;
                break;
            }
            art.erase(0, 1);
            const bool varMode =
                Mode == qcmVarLength || Mode == qcmVarMassiv || Mode == qcmVarLight;
            // newL starts as h0, so equality means the length needs no change. If 120 was asked
            // for and 160 found, a variable mode keeps 120 and gets a key made from the
            // dimensions, while a fixed mode takes over the 160 together with its article number.
            if (newL == h0) {
                SetBaseArtNr(art);
            } else if (varMode) {
                SetBaseArtNr(DimsToArticleKey(FormatDimsAxBxC(l0, w0, h0)));
            } else {
                h0 = newL;
                SetBaseArtNr(art);
            }
        }
    } else if (massivMode) {
        FSubType = stMassiv;
    }
    SetBoxLWH(l0, w0, h0);
    InitFlexData();
    SetDichte(IsPlatte() ? 0.00243 : 0.00081);
}

// Only the first size counts; the cross-section follows from the profile, so the other two are
// ignored.
void TQvQuaderQv::InitLWH(const std::string& Name, TQvProfile Profil, double L, double, double) {
    InitQuader(Name, Profil, L, qcmVarLength);
}

std::unique_ptr<TQvQuader> TQvQuaderQv::LMutant(double NewLength) const {
    // ClassType keeps the derived class, so a massive or light cuboid yields one of its own kind.
    std::unique_ptr<TQvQuader> q =
        CreateQuader(ClassType(), Name(), Profil(), NewLength, alNone, qcmVarLength);
    q->CloneMutant(const_cast<TQvQuaderQv&>(*this));
    return q;
}

void TQvQuaderQv::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvQuader::AssignFrom(Base, NewName);
    // A base of another class has no subtype to give, and the own one stays.
    if (const auto* src = dynamic_cast<const TQvQuaderQv*>(&Base)) {
        FSubType = src->FSubType;
    }
}

void TQvQuaderQv::ResetLibEntry() {
    TQvQuader::ResetLibEntry();
    InitFlexData();
}

// Failures while preparing the display are logged with class and name and go no further, so the
// cuboid itself can still be created. Exceptions not derived from std::exception pass through.
void GuardedInitFlexData(const TQvElement& E, const std::function<void()>& Init) {
    try {
        Init();
    } catch (const std::exception& x) {
        GlobalLogger().Error(SafeFormat("%s.InitFlexData %s", {E.ClassName(), E.Name()}), x);
    }
}

void TQvQuaderQv::InitFlexData() {
    GuardedInitFlexData(*this, [this] { DoInitFlexData(); });
}

void TQvQuaderQv::DoInitFlexData() {
    TFlexParams p;
    bool found = true;
    if (!GetFlexParams(p, found)) {
        return;
    }
    // A missing pattern marks the cuboid but does not stop the display: the flex data is still
    // set, with an empty pattern text.
    if (!found) {
        SetTag(tgHasError);
    }
    InitFlexDataUni(p.Key, p.Key, p.BaseParams, p.IndiParams);
}

// False means that the subtype has no flex part at all. A pattern missing from the table is
// reported through PatternFound instead, with the return value still true.
bool TQvQuaderQv::GetFlexParams(TFlexParams& P, bool& PatternFound) const {
    PatternFound = true;
    std::string kind;
    switch (FSubType) {
    case stLight:
        kind = "L";
        break;
    case stMassiv:
        kind = "M";
        break;
    case stPlatte:
        kind = "P";
        break;
    default:
        return false;
    }
    const double r = RasterMass();
    if (IsPlatte()) {
        // The %s stays in the key as a placeholder, since this text does not pass through
        // SafeFormat. The other branch writes %%s to the same end.
        P.Key = "Qv25P-M-%s";
        P.BaseParams = SafeFormat("Kind=Rect Base=%s Normalize=True", {"25"});
        P.IndiParams =
            SafeFormat("Raster=%s XLen=%s YWid=%s",
                       {FloatToStrDec3(r), FloatToStrDec3(Len()), FloatToStrDec3(Wid())});
        return true;
    }
    TQvProfile named = Profil();
    std::string flexKind = "Stack5";
    std::string pattern;
    const bool zuk = InRange(Profil(), apZUKMin, apZUKMax);
    const bool yrx = InRange(Profil(), apYRXMin, apYRXMax);
    // Without a pattern the texts follow from the kind, the profile, the raster and the
    // height alone: the console search makes thousands of cuboids of a few of these.
    using TMemoKey = std::tuple<int, TQvProfile, std::uint64_t, std::uint64_t>;
    // One map per thread, so no lock is needed. The doubles enter the key as bit patterns, which
    // makes the comparison exact and the ordering total.
    thread_local std::map<TMemoKey, TFlexParams> memo;
    // ZUK and YRX texts depend on the pattern table, which can be reset and reloaded, and on
    // whether a pattern was found; neither is part of the key.
    const bool memoised = !zuk && !yrx;
    const TMemoKey key{static_cast<int>(FSubType), Profil(), std::bit_cast<std::uint64_t>(r),
                       std::bit_cast<std::uint64_t>(Hei())};
    if (memoised) {
        if (auto it = memo.find(key); it != memo.end()) {
            P = it->second;
            return true;
        }
    }
    if (InRange(Profil(), apQEMMin, apQEMMax)) {
        flexKind = "Stack3";
    } else if (zuk || yrx) {
        flexKind = "Pattern";
        // The substitute name goes into the key alone; the pattern is still looked up under the
        // cuboid's own profile.
        if (yrx) {
            FindZUKProfile(named, Profil());
        }
        if (!UkPattern().TryGetPattern(Profil(), Hei(), pattern)) {
            PatternFound = false;
            // On a miss the lookup hands back its default pattern, which must not pass for a table
            // entry here.
            pattern.clear();
        }
    }
    std::string stem = TQvProfileHelper::ShortName(named);
    const std::string rText = FloatToStrDec3(r);
    // Replaces the raster number in the name by the base size, so profiles that differ only in
    // raster share one key. With a raster of 40, the first "40" in the name becomes "25"; the real
    // raster travels in IndiParams.
    const std::size_t at = stem.find(rText);
    if (at != std::string::npos) {
        stem.replace(at, rText.size(), "25");
    }
    P.Key = SafeFormat("%s-%s-%%s", {stem, kind});
    P.BaseParams = SafeFormat("Kind=%s Base=%s Normalize=True", {flexKind, "25"});
    P.IndiParams = SafeFormat("Raster=%s Bottom=0 Top=%s Pattern=",
                              {FloatToStrDec3(r), FloatToStrDec3(Hei())}) +
                   "\"" + pattern + "\"";
    if (memoised) {
        // Keeps the memo bounded: at 4096 entries it is emptied as a whole and starts again with
        // the current one.
        if (memo.size() >= 4096) {
            memo.clear();
        }
        memo.emplace(key, P);
    }
    return true;
}

// Counts are rounded, so 119.9 on a raster of 40 is 3 cells. False means that a side rounds to no
// cell; the three outputs are written in either case.
bool TQvQuaderQv::CellCounts(int& NX, int& NY, int& NZ) const {
    const double r = RasterMass();
    QV_ASSERT(r > 0);
    NX = RoundHalfAwayToInt(Len() / r);
    NY = RoundHalfAwayToInt(Wid() / r);
    NZ = RoundHalfAwayToInt(Hei() / r);
    return NX > 0 && NY > 0 && NZ > 0;
}

// The primitives work in cells, so the scaling by R brings them to size. A box with a side of no
// cells returns before the push, which keeps the matrix stack balanced.
void DrawRasterCells(double R, double L, double W, double H, TRasterCellPrimitive Primitive) {
    QV_ASSERT(R > 0);
    const auto nx = static_cast<std::int32_t>(RoundHalfAway(L / R));
    const auto ny = static_cast<std::int32_t>(RoundHalfAway(W / R));
    const auto nz = static_cast<std::int32_t>(RoundHalfAway(H / R));
    if (nx == 0 || ny == 0 || nz == 0) {
        return;
    }
    const auto r = static_cast<float>(R);
    glxPushMatrix();
    glxScale3f(r, r, r);
    Primitive(nx, ny, nz);
    glxPopMatrix();
}

void TQvQuaderQv::DrawCells(void (*Massiv)(std::int32_t, std::int32_t, std::int32_t),
                            void (*Light)(std::int32_t, std::int32_t, std::int32_t)) {
    DrawRasterCells(RasterMass(), Len(), Wid(), Hei(), IsMassivDrawing() ? Massiv : Light);
}

void TQvQuaderQv::MakeFacesNormal() {
    DrawCells(glxQuaderMassivFacesNormal, glxQuaderLightFacesNormal);
}
void TQvQuaderQv::MakeEdgesNormal() {
    DrawCells(glxQuaderMassivEdgesNormal, glxQuaderLightEdgesNormal);
}
void TQvQuaderQv::MakeFacesDetailed() {
    DrawCells(glxQuaderMassivFacesDetailed, glxQuaderLightFacesDetailed);
}
void TQvQuaderQv::MakeEdgesDetailed() {
    DrawCells(glxQuaderMassivEdgesDetailed, glxQuaderLightEdgesDetailed);
}

namespace {
// A caption frame on a face frame of the byte code: A across a wide face, B on a narrow one.
void CaptionFrame(bool B, double S, double H) {
    const TVector3D pos = B ? TVector3D{3 * S, S / 2, 0} : TVector3D{3 * S, S / 3, 0};
    const TVector3D offs = B ? TVector3D{0, 0.25, 0} : ZeroVector3D;
    glxPushTextFrame(pos, TVector3D{0, 0, 90}, offs, B ? 0.3 * H : 0.9 * H, 0);
    glxDrawText(false);
    // Two pops: one for the text frame pushed above, one for the face frame the caller pushed.
    // Each call therefore needs exactly one face push before it.
    glxPopMatrix();
    glxPopMatrix();
}
} // namespace

void TQvQuaderQv::MakeCaption() {
    int nx = 0, ny = 0, nz = 0;
    // Leaves before anything is pushed or coloured, so there is nothing to undo.
    if (!CellCounts(nx, ny, nz)) {
        return;
    }
    const bool mainLine = InRange(Profil(), apQvMin, apQvMax);
    const double h = mainLine ? 0.1 : 0.25;
    const double s = mainLine ? 0.39 : 0.37;
    const auto r = static_cast<float>(RasterMass());
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxSetText(Caption());
    // From here on positions and text heights are in cells, not in lengths.
    glxScale3f(r, r, r);
    // A single row of cells has its own caption routine, a layer one cell high is labelled on its
    // two flat faces, and other cuboids on their four long sides. Where a long side is one cell
    // wide, the narrow frame with the smaller text is used.
    if (nz == 1 && ny == 1) {
        DrawArtNrCaptions(0.3 * h, 0.1 * h);
    } else if (nz == 1) {
        glxPushZMinus(ny);
        CaptionFrame(false, s, h);
        glxPushZPlus(nz);
        CaptionFrame(false, s, h);
    } else {
        glxPushXMinus(ny);
        CaptionFrame(ny == 1, s, h);
        glxPushXPlus(nx);
        CaptionFrame(ny == 1, s, h);
        glxPushYMinus();
        CaptionFrame(nx == 1, s, h);
        glxPushYPlus(nx, ny);
        CaptionFrame(nx == 1, s, h);
    }
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

std::string QuaderCaptionText(const TQvElement& E) {
    if (E.Tagged(tgRahmen) || E.Tagged(tgSprosse)) {
        // For frame parts the caption starts with the name up to the first blank or tab; a name
        // without one is used whole.
        const std::string n = Trim(E.Name());
        return SafeFormat("%s %s", {n.substr(0, n.find_first_of(" \t")), E.ArtNrOrDimStr()});
    }
    return E.ArtNrOrDimStr();
}

// The direction along the axis is dropped, so alX and alXMinus both give "X".
std::string QuaderAxisLetter(TQvAlign A) {
    const char* axes[] = {"X", "Y", "Z"};
    return A == alNone ? "@" : axes[TQvAlignHelper::AxisIndex(A)];
}

std::string TQvQuaderQv::GetCaption() const {
    return QuaderCaptionText(*this);
}

void TQvQuaderQv::DoWrite(TSysIniFile& File) {
    TQvQuader::DoWrite(File);
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "Typ", IsMassiv() ? "Q" : "QL");
    // Hoehe is the extent along the profile; Laenge and Breite are the sides of the cross-section,
    // as InitQuader lays out the box.
    File.WriteValue(s, "Hoehe", Hei());
    File.WriteValue(s, "Laenge", Len());
    File.WriteValue(s, "Breite", Wid());
    File.WriteString(s, "Richtung", QuaderAxisLetter(const_cast<TQvQuaderQv*>(this)->Align()));
    double d[3] = {Len(), Wid(), Hei()};
    // Sorted ascending, so the text does not depend on which side is which: 80 x 80 x 40 is
    // written as "40-80-80".
    std::sort(d, d + 3);
    File.WriteString(
        s, "LBH",
        SafeFormat("%s-%s-%s", {FloatToStrDec3(d[0]), FloatToStrDec3(d[1]), FloatToStrDec3(d[2])}));
}

TMatrix TQvQuaderQv::QvxToCatiaTM() {
    if (TQvProfileHelper::IsFlat(Profil())) {
        return TMSTextToMatrix(SafeFormat("RZ270 X%s Y%s", {"0", FloatToStrDec3(RasterMass())}));
    }
    return IdentityMatrix;
}

void TQvQuaderQv::OnCreateByParam() {
    TQvQuader::OnCreateByParam();
    const TQvProfile p = GetParamProfil();
    // A missing L counts as 0. The cuboid gets an empty name and no alignment.
    const double l = GetParamFloat("L", 0);
    InitQuader("", p, l, ParamCreateMode());
    SetToAlignment(alNone, false);
}

void TQvQuaderQv::ChangeDimension(TValueItems& Dim, int I, double Value) {
    TQvQuader::ChangeDimension(Dim, I, Value);
    // The cross-section stays square.
    if (I == 1) {
        Dim.SetValue(0, Value);
    } else if (I == 0) {
        Dim.SetValue(1, Value);
    }
}

// The limits are checked before the base method changes Dim. With a raster of 40 the length may
// run from 80 to 800 for one raster cell and to 1600 for two, the cross-section from 40 to 80.
void TQvQuaderMassiv::ChangeDimension(TValueItems& Dim, int I, double Value) {
    const double r = RasterMass();
    if (I == 2 && NRaster() == 1) {
        TValueItems::CheckMinMax(Value, 2 * r, 20 * r, TranslateText("Länge"));
    } else if (I == 2 && NRaster() == 2) {
        TValueItems::CheckMinMax(Value, 2 * r, 40 * r, TranslateText("Länge"));
    } else if (I == 0 || I == 1) {
        TValueItems::CheckMinMax(Value, r, 2 * r, TranslateText("Querschnitt"));
    }
    TQvQuaderQv::ChangeDimension(Dim, I, Value);
}

// The upper length limit is fixed at 6000 whatever the raster, and the cross-section may reach
// three raster steps.
void TQvQuaderLight::ChangeDimension(TValueItems& Dim, int I, double Value) {
    const double r = RasterMass();
    if (I == 2) {
        TValueItems::CheckMinMax(Value, 2 * r, 6000, TranslateText("Länge"));
    } else if (I == 0 || I == 1) {
        TValueItems::CheckMinMax(Value, r, 3 * r, TranslateText("Querschnitt"));
    }
    TQvQuaderQv::ChangeDimension(Dim, I, Value);
}

// Returns null for profiles outside the ZUK range and for lengths the table does not list; a
// default pattern is not enough. The cuboid owns the grid, and InitQuader discards it, so the
// pointer should not be kept across a change of length.
TQvQuaderQv::TZukFrameDestGrid* TQvQuaderQv::ZukFrameDestGrid() {
    if (FZukFrameDestGridState == sCreated) {
        // Marked as done before the attempt, so a miss or an exception is not tried again until
        // InitQuader resets the state.
        FZukFrameDestGridState = sFinalized;
        std::string pattern;
        if (InRange(Profil(), apZUKMin, apZUKMax) &&
            UkPattern().TryGetPattern(Profil(), Hei(), pattern)) {
            auto g = std::make_unique<TZukFrameDestGrid>(Profil(), pattern);
            g->Initialize();
            FZukFrameDestGrid = std::move(g);
            FZukFrameDestGridState = sInitialized;
        }
    }
    return FZukFrameDestGrid.get();
}

void TQvQuaderQv::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    if (Tagged(tgTempLocked)) {
        return;
    }
    const double b = TQvProfileHelper::BaseGrid(Profil());
    const TQvAlign longSides[] = {alX, alXMinus, alY, alYMinus};
    // The tags narrow the result: tgTemp2 leaves just the two end faces, tgTemp3 without it leaves
    // nothing, and with neither the long sides and the ends are served.
    if (!Tagged(tgTemp2)) {
        if (Tagged(tgTemp3)) {
            return;
        }
        TZukFrameDestGrid* grid = ZukFrameDestGrid();
        for (TQvAlign a : longSides) {
            // With a grid, the long sides offer positions at bored cells alone; without one the
            // general routine fills them using the base grid.
            if (grid) {
                grid->MkFrameDests(*this, SL, SollProfil, a);
            } else {
                TQvDock::FrameDestsAdd(*this, SL, SollProfil, a, b);
            }
        }
    }
    TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZ, b);
    TQvDock::FrameDestsAdd(*this, SL, SollProfil, alZMinus, b);
}

void TQvQuaderQv::MakeStrebdocks(TObjectListX& List) {
    for (TQvAlign s : {alX, alXMinus, alY, alYMinus}) {
        MakeStrebdocksOf(List, s);
    }
    // The end faces take strut docks on massive cuboids only.
    if (IsMassiv()) {
        MakeStrebdocksOf(List, alZ);
        MakeStrebdocksOf(List, alZMinus);
    }
}

void TQvQuaderQv::MakePoints(TLocalPickPoint::TList& SL) {
    const double r = RasterMass();
    // Differs from MakePointsRaster in the first three offsets alone, half a raster here and a
    // whole one there; both go over the six sides.
    SL.SetOffsets(r / 2, r / 2, r / 2, r, r, r);
    for (TQvAlign s : SixSides) {
        SL.AddRasterpunkte(s);
    }
}

void TQvQuaderQv::MakePointsRaster(TLocalPickPoint::TList& SL) {
    const double r = RasterMass();
    SL.SetOffsets(r, r, r, r, r, r);
    for (TQvAlign s : SixSides) {
        SL.AddRasterpunkte(s);
    }
}

// Adds the class line and up to four variants: the two heights nearest to Pin, each at 0 and 180
// degrees. Heights 20, 100, 180, 260 and 340 with Pin at z = 150 give 180 as Var1 and Var2 and 100
// as Var3 and Var4. If Start lies beyond Last, the class line stands alone.
void AddSideStripParams(TQvElement& E, TStringList& ResSL, const std::string& ClassLine,
                        double Start, double Step, double Last, double X, double W,
                        const TVector3D& Pin) {
    struct THeight {
        double Z;
        double Dist;
    };
    std::vector<THeight> hs;
    for (int k = 0;; ++k) {
        // Computed from k rather than summed up, so rounding errors do not build up, and the small
        // tolerance below still admits a height equal to Last. Step must be positive, or the loop
        // does not end.
        const double z = Start + k * Step;
        if (z > Last + 1e-6) {
            break;
        }
        const TVector3D d{X - Pin[0], W - Pin[1], z - Pin[2]};
        // X and W are the same for all candidates, so the ranking comes down to the distance in z.
        hs.push_back({z, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])});
    }
    // Best first; equal distances keep their order.
    std::stable_sort(hs.begin(), hs.end(),
                     [](const THeight& A, const THeight& B) { return A.Dist < B.Dist; });
    if (hs.size() > 2) {
        hs.resize(2);
    }
    const TQvAlign side = TQvAlignHelper::FromTransformedAxis(alX, E.TM());
    ResSL.Add(ClassLine);
    int n = 0;
    for (const THeight& h : hs) {
        for (double rz : {0.0, 180.0}) {
            ++n;
            ResSL.Add(SafeFormat("Var%d=", {n}) + "\"" +
                      E.CreateSideAlignedTMS(side, false, rz, h.Z, W) + "\"");
        }
    }
}

void TQvQuaderQv::OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) {
    TQvQuader::OnGetKolbrinSetStripParams(ResSL, CS);
    // The direction must have a part across the profile; one purely along z means an end face, for
    // which no strip is offered.
    QV_ASSERT_MSG(std::abs(CS.FW[0]) > 1e-6 || std::abs(CS.FW[1]) > 1e-6,
                  "TQvQuaderQv.OnGetKolbrinSetStripParams: Stirnseite nicht unterstützt");
    const double r = RasterMass();
    // The candidates are the centres of every second cell: a raster of 40 and a height of 400 give
    // a start of 20, steps of 80 and a limit of 380.
    AddSideStripParams(*this, ResSL,
                       SafeFormat("Class=TQvKTRX_AbsteckleisteQv%s", {FloatToStrDec3(r)}), r / 2,
                       2 * r, Hei() - r / 2, 0, Profilweite() / 2, CS.FP);
}

// ---- unit ----

void QvQuaderPatternInitialize();
void QvQuaderPatternFinalize();
void QvQuaderFlexInitialize();
void QvQuaderFlexFinalize();

// The pattern table has to exist before the first cuboid of a ZUK or YRX profile, since its flex
// parameters are looked up there.
void QvQuaderInitialize() {
    RegisterRttiTypes<TQvQRElement, TQvQuader, TQvQuaderQv, TQvQuaderMassiv, TQvQuaderLight>();
    QvQuaderPatternInitialize();
    QvQuaderFlexInitialize();
    TSysClassMgr<>::RegisterUnit("QvQuader");
}

// Takes the parts down in reverse order. Once the pattern table is gone, UkPattern asserts, so no
// such cuboid may be created after this.
void QvQuaderFinalize() {
    QvQuaderFlexFinalize();
    QvQuaderPatternFinalize();
    ArticleList.Reset();
}
