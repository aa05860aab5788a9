// The freestyle builder on small element lists with a recording callback: the list commands and
// their reports, steps about the transformation reference, variator rows, a failing dimension
// change, the solver texts and the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "FFSMain.h"
#include "OpenGrid.h"
#include "QvIndicons.h"
#include "QvModelServices.h"
#include "QvStrings.h"
#include "SysGeom3D.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"
#include "BuildersTestSupport.h"

using namespace FFSMain;

namespace {

// "vartree" a molecule with two variators, "TQv..." the class, "fail" and "L999" raise, anything
// else a plain 10 mm element named by its description.
std::unique_ptr<TQvElement> CreateTestQv(const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string&) {
    // Stands for an article that cannot be made. A test reaches it through the description "fail",
    // or by changing a length to 999, which puts "L999" into the dimensions.
    if (Bez == "fail" || Dim.find("L999") != std::string::npos)
        throw Exception("Artikel kaputt");
    const std::string P = Params + " Profil=" + TQvProfileHelper::ToString(Profil);
    std::unique_ptr<TQvElement> E;
    if (Bez == "vartree") {
        auto M = std::make_unique<TQvKinMolecule>("Schwenk Kopf", Profil);
        M->SetTag(tgMolecule);
        // The variator runs from -100 to 100, starts at 0 and has a step of 5. The step and the
        // start value are what the row test sees.
        M->AddRef(new TQvVariatorTranslateX("TX", -100, 100, 0, 5), -1);
        E = std::move(M);
    } else if (Bez.rfind("TQv", 0) == 0) {
        // rfind with position 0 is a test for the beginning of the string, so any description
        // starting with "TQv" is taken as a class name.
        E = TQvElement::CreateByClassName(Bez, P);
    } else {
        E = TQvElement::CreateByClassName("TQvElement", "L10 B10 H10 " + P);
        E->SetName(Bez);
    }
    // Every element leaves here with an article number; without one in the line, it is made from
    // the description, such as "A-B" for B.
    E->SetBaseArtNr(ArtNr.empty() ? "A-" + Bez : ArtNr);
    return E;
}

// Stands in for the solvers, the templates and the console creation. The adjustments move nothing
// and hand back the result and reason preset in Ok and NextReason.
class TFSSpyPort : public TFSBuildPort {
public:
    std::unique_ptr<TStringList> CreateTemplateList() override {
        auto L = std::make_unique<TStringList>();
        // A single element T that is stacked on nothing. The template test expects exactly this
        // line back in the report.
        L->Add(";apQv25D;T;;;;;-1");
        return L;
    }
    bool PreAdjust(TQvTreeContainer&, TQvFrameConnector&, TQvVariatorList&,
                   const TIterationCallBack&, int& Reason) override {
        Reason = NextReason;
        return Ok;
    }
    bool PostAdjust(TQvFrameConnector&, TQvFrameDestinator&, const TIterationCallBack&,
                    int& Reason) override {
        Reason = NextReason;
        return Ok;
    }
    std::unique_ptr<TQvElement::TObjectListX> CreateKonsole(TModelCustom&,
                                                            TFreeStyleAdaptationBlock&) override {
        return nullptr;
    }
    bool Ok = true;
    int NextReason = 0;
};

// Drives the builder through Run, the way its commands come in, and records what it reports back.
// LoadChain gives the common starting point, and Chain turns the tree into a short text to
// compare.
class FreestyleBuilder : public testing::Test {
protected:
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        // The factory has to be in place before the first load, because the elements of a list are
        // made through it.
        TQvModelServices::SetCreateQv(CreateTestQv);
        auto P = std::make_unique<TFSSpyPort>();
        // The plain pointer is taken before the port is moved into the builder, since P is empty
        // afterwards. It is valid for as long as FS lives.
        Spy = P.get();
        FS = std::make_unique<TFSMF>(
            std::make_unique<TTraceDrawKernel>(&Panel), [] { return 0u; }, *Sched, std::move(P));
        FS->Initialize([this](TFSGestalterCommand C, int P, const std::string& V) {
            Reports.push_back({C, P, V});
        });
        FS->OnStatusInfo = [this](const std::string& S, const std::string& L) {
            // The two parts are joined by a blank even if the second is empty. This is why
            // expected texts such as "Vorrichtung bereit " end in one.
            Status = S + " " + L;
            Statuses.push_back(Status);
        };
        FS->StartExecute(nullptr);
    }
    void TearDown() override {
        // The builder goes first: its callbacks write into members of this fixture. Resetting the
        // services then removes the factory, so that it does not reach into other tests.
        FS.reset();
        TQvModelServices::Reset();
    }
    struct TReport {
        TFSGestalterCommand Cmd;
        int Param;
        std::string Value;
    };
    // A on nothing, B on A, C on B, D on nothing.
    void LoadChain(int Select = -1) {
        // The last field is the index of the element a line is stacked on, with -1 for none. X5
        // and X7 are the offsets of B and C, which the delete test adds up.
        Run(fsbLoadEdit, Select,
            ";apQv25D;A;;;;;-1\n;apQv25D;B;;X5;;;0\n;apQv25D;C;;X7;;;1\n;apQv25D;D;;;;;-1");
        // Drops the reports of the load itself, so a test counts just those of its own command.
        Reports.clear();
    }
    void Run(TFSBuilderCommand Cmd, int Value, const std::string& Text = "") {
        FS->Execute(Cmd, Text, Value);
    }
    // Names in list order, each with the name of the element it is stacked on.
    std::string Chain() const {
        std::string S;
        // Needs a loaded list: before the first load CurrFreeStyle() is null. After fsbUnload the
        // list is there but empty, which gives an empty text.
        TQvTreeContainer* T = FS->CurrFreeStyle();
        for (int I = 0; I < T->Count(); ++I) {
            TQvElement* E = T->GetElement(I);
            S += (S.empty() ? "" : " ") + E->Name() + "<" +
                 (E->StackRef() ? E->StackRef()->Name() : "-");
        }
        return S;
    }
    std::string Selected() const {
        return FS->CurrSelectedQvE() ? FS->CurrSelectedQvE()->Name() : "-";
    }
    const TReport* Last(TFSGestalterCommand Cmd) const {
        // Searches from the end, so the newest report of this kind wins. The pointer refers into
        // Reports and is invalid after the next report or clear; null means there was none.
        for (auto I = Reports.rbegin(); I != Reports.rend(); ++I)
            if (I->Cmd == Cmd)
                return &*I;
        return nullptr;
    }

    // One panel shared by all tests of this fixture, unlike the other members, which are made anew
    // for each test.
    inline static TTestPanel Panel{200, 100};
    TTestAppFolders Folders{"Qv-Tessaro-FS"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    // Declared before FS because the builder is given a reference to the scheduler, which
    // therefore has to outlive it.
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TFSSpyPort* Spy = nullptr;
    std::unique_ptr<TFSMF> FS;
    std::vector<TReport> Reports;
    std::string Status;
    std::vector<std::string> Statuses;
    // Looks through all status texts so far, while Status holds just the latest one. A text that
    // was soon replaced is still found this way.
    bool Shown(const std::string& S) const {
        return std::find(Statuses.begin(), Statuses.end(), S) != Statuses.end();
    }
};

} // namespace

TEST_F(FreestyleBuilder, LoadSelectAndUnload) {
    Run(fsbSelect, 0);
    EXPECT_EQ(FS->CurrFreeStyle(), nullptr) << "nothing loaded: commands do nothing";
    LoadChain(1);
    EXPECT_EQ(Chain(), "A<- B<A C<B D<-");
    EXPECT_EQ(Selected(), "B");
    EXPECT_TRUE(Shown("Vorrichtung bereit "));
    Run(fsbSelect, 2);
    EXPECT_EQ(Selected(), "C");
    ASSERT_EQ(Reports.size(), 1u) << "only the selection's report";
    EXPECT_EQ(Reports[0].Cmd, fssSelect);
    EXPECT_EQ(Reports[0].Param, 2);
    // The chain has the indexes 0 to 3, so 9 points past its end.
    Run(fsbSelect, 9);
    EXPECT_EQ(Selected(), "C") << "an invalid index does nothing";

    Run(fsbUnload, -1);
    // Unloading leaves an empty list behind, not a null one as before the first load.
    EXPECT_EQ(FS->CurrFreeStyle()->Count(), 0);
    EXPECT_TRUE(Shown("keine Vorrichtung geladen "));
    Reports.clear();
    FS->SendItemChanged();
    EXPECT_EQ(Last(fssItemChanged), nullptr) << "nothing reported after fsbUnload";

    Run(fsbMakeTemplate, -1);
    ASSERT_NE(Last(fssAllChanged), nullptr);
    // The text is the line from the spy port, so the template is both loaded and reported to the
    // caller.
    EXPECT_EQ(Last(fssAllChanged)->Value, ";apQv25D;T;;;;;-1");
    EXPECT_EQ(Chain(), "T<-");
}

TEST_F(FreestyleBuilder, DeleteKeepsTheChainAndSelectsTheNextElement) {
    LoadChain(1);
    Run(fsbDelete, -1);
    EXPECT_EQ(Chain(), "A<- C<A D<-") << "C takes B's reference";
    // The deleted B carried X5 and C has X7. C's new sequence has to contain both, which takes the
    // origin to 5 + 7 = 12.
    const TMatrix CSeq = TTransformSeq(FS->CurrFreeStyle()->GetElement(1)->StackOffsSeq()).TM();
    EXPECT_EQ(TransformPoint3D(ZeroVector3D, CSeq), (TVector3D{12, 0, 0}))
        << "C's own sequence, then B's: C keeps its place";
    EXPECT_EQ(Selected(), "C");
    const TReport* All = Last(fssAllChanged);
    ASSERT_NE(All, nullptr);
    EXPECT_EQ(All->Param, 1);
    // The lines are separated and not closed by a line end, so three elements give two of them.
    EXPECT_EQ(std::count(All->Value.begin(), All->Value.end(), '\n'), 2) << "three lines";

    Run(fsbSelect, 2);
    Run(fsbDelete, -1);
    EXPECT_EQ(Selected(), "C") << "the last element: the new last one";
    Run(fsbLoadEdit, 0, ";apQv25D;A;;;;;-1");
    Run(fsbDelete, -1);
    EXPECT_EQ(FS->CurrFreeStyle()->Count(), 0);
    EXPECT_EQ(Selected(), "-") << "the only element: nothing";
}

TEST_F(FreestyleBuilder, InsertsReplaceAndTheirStackReferences) {
    struct TCase {
        TFSBuilderCommand Cmd;
        int Select;
        const char* Expected;
    };
    // A sibling goes behind all descendants of the selected element and takes its reference; a
    // child goes directly behind it. The "Ex" form also moves the former children, so B ends up on
    // N. Without a selection the element goes to the front and stands on nothing, and a
    // replacement inherits the reference and the children.
    const TCase cases[] = {
        {fsbInsertAsSibbling, 0, "A<- B<A C<B N<- D<-"},
        {fsbInsertAsSibbling, 1, "A<- B<A C<B N<A D<-"},
        {fsbInsertAsChild, 0, "A<- N<A B<A C<B D<-"},
        {fsbInsertAsChildEx, 0, "A<- N<A B<N C<B D<-"},
        {fsbInsertAsChild, -1, "N<- A<- B<A C<B D<-"},
        {fsbReplace, 1, "A<- N<A C<N D<-"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TFSBuilderCommand>::Name(c.Cmd) + " at " + IntToStr(c.Select));
        LoadChain(c.Select);
        Run(c.Cmd, -1, ";apQv25D;N;;;;;-1");
        EXPECT_EQ(Chain(), c.Expected);
        ASSERT_NE(Last(fssAllChanged), nullptr);
        // The report names the index that was selected before the insert, which is -1 for the case
        // without a selection.
        EXPECT_EQ(Last(fssAllChanged)->Param, c.Select);
    }
    LoadChain(1);
    Run(fsbInsertAsChild, -1, "");
    EXPECT_EQ(Chain(), "A<- B<A C<B D<-") << "no text, nothing inserted";
    EXPECT_EQ(Last(fssAllChanged), nullptr);
}

TEST_F(FreestyleBuilder, DragAndDrop) {
    struct TCase {
        const char* Why;
        TFSBuilderCommand Cmd;
        int From, To;
        const char* Expected;
    };
    // From 0 to 3, A leaves first and the list is B, C, D, so the target D now has index 2 and A
    // goes behind it. B was stacked on A and is left without a reference. From 3 to 1 as a
    // sibling, D takes B's reference A and goes behind B's child C.
    const TCase cases[] = {
        {"equal indexes", fsbDragDropAsChild, 1, 1, "A<- B<A C<B D<-"},
        {"a target outside the list", fsbDragDropAsChild, 1, 7, "A<- B<A C<B D<-"},
        {"after the target, as child", fsbDragDropAsChild, 3, 0, "A<- D<A B<A C<B"},
        {"before the target: the target moved up", fsbDragDropAsChild, 0, 3, "B<- C<B D<- A<D"},
        {"as sibling", fsbDragDropAsSibbling, 3, 1, "A<- B<A C<B D<A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        LoadChain();
        Run(c.Cmd, DragDropValue(c.From, c.To));
        EXPECT_EQ(Chain(), c.Expected);
    }
}

TEST_F(FreestyleBuilder, ADraggedElementKeepsItsAbsolutePlacement) {
    Run(fsbLoadEdit, -1, ";apQv25D;A;;X100;;;-1\n;apQv25D;B;;Y50;;;0\n;apQv25D;D;;X300;;;-1");
    // B stands on A, so its place is made up of A's X100 and its own Y50. On D, at X300, the same
    // place needs a different offset, which the drag has to work out.
    const TVector3D Before = FS->CurrFreeStyle()->GetElement(1)->Center();
    Run(fsbDragDropAsChild, DragDropValue(1, 2));
    EXPECT_EQ(Chain(), "A<- D<- B<D");
    // Taking B out moves D up to index 1, so B is now found at 2.
    const TVector3D After = FS->CurrFreeStyle()->GetElement(2)->Center();
    EXPECT_NEAR(Distance3D(Before, After), 0, 1e-6);
}

TEST_F(FreestyleBuilder, ItemChangedCarriesTheFirstNineFields) {
    LoadChain(1);
    FS->SendItemChanged();
    const TReport* R = Last(fssItemChanged);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->Param, 1);
    // Nine fields have eight separators between them.
    EXPECT_EQ(std::count(R->Value.begin(), R->Value.end(), ';'), 8) << R->Value;
    EXPECT_EQ(TQvIndiconsElementData(R->Value).Bezeichnung(), "B");
}

TEST_F(FreestyleBuilder, TransformStepsAboutTheReference) {
    LoadChain(1);
    // No reference has been chosen yet, so the step is refused with a status text.
    FS->TransformStep(ttTranslateX, 25);
    EXPECT_EQ(Status, "Fehler zunächst Transformationsbezug auswählen");
    // Entering this mode with an element selected makes that element's own placement the
    // reference, so the next step has something to work on.
    FS->SetViewerEditMode(vemManipulate);
    ASSERT_NE(FS->CurrSelectedData(), nullptr) << "the element's own placement";
    const TVector3D Start = FS->CurrFreeStyle()->GetElement(1)->Center();
    FS->TransformStep(ttTranslateX, 25);
    // The centre is read after a rebuild, so that it reflects the changed placement.
    FS->CurrFreeStyle()->GroupRebuild();
    const TVector3D Moved = FS->CurrFreeStyle()->GetElement(1)->Center();
    EXPECT_NEAR(Moved[0] - Start[0], 25, 1e-6);
    EXPECT_NEAR(Moved[1] - Start[1], 0, 1e-6);
    const TReport* R = Last(fssItemChanged);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->Param, 1);
    EXPECT_EQ(FS->SelectMode(), smSelectData);
}

TEST_F(FreestyleBuilder, VariatorRowsAndTheirZeroRule) {
    Run(fsbLoadEdit, -1, ";apQv25D;vartree;;;;;-1");
    FS->SetViewerEditMode(vemManipulate);
    Run(fsbSelect, 0);
    ASSERT_EQ(FS->VariatorPanels().size(), 1u);
    FFSMain::TVariatorPanel& Row = *FS->VariatorPanels()[0];
    // The label is made of the first word of the molecule's name, "Schwenk" from "Schwenk Kopf",
    // and the variator's own name.
    EXPECT_EQ(Row.NameText, "Schwenk: TX") << "first word: name";
    FS->StepVariator(Row, +1);
    EXPECT_DOUBLE_EQ(Row.Variator().Value(), 5);
    // The second argument says whether Shift was held. Without it the click gives a hint and the
    // value stays at 5.
    FS->ZeroClick(Row, false);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "\"Reset\" geht nur mit \"Shift-Click\"");
    EXPECT_DOUBLE_EQ(Row.Variator().Value(), 5);
    FS->ZeroClick(Row, true);
    EXPECT_DOUBLE_EQ(Row.Variator().Value(), 0);
    // Fixing by hand puts the row into state 2, which takes its step buttons away.
    FS->CheckClick(Row, false, true);
    EXPECT_EQ(Row.Fixed(), 2);
    EXPECT_FALSE(Row.ButtonsEnabled);
    EXPECT_TRUE(Row.Variator().FixedManu());
}

TEST_F(FreestyleBuilder, AFailingDimensionChangeKeepsTheElement) {
    Run(fsbLoadEdit, 0, ";apQv25D;A;L10;;;;-1");
    TQvElement* Before = FS->CurrSelectedQvE();
    ASSERT_NE(Before, nullptr);
    ASSERT_GT(FS->CurrDimensions().Count(), 0);
    // The new length turns the dimensions into "L999", which the test factory refuses. The
    // replacement has to be made before the old element is given up, so the pointer in Before
    // stays the selected element.
    FS->ChangeSelectedDimension(0, 999);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text.rfind("Dimensionsänderung fehlgeschlagen \r", 0), 0u)
        << Hook.Shown.back().Text;
    EXPECT_EQ(FS->CurrFreeStyle()->GetElement(0), Before);
}

TEST_F(FreestyleBuilder, GridIsCappedAtAHundredLines) {
    TGrid G;
    FS->ChangeGitter(G, 'Z', 10);
    EXPECT_FALSE(G.Visible) << "no list";
    Run(fsbLoadEdit, -1, ";apQv25D;A;;;;;-1\n;apQv25D;B;;X5000 Y5000;;;-1");
    // A step of 10 over a list reaching 5000 mm would need about 500 lines in each direction, so
    // the limit of 100 applies. With a step of 1000 a few lines are enough and the limit plays no
    // part.
    FS->ChangeGitter(G, 'Z', 10);
    EXPECT_TRUE(G.Visible);
    EXPECT_EQ(G.NX, 100);
    EXPECT_EQ(G.NY, 100);
    FS->ChangeGitter(G, 'Z', 1000);
    EXPECT_LT(G.NX, 100);
    // 'W' names no plane, and the grid that was visible until now is hidden.
    FS->ChangeGitter(G, 'W', 10);
    EXPECT_FALSE(G.Visible);
}

TEST_F(FreestyleBuilder, TheFaceCutRadiusEditRemakesTheCutLines) {
    FS->FaceCutRadius = 5;
    FS->OptionChanged(voFaceCutRadius); // no list yet: nothing to remake
    Run(fsbLoadEdit, -1, ";apQv25D;A;;;;;-1\n;apQv25D;TQvRefPunkt;;;;;0");
    auto* P = dynamic_cast<TQvRefPunkt*>(FS->CurrFreeStyle()->GetElement(1));
    ASSERT_NE(P, nullptr);
    ASSERT_NE(P->CutLines(), nullptr) << "made on loading";
    // The old record is freed only after the new one is made: a new address.
    const auto Loaded = reinterpret_cast<std::uintptr_t>(P->CutLines());
    FS->FaceCutRadius = 15;
    FS->OptionChanged(voFaceCutRadius);
    const TOpenBinaryLines3D* Changed = P->CutLines();
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(Changed), Loaded) << "made anew";
    FS->OptionChanged(voLineWidthForLabels);
    EXPECT_EQ(P->CutLines(), Changed) << "another option leaves them";
}

TEST_F(FreestyleBuilder, ShownTheTripodsStandAtThePlacement) {
    BuildersTest::TRegistryScope Registry;
    // The mode is global and is set to something other than the window's own, so that both the
    // switch on showing and the return on hiding can be seen.
    QvDrawState().SelectionMarkMode = skkStack;
    FS->FormShow();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkNormal);
    FS->FSFormActivate();
    FS->FormHide();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack) << "the mode from before the window";
    // Puts the global mode back, so tests that run later do not inherit it.
    QvDrawState().SelectionMarkMode = skkNormal;
}
