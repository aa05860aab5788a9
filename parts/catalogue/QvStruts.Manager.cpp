// The strut manager: the parameter sets of the standard and universal struts and the clicks on
// strut controls.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "QvStruts.h"
#include "SysCoordSystem3D.h"
#include "SysLogger.h"
#include "SysXML.h"

namespace {
// The local static is built at its first use, so the order in which static objects start does not
// matter. As long as no function is set, ShiftDown reports false.
std::function<bool()>& ShiftState() {
    static std::function<bool()> state;
    return state;
}
bool ShiftDown() {
    return ShiftState() && ShiftState()();
}
} // namespace

QV_RTTI_CLASS(QvStruts, TQvStrutManager) {}

void TQvStrutManager::SetShiftState(std::function<bool()> Value) {
    ShiftState() = std::move(Value);
}

// Acts only in the initialised state, so a second call in a row does nothing. LoadFromFile sets
// that state again.
void TQvStrutManager::Clear() {
    if (FParamsState != sInitialized) {
        return;
    }
    FStdParamsDict.clear();
    FUniParamsDict.clear();
    FParamsState = sFinalized;
}

// ---- The strut file ----

namespace {
// The sets in name order, as the user's locale would sort them but the same on every machine.
template <class TDict>
std::vector<const typename TDict::mapped_type::element_type*> SortedByName(const TDict& Dict) {
    std::vector<const typename TDict::mapped_type::element_type*> res;
    for (const auto& [name, p] : Dict) {
        res.push_back(p.get());
    }
    // Names that CompareText holds equal keep the dictionary's order. The pointers are borrowed
    // and last only as long as the entries.
    std::stable_sort(res.begin(), res.end(),
                     [](auto* A, auto* B) { return CompareText(A->FName, B->FName) < 0; });
    return res;
}

template <class TParams, class TDict>
void SaveParams(TSysXMLDocument& Doc, const std::string& Group, const TDict& Dict) {
    Doc.SetGroupItem(Group, [&](TSysXMLDocument& D) {
        D.SetItem("Count", static_cast<int>(Dict.size()));
        for (const TParams* p : SortedByName(Dict)) {
            TSysXmlObject<TParams>::SaveToXML(D, "Item", *p);
        }
    });
}

// Only sets of the expected class are made; the object reader refuses any other.
template <class TParams, class TDict>
void LoadParams(TSysXMLDocument& Doc, const std::string& Group, TDict& Dict) {
    Doc.GetGroupItem(Group, [&](TSysXMLDocument& D) {
        int count = 0;
        D.GetItem("Count", count);
        std::unique_ptr<TParams> p;
        while (TSysXmlObject<TParams>::TryLoadFromXML(D, "Item", p)) {
            // Copied before the move, since p may already be empty when the message about a
            // duplicate is built.
            const std::string name = p->FName;
            if (!Dict.emplace(name, std::move(p)).second) {
                throw TQvStrutManager::eMinor(
                    SafeFormat("%s: Strebenparameter \"%s\" doppelt", {D.CurrPath(), name}));
            }
        }
    });
}
} // namespace

void TQvStrutManager::SaveToXml(TSysXMLDocument& Doc) const {
    SaveParams<TQvStrutControl::TParams>(Doc, "StdStrutParams", FStdParamsDict);
    SaveParams<TQvStrutUniBase::TParams>(Doc, "UniStrutParams", FUniParamsDict);
}

void TQvStrutManager::LoadFromXml(TSysXMLDocument& Doc) {
    FStdParamsDict.clear();
    FUniParamsDict.clear();
    LoadParams<TQvStrutControl::TParams>(Doc, "StdStrutParams", FStdParamsDict);
    LoadParams<TQvStrutUniBase::TParams>(Doc, "UniStrutParams", FUniParamsDict);
}

// Ends in the initialised state also when the file is absent or unreadable, so that struts can
// still be set up and saved. An unreadable file is only remembered here; the next SaveToFile moves
// it aside.
void TQvStrutManager::LoadFromFile(const std::string& FileName) {
    Clear();
    FUnreadableFile.clear();
    if (!FileName.empty() && FileExists(FileName)) {
        TSysXmlDocumentManager& dm = XmlDocumentManager();
        if (!dm.TryLoadXMLDocument(ClassName(), FileName,
                                   [this](TSysXMLDocument& D) { LoadFromXml(D); })) {
            // The builder saves after every change: what was read must not replace the file.
            FUnreadableFile = FileName;
            GlobalLogger().Error("%s.LoadFromFile: \"%s\" nicht gelesen: %s",
                                 {ClassName(), FileName, dm.ErrorText()});
            BuilderMessages().Add("Strebendatei \"%s\" nicht lesbar, sie wird als \"%s\" "
                                  "aufbewahrt: %s",
                                  {FileName, FileName + ".bak", dm.ErrorText()});
        }
    }
    FParamsState = sInitialized;
}

// True means that writing may go ahead: nothing was unreadable, the file has been moved, or it has
// vanished meanwhile. An older .bak is replaced by the rename. After a failure the name stays
// remembered, so the next save tries again.
bool TQvStrutManager::KeepUnreadableFile() {
    if (FUnreadableFile.empty()) {
        return true;
    }
    std::error_code ec;
    std::filesystem::rename(FUnreadableFile, FUnreadableFile + ".bak", ec);
    if (ec && FileExists(FUnreadableFile)) {
        GlobalLogger().Error(
            "%s.SaveToFile: \"%s\" nicht nach \"%s\" verschoben: %s",
            {ClassName(), FUnreadableFile, FUnreadableFile + ".bak", ec.message()});
        return false;
    }
    FUnreadableFile.clear();
    return true;
}

bool TQvStrutManager::SaveToFile(const std::string& FileName) {
    // Has to come before the write, which would otherwise overwrite the unreadable file if it has
    // the same name.
    if (!KeepUnreadableFile()) {
        return false;
    }
    TSysXmlDocumentManager& dm = XmlDocumentManager();
    if (!dm.TrySaveXMLDocument(ClassName(), FileName,
                               [this](TSysXMLDocument& D) { SaveToXml(D); })) {
        GlobalLogger().Error("%s.SaveToFile: \"%s\" nicht geschrieben: %s",
                             {ClassName(), FileName, dm.ErrorText()});
        return false;
    }
    return true;
}

// ---- The sets ----

TQvStrutUniBase::TParams&
TQvStrutManager::CreateNewStrutUniParam(TQvStrutUniBase::TKind Kind,
                                        const TQvStrutUniBase::TPoint& PointA,
                                        const TQvStrutUniBase::TPoint& PointB) {
    std::string name;
    // Takes the first free number. If P-Q-U1 and P-Q-U3 exist, the new set becomes P-Q-U2, so the
    // number of an erased set is given out again.
    for (int n = 1;; ++n) {
        name = SafeFormat("%s-%s-U%d", {PointA.FName, PointB.FName, n});
        if (FUniParamsDict.find(name) == FUniParamsDict.end()) {
            break;
        }
    }
    auto p = std::make_unique<TQvStrutUniBase::TParams>(name);
    p->Init(Kind, PointA, PointB);
    // The dictionary owns the set. The reference stays good while other sets are added and ends
    // when this one is erased.
    return *(FUniParamsDict[name] = std::move(p));
}

// A universal strut loses its set for good. A standard strut only has its set disabled, which
// keeps kind and size for the next activation.
void TQvStrutManager::DeactivateStrut(TQvElement& QvE) {
    const std::string key = QvE.PropertyName();
    // A part of a universal strut stands for the strut, whose set bears the strut's name.
    TQvElement* uni =
        dynamic_cast<TQvStrutUniBase*>(&QvE) ? &QvE : dynamic_cast<TQvStrutUniBase*>(QvE.Parent());
    if (uni) {
        // This destroys the set the strut points to, so the strut must not use it afterwards.
        FUniParamsDict.erase(uni->PropertyName());
        return;
    }
    if (dynamic_cast<TQvStrutBase*>(&QvE)) {
        const auto it = FStdParamsDict.find(key);
        if (it != FStdParamsDict.end()) {
            it->second->FEnabled = false;
        }
    }
}

// Reaches all standard sets of the manager, not just those of one group.
void TQvStrutManager::DeactivateStdStrutGroup() {
    for (auto& [name, p] : FStdParamsDict) {
        p->FEnabled = false;
    }
}

// Res is the element standing for the whole strut, or null if the result is false. A standard
// strut is recognised only by itself, a universal one also from parts at any depth.
bool TQvStrutManager::IsStrut(TQvElement* QvE, TQvElement*& Res) {
    Res = nullptr;
    if (dynamic_cast<TQvStrutBase*>(QvE)) {
        Res = QvE;
        return true;
    }
    for (TQvElement* e = QvE; e; e = e->Parent()) {
        if (dynamic_cast<TQvStrutUniBase*>(e)) {
            Res = e;
            return true;
        }
    }
    return false;
}

// Fills an unused set with a kind and a size first, because CreateStrutFromParams returns null for
// stkNone. A set used before keeps its values, so its strut comes back as it was.
void TQvStrutManager::ActivateControl(TQvStrutControl& STC) {
    TQvStrutControl::TParams& p = *STC.Params();
    p.FEnabled = true;
    if (p.FKind == TQvStrutControl::stkNone) {
        p.FKind = TQvStrutControl::stkStd;
    }
    if (p.FSize == 0) {
        p.FSize = 1;
    }
    auto* group = dynamic_cast<TQvStrutGroup*>(STC.Parent());
    QV_ASSERT_MSG(group, "TQvStrutManager.ActivateControl: keine Strebengruppe");
    if (auto s = STC.CreateStrutFromParams()) {
        group->Add(s.release());
    }
}

// Moves along one ladder: bracket 1, bracket 2, then standard 1 to 10. Zone 1 goes down, zone 3
// goes up and zone 2 switches on or off. Example: standard 1 becomes bracket 2 in zone 1, and zone
// 3 leads back. False means that the set is unchanged and no strut needs rebuilding.
bool TQvStrutManager::StepControlParams(TQvStrutControl& STC, int Zone) {
    TQvStrutControl::TParams& p = *STC.Params();
    const bool bracket = p.FKind == TQvStrutControl::stkAngleBracket;
    const bool std = p.FKind == TQvStrutControl::stkStd;
    switch (Zone) {
    case 1:
        if (p.FSize > 1) {
            --p.FSize;
        } else if (std) {
            p.FKind = TQvStrutControl::stkAngleBracket;
            p.FSize = 2;
        } else {
            return false;
        }
        return true;
    case 2:
        p.FEnabled = !p.FEnabled;
        return true;
    case 3:
        if (std && p.FSize < 10) {
            ++p.FSize;
        } else if (bracket && p.FSize < 2) {
            p.FSize = 2;
        } else if (bracket) {
            p.FKind = TQvStrutControl::stkStd;
            p.FSize = 1;
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

void TQvStrutManager::FlipGroup(const TDict& Dict) {
    for (const auto& [c, s] : Dict) {
        c->FlipSteepFlat();
        c->Params()->FSteep = !c->Params()->FSteep;
        if (s) {
            // The strut follows its control by taking the control's matrix afresh. CreateDict
            // pairs the two by equal origins and would assert on a strut left behind.
            s->Reset();
            s->Transform(c->TM());
        }
    }
}

// If several other controls carry struts, O is the first in the map, whose order is that of the
// pointers and thus not fixed. HandleSelection therefore moves a strut only when N is 1 and
// otherwise uses O just as a source of values.
void TQvStrutManager::CountGroupStruts(const TDict& Dict, TQvStrutControl& STC, int& N,
                                       TQvStrutBase*& S, TQvStrutControl*& O, TQvStrutBase*& OS) {
    N = 0;
    S = nullptr;
    O = nullptr;
    OS = nullptr;
    for (const auto& [c, s] : Dict) {
        N += s ? 1 : 0;
        if (c == &STC) {
            S = s;
        } else if (s && !O) {
            O = c;
            OS = s;
        }
    }
}

// Without a strut in the group the click creates one. A lone strut on another control moves here,
// unless the middle zone was hit, which adds a second. On a control with a strut the click steps
// or switches that strut.
void TQvStrutManager::HandleSelection(TQvStrutControl& STC, const TVector3D& Pos) {
    const bool shift = ShiftDown();
    auto* group = dynamic_cast<TQvStrutGroup*>(STC.Parent());
    QV_ASSERT_MSG(group, "TQvStrutManager.HandleSelection: keine Strebengruppe");
    const TDict dict = group->CreateDict();
    TVector3D l;
    int zone = 0;
    // Measured in the axes of PickPlane, l[0] near 1 is the middle of the width, l[1] the fraction
    // along the diagonal and l[2] the distance off the plane. Example: l[1] = 0.3 is within 0.075
    // of 0.25 and gives zone 1, while 0.4 lies between two zones and gives 0.
    if (LocalCoordsInCS(Pos, STC.PickPlane(), l) && std::abs(l[0] - 1) < 0.5 &&
        std::abs(l[2]) <= 0.05) {
        const double y = l[1];
        zone = std::abs(y - 0.25) < 0.075   ? 1
               : std::abs(y - 0.55) < 0.075 ? 2
               : std::abs(y - 0.85) < 0.075 ? 3
                                            : 0;
    }
    if (shift && zone == 2) {
        FlipGroup(dict);
        return;
    }
    int n = 0;
    TQvStrutBase* s = nullptr;
    TQvStrutControl* o = nullptr;
    TQvStrutBase* os = nullptr;
    CountGroupStruts(dict, STC, n, s, o, os);
    if (n == 0) {
        ActivateControl(STC);
    } else if (n == 1 && os && zone != 2) {
        // The group's only strut moves to the clicked control.
        QV_ASSERT_MSG(!s && o, "TQvStrutManager.HandleSelection: Verschieben ohne Steuerung");
        // Copies FEnabled too, so the old set may be disabled only after this; the other way round
        // no strut would be made here.
        STC.Params()->AssignValues(*o->Params());
        TQvStrutGroup::ReplaceOrDeleteExistingStrut(STC, os);
        o->Params()->FEnabled = false;
    } else if (!s) {
        if (STC.Params()->FKind == TQvStrutControl::stkNone && o) {
            STC.Params()->AssignValues(*o->Params());
        }
        ActivateControl(STC);
    } else if (StepControlParams(STC, zone)) {
        // If zone 2 has just disabled the set, no new strut arises and the call only deletes.
        TQvStrutGroup::ReplaceOrDeleteExistingStrut(STC, s);
    }
}
