// The page lists of the standard builder's print entries and of the CNC project: the overview
// of frame and feet, and one page per reference point (adaptation) with the parts it docks on;
// their runs, one progress step per page.
#include "FQBMain.h"

#include "FViewer.Print.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvComment.h"
#include "QvDocks.h"
#include "SysWin.Messages.h"

namespace {
// The box over the non-empty containers; false when all are empty.
bool ExtentOf(std::initializer_list<TQvElement*> Elements, TVector3D& Min, TVector3D& Max) {
    // The first element that counts sets the box and later ones widen it: 0 to 100 joined with -50
    // to 80 gives -50 to 100. When nothing counts, Min and Max stay untouched.
    bool Any = false;
    for (TQvElement* E : Elements) {
        // Only an empty container is skipped; an element that is no container counts even without
        // children.
        if (!E || (E->IsContainer() && E->ChildCount() == 0))
            continue;
        const TVector3D A = E->MinVector(), B = E->MaxVector();
        for (int K = 0; K < 3; ++K) {
            Min[K] = Any ? std::min(Min[K], A[K]) : A[K];
            Max[K] = Any ? std::max(Max[K], B[K]) : B[K];
        }
        Any = true;
    }
    return Any;
}

// The centre is the middle of the box on each axis: 100 to 300 gives 200.
void SetExtent(TGetPrintBitmapsParams& P, const TVector3D& Min, const TVector3D& Max) {
    P.MinVector = Min;
    P.MaxVector = Max;
    for (int K = 0; K < 3; ++K)
        P.CenterVector[K] = (Min[K] + Max[K]) / 2;
}

// The comments, adaptation elements and external elements connected to E.
void AddConnected(TModelQv& M, TQvElement& E, TStringList& Objects) {
    // Candidates are gathered first and tested for a connection afterwards. Comments and external
    // elements come from the direct children of their containers, adaptations from a walk that
    // filters by type.
    std::vector<TQvElement*> Candidates;
    for (TQvContainer* C : {&M.Anmerkungen(), &M.Extern()})
        for (int I = 0; I < C->ChildCount(); ++I)
            Candidates.push_back(C->Child(I));
    M.Adaptionen().ForEachElementDo(
        [&](TQvElement& A) {
            if (dynamic_cast<TQvAdaptation*>(&A))
                Candidates.push_back(&A);
        },
        true);
    for (TQvElement* X : Candidates)
        if (X && X != &E && E.Connection(*X, false))
            Objects.AddObject(X->Name(), X);
}
} // namespace

// Returns one page in every case. Without a model, or with frame and feet both empty, the page
// goes out without an extent being set.
TQBPageList TQBMF::OverviewPages() {
    TQBPageList Pages;
    const std::string Title = TranslateText("Gesamtansicht");
    auto P = std::make_unique<TGetPrintBitmapsParams>(IsLandscape(), Title, false);
    TVector3D Min{}, Max{};
    if (TModelQv* M = FPort->Model(); M && ExtentOf({&M->Rahmen(), &M->Fuesse()}, Min, Max))
        SetExtent(*P, Min, Max);
    P->GitterAbstand = GitterAbstand();
    Pages.push_back({Title, std::move(P)});
    return Pages;
}

// Builds the page in two parts: the objects to show, found by testing the docks of A for collision
// with the build-up, and the extent, which covers A alone. An adaptation that belongs to no model
// still gets its page, without docked parts.
TQBPage TQBMF::ReferencePage(TQvAdaptation& A, bool PView) {
    const std::string Title = " " + A.TreeInfo();
    auto P = std::make_unique<TGetPrintBitmapsParams>(false, Title, PView);
    P->ViewObjects.AddObject(TranslateText("Adaption") + Title, &A);
    TModelQv* Root = FPort->Model();
    // A may belong to a sub-model, and its docks have to be tested against the build-up of that
    // model, not of the root.
    TModelQv* M = Root ? Root->FindSubModell(&A) : nullptr;
    if (M) {
        A.ForEachElementDo(
            [&](TQvElement& E) {
                TQvElement* Hit = nullptr;
                if (!dynamic_cast<TQvAndock*>(&E) || !E.FirstCollisionDetailed(&M->Aufbau(), Hit) ||
                    !Hit)
                    return;
                // A console is added by itself. Any other part also brings the elements connected
                // to it.
                if (Hit->Tagged(tgKonsole)) {
                    P->ViewObjects.AddObject(TranslateText("Konsolenquader"), Hit);
                } else {
                    P->ViewObjects.AddObject(Hit->ClassName(), Hit);
                    AddConnected(*M, *Hit, P->ViewObjects);
                }
            },
            true);
    }
    TVector3D Min{}, Max{};
    if (ExtentOf({&A}, Min, Max))
        SetExtent(*P, Min, Max);
    // The spacing set in the view serves only as on or off here: 250 becomes 100, and 0 stays 0.
    P->GitterAbstand = GitterAbstand() > 0 ? 100 : 0;
    return {Title, std::move(P)};
}

TQBPageList TQBMF::AllReferencePages() {
    TQBPageList Pages;
    TModelQv* Root = FPort->Model();
    if (!Root)
        return Pages;
    for (TModelQv* M : Root->CreateModelList()) {
        M->Adaptionen().ForEachElementDo(
            [&](TQvElement& E) {
                auto* A = dynamic_cast<TQvAdaptation*>(&E);
                // Adaptations without children or with an inactive adaptation object get no page.
                if (A && A->ChildCount() > 0 && TQvAdaptation::TAdaObj::AktivOf(A->AdaObj()))
                    Pages.push_back(ReferencePage(*A, true));
            },
            true);
    }
    return Pages;
}

// Appends one page for the adaptation that holds the selection. Without one the user is told,
// Pages stays as it was and the result is false.
bool TQBMF::SingleReferencePage(TQBPageList& Pages) {
    TQvAdaptation* A = AdaptationOf(CurrSelectedQvE());
    if (!A) {
        ShowError(TranslateText("keine Adaption ausgewählt"));
        return false;
    }
    Pages.push_back(ReferencePage(*A, false));
    return true;
}

TQBMF::TPageRun::TPageRun(TQBMF& QB, const std::string& Title, std::size_t Pages) : FQB(QB) {
    // A progress is already running, so FProgress stays empty. The destructor then returns at once
    // and leaves the outer run's progress and saved view alone.
    if (QB.FProgress || QB.FPageProgress)
        return;
    QB.SaveViewState();
    // Refreshed at every page: its Cancel is seen before the next one.
    FProgress = std::make_unique<TProgress>(Title, TranslateText("Seite"), static_cast<int>(Pages),
                                            1, false, QB.RebuildProgressView);
    QB.FPageProgress = FProgress.get();
}

TQBMF::TPageRun::~TPageRun() {
    if (!FProgress)
        return;
    // The form's plain pointer is cleared before the object it points to is freed. The view comes
    // back last, after the progress is gone.
    FQB.FPageProgress = nullptr;
    FProgress.reset();
    FQB.RestoreViewState();
}

bool TQBMF::PrintPages(const TQBPageList& Pages, const TPagePrinter& Print) {
    // Pages without parameters are left out, so the progress counts what is really printed. The
    // pointers are borrowed from Pages, which must outlive the call to Print.
    std::vector<const TSysPrintPageParams*> Source;
    for (const TQBPage& P : Pages)
        if (P.Params)
            Source.push_back(P.Params.get());
    TPageRun Run(*this, TranslateText("Drucken"), Source.size());
    if (!Run.Started())
        return false;
    return Print(
        Source,
        [this](const TSysPrintPageParams& Params, const std::string& P, const std::string& X,
               const std::string& Y, const std::string& Z) { GetPrintBitmaps(Params, P, X, Y, Z); },
        Run.Progress());
}
