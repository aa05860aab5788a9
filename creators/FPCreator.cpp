/*
 * Collects consoles with their adaptations and later builds a foot plate with its fitting screws
 * for those standing on a raster base plate. CheckAndAdd sorts out unsuitable consoles and keeps
 * an item for each of the others; Execute then walks through the items and adds a group of plate
 * and screws to the owner's Fussplatten. The items hold plain pointers to adaptation and console
 * group, so both must live until Execute is done. Plate type and profile decide the article name,
 * and the names already in Fussplatten decide the new ones.
 */
#include "FPCreator.h"

#include <algorithm>

#include "QvGrundplatte.h"
#include "QvUtils.h"
#include "SysExcel.h"
#include "SysWin.Messages.h"

// Stops Execute only; CheckAndAdd goes on collecting.
bool FPCreatorDisabled = false;

QV_RTTI_CLASS(FPCreator, TFPCreator) {}

// Succeeds only with a frame connector in the adaptation's stack chain and a console group whose
// first element is a Q adapter. The group's last element is expected to be a frame destinator.
bool TFPCreator::TAdaItem::Init(TQvCustomAdaptation& Ada, TQvGroup& KList) {
    FCustomAda = &Ada;
    FKList = &KList;
    FFrameConn = nullptr;
    FFrameDest = nullptr;
    // Only the chain stacked from the first child on leads to the console.
    ForStackChain(Ada, 1, [this](TQvElement& E) {
        if (auto* fc = dynamic_cast<TQvFrameConnector*>(&E)) {
            // A second connector in the same chain is an assertion.
            QV_ASSERT(!FFrameConn);
            FFrameConn = fc;
        }
    });
    // The empty group has to be ruled out before Last and First are asked for.
    if (!FFrameConn || KList.Count() == 0) {
        return false;
    }
    FFrameDest = dynamic_cast<TQvFrameDestinator*>(KList.Last());
    QV_ASSERT(FFrameDest);
    FQAda = dynamic_cast<TQvQAdapter*>(KList.First());
    return FQAda != nullptr;
}

bool TFPCreator::TAdaItem::CheckAndPrepareFootPlate() const {
    // Execute tests MasterQv before it calls this.
    QV_ASSERT(MasterQv());
    return dynamic_cast<TQvGrundplatteRasterCustom*>(MasterQv()) != nullptr;
}

bool TFPCreator::CheckAndAdd(TQvCustomAdaptation& Ada, TQvGroup& KList) {
    // Kit consoles get their foot plates from the top-position creator.
    if (Ada.KProfile().HasKolbrinProfile()) {
        return false;
    }
    auto item = std::make_unique<TAdaItem>(*this);
    // A rejected item is destroyed on return and never reaches the list.
    if (!item->Init(Ada, KList)) {
        return false;
    }
    FAdaList.push_back(std::move(item));
    return true;
}

bool TFPCreator::Execute() {
    if (FPCreatorDisabled) {
        return false;
    }
    int added = 0;
    for (const auto& item : FAdaList) {
        // The order counts: AddFootplate changes the model and so comes last, once all tests have
        // passed.
        if (item->FrameDest() && item->MasterQv() && item->CheckAndPrepareFootPlate() &&
            AddFootplate(*item)) {
            ++added;
        }
    }
    if (added == 0) {
        ResizeFootplates();
        CheckCalcAdaptors();
    }
    return false;
}

bool TFPCreator::AddFootplate(TAdaItem& Item) {
    TQvGroup& klist = *Item.KList();
    const TQvProfile profil = FirstProfile(klist);
    TQvElement* first = klist.First();
    std::string groupName, plateName;
    // The names must be free in Fussplatten. As the group is added there at the end, the next item
    // finds them taken and gets the next pair.
    GetNewFootplateNames(FOwner, groupName, plateName);
    std::unique_ptr<TQvFootplateClassic> plate =
        CreateFootplate(FOwner.BaseModel()->FootPlateType, profil);
    plate->SetName(plateName);
    // The plate takes the placement of the console's first element.
    plate->SetTM(first->TM());
    // The model's foot-plate checks clear the mark once the plate fits.
    plate->SetTag(tgHasError);
    auto group = std::make_unique<TQvGroup>(groupName, apNone, true);
    TQvFootplateClassic* p = group->Add(std::move(plate));
    const std::string screws[4] = {p->FittingScrewA(), p->FittingScrewB(), p->FittingScrewC(),
                                   p->FittingScrewD()};
    // Screws A to D go round the corners of a square with the side RasterSource: with 50, B stands
    // at (0, 50) and C at (50, 50).
    const int offsets[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        // A plate type without a screw at this corner has an empty name there.
        if (screws[k].empty()) {
            continue;
        }
        auto s = std::make_unique<TQvFittingScrew>();
        s->Init(screws[k], p->RasterDest(), p->RasterDest());
        s->Move(offsets[k][0] * p->RasterSource(), offsets[k][1] * p->RasterSource(), 0);
        // The shift is in the plate's own axes, so it has to come before the transformation to the
        // plate's placement.
        s->Transform(p->TM());
        group->Add(std::move(s));
    }
    FOwner.Fussplatten().Add(std::move(group));
    return true;
}

void TFPCreator::ForStackChain(TQvContainer& C, int From,
                               const std::function<void(TQvElement&)>& Fn) {
    // Each element is compared with the one before it, so the walk cannot start below 1, and
    // element 0 is not passed to Fn. The first gap or element stacked elsewhere ends the chain.
    for (int i = std::max(From, 1); i < C.Count(); ++i) {
        TQvElement* e = C.GetElement(i);
        if (!e || e->StackRef() != C.GetElement(i - 1)) {
            break;
        }
        Fn(*e);
    }
}

TQvProfile TFPCreator::FirstProfile(const TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        if (TQvElement* e = C.GetElement(i); e && e->Profil() != apNone) {
            return e->Profil();
        }
    }
    return apNone;
}

// True means a defined article was found. Otherwise Res still gets a name, put together from plate
// type and profile.
bool TFPCreator::TryGetFootplateName(TFootPlateType FootplateClass, TQvProfile Profil,
                                     std::string& Res) {
    const int raster = TQvProfileHelper::RasterIndex(Profil);
    Res.clear();
    if (raster == 2) {
        if (FootplateClass == fplStd) {
            Res = StdFootplate25;
        } else if (FootplateClass == fplQvD16M12) {
            Res = "BG_Fussplatte_Var01";
        }
    } else if (raster == 3) {
        if (FootplateClass == fplStd || FootplateClass == fplQvD16M12) {
            Res = "BG_Fussplatte_Var02";
        } else if (FootplateClass == fplVariante3) {
            Res = "BG_Fussplatte_Var03";
        } else if (FootplateClass == fplVariante3R) {
            Res = "BG_Fussplatte_Var03_re";
        }
    }
    if (!Res.empty()) {
        return true;
    }
    Res = SafeFormat("%s-%s", {TFootPlateTypeHelper::ToString(FootplateClass),
                               TQvProfileHelper::ShortName(Profil)});
    return false;
}

std::unique_ptr<TQvFootplateClassic> TFPCreator::CreateFootplate(TFootPlateType FootplateClass,
                                                                 TQvProfile Profil) {
    std::string name;
    // An undefined standard plate passes without a message and keeps the composed name; other
    // types fall back to the standard plate.
    if (!TryGetFootplateName(FootplateClass, Profil, name) && FootplateClass != fplStd) {
        ShowErrorFmt(
            TranslateText("FußplattenTyp=%s für Profil=%s nicht definiert. Es wird %s verwendet"),
            {TFootPlateTypeHelper::ToString(FootplateClass), TQvProfileHelper::ShortName(Profil),
             TFootPlateTypeHelper::ToString(fplStd)});
        std::string std;
        if (TryGetFootplateName(fplStd, Profil, std)) {
            name = std;
        } else {
            // Reached when the profile has no defined standard plate either.
            QV_ASSERT(false);
        }
    }
    auto res = std::make_unique<TQvFootplateClassic>(name, Profil);
    res->SetBaseArtNr(name);
    res->InitStructure();
    return res;
}

void TFPCreator::GetNewFootplateNames(TModelQv& Model, std::string& ResGroup,
                                      std::string& ResName) {
    // Tries column names in turn until neither the group nor the plate name is in use, so both
    // share their letters, as in FPG-C and FP-C.
    TQvContainer& plates = Model.Fussplatten();
    for (int k = 1;; ++k) {
        const std::string col = TSysExcelFile::ColToName(k);
        ResGroup = SafeFormat("FPG-%s", {col});
        ResName = SafeFormat("FP-%s", {col});
        bool taken = false;
        plates.ForEachElementDo(
            [&](TQvElement& E) {
                // Upper and lower case count as the same name.
                taken = taken || SameText(E.Name(), ResGroup) || SameText(E.Name(), ResName);
            },
            true);
        if (!taken) {
            break;
        }
    }
    // An entry still held in PListe under the new plate name is dropped before the name is used.
    Model.PListe().Remove(ResName);
}
