// The adjusters of the lower half of a console (screw jack, lift element, XY slides with their
// locating pin, the kit's Z adjuster) and the frame link that closes every list.
#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

namespace {

// Compares by declaration order, so the guide and roller slide values must stay together between
// vxyFSX and vxyRSXY. A value inserted between them would count as such a slide here and could get
// a locating pin.
bool IsGuideOrRollerSlide(TVerstellXY V) {
    return V >= vxyFSX && V <= vxyRSXY;
}

} // namespace

// True means that the Z adjuster of the adaptation is a screw jack, not that an item was added:
// without a matching article the method still ends with true. For a Z adjuster outside the table,
// or with anPass, it returns false and changes nothing.
bool TRerovazoStandardGenerieren::AddScrewJack(std::string& Para) {
    struct TJack {
        TVerstellZ Kind;
        const char* Description;
        const char* Size;
    };
    static const TJack Jacks[] = {
        {vzSB1, " Schraubbock m. Feingewinde", "M24x1  H= 38- 50"},
        {vzSB2, " Schraubbock m. Feingewinde", "M24x1  H= 70-105"},
        {vzSB3, " Schraubbock m. Feingewinde", "M32x1  H=110-170"},
        {vzSB1NT, " Schraubbock verdrehgesichert m. Feingewinde", "M24x1  H= 50- 70"},
        {vzSB2NT, " Schraubbock verdrehgesichert m. Feingewinde", "M24x1  H= 70-105"},
        {vzSB3NT, " Schraubbock verdrehgesichert m. Feingewinde", "M32x1  H=105-170"},
    };
    const TAdaptation& a = *FCurrAda;
    const TJack* jack = nullptr;
    for (const TJack& j : Jacks) {
        if (j.Kind == a.VerstellZ) {
            jack = &j;
        }
    }
    if (!jack || a.Anlage == anPass) {
        return false;
    }
    // Taken before ApplyAufnahmeNhf gets S.Cur, so the article test below looks at the item that
    // was current on entry, whatever that call does to S.Cur.
    const TIndiData* above = S.Cur;
    if (ApplyAufnahmeNhf(S.Cur, true) && S.Cur) {
        S.Cur->AddNonDBPara("StackZ=0");
    }
    const std::string art = FindArticleByNameAndDimsText(jack->Description, 0, jack->Size);
    if (!art.empty()) {
        const std::string vari = a.HasPrimPS() ? "FA1" : "";
        // The extra offset must be in Para before CreateFromDBData reads it. Para is left as it
        // was when no jack article is found.
        if (above && above->ArtNr() == "67660") {
            AppendWithBlank(Para, "Z-6.5");
        }
        S.DBItem = TIndiData::CreateFromDBData(art, Para, vari, "");
        if (S.DBItem) {
            ApplyRZm90(S.DBItem.get());
            S.DBItem->AddNonDBPara(a.VerstellZParams);
            AddItem(S.Cur, S.DBItem, TIndiData::imSchraub, -1, false);
        }
    }
    ClearTexts();
    return true;
}

// Unlike the screw jack, this returns true only when a lift item really went into the list. A lift
// without an article or without a created item gives false.
bool TRerovazoStandardGenerieren::AddLiftElement(int Raster) {
    const TAdaptation& a = *FCurrAda;
    if (a.VerstellZ != vzHub) {
        return false;
    }
    bool res = false;
    const std::string art = FindArticleByName(Raster, " Hubelement", false);
    if (!art.empty()) {
        // The pending transformation is not the lift's: it starts from the stacking offset.
        std::string para;
        // With FStackOnEdge already set, para stays empty and the lift gets no offset of its own
        // from here. Otherwise a Raster of 40 passes -40.
        if (!FStackOnEdge) {
            SetStackOnEdge(para, -Raster);
        }
        S.DBItem = TIndiData::CreateFromDBData(art, para, a.HasPrimPS() ? "FA1" : "", "");
        if (S.DBItem) {
            ApplyRZm90(S.DBItem.get());
            S.DBItem->AddNonDBPara(a.VerstellZParams);
            AddSchwenkUnitOffset(S.DBItem.get(), Raster);
            ApplyDrehSchwenkParams(S.DBItem.get());
            AddHalfRasterOffset(S.DBItem.get(), Raster);
            AddItem(S.Cur, S.DBItem, TIndiData::imVerstell, -1, false);
            res = true;
        }
    }
    ClearTexts();
    return res;
}

// Finds the slide's article by kind, completes Para with turn and stacking offset, then adds the
// slide, for the kit perhaps a front plate, and the locating pin. Para is changed in place, so the
// caller sees the additions too. True is returned only when the slide item was created.
bool TRerovazoStandardGenerieren::AddXYSlide(int Raster, int Raster2, int Raster3, bool IsKB,
                                             std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    const TVerstellXY kind = a.VerstellXY;
    // Design files written before the XY adjuster was stored read as undefined: no slide, as
    // none, so that such an adaptation still gets its list.
    if (kind == vxyNone || kind == vxyUndefined) {
        return false;
    }
    // Kept because adding the slide moves S.Cur on, while the locating pin has to go under the
    // same parent as the slide.
    TIndiData* slideParent = S.Cur;
    std::string art;
    bool looked = true;
    switch (kind) {
    case vxyFSX:
    case vxyFSY:
        art = FindArticleByName(Raster, " Einfach-Führungsschlitten", false);
        break;
    case vxyFSXY:
        art = FindArticleByName(Raster, " Kreuz-Führungsschlitten", false);
        break;
    case vxyRSX:
    case vxyRSY:
        art = FindArticleByName(Raster, " Einfach-Rollenschlitten", false);
        break;
    case vxyRSXY:
        art = FindArticleByName(Raster, " Kreuz-Rollenschlitten", false);
        break;
    case vxy1D:
    case vxy2D:
    case vxyHDX:
    case vxyHDY:
    // Tells a search left out on purpose from one that found nothing. Both leave art empty and end
    // in false below, but only the failed search raises the developer assertion.
    case vxyHDXY:
        // The kit has no cuboids or heavy-duty slides.
        looked = !IsKB;
        if (!looked) {
            break;
        }
        // Apart from the name, the two searches differ in the third number: Raster for the 1D
        // cuboid, Raster2 for the 2D plate.
        if (kind == vxy1D) {
            art = FindArticleByNameAndDims("Quader 1D", Raster, Raster, Raster, Raster3);
        } else if (kind == vxy2D) {
            art = FindArticleByNameAndDims("Grundplatte 2D", Raster, Raster, Raster2, Raster3);
        } else {
            art = FindArticleByName(Raster,
                                    kind == vxyHDXY ? " Kreuz-Schlitten Heavy Duty"
                                                    : " Einfach-Schlitten Heavy Duty",
                                    false);
        }
        break;
    default:
        QV_ASSERT_MSG(false, "AddXYSlide " + TEnum<TVerstellXY>::Name(kind));
        return false;
    }
    if (art.empty()) {
        if (IsDeveloperMode()) {
            QV_ASSERT_MSG(!looked, "AddXYSlide: no article for " + TEnum<TVerstellXY>::Name(kind));
        }
        return false;
    }
    // The X and Y kinds share one article, so the direction comes only from this turn. It goes in
    // front of what Para already holds: with Raster2 80 and Para "Z5" the result is "RZ90 X80 Z5".
    if (kind == vxyFSY || kind == vxyRSY || kind == vxyHDY) {
        Para = "RZ90 X" + std::to_string(Raster2) + " " + Para;
    }
    // Cuboid and plate only mark the stack and get no offset, while the slides are moved by
    // -Raster unless the stack was marked before.
    if (kind == vxy1D || kind == vxy2D) {
        MarkStackOnEdge();
    } else if (!FStackOnEdge) {
        SetStackOnEdge(Para, -Raster);
    }
    // Copied after the turn and the stacking offset went in, so that the pin is placed by the same
    // transformation as its slide.
    const std::string slidePara = Para;
    S.DBItem = TIndiData::CreateFromDBData(art, Para, a.HasPrimPS() ? "FA1 FB1" : "", "");
    bool res = false;
    if (S.DBItem) {
        ApplyRZm90(S.DBItem.get());
        AddSchwenkUnitOffset(S.DBItem.get(), Raster);
        AddHalfRasterOffset(S.DBItem.get(), Raster);
        AddItem(S.Cur, S.DBItem, TIndiData::imVerstell, -1, false);
        // An undefined CP counts as none. With IsKB only guide and roller slides get this far,
        // since the other kinds were not looked up.
        if (IsKB && (a.CP == cplUndefined || a.CP == cplNone)) {
            auto plate = TIndiData::CreateKTRX("StirnplatteTrivex", S.Profile);
            AddItem(S.Cur, plate, TIndiData::imDirect, 29, false);
        }
        AddLocatingPin(slideParent, slidePara, Raster);
        res = true;
    }
    ClearTexts();
    return res;
}

// Expects the slide's finished parameter text and the parent the slide was added under. Other
// slide kinds, an Abstecker other than left or right, or a missing article leave the list as it
// is.
void TRerovazoStandardGenerieren::AddLocatingPin(TIndiData* SlideParent,
                                                 const std::string& SlidePara, int Raster) {
    const TAdaptation& a = *FCurrAda;
    if (!IsGuideOrRollerSlide(a.VerstellXY) ||
        (a.Abstecker != vabstLeft && a.Abstecker != vabstRight)) {
        return;
    }
    const std::string art = FindArticleByName(Raster,
                                              std::string("Absteckbolzen mit Aufnahme ") +
                                                  (a.Abstecker == vabstLeft ? "links" : "rechts"),
                                              false);
    if (art.empty()) {
        return;
    }
    auto pin = TIndiData::CreateFromDBData(art, "", "", "");
    if (!pin) {
        return;
    }
    // The pin's Z is this correction plus Raster less the pin's own height H. For Raster 40 and H
    // 20 that is -3 + 40 - 20, so "Z17" follows the slide's parameters; Raster 25 corrects by
    // -1.5, and sizes other than 25, 40 and 50 by nothing.
    const double x0 = Raster == 25 ? -1.5 : Raster == 40 || Raster == 50 ? -3 : 0;
    const double h = ScanFloat("H", pin->Dim(), 0);
    pin->SetPara(Trim(SlidePara + " Z" + FloatToStrDec3(x0 + Raster - h)));
    // Beside the slide: the next item still goes under the slide.
    AddItem(SlideParent, pin, TIndiData::imDirect, 29, true);
}

// The two parts are independent: none, one or both items can be added, the ZVerstell item first.
// The result is true as soon as one of them was.
bool TRerovazoStandardGenerieren::AddKBZAdjuster() {
    const TAdaptation& a = *FCurrAda;
    bool res = false;
    if (a.VerstellZ == vzKTRXSpacer10 || a.VerstellZ == vzKTRXHub10 || a.VerstellZ == vzKTRXHub40) {
        S.DBItem = TIndiData::CreateKTRX("ZVerstell", S.Profile,
                                         "SubType=" + TVerstellZHelper::ToString(a.VerstellZ));
        AddItem(S.Cur, S.DBItem, TIndiData::imVerstell, -1, false);
        res = true;
    }
    if (!FIgnoreStirnquaderZVerstell) {
        // KQZ is written as a whole number, so Z is rounded with halves away from zero: 12.5
        // becomes 13 and -12.5 becomes -13. A Z of 0 still adds the item.
        const int z = RoundHalfAwayToInt(ScanFloat("Z", a.QFParams, 0));
        S.DBItem = TIndiData::CreateKTRX("StirnquaderZVerstell", S.Profile, "KQZ=%d", {z}, "");
        AddItem(S.Cur, S.DBItem, TIndiData::imKolbrinDirect, 45, false);
        res = true;
    }
    ClearTexts();
    return res;
}

// The link is left out only when the adaptation stands alone (OnlyAda) and has neither an adjuster
// nor a fitting piece or shim. In all other cases it is added and true is returned.
bool TRerovazoStandardGenerieren::AddFrameLink(int Raster, int /*Raster2*/, std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    if (a.OnlyAda && !a.HasVerstell() && !a.HasPassOrShim()) {
        ClearTexts();
        return false;
    }
    // This contact turns the link over by 180 degrees and shifts it by the H of DimAn; an H of 20
    // appends " RX180 Z20".
    if (a.Anlage == anAbst) {
        Para += " RX180 Z" + TIndiData::GetItem("H", a.DimAn);
    }
    S.DBItem = TIndiData::CreateRV(S.Profile, "");
    S.DBItem->SetPara(Para);
    // Has to follow SetPara, because AddPassShift appends its X and Y to the parameters the item
    // already has.
    if (a.Anlage == anRefk) {
        AddPassShift(S.DBItem.get(), Raster);
    }
    ApplyRZm90(S.DBItem.get());
    AddSchwenkUnitOffset(S.DBItem.get(), Raster);
    // Done before the link is added, while S.Cur is still the item the link goes under.
    // HasCurrentBaseModel is asked first because the model is dereferenced right after it.
    if (HasCurrentBaseModel() && CurrentBaseModel()->System == sysRobot) {
        AddStructureMarkers(S.Cur);
    }
    AddItem(S.Cur, S.DBItem, TIndiData::imRV, -1, false);
    ClearTexts();
    return true;
}
