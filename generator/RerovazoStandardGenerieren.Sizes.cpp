// The size of the primary fitting piece, the contact article's footprint, the once-per-run
// offsets and the cuboid continuation.
#include <cmath>
#include <map>
#include <numbers>

#include "DbUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysDatabase.h"
#include "SysWin.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

namespace {

// The reach of a knee-lever clamp by its article, before its variant.
double KneeLeverReach(const std::string& ArtNr) {
    // Keyed by article number and built once, on the first call.
    static const std::map<std::string, double> Reach = {
        {"89273", 84}, {"90645", 80}, {"90646", 80}, {"86492", 64},  {"89228", 50}, {"89227", 86},
        {"88188", 89}, {"50930", 89}, {"51623", 89}, {"88814", 145}, {"89272", 30}};
    const auto it = Reach.find(ArtNr);
    // An article missing from the table, the empty number included, counts with a reach of 80.
    return it == Reach.end() ? 80 : it->second;
}

// Gives the part of the reach that comes from the variant, to be added to the article's reach. For
// example v21 with an extension length of 50 gives 40 + 50 + 30 = 120; a variant not listed starts
// from 0.
double VariantReach(TClampV V) {
    double c = 0;
    switch (V) {
    case v1:
    case v11:
    case v12:
        c = 50;
        break;
    case v2:
    case v21:
    case v22:
    case v4:
    case v41:
    case v42:
        c = 40;
        break;
    default:
        break;
    }
    if (TClampVHelper::Extensions(V) > 0) {
        c += TClampVHelper::ExtensionLength(V) + 30;
    }
    return c;
}

// The piece grows away from the contact towards +X and +Y, or towards minus under a crank that
// way; the length added to carry a clamp belongs under the clamp: where the clamp's reach
// points the other way, the piece's blocks move by the added length towards it.
double ClampSideShift(double Reach, double Added, int Crank) {
    // No shift is needed if nothing was added, the reach is practically zero, or reach and growth
    // point the same way. A crank of 0 counts as growth towards plus: reach 60 gives 0, while
    // reach -60 with 50 added gives -50.
    if (Added <= 0 || std::fabs(Reach) < 1e-9 || (Reach < 0) == (Crank < 0)) {
        return 0;
    }
    return Reach < 0 ? -Added : Added;
}

} // namespace

// Reads name and dimensions of the article and derives a square footprint A by B and a height H.
// An unknown article leaves all three at 0, which the caller's growth loops take as no demand.
void TRerovazoStandardGenerieren::GetContactArticleHeights(const std::string& ArtNr, double& A,
                                                           double& B, double& H) {
    A = B = H = 0;
    TSysQuery* ds = nullptr;
    std::string desc, dims;
    bool found = false;
    try {
        found = FindArticle(ArtNr, ds);
        if (found) {
            desc = ds->FieldByName("NBezeichnung").AsString();
            dims = ds->FieldByName("NDims").AsString();
        }
    } catch (...) {
        // The query is shared, so it is closed on the error path too before the exception goes on.
        if (ArticleQuery().Active()) {
            ArticleQuery().Close();
        }
        throw;
    }
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    if (!found) {
        return;
    }
    // The thread decides the footprint of several kinds below: M24 gives 32, any other or missing
    // value 42.
    const bool m24 = ScanString("M", dims) == "24";
    const double byM = m24 ? 32 : 42;
    if (desc == "ZENTRIERSPITZE,KURZ" || desc == "ZENTRIERSPITZE,LANG") {
        A = byM;
    } else if (desc.find("ANLAGESCHRAUBE") != std::string::npos) {
        A = 20;
    } else if (desc.find("ZENTRIERAUFSATZ M.KUGEL") != std::string::npos ||
               IsFlatPinArticle(ArtNr) || desc == "SELBSTZENTRIERSPITZE FEDERND" ||
               desc == "AUFSATZ M.NEIGB.AUFLAGE") {
        A = byM;
    } else if (desc == "AUFLAGEKUGEL") {
        A = ScanFloat("F", dims, 0);
    } else if (desc == "REFERENZKUGEL") {
        A = ScanFloat("/D", dims, 0);
    }
    B = A;
    H = ScanFloat("L", dims, 0);
    if (H == 0) {
        H = ScanFloat("H", dims, 0);
    }
    // Last resort for the height: the number after X in the last blank-separated word of the
    // dimensions.
    if (H == 0) {
        const std::string t = Trim(dims);
        const size_t p = t.rfind(' ');
        H = ScanFloat("X", p == std::string::npos ? t : t.substr(p + 1), 0);
    }
}

// Starts from the raster size, widens it for the contact article, then lengthens it to carry a
// clamp. The shifts stay 0 unless the clamp part is reached.
void TRerovazoStandardGenerieren::CalcFittingPieceSize(double& L, double& B, double& H,
                                                       double& HMin, double& HMax, double& ShiftX,
                                                       double& ShiftY) {
    ShiftX = ShiftY = 0;
    const TAdaptation& a = *FCurrAda;
    const double r = S.R;
    const int n = TProfilHelper::NRaster(S.Profile);
    if (IsKBProfile()) {
        L = B = n * r;
    } else if (n <= 1) {
        L = 2 * r;
        B = r;
    } else {
        // For raster 50 and n = 2 this is 100 by 100; psMinL makes it 100 by 50 and psMinQ 50 by
        // 100.
        L = B = n * r;
        if (a.Pass == psMinL) {
            B = r;
        } else if (a.Pass == psMinQ) {
            L = r;
        }
    }
    // Grows in whole rasters until the contact fits. With raster 25 and n = 1 the piece is 50 by
    // 25, so a footprint of 42 leaves L at 50 and raises B to 50.
    if (a.Pass == psMax && !AnArtNr().empty()) {
        double ca = 0, cb = 0, ch = 0;
        GetContactArticleHeights(AnArtNr(), ca, cb, ch);
        while (L < ca) {
            L += r;
        }
        while (B < cb) {
            B += r;
        }
    }
    H = 2 * r;
    HMin = a.Anlage == anOese || a.Anlage == anRefk ? r : 0.3 * r;
    HMax = H;
    const TSpann sp = a.Spanner;
    // Only a clamp of these three kinds, joined by cnStnd and not on an anHilf contact, lengthens
    // the piece.
    if (a.Anlage == anHilf || a.SpConn != cnStnd ||
        (sp != AdaptationObjects::clKnieh && sp != AdaptationObjects::clNiedf &&
         sp != AdaptationObjects::clPratz)) {
        return;
    }
    double c = 0;
    if (sp == AdaptationObjects::clKnieh) {
        c = KneeLeverReach(S.SpannAnchor ? S.SpannAnchor->ArtNr() : "") +
            VariantReach(a.SpannerVariante());
        if (IsShimCode()) {
            c = 0;
        }
        if (IsDevelopTN()) {
            QV_ASSERT(S.SpannerVariante == a.SpannerVariante());
        }
    } else if (sp == AdaptationObjects::clNiedf) {
        // The reach counts here only if the property is requested; otherwise c stays 0 and the
        // size is unchanged.
        if (FApplyAufnahmeNhf == apRequested) {
            QV_ASSERT(S.SpannItem);
            c = S.SpannItem ? ScanFloat("L=", S.SpannItem->Dim(), 0) : 0;
            TApplyPropertyHelper::Apply(FApplyAufnahmeNhf);
        }
    } else if (S.SpannItem) {
        c = ScanFloat("L", S.SpannItem->Dim(), 0);
    }
    const double rad = a.RotSpanner / 180.0 * std::numbers::pi;
    const double cx = c * std::cos(rad), cy = c * std::sin(rad);
    const double l0 = L, b0 = B;
    // The reach may overhang by one raster. With r = 50, l0 = 100 and cx = 130 the demand is 180,
    // so L goes to 150 and then 200. The start length l0 stays fixed while L grows, and the
    // tolerance stops rounding noise from adding a raster.
    while (l0 + std::fabs(cx) - r > L + 1e-9) {
        L += r;
    }
    while (b0 + std::fabs(cy) - r > B + 1e-9) {
        B += r;
    }
    // Only the length added for the clamp counts, not the growth for the contact article, which is
    // already in l0 and b0.
    ShiftX = ClampSideShift(cx, L - l0, a.KPX);
    ShiftY = ClampSideShift(cy, B - b0, a.KPY);
}

// Appends the offset to the placement text, for size 50 " X-50 Y-50".
void TRerovazoStandardGenerieren::AddSchwenkUnitOffset(TIndiData* Item, double Size) {
    if (!IsKBProfile() && IsSchwenkUnit() && !S.XYOffsDone && Item) {
        const std::string s = FloatToStrTrimmed(Size, 2);
        Item->SetPara(Item->Para() + " X-" + s + " Y-" + s);
    }
    // Set even if nothing was appended, so the first call alone decides and later calls cannot add
    // the offset.
    S.XYOffsDone = true;
}

void TRerovazoStandardGenerieren::AddHalfRasterOffset(TIndiData* /*Item*/, double /*Size*/) {
    // Only the flag is kept: whether the items are to carry the half-raster offset is open.
    S.HalfOffsDone = true;
}

void TRerovazoStandardGenerieren::ApplyRZm90(TIndiData* Item) {
    if (S.AddRZm90 && Item) {
        Item->SetPara(Item->Para() + " RZ-90");
    }
    // The pending turn is used up by this call, even without an item to carry it.
    S.AddRZm90 = false;
}

// Adds the continuation item below Parent and makes it the new Parent. A KB profile gets none: the
// old S.DBItem is dropped, the texts are cleared and the result is false.
bool TRerovazoStandardGenerieren::AddCuboidContinuation(TIndiData*& Parent, double Size,
                                                        bool IsKB) {
    S.DBItem.reset();
    if (IsKB) {
        ClearTexts();
        return false;
    }
    const TAdaptation& a = *FCurrAda;
    TDir d = dirUndefined;
    int len = 0;
    // Without a crank the values are set back, so the text below still carries KPDir and a KPLen
    // of 0.
    if (!a.TryGetKP(d, len)) {
        d = dirUndefined;
        len = 0;
    }
    const std::string dim = "| QFParams=\"" + a.QFParams + "\" KPDir=" + TEnum<TDir>::Name(d) +
                            " KPLen=" + std::to_string(len) + " PS=" + TEnum<TPass>::Name(a.Pass);
    S.DBItem = std::make_unique<TIndiData>("", TProfilHelper::ToString(a.BaseProfile()),
                                           "TQvQuaderFortsetzung", dim, "", "");
    ApplyRZm90(S.DBItem.get());
    AddHalfRasterOffset(S.DBItem.get(), Size);
    // The image index is given as it stands, not through an image mode.
    S.DBItem->SetImageIndex(16);
    // The order matters: the item takes the old parent before Parent is overwritten, and Parent
    // takes the raw pointer before release() empties S.DBItem. From then on the result list holds
    // the item.
    S.DBItem->SetParent(Parent);
    Parent = S.DBItem.get();
    FResList.Add(S.DBItem.release());
    ClearTexts();
    return true;
}
