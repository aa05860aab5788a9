// The fitting pieces (primary and shim kind) with their cuts, the spacer blocks, the shim block
// of a shim fitting piece, and the fitting pieces of lifting eyes and reference balls.
#include <utility>

#include "DbUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"

namespace {

// Handed to the items of a KB profile as their variant text; the others get an empty one.
const char* const KitFixedAxes = "FD1 FE1 FF1";

// The fitting piece under a lifting eye or a reference ball, by raster; empty off the rasters.
std::string LoadBlockFittingByRaster(int Raster) {
    switch (Raster) {
    case 25:
        return "84238";
    case 40:
        return "84443";
    case 50:
        return "836992";
    default:
        return {};
    }
}

// Picks the cut that goes with the shim fitting piece. A raster other than 25, 40 or 50 yields
// psbNone.
TPassStdBoolObj ShimCutByRaster(int Raster) {
    switch (Raster) {
    case 25:
        return psbSb25Ut;
    case 40:
        return psbSb40Ut;
    case 50:
        return psbSb50Ut;
    default:
        return psbNone;
    }
}

} // namespace

// Takes size, height limits and shifts from CalcFittingPieceSize and hangs the piece on S.Cur.
void TRerovazoStandardGenerieren::AddPrimaryFittingPiece(int Raster, bool IsKB, std::string& Para) {
    // The fitting piece is machined to the workpiece: a pending transformation has no place.
    Para.clear();
    double l = 0, b = 0, h = 0, hmin = 0, hmax = 0, sx = 0, sy = 0;
    CalcFittingPieceSize(l, b, h, hmin, hmax, sx, sy);
    AddFittingPieceBools(l, b);
    const std::string dim = "L=" + FloatToStrDec3(l) + " B=" + FloatToStrDec3(b) +
                            " H=" + FloatToStrDec3(h) + " HMin=" + FloatToStrDec3(hmin) +
                            " HMax=" + FloatToStrDec3(hmax);
    S.DBItem = std::make_unique<TIndiData>("", std::to_string(Raster), "111", dim, "",
                                           IsKB ? KitFixedAxes : "");
    S.DBItem->AddNonDBPara(GetKPParams());
    // The shift is written only where the clamp moved the blocks: sx = -50 adds a PVX entry, sy =
    // 0 adds no PVY entry.
    for (const auto& [key, shift] : {std::pair{"PVX=", sx}, std::pair{"PVY=", sy}}) {
        if (shift != 0) {
            S.DBItem->AddNonDBPara(key + FloatToStrDec3(shift));
        }
    }
    AddItem(S.Cur, S.DBItem, TIndiData::imPass, -1, false);
    const TAbst abst = FCurrAda->Abst;
    // A KB piece with no spacer kind chosen gets the StirnplatteTrivex item here. With a shim
    // block the same item is added in AddShimForFittingPiece instead.
    if (IsKB && (abst == abstUndefined || abst == abstNone)) {
        S.NewItem = TIndiData::CreateKTRX("StirnplatteTrivex", S.Profile);
        AddItem(S.Cur, S.NewItem, TIndiData::imDirect, 29, false);
    }
    S.HalfOffsDone = true;
    ClearTexts();
    MarkStackOnEdge();
}

// Chooses two bodies by the raster in S.R, one added at the bottom and one subtracted there. Off
// the three rasters both stay psbNone. The size is not used; the Pass value alone selects the
// parameter text.
void TRerovazoStandardGenerieren::AddFittingPieceBools(double /*L*/, double /*B*/) {
    TPassStdBoolObj nub = psbNone, bore = psbNone;
    switch (S.R) {
    case 25:
        nub = psbNub25;
        bore = psbNub25M6;
        break;
    case 40:
        nub = psbNub40;
        bore = psbNub40M10;
        break;
    case 50:
        nub = psbNub50;
        bore = psbNub50M12;
        break;
    default:
        break;
    }
    const TPass pass = FCurrAda->Pass;
    const char* params = pass == psMinL ? "FDM-L" : pass == psMinQ ? "FDM-Q" : "FDM";
    AddPassBool(bcAddBot, nub, params, false);
    AddPassBool(bcSubBot, bore, params, false);
}

// Adds the fitting piece of the shim kind and then its shim block. The result is false only if the
// adaptation has a primary piece; true does not tell whether an item was added.
bool TRerovazoStandardGenerieren::AddShimFittingPiece(int Raster, int Raster2, int Raster3,
                                                      bool IsKB, std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    if (a.HasPrimPS()) {
        return false;
    }
    if (a.Abst == abstShimPS) {
        // The base is a square of Raster2 with height Raster3, so 50 and 100 give L=50 B=50 H=100.
        // Only this kind is turned by StirnAdapterAng; the reduced one below is not.
        S.DBItem = std::make_unique<TIndiData>(
            "", std::to_string(Raster), "112",
            SafeFormat("L=%d B=%d H=%d", {Raster2, Raster2, Raster3}), Para, "");
        S.DBItem->AddPara("RZ" + std::to_string(a.StirnAdapterAng));
        S.DBItem->AddNonDBPara(GetKPParams());
        AddItem(S.Cur, S.DBItem, TIndiData::imAbstimm, -1, false);
        AddPassBool(bcSubBot, ShimCutByRaster(Raster), GetKPXYParams(), false);
    } else if (a.Abst == abstShimPSRedu) {
        // The reduced piece has one size for every raster.
        S.DBItem = std::make_unique<TIndiData>("", "25", "112", "L=50 B=50 H=50", Para, "");
        S.DBItem->AddNonDBPara(GetKPParams());
        AddItem(S.Cur, S.DBItem, TIndiData::imAbstimm, -1, false);
        AddPassBool(bcSubBot, psbSb25Ut, GetKPXYParams(), false);
    }
    // The empty article number skips the spacer part of the call, leaving only the shim block.
    AddShimForFittingPiece("", Raster, IsKB);
    return true;
}

// Looks up the spacer article for the chosen kind, then lets AddShimForFittingPiece add it
// together with a shim block if one is due. The result is true even if no article was found.
bool TRerovazoStandardGenerieren::AddSpacerBlock(int Raster, int Raster2, int /*Raster3*/,
                                                 bool IsKB) {
    struct TRow {
        TAbst Abst;
        const char* Description;
        bool Flat;
        bool OnlyStandard;
    };
    // Flat lowers the last measure of the search to one Raster; OnlyStandard bars the row for KB
    // profiles. Each kind may stand in one row only, since a later match would overwrite an
    // earlier one.
    static const TRow Rows[] = {
        {abstNiv, "Nivellierplatte", true, false},
        {abst3D, "3-D-Abstimmblock", false, true},
        {abstHD, " 3-D-Abstimmblock Heavy Duty", false, true},
        {abstShimStd, " 3-D-Abstimmblock 3tlg. (Shim)", false, true},
        {abst6D, " 6-D-Abstimmblock", false, false},
    };
    std::string article;
    for (const TRow& row : Rows) {
        if (row.Abst == FCurrAda->Abst && !(IsKB && row.OnlyStandard)) {
            // With Raster 50 and Raster2 100 the plate is searched with 50, 100, 100, 50 and a
            // block with 50, 100, 100, 100.
            article = FindArticleByNameAndDims(row.Description, Raster, Raster2, Raster2,
                                               row.Flat ? Raster : Raster2);
        }
    }
    // Called with an empty number too, because a shim block can be due without a spacer article.
    AddShimForFittingPiece(article, Raster, IsKB);
    return true;
}

// Adds up to two items in stacking order: the spacer named by ArtNr, then the shim block. The
// result speaks of the shim block only, so a spacer added alone still gives false.
bool TRerovazoStandardGenerieren::AddShimForFittingPiece(const std::string& ArtNr, int Raster,
                                                         bool IsKB) {
    const TAdaptation& a = *FCurrAda;
    if (!ArtNr.empty()) {
        S.DBItem = TIndiData::CreateFromDBData(ArtNr, "", IsKB ? KitFixedAxes : "", "");
        AddItem(S.Cur, S.DBItem, TIndiData::imAbstimm, -1, false);
    }
    // This exit leaves the texts as they are; ClearTexts runs only once a shim block has been
    // searched for.
    if (!a.HasShimPass() || a.HasPrimPS()) {
        return false;
    }
    const bool reduced = a.Abst == abstShimPSRedu;
    const std::string block =
        FindArticleByName(Raster,
                          reduced ? " 3-D-Abstimmblock (Shim) reduziert f. Paßstücke"
                                  : " 3-D-Abstimmblock (Shim) f. Paßstücke",
                          false);
    // If no block is found S.DBItem becomes null, which also drops any item it still held.
    S.DBItem = block.empty() ? nullptr : TIndiData::CreateFromDBData(block, "", "", "");
    bool res = false;
    if (S.DBItem) {
        S.DBItem->AddNonDBPara(GetKPXYParams());
        S.HalfOffsDone = true;
        // The placement text is built by appending, so the order of these calls is the order in
        // the text: first the fixed offset of the reduced block, then a pending RZ-90, then the
        // swivel offset.
        if (reduced) {
            S.DBItem->AddPara("X-15 Z17.5");
        }
        ApplyRZm90(S.DBItem.get());
        AddSchwenkUnitOffset(S.DBItem.get(), Raster);
        ApplyDrehSchwenkParams(S.DBItem.get());
        AddHalfRasterOffset(S.DBItem.get(), Raster);
        AddItem(S.Cur, S.DBItem, TIndiData::imAbstimm, -1, false);
        if (IsKB) {
            S.NewItem = TIndiData::CreateKTRX("StirnplatteTrivex", S.Profile);
            AddItem(S.Cur, S.NewItem, TIndiData::imDirect, 29, false);
        }
        res = true;
    }
    ClearTexts();
    return res;
}

namespace {

// Shared by the lifting eye and the reference ball: both hang the same kind of item on the current
// one and differ only in the article number.
void AddLoadBlockItem(TRerovazoStandardGenerieren& G, const std::string& ArtNr) {
    auto item = std::make_unique<TIndiData>(ArtNr, TProfilHelper::ToString(G.S.Profile),
                                            "Passstück für Lastbock", "", "", "");
    G.AddItem(G.S.Cur, item, TIndiData::imPass, -1, false);
}

} // namespace

void TRerovazoStandardGenerieren::AddLoadBlockFitting() {
    std::string article;
    // An offset of 0, or a text that is no whole number, names no article and leads to the entry
    // on the current item below.
    if (StrToIntDef(Trim(FCurrAda->Offset), 0) != 0) {
        if (FANr == "48036" && S.R == 25) {
            article = "84238";
        } else if (FANr == "46551") {
            // A raster outside the three gives an empty number, which is handled like no article
            // at all.
            article = S.R == 25 ? "905692" : S.R == 40 ? "84443" : S.R == 50 ? "836992" : "";
        }
    }
    if (!article.empty()) {
        AddLoadBlockItem(*this, article);
    } else if ((S.R == 25 || S.R == 40 || S.R == 50) && S.Cur) {
        // Without a piece of its own the stack is marked instead: raster 40 puts StackMinusRM=40
        // on the current item. This needs a current item and one of the three rasters.
        S.Cur->AddNonDBPara("StackMinusRM=" + std::to_string(S.R));
    }
}

// A piece is added only if GetPassV() is 0. Unlike the lifting eye, a missing article leaves no
// entry on the current item.
void TRerovazoStandardGenerieren::AddRefBallFitting() {
    // Off the three rasters there is no fitting piece to name, so none is added.
    const std::string article = GetPassV() == 0 ? LoadBlockFittingByRaster(S.R) : "";
    if (!article.empty()) {
        AddLoadBlockItem(*this, article);
    }
}
