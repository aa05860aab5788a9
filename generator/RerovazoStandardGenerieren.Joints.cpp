// The ball joint, the single and double joints and the swivel head, the swivel plate and turn
// table from the article database, and the lock pins of the kit's turn and swivel parts.
#include "DbUtils.h"
#include "RerovazoStandardGenerieren.h"

bool TRerovazoStandardGenerieren::AddBallJoint() {
    const TAdaptation& a = *FCurrAda;
    const TAnlage an = a.Anlage;
    if (a.DrehSchwenk != vrKugel ||
        (an != anBmB && an != anBoB && an != anPkt && an != anRhomb && an != anCross)) {
        return false;
    }
    if (ApplyAufnahmeNhf(S.Cur, false)) {
        S.Cur->AddNonDBPara("StackZ=2");
    }
    bool res = false;
    auto joint = TIndiData::CreateFromDBData("57816", "", "", "");
    if (joint) {
        AddItem(S.Cur, joint, TIndiData::imVerstell, 0, false);
        auto head = TIndiData::CreateFromDBData("88067", "", "", "");
        res = head != nullptr;
        AddItem(S.Cur, head, TIndiData::imVerstell, 0, false);
    }
    ClearTexts();
    return res;
}

bool TRerovazoStandardGenerieren::AddJoint(int Raster, bool IsKB, std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    if (IsKB) {
        // The kit's joints are parts of its own; the pending texts stay for its next items.
        if (!a.HasPrimPS()) {
            S.HalfOffsDone = true;
        }
        return false;
    }
    const TDrehSchwenk kind = a.DrehSchwenk;
    // A primary fitting piece above has taken the edge stacking already; placing it twice
    // would end the run.
    const bool stack = !FStackOnEdge;
    std::string article;
    switch (kind) {
    case vrGelenkE:
        article = FindArticleByName(Raster, " Gelenk", false);
        if (stack) {
            SetStackOnEdge(Para, -Raster);
        }
        break;
    case vrGelenkD:
        article = FindArticleByName(Raster, "Doppelgelenk", false);
        if (stack) {
            SetStackOnEdge(Para, -Raster);
        }
        break;
    case vrSchwenkUnit:
        article = FindArticleByName(Raster, "Schwenkkopf", false);
        if (stack) {
            MarkStackOnEdge();
        }
        break;
    default:
        break;
    }
    if (!article.empty()) {
        S.DBItem = TIndiData::CreateFromDBData(article, Para, "", "");
    }
    bool res = false;
    if (S.DBItem) {
        if (kind == vrSchwenkUnit && ApplyAufnahmeNhf(S.Cur, false)) {
            S.DBItem->AddPara("Z-2");
        }
        if (kind == vrGelenkE || kind == vrGelenkD) {
            AddHalfRasterOffset(S.DBItem.get(), Raster);
        }
        ApplyDrehSchwenkParams(S.DBItem.get());
        AddItem(S.Cur, S.DBItem, TIndiData::imVerstell, 0, false);
        res = true;
    }
    ClearTexts();
    return res;
}

bool TRerovazoStandardGenerieren::AddSwivelPlate(int Raster) {
    std::string article;
    if (FCurrAda->DrehSchwenk == vrSchwenkPl) {
        article = FindArticleByName(Raster, "Schwenkplatte", false);
    } else if (FCurrAda->DrehSchwenk == vrDrehteller) {
        article = FindArticleByName(Raster, "Drehteller", false);
    }
    bool res = false;
    if (!article.empty()) {
        S.DBItem = TIndiData::CreateFromDBData(article, "", "", "");
        if (S.DBItem) {
            ApplyDrehSchwenkParams(S.DBItem.get());
            AddItem(S.Cur, S.DBItem, TIndiData::imVerstell, -1, false);
            res = true;
        }
    }
    ClearTexts();
    return res;
}

bool TRerovazoStandardGenerieren::AddKBLockPins() {
    // No profile: the pins and fixings have one class for every kit profile.
    auto add = [this](TIndiData*& Anchor, const char* Class, bool Keep) {
        AddKTRX(Anchor, Class, 64, pfUndefined, "", Keep);
    };
    if (S.DrehAufsatzAnchor) {
        add(S.DrehAufsatzAnchor, "AbsteckpinEigen", false);
    }
    if (S.SchwenkAnchor) {
        for (const char* c :
             {"AbsteckpinSchwenk", "Fixierung1Schwenk", "Fixierung2Schwenk", "Fixierung3Schwenk"}) {
            add(S.SchwenkAnchor, c, true);
        }
    }
    if (S.DrehAnchor) {
        for (const char* c :
             {"AbsteckpinDreh", "Fixierung1Dreh", "Fixierung2Dreh", "Fixierung2Dreh"}) {
            add(S.DrehAnchor, c, true);
        }
    }
    return S.DrehAufsatzAnchor || S.SchwenkAnchor || S.DrehAnchor;
}
