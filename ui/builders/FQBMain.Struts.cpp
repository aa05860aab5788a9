// The standard builder's strut editing: the three strut modes with their switch, the standard
// strut controls shown and hidden, and discarding a proposal.
#include "FQBMain.h"

#include "ModelQv.h"
#include "QvStruts.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysMath.h"
#include "SysMatrix4D.h"
#include "SysUiHook.h"
#include "SysUiHook.Input.h"
#include "SysWin.Messages.h"
#include "VBCreator.h"

void TQBModelPort::CreateMultiStruts(TModelQv& M) {
    TVBCreator::Execute(TVBCreator::mMultiStruts, M, "");
}

namespace {
struct TStrutModeName {
    TViewerEditMode Mode;
    const char* Name;
};
// Serves both directions, name to mode and mode to name, so a new dialog mode needs just one entry
// here.
constexpr TStrutModeName StrutModeNames[] = {{vemSelect, "vemSelect"},
                                             {vemStrutStd, "vemStrutStd"},
                                             {vemStrutUni1, "vemStrutUni1"},
                                             {vemStrutUni2, "vemStrutUni2"}};

bool IsUniMode(TViewerEditMode Mode) {
    return Mode == vemStrutUni1 || Mode == vemStrutUni2;
}
} // namespace

// Compares without regard to case. For an unknown name Mode keeps its value, so the caller can
// preset a fallback.
bool TryStrutModeOf(const std::string& Name, TViewerEditMode& Mode) {
    for (const TStrutModeName& N : StrutModeNames) {
        if (SameText(Name, N.Name)) {
            Mode = N.Mode;
            return true;
        }
    }
    return false;
}

// Meant for the modes in the table. Any other mode trips the assertion, and the empty text is what
// remains after it.
std::string StrutModeName(TViewerEditMode Mode) {
    for (const TStrutModeName& N : StrutModeNames)
        if (N.Mode == Mode)
            return N.Name;
    QV_ASSERT_MSG(false, "StrutModeName: no strut dialog mode");
    return {};
}

// Returns true only when the mode really changed. False means the mode was already set or the user
// chose to keep the proposal; in both cases nothing has been touched.
bool TQBMF::SetStrutMode(TViewerEditMode Mode) {
    const TViewerEditMode Current = ViewerEditMode();
    if (Mode == Current)
        return false;
    // A complete proposal that was not accepted would be lost by the switch. The question comes
    // before the first change of state, so a refusal needs no undoing.
    if (IsUniMode(Current) && FStrutFactory->Ready() &&
        AskYesNo(TranslateText("Soll die Strebe verworfen werden ?")) != IDYES)
        return false;
    SelectElement(nullptr, false);
    TModelQv* M = FPort->Model();
    switch (Mode) {
    case vemSelect:
        // Leaving strut editing stores the parameters before the factory is reset and the model is
        // saved for reload. Without a model the mode still changes.
        if (M)
            FPort->SaveStrutParams(*M);
        FStrutFactory->ResetParams();
        DialogSelectedList().Clear();
        SetViewerEditMode(vemSelect);
        ShowStdStrutControls(false);
        FPort->SaveForReload();
        if (OnStrutMenu)
            OnStrutMenu(false);
        RefreshTreeView();
        break;
    case vemStrutStd:
        FStrutFactory->Init(TQvElement::sdNone);
        SetViewerEditMode(vemStrutStd);
        ShowStdStrutControls(true);
        if (OnStrutMenu)
            OnStrutMenu(true);
        break;
    case vemStrutUni1:
    case vemStrutUni2:
        SetViewerEditMode(Mode);
        // The factory is told which kind of strut it will build; StrutAccept later reads this mode
        // back to choose between flexible and fixed.
        FStrutFactory->Init(Mode == vemStrutUni1 ? TQvElement::sdStrutUni1
                                                 : TQvElement::sdStrutUni2);
        ShowStdStrutControls(false);
        if (OnStrutMenu)
            OnStrutMenu(true);
        break;
    default:
        QV_ASSERT_MSG(false, "TQBMF.SetStrutMode: no strut mode");
    }
    RefreshView();
    return true;
}

// Discards by going to the select mode, which resets the factory, and then back to the mode that
// was active. If the first switch returns false, the second is not tried, so a refused question
// leaves the mode as it is.
void TQBMF::StrutDiscard() {
    if (FStrutFactory->EditBase())
        FStrutFactory->SetEditBase(nullptr);
    const TViewerEditMode Mode = ViewerEditMode();
    if (SetStrutMode(vemSelect))
        SetStrutMode(Mode);
}

void TQBMF::ShowStdStrutControls(bool Show) {
    TModelQv* M = FPort->Model();
    if (!M)
        return;
    // The standard struts are created on the first showing. Hiding does not create them.
    if (Show && M->StrutManager().StdState() != sInitialized)
        FPort->CreateMultiStruts(*M);
    TQvContainer& Std = M->StrebenStd();
    Std.ForEachElementDo(
        [Show](TQvElement& E) {
            if (dynamic_cast<TQvStrutControl*>(&E))
                E.SetTag(tgUnsichtbar, !Show);
        },
        true);
    // Needs its own pass after the controls are tagged, because a group's state derives from its
    // children. One visible child is enough to show the group; a group without children ends up
    // hidden.
    Std.ForEachElementDo(
        [](TQvElement& E) {
            auto* G = dynamic_cast<TQvStrutGroup*>(&E);
            if (!G)
                return;
            bool AllHidden = true;
            for (int I = 0; I < G->ChildCount(); ++I)
                if (TQvElement* C = G->Child(I); C && !C->Tagged(tgUnsichtbar))
                    AllHidden = false;
            G->SetTag(tgUnsichtbar, AllHidden);
        },
        true);
}

// Turns the two points of the proposal into stored parameters and builds the strut from them.
// Without an edit base the strut is new; with one it takes the place of the edited strut. The
// dialog list and the factory are cleared at the end, also when no strut could be made.
void TQBMF::StrutAccept() {
    QV_ASSERT_MSG(FStrutFactory->Ready(), "TQBMF.StrutAccept: no complete proposal");
    TModelQv* M = FPort->Model();
    QV_ASSERT(M != nullptr);
    const TQvStrutUniBase::TKind Kind = FStrutFactory->Mode() == TQvElement::sdStrutUni1
                                            ? TQvStrutUniBase::sukFlex
                                            : TQvStrutUniBase::sukFixed;
    TQvStrutUniBase::TParams& Set = M->StrutManager().CreateNewStrutUniParam(
        Kind, FStrutFactory->ItemA()->GetPoint(), FStrutFactory->ItemB()->GetPoint());
    std::unique_ptr<TQvStrutUniBase> Strut = TQvStrutFactory::CreateStrut(Set);
    TQvStrutUniBase* Base = FStrutFactory->EditBase();
    // The replaced strut lives until the factory has let go of it.
    std::unique_ptr<TQvElement> Replaced;
    const bool Made = Strut != nullptr;
    if (Made)
        Strut->SetName(Set.FName);
    if (Strut && !Base) {
        // A new strut goes to the front of the container, which owns it from here on.
        M->StrebenUni().Insert(0, Strut.release());
    } else if (Strut) {
        auto* C = dynamic_cast<TQvContainer*>(Base->Parent());
        QV_ASSERT(C != nullptr);
        // The position is read before the extraction, so the new strut lands at the same index and
        // the order of its siblings is kept.
        const int At = C->IndexOf(Base);
        Replaced.reset(C->Extract(At));
        C->Insert(At, Strut.release());
    } else if (Base) {
        // No strut came out of the parameters: the old one stays in the model and only the editing
        // ends.
        FStrutFactory->SetEditBase(nullptr);
    }
    if (Made || Base) {
        RefreshTreeView();
        RefreshView();
    }
    DialogSelectedList().Clear();
    FStrutFactory->Clear();
}

namespace {
// Starts with E itself, so a pick on a strut or on anything below it yields the strut; null when
// none is above.
TQvStrutUniBase* UniStrutOf(TQvElement* E) {
    for (; E; E = E->Parent()) {
        if (auto* S = dynamic_cast<TQvStrutUniBase*>(E))
            return S;
    }
    return nullptr;
}

// Where a strut end goes for a pick on E: a hit pick point as it is; any other pick on an element
// with pick points snaps to the one nearest to the picked position.
TMatrix StrutEndTM(TQvElement& E, const TPickObjectResult& Pick) {
    const TLocalPickPoint::TList* Points = E.SelectedPickPointList();
    if (Pick.Group() == prPoint || !Points || Points->Count() == 0)
        return Pick.TMDir();
    int Nearest = 0;
    double Best = 0;
    for (int I = 0; I < Points->Count(); ++I) {
        // Pick points are local to the element and the picked position is not, so each point is
        // transformed before measuring. Distances of 30, 12 and 12 select index 1: the comparison
        // is strict, and a tie keeps the earlier point.
        const double D = Distance3D(TransformPoint3D((*Points)[I].P(), E.TM()), Pick.Pos());
        if (I == 0 || D < Best) {
            Nearest = I;
            Best = D;
        }
    }
    // Poses as a hit on the nearest point, so the matrix is derived by the element itself, with
    // the index of the original pick.
    TPickResult Hit = EmptyPickResult();
    Hit.Id[ngIdx] = Pick.Idx();
    Hit.Id[ngPoint] = Nearest;
    return E.CreatePickResult3D(Hit)->TMDir();
}
} // namespace

// Starts only when the strut type fits the mode, no other edit or proposal is under way and the
// strut has parameters. Otherwise it returns false and changes nothing.
bool TQBMF::StartStrutEdit(TQvStrutUniBase& Strut) {
    const TViewerEditMode Mode = ViewerEditMode();
    const bool Fits = (Mode == vemStrutUni1 && dynamic_cast<TQvStrutUniFlex*>(&Strut)) ||
                      (Mode == vemStrutUni2 && dynamic_cast<TQvStrutUniFixed*>(&Strut));
    if (!Fits || FStrutFactory->EditBase() || FStrutFactory->Active() || !Strut.Params())
        return false;
    DialogSelectedList().Clear();
    FStrutFactory->SetEditBase(&Strut);
    TModelQv* M = FPort->Model();
    const TQvStrutUniBase::TParams& P = *Strut.Params();
    // The ends are looked up by stored name. A missing element costs a warning and that end alone;
    // the other is still set, and the method still returns true.
    for (const TQvStrutUniBase::TPoint* End : {&P.FPointA, &P.FPointB}) {
        TQvElement* E = M ? M->FindQvElement(End->FName) : nullptr;
        if (!E) {
            // The stray quote is the message as users know it.
            ShowWarningFmt("Bezugselement \"%s\" nicht mehr vorhanden\"", {End->FName});
            continue;
        }
        DialogSelectedList().Add(E, Mode == vemStrutUni1 ? TQvElement::sdStrutUni1
                                                         : TQvElement::sdStrutUni2);
        FStrutFactory->SetPoint(E, TMatrix4D(End->FGlobalTM), End == &P.FPointA);
    }
    RefreshView();
    return true;
}

// Sorts a pick into three cases: the factory's own parts are dropped from the list, an existing
// strut opens for editing, and anything else supplies an end point for the proposal.
void TQBMF::StrutDialogElementAdded(TQvElement* Element) {
    for (TQvElement* E = Element; E; E = E->Parent()) {
        // The factory's own marks and proposal are no picks.
        if (E == FStrutFactory.get()) {
            DialogSelectedList().Remove(Element);
            return;
        }
    }
    if (TQvStrutUniBase* Strut = UniStrutOf(Element)) {
        DialogSelectedList().Remove(Element);
        StartStrutEdit(*Strut);
        return;
    }
    const TPickObjectResult* Pick = CurrSelectedData();
    if (!Pick)
        return;
    // The last argument chooses the end: StartStrutEdit passes true for point A, and here the
    // Shift key does the same.
    FStrutFactory->SetPoint(Element, TMatrix4D(StrutEndTM(*Element, *Pick)), UiInput().ShiftDown());
    // With both ends set there is a proposal to test, so its collisions with the model are shown
    // before it is accepted.
    if (FStrutFactory->Ready() && FStrutFactory->ItemA())
        if (auto* S = dynamic_cast<TQvStrutUniBase*>(FStrutFactory->ItemA()->QvE()))
            if (TModelQv* M = FPort->Model())
                ShowCollision(S, &M->QvListe());
    RefreshView();
}
